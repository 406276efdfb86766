// The whole exchange against the simulated device, in process and without
// threads: the program's packets go out as USB output reports, the device's
// replies come back as input reports through the assembler.
#include "LinkTestUtil.h"
#include "link/LinkRuntime.h"
#include "model/ChangeMark.h"
#include "model/DeviceData.h"
#include "model/PresetStore.h"
#include "model/ScreenState.h"
#include "model/StateRead.h"
#include "model/SystemItems.h"
#include "model/state/ModelState.h"
#include "model/state/WireState.h"
#include "sim/SimDevice.h"

#include <cstring>
#include <numeric>

using namespace linktest;
using qxsim::SimDevice;

namespace {

// Bounds RunQueue so that a packet that never leaves the queue ends in a failure instead of an
// endless loop. The longest queue built here holds 27 packets: 2 for the identity and 25 for the
// state.
constexpr int kMaxExchanges = 100;
constexpr int kMaxReportsPerReply = 8;

// QueueStateRead fills the queue and keeps a copy of each batch frame in sent. RunQueue then
// drives one exchange after another through ExchangeHead, and ExpectStateRead compares the
// simulator's log and memory with sent and the global model state.
class RoundTripTest : public LinkTest
{
protected:
    void SetUp() override
    {
        LinkTest::SetUp();
        sim = std::make_unique<SimDevice>();
        const char* names[] = {"Rock", "Jazz 2", "Pop", "Night drive", "Classic", "Bass boost 13"};
        for (int p = 0; p < 6; ++p) {
            sim->stored[std::size_t(p)].bytes[15] = 0;
            // Clearing all 16 bytes first is what pads the name with zeros, since strlen leaves
            // the terminator out of the copy below. The longest name has 13 characters, so it
            // fits.
            std::memset(sim->stored[std::size_t(p)].bytes, 0, 16);
            std::memcpy(sim->stored[std::size_t(p)].bytes, names[p], std::strlen(names[p]));
        }
        std::memcpy(sim->current.bytes, "Live", 4);
        sim->item52 = 3;
        sim->item2 = {2, 1, 3, 0, 4, 0, 0, 2};
        sim->item5 = {0x50, 0, 1, 7, 0, 2, 1, 0};
        sim->item6 = {24, 21, 18, 15, 11, 7, 5, 1};
        // The cast keeps the low byte, so i = 300 gives 3907, stored as 67. As 13 is odd, 256
        // neighbouring bytes all differ, and a block that lands at a wrong offset shows up in the
        // comparison.
        for (int i = PresetImage::kInputOffset; i < PresetImage::kSize; ++i)
            sim->current.bytes[i] = BYTE(i * 13 + 7);
    }

    // The state read as the connect code queues it.
    void QueueStateRead(bool withIdentity)
    {
        // These two go out ahead of the batch and are not recorded in sent, which is why
        // ExpectStateRead skips two log entries when they were queued.
        if (withIdentity) {
            g_bHandshakePending = 1;
            Queue(BuildSystemRead(SendFrame::kHandshakeItem, 0));
            Queue(BuildSystemRead(SendFrame::kIdentityItem, 0));
        }
        std::vector<std::unique_ptr<SendData>> batch;
        for (int p = 1; p <= 6; ++p)
            batch.push_back(BuildSystemRead(0, p));
        for (int item : {0, 52, 2, 5, 6})
            batch.push_back(BuildSystemRead(item, 0));
        for (int i = 0; i < 6; ++i)
            batch.push_back(BuildReadRequest(0, 3, i, 1));
        for (int i = 0; i < 8; ++i)
            batch.push_back(BuildReadRequest(0, 4, i, 1));
        // The mark has to be set before the loop below, which moves every packet out of the vector
        // and leaves null pointers behind.
        batch.back()->SetLastPacket(1);
        for (std::size_t k = 0; k < batch.size(); ++k) {
            batch[k]->SetBatch(1);
            batch[k]->SetSequence(int(k));
            // The frame is copied before the move on the next line; afterwards batch[k] is empty.
            sent.push_back(FrameOf(*batch[k]));
            Queue(std::move(batch[k]));
        }
    }

    // Writes the head packet to the device and feeds its reply back until the
    // assembler takes it. False when the reply never completes.
    bool ExchangeHead(int firstOffset)
    {
        SendData* head = cmd.GetHeadPacket();
        // Each successful NextHidReport call leaves one report in g_byHidOutReport, and it must
        // reach the simulator before the next call replaces it.
        while (head->NextHidReport())
            sim->FeedReport(g_byHidOutReport);
        const auto reports = qxsim::CutReports(sim->TakeReply(), firstOffset);
        if (reports.size() > std::size_t(kMaxReportsPerReply))
            return false;
        for (const auto& report : reports) {
            std::memcpy(g_byHidInReport, report.data(), report.size());
            // A result of 1 means the reply is complete, so any reports after it are not fed. An
            // empty reply skips the loop and counts as failed.
            if (cmd.OnUsbReport(kHidReportSize) == 1)
                return true;
        }
        return false;
    }

    // Exchanges until the queue is empty; false when an exchange fails.
    bool RunQueue(int firstOffset)
    {
        for (int n = 0; n < kMaxExchanges && cmd.GetPacketCount(); ++n) {
            if (!ExchangeHead(firstOffset))
                return false;
        }
        // Using up the 100 exchanges with packets still queued also counts as a failure.
        return cmd.GetPacketCount() == 0;
    }

    // The ASSERT inside returns from this helper only, so a calling test goes on to its next line
    // after a mismatch in the number of requests.
    void ExpectStateRead(bool withIdentity)
    {
        EXPECT_EQ(sim->BadCount(), 0);
        EXPECT_EQ(sim->UnexpectedCount(), 0);
        const std::size_t skip = withIdentity ? 2 : 0;
        ASSERT_EQ(sim->Log().size(), sent.size() + skip);
        for (std::size_t k = 0; k < sent.size(); ++k) {
            const qxsim::SimRequest& r = sim->Log()[k + skip];
            const Bytes& f = sent[k];
            // Compares the command, preset, class and the two bytes after it; frame byte 5, the
            // address, is left out.
            EXPECT_EQ((Bytes{r.command, r.preset, r.cls, r.wire8, r.wire9}), (Bytes{f[4], f[6], f[7], f[8], f[9]})) << k;
        }
        EXPECT_EQ(0, std::memcmp(g_CurPresetImage.bytes + 296, sim->current.bytes + 296, PresetImage::kSize - 296));
        for (int p = 0; p < 6; ++p)
            EXPECT_EQ(0, std::memcmp(g_StoredPresets[p].bytes, sim->stored[std::size_t(p)].bytes, 16)) << p;
        EXPECT_TRUE(std::ranges::equal(g_bySysItem2, sim->item2));
        EXPECT_TRUE(std::ranges::equal(g_byOutputMap, sim->item6));
        // The last byte is expected as 07 although the simulator holds 00 there, so this item
        // can't be compared with sim->item5 directly like its neighbours.
        EXPECT_EQ(Bytes(g_bySysItem5.begin(), g_bySysItem5.end()), Hex("50 00 01 07 00 02 01 07"));
        EXPECT_EQ(g_byPresetSelect, 3);
        // Presets count from 1, so selection 3 is stored[2], "Pop". The current image takes its
        // name from there and not from the "Live" in the simulator's own current image.
        EXPECT_EQ(0, std::memcmp(g_CurPresetImage.bytes, sim->stored[2].bytes, 16));

        std::vector<Msg> posts = {{WM_SYSTEM_READ, 0, 0}, {WM_SEND_PROGRESS, 0, 0}, {WM_PRESET_READ, 0, 0}};
        if (withIdentity)
            posts.insert(posts.begin(), Msg{WM_DEVICE_ID, 0, 0});
        EXPECT_EQ(Posts(), posts);
        // The batch numbers its 25 packets 0 to 24, while the transfer positions expected here run
        // from 1 to 24.
        std::vector<int> positions(24);
        std::iota(positions.begin(), positions.end(), 1);
        EXPECT_EQ(hook.transfer, positions);
    }

    std::unique_ptr<SimDevice> sim;
    std::vector<Bytes> sent;
};

TEST_F(RoundTripTest, StateReadFillsTheModel)
{
    QueueStateRead(true);
    ASSERT_TRUE(RunQueue(0));
    ExpectStateRead(true);
    EXPECT_EQ(g_bHandshakePending, 0);
    EXPECT_EQ(Bytes(g_byDeviceId, g_byDeviceId + 11), Bytes(kDeviceTag, kDeviceTag + 11));
}

TEST_F(RoundTripTest, EditGoesOutAndPollComesBack)
{
    QueueStateRead(true);
    ASSERT_TRUE(RunQueue(0));
    // Drops the messages of the state read, so that the check after the poll sees only what the
    // poll posted.
    Posts();

    // What the view does with the read: the model is unpacked and edits are
    // sent from now on; the preset name is settled.
    DeviceData data;
    data.UnpackImage(g_CurPresetImage, 0);
    g_nChangeMark = 1;
    g_byPresetSelect = 0;
    g_strCustomName = "Pop";
    g_strSentName = g_strCustomName;

    data.GetOutput(4)->GetBand(5)->SetGain(123);
    cmd.AddPacket(data.NextChangedPacket());
    ASSERT_TRUE(RunQueue(0));
    const auto slot = g_CurPresetImage.OutputSlot(4, 5);
    // The gain is stored with 400 added, low byte first: 123 becomes 523, which is 0B 02 in
    // slot[2] and slot[3].
    EXPECT_EQ(slot[2] | slot[3] << 8, 123 + 400);
    EXPECT_TRUE(std::ranges::equal(sim->current.OutputSlot(4, 5), slot));

    // The edit has already gone out and nothing else is pending, so this call yields the status
    // poll.
    cmd.AddPacket(data.NextChangedPacket());
    ASSERT_TRUE(RunQueue(0));
    EXPECT_EQ(Posts(), (std::vector<Msg>{{WM_INPUT_SOURCE_READ, 0, 16}}));
    EXPECT_EQ(g_nPollValues[14], sim->item2[0]);
    EXPECT_EQ(g_nPollValues[15], sim->item2[4]);
    EXPECT_EQ(sim->Log().back().wire8, SendFrame::kStatusItem);
}

TEST_F(RoundTripTest, StateReadWithRepliesInsideTheirFirstReport)
{
    QueueStateRead(false);
    // Each reply is cut with a first offset of 37 instead of 0, so the assembler has to find its
    // start within the report.
    ASSERT_TRUE(RunQueue(37));
    ExpectStateRead(false);
}

} // namespace
