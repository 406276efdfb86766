/*
 * Places, masks and closes the program's frameless window. Resizes and window-state changes both
 * lead to OnSize(), which has ApplyShape() fit the mask and the child area to the new size. A new
 * primary screen, a new geometry of the watched screen and WM_DISPLAYCHANGE all lead to
 * OnDisplayChange(). Closing first closes the documents, once, and then leaves the frame's
 * deletion to the event loop.
 */
#include "app/MainFrame.h"

#include "app/DocTemplate.h"
#include "app/QuorixApp.h"
#include "model/SharedGlobals.h"
#include "platform/CheckedFile.h"
#include "res/SharedLooks.h"

#include <QBuffer>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QWindow>
#include <cerrno>

QPoint CenterWindowPos(const QSize& window, const QRect& screen, const QRect& available)
{
    // Right and bottom edges are exclusive, as the desktop's rectangles have them.
    const auto place = [](int size, int low, int high, int availLow, int availHigh) {
        // A width of 1254 on a 1920 screen gives 960 - 627 = 333. On a 1024 screen it gives 512 -
        // 627 = -115, which the first test below raises to the available edge 0.
        int pos = (low + high) / 2 - size / 2;
        if (pos < availLow)
            pos = availLow;
        else if (pos + size > availHigh)
            pos = availHigh - size;
        return pos;
    };
    return {place(window.width(), screen.left(), screen.left() + screen.width(), available.left(),
                  available.left() + available.width()),
            place(window.height(), screen.top(), screen.top() + screen.height(), available.top(),
                  available.top() + available.height())};
}

MainFrame::MainFrame() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), m_pClient(new QWidget(this))
{
    setWindowTitle(g_strAppTitle);
    setFixedSize(kWidth, kHeight);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(CenterWindowPos(size(), screen->geometry(), screen->availableGeometry()));
    ApplyShape();

    // Until it is shown the frame belongs to the primary screen.
    connect(qApp, &QGuiApplication::primaryScreenChanged, this, [this] { OnDisplayChange(); });
    WatchScreen(QGuiApplication::primaryScreen());
}

MainFrame::~MainFrame() = default;

QRect MainFrame::VisibleRect() const
{
    return rect().adjusted(kEdge, kEdge, -kEdge, -kEdge);
}

LRESULT MainFrame::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_SYSCOMMAND:
        OnSysCommand(wParam);
        return 0;
    case WM_DISPLAYCHANGE:
        return OnDisplayChange();
    default:
        return qx::Wnd::OnMessage(msg, wParam, lParam);
    }
}

void MainFrame::OnSysCommand(WPARAM command)
{
    // Windows uses the low four bits of a system command internally, so they are masked off before
    // the comparison.
    switch (command & SC_TYPEMASK) {
    case SC_MINIMIZE: showMinimized(); break;
    case SC_RESTORE: showNormal(); break;
    case SC_CLOSE: close(); break;
    default: break;
    }
}

LRESULT MainFrame::OnDisplayChange()
{
    // The resize this causes passes through OnSize(), so the mask follows: the visible part
    // becomes 1250 x 702.
    setFixedSize(kWidth, kDisplayChangeHeight);
    move(0, 0);
    raise();
    show();
    return 1;
}

bool MainFrame::SaveVisibleImage(const QString& path, int* error)
{
    QByteArray png;
    QBuffer buffer(&png);
    // The picture is encoded in memory first, so a failed grab or encoding leaves an existing file
    // untouched. Such a failure has no errno of its own and is reported as EIO.
    if (!buffer.open(QIODevice::WriteOnly) || !grab(VisibleRect()).save(&buffer, "PNG")) {
        if (error)
            *error = EIO;
        return false;
    }
    return qx::WriteFileChecked(path, png, error);
}

// Closing by any route closes the document (view, child frame, document) and
// then the frame; the event loop ends when the frame is gone.
void MainFrame::closeEvent(QCloseEvent* event)
{
    event->accept();
    // A further close event can arrive before the deferred deletion; it must not close the
    // documents or schedule the deletion again.
    if (m_bClosing)
        return;
    m_bClosing = true;
    if (MultiDocTemplate* docTemplate = AfxGetApp()->m_pDocTemplate.get())
        docTemplate->CloseAllDocuments();
    // Deleting the frame at once would destroy it inside its own event handler.
    deleteLater();
}

void MainFrame::OnSize(UINT type)
{
    if (type == SIZE_RESTORED || type == SIZE_MAXIMIZED)
        setWindowTitle(g_strAppTitle);
    ApplyShape();
}

UINT MainFrame::SizeType() const
{
    // Tested first because Qt can report a window as minimised and maximised together.
    if (isMinimized())
        return SIZE_MINIMIZED;
    return isMaximized() ? SIZE_MAXIMIZED : SIZE_RESTORED;
}

void MainFrame::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    OnSize(SizeType());
}

void MainFrame::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        OnSize(SizeType());
}

void MainFrame::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The native window may not exist before the first show, so its screen can be followed only
    // from here. The flag keeps later shows from connecting again.
    if (m_bWindowWatched || !windowHandle())
        return;
    m_bWindowWatched = true;
    connect(windowHandle(), &QWindow::screenChanged, this, [this](QScreen* screen) { WatchScreen(screen); });
    WatchScreen(windowHandle()->screen());
}

// The mask and the child area follow the frame's size; a frame too small
// for the edge keeps its full rectangle.
void MainFrame::ApplyShape()
{
    const QRect visible = VisibleRect();
    if (visible.isValid())
        setMask(QRegion(visible));
    else
        clearMask();
    m_pClient->setGeometry(visible.isValid() ? visible : rect());
}

void MainFrame::WatchScreen(QScreen* screen)
{
    // Only one screen is watched at a time. Without this, a change on a screen the frame has left
    // would still move it. A null screen leaves none watched.
    disconnect(m_screenWatch);
    if (screen)
        m_screenWatch = connect(screen, &QScreen::geometryChanged, this, [this] { OnDisplayChange(); });
}
