// The copies and resets of whole channels: the model makes the change, the
// link's sender queues the frames, muted as the device expects. Read from
// the queue with no thread running.
#include "app/ChannelCommands.h"
#include "link/LinkRunUtil.h"
#include "model/OutputRecord.h"
#include "model/ChangeMark.h"
#include "model/CurveTables.h"
#include "model/OutputChannel.h"
#include "model/OutputMap.h"
#include "model/ScreenState.h"
#include "model/state/ModelState.h"

using namespace linkrun;

namespace {

class ChannelCommandsTest : public LinkRunTest
{
protected:
    void SetUp() override
    {
        LinkRunTest::SetUp();
        commands = std::make_unique<ChannelCommands>(*data, link->Sender());
    }
    void TearDown() override
    {
        commands.reset();
        LinkRunTest::TearDown();
    }

    std::unique_ptr<ChannelCommands> commands;
};

TEST_F(ChannelCommandsTest, CopyToTweeterRaisesItsHighPass)
{
    OutputChannel& from = *data->GetOutput(1);
    CrossoverRecord crossover = from.GetCrossover();
    crossover.hpFreq = 80;
    crossover.lpFreq = 500;
    crossover.hpSlope = 7;
    from.SetCrossover(crossover);
    data->GetOutput(0)->SetRoleOnly(1); // a tweeter
    commands->CopyOutputForRole(1, 0);
    const CrossoverRecord copied = data->GetOutput(0)->GetCrossover();
    EXPECT_EQ(copied.hpFreq, 1000);
    EXPECT_EQ(copied.lpFreq, 20000);
    EXPECT_EQ(copied.hpSlope, 6);
    EXPECT_EQ(link->Command().GetPacketCount(), 0); // no link, nothing queued

    LinkUpWithoutThread();
    commands->CopyOutputForRole(1, 0);
    const auto packets = TakeQueue();
    ASSERT_EQ(packets.size(), 3u) << "the block between the outputs' mute and unmute";
    EXPECT_TRUE(packets[0].IsSystemWrite(SendFrame::kSysItem5));
    EXPECT_EQ(packets[1].Class(), SendFrame::kClassOutput);
    EXPECT_EQ(packets[1].Channel(), 0);
    EXPECT_TRUE(packets[2].IsSystemWrite(SendFrame::kSysItem5));
}

TEST_F(ChannelCommandsTest, GroupResetMutesAroundTheGroupsBlocks)
{
    OutputRecord::Bytes(g_OutImage[0], OutputRecord::kGroup)[0] = 4;
    OutputRecord::Bytes(g_OutImage[3], OutputRecord::kGroup)[0] = 4;
    data->RebuildGroupTable();
    g_nCurOutput = 3;
    LinkUpWithoutThread();
    data->GetOutput(0)->GetBand(4)->SetFreq(7000, 0);
    commands->ResetOutputGroupFreqs();
    const auto packets = TakeQueue();
    ASSERT_EQ(packets.size(), 4u);
    EXPECT_TRUE(packets[0].IsSystemWrite(SendFrame::kSysItem5));
    EXPECT_EQ(packets[1].Channel(), 3);
    EXPECT_EQ(packets[2].Channel(), 0);
    EXPECT_TRUE(packets[3].IsSystemWrite(SendFrame::kSysItem5));
    EXPECT_EQ(data->GetOutput(0)->GetBand(4)->GetFreq(), g_nIsoFreqs[4]);
}

// The joining output is switched off with its values from before the copy,
// then its copied block, then switched back on; before a state read has made
// edits count the block goes alone.
TEST_F(ChannelCommandsTest, AnOutputJoiningAGroupIsSwitchedOffAroundItsCopy)
{
    LinkUpWithoutThread();
    data->GetOutput(2)->SetGain(300);
    data->GetOutput(5)->SetGain(500);
    data->GetOutput(5)->SetOn(1);
    commands->CopyOutputForGroup(2, 5);
    auto packets = TakeQueue();
    ASSERT_EQ(packets.size(), 1u) << "edits do not count yet";
    EXPECT_EQ(packets[0].frame.size(), 312u);

    g_nChangeMark = 1;
    data->GetOutput(5)->SetGain(500);
    commands->CopyOutputForGroup(2, 5);
    packets = TakeQueue();
    ASSERT_EQ(packets.size(), 3u);
    for (const std::size_t k : {0u, 2u}) {
        EXPECT_EQ(packets[k].Channel(), 5) << k;
        EXPECT_EQ(packets[k].Byte(SendFrame::kItem), OutputChannel::kMainId) << k;
    }
    EXPECT_EQ(packets[0].Byte(SendFrame::kPayload), 0) << "switched off";
    EXPECT_EQ(packets[2].Byte(SendFrame::kPayload), 1) << "and on again";
    EXPECT_EQ(packets[1].Channel(), 5);
    EXPECT_EQ(packets[1].frame.size(), 312u);
    EXPECT_EQ(data->GetOutput(5)->GetGain(), 300);
    EXPECT_EQ(data->GetOutput(5)->GetOn(), 1);

    // The switch-off carries the gain from before the copy.
    data->GetOutput(5)->SetGain(500);
    const std::unique_ptr<SendData> before = data->GetOutput(5)->PackMainWithOn(0);
    EXPECT_EQ(packets[0].frame, Bytes(before->Frame().begin(), before->Frame().end()));
}

// Mode 0 gives the output its mapped role also without a link; with one the
// map and the crossover go inside the outputs' mute.
TEST_F(ChannelCommandsTest, TheOutputMapGoesWithItsCrossovers)
{
    g_byOutputRole[2] = 7;
    data->GetOutput(2)->SetRoleOnly(0);
    commands->SendOutputMap(2, 0);
    EXPECT_EQ(data->GetOutput(2)->GetRole(), 7);
    EXPECT_EQ(link->Command().GetPacketCount(), 0);

    LinkUpWithoutThread();
    commands->SendOutputMap(2, 0);
    auto packets = TakeQueue();
    ASSERT_EQ(packets.size(), 4u);
    EXPECT_TRUE(packets[0].IsSystemWrite(SendFrame::kSysItem5));
    EXPECT_TRUE(packets[1].IsSystemWrite(SendFrame::kOutputMapItem));
    EXPECT_EQ(packets[2].Channel(), 2);
    EXPECT_TRUE(packets[3].IsSystemWrite(SendFrame::kSysItem5));

    commands->SendOutputMap(0, 1);
    EXPECT_EQ(TakeQueue().size(), 11u) << "every output's crossover";
}

} // namespace
