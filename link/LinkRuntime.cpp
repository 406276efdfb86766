#include "link/LinkRuntime.h"

#include "model/SharedGlobals.h"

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
                                   &g_nReconnectCount, &g_nTimeoutCount})
        *flag = 0;
    for (qx::Event& event : g_hLinkEvents)
        event.Reset();
    g_liExchangeStart = {};
    g_liExchangeNow = {};
    SetHidPath({});
    SetHidPaths({});
}
