#include "model/GroupDecision.h"

#include "model/ModelLock.h"
#include "model/ScreenState.h"
#include "model/state/ModelState.h"

#include <algorithm>

namespace {

bool IsOutput(int n)
{
    return n >= 0 && n < kOutputCount;
}

bool IsSlot(int slot)
{
    return slot >= 0 && slot < kGroupSlots;
}

int Bit(int n)
{
    return 1 << n;
}

// The state with everything outside the tables read as "none".
GroupState Normalised(GroupState s)
{
    for (int& g : s.group) {
        if (g < 1 || g > kGroupSlots)
            g = 0;
    }
    if (!IsOutput(s.current))
        s.current = 0;
    if (!IsOutput(s.sourceOutput))
        s.sourceOutput = -1;
    return s;
}

// One decision in progress: the state it changes, the actions it has chosen.
class Decision {
public:
    Decision(const GroupState& start, int n) : s(start), n(n) {}

    GroupState s;
    const int n;
    std::vector<GroupAction> actions;

    bool Grouped(int k) const { return s.group[k] != 0; }
    int Slot(int k) const { return s.group[k] - 1; }

    // The first free slot of 0..7, -1 when all are taken.
    int FreeSlot() const
    {
        for (int k = 0; k < kGroupSlots; ++k) {
            if (!s.used[k])
                return k;
        }
        return -1;
    }

    void Colour(int slot, bool down) { actions.push_back({GroupAction::kLook, -1, 0, slot, down}); }
    void Finish(bool down) { actions.push_back({GroupAction::kFinish, -1, 0, -1, down}); }

    // n joins slot k: counted and in its mask, no rejoin pending.
    void Enter(int k, bool markUsed)
    {
        if (markUsed)
            s.used[k] = 1;
        ++s.count[k];
        s.mask[k] |= Bit(n);
        s.outputEntry[n] = {0, k};
    }

    // n leaves its slot g: group 0, titles released, counted out, no longer
    // modified, and no source recorded.
    void Leave(int g)
    {
        s.group[n] = 0;
        if (n != s.current) {
            s.titleDown[n] = 0;
        } else {
            for (int k = 0; k < kOutputCount; ++k) {
                if (k != n)
                    s.titleDown[k] = 0;
            }
        }
        s.count[g] = std::max(s.count[g] - 1, 0);
        if (s.count[g] == 0)
            s.used[g] = 0;
        s.modified[n] = 0;
        s.sourceValid = 0;
    }

    // A free slot forgets every output that could still rejoin it.
    void DissolveIfEmpty(int g)
    {
        if (s.used[g])
            return;
        for (int k = 0; k < kOutputCount; ++k) {
            if (s.mask[g] & Bit(k)) {
                s.outputEntry[k].rejoin = 0;
                s.mask[g] &= ~Bit(k);
            }
        }
    }

    // A pending rejoin of n is given up: its bit leaves the slot it remembered.
    void DropRejoin()
    {
        if (!s.outputEntry[n].rejoin)
            return;
        const int remembered = s.outputEntry[n].group;
        if (IsSlot(remembered))
            s.mask[remembered] &= ~Bit(n);
        s.outputEntry[n].rejoin = 0;
    }

    // The source's settings into n, which has just joined group; then the
    // titles of all members are made equal: held when any of them is.
    void Copy(int from, int group)
    {
        actions.push_back({GroupAction::kCopy, from, group, -1, false});
        bool held = false;
        for (int k = 0; k < kOutputCount; ++k)
            held = held || (s.group[k] == group && s.titleDown[k]);
        for (int k = 0; k < kOutputCount; ++k) {
            if (s.group[k] == group)
                s.titleDown[k] = held ? 1 : 0;
        }
        s.anyGrouped = 1;
    }

    // n alone in a new group in slot k, n current and the source.
    void StartCurrentGroup(int k)
    {
        Colour(k, true);
        s.group[n] = k + 1;
        for (int j = 0; j < kOutputCount; ++j)
            s.titleDown[j] = j == n ? 1 : 0;
        s.current = n;
        actions.push_back({GroupAction::kMakeCurrent});
        s.sourceValid = 1;
        s.sourceOutput = n;
        Enter(k, true);
        Finish(true);
    }

    // Joining n to the group of member m (rows 5 and 6).
    void JoinGroupOf(int m)
    {
        const int group = s.group[m];
        DropRejoin();
        s.group[n] = group;
        Copy(m, group);
        Colour(group - 1, true);
        Enter(group - 1, false);
        Finish(true);
    }
};

} // namespace

int GroupNumberOf(const GroupState& state, int n)
{
    if (!IsOutput(n))
        return 0;
    const int group = state.group[n];
    return group >= 1 && group <= kGroupSlots ? group : 0;
}

GroupDecision DecideGroup(const GroupState& state, int n, int event)
{
    const bool known = event == kGroupPress || event == kGroupDoubleClick || event == kGroupRightPress;
    if (!IsOutput(n) || !known)
        return {state, 0, {}};

    const GroupState start = Normalised(state);
    Decision d(start, n);
    const bool down = d.Grouped(n);
    const int g = down ? d.Slot(n) : -1;
    auto result = [&d](int row) { return GroupDecision{d.s, row, std::move(d.actions)}; };
    auto nothing = [&start](int row) { return GroupDecision{start, row, {}}; };

    if (event == kGroupRightPress) {
        if (!down)
            return nothing(1);
        d.Leave(g);
        d.s.mask[g] &= ~Bit(n);
        d.s.outputEntry[n].rejoin = 0;
        d.DissolveIfEmpty(g);
        d.Colour(-1, false);
        d.Finish(false);
        return result(2);
    }

    if (event == kGroupDoubleClick) {
        if (!down) {
            const int k = d.FreeSlot();
            if (k < 0)
                return nothing(3);
            d.DropRejoin();
            d.StartCurrentGroup(k);
            return result(3);
        }
        d.Leave(g);
        d.s.mask[g] &= ~Bit(n);
        d.s.outputEntry[n].rejoin = 0;
        d.DissolveIfEmpty(g);
        const int k = d.FreeSlot();
        if (k < 0) {
            d.Colour(-1, false);
            d.Finish(false);
            return result(8);
        }
        d.StartCurrentGroup(k);
        return result(8);
    }

    // A single press.
    if (down) {
        d.Leave(g);
        d.s.outputEntry[n] = {1, g};
        d.DissolveIfEmpty(g);
        if (std::none_of(std::begin(d.s.used), std::end(d.s.used), [](int u) { return u != 0; })) {
            for (GroupEntry& entry : d.s.outputEntry)
                entry.rejoin = 0;
        }
        d.Colour(-1, false);
        d.Finish(false);
        return result(9);
    }

    // Row 4: a rejoin of the slot n left, when n was not edited since and
    // the slot still remembers it (a rebuild of the groups forgets it).
    const int slot = d.s.outputEntry[n].group;
    if (d.s.outputEntry[n].rejoin && !d.s.modified[n] && IsSlot(slot) && (d.s.mask[slot] & Bit(n))) {
        int source = -1;
        for (int k = 0; k < kOutputCount && source < 0; ++k) {
            if (k != n && (d.s.mask[slot] & Bit(k)) && d.s.group[k] == slot + 1)
                source = k;
        }
        if (source >= 0) {
            d.s.group[n] = slot + 1;
            d.Copy(source, slot + 1);
            d.Colour(slot, true);
            ++d.s.count[slot];
            d.s.mask[slot] |= Bit(n);
            d.s.outputEntry[n] = {0, slot};
            d.Finish(true);
            return result(4);
        }
        // Nobody left to copy from: the rejoin is forgotten.
        d.DropRejoin();
    }

    const int c = d.s.current;
    if (c != n && d.Grouped(c)) {
        d.JoinGroupOf(c);
        return result(5);
    }
    const int source = d.s.sourceOutput;
    if (c != n && d.s.sourceValid && source >= 0 && source != n && d.Grouped(source)) {
        d.JoinGroupOf(source);
        return result(6);
    }

    const int k = d.FreeSlot();
    if (k < 0)
        return nothing(7);
    d.DropRejoin();
    d.Colour(k, true);
    d.s.group[n] = k + 1;
    d.s.sourceValid = 1;
    d.s.sourceOutput = n;
    d.Enter(k, true);
    d.Finish(true);
    return result(7);
}

void ReadGroupTables(GroupState& state, const GroupTable& table, const GroupBook& book,
                    const int (&modified)[kOutputCount])
{
    for (int k = 0; k < kOutputCount; ++k) {
        state.group[k] = table.group[k];
        state.outputEntry[k] = book.m_OutputEntry[k];
        state.modified[k] = modified[k];
    }
    state.anyGrouped = table.anyGrouped;
    for (int j = 0; j < kGroupSlots; ++j) {
        state.used[j] = book.m_bGroupUsed[j];
        state.count[j] = book.m_nGroupCount[j];
        state.mask[j] = book.m_nGroupMask[j];
    }
}

void WriteGroupTables(const GroupState& state, GroupTable& table, GroupBook& book,
                     int (&modified)[kOutputCount])
{
    for (int k = 0; k < kOutputCount; ++k) {
        table.group[k] = state.group[k];
        book.m_OutputEntry[k] = state.outputEntry[k];
        modified[k] = state.modified[k];
    }
    table.anyGrouped = state.anyGrouped;
    for (int j = 0; j < kGroupSlots; ++j) {
        book.m_bGroupUsed[j] = state.used[j];
        book.m_nGroupCount[j] = state.count[j];
        book.m_nGroupMask[j] = state.mask[j];
    }
}

void ReadModelGroupState(GroupState& state)
{
    ModelLock lock;
    ReadGroupTables(state, g_GroupTable, g_GroupBook, g_bOutputModified);
    state.sourceValid = g_bGroupSourceValid;
    state.sourceOutput = g_nGroupSourceOutput;
    state.current = g_nCurOutput;
}

void WriteModelGroupState(const GroupState& state)
{
    // The I/O thread's frame builders read the table.
    ModelLock lock;
    WriteGroupTables(state, g_GroupTable, g_GroupBook, g_bOutputModified);
    g_bGroupSourceValid = state.sourceValid;
    g_nGroupSourceOutput = state.sourceOutput;
    SetCurrentOutput(state.current);
}
