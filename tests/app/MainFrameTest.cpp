// The main frame's placement, system commands and display change, and the
// main view's dragging and its minimise and close buttons.
#include "AppTestUtil.h"

#include "app/DocTemplate.h"
#include "app/MainFrame.h"
#include "app/MainView.h"
#include "editors/OutputPage.h"
#include "model/state/ModelState.h"

#include <QMouseEvent>
#include <QPointer>
#include <QTest>

TEST(CenterWindow, CentresOnTheScreenThenKeepsInsideTheAvailableArea)
{
    struct Case {
        // The whole monitor and the part of it left free by bars, both in desktop coordinates, so
        // a second monitor need not start at 0.
        QRect screen, available;
        QPoint topLeft;
    };
    // For 1920 by 1080 the left edge is 960 - 627 = 333 and the top 540 - 354 = 186. At 768 high
    // with 728 free, the centred top of 30 would end at 739, so it moves up to 728 - 709 = 19. At
    // 1024 wide the left would be -115 and is held at 0.
    const Case cases[] = {
        {QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1040), QPoint(333, 186)},
        {QRect(0, 0, 1366, 768), QRect(0, 0, 1366, 728), QPoint(56, 19)},
        {QRect(0, 0, 1024, 768), QRect(0, 0, 1024, 768), QPoint(0, 30)},
        {QRect(1920, 0, 1920, 1080), QRect(1920, 40, 1920, 1040), QPoint(2253, 186)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CenterWindowPos(QSize(1254, 709), c.screen, c.available), c.topLeft) << c.screen.width();
}

TEST_F(AppTest, MinimiseAndRestoreGiveTheTitleAndShapeBack)
{
    StartUp();
    MainFrame* frame = theApp.GetMainWnd();
    // A title the program would not set, so that its return after the restore is seen to be the
    // program's doing.
    frame->setWindowTitle("x");
    EXPECT_TRUE(qx::PostMessage(frame, WM_SYSCOMMAND, SC_MINIMIZE, 0));
    ProcessEvents();
    EXPECT_TRUE(frame->isMinimized());

    qx::SendMessage(frame, WM_SYSCOMMAND, SC_RESTORE | 0x2, 0); // the low bits are the system's own
    ProcessEvents();
    EXPECT_FALSE(frame->isMinimized());
    EXPECT_EQ(frame->windowTitle(), "Quorix");
    EXPECT_EQ(frame->size(), QSize(1254, 709));
    // The mask leaves out two pixels on each side: 1254 - 4 = 1250 and 709 - 4 = 705.
    EXPECT_EQ(frame->mask(), QRegion(2, 2, 1250, 705));
}

TEST_F(AppTest, OnlyARestoredOrMaximisedSizeSetsTheTitle)
{
    StartUp();
    MainFrame* frame = theApp.GetMainWnd();
    struct Case {
        UINT type;
        const char* title;
    };
    // OnSize is called directly, with no real resize. Title and mask are spoilt before each call,
    // so what is found afterwards comes from that call alone.
    for (const Case c : {Case{MainFrame::SIZE_MINIMIZED, "x"}, Case{MainFrame::SIZE_RESTORED, "Quorix"},
                         Case{MainFrame::SIZE_MAXIMIZED, "Quorix"}}) {
        frame->setWindowTitle("x");
        frame->clearMask();
        frame->OnSize(c.type);
        EXPECT_EQ(frame->windowTitle(), c.title) << c.type;
        EXPECT_EQ(frame->mask(), QRegion(2, 2, 1250, 705)) << "every size type sets the mask";
    }
}

TEST_F(AppTest, DisplayChangePutsTheFrameTopLeftAt706PixelsHigh)
{
    StartUp();
    MainFrame* frame = theApp.GetMainWnd();
    // Moved away from the corner first; otherwise the position check could pass without any move.
    frame->move(100, 50);
    EXPECT_EQ(qx::SendMessage(frame, WM_DISPLAYCHANGE, 32, 0), 1);
    ProcessEvents();
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(frame->pos(), QPoint(0, 0));
    EXPECT_EQ(frame->size(), QSize(1254, 706));
    // The mask follows the new height: 706 - 4 = 702.
    EXPECT_EQ(frame->mask(), QRegion(2, 2, 1250, 702));
    EXPECT_EQ(frame->windowTitle(), "Quorix");
}

namespace {

// Builds the event with an explicit global position, so a drag can be played without moving the
// real pointer. For a move, button is none and buttons tells what is held down. The event is
// handled before the call returns, so it may live on the stack.
void SendMouse(QWidget* widget, QEvent::Type type, QPoint local, QPoint global, Qt::MouseButton button,
               Qt::MouseButtons buttons)
{
    QMouseEvent event(type, QPointF(local), QPointF(local), QPointF(global), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

} // namespace

TEST_F(AppTest, DraggingTheBackgroundMovesTheFrameWithThePointer)
{
    StartUp();
    MainFrame* frame = theApp.GetMainWnd();
    auto* view = View();
    // Where the frame starts depends on the screen, so the expected positions are offsets from
    // here.
    const QPoint start = frame->pos();
    const QPoint press(960, 10); // the top band, where no control sits
    const QPoint global = view->mapToGlobal(press);

    SendMouse(view, QEvent::MouseButtonPress, press, global, Qt::LeftButton, Qt::LeftButton);
    SendMouse(view, QEvent::MouseMove, press + QPoint(40, 25), global + QPoint(40, 25), Qt::NoButton,
              Qt::LeftButton);
    EXPECT_EQ(frame->pos(), start + QPoint(40, 25));
    EXPECT_EQ(frame->size(), QSize(1254, 709));

    SendMouse(view, QEvent::MouseButtonRelease, press, global + QPoint(40, 25), Qt::LeftButton, Qt::NoButton);
    // A far larger move with no button held: a drag that had not ended at the release would carry
    // the frame along.
    SendMouse(view, QEvent::MouseMove, press, global + QPoint(200, 200), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(frame->pos(), start + QPoint(40, 25)) << "released: moves do nothing";
}

TEST_F(AppTest, PressingAButtonStartsNoDrag)
{
    StartUp();
    auto* view = View();
    EXPECT_EQ(view->CloseButton()->geometry(), QRect(1212, 4, 30, 24));
    EXPECT_EQ(view->MinimizeButton()->geometry(), QRect(1178, 4, 30, 24));
    QTest::mousePress(view->CloseButton(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(view->IsDragging());
    // The button is 30 by 24, so (40, 40) lies outside it and the program must still be running
    // afterwards.
    QTest::mouseRelease(view->CloseButton(), Qt::LeftButton, {}, QPoint(40, 40)); // released outside: no click
    EXPECT_NE(theApp.GetMainWnd(), nullptr);
}

TEST_F(AppTest, TheCloseButtonEndsTheProgramThroughTheClosePath)
{
    StartUp();
    auto* view = View();
    // A QPointer turns null when its object is deleted, which lets the test see the document's end
    // without touching freed memory.
    QPointer<QObject> document = theApp.m_pDocTemplate->GetDocument();
    // The click is queued to happen inside the event loop that RunGuarded starts, since closing is
    // meant to end that loop.
    QTimer::singleShot(0, [view] { QTest::mouseClick(view->CloseButton(), Qt::LeftButton); });
    RunGuarded();
    EXPECT_EQ(theApp.GetMainWnd(), nullptr);
    EXPECT_TRUE(document.isNull());
}

TEST_F(AppTest, TheMinimiseButtonMinimisesTheFrame)
{
    StartUp();
    auto* view = View();
    QTest::mouseClick(view->MinimizeButton(), Qt::LeftButton);
    ProcessEvents(); // the button posts its command
    EXPECT_TRUE(theApp.GetMainWnd()->isMinimized());
}

TEST_F(AppTest, TheViewShowsTheSameBackgroundInBothLanguages)
{
    StartUp();
    MainFrame* frame = theApp.GetMainWnd();
    // The output page's own art carries words; the view's does not.
    View()->GetOutputPage()->hide();
    // Both pictures are cut to the part inside the mask, 1250 by 705, and the language is switched
    // between them with no other change.
    const QImage english = frame->grab(frame->VisibleRect()).toImage();
    g_bChinese = 1;
    const QImage chinese = frame->grab(frame->VisibleRect()).toImage();
    g_bChinese = 0;
    EXPECT_EQ(english.size(), QSize(1250, 705));
    EXPECT_EQ(english, chinese);
}
