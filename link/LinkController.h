#pragma once
// The device link as the main view owns it: the parts that run it, built and
// wired here, and the dispatch of the link's messages to them. Each part has
// one job and its own header:
//
//   LinkTransport   the open USB device and the TCP client's use, the normal
//                   exchange over either, the packet in flight and its reply
//   LinkThread      the I/O thread and its passes
//   LinkLifecycle   start and stop, connect, the identity check, every end
//   UsbHotplug      what a USB device's arrival or removal does to the link
//   ConnectMenu     the connect button's choice of device
//   LinkSender      the frames the program asks for, with the scoped mutes
//                   (DeviceMute, ChannelMute)
//   UsbDiscovery   which devices are ours, the marks, device arrival
//   FirmwareUpdate the firmware update (its exchanges with the device:
//                   FirmwareExchange, which it owns)
//
// besides the command object (PendingQueue, published in g_pPendingQueue),
// the serial transport and the socket client the communication monitor
// logs to. The controller wires the update both ways: it implements
// UpdateLink for it (each call goes to the part that does it), and hands the
// update, as the FirmwareSide, to the thread, the lifecycle and the hot-plug
// handling. The view
// reaches the parts through the accessors below.
//
// Threads: each part's header tells its own. The controller's own code (the
// construction, the dispatch, the UpdateLink calls made on the user-interface
// thread) runs on the user-interface thread; the UpdateLink calls of the
// firmware exchanges run on the I/O thread and reach only the transport, the
// discovery's marks and the socket client.
#include "link/ClientSocket.h"
#include "link/ConnectMenu.h"
#include "link/FirmwareUpdate.h"
#include "link/LinkLifecycle.h"
#include "link/LinkSender.h"
#include "link/LinkThread.h"
#include "link/LinkTimings.h"
#include "link/LinkTransport.h"
#include "link/PendingQueue.h"
#include "link/SerialPort.h"
#include "link/UpdateLink.h"
#include "link/UsbDiscovery.h"
#include "link/UsbHotplug.h"
#include "platform/WinTypes.h"

class DeviceData;
class LinkUi;
class NetSide;
namespace qx {
class HidBackend;
class Wnd;
} // namespace qx

class LinkController : private UpdateLink
{
public:
    // data: the document's device data; view: where the link's notices are
    // posted (it is given to the command object, which is published in
    // g_pPendingQueue). The backend and the hooks must outlive the controller.
    LinkController(DeviceData& data, qx::Wnd* view, qx::HidBackend& hid, LinkUi& ui, NetSide& net,
                   const LinkTimings& timings = {});
    // Stops device arrival, ends the I/O thread and withdraws g_pPendingQueue.
    ~LinkController() override;
    LinkController(const LinkController&) = delete;
    LinkController& operator=(const LinkController&) = delete;

    // Handles the link's own messages (WM_LINK_LOST, WM_FIRST_CONNECT,
    // WM_NEED_FIRMWARE, WM_DEVICE_ID, WM_LONG_COMMAND_DONE, WM_NET_REACHABLE,
    // WM_NET_CONNECTED, WM_UPDATE_DONE, WM_UPDATE_LINK_FAILED,
    // WM_SEND_PROGRESS); false for any other message. After the lifecycle's
    // ExitLink they are taken and do nothing: a notice posted before the exit
    // (the watch's WM_NET_REACHABLE) must not open a link, or show its
    // failure, while the program closes.
    bool OnLinkMessage(UINT msg, WPARAM wParam, LPARAM lParam);

    // ---- The parts ----
    PendingQueue& Command() { return m_pending; }
    const LinkTimings& Timings() const { return m_timings; }
    LinkTransport& Transport() { return m_transport; }
    const LinkTransport& Transport() const { return m_transport; }
    LinkThread& Thread() { return m_thread; }
    LinkLifecycle& Lifecycle() { return m_lifecycle; }
    UsbHotplug& Hotplug() { return m_hotplug; }
    ConnectMenu& Connect() { return m_connect; }
    LinkSender& Sender() { return m_sender; }
    UsbDiscovery& Discovery() { return m_discovery; }
    FirmwareUpdate& Update() { return m_update; }
    // The communication monitor's client: every report written is logged to it.
    ClientSocket& Socket() { return m_clientSocket; }
    // The serial transport (no user-interface path opens it); its port
    // source is set while it is closed.
    SerialPort& Serial() { return m_serial; }

private:
    // ---- UpdateLink ----
    bool IsLinkUp() const override;
    int StartLink() override;
    int StopLink(int reset) override;
    void CloseLink() override;
    void CloseByType() override;
    int ConnectUsb() override;
    int OpenUsbPath(const QString& path) override;
    bool IsUsbOpen() const override;
    void CloseUsbLink() override;
    int ReopenUsb() override;
    int ForgetUsbDevice() override;
    std::shared_ptr<qx::HidDevice> Device() const override;
    int ReadReport(qx::HidDevice& device, int timeoutMs) override;
    void LogReport(const BYTE* report, int length) override;

    // Built in this order, on what is above each.
    LinkTimings m_timings;
    PendingQueue m_pending;
    ClientSocket m_clientSocket;
    SerialPort m_serial;
    UsbDiscovery m_discovery;
    LinkTransport m_transport;
    LinkThread m_thread;
    LinkSender m_sender;
    LinkLifecycle m_lifecycle;
    UsbHotplug m_hotplug;
    ConnectMenu m_connect;
    FirmwareUpdate m_update;
};
