// The channel equaliser: band sets, the 8-byte band record, device records
// into bands, the scheduler's accessor, curves, copy and archive.
#include "harness/QxTest.h"
#include "model/ChangeMark.h"
#include "model/CurveTables.h"
#include "model/Equaliser.h"
#include "model/SharedGlobals.h"
#include "model/state/ModelState.h"
#include "platform/Archive.h"

#include <QByteArray>
#include <vector>

namespace {

// Gives the equaliser tests a known start. The change mark is 1, so an edit counts as made online
// and leaves its band marked for sending, and texts come out in English. Both are globals shared
// by the whole test program, so they are set again before each test. A test that needs offline
// behaviour clears the mark for a moment and puts it back, as BuildOutput does.
class EqualiserTest : public QxTest
{
protected:
    void SetUp() override
    {
        QxTest::SetUp();
        g_nChangeMark = 1;
        g_bChinese = 0;
    }
};

std::vector<int> BandBytes(const BandRecord& r)
{
    const auto bytes = r.ToBytes();
    return std::vector<int>(bytes.begin(), bytes.end());
}

BandRecord Record(int freq, int gain, int bandwidth, int slope, int type)
{
    BandRecord r;
    r.freq = std::int16_t(freq);
    r.gain = std::int16_t(gain);
    r.bandwidth = std::int16_t(bandwidth);
    r.slope = BYTE(slope);
    r.type = BYTE(type);
    return r;
}

// An output's equaliser as the output channel builds it, while no link is up.
void BuildOutput(Equaliser& eq)
{
    // With the mark at 0 a frequency edit moves the sent frequency at once and raises no flag, so
    // the built bands start out settled. The old value is put back so that edits later in the test
    // are marked again.
    const int mark = g_nChangeMark.exchange(0);
    eq.InitBands31(30, 32, 10, 20, 20000);
    g_nChangeMark = mark;
}

} // namespace

TEST_F(EqualiserTest, BandRecordBytes)
{
    Equaliser eq;
    BuildOutput(eq);
    Filter* band = eq.GetAt(17);
    band->SetFreq(1000, 0);
    band->SetGain(230);
    // Words go low byte first: 1000 is 0x03E8 and is stored as E8 03. The record's gain is the
    // band's gain code plus 400, so 230 gives 630 = 0x0276, stored as 76 02. Bandwidth code 112 is
    // 0x70, and slope 2 and type 0 close the record with one byte each.
    EXPECT_EQ(BandBytes(eq.GetBandData(17)), (std::vector<int>{0xE8, 0x03, 0x76, 0x02, 0x70, 0x00, 0x02, 0x00}));

    band->SetBypass(1);
    const std::vector<int> flat = BandBytes(eq.GetBandData(17));
    // A bypassed band reports 0x0258 = 600, which is 0 dB, although gain code 230 is still stored
    // in it. The record carries the effective gain, not the stored one.
    EXPECT_EQ(flat[2], 0x58);
    EXPECT_EQ(flat[3], 0x02);

    const BYTE raw[8] = {0x9C, 0xFF, 0x58, 0x02, 0x27, 0x01, 0x07, 0x04};
    // FromBytes keeps values that no band accepts, such as -100 Hz from the word 0xFF9C. The
    // ranges are applied later, when SetBandData puts the record into a band.
    const BandRecord back = BandRecord::FromBytes(raw);
    EXPECT_EQ(back.freq, -100); // signed
    EXPECT_EQ(back.gain, 600);
    EXPECT_EQ(back.bandwidth, 295);
    EXPECT_EQ(back.slope, 7);
    EXPECT_EQ(back.type, 4);
    EXPECT_EQ(BandBytes(back), std::vector<int>(std::begin(raw), std::end(raw)));
}

TEST_F(EqualiserTest, SetBandDataLoadsAndSettles)
{
    struct Case {
        int gain;
        double dB;
        int flat;
    };
    // The level is (gain - 600) / 10 dB, so 630 is +3.0, and 400 and 800 are the ends at -20 and
    // +20. The flat flag follows from the record too: of these gains just 600 sets it.
    for (const Case c : {Case{630, 3.0, 0}, Case{600, 0.0, 1}, Case{400, -20.0, 0}, Case{800, 20.0, 0}}) {
        Equaliser eq;
        BuildOutput(eq);
        eq.SetBandData(Record(2500, c.gain, 40, 1, Filter::kHighShelf), 3);
        const Filter* band = eq.GetAt(3);
        EXPECT_NEAR(band->GetGain(), c.dB, 1e-9) << c.gain;
        EXPECT_EQ(band->IsFlat(), c.flat) << c.gain;
        EXPECT_EQ(band->GetFreq(), 2500);
        EXPECT_EQ(band->GetSendFreq(), 2500);
        // Loading a record must leave the band unmarked with its sent frequency already at the
        // target. Otherwise the scheduler would send back to the device what has just come from
        // it.
        EXPECT_EQ(band->GetChanged(), 0);
        EXPECT_EQ(band->GetBandwidthCode(), 40);
        EXPECT_EQ(band->GetSlope(), 1);
        EXPECT_EQ(band->GetType(), Filter::kHighShelf);
        EXPECT_EQ(eq.GetBandData(3), Record(2500, c.gain, 40, 1, Filter::kHighShelf));
    }
}

TEST_F(EqualiserTest, DeviceRecordsAreLimitedToTheDeviceRanges)
{
    struct Case {
        BandRecord in, kept;
    };
    // Each row breaks at most one limit: bandwidth code 0 to 295, frequency 20 to 20000 Hz, gain
    // 400 to 800. The last three rows are within those limits and carry unusual slope and type
    // bytes.
    const Case cases[] = {
        {Record(1000, 630, 400, 2, 0), Record(1000, 630, 295, 2, 0)},
        {Record(1000, 630, -5, 2, 0), Record(1000, 630, 0, 2, 0)},
        {Record(0, 630, 112, 2, 0), Record(20, 630, 112, 2, 0)},
        {Record(-100, 630, 112, 2, 0), Record(20, 630, 112, 2, 0)},
        {Record(30000, 630, 112, 2, 0), Record(20000, 630, 112, 2, 0)},
        {Record(1000, 0, 112, 2, 0), Record(1000, 400, 112, 2, 0)},
        {Record(1000, 900, 112, 2, 0), Record(1000, 800, 112, 2, 0)},
        // Odd slope and type bytes go back to the device as they came.
        {Record(1000, 630, 112, 9, 0), Record(1000, 630, 112, 9, 0)},
        {Record(1000, 600, 112, 3, 7), Record(1000, 600, 112, 3, 7)},
        {Record(1000, 630, 112, 3, 1), Record(1000, 630, 112, 3, 1)},
    };
    for (const Case& c : cases) {
        Equaliser eq;
        BuildOutput(eq);
        eq.SetPlotRect(CRect(0, 0, 600, 240));
        eq.SetBandData(c.in, 5);
        EXPECT_EQ(eq.GetBandData(5), c.kept) << BandBytes(c.in)[0] << " " << c.in.gain << " " << c.in.bandwidth;
        // The odd slope and type bytes are kept in the band, so they reach the response
        // calculation as well. Laying the curves out must still give finite values for them.
        eq.CalcCurve();
        for (double v : eq.GetAt(5)->GetResponse())
            EXPECT_TRUE(std::isfinite(v));
    }
}

TEST_F(EqualiserTest, SchedulerTakesOneOctaveStepPerRecord)
{
    Equaliser eq;
    BuildOutput(eq);
    eq.SetBandData(Record(250, 600, 112, 2, 0), 11);
    EXPECT_FALSE(eq.TakeChangedBand(11));

    eq.GetAt(11)->SetFreq(2000, 1);
    std::vector<int> sent;
    // Each call moves the sent frequency one step and returns a record with the new value. The
    // assertion in the loop makes a flag that never clears fail the test instead of hanging it.
    while (auto r = eq.TakeChangedBand(11)) {
        sent.push_back(BandBytes(*r)[0] | BandBytes(*r)[1] << 8);
        ASSERT_LT(sent.size(), 10u);
    }
    // From 250 the steps double to 500, 1000 and 2000. The flag is still up when 2000 is reached,
    // so the target goes out a second time. That fourth call clears the flag and the fifth returns
    // nothing.
    EXPECT_EQ(sent, (std::vector<int>{500, 1000, 2000, 2000}));
    EXPECT_EQ(eq.GetAt(11)->GetChanged(), 0);
}

TEST_F(EqualiserTest, BandSets)
{
    Equaliser out;
    out.InitBands31(30, 32, 9, 20, 20000);
    // In the four sets built here the size is the first argument plus 3: bands 0 to 30 and the two
    // crossovers make 33. Likewise 8 gives 11 and 2 gives 5.
    ASSERT_EQ(out.GetSize(), 33);
    EXPECT_EQ(out.GetAt(15)->GetFreq(), 630);
    EXPECT_EQ(out.GetAt(30)->GetFreq(), 20000);
    EXPECT_EQ(out.GetBandIndex(30), 30);
    EXPECT_EQ(out.GetHPF()->GetType(), Filter::kHighPass);
    EXPECT_EQ(out.GetHPF()->GetDragMode(), 9);
    EXPECT_EQ(out.GetHPF()->GetFreq(), 20);
    EXPECT_EQ(out.GetHPF()->GetSlopeSet(), 0);
    EXPECT_EQ(out.GetLPF()->GetDragMode(), 12);
    EXPECT_EQ(out.GetLPF()->GetFreq(), 20000);
    EXPECT_EQ(out.GetLPF()->GetSendFreq(), 20000);
    EXPECT_EQ(out.GetBandIndex(32), 32);
    EXPECT_EQ(out.GetLPF()->IsEqBand(), 0);

    Equaliser music;
    music.InitBands15x31(30, 32, 20000);
    ASSERT_EQ(music.GetSize(), 33);
    EXPECT_EQ(music.GetAt(14)->GetFreq(), 20000);
    // The music set holds two groups in one array. Bands 0 to 14 end at 20000 Hz, and band 15
    // starts again at 630 Hz.
    EXPECT_EQ(music.GetAt(15)->GetFreq(), 630);
    EXPECT_EQ(music.GetHPF()->GetFilterClass(), Filter::kButterworth);
    EXPECT_EQ(music.GetHPF()->GetSlope(), 0);
    EXPECT_EQ(music.GetLPF()->GetSlopeSet(), 1);

    Equaliser mic;
    mic.InitBands15(8, 10, 20000);
    ASSERT_EQ(mic.GetSize(), 11);
    EXPECT_EQ(mic.GetAt(0)->GetType(), Filter::kLowShelf);
    EXPECT_EQ(mic.GetAt(8)->GetType(), Filter::kHighShelf);
    EXPECT_EQ(mic.GetAt(8)->GetFreq(), 1035);
    EXPECT_EQ(mic.GetAt(0)->GetSlope(), 0);
    EXPECT_EQ(mic.GetAt(4)->GetType(), Filter::kPeq);
    EXPECT_EQ(mic.GetHPF()->GetBandIndex(), 10);

    Equaliser effect;
    effect.InitBands3(2, 8, 20000);
    ASSERT_EQ(effect.GetSize(), 5);
    EXPECT_EQ(effect.GetAt(2)->GetFreq(), 10000);
    EXPECT_EQ(effect.GetHPF()->GetSlope(), 2); // undefined under slope set 1: drawn flat
    EXPECT_EQ(effect.GetHPF()->GetDragMode(), 8);
    // A high-pass at 20 Hz is flat whatever its slope. Moving it to 1000 Hz makes sure that the
    // zeros below come from the undefined slope code.
    effect.GetHPF()->SetFreq(1000, 0);
    for (double v : effect.GetHPF()->GetResponse())
        EXPECT_EQ(v, 0.0);
}

TEST_F(EqualiserTest, FreshCurveIsTheZeroLine)
{
    Equaliser eq;
    BuildOutput(eq);
    // An odd height makes the rounding visible. Before CalcCurve the points lie at 245 / 2 = 122.
    // Afterwards the integer curve is at int(122.5 + 0.5) + 10 = 133 and the float curve at 132.5.
    const int h = 245;
    eq.SetPlotRect(CRect(0, 0, 600, h));
    EXPECT_EQ(eq.m_ptCurve[0].y, h / 2);
    eq.CalcCurve();
    for (int i = 0; i < kResponsePoints; ++i) {
        EXPECT_EQ(eq.m_ptCurve[i].y, int(h / 2.0 + 0.5) + 10) << i;
        EXPECT_FLOAT_EQ(eq.m_ptfCurve[i].y, float(h / 2.0 + 10)) << i;
        EXPECT_EQ(eq.m_ptCurve[i].x, FreqToX(g_dFreqTable[i], 600) + 40);
    }
}

TEST_F(EqualiserTest, CurvesSumTheBands)
{
    Equaliser eq;
    BuildOutput(eq);
    eq.SetPlotRect(CRect(0, 0, 600, 240));
    eq.GetAt(17)->SetGain(260);
    eq.GetHPF()->SetFreq(1000, 0);
    // Entry 136 is the table step nearest to 1000 Hz. Responses are added in dB, and the sum is
    // converted to a pixel once, so adding two rounded pixel values would not do.
    const double sum = eq.GetAt(17)->GetResponse()[136] + eq.GetHPF()->GetResponse()[136];
    eq.CalcCurve();
    EXPECT_EQ(eq.m_ptCurve[136].y, DbToY(sum, 240) + 10);
    EXPECT_FLOAT_EQ(eq.m_ptfCurve[136].y, float(DbToYf(sum, 240) + 10));

    // Gain code 200 takes band 17 out of the sum and leaves the high-pass alone. The float and
    // integer curves are then refreshed by separate calls, and each is checked after its own.
    eq.GetAt(17)->SetGain(200);
    eq.CalcCurveFloat();
    EXPECT_FLOAT_EQ(eq.m_ptfCurve[136].y, float(DbToYf(eq.GetHPF()->GetResponse()[136], 240) + 10));
    eq.CalcCurveInt();
    EXPECT_EQ(eq.m_ptCurve[136].y, DbToY(eq.GetHPF()->GetResponse()[136], 240) + 10);

    eq.GetAt(3)->SetGain(140);
    // CalcBandCurve puts the curve of one band into the same integer points that held the sum. The
    // high-pass is still at 1000 Hz, so a sum would show its attenuation at entry 40, four octaves
    // lower.
    eq.CalcBandCurve(3);
    EXPECT_EQ(eq.m_ptCurve[40].y, DbToY(eq.GetAt(3)->GetResponse()[40], 240) + 10);
}

TEST_F(EqualiserTest, SerializeRoundTripAndAllOrNothing)
{
    Equaliser source;
    BuildOutput(source);
    source.GetAt(0)->SetGain(250);
    source.GetAt(12)->SetFreq(333, 0);
    source.GetAt(30)->SetBandwidth(7);
    source.GetHPF()->SetFreq(80, 0);
    source.GetLPF()->SetSlope(5, 0);
    QByteArray bytes;
    {
        qx::Archive ar(&bytes, qx::Archive::Store);
        ASSERT_TRUE(source.Serialize(ar));
    }
    EXPECT_EQ(bytes.size(), 33 * Filter::kArchiveSize);

    Equaliser target;
    BuildOutput(target);
    {
        // One byte is missing from the last band, so band 0 could still be read in full. Its gain
        // code must stay 200 all the same, because the length has to be settled before the first
        // band is changed.
        QByteArray shortBytes = bytes.left(bytes.size() - 1);
        qx::Archive ar(&shortBytes, qx::Archive::Load);
        EXPECT_FALSE(target.Serialize(ar));
        EXPECT_EQ(target.GetAt(0)->GetGainCode(), 200); // nothing loaded
    }
    qx::Archive ar(&bytes, qx::Archive::Load);
    ASSERT_TRUE(target.Serialize(ar));
    for (int i = 0; i < source.GetSize(); ++i)
        EXPECT_EQ(target.GetBandData(i), source.GetBandData(i)) << i;
    EXPECT_EQ(target.GetLPF()->GetSlope(), 5);
    EXPECT_EQ(target.GetHPF()->GetDragMode(), 10); // from the builder
}

TEST_F(EqualiserTest, CopyFrom)
{
    Equaliser a, b;
    BuildOutput(a);
    BuildOutput(b);
    a.GetAt(4)->SetGain(300);
    a.GetLPF()->SetFreq(8000, 0);
    b.CopyFrom(a);
    for (int i = 0; i < a.GetSize(); ++i)
        EXPECT_EQ(b.GetBandData(i), a.GetBandData(i)) << i;
}

TEST_F(EqualiserTest, BandIndexOutsideTheSetIsRefused)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Equaliser eq;
    BuildOutput(eq);
    // The indices are one below the first band, one past the last of the 33, and far outside.
    for (int i : {-1, 33, 1000}) {
        // EXPECT_DEBUG_DEATH expects the assertion to fire in a debug build and simply runs the
        // statement in a release build. The inner expectations therefore describe the release
        // result: a null band, a default record or no record.
        EXPECT_DEBUG_DEATH(EXPECT_EQ(eq.GetAt(i), nullptr), "");
        EXPECT_DEBUG_DEATH(EXPECT_EQ(eq.GetBandData(i), BandRecord{}), "");
        EXPECT_DEBUG_DEATH(eq.SetBandData(Record(100, 600, 0, 0, 0), i), "");
        EXPECT_DEBUG_DEATH(eq.CalcBandCurve(i), "");
        EXPECT_DEBUG_DEATH(EXPECT_FALSE(eq.TakeChangedBand(i)), "");
    }
    Equaliser shorter;
    shorter.InitBands3(2, 8, 20000);
    EXPECT_DEBUG_DEATH(eq.CopyFrom(shorter), "");
}
