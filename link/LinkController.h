#pragma once
// The device link as the main view runs it: the I/O thread and its control,
// the USB transport with device discovery and the marks that keep two copies
// of the program off one device, the link's lifecycle (connect, identity
// check, state read, close) and the send operations of the view. The view
// owns one controller and forwards to it under the same names.
//
// Threads. Everything here runs on the user-interface thread, except the
// thread procedure (DeviceIoThread) with the exchanges it runs (UsbExchange,
// UsbWriteReport, UsbReadReport, OnUsbReport, NetExchange, NetWritePacket,
// NetReadReply, the firmware exchanges, and OpenUsbDevice / ReopenUsb when an
// exchange finds the device closed). The I/O thread holds
// g_csSendQueue around each normal exchange; the user-interface thread holds
// it while it builds and queues packets. The I/O thread never waits for the
// user-interface thread: what it has to say it posts to the view.
// Never call StopLink holding g_csSendQueue: the thread may be waiting for
// it, and the join would never return (asserted).
#include "link/KTVCommand.h"
#include "link/LinkTimings.h"
#include "platform/Sync.h"
#include "platform/WinTypes.h"

#include <QString>
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

class CKTV_Data;
class LinkUi;
class NetSide;
namespace qx {
class DeviceArrivalSource;
class HidBackend;
class HidDevice;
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
    // WM_NET_CONNECTED, WM_SEND_PROGRESS); false for any other message.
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
    // Passes of the thread loop so far.
    long PassCount() const { return m_nPasses.load(); }
    void DeviceIoThread();
    int UsbExchange();
    // The firmware update's exchanges (filled in by the update).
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
    int OnUsbReport(int length);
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
    // The normal exchange over TCP (I/O thread, holding g_csSendQueue):
    // write the head packet, then read until its reply is handled.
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
    // WiFi watch ends with its thread.
    void ExitLink();
    // What every connect does before it queues the handshake: an empty
    // queue, no change pending, the transfer count at 0, the link up.
    void PrepareConnect();

    // ---- Send operations ----
    void SendCommand(int item, int arg);
    void MuteForTransfer(int restore);
    void SetSysItem5Pending(int on);
    void SetSysItem2Pending(int on);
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

private:
    std::shared_ptr<qx::HidDevice> Device() const;
    void SetDevice(std::shared_ptr<qx::HidDevice> device);
    void CloseDevice();
    // Posts WM_LINK_LOST once per loss: only when it clears g_bUsbRunning.
    void LoseUsbLink();
    // Reads one report's data into g_byHidInReport within timeoutMs, in
    // slices; 1 a report, 0 a time-out, -1 an error, kAbandoned when the
    // thread is to end or the transport stopped.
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
};
