/*
 * Holds the notice window and two link flags as atomics, so threads can read or set each one
 * without a lock.
 */
#include "model/wire/LinkGlobals.h"

#include "model/state/WireState.h"
#include "model/wire/SendFrame.h"

#include <cstring>

namespace {
std::atomic<qx::Wnd*> s_notifyWindow{nullptr};
} // namespace

qx::Wnd* NotifyWindow()
{
    return s_notifyWindow.load();
}

void SetNotifyWindow(qx::Wnd* window)
{
    s_notifyWindow = window;
}

std::atomic<int> g_bPresetNamePending{0};
std::atomic<int> g_bChangeSent{0};

bool PresetNamePending()
{
    return g_bPresetNamePending.load() != 0;
}

bool ChangeSent()
{
    return g_bChangeSent.load() != 0;
}

void ClearChangeSent()
{
    g_bChangeSent = 0;
}

void ResetLinkGlobals()
{
    // Each atomic store stands alone, so a thread reading during the reset can see some values
    // cleared and others not yet.
    SetNotifyWindow(nullptr);
    g_bPresetNamePending = 0;
    g_bChangeSent = 0;
    g_pLastSendData = nullptr;
    g_pLastFrame = nullptr;
    ClearHidOutReport();
}
