// The firmware update: the update file and the packets built from it,
// opening the update link, the firmware exchanges the I/O thread runs in its
// firmware branch, and the end or failure of an update.
//
// An exchange pass takes the head packet (the builders queue the next ones
// when the queue is empty), counts the attempt, writes it and reads its
// reply. The handshake is no frame on the wire: its pattern is flooded for a
// while and the packet then popped. After the apply frame (0x36) the device
// restarts: over USB the device is opened again wherever it comes back.
//
// g_csSendQueue is taken around the queue steps only (build, peek, pop,
// rewind, feeding a reply), never across a wait or a transfer. Every wait
// gives up at once when the thread is to end, and then nothing is posted.
#include "link/FirmwareUpdate.h"

#include "link/DeviceEndpoint.h"
#include "link/LinkNotice.h"
#include "link/LinkRuntime.h"
#include "link/LinkUi.h"
#include "link/LinkUiHook.h"
#include "link/NetSide.h"
#include "link/PendingQueue.h"
#include "link/UpdateLink.h"
#include "model/PresetImage.h"
#include "model/PresetStore.h"
#include "model/ScreenState.h"
#include "model/SharedGlobals.h"
#include "platform/Wnd.h"
#include "platform/hw/HidBackend.h"

#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <algorithm>
#include <chrono>
#include <cstring>

Q_LOGGING_CATEGORY(lcUpdate, "quorix.link.update", QtInfoMsg)
Q_LOGGING_CATEGORY(lcFirmware, "quorix.link.firmware", QtInfoMsg)

using namespace linknotice;

namespace {

constexpr int kUsbEraseRounds = 4; // writes of the DSP erase request, which a busy device answers R
constexpr int kUsbRounds = 2;      // of every other update packet over USB
constexpr int kNetRounds = 2;      // of every update packet over TCP

void ShowFileError()
{
    Notice(QStringLiteral("更新文件错误!"), QStringLiteral("Update file error!"), g_bChinese ? kPromptCn : kPromptEn);
}

bool IsUpdateCode(int code)
{
    return code == kFirmwareHandshake || (code >= FirmwareCode::kHexApply && code <= FirmwareCode::kDspUpdateStart);
}

bool ExitRequested()
{
    return g_hLinkEvents[kEventExit].IsSet();
}

// Milliseconds since the exchange started.
int ElapsedMs()
{
    using namespace std::chrono;
    return int(duration_cast<milliseconds>(steady_clock::now() - g_liExchangeStart).count());
}

// The handshake's report: report id 0 and 32 pairs 0x43 0x11 (the queued
// handshake frame itself never goes out).
void FillHandshakeReport(BYTE (&report)[kHidReportSize])
{
    report[0] = 0;
    for (int i = 1; i < kHidReportSize; i += 2) {
        report[i] = 0x43;
        report[i + 1] = 0x11;
    }
}

bool IsEmptyReport(const BYTE* report)
{
    return std::all_of(report + 1, report + kHidReportSize, [](BYTE b) { return b == 0; });
}

} // namespace

CFirmwareUpdate::CFirmwareUpdate(UpdateLink& link, PendingQueue& command, const LinkTimings& timings, LinkUi& ui,
                                 NetSide& net, qx::Wnd* view)
    : m_link(link), m_command(command), m_timings(timings), m_ui(ui), m_net(net), m_pView(view)
{
}

// ---------------------------------------------------------------------------
// The update file

BOOL CFirmwareUpdate::BrowseUpdateFile()
{
    const QString path = m_ui.ChooseUpdateFile(m_file.UpdateFolder());
    if (path.isEmpty())
        return FALSE;
    g_strUpdateFile = path;
    const QFileInfo info(path);
    if (info.suffix() != g_strBinExt) // exactly "bin": a ".BIN" is refused, its path kept
        return FALSE;
    m_file.SetUpdateFolder(info.absolutePath());
    m_ui.SaveDspMcuSettings();
    return TRUE;
}

BOOL CFirmwareUpdate::LoadUpdateFile(int)
{
    // Whatever happens below, nothing of an earlier file stays loaded: a
    // refused file must not update the device with the previous one.
    ClearUpdateFileInfo();
    m_file.Clear();
    g_nUpdateProgressRange = 0;
    g_bUpdateFinished = 0;

    const QFileInfo info(g_strUpdateFile);
    QFile file(g_strUpdateFile);
    // Only a regular file: opening a FIFO would wait for a writer.
    if (g_strUpdateFile.isEmpty() || !info.isFile() || !file.open(QIODevice::ReadOnly)) {
        qCWarning(lcUpdate).noquote() << "update file" << g_strUpdateFile << "cannot be read";
        g_strUpdateFile.clear();
        ShowFileError();
        return FALSE;
    }
    if (file.size() > UpdateLayout::kMaxFileSize) {
        qCWarning(lcUpdate).noquote() << "update file" << g_strUpdateFile << "of" << file.size() << "bytes refused";
        ShowFileError();
        return FALSE;
    }
    const QByteArray bytes = file.read(UpdateLayout::kMaxFileSize + 1);
    if (file.error() != QFileDevice::NoError) {
        qCWarning(lcUpdate).noquote() << "update file" << g_strUpdateFile << "cannot be read:" << file.errorString();
        g_strUpdateFile.clear();
        ShowFileError();
        return FALSE;
    }
    UpdateFileParts parts = ParseUpdateFile(
        std::span<const BYTE>(reinterpret_cast<const BYTE*>(bytes.constData()), std::size_t(bytes.size())));
    if (!parts.ok) {
        qCWarning(lcUpdate).noquote() << "update file" << g_strUpdateFile << "refused: its parts do not fit its tags";
        ShowFileError();
        return FALSE;
    }
    g_nUpdateProgressRange = parts.progressRange;
    m_ui.SetProgressRange(parts.estimate);
    m_file.Load(std::move(parts));
    return TRUE;
}

int CFirmwareUpdate::BuildNextUpdatePacket()
{
    qx::ScopedLock lock(g_csSendQueue);
    return m_file.BuildNextUpdatePacket(m_command);
}

void CFirmwareUpdate::PrepareUpdate()
{
    {
        qx::ScopedLock lock(g_csSendQueue);
        m_command.ResetUpdateProgress();
    }
    m_nCurUpdateCode = 0;
    ForgetUpdateText();
}

void CFirmwareUpdate::UpdateText(const QString& cn, const QString& en)
{
    ::ShowUpdateText(LangText(cn, en));
}

// ---------------------------------------------------------------------------
// Opening the update link

BOOL CFirmwareUpdate::OpenUpdateLink(int quiet)
{
    switch (g_nLinkType) {
    case kLinkUsb:
        if (m_link.ConnectUsb())
            return TRUE;
        if (quiet) {
            UpdateText(QStringLiteral("连接Usb"), QStringLiteral("Connected Usb"));
            m_link.ForgetUsbDevice();
        }
        return FALSE;
    case kLinkNet:
        if (m_net.IsReachable() && m_net.Connect())
            return TRUE;
        if (quiet)
            UpdateText(QStringLiteral("连接网络"), QStringLiteral("Connected NetWork"));
        return FALSE;
    default: // the serial link has no update
        return FALSE;
    }
}

void CFirmwareUpdate::StartFirmwareLink(bool net)
{
    {
        qx::ScopedLock lock(g_csSendQueue);
        m_command.ClearPackets();
    }
    g_bFirmwareMode = 1;
    if (net)
        g_nNetLinkState[0] = 1;
    m_link.StartLink();
}

int CFirmwareUpdate::ConnectUsbForUpdate(const QString& path)
{
    if (!m_link.OpenUsbPath(path))
        return 0;
    StartFirmwareLink(false);
    return 1;
}

int CFirmwareUpdate::ConnectNetForUpdate()
{
    if (!m_net.IsReachable() || !m_net.Connect())
        return 0;
    StartFirmwareLink(true);
    return 1;
}

void CFirmwareUpdate::StartUpdateLink(BOOL opened, BOOL last)
{
    if (opened) {
        StartFirmwareLink(g_nLinkType == kLinkNet);
        return;
    }
    if (!last)
        return;
    g_bFirmwareMode = 0;
    {
        qx::ScopedLock lock(g_csSendQueue);
        m_command.ClearPackets();
    }
    if (g_nLinkType == kLinkUsb) {
        ShowNotConnected();
        if (m_ui.UpdateDlgExists())
            Notice(QStringLiteral("固件更新失败!"), QStringLiteral("The firmware update failed!"), kWarningMs);
        // No link is open: hot-plug and the WiFi watch may open one again.
        g_nLinkType = kLinkNone;
    } else if (g_nLinkType == kLinkNet) {
        if (m_ui.UpdateDlgExists())
            m_ui.SetUpdateStatus(LangText(QStringLiteral("固件更新失败"), QStringLiteral("The firmware update failed")));
        // The view tells which link failed; the link type goes back to none
        // once it has.
        qx::PostMessage(m_pView, WM_UPDATE_LINK_FAILED, 0, 0);
    }
}

// ---------------------------------------------------------------------------
// The end of an update

void CFirmwareUpdate::OnUpdateDone(LPARAM lParam)
{
    // A notice of an update that was given up meanwhile is no success.
    if (lParam != 57 || !g_bFirmwareMode)
        return;
    const bool overNet = g_nLinkType == kLinkNet;
    m_link.StopLink(1);
    g_bFirmwareMode = 0;
    m_link.CloseByType();
    // The device restarts on its new code. Over the network the module is
    // forgotten, so that the watch reports it again (after its wait) and the
    // program connects and reads the device anew, as it does over USB when
    // the device comes back.
    if (overNet)
        m_net.ClearReachable();
    Notice(QStringLiteral("更新完成"), QStringLiteral("Update successfully"), kPromptMs);
}

void CFirmwareUpdate::OnUpdateLinkFailed()
{
    ShowNotConnected();
    Notice(QStringLiteral("固件更新失败"), QStringLiteral("The firmware update failed"), kWarningMs);
    if (!m_link.IsLinkUp())
        g_nLinkType = kLinkNone;
}

void CFirmwareUpdate::AbortUpdate()
{
    m_link.CloseLink();
    g_bFirmwareMode = 0;
    Notice(QStringLiteral("固件更新失败!"), QStringLiteral("The firmware update failed!"), kWarningMs);
}

void CFirmwareUpdate::ReportUpdateFailed(const QString& cn, const QString& en)
{
    if (m_ui.UpdateDlgExists())
        m_ui.SetUpdateStatus(LangText(cn, en));
    Notice(cn, en, kWarningMs);
}

bool CFirmwareUpdate::IsModuleReachable()
{
    return m_net.IsReachable();
}

void CFirmwareUpdate::CloseUnusedUpdateLink()
{
    if (m_link.IsLinkUp() || g_bFirmwareMode)
        return;
    if (m_link.IsUsbOpen())
        m_link.CloseUsbLink();
    if (g_nLinkType == kLinkNet)
        m_net.Close();
    g_nLinkType = kLinkNone;
}

// ---------------------------------------------------------------------------
// What the link tells the update

void CFirmwareUpdate::OnLinkFailed()
{
    ReportUpdateFailed(QStringLiteral("固件更新失败"), QStringLiteral("The firmware update failed"));
}

void CFirmwareUpdate::OnNetLinkClosing()
{
    if (m_bNetReadSliced) {
        m_net.SetRecvTimeout(m_timings.netRecvTimeout); // kept for the next connection
        m_bNetReadSliced = false;
    }
}

void CFirmwareUpdate::OnLinkClosed()
{
    m_nCurUpdateCode = 0;
}

// ---------------------------------------------------------------------------
// Shared steps

CSendData* CFirmwareUpdate::FirmwareHead()
{
    for (;;) {
        if (!m_command.GetHeadPacket())
            m_file.BuildNextUpdatePacket(m_command);
        CSendData* head = m_command.GetHeadPacket();
        if (!head || IsUpdateCode(head->GetCommandCode()))
            return head;
        // A device in update mode never gets a normal frame.
        qCWarning(lcFirmware) << "a packet without an update code was dropped during the update";
        m_command.PopPacket();
    }
}

bool CFirmwareUpdate::TakeFirmwareHead(int& code, int& attempt, bool rewind)
{
    {
        qx::ScopedLock lock(g_csSendQueue);
        if (CSendData* head = FirmwareHead()) {
            code = head->GetCommandCode();
            attempt = head->GetRetryCount() + 1;
            head->SetRetryCount(attempt);
            if (rewind) {
                head->Rewind();
                head->SetResend(0);
            }
            m_nCurUpdateCode = code;
            return true;
        }
    }
    WaitUnlessExit(m_timings.fwNoPacket);
    return false;
}

void CFirmwareUpdate::FailUpdateExchange()
{
    // Suspended, the thread runs no further pass: one failure, one notice.
    g_hLinkEvents[kEventSuspend].Set();
    qx::PostMessage(m_pView, WM_LINK_LOST, 0, 0);
}

// ---------------------------------------------------------------------------
// USB

int CFirmwareUpdate::UsbHexExchange()
{
    g_liExchangeStart = std::chrono::steady_clock::now();
    return UsbWriteHexReport() == 1 ? UsbReadHexReport() : 0;
}

int CFirmwareUpdate::UsbWriteHexReport()
{
    const std::shared_ptr<qx::HidDevice> device = m_link.Device();
    if (!device || !g_bUsbRunning)
        return 0;
    int code = 0;
    int attempt = 0;
    if (!TakeFirmwareHead(code, attempt, false))
        return 0;
    const int rounds = code == FirmwareCode::kDspRequestInfo ? kUsbEraseRounds : kUsbRounds;
    if (attempt > rounds) {
        qCWarning(lcFirmware) << "update packet" << Qt::hex << code << "used up its" << Qt::dec << rounds << "rounds";
        g_bUsbRunning = 0;
        FailUpdateExchange();
        return 0;
    }
    if (code == kFirmwareHandshake)
        return UsbHandshake(*device);

    BYTE report[kHidReportSize];
    {
        qx::ScopedLock lock(g_csSendQueue);
        CSendData* head = m_command.GetHeadPacket();
        if (head->GetChunkPos() == 0)
            head->SetResend(0); // goes out again whole: an earlier R is answered
        if (!head->NextHidReport())
            return 1; // written already: read again (it is written anew only once rewound)
        std::memcpy(report, g_byHidOutReport, sizeof report);
    }
    if (device->Write(report, kHidReportSize) < 0) {
        qCWarning(lcFirmware) << "update packet" << Qt::hex << code << "could not be written";
        g_bUsbRunning = 0;
        FailUpdateExchange();
        return 0;
    }
    m_link.LogReport(report, kHidReportSize);
    return g_bUsbRunning ? 1 : 0;
}

int CFirmwareUpdate::UsbHandshake(qx::HidDevice& device)
{
    BYTE report[kHidReportSize];
    FillHandshakeReport(report);
    for (;;) {
        if (!g_bUsbRunning)
            return 0;
        device.Write(report, kHidReportSize); // not waited for: a lost one changes nothing
        m_link.LogReport(report, kHidReportSize);
        if (!WaitUnlessExit(m_timings.fwUsbHandshakeGap))
            return 0;
        UpdateText(QStringLiteral("连接Usb"), QStringLiteral("Connected Usb"));
        if (ElapsedMs() > m_timings.fwUsbHandshake) {
            qx::ScopedLock lock(g_csSendQueue);
            m_command.PopPacket();
            return 0;
        }
    }
}

int CFirmwareUpdate::UsbReadHexReport()
{
    const std::shared_ptr<qx::HidDevice> device = m_link.Device();
    if (!device)
        return 0;
    const int code = m_nCurUpdateCode;
    const int budget = m_timings.fwUsbBudget.For(code);
    // Whatever ends the wait for the apply frame's reply, the packet is done:
    // the device restarts (and may well say nothing more first).
    const bool apply = code == FirmwareCode::kHexApply;
    if (code == FirmwareCode::kDspRequestInfo)
        UpdateText(QStringLiteral("擦除中......"), QStringLiteral("Erasing......"));

    for (;;) {
        const int n = m_link.ReadReport(*device, std::max(budget - ElapsedMs(), 0));
        if (n == kReadAbandoned) {
            if (ExitRequested())
                return 0;
            return apply ? RestartAfterApply() : 1; // the transport stopped (a removal)
        }
        if (n <= 0) {
            // No report within the budget, or the read failed.
            if (apply)
                return RestartAfterApply();
            device->Drain();
            g_bUsbRunning = 0;
            FailUpdateExchange();
            return 0;
        }
        if (IsEmptyReport(g_byHidInReport))
            continue;
        if (g_bLinkPause)
            return 1;
        int handled = 0;
        bool resend = false;
        // Byte 9 of the report is wire byte 8 of a reply at its start: the
        // code the reply answers. A report for another code is not fed.
        if (g_byHidInReport[9] == BYTE(code)) {
            qx::ScopedLock lock(g_csSendQueue);
            handled = m_command.OnUsbReport(kHidReportSize);
            resend = m_command.LastWasResend();
        }
        if (handled == 1 || (resend && apply))
            return apply ? RestartAfterApply() : 1;
        if (resend) {
            if (code == FirmwareCode::kDspRequestInfo)
                return 0; // the device is still busy: the next pass writes it again
            qCWarning(lcFirmware) << "update packet" << Qt::hex << code << "was asked for again";
            g_bUsbRunning = 0;
            FailUpdateExchange();
            return 0;
        }
        if (ElapsedMs() > budget) {
            if (apply)
                return RestartAfterApply();
            if (!WaitUnlessExit(m_timings.fwTimeoutSleep))
                return 0;
            g_bUsbRunning = 0;
            FailUpdateExchange();
            return 0;
        }
    }
}

int CFirmwareUpdate::RestartAfterApply()
{
    {
        // Unanswered, the apply frame is still the head: it goes without a
        // progress step.
        qx::ScopedLock lock(g_csSendQueue);
        const CSendData* head = m_command.GetHeadPacket();
        if (head && head->GetCommandCode() == FirmwareCode::kHexApply)
            m_command.PopPacket();
    }
    if (!WaitUnlessExit(m_timings.fwApplyPause))
        return 0;
    m_link.ForgetUsbDevice();
    // The device leaves the bus and comes back, maybe under another path:
    // ReopenUsb enumerates afresh.
    if (m_link.ReopenUsb()) {
        qx::ScopedLock lock(g_csSendQueue);
        m_command.ResetAssembler(); // nothing of the old device's replies is read as the new one's
        return 1;
    }
    qCWarning(lcFirmware) << "the device did not come back after applying the update";
    FailUpdateExchange();
    return 0;
}

// ---------------------------------------------------------------------------
// TCP

int CFirmwareUpdate::NetHexExchange()
{
    if (!m_net.IsReachable()) {
        WaitUnlessExit(m_timings.fwNotReachable);
        return 0;
    }
    g_liExchangeStart = std::chrono::steady_clock::now();
    return NetWriteHexPacket() == 1 ? NetReadHexReply() : 0;
}

void CFirmwareUpdate::DropNetConnection()
{
    m_net.Close();
    qx::ScopedLock lock(g_csSendQueue);
    m_command.ResetAssembler();
}

bool CFirmwareUpdate::ReconnectForUpdate(int pauseMs)
{
    DropNetConnection();
    if (!WaitUnlessExit(pauseMs))
        return false;
    if (!m_net.IsReachable()) {
        g_nNetLinkState[0] = 0;
        FailUpdateExchange();
        return false;
    }
    ++g_nReconnectCount;
    m_net.Connect(); // a failed connect shows as a failed send on the next pass
    return true;
}

int CFirmwareUpdate::NetWriteHexPacket()
{
    if (!m_net.IsReachable())
        return 0;
    int code = 0;
    int attempt = 0;
    // Over TCP a packet always goes out from its first byte.
    if (!TakeFirmwareHead(code, attempt, true))
        return 0;
    if (attempt > kNetRounds) {
        qCWarning(lcFirmware) << "update packet" << Qt::hex << code << "used up its" << Qt::dec << kNetRounds << "rounds";
        g_nNetLinkState[0] = 0;
        FailUpdateExchange();
        return 0;
    }
    if (code == kFirmwareHandshake)
        return NetHandshake();

    // The module takes frames as the images of 65-byte output reports.
    for (;;) {
        BYTE report[kHidReportSize];
        {
            qx::ScopedLock lock(g_csSendQueue);
            if (!m_command.GetHeadPacket()->NextHidReport())
                return 1;
            std::memcpy(report, g_byHidOutReport, sizeof report);
        }
        if (!m_net.Send(report, kHidReportSize, 0)) {
            // The attempt is counted: a module that takes connections but no
            // data ends at the retry limit instead of being fed forever.
            ReconnectForUpdate(m_timings.fwNetSendRetryPause);
            return 0;
        }
        m_link.LogReport(report, kHidReportSize);
    }
}

int CFirmwareUpdate::NetHandshake()
{
    BYTE report[kHidReportSize];
    FillHandshakeReport(report);
    // Back to back: TCP flow control paces the flood.
    for (;;) {
        if (!m_net.IsReachable() || ExitRequested())
            return 0;
        if (m_net.Send(report, kHidReportSize, 0)) {
            m_link.LogReport(report, kHidReportSize);
        } else {
            DropNetConnection();
            if (!WaitUnlessExit(m_timings.fwNetReconnectPause))
                return 0;
            m_net.Connect();
        }
        UpdateText(QStringLiteral("连接网络"), QStringLiteral("Connected NetWork"));
        if (m_timings.fwNetHandshakeGap > 0 && !WaitUnlessExit(m_timings.fwNetHandshakeGap))
            return 0;
        if (ElapsedMs() > m_timings.fwNetHandshake) {
            qx::ScopedLock lock(g_csSendQueue);
            m_command.PopPacket();
            return 0;
        }
    }
}

int CFirmwareUpdate::NetReadHexReply()
{
    const int code = m_nCurUpdateCode;
    if (code == FirmwareCode::kHexEnd) {
        // Kept on purpose: over TCP the end frame counts as confirmed once it
        // is sent, and no reply is read. The module may restart at once.
        qx::ScopedLock lock(g_csSendQueue);
        m_command.FinishUpdate();
        return 1;
    }
    const int budget = m_timings.fwNetBudget.For(code);
    if (code == FirmwareCode::kDspRequestInfo)
        UpdateText(QStringLiteral("擦除中......"), QStringLiteral("Erasing......"));

    // Receives wait one slice at a time; the budget is kept here, from the
    // start of the exchange, and the time-out handling waits until it is used
    // up. The client keeps the slice for the connections it makes later, and
    // the link's close puts the usual time-out back.
    if (!m_bNetReadSliced) {
        m_net.SetRecvTimeout(m_timings.readSlice);
        m_bNetReadSliced = true;
    }
    return [&] {
        for (;;) {
            if (!m_net.IsReachable())
                return 0;
            int length = 0;
            const int received = m_net.ReceiveShort(&length);
            if (ExitRequested())
                return 0;
            if (length > 0) {
                qx::ScopedLock lock(g_csSendQueue);
                // A reply handled is done; an R goes out again on the next
                // pass (counted against the limit).
                if (m_command.OnNetBytes(length) == 1 || m_command.LastWasResend())
                    return 1;
            } else if (received != kNetTimeout) {
                // A reset, the module closing the connection, or any other
                // failure: the reply will not come on this connection.
                ReconnectForUpdate(m_timings.fwNetReconnectPause);
                return 1;
            }
            if (ElapsedMs() >= budget) {
                // The reply counts as missed: the next pass sends the packet again.
                ReconnectForUpdate(0);
                return 1;
            }
        }
    }();
}
