#pragma once
// The simulated device behind a serial line: it serves the master side of a
// pseudo-terminal pair, so that the serial transport opens the slave
// (/dev/pts/N) as it would open a real port. Requests written to the slave
// are answered as the device answers them, with its knobs (SimFault).
//
// It keeps a descriptor of the slave open itself (raw, never read), so the
// line stays up while the transport closes and opens it. Its own thread
// serves; thread-safe.
#include "sim/SimDevice.h"

#include <QString>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace qxsim {

class SimPty {
public:
    using Clock = std::chrono::steady_clock;
    struct Frame {
        SimRequest request;
        Clock::time_point at;
    };

    // The device is made now, from the model as it stands.
    SimPty();
    ~SimPty();
    SimPty(const SimPty&) = delete;
    SimPty& operator=(const SimPty&) = delete;

    // Opens the pair and serves; false when no pseudo-terminal can be had.
    bool Start();
    void Stop();
    // The slave's path, for the transport to open.
    const QString& SlavePath() const { return m_slavePath; }

    template <typename F>
    auto WithSim(F f)
    {
        std::lock_guard lock(m_mutex);
        return f(m_sim);
    }
    std::vector<Frame> Frames() const;
    int FramesMatching(const SimFault::Match& match) const;

private:
    void Run();

    mutable std::mutex m_mutex;
    SimDevice m_sim;
    std::vector<Frame> m_frames;
    int m_master = -1;
    int m_slave = -1;
    QString m_slavePath;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

} // namespace qxsim
