#include "link/Ping_Net_Thread.h"

#include "link/Net_Socket.h"
#include "platform/Sync.h"

#include <algorithm>

CPing_Net_Thread::CPing_Net_Thread(CNet_Socket* owner, int stopStepMs)
    : m_pOwner(owner), m_stopStep(std::max(stopStepMs, 1)), m_thread([this] { Run(); })
{
}

CPing_Net_Thread::~CPing_Net_Thread()
{
    StopTimer();
    Quit();
    Join();
}

UINT CPing_Net_Thread::StartTimer(int periodMs)
{
    std::lock_guard lock(m_timerMutex);
    m_bRunning = 1;
    if (const UINT old = m_nTimerId.exchange(0))
        m_queue.KillTimer(old);
    const UINT id = m_queue.SetTimer(UINT(std::max(periodMs, 1)));
    m_nTimerId = id;
    // The first tick runs now, not a period later: the module is looked for
    // as soon as the watch starts.
    m_queue.Post(WM_TIMER, id);
    return id;
}

int CPing_Net_Thread::StopTimer()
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

void CPing_Net_Thread::Quit()
{
    m_queue.Quit();
}

void CPing_Net_Thread::Join()
{
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id())
        m_thread.join();
}

void CPing_Net_Thread::Run()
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

void CPing_Net_Thread::OnTimer(UINT id)
{
    m_bBusy = 1;
    if (id != m_nTimerId.load()) {
        ++m_nStale;
    } else if (m_bRunning.load()) {
        ++m_nTicks;
        if (CNet_Socket* owner = m_pOwner.load())
            owner->WatchLink(m_bRunning);
    }
    m_bBusy = 0;
}
