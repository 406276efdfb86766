#pragma once
// The state of the running link that the view, the I/O thread and the
// firmware update share: which link is open, the flags that steer the I/O
// thread, its four events, the device paths of USB discovery, the identity
// the device reported, the marks of the handshake and of the update, the
// link-state records, the serial port and its packet in flight, the update
// file's header and the status of the packet in flight.
//
// Everything here goes back to its load state with every ResetGlobalData()
// (model/ModelLifecycle.h: ResetLinkRuntime is added to it with
// AddGlobalReset) and with ResetLinkRuntime itself.
#include "platform/Sync.h"
#include "platform/WinTypes.h"

#include <QString>
#include <QStringList>
#include <atomic>
#include <chrono>

class SendData;

// g_nLinkType values.
constexpr int kLinkNone = 0;
constexpr int kLinkUsb = 1;
constexpr int kLinkNet = 2;
constexpr int kLinkSerial = 3; // never opened by the user interface

extern std::atomic<int> g_nLinkType;
extern std::atomic<int> g_bUsbRunning;    // USB reads and writes go on only while set
extern std::atomic<int> g_bFirmwareMode;  // a firmware update is in progress
extern std::atomic<int> g_bUpdateRunning; // the update's link opener is retrying
extern std::atomic<int> g_bLongCommand;   // a counted transfer or a long command runs
// Reconnects and receive time-outs of the TCP exchange since the link opened.
extern std::atomic<int> g_nReconnectCount;
extern std::atomic<int> g_nTimeoutCount;

// The I/O thread's manual-reset events, by index.
constexpr int kEventExit = 0;
constexpr int kEventSuspend = 1;
constexpr int kEventFirmware = 2;
constexpr int kEventNormal = 3;
constexpr int kLinkEventCount = 4;
extern qx::Event g_hLinkEvents[kLinkEventCount];
// Waits ms unless the I/O thread is to end (its exit event); false when it
// is: then the exchange that waits returns at once and posts nothing. The
// normal and the firmware exchanges wait through it.
bool WaitUnlessExit(int ms);
// What a report read returns when the I/O thread is to end or the USB
// transport stopped, besides 1 (a report), 0 (a time-out) and -1 (an error).
constexpr int kReadAbandoned = -2;

// Start of the current USB exchange and the time of its last report (the
// I/O thread's own).
extern std::chrono::steady_clock::time_point g_liExchangeStart;
extern std::chrono::steady_clock::time_point g_liExchangeNow;

// The identity bytes of the last identity reply (11 are filled; never a C
// string): the device tag (kDeviceTag, model/wire/LinkGlobals.h) when it is
// ours.
constexpr int kDeviceIdSize = 12;
extern BYTE g_byDeviceId[kDeviceIdSize];

// Marks of the exchange.
extern std::atomic<int> g_bHandshakePending; // only the handshake answer counts
extern std::atomic<int> g_bLinkHold;         // the device has no program: stop exchanging
extern std::atomic<int> g_bLinkPause;        // firmware update paused: no status or bar updates
extern std::atomic<int> g_bUpdateFinished;   // the device confirmed the end of an update
extern std::atomic<int> g_nUpdateProgressRange; // upper bound of the update bar

// The USB transport has its read side open (replies from it are taken).
extern std::atomic<int> g_bHidReadOpen;

// The serial transport's packet in flight; cleared when the head is popped.
extern std::atomic<SendData*> g_pCurSendData;
extern QString g_strSerialPort; // "NULL"

// Element 0 of g_nNetLinkState is the network-connected flag.
extern std::atomic<int> g_nUsbLinkState[3];
extern std::atomic<int> g_nNetLinkState[3];
void ClearLinkStates();
void ClearUsbLinkState();
void ClearNetLinkState();

// Header fields parsed from a firmware update file.
struct UpdateFileInfo {
    DWORD dwFileSize;
    DWORD dwDspSize;
    DWORD dwMcuSize;
    BYTE byVersion[11]; // version tag
};
extern UpdateFileInfo g_UpdateFileInfo;
void ClearUpdateFileInfo();

// Status of the packet in flight (the marks of link/ReplyAssembler.h and of
// the serial transport).
constexpr int kSendStatusSize = 14;
extern BYTE g_bySendStatus[kSendStatusSize];
// g_bySendStatus = 0.
void ClearSendStatus();

// g_strHidPath and g_arrHidPaths are used by the user-interface thread and
// by the I/O thread's reopen: every use goes through these, under one lock.
QString HidPath();
void SetHidPath(const QString& path);
QStringList HidPaths();
void SetHidPaths(const QStringList& paths);

// Clears g_bUsbRunning when path is still the device in use, in one step
// under the paths' lock: a reopen that has moved on to another path keeps its
// transport running. Whether it was cleared.
bool StopUsbRunningFor(const QString& path);

// Everything above back to its load state.
void ResetLinkRuntime();
