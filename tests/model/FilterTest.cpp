// One equaliser band: defaults, codes and texts, the sent-frequency rule,
// bypass, the graph's move, the response computed when read, the grouped
// fader and the 48-byte archive form. (Where the graph puts the handles and
// what a drag of them sets: tests/editors/GraphHandlesTest.cpp.)
#include "harness/QxTest.h"
#include "model/ChangeMark.h"
#include "model/CurveTables.h"
#include "model/Filter.h"
#include "model/BandFollower.h"
#include "model/ModelLock.h"
#include "model/SharedGlobals.h"
#include "model/state/ModelState.h"
#include "platform/Archive.h"

#include <QByteArray>
#include <cmath>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

namespace {

// Gives the band tests a known start, with edits counted as online and texts in English. Most
// cases then build bands on the stack, and those that concern sending first settle the band with
// StepSendFreq. Afterwards a raised changed flag can come only from the call under test. The tests
// that switch either global rely on SetUp to restore it for the next one.
class FilterTest : public QxTest
{
protected:
    void SetUp() override
    {
        QxTest::SetUp();
        g_nChangeMark = 1;
        g_bChinese = 0;
    }
};

// One call received by the fake fader. The lock depth is noted at the moment of the call, so a
// test can prove afterwards that the model lock was not held. The default comparison lets whole
// call lists be compared in order.
struct FaderCall
{
    char kind; // 'f' SetPosFromFreq, 'p' SetPos
    int value;
    int lockDepth;
    bool operator==(const FaderCall&) const = default;
};

// Stands in for the screen fader that follows a band. It just records, so it cannot feed a change
// back into the band. Its lifetime matters in the tests below: destroying it must detach it from
// the bands linked to it.
class FakeFader : public IBandFollower
{
public:
    void SetPosFromFreq(int hz) override { calls.push_back({'f', hz, ModelLock::Depth()}); }
    void SetPos(int pos) override { calls.push_back({'p', pos, ModelLock::Depth()}); }
    std::vector<FaderCall> calls;
};

// The band is taken without const because the same Serialize call also loads. Which way it goes is
// decided by the mode of the archive.
QByteArray Store(Filter& band)
{
    QByteArray bytes;
    qx::Archive ar(&bytes, qx::Archive::Store);
    EXPECT_TRUE(band.Serialize(ar));
    return bytes;
}

// The bytes are a copy because the archive wants a pointer to a modifiable array. The result is
// passed on so that a test can expect a refusal.
bool Load(Filter& band, QByteArray bytes)
{
    qx::Archive ar(&bytes, qx::Archive::Load);
    return band.Serialize(ar);
}

// Going through unsigned char keeps a byte such as 0xE8 at 232. Where char is signed it would
// otherwise turn into -24 and match nothing in the expected list.
std::vector<int> ByteValues(const QByteArray& bytes)
{
    std::vector<int> v;
    for (char c : bytes)
        v.push_back(static_cast<unsigned char>(c));
    return v;
}

bool ResponseIsZero(const Filter& band)
{
    for (double v : band.GetResponse()) {
        if (v != 0.0)
            return false;
    }
    return true;
}

bool AllFinite(const Filter& band)
{
    for (double v : band.GetResponse()) {
        if (!std::isfinite(v))
            return false;
    }
    return true;
}

// A crossover as the output's builder makes it.
void MakeCrossover(Filter& band, int type, int hz, int dragMode)
{
    // The band is taken out of equaliser mode first, because the rule for the sent frequency
    // differs: a crossover does not take a small move at once. The final 0 makes the frequency
    // count as already sent.
    band.SetEqBand(0);
    band.SetDragMode(dragMode);
    band.SetType(type);
    band.SetFreq(hz, 0);
}

} // namespace

TEST_F(FilterTest, FreshBand)
{
    Filter band;
    EXPECT_EQ(band.GetType(), Filter::kPeq);
    EXPECT_EQ(band.GetFreq(), 1000);
    // A fresh band has a sent frequency of 20 although its frequency is 1000. Code that needs a
    // settled band must call SetFreq with 0 first, as many tests here do.
    EXPECT_EQ(band.GetSendFreq(), 20);
    EXPECT_EQ(band.IsFlat(), 1);
    EXPECT_EQ(band.IsBypassed(), 1);
    EXPECT_EQ(band.GetSlope(), 2);
    EXPECT_EQ(band.GetFilterClass(), 0);
    EXPECT_EQ(band.GetFreqLock(), 1);
    EXPECT_EQ(band.GetBandIndex(), 0);
    EXPECT_EQ(band.GetChanged(), 0);
    // Bandwidth codes count hundredths of an octave from 0.05, so 112 is 0.05 + 1.12 = 1.17
    // octaves. The matching Q is sqrt(2^1.17) / (2^1.17 - 1), about 1.200.
    EXPECT_EQ(band.GetBandwidthCode(), 112);
    EXPECT_EQ(band.GetGainCode(), 200);
    EXPECT_EQ(band.GetGainText(), "0.0dB");
    EXPECT_EQ(band.GetBandwidthText(), "1.17Oct");
    EXPECT_EQ(band.GetQText(), "1.200");
    EXPECT_EQ(band.GetFreqText(), "1000Hz");
}

TEST_F(FilterTest, ArchiveImageOfAFreshBand)
{
    Filter band;
    // The rows add up to 12 + 8 + 8 + 8 + 12 = 48 bytes, with integers stored low byte first.
    // Stored files depend on this image, so a new field or another order would break reading them.
    const std::vector<int> expected = {
        0x00, 0x00, 0x00, 0x00, 0xE8, 0x03, 0x00, 0x00, 0x14, 0x00, 0x00, 0x00, // type, freq, sent
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,                         // gain 0.0
        0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00,                         // forced, flat
        0xB8, 0x1E, 0x85, 0xEB, 0x51, 0xB8, 0xF2, 0x3F,                         // 1.17 octaves
        0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, // class, slope, index
    };
    EXPECT_EQ(ByteValues(Store(band)), expected);
}

TEST_F(FilterTest, ArchiveRoundTripKeepsTheTenFieldsOnly)
{
    Filter source;
    source.SetType(Filter::kHighShelf);
    source.SetFreq(4000, 0);
    source.SetSendFreq(2000);
    source.SetGain(230);
    // This has to come after SetGain, because setting a gain other than 0 dB releases a forced
    // bypass. In the opposite order the test would store a band that is not forced.
    source.ForceBypass(1);
    source.SetBandwidth(40);
    source.SetFilterClass(1, 0);
    source.SetSlope(1, 0);
    source.SetBandIndex(7);
    const QByteArray bytes = Store(source);
    ASSERT_EQ(bytes.size(), Filter::kArchiveSize);

    Filter target;
    // These four values differ from what a fresh band or the source holds, so the checks at the
    // end show that loading leaves them alone. They belong to the place a band has in its set and
    // not to its stored settings.
    target.SetEqBand(0);
    target.SetFreqLock(0);
    target.SetSlopeSet(1);
    target.SetDragMode(11);
    ASSERT_TRUE(Load(target, bytes));
    EXPECT_EQ(target.GetType(), Filter::kHighShelf);
    EXPECT_EQ(target.GetFreq(), 4000);
    EXPECT_EQ(target.GetSendFreq(), 2000);
    EXPECT_DOUBLE_EQ(target.GetGain(), source.GetGain());
    EXPECT_EQ(target.IsForceBypassed(), 1);
    EXPECT_EQ(target.IsFlat(), 0);
    EXPECT_EQ(target.GetBandwidthCode(), 40);
    EXPECT_EQ(target.GetFilterClass(), 1);
    EXPECT_EQ(target.GetSlope(), 1);
    EXPECT_EQ(target.GetBandIndex(), 7);
    // What the builder set stays.
    EXPECT_EQ(target.IsEqBand(), 0);
    EXPECT_EQ(target.GetFreqLock(), 0);
    EXPECT_EQ(target.GetSlopeSet(), 1);
    EXPECT_EQ(target.GetDragMode(), 11);
}

TEST_F(FilterTest, ShortArchiveChangesNothing)
{
    Filter source;
    source.SetGain(300);
    source.SetFreq(50, 0);
    QByteArray bytes = Store(source);
    bytes.chop(1);

    Filter target;
    EXPECT_FALSE(Load(target, bytes));
    // The image is compared with that of a fresh band, which covers all ten stored fields at once.
    // The missing byte belongs to the last field, so reading straight into the members would
    // already have changed the gain and frequency.
    EXPECT_EQ(ByteValues(Store(target)), ByteValues(Store(*std::make_unique<Filter>())));
}

TEST_F(FilterTest, EqBandSentFrequencyStepsByOctaves)
{
    Filter band;
    band.SetFreq(100, 0);
    band.SetFreq(1000, 1);
    // The target is more than an octave above 100, so the sent frequency waits there and the band
    // is marked. StepSendFreq then brings it closer, one step for each record sent.
    EXPECT_EQ(band.GetSendFreq(), 100);
    EXPECT_EQ(band.GetChanged(), 1);
    // Each step doubles the value until the target is less than an octave away: 100, 200, 400,
    // 800, then 1000 instead of 1600. The flag stays up on arrival, and one more step is needed to
    // clear it.
    for (int expected : {200, 400, 800, 1000}) {
        band.StepSendFreq(0);
        EXPECT_EQ(band.GetSendFreq(), expected);
        EXPECT_EQ(band.GetChanged(), 1);
    }
    band.StepSendFreq(0);
    EXPECT_EQ(band.GetSendFreq(), 1000);
    EXPECT_EQ(band.GetChanged(), 0);
}

TEST_F(FilterTest, DownwardMoveWithinAnOctave)
{
    Filter eq;
    eq.SetFreq(1000, 0);
    eq.SetFreq(600, 1);
    // 600 is above 1000 / 2, so the move stays within an octave. An equaliser band takes it at
    // once without waiting for the scheduler.
    EXPECT_EQ(eq.GetSendFreq(), 600);

    Filter crossover;
    MakeCrossover(crossover, Filter::kHighPass, 1000, 0);
    crossover.SetFreq(600, 1);
    // A crossover leaves even such a small move to the next StepSendFreq, so its sent frequency
    // still has the old value here.
    EXPECT_EQ(crossover.GetSendFreq(), 1000);
    crossover.StepSendFreq(0);
    EXPECT_EQ(crossover.GetSendFreq(), 600);
    EXPECT_EQ(crossover.GetChanged(), 1);
}

TEST_F(FilterTest, OfflineEditTakesTheFrequencyAtOnceAndMarksNothing)
{
    for (int eqBand : {1, 0}) {
        Filter band;
        band.SetEqBand(eqBand);
        band.SetFreq(1000, 0);
        g_nChangeMark = 1;
        band.SetFreq(3000, 1); // pending
        g_nChangeMark = 0;
        // An offline edit also settles what was pending: the move to 3000 is dropped, the sent
        // frequency goes straight to 5000 and the flag is cleared. Otherwise the band would start
        // stepping later from an outdated value.
        band.SetFreq(5000, 1);
        EXPECT_EQ(band.GetSendFreq(), 5000) << eqBand;
        EXPECT_EQ(band.GetChanged(), 0) << eqBand;
    }
}

TEST_F(FilterTest, StepSendFreqAlwaysEnds)
{
    // A sent frequency of 0 (from an archive) and frequencies at or below 0.
    struct Case {
        int freq, sent;
    };
    // Pure doubling would stay at 0 for good, and halving would never reach 0 or a negative
    // target. The stepping must still arrive at the stored frequency, whatever it is, or the
    // scheduler would send the band without end.
    for (const Case c : {Case{1000, 0}, Case{1, 0}, Case{0, 20}, Case{-100, 1000}, Case{3, 20}}) {
        Filter band;
        Filter::StoredFields f{};
        f.freq = c.freq;
        f.sendFreq = c.sent;
        f.flat = 1;
        f.bandwidth = 1.17;
        // ApplyStored puts the values in together, including a sent frequency that differs from
        // the frequency, as a file can contain it.
        band.ApplyStored(f);
        int steps = 0;
        // The band is stepped at least once, whatever flag ApplyStored left behind. The count of
        // 64 turns an endless sequence into a failed check.
        do {
            band.StepSendFreq(0);
        } while (band.GetChanged() && ++steps < 64);
        EXPECT_LT(steps, 64) << c.freq << " " << c.sent;
        EXPECT_EQ(band.GetSendFreq(), c.freq);
    }
}

TEST_F(FilterTest, SetGainAndFlat)
{
    Filter band;
    // A gain code counts tenths of a dB from 200 as the zero, so 230 is (230 - 200) / 10 = +3.0
    // dB.
    band.SetGain(230);
    EXPECT_DOUBLE_EQ(band.GetGain(), 3.0);
    EXPECT_EQ(band.IsFlat(), 0);
    EXPECT_EQ(band.GetGainCode(), 230);
    EXPECT_EQ(band.GetGainText(), "3.0dB");

    band.ForceBypass(1);
    band.SetGain(200); // 0 dB sets flat and leaves the forced bypass
    EXPECT_EQ(band.IsFlat(), 1);
    EXPECT_EQ(band.IsForceBypassed(), 1);
    band.SetGain(230); // a gain clears both
    EXPECT_EQ(band.IsFlat(), 0);
    EXPECT_EQ(band.IsForceBypassed(), 0);
}

TEST_F(FilterTest, BypassKeepsTheGain)
{
    Filter band;
    band.SetGain(230);
    band.SetBypass(1);
    EXPECT_EQ(band.IsBypassed(), 1);
    // The code and the text show what the band does at present, 0 dB, while GetGain still returns
    // the stored 3.0. Code that saves or restores a band must therefore not take the gain from the
    // code.
    EXPECT_EQ(band.GetGainCode(), 200);
    EXPECT_EQ(band.GetGainText(), "0.0dB");
    EXPECT_DOUBLE_EQ(band.GetGain(), 3.0);
    EXPECT_TRUE(ResponseIsZero(band));
}

TEST_F(FilterTest, FlatBandsLieOnTheZeroLine)
{
    struct Case {
        const char* name;
        int type, freq, slope, gainStep, forced;
    };
    const Case cases[] = {
        {"high-pass at 20 Hz", Filter::kHighPass, 20, 2, 200, 0},
        {"low-pass at 20000 Hz", Filter::kLowPass, 20000, 2, 200, 0},
        {"high-pass OFF", Filter::kHighPass, 1000, 7, 200, 0},
        {"flat PEQ", Filter::kPeq, 1000, 2, 200, 0},
        {"forced PEQ", Filter::kPeq, 1000, 2, 300, 1},
        {"forced shelf", Filter::kHighShelf, 4000, 1, 100, 1},
    };
    for (const Case& c : cases) {
        Filter band;
        // Types below kHighPass are the PEQ and the shelves. The two crossover types are set up as
        // they are in a real band set, outside the equaliser bands.
        band.SetEqBand(c.type < Filter::kHighPass);
        band.SetType(c.type);
        band.SetFreq(c.freq, 0);
        band.SetSlope(c.slope, 0);
        band.SetGain(c.gainStep);
        // The bypass comes last because SetGain would release it. The two forced rows use codes
        // 300 and 100, so they would draw +10 and -10 dB if the bypass did not hold.
        band.ForceBypass(c.forced);
        EXPECT_TRUE(ResponseIsZero(band)) << c.name;
    }
}

TEST_F(FilterTest, BypassOfAZeroGainBandChangesNothing)
{
    Filter band;
    band.SetFreq(1000, 0);
    band.StepSendFreq(0); // flag 0
    // A band at 0 dB already counts as bypassed, so there is nothing to switch. Marking it would
    // send a record that changes nothing, and forcing it would leave a bypass behind that nobody
    // asked for.
    band.SetBypass(1);
    EXPECT_EQ(band.GetChanged(), 0);
    EXPECT_EQ(band.IsFlat(), 1);
    EXPECT_EQ(band.IsForceBypassed(), 0);
    EXPECT_EQ(band.IsBypassed(), 1);
}

TEST_F(FilterTest, RepeatedForceBypassKeepsTheSavedState)
{
    Filter band;
    band.SetGain(230);
    band.ForceBypass(1);
    // The second call must not save the bypassed state over the one kept by the first. Otherwise
    // the release below would restore a flat band and lose the 3 dB.
    band.ForceBypass(1);
    band.ForceBypass(0);
    EXPECT_EQ(band.IsBypassed(), 0);
    EXPECT_NEAR(band.GetResponse()[136], 3.0, 0.005);
}

TEST_F(FilterTest, ReleasingAForcedBypassRecomputesAndMarks)
{
    Filter band;
    band.SetGain(230);
    band.ForceBypass(1);
    EXPECT_TRUE(ResponseIsZero(band));
    band.SetFreq(1000, 0);
    // The step clears the flag left by the setup, so the flag found at the end comes from the
    // release alone.
    band.StepSendFreq(0); // flag 0

    band.SetBypass(0);
    EXPECT_EQ(band.IsBypassed(), 0);
    EXPECT_EQ(band.GetGainCode(), 230); // the graph shows it at +3 dB again
    EXPECT_NEAR(band.GetResponse()[136], 3.0, 0.005);
    EXPECT_EQ(band.GetChanged(), 1);
}

TEST_F(FilterTest, ClassTypeAndSlopeTexts)
{
    Filter band;
    struct Case {
        int cls;
        const char* en;
        const char* cn;
    };
    // The same Case type serves both loops, so the field cls holds a filter class here and a band
    // type further down. Values without a name must give an empty text in either language.
    for (const Case& c : {Case{0, "Link_Ril", "宁克"}, Case{1, "Bessel", "贝塞尔"},
                          Case{2, "Butter_W", "巴特沃斯"}, Case{3, "", ""}}) {
        band.SetFilterClass(c.cls, 0);
        g_bChinese = 0;
        EXPECT_EQ(band.GetClassText(), QString::fromUtf8(c.en));
        g_bChinese = 1;
        EXPECT_EQ(band.GetClassText(), QString::fromUtf8(c.cn));
    }
    for (const Case& c : {Case{0, "PEQ", "参量均衡"}, Case{1, "Lo_Shf", "低架"},
                          Case{2, "Hi_Shf", "高架"}, Case{3, "", ""}, Case{7, "", ""}}) {
        band.SetType(c.cls);
        g_bChinese = 0;
        EXPECT_EQ(band.GetTypeText(), QString::fromUtf8(c.en));
        g_bChinese = 1;
        EXPECT_EQ(band.GetTypeText(), QString::fromUtf8(c.cn));
    }

    struct SlopeCase {
        int slopeSet, slope;
        const char* text;
        const char* shelfText;
    };
    // In slope set 0 each code adds 6 dB/oct from 12 at code 0 up to 48 at code 6, and code 7 is
    // OFF. The shelf text reads the same code on its own scale, 6 and 12 dB/oct, and ignores the
    // slope set. That is why set 2 has a shelf text but no crossover text.
    for (const SlopeCase& c : {SlopeCase{0, 0, "12dB/Oct", "6dB/Oct"}, SlopeCase{0, 1, "18dB/Oct", "12dB/Oct"},
                               SlopeCase{0, 6, "48dB/Oct", ""}, SlopeCase{0, 7, "OFF", ""},
                               SlopeCase{0, 8, "", ""}, SlopeCase{1, 1, "24dB/Oct", "12dB/Oct"},
                               SlopeCase{1, 2, "", ""}, SlopeCase{2, 0, "", "6dB/Oct"}}) {
        band.SetSlopeSet(c.slopeSet);
        band.SetSlope(c.slope, 0);
        EXPECT_EQ(band.GetSlopeText(), c.text) << c.slopeSet << " " << c.slope;
        EXPECT_EQ(band.GetShelfSlopeText(), c.shelfText) << c.slope;
    }
}

TEST_F(FilterTest, QTextOfAnOddBandwidthStaysInTheTable)
{
    Filter band;
    band.SetBandwidthRaw(10.0);
    // A bandwidth outside the table takes the nearest end: 10 octaves reads like 3 octaves, Q
    // 0.404, and -1 like the narrowest, 0.05 octaves with Q 28.85.
    EXPECT_EQ(band.GetQText(), "0.404");
    band.SetBandwidthRaw(-1.0);
    EXPECT_EQ(band.GetQText(), "28.85");
    band.SetBandwidthRaw(std::numeric_limits<double>::quiet_NaN());
    // With the lock off the label of a PEQ includes the Q, so BuildLabel has to look up the NaN
    // bandwidth. No particular text is expected, just that the lookup stays inside the table.
    band.SetFreqLock(0);
    EXPECT_FALSE(band.BuildLabel().isEmpty());
}

TEST_F(FilterTest, Labels)
{
    struct Case {
        int type, freq, gainStep, bandwidthStep, slope, lock;
        const char* en;
        const char* cn;
    };
    // The lock shortens a PEQ label to its gain, while the shelf rows show all their values with
    // the lock on. Bandwidth code 95 is exactly one octave, and sqrt(2) / (2 - 1) gives the 1.414
    // in the text. The space after "80Hz" is part of the label.
    const Case cases[] = {
        {Filter::kPeq, 1000, 230, 112, 2, 1, "3.0dB", "3.0dB"},
        {Filter::kPeq, 1000, 230, 95, 2, 0, "1000Hz 1.414Q 3.0dB", "1000Hz 1.414Q 3.0dB"},
        {Filter::kPeq, 1000, 200, 0, 2, 0, "1000Hz 28.85Q 0.0dB", "1000Hz 28.85Q 0.0dB"},
        {Filter::kLowShelf, 100, 170, 112, 1, 1, "Lo 100Hz 12dB/Oct -3.0dB", "Lo 100Hz 12dB/Oct -3.0dB"},
        {Filter::kHighShelf, 8000, 260, 112, 0, 1, "Hi 8000Hz 6dB/Oct 6.0dB", "Hi 8000Hz 6dB/Oct 6.0dB"},
        {Filter::kHighPass, 80, 200, 112, 2, 1, "80Hz ", "80Hz "},
        {Filter::kLowPass, 5000, 200, 112, 7, 1, "OFF", "关闭"},
    };
    for (const Case& c : cases) {
        for (int chinese : {0, 1}) {
            g_bChinese = chinese;
            Filter band;
            band.SetType(c.type);
            band.SetFreq(c.freq, 0);
            band.SetGain(c.gainStep);
            band.SetBandwidth(c.bandwidthStep);
            band.SetSlope(c.slope, 0);
            band.SetFreqLock(c.lock);
            const QString expected = QString::fromUtf8(chinese ? c.cn : c.en);
            EXPECT_EQ(band.BuildLabel(), expected);
            EXPECT_EQ(band.GetLabel(), expected);
        }
    }
    Filter odd;
    odd.SetType(5);
    EXPECT_EQ(odd.BuildLabel(), QString()); // an unknown type keeps the stored label
}

TEST_F(FilterTest, DeviceShelfCodeAndShelfKind)
{
    Filter band;
    band.SetFreqLock(0);
    band.SetFreq(5000, 0);
    band.SetShelfKind(2);
    EXPECT_EQ(band.GetType(), Filter::kLowShelf);
    EXPECT_EQ(band.GetSlope(), 1);
    // A low shelf may not lie above 2000 Hz, so 5000 is pulled down to that corner. The high shelf
    // below is the mirror case, where 500 is raised to 2000. The kind sets type and slope
    // together, and GetShelfCode gives the same number back.
    EXPECT_EQ(band.GetFreq(), 2000);
    EXPECT_EQ(band.GetShelfCode(), 2);

    band.SetFreq(500, 0);
    band.SetShelfKind(3);
    EXPECT_EQ(band.GetType(), Filter::kHighShelf);
    EXPECT_EQ(band.GetSlope(), 0);
    EXPECT_EQ(band.GetFreq(), 2000);
    EXPECT_EQ(band.GetShelfCode(), 3);

    band.SetShelfKind(0);
    EXPECT_EQ(band.GetType(), Filter::kPeq);
    EXPECT_EQ(band.GetShelfCode(), 0);
}

// The graph's move of a band's handle: the gain code at once, the frequency
// through SetFreq when something changed, shelves kept on their side.
TEST_F(FilterTest, MoveToSetsTheGainAndTheFrequency)
{
    struct Case {
        const char* name;
        int type, startGain, hz, code;
        bool always;
        int result, freq, gainCode, changed, flat;
    };
    // The result and the flag go together: a move that changes nothing returns 0 and leaves the
    // band unmarked, unless the caller insists with always. The two shelf rows ask for a frequency
    // on the wrong side of 2000 Hz and end up at the corner.
    const Case cases[] = {
        {"frequency and gain", Filter::kPeq, 200, 2000, 260, false, 1, 2000, 260, 1, 0},
        {"nothing moved", Filter::kPeq, 260, 1000, 260, false, 0, 1000, 260, 0, 0},
        {"the top edge always counts", Filter::kPeq, 320, 1000, 320, true, 1, 1000, 320, 1, 0},
        {"gain only", Filter::kPeq, 200, 1000, 170, false, 1, 1000, 170, 1, 0},
        {"a hair off 0 dB is flat", Filter::kPeq, 230, 1000, 200, false, 1, 1000, 200, 1, 1},
        {"low shelf back to the corner", Filter::kLowShelf, 200, 5000, 230, false, 1, 2000, 230, 1, 0},
        {"high shelf back to the corner", Filter::kHighShelf, 200, 500, 230, false, 1, 2000, 230, 1, 0},
    };
    for (const Case& c : cases) {
        Filter band;
        band.SetType(c.type);
        band.SetFreq(1000, 0);
        band.SetGain(c.startGain);
        // SetFreq and SetGain may have marked the band, so the flag is cleared here. The changed
        // column then describes MoveTo alone.
        band.StepSendFreq(0); // flag 0
        EXPECT_EQ(band.MoveTo(c.hz, c.code, c.always), c.result) << c.name;
        EXPECT_EQ(band.GetFreq(), c.freq) << c.name;
        EXPECT_EQ(band.GetGainCode(), c.gainCode) << c.name;
        EXPECT_EQ(band.GetChanged(), c.changed) << c.name;
        EXPECT_EQ(band.IsFlat(), c.flat) << c.name;
        if (c.flat) {
            EXPECT_EQ(band.GetGain(), 0.0) << c.name;
            EXPECT_TRUE(ResponseIsZero(band)) << c.name;
        }
    }

    // A move of a force-bypassed band takes the gain and releases the band.
    Filter forced;
    forced.SetGain(230);
    forced.ForceBypass(1);
    forced.MoveTo(1000, 250, false);
    EXPECT_EQ(forced.IsBypassed(), 0);
    EXPECT_EQ(forced.GetGainCode(), 250);
}

TEST_F(FilterTest, FaderHearsFrequenciesAndDraggedGains)
{
    FakeFader fader;
    Filter band;
    band.SetFollower(&fader);
    band.SetFreq(500, 0);
    band.SetFreq(800, 1);
    band.SetGain(260); // the fader itself set the gain: it is not told
    band.MoveTo(800, 170, false);
    // The second 800 comes from MoveTo, which reports the frequency even when it is unchanged and
    // then the gain code. SetGain is missing from the list because it is the fader's own way in,
    // and an echo would move the fader while it is being dragged. Linking the fader makes no call
    // either.
    const std::vector<FaderCall> expected = {{'f', 500, 0}, {'f', 800, 0}, {'f', 800, 0}, {'p', 170, 0}};
    EXPECT_EQ(fader.calls, expected);

    band.SetFollower(nullptr);
    band.SetFreq(900, 1);
    EXPECT_EQ(fader.calls.size(), expected.size());
}

TEST_F(FilterTest, DestroyedFaderIsNoLongerCalled)
{
    Filter a, b;
    {
        // The fader ends with this block while two bands still point to it. It must clear the link
        // in both, or the SetFreq that follows would call into a destroyed object.
        FakeFader fader;
        a.SetFollower(&fader);
        b.SetFollower(&fader);
    }
    EXPECT_EQ(a.GetFollower(), nullptr);
    EXPECT_EQ(b.GetFollower(), nullptr);
    a.SetFreq(500, 1);

    // A band that goes away, or is relinked, leaves its fader.
    FakeFader first, second;
    auto band = std::make_unique<Filter>();
    band->SetFollower(&first);
    band->SetFollower(&second);
    band->SetFreq(700, 1);
    // The band goes first and the two faders at the end of the test. Removing the band must take
    // it off the fader's side too, so that the fader does not reach for a band that is gone.
    band.reset();
    EXPECT_TRUE(first.calls.empty());
    EXPECT_EQ(second.calls.size(), 1u);
}

TEST_F(FilterTest, FaderIsNotCalledUnderTheModelLock)
{
    FakeFader fader;
    Filter band;
    band.SetFollower(&fader);
    {
        ModelLock lock;
        band.SetFreq(300, 1);
        // While the lock is held the call is put off, and it is made once the lock has been
        // released. The depth of 0 checked below confirms that. A fader called under the lock
        // could wait for something that itself needs the model.
        EXPECT_TRUE(fader.calls.empty());
    }
    ASSERT_EQ(fader.calls.size(), 1u);
    EXPECT_EQ(fader.calls[0], (FaderCall{'f', 300, 0}));

    // Destroyed while its call was still waiting for the lock to go.
    auto doomed = std::make_unique<FakeFader>();
    band.SetFollower(doomed.get());
    {
        ModelLock lock;
        band.SetFreq(400, 1);
        // The call for 400 Hz is already waiting when its fader is destroyed. Releasing the lock
        // must drop it, which the sanitizers would show as a use of freed memory if it failed.
        doomed.reset();
    }
    EXPECT_EQ(band.GetFollower(), nullptr);
}

TEST_F(FilterTest, CopyFrom)
{
    Filter source;
    source.SetType(Filter::kLowShelf);
    source.SetFreq(150, 0);
    source.SetGain(250);
    source.SetBandwidth(30);
    source.SetFilterClass(2, 0);
    source.SetSlope(1, 0);
    source.SetBandIndex(4);

    Filter target;
    target.SetBandIndex(9);
    target.SetFreqLock(0);
    target.SetFreq(1000, 0);
    target.StepSendFreq(0); // flag 0
    // The copy takes the settings but not the band's place: index 9 and the open lock stay. The
    // sent frequency jumps to 150 without octave steps and the band is left unmarked, so a caller
    // that wants the device to follow has to send the values itself.
    target.CopyFrom(source);
    EXPECT_EQ(target.GetType(), Filter::kLowShelf);
    EXPECT_EQ(target.GetFreq(), 150);
    EXPECT_EQ(target.GetSendFreq(), 150);
    EXPECT_EQ(target.GetGainCode(), 250);
    EXPECT_EQ(target.GetBandwidthCode(), 30);
    EXPECT_EQ(target.GetFilterClass(), 2);
    EXPECT_EQ(target.GetSlope(), 1);
    EXPECT_EQ(target.GetBandIndex(), 9);
    EXPECT_EQ(target.GetFreqLock(), 0);
    EXPECT_EQ(target.GetChanged(), 0);
    EXPECT_EQ(target.GetResponse(), source.GetResponse());
}

TEST_F(FilterTest, ResetRestoresTheDefaults)
{
    Filter band;
    band.SetGain(300);
    band.SetBandwidth(10);
    band.SetFreq(3000, 1);
    // The argument becomes both the frequency and the sent frequency, so the move to 3000 that was
    // still pending is dropped along with the old settings.
    band.Reset(250);
    EXPECT_EQ(band.GetFreq(), 250);
    EXPECT_EQ(band.GetSendFreq(), 250);
    EXPECT_EQ(band.GetBandwidthCode(), 112);
    EXPECT_EQ(band.GetGainCode(), 200);
    EXPECT_EQ(band.IsFlat(), 1);
    EXPECT_TRUE(ResponseIsZero(band));
}

// Run under the sanitizers: odd values from the device or from files, and
// every drag before the plot area is known.
TEST_F(FilterTest, Robustness)
{
    Filter odd;
    odd.SetEqBand(0);
    odd.SetType(Filter::kHighPass);
    odd.SetSlope(9, 1);
    EXPECT_TRUE(ResponseIsZero(odd));
    // The odd code is kept as it came, although the band draws flat and has no slope text.
    // Replacing it would send a different value back to the device.
    EXPECT_EQ(odd.GetSlope(), 9);
    EXPECT_EQ(odd.GetSlopeText(), "");
    // A valid slope is put back first, so that the flat response below is due to class 5 alone.
    odd.SetSlope(2, 1);
    odd.SetFilterClass(5, 1);
    EXPECT_TRUE(ResponseIsZero(odd));
    EXPECT_EQ(odd.GetClassText(), "");

    Filter shelf;
    shelf.SetType(Filter::kLowShelf);
    shelf.SetGain(260);
    shelf.SetSlope(3, 1);
    EXPECT_TRUE(ResponseIsZero(shelf));
    EXPECT_EQ(shelf.GetSlopeByte(), 3);
    // Slope code 3 has no shelf text, so the label keeps the two spaces around the gap.
    EXPECT_EQ(shelf.BuildLabel(), "Lo 1000Hz  6.0dB");

    Filter lowPass;
    lowPass.SetEqBand(0);
    lowPass.SetType(Filter::kLowPass);
    lowPass.SetFreq(0, 0);
    EXPECT_TRUE(AllFinite(lowPass));

    Filter nanGain;
    nanGain.SetGainRaw(std::numeric_limits<double>::quiet_NaN());
    nanGain.SetBandwidthRaw(std::numeric_limits<double>::infinity());
    nanGain.SetBypass(0);
    // The NaN is stored again after SetBypass, so that CalcResponse is sure to work on it whatever
    // the bypass call did. Reading the two codes afterwards checks that turning NaN and infinity
    // into integers is guarded, since a plain cast would be undefined.
    nanGain.SetGainRaw(std::numeric_limits<double>::quiet_NaN());
    nanGain.CalcResponse(); // as laying the curves out does
    EXPECT_TRUE(AllFinite(nanGain));
    (void)nanGain.GetGainCode();
    (void)nanGain.GetBandwidthCode();

    // A stored band whose sent frequency is 0 steps up to its frequency.
    Filter unsent;
    unsent.SetFreq(1000, 0);
    unsent.SetSendFreq(0);
    Filter loaded;
    ASSERT_TRUE(Load(loaded, Store(unsent)));
    EXPECT_EQ(loaded.GetSendFreq(), 0);
    for (int steps = 0; steps < 16 && loaded.GetSendFreq() != 1000; ++steps)
        loaded.StepSendFreq(0);
    EXPECT_EQ(loaded.GetSendFreq(), 1000);

    for (int type : {Filter::kPeq, Filter::kLowShelf, Filter::kHighPass, Filter::kLowPass}) {
        Filter band;
        band.SetEqBand(type < Filter::kHighPass);
        band.SetType(type);
        band.SetFreqLock(0);
        // Code 0 is the bottom of the gain range at -20 dB and 400 the top at +20 dB. The
        // frequencies 0 and -5 are what a drag can produce while the plot has no width.
        band.MoveTo(0, 0, true);
        band.MoveTo(-5, 400, false);
        EXPECT_TRUE(AllFinite(band)) << type;
    }
}

// The response is computed when read, from the shape the last recomputing
// setter saw; a type the band has no response for keeps the one before.
TEST_F(FilterTest, ResponseFollowsTheLastRecomputingSetter)
{
    Filter reference;
    reference.SetGain(260);
    const FilterResponse sixDb = reference.GetResponse();

    Filter band;
    band.SetGain(260);
    band.SetGainRaw(3.0); // stores only: the response stays at +6 dB
    EXPECT_EQ(band.GetResponse(), sixDb);
    band.CalcResponse();
    EXPECT_NEAR(band.GetResponse()[136], 3.0, 0.005);

    // Two edits before a read: one computation, of the last.
    band.SetGain(260);
    band.SetType(7);
    // Type 7 has no response, so the +6 dB curve from the SetGain before it must still be
    // calculated, although nothing had read it when the type changed.
    EXPECT_EQ(band.GetResponse(), sixDb);
    band.SetType(Filter::kPeq);
    band.SetBypass(1);
    EXPECT_TRUE(ResponseIsZero(band));
}

// A band edited under the model lock on another thread while this one reads
// its response (run under ThreadSanitizer): each read sees a whole response.
TEST_F(FilterTest, ResponseReadWhileAnotherThreadEdits)
{
    Filter band;
    band.SetGain(260);
    // The writer switches between +6 and -6 dB and between two frequencies, so nearly every read
    // finds a response that has to be calculated again while the shape may be changing.
    std::thread writer([&band] {
        for (int k = 0; k < 500; ++k) {
            band.SetGain(k % 2 ? 260 : 140);
            band.SetFreq(k % 2 ? 1000 : 2000, 1);
        }
    });
    for (int k = 0; k < 500; ++k)
        EXPECT_TRUE(std::isfinite(band.GetResponse()[136]));
    // The writer has to finish before the bypass is set, or a late SetGain would release it. The
    // final zeros show that no response from the concurrent phase is left in place.
    writer.join();
    band.SetBypass(1);
    EXPECT_TRUE(ResponseIsZero(band));
}
