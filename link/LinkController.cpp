// The link controller: construction, the link's messages, and the I/O thread
// with its control (start, stop, suspension, the passes).
#include "link/LinkController.h"

#include "link/LinkRuntime.h"
#include "link/LinkUi.h"
#include "link/NetSide.h"
#include "model/DeviceData.h"
#include "platform/Wnd.h"

LinkController::LinkController(DeviceData& data, qx::Wnd* view, qx::HidBackend& hid, LinkUi& ui, NetSide& net,
                               const LinkTimings& timings)
    : m_data(data), m_pView(view), m_hid(hid), m_ui(ui), m_net(net), m_timings(timings),
      m_discovery(hid, m_timings.arrivalPoll, [this](bool arrived, const QString& path) { OnDeviceChange(arrived, path); }),
      m_update(*this, ui, net, view)
{
    m_pending.SetView(view);
    g_pPendingQueue = &m_pending;
    m_clientSocket.SetOwner(&m_pending);
    m_serial.SetTimings(m_timings);
}

LinkController::~LinkController()
{
    m_discovery.StopArrival();
    if (m_pIoThread.joinable()) {
        g_hLinkEvents[kEventExit].Set();
        m_resume.Set();
        m_pIoThread.join();
    }
    if (g_pPendingQueue == &m_pending)
        g_pPendingQueue = nullptr;
}

bool LinkController::OnLinkMessage(UINT msg, WPARAM, LPARAM lParam)
{
    if (m_bExited) {
        switch (msg) {
        case WM_LINK_LOST: case WM_FIRST_CONNECT: case WM_NEED_FIRMWARE: case WM_DEVICE_ID:
        case WM_LONG_COMMAND_DONE: case WM_NET_REACHABLE: case WM_NET_CONNECTED: case WM_UPDATE_DONE:
        case WM_UPDATE_LINK_FAILED: case WM_SEND_PROGRESS:
            return true;
        default:
            return false;
        }
    }
    switch (msg) {
    case WM_LINK_LOST:
        OnLinkLost();
        return true;
    case WM_FIRST_CONNECT:
        OnFirstConnect();
        return true;
    case WM_NEED_FIRMWARE:
        OnNeedFirmware();
        return true;
    case WM_DEVICE_ID:
        OnDeviceId();
        return true;
    case WM_LONG_COMMAND_DONE:
        OnLongCommandDone(int(lParam));
        return true;
    case WM_NET_REACHABLE:
        OnNetReachable();
        return true;
    case WM_NET_CONNECTED:
        OnNetConnected();
        return true;
    case WM_UPDATE_DONE:
        m_update.OnUpdateDone(lParam);
        return true;
    case WM_UPDATE_LINK_FAILED:
        m_update.OnUpdateLinkFailed();
        return true;
    case WM_SEND_PROGRESS:
        OnSendProgress();
        return true;
    default:
        return false;
    }
}

// ---------------------------------------------------------------------------
// Thread control

int LinkController::CreateIoThread()
{
    for (qx::Event& event : g_hLinkEvents)
        event.Reset();
    m_resume.Reset();
    m_bIoThreadAlive = 1;
    m_bIoThreadAwake = 0;
    m_pIoThread = std::thread([this] { DeviceIoThread(); });
    return 1;
}

int LinkController::StartLink()
{
    g_bLinkHold = 0;
    g_bUsbRunning = 1;
    m_bLinkUp = 1;
    if (!m_pIoThread.joinable()) {
        CreateIoThread();
        g_hLinkEvents[g_bFirmwareMode ? kEventFirmware : kEventNormal].Set();
    }
    if (m_ui.IsAdvancedDlgOpen())
        m_ui.EnableResetButton(1);
    return 1;
}

int LinkController::StopLink(int reset)
{
    // The thread may be waiting for the lock: joining it while holding the
    // lock would never return.
    Q_ASSERT_X(!g_csSendQueue.HeldByCurrentThread(), "LinkController::StopLink",
               "called holding g_csSendQueue");
    if (m_pIoThread.joinable()) {
        // Exit first: a resumed thread then ends instead of suspending again.
        g_hLinkEvents[kEventExit].Set();
        m_resume.Set();
        m_pIoThread.join();
        m_resume.Reset();
    }
    if (!reset)
        return 0;
    m_bIoThreadAlive = 0;
    m_bIoThreadAwake = 1;
    for (qx::Event& event : g_hLinkEvents)
        event.Reset();
    g_bUsbRunning = 0;
    m_bLinkUp = 0;
    m_net.StartWatch();
    if (m_ui.IsAdvancedDlgOpen())
        m_ui.EnableResetButton(0);
    return 1;
}

// ---------------------------------------------------------------------------
// The I/O thread

void LinkController::DeviceIoThread()
{
    const qx::Event* const events[kLinkEventCount] = {&g_hLinkEvents[0], &g_hLinkEvents[1], &g_hLinkEvents[2],
                                                      &g_hLinkEvents[3]};
    for (;;) {
        ++m_nPasses;
        m_bIoThreadAlive = 1;
        m_bIoThreadAwake = 1;
        switch (qx::WaitForAny(std::span<const qx::Event* const>(events), m_timings.waitAny)) {
        case kEventExit:
            m_bIoThreadAlive = 0;
            return;
        case kEventSuspend:
            // Suspended until StopLink resumes it (or sets the exit event).
            m_bIoThreadAwake = 0;
            qx::WaitForAny({&g_hLinkEvents[kEventExit], &m_resume}, qx::kInfinite);
            break;
        case kEventFirmware:
            FirmwarePass();
            break;
        case kEventNormal:
            NormalPass();
            break;
        default: // time-out: look again
            break;
        }
    }
}

void LinkController::NormalPass()
{
    if (g_bLinkPause || g_bLinkHold) {
        qx::Sleep(m_timings.passSleep);
        return;
    }
    // The exchanges take g_csSendQueue for their queue steps only.
    switch (g_nLinkType) {
    case kLinkUsb:
        UsbExchange();
        break;
    case kLinkNet:
        if (g_nNetLinkState[0])
            NetExchange();
        else
            qx::Sleep(m_timings.netNotConnected);
        break;
    default:
        break;
    }
    qx::Sleep(m_timings.passSleep);
}

void LinkController::BeginFlight(const CSendData& head)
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

LinkController::Reply LinkController::FeedReply(const BYTE* bytes, int count)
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

void LinkController::FirmwarePass()
{
    if (g_bUpdateFinished) {
        g_hLinkEvents[kEventFirmware].Reset();
        return;
    }
    switch (g_nLinkType) {
    case kLinkUsb:
        if (g_bUsbRunning)
            m_update.UsbHexExchange();
        else
            qx::Sleep(m_timings.firmwareNotRunning);
        break;
    case kLinkNet:
        if (g_nNetLinkState[0])
            m_update.NetHexExchange();
        else
            qx::Sleep(m_timings.firmwareNotRunning);
        break;
    default:
        qx::Sleep(m_timings.firmwareNotRunning); // no link: nothing to exchange, no busy loop
        break;
    }
}
