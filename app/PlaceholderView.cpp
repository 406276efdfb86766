/*
 * Draws the background and the link panel, and turns mouse input into window moves, minimise and
 * close requests. The link's callback and the blink timer only change the blink state and ask for
 * a repaint; paintEvent then reads the link's display afresh and lets DecideLinkPanel choose the
 * colours and places. The link is created in OnInitialUpdate, so painting and exiting both cope
 * with having none.
 */
#include "app/PlaceholderView.h"

#include "app/ChildFrm.h"
#include "app/MainFrm.h"
#include "app/PelionDoc.h"
#include "model/SharedGlobals.h"
#include "platform/Resources.h"
#include "res/Palette.h"
#include "res/ResourceIds.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

namespace {

// Null when the top-level window is not a CMainFrame.
CMainFrame* MainFrameOf(QWidget* widget)
{
    return dynamic_cast<CMainFrame*>(widget->window());
}

// Under Wayland a client cannot place its own window: the compositor moves it.
bool CompositorMovesWindows()
{
    // A prefix test, so variants such as "wayland-egl" match too.
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

// The link panel, centred on the background.
constexpr QRect kLinkPanel{425, 300, 400, 104};

QFont PanelFont(int pixelSize, bool bold)
{
    QFont font(g_bChinese ? QStringLiteral("WenQuanYi Zen Hei") : QStringLiteral("Liberation Sans"));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

} // namespace

LinkPanelLook DecideLinkPanel(const CProgramLink::Display& display, bool blinkPhaseOn)
{
    const QRect panel = kLinkPanel;
    LinkPanelLook look;
    look.panel = panel;
    // Offsets are from the panel's corner: the lamp lands at (453, 330), and the texts run from x
    // = 481 for 324 pixels to 805, 20 short of the panel's right edge at 825.
    look.lamp = QRect(panel.left() + 28, panel.top() + 30, 14, 14);
    look.statusRect = QRect(panel.left() + 56, panel.top() + 20, panel.width() - 76, 34);
    look.presetRect = QRect(panel.left() + 56, panel.top() + 58, panel.width() - 76, 26);
    // A blinking status stays readable in its off phase: only dimmer.
    const bool off = display.blink && !blinkPhaseOn;
    // A steady status gets the lit colour whatever the phase; a blinking one alternates between
    // warning and groove.
    look.lampColor = off ? qx::pal::kGroove : display.blink ? qx::pal::kWarning : qx::pal::kLampOn;
    look.statusColor = off ? qx::pal::kTextDim : qx::pal::kText;
    look.status = display.status;
    look.preset = display.preset;
    return look;
}

CFrameButton::CFrameButton(QWidget* parent, int normalBitmap, int activeBitmap)
    : QAbstractButton(parent), m_normal(qx::LoadBitmap(normalBitmap)), m_active(qx::LoadBitmap(activeBitmap))
{
    setFixedSize(m_normal.size());
    // Has Qt repaint the button when the pointer enters or leaves, which the underMouse() test in
    // paintEvent relies on.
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
    m_blink.setInterval(kBlinkMs);
    connect(&m_blink, &QTimer::timeout, this, [this] {
        m_bBlinkOn = !m_bBlinkOn;
        update(kLinkPanel);
    });
}

CPlaceholderView::~CPlaceholderView()
{
    ExitLink();
}

void CPlaceholderView::OnInitialUpdate()
{
    GetParentFrame()->ShrinkTo(size());
    window()->setWindowTitle(g_strAppTitle);
    if (CProgramLink::IsEnabled() && GetDocument()) {
        // The callback tests m_pLink because the pointer is still null while the link is being
        // constructed. Each change restarts the phase lit, so a new status is first seen at full
        // brightness for a whole interval.
        m_pLink = std::make_unique<CProgramLink>(GetDocument()->GetKTVData(), [this] {
            m_bBlinkOn = true;
            if (m_pLink && m_pLink->GetDisplay().blink)
                m_blink.start();
            else
                m_blink.stop();
            update(kLinkPanel);
        });
        // Started before the link, so that a callback during Start() can still stop the timer; in
        // the other order this line would set it going again.
        m_blink.start();
        m_pLink->Start();
    }
}

void CPlaceholderView::ExitLink()
{
    // The pointer is kept after the exit, so closing and then destroying the view calls Exit()
    // twice on the same link.
    if (m_pLink)
        m_pLink->Exit();
}

void CPlaceholderView::OnMinimize()
{
    qx::PostMessage(MainFrameOf(this), WM_SYSCOMMAND, SC_MINIMIZE, 0);
}

void CPlaceholderView::OnClose()
{
    ExitLink();
    qx::SendMessage(MainFrameOf(this), WM_SYSCOMMAND, SC_CLOSE, 0);
}

void CPlaceholderView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, g_bChinese ? m_bmpBackCn : m_bmpBackEn);
    if (!m_pLink)
        return;
    const LinkPanelLook look = DecideLinkPanel(m_pLink->GetDisplay(), m_bBlinkOn);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QColor(qx::pal::kBevelLight));
    painter.setBrush(QColor(qx::pal::kPanel));
    // The half-pixel inset centres the one-pixel outline on whole pixels, keeping its straight
    // edges sharp.
    painter.drawRoundedRect(QRectF(look.panel).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(look.lampColor));
    painter.drawEllipse(look.lamp);
    painter.setPen(QColor(look.statusColor));
    painter.setFont(PanelFont(22, true));
    painter.drawText(look.statusRect, Qt::AlignLeft | Qt::AlignVCenter, look.status);
    painter.setPen(QColor(qx::pal::kTextDim));
    painter.setFont(PanelFont(16, false));
    painter.drawText(look.presetRect, Qt::AlignLeft | Qt::AlignVCenter, look.preset);
}

// Dragging the background moves the main frame with the pointer. The buttons
// take their own presses, so they never start a drag.
void CPlaceholderView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
        return;
    if (CompositorMovesWindows()) {
        // The compositor takes over the drag, so m_bDragging stays false and mouseMoveEvent does
        // nothing.
        if (QWindow* handle = window()->windowHandle())
            handle->startSystemMove();
        return;
    }
    m_bDragging = true;
    m_ptDrag = mapTo(window(), event->position().toPoint());
}

void CPlaceholderView::mouseMoveEvent(QMouseEvent* event)
{
    // Subtracting the grabbed point keeps it under the pointer: grabbed at (100, 50) with the
    // pointer now at (900, 400), the window goes to (800, 350).
    if (m_bDragging)
        window()->move(event->globalPosition().toPoint() - m_ptDrag);
}

void CPlaceholderView::mouseReleaseEvent(QMouseEvent* event)
{
    // Releasing another button leaves the drag running.
    if (event->button() == Qt::LeftButton)
        m_bDragging = false;
}
