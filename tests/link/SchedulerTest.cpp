// The change scheduler: which packet each call returns, in which order.
#include "LinkTestUtil.h"
#include "model/ChangeMark.h"
#include "model/DeviceData.h"
#include "model/PresetStore.h"
#include "model/SystemItems.h"
#include "model/OutputRecord.h"
#include "model/state/ModelState.h"
#include "model/state/WireState.h"

#include <cstring>

using namespace linktest;

namespace {

// Warnings of the scheduler's log category while a test counts them.
int s_schedulerWarnings = 0;
// Qt takes a plain function pointer as handler, so the count lives at namespace scope. The
// category can be null and is tested before strcmp. Messages that don't match are swallowed while
// this handler is installed.
void CountSchedulerWarnings(QtMsgType type, const QMessageLogContext& context, const QString&)
{
    if (type == QtWarningMsg && context.category && std::strcmp(context.category, "quorix.link.scheduler") == 0)
        ++s_schedulerWarnings;
}

// The length 08 00 is low byte first and matches the eight zero bytes written as 00x8. The byte
// before the closing AA is the XOR of everything from index 4 on: A2 ^ 01 ^ 09 ^ 03 ^ 08 = A1.
const Bytes kPoll = Hex("71 71 71 EE A2 01 00 09 03 00 00 00 08 00 00x8 A1 AA");

// Tests edit the model through data or set pending flags, then call Next repeatedly and compare
// the frames. Each call advances the scheduler, so the order of the expectations is itself part of
// the test, and a final kPoll shows that nothing is left to send.
class SchedulerTest : public LinkTest
{
protected:
    void SetUp() override
    {
        LinkTest::SetUp();
        data = std::make_unique<DeviceData>();
        g_nChangeMark = 1;
        // The custom name has been written already: the name step is quiet.
        std::memcpy(g_CurPresetImage.bytes, "Custom", 6);
        g_strSentName = g_strCustomName;
    }
    void TearDown() override
    {
        data.reset();
        LinkTest::TearDown();
    }

    Bytes Next()
    {
        // A null packet becomes an empty frame, so a comparison fails cleanly instead of
        // dereferencing null.
        const auto packet = data->NextChangedPacket();
        return packet ? FrameOf(*packet) : Bytes{};
    }
    // Wire bytes 4..9 of the next packet: command, address, preset, class,
    // channel or item, item.
    Bytes NextHeader()
    {
        const Bytes frame = Next();
        return frame.size() >= 10 ? Bytes(frame.begin() + 4, frame.begin() + 10) : Bytes{};
    }
    Filter& OutputBand(int output, int band) { return *data->GetOutput(output)->GetBand(band); }

    std::unique_ptr<DeviceData> data;
};

TEST_F(SchedulerTest, PollsWhenNothingIsPending)
{
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(Next(), kPoll);
    EXPECT_EQ(g_bChangeSent, 0);
    EXPECT_TRUE(Posts().empty());
}

TEST_F(SchedulerTest, SystemItemsComeFirst)
{
    g_bSysItem5Pending = 1;
    data->GetOutput(0)->SetGain(500);
    // Grouped after the edit (an edit before would be copied to output 1).
    OutputRecord::Bytes(g_OutImage[0], OutputRecord::kGroup)[0] = 1;
    OutputRecord::Bytes(g_OutImage[1], OutputRecord::kGroup)[0] = 1;
    data->RebuildGroupTable();
    EXPECT_EQ(NextHeader(), Hex("A1 01 00 09 05 00"));
    const Bytes main = Next();
    EXPECT_EQ(Bytes(main.begin() + 4, main.begin() + 11), Hex("A1 01 00 04 00 1F 00"));
    // Polling straight after one main block shows that output 1, though grouped with output 0,
    // gets no packet for the earlier edit.
    EXPECT_EQ(Next(), kPoll);

    g_bSysItem2Pending = 1;
    EXPECT_EQ(NextHeader(), Hex("A1 01 00 09 02 00"));
    g_bPresetNamePending = 1;
    // Sending the name is expected to reset the selection from 4 to 0 as well as clear the flag.
    g_byPresetSelect = 4;
    EXPECT_EQ(Next(), FrameOf(*BuildSystemWrite(0, 0)));
    EXPECT_EQ(g_byPresetSelect, 0);
    EXPECT_EQ(g_bPresetNamePending, 0);
}

TEST_F(SchedulerTest, InputsBeforeOutputsAndBlocksBeforeBands)
{
    // The edits are made in the opposite order to the one expected: output first, yet the input's
    // class 03 packet leaves before the output's class 04 packet. Likewise below, band 3 is edited
    // before the mix level, but block 21 goes first.
    OutputBand(0, 3).SetGain(250);
    data->GetMusic(5)->SetGain(300);
    EXPECT_EQ(NextHeader(), Hex("A1 01 00 03 05 1F"));
    EXPECT_EQ(NextHeader(), Hex("A1 01 00 04 00 03"));
    EXPECT_EQ(Next(), kPoll);

    OutputBand(2, 3).SetGain(100);
    data->GetOutput(2)->SetMixLevel(0, 50);
    EXPECT_EQ(NextHeader(), Hex("A1 01 00 04 02 21"));
    EXPECT_EQ(NextHeader(), Hex("A1 01 00 04 02 03"));
    EXPECT_EQ(Next(), kPoll);
    EXPECT_EQ(g_bChangeSent, 1);
}

TEST_F(SchedulerTest, BandFrequencyGoesOutAnOctaveAtATime)
{
    Filter& band = OutputBand(0, 3);
    band.SetFreq(250, 0);
    band.SetFreq(2000, 1);
    // The frequency is at bytes 14 and 15, low byte first. From 250 it doubles to 500, 1000 and
    // 2000, and the target goes out a second time before the scheduler returns to polling.
    for (const char* freq : {"F4 01", "E8 03", "D0 07", "D0 07"}) {
        SCOPED_TRACE(freq);
        const Bytes frame = Next();
        ASSERT_EQ(frame.size(), 24u);
        EXPECT_EQ(Bytes(frame.begin() + 4, frame.begin() + 10), Hex("A1 01 00 04 00 03"));
        EXPECT_EQ(Bytes(frame.begin() + 14, frame.begin() + 16), Hex(freq));
    }
    EXPECT_EQ(Next(), kPoll);
}

TEST_F(SchedulerTest, EffectAndMicrophoneAreNotSent)
{
    // Both edits change the model, but the very next packet is already the poll.
    data->GetEffect()->SetEchoDelay(7);
    data->GetMic(0)->SetMicLevel(3);
    EXPECT_EQ(Next(), kPoll);
}

TEST_F(SchedulerTest, DeviceNameStep)
{
    g_bChangeSent = 1;
    // SetUp left "Custom" in the image; without clearing it, copying the three letters of "Pop"
    // would give "Poptom".
    std::memset(g_CurPresetImage.bytes, 0, 16);
    g_byPresetSelect = 2;
    std::memcpy(g_CurPresetImage.bytes, "Pop", 3);
    g_strCustomName = "Custom";
    EXPECT_EQ(Next(), Hex("71 71 71 EE A1 01 00 09 00 00 00 00 10 00 43 75 73 74 6F 6D 00x10 8A AA"));
    EXPECT_EQ(Bytes(g_CurPresetImage.bytes, g_CurPresetImage.bytes + 16), Hex("43 75 73 74 6F 6D 00x10"));
    // The image now holds the new name, while GetDeviceName returns the one it replaced.
    EXPECT_EQ(data->GetDeviceName(), "Pop");
    EXPECT_EQ(Posts(), (std::vector<Msg>{{WM_DEVICE_NAME_CHANGED, 0, 0}}));
}

TEST_F(SchedulerTest, DeviceNameStepConverges)
{
    g_bChangeSent = 1;
    g_strCustomName = "Custom "; // its trimmed text never equals the name's
    int nameWrites = 0;
    Bytes frame = Next();
    // The limit of 5 ends the loop even if the name were written on every call; the checks below
    // then fail instead of the test hanging.
    for (; frame != kPoll && nameWrites < 5; frame = Next())
        ++nameWrites;
    EXPECT_LE(nameWrites, 2);
    EXPECT_EQ(frame, kPoll);
    EXPECT_EQ(Posts().size(), std::size_t(nameWrites));

    // Exactly 16 characters fill the name field and leave no room for a terminating zero. Such a
    // name is not sent: the scheduler polls and the image keeps the name saved on the next line.
    g_strCustomName = "Sixteen letters!";
    const Bytes name(g_CurPresetImage.bytes, g_CurPresetImage.bytes + 16);
    s_schedulerWarnings = 0;
    const QtMessageHandler previous = qInstallMessageHandler(CountSchedulerWarnings);
    EXPECT_EQ(Next(), kPoll);
    EXPECT_EQ(Next(), kPoll);
    // The previous handler goes back before the count is checked, so later messages reach it
    // again.
    qInstallMessageHandler(previous);
    EXPECT_EQ(s_schedulerWarnings, 1); // logged once, not on every call
    EXPECT_EQ(Bytes(g_CurPresetImage.bytes, g_CurPresetImage.bytes + 16), name);
    EXPECT_TRUE(Posts().empty());
}

} // namespace
