// The link controller: its parts built and wired, the link's messages
// dispatched to them, and what the firmware update asks of the link handed
// to the part that does it.
#include "link/LinkController.h"

#include "link/LinkRuntime.h"
#include "model/DeviceData.h"
#include "platform/Wnd.h"

// Builds the link's parts and joins them through references, so each part may use only what is
// declared above it while it is being constructed. Two links run against that order: the arrival
// callback names m_hotplug, built after m_discovery, and the update, built last, reaches the
// earlier parts through setters. Messages then flow inward through OnLinkMessage, while the update
// calls back through the UpdateLink methods, which go to the lifecycle when link state must follow
// and to the transport when only the device is concerned.
LinkController::LinkController(DeviceData& data, qx::Wnd* view, qx::HidBackend& hid, LinkUi& ui, NetSide& net,
                               const LinkTimings& timings)
    : m_timings(timings),
      m_discovery(hid, m_timings.arrivalPoll,
                  [this](bool arrived, const QString& path) { m_hotplug.OnDeviceChange(arrived, path); }),
      m_transport(data, m_pending, view, hid, net, m_discovery, m_timings),
      m_thread(m_transport, m_timings),
      m_sender(data, m_pending, m_transport, ui),
      m_lifecycle({data, m_pending, view, m_transport, m_thread, m_sender, m_discovery, m_clientSocket, m_serial, ui,
                   net, m_timings}),
      m_hotplug(m_lifecycle, m_transport, m_discovery, m_pending),
      m_connect(m_lifecycle, m_transport, m_discovery, ui, net, m_timings),
      m_update(*this, m_pending, m_timings, ui, net, view)
{
    m_pending.SetView(view);
    g_pPendingQueue = &m_pending;
    m_clientSocket.SetOwner(&m_pending);
    m_serial.SetTimings(m_timings);
    m_thread.SetFirmwareSide(&m_update);
    m_lifecycle.SetFirmwareSide(&m_update);
    m_hotplug.SetFirmwareSide(&m_update);
}

LinkController::~LinkController()
{
    // Arrivals stop first because their callback enters m_hotplug, which is destroyed before
    // m_discovery; the join comes next because the thread still uses the transport and the update.
    m_discovery.StopArrival();
    m_thread.Join();
    // A controller built later may have published its own queue; that pointer is left alone.
    if (g_pPendingQueue == &m_pending)
        g_pPendingQueue = nullptr;
}

bool LinkController::OnLinkMessage(UINT msg, WPARAM, LPARAM lParam)
{
    if (m_lifecycle.HasExited()) {
        // This list must match the cases of the switch below: a message missing here would be
        // reported as unhandled after the exit.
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
        // A duplicate notice does nothing, since the first one has already marked the link down.
        m_lifecycle.OnLinkLost();
        return true;
    case WM_FIRST_CONNECT:
        m_lifecycle.OnFirstConnect();
        return true;
    case WM_NEED_FIRMWARE:
        m_lifecycle.OnNeedFirmware();
        return true;
    case WM_DEVICE_ID:
        m_lifecycle.OnDeviceId();
        return true;
    case WM_LONG_COMMAND_DONE:
        // lParam is the acknowledgement: 0 over USB shows the reset as failed and keeps the
        // current address.
        m_lifecycle.OnLongCommandDone(int(lParam));
        return true;
    case WM_NET_REACHABLE:
        m_lifecycle.OnNetReachable();
        return true;
    case WM_NET_CONNECTED:
        m_lifecycle.OnNetConnected();
        return true;
    case WM_UPDATE_DONE:
        m_update.OnUpdateDone(lParam);
        return true;
    case WM_UPDATE_LINK_FAILED:
        m_update.OnUpdateLinkFailed();
        return true;
    case WM_SEND_PROGRESS:
        m_lifecycle.OnSendProgress();
        return true;
    default:
        return false;
    }
}

// ---------------------------------------------------------------------------
// UpdateLink: what the firmware update asks of the link

bool LinkController::IsLinkUp() const
{
    return m_transport.IsLinkUp();
}

int LinkController::StartLink()
{
    return m_lifecycle.StartLink();
}

int LinkController::StopLink(int reset)
{
    return m_lifecycle.StopLink(reset);
}

void LinkController::CloseLink()
{
    m_lifecycle.CloseLink();
}

void LinkController::CloseByType()
{
    // Unlike CloseLink, this does not join the I/O thread, so StopLink(1) has to come first.
    m_lifecycle.CloseByType();
}

int LinkController::ConnectUsb()
{
    // Only opens the device: no state read is queued and no thread started, unlike the lifecycle's
    // ConnectUsbLink.
    return m_transport.ConnectUsb();
}

int LinkController::OpenUsbPath(const QString& path)
{
    return m_transport.OpenUsbPath(path);
}

bool LinkController::IsUsbOpen() const
{
    return m_transport.IsUsbOpen();
}

void LinkController::CloseUsbLink()
{
    // Through the lifecycle, so the link type and display are reset too; on the way it calls the
    // update's OnLinkClosed.
    m_lifecycle.CloseUsbLink();
}

int LinkController::ReopenUsb()
{
    return m_transport.ReopenUsb();
}

int LinkController::ForgetUsbDevice()
{
    return m_discovery.ForgetUsbDevice();
}

std::shared_ptr<qx::HidDevice> LinkController::Device() const
{
    return m_transport.Device();
}

int LinkController::ReadReport(qx::HidDevice& device, int timeoutMs)
{
    return m_transport.ReadReport(device, timeoutMs);
}

void LinkController::LogReport(const BYTE* report, int length)
{
    m_clientSocket.LogData(report, length);
}
