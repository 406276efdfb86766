#pragma once
// The device link of the program while the view it shows is the placeholder:
// one link controller with the USB backend and device arrival, the WiFi
// client with the system's adapter list and ping, what the link shows, and
// the window the link's threads post to (published as g_pNotifyView). The
// view that owns it draws Display() and starts the link at the end of its
// initial update; the tuning view takes these pieces over as its own.
//
// Log lines (stderr): each link status as "link: <text>", and the first
// completed state read as "link: state read done (preset <name>)".
//
// QUORIX_NO_USB=1 leaves USB out: the backend lists nothing and no arrival
// source runs (said once on stderr), so a simulated device on the loopback
// serves even where a real one is plugged in.
//
// Everything here runs on the user-interface thread.
#include "link/LinkController.h"
#include "link/LinkUi.h"
#include "link/Net_Socket.h"
#include "platform/Wnd.h"
#include "platform/hw/NetAdapters.h"
#include "platform/hw/PingProbe.h"

#include <QString>
#include <functional>
#include <memory>

class CKTV_Data;
namespace qx {
class HidBackend;
}

// What the link shows: its status (blinking while not connected) and, once
// the device's state is read, the current preset's name.
struct LinkDisplay {
    QString status;
    bool blink = true;
    QString preset;
};

// The program's LinkUi while the view is the placeholder: the link status
// (logged as "link: <text>") and nothing else; repaint is called after each
// change.
class CProgramLinkUi : public NullLinkUi
{
public:
    void SetLinkStatus(const QString& text, bool blink) override;

    LinkDisplay display;
    std::function<void()> repaint;
};

class CProgramLink
{
public:
    using Display = LinkDisplay;

    // repaint: called whenever Display() changed.
    CProgramLink(CKTV_Data& data, std::function<void()> repaint);
    // Exit(), then everything ends.
    ~CProgramLink();
    CProgramLink(const CProgramLink&) = delete;
    CProgramLink& operator=(const CProgramLink&) = delete;

    // The end of the view's initial update: device arrival, the USB key,
    // then WM_FIRST_CONNECT to the link's window.
    void Start();
    // The exit command's part, before the program closes: the I/O thread
    // ends, the device mark goes, the watch thread ends. Once; later calls
    // do nothing.
    void Exit();

    const Display& GetDisplay() const { return m_ui.display; }
    LinkController& Controller() { return *m_pController; }

    // Only the program itself runs a link: main() enables it. A view made
    // without it (in-process tests) has no link and reaches no device.
    static void SetEnabled(bool enabled);
    static bool IsEnabled();
    // Called once, when the first state read has completed, with what the
    // link shows then (the program's --exit-after-read).
    static void SetStateReadHook(std::function<void(const Display&)> hook);

private:
    class Target : public qx::Wnd
    {
    public:
        explicit Target(CProgramLink& owner) : m_owner(owner) {}
        LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

    private:
        CProgramLink& m_owner;
    };

    void OnPresetRead();

    std::unique_ptr<qx::HidBackend> m_pHid;
    bool m_bUsb;
    qx::SystemNetAdapters m_adapters;
    qx::SystemPingProbe m_probe;
    CNet_Socket m_net;
    CProgramLinkUi m_ui;
    Target m_target;
    std::unique_ptr<LinkController> m_pController;
    bool m_bStateRead = false;
    bool m_bExited = false;
};
