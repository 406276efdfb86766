// The mutes around a transfer as scoped objects: each restores what it found
// when it goes, however its scope ends, nested mutes each restore their own,
// and the frames queued inside go out between the mute's two writes.
#include "LinkRunUtil.h"
#include "link/ChannelMute.h"
#include "link/DeviceMute.h"
#include "model/OutputChannel.h"
#include "model/state/ModelState.h"

#include <stdexcept>

using namespace linkrun;

namespace {

class SendMutesTest : public LinkRunTest
{
protected:
    void SetUp() override
    {
        LinkRunTest::SetUp();
        LinkUpWithoutThread();
        g_bySysItem5[SysItem5::kOutputOn] = 1;
    }

    LinkSender& Sender() { return link->Sender(); }
    OutputChannel& Output(int i) { return *data->GetOutput(i); }
    static BYTE OutputsOn() { return g_bySysItem5[SysItem5::kOutputOn]; }

    // What a frame is, in a word: "5:on" for an item-5 write with its
    // outputs-on byte, "main:on" for an output's main block with its on
    // value, "block" for an output's whole block, "2" for item 2.
    static std::string Word(const Packet& p)
    {
        if (p.IsSystemWrite(SendFrame::kSysItem5))
            return "5:" + std::to_string(p.Byte(SendFrame::kPayload + 6));
        if (p.IsSystemWrite(SendFrame::kSysItem2))
            return "2";
        if (p.Class() == SendFrame::kClassOutput && p.Byte(SendFrame::kItem) == OutputChannel::kMainId)
            return "main:" + std::to_string(p.Byte(SendFrame::kPayload));
        if (p.Class() == SendFrame::kClassOutput && p.frame.size() == 312u)
            return "block";
        return "other";
    }
    std::vector<std::string> TakeWords()
    {
        std::vector<std::string> words;
        for (const Packet& p : TakeQueue())
            words.push_back(Word(p));
        return words;
    }
};

using Words = std::vector<std::string>;

TEST_F(SendMutesTest, NestedDeviceMutesEachRestoreTheByteTheyFound)
{
    {
        DeviceMute outer(Sender());
        EXPECT_EQ(OutputsOn(), 0);
        {
            DeviceMute inner(Sender());
            EXPECT_EQ(inner.SavedOutputsOn(), 0) << "the outer mute's off";
            Sender().SendOutputBlock(3);
        }
        EXPECT_EQ(OutputsOn(), 0) << "the inner mute put back the outer one's off, not the 1";
        Sender().Queue(BuildSystemWrite(SendFrame::kSysItem2, 0));
    }
    EXPECT_EQ(OutputsOn(), 1);
    EXPECT_EQ(TakeWords(), (Words{"5:0", "5:0", "block", "5:0", "2", "5:1"}));
}

// The same mute in two calls: the calls nest, each restore puts back what
// its own mute found, and a restore with no mute open changes nothing.
TEST_F(SendMutesTest, MuteForTransferCallsNestAndRestoreTheirOwnByte)
{
    Sender().MuteForTransfer(0);
    Sender().MuteForTransfer(0);
    Sender().SendOutputBlock(3);
    Sender().MuteForTransfer(1);
    EXPECT_EQ(OutputsOn(), 0) << "the inner restore put back the outer mute's off";
    Sender().MuteForTransfer(1);
    EXPECT_EQ(OutputsOn(), 1);
    Sender().MuteForTransfer(1);
    EXPECT_EQ(OutputsOn(), 1) << "nothing open: the byte stays";
    EXPECT_EQ(TakeWords(), (Words{"5:0", "5:0", "block", "5:0", "5:1", "5:1"}));
}

TEST_F(SendMutesTest, NestedChannelMutesEachRestoreTheOnValueTheyFound)
{
    Output(4).SetOn(1);
    {
        ChannelMute outer(Sender(), Output(4));
        {
            ChannelMute inner(Sender(), Output(4));
            EXPECT_EQ(inner.SavedOn(), 0);
            Sender().SendOutputBlock(4);
        }
        EXPECT_EQ(Output(4).GetOn(), 0);
    }
    EXPECT_EQ(Output(4).GetOn(), 1);
    EXPECT_EQ(TakeWords(), (Words{"main:0", "main:0", "block", "main:0", "main:1"}));
}

// A scope left early, by a return or by an exception, restores all the same.
TEST_F(SendMutesTest, AScopeLeftEarlyRestores)
{
    Output(1).SetOn(1);
    const auto send = [&](bool early) {
        DeviceMute outputsOff(Sender());
        ChannelMute outputOff(Sender(), Output(1));
        if (early)
            return;
        Sender().SendOutputBlock(1);
    };
    send(true);
    EXPECT_EQ(OutputsOn(), 1);
    EXPECT_EQ(Output(1).GetOn(), 1);
    EXPECT_EQ(TakeWords(), (Words{"5:0", "main:0", "main:1", "5:1"}));

    try {
        DeviceMute outputsOff(Sender());
        throw std::runtime_error("a failed build");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(OutputsOn(), 1);
    EXPECT_EQ(TakeWords(), (Words{"5:0", "5:1"}));
}

// Nothing can be appended between a mute's writes: it holds the send lock
// from its making to its end, and only then.
TEST_F(SendMutesTest, AMuteHoldsTheSendLockWhileItLives)
{
    ASSERT_FALSE(g_csSendQueue.HeldByCurrentThread());
    {
        DeviceMute outputsOff(Sender());
        EXPECT_TRUE(g_csSendQueue.HeldByCurrentThread());
    }
    {
        ChannelMute outputOff(Sender(), Output(0));
        EXPECT_TRUE(g_csSendQueue.HeldByCurrentThread());
    }
    EXPECT_FALSE(g_csSendQueue.HeldByCurrentThread());
}

// While an update owns the link the mutes queue nothing, but what they
// switch in the model still goes off and back.
TEST_F(SendMutesTest, DuringAnUpdateNothingIsQueuedAndTheModelIsRestored)
{
    g_bFirmwareMode = 1;
    Output(6).SetOn(1);
    {
        DeviceMute outputsOff(Sender());
        ChannelMute outputOff(Sender(), Output(6));
        EXPECT_EQ(OutputsOn(), 0);
        EXPECT_EQ(Output(6).GetOn(), 0);
    }
    EXPECT_EQ(OutputsOn(), 1);
    EXPECT_EQ(Output(6).GetOn(), 1);
    EXPECT_EQ(link->Command().GetPacketCount(), 0);
    g_bFirmwareMode = 0;
}

// The transfers that use them keep their frames in order: an input's block
// inside the outputs' mute and its own switch-off; the presets sent whole
// with item 2 before the mute's last write.
TEST_F(SendMutesTest, TransfersKeepTheirFramesInOrder)
{
    g_nChangeMark = 1;
    data->GetMusic(2)->SetOn(1);
    Sender().SendInputChannel(2);
    auto packets = TakeQueue();
    ASSERT_EQ(packets.size(), 5u);
    EXPECT_EQ(Word(packets[0]), "5:0");
    constexpr int kInputOn = SendFrame::kPayload + 3; // the on byte of an input's main block
    EXPECT_EQ(packets[1].Class(), SendFrame::kClassMusic);
    EXPECT_EQ(packets[1].Byte(kInputOn), 0) << "the input switched off";
    EXPECT_EQ(packets[2].Class(), SendFrame::kClassMusic);
    EXPECT_EQ(packets[2].frame.size(), 304u);
    EXPECT_EQ(packets[3].Byte(kInputOn), 1) << "and on again";
    EXPECT_EQ(Word(packets[4]), "5:1");

    Sender().SendAllPresets();
    packets = TakeQueue();
    ASSERT_EQ(packets.size(), 108u);
    EXPECT_EQ(Word(packets.front()), "5:0");
    EXPECT_EQ(Word(packets[106]), "2");
    EXPECT_EQ(Word(packets[107]), "5:1");
    EXPECT_EQ(OutputsOn(), 1);
}

} // namespace
