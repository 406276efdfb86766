#include "model/wire/LinkGlobals.h"

#include "model/wire/SendFrame.h"

#include <cstring>

BYTE g_byDeviceId[kDeviceIdSize];
std::atomic<qx::Wnd*> g_pNotifyView{nullptr};

std::atomic<int> g_bPresetNamePending{0};
std::atomic<int> g_bChangeSent{0};

std::atomic<int> g_bHandshakePending{0};
std::atomic<int> g_bLinkHold{0};
std::atomic<int> g_bLinkPause{0};
std::atomic<int> g_bUpdateFinished{0};
std::atomic<int> g_nUpdateProgressRange{0};

std::atomic<int> g_bHidReadOpen{0};
std::atomic<CSendData*> g_pCurSendData{nullptr};

// Given their load state by ResetGlobalData(), not by an initialiser.
std::atomic<int> g_nUsbLinkState[3];
std::atomic<int> g_nNetLinkState[3];
QString g_strSerialPort;
UpdateFileInfo g_UpdateFileInfo;

void ClearChangeSent()
{
    g_bChangeSent = 0;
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

void ResetLinkGlobals()
{
    std::memset(g_byDeviceId, 0, sizeof g_byDeviceId);
    g_pNotifyView = nullptr;
    for (std::atomic<int>* flag : {&g_bPresetNamePending, &g_bChangeSent,
                                   &g_bHandshakePending, &g_bLinkHold, &g_bLinkPause, &g_bUpdateFinished,
                                   &g_nUpdateProgressRange, &g_bHidReadOpen})
        *flag = 0;
    g_pCurSendData = nullptr;
    g_pLastSendData = nullptr;
    g_pLastFrame = nullptr;
    std::memset(g_byHidOutReport, 0, sizeof g_byHidOutReport);
}
