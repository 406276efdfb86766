// The music inputs, the microphone and the effect block: their records,
// names, texts and curves.
#include "ModelTestUtil.h"
#include "model/ChangeMark.h"
#include "model/CurveTables.h"
#include "model/EffectBlock.h"
#include "model/MicInput.h"
#include "model/MusicInput.h"
#include "model/PresetStore.h"
#include "model/state/ModelState.h"
#include "model/wire/SendData.h"
#include "model/wire/SendFrame.h"

#include <cmath>
#include <cstring>

namespace {

// Drives the music inputs, the microphone and the effect block from both sides of the current
// preset image. Setters or hand-written record bytes go in, and the tests then compare image
// bytes, packet frames, texts or curve points. The pack methods write an object's values into
// g_CurPresetImage, and the unpack methods read a record back into the object, so most tests fill
// bytes, call one side and check the other. The fixture resets the language flag and the change
// mark before each test, because texts depend on the first and pending edits on the second.
class InputChannelsTest : public QxTest
{
protected:
    void SetUp() override
    {
        // The base setup runs first, so the two values set below hold whatever it does to the
        // globals.
        QxTest::SetUp();
        g_bChinese = 0;
        g_nChangeMark = 0;
    }
};

// Tests reach the same byte in two ways: as one of these bases plus the position in the record, or
// through a view such as Input(0) plus that position.
constexpr int kInput0 = PresetImage::kInputOffset;
constexpr int kMic = PresetImage::kMicOffset;
constexpr int kEffect = PresetImage::kEffectOffset;

// The index ties the object to its record: an input made with index 1 packs into Input(1), and
// index 2 goes out as channel 2.
void MakeMusic(MusicInput& music, int index = 0)
{
    music.InitEQ();
    music.SetIndex(index);
}

void MakeMic(MicInput& mic)
{
    mic.SetName(QStringLiteral("Mic 1"));
    mic.InitEQ();
}

// Rejects both infinities and NaN in either coordinate, over the whole response and not just the
// visible part.
bool CurveFinite(const ChannelCurve& c)
{
    for (int i = 0; i < kResponsePoints; ++i) {
        if (!std::isfinite(c.m_ptfCurve[i].x) || !std::isfinite(c.m_ptfCurve[i].y))
            return false;
    }
    return true;
}

} // namespace

// With argument 0 a pack only updates the image and returns no packet; with 1 it also returns the
// packet to send.
TEST_F(InputChannelsTest, MusicMainAndGateBytes)
{
    MusicInput music;
    MakeMusic(music);
    // Byte 248 lies between the last band (31 * 8 = 248 bytes) and the main block at 249, so this
    // marker must survive PackMain.
    g_CurPresetImage.bytes[kInput0 + 248] = 0x5A;
    EXPECT_EQ(music.PackMain(0), nullptr);
    // After the marker come polarity 0, EQ mode 1, the on flag 1, delay 0 and gain 0x0258 = 600,
    // with the low byte first.
    EXPECT_EQ(Img(kInput0 + 248, kInput0 + 255), (std::vector<int>{0x5A, 0x00, 0x01, 0x01, 0x00, 0x00, 0x58, 0x02}));
    music.PackNoiseGate(0);
    EXPECT_EQ(g_CurPresetImage.bytes[kInput0 + 264], 0x28);
    EXPECT_EQ(music.GetNoiseGateText(), "-80.0dBu");

    // Items of input 2 are its record's slots.
    MusicInput third;
    MakeMusic(third, 2);
    third.SetNoiseGate(0);
    EXPECT_EQ(third.GetNoiseGateText(), "OFF");
    const auto packet = third.PackNoiseGate(1);
    ASSERT_NE(packet, nullptr);
    EXPECT_EQ(packet->Frame()[SendFrame::kClass], 3);
    EXPECT_EQ(packet->Frame()[SendFrame::kChannel], 2);
    // The item number is the 8-byte slot that holds the gate: 33 * 8 = 264, the byte checked
    // above.
    EXPECT_EQ(packet->Frame()[SendFrame::kItem], 33);
}

TEST_F(InputChannelsTest, MusicGainZeroMutes)
{
    MusicInput music;
    MakeMusic(music);
    // Works on a copy, so the image keeps its old gain until PackMain writes the unpacked one
    // back.
    BYTE record[PresetImage::kInputSize];
    std::memcpy(record, g_CurPresetImage.Input(0).data(), sizeof record);
    record[254] = record[255] = 0;
    music.UnpackRecord(record);
    EXPECT_EQ(music.GetGain(), 0);
    EXPECT_EQ(music.IsMuted(), 1);
    music.PackMain(0);
    EXPECT_EQ(Img(kInput0 + 254, kInput0 + 255), (std::vector<int>{0, 0}));
    // Setting a gain after the mute must reach the record again: 450 = 0x01C2 is stored as C2 01.
    music.SetGain(450);
    music.PackMain(0);
    EXPECT_EQ(Img(kInput0 + 254, kInput0 + 255), (std::vector<int>{0xC2, 0x01}));
    EXPECT_EQ(music.GetGainText(), "370dB");
}

// The record is filled with 0xC3 before the fields are written, so bytes that belong to no field
// (248, 265 to 271, 276 to 279) carry a recognisable value.
TEST_F(InputChannelsTest, MusicRecordRoundTripKeepsTheGaps)
{
    MusicInput music;
    MakeMusic(music, 1);
    const auto rec = g_CurPresetImage.Input(1);
    std::fill(rec.begin(), rec.end(), BYTE(0xC3));
    // Each band gets its own frequency, gain and third value, so bands packed in the wrong order
    // would show. Band 30, for example, has 15025, 730 and 90.
    for (int i = 0; i < 31; ++i)
        BandRecord{std::int16_t(25 + 500 * i), std::int16_t(400 + 11 * i), std::int16_t(3 * i), 1, 0}.ToBytes(
            rec.data() + 8 * i);
    const BYTE main[7] = {1, 0, 0, 0x40, 0x01, 0x2C, 0x01}; // polarity, EQ mode, off, delay 320, gain 300
    std::memcpy(rec.data() + 249, main, sizeof main);
    CrossoverRecord{100, 1, 1, 12000, 0, 0}.ToBytes(rec.data() + 256);
    rec[264] = 77;
    PutU16(rec.data() + 272, 444);
    rec[274] = 5;
    rec[275] = 6;
    std::memcpy(rec.data() + 280, "In 2\0\0\0\0", 8);
    // Taken as a copy, because rec is a view into the image and is overwritten below.
    const std::vector<int> before = Bytes(rec);

    music.UnpackRecord(rec.data());
    EXPECT_EQ(music.GetName(), "In 2");
    EXPECT_EQ(music.GetEqMode(), 0);
    EXPECT_EQ(music.GetBand(3)->GetFreqLock(), 0);
    EXPECT_EQ(music.GetHPF()->GetFreqLock(), 1); // the crossovers keep their lock
    // Wiping the record proves that PackAll writes from the object's own values. A field it
    // skipped would read 0xC3, and a gap it touched would no longer do so.
    std::fill(rec.begin(), rec.end(), BYTE(0xC3));
    music.PackAll();
    EXPECT_EQ(Bytes(rec), before);
}

TEST_F(InputChannelsTest, NamesDecodeByKind)
{
    MusicInput music;
    MakeMusic(music);
    MicInput mic;
    MakeMic(mic);
    EffectBlock effect;

    // These are views into the current image, so the same pointers feed the unpacking and later
    // show what the packing wrote.
    auto input = g_CurPresetImage.Input(0);
    auto micBlock = g_CurPresetImage.Mic();
    auto effectBlock = g_CurPresetImage.Effect();
    std::memcpy(input.data() + 280, "ABCDEFGH", 8);
    std::memcpy(micBlock.data() + 104, "ABCDEFGH", 8);
    std::memcpy(effectBlock.data() + 144, "ABCDEFGH", 8);
    music.UnpackRecord(input.data());
    mic.UnpackBlock(micBlock.data());
    effect.UnpackBlock(effectBlock.data());
    EXPECT_EQ(music.GetName(), "ABCDEFGH");
    EXPECT_EQ(mic.GetName(), "ABCDEFGH");
    EXPECT_EQ(std::memcmp(mic.GetNameBytes(), "ABCDEFGH", 8), 0);
    // The effect block keeps only seven characters of a full field, while the inputs and the
    // microphone keep all eight.
    EXPECT_EQ(effect.GetName(), "ABCDEFG");

    // An eight-character name never reaches its field, and no box is shown.
    std::memcpy(input.data() + 280, "previous", 8);
    // The old text fills all eight bytes without a NUL, so even a partly written name or a lone
    // terminator would be noticed.
    std::memcpy(micBlock.data() + 104, "previous", 8);
    music.PackAll();
    mic.PackAll();
    music.PackName();
    EXPECT_EQ(std::memcmp(input.data() + 280, "previous", 8), 0);
    EXPECT_EQ(std::memcmp(micBlock.data() + 104, "previous", 8), 0);
    effect.SetName(QStringLiteral("Reverb 8"));
    std::memcpy(effectBlock.data() + 144, "previous", 8);
    effect.PackBlock();
    EXPECT_EQ(std::memcmp(effectBlock.data() + 144, "previous", 8), 0);
    EXPECT_TRUE(TakeBoxes().empty());

    // Seven characters pack as seven bytes and a NUL.
    music.SetName(QStringLiteral("Seven 7"));
    mic.SetName(QStringLiteral("Seven 7"));
    effect.SetName(QStringLiteral("Seven 7"));
    music.PackAll();
    mic.PackAll();
    effect.PackBlock();
    // Comparing eight bytes includes the terminator, which has to replace the last letter of the
    // old name.
    for (const BYTE* field : {input.data() + 280, micBlock.data() + 104, effectBlock.data() + 144})
        EXPECT_EQ(std::memcmp(field, "Seven 7\0", 8), 0);
}

TEST_F(InputChannelsTest, MicNameKeepsWholeCharacters)
{
    MicInput mic;
    MakeMic(mic);
    // Seven single bytes plus one double-byte character make nine, so the whole character is
    // dropped instead of leaving half of it in byte 7.
    mic.SetName(QStringLiteral("ABCDEFG中")); // the last character would end past byte 8
    EXPECT_EQ(mic.GetName(), "ABCDEFG");
    EXPECT_EQ(mic.GetNameBytes()[7], 0);
    mic.SetName(QStringLiteral("话筒一号")); // four double-byte characters: exactly 8 bytes
    EXPECT_EQ(mic.GetName(), QStringLiteral("话筒一号"));
    // A shorter name after an eight-byte one must clear the rest of the field, or old bytes would
    // follow the new text.
    mic.SetName(QStringLiteral("Mic 1"));
    EXPECT_EQ(std::memcmp(mic.GetNameBytes(), "Mic 1\0\0\0", 8), 0);
}

TEST_F(InputChannelsTest, MicBlockBytesAndUnpack)
{
    MicInput mic;
    MakeMic(mic);
    mic.PackMain(0);
    mic.PackNoiseGate(0);
    // The microphone's main block ends with gain 0x0190 = 400, where a music input starts at 600.
    EXPECT_EQ(Img(kMic + 72, kMic + 79), (std::vector<int>{0, 0, 1, 1, 0, 0, 0x90, 0x01}));
    EXPECT_EQ(g_CurPresetImage.bytes[kMic + 88], 40);
    mic.SetLevel(500, 7, 9);
    mic.PackLevel(0);
    EXPECT_EQ(Img(kMic + 96, kMic + 99), (std::vector<int>{0xF4, 0x01, 7, 9}));

    // Unpacking: gain 0 mutes, the crossovers settle without staying pending.
    g_nChangeMark = 1;
    auto block = g_CurPresetImage.Mic();
    // Bytes 78 and 79 are the 16-bit gain. Both must be zero for the mute.
    block[78] = block[79] = 0;
    block[72] = 3;
    block[99] = 0x42;
    CrossoverRecord{300, 0, 1, 4000, 1, 0}.ToBytes(block.data() + 80);
    mic.UnpackBlock(block.data());
    EXPECT_EQ(mic.IsMuted(), 1);
    EXPECT_EQ(mic.GetGain(), 0);
    EXPECT_EQ(mic.GetGainText(), "-80dB");
    EXPECT_EQ(mic.GetLevelText(), " 3Level");
    EXPECT_EQ(mic.GetLevelByte3(), 0x42);
    EXPECT_EQ(mic.GetLPF()->GetFreq(), 4000);
    // The change mark is 1 here, so a changed flag of 0 is not merely a copy of a zero mark. Equal
    // send and target frequencies mean no steps are left to send.
    for (Filter* band : {mic.GetHPF(), mic.GetLPF()}) {
        EXPECT_EQ(band->GetChanged(), 0);
        EXPECT_EQ(band->GetSendFreq(), band->GetFreq());
    }
    mic.SetMicLevel(0);
    EXPECT_EQ(mic.GetLevelText(), " OFF ");
    g_bChinese = 1;
    // The level is not set again, so the text must be built from the language flag at the time of
    // the call.
    EXPECT_EQ(mic.GetLevelText(), QStringLiteral(" 关 "));
}

TEST_F(InputChannelsTest, EffectTexts)
{
    EffectBlock effect;
    // Below 100 the text is R with 100 - v, so 20 gives 80%. Above it is L with v - 100, so 195
    // gives 95%. 196 is already out of range and gives an empty text.
    for (auto [v, text] : {std::pair{0, "R_100%"}, {20, "R_80%"}, {100, "OFF"}, {195, "L_95%"}, {196, ""}}) {
        effect.SetEchoBalance(v);
        EXPECT_EQ(effect.GetEchoBalanceText(), text) << v;
    }
    // Only the balance was set above, so these four texts show the values a new effect block
    // starts with.
    EXPECT_EQ(effect.GetEchoDelayText(), "168ms");
    EXPECT_EQ(effect.GetReverbTimeText(), "1.8s");
    EXPECT_EQ(effect.GetEchoLevelBText(), "68%");
    EXPECT_EQ(effect.GetReverbLevelBText(), "40%");
}

TEST_F(InputChannelsTest, EffectItemsCarryTheirOwnBytes)
{
    EffectBlock effect;
    effect.SetEchoDelay(99);
    const auto packet = effect.PackGroup1(1);
    ASSERT_NE(packet, nullptr);
    const auto frame = packet->Frame();
    EXPECT_EQ(frame[SendFrame::kClass], 2);
    EXPECT_EQ(frame[SendFrame::kItem], 9);
    // The eight payload bytes start at frame byte 14 and must equal the image after the pack. The
    // delay is the second of them, hence frame[15]. Item 9 is not the slot number here, as 128 / 8
    // = 16.
    EXPECT_EQ(std::vector<int>(frame.begin() + 14, frame.begin() + 22), Img(kEffect + 128, kEffect + 135));
    EXPECT_EQ(frame[15], 99);
    EXPECT_EQ(effect.PackGroup2(0), nullptr);
}

TEST_F(InputChannelsTest, CurvesBeforeAndAfterSizing)
{
    MicInput mic;
    MakeMic(mic);
    // Without a plot rectangle there is no size to scale by, yet the points must not become
    // infinite or NaN.
    mic.RecalcCurve(); // before any sizing
    EXPECT_TRUE(CurveFinite(mic));
    mic.SetPlotRect(CRect(0, 0, 600, 240));
    // Half the height of 240 plus the 10 pixels that are also added to DbToY below.
    EXPECT_EQ(mic.GetBaseline(), 130);
    EXPECT_EQ(mic.m_ptCurve[136].y, 130); // a flat equaliser draws the 0 dB line
    // The first point is at 19.7 Hz, just left of 20 Hz at x = 40. With 200 pixels per decade it
    // lands near 38.7.
    EXPECT_FLOAT_EQ(mic.m_ptfCurve[0].x, float(40 + std::log10(19.7 / 20) * 200));

    MusicInput music;
    MakeMusic(music);
    music.SetPlotRect(CRect(0, 0, 600, 240));
    // Gain counts tenths of a decibel with 200 as flat: (260 - 200) / 10 = 6 dB.
    music.GetBand(17)->SetGain(260); // +6 dB at 1000 Hz
    music.RecalcCurve();
    EXPECT_EQ(music.m_ptCurve[136].y, DbToY(6.0, 240) + 10);
    // Recalculating one band must replace its share of the sum. Adding it again would move the
    // point away from +6 dB.
    music.RecalcBandCurve(17);
    EXPECT_EQ(music.m_ptCurve[136].y, DbToY(6.0, 240) + 10);
    EXPECT_EQ(music.UpdateAllBypassed(), 0);
    music.BypassAllBands(1);
    EXPECT_EQ(music.UpdateAllBypassed(), 1);
    music.BypassAllBands(0);
    EXPECT_EQ(music.UpdateAllBypassed(), 0);
}

TEST_F(InputChannelsTest, BandIndexesStopAtTheBandCount)
{
    // The threadsafe style runs the test again in a fresh process for each death check, so threads
    // already running here cannot disturb it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    MusicInput music;
    MakeMusic(music);
    MicInput mic;
    MakeMic(mic);
    EffectBlock effect;
    EXPECT_EQ(music.GetBandCount(), 31);
    // For the inputs the count leaves out the crossovers, so the low-pass is at 31 + 1 = 32. The
    // effect block's count of 5 includes it, so there it is at 5 - 1 = 4.
    EXPECT_EQ(music.GetBand(32), music.GetLPF());
    EXPECT_EQ(mic.GetBand(10), mic.GetLPF());
    EXPECT_EQ(effect.GetBandCount(), 5);
    EXPECT_EQ(effect.GetBand(4), effect.GetLPF());
    // A debug build must die on the index. A release build simply runs the statement, so the inner
    // check then requires a null pointer.
    EXPECT_DEBUG_DEATH(EXPECT_EQ(music.GetBand(33), nullptr), "");
    EXPECT_DEBUG_DEATH(EXPECT_EQ(mic.GetBand(11), nullptr), "");
    EXPECT_DEBUG_DEATH(EXPECT_EQ(effect.GetBand(5), nullptr), "");
}
