#pragma once
// Dialog units: the layout unit of dialog templates, a quarter of the
// font's average character width across and an eighth of its height down.
#include <QFont>
#include <QRect>

namespace qx {

class DialogUnits {
public:
    // The base units of a dialog font: baseX = (width of "A..Za..z" / 26 + 1) / 2
    // and baseY = the font's height, in pixels.
    explicit DialogUnits(const QFont& font);
    DialogUnits(int baseX, int baseY) : m_baseX(baseX), m_baseY(baseY) {}

    int BaseX() const { return m_baseX; }
    int BaseY() const { return m_baseY; }

    // Dialog units to pixels, rounded to the nearest pixel.
    int X(int dlu) const;
    int Y(int dlu) const;
    QRect Rect(int x, int y, int width, int height) const;
    QSize Size(int width, int height) const;

private:
    int m_baseX;
    int m_baseY;
};

} // namespace qx
