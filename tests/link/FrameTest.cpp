// Send frames byte for byte, USB chunking and the pending queue.
#include "LinkTestUtil.h"
#include "link/LinkRuntime.h"
#include "model/ModelLifecycle.h"
#include "model/OutputGroups.h"
#include "model/PresetStore.h"
#include "model/SharedGlobals.h"
#include "model/SystemItems.h"
#include "model/OutputRecord.h"
#include "model/state/ModelState.h"
#include "model/state/WireState.h"

#include <functional>

using namespace linktest;

namespace {

// In this notation 00x8 stands for eight zero bytes. The frame has a 14-byte header, with the
// payload length in bytes 12 and 13, low byte first, then the payload, a checksum and AA. The
// checksum is the XOR from byte 4 to the payload's end: A2^01^09^03^08 = A1.
const char* const kPoll = "71 71 71 EE A2 01 00 09 03 00 00 00 08 00 00x8 A1 AA";

// Both steps are functions because they must run after the loop has reset the model, not while the
// table is being made.
struct FrameCase {
    const char* name;
    std::function<void()> setUp; // model state before the build
    std::function<std::unique_ptr<SendData>()> build;
    const char* expected;
};

class FrameTest : public LinkTest
{
};

TEST_F(FrameTest, BuildersMakeExactFrames)
{
    // Outputs 2 and 6 get the same group number, and the group table is then rebuilt from the
    // changed images.
    auto linkOutputs2And6 = [] {
        OutputRecord::Bytes(g_OutImage[2], OutputRecord::kGroup)[0] = 1;
        OutputRecord::Bytes(g_OutImage[6], OutputRecord::kGroup)[0] = 1;
        BuildGroupTable({});
    };
    // The two band rows differ only in byte 10, 01 against 00, and so in the checksum, 1B against
    // 1A. In the BuildReadRequest rows byte 9 is 00 for a stored preset with last argument 1, and
    // 77 otherwise.
    const FrameCase cases[] = {
        {"handshake read", {}, [] { return BuildSystemRead(204, 0); },
         "71 71 71 EE A2 01 00 09 CC 00 00 00 08 00 00x8 6E AA"},
        {"identity read", {}, [] { return BuildSystemRead(4, 0); },
         "71 71 71 EE A2 01 00 09 04 00 00 00 08 00 00x8 A6 AA"},
        {"status poll", {}, [] { return BuildItemWrite(7, 0, 0); }, kPoll},
        {"status poll after a block build", [] { (void)BuildBlockWrite(0, 4, 0, 1); },
         [] { return BuildItemWrite(7, 0, 0); }, kPoll},
        {"grouped band", linkOutputs2And6, [] { return BuildItemWrite(4, 2, 5); },
         "71 71 71 EE A1 01 00 04 02 05 01 00 08 00 E8 03 58 02 00 00 00 00 1B AA"},
        {"ungrouped band", {}, [] { return BuildItemWrite(4, 2, 5); },
         "71 71 71 EE A1 01 00 04 02 05 00 00 08 00 E8 03 58 02 00 00 00 00 1A AA"},
        {"default item 5", {}, [] { return BuildSystemWrite(5, 0); },
         "71 71 71 EE A1 01 00 09 05 00 00 00 08 00 3C 00 00 00 00 00 01 00 99 AA"},
        {"default output map", {}, [] { return BuildSystemWrite(6, 0); },
         "71 71 71 EE A1 01 00 09 06 00 00 00 08 00 01 05 07 0B 0F 12 15 18 BF AA"},
        {"stored read", {}, [] { return BuildReadRequest(3, 4, 7, 1); },
         "71 71 71 EE A2 01 03 04 07 00 00 00 08 00 00x8 AB AA"},
        {"current read with recall", {}, [] { return BuildReadRequest(0, 4, 7, 1); },
         "71 71 71 EE A2 01 00 04 07 77 00 00 08 00 00x8 DF AA"},
        {"stored read without recall", {}, [] { return BuildReadRequest(3, 4, 7, 0); },
         "71 71 71 EE A2 01 03 04 07 77 00 00 08 00 00x8 DC AA"},
    };
    for (const FrameCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Every row starts from defaults, groups included, so a link made by an earlier row can't
        // set the flag in a later one.
        ResetGlobalData();
        InitAllData();
        BuildGroupTable({});
        if (c.setUp)
            c.setUp();
        const auto packet = c.build();
        ASSERT_TRUE(packet);
        EXPECT_EQ(FrameOf(*packet), Hex(c.expected));
        // These globals point at the newest packet and its buffer without owning them, so they are
        // compared while the packet still lives.
        EXPECT_EQ(g_pLastSendData, packet.get());
        EXPECT_EQ(g_pLastFrame, packet->GetBuffer());
    }
}

TEST_F(FrameTest, LinkFlagFollowsTheItem)
{
    OutputRecord::Bytes(g_OutImage[2], OutputRecord::kGroup)[0] = 1;
    OutputRecord::Bytes(g_OutImage[6], OutputRecord::kGroup)[0] = 1;
    BuildGroupTable({});
    const struct {
        int item;
        BYTE flag;
    } items[] = {{0, 1}, {30, 1}, {31, 0}, {32, 1}, {33, 1}, {34, 0}, {36, 0}};
    // Output 2 is linked in all these builds, so the flag depends on the item alone: 31, 34 and 36
    // go out unflagged.
    for (const auto& it : items)
        EXPECT_EQ(BuildItemWrite(4, 2, it.item)->GetBuffer()[SendFrame::kGroupFlag], it.flag) << "item " << it.item;
    EXPECT_EQ(BuildItemWrite(4, 3, 5)->GetBuffer()[SendFrame::kGroupFlag], 0);
    EXPECT_EQ(BuildBlockWrite(0, 4, 6, 1)->GetBuffer()[SendFrame::kGroupFlag], 1);
    // Channel 2 is linked as an output, but under class 3 the same number sets no flag.
    EXPECT_EQ(BuildBlockWrite(0, 3, 2, 1)->GetBuffer()[SendFrame::kGroupFlag], 0);
}

TEST_F(FrameTest, Item5SendsNoiseOnlyWhenAllowed)
{
    const BYTE stored[] = {0x3C, 0, 0, 9, 0, 0, 1, 0};
    std::ranges::copy(stored, g_bySysItem5.begin());
    // With byte 7 at 0, byte 3 goes out as 0 although 9 is stored. Only the frame is changed; the
    // model keeps its 9.
    auto packet = BuildSystemWrite(5, 0);
    EXPECT_EQ(Bytes(packet->GetBuffer() + 14, packet->GetBuffer() + 22), Hex("3C 00 00 00 00 00 01 00"));
    EXPECT_EQ(g_bySysItem5[3], 9);
    g_bySysItem5[7] = 9;
    packet = BuildSystemWrite(5, 0);
    EXPECT_EQ(packet->GetBuffer()[14 + 3], 0x09);
}

TEST_F(FrameTest, BlockAndSystemWriteSizes)
{
    // Preset numbers in frames count from 1, so preset 3 takes its name from slot 2.
    g_StoredPresets[2].bytes[0] = 'A';
    g_bChangeSent = 0;
    auto name = BuildSystemWrite(0, 3);
    ASSERT_EQ(name->GetLength(), 32);
    EXPECT_EQ(name->GetBuffer()[SendFrame::kPreset], 3);
    EXPECT_EQ(Bytes(name->GetBuffer() + 14, name->GetBuffer() + 30), Hex("41 20x14 00"));
    // Each length is the payload plus 16 bytes of framing: 1, 66 and 8 payload bytes here.
    EXPECT_EQ(BuildSystemWrite(52, 0)->GetLength(), 17);
    EXPECT_EQ(BuildSystemWrite(64, 0)->GetLength(), 82);
    EXPECT_EQ(BuildSystemWrite(65, 0)->GetLength(), 24);
    EXPECT_EQ(g_bChangeSent, 0);

    const struct {
        int cls, channel, length;
    } blocks[] = {{1, 0, 128}, {2, 0, 112}, {3, 5, 304}, {4, 7, 312}};
    for (const auto& b : blocks)
        EXPECT_EQ(BuildBlockWrite(0, b.cls, b.channel, 1)->GetLength(), b.length) << "class " << b.cls;
    EXPECT_EQ(g_bChangeSent, 1);

    g_bChangeSent = 0;
    const auto stored = BuildBlockWrite(2, 4, 0, 0);
    // The 312-byte frame carries 296 payload bytes, 0x128, written low byte first as 28 01.
    EXPECT_EQ(Bytes(stored->GetBuffer() + 12, stored->GetBuffer() + 14), Hex("28 01"));
    EXPECT_EQ(g_bChangeSent, 0);
    // One past output 7 or item 36 the builder returns null, so a caller must check before using
    // the packet.
    EXPECT_FALSE(BuildBlockWrite(0, 4, 8, 1));
    EXPECT_FALSE(BuildItemWrite(4, 0, 37));
}

TEST_F(FrameTest, HidReportsCarryTheFrameInChunks)
{
    auto block = BuildBlockWrite(0, 4, 0, 1);
    const Bytes frame = FrameOf(*block);
    ASSERT_EQ(frame.size(), 312u);
    Bytes carried;
    for (int k = 0; k < 5; ++k) {
        SCOPED_TRACE(k);
        ASSERT_EQ(block->NextHidReport(), 1);
        EXPECT_EQ(g_byHidOutReport[0], 0);
        // 312 bytes make four full chunks of 64 and a last one of 56, each behind report id 0.
        const int n = k < 4 ? 64 : 56;
        carried.insert(carried.end(), g_byHidOutReport + 1, g_byHidOutReport + 1 + n);
        // The report buffer is reused, so the 8 bytes after the last chunk must be zeroed or they
        // would still hold bytes of the fourth.
        EXPECT_EQ(Bytes(g_byHidOutReport + 1 + n, g_byHidOutReport + 65), Bytes(std::size_t(64 - n), 0));
    }
    EXPECT_EQ(carried, frame);
    EXPECT_EQ(block->NextHidReport(), 0);
    block->Rewind();
    ASSERT_EQ(block->NextHidReport(), 1);
    EXPECT_EQ(Bytes(g_byHidOutReport + 1, g_byHidOutReport + 5), Hex("71 71 71 EE"));

    auto read = BuildSystemRead(4, 0);
    EXPECT_EQ(read->NextHidReport(), 1);
    EXPECT_EQ(read->NextHidReport(), 0);

    // 82 bytes split into 64 and 18, which leaves 46 bytes of padding in the second report.
    auto modes = BuildSystemWrite(64, 0);
    EXPECT_EQ(modes->NextHidReport(), 1);
    EXPECT_EQ(modes->NextHidReport(), 1);
    EXPECT_EQ(Bytes(g_byHidOutReport + 1, g_byHidOutReport + 19), Bytes(modes->GetBuffer() + 64, modes->GetBuffer() + 82));
    EXPECT_EQ(Bytes(g_byHidOutReport + 19, g_byHidOutReport + 65), Bytes(46, 0));
    EXPECT_EQ(modes->NextHidReport(), 0);
}

TEST_F(FrameTest, PopLeavesTheNextPacketUnsent)
{
    SendData* first = QueueRead();
    SendData* second = QueueRead();
    EXPECT_EQ(cmd.GetHeadPacket(), first);
    // Dirty the state tied to sending: a chunk position, a status byte and the current-packet
    // pointer. The pop must reset the last two, or they would carry over to the next packet.
    first->NextHidReport();
    g_bySendStatus[3] = 7;
    int marker = 0;
    // Any non-null address will do, since the test only compares the pointer and never reads
    // through it.
    g_pCurSendData = reinterpret_cast<SendData*>(&marker);

    cmd.PopPacket();
    EXPECT_EQ(cmd.GetPacketCount(), 1);
    EXPECT_EQ(cmd.GetHeadPacket(), second);
    EXPECT_EQ(second->GetChunkPos(), 0);
    EXPECT_EQ(g_bySendStatus[3], 0);
    EXPECT_EQ(g_pCurSendData.load(), nullptr);

    // Popping, rewinding or marking an empty queue does nothing.
    cmd.PopPacket();
    // The pop above took the last packet, so this one meets an empty queue.
    cmd.PopPacket();
    cmd.RewindHead();
    cmd.MarkHeadResend();
    EXPECT_EQ(cmd.GetHeadPacket(), nullptr);
}

TEST_F(FrameTest, ClearFreesEveryPacketAndResetsTheAssembler)
{
    for (int k = 0; k < 3; ++k)
        QueueRead();
    // Half an acknowledgement, then the queue is cleared: it never completes.
    const Bytes ack = Hex("71 71 71 EE 51 01 00 04 02 05 00 00 00 00 53 AA");
    EXPECT_EQ(FeedNet(std::span(ack).first(8)), 0);
    cmd.ClearPackets(); // LeakSanitizer checks that all three are freed
    EXPECT_EQ(cmd.GetPacketCount(), 0);
    EXPECT_EQ(cmd.GetWriteIndex(), 0);
    EXPECT_FALSE(cmd.IsSynced());
    // A waiting packet gives the late half something to acknowledge; the count staying at 1 shows
    // that it was not taken.
    QueueRead();
    // These eight bytes hold no 71 71 71 EE header, so without the discarded first half they can't
    // form a frame.
    EXPECT_EQ(FeedNet(std::span(ack).subspan(8)), 0);
    EXPECT_EQ(cmd.GetPacketCount(), 1);
}

} // namespace
