/*
 * Repeats an attempt callback on a worker thread, driven by timer messages in that thread's own
 * queue. StartTimer arms the timer, Run hands each WM_TIMER to OnTimer, and OnTimer either waits
 * for the next tick or posts the outcome to the owner.
 */
#include "link/UpdatePoller.h"

#include "platform/Messages.h"
#include "platform/Wnd.h"

#include <algorithm>

UpdatePoller::UpdatePoller(qx::Wnd* owner, Attempt attempt, int intervalMs, int quietTries)
    : m_pOwner(owner), m_attempt(std::move(attempt)), m_nInterval(intervalMs), m_nQuietTries(quietTries)
{
    m_thread = std::thread([this] { Run(); });
}

UpdatePoller::~UpdatePoller()
{
    Stop();
}

void UpdatePoller::StartTimer()
{
    EndTimer();
    m_nTicks = 0;
    m_bCancelled = false;
    m_bRunning = true;
    m_nTimerId = m_queue.SetTimer(UINT(std::max(m_nInterval, 1)));
}

void UpdatePoller::StopTimer()
{
    m_bCancelled = true;
    EndTimer();
}

void UpdatePoller::EndTimer()
{
    m_bRunning = false;
    if (const UINT id = m_nTimerId.exchange(0))
        m_queue.KillTimer(id);
}

void UpdatePoller::Stop()
{
    if (!m_thread.joinable())
        return;
    StopTimer();
    m_queue.Quit();
    m_thread.join();
}

void UpdatePoller::Run()
{
    qx::ThreadMessageQueue::Message message;
    while (m_queue.Get(message)) {
        if (message.msg == WM_QUIT)
            return;
        if (message.msg == WM_TIMER)
            OnTimer(UINT(message.wParam));
    }
}

void UpdatePoller::OnTimer(UINT id)
{
    // Drops a tick still queued from a timer that has since been ended or replaced.
    if (id == 0 || id != m_nTimerId || !m_bRunning)
        return;
    // With 3 quiet tries, ticks 0, 1 and 2 are quiet and the fourth, at tick 3, is the last.
    const bool last = m_nTicks >= m_nQuietTries;
    if (last)
        EndTimer();
    const BOOL result = m_attempt(last ? 0 : 1);
    m_nLinkResult = result;
    ++m_nTicks;
    if (!result && !last)
        return;
    if (result)
        EndTimer();
    if (!m_bCancelled)
        qx::PostMessage(m_pOwner, WM_UPDATE_RESULT, 0, result);
}
