// The link's transport: the USB device and the normal exchange over USB and
// over TCP.
//
// On TCP a frame leaves whole in one send and its reply arrives in runs that
// go to the reply assembler as they come. A packet is sent at most twice:
// when its reply does not come, the client reconnects and the next pass sends
// it again; the third attempt declares the link lost. A module that restarts
// closes the connection and refuses the next ones until it is up again: when
// a reconnect after such a loss is accepted, the packet's sends start over,
// so a restart within the reconnects keeps the link. A module that closes or
// resets the connection ends the exchange at once, as the overall limit would
// end it (it restarts, or it is gone: no reply comes on that connection); one
// that only falls silent is waited for, up to the receive time-out and the
// overall limit. Every wait of an exchange gives up at once when the I/O
// thread is to end, posting nothing, so that StopLink never sits out a
// receive, a reconnect or the module reset.
#include "link/LinkTransport.h"

#include "link/LinkRuntime.h"
#include "link/NetSide.h"
#include "link/PendingQueue.h"
#include "link/UsbDiscovery.h"
#include "model/DeviceData.h"
#include "platform/Wnd.h"
#include "platform/hw/HidBackend.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstring>

namespace {

constexpr int kNetAttempts = 2; // sends of one packet over TCP
// Rounds of fresh sends a reconnect may give between two replies: enough for
// a module that restarts once more while starting, few enough that one which
// accepts and hangs up each time is lost within seconds.
constexpr int kFreshRounds = 2;

int MillisecondsLeft(std::chrono::steady_clock::time_point deadline)
{
    using namespace std::chrono;
    const auto left = ceil<milliseconds>(deadline - steady_clock::now()).count();
    return int(std::clamp<long long>(left, 0, INT_MAX));
}

} // namespace

LinkTransport::LinkTransport(DeviceData& data, PendingQueue& pending, qx::Wnd* view, qx::HidBackend& hid,
                             NetSide& net, UsbDiscovery& discovery, const LinkTimings& timings)
    : m_data(data), m_pending(pending), m_pView(view), m_hid(hid), m_net(net), m_discovery(discovery),
      m_timings(timings)
{
}

// ---------------------------------------------------------------------------
// The USB device

std::shared_ptr<qx::HidDevice> LinkTransport::Device() const
{
    std::lock_guard lock(m_deviceMutex);
    return m_pDevice;
}

void LinkTransport::SetDevice(std::shared_ptr<qx::HidDevice> device)
{
    std::shared_ptr<qx::HidDevice> old;
    {
        std::lock_guard lock(m_deviceMutex);
        old = std::exchange(m_pDevice, device);
        g_bHidReadOpen = device ? 1 : 0;
    }
    NoteConnectionChange();
    // old closes here, outside the lock.
}

bool LinkTransport::IsUsbOpen() const
{
    return Device() != nullptr;
}

void LinkTransport::CloseDevice()
{
    SetDevice(nullptr);
    std::memset(g_byHidInReport, 0, sizeof g_byHidInReport);
    ClearHidOutReport();
}

int LinkTransport::OpenUsbDevice()
{
    const QString path = HidPath();
    if (path.isEmpty())
        return 0;
    std::shared_ptr<qx::HidDevice> device = m_hid.Open(path);
    if (!device)
        return 0;
    device->Drain();
    SetDevice(std::move(device));
    g_bUsbRunning = 1;
    m_discovery.MarkUsbDeviceInUse();
    return 1;
}

int LinkTransport::OpenUsbPath(const QString& path)
{
    if (!m_discovery.IsUsbPathFree(path))
        return 0;
    SetHidPath(path);
    return OpenUsbDevice();
}

int LinkTransport::ConnectUsb()
{
    if (m_discovery.FindUsbDevice() && OpenUsbDevice()) {
        g_nLinkType = kLinkUsb;
        return 1;
    }
    // The remembered path may have gone: walk a fresh list.
    m_discovery.EnumHidDevices();
    for (const QString& path : HidPaths()) {
        if (OpenUsbPath(path)) {
            g_nLinkType = kLinkUsb;
            return 1;
        }
    }
    SetHidPath({});
    return 0;
}

int LinkTransport::ReopenUsb()
{
    if (IsUsbOpen()) {
        CloseDevice();
        m_discovery.ForgetUsbDevice(); // our own mark would keep the path taken
    }
    return ConnectUsb();
}

int LinkTransport::ReadReport(qx::HidDevice& device, int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    BYTE data[qx::HidDevice::kInputSize];
    for (;;) {
        if (g_hLinkEvents[kEventExit].IsSet() || !g_bUsbRunning)
            return kReadAbandoned;
        // With the time used up the read only takes a report already there:
        // a reply that came in time is never lost because this thread ran
        // late (a busy machine); only its absence is a time-out.
        const int left = MillisecondsLeft(deadline);
        const int n = device.Read(data, int(sizeof data), std::min(left, m_timings.readSlice));
        if (n < 0)
            return -1;
        if (n > 0) {
            g_byHidInReport[0] = 0;
            std::memcpy(g_byHidInReport + 1, data, std::size_t(n));
            std::memset(g_byHidInReport + 1 + n, 0, std::size_t(kHidReportData - n));
            return 1;
        }
        if (left == 0)
            return 0;
    }
}

// ---------------------------------------------------------------------------
// The packet in flight

void LinkTransport::BeginFlight(const SendData& head)
{
    const unsigned generation = m_pending.Generation();
    const unsigned connection = m_nConnection.load();
    // Bytes of a cleared packet's reply are nobody's, and half a reply on a
    // connection that is gone never completes: the answer on the new one
    // must not be read as its rest.
    if (generation != m_flight.generation || connection != m_flight.connection)
        m_reply.Reset();
    m_flight.generation = generation;
    m_flight.connection = connection;
    m_flight.longWait = head.GetLongWait() != 0;
    m_flight.reports.clear();
    m_flight.frame.clear();
}

bool LinkTransport::FlightCurrent() const
{
    return m_pending.Generation() == m_flight.generation;
}

LinkTransport::Reply LinkTransport::FeedReply(const BYTE* bytes, int count)
{
    if (!m_reply.Feed(bytes, count))
        return Reply::kPending;
    qx::ScopedLock lock(g_csSendQueue);
    if (!FlightCurrent()) {
        m_reply.Reset();
        return Reply::kStale;
    }
    if (m_pending.DispatchReply(m_reply) == 1)
        return Reply::kHandled;
    return m_pending.LastWasResend() ? Reply::kResend : Reply::kPending;
}

// ---------------------------------------------------------------------------
// The USB exchange (I/O thread; g_csSendQueue for the queue steps only)

void LinkTransport::LoseUsbLink()
{
    // Only the report that stops the transport posts: one loss, one notice.
    if (g_bUsbRunning.exchange(0))
        qx::PostMessage(m_pView, WM_LINK_LOST, 0, 0);
}

int LinkTransport::UsbExchange()
{
    g_liExchangeStart = std::chrono::steady_clock::now();
    return UsbWriteReport() ? UsbReadReport() : 0;
}

int LinkTransport::UsbWriteReport()
{
    if (!g_bUsbRunning)
        return 0;
    const std::shared_ptr<qx::HidDevice> device = Device();
    if (!device) {
        if (OpenUsbDevice()) {
            qx::ScopedLock lock(g_csSendQueue);
            m_pending.RewindHead(); // it goes out whole on the next exchange
        } else {
            LoseUsbLink();
        }
        return 0;
    }
    {
        qx::ScopedLock lock(g_csSendQueue);
        SendData* head = m_pending.GetHeadPacket();
        if (!head) {
            m_pending.AddPacket(m_data.NextChangedPacket());
            return 0;
        }
        // The reports still to write (none when the frame went out whole
        // already: then its reply is read again).
        BeginFlight(*head);
        while (head->NextHidReport()) {
            m_flight.reports.emplace_back();
            std::memcpy(m_flight.reports.back().data(), HidOutReport().data(), kHidReportSize);
        }
    }
    for (const auto& report : m_flight.reports) {
        if (device->Write(report.data(), kHidReportSize) < 0) {
            LoseUsbLink();
            return 0;
        }
        if (!g_bUsbRunning)
            return 0;
    }
    return 1;
}

int LinkTransport::UsbReadReport()
{
    const std::shared_ptr<qx::HidDevice> device = Device();
    if (!device)
        return 0;
    const bool longWait = m_flight.longWait;
    const int perReport = longWait ? m_timings.longWaitPerReport : m_timings.perReport;
    const auto overall = std::chrono::milliseconds(longWait ? m_timings.longWaitOverall : m_timings.overall);

    while (g_bUsbRunning) {
        switch (ReadReport(*device, perReport)) {
        case kReadAbandoned:
            return 0;
        case 0: // no reply in time
            device->Drain();
            LoseUsbLink();
            return 1;
        case -1:
            LoseUsbLink();
            return 1;
        default:
            break;
        }
        // A resend request ends the read too: the rewound head goes out again
        // on the next exchange.
        if (!g_bHidReadOpen || FeedReply(g_byHidInReport + 1, kHidReportData) != Reply::kPending)
            return 1;
        g_liExchangeNow = std::chrono::steady_clock::now();
        if (g_liExchangeNow - g_liExchangeStart > overall) {
            qx::Sleep(m_timings.lostSleep);
            LoseUsbLink();
            return 0;
        }
    }
    return 0;
}

// ---------------------------------------------------------------------------
// The TCP exchange (I/O thread; g_csSendQueue for the queue steps only)

BOOL LinkTransport::GiveUpNetExchange(Cause cause)
{
    if (!IsLinkUp())
        return FALSE;
    if (m_net.IsDeviceSubnet()) {
        Reconnect(cause);
    } else {
        g_nNetLinkState[0] = 0;
        qx::PostMessage(m_pView, WM_LINK_LOST, 0, 2);
    }
    return FALSE;
}

void LinkTransport::Reconnect(Cause cause)
{
    ++g_nReconnectCount;
    m_net.Close();
    NoteConnectionChange();
    if (!WaitUnlessExit(m_timings.netReconnectSleep))
        return;
    // A failed connect shows as a failed send next time. A module that is
    // merely silent accepts as readily as one that restarted, so only a
    // connection that was gone earns the fresh sends.
    if (m_net.Connect() && cause == Cause::kGone)
        GiveFreshTries();
}

void LinkTransport::GiveFreshTries()
{
    if (m_nFreshRounds >= kFreshRounds)
        return;
    qx::ScopedLock lock(g_csSendQueue);
    // Within the flight's generation only this thread pops the queue: the
    // head is the packet in flight.
    SendData* head = m_pending.GetHeadPacket();
    if (!head || !FlightCurrent())
        return;
    ++m_nFreshRounds;
    head->SetRetryCount(0);
}

BOOL LinkTransport::NetExchange()
{
    ++m_nNetExchanges;
    g_liExchangeStart = std::chrono::steady_clock::now();
    return NetWritePacket() ? NetReadReply() : FALSE;
}

BOOL LinkTransport::NetWritePacket()
{
    bool lost = false;
    {
        qx::ScopedLock lock(g_csSendQueue);
        SendData* head = m_pending.GetHeadPacket();
        if (!head) {
            m_pending.AddPacket(m_data.NextChangedPacket()); // it goes out on the next pass
            return FALSE;
        }
        if (head->GetCommandCode() != 0)
            return FALSE; // firmware packets go through the firmware exchange only
        const int attempt = head->GetRetryCount() + 1;
        head->SetRetryCount(attempt);
        if (attempt > kNetAttempts + 1)
            return FALSE;
        lost = attempt == kNetAttempts + 1;
        if (!lost) {
            BeginFlight(*head);
            head->Rewind();
            const std::span<const BYTE> frame = head->Frame();
            m_flight.frame.assign(frame.begin(), frame.end());
        }
    }
    if (lost) {
        g_nNetLinkState[0] = 0;
        qx::PostMessage(m_pView, WM_LINK_LOST, 0, 0);
        return FALSE;
    }
    if (!m_net.Send(m_flight.frame.data(), int(m_flight.frame.size()), 0)) {
        Reconnect(Cause::kGone);
        return FALSE;
    }
    if (m_flight.longWait) {
        // The module resets itself and answers nothing: wait it out, then
        // take the command off the queue, so that it never goes out again,
        // and report it not acknowledged (unless the queue was cleared
        // meanwhile: then it is gone already).
        if (!WaitUnlessExit(m_timings.longCommandWait))
            return FALSE;
        if (FlightCurrent())
            g_bLongCommand = 0;
        if (!WaitUnlessExit(m_timings.longCommandTail))
            return FALSE;
        qx::ScopedLock lock(g_csSendQueue);
        if (FlightCurrent())
            m_pending.NotifyLongDone(0);
        return FALSE;
    }
    return TRUE;
}

BOOL LinkTransport::NetReadReply()
{
    const auto overall = std::chrono::milliseconds(m_timings.netOverall);
    for (;;) {
        int length = 0;
        const int result = m_net.Receive(&length);
        if (g_hLinkEvents[kEventExit].IsSet())
            return FALSE;
        if (result == kNetTimeout) {
            ++g_nTimeoutCount;
            if (m_net.IsDeviceSubnet()) {
                Reconnect(Cause::kSilent);
                return FALSE;
            }
            g_nNetLinkState[0] = 0;
            qx::PostMessage(m_pView, WM_LINK_LOST, 0, 0);
            return TRUE;
        }
        // Closed or reset: no reply comes on this connection, and waiting for
        // the overall limit would only show a gone module as connected.
        if (length <= 0 && (result == kNetClosed || result == kNetReset || result == kNetAborted))
            return GiveUpNetExchange(Cause::kGone);
        if (length > 0) {
            // A resend request reads on: the rewound head goes out on the next
            // connection.
            const Reply reply = length <= kReplyBufferSize ? FeedReply(g_byNetRecvBuf, length) : Reply::kPending;
            if (reply == Reply::kHandled)
                m_nFreshRounds = 0; // the module answers: a later restart gets its rounds again
            if (reply == Reply::kHandled || reply == Reply::kStale)
                return TRUE;
        } else if (!WaitUnlessExit(m_timings.readSlice)) {
            // Nothing came (a failure other than a close or a reset): pause
            // rather than spin until the overall limit.
            return FALSE;
        }
        if (std::chrono::steady_clock::now() - g_liExchangeStart >= overall)
            return GiveUpNetExchange(Cause::kSilent);
    }
}
