// Where the response graph puts a band's handles and what a drag of them
// sets: the pure maths, on a plot of 600 x 240 pixels at (40, 10) (three
// decades of 200 pixels, 10 pixels per dB).
#include "editors/GraphHandles.h"
#include "model/CurveTables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace qx::graph;

// The gain scale runs from +12 dB at y 10 to -12 dB at y 250, so 0 dB lies on y 130. The expected
// rectangles below are counted from these edges.
const CRect kPlot(40, 10, 640, 250);

// The graph point of frequency hz at gain dB on kPlot.
CPoint PlotPoint(int hz, double dB)
{
    // FreqToX and DbToY are given only the plot's size and count from its corner, so its left and
    // top are added here. 1000 Hz at 0 dB lands on (379, 130): log10(1000 / 20) * 200 is 339.8,
    // truncated to 339.
    return CPoint(FreqToX(hz, 600) + 40, DbToY(dB, 240) + 10);
}

// Gain codes are tenths of a dB counted from -20 dB: 200 is flat, 230 is +3 dB, and 80 and 320 are
// the ends of the scale. A code equal to kZeroGainCode also sets the bypass flag.
BandPlace Peq(int freq, int gainCode, bool lock = true, int index = 3, int type = Filter::kPeq)
{
    BandPlace b;
    b.type = type;
    b.freq = freq;
    b.gain = gainCode * 0.1 - 20.0;
    b.bypassed = gainCode == Filter::kZeroGainCode;
    b.freqLock = lock;
    b.bandIndex = index;
    return b;
}

// Type, frequency and the eqBand flag are set and the rest keeps BandPlace's defaults, so the
// expected cut-off positions rest on no chosen gain or bandwidth.
BandPlace Crossover(int type, int freq)
{
    BandPlace b;
    b.type = type;
    b.freq = freq;
    b.eqBand = false;
    return b;
}

} // namespace

// The band stores codes while the place holds units: gain 250 becomes 250 * 0.1 - 20 = 5 dB,
// bandwidth 30 becomes 30 * 0.01 + 0.05 = 0.35 octaves. The bypass does not flatten the gain here;
// that is left to the layout.
TEST(GraphHandles, PlaceOfReadsTheBand)
{
    Filter band;
    band.SetType(Filter::kLowShelf);
    band.SetFreq(150, 0);
    band.SetGain(250);
    band.SetBandwidth(30);
    band.SetBandIndex(9);
    band.SetFreqLock(0);
    band.SetBypass(1);
    const BandPlace p = PlaceOf(band);
    EXPECT_EQ(p.type, Filter::kLowShelf);
    EXPECT_EQ(p.freq, 150);
    EXPECT_DOUBLE_EQ(p.gain, 5.0);
    EXPECT_TRUE(p.bypassed);
    EXPECT_TRUE(p.eqBand);
    EXPECT_FALSE(p.freqLock);
    EXPECT_EQ(p.bandIndex, 9);
    EXPECT_DOUBLE_EQ(p.bandwidth, 0.35);
}

// A handle is 16 pixels square around the band's point. Its label keeps 9 pixels away, below the
// handle or, at the bottom of the plot, above it, and never leaves the plot sideways.
TEST(GraphHandles, BandLayout)
{
    struct Case {
        const char* name;
        int freq, gainStep, index, lock, type;
        CRect handle, info;
    };
    // The centre case gives 339 - 8 + 40 = 371 and 120 - 8 + 10 = 122. At the right edge 632 would
    // reach to 648, so the handle is moved back to 624; at the top 2 becomes 10. On the left the
    // handle of index 3 may hang out to 32, while that of index 9 is held at 40.
    const Case cases[] = {
        // x = FreqToX - 8, y = DbToY - 8, then shifted by (40, 10).
        {"centre", 1000, 200, 3, 1, Filter::kPeq, CRect(371, 122, 387, 138), CRect(346, 147, 412, 163)},
        {"right edge", 20000, 200, 3, 1, Filter::kPeq, CRect(624, 122, 640, 138), CRect(590, 147, 640, 163)},
        {"left edge, low index", 20, 200, 3, 1, Filter::kPeq, CRect(32, 122, 48, 138), CRect(40, 147, 86, 163)},
        {"left edge, high index", 20, 200, 9, 0, Filter::kPeq, CRect(40, 122, 56, 138), CRect(40, 147, 176, 163)},
        {"top", 1000, 320, 3, 0, Filter::kPeq, CRect(371, 10, 387, 26), CRect(291, 35, 467, 51)},
        {"bottom: label above", 1000, 80, 3, 1, Filter::kLowShelf, CRect(371, 234, 387, 250), CRect(371, 209, 477, 225)},
        {"shelf at the right edge", 12000, 200, 3, 1, Filter::kHighShelf, CRect(587, 122, 603, 138), CRect(524, 147, 640, 163)},
    };
    for (const Case& c : cases) {
        const Handles h = Layout(Peq(c.freq, c.gainStep, c.lock, c.index, c.type), kPlot);
        EXPECT_EQ(h.handle, c.handle) << c.name;
        EXPECT_EQ(h.info, c.info) << c.name;
    }
}

TEST(GraphHandles, ABypassedBandSitsOnTheZeroLine)
{
    BandPlace band = Peq(1000, 230);
    const CRect active = Layout(band, kPlot).handle;
    // Only the flag changes and the +3 dB stay stored, yet the handle must drop from y 100 to y
    // 130.
    band.bypassed = true;
    const CRect bypassed = Layout(band, kPlot).handle;
    EXPECT_EQ(bypassed, Layout(Peq(1000, 200), kPlot).handle);
    EXPECT_EQ(bypassed.CenterPoint().y - active.CenterPoint().y, 30); // +3 dB at 10 pixels per dB
}

TEST(GraphHandles, WidthHandlesFollowTheBandwidthAndTheGainSign)
{
    BandPlace band = Peq(1000, 260);
    // Each width handle sits 10 pixels further out than the band's edge: the 50 below is the
    // plot's left 40 plus 10, the 30 is 40 less 10.
    band.bandwidth = 2.0; // one octave either side
    Handles h = Layout(band, kPlot);
    const CPoint centre = h.handle.CenterPoint();
    EXPECT_EQ(h.widthRight.CenterPoint(), CPoint(FreqToX(2000, 600) + 50, centre.y + 10));
    EXPECT_EQ(h.widthLeft.CenterPoint(), CPoint(FreqToX(500, 600) + 30, centre.y + 10));
    EXPECT_EQ(h.widthLeft.Width(), 8);
    EXPECT_EQ(h.widthLeft.Height(), 8);

    // Code 140 is -6 dB: for a cut the width handles change from 10 pixels below the centre to 10
    // above it.
    band = Peq(1000, 140);
    h = Layout(band, kPlot);
    EXPECT_EQ(h.widthLeft.CenterPoint().y, h.handle.CenterPoint().y - 10);
    band.bypassed = true; // the stored gain still decides the row
    h = Layout(band, kPlot);
    EXPECT_EQ(h.widthLeft.CenterPoint().y, h.handle.CenterPoint().y - 10);
}

// A cut-off marker stands in a fixed row for its type, centred on y 208 for a high-pass and y 238
// for a low-pass. Unlike a band's handle it may hang over the right edge, 632 to 648 at 20000 Hz,
// while its label stops at 640. A frequency of 0, which has no logarithm, is placed at the left
// edge.
TEST(GraphHandles, CutoffLayout)
{
    struct Case {
        int type, freq;
        CRect handle, info;
    };
    for (const Case& c : {Case{Filter::kHighPass, 1000, CRect(371, 200, 387, 216), CRect(371, 185, 437, 241)},
                          Case{Filter::kLowPass, 20000, CRect(632, 230, 648, 246), CRect(574, 215, 640, 266)},
                          Case{Filter::kLowPass, 0, CRect(32, 230, 48, 246), CRect(32, 215, 98, 266)}}) {
        const Handles h = Layout(Crossover(c.type, c.freq), kPlot);
        EXPECT_EQ(h.handle, c.handle) << c.type << " " << c.freq;
        EXPECT_EQ(h.info, c.info) << c.type << " " << c.freq;
    }
}

TEST(GraphHandles, AreaPolygon)
{
    FilterResponse response{};
    // The polygon starts with an extra corner on the zero line, so response value i becomes point
    // i + 1: value 136, the one at 1000 Hz, is found at 137. Point 242 is the corner that closes
    // the right end.
    response[136] = 3.0;
    const auto area = AreaPolygon(response, kPlot);
    EXPECT_EQ(area[0], CPoint(40, 130));
    EXPECT_EQ(area[242], CPoint(640, 130));
    EXPECT_EQ(area[137], CPoint(FreqToX(1000, 600) + 40, DbToY(3.0, 240) + 10));
    // A flat response lies on the zero line.
    for (const CPoint& p : AreaPolygon(FilterResponse{}, CRect(40, 10, 640, 255)))
        EXPECT_EQ(p.y, DbToY(0, 245) + 10);
}

// The pointer less the grab offset is where the handle's centre goes, so a handle grabbed
// off-centre does not jump. The first case adds (3, -2) to the target and passes the same offset,
// which cancel out.
TEST(GraphHandles, MoveBand)
{
    struct Case {
        const char* name;
        BandPlace band;
        CPoint pointer, offset;
        int freq, gainCode;
        bool atTop;
    };
    // Pixels are coarser than frequencies, so a drag to 2000 Hz yields the frequency of that pixel
    // column, not necessarily 2000. The round trip gives the value to expect.
    const int f2000 = XToFreq(FreqToX(2000, 600), 600);
    const Case cases[] = {
        {"unlocked, grabbed off-centre", Peq(1000, 200, false), PlotPoint(2000, 6.0) + CSize(3, -2), CPoint(3, -2), f2000, 260, false},
        {"locked keeps the frequency", Peq(1000, 200, true), PlotPoint(5000, -3.0), CPoint(0, 0), 1000, 170, false},
        {"the top edge, limited to +12 dB", Peq(1000, 200, false), CPoint(0, 0), CPoint(0, 0), 20, 320, true},
        {"below the plot, limited to -12 dB", Peq(1000, 200, true), CPoint(300, 900), CPoint(0, 0), 1000, 80, false},
    };
    for (const Case& c : cases) {
        const BandMove m = MoveBand(c.band, c.pointer, c.offset, kPlot);
        EXPECT_EQ(m.freq, c.freq) << c.name;
        EXPECT_EQ(m.gainCode, c.gainCode) << c.name;
        EXPECT_EQ(m.atTop, c.atTop) << c.name;
    }
    // Plot y 244 of 490 is 0.049 dB before quantising: flat.
    EXPECT_EQ(MoveBand(Peq(1000, 230), CPoint(300, 244 + 10), CPoint(0, 0), CRect(40, 10, 640, 500)).gainCode, 200);
    // The rectangle's centre is (18, 28); the pointer less that centre is the offset in the form
    // MoveBand takes.
    EXPECT_EQ(DragOffset(CRect(10, 20, 26, 36), CPoint(21, 25)), CPoint(3, -3));
}

TEST(GraphHandles, DragBandwidthStep)
{
    const int fx = XToFreq(FreqToX(2000, 600), 600);
    // The distance from the centre frequency counts twice, once for each side. An exact octave
    // would give (2 - 0.05) / 0.01 = 195; the 0.05 added before truncation keeps a quotient just
    // under a whole number from losing a step.
    EXPECT_EQ(DragBandwidthStep(1000, FreqToX(2000, 600) + 40, false, kPlot),
              int(std::trunc((2 * std::log2(fx / 1000.0) - 0.05) / 0.01 + 0.05)));
    // The right edge is 20000 Hz, 4.3 octaves above 1000, so the doubled width is over the limit;
    // 295 * 0.01 + 0.05 is 3.0.
    EXPECT_EQ(DragBandwidthStep(1000, 640, false, kPlot), 295);                       // limited to 3.0 octaves
    EXPECT_EQ(DragBandwidthStep(1000, 40 + FreqToX(1000, 600) + 5, true, kPlot), 0); // past the centre
    EXPECT_EQ(DragBandwidthStep(0, 300, true, kPlot), 0);    // no frequency: the narrowest
    EXPECT_EQ(DragBandwidthStep(0, 300, false, kPlot), 295); // or the widest
}

TEST(GraphHandles, CutoffDragModes)
{
    struct Case {
        const char* name;
        // The limit is the other cut-off's frequency: a high-pass is stopped when it comes from
        // below, a low-pass when it comes from above.
        int type, mode, start, limit;
        CPoint target;
        int freq; // 0: no change
    };
    const int right = 40 + 600;
    // Mode 11 adds a floor of 1000 Hz, and there a pointer beyond the right edge gives 20000 even
    // with a limit of 5000. In mode 9 a high-pass at the left edge returns 20 even when it is
    // there already, whereas the low-pass already at 20000 returns nothing.
    const Case cases[] = {
        {"high-pass below the limit", Filter::kHighPass, 12, 100, 5000, PlotPoint(1000, 0), XToFreq(FreqToX(1000, 600), 600)},
        {"high-pass stops at the low-pass", Filter::kHighPass, 12, 100, 5000, PlotPoint(10000, 0), 5000},
        {"high-pass at the left edge", Filter::kHighPass, 9, 100, 5000, CPoint(40, 0), 20},
        {"high-pass at the left edge, already there", Filter::kHighPass, 9, 20, 5000, CPoint(40, 0), 20},
        {"high-pass, mode 10, no left-edge rule", Filter::kHighPass, 10, 100, 5000, CPoint(30, 0), 20},
        {"high-pass, mode 11, not below 1000 Hz", Filter::kHighPass, 11, 2000, 5000, CPoint(40, 0), 1000},
        {"high-pass, mode 11, far right", Filter::kHighPass, 11, 2000, 5000, CPoint(right + 50, 0), 20000},
        {"high-pass, mode 11, past the limit", Filter::kHighPass, 11, 2000, 5000, PlotPoint(10000, 0), 5000},
        {"low-pass above the limit", Filter::kLowPass, 12, 10000, 100, PlotPoint(1000, 0), XToFreq(FreqToX(1000, 600), 600)},
        {"low-pass stops at the high-pass", Filter::kLowPass, 12, 10000, 500, PlotPoint(100, 0), 500},
        {"low-pass at the left edge", Filter::kLowPass, 12, 10000, 10, CPoint(0, 0), 20},
        {"low-pass, mode 11, not below 1000 Hz", Filter::kLowPass, 11, 10000, 100, PlotPoint(100, 0), 1000},
        {"low-pass to the right end", Filter::kLowPass, 12, 1000, 100, CPoint(right, 0), 20000},
        {"same frequency", Filter::kLowPass, 12, 20000, 100, CPoint(right, 0), 0},
        {"a PEQ is refused", Filter::kPeq, 12, 1000, 100, PlotPoint(100, 0), 0},
    };
    for (const Case& c : cases) {
        BandPlace band = Crossover(c.type, c.start);
        // Only the pointer's x is passed, so the heights in the targets have no effect. An empty
        // result becomes 0, which no valid drag returns.
        const std::optional<int> freq = DragCutoffFreq(band, c.mode, c.target.x, 0, c.limit, kPlot);
        EXPECT_EQ(freq.value_or(0), c.freq) << c.name;
    }
    // The pointer's offset from the marker's centre counts.
    EXPECT_EQ(DragCutoffFreq(Crossover(Filter::kHighPass, 100), 12, 50, 10, 5000, kPlot), 20);
}

// Odd values from the device or from files, and a plot of no size.
TEST(GraphHandles, Robustness)
{
    BandPlace odd = Peq(1000, 230, false, 20);
    odd.gain = std::numeric_limits<double>::quiet_NaN();
    odd.bandwidth = std::numeric_limits<double>::infinity();
    // The second plot has its edges swapped, so its width and height are negative; the third is
    // empty, where a scale divided by the size would divide by zero. Calls cast to void only have
    // to return.
    for (const CRect& plot : {kPlot, CRect(640, 250, 40, 10), CRect()}) {
        (void)Layout(odd, plot);
        (void)Layout(Crossover(Filter::kLowPass, -5), plot);
        (void)AreaPolygon(FilterResponse{}, plot);
        // Comparisons with NaN are false, so a limit has to hold for such a gain too: the code
        // must stay within 80 to 320.
        const BandMove m = MoveBand(odd, CPoint(5, 5), CPoint(100, 100), plot);
        EXPECT_GE(m.gainCode, 80);
        EXPECT_LE(m.gainCode, 320);
        const int step = DragBandwidthStep(0, 0, true, plot);
        EXPECT_GE(step, 0);
        EXPECT_LE(step, 295);
        for (int mode : {9, 10, 11, 12})
            (void)DragCutoffFreq(Crossover(Filter::kHighPass, 0), mode, -100, 0, 0, plot);
    }
}
