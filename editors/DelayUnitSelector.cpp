/*
 * Turns a click on one of the lamps into an exclusive choice and reports it to the parent. The
 * click comes in as WM_COMMAND, OnMessage works out the unit from the control id, and Choose
 * updates the lamps and posts the result. SetLit alone changes one lamp and leaves the others as
 * they are, so a caller of the public setters has to put the old lamp out itself.
 */
#include "editors/DelayUnitSelector.h"

#include "controls/BitButton.h"
#include "editors/OutputPageLayout.h"
#include "platform/GeometryQt.h"
#include "platform/Resources.h"
#include "res/ResourceIds.h"

#include <QPainter>

DelayUnitSelector::DelayUnitSelector(QWidget* parent) : QWidget(parent)
{
    SetDlgCtrlID(IDC_DELAY_SELECTOR);
    SetParentWnd(dynamic_cast<qx::Wnd*>(parent));
    resize(OutputPageLayout::kDelaySelector.Width(), OutputPageLayout::kDelaySelector.Height());
    setFocusPolicy(Qt::ClickFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_pmBackground = qx::LoadBitmap(IDB_DELAY_UNIT_BACK);
    for (int u = 0; u < kUnits; ++u) {
        // The ids run on from IDC_DELAY_MS in unit order, which OnMessage relies on; the lamp must
        // exist before SetLit gives it bitmaps.
        m_pLamp[std::size_t(u)] = new BitButton(this, IDC_DELAY_MS + u, qx::ToQRect(OutputPageLayout::DelayLamp(u)));
        SetLit(u, FALSE);
    }
}

DelayUnitSelector::~DelayUnitSelector() = default;

BitButton* DelayUnitSelector::Lamp(int unit) const
{
    return unit >= 0 && unit < kUnits ? m_pLamp[std::size_t(unit)] : nullptr;
}

void DelayUnitSelector::SetLit(int unit, BOOL lit)
{
    m_bLit[std::size_t(unit)] = lit ? TRUE : FALSE;
    // Lit: green, blue under the pointer, dark pressed; unlit the other way round.
    const UINT normal = lit ? IDB_DELAY_LAMP_ON : IDB_DELAY_LAMP_OFF;
    const UINT pressed = lit ? IDB_DELAY_LAMP_OFF : IDB_DELAY_LAMP_ON;
    m_pLamp[std::size_t(unit)]->SetBitmaps(normal, IDB_DELAY_LAMP_HOVER, pressed, normal, IDB_DELAY_LAMP_HOVER,
                                           pressed);
}

void DelayUnitSelector::Choose(int unit)
{
    SetLit(unit, TRUE);
    for (int other = 0; other < kUnits; ++other) {
        if (other != unit && m_bLit[std::size_t(other)])
            SetLit(other, FALSE);
    }
    // Posted once the flags are settled. A click on the centimetre lamp is unit 1 and is reported
    // as 2.
    qx::PostMessage(GetParentWnd(), WM_CHOICE_CHANGED, WPARAM(GetDlgCtrlID()), LPARAM(unit + 1));
}

LRESULT DelayUnitSelector::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_COMMAND) {
        const int unit = LOWORD(wParam) - IDC_DELAY_MS;
        if (unit >= 0 && unit < kUnits)
            Choose(unit);
        return 0;
    }
    return Wnd::OnMessage(msg, wParam, lParam);
}

BOOL DelayUnitSelector::PreTranslateMessage(qx::MSG* pMsg)
{
    if (pMsg->message != WM_KEYDOWN || (pMsg->wParam != VK_RETURN && pMsg->wParam != VK_ESCAPE))
        return FALSE;
    setFocus(Qt::OtherFocusReason);
    return TRUE;
}

void DelayUnitSelector::paintEvent(QPaintEvent*)
{
    QPainter(this).drawPixmap(0, 0, m_pmBackground);
}
