// GridCtrl: where cells lie, the scroll bars and scrolling, the wheel,
// resizing, and painting the fixed cells, the cells, the grid lines and the
// background.
#include "controls/grid/GridCtrl.h"

#include "controls/MemDC.h"
#include "controls/TextFormat.h"
#include "controls/UiThread.h"
#include "controls/grid/GridGeometry.h"
#include "controls/grid/GridLog.h"
#include "controls/grid/GridPaint.h"
#include "platform/GeometryQt.h"

#include <QMetaObject>
#include <QPaintDevice>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

using qx::grid::FillRect;
using qx::grid::FrameRect;
using qx::grid::Line;

namespace {

// One resize at a time, for all grids: a scroll bar that appears inside a
// resize resizes the viewport again.
bool g_bInSize = false;

// Gives the area to paint in the painter's logical coordinates. Without a clip it takes the whole
// device and maps it back through the inverse of the combined transform, so a scaled painter still
// yields a box that compares with cell positions.
CRect ClipBox(const QPainter& dc)
{
    if (dc.hasClipping())
        return qx::FromQRect(dc.clipBoundingRect().toAlignedRect());
    const QPaintDevice* device = dc.device();
    const QRect all(0, 0, device->width(), device->height());
    return qx::FromQRect(dc.combinedTransform().inverted().mapRect(all));
}

} // namespace

// --- Geometry -------------------------------------------------------------------

CRect GridCtrl::ClientRect() const
{
    // Left and top are 0, so right and bottom equal the viewport's width and height and lie one
    // pixel past its last column and row.
    return CRect(0, 0, viewport()->width(), viewport()->height());
}

// Turns the two bar positions, which are pixel offsets, into the first non-fixed row and column on
// show. Every cell position here is worked out from these indices and not from the raw offsets, so
// the scrolling area begins at a cell's edge.
GridCellPos GridCtrl::GetTopLeftScrollCell() const
{
    return {qx::grid::TopLeftIndex(m_model.RowHeights(), GetFixedRowCount(), GetScrollPosition(SB_VERT)),
            qx::grid::TopLeftIndex(m_model.ColumnWidths(), GetFixedColumnCount(), GetScrollPosition(SB_HORZ))};
}

GridCellBlock GridCtrl::GetVisibleScrollBlock(CRect* rect) const
{
    return ScrollBlock(false, rect);
}

GridCellBlock GridCtrl::GetFullyVisibleScrollBlock() const
{
    return ScrollBlock(true, nullptr);
}

// Both public variants end here; `fully` decides whether a row or column cut off by the client
// edge counts. The block's limits are inclusive. The optional rect starts at 0,0, so it spans the
// fixed cells too, and ends at the edges VisibleRange reports.
GridCellBlock GridCtrl::ScrollBlock(bool fully, CRect* rect) const
{
    const GridCellPos topLeft = GetTopLeftScrollCell();
    const CRect client = ClientRect();
    const auto rows =
        qx::grid::VisibleRange(m_model.RowHeights(), GetFixedRowCount(), topLeft.row, client.bottom, fully);
    const auto columns =
        qx::grid::VisibleRange(m_model.ColumnWidths(), GetFixedColumnCount(), topLeft.column, client.right, fully);
    if (rect)
        *rect = CRect(0, 0, columns.edge, rows.edge);
    return {rows.min, columns.min, rows.max, columns.max};
}

// Looks up x along the column widths and y along the row heights. The output is written only when
// both lookups succeed, so a caller's point stays untouched on FALSE.
BOOL GridCtrl::GetCellOrigin(int row, int column, CPoint* origin) const
{
    if (!IsValid(row, column))
        return FALSE;
    const GridCellPos topLeft = GetTopLeftScrollCell();
    CPoint at;
    if (!qx::grid::Origin(m_model.ColumnWidths(), GetFixedColumnCount(), topLeft.column, column, &at.x) ||
        !qx::grid::Origin(m_model.RowHeights(), GetFixedRowCount(), topLeft.row, row, &at.y))
        return FALSE;
    if (origin)
        *origin = at;
    return TRUE;
}

// Right and bottom are the cell's own last pixels: a column 50 wide starting at x = 100 gives left
// 100 and right 149. Code that needs an exclusive edge has to add 1, as DrawCell does when it
// fills.
BOOL GridCtrl::GetCellRect(int row, int column, CRect* rect) const
{
    CPoint origin;
    if (!GetCellOrigin(row, column, &origin))
        return FALSE;
    if (rect)
        *rect = CRect(origin.x, origin.y, origin.x + GetColumnWidth(column) - 1, origin.y + GetRowHeight(row) - 1);
    return TRUE;
}

// Moves the left edge past the image by the same width plus margin that DrawCellImage uses. An
// image index outside the list leaves the full cell rectangle.
BOOL GridCtrl::GetTextRect(int row, int column, CRect* rect) const
{
    CRect cellRect;
    if (!GetCellRect(row, column, &cellRect))
        return FALSE;
    const int image = GetItemImage(row, column);
    if (m_pImageList && image >= 0 && image < int(m_pImageList->size()))
        cellRect.left += (*m_pImageList)[std::size_t(image)].width() + GetMargin();
    if (rect)
        *rect = cellRect;
    return TRUE;
}

GridCellPos GridCtrl::CellFromPoint(const CPoint& point, BOOL allowFixed) const
{
    const GridCellPos topLeft = GetTopLeftScrollCell();
    return {qx::grid::IndexAt(m_model.RowHeights(), GetFixedRowCount(), topLeft.row, point.y, allowFixed),
            qx::grid::IndexAt(m_model.ColumnWidths(), GetFixedColumnCount(), topLeft.column, point.x, allowFixed)};
}

// The cell must be visible on both axes. RedrawCell and InvalidateCell use this to drop work for
// cells outside the view.
BOOL GridCtrl::IsCellVisible(int row, int column) const
{
    if (!IsWindowAlive())
        return FALSE;
    const GridCellPos topLeft = GetTopLeftScrollCell();
    const CRect client = ClientRect();
    return qx::grid::IsVisible(m_model.ColumnWidths(), GetFixedColumnCount(), topLeft.column, column, client.right) &&
           qx::grid::IsVisible(m_model.RowHeights(), GetFixedRowCount(), topLeft.row, row, client.bottom);
}

// Scrolls in single line steps, counted once from the block visible at the start. With columns 3
// to 7 on show, column 9 takes two steps right. A fixed cell has a lower index than the first
// scrolled one, so asking for it scrolls back to the start, where OnScroll ignores the surplus
// steps.
void GridCtrl::EnsureVisible(int row, int column)
{
    QX_UI_THREAD_ONLY();
    if (!IsValid(row, column))
        return;
    const GridCellBlock visible = GetVisibleScrollBlock();
    for (int i = visible.maxColumn; i < column; ++i)
        OnHScroll(SB_LINERIGHT);
    for (int i = column; i < visible.minColumn; ++i)
        OnHScroll(SB_LINELEFT);
    for (int i = visible.maxRow; i < row; ++i)
        OnVScroll(SB_LINEDOWN);
    for (int i = row; i < visible.minRow; ++i)
        OnVScroll(SB_LINEUP);
    // A cell cut off by the edge gets one more step.
    CRect rect;
    const CRect client = ClientRect();
    // The rectangle is fetched after the steps above, since they moved the cell.
    if (GetCellRect(row, column, &rect)) {
        if (rect.right > client.right)
            OnHScroll(SB_LINERIGHT);
        if (rect.bottom > client.bottom)
            OnVScroll(SB_LINEDOWN);
    }
}

// --- Scroll bars ----------------------------------------------------------------

void GridCtrl::UpdateScrollBars()
{
    // m_bUpdatingBars stops recursion: setRange below can show or hide a bar, which resizes the
    // viewport and leads back here through OnSize.
    if (!m_bAllowDraw || !IsWindowAlive() || m_bUpdatingBars)
        return;
    const CRect client = ClientRect();
    const int fixedWidth = GetFixedColumnWidth();
    const int fixedHeight = GetFixedRowHeight();
    // The fixed cells leave no room to scroll in, so there is no sensible page or range to
    // compute.
    if (CRect(fixedWidth, fixedHeight, client.right, client.bottom).IsRectEmpty())
        return;
    // Without non-fixed rows or columns the bars stay as they were. (A row or
    // column wider than the client area still needs its bar: the fully
    // visible block is empty then, but there is something to scroll to.)
    if (GetRowCount() <= GetFixedRowCount() || GetColumnCount() <= GetFixedColumnCount())
        return;
    // Two limits come out of each range: `maximum` is kept for OnScroll, which stops its steps and
    // pages there, while `barMaximum` becomes the range of the Qt bar.
    const auto vertical = qx::grid::ScrollRangeOf(fixedHeight, GetTotalHeight(), client.bottom);
    const auto horizontal = qx::grid::ScrollRangeOf(fixedWidth, GetTotalWidth(), client.right);
    m_nVScrollMax = vertical.maximum;
    m_nHScrollMax = horizontal.maximum;

    // Remembered to find out whether the new ranges changed the viewport's size. Page and range
    // were computed from the old client area, so in that case they need a second pass.
    const QSize before = viewport()->size();
    m_bUpdatingBars = true;
    verticalScrollBar()->setPageStep(std::max(1, vertical.page));
    verticalScrollBar()->setRange(0, vertical.barMaximum);
    horizontalScrollBar()->setPageStep(std::max(1, horizontal.page));
    horizontalScrollBar()->setRange(0, horizontal.barMaximum);
    m_bUpdatingBars = false;
    // A bar that appeared or went changed the client area: once more, later.
    if (viewport()->size() != before)
        QMetaObject::invokeMethod(this, [this] { UpdateScrollBars(); }, Qt::QueuedConnection);
}

// With `track` it returns the position saved by OnScrollAction, because the bar's own slider has
// been put back by then. Any bar other than SB_VERT counts as horizontal.
int GridCtrl::GetScrollPosition(int bar, BOOL track) const
{
    if (bar == SB_VERT)
        return track ? m_nVTrackPos : verticalScrollBar()->value();
    return track ? m_nHTrackPos : horizontalScrollBar()->value();
}

// Qt limits the value to the bar's range, so the result may differ from the request; ScrollBy
// reads it back for that reason. Nothing is repainted here, as scrollContentsBy is empty: the
// caller has to move or invalidate the pixels.
void GridCtrl::SetScrollPosition(int bar, int position, BOOL /*redraw*/)
{
    (bar == SB_VERT ? verticalScrollBar() : horizontalScrollBar())->setValue(position);
}

// Translates Qt slider actions into the SB_ codes OnScroll understands. Both bars use the vertical
// names, as the horizontal codes have the same numbers. Unknown actions return before the slider
// is touched.
void GridCtrl::OnScrollAction(int bar, int action)
{
    int code = -1;
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd: code = SB_LINEDOWN; break;
    case QAbstractSlider::SliderSingleStepSub: code = SB_LINEUP; break;
    case QAbstractSlider::SliderPageStepAdd: code = SB_PAGEDOWN; break;
    case QAbstractSlider::SliderPageStepSub: code = SB_PAGEUP; break;
    case QAbstractSlider::SliderToMinimum: code = SB_TOP; break;
    case QAbstractSlider::SliderToMaximum: code = SB_BOTTOM; break;
    case QAbstractSlider::SliderMove: code = SB_THUMBTRACK; break;
    default: return;
    }
    // The proposed position must be saved before the slider is reset, which overwrites it.
    // OnScroll reads it back for SB_THUMBTRACK.
    QScrollBar* scrollBar = bar == SB_VERT ? verticalScrollBar() : horizontalScrollBar();
    (bar == SB_VERT ? m_nVTrackPos : m_nHTrackPos) = scrollBar->sliderPosition();
    // The bar proposed a position; the grid decides where it goes.
    scrollBar->setSliderPosition(scrollBar->value());
    OnScroll(bar, code);
}

void GridCtrl::InvalidateScrollBand(int bar)
{
    // Everything that moves with the bar: below the fixed rows for the
    // vertical bar (the fixed column's cells included), right of the fixed
    // columns for the horizontal one.
    const CRect client = ClientRect();
    // Width and height are those of the whole client area, so the rectangle reaches past the
    // viewport's edge; Qt cuts off the excess.
    if (bar == SB_VERT)
        viewport()->update(QRect(0, GetFixedRowHeight(), client.right, client.bottom));
    else
        viewport()->update(QRect(GetFixedColumnWidth(), 0, client.right, client.bottom));
}

// Sets the bar, then shifts the pixels already on screen and repaints only the uncovered strip. If
// the first row goes from 5 to 6 and row 5 is 20 high, `moved` is 20: the band below the fixed
// rows shifts up 20 pixels and the bottom 20 are repainted. Scrolling back makes `moved` negative
// and uncovers the strip next to the fixed cells.
void GridCtrl::ScrollBy(int bar, int step, bool forward)
{
    const bool vertical = bar == SB_VERT;
    const int position = GetScrollPosition(bar);
    const GridCellPos before = GetTopLeftScrollCell();
    SetScrollPosition(bar, forward ? position + step : std::max(0, position - step));
    // The bar was already at its limit and has not moved.
    if (GetScrollPosition(bar) == position)
        return;
    const GridCellPos after = GetTopLeftScrollCell();
    // The pixels move by what the first shown row (column) moved, which is
    // the step unless the bar stopped short of it.
    const std::vector<int>& sizes = vertical ? m_model.RowHeights() : m_model.ColumnWidths();
    const int from = vertical ? before.row : before.column;
    const int to = vertical ? after.row : after.column;
    const int moved = qx::grid::Extent(sizes, to) - qx::grid::Extent(sizes, from);
    // The offset changed but the same row or column is still first. Cells are laid out from that
    // index, so nothing on screen has to move.
    if (moved == 0)
        return;
    const CRect client = ClientRect();
    if (vertical) {
        const int fixedHeight = GetFixedRowHeight();
        // The band leaves out the fixed rows but starts at x = 0, so the fixed columns' cells
        // travel with their rows.
        const QRect band(0, fixedHeight, client.right, client.bottom - fixedHeight);
        viewport()->scroll(0, -moved, band);
        const int strip = std::abs(moved);
        viewport()->update(moved > 0 ? QRect(0, client.bottom - strip, client.right, strip)
                                     : QRect(0, fixedHeight, client.right, strip));
    } else {
        const int fixedWidth = GetFixedColumnWidth();
        const QRect band(fixedWidth, 0, client.right - fixedWidth, client.bottom);
        viewport()->scroll(-moved, 0, band);
        const int strip = std::abs(moved);
        viewport()->update(moved > 0 ? QRect(client.right - strip, 0, strip, client.bottom)
                                     : QRect(fixedWidth, 0, strip, client.bottom));
    }
}

void GridCtrl::OnVScroll(int code)
{
    OnScroll(SB_VERT, code);
}

void GridCtrl::OnHScroll(int code)
{
    OnScroll(SB_HORZ, code);
}

// Common handler for both bars, fed by OnScrollAction, EnsureVisible and the OnVScroll and
// OnHScroll wrappers. It takes the focus and hides the title tip first, as the cells are about to
// move beneath them. Line steps shift pixels through ScrollBy; pages, the thumb and the ends set
// the position and invalidate.
void GridCtrl::OnScroll(int bar, int code)
{
    QX_UI_THREAD_ONLY();
    if (!hasFocus())
        setFocus();
    if (m_pTitleTip)
        m_pTitleTip->Hide();
    // One axis: rows for the vertical bar, columns for the horizontal one.
    // The codes of both bars share their numbers (SB_LINEDOWN is SB_LINERIGHT).
    const bool vertical = bar == SB_VERT;
    const std::vector<int>& sizes = vertical ? m_model.RowHeights() : m_model.ColumnWidths();
    const int fixed = vertical ? GetFixedRowCount() : GetFixedColumnCount();
    const int maximum = vertical ? m_nVScrollMax : m_nHScrollMax;
    const CRect client = ClientRect();
    // One page is the client area less the fixed cells: a height of 300 with 20 of fixed rows
    // pages by 280 pixels.
    const int band = vertical ? client.bottom - GetFixedRowHeight() : client.right - GetFixedColumnWidth();
    const int position = GetScrollPosition(bar);
    const GridCellPos topLeft = GetTopLeftScrollCell();
    const int first = vertical ? topLeft.row : topLeft.column;
    switch (code) {
    // The step is the size of the first shown row or column, so the next one becomes first. With
    // non-fixed heights 20 and 30 the position goes 0, 20, 50.
    case SB_LINEDOWN:
        if (position < maximum && first < int(sizes.size()))
            ScrollBy(bar, sizes[std::size_t(first)], true);
        break;
    // Steps back by the size of the row or column just before the first shown one. The test
    // against `fixed` keeps a fixed row's height from being used as a step.
    case SB_LINEUP:
        if (position > 0 && first > fixed && first <= int(sizes.size()))
            ScrollBy(bar, sizes[std::size_t(first - 1)], false);
        break;
    case SB_PAGEDOWN:
        if (position < maximum) {
            SetScrollPosition(bar, std::min(maximum, position + band));
            InvalidateScrollBand(bar);
        }
        break;
    case SB_PAGEUP:
        if (position > 0) {
            SetScrollPosition(bar, std::max(0, position - band));
            InvalidateScrollBand(bar);
        }
        break;
    // The position follows every pixel of the drag, but a repaint is needed only when another cell
    // becomes the top left one.
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        SetScrollPosition(bar, GetScrollPosition(bar, TRUE));
        if (!(GetTopLeftScrollCell() == topLeft))
            InvalidateScrollBand(bar);
        break;
    case SB_TOP:
        if (position > 0) {
            SetScrollPosition(bar, 0);
            viewport()->update();
        }
        break;
    case SB_BOTTOM:
        if (position < maximum) {
            SetScrollPosition(bar, maximum);
            viewport()->update();
        }
        break;
    default:
        break;
    }
}

// A positive delta scrolls up, a negative one down, and only the vertical bar is served. The steps
// are posted as messages, not run here. A setting of -1 means whole pages per notch.
void GridCtrl::OnMouseWheel(int delta)
{
    QX_UI_THREAD_ONLY();
    const int notch = short(delta);
    if (m_nRowsPerWheelNotch == -1) {
        const int pages = notch / 120;
        for (int i = 0; i < pages; ++i)
            PostMessage(WM_VSCROLL, SB_PAGEUP, 0);
        for (int i = 0; i < -pages; ++i)
            PostMessage(WM_VSCROLL, SB_PAGEDOWN, 0);
    } else {
        // A notch is 120 units. At 3 rows per notch, 120 gives 3 lines up and -240 gives 6 down.
        // Multiplying before dividing lets a partial turn count: 40 still gives 1 line. Whatever
        // the division drops is not carried over to the next event.
        const int lines = notch * m_nRowsPerWheelNotch / 120;
        for (int i = 0; i < lines; ++i)
            PostMessage(WM_VSCROLL, SB_LINEUP, 0);
        for (int i = 0; i < -lines; ++i)
            PostMessage(WM_VSCROLL, SB_LINEDOWN, 0);
    }
}

// A resize nested in this one is ignored because of g_bInSize. If the bars changed the viewport's
// size, UpdateScrollBars has queued another pass for itself, so the new size is still taken into
// account.
void GridCtrl::OnSize()
{
    if (g_bInSize || !IsWindowAlive())
        return;
    g_bInSize = true;
    // An open cell editor loses the focus, and with it ends.
    setFocus();
    UpdateScrollBars();
    g_bInSize = false;
}

void GridCtrl::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    OnSize();
}

// Qt calls this when a bar's value changes. The base version would repaint the whole viewport and
// undo the gain of shifting pixels in ScrollBy.
void GridCtrl::scrollContentsBy(int, int)
{
    // The scroll handlers move the pixels themselves.
}

// Accepting the event keeps it from going on to a parent widget, even when the delta was too small
// for a step.
void GridCtrl::wheelEvent(QWheelEvent* event)
{
    OnMouseWheel(event->angleDelta().y());
    event->accept();
}

// --- Painting -------------------------------------------------------------------

bool GridCtrl::IsPrinting(const QPainter& dc) const
{
    // Cells are drawn differently on a printer: fixed cells get no background fill, and focus,
    // selection and drop marks are left out.
    return dc.device() && dc.device()->devType() == QInternal::Printer;
}

void GridCtrl::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    const QRect clip = event->rect();
    painter.setClipRegion(event->region());
    if (m_bDoubleBuffer) {
        MemDC memory(&painter, &clip);
        QPainter* dc = memory.painter();
        // DrawGrid finds out what to paint from the painter's clip, so the memory painter needs
        // the update rectangle as well.
        dc->setClipRect(clip);
        DrawGrid(*dc);
    } else {
        DrawGrid(painter);
    }
}

// Paints from back to front: background, corner, fixed columns, fixed rows, cells, grid lines. The
// lines must come last, because each cell fills its whole rectangle, including the last pixel
// column and row where its lines lie.
void GridCtrl::DrawGrid(QPainter& dc)
{
    const CRect clip = ClipBox(dc);
    if (clip.IsRectEmpty())
        return;
    PaintBackground(dc);

    const int fixedRows = GetFixedRowCount();
    const int fixedColumns = GetFixedColumnCount();
    const int fixedHeight = GetFixedRowHeight();
    const int fixedWidth = GetFixedColumnWidth();
    const GridCellPos topLeft = GetTopLeftScrollCell();
    CRect visibleRect;
    const GridCellBlock visible = GetVisibleScrollBlock(&visibleRect);

    // Rows and columns whose span misses the clip box are skipped; once past
    // it, the walk ends.
    const auto walk = [](int start, int from, int to, int clipLow, int clipHigh, const std::vector<int>& sizes,
                         const auto& draw) {
        // With a start of 20, sizes of 20 and a clip from 50 to 70, the item at 20 is skipped,
        // those at 40 and 60 are drawn, and the one at 80 ends the loop. `at` has to advance for
        // skipped items too.
        int at = start;
        for (int i = from; i <= to; ++i) {
            const int size = sizes[std::size_t(i)];
            if (at >= clipHigh)
                break;
            if (at + size > clipLow)
                draw(i, at, size);
            at += size;
        }
    };
    const std::vector<int>& heights = m_model.RowHeights();
    const std::vector<int>& widths = m_model.ColumnWidths();

    // The corner, always.
    int y = 0;
    for (int row = 0; row < fixedRows; ++row) {
        int x = 0;
        for (int column = 0; column < fixedColumns; ++column) {
            DrawFixedCell(dc, row, column,
                          CRect(x, y, x + widths[std::size_t(column)] - 1, y + heights[std::size_t(row)] - 1));
            x += widths[std::size_t(column)];
        }
        y += heights[std::size_t(row)];
    }
    // The fixed columns beside the visible rows.
    walk(fixedHeight, topLeft.row, visible.maxRow, clip.top, clip.bottom, heights, [&](int row, int top, int h) {
        walk(0, 0, fixedColumns - 1, clip.left, clip.right, widths, [&](int column, int left, int w) {
            DrawFixedCell(dc, row, column, CRect(left, top, left + w - 1, top + h - 1));
        });
    });
    // The fixed rows above the visible columns.
    walk(0, 0, fixedRows - 1, clip.top, clip.bottom, heights, [&](int row, int top, int h) {
        walk(fixedWidth, topLeft.column, visible.maxColumn, clip.left, clip.right, widths,
             [&](int column, int left, int w) {
                 DrawFixedCell(dc, row, column, CRect(left, top, left + w - 1, top + h - 1));
             });
    });
    // The cells.
    walk(fixedHeight, topLeft.row, visible.maxRow, clip.top, clip.bottom, heights, [&](int row, int top, int h) {
        walk(fixedWidth, topLeft.column, visible.maxColumn, clip.left, clip.right, widths,
             [&](int column, int left, int w) {
                 DrawCell(dc, row, column, CRect(left, top, left + w - 1, top + h - 1));
             });
    });

    // Grid lines over the scrolling area only.
    if (m_nGridLines & 2) {
        // Bit 2 of m_nGridLines turns on the vertical lines, bit 1 the horizontal ones. A line
        // takes the last pixel of its column: fixed columns 50 wide and a first column of 80 put
        // it at x = 129, which is that cell's rect.right.
        int x = fixedWidth;
        for (int column = topLeft.column; column <= visible.maxColumn; ++column) {
            x += widths[std::size_t(column)];
            Line(dc, x - 1, fixedHeight, x - 1, visibleRect.bottom, m_crGridColour);
        }
    }
    if (m_nGridLines & 1) {
        int yLine = fixedHeight;
        for (int row = topLeft.row; row <= visible.maxRow; ++row) {
            yLine += heights[std::size_t(row)];
            Line(dc, fixedWidth, yLine - 1, visibleRect.right, yLine - 1, m_crGridColour);
        }
    }
}

// Fills the clip box area by area: fixed columns, fixed rows, cells, then the empty space beyond
// them. Each fill is cut to the clip box, and right and bottom are exclusive, unlike in the cell
// rectangles.
void GridCtrl::PaintBackground(QPainter& dc)
{
    const CRect clip = ClipBox(dc);
    CRect visible;
    GetVisibleScrollBlock(&visible);
    const int fixedWidth = GetFixedColumnWidth();
    const int fixedHeight = GetFixedRowHeight();

    // The fixed columns, down to the last visible row.
    if (clip.left < fixedWidth && clip.top < visible.bottom)
        FillRect(dc, clip.left, clip.top, std::min(fixedWidth, clip.right), std::min(visible.bottom, clip.bottom),
                 m_crFixedBkColour);
    // The fixed rows, across to the last visible column.
    if (clip.top < fixedHeight && clip.right > fixedWidth && clip.left < visible.right)
        FillRect(dc, std::max(fixedWidth - 1, clip.left), clip.top, std::min(visible.right, clip.right),
                 std::min(fixedHeight, clip.bottom), m_crFixedBkColour);
    // The cells' area.
    FillRect(dc, std::max(fixedWidth, clip.left), std::max(fixedHeight, clip.top), std::min(visible.right, clip.right),
             std::min(visible.bottom, clip.bottom), m_crTextBkColour);
    // Right of the last column, and below the last row.
    if (clip.right > visible.right)
        FillRect(dc, std::max(visible.right, clip.left), clip.top, clip.right, clip.bottom, m_crBkColour);
    // The strip on the right already covers the full clip height, so this one ends at
    // visible.right and the two do not overlap.
    if (clip.bottom > visible.bottom && clip.left < visible.right)
        FillRect(dc, clip.left, std::max(visible.bottom, clip.top), std::min(visible.right, clip.right), clip.bottom,
                 m_crBkColour);
}

// Draws the image unscaled at the rectangle's top left and moves rect.left on for the text. An
// image 16 wide with a margin of 3 shifts the text by 19. Without a usable image the rectangle
// stays as it is.
void GridCtrl::DrawCellImage(QPainter& dc, const GridCell& cell, CRect& rect) const
{
    if (!m_pImageList || cell.image < 0 || cell.image >= int(m_pImageList->size()))
        return;
    const QPixmap& image = (*m_pImageList)[std::size_t(cell.image)];
    dc.drawPixmap(rect.left, rect.top, image);
    rect.left += image.width() + GetMargin();
}

// Draws a header cell with a raised edge, or a sunken one if it shares its row or column with the
// current cell. That makes the look depend on m_idCurrentCell, so headers need a repaint when the
// current cell moves.
BOOL GridCtrl::DrawFixedCell(QPainter& dc, int row, int column, CRect rect, BOOL /*erase*/)
{
    if (!m_bAllowDraw)
        return FALSE;
    const GridCell* cell = GetCell(row, column);
    if (!cell)
        return FALSE;
    // This fill leaves out the cell's last pixel column and row; the edges drawn below cover them.
    if (!IsPrinting(dc))
        FillRect(dc, rect.left, rect.top, rect.right, rect.bottom,
                 cell->bkColour == CLR_DEFAULT ? m_crFixedBkColour : cell->bkColour);
    const COLORREF text = cell->fgColour == CLR_DEFAULT ? m_crFixedTextColour : cell->fgColour;
    dc.save();
    dc.setFont(CellFont(cell->font));

    const bool focusLine = IsValid(m_idCurrentCell) &&
                           (m_idCurrentCell.row == row || m_idCurrentCell.column == column);
    if (!focusLine) {
        // Raised.
        const COLORREF light = qx::GetSysColor(COLOR_3DHIGHLIGHT);
        const COLORREF dark = qx::GetSysColor(COLOR_3DDKSHADOW);
        Line(dc, rect.right, rect.top, rect.left, rect.top, light);
        Line(dc, rect.left, rect.top, rect.left, rect.bottom, light);
        Line(dc, rect.right, rect.top, rect.right, rect.bottom, dark);
        Line(dc, rect.right, rect.bottom, rect.left, rect.bottom, dark);
    } else {
        // Sunken (the focus cell's headers): a sunken inner edge around the
        // whole cell.
        const CRect edge(rect.left, rect.top, rect.right + 1, rect.bottom + 1);
        const COLORREF dark = qx::GetSysColor(COLOR_3DDKSHADOW);
        const COLORREF light = qx::GetSysColor(COLOR_3DLIGHT);
        FillRect(dc, edge.left, edge.top, edge.right - 1, edge.top + 1, dark);
        FillRect(dc, edge.left, edge.top, edge.left + 1, edge.bottom - 1, dark);
        FillRect(dc, edge.left, edge.bottom - 1, edge.right, edge.bottom, light);
        FillRect(dc, edge.right - 1, edge.top, edge.right, edge.bottom, light);
    }
    // Steps inside the one-pixel edge so that image and text do not paint over it; the margin then
    // applies left and right only.
    rect.DeflateRect(1, 1);

    rect.DeflateRect(GetMargin(), 0);
    DrawCellImage(dc, *cell, rect);
    dc.setPen(qx::ToQColor(text));
    qx::DrawText(dc, qx::ToQRect(rect), cell->text, cell->format);
    dc.restore();
    return TRUE;
}

// Picks one of three looks: focused, selected or plain. A cell both focused and selected keeps its
// own colours and gets a black frame, not the highlight. The painter is saved and restored, so the
// font and pen set here do not leak into the next cell.
BOOL GridCtrl::DrawCell(QPainter& dc, int row, int column, CRect rect, BOOL /*erase*/)
{
    if (!m_bAllowDraw)
        return FALSE;
    const GridCell* cell = GetCell(row, column);
    if (!cell)
        return FALSE;
    const bool printing = IsPrinting(dc);
    const COLORREF background = cell->bkColour == CLR_DEFAULT ? m_crTextBkColour : cell->bkColour;
    COLORREF text = cell->fgColour == CLR_DEFAULT ? m_crTextColour : cell->fgColour;
    dc.save();

    if ((cell->state & GCS_FOCUSED) && !printing) {
        // The focus frame wins over the selected look.
        FillRect(dc, rect.left, rect.top, rect.right + 1, rect.bottom + 1, background);
        FrameRect(dc, rect.left, rect.top, rect.right, rect.bottom, RGB(0, 0, 0));
        rect.DeflateRect(1, 1);
    } else if ((cell->state & GCS_SELECTED) && !printing) {
        FillRect(dc, rect.left, rect.top, rect.right + 1, rect.bottom + 1, qx::GetSysColor(COLOR_HIGHLIGHT));
        text = qx::GetSysColor(COLOR_HIGHLIGHTTEXT);
    } else {
        FillRect(dc, rect.left, rect.top, rect.right + 1, rect.bottom + 1, background);
    }
    // Drawn in addition to the looks above. On a focused cell the rectangle has already shrunk by
    // one pixel, so this frame lies inside the focus frame.
    if ((cell->state & GCS_DROPHILITED) && !printing)
        FrameRect(dc, rect.left, rect.top, rect.right, rect.bottom, RGB(0, 0, 0));

    dc.setFont(CellFont(cell->font));
    rect.DeflateRect(GetMargin(), 0);
    DrawCellImage(dc, *cell, rect);
    dc.setPen(qx::ToQColor(text));
    qx::DrawText(dc, qx::ToQRect(rect), cell->text, cell->format);
    dc.restore();
    return TRUE;
}

// For a 50 pixel column, right minus left is 49, so adding 2 gives 51: the cell and one pixel
// more.
void GridCtrl::UpdateCellArea(const CRect& cellRect)
{
    // The cell rectangle's right and bottom are inside the cell; one more
    // pixel each way takes its grid lines along.
    viewport()->update(QRect(cellRect.left, cellRect.top, cellRect.Width() + 2, cellRect.Height() + 2));
}

// Without a painter it only schedules a repaint and returns TRUE; with one it draws at once. FALSE
// also covers a cell that is merely out of view or drawing that is switched off.
BOOL GridCtrl::RedrawCell(int row, int column, QPainter* dc)
{
    if (!m_bAllowDraw || !IsCellVisible(row, column))
        return FALSE;
    CRect rect;
    if (!GetCellRect(row, column, &rect))
        return FALSE;
    if (!dc) {
        UpdateCellArea(rect);
        return TRUE;
    }
    if (IsCellFixed(row, column))
        return DrawFixedCell(*dc, row, column, rect, TRUE);
    const BOOL drawn = DrawCell(*dc, row, column, rect, TRUE);
    // DrawCell has just painted over the pixels of the grid lines, so they are put back here at
    // the places DrawGrid uses.
    if (m_nGridLines & 1)
        Line(*dc, rect.left, rect.bottom, rect.right + 1, rect.bottom, m_crGridColour);
    if (m_nGridLines & 2)
        Line(*dc, rect.right, rect.top, rect.right, rect.bottom + 1, m_crGridColour);
    return drawn;
}

BOOL GridCtrl::RedrawRow(int row)
{
    BOOL all = TRUE;
    // RedrawCell stands before `&& all` so that it runs for each column, even after one has
    // failed. A single column out of view is enough to make the result FALSE.
    for (int column = 0; column < GetColumnCount(); ++column)
        all = RedrawCell(row, column) && all;
    return all;
}

BOOL GridCtrl::RedrawColumn(int column)
{
    BOOL all = TRUE;
    // Same order as in RedrawRow: the call comes first, so a failed cell does not stop the rest.
    for (int row = 0; row < GetRowCount(); ++row)
        all = RedrawCell(row, column) && all;
    return all;
}

// Schedules a repaint and draws nothing itself. Only an invalid position is logged; a cell out of
// view just returns FALSE, as it will be painted when it scrolls in.
BOOL GridCtrl::InvalidateCell(const GridCellPos& cell)
{
    if (!IsWindowAlive() || !m_bAllowDraw)
        return FALSE;
    if (!IsValid(cell)) {
        qCWarning(lcGrid, "InvalidateCell(%d, %d): no such cell", cell.row, cell.column);
        return FALSE;
    }
    if (!IsCellVisible(cell))
        return FALSE;
    CRect rect;
    if (!GetCellRect(cell, &rect))
        return FALSE;
    UpdateCellArea(rect);
    return TRUE;
}

// Calls are not counted: one TRUE switches drawing back on after several FALSE. Going from off to
// on repaints the whole viewport, since cells skipped their drawing meanwhile. The flag is set
// before UpdateScrollBars, which does nothing while it is off.
void GridCtrl::SetRedraw(BOOL allow, BOOL updateScrollBars)
{
    QX_UI_THREAD_ONLY();
    qCDebug(lcGrid, "%s: Setting redraw to %s", "GridCtrl", allow ? "TRUE" : "FALSE");
    if (allow && !m_bAllowDraw && IsWindowAlive())
        viewport()->update();
    m_bAllowDraw = allow;
    if (updateScrollBars)
        UpdateScrollBars();
}
