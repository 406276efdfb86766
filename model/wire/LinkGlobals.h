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
// dropped. Any thread reads it; the view names itself at its start and nobody
// at its end.
qx::Wnd* NotifyWindow();
void SetNotifyWindow(qx::Wnd* window);

// Whether the name of the current preset waits to be written (system item
// 0); the change scheduler serves it after system items 5 and 2. Set through
// SetPresetNamePending (model/PresetStore.h).
bool PresetNamePending();
// Whether a channel block was sent since the device state was last read whole.
bool ChangeSent();
// A whole transfer or read has made the device's state the model's again.
void ClearChangeSent();

// Every global above, the latest-build pointers of the frame builders and the
// USB output report back to their load state.
void ResetLinkGlobals();
