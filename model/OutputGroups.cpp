/*
 * Keeps the table of which output has which group number and answers who shares a group with whom.
 * BuildGroupTable fills it from the record images; the member lists and the yes/no test then all
 * go through VisitOtherMembers, so they follow one rule. The book's counts and masks are kept
 * separately, and BookGroupMembers adds to them after a rebuild.
 */
#include "model/OutputGroups.h"

#include "model/ModelLock.h"
#include "model/OutputRecord.h"
#include "model/PresetStore.h"
#include "model/ScreenState.h"
#include "model/state/ModelState.h"

#include <algorithm>
#include <iterator>

GroupTable g_GroupTable;
GroupBook g_GroupBook;
int g_bGroupSourceValid;
int g_nGroupSourceOutput;

const GroupTable& OutputGroupTable()
{
    return g_GroupTable;
}

const GroupBook& GroupBookkeeping()
{
    return g_GroupBook;
}

void ResetGroupGlobals()
{
    ClearOutputModified();
    g_GroupBook = {};
    g_bGroupSourceValid = 0;
    // -1 stands for no source because 0 is a real output.
    g_nGroupSourceOutput = -1;
}

void BuildGroupTable(const std::array<OutputChannel*, kOutputCount>& outputs)
{
    ModelLock lock;
    for (int j = 0; j < kOutputCount; ++j) {
        const int group = OutputRecord::Value(g_OutImage[j], OutputRecord::kGroup);
        g_GroupTable.group[j] = (group >= 1 && group <= kMaxGroup) ? group : 0;
        g_GroupTable.out[j] = outputs[std::size_t(j)];
    }
    // Needs a loop of its own: IsOutputGrouped compares an output with all the others, so every
    // group number must be in place first.
    int any = 0;
    for (int j = 0; j < kOutputCount && !any; ++j)
        any = IsOutputGrouped(j);
    g_GroupTable.anyGrouped = any;

    ClearOutputModified();
    ClearGroupSlots();
}

void ClearGroupSlots()
{
    ModelLock lock;
    std::fill_n(g_GroupBook.m_bGroupUsed, kMaxGroup, 0);
    std::fill_n(g_GroupBook.m_nGroupCount, kMaxGroup, 0);
    std::fill_n(g_GroupBook.m_nGroupMask, kMaxGroup, 0);
}

namespace {

// The rule itself: the other outputs of the output's nonzero group. Called
// under the model lock.
template <typename Visit>
void VisitOtherMembers(int output, Visit visit)
{
    if (output < 0 || output >= kOutputCount)
        return;
    const int group = g_GroupTable.group[output];
    if (group == 0)
        return;
    for (int k = 0; k < kOutputCount; ++k) {
        if (k != output && g_GroupTable.group[k] == group)
            visit(k);
    }
}

} // namespace

std::vector<int> OtherGroupMembers(int output)
{
    std::vector<int> members;
    ModelLock lock;
    VisitOtherMembers(output, [&members](int k) { members.push_back(k); });
    return members;
}

std::vector<int> GroupMembers(int output)
{
    std::vector<int> members = OtherGroupMembers(output);
    // With outputs 1, 4 and 6 in one group, output 4 gets {1, 6} from the call above and goes in
    // between, giving {1, 4, 6}. An ungrouped output yields just itself.
    if (output >= 0 && output < kOutputCount)
        members.insert(std::upper_bound(members.begin(), members.end(), output), output);
    return members;
}

int IsOutputGrouped(int output)
{
    // Asked by the frame builders on the I/O thread: no allocation.
    ModelLock lock;
    int grouped = 0;
    VisitOtherMembers(output, [&grouped](int) { grouped = 1; });
    return grouped;
}

int OutputGroupFlag(int output, int id)
{
    // The bands, the crossover and the mix levels travel to the whole group;
    // the main block, compressor, limiter and name do not (the record's table).
    return OutputRecord::ItemTravelsToGroup(id) ? IsOutputGrouped(output) : 0;
}

void BookGroupMembers(bool sourceValid)
{
    ModelLock lock;
    for (int i = 0; i < kOutputCount; ++i) {
        const int group = g_GroupTable.group[i];
        if (group < 1 || group > kMaxGroup)
            continue;
        const int slot = group - 1;
        g_GroupBook.m_bGroupUsed[slot] = 1;
        // Output 5 in group 3 sets bit 5 (32) in slot 2. The mask could be entered twice without
        // harm, but the count below would double, so the slots must be cleared before each
        // booking.
        g_GroupBook.m_nGroupMask[slot] |= 1 << i;
        ++g_GroupBook.m_nGroupCount[slot];
        g_GroupBook.m_OutputEntry[i] = {0, slot};
    }
    g_bGroupSourceValid = sourceValid ? 1 : 0;
}

void SetGroupSource(int output)
{
    // An output out of range leaves the earlier source in place.
    if (output < 0 || output >= kOutputCount)
        return;
    g_bGroupSourceValid = 1;
    g_nGroupSourceOutput = output;
}

void ClearGroupNumbers()
{
    ModelLock lock;
    std::fill(std::begin(g_GroupTable.group), std::end(g_GroupTable.group), 0);
}
