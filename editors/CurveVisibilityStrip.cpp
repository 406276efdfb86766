/*
 * Builds the toggle buttons, keeps each one's check mark equal to its curve flag in the screen
 * state, and turns a click into a change of that flag. The click arrives as WM_COMMAND in
 * OnMessage, goes through Toggle, and may end in the owner redrawing the graph. The owner may be
 * null: the flag and the button still change, and only the redraw is left out.
 */
#include "editors/CurveVisibilityStrip.h"

#include "controls/BitButton.h"
#include "editors/ResponseGraph.h"
#include "editors/OutputPage.h"
#include "editors/OutputPageLayout.h"
#include "model/ScreenState.h"
#include "platform/GeometryQt.h"
#include "platform/Resources.h"
#include "res/ResourceIds.h"

#include <QKeyEvent>
#include <QPainter>

CurveVisibilityStrip::CurveVisibilityStrip(QWidget* parent) : QWidget(parent)
{
    SetDlgCtrlID(IDD);
    // Qt skips erasing the background, so paintEvent has to cover the whole strip with the bitmap.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::ClickFocus);
    m_bmBack = qx::LoadBitmapImage(IDB_CURVE_STRIP);
    for (int k = 1; k <= kButtonCount; ++k) {
        auto* button = new BitButton(this, k, qx::ToQRect(OutputPageLayout::CurveButton(k)));
        const int pressed = CurveButtonPressed(k);
        button->SetBitmaps(CurveButtonNormal(k), CurveButtonHover(k), pressed, pressed, pressed, pressed);
        button->SetCheck(IsCurveShown(k - 1));
        m_buttons[std::size_t(k - 1)] = button;
    }
}

BitButton* CurveVisibilityStrip::Button(int k) const
{
    return k >= 1 && k <= kButtonCount ? m_buttons[std::size_t(k - 1)] : nullptr;
}

void CurveVisibilityStrip::Toggle(int k)
{
    BitButton* button = Button(k);
    if (!button)
        return;
    // Button 3 checked gives shown = 0, stored for output 2; the flag is set before the redraw so
    // that the redraw can see it.
    const int shown = button->GetCheck() ? 0 : 1;
    SetCurveShown(k - 1, shown);
    button->SetCheck(shown);
    if (k - 1 != CurrentOutput() && m_pOwner)
        m_pOwner->RefreshChannel();
}

LRESULT CurveVisibilityStrip::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
        Toggle(LOWORD(wParam));
        return 0;
    }
    return qx::Wnd::OnMessage(msg, wParam, lParam);
}

void CurveVisibilityStrip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(0, 0, m_bmBack);
}

void CurveVisibilityStrip::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Escape) {
        setFocus(Qt::OtherFocusReason);
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}
