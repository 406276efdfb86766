#include "app/PlaceholderView.h"

#include "app/ChildFrm.h"
#include "app/MainFrm.h"
#include "model/SharedGlobals.h"
#include "platform/Resources.h"
#include "res/ResourceIds.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

namespace {

CMainFrame* MainFrameOf(QWidget* widget)
{
    return dynamic_cast<CMainFrame*>(widget->window());
}

// Under Wayland a client cannot place its own window: the compositor moves it.
bool CompositorMovesWindows()
{
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

} // namespace

CFrameButton::CFrameButton(QWidget* parent, int normalBitmap, int activeBitmap)
    : QAbstractButton(parent), m_normal(qx::LoadBitmap(normalBitmap)), m_active(qx::LoadBitmap(activeBitmap))
{
    setFixedSize(m_normal.size());
    setAttribute(Qt::WA_Hover);
}

void CFrameButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, isDown() || underMouse() ? m_active : m_normal);
}

CPlaceholderView::CPlaceholderView(CChildFrame* frame, CPelionDoc* document)
    : CView(frame, document),
      m_bmpBackCn(qx::LoadBitmap(IDB_VIEW_BACK)),
      m_bmpBackEn(qx::LoadBitmap(IDB_VIEW_BACK)),
      m_btnMinimize(new CFrameButton(this, IDB_MINIMIZE, IDB_MINIMIZE_HOVER)),
      m_btnClose(new CFrameButton(this, IDB_CLOSE, IDB_CLOSE_HOVER))
{
    setGeometry(0, 0, kWidth, kHeight);
    m_btnMinimize->move(kMinimizePos);
    m_btnClose->move(kClosePos);
    connect(m_btnMinimize, &QAbstractButton::clicked, this, [this] { OnMinimize(); });
    connect(m_btnClose, &QAbstractButton::clicked, this, [this] { OnClose(); });
}

void CPlaceholderView::OnInitialUpdate()
{
    GetParentFrame()->ShrinkTo(size());
    window()->setWindowTitle(g_strAppTitle);
}

void CPlaceholderView::OnMinimize()
{
    qx::PostMessage(MainFrameOf(this), WM_SYSCOMMAND, SC_MINIMIZE, 0);
}

void CPlaceholderView::OnClose()
{
    qx::SendMessage(MainFrameOf(this), WM_SYSCOMMAND, SC_CLOSE, 0);
}

void CPlaceholderView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, g_bChinese ? m_bmpBackCn : m_bmpBackEn);
}

// Dragging the background moves the main frame with the pointer. The buttons
// take their own presses, so they never start a drag.
void CPlaceholderView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
        return;
    if (CompositorMovesWindows()) {
        if (QWindow* handle = window()->windowHandle())
            handle->startSystemMove();
        return;
    }
    m_bDragging = true;
    m_ptDrag = mapTo(window(), event->position().toPoint());
}

void CPlaceholderView::mouseMoveEvent(QMouseEvent* event)
{
    if (m_bDragging)
        window()->move(event->globalPosition().toPoint() - m_ptDrag);
}

void CPlaceholderView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_bDragging = false;
}
