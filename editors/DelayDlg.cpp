/*
 * Keeps the lit flags and paints a flat panel with a square for each lamp.
 */
#include "editors/DelayDlg.h"

#include "editors/OutputPageLayout.h"
#include "platform/GeometryQt.h"
#include "res/Palette.h"

#include <QPainter>

CDelayDlg::CDelayDlg(QWidget* parent) : QWidget(parent)
{
    SetDlgCtrlID(IDC_DELAY_SELECTOR);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CDelayDlg::SetLit(int unit, BOOL lit)
{
    // Any nonzero value is stored as TRUE; unit is not checked and must be 0 to 2.
    m_bLit[unit] = lit ? TRUE : FALSE;
    update();
}

void CDelayDlg::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QColor::fromRgb(qx::pal::kPanel));
    for (int u = 0; u < 3; ++u)
        p.fillRect(qx::ToQRect(OutputPageLayout::DelayLamp(u)), QColor::fromRgb(qx::pal::kGroove));
}
