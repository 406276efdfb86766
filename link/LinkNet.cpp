// The WiFi side of the link controller: opening the TCP link when the watch
// finds the module or the user asks for it, and the normal exchange over TCP
// that the I/O thread runs for link type 2.
//
// On TCP a frame leaves whole in one send and its reply arrives in runs that
// go to the reply assembler as they come. A packet is sent at most twice:
// when its reply does not come, the client reconnects and the next pass sends
// it again; the third attempt declares the link lost. A module that closes or
// resets the connection ends the exchange at once, as the overall limit would
// end it (it restarts, or it is gone: no reply comes on that connection); one
// that only falls silent is waited for, up to the receive time-out and the
// overall limit. Every wait of an exchange gives up at once when the I/O
// thread is to end, posting nothing, so that StopLink never sits out a
// receive, a reconnect or the module reset.
#include "link/LinkController.h"

#include "link/LinkRuntime.h"
#include "link/NetSide.h"
#include "model/DeviceData.h"
#include "platform/Wnd.h"

#include <chrono>

namespace {

constexpr int kNetAttempts = 2; // sends of one packet over TCP

} // namespace

BOOL LinkController::ConnectNetwork()
{
    if (g_nLinkType != kLinkNone)
        return FALSE; // a link is open
    g_nLinkType = kLinkNet;
    if (m_net.IsDeviceSubnet() && m_net.Connect()) {
        NoteConnectionChange();
        g_nReconnectCount = 0;
        g_nTimeoutCount = 0;
        m_pending.SetView(m_pView);
        PrepareConnect();
        {
            qx::ScopedLock lock(g_csSendQueue);
            g_nNetLinkState[0] = 1;
            RequestDeviceState(0);
        }
        StartLink();
        ShowLinkState(1);
        return TRUE;
    }
    ShowNotConnected(); // the WiFi connection-failure message
    g_nLinkType = kLinkNone;
    return FALSE;
}

LRESULT LinkController::OnNetReachable()
{
    if (ConnectNetwork())
        qx::PostMessage(m_pView, WM_NET_CONNECTED, 0, 0);
    return 0;
}

LRESULT LinkController::OnNetConnected()
{
    m_net.StopWatch(TRUE);
    return 0;
}

void LinkController::OnNetworkMenu()
{
    ConnectNetwork();
}

// ---------------------------------------------------------------------------
// The exchange (I/O thread; g_csSendQueue for the queue steps only)

bool LinkController::WaitUnlessExit(int ms)
{
    return !g_hLinkEvents[kEventExit].Wait(ms);
}

BOOL LinkController::GiveUpNetExchange()
{
    if (!m_bLinkUp)
        return FALSE;
    if (m_net.IsDeviceSubnet()) {
        Reconnect();
    } else {
        g_nNetLinkState[0] = 0;
        qx::PostMessage(m_pView, WM_LINK_LOST, 0, 2);
    }
    return FALSE;
}

void LinkController::Reconnect()
{
    ++g_nReconnectCount;
    m_net.Close();
    NoteConnectionChange();
    if (WaitUnlessExit(m_timings.netReconnectSleep))
        m_net.Connect(); // a failed connect shows as a failed send next time
}

BOOL LinkController::NetExchange()
{
    ++m_nNetExchanges;
    g_liExchangeStart = std::chrono::steady_clock::now();
    return NetWritePacket() ? NetReadReply() : FALSE;
}

BOOL LinkController::NetWritePacket()
{
    bool lost = false;
    {
        qx::ScopedLock lock(g_csSendQueue);
        CSendData* head = m_pending.GetHeadPacket();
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
        Reconnect();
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

BOOL LinkController::NetReadReply()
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
                Reconnect();
                return FALSE;
            }
            g_nNetLinkState[0] = 0;
            qx::PostMessage(m_pView, WM_LINK_LOST, 0, 0);
            return TRUE;
        }
        // Closed or reset: no reply comes on this connection, and waiting for
        // the overall limit would only show a gone module as connected.
        if (length <= 0 && (result == kNetClosed || result == kNetReset || result == kNetAborted))
            return GiveUpNetExchange();
        if (length > 0) {
            // A resend request reads on: the rewound head goes out on the next
            // connection.
            const Reply reply = length <= kReplyBufferSize ? FeedReply(g_byNetRecvBuf, length) : Reply::kPending;
            if (reply == Reply::kHandled || reply == Reply::kStale)
                return TRUE;
        } else if (!WaitUnlessExit(m_timings.readSlice)) {
            // Nothing came (a failure other than a close or a reset): pause
            // rather than spin until the overall limit.
            return FALSE;
        }
        if (std::chrono::steady_clock::now() - g_liExchangeStart >= overall)
            return GiveUpNetExchange();
    }
}
