#pragma once
// Window messages and timers for the program's windows and controls.
//
// Every window and control derives from Wnd (controls next to their QWidget
// base). A Wnd has a control id, a parent window that it notifies, one entry
// for messages (OnMessage) and one for its timers (OnTimer). Windows live on
// the user-interface thread:
//  - PostMessage queues a message through the Qt event loop; it is safe from
//    any thread, messages to one window arrive in posting order, and a window
//    destroyed before delivery receives nothing (posting to it fails).
//  - SendMessage runs the handler at once and returns its result; it is for
//    the user-interface thread only (other threads must post) and is refused,
//    returning 0, elsewhere.
#include "platform/Messages.h"

class QObject;

namespace qx {

class WndPort;
class Wnd;

// A key message on its way to the window it is aimed at (see
// PreTranslateMessage): the nearest window of ours at or above the target,
// the message (WM_KEYDOWN) with its virtual key in wParam, and the object the
// key was aimed at.
struct MSG {
    Wnd* hwnd = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    QObject* target = nullptr;
};

class Wnd {
public:
    Wnd();
    virtual ~Wnd();
    Wnd(const Wnd&) = delete;
    Wnd& operator=(const Wnd&) = delete;

    void SetDlgCtrlID(int id) { m_id = id; }
    int GetDlgCtrlID() const { return m_id; }
    // The window this one notifies (its dialog or page); may be null.
    void SetParentWnd(Wnd* parent) { m_parent = parent; }
    Wnd* GetParentWnd() const { return m_parent; }

    // Messages sent or posted to this window. WM_TIMER goes to OnTimer instead.
    virtual LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    virtual void OnTimer(UINT id);
    // A key press aimed at this window or at one inside it, before it is
    // delivered: each window from the target up to its top-level window is
    // asked, innermost first, until one returns TRUE, which ends the key
    // there. (The walk is installed by controls/PreTranslate.h.)
    virtual BOOL PreTranslateMessage(MSG* pMsg);

    // Window timers by id (user-interface thread): setting an id that runs
    // restarts it with the new period.
    void SetTimer(UINT id, UINT elapseMs);
    bool KillTimer(UINT id);
    bool HasTimer(UINT id) const;
    // The period given to SetTimer for a running timer, 0 when it does not run.
    UINT TimerElapse(UINT id) const;

    bool PostMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    LRESULT SendMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    static bool PostMessage(Wnd* target, UINT msg, WPARAM wParam, LPARAM lParam);
    static LRESULT SendMessage(Wnd* target, UINT msg, WPARAM wParam, LPARAM lParam);

    // The control notification: WM_COMMAND to the parent with
    // wParam = MAKEWPARAM(control id, code) and lParam = this window.
    LRESULT SendCommand(WORD code = BN_CLICKED);
    bool PostCommand(WORD code = BN_CLICKED);

private:
    friend class WndPort;
    LRESULT Dispatch(UINT msg, WPARAM wParam, LPARAM lParam);

    WndPort* m_port;
    int m_id = 0;
    Wnd* m_parent = nullptr;
};

inline bool PostMessage(Wnd* target, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0)
{
    return Wnd::PostMessage(target, msg, wParam, lParam);
}
inline LRESULT SendMessage(Wnd* target, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0)
{
    return Wnd::SendMessage(target, msg, wParam, lParam);
}

// Whether the window still exists. Safe from any thread.
bool IsWindow(const Wnd* wnd);

// A window pointer carried in lParam (WM_COMMAND's sender) and back.
inline LPARAM ToLParam(const Wnd* wnd) { return reinterpret_cast<LPARAM>(wnd); }
inline Wnd* WndFromLParam(LPARAM lParam) { return reinterpret_cast<Wnd*>(lParam); }

// Delivers every message posted so far to windows of the calling thread.
void DispatchPostedMessages();

} // namespace qx
