// The output map: role states, duplicates, pairs, the speaker-group summary,
// the tweeter guard and role bytes outside the map.
#include "ModelTestUtil.h"
#include "model/OutputChannel.h"
#include "model/OutputGroups.h"
#include "model/OutputMap.h"
#include "model/PresetImage.h"
#include "model/PresetStore.h"
#include "model/ScreenState.h"
#include "model/SharedGlobals.h"
#include "model/OutputRecord.h"
#include "model/state/ModelState.h"

#include <array>
#include <cstring>

namespace {

// RoleNames switches the language flag to 1, so every test starts by putting it back to 0, under
// which RoleName gives the English names.
class OutputMapTest : public QxTest
{
protected:
    void SetUp() override
    {
        QxTest::SetUp();
        g_bChinese = 0;
    }
};

// Writes the role bytes only. The role states, pairs and speaker groups stay as they were until
// the test calls the function that rebuilds them.
void SetRoles(const std::array<int, 8>& roles)
{
    for (int j = 0; j < 8; ++j)
        g_byOutputRole[std::size_t(j)] = BYTE(roles[std::size_t(j)]);
}

// The role table rebuilt from the given roles.
void ApplyRoles(const std::array<int, 8>& roles)
{
    // The states are reset first so that choices and blocks from an earlier role set do not
    // survive into the states that RefreshRoleStates works out from the new role bytes.
    ResetRoleStates();
    SetRoles(roles);
    RefreshRoleStates();
}

std::vector<int> Members(const int (&members)[10])
{
    return std::vector<int>(std::begin(members), std::end(members));
}

} // namespace

TEST_F(OutputMapTest, RoleTableAfterStartUp)
{
    // There is one state for each role number from 0 to 25: 2 is chosen, 3 is free, and 1 is
    // blocked by another choice. The entries holding 2 are exactly the start-up roles listed in
    // the next check: 1, 5, 7, 11, 15, 18, 21 and 24.
    EXPECT_EQ(Bytes(g_byRoleState), (std::vector<int>{3, 2, 1, 1, 1, 2, 1, 2, 1, 1, 1, 2, 1, 1, 1, 2, 1, 1, 2, 1,
                                                      1, 2, 1, 1, 2, 3}));
    EXPECT_EQ(Bytes(g_byOutputRole), (std::vector<int>{1, 5, 7, 11, 15, 18, 21, 24}));
    EXPECT_EQ(g_byRoleTable[34], 3);
    EXPECT_EQ(g_byRoleTable[35], 3);
    // The save is 36 bytes: 26 states, the 8 output roles, then two bytes of 3. All its states are
    // 3, so they show the table before any choice was entered, although the roles beside them are
    // already the start-up ones.
    std::vector<int> save(26, 3);
    save.insert(save.end(), {1, 5, 7, 11, 15, 18, 21, 24, 3, 3});
    EXPECT_EQ(Bytes(g_byRoleStateSave), save);
}

TEST_F(OutputMapTest, ChoosingAndReleasingFrontRoles)
{
    // Left tweeter and woofer: the midrange stays possible, the combined
    // roles do not.
    ApplyRoles({1, 3, 0, 0, 0, 0, 0, 0});
    // Role 0 counts as chosen because outputs 2 to 7 hold it. Roles 1 and 3 are chosen, 2 stays
    // free, and 4, 5 and 6 are blocked.
    EXPECT_EQ(Bytes(std::span(g_byRoleState).subspan(0, 7)), (std::vector<int>{2, 2, 3, 2, 1, 1, 1}));
    // No output holds a role from 7 to 12, yet 10, 11 and 12 are blocked. A choice on one side
    // also rules out the combined roles of the other.
    EXPECT_EQ(Bytes(std::span(g_byRoleState).subspan(7, 6)), (std::vector<int>{3, 3, 3, 1, 1, 1}));

    // Releasing the woofer frees the midrange-woofer combination again.
    g_byOutputRole[1] = 0;
    // A role change has three steps here: the role byte, the release of the old role, and the
    // choice of the new one, which is 0 for none.
    RoleRelease(3, 1);
    RoleChoose(0, 1);
    EXPECT_EQ(g_byRoleState[3], 3);
    EXPECT_EQ(g_byRoleState[5], 3);
    EXPECT_EQ(g_byRoleState[6], 1); // the tweeter still blocks the full range

    // Role 0: chosen while some output has no role.
    g_byOutputRole[1] = 2;
    RoleRelease(0, 1);
    EXPECT_EQ(g_byRoleState[0], 2); // outputs 2..7 still have none
    // With a role on all eight outputs nothing holds role 0 any more, so its state goes from
    // chosen to free.
    ApplyRoles({1, 2, 3, 7, 8, 9, 15, 18});
    EXPECT_EQ(g_byRoleState[0], 3);
}

TEST_F(OutputMapTest, ReleasingAFullRangeRoleWhileTheOtherSideHoldsOne)
{
    ApplyRoles({6, 12, 0, 0, 0, 0, 0, 0});
    const std::vector<int> before = Bytes(std::span(g_byRoleState).subspan(1, 5));
    EXPECT_EQ(before, std::vector<int>(5, 1));
    g_byOutputRole[0] = 0;
    RoleRelease(6, 0);
    // Role 12 is still chosen, so releasing 6 frees 6 itself but must leave roles 1 to 5 blocked.
    EXPECT_EQ(Bytes(std::span(g_byRoleState).subspan(1, 5)), before);
    EXPECT_EQ(g_byRoleState[6], 3);
    EXPECT_EQ(g_byRoleState[12], 2);

    // Without the other side's full range, the whole side opens up.
    ApplyRoles({6, 0, 0, 0, 0, 0, 0, 0});
    // Output 0's role byte still reads 6 here. The release works from the role it is given, and
    // all twelve front states become free.
    RoleRelease(6, 0);
    EXPECT_EQ(Bytes(std::span(g_byRoleState).subspan(1, 12)), std::vector<int>(12, 3));
}

TEST_F(OutputMapTest, RearCentreAndSubwooferRoles)
{
    // Roles 13 to 24 run in threes, two parts and then their combination. Holding 13 blocks 15 and
    // also 18 on the other side. Holding 19 blocks 21, and holding 22 blocks 24.
    ApplyRoles({13, 0, 0, 0, 19, 0, 22, 0});
    EXPECT_EQ(Bytes(std::span(g_byRoleState).subspan(13, 12)),
              (std::vector<int>{2, 3, 1, 3, 3, 1, 2, 3, 1, 2, 3, 1}));
    RoleRelease(13, 0);
    g_byOutputRole[0] = 0;
    EXPECT_EQ(g_byRoleState[15], 3);
    EXPECT_EQ(g_byRoleState[18], 3);
    RoleChoose(20, 1);
    EXPECT_EQ(g_byRoleState[21], 1);
    // Either part of the centre is enough to block the combined role 21, so it stays blocked until
    // both 19 and 20 are released.
    RoleRelease(19, 4);
    EXPECT_EQ(g_byRoleState[21], 1); // 20 is still chosen
    // The release names output 7, which holds no role, while output 6 still has 22. All three
    // subwoofer states become free all the same.
    RoleRelease(24, 7);              // releasing the mono subwoofer frees all three
    EXPECT_EQ(Bytes(std::span(g_byRoleState).subspan(22, 3)), std::vector<int>(3, 3));
}

TEST_F(OutputMapTest, RemoveDuplicateRoles)
{
    // The lowest output keeps a repeated role and the later ones drop to 0: output 0 keeps 3 while
    // 1 and 3 lose it, and output 4 keeps 9 while 5 loses it. The zeros are not treated as
    // duplicates. The result says whether anything was cleared, not how many, so three cleared
    // outputs still give 1.
    SetRoles({3, 3, 0, 3, 9, 9, 0, 0});
    EXPECT_EQ(RemoveDuplicateRoles(), 1);
    EXPECT_EQ(Bytes(g_byOutputRole), (std::vector<int>{3, 0, 0, 0, 9, 0, 0, 0}));
    SetRoles({1, 5, 7, 11, 15, 18, 21, 24});
    EXPECT_EQ(RemoveDuplicateRoles(), 0);
    EXPECT_EQ(AnyOutputRoleSet(), 1);
    // Empty braces fill the array with eight zeros, so no output has a role.
    SetRoles({});
    EXPECT_EQ(AnyOutputRoleSet(), 0);
}

TEST_F(OutputMapTest, RolePairs)
{
    // Roles 7 and 1 are partners. FindRolePairs puts the lower output first, so nFirst is 0.
    // FindRolePairsLeftFirst goes by side, so output 1, which holds the left role 1, comes first.
    // The six outputs with role 0 form no pairs among themselves.
    SetRoles({7, 1, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(FindRolePairs(), 1);
    EXPECT_EQ(g_RolePairs[0].nFirst, 0);
    EXPECT_EQ(g_RolePairs[0].nSecond, 1);
    EXPECT_EQ(g_RolePairs[0].bUsed, 1);
    EXPECT_EQ(g_RolePairs[1].bUsed, 0);
    EXPECT_EQ(FindRolePairsLeftFirst(), 1);
    EXPECT_EQ(g_RolePairsLR[0].nFirst, 1);
    EXPECT_EQ(g_RolePairsLR[0].nSecond, 0);

    SetRoles({24, 0, 0, 0, 0, 0, 22, 23});
    EXPECT_EQ(FindRolePairs(), 1);
    EXPECT_EQ(g_RolePairs[0].nFirst, 6);
    EXPECT_EQ(g_RolePairs[0].nSecond, 7);
    EXPECT_EQ(g_RolePairs[1].bUsed, 0); // the mono subwoofer has no partner

    // Five pairs: the fifth is dropped.
    SetRoles({1, 7, 2, 8, 3, 9, 13, 16});
    // The eight roles make the pairs 1 and 7, 2 and 8, 3 and 9, 13 and 16. That uses every entry
    // of g_RolePairs, the fourth starting at output 6.
    EXPECT_EQ(FindRolePairs(), 1);
    for (const RolePair& p : g_RolePairs)
        EXPECT_EQ(p.bUsed, 1);
    EXPECT_EQ(g_RolePairs[3].nFirst, 6);

    SetRoles({0, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(FindRolePairs(), 0);
}

TEST_F(OutputMapTest, SpeakerGroups)
{
    // The reference is to the global summary itself, so each later Build shows through it without
    // being fetched again.
    const SpeakerGroupInfo& g = g_SpeakerGroups;
    EXPECT_EQ(g.frontLeft.nFlag, 0);
    EXPECT_EQ(g.frontLeft.nWays, 1);
    EXPECT_EQ(g.frontRight.nFlag, 0);
    EXPECT_EQ(g.frontRight.nWays, 1);
    for (const SpeakerGroupInfo::Group* other : {&g.centre, &g.rearLeft, &g.rearRight, &g.subwoofer})
        EXPECT_EQ(other->nFlag, -1);
    // A slot is tied to the output of the same number: it holds that number when the output
    // belongs to the group and -1 when it does not. The slots past the eighth have no output and
    // stay -1.
    EXPECT_EQ(Members(g.frontLeft.nMembers), (std::vector<int>{0, 1, -1, -1, -1, -1, -1, -1, -1, -1}));

    struct Case {
        std::array<int, 8> roles;
        int flag, ways;
    };
    // nWays is a code for the combination of roles, not a count of members: 1 with 2 gives 1, 1
    // with 3 gives 2, 2 with 3 gives 3, and all three give 4. A combination that is not
    // recognised, or a single member, gives -1 in both fields.
    const Case cases[] = {
        {{1, 3, 0, 0, 0, 0, 0, 0}, 0, 2},
        {{2, 3, 0, 0, 0, 0, 0, 0}, 0, 3},
        {{1, 2, 0, 0, 0, 0, 0, 0}, 0, 1},
        {{1, 2, 3, 0, 0, 0, 0, 0}, 0, 4},
        {{1, 2, 3, 4, 0, 0, 0, 0}, -1, -1},
        {{5, 0, 0, 0, 0, 0, 0, 0}, -1, -1},
    };
    for (const Case& c : cases) {
        SetRoles(c.roles);
        bool hidden = false;
        // The callback has to run on each Build, both when a group is recognised and when the
        // result is -1.
        g_SpeakerGroups.Build([&hidden] { hidden = true; });
        EXPECT_TRUE(hidden);
        EXPECT_EQ(g.frontLeft.nFlag, c.flag);
        EXPECT_EQ(g.frontLeft.nWays, c.ways);
    }
    SetRoles({16, 17, 19, 20, 22, 23, 14, 0});
    g_SpeakerGroups.Build();
    EXPECT_EQ(g.rearRight.nFlag, 0);
    EXPECT_EQ(g.centre.nFlag, 0);
    EXPECT_EQ(g.subwoofer.nFlag, 0);
    EXPECT_EQ(g.rearLeft.nFlag, -1); // one member
    EXPECT_EQ(Members(g.centre.nMembers), (std::vector<int>{-1, -1, 2, 3, -1, -1, -1, -1, -1, -1}));
    // Outputs 0 and 1 hold roles 16 and 17, both rear right. Outputs 4 and 5 also share a
    // recognised group, but the subwoofer group does not count for this question.
    EXPECT_EQ(SameSpeakerGroup(0, 1), 1);
    EXPECT_EQ(SameSpeakerGroup(4, 5), 0); // subwoofers are not a multi-way group
}

TEST_F(OutputMapTest, ForceTweeterHighPass)
{
    struct Case {
        int role;
        int hp, lp, slope;
        int hpAfter, lpAfter, slopeAfter;
    };
    // Three rules apply to an output with a tweeter role. A high-pass below 20 is raised to 20. If
    // it was raised, a low-pass below 20 becomes 20000, so 19 changes and 20 does not. A slope of
    // 7 becomes 6 whether or not the high-pass was raised, as the row for role 7 shows, while a
    // slope of 3 is kept.
    const Case cases[] = {
        {1, 0x000A, 0x0005, 7, 20, 20000, 6},
        {16, 0xFFFF, 19, 3, 20, 20000, 3}, // 0xFFFF is -1: below 20
        {2, 0x000A, 0x0005, 7, 10, 5, 7},  // not a tweeter
        {7, 2200, 5, 7, 2200, 5, 6},       // the low-pass follows only a raised high-pass
        {19, 10, 20, 7, 20, 20, 6},
    };
    for (const Case& c : cases) {
        g_byOutputRole[0] = BYTE(c.role);
        BYTE* rec = g_OutImage[0].data();
        PutU16(rec + 256, c.hp);
        PutU16(rec + 260, c.lp);
        rec[259] = BYTE(c.slope);
        ForceTweeterHighPass();
        EXPECT_EQ(GetU16(rec + 256), c.hpAfter) << c.role;
        EXPECT_EQ(GetU16(rec + 260), c.lpAfter) << c.role;
        EXPECT_EQ(rec[259], c.slopeAfter) << c.role;
    }
    g_byOutputRole[0] = 1;
    PutU16(g_OutImage[0].data() + 256, 10);
    PutU16(g_OutImage[0].data() + 260, 5);
    g_OutImage[0][259] = 7;
    ForceTweeterHighPass();
    // The values were written through g_OutImage and are read back through the preset image, so
    // both must be views of the same bytes. Numbers are stored low byte first: 14 00 is 20 and 20
    // 4E is 20000.
    EXPECT_EQ(Bytes(g_CurPresetImage.Output(0).subspan(256, 8)),
              (std::vector<int>{0x14, 0x00, 0x00, 0x06, 0x20, 0x4E, 0x00, 0x00}));
}

TEST_F(OutputMapTest, RolesAboveTheMapAreKeptAndSkipped)
{
    // Role 30 is past the 26 states but still inside the table, whose entry 35 the start-up test
    // reads, so a write made without a range check could land on another entry. The copy lets the
    // whole table be compared afterwards.
    std::vector<int> table = Bytes(g_byRoleTable);
    for (int output : {0, 3, 7}) {
        RoleChoose(30, output);
        RoleRelease(30, output);
        RoleChoose(255, output);
        RoleRelease(255, output);
    }
    EXPECT_EQ(Bytes(g_byRoleTable), table);

    EXPECT_EQ(RoleSideOf(30), -1);
    EXPECT_EQ(RolePartner(30), -1);
    EXPECT_EQ(RoleName(30), QString());
    // RoleSide takes an output number and looks up its role, while RoleSideOf above takes the role
    // itself. Both answer -1 for a role outside the map.
    SetRoles({30, 30, 1, 7, 0, 0, 0, 0});
    EXPECT_EQ(RoleSide(0), -1);
    ApplyRoles({30, 1, 7, 0, 0, 0, 0, 0});
    EXPECT_EQ(g_byOutputRole[0], 30); // kept as it came
    EXPECT_EQ(g_byRoleState[1], 2);
    EXPECT_EQ(g_byRoleState[7], 2);
    // Output 0 with role 30 joins no group, and it does not hide the pair made by outputs 1 and 2
    // behind it.
    g_SpeakerGroups.Build();
    EXPECT_EQ(g_SpeakerGroups.frontLeft.nMembers[0], -1);
    EXPECT_EQ(FindRolePairs(), 1);
    EXPECT_EQ(g_RolePairs[0].nFirst, 1);

    OutputChannel out;
    out.InitEQ(10);
    out.SetRole(30);
    EXPECT_EQ(out.GetRole(), 30);
    EXPECT_EQ(out.GetHPF()->GetDragMode(), 12);
    EXPECT_EQ(out.GetCrossover(), (CrossoverRecord{20, 0, 2, 20000, 0, 2}));
    out.PackMain(0);
    // The role byte goes into the record unchanged, so a preset with an unknown role keeps it when
    // it is packed again.
    EXPECT_EQ(OutputRecord::Bytes(g_OutImage[0], OutputRecord::kRole)[0], 30);
}

TEST_F(OutputMapTest, RoleNames)
{
    // RoleName doubles the ampersand because Qt controls take a single one as the mark of a
    // shortcut key. RolePlainName is for text that is shown as it stands.
    EXPECT_EQ(RoleName(4), "FL-M && T");
    EXPECT_EQ(RolePlainName(4), "FL-M & T");
    EXPECT_EQ(RoleName(24), "Subwoofer");
    // Name ids are 6200 plus the role, so 6211 is role 11 and 6225, one past role 24, gives an
    // empty string. Id 6300 is separate, and its name is Chinese even with the flag at 0.
    EXPECT_EQ(RoleNameById(6200 + 11), "FR-M && WF");
    EXPECT_EQ(RoleNameById(6300 + 0), QStringLiteral("空"));
    EXPECT_EQ(RoleNameById(6225), QString());
    g_bChinese = 1;
    EXPECT_EQ(RoleName(22), QStringLiteral("左超低频"));
}
