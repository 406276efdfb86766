// The slider's pixel arithmetic, on the band fader's geometry (channel 76 px
// high, thumb 27 px, margins top 2 and bottom 4, range 0..240).
#include "controls/SliderMath.h"

#include <gtest/gtest.h>

using namespace qx::slider;

namespace {

constexpr Geometry kBandFader{76, 27, 2, 4, 240};

TEST(SliderMath, BandFaderPixels)
{
    EXPECT_EQ(Travel(kBandFader), 43);
    EXPECT_EQ(PosToPixel(kBandFader, 0), 15);
    EXPECT_EQ(PosToPixel(kBandFader, 120), 36);
    EXPECT_EQ(PosToPixel(kBandFader, 240), 58);
    EXPECT_EQ(PixelToPos(kBandFader, 36), 117);
    EXPECT_EQ(PixelToPos(kBandFader, 15), 0);
}

TEST(SliderMath, PixelToPosTruncatesTowardZero)
{
    EXPECT_EQ(PixelToPos(kBandFader, 14), -5);  // -1/43*240 = -5.58
    EXPECT_EQ(PixelToPos(kBandFader, 59), 245); // 44/43*240 = 245.58
}

TEST(SliderMath, ThumbCentreStaysOnItsTravel)
{
    EXPECT_EQ(ClampCentre(kBandFader, -20), 15);
    EXPECT_EQ(ClampCentre(kBandFader, 40), 40);
    EXPECT_EQ(ClampCentre(kBandFader, 200), 59);
}

// Degenerate geometry used to divide by zero: it now gives the top of the
// travel and position 0.
TEST(SliderMath, DegenerateGeometryIsGuarded)
{
    struct Case {
        const char* what;
        Geometry g;
    } cases[] = {
        {"empty range", {76, 27, 2, 4, 0}},
        {"no travel", {33, 27, 2, 4, 240}},
        {"channel shorter than the thumb", {20, 27, 2, 4, 240}},
        {"no bitmaps", {0, 0, 0, 0, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(PosToPixel(c.g, 0), TopCentre(c.g));
        EXPECT_EQ(PosToPixel(c.g, 120), TopCentre(c.g));
        EXPECT_EQ(PixelToPos(c.g, 40), 0);
    }
}

TEST(SliderMath, ValuesByScaleMode)
{
    EXPECT_EQ(StoredFromValue(200, 240, kScaleOffset80), 120);
    EXPECT_EQ(ValueFromStored(120, 240, kScaleOffset80), 200);
    EXPECT_EQ(StoredFromValue(600, 600, kScalePlain), 0);
    EXPECT_EQ(ValueFromStored(0, 600, kScalePlain), 600);
    EXPECT_EQ(ValueFromStored(121, 240, kScaleOffset80), 199);
}

} // namespace
