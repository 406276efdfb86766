// Magnitude response of bands and crossovers: reference values, flat cases,
// undefined slope codes and classes, and the finite-value rule.
#include "ModelTestUtil.h"
#include "harness/QxTest.h"
#include "model/FilterResponse.h"

#include <cmath>
#include <limits>

namespace {

using FilterResponseTest = QxTest;

// Gain is in dB and bandwidth in octaves here, not the step codes that Filter and the device
// records use. Type 0 is the PEQ.
FilterShape Peq(int hz, double dB, double octaves)
{
    FilterShape s;
    s.type = 0;
    s.freq = hz;
    s.gain = dB;
    s.bandwidth = octaves;
    return s;
}

// Type 1 is the low shelf and 2 the high shelf. Slope code 0 means 6 dB/oct and 1 means 12 dB/oct,
// and other codes draw flat.
FilterShape Shelf(int type, int slope, int hz, double dB)
{
    FilterShape s;
    s.type = type;
    s.slope = slope;
    s.freq = hz;
    s.gain = dB;
    return s;
}

// Type 3 is the high-pass and 4 the low-pass, and classes 0, 1 and 2 are LR, Bessel and
// Butterworth. What a slope code means depends on the slope set: 24 dB/oct is code 2 in set 0 but
// code 1 in set 1.
FilterShape Crossover(int type, int filterClass, int slope, int hz, int slopeSet = 0)
{
    FilterShape s;
    s.type = type;
    s.filterClass = filterClass;
    s.slope = slope;
    s.freq = hz;
    s.slopeSet = slopeSet;
    return s;
}

// The array starts at zero, so a calculation that writes nothing also comes back as zeros. A test
// of untouched values has to pass its own filled array, as UnknownTypeKeepsTheValues does.
FilterResponse Response(const FilterShape& shape)
{
    FilterResponse r{};
    CalcFilterResponse(shape, r);
    return r;
}

// The comparison is exact on purpose: a flat band must be 0.0 and not merely close to it. A NaN
// differs from 0.0 and so fails as well.
bool AllZero(const FilterResponse& r)
{
    for (double v : r) {
        if (v != 0.0)
            return false;
    }
    return true;
}

// The limit itself is accepted, so a response that has been cut to the limit passes. Finiteness is
// tested first because a NaN would slip through the comparison with the limit.
bool AllFiniteWithinLimit(const FilterResponse& r)
{
    for (double v : r) {
        if (!std::isfinite(v) || std::abs(v) > kResponseLimitDb)
            return false;
    }
    return true;
}

} // namespace

TEST_F(FilterResponseTest, ReferenceValues)
{
    struct Case {
        const char* name;
        FilterShape shape;
        int index;
        double dB;
    };
    // The index picks a frequency from the table: 136 is the step nearest to 1000 Hz, and 24 steps
    // make an octave, so 112 is 500 Hz. Entries 56 and 192 lie near 100 Hz and 5000 Hz, at the
    // corners of the two shelves.
    const Case cases[] = {
        {"LR 12 high-pass", Crossover(3, 0, 0, 1000), 136, -6.02},
        {"Butterworth 12 high-pass", Crossover(3, 2, 0, 1000), 136, -2.97},
        {"Butterworth 18 high-pass", Crossover(3, 2, 1, 1000), 136, -3.01},
        {"LR 24 high-pass", Crossover(3, 0, 2, 1000), 136, -5.95},
        {"LR 24 low-pass", Crossover(4, 0, 2, 1000), 136, -5.95},
        {"LR 24 high-pass at 500 Hz", Crossover(3, 0, 2, 1000), 112, -24.58},
        {"slope set 1 code 1 is 24 dB/oct", Crossover(3, 0, 1, 1000, 1), 112, -24.58},
        {"PEQ +6 dB centre", Peq(1000, 6.0, 1.17), 136, 6.00},
        {"PEQ +6 dB at 500 Hz", Peq(1000, 6.0, 1.17), 112, 1.4601},
        {"Bessel high-pass code 3 (7th order)", Crossover(3, 1, 3, 1000), 136, -2.5424},
        {"Bessel low-pass code 0", Crossover(4, 1, 0, 1000), 136, -3.0113},
        {"low shelf 6 dB/oct +6 dB", Shelf(1, 0, 100, 6.0), 56, 4.7706},
        {"high shelf 12 dB/oct -20 dB", Shelf(2, 1, 5000, -20.0), 192, -14.7598},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(Response(c.shape)[c.index], c.dB, 0.005) << c.name;
}

// Every class and slope code of slope set 0 at a 1000 Hz cut-off: the value at
// the cut-off and one octave into the stop band (500 Hz for a high-pass, 2000 Hz
// for a low-pass), computed independently from the section formulas. Catches a
// wrong coefficient, divisor or row.
TEST_F(FilterResponseTest, EveryCrossoverRow)
{
    struct Values {
        double atCutoff, octaveAway;
    };
    struct Case {
        int type, filterClass;
        Values bySlope[7];
    };
    const Case cases[] = {
        {3, 0, {{-6.0206, -13.9831}, {-5.9851, -19.2838}, {-5.9497, -24.5844}, {-6.7472, -30.6093},
                {-6.0206, -36.2720}, {-6.6527, -42.3571}, {-5.6201, -48.1516}}},
        {3, 1, {{-1.3866, -8.5407}, {-2.8331, -12.2884}, {-2.8402, -13.7560}, {-2.5424, -18.6119},
                {-3.0261, -19.4486}, {-2.9350, -17.3818}, {-3.1905, -18.2352}}},
        {3, 2, {{-2.9748, -12.2922}, {-3.0103, -18.1360}, {-3.0067, -24.1155}, {-2.9723, -30.1026},
                {-2.9436, -36.0982}, {-3.0976, -42.2146}, {-3.0359, -48.1926}}},
        {4, 0, {{-6.0206, -13.9943}, {-5.9851, -19.3026}, {-5.9497, -24.6108}, {-6.7472, -30.6427},
                {-6.0206, -36.3133}, {-6.6527, -42.4053}, {-5.6201, -48.2074}}},
        {4, 1, {{-3.0113, -9.8318}, {-3.0119, -12.0259}, {-2.9616, -13.4502}, {-3.0123, -13.7213},
                {-3.0098, -14.0133}, {-3.0107, -14.0936}, {-3.0106, -14.2067}}},
        {4, 2, {{-2.9748, -12.3054}, {-3.0103, -18.1566}, {-3.0067, -24.1433}, {-2.9723, -30.1375},
                {-2.9436, -36.1402}, {-3.0976, -42.2634}, {-3.0359, -48.2484}}},
    };
    for (const Case& c : cases) {
        // One octave into the stop band is 24 steps away from 136: down to 112 for a high-pass and
        // up to 160 for a low-pass.
        const int away = c.type == 3 ? 112 : 160;
        for (int slope = 0; slope < 7; ++slope) {
            const FilterResponse r = Response(Crossover(c.type, c.filterClass, slope, 1000));
            const Values& v = c.bySlope[slope];
            EXPECT_NEAR(r[136], v.atCutoff, 0.001) << c.type << " " << c.filterClass << " " << slope;
            EXPECT_NEAR(r[away], v.octaveAway, 0.001) << c.type << " " << c.filterClass << " " << slope;
        }
    }
}

TEST_F(FilterResponseTest, PeqIsCentredOnTheNearestTableStep)
{
    const FilterResponse at1000 = Response(Peq(1000, 6.0, 1.17));
    // The table steps by a factor of 2^(1/24), about 2.9 percent. 1010 Hz is 1 percent from 1000
    // Hz and falls on the same step, so the two responses must be identical in each entry.
    EXPECT_EQ(Response(Peq(1010, 6.0, 1.17)), at1000);
    // Symmetric in log frequency around the centre, to the warping and the
    // rounding of the table.
    for (int k = 1; k <= 104; ++k)
        EXPECT_NEAR(at1000[136 + k], at1000[136 - k], 0.02) << k;
}

TEST_F(FilterResponseTest, FlatCases)
{
    FilterShape bypassedPeq = Peq(1000, 6.0, 1.17);
    bypassedPeq.bypassed = true;
    FilterShape bypassedShelf = Shelf(2, 1, 5000, -12.0);
    bypassedShelf.bypassed = true;
    // These are the intended ways to switch a band off: a crossover at its outer end of the range,
    // slope code 7, or the bypass flag. The crossover rows use valid classes, so the zeros do not
    // come from an undefined row.
    const std::pair<const char*, FilterShape> cases[] = {
        {"high-pass at 20 Hz", Crossover(3, 0, 2, 20)},
        {"low-pass at 20000 Hz", Crossover(4, 0, 2, 20000)},
        {"high-pass OFF", Crossover(3, 2, 7, 1000)},
        {"low-pass OFF", Crossover(4, 1, 7, 1000)},
        {"bypassed PEQ", bypassedPeq},
        {"bypassed shelf", bypassedShelf},
    };
    for (const auto& [name, shape] : cases)
        EXPECT_TRUE(AllZero(Response(shape))) << name;
}

TEST_F(FilterResponseTest, UndefinedSlopesAndClassesDrawFlat)
{
    // An undefined slope or class must give the zero line and must not index a coefficient table.
    // These values can arrive from the device, since slope and type bytes are kept as they came.
    // Both sides of the valid range are tried.
    const std::pair<const char*, FilterShape> cases[] = {
        {"slope set 0, code 9", Crossover(3, 0, 9, 1000)},
        {"slope set 0, code -1", Crossover(4, 0, -1, 1000)},
        {"Bessel, code 9", Crossover(4, 1, 9, 1000)},
        {"class 5", Crossover(3, 5, 2, 1000)},
        {"class -1", Crossover(4, -1, 2, 1000)},
        {"slope set 1, code 2 (the effect's default)", Crossover(3, 2, 2, 1000, 1)},
        {"slope set 2", Crossover(3, 0, 0, 1000, 2)},
        {"shelf slope 3", Shelf(1, 3, 100, 6.0)},
        {"shelf slope -1", Shelf(2, -1, 5000, 6.0)},
    };
    for (const auto& [name, shape] : cases)
        EXPECT_TRUE(AllZero(Response(shape))) << name;
}

TEST_F(FilterResponseTest, CrossoverRows)
{
    struct Case {
        int type, filterClass, slope, slopeSet, row;
    };
    // LR and Butterworth use the slope code of set 0 as the row. Set 1 maps code 0 to row 0 and
    // code 1 to row 2, which is why its code 1 draws 24 dB/oct. Bessel has its own order for codes
    // 3 to 6, and it differs by direction: 5, 6, 3, 4 for a high-pass but 6, 5, 3, 4 for a
    // low-pass. A pair without a row gives -1.
    const Case cases[] = {
        {3, 0, 4, 0, 4}, {4, 2, 6, 0, 6}, {3, 0, 0, 1, 0}, {4, 2, 1, 1, 2},
        {3, 1, 3, 0, 5}, {3, 1, 4, 0, 6}, {3, 1, 5, 0, 3}, {3, 1, 6, 0, 4},
        {4, 1, 3, 0, 6}, {4, 1, 4, 0, 5}, {4, 1, 5, 0, 3}, {4, 1, 6, 0, 4},
        {3, 0, 7, 0, -1}, {3, 3, 0, 0, -1}, {0, 0, 0, 0, -1}, {4, 0, 2, 1, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CrossoverRow(c.type, c.filterClass, c.slope, c.slopeSet), c.row)
            << c.type << " " << c.filterClass << " " << c.slope << " " << c.slopeSet;
}

TEST_F(FilterResponseTest, ExtremeGainsStayFiniteAndUnlimited)
{
    // The gains are the ends of the band range, and the frequencies are both ends and the middle
    // of the scale. The bandwidths 0.05 and 3.0 octaves are the narrowest and widest that the
    // codes 0 to 295 reach.
    for (double dB : {-20.0, 20.0}) {
        for (int hz : {20, 1000, 20000}) {
            for (int type : {1, 2}) {
                for (int slope : {0, 1})
                    EXPECT_TRUE(AllFiniteWithinLimit(Response(Shelf(type, slope, hz, dB))))
                        << type << " " << slope << " " << hz << " " << dB;
            }
            for (double octaves : {0.05, 3.0})
                EXPECT_TRUE(AllFiniteWithinLimit(Response(Peq(hz, dB, octaves)))) << hz << " " << dB;
        }
    }
    // Real curves never come near the limit: the steepest crossover passes
    // unchanged.
    const FilterResponse steep = Response(Crossover(4, 0, 6, 20));
    // The comparison is strict, so a value cut to the limit would fail here. A 48 dB/oct low-pass
    // at 20 Hz has about ten octaves to fall through, nominally some 480 dB.
    for (double v : steep)
        EXPECT_GT(v, -kResponseLimitDb);
}

TEST_F(FilterResponseTest, NonFiniteShapesAreLimited)
{
    FilterShape nanGain = Peq(1000, kNaN, 1.17);
    FilterShape hugeBandwidth = Peq(1000, 6.0, 1e300);
    // Zero and negative frequencies, a NaN gain and an enormous but finite bandwidth go straight
    // into the calculation. Whatever the formulas make of them, the caller must get values it can
    // turn into pixels.
    const std::pair<const char*, FilterShape> cases[] = {
        {"low-pass at 0 Hz", Crossover(4, 0, 2, 0)},
        {"Bessel low-pass at 0 Hz", Crossover(4, 1, 5, 0)},
        {"high-pass at -100 Hz", Crossover(3, 2, 1, -100)},
        {"shelf at 0 Hz", Shelf(1, 1, 0, 12.0)},
        {"NaN gain", nanGain},
        {"huge bandwidth", hugeBandwidth},
    };
    for (const auto& [name, shape] : cases)
        EXPECT_TRUE(AllFiniteWithinLimit(Response(shape))) << name;
    // A NaN comes out at the lower limit and not at 0 dB, so a broken shape cannot be taken for a
    // flat one.
    EXPECT_EQ(Response(nanGain)[136], -kResponseLimitDb);
}

TEST_F(FilterResponseTest, LimitResponse)
{
    FilterResponse r{};
    r[0] = kNaN;
    r[1] = kInf;
    r[2] = -kInf;
    // This value lies just inside the limit and must pass unchanged, while 1e6 below is finite but
    // too large and is cut. Limiting is thus not reserved for infinities.
    r[3] = -499.5;
    r[4] = 1e6;
    LimitResponse(r);
    EXPECT_EQ(r[0], -kResponseLimitDb);
    EXPECT_EQ(r[1], kResponseLimitDb);
    EXPECT_EQ(r[2], -kResponseLimitDb);
    EXPECT_EQ(r[3], -499.5);
    EXPECT_EQ(r[4], kResponseLimitDb);
}

TEST_F(FilterResponseTest, UnknownTypeKeepsTheValues)
{
    FilterResponse r{};
    // The fill is not zero, so values left alone can be told from a flat response. Filter depends
    // on this rule: a band given an unknown type keeps the curve it had.
    r.fill(1.5);
    FilterShape odd = Peq(1000, 6.0, 1.17);
    odd.type = 9;
    CalcFilterResponse(odd, r);
    for (double v : r)
        EXPECT_EQ(v, 1.5);
}
