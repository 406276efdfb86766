#include "model/wire/LinkGlobals.h"

#include "model/wire/SendFrame.h"

#include <cstring>

std::atomic<qx::Wnd*> g_pNotifyView{nullptr};

std::atomic<int> g_bPresetNamePending{0};
std::atomic<int> g_bChangeSent{0};

void ClearChangeSent()
{
    g_bChangeSent = 0;
}

void ResetLinkGlobals()
{
    g_pNotifyView = nullptr;
    g_bPresetNamePending = 0;
    g_bChangeSent = 0;
    g_pLastSendData = nullptr;
    g_pLastFrame = nullptr;
    ClearHidOutReport();
}
