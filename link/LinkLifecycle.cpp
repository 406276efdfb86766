// The link's lifecycle: connecting (at start, from the connect command, on
// an arrival), the identity check and the state read,
// and the close and failure paths.
#include "link/DeviceEndpoint.h"
#include "link/LinkController.h"

#include "link/LinkNotice.h"
#include "link/LinkRuntime.h"
#include "link/LinkTexts.h"
#include "link/LinkUi.h"
#include "link/NetSide.h"
#include "model/ChangeMark.h"
#include "model/DeviceData.h"
#include "model/ModelLock.h"
#include "model/PresetImage.h"
#include "model/PresetStore.h"
#include "model/StateRead.h"
#include "model/SharedGlobals.h"
#include "model/SystemItems.h"
#include "model/wire/LinkGlobals.h"
#include "model/wire/SendFrame.h"
#include "platform/MsgBox.h"

#include <QLoggingCategory>
#include <algorithm>
#include <cstring>

Q_LOGGING_CATEGORY(lcLife, "quorix.link", QtInfoMsg)

namespace {

using namespace linknotice;

constexpr int kSoftwareMajor = 1; // the major version this program talks to
constexpr DWORD kSerialEventMask = 9;  // characters received, CTS changed
constexpr UINT kSerialWriteBuffer = 512;
constexpr int kFamilyLength = 7;  // "MPQZ-VI": the device family

// Link button bitmaps (Chinese / English).
constexpr int kLinkOnCn[2] = {8741, 8750};
constexpr int kLinkOnEn[2] = {8743, 8752};
constexpr int kLinkOffCn[2] = {8751, 8740};
constexpr int kLinkOffEn[2] = {8753, 8742};

} // namespace

// ---------------------------------------------------------------------------
// Opening

void LinkController::PrepareConnect()
{
    {
        qx::ScopedLock lock(g_csSendQueue);
        m_pending.ClearPackets();
    }
    m_data.ClearChangesForConnect();
    m_nTransferSeq = 0;
    m_bLinkUp = 1;
}

void LinkController::StartUsbLink()
{
    PrepareConnect();
    g_nLinkType = kLinkUsb;
    {
        qx::ScopedLock lock(g_csSendQueue);
        RequestDeviceState(0);
        std::memset(g_byHidInReport, 0, sizeof g_byHidInReport);
    }
    ShowLinkState(1);
    StartLink();
}

void LinkController::OnFirstConnect()
{
    if (ConnectUsb())
        StartUsbLink();
    m_net.StartWatch();
}

int LinkController::ConnectUsbPath(const QString& path)
{
    if (!m_discovery.IsUsbPathFree(path))
        return 0;
    SetHidPath(path);
    if (!OpenUsbDevice())
        return 0;
    StartUsbLink();
    return 1;
}

void LinkController::OnConnectMenu()
{
    g_bHandshakePending = 0;
    if (m_bLinkUp) {
        StopLink(1);
        qx::Sleep(m_timings.disconnectSleep);
        CloseByType();
        return;
    }
    g_arrMenuPaths.clear();
    m_discovery.EnumHidDevices();
    for (const QString& path : HidPaths()) {
        if (m_discovery.IsUsbPathFree(path))
            g_arrMenuPaths << path;
    }
    const bool reachable = m_net.IsReachable();
    const int count = int(g_arrMenuPaths.size());
    if (count == 0) {
        if (reachable)
            ConnectNetwork();
        else
            Notice(QStringLiteral("没有连接可以打开"), QStringLiteral("No connection can be opened"), kPromptMs);
        return;
    }
    std::vector<LinkUi::MenuEntry> entries;
    if (count == 1 && reachable) {
        entries = {{kCmdConnectUsb, QStringLiteral("USB")}, {kCmdConnectNet, QStringLiteral("WIFI")}};
    } else if (count == 1) {
        if (!ConnectUsbPath(g_arrMenuPaths[0]))
            ShowUsbFailure();
        return;
    } else {
        for (int i = 0; i < count && kCmdConnectUsbFirst + i <= kCmdConnectUsbLast; ++i)
            entries.emplace_back(kCmdConnectUsbFirst + i, QStringLiteral("USB%1").arg(i + 1));
        if (reachable)
            entries.emplace_back(kCmdConnectNet, GetDeviceEndpoint().ip);
    }
    if (const int id = m_ui.ShowConnectPopup(entries))
        OnConnectCommand(id);
}

void LinkController::OnConnectCommand(int id)
{
    if (id == kCmdConnectUsb) {
        g_nLinkType = kLinkUsb;
        if (ConnectUsb()) {
            StartUsbLink();
        } else {
            g_nLinkType = kLinkNone; // a failed connect leaves no link type behind
            ShowUsbFailure();
        }
    } else if (id == kCmdConnectNet) {
        OnNetworkMenu();
    } else if (id >= kCmdConnectUsbFirst && id <= kCmdConnectUsbLast) {
        const int i = id - kCmdConnectUsbFirst;
        if (i >= g_arrMenuPaths.size()) {
            qCWarning(lcLife) << "connect command" << id << "names no device path";
            return;
        }
        if (!ConnectUsbPath(g_arrMenuPaths[i]))
            ShowUsbFailure();
    }
}

// ---------------------------------------------------------------------------
// State read

void LinkController::RequestDeviceState(int which)
{
    qx::ScopedLock lock(g_csSendQueue);
    if (which == 0) {
        g_bHandshakePending = 1;
        Queue(BuildSystemRead(SendFrame::kHandshakeItem, 0));
        Queue(BuildSystemRead(g_nSysReadItems[5], 0)); // the identity
        return;
    }
    for (int p = 1; p <= kStoredPresetCount; ++p)
        QueueBatch(BuildSystemRead(SendFrame::kNameItem, p));
    for (int k = 0; k < 5; ++k)
        QueueBatch(BuildSystemRead(g_nSysReadItems[k], 0));
}

void LinkController::LoadDevicePreset(int n, int)
{
    if (n < 0 || n > kStoredPresetCount) {
        qCWarning(lcLife) << "load of device preset" << n << "refused";
        return;
    }
    StopMarkingChanges();
    if (!m_bLinkUp) {
        ShowNotConnected();
        return;
    }
    ClearChangeSent();
    {
        qx::ScopedLock lock(g_csSendQueue);
        SetPresetSelect(n);
        if (n > 0) {
            m_nTransferSeq = 0;
            MuteForTransfer(0);
        }
        for (int i = 0; i < PresetImage::kInputCount; ++i)
            QueueBatch(BuildReadRequest(n, SendFrame::kClassMusic, i, 1));
        for (int i = 0; i < PresetImage::kOutputCount; ++i) {
            std::unique_ptr<CSendData> read = BuildReadRequest(n, SendFrame::kClassOutput, i, 1);
            const bool last = i == PresetImage::kOutputCount - 1;
            read->SetLastPacket(last ? 1 : 0);
            QueueBatch(std::move(read), !last);
        }
        m_ui.SetProgressRange(m_nTransferSeq);
        g_bLongCommand = 1;
        if (n > 0) {
            QueueBatch(BuildSystemWrite(SendFrame::kNameItem, 0));
            MuteForTransfer(1);
        }
    }
    m_ui.ShowProgress(n > 0 ? 1 : 0);
    ClearChangeSent();
}

// ---------------------------------------------------------------------------
// Identity check

void LinkController::OnDeviceId()
{
    if (!m_bLinkUp)
        return; // a notice of a link that has closed since
    BYTE id[kDeviceIdSize];
    {
        CModelLock lock;
        std::copy(std::begin(g_byDeviceId), std::end(g_byDeviceId), id);
    }
    const bool family = std::equal(id, id + kFamilyLength, kDeviceTag);
    const BYTE major = id[kFamilyLength];
    if (family && major == BYTE(kDeviceTag[kFamilyLength])) {
        {
            qx::ScopedLock lock(g_csSendQueue);
            RequestDeviceState(1);
            LoadDevicePreset(0);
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
    CModelLock lock;
    std::fill(std::begin(g_byDeviceId), std::end(g_byDeviceId), BYTE(0x20));
}

void LinkController::CheckVersion()
{
    BYTE major;
    {
        CModelLock lock;
        major = g_byDeviceId[kFamilyLength];
    }
    const int d = major - '0';
    const int p = kSoftwareMajor;
    QString cn, en;
    if (d < p) {
        cn = QStringLiteral("设备版本比PC软件版本号低，只有版本号为“MPQZ-MV%1.01到MPQZ-MV%1.99”之间的设备才能和该版本的PC软件连接。");
        en = QStringLiteral(" If device version is lower than the software version, only the device at version, "
                            "MPQZ-MV%1.01 to MPQZ-MV%1.99, can be connected with this software.");
        cn = cn.arg(p);
        en = en.arg(p);
    } else if (d > p) {
        cn = QStringLiteral("PC软件版本比设备版本号低，只有版本号为“PPQZ-MV%1.01到PPQZ-MV%1.99”之间的PC软件才能和该版本的设备连接。");
        en = QStringLiteral(" If software version is lower than the device version, only the software at version, "
                            "PPQZ-MV%1.01 to PPQZ-MV%1.99, can be connected with this device.");
        cn = cn.arg(d);
        en = en.arg(d);
    } else {
        return;
    }
    Notice(cn, en, g_bChinese ? kWarningCn : kWarningEn);
}

// ---------------------------------------------------------------------------
// Closing and failures

void LinkController::OnLinkLost()
{
    if (!m_bLinkUp)
        return;
    ++m_nLinkLost;
    StopLink(1);
    if (g_bFirmwareMode.exchange(0))
        m_update.ReportUpdateFailed(QStringLiteral("固件更新失败"), QStringLiteral("The firmware update failed"));
    ShowNotConnected();
    CloseByType();
    qx::ScopedLock lock(g_csSendQueue);
    m_pending.ClearPackets();
}

void LinkController::OnNeedFirmware()
{
    if (m_bLinkUp) {
        StopLink(1);
        CloseByType();
    }
    Notice(QStringLiteral("设备异常 请更新固件!"), QStringLiteral("Please Update the Firmware!"), kWarningMs);
}

void LinkController::CloseByType()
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

void LinkController::CloseLink()
{
    if (!m_bLinkUp)
        return;
    StopLink(1);
    CloseByType();
}

void LinkController::CloseLinkForFailure()
{
    CloseLink();
    if (g_bFirmwareMode)
        m_update.ReportUpdateFailed(QStringLiteral("固件更新失败"), QStringLiteral("The firmware update failed"));
}

void LinkController::ResetAfterClose()
{
    m_bLinkUp = 0;
    m_update.m_nCurUpdateCode = 0;
    g_bLongCommand = 0;
    StopMarkingChanges();
    m_ui.SetTransferPos(0);
    m_ui.BlankStatusTexts();
    m_data.ClearChanges(0); // also the marks of system items 5 and 2
    m_ui.HideProgress();
    ShowLinkState(0);
}

void LinkController::CloseNetLink()
{
    m_net.CloseOldClient();
    m_clientSocket.Close();
    m_update.RestoreNetReadTimeout();
    m_net.Close();
    NoteConnectionChange();
    ResetAfterClose();
    g_nLinkType = kLinkNone;
    ClearNetLinkState();
}

BOOL LinkController::OpenSerial()
{
    if (!m_serial.InitPort(nullptr, g_strSerialPort, 57600, 'N', 8, 1, kSerialEventMask, kSerialWriteBuffer))
        return FALSE;
    m_serial.StartMonitoring();
    g_nLinkType = kLinkSerial;
    m_bLinkUp = 1;
    return TRUE;
}

void LinkController::CloseSerial()
{
    m_serial.ClosePort();
    m_bLinkUp = 0;
    StopMarkingChanges();
    m_ui.SetTransferPos(0);
    m_ui.BlankStatusTexts();
    m_data.ClearChanges(0);
    g_bLongCommand = 0;
    if (g_nLinkType == kLinkSerial)
        g_nLinkType = kLinkNone;
}

void LinkController::ExitLink()
{
    m_bExited = true;
    StopLink(0);
    m_discovery.ForgetUsbDevice();
    m_net.StopWatch(FALSE); // the watch thread ends
}

void LinkController::OnSendProgress()
{
    g_bLongCommand = 0;
}

// ---------------------------------------------------------------------------
// Messages and the link state on screen

void LinkController::ShowNotConnected()
{
    if (g_nLinkType == kLinkUsb)
        ShowUsbFailure();
    else if (g_nLinkType == kLinkNet)
        Notice(g_strWifiFailCn, g_strWifiFailEn, kPromptMs);
}

void LinkController::ShowConnectFailed()
{
    if (!g_bFirmwareMode)
        ShowUsbFailure();
}

void LinkController::ShowLinkState(int connected)
{
    const bool cn = g_bChinese;
    const int* bitmaps = connected ? (cn ? kLinkOnCn : kLinkOnEn) : (cn ? kLinkOffCn : kLinkOffEn);
    m_ui.SetLinkBitmaps(bitmaps[0], bitmaps[1]);
    if (connected)
        m_ui.SetLinkStatus(LangText(g_strConnectedCn, g_strConnectedEn), false);
    else
        m_ui.SetLinkStatus(LangText(g_strNotConnectedCn, g_strNotConnectedEn), true);
}

void LinkController::ResetFactoryAddress()
{
    ResetDeviceEndpoint(); // the factory pair: a device named in the environment stays the device
}

void LinkController::OnLongCommandDone(int ack)
{
    switch (g_nLinkType) {
    case kLinkUsb:
        g_bLongCommand = 0;
        if (!ack) {
            Notice(g_strWifiResetFailCn, g_strWifiResetFailEn, kPromptMs);
            return;
        }
        Notice(g_strWifiResetOkCn, g_strWifiResetOkEn, kPromptMs);
        ResetFactoryAddress(); // the module has reset, whether its dialog is open or not
        if (m_ui.IsAdvancedDlgOpen())
            m_ui.RefreshNetwork();
        return;
    case kLinkNet:
        // The module has reset itself, so the link is gone.
        ResetFactoryAddress();
        g_bHandshakePending = 0;
        CloseLink();
        m_net.ClearReachable();
        if (m_ui.IsAdvancedDlgOpen())
            m_ui.RefreshNetwork();
        Notice(g_strWifiFailCn, g_strWifiFailEn, kPromptMs);
        return;
    default:
        return;
    }
}
