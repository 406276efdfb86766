// Output link groups: the rebuild from the output records, the linked test
// and the link byte of item writes.
#include "harness/QxTest.h"
#include "model/OutLink.h"
#include "model/PresetImage.h"
#include "model/PresetStore.h"

#include <array>
#include <vector>

namespace {

using OutLinkTest = QxTest;

// Writes only the link bytes in the output records. The link table does not follow until
// BuildOutLinkTable runs, so each test calls that next.
void SetGroups(const std::array<int, kOutputCount>& groups)
{
    for (int j = 0; j < kOutputCount; ++j)
        g_OutImage[j][OutRec::kLinkGroup] = BYTE(groups[std::size_t(j)]);
}

// The values differ for each output and are never null, so a pointer stored under the wrong output
// would be noticed.
CKTV_OutData* FakeOutput(int j)
{
    // Only stored and handed back, never dereferenced.
    return reinterpret_cast<CKTV_OutData*>(std::uintptr_t(0x1000 + 0x100 * j));
}

std::array<CKTV_OutData*, kOutputCount> FakeOutputs()
{
    std::array<CKTV_OutData*, kOutputCount> outputs{};
    for (int j = 0; j < kOutputCount; ++j)
        outputs[std::size_t(j)] = FakeOutput(j);
    return outputs;
}

} // namespace

// A group links its outputs only when at least two of them carry the same number from 1 to
// kMaxLinkGroup. Group 8 still links, while 9, 200 and 255 do not, even in pairs.
TEST_F(OutLinkTest, RebuildFindsTheGroups)
{
    struct Case {
        std::array<int, kOutputCount> bytes;
        int anyLinked;
        std::array<int, kOutputCount> linked;
    };
    const Case cases[] = {
        {{0, 0, 1, 0, 0, 1, 0, 0}, 1, {0, 0, 1, 0, 0, 1, 0, 0}},
        {{0, 2, 0, 0, 0, 0, 0, 0}, 0, {0, 0, 0, 0, 0, 0, 0, 0}}, // one member links nothing
        {{3, 3, 8, 8, 8, 0, 4, 5}, 1, {1, 1, 1, 1, 1, 0, 0, 0}},
        {{200, 200, 0, 0, 9, 9, 255, 255}, 0, {0, 0, 0, 0, 0, 0, 0, 0}}, // not groups
    };
    for (const Case& c : cases) {
        SetGroups(c.bytes);
        BuildOutLinkTable(FakeOutputs());
        EXPECT_EQ(g_OutLinkTable.anyLinked, c.anyLinked);
        for (int j = 0; j < kOutputCount; ++j) {
            EXPECT_EQ(IsOutputLinked(j), c.linked[std::size_t(j)]) << j;
            EXPECT_EQ(g_OutLinkTable.out[j], FakeOutput(j));
            const int byte = c.bytes[std::size_t(j)];
            // A byte above the limit counts as group 0 in the table, but the record itself is not
            // corrected, so the two may differ after a rebuild.
            EXPECT_EQ(g_OutLinkTable.group[j], byte <= kMaxLinkGroup ? byte : 0);
            EXPECT_EQ(g_OutImage[j][OutRec::kLinkGroup], byte); // the record keeps its byte
        }
    }
}

// LinkedOutputs leaves out the output asked about and LinkGroupMembers includes it, both in
// ascending order. Outputs 1 and 4 both have group 0 and still do not count as partners. An index
// outside the outputs gives two empty lists.
TEST_F(OutLinkTest, LinkedOutputsAreTheOthersOfANonzeroGroup)
{
    SetGroups({2, 0, 2, 5, 0, 2, 5, 7});
    BuildOutLinkTable(FakeOutputs());
    struct Case {
        int output;
        std::vector<int> linked;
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
        EXPECT_EQ(LinkedOutputs(c.output), c.linked) << c.output;
        EXPECT_EQ(LinkGroupMembers(c.output), c.members) << c.output;
        EXPECT_EQ(IsOutputLinked(c.output), c.linked.empty() ? 0 : 1) << c.output;
    }
}

TEST_F(OutLinkTest, RebuildClearsTheBookkeepingOfGroupsOneToEight)
{
    // Fills everything with non-zero values first, so that a cleared entry can be told from one
    // left alone.
    for (int j = 0; j < kOutputCount; ++j) {
        g_bOutputModified[j] = 1;
        g_LinkGroups.m_OutLink[j] = {1, 2};
    }
    for (int g = 0; g < LinkGroupBook::kSlots; ++g) {
        g_LinkGroups.m_bGroupUsed[g] = 1;
        g_LinkGroups.m_nGroupCount[g] = 2;
        g_LinkGroups.m_nGroupMask[g] = 3;
    }
    // Outputs 0 and 1 share group 1, yet its count and mask are expected to be 0 afterwards: the
    // rebuild empties this bookkeeping and does not fill it in again.
    SetGroups({1, 1, 0, 0, 0, 0, 0, 0});
    BuildOutLinkTable(FakeOutputs());
    for (int j = 0; j < kOutputCount; ++j) {
        EXPECT_EQ(g_bOutputModified[j], 0);
        EXPECT_EQ(g_LinkGroups.m_OutLink[j].linked, 1); // left as it was
        EXPECT_EQ(g_LinkGroups.m_OutLink[j].group, 2);
    }
    for (int g = 0; g < LinkGroupBook::kSlots; ++g) {
        // Slots count from 0, so slots 0 to 7 belong to groups 1 to 8. Slots beyond them keep
        // their values.
        const bool cleared = g < kMaxLinkGroup;
        EXPECT_EQ(g_LinkGroups.m_bGroupUsed[g], cleared ? 0 : 1) << g;
        EXPECT_EQ(g_LinkGroups.m_nGroupCount[g], cleared ? 0 : 2) << g;
        EXPECT_EQ(g_LinkGroups.m_nGroupMask[g], cleared ? 0 : 3) << g;
    }
}

TEST_F(OutLinkTest, LinkFlagOfItemWrites)
{
    SetGroups({3, 3, 0, 0, 0, 0, 0, 0});
    BuildOutLinkTable(FakeOutputs());
    // The flag needs both a linked output and an item that is passed on to the group. Item 31 is
    // not, although 30 and 32 are, so the items cannot be tested as one range.
    for (int id : {0, 4, 30, 32, 33})
        EXPECT_EQ(OutputLinkFlag(0, id), 1) << id;
    for (int id : {-1, 31, 34, 35, 36, 37, 100})
        EXPECT_EQ(OutputLinkFlag(0, id), 0) << id;
    // Item 4 would carry the flag, but output 2 is in group 0 and has no partners.
    EXPECT_EQ(OutputLinkFlag(2, 4), 0);
    // Indexes outside the outputs count as not linked, so they must be caught before the table is
    // read.
    for (int output : {-1, 8, 1000}) {
        EXPECT_EQ(IsOutputLinked(output), 0) << output;
        EXPECT_EQ(OutputLinkFlag(output, 4), 0) << output;
    }
}
