#pragma once
// The state of the running link that the view, the I/O thread and the
// firmware update share: which link is open, the flags that steer the I/O
// thread, its four events, and the device paths of USB discovery.
#include "platform/Sync.h"

#include <QString>
#include <QStringList>
#include <atomic>
#include <chrono>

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

// Start of the current USB exchange and the time of its last report (the
// I/O thread's own).
extern std::chrono::steady_clock::time_point g_liExchangeStart;
extern std::chrono::steady_clock::time_point g_liExchangeNow;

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

// Everything above back to its state at start.
void ResetLinkRuntime();
