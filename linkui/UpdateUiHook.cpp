/*
 * Collects texts and positions under a mutex and delivers them in one batch when the posted wake
 * message arrives. Texts are all kept in order, while each kind of position keeps only its latest
 * value.
 */
#include "linkui/UpdateUiHook.h"

#include "linkui/UpgradeDlg.h"

namespace {

constexpr UINT kWake = WM_USER + 1; // the hook's own: something waits

} // namespace

UpdateUiHook::UpdateUiHook(std::function<void(int)> transferPos) : m_transferPos(std::move(transferPos))
{
}

UpdateUiHook::~UpdateUiHook()
{
    if (GetLinkUiHook() == this)
        SetLinkUiHook(nullptr);
}

void UpdateUiHook::Wake()
{
    if (m_bWakePosted)
        return;
    // Stays set until OnMessage takes the batch, so a burst of calls posts one message.
    m_bWakePosted = true;
    PostMessage(kWake, 0, 0);
}

void UpdateUiHook::SetTransferPos(int pos)
{
    if (!m_transferPos)
        return;
    std::lock_guard lock(m_mutex);
    m_transfer = pos;
    Wake();
}

void UpdateUiHook::SetUpdatePos(int pos)
{
    std::lock_guard lock(m_mutex);
    m_updatePos = pos;
    Wake();
}

void UpdateUiHook::SetUpdateText(const QString& text)
{
    std::lock_guard lock(m_mutex);
    m_texts << text;
    Wake();
}

LRESULT UpdateUiHook::OnMessage(UINT msg, WPARAM, LPARAM)
{
    if (msg != kWake)
        return 0;
    QStringList texts;
    std::optional<int> pos, transfer;
    {
        // Flag and data change under one lock: a later call finds the flag down and posts again.
        // Showing happens after the lock is released, so link threads need not wait for the
        // screen.
        std::lock_guard lock(m_mutex);
        m_bWakePosted = false;
        texts.swap(m_texts);
        pos = std::exchange(m_updatePos, std::nullopt);
        transfer = std::exchange(m_transfer, std::nullopt);
    }
    for (const QString& text : texts)
        ShowUpdateStatus(text);
    if (pos)
        ShowUpdatePos(*pos);
    if (transfer && m_transferPos)
        m_transferPos(*transfer);
    return 0;
}
