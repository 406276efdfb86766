/*
 * Works out which outputs share a link group and answers every question about it from one table.
 * BuildOutLinkTable() fills the table from the output records and clears the editors' book, then
 * BookGroupMembers() enters the members again. The queries share one visiting rule and take the
 * model lock, which a thread may already hold when it calls them.
 */
#include "model/OutLink.h"

#include "model/ModelLock.h"
#include "model/PresetStore.h"

#include <algorithm>
#include <iterator>

OutLinkTable g_OutLinkTable;
int g_bOutputModified[kOutputCount];
LinkGroupBook g_LinkGroups;
int g_bLinkSourceValid;
int g_nLinkSourceOutput;

void ResetOutLinkGlobals()
{
    std::fill(std::begin(g_bOutputModified), std::end(g_bOutputModified), 0);
    g_LinkGroups = {};
    g_bLinkSourceValid = 0;
    // Output 0 is a real output, so -1 stands for no source.
    g_nLinkSourceOutput = -1;
}

void BuildOutLinkTable(const std::array<CKTV_OutData*, kOutputCount>& outputs)
{
    CModelLock lock;
    for (int j = 0; j < kOutputCount; ++j) {
        const int group = g_OutImage[j][OutRec::kLinkGroup];
        g_OutLinkTable.group[j] = (group >= 1 && group <= kMaxLinkGroup) ? group : 0;
        g_OutLinkTable.out[j] = outputs[std::size_t(j)];
    }
    int any = 0;
    // Runs after the first loop has filled all groups, because a link shows only by comparing an
    // output with the others. The search stops at the first linked output.
    for (int j = 0; j < kOutputCount && !any; ++j)
        any = IsOutputLinked(j);
    g_OutLinkTable.anyLinked = any;

    std::fill(std::begin(g_bOutputModified), std::end(g_bOutputModified), 0);
    std::fill_n(g_LinkGroups.m_bGroupUsed, kMaxLinkGroup, 0);
    std::fill_n(g_LinkGroups.m_nGroupCount, kMaxLinkGroup, 0);
    std::fill_n(g_LinkGroups.m_nGroupMask, kMaxLinkGroup, 0);
}

namespace {

// The rule itself: the other outputs of the output's nonzero group. Called
// under the model lock.
template <typename Visit>
void VisitLinked(int output, Visit visit)
{
    if (output < 0 || output >= kOutputCount)
        return;
    const int group = g_OutLinkTable.group[output];
    // Group 0 means not linked, so two outputs with 0 must not be matched with each other.
    if (group == 0)
        return;
    for (int k = 0; k < kOutputCount; ++k) {
        if (k != output && g_OutLinkTable.group[k] == group)
            visit(k);
    }
}

} // namespace

std::vector<int> LinkedOutputs(int output)
{
    std::vector<int> linked;
    CModelLock lock;
    VisitLinked(output, [&linked](int k) { linked.push_back(k); });
    return linked;
}

std::vector<int> LinkGroupMembers(int output)
{
    std::vector<int> members = LinkedOutputs(output);
    // Inserts the output at its sorted place: for output 4 with linked outputs 1 and 6 the result
    // is 1, 4, 6. An unlinked output gives just itself, an invalid one an empty list.
    if (output >= 0 && output < kOutputCount)
        members.insert(std::upper_bound(members.begin(), members.end(), output), output);
    return members;
}

int IsOutputLinked(int output)
{
    // Asked by the frame builders on the I/O thread: no allocation.
    CModelLock lock;
    int linked = 0;
    VisitLinked(output, [&linked](int) { linked = 1; });
    return linked;
}

int OutputLinkFlag(int output, int id)
{
    // The bands, the crossover and the mix levels travel to the whole group;
    // the main block, compressor, limiter and name do not.
    const bool carriesLink =
        (id >= 0 && id < OutRec::kBandCount) || id == OutRec::kSlotCrossover || id == OutRec::kSlotMix;
    return carriesLink ? IsOutputLinked(output) : 0;
}

void BookGroupMembers(bool sourceValid)
{
    CModelLock lock;
    for (int i = 0; i < kOutputCount; ++i) {
        const int group = g_OutLinkTable.group[i];
        if (group < 1 || group > kMaxLinkGroup)
            continue;
        const int slot = group - 1;
        g_LinkGroups.m_bGroupUsed[slot] = 1;
        // With outputs 0 and 2 in group 3, slot 2 gets mask 1 | 4 = 5 and count 2. The count adds
        // up, so a second call without a rebuild would double it. A group with a single output is
        // booked as used too, although IsOutputLinked() gives 0 for it.
        g_LinkGroups.m_nGroupMask[slot] |= 1 << i;
        ++g_LinkGroups.m_nGroupCount[slot];
        g_LinkGroups.m_OutLink[i] = {0, slot};
    }
    g_bLinkSourceValid = sourceValid ? 1 : 0;
}
