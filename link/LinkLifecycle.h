#pragma once
// The link's lifecycle: starting and stopping it, connecting (at start, from
// the connect popup, when a device arrives or the WiFi watch finds the
// module), the identity check that starts the state read, and every way a
// link ends (the user's disconnect, a loss, a failure, the module's reset,
// the program's exit), with what it tells the user of them through LinkUi
// (the link's state, the notices). A device's arrival and removal are UsbHotplug's,
// which connects and closes through it. It opens and closes
// through the transport, starts and joins the I/O thread, asks the sender
// for the state read's frames, and tells the firmware side (FirmwareSide) of
// a failure or a close while an update owns the link.
//
// Threads: user-interface thread only (the link's messages and the arrival
// source's reports come there). StopLink must never be called holding
// g_csSendQueue: the I/O thread may be waiting for it, and the join would
// never return (asserted).
#include "platform/WinTypes.h"

#include <QString>

class ClientSocket;
class SerialPort;
class UsbDiscovery;
class DeviceData;
class FirmwareSide;
class LinkSender;
class LinkThread;
class LinkTransport;
class LinkUi;
class NetSide;
class PendingQueue;
struct LinkTimings;
namespace qx {
class Wnd;
}

class LinkLifecycle
{
public:
    // The parts it works; all of them outlive the lifecycle. view: where
    // WM_NET_CONNECTED is posted and the command object posts its notices.
    struct Parts {
        DeviceData& data;
        PendingQueue& pending;
        qx::Wnd* view;
        LinkTransport& transport;
        LinkThread& thread;
        LinkSender& sender;
        UsbDiscovery& discovery;
        ClientSocket& clientSocket;
        SerialPort& serial;
        LinkUi& ui;
        NetSide& net;
        const LinkTimings& timings;
    };
    explicit LinkLifecycle(const Parts& parts);
    LinkLifecycle(const LinkLifecycle&) = delete;
    LinkLifecycle& operator=(const LinkLifecycle&) = delete;

    // Who is told of a failure or a close during an update (set once by the
    // owner).
    void SetFirmwareSide(FirmwareSide* side) { m_pFirmware = side; }

    // ---- Start and stop ----
    // The link up and the I/O thread started (if it is not running); the
    // Advanced dialog's reset button enabled. 1.
    int StartLink();
    // Ends the thread: with reset 0 that is all (0); with reset 1 the link is
    // also marked down, the thread's events reset and the WiFi watch
    // restarted (1).
    int StopLink(int reset);
    // What every connect does before it queues the handshake: an empty
    // queue, no change pending, the transfer count at 0, the link up.
    void PrepareConnect();

    // ---- Connecting ----
    // WM_FIRST_CONNECT: a USB device when one is free, and the WiFi watch.
    void OnFirstConnect();
    // A free USB device opened (the transport's ConnectUsb) and its link
    // started; 1 connected.
    int ConnectUsbLink();
    // This path when it is free: opened and its link started; 1 connected.
    int ConnectUsbPath(const QString& path);
    // Opens the TCP link and starts its exchange: TRUE; FALSE at once while a
    // link is open, else FALSE with the WiFi connection-failure message.
    BOOL ConnectNetwork();
    // WM_NET_REACHABLE (the watch found the module): connect; once connected
    // WM_NET_CONNECTED follows.
    LRESULT OnNetReachable();
    // WM_NET_CONNECTED: the watch timer stops (its thread stays).
    LRESULT OnNetConnected();

    // ---- Identity ----
    // WM_DEVICE_ID: our device of this major version is read whole (the
    // names, the system items, the current preset) and edits count from then
    // on; another version is closed with its message, another family
    // silently.
    void OnDeviceId();
    void CheckVersion();

    // ---- Ends ----
    // WM_LINK_LOST: an up link stopped and closed, then its message (after
    // the update's failure when one ran).
    void OnLinkLost();
    // Losses OnLinkLost has acted on (a link that was up), since the start.
    int LinkLostCount() const { return m_nLinkLost; }
    // WM_NEED_FIRMWARE: the link closed, the firmware message.
    void OnNeedFirmware();
    void CloseLink();
    void CloseLinkForFailure();
    // Closes by link type (after StopLink (1)).
    void CloseByType();
    void CloseUsbLink();
    void CloseNetLink();
    // WM_LONG_COMMAND_DONE: the module's factory reset ended (ack 1) or not.
    void OnLongCommandDone(int ack);
    // WM_SEND_PROGRESS: a counted transfer ended; the transfer window closes
    // on its next tick.
    void OnSendProgress();
    // The view's exit command: the thread ends, the device mark goes and the
    // WiFi watch ends with its thread; the link's messages do nothing after it.
    void ExitLink();
    bool HasExited() const { return m_bExited; }

    // ---- Serial transport (no user-interface path opens it) ----
    // Opens g_strSerialPort at 57600 8N1 and starts its thread: the link is
    // up, of type 3. 0 when the port cannot be opened.
    BOOL OpenSerial();
    void CloseSerial();

    // ---- What the link tells the user (LinkUi) ----
    // The connection failure of the link type (none without one).
    void ShowNotConnected();
    // The USB failure, unless an update owns the link.
    void ShowConnectFailed();
    // The link's state, up (1) or down (0); LinkUi picks the button's
    // bitmaps and the status text in the user's language.
    void ShowLinkState(int connected);

private:
    // Connects a device the transport just opened.
    void StartUsbLink();
    // What every close leaves: link down, transfer ended, changes dropped.
    void ResetAfterClose();
    // The WiFi module's factory address and port (a device named in the
    // environment stays).
    void ResetFactoryAddress();

    DeviceData& m_data;
    PendingQueue& m_pending;
    qx::Wnd* m_pView;
    LinkTransport& m_transport;
    LinkThread& m_thread;
    LinkSender& m_sender;
    UsbDiscovery& m_discovery;
    ClientSocket& m_clientSocket;
    SerialPort& m_serial;
    LinkUi& m_ui;
    NetSide& m_net;
    const LinkTimings& m_timings;
    FirmwareSide* m_pFirmware = nullptr;

    int m_nLinkLost = 0;
    bool m_bExited = false; // ExitLink ran
};
