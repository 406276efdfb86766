/*
 * Shows a small window while the device is busy, and follows the work by polling g_bLongCommand on
 * a timer. ShowProgress disables the window the transfer came from and starts the timer; Tick
 * blinks the text until the flag clears and then calls HideProgress, which enables the windows
 * again and gives back activation and focus. For a factory reset, SetFactoryResetMode must come
 * before ShowProgress, which picks its texts and the owner by that mode. HideProgress clears the
 * mode, so it has to be set for each reset.
 */
#include "app/TransferProgressDlg.h"

#include "app/MachinePresetDlg.h"
#include "controls/FontStatic.h"
#include "controls/GradientProgressCtrl.h"
#include "editors/AdvancedDlg.h"
#include "editors/PublishedWindows.h"
#include "link/LinkRuntime.h"
#include "model/SharedGlobals.h"
#include "platform/Display.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPainter>
#include <algorithm>
#include <utility>

TransferProgressDlg::TransferProgressDlg(QWidget* view)
    : ShellDialog(view, {IDD, 191, 50, 10, false, true},
                   Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint)
{
    setModal(false);
    const qx::DialogUnits du = Units();
    setWindowTitle(QStringLiteral("Data transmission"));
    m_pText = new FontStatic(this, IDC_TEXT, du.Rect(22, 10, 136, 12));
    m_pBar = new GradientProgressCtrl(this, IDC_BAR, du.Rect(22, 30, 136, 10));

    // The framework's initial-dialog step, done at once: the view hides the
    // window right after creating it.
    m_pText->SetFontStyle(QString(), 18, kNavy, FontStatic::kRegular | FontStatic::kAlignCentre);
    m_pText->SetBkColor(kTextBackColor);
}

QWidget* TransferProgressDlg::TransferOwner() const
{
    // The two dialogs are reached through published pointers. When the result is null,
    // ShowProgress disables nothing and still shows the window.
    if (!m_nFromDialog)
        return parentWidget();
    if (m_bFactoryReset)
        return g_pAdvancedDlg;
    return g_pMachinePresetDlg;
}

void TransferProgressDlg::ShowProgress(int fromDialog)
{
    m_nFromDialog = fromDialog;
    m_bBlink = 0;
    if (m_bFactoryReset) {
        m_pText->SetText(LangText(QStringLiteral("正在恢复出厂设置"), QStringLiteral("Load factory defaults")));
        setWindowTitle(LangText(QStringLiteral("高级"), QStringLiteral("Advanced")));
    } else {
        m_pText->SetText(LangText(m_strTransferCn, m_strTransferEn));
        setWindowTitle(LangText(QStringLiteral("数据传输"), QStringLiteral("Data transmission")));
    }
    if (QWidget* owner = TransferOwner()) {
        // The focus is read before the owner is disabled, because Qt takes it away from a disabled
        // widget. It is kept only when it is the owner or lies inside it.
        QWidget* focus = owner->window()->focusWidget();
        if (focus && focus != owner && !owner->isAncestorOf(focus))
            focus = nullptr;
        // A window disabled twice keeps the focus it had the first time.
        const bool again = std::any_of(m_disabled.begin(), m_disabled.end(),
                                       [owner](const Disabled& d) { return d.window == owner; });
        if (!again)
            m_disabled.push_back({owner, focus});
        owner->setEnabled(false);
    }
    show();
    raise();
    if (QWidget* view = parentWidget())
        move(view->mapToGlobal(view->rect().center()) - QPoint(width() / 2, height() / 2));
    SetTimer(kTickTimer, kTickMs);
}

void TransferProgressDlg::HideProgress()
{
    KillTimer(kTickTimer);
    for (const Disabled& d : m_disabled) {
        if (d.window)
            d.window->setEnabled(true);
    }
    // The list is emptied before the hide and activation calls, so a ShowProgress reached from
    // their events starts a new list and its entries are not lost.
    const std::vector<Disabled> enabled = std::exchange(m_disabled, {});
    m_nFromDialog = 0;
    m_bFactoryReset = 0;
    // Showing took the activation: the window the transfer came from gets it
    // back (the most recent transfer's last), and its control the focus.
    const bool wasActive = isActiveWindow() || !QApplication::activeWindow();
    // Activation is checked before this call, since a hidden window can no longer be the active
    // one.
    hide();
    for (const Disabled& d : enabled) {
        if (!d.window)
            continue;
        if (d.focus && d.focus->isVisible() && d.focus->isEnabled())
            d.focus->setFocus(Qt::OtherFocusReason);
        if (!d.window->isVisible())
            continue;
        // Each visible window overwrites the last, so the one disabled most recently remains the
        // target for event().
        m_returnTo = d.window->window();
        if (wasActive)
            d.window->activateWindow();
    }
}

bool TransferProgressDlg::event(QEvent* event)
{
    // Activation can still arrive after the window is hidden; it is passed on so that the keyboard
    // does not stay with an invisible window.
    if (event->type() == QEvent::WindowActivate && !isVisible() && m_returnTo && m_returnTo->isVisible())
        m_returnTo->activateWindow();
    return ShellDialog::event(event);
}

void TransferProgressDlg::SetFactoryResetMode(int)
{
    // The argument is not used: any call switches the mode on.
    m_bFactoryReset = 1;
    m_pBar->SetRange(0, kResetRange);
    m_pBar->SetPos(0);
}

void TransferProgressDlg::Tick()
{
    const int upper = m_pBar->GetUpper();
    if (g_bLongCommand) {
        // ShowProgress sets the flag to 0, so the first tick shows navy and the second red.
        m_bBlink = !m_bBlink;
        m_pText->SetTextColor(m_bBlink ? kNavy : kRed);
        if (m_bFactoryReset) {
            // The device gives no progress of a reset: the bar creeps up to
            // just short of full while it works.
            m_nTickCount = m_pBar->GetPos();
            // With an upper end of 100 the bar goes from 97 to 98 and then stays at 98 until the
            // flag clears.
            if (m_nTickCount < upper - 2)
                ++m_nTickCount;
            m_pBar->SetPos(m_nTickCount);
        }
        return;
    }
    if (!m_bFactoryReset) {
        m_pText->SetText(LangText(QStringLiteral("数据传输结束"), QStringLiteral("End of data transmission")));
        HideProgress();
        return;
    }
    // The reset is done: the full bar shows for a while before the window ends.
    if (m_nTickCount > upper + 10) {
        m_pText->SetText(LangText(QStringLiteral("恢复出厂设置成功"), QStringLiteral("Load factory default success")));
        HideProgress();
    } else if (m_nTickCount < upper) {
        m_nTickCount = upper;
        m_pBar->SetPos(upper);
    } else {
        // Counts past the end to hold the full bar. With an upper end of 100 and a count of 98,
        // the first tick after the reset sets 100, the next eleven count to 111, and the one after
        // that, finding more than 110, closes the window.
        ++m_nTickCount;
    }
}

void TransferProgressDlg::OnTimer(UINT id)
{
    if (id == kTickTimer)
        Tick();
}

void TransferProgressDlg::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), qx::ToQColor(kBackColor));
}

void TransferProgressDlg::closeEvent(QCloseEvent* event)
{
    // The user cannot close the window, because only HideProgress stops the timer and enables the
    // disabled windows again.
    event->ignore();
}
