/*
 * Measures a font once into two base units and scales dialog units by them through MulDiv.
 */
#include "platform/DialogUnits.h"

#include "platform/Display.h"

#include <QFontMetrics>

namespace qx {

DialogUnits::DialogUnits(const QFont& font)
{
    const QFontMetrics metrics(font);
    const int letters = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // Average letter width: 52 letters 390 pixels wide give 390 / 26 = 15, then (15 + 1) / 2 = 8.
    m_baseX = (letters / 26 + 1) / 2;
    m_baseY = metrics.height();
}

int DialogUnits::X(int dlu) const
{
    return MulDiv(dlu, m_baseX, 4);
}

int DialogUnits::Y(int dlu) const
{
    return MulDiv(dlu, m_baseY, 8);
}

QRect DialogUnits::Rect(int x, int y, int width, int height) const
{
    // Position and size round separately: with a base of 7, X(2) + X(2) is 8 but X(4) is 7.
    return QRect(X(x), Y(y), X(width), Y(height));
}

QSize DialogUnits::Size(int width, int height) const
{
    return QSize(X(width), Y(height));
}

} // namespace qx
