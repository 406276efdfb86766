/*
 * Holds the running link's shared state and puts it back to its load values. Flags and counters
 * are atomics, each read and written on its own, while the two USB path variables stay private
 * here and are reached through accessors that take one mutex. ResetLinkRuntime runs once during
 * static initialization and is then registered as a global reset, so the initializer that calls it
 * must stay below the variables it resets.
 */
#include "link/LinkRuntime.h"

#include "model/SharedGlobals.h"

#include <cstring>
#include <mutex>

std::atomic<int> g_nLinkType{kLinkNone};
std::atomic<int> g_bUsbRunning{0};
std::atomic<int> g_bFirmwareMode{0};
std::atomic<int> g_bUpdateRunning{0};
std::atomic<int> g_bLongCommand{0};
std::atomic<int> g_nReconnectCount{0};
std::atomic<int> g_nTimeoutCount{0};

qx::Event g_hLinkEvents[kLinkEventCount];

std::chrono::steady_clock::time_point g_liExchangeStart;
std::chrono::steady_clock::time_point g_liExchangeNow;

BYTE g_byDeviceId[kDeviceIdSize];
std::atomic<int> g_bHandshakePending{0};
std::atomic<int> g_bLinkHold{0};
std::atomic<int> g_bLinkPause{0};
std::atomic<int> g_bUpdateFinished{0};
std::atomic<int> g_nUpdateProgressRange{0};
std::atomic<int> g_bHidReadOpen{0};
std::atomic<SendData*> g_pCurSendData{nullptr};
QString g_strSerialPort;
std::atomic<int> g_nUsbLinkState[3];
std::atomic<int> g_nNetLinkState[3];
UpdateFileInfo g_UpdateFileInfo;
BYTE g_bySendStatus[kSendStatusSize];

// The exit event is manual-reset, so once set it also ends later waits at once, until it is reset.
bool WaitUnlessExit(int ms)
{
    return !g_hLinkEvents[kEventExit].Wait(ms);
}

namespace {
std::mutex g_pathMutex; // g_strHidPath, g_arrHidPaths
QString g_strHidPath;      // the USB device in use
QStringList g_arrHidPaths; // HID device paths found by discovery
} // namespace

QString HidPath()
{
    std::lock_guard lock(g_pathMutex);
    return g_strHidPath;
}

void SetHidPath(const QString& path)
{
    std::lock_guard lock(g_pathMutex);
    g_strHidPath = path;
}

QStringList HidPaths()
{
    std::lock_guard lock(g_pathMutex);
    return g_arrHidPaths;
}

void SetHidPaths(const QStringList& paths)
{
    std::lock_guard lock(g_pathMutex);
    g_arrHidPaths = paths;
}

void ClearUsbLinkState()
{
    for (auto& v : g_nUsbLinkState)
        v = 0;
}

void ClearNetLinkState()
{
    for (auto& v : g_nNetLinkState)
        v = 0;
}

void ClearLinkStates()
{
    ClearUsbLinkState();
    ClearNetLinkState();
}

void ClearUpdateFileInfo()
{
    g_UpdateFileInfo = {};
}

void ClearSendStatus()
{
    std::memset(g_bySendStatus, 0, sizeof g_bySendStatus);
}

// The comparison and the store share the lock that SetHidPath takes, so the path can't change
// between them. If a reader of path A stops after a reopen has stored B, the call returns false
// and the flag stays 1.
bool StopUsbRunningFor(const QString& path)
{
    std::lock_guard lock(g_pathMutex);
    if (g_strHidPath != path)
        return false;
    g_bUsbRunning = 0;
    return true;
}

void ResetLinkRuntime()
{
    for (std::atomic<int>* flag : {&g_nLinkType, &g_bUsbRunning, &g_bFirmwareMode, &g_bUpdateRunning, &g_bLongCommand,
                                   &g_nReconnectCount, &g_nTimeoutCount, &g_bHandshakePending, &g_bLinkHold,
                                   &g_bLinkPause, &g_bUpdateFinished, &g_nUpdateProgressRange, &g_bHidReadOpen})
        *flag = 0;
    for (qx::Event& event : g_hLinkEvents)
        event.Reset();
    g_liExchangeStart = {};
    g_liExchangeNow = {};
    std::memset(g_byDeviceId, 0, sizeof g_byDeviceId);
    g_pCurSendData = nullptr;
    g_strSerialPort = QStringLiteral("NULL");
    ClearLinkStates();
    ClearUpdateFileInfo();
    ClearSendStatus();
    // Both setters lock g_pathMutex themselves. Holding it here would deadlock, since std::mutex
    // is not recursive.
    SetHidPath({});
    SetHidPaths({});
}

namespace {
// The load state exists before anything else runs, and every
// ResetGlobalData() restores it.
[[maybe_unused]] const bool s_linkRuntimeLoaded = (ResetLinkRuntime(), AddGlobalReset(ResetLinkRuntime), true);
} // namespace
