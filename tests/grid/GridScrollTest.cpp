// Scroll bars, scrolling, the wheel and what a paint draws.
#include "GridTestUtil.h"

#include <QLineEdit>
#include <QScreen>
#include <QScrollBar>

using namespace gridtest;

namespace {

// A grid that records the scroll messages it receives.
class RecordingGrid : public GridCtrl {
public:
    // Message and wParam in order of arrival, so a test can check both the number of steps and
    // their direction.
    std::vector<std::pair<UINT, WPARAM>> scrolls;
    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override
    {
        if (msg == WM_VSCROLL || msg == WM_HSCROLL)
            scrolls.emplace_back(msg, wParam);
        // The message is passed on after being noted, so the recording grid still scrolls like a
        // plain one.
        return GridCtrl::OnMessage(msg, wParam, lParam);
    }
};

// A grid that counts its cells drawn.
class CountingGrid : public GridCtrl {
public:
    int cellsDrawn = 0;
    BOOL DrawCell(QPainter& dc, int row, int column, CRect rect, BOOL erase) override
    {
        // Counted per call, so a cell drawn twice in one paint counts twice.
        ++cellsDrawn;
        return GridCtrl::DrawCell(dc, row, column, rect, erase);
    }
};

// rows x columns with rows of 20 px and columns of 50 px, no border.
template <typename Grid = GridCtrl>
Grid* MakeUniformGrid(QWidget* parent, int rows, int columns, QSize size)
{
    auto* grid = new Grid;
    grid->Create(QRect(QPoint(0, 0), size), parent, 77, WS_CHILD | WS_VISIBLE);
    grid->SetRowCount(rows);
    grid->SetColumnCount(columns);
    grid->SetFixedRowCount(1);
    // A single column stays free, since fixing it would leave no column that can scroll or take
    // the focus.
    grid->SetFixedColumnCount(columns > 1 ? 1 : 0);
    for (int r = 0; r < rows; ++r) {
        grid->SetRowHeight(r, 20);
        for (int c = 0; c < columns; ++c)
            grid->SetItemText(r, c, QStringLiteral("%1:%2").arg(r).arg(c));
    }
    for (int c = 0; c < columns; ++c)
        grid->SetColumnWidth(c, 50);
    // The scroll ranges depend on the row and column sizes, so they are worked out again once all
    // sizes are set.
    grid->UpdateScrollBars();
    return grid;
}

// What the window shows of w now: the backing store's pixels, not a fresh paint.
QImage Shown(QWidget* w)
{
    // Pending scrolls and repaints must have reached the window before its pixels are read.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QWidget* top = w->window();
    const QPoint at = w->mapTo(top, QPoint(0, 0));
    // Rendering the widget anew would hide pixels that a scroll had moved wrongly, so the window's
    // present contents are read instead.
    return top->screen()->grabWindow(top->winId(), at.x(), at.y(), w->width(), w->height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

TEST_F(GridTest, ScrollBarsAndSteps)
{
    auto* grid = MakeUniformGrid(&host, 100, 1, QSize(300, 200));
    Show();
    QScrollBar* bar = grid->verticalScrollBar();
    ASSERT_EQ(grid->viewport()->height(), 200);
    EXPECT_EQ(bar->minimum(), 0);
    // The 99 free rows make 1980 pixels, and the view shows 200 less the 20 of the header, so the
    // last position is 1980 - 180 = 1800.
    EXPECT_EQ(bar->maximum(), 1800);
    EXPECT_EQ(bar->pageStep(), 180);
    // The grid's own maximum counts the last pixel of the range, 1980 - 1, and not the last
    // position that can be reached.
    EXPECT_EQ(grid->GetScrollMaximum(SB_VERT), 1979);
    EXPECT_FALSE(grid->horizontalScrollBar()->isVisible());

    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(bar->value(), 20);
    EXPECT_EQ(grid->GetTopLeftScrollCell().row, 2);
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(bar->value(), 200);
    bar->triggerAction(QAbstractSlider::SliderToMaximum);
    EXPECT_EQ(bar->value(), 1800);
    // At 1800 pixels 90 free rows are scrolled away, so row 91 follows the header.
    EXPECT_EQ(grid->GetTopLeftScrollCell().row, 91);
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd); // at the end: stays
    EXPECT_EQ(bar->value(), 1800);
    bar->setSliderPosition(315); // a thumb drag
    EXPECT_EQ(bar->value(), 315);
    // 315 pixels are 15 rows and a part of the next; the part counts as a full row, so 16 rows are
    // gone and row 17 is on top.
    EXPECT_EQ(grid->GetTopLeftScrollCell().row, 17);
    bar->triggerAction(QAbstractSlider::SliderToMinimum);
    EXPECT_EQ(bar->value(), 0);

    grid->EnsureVisible(50, 0);
    EXPECT_TRUE(grid->IsCellVisible(50, 0));
    CRect rect;
    grid->GetCellRect(50, 0, &rect);
    EXPECT_LT(rect.bottom, 200);
    // The row must lie below the 20 pixel header, not merely inside the window.
    EXPECT_GE(rect.top, 20);

    // With only fixed rows the bars stay as they were.
    grid->SetFixedRowCount(100);
    grid->UpdateScrollBars();
    EXPECT_EQ(bar->maximum(), 1800);
}

TEST_F(GridTest, AColumnWiderThanTheClientAreaStillGetsItsBars)
{
    // The machine-preset dialog's grid item: 352 x 161 px, narrower than the
    // two columns together.
    auto* grid = new ComboGridCtrl;
    grid->Attach(&host, QRect(0, 0, 352, 161), kPresetGridId);
    SetUpPresetGrid(*grid);
    Show();
    // No cell fits the width in full, so a range worked out from fully visible cells would come
    // out empty and leave the grid without bars.
    EXPECT_FALSE(grid->IsValid(grid->GetFullyVisibleScrollBlock()));
    EXPECT_GT(grid->verticalScrollBar()->maximum(), 0);
    EXPECT_GT(grid->horizontalScrollBar()->maximum(), 0);
    grid->SetFocusCellRC(6, 1);
    grid->EnsureVisible(6, 1);
    // The column can't be shown whole, but that must not keep the row from being scrolled into
    // view.
    EXPECT_TRUE(grid->IsCellVisible(6, 1));
    EXPECT_GT(grid->GetTopLeftScrollCell().row, 1);
}

TEST_F(GridTest, WheelPostsLineOrPageSteps)
{
    qx::SetWheelScrollLinesOverride(3);
    auto* grid = MakeUniformGrid<RecordingGrid>(&host, 50, 1, QSize(300, 200));
    Show();
    EXPECT_EQ(grid->GetWheelScrollLines(), 3);
    // A wheel notch is 120, so half a notch at three lines gives 1.5 lines, cut down to one step.
    qxtest::Wheel(grid->viewport(), 60);
    EXPECT_TRUE(grid->scrolls.empty()); // posted, not sent
    ProcessEvents();
    EXPECT_EQ(grid->scrolls, (std::vector<std::pair<UINT, WPARAM>>{{WM_VSCROLL, SB_LINEUP}}));

    grid->scrolls.clear();
    qx::SetWheelScrollLinesOverride(1);
    // The number of lines is kept by the grid, so a changed setting takes effect after this call.
    grid->OnSettingChange();
    qxtest::Wheel(grid->viewport(), -60);
    ProcessEvents();
    // Half a notch at one line is less than a whole step and posts nothing.
    EXPECT_TRUE(grid->scrolls.empty());
    qxtest::Wheel(grid->viewport(), -240);
    ProcessEvents();
    EXPECT_EQ(grid->scrolls, (std::vector<std::pair<UINT, WPARAM>>{{WM_VSCROLL, SB_LINEDOWN}, {WM_VSCROLL, SB_LINEDOWN}}));
    // Two notches make two line steps of 20 pixels each.
    EXPECT_EQ(grid->GetScrollPosition(SB_VERT), 40);

    grid->scrolls.clear();
    // Here -1 asks for pages instead of lines, so one notch gives one page step.
    qx::SetWheelScrollLinesOverride(-1);
    grid->OnSettingChange();
    qxtest::Wheel(grid->viewport(), 120);
    ProcessEvents();
    EXPECT_EQ(grid->scrolls, (std::vector<std::pair<UINT, WPARAM>>{{WM_VSCROLL, SB_PAGEUP}}));
    // The override outlives the grid, so it is taken back for the tests that follow.
    qx::SetWheelScrollLinesOverride(std::nullopt);
}

TEST_F(GridTest, ScrolledPixelsMatchAFreshPaint)
{
    auto* grid = MakeUniformGrid(&host, 60, 8, QSize(300, 200));
    // Coloured lines and one selected cell make a wrong shift show up in the comparison.
    grid->SetGridLineColor(RGB(200, 0, 0));
    grid->SetItemState(7, 3, GCS_SELECTED);
    Show();

    QWidget twinHost;
    twinHost.resize(host.size());
    auto* twin = MakeUniformGrid(&twinHost, 60, 8, QSize(300, 200));
    twin->SetGridLineColor(RGB(200, 0, 0));
    twin->SetItemState(7, 3, GCS_SELECTED);
    twinHost.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&twinHost));

    const auto same = [&](const char* step) {
        twin->SetScrollPosition(SB_VERT, grid->GetScrollPosition(SB_VERT));
        twin->SetScrollPosition(SB_HORZ, grid->GetScrollPosition(SB_HORZ));
        // The twin is repainted in full at every step, while the grid under test keeps the pixels
        // its scrolling has moved.
        twin->viewport()->update();
        const QImage fresh = Shown(twin->viewport());
        const QImage scrolled = Shown(grid->viewport());
        // Comparing the top cells first tells a wrong position from wrongly drawn pixels.
        EXPECT_EQ(grid->GetTopLeftScrollCell(), twin->GetTopLeftScrollCell()) << step;
        EXPECT_TRUE(scrolled == fresh) << step;
    };
    for (int i = 0; i < 3; ++i) {
        grid->OnVScroll(SB_LINEDOWN);
        same("line down");
    }
    grid->OnVScroll(SB_LINEUP);
    same("line up");
    grid->OnVScroll(SB_PAGEDOWN);
    same("page down");
    // 437 is no multiple of the 20 pixel rows, so the bar and the rows shown don't line up
    // exactly.
    grid->verticalScrollBar()->setSliderPosition(437);
    same("thumb");
    // Near the end the bar stops short of a whole row: the pixels move only
    // as far as the rows shown did.
    grid->verticalScrollBar()->setSliderPosition(grid->verticalScrollBar()->maximum() - 5);
    same("thumb near the end");
    grid->OnVScroll(SB_LINEDOWN);
    same("line down to the end");
    // Eight columns of 50 pixels exceed the 300 pixel view, so there is room to scroll sideways
    // past the fixed column.
    grid->OnHScroll(SB_LINERIGHT);
    same("line right");
    grid->OnHScroll(SB_LINELEFT);
    same("line left");
}

TEST_F(GridTest, AResizeTakesTheFocus)
{
    GridCtrl* grid = MakeGrid(10, 3, 1, 1);
    QLineEdit other(&host);
    other.setGeometry(500, 10, 100, 20);
    other.show();
    ASSERT_TRUE(qxtest::ShowActive(&host));
    other.setFocus();
    ProcessEvents();
    // The focus must be elsewhere first, or the final check would hold without the resize.
    ASSERT_FALSE(grid->hasFocus());
    grid->resize(grid->width() + 20, grid->height());
    ProcessEvents();
    EXPECT_TRUE(grid->hasFocus());
}

TEST_F(GridTest, APaintDrawsOnlyTheVisibleCells)
{
    auto* grid = MakeUniformGrid<CountingGrid>(&host, 10000, 20, QSize(400, 300));
    Show();
    for (int top : {0, 5000, 9990}) {
        // Positions are in pixels, 20 to a row. Row 9990 asks for 199800 of 199980 scrollable
        // pixels, less than a page from the end.
        grid->SetScrollPosition(SB_VERT, top * 20);
        // Reset after scrolling, so that cells drawn by the scroll itself don't count.
        grid->cellsDrawn = 0;
        // Unlike update, repaint draws at once, so the count is complete on the next line.
        grid->viewport()->repaint();
        const GridCellBlock visible = grid->GetVisibleScrollBlock();
        EXPECT_GT(grid->cellsDrawn, 0);
        // The bound is the visible block, so the cost of a paint doesn't grow with the 10000 rows.
        EXPECT_LE(grid->cellsDrawn, int(visible.Count())) << top;
    }
}

} // namespace
