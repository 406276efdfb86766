#include "link/LinkUiHook.h"

#include <atomic>

namespace {
std::atomic<CLinkUiHook*> s_hook{nullptr};
}

void SetLinkUiHook(CLinkUiHook* hook)
{
    s_hook = hook;
}

CLinkUiHook* GetLinkUiHook()
{
    return s_hook;
}
