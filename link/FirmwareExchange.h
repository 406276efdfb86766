#pragma once
// The firmware exchanges: what the I/O thread runs in its firmware branch
// while an update owns the link, over USB and over TCP. A pass takes the head
// update packet (the update file builds the next ones whenever the queue is
// empty), counts the attempt, writes the packet and reads its reply within
// the budget of its code. The handshake is no frame on the wire: its pattern
// is flooded for a while and the packet then popped. After the apply frame
// (0x36) the device restarts: over USB it is opened again wherever it comes
// back; over TCP a lost connection is made again and the packet sent again.
//
// The firmware update (FirmwareUpdate) owns one and hands it the link's
// firmware passes and what the link tells of its closes. The exchange reaches
// the device only through UpdateLink and NetSide, and builds packets from the
// update's file; all of them outlive it.
//
// Threads. UsbHexExchange and NetHexExchange run on the I/O thread. They take
// g_csSendQueue around their queue steps only (build, peek, pop, rewind,
// feeding a reply), never across a wait or a transfer, and every wait of
// theirs gives up at once when the thread is to end, and then posts nothing;
// a failure suspends the thread and posts WM_LINK_LOST (0, 0) once.
// ForgetCodeInHand and OnNetLinkClosing run on the user-interface thread, the
// latter once the I/O thread has ended. The code in hand is written by the
// I/O thread and read on any thread (a removal of the device): atomic.
#include <atomic>

class SendData;
class UpdateFile;
class NetSide;
class PendingQueue;
class UpdateLink;
struct LinkTimings;
namespace qx {
class HidDevice;
class Wnd;
} // namespace qx

class FirmwareExchange
{
public:
    // link: the device's side; command and timings: the link's; file: the
    // update's, which builds the packets; view: where a failure is posted.
    FirmwareExchange(UpdateLink& link, PendingQueue& command, const LinkTimings& timings, NetSide& net,
                     UpdateFile& file, qx::Wnd* view);
    FirmwareExchange(const FirmwareExchange&) = delete;
    FirmwareExchange& operator=(const FirmwareExchange&) = delete;

    // One firmware exchange over USB or over TCP (I/O thread).
    int UsbHexExchange();
    int NetHexExchange();

    // Command code of the update packet in hand: it stays 0x36 through the
    // pause and the reopen after the apply frame, while the head is already
    // the next packet.
    int CodeInHand() const { return m_nCurUpdateCode.load(); }
    // No packet in hand (an update starts over, or the link closed).
    void ForgetCodeInHand() { m_nCurUpdateCode = 0; }
    // The TCP link is about to close: the client gets its usual receive
    // time-out back if the reader changed it.
    void OnNetLinkClosing();

private:
    int UsbWriteHexReport();
    int UsbReadHexReport();
    int NetWriteHexPacket();
    int NetReadHexReply();
    // The firmware exchange cannot go on: the thread suspends and
    // WM_LINK_LOST (0, 0) is posted, once.
    void FailUpdateExchange();
    // The head packet for a firmware writer (holding g_csSendQueue): built
    // when the queue is empty; a head that is no update packet is dropped.
    SendData* FirmwareHead();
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
    NetSide& m_net;
    UpdateFile& m_file; // the update's
    qx::Wnd* m_pView;
    // The TCP client's receive time-out is one slice (the firmware reader
    // keeps its budgets itself). I/O thread during an update; the close of
    // the network link puts the usual time-out back.
    bool m_bNetReadSliced = false;
    // Written by the I/O thread, read by the user-interface thread.
    std::atomic<int> m_nCurUpdateCode{0};
};
