#pragma once
// The device-wide values: the payloads of the system items (2, 5, the stored
// output map of item 6, the mode block of item 64 and the preset number of
// item 52) and the setters a window edits them through: the master level
// (with the outputs-on byte it switches) and the noise threshold, all in
// system item 5. (The link's transfer mute switches the outputs-on byte off
// and back through SwitchOutputsOff and RestoreOutputsOn, and queues its own
// write of the item.)
//
// A setter writes under the model lock and marks item 5 (item 2 has its mark
// too, MarkSysItem2) for the change scheduler the way a band setter marks its
// band: with g_nChangeMark, so an edit counts as changed only while an
// identified link is up, and an edit without one leaves nothing waiting (it
// clears a mark left over). That rule is decided here and nowhere else; the
// scheduler sends what is marked.
//
// The reads of the device's state write item 5 too (the reply side, a state
// read's own clean-up): those are no edits and mark nothing.
//
// The setters run on the user-interface thread; the I/O thread reads the
// payloads and writes replies into them while it holds g_csSendQueue. The
// pending flags are atomic.
#include "platform/WinTypes.h"
#include <atomic>
#include <span>

// The 24 device-wide bytes: system item 2 (bytes 0..7), item 5 (8..15) and
// item 6, the stored output map (16..23). Their globals are the model's own
// (model/state/ModelState.h).
constexpr int kSystemBytesSize = 24;
std::span<const BYTE, kSystemBytesSize> SystemBytes();

// Byte positions in system item 2.
namespace SysItem2 {
constexpr int kInputMode = 0;   // 0..5
constexpr int kInputLayout = 1; // 0..2
constexpr int kFlags = 2;       // bits 0 and 1
constexpr int kInputPage = 3;
constexpr int kInputSource = 4; // 0..5, 255 = OFF
constexpr int kAdvanced1 = 5;
constexpr int kAdvanced2 = 6;
constexpr int kAdvanced3 = 7;
} // namespace SysItem2

// Byte positions in system item 5.
namespace SysItem5 {
constexpr int kMasterLevel = 0; // u16, little-endian
constexpr int kAdvanced1 = 2;
constexpr int kNoise = 3;
constexpr int kInputPageFlag = 4;
constexpr int kAdvanced2 = 5;
constexpr int kOutputOn = 6;    // 1 = outputs on
constexpr int kNoiseSend = 7;   // nonzero: byte 3 is sent as stored
} // namespace SysItem5

// The two flag bits of item 2 byte 2; a setter marks item 2.
bool GetSysItem2Bit0();
bool GetSysItem2Bit1();
void SetSysItem2Bit0(bool on);
void SetSysItem2Bit1(bool on);

// System item 64: 4 rows of 8 signed 16-bit values, the current row (0..3),
// one spare byte.
constexpr int kSysModeBlockSize = 66;
constexpr int kSysModeRows = 4;
constexpr int kSysModeColumns = 8;
constexpr int kSysModeCurrentRow = 64;

// System item 52: the device preset to select or that was loaded (0 = current).
BYTE CurrentPresetNumber();

// Stores the preset of item 52, under the model lock (the link, before it
// queues the item or a transfer that names the preset).
void SetPresetSelect(int n);

// Marks system item 5, or item 2, for sending, by the rule above (only while
// an identified link is up); off clears the mark. A link's close clears both
// (DeviceData::ClearChanges).
void MarkSysItem5(bool on);
void MarkSysItem2(bool on);

// The master level's range, as the master-level strip moves it (shown as -60..+6 dB,
// 0 = OFF), and the level a device value outside it becomes.
constexpr int kMasterLevelMin = 0;
constexpr int kMasterLevelMax = 66;
constexpr int kMasterLevelDefault = 60;

// The master level as stored: a signed 16-bit value, within the range when it
// came from the program (a device may send anything).
int MasterLevel();

// Stores a new master level and switches the outputs on (a transfer mutes
// them while it runs; a moved level means the user wants to hear it), then
// marks item 5. The caller compares with MasterLevel first when an unchanged
// level must send nothing.
void SetMasterLevel(int level);

// The master level a window can show: a stored level outside the range
// becomes kMasterLevelDefault in the model (not marked: the device keeps its
// own until the next edit) and is returned.
int MasterLevelInRange();

// The noise threshold, 0..100 as the program writes it (byte 3 of item 5).
int NoiseThreshold();

// Stores the noise threshold, and the same value in byte 7, which tells the
// device that byte 3 holds one; marks item 5.
void SetNoiseThreshold(int value);

// The outputs-on byte (14) around a transfer, which mutes every output while
// it rewrites their blocks: SwitchOutputsOff stores 0 and returns the byte as
// it was, RestoreOutputsOn stores the byte given. Neither marks item 5: the
// link queues its write of the item with each.
BYTE SwitchOutputsOff();
void RestoreOutputsOn(BYTE on);

// A state read clears the input-page flag (byte 4 of item 5): a value of the
// device's read, not an edit, so nothing is marked.
void ClearInputPageFlag();
