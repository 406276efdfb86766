#pragma once
// The update dialog's link opener: when the update link did not open at
// once, it is tried again every interval on a thread of its own, the first
// time one interval after the start: quietly for the quiet tries, then once
// more with messages. After a success or the last try the result is posted
// to the owner as WM_UPDATE_RESULT (0, result).
//
// The thread idles from construction until StartTimer, and ends (joined) in
// Stop or the destructor; a stop waits at most for a try in progress, which
// the link's connect limits bound. The try itself (the firmware update's
// OpenUpdateLink) runs on this thread; nothing here touches a widget.
#include "platform/ThreadQueue.h"
#include "platform/WinTypes.h"

#include <atomic>
#include <functional>
#include <thread>

namespace qx { class Wnd; }

class UpdatePoller
{
public:
    // One try of opening the link: quiet (1) or with messages (0); 1 opened.
    using Attempt = std::function<BOOL(int quiet)>;

    UpdatePoller(qx::Wnd* owner, Attempt attempt, int intervalMs, int quietTries);
    ~UpdatePoller();
    UpdatePoller(const UpdatePoller&) = delete;
    UpdatePoller& operator=(const UpdatePoller&) = delete;

    // The tries begin (again): the count starts over.
    void StartTimer();
    // No further try; a try in progress posts no result.
    void StopTimer();
    // Ends the thread and joins it.
    void Stop();

    // The tries go on.
    bool IsRunning() const { return m_bRunning.load(); }
    // The thread has not been ended yet (user-interface thread).
    bool IsAlive() const { return m_thread.joinable(); }
    // Tries made since the last StartTimer.
    int Ticks() const { return m_nTicks.load(); }
    // The result of the last try.
    int LinkResult() const { return m_nLinkResult.load(); }

private:
    void Run();
    void OnTimer(UINT id);
    void EndTimer();

    qx::Wnd* m_pOwner;
    Attempt m_attempt;
    int m_nInterval;
    int m_nQuietTries;
    qx::ThreadMessageQueue m_queue;
    std::atomic<bool> m_bRunning{false};
    std::atomic<bool> m_bCancelled{false}; // stopped from outside: the try in progress is not reported
    std::atomic<UINT> m_nTimerId{0};
    std::atomic<int> m_nTicks{0};
    std::atomic<int> m_nLinkResult{0};
    std::thread m_thread;
};
