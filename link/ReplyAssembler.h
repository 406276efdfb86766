#pragma once
// The reply assembler: finds 71 71 71 EE in the bytes it is fed, keeps the
// frame behind it (from the EE byte on) and says when the frame is as long as
// its length field declares. It checks nothing else; the command object
// checks and dispatches the frame.
//
// It has no lock of its own and belongs to one thread at a time: the command
// object's own one to whoever feeds it holding g_csSendQueue, the I/O
// thread's normal exchange its own, which it fills without the lock.
#include "platform/WinTypes.h"

constexpr int kReplyBufferSize = 400; // the largest reply, an output block, is 309 stored bytes

// The reply frame's fields, by wire offset (see the table above). The
// assembler keeps the frame from the EE byte on: Stored() gives the index of a
// wire byte in the kept frame.
struct ReplyFrame
{
    static constexpr int kStoredFrom = 3; // the EE byte
    static constexpr int Stored(int wire) { return wire - kStoredFrom; }

    static constexpr int kType = 4;
    static constexpr int kAddress = 5;
    static constexpr int kPreset = 6;
    static constexpr int kClass = 7;
    static constexpr int kChannel = 8; // channel, system item or firmware code
    static constexpr int kItem = 9;    // the request's item byte, echoed
    static constexpr int kLength = 12; // n, little-endian
    static constexpr int kData = 14;

    static constexpr int kOverhead = 13; // kept bytes besides the data (16 on the wire)
};

// Marks in g_bySendStatus that the assembler and the dispatcher set.
namespace SendStatus {
constexpr int kComplete = 1; // a complete frame went to the check
constexpr int kBad = 5;      // a frame failed the check or its length
constexpr int kMark = 10;    // u16: a 0x71 arrived
} // namespace SendStatus

class ReplyAssembler
{
public:
    // Feeds count bytes (0..400); true when they completed a frame, which
    // Frame() then holds (Length() bytes). Whatever follows it in the same
    // feed is dropped. A frame that declares more than 400 bytes is dropped
    // and the search starts again.
    bool Feed(const BYTE* bytes, int count);
    // Not synced, nothing kept.
    void Reset();
    // The next frame starts afresh (the preamble count and the declared
    // length stay, as after a handled frame).
    void Restart()
    {
        m_nWriteIndex = 0;
        m_bSynced = false;
    }

    const BYTE* Frame() const { return m_byFrame; }
    int Length() const { return m_nExpected; }
    int WriteIndex() const { return m_nWriteIndex; }
    bool IsSynced() const { return m_bSynced; }

private:
    BYTE m_byFrame[kReplyBufferSize] = {};
    int m_nExpected = 0; // stored frame length, n + 13, once n is in
    int m_nPreamble = 0; // consecutive 0x71 bytes seen
    int m_nWriteIndex = 0;
    bool m_bSynced = false;
};
