#pragma once
// The link's I/O thread: made when a link starts, ended (joined) when it
// stops, and the passes it runs. The thread waits on the four link events
// (g_hLinkEvents: exit, suspend, firmware, normal): while the normal event is
// set it runs the transport's exchange of the link type, one per pass with a
// sleep of passSleep after it; while the firmware event is set it runs the
// firmware side's exchange instead; a suspension lasts until Join resumes it.
//
// Threads. DeviceIoThread and the passes run on the thread; everything else
// on the user-interface thread, which owns the std::thread. Join must never
// be called holding g_csSendQueue (the thread may be waiting for it: the join
// would never return). The flags and the pass count are atomic.
#include "link/LinkTimings.h"
#include "platform/Sync.h"

#include <atomic>
#include <thread>

class FirmwareSide;
class LinkTransport;

class LinkThread
{
public:
    // The transport and the timings outlive the thread.
    LinkThread(LinkTransport& transport, const LinkTimings& timings);
    // Ends a thread that still runs (as Join).
    ~LinkThread();
    LinkThread(const LinkThread&) = delete;
    LinkThread& operator=(const LinkThread&) = delete;

    // Who runs the firmware passes (set once by the owner, before any start).
    void SetFirmwareSide(FirmwareSide* side) { m_pFirmware = side; }

    // Resets the events and starts the thread. 1.
    int CreateIoThread();
    // Starts the thread unless it runs, with the firmware event set while
    // g_bFirmwareMode is, else the normal one.
    void Start();
    // Ends the thread: the exit event first (a resumed thread then ends
    // instead of suspending again), then the resume, then the join. Nothing
    // without a thread.
    void Join();
    // The flags and events as no thread left them: not alive, awake, every
    // event reset.
    void MarkStopped();

    bool HasIoThread() const { return m_thread.joinable(); }
    std::thread::id IoThreadId() const { return m_thread.get_id(); }
    // The thread's handle while it runs (its CPU time, for the benchmarks).
    std::thread::native_handle_type IoThreadHandle() { return m_thread.native_handle(); }
    // Passes of the thread loop so far.
    long PassCount() const { return m_nPasses.load(); }
    // The thread has run a pass and not ended; it is not suspended.
    bool IsAlive() const { return m_bAlive.load() != 0; }
    bool IsAwake() const { return m_bAwake.load() != 0; }
    // The flags as at start-up: not alive, awake.
    void ClearRunFlags();

    // The thread procedure.
    void DeviceIoThread();

private:
    void NormalPass();
    void FirmwarePass();

    LinkTransport& m_transport;
    const LinkTimings& m_timings;
    FirmwareSide* m_pFirmware = nullptr;

    std::thread m_thread;
    qx::Event m_resume; // ends a suspension
    std::atomic<long> m_nPasses{0};
    std::atomic<int> m_bAlive{0};
    std::atomic<int> m_bAwake{1};
};
