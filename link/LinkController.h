#pragma once
// The device link as the main view runs it: the I/O thread and its control,
// the USB transport with device discovery and the marks that keep two copies
// of the program off one device, the link's lifecycle (connect, identity
// check, state read, close) and the send operations of the view. The view
// owns one controller and forwards to it under the same names.
//
// Threads. Everything here runs on the user-interface thread, except the
// thread procedure (DeviceIoThread) with the exchanges it runs (UsbExchange,
// UsbWriteReport, UsbReadReport, NetExchange, NetWritePacket,
// NetReadReply, the firmware exchanges, and OpenUsbDevice / ReopenUsb when an
// exchange finds the device closed). A normal exchange holds g_csSendQueue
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
// it, and the join would never return (asserted).
//
// The firmware update: the update file is loaded and checked on the
// user-interface thread before any link is touched; its packets are built by
// the I/O thread, a step at a time, whenever the queue is empty. The update's
// link opener (OpenUpdateLink) makes its transport attempts on the update
// dialog's poller thread, and the rest of opening (StartUpdateLink) runs on the
// user-interface thread. While g_bFirmwareMode is set only the update's
// builders add packets. The firmware exchanges take g_csSendQueue around
// their queue steps only, never across a wait or a transfer; every wait of
// theirs gives up at once when the thread is to end, and then posts nothing.
#include "link/ClientSocket.h"
#include "link/KTVCommand.h"
#include "link/ReplyAssembler.h"
#include "link/LinkTimings.h"
#include "link/SerialPort.h"
#include "link/UpdateFile.h"
#include "platform/Sync.h"
#include "platform/WinTypes.h"

#include <QString>
#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class CKTV_Data;
class LinkUi;
class NetSide;
namespace qx {
class DeviceArrivalSource;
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

// Command code of the firmware update's handshake packet.
constexpr int kFirmwareHandshake = 255;

class LinkController
{
public:
    // data: the document's device data; view: where the link's notices are
    // posted (it is given to the command object, which is published in
    // g_pKTVCommand). The backend and the hooks must outlive the controller.
    LinkController(CKTV_Data& data, qx::Wnd* view, qx::HidBackend& hid, LinkUi& ui, NetSide& net,
                   const LinkTimings& timings = {});
    // Ends the I/O thread (as StopLink (0)) and withdraws g_pKTVCommand.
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

    CKTVCommand& Command() { return m_KTVCommand; }
    const LinkTimings& Timings() const { return m_timings; }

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
    int UsbExchange();
    // The firmware update's exchanges (I/O thread, firmware branch).
    int UsbHexExchange();
    int NetHexExchange();

    // ---- USB transport and discovery ----
    // Starts the arrival source (udev, else polling); true when it runs.
    bool RegisterHidNotification(bool pollOnly = false);
    qx::DeviceArrivalSource* ArrivalSource() const { return m_pArrival.get(); }
    void CreateUsbRegKey();
    int EnumHidDevices();
    int IsUsbPathFree(const QString& path);
    void MarkUsbDeviceInUse();
    int ForgetUsbDevice();
    void ClearUsbRegKey();
    int FindUsbDevice();
    int OpenUsbDevice();
    int ConnectUsb();
    int ReopenUsb();
    void CloseUsbLink();
    bool IsUsbOpen() const;
    int UsbWriteReport();
    int UsbReadReport();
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
    int ConnectUsbForUpdate(const QString& path);
    int ConnectNetForUpdate();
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
    void AbortUpdate();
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

    // ---- Firmware update ----
    // The file chooser (LinkUi::ChooseUpdateFile, in the folder of the last
    // chosen file): the path goes into g_strUpdateFile; 1 for a ".bin" file,
    // whose folder is kept and saved (LinkUi::SaveDspMcuSettings), else 0.
    BOOL BrowseUpdateFile();
    // Loads and checks g_strUpdateFile. A file that cannot be read or whose
    // parts do not fit their tags shows "Update file error!", leaves nothing
    // loaded (no packet, not even the handshake) and returns 0; an unreadable
    // one also clears g_strUpdateFile. Success sets g_nUpdateProgressRange and
    // the view's bar. The argument is not used.
    BOOL LoadUpdateFile(int unused = 1);
    // Queues the next update packet or packets (holds g_csSendQueue); the
    // number queued.
    int BuildNextUpdatePacket();
    CUpdateFile& UpdateFile() { return m_update; }
    CClientSocket& ClientSocket() { return m_clientSocket; }
    // The WiFi watch holds the module for reachable.
    bool IsModuleReachable();
    // The dialog closes with no update running: a link its opener opened
    // is closed (device and mark, or socket), and no link type stays behind.
    // A link that is up is left alone.
    void CloseUnusedUpdateLink();
    // Before an update link is started: the update bar's position, the
    // confirmed packet count, the data stage, the code in hand and the last
    // status text start over.
    void PrepareUpdate();
    // The transport attempt of the update link's opener, by g_nLinkType
    // (USB: ConnectUsb; network: the module reachable and connected). A quiet
    // failure shows its status text (and forgets the device's mark). Runs on
    // the update dialog's poller thread while nothing else opens a link.
    BOOL OpenUpdateLink(int quiet);
    // The user-interface thread's part of opening the update link, after
    // the attempt: opened, the link starts in firmware mode; else, when the
    // attempt was the last one, the update ends as failed (USB: the boxes;
    // network: the status text and WM_UPDATE_LINK_FAILED).
    void StartUpdateLink(BOOL opened, BOOL last);
    // WM_UPDATE_DONE (lParam 57; any other is ignored): the link stopped
    // and closed, the success box. WM_UPDATE_LINK_FAILED: the boxes of the
    // link that did not open, and no link type stays behind.
    void OnUpdateDone(LPARAM lParam);
    void OnUpdateLinkFailed();
    int UsbWriteHexReport();
    int UsbReadHexReport();
    int NetWriteHexPacket();
    int NetReadHexReply();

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
    BOOL CopyLinkPairs(int direction);
    void RefreshLinkGroups();
    void SyncLinkGroupStrips(int output, int group);

    // ---- State ----
    std::atomic<int> m_bLinkUp{0};
    std::atomic<int>& m_bLinked = m_bLinkUp;
    std::atomic<int> m_bIoThreadAlive{0};
    std::atomic<int> m_bIoThreadAwake{1};
    int m_nTransferSeq = 0;
    BYTE m_byOutputOnSave = 0;
    int m_nOnSave = 0;
    // Command code of the update packet in hand: it stays 0x36 through the
    // pause and the reopen after the apply frame, while the head is already
    // the next packet.
    std::atomic<int> m_nCurUpdateCode{0};

private:
    bool m_bExited = false; // ExitLink ran (user-interface thread)
    std::shared_ptr<qx::HidDevice> Device() const;
    void SetDevice(std::shared_ptr<qx::HidDevice> device);
    void CloseDevice();
    // Posts WM_LINK_LOST once per loss: only when it clears g_bUsbRunning.
    void LoseUsbLink();
    // Reads one report's data into g_byHidInReport within timeoutMs, in
    // slices; 1 a report, 0 a time-out, -1 an error, kReadAbandoned when the
    // thread is to end or the transport stopped.
    static constexpr int kReadAbandoned = -2;
    int ReadReport(qx::HidDevice& device, int timeoutMs);
    bool IsMatchingDevice(const QString& path);
    // Connects a device that ConnectUsb or ConnectUsbPath just opened.
    void StartUsbLink();
    // Closes by link type (after StopLink (1)).
    void CloseByType();
    // What every close leaves: link down, transfer ended, changes dropped.
    void ResetAfterClose();
    // A failed firmware update: the warning, also in the update dialog.
    void ReportUpdateFailed(const QString& cn, const QString& en);
    // Whether the send operations may queue: a link is up and no firmware
    // update owns it.
    bool SendAllowed() const;
    // The update's status text from any thread (through the UI hook).
    static void UpdateText(const QString& cn, const QString& en);
    // The firmware exchange cannot go on: the thread suspends and
    // WM_LINK_LOST (0, 0) is posted, once.
    void FailUpdateExchange();
    // The head packet for a firmware writer (holding g_csSendQueue): built
    // when the queue is empty; a head that is no update packet is dropped.
    CSendData* FirmwareHead();
    // A writer takes the head: its code (now the code in hand) and the
    // number of this attempt, counted; rewound to its first byte when asked
    // (an earlier R then answered). False, after a pause, when there is
    // nothing to send.
    bool TakeFirmwareHead(int& code, int& attempt, bool rewind);
    // After the apply frame over USB: the pause while the device restarts,
    // then the device opened again (wherever it came back); 1 when it is.
    int RestartAfterApply();
    // Inside the TCP firmware exchange: close, pause, connect again when the
    // module is reachable; false (and WM_LINK_LOST) when it is not, or when
    // the thread is to end (then nothing is posted).
    bool ReconnectForUpdate(int pauseMs);
    // The handshake floods (the writers' code 255): 0, the packet popped
    // once the flood's time is up.
    int UsbHandshake(qx::HidDevice& device);
    int NetHandshake();
    // Appends a packet (the caller holds g_csSendQueue).
    void Queue(std::unique_ptr<CSendData> packet);
    // Appends a packet of a counted transfer: batch, numbered with
    // m_nTransferSeq, which then counts up unless countUp is false.
    void QueueBatch(std::unique_ptr<CSendData> packet, bool countUp = true);
    // The main block of a channel sent with the given on value.
    template <typename Channel>
    void QueueMainWithOn(Channel& channel, int on);
    void SetPresetSelect(int n);
    void NormalPass();
    void FirmwarePass();

    // The packet of the normal exchange, copied out of the queue under
    // g_csSendQueue so that the wire is worked without the lock; the queue
    // keeps the packet itself, which the exchange touches again only under
    // the lock and while the queue's generation lasts. I/O thread only.
    struct InFlight {
        unsigned generation = 0;
        bool longWait = false;
        std::vector<std::array<BYTE, kHidReportSize>> reports; // USB: the reports still to write
        std::vector<BYTE> frame;                               // TCP: the whole frame
    };
    // Holding g_csSendQueue: the head goes in flight now (the reply
    // assembler starts afresh after a clear of the queue).
    void BeginFlight(const CSendData& head);
    // Whether the queue still holds the packet in flight (no clear since).
    bool FlightCurrent() const { return m_KTVCommand.Generation() == m_flight.generation; }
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
    // Waits ms unless the I/O thread is to end; false when it is (then the
    // exchange returns at once and posts nothing).
    static bool WaitUnlessExit(int ms);

    CKTV_Data& m_data;
    qx::Wnd* m_pView;
    qx::HidBackend& m_hid;
    LinkUi& m_ui;
    NetSide& m_net;
    LinkTimings m_timings;
    CKTVCommand m_KTVCommand;

    std::thread m_pIoThread;
    qx::Event m_resume; // ends a suspension
    std::atomic<long> m_nPasses{0};
    int m_nLinkLost = 0; // user-interface thread only
    std::atomic<long> m_nNetExchanges{0};

    mutable std::mutex m_deviceMutex;
    std::shared_ptr<qx::HidDevice> m_pDevice; // the open device, or none

    std::unique_ptr<qx::DeviceArrivalSource> m_pArrival;

    InFlight m_flight;
    CReplyAssembler m_reply; // the normal exchange's, filled without the lock

    CUpdateFile m_update;
    // The TCP client's receive time-out is one slice (the firmware reader
    // keeps its budgets itself). I/O thread during an update; the close of
    // the network link puts the usual time-out back.
    bool m_bNetReadSliced = false;
    CClientSocket m_clientSocket;
    CSerialPort m_serial;
};
