#pragma once
// The firmware update as the link runs it: the update file (its chooser, its
// loader and the packets built from it), opening the update link (at once,
// or through the update dialog's poller), the firmware exchanges over USB
// and over TCP that the I/O thread runs in its firmware branch, and the end
// or failure of an update. The link controller owns one (Update ()),
// dispatches the update's messages to it and wires it both ways: the update
// drives the link only through UpdateLink (start, stop, close, connect,
// reopen, the open device and its reports), and the link sees the update only
// as its FirmwareSide (the firmware passes, a failure or a close of the link,
// the code in hand).
//
// Threads. The file is chosen and loaded on the user-interface thread before
// any link is touched. The exchanges (UsbHexExchange, NetHexExchange and what
// they call) run on the I/O thread and build the packets a step at a time
// whenever the queue is empty; they take g_csSendQueue around their queue
// steps only (build, peek, pop, rewind, feeding a reply), never across a
// wait or a transfer, and every wait of theirs gives up at once when the
// thread is to end, and then posts nothing. OpenUpdateLink makes its
// transport attempts on the update dialog's poller thread while nothing else
// opens a link; everything else runs on the user-interface thread. While
// g_bFirmwareMode is set only the update's builders add packets. The code in
// hand is written by the I/O thread and read by the user-interface thread (a
// removal of the device): atomic.
#include "link/FirmwareSide.h"
#include "link/UpdateFile.h"
#include "platform/WinTypes.h"

#include <QString>
#include <atomic>

class PendingQueue;
class CSendData;
class LinkUi;
class UpdateLink;
struct LinkTimings;
class NetSide;
namespace qx {
class HidDevice;
class Wnd;
} // namespace qx

class CFirmwareUpdate : public FirmwareSide
{
public:
    // link: what the update drives; command and timings: the link's; view:
    // where the update's notices are posted. All of them outlive the update.
    CFirmwareUpdate(UpdateLink& link, PendingQueue& command, const LinkTimings& timings, LinkUi& ui, NetSide& net,
                    qx::Wnd* view);
    CFirmwareUpdate(const CFirmwareUpdate&) = delete;
    CFirmwareUpdate& operator=(const CFirmwareUpdate&) = delete;

    // ---- The update file ----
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
    CUpdateFile& File() { return m_file; }

    // ---- Opening the update link ----
    // Before an update link is started: the update bar's position, the
    // confirmed packet count, the data stage, the code in hand and the last
    // status text start over.
    void PrepareUpdate();
    // The update link at once: over USB to path (which must be free), or over
    // TCP (the module reachable and connected); opened, the link starts in
    // firmware mode (1), else 0.
    int ConnectUsbForUpdate(const QString& path);
    int ConnectNetForUpdate();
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
    // The WiFi watch holds the module for reachable.
    bool IsModuleReachable();
    // The dialog closes with no update running: a link its opener opened
    // is closed (device and mark, or socket), and no link type stays behind.
    // A link that is up is left alone.
    void CloseUnusedUpdateLink();

    // ---- The end of an update ----
    // WM_UPDATE_DONE (lParam 57; any other is ignored): the link stopped
    // and closed, the success box.
    void OnUpdateDone(LPARAM lParam);
    // WM_UPDATE_LINK_FAILED: the boxes of the link that did not open, and no
    // link type stays behind.
    void OnUpdateLinkFailed();
    // The user gives the update up: the link closes, the failure box.
    void AbortUpdate();
    // A failed update: the warning, also in the update dialog.
    void ReportUpdateFailed(const QString& cn, const QString& en);

    // ---- The exchanges (I/O thread, firmware branch) ----
    int UsbHexExchange() override;
    int NetHexExchange() override;
    int UsbWriteHexReport();
    int UsbReadHexReport();
    int NetWriteHexPacket();
    int NetReadHexReply();

    // ---- What the link tells the update ----
    // The failure's warning, also in the update dialog.
    void OnLinkFailed() override;
    // The TCP client gets its usual receive time-out back if the reader
    // changed it.
    void OnNetLinkClosing() override;
    // No packet in hand.
    void OnLinkClosed() override;
    // Command code of the update packet in hand: it stays 0x36 through the
    // pause and the reopen after the apply frame, while the head is already
    // the next packet.
    int CodeInHand() const override { return m_nCurUpdateCode.load(); }

private:
    // Opened: an empty queue, firmware mode (with the network link's state
    // set for a TCP link), the link started.
    void StartFirmwareLink(bool net);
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
    // Closes the update's TCP connection and empties the reply assembler:
    // half a reply on it never meets the next connection's bytes.
    void DropNetConnection();
    // The handshake floods (the writers' code 255): 0, the packet popped
    // once the flood's time is up.
    int UsbHandshake(qx::HidDevice& device);
    int NetHandshake();

    UpdateLink& m_link;
    PendingQueue& m_command;      // the link's
    const LinkTimings& m_timings; // the link's
    LinkUi& m_ui;
    NetSide& m_net;
    qx::Wnd* m_pView;
    CUpdateFile m_file;
    // The TCP client's receive time-out is one slice (the firmware reader
    // keeps its budgets itself). I/O thread during an update; the close of
    // the network link puts the usual time-out back.
    bool m_bNetReadSliced = false;
    // Written by the I/O thread, read by the user-interface thread.
    std::atomic<int> m_nCurUpdateCode{0};
};
