// The step rules of the numeric spin and the step button's zones.
#include "controls/numtypes/NumTypes.h"
#include "controls/numtypes/StepRules.h"
#include "model/CurveTables.h"
#include "model/ValueSteps.h"

#include <gtest/gtest.h>

using namespace qx::numtypes;

// Checks three stepping functions and the split of a step button into its zones, mostly through
// tables of inputs and expected results. The stepping functions turn a requested move into the
// value a control should take next. Two of them return an empty optional when there is no step to
// make. Nothing is shared between the tests, so a row can be added or dropped on its own.
TEST(StepRules, CompressorRatioStepsCoarselyAboveTwo)
{
    // Only the sign of delta counts: 3 by 4 gives 4, not 7. From 11 up and from 0 down a step is
    // worth 5.
    struct Case { int from; int delta; int to; };
    for (const Case c : {Case{10, 1, 11}, Case{11, 1, 16}, Case{16, -1, 11}, Case{11, -1, 6}, Case{6, -1, 5},
                         Case{1, -1, 0}, Case{0, -1, -5}, Case{7, 0, 7}, Case{3, 4, 4}, Case{3, -4, 2}})
        EXPECT_EQ(RatioStep(c.from, c.delta), c.to) << c.from << " by " << c.delta;
}

TEST(StepRules, FrequencyStepsMoveFromTableEntryToTableEntry)
{
    // stepped only tells the direction; the table decides the distance, so 1000 towards 1001 lands
    // on 1030, or on 1010 when that is the maximum.
    struct Case { int old; int stepped; int min; int max; int to; };
    const int below20000 = WholePart(g_dFreqTable[kFreqTableSize - 2]);
    for (const Case c : {Case{1000, 1001, 20, 20000, 1030}, Case{1000, 999, 20, 20000, 972},
                         Case{100, 101, 20, 20000, 105}, Case{100, 99, 20, 20000, 96},
                         Case{20000, 19999, 20, 20000, below20000}, Case{19999, 20000, 20, 20000, 20000},
                         Case{1000, 1001, 20, 1010, 1010}, Case{21, 20, 20, 20000, 20},
                         Case{1000, 1001, 20000, 20, 1030}})
        EXPECT_EQ(FreqTableStep(c.old, c.stepped, c.min, c.max), c.to) << c.old << " -> " << c.stepped;
    EXPECT_EQ(FreqTableStep(500, 500, 20, 20000), std::nullopt);
    // The table's top entry steps up to itself.
    EXPECT_EQ(FreqTableStep(19000, 20000, 0, 30000), 20000);
}

TEST(StepRules, DelayStepsByTheShownUnit)
{
    EXPECT_EQ(DelayStep(0, 287, 1, 288), 288);
    EXPECT_EQ(DelayStep(1, 287, 1, 288), DelayToCm(287, 1));
    EXPECT_EQ(DelayStep(1, 287, 1, 288), 288);
    EXPECT_EQ(DelayStep(2, 287, 1, 288), DelayToInch(287, 1));
    EXPECT_EQ(DelayStep(2, 287, 1, 288), 289);
    EXPECT_EQ(DelayStep(1, 960, 1, 960), 960);
    EXPECT_EQ(DelayStep(23, 287, 1, 288), std::nullopt);
}

TEST(StepRules, StepButtonZones)
{
    // Results are cut to whole pixels: in 0..60 the minus zone ends at 10, yet the plus zone
    // starts at 49, not at 60 - 10.
    struct Case { int left; int right; int minusEnd; int plusStart; };
    for (const Case c : {Case{0, 110, 20, 90}, Case{0, 55, 10, 45}, Case{10, 120, 30, 100}, Case{0, 0, 0, 0},
                         Case{0, 60, 10, 49}})
    {
        const ButtonZones z = StepButtonZones(c.left, c.right);
        EXPECT_EQ(z.minusEnd, c.minusEnd) << c.left << ".." << c.right;
        EXPECT_EQ(z.plusStart, c.plusStart) << c.left << ".." << c.right;
    }
}
