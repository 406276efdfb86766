#pragma once
// The link's state that the model reads and writes too: the change
// scheduler (model/ChangeScheduler.cpp) serves the preset name and posts the
// device name's notice, the frame builders note a block sent, and the view
// and the link set and clear them. The device tag is the protocol's own. The
// link's other state is link/LinkRuntime.h; the change mark, which every
// setter reads, is model/ChangeMark.h.
#include "platform/WinTypes.h"

#include <atomic>

namespace qx { class Wnd; }

// The device tag: the identity the device reports and the simulator answers
// with. The identity check compares its first seven characters and its eighth.
inline constexpr char kDeviceTag[] = "MPQZ-VI1.00";
constexpr int kDeviceTagLength = sizeof kDeviceTag - 1; // 11

// The window threads post their notices to (the main view); none: posts are
// dropped.
extern std::atomic<qx::Wnd*> g_pNotifyView;

// The name of the current preset waits to be written (system item 0); the
// change scheduler serves it after system items 5 and 2 (g_bSysItem5Pending,
// g_bSysItem2Pending, which the model keeps).
extern std::atomic<int> g_bPresetNamePending;
// A channel block was sent since the device state was last read whole.
extern std::atomic<int> g_bChangeSent;
// A whole transfer or read has made the device's state the model's again.
void ClearChangeSent();

// Every global above, the latest-build pointers of the frame builders and the
// USB output report back to their load state.
void ResetLinkGlobals();
