#pragma once
// The output map: the speaker role of each output (0 none, 1..24) and the
// rules that keep the roles consistent. Every role has a state (chosen, free,
// or unavailable because it cannot be combined with the roles chosen on its
// side); choosing or releasing a role changes the others. Also here: the
// removal of duplicate roles, the left/right pairs of outputs, the summary of
// the multi-way speaker groups (SpeakerGroupInfo::Build) and the guard on
// tweeter high-pass settings of a preset image.
//
// The role table, the pairs and the summary are the globals of DataDefine.h.
// A role byte above 24 can arrive from the device or a file: it is kept as it
// is, but it has no state, name, side or partner, and every rule skips it.
#include "model/DataDefine.h"

#include <QString>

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
// names in its string table at start-up: RegisterRoleNames, app/PelionApp.h.)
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
