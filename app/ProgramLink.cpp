/*
 * Ties a link controller to the window its messages arrive at and to the status the view draws.
 * Start publishes the target and posts the first connect; messages then pass through
 * Target::OnMessage to the controller, except a finished preset read, which is handled here. Exit
 * stops the link once, and from then on other messages are dropped.
 */
#include "app/ProgramLink.h"

#include "model/DataDefine.h"
#include "model/ModelLock.h"
#include "model/SharedGlobals.h"
#include "model/wire/LinkGlobals.h"
#include "platform/Text.h"
#include "platform/hw/HidapiBackend.h"

#include <cstdio>

namespace {

bool s_enabled = false;
std::function<void(const CProgramLink::Display&)> s_stateReadHook;

// USB left out: nothing is ever listed or opened.
class NoUsbBackend : public qx::HidBackend
{
public:
    std::vector<qx::HidDeviceInfo> Enumerate(int, int) override { return {}; }
    std::unique_ptr<qx::HidDevice> Open(const QString&) override { return nullptr; }
};

// Only the exact value "1" leaves USB out; "true" or an unset variable keeps it.
bool UsbLeftOut()
{
    return qEnvironmentVariable("QUORIX_NO_USB") == QLatin1String("1");
}

void LogLine(const QString& text)
{
    std::fprintf(stderr, "link: %s\n", text.toUtf8().constData());
    std::fflush(stderr);
}

} // namespace

void CProgramLink::SetEnabled(bool enabled)
{
    s_enabled = enabled;
}

bool CProgramLink::IsEnabled()
{
    return s_enabled;
}

void CProgramLink::SetStateReadHook(std::function<void(const Display&)> hook)
{
    s_stateReadHook = std::move(hook);
}

// m_net is built from m_adapters and m_probe, so those must stay declared before it. The
// controller comes last because it is handed the backend, the display, the net client and the
// target.
CProgramLink::CProgramLink(CKTV_Data& data, std::function<void()> repaint)
    : m_bUsb(!UsbLeftOut()), m_net(m_adapters, m_probe), m_target(*this)
{
    if (m_bUsb) {
        m_pHid = std::make_unique<qx::HidapiBackend>();
    } else {
        m_pHid = std::make_unique<NoUsbBackend>();
        LogLine(QStringLiteral("USB devices are not looked for (QUORIX_NO_USB=1)"));
    }
    m_ui.repaint = std::move(repaint);
    // Until a link says otherwise: not connected.
    m_ui.display = {LangText(g_strNotConnectedCn, g_strNotConnectedEn), true, {}};
    m_pController = std::make_unique<LinkController>(data, &m_target, *m_pHid, m_ui, m_net);
}

// The link is stopped first, then the published pointer is withdrawn if it is still this target,
// and the controller goes while the members it was given are alive.
CProgramLink::~CProgramLink()
{
    Exit();
    if (g_pNotifyView == &m_target)
        g_pNotifyView = nullptr;
    m_pController.reset();
}

void CProgramLink::Start()
{
    // Published before device arrival is registered, so a notice has a window to go to.
    g_pNotifyView = &m_target;
    if (m_bUsb)
        m_pController->RegisterHidNotification();
    m_pController->CreateUsbRegKey();
    qx::PostMessage(&m_target, WM_FIRST_CONNECT, 0, 0);
}

void CProgramLink::Exit()
{
    if (m_bExited)
        return;
    m_bExited = true;
    m_pController->ExitLink();
}

void CProgramLinkUi::SetLinkStatus(const QString& text, bool blink)
{
    display.status = text;
    display.blink = blink;
    LogLine(text);
    if (repaint)
        repaint();
}

LRESULT CProgramLink::Target::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_PRESET_READ)
        m_owner.OnPresetRead();
    else if (!m_owner.m_bExited)
        m_owner.m_pController->OnLinkMessage(msg, wParam, lParam);
    return 0;
}

void CProgramLink::OnPresetRead()
{
    {
        // The block ends the lock before the repaint and the hook run. The field's last byte is
        // left out of the name.
        CModelLock lock;
        const auto name = g_CurPresetImage.Name();
        m_ui.display.preset = qx::FromGbk(reinterpret_cast<const char*>(name.data()), PresetImage::kNameSize - 1);
    }
    if (m_ui.repaint)
        m_ui.repaint();
    // Later reads still update the name and repaint; the log line and the hook belong to the first
    // one.
    if (m_bStateRead)
        return;
    m_bStateRead = true;
    LogLine(QStringLiteral("state read done (preset %1)").arg(m_ui.display.preset));
    if (s_stateReadHook)
        s_stateReadHook(m_ui.display);
}
