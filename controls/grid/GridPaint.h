#pragma once
// The grid's drawing primitives in the exact pixels of the classic calls:
// FillRect leaves the right and bottom edges out, a 1-px line leaves its end
// point out, and a rectangle outline covers left..right-1, top..bottom-1.
// Lines are filled rectangles, so no pen rule or antialiasing moves a pixel.
#include "platform/Display.h"

#include <QPainter>
#include <algorithm>

namespace qx::grid {

inline void FillRect(QPainter& dc, int l, int t, int r, int b, COLORREF colour)
{
    if (r > l && b > t)
        dc.fillRect(QRect(l, t, r - l, b - t), ToQColor(colour));
}

// From (x1, y1) towards (x2, y2), horizontal or vertical.
inline void Line(QPainter& dc, int x1, int y1, int x2, int y2, COLORREF colour)
{
    if (y1 == y2 && x1 != x2)
        FillRect(dc, std::min(x1, x2 + 1), y1, std::max(x1 + 1, x2), y1 + 1, colour);
    else if (x1 == x2 && y1 != y2)
        FillRect(dc, x1, std::min(y1, y2 + 1), x1 + 1, std::max(y1 + 1, y2), colour);
}

inline void FrameRect(QPainter& dc, int l, int t, int r, int b, COLORREF colour)
{
    FillRect(dc, l, t, r, t + 1, colour);
    FillRect(dc, l, b - 1, r, b, colour);
    FillRect(dc, l, t, l + 1, b, colour);
    FillRect(dc, r - 1, t, r, b, colour);
}

} // namespace qx::grid
