// The link's lifecycle: start and stop, connecting (at start, on an arrival,
// when the WiFi watch finds the module), the identity check and the state
// read it starts, and the close and failure paths.
#include "link/LinkLifecycle.h"

#include "link/ClientSocket.h"
#include "link/DeviceEndpoint.h"
#include "link/FirmwareSide.h"
#include "link/LinkNotice.h"
#include "link/LinkRuntime.h"
#include "link/LinkSender.h"
#include "link/LinkThread.h"
#include "link/LinkTimings.h"
#include "link/LinkTransport.h"
#include "link/LinkUi.h"
#include "link/NetSide.h"
#include "link/PendingQueue.h"
#include "link/SerialPort.h"
#include "link/UsbDiscovery.h"
#include "model/ChangeMark.h"
#include "model/DeviceData.h"
#include "model/ModelLock.h"
#include "model/SharedGlobals.h"
#include "model/wire/LinkGlobals.h"
#include "platform/Wnd.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int kSoftwareMajor = 1; // the major version this program talks to
constexpr DWORD kSerialEventMask = 9;  // characters received, CTS changed
constexpr UINT kSerialWriteBuffer = 512;
constexpr int kFamilyLength = 7;  // "MPQZ-VI": the device family

} // namespace

LinkLifecycle::LinkLifecycle(const Parts& parts)
    : m_data(parts.data), m_pending(parts.pending), m_pView(parts.view), m_transport(parts.transport),
      m_thread(parts.thread), m_sender(parts.sender), m_discovery(parts.discovery),
      m_clientSocket(parts.clientSocket), m_serial(parts.serial), m_ui(parts.ui), m_net(parts.net),
      m_timings(parts.timings)
{
}

// ---------------------------------------------------------------------------
// Start and stop

int LinkLifecycle::StartLink()
{
    g_bLinkHold = 0;
    g_bUsbRunning = 1;
    m_transport.SetLinkUp(1);
    m_thread.Start();
    m_ui.EnableResetButton(1);
    return 1;
}

int LinkLifecycle::StopLink(int reset)
{
    // The thread may be waiting for the lock: joining it while holding the
    // lock would never return.
    Q_ASSERT_X(!g_csSendQueue.HeldByCurrentThread(), "LinkLifecycle::StopLink", "called holding g_csSendQueue");
    m_thread.Join();
    if (!reset)
        return 0;
    m_thread.MarkStopped();
    g_bUsbRunning = 0;
    m_transport.SetLinkUp(0);
    m_net.StartWatch();
    m_ui.EnableResetButton(0);
    return 1;
}

void LinkLifecycle::PrepareConnect()
{
    {
        qx::ScopedLock lock(g_csSendQueue);
        m_pending.ClearPackets();
    }
    m_data.ClearChangesForConnect();
    m_sender.ResetTransferSeq();
    m_transport.SetLinkUp(1);
}

// ---------------------------------------------------------------------------
// Connecting

void LinkLifecycle::StartUsbLink()
{
    PrepareConnect();
    g_nLinkType = kLinkUsb;
    {
        qx::ScopedLock lock(g_csSendQueue);
        m_sender.RequestDeviceState(0);
        std::memset(g_byHidInReport, 0, sizeof g_byHidInReport);
    }
    ShowLinkState(1);
    StartLink();
}

void LinkLifecycle::OnFirstConnect()
{
    ConnectUsbLink();
    m_net.StartWatch();
}

int LinkLifecycle::ConnectUsbLink()
{
    if (!m_transport.ConnectUsb())
        return 0;
    StartUsbLink();
    return 1;
}

int LinkLifecycle::ConnectUsbPath(const QString& path)
{
    if (!m_transport.OpenUsbPath(path))
        return 0;
    StartUsbLink();
    return 1;
}

BOOL LinkLifecycle::ConnectNetwork()
{
    if (g_nLinkType != kLinkNone)
        return FALSE; // a link is open
    g_nLinkType = kLinkNet;
    if (m_net.IsDeviceSubnet() && m_net.Connect()) {
        m_transport.NoteConnectionChange();
        g_nReconnectCount = 0;
        g_nTimeoutCount = 0;
        m_pending.SetView(m_pView);
        PrepareConnect();
        {
            qx::ScopedLock lock(g_csSendQueue);
            g_nNetLinkState[0] = 1;
            m_sender.RequestDeviceState(0);
        }
        StartLink();
        ShowLinkState(1);
        return TRUE;
    }
    ShowNotConnected(); // the WiFi connection-failure message
    g_nLinkType = kLinkNone;
    return FALSE;
}

LRESULT LinkLifecycle::OnNetReachable()
{
    if (ConnectNetwork())
        qx::PostMessage(m_pView, WM_NET_CONNECTED, 0, 0);
    return 0;
}

LRESULT LinkLifecycle::OnNetConnected()
{
    m_net.StopWatch(TRUE);
    return 0;
}

// ---------------------------------------------------------------------------
// Identity

void LinkLifecycle::OnDeviceId()
{
    if (!m_transport.IsLinkUp())
        return; // a notice of a link that has closed since
    BYTE id[kDeviceIdSize];
    {
        ModelLock lock;
        std::copy(std::begin(g_byDeviceId), std::end(g_byDeviceId), id);
    }
    const bool family = std::equal(id, id + kFamilyLength, kDeviceTag);
    const BYTE major = id[kFamilyLength];
    if (family && major == BYTE(kDeviceTag[kFamilyLength])) {
        {
            qx::ScopedLock lock(g_csSendQueue);
            m_sender.RequestDeviceState(1);
            m_sender.LoadDevicePreset(0);
        }
        StartMarkingChanges();
        return;
    }
    g_bHandshakePending = 0;
    CloseLink();
    {
        qx::ScopedLock lock(g_csSendQueue);
        m_pending.ClearPackets();
    }
    // Another major version is told; another family (a non-digit version
    // byte included) is closed silently.
    if (family && major >= '0' && major <= '9')
        CheckVersion();
    ModelLock lock;
    std::fill(std::begin(g_byDeviceId), std::end(g_byDeviceId), BYTE(0x20));
}

void LinkLifecycle::CheckVersion()
{
    BYTE major;
    {
        ModelLock lock;
        major = g_byDeviceId[kFamilyLength];
    }
    const int d = major - '0';
    const int p = kSoftwareMajor;
    // Each names the version the other side must have.
    if (d < p)
        m_ui.ShowNotice({LinkNotice::Kind::DeviceTooOld, {QString::number(p)}});
    else if (d > p)
        m_ui.ShowNotice({LinkNotice::Kind::ProgramTooOld, {QString::number(d)}});
}

// ---------------------------------------------------------------------------
// Ends

void LinkLifecycle::OnLinkLost()
{
    if (!m_transport.IsLinkUp())
        return;
    ++m_nLinkLost;
    StopLink(1);
    const bool updating = g_bFirmwareMode.exchange(0) != 0;
    const int linkType = g_nLinkType;
    // Closed before the messages, which stay up for 2 s each: the status says
    // "not connected" as the box appears, and a link opened while a box is up
    // is not closed or emptied after it.
    CloseByType();
    {
        qx::ScopedLock lock(g_csSendQueue);
        m_pending.ClearPackets();
    }
    if (updating && m_pFirmware)
        m_pFirmware->OnLinkFailed();
    ShowConnectionFailure(m_ui, linkType);
}

void LinkLifecycle::OnNeedFirmware()
{
    if (m_transport.IsLinkUp()) {
        StopLink(1);
        CloseByType();
    }
    m_ui.ShowNotice({LinkNotice::Kind::NeedFirmware});
}

void LinkLifecycle::CloseByType()
{
    switch (g_nLinkType) {
    case kLinkUsb:
        CloseUsbLink();
        break;
    case kLinkNet:
        CloseNetLink();
        break;
    case kLinkSerial:
        CloseSerial();
        break;
    default:
        break;
    }
}

void LinkLifecycle::CloseLink()
{
    if (!m_transport.IsLinkUp())
        return;
    StopLink(1);
    CloseByType();
}

void LinkLifecycle::CloseLinkForFailure()
{
    CloseLink();
    if (g_bFirmwareMode && m_pFirmware)
        m_pFirmware->OnLinkFailed();
}

void LinkLifecycle::ResetAfterClose()
{
    m_transport.SetLinkUp(0);
    if (m_pFirmware)
        m_pFirmware->OnLinkClosed();
    g_bLongCommand = 0;
    StopMarkingChanges();
    m_ui.SetTransferPos(0);
    m_ui.BlankStatusTexts();
    m_data.ClearChanges(0); // also the marks of system items 5 and 2
    m_ui.HideProgress();
    ShowLinkState(0);
}

void LinkLifecycle::CloseUsbLink()
{
    m_transport.CloseDevice();
    ResetAfterClose();
    m_discovery.ForgetUsbDevice();
    g_nLinkType = kLinkNone;
    ClearUsbLinkState();
}

void LinkLifecycle::CloseNetLink()
{
    m_net.CloseOldClient();
    m_clientSocket.Close();
    if (m_pFirmware)
        m_pFirmware->OnNetLinkClosing();
    m_net.Close();
    m_transport.NoteConnectionChange();
    ResetAfterClose();
    g_nLinkType = kLinkNone;
    ClearNetLinkState();
}

void LinkLifecycle::ResetFactoryAddress()
{
    ResetDeviceEndpoint(); // the factory pair: a device named in the environment stays the device
}

void LinkLifecycle::OnLongCommandDone(int ack)
{
    switch (g_nLinkType) {
    case kLinkUsb:
        g_bLongCommand = 0;
        if (!ack) {
            m_ui.ShowNotice({LinkNotice::Kind::WifiResetFailed});
            return;
        }
        m_ui.ShowNotice({LinkNotice::Kind::WifiResetDone});
        ResetFactoryAddress(); // the module has reset, whether its dialog is open or not
        m_ui.RefreshNetwork();
        return;
    case kLinkNet:
        // The module has reset itself, so the link is gone.
        ResetFactoryAddress();
        g_bHandshakePending = 0;
        CloseLink();
        m_net.ClearReachable();
        m_ui.RefreshNetwork();
        m_ui.ShowNotice({LinkNotice::Kind::WifiConnectFailed});
        return;
    default:
        return;
    }
}

void LinkLifecycle::OnSendProgress()
{
    g_bLongCommand = 0;
}

void LinkLifecycle::ExitLink()
{
    m_bExited = true;
    StopLink(0);
    m_discovery.ForgetUsbDevice();
    m_net.StopWatch(FALSE); // the watch thread ends
}

// ---------------------------------------------------------------------------
// Serial transport

BOOL LinkLifecycle::OpenSerial()
{
    if (!m_serial.InitPort(nullptr, g_strSerialPort, 57600, 'N', 8, 1, kSerialEventMask, kSerialWriteBuffer))
        return FALSE;
    for (const auto& [call, error] : m_serial.SetupFailures())
        m_ui.ShowNotice({LinkNotice::Kind::SerialSetupFailed, {call, error, m_serial.PortName()}});
    m_serial.StartMonitoring();
    g_nLinkType = kLinkSerial;
    m_transport.SetLinkUp(1);
    return TRUE;
}

void LinkLifecycle::CloseSerial()
{
    m_serial.ClosePort();
    m_transport.SetLinkUp(0);
    StopMarkingChanges();
    m_ui.SetTransferPos(0);
    m_ui.BlankStatusTexts();
    m_data.ClearChanges(0);
    g_bLongCommand = 0;
    if (g_nLinkType == kLinkSerial)
        g_nLinkType = kLinkNone;
}

// ---------------------------------------------------------------------------
// What the link shows

void LinkLifecycle::ShowNotConnected()
{
    ShowConnectionFailure(m_ui, g_nLinkType);
}

void LinkLifecycle::ShowConnectFailed()
{
    if (!g_bFirmwareMode)
        m_ui.ShowNotice({LinkNotice::Kind::UsbConnectFailed});
}

void LinkLifecycle::ShowLinkState(int connected)
{
    m_ui.ShowLinkState(connected ? LinkState::Connected : LinkState::NotConnected);
}
