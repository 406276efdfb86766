#pragma once
// The message queue of a worker thread, with thread timers that need no window.
//
// Any thread posts to the queue; the worker takes messages with Get. A timer
// set on the queue makes Get return WM_TIMER (wParam the timer id, lParam the
// monotonic time in ms) when it is due and nothing is posted: ticks are made
// when taken, so ticks that fall due while the worker is busy collapse into
// one and never pile up, and a killed timer delivers nothing more.
#include "platform/Messages.h"
#include "platform/Sync.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>

namespace qx {

class ThreadMessageQueue {
public:
    struct Message {
        UINT msg = 0;
        WPARAM wParam = 0;
        LPARAM lParam = 0;
    };

    // Safe from any thread. WM_QUIT asks the worker to end.
    void Post(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);
    void Quit() { Post(WM_QUIT); }

    // Waits up to timeoutMs (kInfinite: no limit) for a posted message or a
    // due timer; posted messages come first, in posting order. False on time-out.
    bool Get(Message& out, int timeoutMs = kInfinite);

    // Starts a periodic timer and returns its id (never 0; a new id each time).
    // Its first tick is due after one period, or at once with firstNow.
    UINT SetTimer(UINT periodMs, bool firstNow = false);
    // Stops a timer; false when the id is not running.
    bool KillTimer(UINT id);
    bool HasTimer(UINT id) const;
    // The timers that run.
    int TimerCount() const;

private:
    using Clock = std::chrono::steady_clock;
    struct Timer {
        std::chrono::milliseconds period;
        Clock::time_point due;
    };

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Message> m_posted;
    std::map<UINT, Timer> m_timers;
    UINT m_nextTimerId = 1;
};

} // namespace qx
