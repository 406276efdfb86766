/*
 * Carries positions and texts from the calling thread to the thread of m_context as queued calls.
 */
#include "link/ui/UpdateUiHook.h"

#include "link/ui/UpgradeDlg.h"

CUpdateUiHook::CUpdateUiHook(std::function<void(int)> transferPos) : m_transferPos(std::move(transferPos))
{
}

CUpdateUiHook::~CUpdateUiHook()
{
    if (GetLinkUiHook() == this)
        SetLinkUiHook(nullptr);
}

void CUpdateUiHook::SetTransferPos(int pos)
{
    if (!m_transferPos)
        return;
    QMetaObject::invokeMethod(&m_context, [this, pos] { m_transferPos(pos); }, Qt::QueuedConnection);
}

void CUpdateUiHook::SetUpdatePos(int pos)
{
    m_nUpdatePos = pos;
    // The value is stored before the flag is tested, and the queued call clears the flag before
    // reading the value, so the newest position is shown: 10, 20, 30 queued early show 30 once.
    if (m_bUpdatePosQueued.exchange(true))
        return;
    QMetaObject::invokeMethod(
        &m_context,
        [this] {
            m_bUpdatePosQueued = false;
            ShowUpdatePos(m_nUpdatePos);
        },
        Qt::QueuedConnection);
}

void CUpdateUiHook::SetUpdateText(const QString& text)
{
    QMetaObject::invokeMethod(&m_context, [text] { ShowUpdateStatus(text); }, Qt::QueuedConnection);
}
