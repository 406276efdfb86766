// The device data container: routes, whole-image pack and unpack, clearing of
// change flags, the archive form and the group table.
#include "ModelTestUtil.h"
#include "model/ChangeMark.h"
#include "model/DeviceData.h"
#include "model/OutputGroups.h"
#include "model/OutputMap.h"
#include "model/PresetStore.h"
#include "model/SystemItems.h"
#include "model/OutputRecord.h"
#include "model/state/ModelState.h"
#include "platform/Archive.h"

#include <QByteArray>
#include <array>
#include <cmath>
#include <cstring>
#include <random>

namespace {

// Drives a whole DeviceData container through creation, packing to and unpacking from a preset
// image, clearing of change flags, curve layout and archiving. The tests work on shared globals:
// g_CurPresetImage holds the bytes, g_nChangeMark decides whether setters raise change flags, and
// g_GroupTable points at the outputs of the living container. Order therefore matters: image bytes
// and the mark are set before the step that depends on them. The helpers gather the flags of all
// channels, list the image bytes that no channel owns, and fill an image with legal random values.
class DeviceDataTest : public QxTest
{
protected:
    void SetUp() override
    {
        // The base set-up goes first, so that the two values below are the ones a test really
        // starts with.
        QxTest::SetUp();
        g_bChinese = 0;
        g_nChangeMark = 0;
    }
};

void AddBandFlags(std::vector<int>& flags, const Equaliser& eq)
{
    // Bands are added in index order, which keeps the flags of one equaliser together in the list.
    for (int i = 0; i < eq.GetSize(); ++i)
        flags.push_back(eq.GetAt(i)->GetChanged());
}

// Every change flag of every channel; the output names' flags only when asked.
std::vector<int> AllFlags(const DeviceData& data, bool outputNames)
{
    std::vector<int> flags;
    const EffectBlock& effect = *data.GetEffect();
    flags.insert(flags.end(), {effect.GetNameChanged(), effect.GetGroup1Changed(), effect.GetGroup2Changed()});
    AddBandFlags(flags, effect.GetEQ());
    const MicInput& mic = *data.GetMic(0);
    flags.insert(flags.end(),
                 {mic.GetMainChanged(), mic.GetNameChanged(), mic.GetNoiseGateChanged(), mic.GetLevelChanged()});
    AddBandFlags(flags, mic.GetEQ());
    for (int i = 0; i < 6; ++i) {
        const MusicInput& m = *data.GetMusic(i);
        flags.insert(flags.end(),
                     {m.GetMainChanged(), m.GetNameChanged(), m.GetNoiseGateChanged(), m.GetLevelChanged()});
        AddBandFlags(flags, m.GetEQ());
    }
    for (int j = 0; j < 8; ++j) {
        const OutputChannel& o = *data.GetOutput(j);
        // ClearChanges leaves the name flags of the outputs raised, so a check made after it has
        // to leave them out.
        if (outputNames)
            flags.push_back(o.GetNameChanged());
        flags.insert(flags.end(), {o.GetMainChanged(), o.GetLimiterChanged(), o.GetCompChanged(),
                                   o.GetMixChanged(), o.GetFeedChanged()});
        AddBandFlags(flags, o.GetEQ());
    }
    return flags;
}

bool AllZero(const std::vector<int>& flags)
{
    return std::ranges::all_of(flags, [](int f) { return f == 0; });
}

// The bytes of an image that no channel writes: the name area, the effect's
// spare band slots and gaps, the gaps of the microphone block, of every input
// record and every output record (their group included).
std::vector<int> BytesNoChannelWrites()
{
    // Positions are absolute within the image. The list must change together with the record
    // layouts, because one test expects these bytes untouched and another restores them by hand.
    std::vector<int> kept;
    auto range = [&kept](int from, int to) {
        for (int b = from; b <= to; ++b)
            kept.push_back(b);
    };
    range(0, 31);
    // The effect starts at byte 32 and uses three bands of 8 bytes, up to byte 55. The unused
    // slots run on to its crossover at 32 + 120 = 152.
    range(56, 151);
    kept.insert(kept.end(), {164, 165, 167, 173, 174});
    range(273, 279);
    range(284, 287);
    for (int i = 0; i < 6; ++i) {
        // Input records are 288 bytes long and follow the microphone block, which ends at byte
        // 295. The 31 bands fill the first 248 bytes, so 248 is the first gap.
        const int base = 296 + 288 * i;
        for (int b : {248, 265, 266, 267, 268, 269, 270, 271, 276, 277, 278, 279})
            kept.push_back(base + b);
    }
    for (int j = 0; j < 8; ++j) {
        // The six inputs end at 296 + 6 * 288 = 2024, where the output records of 296 bytes begin.
        for (int b : {270, 271, 286, 287})
            kept.push_back(2024 + 296 * j + b);
    }
    return kept;
}

// A well-formed image: every field within its range and off its default,
// names of up to 7 letters, non-zero crossovers; unwritten bytes random.
class ImageMaker
{
public:
    // The same seed gives the same image again with the same standard library, so the seed in a
    // failure message is enough to repeat it.
    explicit ImageMaker(unsigned seed) : m_rng(seed) {}

    void Fill(PresetImage& image)
    {
        // The random fill has to come first, since the fields are then laid over it. The effect's
        // own bytes between its crossover and its name get nothing further, so the effect must
        // give back any byte value there.
        for (BYTE& b : image.bytes)
            b = BYTE(Pick(0, 255)); // whatever the channels do not own
        Bands(image.Effect().data(), 3);
        Crossover(image.Effect().data() + 120);
        Name(image.Effect().data() + 144);

        BYTE* mic = image.Mic().data();
        Bands(mic, 9);
        // The values of a braced list are drawn from left to right, so the sequence for a seed is
        // fixed. As function arguments their order would be open.
        const int micMain[] = {Pick(1, 9), Pick(0, 1), Pick(0, 1), Pick(0, 1)};
        for (int k = 0; k < 4; ++k)
            mic[72 + k] = BYTE(micMain[k]);
        InputTail(mic + 76, mic + 80, mic + 88, mic + 96, mic + 104);

        for (int i = 0; i < 6; ++i) {
            BYTE* rec = image.Input(i).data();
            Bands(rec, 31);
            // Byte 248 of an input is a gap and keeps its random value. In an output record the
            // same position is a field.
            rec[249] = BYTE(Pick(0, 1));
            rec[250] = BYTE(Pick(0, 1));
            rec[251] = BYTE(Pick(0, 1));
            InputTail(rec + 252, rec + 256, rec + 264, rec + 272, rec + 280);
        }
        for (int j = 0; j < 8; ++j) {
            BYTE* rec = image.Output(j).data();
            Bands(rec, 31);
            rec[248] = BYTE(Pick(0, 1));
            rec[249] = BYTE(Pick(0, 1));
            // Outputs store gain before delay, while inputs have the delay first.
            PutU16(rec + 250, Pick(0, 600));
            PutU16(rec + 252, Pick(0, 960));
            rec[254] = BYTE(Pick(0, 1));
            rec[255] = BYTE(Pick(0, 24));
            Crossover(rec + 256);
            for (int k = 0; k < 6; ++k)
                rec[264 + k] = BYTE(Pick(0, 100));
            const int comp[] = {Pick(0, 600), Pick(0, 206), Pick(50, 5000)};
            for (int k = 0; k < 3; ++k)
                PutU16(rec + 272 + 2 * k, comp[k]);
            rec[278] = BYTE(Pick(1, 191));
            rec[279] = BYTE(Pick(0, 63));
            const int limiter[] = {Pick(0, 420), Pick(0, 206), Pick(50, 5000)};
            for (int k = 0; k < 3; ++k)
                PutU16(rec + 280 + 2 * k, limiter[k]);
            Name(rec + 288);
        }
    }

private:
    int Pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(m_rng); }

    void Bands(BYTE* rec, int count)
    {
        for (int i = 0; i < count; ++i) {
            // The type is drawn before the record is built because the range of the field next to
            // it depends on it: 0 to 7 for type 0, otherwise 0 or 1.
            const int type = Pick(0, 2);
            BandRecord{std::int16_t(Pick(20, 20000)), std::int16_t(Pick(400, 800)), std::int16_t(Pick(0, 295)),
                       BYTE(type == 0 ? Pick(0, 7) : Pick(0, 1)), BYTE(type)}
                .ToBytes(rec + 8 * i);
        }
    }

    void Crossover(BYTE* at)
    {
        // The record takes 8 bytes: two words, each followed by two single bytes. Frequencies
        // start at 20, as zero crossovers have a test of their own.
        CrossoverRecord{WORD(Pick(20, 20000)), BYTE(Pick(0, 2)), BYTE(Pick(0, 7)), WORD(Pick(20, 20000)),
                        BYTE(Pick(0, 2)), BYTE(Pick(0, 7))}
            .ToBytes(at);
    }

    void Name(BYTE* field)
    {
        // The field is cleared first and at most 7 characters follow, so byte 7 stays NUL.
        // Leftovers behind a short name would break the comparison byte by byte after packing.
        std::memset(field, 0, 8);
        const int length = Pick(0, 7);
        for (int k = 0; k < length; ++k)
            field[k] = BYTE(Pick(0, 1) ? Pick('A', 'Z') : Pick('0', '9'));
    }

    // Delay and gain, crossover, noise gate, level block and name of an input.
    void InputTail(BYTE* delayGain, BYTE* crossover, BYTE* gate, BYTE* level, BYTE* name)
    {
        // Both are 16-bit values, with the gain 2 bytes after the delay.
        PutU16(delayGain, Pick(0, 960));
        PutU16(delayGain + 2, Pick(0, 600));
        Crossover(crossover);
        *gate = BYTE(Pick(0, 120));
        PutU16(level, Pick(0, 600));
        level[2] = BYTE(Pick(0, 255));
        level[3] = BYTE(Pick(0, 255));
        Name(name);
    }

    // All draws come from this one generator, so adding or moving a draw changes every value after
    // it.
    std::mt19937 m_rng;
};

} // namespace

TEST_F(DeviceDataTest, RoutesAsCreated)
{
    DeviceData data;
    EXPECT_EQ(data.GetMicArray().GetSize(), 1);
    EXPECT_EQ(data.GetMusicArray().GetSize(), 6);
    EXPECT_EQ(data.GetOutputArray().GetSize(), 8);

    const MicInput* mic = data.GetMic(0);
    EXPECT_EQ(mic->GetName(), "Mic 1");
    EXPECT_EQ(mic->GetColor(), RGB(255, 128, 51));
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(data.GetMusic(i)->GetName(), QStringLiteral("Music %1").arg(i + 1));
        EXPECT_EQ(data.GetMusic(i)->GetIndex(), i);
        // The first music input starts lower than the others. The packing test finds the same two
        // values as bytes.
        EXPECT_EQ(data.GetMusic(i)->GetGain(), i == 0 ? 450 : 600);
    }
    const char* names[] = {"FL", "FR", "SL", "SR", "Center", "ULF", "", ""};
    const COLORREF pens[] = {RGB(255, 0, 0),   RGB(0, 192, 0),   RGB(128, 128, 192), RGB(255, 64, 255),
                             RGB(0, 192, 192), RGB(192, 168, 0), RGB(125, 128, 0),   RGB(0, 0, 255)};
    const int dragModes[] = {10, 10, 9, 10, 10, 9, 9, 9};
    for (int j = 0; j < 8; ++j) {
        const OutputChannel* out = data.GetOutput(j);
        EXPECT_EQ(out->GetName(), names[j]);
        EXPECT_EQ(out->GetColor(), pens[j]);
        EXPECT_EQ(out->GetHPF()->GetDragMode(), dragModes[j]);
        EXPECT_EQ(out->GetIndex(), j);
        EXPECT_EQ(out->GetRole(), 0);
        // Creating the container enters its outputs in the global table under their index. The
        // table only points at them and does not own them.
        EXPECT_EQ(g_GroupTable.out[j], out);
    }
    // The two outputs without a name start with both feeds off.
    for (int j : {6, 7}) {
        EXPECT_EQ(data.GetOutput(j)->GetLeftFeedOff(), 1);
        EXPECT_EQ(data.GetOutput(j)->GetRightFeedOff(), 1);
    }
    EXPECT_EQ(data.GetEffect()->GetHandleColor(), RGB(255, 0, 0));
}

TEST_F(DeviceDataTest, PackImageGoldenBytes)
{
    DeviceData data;
    data.PackImage();
    // Words are stored low byte first: C2 01 is 0x01C2 = 450, the gain of the first input at 296 +
    // 254 = 550. The next input's gain follows 288 bytes later, and 58 02 is 600.
    EXPECT_EQ(Img(550, 551), (std::vector<int>{0xC2, 0x01}));
    EXPECT_EQ(Img(838, 839), (std::vector<int>{0x58, 0x02}));
    EXPECT_EQ(Img(576, 583), (std::vector<int>{0x4D, 0x75, 0x73, 0x69, 0x63, 0x20, 0x31, 0x00}));
    // The microphone block starts at 184, so these are its bytes 72 to 79: four single settings,
    // the delay 0 and the gain 0x0190 = 400.
    EXPECT_EQ(Img(256, 263), (std::vector<int>{0x00, 0x00, 0x01, 0x01, 0x00, 0x00, 0x90, 0x01}));
    // The crossover reaches from 0x0014 = 20 Hz to 0x4E20 = 20000 Hz.
    EXPECT_EQ(Img(264, 271), (std::vector<int>{0x14, 0x00, 0x02, 0x00, 0x20, 0x4E, 0x02, 0x00}));
    EXPECT_EQ(Img(272, 272), std::vector<int>{0x28});
    EXPECT_EQ(Img(280, 283), (std::vector<int>{0xF4, 0x01, 0x00, 0x00}));
    EXPECT_EQ(Img(288, 295), (std::vector<int>{0x4D, 0x69, 0x63, 0x20, 0x31, 0x00, 0x00, 0x00}));
    // The object's defaults win over the image's once packed.
    EXPECT_EQ(OutputRecord::Bytes(g_OutImage[0], OutputRecord::kEqMode)[0], 1);
    // Three words: 0x012C = 300, 0x38 = 56 and 0x64 = 100.
    EXPECT_EQ(Bytes(std::span(OutputRecord::At(g_OutImage[0].data(), OutputRecord::kCompLevel), 6)),
              (std::vector<int>{0x2C, 0x01, 0x38, 0x00, 0x64, 0x00}));
}

TEST_F(DeviceDataTest, PackImageLeavesTheOtherBytesAlone)
{
    DeviceData data;
    // PackImage has to write into the existing buffer field by field. If it cleared or rebuilt the
    // image, the marker would vanish from the gaps.
    std::memset(g_CurPresetImage.bytes, 0xA5, sizeof g_CurPresetImage.bytes);
    data.PackImage();
    const std::vector<int> kept = BytesNoChannelWrites();
    for (int b : kept)
        EXPECT_EQ(g_CurPresetImage.bytes[b], 0xA5) << "byte " << b;
    EXPECT_TRUE(TakeBoxes().empty());
}

TEST_F(DeviceDataTest, UnpackModesAndFlags)
{
    struct Case {
        int mode;
        bool loadsEffect;
    };
    // Modes 0 and 6 load the effect, while -1 and 3 leave it at its initial balance of 20. The
    // other channels are loaded in all four.
    for (const Case c : {Case{0, true}, {6, true}, {-1, false}, {3, false}}) {
        // The container is built and cleared with marking off, then marking goes on. Flags found
        // at the end can thus only come from UnpackImage, which must raise none even now.
        g_nChangeMark = 0;
        DeviceData data;
        data.ClearChanges(0);
        g_nChangeMark = 1;
        // The image keeps this 77 over the passes. Only the new container in each pass brings back
        // the 20 expected where the effect is not loaded.
        g_CurPresetImage.Effect()[128] = 77;
        PutU16(g_CurPresetImage.Input(2).data() + 254, 321);
        PutU16(g_CurPresetImage.Output(7).data() + 250, 123);
        g_CurPresetImage.Mic()[72] = 4;
        data.UnpackImage(g_CurPresetImage, c.mode);
        EXPECT_EQ(data.GetEffect()->GetEchoBalance(), c.loadsEffect ? 77 : 20) << c.mode;
        EXPECT_EQ(data.GetMusic(2)->GetGain(), 321) << c.mode;
        EXPECT_EQ(data.GetOutput(7)->GetGain(), 123) << c.mode;
        EXPECT_EQ(data.GetMic(0)->GetMicLevel(), 4) << c.mode;
        EXPECT_TRUE(AllZero(AllFlags(data, true))) << c.mode;
    }
}

TEST_F(DeviceDataTest, WholeImageRoundTrip)
{
    const std::vector<int> kept = BytesNoChannelWrites();
    for (unsigned seed : {1u, 2u, 3u}) {
        ImageMaker(seed).Fill(g_CurPresetImage);
        // A full copy, because the global image is overwritten below and is then the target of
        // PackImage.
        const PresetImage before = g_CurPresetImage;
        DeviceData data;
        data.UnpackImage(g_CurPresetImage, 0);
        // Every byte the channels write is scrambled before they pack again.
        std::memset(g_CurPresetImage.bytes, 0x5A, sizeof g_CurPresetImage.bytes);
        // No channel will write these bytes, so they are put back by hand. Any other byte that
        // still differs belongs to a channel that failed to store it.
        for (int b : kept)
            g_CurPresetImage.bytes[b] = before.bytes[b];
        data.PackImage();
        for (int b = 0; b < PresetImage::kSize; ++b)
            ASSERT_EQ(g_CurPresetImage.bytes[b], before.bytes[b]) << "seed " << seed << " byte " << b;
    }
    EXPECT_TRUE(TakeBoxes().empty());
}

TEST_F(DeviceDataTest, ClearChangesLeavesNothingPending)
{
    DeviceData data;
    // Marking must be on before the setters run, or there would be no flags for ClearChanges to
    // clear.
    g_nChangeMark = 1;
    data.GetEffect()->SetEchoDelay(50);
    data.GetEffect()->SetName(QStringLiteral("Hall"));
    data.GetEffect()->GetBand(1)->SetGain(250);
    MicInput& mic = *data.GetMic(0);
    mic.SetGain(300);
    mic.SetNoiseGate(10);
    mic.SetLevel(1, 2, 3);
    mic.SetName(QStringLiteral("Vox"));
    mic.GetHPF()->SetFreq(80, 1);
    for (int i = 0; i < 6; ++i) {
        MusicInput& m = *data.GetMusic(i);
        m.SetGain(500);
        m.SetNoiseGate(20);
        m.SetLevel(400, 1, 1);
        m.SetName(QStringLiteral("In"));
        m.GetBand(i)->SetGain(300);
    }
    for (int j = 0; j < 8; ++j) {
        OutputChannel& o = *data.GetOutput(j);
        o.SetGain(400);
        o.SetLimiterLevel(300);
        o.SetCompAttack(20);
        o.SetMixLevel1(50);
        o.SetLeftFeedOff(0);
        o.SetName(QStringLiteral("Out"));
        o.GetBand(j)->SetGain(100);
    }
    // Output 0's band 3 halfway through its octave steps: 250 -> 2000 Hz.
    Filter* band = data.GetOutput(0)->GetBand(3);
    // With marking off, 250 Hz becomes the settled starting point. The jump to 2000 Hz is then
    // made with marking on, and one StepSendFreq moves the sent value a single octave, from 250 to
    // 500.
    g_nChangeMark = 0;
    band->SetFreq(250, 1);
    g_nChangeMark = 1;
    band->SetFreq(2000, 1);
    band->StepSendFreq(0);
    ASSERT_EQ(band->GetSendFreq(), 500);
    ASSERT_EQ(band->GetChanged(), 1);
    g_bSysItem5Pending = 1;
    g_bSysItem2Pending = 1;

    // Makes sure that something was pending, as the check after clearing would otherwise prove
    // nothing.
    EXPECT_FALSE(AllZero(AllFlags(data, false)));
    data.ClearChanges(0);
    EXPECT_TRUE(AllZero(AllFlags(data, false)));
    for (int j = 0; j < 8; ++j)
        EXPECT_EQ(data.GetOutput(j)->GetNameChanged(), 1) << j; // the name flags stay
    // Clearing also ends the unfinished octave steps: the sent value jumps from 500 to the final
    // 2000.
    EXPECT_EQ(band->GetSendFreq(), 2000);
    EXPECT_EQ(band->GetFreq(), 2000);
    EXPECT_EQ(g_bSysItem5Pending, 0);
    EXPECT_EQ(g_bSysItem2Pending, 0);

    // The argument decides about item 5: with 1 it is pending again afterwards, with 0 it is not.
    // Item 2 ends cleared either way.
    data.ClearChanges(1);
    EXPECT_EQ(g_bSysItem5Pending, 1);
    EXPECT_EQ(g_bSysItem2Pending, 0);
    EXPECT_TRUE(AllZero(AllFlags(data, false)));
}

TEST_F(DeviceDataTest, ZeroedCrossoversKeepCurvesFinite)
{
    // The start-up image has zero crossovers for the microphone and the effect.
    DeviceData data;
    data.UnpackImage(g_CurPresetImage, 0);
    // The zero is loaded as it is and not raised to a legal frequency, so the curve code really
    // has to cope with it.
    EXPECT_EQ(data.GetMic(0)->GetLPF()->GetFreq(), 0);
    EXPECT_EQ(data.GetEffect()->GetLPF()->GetFreq(), 0);
    const CRect plot(0, 0, 720, 240);
    // Outputs and music inputs are laid out by the container, but the microphone and the effect
    // each need their own plot area.
    data.LayoutOutputCurves(plot.left, plot.top, plot.right, plot.bottom);
    data.LayoutMusicCurves(plot);
    data.GetMic(0)->SetPlotRect(plot);
    data.GetEffect()->SetPlotRect(plot);
    // Channels of all four kinds are reached through their common ChannelCurve type. The pointers
    // are valid only as long as data lives.
    std::vector<const ChannelCurve*> curves = {data.GetMic(0), data.GetEffect()};
    for (int i = 0; i < 6; ++i)
        curves.push_back(data.GetMusic(i));
    for (int j = 0; j < 8; ++j)
        curves.push_back(data.GetOutput(j));
    for (const ChannelCurve* c : curves) {
        for (int i = 0; i < kResponsePoints; ++i) {
            ASSERT_TRUE(std::isfinite(c->m_ptfCurve[i].x));
            ASSERT_TRUE(std::isfinite(c->m_ptfCurve[i].y));
        }
    }
    // Only these two equalisers sit beside zero crossovers, so their single band responses are
    // checked as well as the summed curve.
    for (const Equaliser* eq : {&data.GetMic(0)->GetEQ(), &data.GetEffect()->GetEQ()}) {
        for (int b = 0; b < eq->GetSize(); ++b) {
            for (double v : eq->GetAt(b)->GetResponse())
                ASSERT_TRUE(std::isfinite(v));
        }
    }
    // The stored bytes stay as they were.
    data.PackImage();
    // Laying out the curves must not replace the zeros with usable values, or the next pack would
    // change the preset.
    EXPECT_EQ(Img(PresetImage::kMicOffset + 80, PresetImage::kMicOffset + 87), std::vector<int>(8, 0));
    EXPECT_EQ(Img(PresetImage::kEffectOffset + 120, PresetImage::kEffectOffset + 127), std::vector<int>(8, 0));
}

TEST_F(DeviceDataTest, ArchiveRoundTrip)
{
    QByteArray stored;
    {
        DeviceData data;
        g_nChangeMark = 0;
        data.GetEffect()->SetEchoBalance(150);
        data.GetEffect()->GetBand(2)->SetGain(330);
        // Eight characters are one more than an 8-byte image field can hold with its NUL, yet the
        // archive brings the name back whole.
        data.GetMic(0)->SetName(QStringLiteral("EIGHTCHR"));
        // A gain of 0 is what IsMuted reports as muted after loading.
        data.GetMic(0)->SetGain(0);
        data.GetMusic(3)->SetNoiseGate(99);
        data.GetMusic(3)->GetBand(20)->SetFreq(3333, 0);
        data.GetOutput(6)->SetGain(0);
        data.GetOutput(6)->SetDelay(700);
        data.GetOutput(6)->SetLimiterRelease(900);
        data.GetOutput(6)->SetRoleOnly(22);
        data.GetOutput(6)->SetName(QStringLiteral("Sub L"));
        // The temporary array lives until the end of this statement, so LoadFeeds may use the
        // pointer only during the call.
        data.GetOutput(6)->LoadFeeds(std::array<BYTE, 4>{0, 30, 0, 70}.data());
        qx::Archive ar(&stored, qx::Archive::Store);
        ASSERT_TRUE(data.Serialize(ar));
    }
    DeviceData loaded;
    qx::Archive ar(&stored, qx::Archive::Load);
    ASSERT_TRUE(loaded.Serialize(ar));
    // Loading must consume exactly what storing wrote. Bytes left over would mean that the two
    // directions disagree on the fields.
    EXPECT_EQ(ar.Remaining(), 0);
    EXPECT_EQ(loaded.GetEffect()->GetEchoBalance(), 150);
    EXPECT_EQ(loaded.GetEffect()->GetBand(2)->GetGainCode(), 330);
    EXPECT_EQ(loaded.GetMic(0)->GetName(), "EIGHTCHR");
    EXPECT_EQ(loaded.GetMic(0)->IsMuted(), 1);
    EXPECT_EQ(loaded.GetMusic(3)->GetNoiseGate(), 99);
    EXPECT_EQ(loaded.GetMusic(3)->GetBand(20)->GetFreq(), 3333);
    const OutputChannel& out = *loaded.GetOutput(6);
    EXPECT_EQ(out.IsMuted(), 1);
    EXPECT_EQ(out.GetDelay(), 700);
    EXPECT_EQ(out.GetLimiterRelease(), 900);
    EXPECT_EQ(out.GetRole(), 22);
    EXPECT_EQ(out.GetName(), "Sub L");
    EXPECT_EQ(out.GetLeftFeedOff(), 1);
    EXPECT_EQ(out.GetRightFeedOff(), 0);
    EXPECT_EQ(out.GetBalance(), 70);

    // A cut archive loads nothing into the channel it stops in.
    QByteArray cut = stored.left(stored.size() - 10);
    DeviceData partial;
    qx::Archive shortAr(&cut, qx::Archive::Load);
    EXPECT_FALSE(partial.Serialize(shortAr));
    EXPECT_EQ(partial.GetOutput(7)->GetGain(), 600);
}

TEST_F(DeviceDataTest, CrossoverTableAndLinkTable)
{
    // The group bytes must be in the output images before the container is built, because the
    // group table is expected to be filled right after construction.
    OutputRecord::Bytes(g_OutImage[2], OutputRecord::kGroup)[0] = 4;
    OutputRecord::Bytes(g_OutImage[5], OutputRecord::kGroup)[0] = 4;
    {
        DeviceData data;
        EXPECT_EQ(g_GroupTable.anyGrouped, 1);
        EXPECT_EQ(IsOutputGrouped(2), 1);
        data.GetOutput(3)->SetCrossover({80, 2, 3, 5000, 1, 4});
        // The table is filled by this call, so it has to follow SetCrossover. The result is read
        // from the global g_CrossoverTable.
        data.GetCrossoverTable();
        // Low byte first again: 50 00 is 80 Hz and 88 13 is 0x1388 = 5000 Hz, each followed by its
        // two settings.
        EXPECT_EQ(Bytes(g_CrossoverTable[3]), (std::vector<int>{0x50, 0x00, 2, 3, 0x88, 0x13, 1, 4}));
        EXPECT_EQ(Bytes(g_CrossoverTable[0]), (std::vector<int>{0x14, 0x00, 0, 2, 0x20, 0x4E, 0, 2}));
    }
    // The container took its outputs out of the table.
    for (OutputChannel* out : g_GroupTable.out)
        EXPECT_EQ(out, nullptr);
}
