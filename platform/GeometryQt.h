#pragma once
// Conversions between the plain geometry types and Qt's, for drawing code.
#include "platform/Geometry.h"

#include <QPoint>
#include <QRect>
#include <QSize>

namespace qx {

inline QRect ToQRect(const CRect& r) { return QRect(r.left, r.top, r.Width(), r.Height()); }
inline CRect FromQRect(const QRect& r) { return CRect(r.x(), r.y(), r.x() + r.width(), r.y() + r.height()); }
inline QPoint ToQPoint(const CPoint& p) { return QPoint(p.x, p.y); }
inline CPoint FromQPoint(const QPoint& p) { return CPoint(p.x(), p.y()); }
inline QSize ToQSize(const CSize& s) { return QSize(s.cx, s.cy); }
inline CSize FromQSize(const QSize& s) { return CSize(s.width(), s.height()); }

} // namespace qx
