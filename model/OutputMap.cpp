/*
 * Tracks which speaker role each output has and whether each role is chosen, free or unavailable.
 * RoleChoose and RoleRelease go through ApplyRole, which updates the states on one side and
 * mirrors them onto the other; the centre and the subwoofers have no mirror. These calls do not
 * write g_byOutputRole, the roles of the outputs. Pairs, speaker groups and the tweeter guard are
 * worked out from those roles when asked for, so the pair and group tables are snapshots that go
 * stale when a role changes.
 */
#include "model/OutputMap.h"

#include "model/ChannelParts.h"
#include "model/ModelLock.h"
#include "model/OutputRecord.h"
#include "model/PresetStore.h"
#include "model/SharedGlobals.h"
#include "model/state/ModelState.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>

// Every mutable global here is given its load state by ResetGlobalData()
// (model/ModelLifecycle.h), not by an initialiser.

BYTE g_byRoleTable[kRoleTableSize];
// Both spans look into g_byRoleTable, the states first and the output roles right after them, so a
// copy of the table's bytes carries states and roles together.
constinit const std::span<BYTE, kRoleStateSize> g_byRoleState{g_byRoleTable, kRoleStateSize};
constinit const std::span<BYTE, kOutputCount> g_byOutputRole{g_byRoleTable + kRoleStateSize,
                                                             kOutputCount};
BYTE g_byRoleStateSave[kRoleTableSize];
RolePair g_RolePairs[4];
RolePair g_RolePairsLR[4];
SpeakerGroupInfo g_SpeakerGroups;
OutputMarks g_OutputMarks;
int g_bMapRefreshPending;
// A second name for the same int: clearing the map lock also clears the pending refresh.
int& g_bOutputMapLocked = g_bMapRefreshPending;

void RebuildSpeakerGroups()
{
    ModelLock lock;
    g_SpeakerGroups.Build();
}

bool ReleaseOutputMapLock()
{
    if (!g_bOutputMapLocked)
        return false;
    g_bOutputMapLocked = 0;
    return true;
}
BYTE g_CrossoverTable[kOutputCount][8];

BYTE OutputRole(int output)
{
    return output >= 0 && output < kOutputCount ? g_byOutputRole[std::size_t(output)] : BYTE(0);
}

bool OutputMapLocked()
{
    return g_bOutputMapLocked != 0;
}

static_assert(kRoleStateSize + kOutputCount + 2 == kRoleTableSize);

// Empty is -1 because 0 is a real output index. SetGroupFlag and SetFrontWays leave some fields
// alone in certain cases and rely on the values set here.
void SpeakerGroupInfo::Reset()
{
    for (Group* g : {&centre, &rearLeft, &rearRight, &subwoofer}) {
        g->nFlag = -1;
        std::ranges::fill(g->nMembers, -1);
    }
    for (WayGroup* g : {&frontLeft, &frontRight}) {
        g->nFlag = -1;
        g->nWays = -1;
        std::ranges::fill(g->nRoles, -1);
        std::ranges::fill(g->nMembers, -1);
    }
}

void ResetRoleStates()
{
    // Covers the whole table, so the output roles and the bytes after them are overwritten along
    // with the states.
    std::memset(g_byRoleTable, kRoleFree, sizeof g_byRoleTable);
}

namespace {

struct RoleInfo
{
    const char* english;
    const char* chinese;
    int side;    // 0 left, 1 right, -1 none
    int partner; // -1 none
};

// Indexed by role number, so the order of the rows matters. Partners must point at each other: 1
// names 7 and 7 names 1. Qt widgets show the doubled ampersand as a single one.
constexpr RoleInfo kRoles[kRoleCount] = {
    {"NULL", "空", -1, -1},
    {"FL-Tweeter", "前置左高频", 0, 7},
    {"FL-Midrange", "前置左中频", 0, 8},
    {"FL-Woofer", "前置左低频", 0, 9},
    {"FL-M && T", "前置左中高频", 0, 10},
    {"FL-M && WF", "前置左中低频", 0, 11},
    {"FL-Full", "前置左全频", 0, 12},
    {"FR-Tweeter", "前置右高频", 1, 1},
    {"FR-Midrange", "前置右中频", 1, 2},
    {"FR-Woofer", "前置右低频", 1, 3},
    {"FR-M && T", "前置右中高频", 1, 4},
    {"FR-M && WF", "前置右中低频", 1, 5},
    {"FR-Full", "前置右全频", 1, 6},
    {"RL-Tweeter", "后置左高频", 0, 16},
    {"RL-Woofer", "后置左低频", 0, 17},
    {"RL-Full", "后置左全频", 0, 18},
    {"RR-Tweeter", "后置右高频", 1, 13},
    {"RR-Woofer", "后置右低频", 1, 14},
    {"RR-Full", "后置右全频", 1, 15},
    {"C-Tweeter", "中置高频", -1, -1},
    {"C-Woofer", "中置低频", -1, -1},
    {"C-Full", "中置全频", -1, -1},
    {"L-Subwoofer", "左超低频", 0, 23},
    {"R-Subwoofer", "右超低频", 1, 22},
    {"Subwoofer", "超低频", -1, -1},
};

bool IsRole(int role)
{
    return role >= 0 && role < kRoleCount;
}

// ---------------------------------------------------------------------------
// Role states

BYTE& S(int role)
{
    return g_byRoleState[std::size_t(role)];
}

bool Chosen(int role)
{
    return S(role) == kRoleChosen;
}

// A chosen role stays chosen, any other becomes free.
BYTE FreeUnlessChosen(int role)
{
    return Chosen(role) ? kRoleChosen : kRoleFree;
}

// cond ? FreeUnlessChosen : unavailable.
void FreeIf(int role, bool cond)
{
    // When the condition fails, even a chosen role turns unavailable.
    S(role) = cond ? FreeUnlessChosen(role) : kRoleUnavailable;
}

bool NoneChosen(std::initializer_list<int> roles)
{
    return std::none_of(roles.begin(), roles.end(), Chosen);
}

// The predicates of the front roles, over both sides.
bool T() { return NoneChosen({1, 7}); }
bool M() { return NoneChosen({2, 8}); }
bool W() { return NoneChosen({3, 9}); }
bool MT() { return NoneChosen({4, 10}); }
bool MW() { return NoneChosen({5, 11}); }
bool NF() { return NoneChosen({1, 2, 3, 4, 5, 7, 8, 9, 10, 11}); }
bool NR() { return NoneChosen({13, 14, 16, 17}); }

// After a change on one side: the other side's roles (from + 1 .. from +
// count mirrored onto to + 1 ..) follow, except those chosen there.
void Mirror(int from, int to, int count)
{
    for (int k = 1; k <= count; ++k) {
        if (Chosen(to + k))
            continue;
        // A role chosen on one side is still open on the other: choosing FL-Tweeter (1) leaves
        // FR-Tweeter (7) free, while 4 and 6, now unavailable, make 10 and 12 unavailable too.
        S(to + k) = Chosen(from + k) ? kRoleFree : S(from + k);
    }
}

// A front role on the side whose roles are base + 1 .. base + 6 (base 0
// left, 6 right); k is the role's place 1..6 on its side.
void ChooseFront(int base, int k)
{
    // The predicates below look at both sides, so a combined role chosen on the right also limits
    // the choices on the left.
    auto s = [base](int n) { return base + n; };
    switch (k) {
    case 1:
        // With nothing chosen yet, this gives 1 chosen, 2, 3 and 5 free, 4 and 6 unavailable. If M
        // && WF is chosen on either side, midrange and woofer become unavailable instead.
        S(s(1)) = kRoleChosen;
        FreeIf(s(2), MW());
        FreeIf(s(3), MW());
        S(s(4)) = kRoleUnavailable;
        FreeIf(s(5), M() && W());
        S(s(6)) = kRoleUnavailable;
        break;
    case 2:
        S(s(1)) = FreeUnlessChosen(s(1));
        S(s(2)) = kRoleChosen;
        S(s(3)) = FreeUnlessChosen(s(3));
        S(s(4)) = S(s(5)) = S(s(6)) = kRoleUnavailable;
        break;
    case 3:
        FreeIf(s(1), MT());
        FreeIf(s(2), MT());
        S(s(3)) = kRoleChosen;
        FreeIf(s(4), M() && T());
        S(s(5)) = S(s(6)) = kRoleUnavailable;
        break;
    case 4:
        S(s(1)) = S(s(2)) = kRoleUnavailable;
        S(s(3)) = FreeUnlessChosen(s(3));
        S(s(4)) = kRoleChosen;
        S(s(5)) = S(s(6)) = kRoleUnavailable;
        break;
    case 5:
        S(s(1)) = FreeUnlessChosen(s(1));
        S(s(2)) = S(s(3)) = S(s(4)) = kRoleUnavailable;
        S(s(5)) = kRoleChosen;
        S(s(6)) = kRoleUnavailable;
        break;
    case 6:
        for (int n = 1; n <= 5; ++n)
            S(s(n)) = kRoleUnavailable;
        S(s(6)) = kRoleChosen;
        break;
    }
}

void ReleaseFront(int base, int k)
{
    auto s = [base](int n) { return base + n; };
    const int otherFull = base == 0 ? 12 : 6;
    switch (k) {
    case 1:
        // Freed before the predicates run, or T() would still count this role and M && T could not
        // come back. A tweeter still chosen on the other side keeps M && T unavailable.
        S(s(1)) = kRoleFree;
        if (M() && T() && MW())
            S(s(4)) = kRoleFree;
        break;
    case 2:
        S(s(2)) = kRoleFree;
        // With no midrange chosen on either side, each combined role returns only if the single
        // role it overlaps, tweeter or woofer, is free on this side.
        if (M()) {
            if (S(s(1)) == kRoleFree)
                S(s(4)) = kRoleFree;
            if (S(s(3)) == kRoleFree)
                S(s(5)) = kRoleFree;
        }
        break;
    case 3:
        S(s(3)) = kRoleFree;
        if (M() && W() && MT())
            S(s(5)) = kRoleFree;
        break;
    case 4:
        S(s(4)) = kRoleFree;
        // Tweeter and midrange return only once neither side has M && T chosen; M && WF also needs
        // both woofers unchosen.
        if (MT())
            S(s(1)) = S(s(2)) = kRoleFree;
        if (MT() && W())
            S(s(5)) = kRoleFree;
        break;
    case 5:
        S(s(5)) = kRoleFree;
        if (MW())
            S(s(2)) = S(s(3)) = kRoleFree;
        if (MW() && T())
            S(s(4)) = kRoleFree;
        break;
    case 6:
        // While the other side's full range is chosen, the partial roles stay unavailable here
        // too: releasing 6 with 12 still chosen frees 6 alone.
        if (!Chosen(otherFull)) {
            for (int n = 1; n <= 5; ++n)
                S(s(n)) = kRoleFree;
        }
        S(s(6)) = kRoleFree;
        return;
    }
    // With woofers 3 and 9 chosen, releasing 3 keeps full range unavailable on both sides until 9
    // is released as well.
    S(s(6)) = NF() ? kRoleFree : kRoleUnavailable;
}

// A rear role on the side whose roles are base + 1 .. base + 3 (base 12
// left, 15 right).
void ChooseRear(int base, int k)
{
    const int tweeter = base + 1, woofer = base + 2, full = base + 3;
    if (k == 3) {
        S(tweeter) = S(woofer) = kRoleUnavailable;
        S(full) = kRoleChosen;
        return;
    }
    const int role = base + k, other = k == 1 ? woofer : tweeter;
    S(role) = kRoleChosen;
    S(other) = FreeUnlessChosen(other);
    S(full) = kRoleUnavailable;
}

void ReleaseRear(int base, int k)
{
    const int full = base + 3;
    if (k == 3) {
        const int otherFull = base == 12 ? 18 : 15;
        if (!Chosen(otherFull))
            S(base + 1) = S(base + 2) = kRoleFree;
        S(full) = kRoleFree;
        return;
    }
    S(base + k) = kRoleFree;
    // NR asks about both rear sides, so a tweeter or woofer chosen on the other side still blocks
    // full range here.
    S(full) = NR() ? kRoleFree : kRoleUnavailable;
}

// The centre (19, 20, 21) and the subwoofers (22, 23, 24): two ways and a
// full-range role, without a mirror.
void ChooseTriple(int base, int k)
{
    const int a = base + 1, b = base + 2, full = base + 3;
    if (k == 3) {
        S(a) = S(b) = kRoleUnavailable;
        S(full) = kRoleChosen;
        return;
    }
    const int role = base + k, other = k == 1 ? b : a;
    S(role) = kRoleChosen;
    S(other) = FreeUnlessChosen(other);
    S(full) = kRoleUnavailable;
}

void ReleaseTriple(int base, int k)
{
    const int a = base + 1, b = base + 2, full = base + 3;
    if (k == 3) {
        S(a) = S(b) = S(full) = kRoleFree;
        return;
    }
    const int role = base + k, other = k == 1 ? b : a;
    S(role) = kRoleFree;
    // With 22 and 23 chosen, releasing 22 leaves 24 unavailable because 23 remains; releasing 23
    // then frees it.
    S(full) = Chosen(other) ? kRoleUnavailable : kRoleFree;
}

enum class Change { Choose, Release };

void ApplyRole(Change change, int role, int output)
{
    if (!IsRole(role))
        return;
    const bool choose = change == Change::Choose;
    if (role == kRoleNone) {
        // A choice sets this at once and skips the loop. On release the NULL role stays chosen
        // while another output still has it; the given output is passed over, so its own entry may
        // be old or new.
        bool other = choose;
        for (int j = 0; j < kOutputCount && !other; ++j)
            other = j != output && g_byOutputRole[std::size_t(j)] == kRoleNone;
        S(kRoleNone) = other ? kRoleChosen : kRoleFree;
    } else if (role <= 12) { // front: left 1..6, right 7..12
        // Splits the role into side and place: role 8 gives base 6 and place 2, and the result is
        // mirrored onto base 0.
        const int base = role <= 6 ? 0 : 6;
        choose ? ChooseFront(base, role - base) : ReleaseFront(base, role - base);
        Mirror(base, 6 - base, 6);
    } else if (role <= 18) { // rear: left 13..15, right 16..18
        const int base = role <= 15 ? 12 : 15;
        choose ? ChooseRear(base, role - base) : ReleaseRear(base, role - base);
        Mirror(base, base == 12 ? 15 : 12, 3);
    } else { // centre 19..21, subwoofers 22..24
        const int base = role <= 21 ? 18 : 21;
        choose ? ChooseTriple(base, role - base) : ReleaseTriple(base, role - base);
    }
}

// Pairs into the four slots of table; see FindRolePairs.
int FindPairs(RolePair (&table)[4])
{
    // Only the mark is cleared. A free slot keeps its old output numbers, so readers must test
    // bUsed first.
    for (RolePair& slot : table)
        slot.bUsed = 0;
    int found = 0;
    for (int i = 0; i < kOutputCount - 1; ++i) {
        const int partner = RolePartner(g_byOutputRole[std::size_t(i)]);
        if (partner < 0)
            continue;
        // Searching upward from i puts the lower output first: role 7 on output 0 and role 1 on
        // output 3 give {0, 3, 1}.
        for (int j = i + 1; j < kOutputCount; ++j) {
            if (g_byOutputRole[std::size_t(j)] != partner)
                continue;
            found = 1;
            const auto slot = std::ranges::find(table, 0, &RolePair::bUsed);
            // Repeated roles can make more than four matches; those beyond the fourth are not
            // stored, though the result is still 1.
            if (slot != std::end(table))
                *slot = {i, j, 1};
            break;
        }
    }
    return found;
}

int RoleOf(int output)
{
    return output >= 0 && output < kOutputCount ? g_byOutputRole[std::size_t(output)] : -1;
}

// The multi-way group of a role (1 front left, 2 front right, 3 rear left,
// 4 rear right, 5 centre), 0 for none.
int MultiWayGroup(int role)
{
    if (role >= 1 && role <= 5)
        return 1;
    if (role >= 7 && role <= 11)
        return 2;
    if (role == 13 || role == 14)
        return 3;
    if (role == 16 || role == 17)
        return 4;
    if (role == 19 || role == 20)
        return 5;
    return 0;
}

int MemberCount(const int (&members)[10])
{
    // Members sit at their own output's index with -1 in the gaps, so the whole array has to be
    // scanned.
    return int(std::ranges::count_if(members, [](int m) { return m != -1; }));
}

} // namespace

// ---------------------------------------------------------------------------
// Names

QString RoleName(int role, bool chinese)
{
    if (!IsRole(role))
        return {};
    return QString::fromUtf8(chinese ? kRoles[role].chinese : kRoles[role].english);
}

QString RoleName(int role)
{
    return RoleName(role, g_bChinese != 0);
}

QString RolePlainName(int role)
{
    return RoleName(role).replace(QStringLiteral("&&"), QStringLiteral("&"));
}

QString RoleNameById(int id)
{
    if (id >= kRoleNameIdEn && id < kRoleNameIdEn + kRoleCount)
        return RoleName(id - kRoleNameIdEn, false);
    if (id >= kRoleNameIdCn && id < kRoleNameIdCn + kRoleCount)
        return RoleName(id - kRoleNameIdCn, true);
    return {};
}

int RoleSideOf(int role)
{
    return IsRole(role) ? kRoles[role].side : -1;
}

int RolePartner(int role)
{
    return IsRole(role) ? kRoles[role].partner : -1;
}

bool IsTweeterRole(int role)
{
    return role == 1 || role == 7 || role == 13 || role == 16 || role == 19;
}

// ---------------------------------------------------------------------------
// Role states

void RefreshRoleStates()
{
    // Applied in output order on top of the states already there; nothing is set free first, so
    // earlier states can affect the outcome.
    for (int j = 0; j < kOutputCount; ++j)
        RoleChoose(g_byOutputRole[std::size_t(j)], j);
}

void RoleChoose(int role, int output)
{
    ApplyRole(Change::Choose, role, output);
}

void RoleRelease(int role, int output)
{
    ApplyRole(Change::Release, role, output);
}

// The lowest output keeps a repeated role: 1, 7, 1 on outputs 0 to 2 become 1, 7, NULL. The role
// states are not updated here.
int RemoveDuplicateRoles()
{
    int changed = 0;
    for (int i = 0; i < kOutputCount - 1; ++i) {
        const BYTE role = g_byOutputRole[std::size_t(i)];
        if (role == kRoleNone)
            continue;
        for (int j = i + 1; j < kOutputCount; ++j) {
            if (g_byOutputRole[std::size_t(j)] == role) {
                g_byOutputRole[std::size_t(j)] = kRoleNone;
                changed = 1;
            }
        }
    }
    return changed;
}

int AnyOutputRoleSet()
{
    return std::ranges::any_of(g_byOutputRole, [](BYTE role) { return role != kRoleNone; }) ? 1 : 0;
}

int FindRolePairs()
{
    return FindPairs(g_RolePairs);
}

int FindRolePairsLeftFirst()
{
    const int found = FindPairs(g_RolePairsLR);
    for (RolePair& pair : g_RolePairsLR) {
        if (pair.bUsed && RoleSide(pair.nFirst) == 1)
            std::swap(pair.nFirst, pair.nSecond);
    }
    return found;
}

// Uses the pairs as FindRolePairsLeftFirst last stored them, so that must run after a role change.
// Direction 0 lists copies from left to right, any other value from right to left; no settings are
// copied here.
std::vector<OutputCopy> GroupPairCopies(int direction)
{
    std::vector<OutputCopy> copies;
    ModelLock lock;
    for (const RolePair& pair : g_RolePairsLR) {
        if (!pair.bUsed)
            continue;
        if (direction == 0)
            copies.push_back({pair.nFirst, pair.nSecond});
        else
            copies.push_back({pair.nSecond, pair.nFirst});
    }
    return copies;
}

int RoleSide(int output)
{
    return RoleSideOf(RoleOf(output));
}

int SameSpeakerGroup(int output1, int output2)
{
    const int group = MultiWayGroup(RoleOf(output1));
    // Without the test against 0, two outputs with no multi-way role would count as one group.
    // Roles 1 and 3 give 1, roles 1 and 7 give 0.
    return group != 0 && group == MultiWayGroup(RoleOf(output2)) ? 1 : 0;
}

// ---------------------------------------------------------------------------
// Speaker groups

void SpeakerGroupInfo::SetGroupFlag(Group& group)
{
    // A count above three matches neither branch, so the flag keeps the -1 from Reset.
    const int count = MemberCount(group.nMembers);
    if (count <= 1)
        group.nFlag = -1;
    else if (count <= 3)
        group.nFlag = 0;
}

// nWays is a code for the combination, not a number of ways. Given tweeter 1 and woofer 3, roles 1
// and 5 give 1, roles 1 and 3 give 2, roles 2 and 3 give 3, and any three members give 4. With
// other counts it keeps the -1 from Reset.
void SpeakerGroupInfo::SetFrontWays(WayGroup& group, int tweeter, int woofer)
{
    const int count = MemberCount(group.nMembers);
    if (count <= 1) {
        group.nFlag = -1;
    } else if (count == 2) {
        const int a = group.nRoles[0], b = group.nRoles[1];
        const bool hasTweeter = a == tweeter || b == tweeter;
        const bool hasWoofer = a == woofer || b == woofer;
        group.nFlag = 0;
        group.nWays = !hasTweeter ? 3 : hasWoofer ? 2 : 1;
    } else if (count == 3) {
        group.nFlag = 0;
        group.nWays = 4;
    }
}

// Starts from Reset, so nothing of an earlier build survives. It takes no lock itself;
// RebuildSpeakerGroups holds the model lock around it. Full-range roles and role 24 join no group,
// and the callback, if given, runs once all flags are set.
void SpeakerGroupInfo::Build(const std::function<void()>& hide)
{
    Reset();
    for (int k = 0; k < kOutputCount; ++k) {
        const int role = g_byOutputRole[std::size_t(k)];
        auto addWay = [k, role](WayGroup& g) {
            g.nMembers[k] = k;
            if (const auto free = std::ranges::find(g.nRoles, -1); free != std::end(g.nRoles))
                *free = role;
        };
        if (role == 19 || role == 20)
            centre.nMembers[k] = k;
        else if (role >= 1 && role <= 5)
            addWay(frontLeft);
        else if (role >= 7 && role <= 11)
            addWay(frontRight);
        else if (role == 13 || role == 14)
            rearLeft.nMembers[k] = k;
        else if (role == 16 || role == 17)
            rearRight.nMembers[k] = k;
        else if (role == 22 || role == 23)
            subwoofer.nMembers[k] = k;
    }
    for (Group* g : {&centre, &rearLeft, &rearRight, &subwoofer})
        SetGroupFlag(*g);
    SetFrontLeftWays();
    SetFrontRightWays();
    if (hide)
        hide();
}

// ---------------------------------------------------------------------------
// Tweeter guard, output marks

void ForceTweeterHighPass()
{
    // Works directly on the record images, and with a floor of 20 Hz, not the 1000 Hz that
    // CopyOutputSettingsForRole applies to a copy.
    ModelLock lock;
    for (int j = 0; j < kOutputCount; ++j) {
        if (!IsTweeterRole(g_byOutputRole[std::size_t(j)]))
            continue;
        const auto field = OutputRecord::Bytes(g_OutImage[j], OutputRecord::kCrossover);
        CrossoverRecord crossover = CrossoverRecord::FromBytes(field.data());
        // The device's frequencies are read back as signed.
        if (std::int16_t(crossover.hpFreq) < 20) {
            // A stored 40000 reads as -25536 and is raised as well. The low-pass is looked at only
            // when the high-pass had to be raised.
            crossover.hpFreq = 20;
            if (std::int16_t(crossover.lpFreq) < 20)
                crossover.lpFreq = 20000;
        }
        if (crossover.hpSlope == 7)
            crossover.hpSlope = 6;
        // The edits were made to a decoded copy, so the image changes only with this write.
        crossover.ToBytes(field.data());
    }
}

void ClearOutputMarks()
{
    g_OutputMarks = {};
}
