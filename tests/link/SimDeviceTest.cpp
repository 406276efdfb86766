// The simulated device answers the program's own frames as the device does.
#include "LinkTestUtil.h"
#include "model/PresetStore.h"
#include "model/state/ModelState.h"
#include "model/state/WireState.h"
#include "sim/SimDevice.h"

using namespace linktest;
using qxsim::SimDevice;
using qxsim::SimFault;

namespace {

// Feeds the simulated device frames made by the program's own builders and compares its replies,
// log and state with known bytes. Requests go in through Feed or FeedReport in pieces of varying
// size, and replies come out one at a time through TakeReply in the order of the requests. The
// device keeps its state between requests, so the tests set fields, send a request and then look
// at both the reply and what changed. The last test makes it misbehave through faults with counts
// and filters.
class SimDeviceTest : public LinkTest
{
protected:
    void Send(SimDevice& sim, const SendData& packet, int chunk)
    {
        // The last piece may be shorter. A 312-byte frame in chunks of 64 goes in as four full
        // pieces and one of 56; a chunk of 400 takes it whole.
        const Bytes frame = FrameOf(packet);
        for (std::size_t at = 0; at < frame.size(); at += std::size_t(chunk))
            sim.Feed(std::span(frame).subspan(at, std::min<std::size_t>(std::size_t(chunk), frame.size() - at)));
    }
};

TEST_F(SimDeviceTest, TakesFramesInAnyChunking)
{
    // A payload that holds the preamble must not restart the scan.
    for (int k = 0; k < 8; ++k)
        g_CurPresetImage.Output(3)[std::size_t(k)] = Hex("71 71 71 EE 71 71 71 EE")[std::size_t(k)];
    SimDevice sim;
    const auto block = BuildBlockWrite(0, 4, 3, 1);
    const auto read = BuildSystemRead(204, 0);
    for (int chunk : {1, 7, 64, 400}) {
        SCOPED_TRACE(chunk);
        // The block is emptied for each chunk size, so the comparison below cannot pass on data
        // left by the round before.
        sim.current.Clear();
        sim.ClearLog();
        // The two 71 bytes begin a preamble that is never completed; the scan must give it up and
        // still find the real one.
        sim.Feed(Hex("00 71 71 00x5")); // noise and report padding
        Send(sim, *block, chunk);
        Send(sim, *read, chunk);
        ASSERT_EQ(sim.Log().size(), 2u);
        EXPECT_EQ(sim.Log()[0].n, 296);
        EXPECT_TRUE(std::equal(sim.current.Output(3).begin(), sim.current.Output(3).end(), g_CurPresetImage.Output(3).begin()));
        // The byte before AA is the XOR of the bytes from index 4 on: 51^01^04^03 = 57 here, and
        // 53^01^09^CC^01 = 96 in the next reply.
        EXPECT_EQ(sim.TakeReply(), Hex("71 71 71 EE 51 01 00 04 03 00 00 00 00 00 57 AA"));
        EXPECT_EQ(sim.TakeReply(), Hex("71 71 71 EE 53 01 00 09 CC 00 00 00 01 00 00 96 AA"));
        EXPECT_FALSE(sim.HasReply());
    }

    // A USB output report: byte 0 is the report id.
    block->Rewind();
    sim.ClearLog();
    // Each call puts the next report into g_byHidOutReport until the frame is used up. The reports
    // together must make one request.
    while (block->NextHidReport())
        sim.FeedReport(g_byHidOutReport);
    EXPECT_EQ(sim.Log().size(), 1u);
    EXPECT_EQ(sim.BadCount(), 0);
}

TEST_F(SimDeviceTest, CountsBadAndUnexpectedRequests)
{
    SimDevice sim;
    Bytes bad = FrameOf(*BuildSystemRead(4, 0));
    // One flipped bit spoils the frame, which is counted and left unanswered. The well-formed but
    // impossible requests below do get an answer, 0x51.
    bad[22] ^= 1;
    sim.Feed(bad);
    EXPECT_EQ(sim.BadCount(), 1);
    EXPECT_FALSE(sim.HasReply());

    // Remembered so that the two refused writes can be shown to have left the current block alone
    // at this byte.
    const BYTE before = sim.current.bytes[2024];
    sim.Feed(FrameOf(*BuildReadRequest(7, 4, 0, 0))); // no preset 7
    sim.Feed(qxsim::MakeReply(0xA1, 0, 4, 8, 0, Bytes(8, 1)));  // no output 8
    sim.Feed(qxsim::MakeReply(0xA1, 0, 4, 0, 0, Bytes(20, 1))); // no such length
    EXPECT_EQ(sim.UnexpectedCount(), 3);
    EXPECT_EQ(sim.current.bytes[2024], before);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(sim.TakeReply()[4], 0x51);
}

TEST_F(SimDeviceTest, AnswersReadsFromItsOwnState)
{
    SimDevice sim;
    sim.item2 = {4, 1, 0, 0, 2, 0, 0, 0};
    sim.status[3] = 9;
    sim.stored[1].bytes[0] = 'B';
    sim.stored[1].Input(2)[0] = 0x42;

    sim.Feed(FrameOf(*BuildItemWrite(7, 0, 0)));
    const Bytes status = sim.TakeReply();
    ASSERT_EQ(status.size(), 32u);
    // The 16 data bytes are the first 14 of status followed by item2[0] and item2[4], here 04 and
    // 02. With 14 bytes before them and 2 after, the reply is 32 long.
    EXPECT_EQ(Bytes(status.begin() + 14, status.begin() + 30), Hex("00 00 00 09 00x10 04 02"));

    // Presets are numbered from 1 here, so preset 2 is stored[1] and its 'B' comes back as 42.
    sim.Feed(FrameOf(*BuildSystemRead(0, 2)));
    const Bytes name = sim.TakeReply();
    EXPECT_EQ(Bytes(name.begin() + 6, name.begin() + 7), Hex("02"));
    EXPECT_EQ(Bytes(name.begin() + 14, name.begin() + 30), Hex("42 20x14 00"));

    // A recall read makes the stored block current and the preset the one
    // selected (item 52); a 0x77 read changes nothing.
    sim.item52 = 5;
    // With a last argument of 0 the stored data is returned but current and item52 stay as they
    // were; item52 is 5 so that a change to 2 would show. The second request passes 1 and changes
    // both.
    sim.Feed(FrameOf(*BuildReadRequest(2, 3, 2, 0)));
    EXPECT_NE(sim.current.Input(2)[0], 0x42);
    EXPECT_EQ(sim.TakeReply()[14], 0x42);
    EXPECT_EQ(sim.item52, 5);
    sim.Feed(FrameOf(*BuildReadRequest(2, 3, 2, 1)));
    EXPECT_EQ(sim.current.Input(2)[0], 0x42);
    const Bytes recall = sim.TakeReply();
    EXPECT_EQ(recall[9], 0);
    EXPECT_EQ(recall.size(), 304u);
    sim.Feed(FrameOf(*BuildSystemRead(52, 0)));
    EXPECT_EQ(sim.TakeReply()[14], 2) << "the recalled preset is the one selected";
}

TEST_F(SimDeviceTest, FaultKnobs)
{
    SimDevice sim;
    // Each knob counts the requests it matches.
    sim.AddFault({SimFault::kSilence, 2});
    sim.AddFault({SimFault::kStrayBefore, -1, [](const qxsim::SimRequest& r) { return r.wire8 == 5; }, 0, Hex("71 5A")});
    const Bytes read4 = FrameOf(*BuildSystemRead(4, 0));
    sim.Feed(read4);
    sim.Feed(read4);
    EXPECT_FALSE(sim.HasReply());
    sim.AddFault({SimFault::kOversize, 1, [](const qxsim::SimRequest& r) { return r.wire8 == 4; }, 1000});
    sim.Feed(read4);
    const Bytes oversize = sim.TakeReply();
    EXPECT_EQ(oversize.size(), 1016u);
    // The length field has its low byte first: E8 03 is 0x03E8, or 1000, and the whole reply is 16
    // bytes longer.
    EXPECT_EQ(Bytes(oversize.begin() + 12, oversize.begin() + 14), Hex("E8 03"));
    sim.Feed(read4);
    EXPECT_EQ(sim.TakeReply().size(), 16u + 11u);
    sim.Feed(FrameOf(*BuildSystemRead(5, 0)));
    const Bytes stray = sim.TakeReply();
    EXPECT_EQ(Bytes(stray.begin(), stray.begin() + 6), Hex("71 5A 71 71 71 EE"));
}

} // namespace
