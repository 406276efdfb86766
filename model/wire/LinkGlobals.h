#pragma once
// Process-wide state of the device link that the model, the link and the view
// share. Flags that the user-interface thread and the I/O thread both touch
// are atomic.
#include "platform/WinTypes.h"

#include <QString>
#include <atomic>

namespace qx { class Wnd; }
class CSendData;

// The device tag: the identity the device reports and the simulator answers
// with. The identity check compares its first seven characters and its eighth.
inline constexpr char kDeviceTag[] = "MPQZ-VI1.00";
constexpr int kDeviceTagLength = sizeof kDeviceTag - 1; // 11

// The identity bytes of the last identity reply (11 are filled; never a C
// string).
constexpr int kDeviceIdSize = 12;
extern BYTE g_byDeviceId[kDeviceIdSize];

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

// Link states.
extern std::atomic<int> g_bHandshakePending; // only the handshake answer counts
extern std::atomic<int> g_bLinkHold;         // the device has no program: stop exchanging
extern std::atomic<int> g_bLinkPause;        // firmware update paused: no status or bar updates
extern std::atomic<int> g_bUpdateFinished;   // the device confirmed the end of an update
extern std::atomic<int> g_nUpdateProgressRange; // upper bound of the update bar

// The USB transport has its read side open (replies from it are taken).
extern std::atomic<int> g_bHidReadOpen;

// The serial transport's packet in flight; cleared when the head is popped.
extern std::atomic<CSendData*> g_pCurSendData;

// Element 0 of g_nNetLinkState is the network-connected flag.
extern std::atomic<int> g_nUsbLinkState[3];
extern std::atomic<int> g_nNetLinkState[3];
void ClearLinkStates();
void ClearUsbLinkState();
void ClearNetLinkState();

extern QString g_strSerialPort; // "NULL"

// Header fields parsed from a firmware update file.
struct UpdateFileInfo {
    DWORD dwFileSize;
    DWORD dwDspSize;
    DWORD dwMcuSize;
    BYTE byVersion[11]; // version tag
};
extern UpdateFileInfo g_UpdateFileInfo;
void ClearUpdateFileInfo();

// The link states, the serial port and the update file's header get their
// load state from ResetGlobalData() (model/ModelLifecycle.h).
// Every other global above, the latest-build pointers and the output report back
// to their load state.
void ResetLinkGlobals();
