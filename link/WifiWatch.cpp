#include "link/WifiWatch.h"

#include "link/WifiClient.h"
#include "platform/Sync.h"

#include <algorithm>

WifiWatch::WifiWatch(WifiClient* owner, int stopStepMs)
    : m_stopStep(std::max(stopStepMs, 1)), m_pOwner(owner), m_thread([this] { Run(); })
{
}

WifiWatch::~WifiWatch()
{
    StopTimer();
    Quit();
    Join();
}

UINT WifiWatch::StartTimer(int periodMs)
{
    std::lock_guard lock(m_timerMutex);
    m_bRunning = 1;
    if (const UINT old = m_nTimerId.exchange(0))
        m_queue.KillTimer(old);
    // The first tick is due now, not a period later: the module is looked for
    // as soon as the watch starts. (A timer, not a posted tick: a restart
    // leaves no tick of the old timer behind.)
    const UINT id = m_queue.SetTimer(UINT(std::max(periodMs, 1)), true);
    m_nTimerId = id;
    return id;
}

int WifiWatch::StopTimer()
{
    std::lock_guard lock(m_timerMutex);
    if (!m_bRunning.exchange(0))
        return 0;
    if (const UINT id = m_nTimerId.exchange(0))
        m_queue.KillTimer(id);
    // A tick sets m_bBusy before it looks at m_bRunning: once the flag is seen
    // clear here, any tick that saw the timer running is still marked busy.
    while (m_bBusy.load())
        qx::Sleep(m_stopStep);
    return 1;
}

void WifiWatch::Quit()
{
    m_queue.Quit();
}

void WifiWatch::Join()
{
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id())
        m_thread.join();
}

void WifiWatch::Run()
{
    qx::ThreadMessageQueue::Message msg;
    while (m_queue.Get(msg)) {
        if (msg.msg == WM_QUIT)
            break;
        if (msg.msg == WM_TIMER)
            OnTimer(UINT(msg.wParam));
    }
    m_alive = false;
}

void WifiWatch::OnTimer(UINT id)
{
    UINT current = 0;
    {
        // A timer due at once may tick before StartTimer has stored its id:
        // the id is read once StartTimer is done. (Before m_bBusy is set, so
        // that StopTimer, which waits holding the lock, never waits for this.)
        std::lock_guard lock(m_timerMutex);
        current = m_nTimerId.load();
    }
    m_bBusy = 1;
    if (id != current) {
        ++m_nStale;
    } else if (m_bRunning.load()) {
        ++m_nTicks;
        if (WifiClient* owner = m_pOwner.load())
            owner->WatchLink(m_bRunning);
    }
    m_bBusy = 0;
}
