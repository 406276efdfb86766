#pragma once
// The command object: the pending queue of outgoing packets and the reply
// assembler and dispatcher.
//
// Transports hand whatever they received to a feed (USB in 64-byte report
// payloads, TCP in runs, serial a byte at a time). The assembler finds
// 71 71 71 EE, collects the frame behind it and checks its end byte and
// checksum; the dispatcher then acts on its type: Q pops the head packet,
// R rewinds it for a resend, S carries data into the model's images and
// system payloads through the state read's stores (model/StateRead.h) and
// pops it. The stored reply frame starts at the EE byte:
//
//   wire  frame  content
//      3    [0]  EE
//      4    [1]  type: Q 0x51, R 0x52, S 0x53
//      5    [2]  device address
//      6    [3]  preset (echoed)
//      7    [4]  class
//      8    [5]  channel, system item or firmware code
//      9    [6]  item byte (echoed; 0x77 marks a stored-preset read)
//     12    [9]  n, little-endian (and [10])
//     14   [11]  n data bytes
//   14+n [11+n]  XOR of wire bytes 4 .. 13+n
//   15+n [12+n]  AA
//
// Threads: everything here runs on the thread that received the bytes, which
// holds g_csSendQueue around every feed and every dispatch; producers hold it
// around every build-and-append. The I/O thread's normal exchange assembles
// its replies in an assembler of its own without the lock and hands a
// complete frame to DispatchReply under it. The model's stores take the
// model lock; notices are posted after it is released. Nothing here waits for, or
// touches, a window.
#include "link/ReplyAssembler.h"
#include "link/SendDataQueue.h"
#include "platform/Sync.h"
#include "platform/WinTypes.h"

#include <QString>
#include <atomic>
#include <memory>

namespace qx { class Wnd; }

// The USB input report (byte 0 the report id, bytes 1..64 data) and the TCP
// receive buffer, filled by the transports before they call the feeds.
extern BYTE g_byHidInReport[kHidReportSize];
extern BYTE g_byNetRecvBuf[kReplyBufferSize];

// Reply types.
constexpr BYTE kReplyAck = 0x51;    // 'Q'
constexpr BYTE kReplyResend = 0x52; // 'R'
constexpr BYTE kReplyData = 0x53;   // 'S'

// Firmware command codes of update packets.
namespace FirmwareCode {
constexpr int kHexApply = 0x36;
constexpr int kHexStart = 0x37;
constexpr int kHexData = 0x38;
constexpr int kHexEnd = 0x39;
constexpr int kDspRequestInfo = 0x3A;
constexpr int kDspUpdateStart = 0x3B;
} // namespace FirmwareCode
// Command code of the firmware update's handshake packet.
constexpr int kFirmwareHandshake = 255;

class PendingQueue
{
public:
    PendingQueue();
    ~PendingQueue();
    PendingQueue(const PendingQueue&) = delete;
    PendingQueue& operator=(const PendingQueue&) = delete;

    // The window the dispatcher reports to (none: notices are dropped).
    void SetView(qx::Wnd* view) { m_pView = view; }
    qx::Wnd* GetView() const { return m_pView; }

    // ---- Queue ----
    void AddPacket(std::unique_ptr<SendData> packet);
    int GetPacketCount() const { return int(m_queue.size()); }
    // The head packet, or nullptr when the queue is empty.
    SendData* GetHeadPacket() const { return m_queue.empty() ? nullptr : m_queue.front().get(); }
    // Deletes the head packet, zeroes g_bySendStatus and clears the serial
    // transport's packet in flight. An empty queue stays as it is.
    void PopPacket();
    // Deletes every packet and resets the assembler; a new generation of
    // the queue begins.
    void ClearPackets();
    // Counts the queue's clears. An exchange that ran without the lock
    // dispatches its reply only while the generation it took its packet in
    // lasts: a late reply to a packet that was cleared meanwhile does nothing.
    unsigned Generation() const { return m_nGeneration.load(); }
    void RewindHead();
    void MarkHeadResend();

    // ---- Feeds (each returns what AssembleReply returns) ----
    // Report bytes 1..64 of g_byHidInReport; 1 and nothing done while the USB
    // read side is closed or length is 0.
    int OnUsbReport(int length);
    // count bytes (1..400) of g_byNetRecvBuf; any other count assembles nothing.
    int OnNetBytes(int count);
    int OnSerialByte(BYTE byte);

    // Assembles count bytes of the staging buffer. 1 when they completed a
    // frame that was accepted and handled as anything but R; 0 otherwise
    // (frame incomplete or rejected, or R).
    int AssembleReply(int count);
    // Whether the frame the last AssembleReply completed was an accepted R
    // (the head packet was rewound and must be written again).
    bool LastWasResend() const { return m_bLastWasResend; }
    BYTE* StagingBuffer() { return m_byStaging; }
    // Checks and dispatches a frame assembled elsewhere (the I/O thread's own
    // assembler, filled without the lock), as AssembleReply does its own;
    // the assembler is left as the dispatch leaves the frame. Hold
    // g_csSendQueue.
    int DispatchReply(ReplyAssembler& reply);

    // ---- Dispatch ----
    int CmdCallback();
    void OnDataReply();
    bool OnInputBlockReply();
    bool OnOutputBlockReply();
    bool OnSystemReply();
    void UpDataPGRange();
    int NotifyLongDone(int ack);
    // Not synced, nothing stored.
    void ResetAssembler();
    // The device confirmed the end of a firmware update (TCP firmware reader).
    void FinishUpdate();

    // The update bar's position as last set; the firmware update sets it to
    // 0 when it starts.
    void SetUpdatePos(int pos) { m_nUpdatePos = pos; }
    int GetUpdatePos() const { return m_nUpdatePos; }
    int GetSumPos() const { return m_nSum_Pos; }
    // Before an update starts: the bar's position, the confirmed packets and
    // the data stage back to 0.
    void ResetUpdateProgress();

    // Assembler state.
    int GetWriteIndex() const { return m_assembler.WriteIndex(); }
    bool IsSynced() const { return m_assembler.IsSynced(); }

private:
    void AcceptFrame(); // write index and synced flag to 0, pop the head
    void Post(UINT msg, WPARAM wParam, LPARAM lParam) const;
    const BYTE* Data() const { return m_assembler.Frame() + kDataStart; }
    // The 16-bit value at a wire offset of the kept frame.
    int Word(int wire) const;
    // Shows an update stage: the text (when not empty) and the bar position,
    // while the link is not paused.
    void ShowUpdate(int pos, const QString& text);

    static constexpr int kDataStart = ReplyFrame::Stored(ReplyFrame::kData);

    std::atomic<qx::Wnd*> m_pView{nullptr};
    SendDataQueue m_queue;

    std::atomic<unsigned> m_nGeneration{0};
    ReplyAssembler m_assembler;
    BYTE m_byStaging[kReplyBufferSize] = {};
    int m_nDataPos = kDataStart;
    int m_nDataLen = 0;
    int m_nType = 0;
    int m_nClass = 0;
    int m_nPreset = 0;
    int m_nChannel = 0;  // wire 8: channel, system item or firmware code
    int m_nItemByte = 0; // wire 9
    BYTE m_bySum = 0;
    int m_bDataStage = 0; // a firmware update is in its data stage
    int m_nSum_Pos = 0;   // acknowledged firmware packets
    std::atomic<int> m_nUpdatePos{0};
    bool m_bLastWasResend = false;
};

// The command object of the main view.
extern PendingQueue* g_pPendingQueue;
// Guards the pending queue: held around every build-and-append, every queue
// step of an exchange and every dispatch, never across a wait or the wire.
// Lock order: this, then the model lock.
extern qx::RecursiveLock g_csSendQueue;
