/*
 * Paints the button from its current size and its own enabled state, back to front: face, edge,
 * caption, arrow, with one ink for the last two.
 */
#include "controls/DropBtn.h"

#include "controls/Control.h"
#include "controls/PaintHelpers.h"
#include "controls/TextFormat.h"

#include <QPainterPath>

using namespace qx;

DropBtn::DropBtn(QWidget* parent, int id, const QRect& rect) : DropDownButton(parent, id, rect) {}

DropBtn::~DropBtn() = default;

void DropBtn::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const CRect client = FromQRect(rect());
    FillSolidRect(p, client, GetSysColor(COLOR_BTNFACE));
    Draw3dRect(p, client, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW));

    const COLORREF ink = GetSysColor(IsOwnEnabled(*this) ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
    p.setPen(ToQColor(ink));
    p.setFont(font());
    // At width 100 the caption gets x 4 to 84, ending where the arrow's strip begins; below width
    // 20 the limit of 0 prevents a negative width.
    qx::DrawText(p, QRect(4, 0, std::max(0, width() - kArrowWidth - 4), height()), text(),
                 DT_SINGLELINE | DT_LEFT | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);

    // The arrow: a filled triangle centred in the right 16 pixels.
    const double centreX = width() - kArrowWidth / 2.0;
    const double centreY = height() / 2.0;
    QPainterPath arrow;
    arrow.moveTo(centreX - 4, centreY - 2);
    arrow.lineTo(centreX + 4, centreY - 2);
    arrow.lineTo(centreX, centreY + 2);
    arrow.closeSubpath();
    // Turned on last, so it smooths only the triangle's slanted sides.
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(arrow, ToQColor(ink));
}
