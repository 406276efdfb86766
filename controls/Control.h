#pragma once
// What every control of the library does when a screen creates it: take its
// control id and rectangle, and notify the parent window when that is one of
// the program's windows (SetParentWnd changes the window notified).
#include "platform/Wnd.h"

#include <QRect>
#include <QWidget>

namespace qx {

inline void InitControl(QWidget& widget, Wnd& wnd, int id, const QRect& rect)
{
    wnd.SetDlgCtrlID(id);
    wnd.SetParentWnd(dynamic_cast<Wnd*>(widget.parentWidget()));
    if (!rect.isNull())
        widget.setGeometry(rect);
}

// Repaints the parent's area under a control that lets the parent show
// through (the control itself is repainted with it).
inline void InvalidateParentArea(QWidget& widget)
{
    if (QWidget* parent = widget.parentWidget())
        parent->update(widget.geometry());
    else
        widget.update();
}

} // namespace qx
