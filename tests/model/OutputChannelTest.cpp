// The output channel: its record and packets, setters and group copies,
// texts, names, roles and crossovers.
#include "ModelTestUtil.h"
#include "model/ChangeMark.h"
#include "model/DeviceData.h"
#include "model/OutputChannel.h"
#include "model/OutputGroups.h"
#include "model/PresetStore.h"
#include "model/state/ModelState.h"
#include "model/wire/SendData.h"
#include "model/wire/SendFrame.h"
#include "model/OutputRecord.h"

#include <cstring>
#include <functional>
#include <vector>

namespace {

// Exercises one output channel against the shared record image: setters change the object, the
// pack methods write its fields into the record at its index and can return a packet, and
// unpacking reads a record back. Tests of a single channel make it with Build; tests of group
// copies take channels from a DeviceData, write the group bytes first and then rebuild the group
// table. The global change mark decides what an edit stamps into a block's flag, so tests set it
// before the edit they check.
class OutputChannelTest : public QxTest
{
protected:
    // These globals outlive a test: Texts leaves g_bChinese at 1 and several tests leave the mark
    // at 1, so both go back to 0 before each test.
    void SetUp() override
    {
        QxTest::SetUp();
        g_bChinese = 0;
        g_nChangeMark = 0;
    }

    // A stand-alone output as the route makes it, at index j.
    static void Build(OutputChannel& out, int j = 0)
    {
        out.InitEQ(10);
        // The index picks the record in g_OutImage that the packers write, so a test that passes j
        // must look at g_OutImage[j].
        out.SetIndex(j);
    }
};

// Both ends are included: 248 to 255 gives eight values, hence the + 1 on the end iterator.
std::vector<int> RecordBytes(int output, int from, int to)
{
    const auto rec = g_OutImage[output];
    return std::vector<int>(rec.begin() + from, rec.begin() + to + 1);
}

// The 8 payload bytes and the item byte of an item write.
std::vector<int> Payload(const SendData& packet)
{
    const auto frame = packet.Frame();
    // Eight bytes are one slot of the record, so the result compares directly with
    // Bytes(PresetImage::Slot(...)).
    return std::vector<int>(frame.begin() + SendFrame::kPayload, frame.begin() + SendFrame::kPayload + 8);
}

// Fills the group bytes from output 0 on; outputs past the end of the list keep theirs. Only the
// records change, so RebuildGroupTable must follow before an edit can reach a group.
void SetGroups(std::initializer_list<int> groups)
{
    int j = 0;
    for (int g : groups)
        OutputRecord::Bytes(g_OutImage[j++], OutputRecord::kGroup)[0] = BYTE(g);
}

} // namespace

TEST_F(OutputChannelTest, DefaultRecordBytes)
{
    OutputChannel out;
    Build(out);
    // Markers in the two bytes after the limiter's own six. The check after PackAll finds them
    // unchanged, so no packer may write 286 or 287, the group byte.
    g_OutImage[0][286] = 0x77;
    g_OutImage[0][287] = 0x66;

    EXPECT_EQ(out.PackMain(0), nullptr);
    // Values are stored low byte first: 0x58 0x02 at 250 is 0x0258 = 600, the default gain.
    EXPECT_EQ(RecordBytes(0, 248, 255), (std::vector<int>{0x01, 0x00, 0x58, 0x02, 0x00, 0x00, 0x01, 0x00}));
    EXPECT_EQ(out.PackLimiter(0), nullptr);
    // 0x01A4 = 420 is the level, 0x38 = 56 the attack and 0x64 = 100 the release.
    EXPECT_EQ(RecordBytes(0, 280, 285), (std::vector<int>{0xA4, 0x01, 0x38, 0x00, 0x64, 0x00}));
    EXPECT_EQ(out.PackCrossover(0), nullptr);
    // 0x0014 = 20 Hz for the high-pass and 0x4E20 = 20000 Hz for the low-pass.
    EXPECT_EQ(RecordBytes(0, 256, 263), (std::vector<int>{0x14, 0x00, 0x00, 0x02, 0x20, 0x4E, 0x00, 0x02}));
    // Compressor 300 / 56 / 100, ratio 1 and no mix row before any load.
    OutputRecord::Bytes(g_OutImage[0], OutputRecord::kMixMask)[0] = 0x3F;
    // The mask byte held 0x3F just before, so the 0 that ends the row shows that PackComp writes
    // the mask too.
    EXPECT_EQ(out.PackComp(0), nullptr);
    EXPECT_EQ(RecordBytes(0, 272, 279), (std::vector<int>{0x2C, 0x01, 0x38, 0x00, 0x64, 0x00, 0x01, 0x00}));
    out.PackAll();
    EXPECT_EQ(RecordBytes(0, 286, 287), (std::vector<int>{0x77, 0x66}));

    // With a flag each packer also builds the write of its slot.
    for (int id : {31, 32, 33, 34, 35}) {
        std::unique_ptr<SendData> packet;
        switch (id) {
        case 31: packet = out.PackMain(1); break;
        case 32: packet = out.PackCrossover(1); break;
        case 33: packet = out.PackMix(1); break;
        case 34: packet = out.PackComp(1); break;
        case 35: packet = out.PackLimiter(1); break;
        }
        ASSERT_NE(packet, nullptr) << id;
        // The payload starts at byte 14 and two bytes follow it: 14 + 8 + 2 = 24.
        EXPECT_EQ(packet->GetLength(), 24);
        EXPECT_EQ(packet->Frame()[SendFrame::kClass], 4);
        EXPECT_EQ(packet->Frame()[SendFrame::kItem], id);
        // An item id times 8 is the first byte of its slot: 31 gives 248, the main block, and 35
        // gives 280, the limiter.
        EXPECT_EQ(Payload(*packet), Bytes(PresetImage::Slot(g_OutImage[0], id))) << id;
    }
}

TEST_F(OutputChannelTest, GainZeroMutes)
{
    OutputChannel out;
    Build(out);
    out.SetGain(0);
    EXPECT_EQ(out.IsMuted(), 1);
    EXPECT_EQ(out.GetGain(), 0);
    EXPECT_EQ(out.GetGainText(), "-60.0dB");
    // The mute has no field of its own in this check: it reaches the record as gain 0 in bytes 250
    // and 251.
    out.PackMain(0);
    EXPECT_EQ(RecordBytes(0, 250, 251), (std::vector<int>{0, 0}));
    // A nonzero gain lifts the mute by itself; no separate call is needed.
    out.SetGain(600);
    EXPECT_EQ(out.IsMuted(), 0);
    EXPECT_EQ(out.GetGain(), 600);
}

TEST_F(OutputChannelTest, SettersSkipOnlyTheirEqualValues)
{
    OutputChannel out;
    Build(out);
    struct Case {
        const char* name;
        std::function<void()> setPresent; // the setter with the value it holds
        std::function<void(int)> setFlag;
        std::function<int()> flag;
        // True when the setter returns early on a value it already holds and so leaves the flag
        // alone.
        bool skipsEqual;
    };
    auto main = [&](std::function<void()> f, const char* n) {
        return Case{n, f, [&](int v) { out.SetMainChanged(v); }, [&] { return out.GetMainChanged(); }, false};
    };
    // Takes skips as a parameter because this one flag serves both kinds of setter: the level
    // skips an equal value, while attack, release, ratio and mix mask stamp regardless.
    auto comp = [&](std::function<void()> f, const char* n, bool skips) {
        return Case{n, f, [&](int v) { out.SetCompChanged(v); }, [&] { return out.GetCompChanged(); }, skips};
    };
    auto limiter = [&](std::function<void()> f, const char* n) {
        return Case{n, f, [&](int v) { out.SetLimiterChanged(v); }, [&] { return out.GetLimiterChanged(); }, true};
    };
    auto mix = [&](std::function<void()> f, const char* n) {
        return Case{n, f, [&](int v) { out.SetMixChanged(v); }, [&] { return out.GetMixChanged(); }, true};
    };
    // The values must equal the defaults that Build leaves. With another value a skipping setter
    // would stamp as well, and its pending flag would drop to 0.
    const Case cases[] = {
        main([&] { out.SetGain(600); }, "gain"),
        main([&] { out.SetPhase(0); }, "phase"),
        main([&] { out.SetEqMode(1); }, "EQ mode"),
        main([&] { out.SetOn(1); }, "on"),
        main([&] { out.SetDelay(0); }, "delay"),
        comp([&] { out.SetCompLevel(300); }, "comp level", true),
        comp([&] { out.SetCompAttack(56); }, "comp attack", false),
        comp([&] { out.SetCompRelease(100); }, "comp release", false),
        comp([&] { out.SetCompRatio(1); }, "comp ratio", false),
        comp([&] { out.SetMixMask(0); }, "mix mask", false),
        limiter([&] { out.SetLimiterLevel(420); }, "limiter level"),
        limiter([&] { out.SetLimiterAttack(56); }, "limiter attack"),
        limiter([&] { out.SetLimiterRelease(100); }, "limiter release"),
        mix([&] { out.SetMixLevel1(100); }, "mix 1"),
        mix([&] { out.SetMixLevel2(100); }, "mix 2"),
        mix([&] { out.SetMixLevel3(100); }, "mix 3"),
        mix([&] { out.SetMixLevel4(100); }, "mix 4"),
        mix([&] { out.SetMixLevel5(100); }, "mix 5"),
        mix([&] { out.SetMixLevel6(100); }, "mix 6"),
        Case{"left feed", [&] { out.SetLeftFeedOff(0); }, [&](int v) { out.SetFeedChanged(v); },
             [&] { return out.GetFeedChanged(); }, false},
    };
    for (const Case& c : cases) {
        // Mark 0: a stamp clears a pending flag; a skipped call leaves it.
        g_nChangeMark = 0;
        // The flag starts at 1 because a stamp with mark 0 writes 0; starting from 0, a stamp and
        // a skip would look the same.
        c.setFlag(1);
        c.setPresent();
        EXPECT_EQ(c.flag(), c.skipsEqual ? 1 : 0) << c.name;
    }

    // The same difference with mark 1, from cleared flags: the attack stamps its equal value and
    // ends at 1, the limiter level skips and stays at 0.
    g_nChangeMark = 1;
    out.SetCompChanged(0);
    out.SetCompAttack(56);
    EXPECT_EQ(out.GetCompChanged(), 1);
    out.SetLimiterChanged(0);
    out.SetLimiterLevel(420);
    EXPECT_EQ(out.GetLimiterChanged(), 0);
}

TEST_F(OutputChannelTest, LinkCopiesReachTheGroupOnly)
{
    DeviceData data;
    OutputChannel& out0 = *data.GetOutput(0);
    OutputChannel& out1 = *data.GetOutput(1);
    g_nChangeMark = 0;
    // Set before any group exists, so output 1 still has its default gain of 600 when the groups
    // are built.
    out0.SetGain(450);
    out0.SetEqMode(0);
    // Clears the flags so that the ones read below come from grouped edits alone.
    data.ClearChanges(0);

    SetGroups({1, 1, 0, 0, 0, 0, 0, 0});
    data.RebuildGroupTable();
    g_nChangeMark = 1;

    out0.SetCompRatio(5);
    EXPECT_EQ(out1.GetCompRatio(), 5);
    EXPECT_EQ(out1.GetCompChanged(), 1);

    out0.SetPhase(1);
    // A phase edit copies the gain and EQ mode of the main block but not the phase itself. That is
    // how output 1 gets the 450 set before the grouping.
    EXPECT_EQ(out1.GetPhase(), 0);
    EXPECT_EQ(out1.GetGain(), 450);
    EXPECT_EQ(out1.GetEqMode(), 0);
    // The copied EQ mode 0 acts on the bands of the member too: their frequency lock is off.
    EXPECT_EQ(out1.GetBand(7)->GetFreqLock(), 0);
    EXPECT_EQ(out1.GetMainChanged(), 1);

    out0.SetLimiterLevel(400);
    EXPECT_EQ(out1.GetLimiterLevel(), 400);
    EXPECT_EQ(out1.GetLimiterChanged(), 1);

    // The phase edit left this flag at 1. It is cleared so that the checks below can show that a
    // delay is neither copied nor marked on the member.
    out1.SetMainChanged(0);
    out0.SetDelay(480);
    EXPECT_EQ(out1.GetDelay(), 0);
    EXPECT_EQ(out1.GetMainChanged(), 0);

    // Outputs 2 and 3 both have group 0: nothing is grouped.
    data.GetOutput(2)->SetGain(300);
    EXPECT_EQ(data.GetOutput(3)->GetGain(), 600);
    EXPECT_EQ(data.GetOutput(3)->GetMainChanged(), 0);

    // A group member the table does not hold is skipped.
    g_GroupTable.out[1] = nullptr;
    // The table is not rebuilt after the pointer is cleared, so the edit meets the null entry and
    // output 1 keeps 450.
    out0.SetGain(200);
    EXPECT_EQ(out1.GetGain(), 450);
}

TEST_F(OutputChannelTest, BandAndCrossoverEditsGoToTheGroupMarked)
{
    DeviceData data;
    // Outputs 1, 3 and 6 share group 3. The edits start from output 3, so there is a member on
    // either side of it.
    SetGroups({0, 3, 0, 3, 0, 0, 3, 0});
    data.RebuildGroupTable();
    g_nChangeMark = 1;
    OutputChannel& out = *data.GetOutput(3);
    struct Case {
        const char* edit;
        void (*run)(OutputChannel&);
        // Tells whether an output has the edited value; the band frequency case also wants its
        // change flag set.
        bool (*holds)(const OutputChannel&);
    };
    const Case cases[] = {
        {"band frequency", [](OutputChannel& o) { o.SetBandFreq(4, 180); },
         [](const OutputChannel& o) { return o.GetBand(4)->GetFreq() == 180 && o.GetBand(4)->GetChanged() != 0; }},
        {"bandwidth", [](OutputChannel& o) { o.SetBandBandwidth(5, 120); },
         [](const OutputChannel& o) { return o.GetBand(5)->GetBandwidthCode() == 120; }},
        {"band gain", [](OutputChannel& o) { o.SetBandGain(6, 150); },
         [](const OutputChannel& o) { return o.GetBand(6)->GetGainCode() == 150; }},
        {"high-pass", [](OutputChannel& o) { o.SetCrossoverFreq(true, 80); },
         [](const OutputChannel& o) { return o.GetHPF()->GetFreq() == 80; }},
        {"low-pass slope", [](OutputChannel& o) { o.SetCrossoverSlope(false, 3); },
         [](const OutputChannel& o) { return o.GetLPF()->GetSlope() == 3; }},
        {"high-pass class", [](OutputChannel& o) { o.SetCrossoverClass(true, 2); },
         [](const OutputChannel& o) { return o.GetHPF()->GetFilterClass() == 2; }},
    };
    // The cases run on the same device one after another. Each edits a band or crossover field of
    // its own, so an earlier edit cannot satisfy a later check.
    for (const Case& c : cases) {
        c.run(out);
        // Comparing with the membership test checks both directions: members must hold the value
        // and the other outputs must not.
        for (int j = 0; j < kOutputCount; ++j)
            EXPECT_EQ(c.holds(*data.GetOutput(j)), j == 1 || j == 3 || j == 6) << c.edit << ", output " << j;
    }
}

TEST_F(OutputChannelTest, AGraphCopyTakesTheGainOnlyWhenTheBandShowsIt)
{
    DeviceData data;
    SetGroups({4, 4, 0, 0, 0, 0, 0, 0});
    data.RebuildGroupTable();
    g_nChangeMark = 1;
    OutputChannel& out = *data.GetOutput(0);
    OutputChannel& member = *data.GetOutput(1);
    // 90 differs from the 170 given to the source below, so the checks can tell a kept gain from a
    // copied one.
    member.GetBand(9)->SetGain(90);

    // Bypassed with a gain of its own: frequency and bandwidth go, the gain stays.
    out.GetBand(9)->SetGain(170);
    // The call returns the state reached, 1 for bypassed, and passes it to the group. Edits made
    // on the Filter itself wait for CopyBandToGroup.
    ASSERT_EQ(out.SetBandBypass(9, 1), 1);
    EXPECT_EQ(member.GetBand(9)->IsBypassed(), 1) << "the grouped band takes the reached state";
    out.GetBand(9)->SetFreq(400, 1);
    out.GetBand(9)->SetBandwidth(70);
    out.CopyBandToGroup(9);
    EXPECT_EQ(member.GetBand(9)->GetFreq(), 400);
    EXPECT_EQ(member.GetBand(9)->GetBandwidthCode(), 70);
    // The member is bypassed here, so the stored gain is read through RawGainCode.
    EXPECT_EQ(member.GetBand(9)->RawGainCode(), 90);

    // Active: the gain goes too.
    ASSERT_EQ(out.SetBandBypass(9, 0), 0);
    out.CopyBandToGroup(9);
    // 170 was set before the bypass; the source kept it throughout and hands it over once the band
    // is active.
    EXPECT_EQ(member.GetBand(9)->GetGainCode(), 170);

    out.GetHPF()->SetFreq(95, 1);
    out.CopyCrossoverFreqToGroup(true);
    EXPECT_EQ(member.GetHPF()->GetFreq(), 95);
    EXPECT_NE(data.GetOutput(2)->GetHPF()->GetFreq(), 95);
}

TEST_F(OutputChannelTest, Texts)
{
    OutputChannel out;
    Build(out);
    // Steps 0 to 6 are tenths, 0.3 + step / 10, so 6 is 0.9 ms. From step 7 on it is step - 6 in
    // whole milliseconds, so 56 is 50 ms.
    for (auto [step, text] : {std::pair{0, "0.3ms"}, {6, "0.9ms"}, {7, "1ms"}, {56, "50ms"}}) {
        out.SetLimiterAttack(step);
        EXPECT_EQ(out.GetLimiterAttackText(), text) << step;
    }
    EXPECT_EQ(out.GetLimiterLevelText(), "12.0dBu");
    EXPECT_EQ(out.GetGainText(), "0.0dB");
    out.SetGain(0);
    EXPECT_EQ(out.GetGainText(), "-60.0dB");
    // A delay step is 1/48 ms, shown rounded to three decimals: 1 / 48 = 0.0208 gives 0.021, and
    // 287 / 48 = 5.9792 gives 5.979.
    for (auto [step, text] : {std::pair{0, "0.000ms"}, {1, "0.021ms"}, {48, "1.000ms"}, {287, "5.979ms"},
                              {960, "20.000ms"}}) {
        out.SetDelay(step);
        EXPECT_EQ(out.GetDelayText(), text) << step;
    }
    EXPECT_EQ(out.GetLimiterReleaseText(), "100ms");
    EXPECT_EQ(out.GetPhaseText(), "Pol+");
    EXPECT_EQ(out.GetLeftFeedText(), "1%");
    EXPECT_EQ(out.GetRightFeedText(), "0%"); // output 0 has no right feed
    EXPECT_EQ(out.GetBalanceText(), "50%:50%");
    // The language is looked up when the text is asked for, so the same channel changes language
    // without being rebuilt.
    g_bChinese = 1;
    out.SetPhase(1);
    EXPECT_EQ(out.GetPhaseText(), QStringLiteral("反相"));
}

TEST_F(OutputChannelTest, EightCharacterNameIsReadButNeverPacked)
{
    OutputChannel out;
    Build(out, 3);
    BYTE record[PresetImage::kOutputSize];
    std::memcpy(record, g_OutImage[3].data(), sizeof record);
    // Eight characters fill the field and leave no room for a NUL, so unpacking has to stop at the
    // field's length.
    std::memcpy(OutputRecord::At(record, OutputRecord::kName), "ABCDEFGH", 8);
    out.UnpackRecord(record);
    EXPECT_EQ(out.GetName(), "ABCDEFGH");

    const auto slot = PresetImage::Slot(g_OutImage[3], OutputChannel::kNameId);
    // Seven letters and a NUL fill the slot with a known name, which shows whether the packer
    // touches it.
    std::memcpy(slot.data(), "oldname", 8);
    out.PackAll();
    EXPECT_EQ(std::memcmp(slot.data(), "oldname", 8), 0);
    const auto packet = out.PackName();
    ASSERT_NE(packet, nullptr);
    // PackName still returns a packet for the long name, but it carries the slot as it stands,
    // here "oldname".
    EXPECT_EQ(Payload(*packet), Bytes(slot));
    EXPECT_TRUE(TakeBoxes().empty());

    out.SetName(QStringLiteral("Tweeter"));
    out.PackAll();
    EXPECT_EQ(std::memcmp(slot.data(), "Tweeter", 8), 0); // seven characters and a NUL
}

TEST_F(OutputChannelTest, RecordRoundTrip)
{
    OutputChannel out;
    Build(out, 5);
    // A view of the record, not a snapshot: later reads through rec see what PackAll has written.
    const auto rec = g_OutImage[5];
    // The packers leave the group byte alone, so it is set by hand and must still be 5 at the end.
    OutputRecord::Bytes(rec, OutputRecord::kGroup)[0] = 5;

    out.SetName(QStringLiteral("Door L"));
    out.SetGain(345);
    out.SetPhase(1);
    out.SetOn(0);
    out.SetDelay(123);
    out.SetEqMode(0);
    out.SetRoleOnly(9);
    out.SetCrossover({1200, 1, 4, 9000, 2, 3});
    // Rows 0 to 5 get 10 to 60. No two are equal, so swapped rows would show.
    for (int row = 0; row < 6; ++row)
        out.SetMixLevel(row, 10 * (row + 1));
    out.SetCompLevel(250);
    out.SetCompAttack(30);
    out.SetCompRelease(200);
    out.SetCompRatio(21);
    out.SetMixMask(0x2A);
    out.SetLimiterLevel(400);
    out.SetLimiterAttack(20);
    out.SetLimiterRelease(500);
    for (int i = 0; i < 31; ++i) {
        Filter* band = out.GetBand(i);
        band->SetFreq(40 + 600 * i, 0);
        band->SetGain(i * 13 % 401);
        band->SetBandwidth(i * 9);
    }
    // Gives one band another type and slope, so that these two fields also make the trip with
    // values set on purpose.
    out.GetBand(4)->SetType(Filter::kLowShelf);
    out.GetBand(4)->SetSlope(1, 0);
    out.PackAll();
    const std::vector<int> packed = Bytes(rec);

    OutputChannel fresh;
    Build(fresh, 5);
    BYTE copy[PresetImage::kOutputSize];
    // Copied before the clearing below, because both channels have index 5 and pack into the same
    // record.
    std::memcpy(copy, rec.data(), sizeof copy);
    fresh.UnpackRecord(copy);
    // Every byte a packer writes cleared (not the group byte, not the
    // reserved ones).
    for (const auto& field : OutputRecord::Fields()) {
        if (field.Moves())
            std::ranges::fill(FieldBytes(std::span<BYTE>(rec), field), BYTE(0));
    }
    fresh.PackAll();
    // The fields were cleared, so equality means that fresh restored them from the copy alone.
    EXPECT_EQ(Bytes(rec), packed);
    EXPECT_EQ(OutputRecord::Bytes(rec, OutputRecord::kGroup)[0], 5);
    EXPECT_EQ(fresh.GetRole(), 9);
    EXPECT_EQ(fresh.GetMixMask(), 0x2A);
    EXPECT_TRUE(TakeBoxes().empty());
}

TEST_F(OutputChannelTest, BandIndexesStopAtTheBandCount)
{
    // The threadsafe style runs the test binary again for each death statement instead of
    // continuing in a forked child.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    OutputChannel out;
    Build(out);
    // Bands 0 to 30 are the EQ, 31 is the high-pass and 32 the low-pass, so 32 is the last valid
    // index.
    EXPECT_EQ(out.GetBandCount(), 33);
    EXPECT_EQ(out.GetBand(32), out.GetLPF());
    EXPECT_EQ(out.GetBand(31), out.GetHPF());
    // In a debug build the call has to end the process. With NDEBUG the statement simply runs, and
    // the inner check expects a null pointer.
    EXPECT_DEBUG_DEATH(EXPECT_EQ(out.GetBand(33), nullptr), "");
    EXPECT_DEBUG_DEATH(EXPECT_EQ(out.GetBand(-1), nullptr), "");
}

TEST_F(OutputChannelTest, SpeakerRolesSetTheCrossover)
{
    OutputChannel out;
    Build(out);
    g_nChangeMark = 1;
    out.SetRole(24);
    EXPECT_EQ(out.GetRole(), 24);
    EXPECT_EQ(out.GetLPF()->GetFreq(), 150);
    EXPECT_EQ(out.GetLPF()->GetFilterClass(), 0);
    EXPECT_EQ(out.GetLPF()->GetSlope(), 2);
    EXPECT_EQ(out.GetHPF()->GetChanged(), 1);
    EXPECT_EQ(out.GetLPF()->GetChanged(), 1);
    EXPECT_EQ(out.GetHPF()->GetDragMode(), 12);

    out.ApplySpeakerRole(1);
    // Role 1 gives drag mode 11, where role 24 gave 12.
    EXPECT_EQ(out.GetHPF()->GetDragMode(), 11);
    EXPECT_EQ(out.GetCrossover(), (CrossoverRecord{2200, 1, 6, 20000, 1, 6}));

    // A role outside the map keeps the crossover.
    out.ApplySpeakerRole(30);
    // The drag mode still changes for an unmapped role: it goes back from 11 to 12 while the
    // crossover stays.
    EXPECT_EQ(out.GetHPF()->GetDragMode(), 12);
    EXPECT_EQ(out.GetCrossover(), (CrossoverRecord{2200, 1, 6, 20000, 1, 6}));

    // SetRoleAndCrossover leaves the drag mode alone.
    out.SetRoleAndCrossover(3, {30, 0, 1, 400, 2, 5});
    EXPECT_EQ(out.GetRole(), 3);
    EXPECT_EQ(out.GetHPF()->GetDragMode(), 12);
    EXPECT_EQ(out.GetCrossover(), (CrossoverRecord{30, 0, 1, 400, 2, 5}));
}

TEST_F(OutputChannelTest, CrossoverMovesReachTheDeviceInOctaves)
{
    OutputChannel out;
    Build(out);
    g_nChangeMark = 1;
    // Each pack moves the sent frequency by at most one octave: 20 becomes 40, 80 and 160, and
    // then 200, because 320 would overshoot.
    out.GetHPF()->SetFreq(200, 1); // 20 -> 200 Hz
    std::vector<int> sent;
    // The limit of 8 ends the loop even if the flag never clears.
    for (int n = 0; n < 8 && out.TakeCrossoverChanged(); ++n) {
        out.PackCrossover(1);
        sent.push_back(CrossoverRecord::FromBytes(OutputRecord::At(g_OutImage[0].data(), OutputRecord::kCrossover)).hpFreq);
    }
    // The step that arrives leaves the flag set; the next one sends it again.
    EXPECT_EQ(sent, (std::vector<int>{40, 80, 160, 200, 200}));

    // Sent at once, in full.
    out.GetLPF()->SetFreq(500, 1);
    // From 20000 to 500 Hz is more than five octaves, yet this call sends the target in one step
    // and leaves nothing pending.
    const auto packet = out.PackCrossoverAndSend();
    ASSERT_NE(packet, nullptr);
    EXPECT_EQ(CrossoverRecord::FromBytes(OutputRecord::At(g_OutImage[0].data(), OutputRecord::kCrossover)).lpFreq, 500);
    EXPECT_EQ(out.GetLPF()->GetSendFreq(), 500);
    EXPECT_EQ(out.GetLPF()->GetChanged(), 0);
    EXPECT_EQ(out.TakeCrossoverChanged(), 0);
}

TEST_F(OutputChannelTest, PackAllBlockSendsTheWholeRecord)
{
    OutputChannel out;
    Build(out, 2);
    out.SetGain(345);
    const auto packet = out.PackAllBlock(3);
    ASSERT_NE(packet, nullptr);
    const auto frame = packet->Frame();
    // 14 bytes before the payload, the 296 of the record and 2 after it make 312.
    ASSERT_EQ(frame.size(), 312u);
    EXPECT_EQ(frame[SendFrame::kPreset], 3);
    EXPECT_EQ(frame[SendFrame::kClass], 4);
    EXPECT_EQ(frame[SendFrame::kChannel], 2);
    EXPECT_EQ(std::vector<int>(frame.begin() + 14, frame.begin() + 14 + 296), Bytes(g_OutImage[2]));
    // The gain was only set on the object, so PackAllBlock must pack into the record before it
    // builds the frame.
    EXPECT_EQ(GetU16(OutputRecord::At(g_OutImage[2].data(), OutputRecord::kGain)), 345);
}

TEST_F(OutputChannelTest, AStripLevelWritesTheGainWithItsGroupAndSwitchesOn)
{
    struct Case {
        const char* name;
        int gain;  // stored gain before (0 mutes)
        int on;    // on flag before
        int level; // the strip's level
        bool written;
        int gainAfter, onAfter;
    };
    const Case cases[] = {
        {"another level", 450, 1, 300, true, 300, 1},
        {"another level on a switched-off output", 450, 0, 300, true, 300, 1},
        {"the same level", 450, 0, 450, false, 450, 0},
        {"a muted output reads 0: level 0 is the same", 0, 0, 0, false, 0, 0},
        {"a muted output taken up", 0, 0, 120, true, 120, 1},
        {"level 0 mutes", 450, 1, 0, true, 0, 1},
    };
    for (const Case& c : cases) {
        // A new device for each case, so that no gain, on flag or group is carried over from the
        // one before.
        DeviceData data;
        SetGroups({0, 2, 0, 0, 2, 0, 0, 0});
        data.RebuildGroupTable();
        OutputChannel& out = *data.GetOutput(1);
        OutputChannel& member = *data.GetOutput(4);
        // The group is already built, so the member takes this starting gain too. That is why an
        // unwritten case expects c.gain on it below.
        out.SetGain(c.gain);
        out.SetOn(c.on);
        // Switched off on purpose: if the on flag were copied to the group, it would show here as
        // 1.
        member.SetOn(0);
        data.ClearChanges(0);
        g_nChangeMark = 1;

        // Returns whether the level differed from the gain read back. At 450 and off, level 300
        // writes and switches on, while level 450 does neither.
        EXPECT_EQ(out.SetLevelAndSwitchOn(c.level), c.written) << c.name;
        EXPECT_EQ(out.GetGain(), c.gainAfter) << c.name;
        EXPECT_EQ(out.IsMuted(), c.gainAfter == 0 ? 1 : 0) << c.name;
        EXPECT_EQ(out.GetOn(), c.onAfter) << c.name;
        EXPECT_EQ(out.GetMainChanged(), c.written ? 1 : 0) << c.name;
        // The group takes the gain, never the on flag.
        EXPECT_EQ(member.GetGain(), c.written ? c.gainAfter : c.gain) << c.name;
        EXPECT_EQ(member.GetOn(), 0) << c.name;
        EXPECT_EQ(member.GetMainChanged(), c.written ? 1 : 0) << c.name;
        EXPECT_EQ(data.GetOutput(0)->GetMainChanged(), 0) << c.name << ": no other output";
    }
}

TEST_F(OutputChannelTest, TheGroupNumberGoesOutInTheLimiterItem)
{
    for (const int mark : {0, 1}) {
        OutputChannel out;
        Build(out, 5);
        g_nChangeMark = mark;
        out.SetLimiterChanged(0);
        const std::vector<int> before = Bytes(g_OutImage[5]);
        const std::vector<int> neighbour = Bytes(g_OutImage[4]);

        out.SetGroupNumber(3);
        std::vector<int> expected = before;
        // The expected record is the old one with a single byte replaced, so a write to any other
        // byte fails the comparison.
        expected[std::size_t(OutputRecord::Row(OutputRecord::kGroup).offset)] = 3;
        EXPECT_EQ(Bytes(g_OutImage[5]), expected) << "byte 287 alone, mark " << mark;
        EXPECT_EQ(Bytes(g_OutImage[4]), neighbour) << "no other record";
        // Marked whether or not edits count: the group byte always follows.
        EXPECT_EQ(out.GetLimiterChanged(), 1) << mark;
        const auto item = out.PackLimiter(1);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->Frame()[SendFrame::kItem], OutputChannel::kLimiterId);
        // Slot 35 starts at byte 280, so its last byte, index 7, is 287, the group byte.
        EXPECT_EQ(Payload(*item)[7], 3) << "item 35 carries the group byte";

        // Group 0 means no group.
        out.SetGroupNumber(0);
        EXPECT_EQ(OutputRecord::Bytes(g_OutImage[5], OutputRecord::kGroup)[0], 0) << "leaving the group";
    }
}
