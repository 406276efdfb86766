/*
 * Posted messages and timers share one mutex, and one condition variable wakes a waiting reader
 * when either gains an entry. Get serves the posted queue first and then the earliest due timer,
 * building the tick as it is taken. Otherwise it sleeps until the nearer of that timer and its own
 * deadline, then checks everything again.
 */
#include "platform/ThreadQueue.h"

#include <algorithm>

namespace qx {

void ThreadMessageQueue::Post(UINT msg, WPARAM wParam, LPARAM lParam)
{
    {
        std::lock_guard lock(m_mutex);
        m_posted.push_back({msg, wParam, lParam});
    }
    m_changed.notify_all();
}

bool ThreadMessageQueue::Get(Message& out, int timeoutMs)
{
    // A negative timeout becomes the largest time point, which further down selects the wait
    // without a limit.
    const auto deadline = timeoutMs < 0 ? Clock::time_point::max()
                                        : Clock::now() + std::chrono::milliseconds(timeoutMs);
    std::unique_lock lock(m_mutex);
    for (;;) {
        if (!m_posted.empty()) {
            out = m_posted.front();
            m_posted.pop_front();
            return true;
        }
        const auto now = Clock::now();
        auto next = m_timers.end();
        for (auto it = m_timers.begin(); it != m_timers.end(); ++it)
            if (next == m_timers.end() || it->second.due < next->second.due)
                next = it;
        if (next != m_timers.end() && next->second.due <= now) {
            // The next tick counts from now, not from the missed due time: with a 100 ms period,
            // due at 1000 and taken at 1350, it is next due at 1450.
            next->second.due = now + next->second.period;
            const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch());
            out = {WM_TIMER, next->first, LPARAM(ms.count())};
            return true;
        }
        // Tested after the queue and the timers, so a timeout of 0 still takes what is ready.
        if (now >= deadline)
            return false;
        const auto wakeAt = next == m_timers.end() ? deadline : std::min(deadline, next->second.due);
        if (wakeAt == Clock::time_point::max())
            m_changed.wait(lock);
        else
            m_changed.wait_until(lock, wakeAt);
    }
}

UINT ThreadMessageQueue::SetTimer(UINT periodMs, bool firstNow)
{
    UINT id;
    {
        std::lock_guard lock(m_mutex);
        id = m_nextTimerId++;
        if (m_nextTimerId == 0)
            m_nextTimerId = 1;
        const std::chrono::milliseconds period(std::max<UINT>(periodMs, 1));
        m_timers[id] = {period, firstNow ? Clock::now() : Clock::now() + period};
    }
    m_changed.notify_all();
    return id;
}

bool ThreadMessageQueue::KillTimer(UINT id)
{
    // No notify is needed: a sleeping Get wakes at the old due time, finds no timer and waits on.
    std::lock_guard lock(m_mutex);
    return m_timers.erase(id) > 0;
}

bool ThreadMessageQueue::HasTimer(UINT id) const
{
    std::lock_guard lock(m_mutex);
    return m_timers.count(id) > 0;
}

int ThreadMessageQueue::TimerCount() const
{
    std::lock_guard lock(m_mutex);
    return int(m_timers.size());
}

} // namespace qx
