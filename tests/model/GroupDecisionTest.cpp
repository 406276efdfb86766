// The link button's decision table, row by row and for the states that once
// went wrong, and a random walk over presses, double clicks, right presses,
// edits, selections and rebuilds that keeps the group bookkeeping sound.
#include "harness/QxTest.h"
#include "model/GroupDecision.h"
#include "model/ScreenState.h"
#include "model/state/ModelState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <ostream>
#include <random>
#include <string>

// Printed in full when a comparison fails.
std::ostream& operator<<(std::ostream& os, const GroupState& s)
{
    // A pointer carries no length, so each call passes its own: kOutputCount for the per-output
    // arrays, kGroupSlots for the per-slot ones.
    auto list = [&os](const char* name, const int* v, int n) {
        os << name << " {";
        for (int i = 0; i < n; ++i)
            os << (i ? ", " : "") << v[i];
        os << "} ";
    };
    list("group", s.group, kOutputCount);
    os << "any " << s.anyGrouped << ' ';
    list("used", s.used, kGroupSlots);
    list("count", s.count, kGroupSlots);
    list("mask", s.mask, kGroupSlots);
    os << "outputEntry {";
    for (const GroupEntry& e : s.outputEntry)
        os << '{' << e.rejoin << ',' << e.group << '}';
    os << "} source " << s.sourceValid << '/' << s.sourceOutput << ' ';
    list("modified", s.modified, kOutputCount);
    os << "current " << s.current << ' ';
    list("titles", s.titleDown, kOutputCount);
    return os;
}

std::ostream& operator<<(std::ostream& os, const GroupAction& a)
{
    // Indexed directly by the action's kind, so these strings must stay in the order of the
    // enumerators' values. A new kind needs its string here, or the lookup runs past the array.
    static const char* const kKinds[] = {"copy", "make-current", "look", "finish"};
    return os << '{' << kKinds[a.kind] << " from " << a.from << " group " << a.group << " slot " << a.slot
              << (a.down ? " down}" : " up}");
}

namespace {

using State = GroupState;
using Action = GroupAction;

// Copy takes a group number, which counts from 1, while Look takes a slot, which counts from 0.
// Copy(2, 1) and Look(0, true) therefore speak of the same group.
Action Copy(int from, int group) { return {Action::kCopy, from, group}; }
Action MakeCurrent() { return {Action::kMakeCurrent}; }
// Looks and finishes fill the fields they don't use with -1 and 0. These values are compared too,
// so DecideGroup must produce exactly the same fillers.
Action Look(int slot, bool down) { return {Action::kLook, -1, 0, slot, down}; }
Action Finish(bool down) { return {Action::kFinish, -1, 0, -1, down}; }

// Nothing grouped, no source, output 0 current with its title held.
State Clean()
{
    State s{};
    s.sourceOutput = -1;
    s.titleDown[0] = 1;
    return s;
}

// Takes the state by value, so the change lands on a copy and a case can be written as a known
// state plus its differences.
State With(State s, const std::function<void(State&)>& change)
{
    change(s);
    return s;
}

// Returns 0 for any number outside 1..kGroupSlots, so callers can test the result as a truth
// value. A stored 255 reads the same as 0.
int GroupOf(const State& s, int k)
{
    return s.group[k] >= 1 && s.group[k] <= kGroupSlots ? s.group[k] : 0;
}

// What the view does when output k is selected by its title.
State Select(State s, int k)
{
    // Sets the title of one output and of all members of its group. Without the test for a nonzero
    // group, two ungrouped outputs would match as 0 == 0 and all the ungrouped titles would move
    // together.
    auto hold = [&s](int output, int on) {
        const int group = GroupOf(s, output);
        for (int j = 0; j < kOutputCount; ++j) {
            if (j == output || (group && GroupOf(s, j) == group))
                s.titleDown[j] = on;
        }
    };
    // The old titles are released before the new ones are held. If both outputs share a group, the
    // opposite order would leave the whole group's titles up.
    hold(s.current, 0);
    s.current = k;
    hold(k, 1);
    // Selecting an ungrouped output leaves the source as it was, so the source and the current
    // output can differ.
    if (GroupOf(s, k)) {
        s.sourceValid = 1;
        s.sourceOutput = k;
    }
    return s;
}

// What the rebuild of the groups from the group numbers does.
State Rebuild(State s)
{
    // Bad numbers are zeroed first because the code below uses group - 1 as an index into the slot
    // arrays.
    for (int& g : s.group) {
        if (g < 1 || g > kGroupSlots)
            g = 0;
    }
    // Set only when two outputs share a number. A group with a single member, such as output 2
    // alone in slot 0, gives 0.
    int any = 0;
    for (int a = 0; a < kOutputCount; ++a) {
        for (int b = a + 1; b < kOutputCount; ++b)
            any = any || (s.group[a] && s.group[a] == s.group[b]);
    }
    s.anyGrouped = any;
    for (int& m : s.modified)
        m = 0;
    // The slots start from zero because the member loop below adds to the counts and ors into the
    // masks.
    for (int j = 0; j < kGroupSlots; ++j)
        s.used[j] = s.count[j] = s.mask[j] = 0;
    for (int k = 0; k < kOutputCount; ++k)
        s.titleDown[k] = k == s.current || (s.group[s.current] && s.group[k] == s.group[s.current]);
    for (int k = 0; k < kOutputCount; ++k) {
        // Ungrouped outputs keep their outputEntry, so a rejoin entry can outlive its mask bit,
        // which was cleared above. DecideGroup must then refuse the rejoin, as the case of the
        // rebuilt slot checks.
        if (const int group = s.group[k]) {
            s.used[group - 1] = 1;
            s.mask[group - 1] |= 1 << k;
            ++s.count[group - 1];
            s.outputEntry[k] = {0, group - 1};
        }
    }
    // Only the flag is recomputed. sourceOutput keeps its old value, so a valid flag can stand
    // beside an output that is in no group.
    s.sourceValid = s.group[s.current] != 0;
    return s;
}

// Output k is a member of slot j.
void Join(State& s, int k, int j)
{
    // Slot j belongs to group number j + 1: Join(s, 5, 0) stores group 1 and sets mask bit 0x20.
    // It neither takes the output out of an earlier slot nor touches anyGrouped, the source or the
    // titles; callers do that where needed.
    s.group[k] = j + 1;
    s.used[j] = 1;
    ++s.count[j];
    s.mask[j] |= 1 << k;
    s.outputEntry[k] = {0, j};
}

// Output k left slot j by a single click and may rejoin it.
void Remember(State& s, int k, int j)
{
    // The bit is set without a group number or a count, so the mask holds more than the members:
    // it also marks who may come back.
    s.outputEntry[k] = {1, j};
    s.mask[j] |= 1 << k;
}

// Output k started a group in slot j and is the source.
void Start(State& s, int k, int j)
{
    Join(s, k, j);
    s.sourceValid = 1;
    s.sourceOutput = k;
}

void MakeCurrent(State& s, int k)
{
    // Moves just the two titles, unlike Select, which moves whole groups. Releasing first keeps
    // the title held when k is already current.
    s.titleDown[s.current] = 0;
    s.current = k;
    s.titleDown[k] = 1;
}

void AllSlotsUsed(State& s)
{
    // Only the flags are set. Counts and masks stay as they were, so slots can look taken without
    // having a member.
    std::fill(std::begin(s.used), std::end(s.used), 1);
}

// After the row 7 case: output 2 alone in slot 0, source 2, output 0 current.
State AfterRow7()
{
    return With(Clean(), [](State& s) { Start(s, 2, 0); });
}

// {2, 5} in slot 0, output 0 current and not grouped.
State Grouped25()
{
    // Slot 0 now has count 2 and mask 0x24, that is bits 2 and 5. The source is still output 2.
    return With(AfterRow7(), [](State& s) {
        Join(s, 5, 0);
        s.anyGrouped = 1;
    });
}

// After row 9 on output 5 of Grouped25: 5 may rejoin slot 0.
State AfterRow9()
{
    // The mask stays 0x24 while the count drops to 1: bit 5 is now the claim to rejoin. anyGrouped
    // stays 1 although output 2 is alone, since a leave does not recompute it.
    return With(Grouped25(), [](State& s) {
        s.group[5] = 0;
        s.count[0] = 1;
        s.outputEntry[5] = {1, 0};
        s.sourceValid = 0;
    });
}

// One row of the table: event on output n in state start must give the expected state, the row
// number and the actions in this exact order.
struct Case {
    std::string name;
    State start;
    int n;
    int event;
    State expected;
    int row;
    std::vector<Action> actions;
};

TEST(GroupDecisionTest, DecisionTable)
{
    // Each expected state is built from a known one by its differences, so a field that a case
    // does not mention must come out unchanged from that base.
    const std::vector<Case> cases = {
        {"row 7: a first press starts slot 0", Clean(), 2, kGroupPress, AfterRow7(), 7,
         {Look(0, true), Finish(true)}},
        {"row 5: joins the current output's group", Select(AfterRow7(), 2), 5, kGroupPress,
         With(Select(AfterRow7(), 2),
              [](State& s) {
                  Join(s, 5, 0);
                  s.anyGrouped = 1;
                  // The group joined is that of the current output, so 5's title goes down with
                  // 2's. In the row 6 case the current output 0 is outside the group and no title
                  // moves.
                  s.titleDown[5] = 1;
              }),
         5, {Copy(2, 1), Look(0, true), Finish(true)}},
        {"row 6: joins the source's group", AfterRow7(), 5, kGroupPress, Grouped25(), 6,
         {Copy(2, 1), Look(0, true), Finish(true)}},
        {"row 9: leaves, keeping the rejoin", With(Grouped25(), [](State& s) { s.modified[5] = 1; }), 5,
         kGroupPress, AfterRow9(), 9, {Look(-1, false), Finish(false)}},
        {"row 4: rejoins the slot it left", AfterRow9(), 5, kGroupPress,
         With(AfterRow9(), [](State& s) { Join(s, 5, 0); }), 4, {Copy(2, 1), Look(0, true), Finish(true)}},
        {"rows 5-7 after an edit: a new group, the old bit gone",
         With(AfterRow9(), [](State& s) { s.modified[5] = 1; }), 5, kGroupPress,
         With(AfterRow9(),
              [](State& s) {
                  s.modified[5] = 1;
                  // Bit 5 goes, taking the mask from 0x24 to 0x04, so output 5 can no longer
                  // return to slot 0. Slot 0 still has output 2, so the new group gets slot 1.
                  s.mask[0] = 0x04;
                  Start(s, 5, 1);
              }),
         7, {Look(1, true), Finish(true)}},
        {"row 2: a right press leaves for good", With(Grouped25(), [](State& s) { s.modified[5] = 1; }), 5,
         kGroupRightPress,
         With(AfterRow7(),
              [](State& s) {
                  s.anyGrouped = 1;
                  // The entry keeps the slot but loses the rejoin flag, and the mask is back to
                  // 0x04. A later press on 5 therefore cannot be row 4.
                  s.outputEntry[5] = {0, 0};
                  s.sourceValid = 0;
              }),
         2, {Look(-1, false), Finish(false)}},
        {"row 1: a right press on an ungrouped output", Clean(), 3, kGroupRightPress, Clean(), 1, {}},
        {"row 3: a double click starts a group and makes it current", Clean(), 6, kGroupDoubleClick,
         With(Clean(),
              [](State& s) {
                  Start(s, 6, 0);
                  MakeCurrent(s, 6);
              }),
         3, {Look(0, true), MakeCurrent(), Finish(true)}},
        {"row 8: a double click on a member starts a new group", Grouped25(), 5, kGroupDoubleClick,
         With(AfterRow7(),
              [](State& s) {
                  // Output 2 stays behind alone in slot 0 and 5 is alone in slot 1. No two outputs
                  // share a group now, yet the flag stays set until a rebuild.
                  s.anyGrouped = 1;
                  Start(s, 5, 1);
                  MakeCurrent(s, 5);
              }),
         8, {Look(1, true), MakeCurrent(), Finish(true)}},

        // A stale source (output 4, in no group) never joins "group 0".
        {"a stale source falls to row 7",
         With(Clean(),
              [](State& s) {
                  Join(s, 1, 0);
                  Join(s, 2, 0);
                  s.anyGrouped = 1;
                  MakeCurrent(s, 6);
                  // The flag says valid, but output 4's group is 0. Taking it at its word would
                  // join output 5 to group 0, which has no slot.
                  s.sourceValid = 1;
                  s.sourceOutput = 4;
              }),
         5, kGroupPress,
         With(Clean(),
              [](State& s) {
                  Join(s, 1, 0);
                  Join(s, 2, 0);
                  s.anyGrouped = 1;
                  MakeCurrent(s, 6);
                  Start(s, 5, 1);
              }),
         7, {Look(1, true), Finish(true)}},
        // Group numbers outside 1..8 read as no group.
        {"groups 9 and 255 are no groups", With(Clean(), [](State& s) { s.group[3] = 9, s.group[4] = 255; }), 3,
         kGroupPress, With(Clean(), [](State& s) { Start(s, 3, 0); }), 7, {Look(0, true), Finish(true)}},
        {"a right press on group 255 is row 1", With(Clean(), [](State& s) { s.group[4] = 255; }), 4,
         kGroupRightPress, Clean(), 1, {}},
        // Slots 0..7 all taken (bookkeeping gone wrong): no group is formed.
        {"no free slot: a press changes nothing", With(Clean(), AllSlotsUsed), 5, kGroupPress,
         With(Clean(), AllSlotsUsed), 7, {}},
        {"no free slot: a double click changes nothing", With(Clean(), AllSlotsUsed), 5, kGroupDoubleClick,
         With(Clean(), AllSlotsUsed), 3, {}},
        {"no free slot: row 8 leaves and ends up",
         With(Clean(),
              [](State& s) {
                  Join(s, 1, 0);
                  Join(s, 5, 0);
                  AllSlotsUsed(s);
              }),
         5, kGroupDoubleClick,
         With(Clean(),
              [](State& s) {
                  // The leaving half still takes effect: slot 0 goes from mask 0x22 and count 2 to
                  // 0x02 and 1. Without a new group, output 0 stays current.
                  Join(s, 1, 0);
                  AllSlotsUsed(s);
              }),
         8, {Look(-1, false), Finish(false)}},
        // The slot output 5 remembers has no member left: rows 5 to 7 instead.
        {"a rejoin with nobody left to copy from", With(Clean(), [](State& s) { Remember(s, 5, 0); }), 5,
         kGroupPress, With(Clean(), [](State& s) { Start(s, 5, 0); }), 7, {Look(0, true), Finish(true)}},
        // Output 3's bit in slot 0 is stale (3 is in slot 1 now): 6 is the source.
        {"a stale mask bit is never the source",
         With(Clean(),
              [](State& s) {
                  Join(s, 6, 0);
                  Join(s, 3, 1);
                  // The mask of slot 0 becomes 0x68 once output 5 is remembered: bits 3, 5 and 6.
                  // Bit 3 is the lowest, but output 3's group number is 2, so only 6 qualifies to
                  // copy from.
                  s.mask[0] |= 0x08;
                  Remember(s, 5, 0);
              }),
         5, kGroupPress,
         With(Clean(),
              [](State& s) {
                  Join(s, 6, 0);
                  Join(s, 3, 1);
                  s.mask[0] |= 0x08;
                  Join(s, 5, 0);
                  s.anyGrouped = 1;
              }),
         4, {Copy(6, 1), Look(0, true), Finish(true)}},
        // After a rebuild slot 0 holds {1, 7} and no longer remembers output 5.
        {"a rebuilt slot is not rejoined",
         With(Clean(),
              [](State& s) {
                  Join(s, 1, 0);
                  Join(s, 7, 0);
                  s.anyGrouped = 1;
                  // The entry still offers slot 0, but the mask is 0x82 and lacks bit 5. A rejoin
                  // needs both, so the press starts slot 1 instead.
                  s.outputEntry[5] = {1, 0};
              }),
         5, kGroupPress,
         With(Clean(),
              [](State& s) {
                  Join(s, 1, 0);
                  Join(s, 7, 0);
                  s.anyGrouped = 1;
                  Start(s, 5, 1);
              }),
         7, {Look(1, true), Finish(true)}},
        // Output 5 is slot 0's last member; 3 could still rejoin slot 0.
        {"a double click on the last member dissolves the slot first",
         With(Clean(),
              [](State& s) {
                  Join(s, 5, 0);
                  Remember(s, 3, 0);
              }),
         5, kGroupDoubleClick,
         With(Clean(),
              [](State& s) {
                  Start(s, 5, 0);
                  // Output 3's claim is dropped along with its mask bit. Slot 0 is free again and
                  // is reused at once, so a claim left standing would let 3 into a group it never
                  // belonged to.
                  s.outputEntry[3] = {0, 0};
                  MakeCurrent(s, 5);
              }),
         8, {Look(0, true), MakeCurrent(), Finish(true)}},
    };
    // The checks are EXPECT, so one bad row shows its row number, state and actions together and
    // the remaining rows still run.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const GroupDecision r = DecideGroup(c.start, c.n, c.event);
        EXPECT_EQ(r.row, c.row);
        EXPECT_EQ(r.state, c.expected);
        EXPECT_EQ(r.actions, c.actions);
    }
}

TEST(GroupDecisionTest, OutputsAndEventsOutsideTheTableDoNothing)
{
    const State start = Grouped25();
    // Outputs -1 and 8 lie just outside the valid range. Row 0 means that no row applied, unlike
    // row 1, which is a real row with no actions.
    for (const auto& [n, event] : {std::pair{-1, kGroupPress}, {8, kGroupPress}, {2, 514}, {2, 0}}) {
        const GroupDecision r = DecideGroup(start, n, event);
        EXPECT_EQ(r.row, 0) << n << ' ' << event;
        EXPECT_EQ(r.state, start);
        EXPECT_TRUE(r.actions.empty());
    }
}

TEST(GroupDecisionTest, TablesRoundTripWithoutSlotsEightAndNine)
{
    GroupTable table{};
    GroupBook book{};
    int modified[kOutputCount] = {};
    // The book has more slots than the model of the groups uses. A marker in the extra ones shows
    // whether the write strays past slot 7.
    for (int j = 8; j < GroupBook::kSlots; ++j)
        book.m_bGroupUsed[j] = book.m_nGroupCount[j] = book.m_nGroupMask[j] = 77;
    // A made-up address that is only compared, never dereferenced.
    auto* pointer = reinterpret_cast<OutputChannel*>(std::uintptr_t(0x1000));
    table.out[3] = pointer;

    const State s = With(Grouped25(), [](State& st) { st.modified[6] = 1; });
    WriteGroupTables(s, table, book, modified);
    State back = Clean();
    ReadGroupTables(back, table, book, modified);
    // The model's part comes back; source, current output and titles are not its.
    State expected = s;
    // Copied from the result itself, so these fields drop out of the comparison and only the group
    // data and the edit flags are checked.
    expected.sourceValid = back.sourceValid;
    expected.sourceOutput = back.sourceOutput;
    expected.current = back.current;
    std::copy(std::begin(back.titleDown), std::end(back.titleDown), expected.titleDown);
    EXPECT_EQ(back, expected);
    EXPECT_EQ(table.out[3], pointer);
    for (int j = 8; j < GroupBook::kSlots; ++j)
        EXPECT_EQ(book.m_bGroupUsed[j] + book.m_nGroupCount[j] + book.m_nGroupMask[j], 3 * 77) << j;
}

class GroupDecisionModelTest : public QxTest {};

TEST_F(GroupDecisionModelTest, TheModelsStateRoundTripsWithSourceAndCurrentOutput)
{
    for (int j = 8; j < GroupBook::kSlots; ++j)
        g_GroupBook.m_bGroupUsed[j] = g_GroupBook.m_nGroupCount[j] = g_GroupBook.m_nGroupMask[j] = 77;
    OutputChannel* const held = g_GroupTable.out[3];
    // Source and current output are 5 rather than the values Clean gives, so a read that skipped
    // them would fail the comparison. The title of output 3 is a mark that must not come through.
    const State s = With(Grouped25(), [](State& st) {
        st.modified[6] = 1;
        st.sourceValid = 1;
        st.sourceOutput = 5;
        st.current = 5;
        st.titleDown[3] = 1;
    });
    WriteModelGroupState(s);
    EXPECT_EQ(g_nCurOutput, 5);
    EXPECT_EQ(g_bGroupSourceValid, 1);
    EXPECT_EQ(g_nGroupSourceOutput, 5);
    EXPECT_EQ(g_bOutputModified[6], 1);
    EXPECT_EQ(g_GroupTable.anyGrouped, 1);
    EXPECT_EQ(g_GroupTable.out[3], held) << "the table's outputs stay";
    for (int j = 8; j < GroupBook::kSlots; ++j)
        EXPECT_EQ(g_GroupBook.m_bGroupUsed[j] + g_GroupBook.m_nGroupCount[j] + g_GroupBook.m_nGroupMask[j], 3 * 77);

    // The titles are the strips': a read keeps what the caller put there.
    State back = Clean();
    // This mark exists only in the receiving state, as title 3 exists only in the written one.
    // After the read 7 must still be down and 3 up.
    back.titleDown[7] = 1;
    ReadModelGroupState(back);
    State expected = s;
    std::copy(std::begin(back.titleDown), std::end(back.titleDown), expected.titleDown);
    EXPECT_EQ(back, expected);
    EXPECT_EQ(back.titleDown[7], 1);
    EXPECT_EQ(back.titleDown[3], 0);
}

// The bookkeeping rules every state reachable from a clean start keeps.
void ExpectSound(const State& s, const GroupBook& book, const std::string& where)
{
    SCOPED_TRACE(where);
    for (int k = 0; k < kOutputCount; ++k)
        ASSERT_TRUE(s.group[k] >= 0 && s.group[k] <= kGroupSlots) << s;
    // Checks both directions: each member has its mask bit, and a bit without membership needs a
    // rejoin entry for that same slot. The reverse is not demanded, since a rebuild clears the bit
    // but keeps the entry.
    for (int j = 0; j < kGroupSlots; ++j) {
        int members = 0;
        for (int k = 0; k < kOutputCount; ++k) {
            const bool inMask = s.mask[j] & (1 << k);
            if (s.group[k] == j + 1) {
                ++members;
                ASSERT_TRUE(inMask) << "member " << k << " of slot " << j << ": " << s;
            } else if (inMask) {
                ASSERT_EQ(s.outputEntry[k], (GroupEntry{1, j})) << "bit " << k << " of slot " << j << ": " << s;
            }
        }
        ASSERT_EQ(s.count[j], members) << "slot " << j << ": " << s;
        // A slot is in use exactly while it has members. Claims to rejoin do not keep it taken.
        ASSERT_EQ(s.used[j], members > 0 ? 1 : 0) << "slot " << j << ": " << s;
        ASSERT_EQ(s.mask[j] & ~0xFF, 0) << s;
    }
    // The marker differs for each slot and array, for example 98, 88 and 78 in slot 8, so values
    // copied between slots show up as well as overwritten ones.
    for (int j = kGroupSlots; j < GroupBook::kSlots; ++j) {
        ASSERT_EQ(book.m_bGroupUsed[j], 90 + j);
        ASSERT_EQ(book.m_nGroupCount[j], 80 + j);
        ASSERT_EQ(book.m_nGroupMask[j], 70 + j);
    }
}

TEST(GroupDecisionTest, RandomClicksKeepTheBookkeepingSound)
{
    // The first three steps index kEvents below, so their order must match it. kStepKinds must
    // stay last, as it is the number of kinds.
    enum Step { kPress, kDoubleClick, kRightPress, kEdit, kSelect, kRebuild, kStepKinds };
    for (unsigned seed = 1; seed <= 400; ++seed) {
        // Seeded by the loop counter, so a failing walk can be repeated from the seed in its
        // message.
        std::mt19937 random(seed);
        GroupTable table{};
        GroupBook book{};
        int modified[kOutputCount] = {};
        for (int j = kGroupSlots; j < GroupBook::kSlots; ++j) {
            book.m_bGroupUsed[j] = 90 + j;
            book.m_nGroupCount[j] = 80 + j;
            book.m_nGroupMask[j] = 70 + j;
        }
        State s = Clean();
        WriteGroupTables(s, table, book, modified);
        // Records each step as kind:output. "0:5 3:5 " is a press on output 5 followed by an edit
        // of it.
        std::string trail;
        for (int step = 0; step < 80; ++step) {
            const int kind = int(random() % kStepKinds);
            const int k = int(random() % kOutputCount);
            trail += std::to_string(kind) + ':' + std::to_string(k) + ' ';
            // The executor's round: read the model's tables, decide, write back.
            ReadGroupTables(s, table, book, modified);
            switch (kind) {
            case kPress:
            case kDoubleClick:
            case kRightPress: {
                static const int kEvents[] = {kGroupPress, kGroupDoubleClick, kGroupRightPress};
                const GroupDecision r = DecideGroup(s, k, kEvents[kind]);
                // Output and event are both in range here, so some row must apply even when
                // nothing changes. Row 0 would be a gap in the table.
                ASSERT_GE(r.row, 1) << trail;
                s = r.state;
                break;
            }
            case kEdit:
                // An edit between leaving and the next press turns a rejoin into a new group, so
                // the walk reaches both outcomes.
                s.modified[k] = 1;
                break;
            case kSelect:
                s = Select(s, k);
                break;
            case kRebuild:
                s = Rebuild(s);
                break;
            }
            WriteGroupTables(s, table, book, modified);
            ExpectSound(s, book, "seed " + std::to_string(seed) + ", steps " + trail);
            // A failed ASSERT in ExpectSound returns only from that function. Without this test
            // the walk would go on from a broken state and bury the first failure.
            if (HasFatalFailure())
                return;
        }
    }
}

} // namespace
