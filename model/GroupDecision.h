#pragma once
// What a click on a channel strip's LINK button does to the output groups,
// decided as one pure function over a copy of the group state: no widget, no
// global and no lock. The strip snapshots the state (ReadModelGroupState),
// asks DecideGroup, writes the new state back (WriteModelGroupState) and runs
// the returned actions in order (the copy of the source's settings into the
// joining output, the new current output, the button's look and its final up
// or down state, whose group byte the output stores: OutputChannel::
// SetGroupNumber).
//
// The rules, first match wins, for output n and its slot g (group - 1):
//   1 right press, up:    nothing.
//   2 right press, down:  leave for good (bit n out of mask g, no rejoin).
//   3 double click, up:   n starts a new group, alone, and becomes current.
//   4 press, up, n may rejoin the slot it left and was not edited since:
//                         it rejoins, copying from the slot's lowest member.
//   5 press, up, the current output is in a group: n joins its group.
//   6 press, up, n is not current and a group source is recorded: n joins
//                         the source's group.
//   7 press, up, otherwise: n starts a new group of its own.
//   8 double click, down: leave, then as 3.
//   9 press, down:        leave, remembering the slot for a rejoin.
//
// Where the table as first drawn could go wrong, it does not here:
//  - Only groups 1..8 count as grouped; any other group number reads as 0,
//    and no table is indexed with a slot outside 0..7. Rows 5 and 6 apply only
//    when the group they would join is 1..8 (a stale source falls to 7).
//  - New groups take slots 0..7 only. With none free, rows 3 and 7 change
//    nothing, and row 8 ends after its leave with the button up.
//  - A rejoin copies only from an output that still is in the slot, and only
//    while the slot still remembers n (its bit in the slot's mask; a rebuild
//    of the groups from a preset forgets it); otherwise n forgets the slot and
//    joins by rows 5 to 7. Joining by rows 5 to 7
//    first takes n's bit out of the slot it remembered, so a stale bit never
//    makes it the source of a group it no longer belongs to.
//  - A double click on a group's last member dissolves the group's rejoin
//    memory before the new group takes a slot.
#include "model/OutputGroups.h"
#include "model/PresetImage.h"

#include <vector>

// The events of the LINK button (the mouse messages it reports).
constexpr int kGroupPress = 513;       // a single left press, told after the double-click time
constexpr int kGroupDoubleClick = 515; // a left double click
constexpr int kGroupRightPress = 516;  // a right press

constexpr int kGroupSlots = 8; // slots 0..7 hold groups 1..8

inline bool operator==(const GroupEntry& a, const GroupEntry& b)
{
    return a.rejoin == b.rejoin && a.group == b.group;
}

struct GroupState {
    int group[kOutputCount];            // 0..8, as in g_GroupTable
    int anyGrouped;
    int used[kGroupSlots], count[kGroupSlots], mask[kGroupSlots]; // slots 0..7 of g_GroupBook
    GroupEntry outputEntry[kOutputCount]; // {rejoin = rejoin flag, group = slot}
    int sourceValid, sourceOutput;      // g_bGroupSourceValid, g_nGroupSourceOutput
    int modified[kOutputCount];         // g_bOutputModified (model/ScreenState.h)
    int current;                        // g_nCurOutput
    int titleDown[kOutputCount];        // the strips' titles held down

    bool operator==(const GroupState&) const = default;
};

struct GroupAction {
    enum Kind { kCopy, kMakeCurrent, kLook, kFinish } kind;
    int from = -1;      // kCopy: the source s
    int group = 0;      // kCopy: the group n joins
    int slot = -1;      // kLook: colour slot 0..7, -1 grey
    bool down = false;  // kLook, kFinish
    bool operator==(const GroupAction&) const = default;
};

struct GroupDecision {
    GroupState state;
    int row;                               // 1..9; 0 for an output or event outside the table
    std::vector<GroupAction> actions;  // in the order the executor runs them
};

// The new state after event (kGroupPress, kGroupDoubleClick, kGroupRightPress)
// on output n's LINK button. Output n's button counts as down exactly when
// its group is 1..8.
GroupDecision DecideGroup(const GroupState& state, int n, int event);

// The group number of output n in the state, 0 for anything outside 1..8.
int GroupNumberOf(const GroupState& state, int n);

// The model's part of the state and back: the group numbers and the
// any-grouped flag of the table, slots 0..7 and the per-output records of the
// book, and the modified flags. Slots 8 and 9 of the book, the table's output
// pointers and everything the state keeps elsewhere (source, current output,
// titles) are neither read nor written.
void ReadGroupTables(GroupState& state, const GroupTable& table, const GroupBook& book,
                    const int (&modified)[kOutputCount]);
void WriteGroupTables(const GroupState& state, GroupTable& table, GroupBook& book,
                     int (&modified)[kOutputCount]);

// The same between the model's own tables and the state, each under one hold
// of the model lock, with the group source and the current output (screen
// state) besides. The titles are the strips': read leaves them as the caller
// set them, and write takes none.
void ReadModelGroupState(GroupState& state);
void WriteModelGroupState(const GroupState& state);
