// Output groups: the rebuild from the output records, the grouped test
// and the group byte of item writes.
#include "harness/QxTest.h"
#include "model/OutputGroups.h"
#include "model/PresetImage.h"
#include "model/PresetStore.h"
#include "model/OutputRecord.h"
#include "model/state/ModelState.h"

#include <array>
#include <vector>

namespace {

using OutputGroupsTest = QxTest;

// Writes the group byte of each output record and nothing else; g_GroupTable keeps its old content
// until BuildGroupTable runs.
void SetGroups(const std::array<int, kOutputCount>& groups)
{
    for (int j = 0; j < kOutputCount; ++j)
        OutputRecord::Bytes(g_OutImage[j], OutputRecord::kGroup)[0] = BYTE(groups[std::size_t(j)]);
}

// Gives each output its own nonzero address, 0x1000, 0x1100 and so on, so an entry stored under
// the wrong index would not compare equal.
OutputChannel* FakeOutput(int j)
{
    // Only stored and handed back, never dereferenced.
    return reinterpret_cast<OutputChannel*>(std::uintptr_t(0x1000 + 0x100 * j));
}

std::array<OutputChannel*, kOutputCount> FakeOutputs()
{
    std::array<OutputChannel*, kOutputCount> outputs{};
    for (int j = 0; j < kOutputCount; ++j)
        outputs[std::size_t(j)] = FakeOutput(j);
    return outputs;
}

} // namespace

TEST_F(OutputGroupsTest, RebuildFindsTheGroups)
{
    struct Case {
        std::array<int, kOutputCount> bytes;
        int anyGrouped;
        // Expected per output: 1 only where another output has the same valid group number.
        std::array<int, kOutputCount> grouped;
    };
    const Case cases[] = {
        {{0, 0, 1, 0, 0, 1, 0, 0}, 1, {0, 0, 1, 0, 0, 1, 0, 0}},
        {{0, 2, 0, 0, 0, 0, 0, 0}, 0, {0, 0, 0, 0, 0, 0, 0, 0}}, // one member links nothing
        {{3, 3, 8, 8, 8, 0, 4, 5}, 1, {1, 1, 1, 1, 1, 0, 0, 0}},
        {{200, 200, 0, 0, 9, 9, 255, 255}, 0, {0, 0, 0, 0, 0, 0, 0, 0}}, // not groups
    };
    for (const Case& c : cases) {
        SetGroups(c.bytes);
        BuildGroupTable(FakeOutputs());
        EXPECT_EQ(g_GroupTable.anyGrouped, c.anyGrouped);
        for (int j = 0; j < kOutputCount; ++j) {
            EXPECT_EQ(IsOutputGrouped(j), c.grouped[std::size_t(j)]) << j;
            EXPECT_EQ(g_GroupTable.out[j], FakeOutput(j));
            const int byte = c.bytes[std::size_t(j)];
            // A byte above kMaxGroup counts as group 0 in the table. Two outputs that both hold
            // 200 are therefore not linked, while three that hold 8 are.
            EXPECT_EQ(g_GroupTable.group[j], byte <= kMaxGroup ? byte : 0);
            EXPECT_EQ(OutputRecord::Bytes(g_OutImage[j], OutputRecord::kGroup)[0], byte); // the record keeps its byte
        }
    }
}

TEST_F(OutputGroupsTest, GroupedOutputsAreTheOthersOfANonzeroGroup)
{
    // Outputs 0, 2 and 5 form group 2, outputs 3 and 6 form group 5, output 7 is alone in group 7,
    // and 1 and 4 have none.
    SetGroups({2, 0, 2, 5, 0, 2, 5, 7});
    BuildGroupTable(FakeOutputs());
    struct Case {
        int output;
        std::vector<int> others;
        // Includes the output itself, even when it is alone or has group 0; an index outside the
        // outputs gives an empty list.
        std::vector<int> members;
    };
    const Case cases[] = {
        {0, {2, 5}, {0, 2, 5}},
        {2, {0, 5}, {0, 2, 5}},
        {5, {0, 2}, {0, 2, 5}},
        {3, {6}, {3, 6}},
        {1, {}, {1}},    // group 0 shares nothing with the other 0
        {7, {}, {7}},    // alone in its group
        {-1, {}, {}},
        {8, {}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OtherGroupMembers(c.output), c.others) << c.output;
        EXPECT_EQ(GroupMembers(c.output), c.members) << c.output;
        // The flag and the list must agree: an output counts as grouped exactly when it has other
        // members.
        EXPECT_EQ(IsOutputGrouped(c.output), c.others.empty() ? 0 : 1) << c.output;
    }
}

TEST_F(OutputGroupsTest, RebuildClearsTheBookkeepingOfGroupsOneToEight)
{
    // Everything starts nonzero, so a 0 after the rebuild can only come from the rebuild clearing
    // it.
    for (int j = 0; j < kOutputCount; ++j) {
        g_bOutputModified[j] = 1;
        g_GroupBook.m_OutputEntry[j] = {1, 2};
    }
    for (int g = 0; g < GroupBook::kSlots; ++g) {
        g_GroupBook.m_bGroupUsed[g] = 1;
        g_GroupBook.m_nGroupCount[g] = 2;
        g_GroupBook.m_nGroupMask[g] = 3;
    }
    SetGroups({1, 1, 0, 0, 0, 0, 0, 0});
    BuildGroupTable(FakeOutputs());
    for (int j = 0; j < kOutputCount; ++j) {
        EXPECT_EQ(g_bOutputModified[j], 0);
        EXPECT_EQ(g_GroupBook.m_OutputEntry[j].rejoin, 1); // left as it was
        EXPECT_EQ(g_GroupBook.m_OutputEntry[j].group, 2);
    }
    for (int g = 0; g < GroupBook::kSlots; ++g) {
        // Slots below kMaxGroup are cleared; a slot from there on must keep its seeded 1, 2 and 3.
        const bool cleared = g < kMaxGroup;
        EXPECT_EQ(g_GroupBook.m_bGroupUsed[g], cleared ? 0 : 1) << g;
        EXPECT_EQ(g_GroupBook.m_nGroupCount[g], cleared ? 0 : 2) << g;
        EXPECT_EQ(g_GroupBook.m_nGroupMask[g], cleared ? 0 : 3) << g;
    }
}

TEST_F(OutputGroupsTest, LinkFlagOfItemWrites)
{
    SetGroups({3, 3, 0, 0, 0, 0, 0, 0});
    BuildGroupTable(FakeOutputs());
    for (int id : {0, 4, 30, 32, 33})
        EXPECT_EQ(OutputGroupFlag(0, id), 1) << id;
    // Output 0 is grouped, but that is not enough: the main, compressor and limiter items 31, 34
    // and 35 still give 0, as do ids outside the item range such as -1 and 100.
    for (int id : {-1, 31, 34, 35, 36, 37, 100})
        EXPECT_EQ(OutputGroupFlag(0, id), 0) << id;
    // Id 4 gave 1 for output 0; output 2 has group 0, so the same id gives 0.
    EXPECT_EQ(OutputGroupFlag(2, 4), 0);
    // Indexes outside the outputs are answered with 0 by both functions.
    for (int output : {-1, 8, 1000}) {
        EXPECT_EQ(IsOutputGrouped(output), 0) << output;
        EXPECT_EQ(OutputGroupFlag(output, 4), 0) << output;
    }
}
