/*
 * Lays a cell's text over the cell and takes itself away again on mouse, key or focus events.
 * Create ties the tip to its parent and installs the event filter; until then Show does nothing.
 * Show turns client-area rectangles into the tip's own coordinates, which eventFilter and
 * paintEvent then use. Mouse events that hit the tip itself are sent on to the client area by
 * PassOn.
 */
#include "controls/grid/TitleTip.h"

#include "controls/TextFormat.h"
#include "controls/grid/GridCtrl.h"
#include "platform/GeometryQt.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

TitleTip::TitleTip() : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
}

TitleTip::~TitleTip() = default;

QWidget* TitleTip::ClientArea() const
{
    if (auto* grid = dynamic_cast<GridCtrl*>(m_pParentWnd.data()))
        return grid->viewport();
    return m_pParentWnd;
}

BOOL TitleTip::Create(QWidget* parent)
{
    if (!parent)
        return FALSE;
    m_pParentWnd = parent;
    // A window of its own over the grid, which owns it.
    setParent(parent, Qt::ToolTip | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_ShowWithoutActivating);
    installEventFilter(this);
    parent->installEventFilter(this);
    // The viewport receives the mouse events over the cells itself, so a filter on the grid alone
    // would miss them.
    if (QWidget* client = ClientArea(); client && client != parent)
        client->installEventFilter(this);
    hide();
    return TRUE;
}

void TitleTip::Show(CRect titleRect, const QString& text, int xOffset, const CRect* hoverRect,
                     const qx::LogFont* font)
{
    if (titleRect.IsRectEmpty() || isVisible() || !QApplication::focusWidget() || !m_pParentWnd)
        return;
    const CRect hover = hoverRect ? *hoverRect : titleRect;
    // Stored before the width test, so GetHoverRect and GetText can describe a tip that was not
    // shown.
    m_rectHover = hover;
    // The tip's origin is the corner of titleRect: with that at (40, 60), a hover rectangle
    // starting at (30, 60) starts at (-10, 0) here.
    m_rectHover.OffsetRect(-titleRect.left, -titleRect.top);
    if (font) {
        m_font = qx::MakeFont(*font);
    } else if (auto* grid = dynamic_cast<GridCtrl*>(m_pParentWnd.data())) {
        m_font = grid->OnGetFont();
    } else {
        m_font = m_pParentWnd->font();
    }
    m_text = QStringLiteral(" ") + text + QStringLiteral(" ");
    // The two added blanks count: in a cell 60 wide with xOffset 2, a width of 56 shows nothing
    // and 57 opens the tip.
    const int width = QFontMetrics(m_font).horizontalAdvance(m_text);
    // Only a text the cell cuts off is shown.
    if (width <= titleRect.Width() - 2 * xOffset)
        return;
    m_rectTitle = CRect(0, 0, width, titleRect.Height());
    const QPoint at = ClientArea()->mapToGlobal(QPoint(titleRect.left, titleRect.top));
    setGeometry(at.x(), at.y(), width, titleRect.Height());
    show();
    raise();
}

void TitleTip::Hide()
{
    hide();
}

void TitleTip::PassOn(QMouseEvent* event)
{
    QWidget* target = ClientArea();
    if (!target)
        return;
    // The event's own position may be relative to the tip, so the local one is worked out anew
    // from the global one.
    const QPointF local = target->mapFromGlobal(event->globalPosition());
    QMouseEvent copy(event->type(), local, event->globalPosition(), event->button(), event->buttons(),
                     event->modifiers());
    QApplication::sendEvent(target, &copy);
}

bool TitleTip::eventFilter(QObject* watched, QEvent* event)
{
    if (!isVisible())
        return false;
    switch (event->type()) {
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint inTip = mapFromGlobal(mouse->globalPosition().toPoint());
        if (m_rectHover.PtInRect(qx::FromQPoint(inTip)))
            return false;
        // Hiding comes before PassOn because the copy runs through this filter again on its way to
        // the client area, where a hidden tip lets it by.
        Hide();
        if (watched == this) {
            PassOn(mouse);
            return true;
        }
        return false;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        Hide();
        if (watched == this) {
            PassOn(static_cast<QMouseEvent*>(event));
            return true;
        }
        return false;
    case QEvent::KeyPress:
    case QEvent::FocusOut:
        Hide();
        return false;
    default:
        return false;
    }
}

void TitleTip::paintEvent(QPaintEvent*)
{
    QPainter dc(this);
    dc.fillRect(rect(), qx::ToQColor(qx::GetSysColor(COLOR_INFOBK)));
    dc.setFont(m_font);
    dc.setPen(qx::ToQColor(qx::GetSysColor(COLOR_INFOTEXT)));
    qx::DrawText(dc, qx::ToQRect(m_rectTitle), m_text, DT_SINGLELINE | DT_NOPREFIX | DT_VCENTER);
    dc.setPen(Qt::black);
    dc.setBrush(Qt::NoBrush);
    // The outline reaches one pixel past the given width and height, hence the -1 to keep its
    // right and bottom edges inside.
    dc.drawRect(rect().adjusted(0, 0, -1, -1));
}
