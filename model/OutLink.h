#pragma once
// Output link groups. A group is a number 1..8 kept per output in byte 287 of
// its output record (0 = not linked); g_OutLinkTable is the program's working
// view of the groups, rebuilt from the records. An edit of one output is
// applied to the others of its group, and every write of a linked output
// carries a link flag.
//
// g_OutLinkTable is read by the I/O thread's frame builders: the rebuild and
// IsOutputLinked take the model lock, and so does any other writer of it.
#include "model/PresetImage.h"

#include <array>
#include <vector>

class CKTV_OutData;

constexpr int kMaxLinkGroup = 8;

struct OutLinkTable {
    int anyLinked;                    // two outputs share a nonzero group
    int group[kOutputCount];          // group of outputs 0..7, 0 = none
    CKTV_OutData* out[kOutputCount];  // the output objects
};
extern OutLinkTable g_OutLinkTable;

// Per-output modified flags that every output edit of the editors sets.
extern int g_bOutputModified[kOutputCount];

// The editors' bookkeeping of the groups: group g at index g - 1 (groups 1..8
// use the first eight of ten entries).
struct OutLinkEntry
{
    int linked;
    int group;
};
struct LinkGroupBook
{
    static constexpr int kSlots = 10;
    int m_bGroupUsed[kSlots];   // the group has members
    int m_nGroupCount[kSlots];  // how many
    int m_nGroupMask[kSlots];   // bit i: output i is a member
    OutLinkEntry m_OutLink[kOutputCount];
};
extern LinkGroupBook g_LinkGroups;

// The group source: the output whose settings an output joining its group
// copies (the strips' link buttons decide it), and whether there is one.
extern int g_bLinkSourceValid;
extern int g_nLinkSourceOutput;

// After a rebuild of g_OutLinkTable (which cleared the book's groups 1..8):
// each output with a group is entered in its group's slot (used, counted, in
// the mask, its entry {0, slot}); the group source is valid as the caller
// found it (the current output's link button down). Under the model lock.
void BookGroupMembers(bool sourceValid);

// Rebuilds g_OutLinkTable from byte 287 of the eight output records of the
// current image (a byte outside 1..8 counts as no group and stays as it is
// in the record) and the given outputs; clears g_bOutputModified and the
// bookkeeping of groups 1..8.
void BuildOutLinkTable(const std::array<CKTV_OutData*, kOutputCount>& outputs);

// Who is linked to an output: the other outputs that share its nonzero group
// in g_OutLinkTable, in index order; none for group 0 or an output outside
// 0..7. Every copy to a group (the output's setters that fan out, the strips,
// the Advanced dialog's marks) asks this and nothing else.
std::vector<int> LinkedOutputs(int output);

// The output and LinkedOutputs, in index order: the group a whole-output
// send goes to.
std::vector<int> LinkGroupMembers(int output);

// 1 when the output's group is nonzero and another output shares it; 0 for
// anything else, an output outside 0..7 included.
int IsOutputLinked(int output);

// The link byte of an output's item write: IsOutputLinked for ids 0..30, 32
// and 33, 0 for every other id. A block write carries IsOutputLinked.
int OutputLinkFlag(int output, int id);

// The modified flags, the bookkeeping and the group source back to the load
// state (all zero, no source output);
// g_OutLinkTable's load state is set by ResetGlobalData() (model/ModelLifecycle.h).
void ResetOutLinkGlobals();
