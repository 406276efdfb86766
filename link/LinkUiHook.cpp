#include "link/LinkUiHook.h"

#include <atomic>
#include <mutex>

namespace {
std::atomic<LinkUiHook*> s_hook{nullptr};
std::mutex s_textMutex;
QString s_lastText; // guarded by s_textMutex
bool s_textShown = false;
} // namespace

void SetLinkUiHook(LinkUiHook* hook)
{
    s_hook = hook;
    ForgetUpdateText();
}

LinkUiHook* GetLinkUiHook()
{
    return s_hook;
}

void ShowUpdateText(const QString& text)
{
    // Held while handing over, so that two threads never hand over out of
    // order what they compared in order.
    std::lock_guard lock(s_textMutex);
    if (s_textShown && text == s_lastText)
        return;
    s_lastText = text;
    s_textShown = true;
    if (LinkUiHook* hook = s_hook)
        hook->SetUpdateText(text);
}

void ForgetUpdateText()
{
    std::lock_guard lock(s_textMutex);
    s_lastText.clear();
    s_textShown = false;
}
