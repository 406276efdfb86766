#pragma once
// Output groups. A group is a number 1..8 kept per output in byte 287 of
// its output record (0 = in no group); g_GroupTable is the program's working
// view of the groups, rebuilt from the records. An edit of one output is
// applied to the others of its group, and every write of a grouped output
// carries a group flag.
//
// g_GroupTable is read by the I/O thread's frame builders: the rebuild and
// IsOutputGrouped take the model lock, and so does any other writer of it.
#include "model/PresetImage.h"

#include <array>
#include <vector>

class OutputChannel;

constexpr int kMaxGroup = 8;

struct GroupTable {
    int anyGrouped;                    // two outputs share a nonzero group
    int group[kOutputCount];          // group of outputs 0..7, 0 = none
    OutputChannel* out[kOutputCount];  // the output objects
};
// The program's working view of the groups, read-only outside the model.
const GroupTable& OutputGroupTable();

// The editors' bookkeeping of the groups: group g at index g - 1 (groups 1..8
// use the first eight of ten entries).
struct GroupEntry
{
    int rejoin; // the output rejoins slot `group` when its LINK button goes down again
    int group;
};
struct GroupBook
{
    static constexpr int kSlots = 10;
    int m_bGroupUsed[kSlots];   // the group has members
    int m_nGroupCount[kSlots];  // how many
    int m_nGroupMask[kSlots];   // bit i: output i is a member
    GroupEntry m_OutputEntry[kOutputCount];
};
const GroupBook& GroupBookkeeping();

// The group source: the output whose settings an output joining its group
// copies (the strips' LINK buttons decide it), and whether there is one.
// Output `output` (0..7) is the group source: a LINK button held down on the
// current output (the view's selection of an output).
void SetGroupSource(int output);

// The bookkeeping of groups 1..8 cleared: used, count and mask (the outputs'
// entries and slots 8 and 9 are kept). Under the model lock.
void ClearGroupSlots();

// Every output's group in g_GroupTable = 0, the records' bytes kept (the
// view's start: no group counts before the first rebuild).
void ClearGroupNumbers();

// After a rebuild of g_GroupTable (which cleared the book's groups 1..8):
// each output with a group is entered in its group's slot (used, counted, in
// the mask, its entry {0, slot}); the group source is valid as the caller
// found it (the current output's LINK button down). Under the model lock.
void BookGroupMembers(bool sourceValid);

// Rebuilds g_GroupTable from byte 287 of the eight output records of the
// current image (a byte outside 1..8 counts as no group and stays as it is
// in the record) and the given outputs; clears the outputs' modified marks
// (model/ScreenState.h) and the bookkeeping of groups 1..8.
void BuildGroupTable(const std::array<OutputChannel*, kOutputCount>& outputs);

// Who shares an output's group: the other outputs that share its nonzero group
// in g_GroupTable, in index order; none for group 0 or an output outside
// 0..7. Every copy to a group (the output's setters that fan out, the strips,
// the Advanced dialog's marks) asks this and nothing else.
std::vector<int> OtherGroupMembers(int output);

// The output and OtherGroupMembers, in index order: the group a whole-output
// send goes to.
std::vector<int> GroupMembers(int output);

// 1 when the output's group is nonzero and another output shares it; 0 for
// anything else, an output outside 0..7 included.
int IsOutputGrouped(int output);

// The group byte of an output's item write: IsOutputGrouped for ids 0..30, 32
// and 33, 0 for every other id. A block write carries IsOutputGrouped.
int OutputGroupFlag(int output, int id);

// The outputs' modified marks, the bookkeeping and the group source back to
// the load state (all zero, no source output);
// g_GroupTable's load state is set by ResetGlobalData() (model/ModelLifecycle.h).
void ResetGroupGlobals();
