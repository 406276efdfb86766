#pragma once
// The device link as the main view runs it: the I/O thread and its control,
// the USB and TCP exchanges, the link's lifecycle (connect, identity check,
// state read, close) and the send operations of the view. The view owns one
// controller and forwards to it under the same names. Two parts are classes
// of their own, owned here: USB discovery with the marks that keep two copies
// of the program off one device (CUsbDiscovery, Discovery ()), and the
// firmware update (CFirmwareUpdate, Update ()), whose messages
// OnLinkMessage hands on to it.
//
// Threads. Everything here runs on the user-interface thread, except the
// thread procedure (DeviceIoThread) with the exchanges it runs (UsbExchange,
// UsbWriteReport, UsbReadReport, NetExchange, NetWritePacket,
// NetReadReply, the firmware update's exchanges, and OpenUsbDevice / ReopenUsb
// when an exchange finds the device closed). A normal exchange holds g_csSendQueue
// only while it touches the queue and the model: it takes the head (or has
// the change scheduler queue the next change) and copies the packet out,
// works the wire without the lock (write, read, reassembly, reconnects and
// every wait), and takes the lock again to dispatch a complete reply. A
// reply to a packet whose queue was cleared meanwhile (Generation) does
// nothing. The user-interface thread holds the lock while it builds and
// queues packets, so it never waits for the device. The I/O thread never
// waits for the user-interface thread: what it has to say it posts to the
// view.
// Never call StopLink holding g_csSendQueue: the thread may be waiting for
// it, and the join would never return (asserted). The threads of the two
// parts are told in their headers.
#include "link/ClientSocket.h"
#include "link/FirmwareUpdate.h"
#include "link/PendingQueue.h"
#include "link/ReplyAssembler.h"
#include "link/LinkTimings.h"
#include "link/SerialPort.h"
#include "link/UsbDiscovery.h"
#include "platform/Sync.h"
#include "platform/WinTypes.h"

#include <QString>
#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class DeviceData;
class LinkUi;
class NetSide;
namespace qx {
class HidBackend;
class HidDevice;
class SerialBackend;
class Wnd;
} // namespace qx

// Commands of the connect popup.
constexpr int kCmdConnectUsb = 732;
constexpr int kCmdConnectNet = 733;
constexpr int kCmdConnectUsbFirst = 6600; // 6600 + i: path i of the popup
constexpr int kCmdConnectUsbLast = 6700;

class LinkController
{
public:
    // data: the document's device data; view: where the link's notices are
    // posted (it is given to the command object, which is published in
    // g_pPendingQueue). The backend and the hooks must outlive the controller.
    LinkController(DeviceData& data, qx::Wnd* view, qx::HidBackend& hid, LinkUi& ui, NetSide& net,
                   const LinkTimings& timings = {});
    // Ends the I/O thread (as StopLink (0)) and withdraws g_pPendingQueue.
    ~LinkController();
    LinkController(const LinkController&) = delete;
    LinkController& operator=(const LinkController&) = delete;

    // Handles the link's own messages (WM_LINK_LOST, WM_FIRST_CONNECT,
    // WM_NEED_FIRMWARE, WM_DEVICE_ID, WM_LONG_COMMAND_DONE, WM_NET_REACHABLE,
    // WM_NET_CONNECTED, WM_UPDATE_DONE, WM_UPDATE_LINK_FAILED,
    // WM_SEND_PROGRESS); false for any other message. After ExitLink they
    // are taken and do nothing: a notice posted before the exit (the watch's
    // WM_NET_REACHABLE) must not open a link, or show its failure, while the
    // program closes.
    bool OnLinkMessage(UINT msg, WPARAM wParam, LPARAM lParam);

    PendingQueue& Command() { return m_pending; }
    const LinkTimings& Timings() const { return m_timings; }
    CUsbDiscovery& Discovery() { return m_discovery; }
    CFirmwareUpdate& Update() { return m_update; }
    // The communication monitor's client: every report written is logged to it.
    CClientSocket& ClientSocket() { return m_clientSocket; }

    // ---- I/O thread and link control ----
    int CreateIoThread();
    int StartLink();
    // Ends the thread: with reset 0 that is all (0); with reset 1 the link
    // is also marked down and the WiFi watch restarted (1). Without a thread
    // the thread steps are skipped.
    int StopLink(int reset);
    bool HasIoThread() const { return m_pIoThread.joinable(); }
    std::thread::id IoThreadId() const { return m_pIoThread.get_id(); }
    // The thread's handle while it runs (its CPU time, for the benchmarks).
    std::thread::native_handle_type IoThreadHandle() { return m_pIoThread.native_handle(); }
    // Passes of the thread loop so far.
    long PassCount() const { return m_nPasses.load(); }
    void DeviceIoThread();
    // Waits ms unless the I/O thread is to end; false when it is (then the
    // exchange returns at once and posts nothing).
    static bool WaitUnlessExit(int ms);

    // ---- USB transport ----
    // The view's names for discovery's steps (Discovery () has the rest).
    bool RegisterHidNotification(bool pollOnly = false) { return m_discovery.RegisterHidNotification(pollOnly); }
    void CreateUsbRegKey() { m_discovery.CreateUsbRegKey(); }
    int ForgetUsbDevice() { return m_discovery.ForgetUsbDevice(); }
    int UsbExchange();
    int OpenUsbDevice();
    int ConnectUsb();
    int ReopenUsb();
    void CloseUsbLink();
    bool IsUsbOpen() const;
    int UsbWriteReport();
    int UsbReadReport();
    // The open device, or none (any thread).
    std::shared_ptr<qx::HidDevice> Device() const;
    // Reads one report's data into g_byHidInReport within timeoutMs, in
    // slices; 1 a report, 0 a time-out, -1 an error, kReadAbandoned when the
    // thread is to end or the transport stopped (I/O thread: the normal and
    // the firmware exchange).
    static constexpr int kReadAbandoned = -2;
    int ReadReport(qx::HidDevice& device, int timeoutMs);
    // A device node arrived (true) or went (false). Answers TRUE.
    BOOL OnDeviceChange(bool arrived, const QString& path);

    // ---- WiFi ----
    // Opens the TCP link and starts its exchange: TRUE; FALSE at once while a
    // link is open, else FALSE with the WiFi connection-failure message.
    BOOL ConnectNetwork();
    // WM_NET_REACHABLE (the watch found the module): connect; once connected
    // WM_NET_CONNECTED follows.
    LRESULT OnNetReachable();
    // WM_NET_CONNECTED: the watch timer stops (its thread stays).
    LRESULT OnNetConnected();
    // Entry 733 of the connect popup.
    void OnNetworkMenu();
    // The normal exchange over TCP (I/O thread, taking g_csSendQueue for
    // the queue steps only): write the head packet, then read until its
    // reply is handled.
    BOOL NetExchange();
    BOOL NetWritePacket();
    BOOL NetReadReply();
    // NetExchange calls so far.
    long NetExchangeCount() const { return m_nNetExchanges.load(); }

    // ---- Lifecycle ----
    void OnFirstConnect();
    int ConnectUsbPath(const QString& path);
    void OnConnectMenu();
    void OnConnectButton() { OnConnectMenu(); }
    // A command of the connect popup: 732 USB, 733 WiFi, 6600 + i path i.
    void OnConnectCommand(int id);
    void RequestDeviceState(int which);
    // Preset 0..6 only; the second argument is not used.
    void LoadDevicePreset(int n, int unused = 0);
    void OnDeviceId();
    void CheckVersion();
    void OnLinkLost();
    // Losses OnLinkLost has acted on (a link that was up), since the start.
    int LinkLostCount() const { return m_nLinkLost; }
    void OnNeedFirmware();
    void CloseLink();
    void CloseLinkForFailure();
    // Closes by link type (after StopLink (1)).
    void CloseByType();
    void CloseNetLink();
    // The serial transport's close (link type 3).
    void CloseSerial();
    void ShowNotConnected();
    void ShowConnectFailed();
    void ShowLinkState(int connected);
    void OnLongCommandDone(int ack);
    // WM_SEND_PROGRESS: a counted transfer ended; the transfer window closes
    // on its next tick.
    void OnSendProgress();
    // The view's exit command: the thread ends, the device mark goes and the
    // WiFi watch ends with its thread; the link's messages do nothing after it.
    void ExitLink();
    // What every connect does before it queues the handshake: an empty
    // queue, no change pending, the transfer count at 0, the link up.
    void PrepareConnect();

    // ---- Serial transport (no user-interface path opens it) ----
    // The serial port source; none: the system's ports. Set while the
    // serial link is closed.
    void SetSerialBackend(qx::SerialBackend* backend) { m_serial.SetBackend(backend); }
    qx::SerialBackend& SerialBackend() const { return m_serial.Backend(); }
    // Opens g_strSerialPort at 57600 8N1 and starts its thread: the link is
    // up, of type 3. 0 when the port cannot be opened.
    BOOL OpenSerial();
    CSerialPort& SerialPort() { return m_serial; }

    // ---- Send operations ----
    void SendCommand(int item, int arg);
    void MuteForTransfer(int restore);
    void OnInputSourceSet() {}
    void SendOutputMap(int output, int mode);
    void SendInputChannel(int input);
    void SendOutputChannel(int output, int unused = 0);
    void CopyOutput(int from, int to);
    // CopyOutput into an output that joins the source's group, with that
    // output switched off on the device around its copied block: the switch
    // off, the block and the switch back go out with nothing between them.
    // Before a state read has made edits count (g_nChangeMark 0) the output
    // is not switched and the block goes alone (as CopyOutput sends it).
    void CopyOutputForGroup(int from, int to);
    void CopyOutputForRole(int from, int to);
    void ResetOutputBandFreqs(int output);
    void ResetInputBandFreqs(int input);
    void ResetOutputGroupFreqs();
    void SendSelectedOutput() { ResetOutputGroupFreqs(); }
    void SendOutputGroup() { ResetOutputGroupFreqs(); }
    void DeleteActivePreset(int n);
    void StorePresetToDevice(int n, int pack);
    void SendAllPresets();
    int ReadAllPresetsFromDevice();
    BOOL CopyPairedOutputs(int direction);
    void RefreshGroups();
    void SyncGroupStrips(int output, int group);

    // ---- State ----
    std::atomic<int> m_bLinkUp{0};
    std::atomic<int>& m_bLinked = m_bLinkUp;
    std::atomic<int> m_bIoThreadAlive{0};
    std::atomic<int> m_bIoThreadAwake{1};
    int m_nTransferSeq = 0;
    BYTE m_byOutputOnSave = 0;
    int m_nOnSave = 0;

private:
    bool m_bExited = false; // ExitLink ran (user-interface thread)
    void SetDevice(std::shared_ptr<qx::HidDevice> device);
    void CloseDevice();
    // Posts WM_LINK_LOST once per loss: only when it clears g_bUsbRunning.
    void LoseUsbLink();
    // Connects a device that ConnectUsb or ConnectUsbPath just opened.
    void StartUsbLink();
    // What every close leaves: link down, transfer ended, changes dropped.
    void ResetAfterClose();
    // Whether the send operations may queue: a link is up and no firmware
    // update owns it.
    bool SendAllowed() const;
    // Appends a packet (the caller holds g_csSendQueue).
    void Queue(std::unique_ptr<CSendData> packet);
    // Appends a packet of a counted transfer: batch, numbered with
    // m_nTransferSeq, which then counts up unless countUp is false.
    void QueueBatch(std::unique_ptr<CSendData> packet, bool countUp = true);
    // The main block of a channel sent with the given on value: the one
    // mute, and restore, of a single channel around its block.
    template <typename Channel>
    void QueueMainWithOn(Channel& channel, int on);
    void NormalPass();
    void FirmwarePass();

    // The packet of the normal exchange, copied out of the queue under
    // g_csSendQueue so that the wire is worked without the lock; the queue
    // keeps the packet itself, which the exchange touches again only under
    // the lock and while the queue's generation lasts. I/O thread only.
    struct InFlight {
        unsigned generation = 0;
        unsigned connection = 0; // m_nConnection when it went out
        bool longWait = false;
        std::vector<std::array<BYTE, kHidReportSize>> reports; // USB: the reports still to write
        std::vector<BYTE> frame;                               // TCP: the whole frame
    };
    // Holding g_csSendQueue: the head goes in flight now (the reply
    // assembler starts afresh after a clear of the queue, and on a connection
    // other than the last packet's).
    void BeginFlight(const CSendData& head);
    // Counts a connection opened, closed or replaced (any thread): bytes of a
    // reply never outlive the connection they came on, since the I/O thread
    // empties its assembler when the next packet goes out on another one.
    void NoteConnectionChange() { ++m_nConnection; }
    // Whether the queue still holds the packet in flight (no clear since).
    bool FlightCurrent() const { return m_pending.Generation() == m_flight.generation; }
    // What reply bytes did to the packet in flight.
    enum class Reply { kPending, kHandled, kResend, kStale };
    // Assembles reply bytes without the lock; a complete frame is dispatched
    // under g_csSendQueue, or dropped when the queue was cleared since the
    // packet went out (kStale). Either ends the wait for the reply, so a
    // late reply is never taken for the next packet's.
    Reply FeedReply(const BYTE* bytes, int count);
    // Bars at 0..m_nTransferSeq, g_bLongCommand, the transfer window shown.
    void ShowTransfer(int fromDialog);
    // The WiFi module's factory address and port (a device named in the
    // environment stays).
    void ResetFactoryAddress();
    // Inside a TCP exchange: close, pause, connect again.
    void Reconnect();
    // A TCP exchange whose reply will not come (its overall limit passed, or
    // the module closed or reset the connection): on the module's subnet
    // reconnect, off it the link is lost (WM_LINK_LOST (0, 2)); nothing
    // once the link is down. FALSE.
    BOOL GiveUpNetExchange();

    DeviceData& m_data;
    qx::Wnd* m_pView;
    qx::HidBackend& m_hid;
    LinkUi& m_ui;
    NetSide& m_net;
    LinkTimings m_timings;
    PendingQueue m_pending;

    std::thread m_pIoThread;
    qx::Event m_resume; // ends a suspension
    std::atomic<long> m_nPasses{0};
    int m_nLinkLost = 0; // user-interface thread only
    std::atomic<long> m_nNetExchanges{0};

    mutable std::mutex m_deviceMutex;
    std::shared_ptr<qx::HidDevice> m_pDevice; // the open device, or none

    InFlight m_flight;
    CReplyAssembler m_reply; // the normal exchange's, filled without the lock
    std::atomic<unsigned> m_nConnection{0};

    CClientSocket m_clientSocket;
    CSerialPort m_serial;
    // The two parts; built last, on what is above.
    CUsbDiscovery m_discovery;
    CFirmwareUpdate m_update;
};
