#pragma once
// The output map: the speaker role of each output (0 none, 1..24) and the
// rules that keep the roles consistent. Every role has a state (chosen, free,
// or unavailable because it cannot be combined with the roles chosen on its
// side); choosing or releasing a role changes the others. Also here: the
// removal of duplicate roles, the left/right pairs of outputs, the summary of
// the multi-way speaker groups (SpeakerGroupInfo::Build) and the guard on
// tweeter high-pass settings of a preset image.
//
// The role table, the pairs, the summary, the output marks of the main view
// and the crossover table of the output-map file are globals here; their load
// state and start-up defaults come from model/ModelLifecycle.h.
// A role byte above 24 can arrive from the device or a file: it is kept as it
// is, but it has no state, name, side or partner, and every rule skips it.
#include "model/PresetImage.h"
#include "platform/WinTypes.h"

#include <QString>
#include <functional>
#include <span>
#include <vector>

constexpr int kRoleCount = 25; // roles 0 (none) .. 24

// Role states.
constexpr BYTE kRoleUnavailable = 1;
constexpr BYTE kRoleChosen = 2;
constexpr BYTE kRoleFree = 3;

// The 36-byte role table: state of roles 0..24 and a spare byte, the role of
// outputs 0..7, two spare bytes. It is reset as a whole.
constexpr int kRoleStateSize = 26;
constexpr int kRoleTableSize = 36;
// The table lives in the model (model/state/ModelState.h); the role of an
// output is OutputRole.
BYTE OutputRole(int output);

// Default roles of outputs 0..7: FL-Tweeter, FL-M && WF, FR-Tweeter, FR-M && WF,
// RL-Full, RR-Full, C-Full, Subwoofer.
constexpr BYTE kDefaultRoles[kOutputCount] = {1, 5, 7, 11, 15, 18, 21, 24};

struct RolePair {
    int nFirst;  // output
    int nSecond; // output
    int bUsed;
};

// Summary of the multi-way speaker groups (74 ints, all -1 after Reset).
struct SpeakerGroupInfo {
    struct Group {
        int nFlag;        // -1 cannot be grouped, 0 can
        int nMembers[10]; // slot k = k when output k belongs to the group
    };
    struct WayGroup {
        int nFlag;
        int nWays;        // 1..4, -1 none
        int nRoles[3];
        int nMembers[10];
    };
    Group centre;
    WayGroup frontLeft;
    WayGroup frontRight;
    Group rearLeft;
    Group rearRight;
    Group subwoofer;

    void Reset();
    // Rebuilt from the eight output roles (roles above 24 are skipped); the
    // view passes the window to hide as a callback, start-up passes none.
    void Build(const std::function<void()>& hide = {});
    // Flag of a plain group from its member count: 0 for two or three
    // members, -1 otherwise.
    static void SetGroupFlag(Group& group);
    // Flag and way code of a front group; tweeter and woofer are the side's
    // roles 1 and 3 (left) or 7 and 9 (right).
    static void SetFrontWays(WayGroup& group, int tweeter, int woofer);
    void SetFrontLeftWays() { SetFrontWays(frontLeft, 1, 3); }
    void SetFrontRightWays() { SetFrontWays(frontRight, 7, 9); }
};
static_assert(sizeof(SpeakerGroupInfo) == 74 * sizeof(int));
// The program's summary rebuilt from the output roles, under the model lock (the
// pages are reloaded from it).
void RebuildSpeakerGroups();

// The output map's lock: set at start-up, until the stored output map has
// been applied once.
bool OutputMapLocked();
// The lock released: true when it was set, and the
// caller has the output page apply the change once (OutputPage::ApplyMapLock).
bool ReleaseOutputMapLock();

// All 36 bytes of the role table = free (3), the output roles too.
void ResetRoleStates();

// The output marks of the main view: an index (-1 none) and a mark per output.
struct OutputMarks {
    int index = -1;
    int mark[kOutputCount] = {};
};

// Roles.
constexpr int kRoleNone = 0;
constexpr int kMaxRole = 24;

// The role's name as menus and buttons show it ("FL-M && T"), in the language
// of g_bChinese; empty for a role above 24.
QString RoleName(int role);
// The same in one language.
QString RoleName(int role, bool chinese);
// The name with "&&" as a plain "&" ("FL-M & T"), for labels and cells.
QString RolePlainName(int role);
// The names are string ids 6200 + role (English) and 6300 + role (Chinese).
constexpr int kRoleNameIdEn = 6200;
constexpr int kRoleNameIdCn = 6300;
// The text of such an id; empty for any other id. (The program registers the
// names in its string table at start-up: RegisterRoleNames, app/QuorixApp.h.)
QString RoleNameById(int id);

// Side of a role: 0 left, 1 right, -1 none (also for a role above 24).
int RoleSideOf(int role);
// The role of the same speaker on the other side, or -1 when there is none.
int RolePartner(int role);
// The tweeter roles 1, 7, 13, 16 and 19.
bool IsTweeterRole(int role);

// Chooses every output's role in turn (role 0 marks role 0 chosen). Run after
// ResetRoleStates once the output roles are in place.
void RefreshRoleStates();
// The state changes of choosing or releasing a role for an output; the caller
// changes g_byOutputRole itself. A role above 24 changes nothing.
void RoleChoose(int role, int output);
void RoleRelease(int role, int output);
// Every later output holding the role of an earlier output gets role 0.
// 1 when a role changed.
int RemoveDuplicateRoles();
// 1 when some output has a role.
int AnyOutputRoleSet();
// Left/right pairs of outputs into g_RolePairs: for each output 0..6 whose
// role has a partner, the first later output with the partner role, into the
// first free slot (a fifth pair is dropped). 1 when a pair was found.
int FindRolePairs();
// The same into g_RolePairsLR, each pair ordered so that its first output
// holds the left role.
int FindRolePairsLeftFirst();

// One output's settings copied into another.
struct OutputCopy
{
    int from;
    int to;
};

// The copies that make the two outputs of each used pair of g_RolePairsLR
// equal (the group copy of the pairs): direction 0 copies the left
// output into the right one, any other direction the right into the left; in
// pair order.
std::vector<OutputCopy> GroupPairCopies(int direction);
// Side of output's role.
int RoleSide(int output);
// 1 when the roles of the two outputs belong to the same multi-way group
// (front left 1..5, front right 7..11, rear left 13 and 14, rear right 16 and
// 17, centre 19 and 20).
int SameSpeakerGroup(int output1, int output2);

// In the output records of g_CurPresetImage, for every output with a tweeter
// role: a high-pass below 20 Hz becomes 20 Hz (and then a low-pass below 20
// becomes 20000), and a high-pass slope "off" becomes 48 dB/oct. Both
// frequencies are compared as signed values.
void ForceTweeterHighPass();

// g_OutputMarks back to no index and no marks.
void ClearOutputMarks();
