#pragma once
// What every control of the library does when a screen creates it: take its
// control id and rectangle, and notify the parent window when that is one of
// the program's windows (SetParentWnd changes the window notified).
#include "platform/Wnd.h"

#include <QPalette>
#include <QRect>
#include <QStyle>
#include <QStyleOption>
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

// Repaints a window and every window inside it (the framework's redraw of a
// window with all its children), for a change that the children draw too,
// like the current output's frame on the strips. The widget's own update()
// is not that: the toolkit leaves an opaque child's area (a page) out of the
// parent's repaint, and with it every child stacked over that child (the
// strips over the output page), which keep what they showed before.
// Separate windows (dialogs parented to the window) are left alone.
inline void RedrawWindow(QWidget& window)
{
    window.update();
    QList<QWidget*> pending = window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    while (!pending.isEmpty()) {
        QWidget* child = pending.takeLast();
        if (child->isWindow())
            continue;
        child->update();
        pending += child->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    }
}

// A control's own enabled state, which alone chooses its look: disabling a
// page or a dialog (a transfer does) blocks input but greys nothing in it.
// QWidget::isEnabled() and the palette's current group follow the ancestors.
inline bool IsOwnEnabled(const QWidget& widget)
{
    return !widget.testAttribute(Qt::WA_ForceDisabled);
}

// The widget's palette in the colour group of its own enabled state.
inline QPalette OwnLookPalette(const QWidget& widget)
{
    QPalette palette = widget.palette();
    if (!IsOwnEnabled(widget))
        palette.setCurrentColorGroup(QPalette::Disabled);
    else if (palette.currentColorGroup() == QPalette::Disabled)
        palette.setCurrentColorGroup(!widget.isVisible() || widget.isActiveWindow() ? QPalette::Active
                                                                                     : QPalette::Inactive);
    return palette;
}

// A style option of the widget as its own enabled state shows it.
inline void InitOwnLookOption(QStyleOption& option, const QWidget& widget)
{
    option.initFrom(&widget);
    option.palette = OwnLookPalette(widget);
    option.state.setFlag(QStyle::State_Enabled, IsOwnEnabled(widget));
}

} // namespace qx
