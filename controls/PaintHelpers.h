#pragma once
// The framework's solid fills and three-dimensional frames in COLORREF
// colours, for controls that draw themselves. Right and bottom edges are
// exclusive; an empty rectangle draws nothing.
#include "platform/Display.h"
#include "platform/Geometry.h"
#include "platform/GeometryQt.h"

#include <QPainter>

namespace qx {

inline void FillSolidRect(QPainter& p, const CRect& r, COLORREF colour)
{
    if (!r.IsRectEmpty())
        p.fillRect(ToQRect(r), ToQColor(colour));
}

// Top and left lines in one colour, right and bottom lines in the other.
inline void Draw3dRect(QPainter& p, const CRect& r, COLORREF topLeft, COLORREF bottomRight)
{
    FillSolidRect(p, CRect(r.left, r.top, r.right - 1, r.top + 1), topLeft);
    FillSolidRect(p, CRect(r.left, r.top, r.left + 1, r.bottom - 1), topLeft);
    FillSolidRect(p, CRect(r.right - 1, r.top, r.right, r.bottom), bottomRight);
    FillSolidRect(p, CRect(r.left, r.bottom - 1, r.right, r.bottom), bottomRight);
}

} // namespace qx
