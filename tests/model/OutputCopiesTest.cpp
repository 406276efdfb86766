// What a copy or a reset does to the channels: the tweeter rule of a copy for
// a speaker role, the bands set back to their fixed frequencies, nothing
// marked, and the copies that make each left/right pair equal (the output
// map's pair list).
#include "harness/QxTest.h"
#include "model/ChangeMark.h"
#include "model/CurveTables.h"
#include "model/DeviceData.h"
#include "model/OutputCopies.h"
#include "model/OutputMap.h"
#include "model/state/ModelState.h"

#include <iterator>

namespace {

class OutputCopiesTest : public QxTest
{
protected:
    void SetUp() override
    {
        QxTest::SetUp();
        data = std::make_unique<DeviceData>();
        g_nChangeMark = 1; // an identified device: a setter would mark
        data->ClearChanges(0);
    }

    OutputChannel& Out(int i) { return *data->GetOutput(i); }

    // Any block or band of an output marked for the scheduler.
    bool AnyMark(int i)
    {
        OutputChannel& out = Out(i);
        if (out.GetMainChanged() || out.GetCompChanged() || out.GetLimiterChanged() || out.GetMixChanged())
            return true;
        for (int b = 0; b < out.GetBandCount(); ++b) {
            if (out.GetBand(b)->GetChanged())
                return true;
        }
        return false;
    }

    std::unique_ptr<DeviceData> data;
};

} // namespace

TEST_F(OutputCopiesTest, ACopyForATweeterKeepsItsHighPassAt1KHzOrAbove)
{
    struct Case {
        int role;
        CrossoverRecord from;    // the source's crossover
        CrossoverRecord copied;  // what the tweeter ends with
    };
    const Case cases[] = {
        // A tweeter: a high-pass below 1 kHz rises, a low-pass below it opens.
        {1, {80, 0, 7, 500, 0, 3}, {1000, 0, 6, 20000, 0, 3}},
        {7, {80, 0, 2, 5000, 0, 3}, {1000, 0, 2, 5000, 0, 3}},
        {13, {999, 0, 7, 999, 0, 3}, {1000, 0, 6, 20000, 0, 3}},
        // At 1 kHz or above only a slope switched off changes.
        {16, {1000, 0, 7, 800, 0, 3}, {1000, 0, 6, 800, 0, 3}},
        {19, {3000, 0, 4, 8000, 0, 3}, {3000, 0, 4, 8000, 0, 3}},
        // Any other role takes the copy as it is.
        {2, {80, 0, 7, 500, 0, 3}, {80, 0, 7, 500, 0, 3}},
        {24, {20, 0, 7, 20000, 0, 7}, {20, 0, 7, 20000, 0, 7}},
    };
    for (const Case& c : cases) {
        Out(3).SetCrossover(c.from);
        Out(6).SetRoleOnly(c.role);
        ASSERT_TRUE(CopyOutputSettingsForRole(*data, 3, 6));
        EXPECT_EQ(Out(6).GetCrossover(), c.copied) << "role " << c.role << ", high-pass " << c.from.hpFreq;
        EXPECT_EQ(Out(3).GetCrossover(), c.from) << "the source stays";
        EXPECT_FALSE(AnyMark(6)) << "the caller sends the whole block";
    }
}

TEST_F(OutputCopiesTest, CopiesAndResetsRefuseAChannelThatDoesNotExistAndMarkNothing)
{
    Out(1).SetGain(123);
    Out(1).GetBand(4)->SetFreq(7000, 0);
    data->GetMusic(2)->GetBand(1)->SetFreq(9000, 0);
    data->ClearChanges(0);

    for (const auto& [from, to] : {std::pair{-1, 0}, std::pair{0, 8}, std::pair{8, 1}}) {
        EXPECT_FALSE(CopyOutputSettings(*data, from, to)) << from << " -> " << to;
        EXPECT_FALSE(CopyOutputSettingsForRole(*data, from, to)) << from << " -> " << to;
    }
    EXPECT_FALSE(ResetOutputBands(*data, 8));
    EXPECT_FALSE(ResetInputBands(*data, 6));
    EXPECT_EQ(Out(1).GetGain(), 123);

    ASSERT_TRUE(CopyOutputSettings(*data, 1, 5));
    EXPECT_EQ(Out(5).GetGain(), 123);
    EXPECT_EQ(Out(5).GetBand(4)->GetFreq(), 7000);

    ASSERT_TRUE(ResetOutputBands(*data, 5));
    for (int b = 0; b < OutputChannel::kEqBandCount; ++b) {
        EXPECT_EQ(Out(5).GetBand(b)->GetFreq(), g_nIsoFreqs[b]) << b;
        EXPECT_TRUE(Out(5).GetBand(b)->IsFlat()) << b;
    }
    EXPECT_EQ(Out(1).GetBand(4)->GetFreq(), 7000) << "only the output named";
    EXPECT_FALSE(AnyMark(5));

    MusicInput& music = *data->GetMusic(2);
    ASSERT_TRUE(ResetInputBands(*data, 2));
    for (int b = 0; b < music.GetBandCount(); ++b)
        EXPECT_EQ(music.GetBand(b)->GetFreq(), b < int(std::size(g_nFreq15)) ? g_nFreq15[b] : g_nIsoFreqs[b]) << b;
    EXPECT_EQ(music.GetBand(1)->GetChanged(), 0);
}

TEST_F(OutputCopiesTest, ThePairCopiesFollowTheDirectionInPairOrder)
{
    g_RolePairsLR[0] = {4, 5, 1};
    g_RolePairsLR[1] = {0, 1, 0}; // not used
    g_RolePairsLR[2] = {2, 3, 1};
    const auto pairs = [](int direction) {
        std::vector<std::pair<int, int>> copies;
        for (const OutputCopy& c : GroupPairCopies(direction))
            copies.emplace_back(c.from, c.to);
        return copies;
    };
    EXPECT_EQ(pairs(0), (std::vector<std::pair<int, int>>{{4, 5}, {2, 3}})) << "left into right";
    EXPECT_EQ(pairs(1), (std::vector<std::pair<int, int>>{{5, 4}, {3, 2}})) << "right into left";
}
