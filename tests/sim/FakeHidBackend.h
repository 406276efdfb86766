#pragma once
// An in-process HID backend for link tests and tools: a list of devices the
// test controls, each open one talking to the simulated device.
//
// An open device strips byte 0 of each written report and feeds the rest to
// the simulated device; every reply is cut into zero-padded 64-byte input
// reports that become readable after the reply delay. Removing a device
// makes its pending and later reads and writes fail with -1, as hidraw does;
// plugging it in again gives a new device that old handles never reach.
// It counts opens, closes and reports written and logs each complete
// request frame with the time it arrived and the report that completed it,
// and the reports that were a firmware handshake. For firmware updates the
// device can leave the bus after the apply frame and come back later, under
// its path or another, or never. Thread-safe: the I/O thread reads and
// writes while the test changes the devices and the simulator.
#include "platform/hw/HidBackend.h"
#include "sim/SimDevice.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>

namespace qxsim {

// The status poll that an idle link sends over and over: a read of system
// item 3.
inline bool IsStatusPoll(const SimRequest& r)
{
    return r.command == 0xA2 && r.cls == 9 && r.wire8 == 3;
}

class FakeHidBackend : public qx::HidBackend
{
public:
    using Clock = std::chrono::steady_clock;

    struct Frame {
        SimRequest request;
        Clock::time_point at;
        int report = 0; // the report (1, 2, ... in writing order) that completed it
    };

    // The simulator is made now, from the model as it stands (construct the
    // fake after InitAllData).
    FakeHidBackend();
    ~FakeHidBackend() override;

    // ---- Devices ----
    static constexpr int kVendor = 0x0483;
    static constexpr int kProduct = 0x5750;
    static constexpr int kRelease = 0x0200;
    // Adds (or plugs in again) a present device.
    void AddDevice(const QString& path, int vendor = kVendor, int product = kProduct, int release = kRelease);
    // Pulls the device out: its open handles fail from now on.
    void RemoveDevice(const QString& path);

    // ---- Simulator ----
    // Runs f on the simulated device under the fake's lock.
    template <typename F>
    auto WithSim(F f)
    {
        std::lock_guard lock(m_mutex);
        return f(m_sim);
    }
    // Replies to requests that match (all when match is empty) become
    // readable only after ms; the longest matching delay counts.
    void DelayReplies(int ms, SimFault::Match match = {});
    // Replies come in input reports of `size` bytes each (zero-padded), the
    // next readable `pauseMs` after the one before (size 0: 64 bytes a
    // report, all at once).
    void SetReplyChunks(int size, int pauseMs);
    // After the next apply frame (0x36) the device leaves the bus: once its
    // answer has been read, or at once when it gives none. It comes back
    // reappearMs later under newPath (empty: its own path), or never. The
    // device comes back when the list is next looked at or a path opened.
    void LeaveAfterApply(int reappearMs, const QString& newPath = {}, bool never = false);
    // Decides whether an open of a listed path succeeds (called under the
    // fake's lock; none: every open of a present device does).
    void SetOpenGate(std::function<bool(const QString& path)> gate);

    // ---- Record ----
    int Opens() const;
    int OpenCalls() const; // also the refused ones
    int Closes() const;
    int ReportsWritten() const;
    std::vector<Frame> Frames() const;
    int FrameCount() const;
    // The reports (numbered as Frame::report) that carried the firmware
    // handshake: 32 pairs 0x43 0x11.
    std::vector<int> HandshakeReports() const;
    void ClearFrames();

    // ---- HidBackend ----
    std::vector<qx::HidDeviceInfo> Enumerate(int vendor, int product) override;
    std::unique_ptr<qx::HidDevice> Open(const QString& path) override;

private:
    class Handle;
    friend class Handle;

    struct Report {
        std::array<BYTE, 64> data;
        Clock::time_point readyAt;
    };
    struct Device {
        qx::HidDeviceInfo info;
        bool present = true;
        int generation = 0; // counts plug-ins; a handle is live for its own only
    };

    bool IsLive(const QString& path, int generation) const; // m_mutex held
    int DelayFor(const SimRequest& request) const;          // m_mutex held
    void Leave(const QString& path);                        // m_mutex held
    void ComeBack();                                        // m_mutex held: a device due back is back

    struct Departure {
        bool armed = false;
        int reappearMs = 0;
        QString newPath;
        bool never = false;
    };
    struct Return {
        bool due = false;
        Clock::time_point at;
        QString path;
        qx::HidDeviceInfo info;
    };

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    SimDevice m_sim;
    std::map<QString, Device> m_devices;
    std::vector<std::pair<SimFault::Match, int>> m_delays;
    int m_chunkSize = 0;
    int m_chunkPause = 0;
    std::vector<Frame> m_frames;
    std::vector<int> m_handshakeReports;
    Departure m_departure;
    Return m_return;
    std::function<bool(const QString&)> m_openGate;
    int m_openCalls = 0;
    int m_opens = 0;
    int m_closes = 0;
    int m_reports = 0;
};

} // namespace qxsim
