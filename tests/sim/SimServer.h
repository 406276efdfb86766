#pragma once
// The simulated device as its WiFi module serves it: a TCP server on
// 127.0.0.1 over one SimDevice, for link tests, the benchmark and quorix-sim.
//
// It binds the loopback only (port 0: any free port; Port() tells which),
// runs on its own thread, and never blocks on its own writes. Every new
// connection is accepted and served: the device's state, its request log and
// its knobs are one for all of them, while each connection has its own frame
// parser and gets the replies to its own requests. The link reconnects and
// sends the same frame again, so one device across connections is what the
// module is. It reads continuously (also while a knob keeps it silent), so
// that firmware-mode floods of 65-byte chunks pass through the parser.
// A write of system item 65 (the module reset) gets no reply: the server
// drops the connection, as the resetting module does, and keeps the state.
// A firmware update is recorded by the device (SimDevice::firmware), its
// handshake flood included, across connections.
//
// Sockets are close-on-exec, replies go out with TCP_NODELAY and never raise
// SIGPIPE. Thread-safe: the test changes knobs and reads the log while the
// server thread serves.
#include "sim/SimDevice.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace qxsim {

class SimServer {
public:
    using Clock = std::chrono::steady_clock;

    // One request as the server took it.
    struct Served {
        int connection = 0; // 1 for the first connection accepted, and so on
        SimRequest request;
        Bytes frame; // the whole frame as it came
        Clock::time_point at;
    };

    // When a drop of the connection (a reset) happens.
    enum class Drop { BeforeAnswer, AfterAnswer };

    // The device is made now, from the model as it stands (construct the
    // server after InitAllData).
    SimServer();
    // Stops the server.
    ~SimServer();
    SimServer(const SimServer&) = delete;
    SimServer& operator=(const SimServer&) = delete;

    // Listens on 127.0.0.1:port and starts serving; false when the port
    // cannot be had.
    bool Start(int port = 0);
    // Closes every connection and the listener and ends the thread.
    void Stop();
    bool IsRunning() const { return m_thread.joinable(); }
    int Port() const { return m_port; }

    // Runs f on the simulated device under the server's lock.
    template <typename F>
    auto WithSim(F f)
    {
        std::lock_guard lock(m_mutex);
        return f(m_sim);
    }

    // ---- Knobs (beside the device's SimFault) ----
    // Replies leave ms after their request arrived.
    void SetReplyDelay(int ms);
    // Replies to the requests that match leave ms after their request
    // arrived (the longest delay that applies counts).
    void DelayReplies(int ms, SimFault::Match match);
    // Replies leave in chunks of `size` bytes with `pauseMs` between them
    // (size 0: whole).
    void SetReplyChunks(int size, int pauseMs);
    // The connection is reset before or after answering the next `count`
    // requests that match (-1: every one; no match: any request); with fin
    // it is closed in order (FIN) instead.
    void DropConnection(Drop when, int count = 1, SimFault::Match match = {}, bool fin = false);
    // The replies to the next `count` requests that match (-1: every one; no
    // match: any request) stop after their first `bytes` bytes, and the
    // connection ends right there: closed in order (FIN), or reset with fin
    // false. This replaces a DropConnection still pending, and the other way
    // round.
    void DropWithinAnswer(int bytes, int count = 1, SimFault::Match match = {}, bool fin = true);
    // Nothing is read from any connection for ms.
    void PauseReading(int ms);
    // While set, connections are refused (nothing listens on the port).
    void SetRefusing(bool refusing);

    // ---- Record ----
    int ConnectionCount() const;  // accepted so far
    int OpenConnections() const;  // open now
    int ClosedByClient() const;   // connections the client closed
    std::vector<Served> Log() const;
    int RequestCount() const;
    void ClearLog();
    // Called on the server thread for each request (quorix-sim --verbose).
    void SetOnRequest(std::function<void(const Served&)> onRequest);

private:
    struct Connection;
    void Run();
    bool Listen(); // m_mutex held
    void Serve(Connection& connection, const Bytes& frame);
    void Flush(Connection& connection);

    mutable std::mutex m_mutex;
    SimDevice m_sim;
    int m_port = 0;
    int m_listen = -1;
    int m_wake[2] = {-1, -1};
    std::atomic<bool> m_stop{false};
    std::thread m_thread;

    // Knobs and record, under m_mutex.
    int m_replyDelay = 0;
    int m_chunkSize = 0;
    int m_chunkPause = 0;
    Drop m_dropWhen = Drop::BeforeAnswer;
    int m_dropCount = 0;
    SimFault::Match m_dropMatch;
    bool m_dropFin = false;
    int m_dropWithin = -1; // the bytes of a reply sent before the drop; -1 the whole reply
    std::vector<std::pair<SimFault::Match, int>> m_delays;
    Clock::time_point m_readAfter{};
    std::vector<int> m_oldListen; // listeners that no longer listen, closed by the thread
    int m_accepted = 0;
    int m_open = 0;
    int m_closedByClient = 0;
    std::vector<Served> m_log;
    std::function<void(const Served&)> m_onRequest;
};

} // namespace qxsim
