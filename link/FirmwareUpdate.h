#pragma once
// The firmware update as the user runs it: the update file (its chooser, its
// loader and the packets built from it), opening the update link (at once,
// or through the update dialog's poller), and the end or failure of an
// update. The exchanges with the device during an update are a part of
// their own (FirmwareExchange), which the update owns and hands the link's
// firmware passes to. The link controller owns the update (Update ()),
// dispatches the update's messages to it and wires it both ways: the update
// drives the link only through UpdateLink (start, stop, close, connect,
// reopen, the open device and its reports), and the link sees the update
// only as its FirmwareSide (the firmware passes, a failure or a close of the
// link, the code in hand).
//
// Threads. The file is chosen and loaded on the user-interface thread before
// any link is touched. OpenUpdateLink makes its transport attempts on the
// update dialog's poller thread while nothing else opens a link; the
// firmware passes (UsbHexExchange, NetHexExchange) run on the I/O thread,
// inside the exchange; CodeInHand is read on any thread; everything else
// runs on the user-interface thread. While g_bFirmwareMode is set only the
// update's builders add packets (BuildNextUpdatePacket and the exchange's
// own, which hold g_csSendQueue).
#include "link/FirmwareExchange.h"
#include "link/FirmwareSide.h"
#include "link/UpdateFile.h"
#include "platform/WinTypes.h"

#include <QString>

class PendingQueue;
class LinkUi;
class UpdateLink;
struct LinkTimings;
class NetSide;
namespace qx {
class Wnd;
}

class FirmwareUpdate : public FirmwareSide
{
public:
    // link: what the update drives; command and timings: the link's; view:
    // where the update's notices are posted. All of them outlive the update.
    FirmwareUpdate(UpdateLink& link, PendingQueue& command, const LinkTimings& timings, LinkUi& ui, NetSide& net,
                    qx::Wnd* view);
    FirmwareUpdate(const FirmwareUpdate&) = delete;
    FirmwareUpdate& operator=(const FirmwareUpdate&) = delete;

    // ---- The update file ----
    // A file the loader accepted is remembered as a chosen one is (its whole
    // path in g_strUpdateFile, its folder kept, the settings saved), so that
    // a path typed into the update dialog is not forgotten.
    // The file chooser (LinkUi::ChooseUpdateFile, in the folder of the last
    // chosen file): the path goes into g_strUpdateFile; 1 for a ".bin" file,
    // whose folder is kept and saved (LinkUi::SaveDspMcuSettings), else 0.
    BOOL BrowseUpdateFile();
    // Loads and checks g_strUpdateFile. A file that cannot be read, is too
    // large or whose parts do not fit their tags shows "Update file error!"
    // with the file and the reason below it (not found, no permission, too
    // large, not an update file), leaves nothing loaded (no packet, not even
    // the handshake) and returns 0; an unreadable one also clears
    // g_strUpdateFile. Success sets g_nUpdateProgressRange and
    // the view's bar. The argument is not used.
    BOOL LoadUpdateFile(int unused = 1);
    // Queues the next update packet or packets (holds g_csSendQueue); the
    // number queued.
    int BuildNextUpdatePacket();
    UpdateFile& File() { return m_file; }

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
    // and closed, the success box. This and a failure (ReportUpdateFailed)
    // first tell the UI that the update has ended (LinkUi::UpdateEnded).
    void OnUpdateDone(LPARAM lParam);
    // WM_UPDATE_LINK_FAILED: the boxes of the link that did not open, and no
    // link type stays behind.
    void OnUpdateLinkFailed();
    // The user gives the update up: the link closes, the failure box.
    void AbortUpdate();
    // A failed update: the warning, also in the update dialog.
    void ReportUpdateFailed();

    // ---- The link's side (FirmwareSide) ----
    // The firmware passes of the I/O thread: the exchange's.
    int UsbHexExchange() override;
    int NetHexExchange() override;
    // The failure's warning, also in the update dialog.
    void OnLinkFailed() override;
    // The exchange gives the TCP client its usual receive time-out back.
    void OnNetLinkClosing() override;
    // No packet in hand.
    void OnLinkClosed() override;
    // The exchange's code of the update packet in hand.
    int CodeInHand() const override { return m_exchange.CodeInHand(); }

private:
    // The loaded file remembered (see "The update file" above).
    void RememberUpdateFile();
    // Opened: an empty queue, firmware mode (with the network link's state
    // set for a TCP link), the link started.
    void StartFirmwareLink(bool net);

    UpdateLink& m_link;
    PendingQueue& m_command; // the link's
    LinkUi& m_ui;
    NetSide& m_net;
    qx::Wnd* m_pView;
    UpdateFile m_file;
    // Builds its packets from m_file, built before it.
    FirmwareExchange m_exchange;
};
