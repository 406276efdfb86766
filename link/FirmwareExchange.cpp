// The firmware exchanges over USB and over TCP, and the steps they share:
// taking the head packet, the handshake floods, the pause and the reopen
// after the apply frame, the reconnects over TCP.
#include "link/FirmwareExchange.h"

#include "link/LinkRuntime.h"
#include "link/LinkTimings.h"
#include "link/LinkUiHook.h"
#include "link/NetSide.h"
#include "link/PendingQueue.h"
#include "link/UpdateFile.h"
#include "link/UpdateLink.h"
#include "platform/Messages.h"
#include "platform/Wnd.h"
#include "platform/hw/HidBackend.h"

#include <QLoggingCategory>
#include <algorithm>
#include <chrono>
#include <cstring>

Q_LOGGING_CATEGORY(lcFirmware, "quorix.link.firmware", QtInfoMsg)

namespace {

constexpr int kUsbEraseRounds = 4; // writes of the DSP erase request, which a busy device answers R
constexpr int kUsbRounds = 2;      // of every other update packet over USB
constexpr int kNetRounds = 2;      // of every update packet over TCP
// Reports still taken once a reply's budget has run out: as many as the
// system queues for a HID device (hidraw keeps 64), so that a reply that came
// in time behind other reports is read however late this thread runs, while a
// device that never stops sending still fails.
constexpr int kQueuedReports = 64;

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

FirmwareExchange::FirmwareExchange(UpdateLink& link, PendingQueue& command, const LinkTimings& timings, NetSide& net,
                                   UpdateFile& file, qx::Wnd* view)
    : m_link(link), m_command(command), m_timings(timings), m_net(net), m_file(file), m_pView(view)
{
}

// ---------------------------------------------------------------------------
// What the link tells the exchange

void FirmwareExchange::OnNetLinkClosing()
{
    if (m_bNetReadSliced) {
        m_net.SetRecvTimeout(m_timings.netRecvTimeout); // kept for the next connection
        m_bNetReadSliced = false;
    }
}

// ---------------------------------------------------------------------------
// Shared steps

SendData* FirmwareExchange::FirmwareHead()
{
    for (;;) {
        if (!m_command.GetHeadPacket())
            m_file.BuildNextUpdatePacket(m_command);
        SendData* head = m_command.GetHeadPacket();
        if (!head || IsUpdateCode(head->GetCommandCode()))
            return head;
        // A device in update mode never gets a normal frame.
        qCWarning(lcFirmware) << "a packet without an update code was dropped during the update";
        m_command.PopPacket();
    }
}

bool FirmwareExchange::TakeFirmwareHead(int& code, int& attempt, bool rewind)
{
    {
        qx::ScopedLock lock(g_csSendQueue);
        if (SendData* head = FirmwareHead()) {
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

void FirmwareExchange::FailUpdateExchange()
{
    // Suspended, the thread runs no further pass: one failure, one notice.
    g_hLinkEvents[kEventSuspend].Set();
    qx::PostMessage(m_pView, WM_LINK_LOST, 0, 0);
}

// ---------------------------------------------------------------------------
// USB

int FirmwareExchange::UsbHexExchange()
{
    g_liExchangeStart = std::chrono::steady_clock::now();
    return UsbWriteHexReport() == 1 ? UsbReadHexReport() : 0;
}

int FirmwareExchange::UsbWriteHexReport()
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
        SendData* head = m_command.GetHeadPacket();
        if (head->GetChunkPos() == 0)
            head->SetResend(0); // goes out again whole: an earlier R is answered
        if (!head->NextHidReport())
            return 1; // written already: read again (it is written anew only once rewound)
        std::memcpy(report, HidOutReport().data(), sizeof report);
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

int FirmwareExchange::UsbHandshake(qx::HidDevice& device)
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
        ShowUpdateText(QStringLiteral("连接Usb"), QStringLiteral("Connected Usb"));
        if (ElapsedMs() > m_timings.fwUsbHandshake) {
            qx::ScopedLock lock(g_csSendQueue);
            m_command.PopPacket();
            return 0;
        }
    }
}

int FirmwareExchange::UsbReadHexReport()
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
        ShowUpdateText(QStringLiteral("擦除中......"), QStringLiteral("Erasing......"));

    int late = 0; // reports taken after the budget ran out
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
        if (ElapsedMs() > budget && ++late > kQueuedReports) {
            // More reports than were ever queued in time, and none the reply.
            if (apply)
                return RestartAfterApply();
            if (!WaitUnlessExit(m_timings.fwTimeoutSleep))
                return 0;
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
    }
}

int FirmwareExchange::RestartAfterApply()
{
    {
        // Unanswered, the apply frame is still the head: it goes without a
        // progress step.
        qx::ScopedLock lock(g_csSendQueue);
        const SendData* head = m_command.GetHeadPacket();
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

int FirmwareExchange::NetHexExchange()
{
    if (!m_net.IsReachable()) {
        WaitUnlessExit(m_timings.fwNotReachable);
        return 0;
    }
    g_liExchangeStart = std::chrono::steady_clock::now();
    return NetWriteHexPacket() == 1 ? NetReadHexReply() : 0;
}

void FirmwareExchange::DropNetConnection()
{
    m_net.Close();
    qx::ScopedLock lock(g_csSendQueue);
    m_command.ResetAssembler();
}

bool FirmwareExchange::ReconnectForUpdate(int pauseMs)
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

int FirmwareExchange::NetWriteHexPacket()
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
            std::memcpy(report, HidOutReport().data(), sizeof report);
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

int FirmwareExchange::NetHandshake()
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
        ShowUpdateText(QStringLiteral("连接网络"), QStringLiteral("Connected NetWork"));
        if (m_timings.fwNetHandshakeGap > 0 && !WaitUnlessExit(m_timings.fwNetHandshakeGap))
            return 0;
        if (ElapsedMs() > m_timings.fwNetHandshake) {
            qx::ScopedLock lock(g_csSendQueue);
            m_command.PopPacket();
            return 0;
        }
    }
}

int FirmwareExchange::NetReadHexReply()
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
        ShowUpdateText(QStringLiteral("擦除中......"), QStringLiteral("Erasing......"));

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
