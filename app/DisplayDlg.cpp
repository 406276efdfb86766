/*
 * Blocks the window a transfer came from until the transfer ends. ShowProgress disables that owner
 * and starts the timer, and the tick that finds g_bLongCommand zero calls HideProgress, which
 * enables it again. Both work out the owner from the same two flags, so for a reset started in a
 * dialog SetFactoryResetMode has to come before ShowProgress.
 */
#include "app/DisplayDlg.h"

#include "app/ProgramDlg.h"
#include "controls/GradientProgressCtrl.h"
#include "editors/Adv_Seting.h"
#include "editors/PublishedWindows.h"
#include "link/LinkRuntime.h"
#include "platform/DialogUnits.h"

#include <QCloseEvent>

CDisplayDlg::CDisplayDlg(QWidget* view)
    : CStandInDialog(view, IDD, 191, 50, 10, QStringLiteral("Data transmission")),
      m_pBar(new CGradientProgressCtrl(this, IDC_BAR, qx::DialogUnits(font()).Rect(22, 30, 136, 10)))
{
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setModal(false);
}

QWidget* CDisplayDlg::TransferOwner() const
{
    // This flag is tested first, so a factory reset with fromDialog 0 still picks the view.
    if (!m_nFromDialog)
        return parentWidget();
    if (m_bFactoryReset)
        return g_pAdvancedDlg;
    return g_pProgramDlg;
}

void CDisplayDlg::ShowProgress(int fromDialog)
{
    m_nFromDialog = fromDialog;
    if (QWidget* owner = TransferOwner())
        owner->setEnabled(false);
    show();
    raise();
    if (QWidget* view = parentWidget())
        move(view->mapToGlobal(view->rect().center()) - QPoint(width() / 2, height() / 2));
    SetTimer(kTickTimer, kTickMs);
}

void CDisplayDlg::HideProgress()
{
    KillTimer(kTickTimer);
    // Looked up before the flags are cleared: with both at 0 the answer would be the view, and the
    // dialog would stay disabled.
    if (QWidget* owner = TransferOwner())
        owner->setEnabled(true);
    m_nFromDialog = 0;
    m_bFactoryReset = 0;
    hide();
}

void CDisplayDlg::SetFactoryResetMode(int)
{
    m_bFactoryReset = 1;
    m_pBar->SetRange(0, 110);
    m_pBar->SetPos(0);
}

void CDisplayDlg::OnTimer(UINT id)
{
    if (id == kTickTimer && !g_bLongCommand)
        HideProgress();
}

void CDisplayDlg::closeEvent(QCloseEvent* event)
{
    event->ignore();
}
