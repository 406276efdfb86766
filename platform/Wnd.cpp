#include "platform/Wnd.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QThread>
#include <QPointer>
#include <QTimerEvent>
#include <algorithm>
#include <deque>
#include <map>
#include <mutex>
#include <unordered_set>

namespace qx {

namespace {

// Windows that exist; PostMessage looks its target up here under the lock, so
// a window destroyed meanwhile is never touched. The lock also guards every
// port's queue of posted messages.
std::mutex g_liveMutex;
std::unordered_set<const Wnd*> g_live;

// A posted message travels in the port's own queue, under g_liveMutex; Qt
// carries only a wake-up event per message. Qt's queue is not visible to the
// thread checker, this lock is: it orders the posting thread's writes before
// the window thread's reads.
const QEvent::Type kMessageEvent = QEvent::Type(QEvent::registerEventType());

// The shortest timer period, as the framework's timers have.
constexpr UINT kMinTimerMs = 10;

struct PostedMessage {
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
};

} // namespace

// The Qt side of a window: receives its posted messages and its timers on the
// window's thread. Outlives its window only when the window is destroyed from
// inside one of its own handlers; it then drops whatever still arrives.
class WndPort : public QObject {
public:
    explicit WndPort(Wnd* owner) : m_owner(owner) {}

    Wnd* m_owner;
    int m_depth = 0;                   // handlers of this window on the stack
    std::map<UINT, int> m_timers;      // timer id -> Qt timer id
    std::map<UINT, UINT> m_periods;    // timer id -> period asked for
    std::deque<PostedMessage> m_posted; // guarded by g_liveMutex; one wake-up each

    bool event(QEvent* e) override
    {
        // The lock comes before the first look at the event: a wake-up was
        // made on the posting thread.
        std::unique_lock lock(g_liveMutex);
        if (e->type() != kMessageEvent) {
            lock.unlock();
            return QObject::event(e);
        }
        if (m_posted.empty())
            return true;
        const PostedMessage m = m_posted.front();
        m_posted.pop_front();
        lock.unlock();
        Deliver(m.msg, m.wParam, m.lParam);
        return true;
    }

    void timerEvent(QTimerEvent* e) override
    {
        const auto it = std::find_if(m_timers.begin(), m_timers.end(),
                                     [&](const auto& t) { return t.second == e->timerId(); });
        if (it != m_timers.end())
            Deliver(WM_TIMER, it->first, 0);
    }

    LRESULT Deliver(UINT msg, WPARAM wParam, LPARAM lParam)
    {
        if (!m_owner)
            return 0;
        ++m_depth;
        // A handler that runs an event loop of its own (a box, a wait) can
        // see its window destroyed and this port's deferred deletion carried
        // out inside that loop: then nothing of the port is touched again.
        const QPointer<WndPort> alive(this);
        const LRESULT result = m_owner->Dispatch(msg, wParam, lParam);
        if (alive)
            --m_depth;
        return result;
    }
};

Wnd::Wnd() : m_port(new WndPort(this))
{
    std::lock_guard lock(g_liveMutex);
    g_live.insert(this);
}

Wnd::~Wnd()
{
    {
        std::lock_guard lock(g_liveMutex);
        g_live.erase(this);
    }
    m_port->m_owner = nullptr;
    if (m_port->m_depth > 0)
        m_port->deleteLater(); // destroyed by its own handler: let the handler return first
    else
        delete m_port;         // also drops the messages still queued for it
}

LRESULT Wnd::OnMessage(UINT, WPARAM, LPARAM)
{
    return 0;
}

void Wnd::OnTimer(UINT)
{
}

BOOL Wnd::PreTranslateMessage(MSG*)
{
    return FALSE;
}

LRESULT Wnd::Dispatch(UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_TIMER) {
        OnTimer(UINT(wParam));
        return 0;
    }
    return OnMessage(msg, wParam, lParam);
}

void Wnd::SetTimer(UINT id, UINT elapseMs)
{
    if (QThread::currentThread() != m_port->thread()) {
        qWarning("qx::Wnd::SetTimer(%u) refused: not on the window's thread", id);
        return;
    }
    KillTimer(id);
    m_port->m_timers[id] = m_port->startTimer(int(std::max(elapseMs, kMinTimerMs)));
    m_port->m_periods[id] = elapseMs;
}

bool Wnd::KillTimer(UINT id)
{
    const auto it = m_port->m_timers.find(id);
    if (it == m_port->m_timers.end())
        return false;
    m_port->killTimer(it->second);
    m_port->m_timers.erase(it);
    m_port->m_periods.erase(id);
    return true;
}

bool Wnd::HasTimer(UINT id) const
{
    return m_port->m_timers.count(id) > 0;
}

UINT Wnd::TimerElapse(UINT id) const
{
    const auto it = m_port->m_periods.find(id);
    return it == m_port->m_periods.end() ? 0 : it->second;
}

bool Wnd::PostMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    return PostMessage(this, msg, wParam, lParam);
}

LRESULT Wnd::SendMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    return SendMessage(this, msg, wParam, lParam);
}

bool Wnd::PostMessage(Wnd* target, UINT msg, WPARAM wParam, LPARAM lParam)
{
    std::lock_guard lock(g_liveMutex);
    if (!target || !g_live.count(target))
        return false;
    target->m_port->m_posted.push_back({msg, wParam, lParam});
    QCoreApplication::postEvent(target->m_port, new QEvent(kMessageEvent));
    return true;
}

LRESULT Wnd::SendMessage(Wnd* target, UINT msg, WPARAM wParam, LPARAM lParam)
{
    QThread* thread = nullptr;
    {
        std::lock_guard lock(g_liveMutex);
        if (!target || !g_live.count(target))
            return 0;
        thread = target->m_port->thread();
    }
    // A window is only ever destroyed on its own thread, so once we know we
    // are on that thread it cannot go away under us.
    if (QThread::currentThread() != thread) {
        qCritical("qx::SendMessage(0x%x) refused: not on the window's thread; post instead", msg);
        return 0;
    }
    return target->m_port->Deliver(msg, wParam, lParam);
}

LRESULT Wnd::SendCommand(WORD code)
{
    return SendMessage(m_parent, WM_COMMAND, MAKEWPARAM(WORD(m_id), code), ToLParam(this));
}

bool Wnd::PostCommand(WORD code)
{
    return PostMessage(m_parent, WM_COMMAND, MAKEWPARAM(WORD(m_id), code), ToLParam(this));
}

bool IsWindow(const Wnd* wnd)
{
    std::lock_guard lock(g_liveMutex);
    return wnd && g_live.count(wnd);
}

void DispatchPostedMessages()
{
    QCoreApplication::sendPostedEvents();
}

} // namespace qx
