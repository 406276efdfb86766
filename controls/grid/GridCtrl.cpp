// GridCtrl: construction and attachment, counts, cells, rows and columns,
// sizes measured from texts, colours, flags, fonts and the message entry.
#include "controls/grid/GridCtrl.h"

#include "controls/Control.h"
#include "controls/UiThread.h"
#include "controls/grid/GridGeometry.h"
#include "controls/grid/GridLog.h"
#include "model/SharedGlobals.h"
#include "platform/Resources.h"
#include "res/ResourceIds.h"

#include <QApplication>
#include <QFontMetrics>
#include <QScrollBar>

// The four system colours are kept as read, and the drawing colours start as copies of them.
// OnSysColorChange compares the two to find the drawing colours that still follow the system, so a
// new drawing colour with a system default needs both a start value here and a line there.
GridCtrl::GridCtrl(int rows, int columns, int fixedRows, int fixedColumns)
    : m_crWindowText(qx::GetSysColor(COLOR_WINDOWTEXT)),
      m_crWindowColour(qx::GetSysColor(COLOR_WINDOW)),
      m_cr3DFace(qx::GetSysColor(COLOR_BTNFACE)),
      m_crShadow(qx::GetSysColor(COLOR_BTNSHADOW))
{
    m_crTextColour = m_crWindowText;
    m_crTextBkColour = m_crWindowColour;
    m_crBkColour = m_crShadow;
    m_crFixedTextColour = m_crWindowText;
    m_crFixedBkColour = m_cr3DFace;
    m_nRowsPerWheelNotch = GetMouseScrollLines();
    m_gridFont = CellFont(m_model.GetFont());

    // The cell store makes and resets cells through the virtual members, so
    // that a subclass's cells are used everywhere.
    m_model.SetCellHooks([this](int row, int column) { return NewCell(row, column); },
                         [this](GridCell* cell, int row, int column) { ResetCell(cell, row, column); });

    setFocusPolicy(Qt::TabFocus); // never by a click: a press on the header row must not take it
    setFrameStyle(QFrame::NoFrame);
    viewport()->setAutoFillBackground(false);
    // Qt does not erase the viewport before a paint event, so the painting code has to cover every
    // pixel itself.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setCursor(Qt::ArrowCursor);
    // actionTriggered reports actions such as line and page steps or dragging, but not a plain
    // setValue, so setting a bar's value from code does not come back through OnScrollAction.
    connect(verticalScrollBar(), &QAbstractSlider::actionTriggered, this,
            [this](int action) { OnScrollAction(SB_VERT, action); });
    connect(horizontalScrollBar(), &QAbstractSlider::actionTriggered, this,
            [this](int action) { OnScrollAction(SB_HORZ, action); });

    // The cell hooks must be in place before the counts. Totals come before fixed counts because
    // SetFixedCount can raise a total: with 0 rows and 1 fixed row the grid ends with 1 row, while
    // the reverse order would cut it back to 0. Virtual calls made from here still reach
    // GridCtrl's own members, not a subclass's.
    SetRowCount(rows);
    SetColumnCount(columns);
    SetFixedRowCount(fixedRows);
    SetFixedColumnCount(fixedColumns);
    BuildPopupMenu();
}

GridCtrl::~GridCtrl()
{
    // The flag is raised first because DeleteAllCells still runs ClearSelection and
    // UpdateScrollBars on a grid that is going away.
    m_bDestroying = true;
    m_popupItems.clear();
    DeleteAllCells();
    m_DropTarget.Revoke();
}

void GridCtrl::BuildPopupMenu()
{
    // The load and save texts keep the language of this moment; the delete
    // text is set at each right press.
    const bool chinese = Chinese();
    m_popupItems = {
        {ID_MACHINE_PRESET_LOAD,
         qx::LoadString(chinese ? IDS_LOAD_MACHINE_PRESET_CN : IDS_LOAD_MACHINE_PRESET_EN, chinese)},
        {ID_MACHINE_PRESET_SAVE_AS,
         qx::LoadString(chinese ? IDS_SAVE_MACHINE_PRESET_CN : IDS_SAVE_MACHINE_PRESET_EN, chinese)},
        {ID_MACHINE_PRESET_DELETE, QString()},
    };
}

// --- Creation and attachment ----------------------------------------------------

void GridCtrl::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() != QEvent::EnabledChange)
        return;
    QPalette pal = palette();
    // A widget can be disabled only because its parent is. When IsOwnEnabled still holds, the
    // active colour is put in the Disabled group, so the frame does not turn grey with the parent.
    const QPalette::ColorGroup look = qx::IsOwnEnabled(*this) ? QPalette::Active : QPalette::Disabled;
    const QColor frame = QApplication::palette(this).color(look, QPalette::WindowText);
    // Setting the palette only on a real difference avoids needless palette changes each time the
    // enabled state flips.
    if (pal.color(QPalette::Disabled, QPalette::WindowText) != frame) {
        pal.setColor(QPalette::Disabled, QPalette::WindowText, frame);
        setPalette(pal);
    }
}

// Common part of Create and Attach, run once the parent is set. The font step comes before the
// scroll bars are updated, since it sets the margin and default sizes, and the grid is shown last,
// when all of this is settled.
void GridCtrl::AfterAttach(const QRect& rect, UINT id, DWORD style)
{
    qx::InitControl(*this, *this, int(id), rect);
    if (style & WS_BORDER) {
        setFrameStyle(QFrame::Box | QFrame::Plain);
        setLineWidth(1);
    } else {
        setFrameStyle(QFrame::NoFrame);
    }
    m_bAttached = true;
    m_DropTarget.Register(this);
    if (m_bTitleTips && !m_pTitleTip) {
        m_pTitleTip = std::make_unique<TitleTip>();
        m_pTitleTip->Create(this);
    }
    // Every cell starts with the font description (the system font unless
    // the owner gave another), and margin and default sizes come from it.
    OnSetFont(m_model.GetFont(), FALSE);
    UpdateScrollBars();
    setVisible(style & WS_VISIBLE);
}

BOOL GridCtrl::Create(const QRect& rect, QWidget* parent, UINT id, DWORD style)
{
    QX_UI_THREAD_ONLY(FALSE);
    // Tested before setParent, because a Qt widget with a null parent would become a window of its
    // own.
    if (!parent) {
        qCWarning(lcGrid, "Create: a grid needs a parent window");
        return FALSE;
    }
    setParent(parent);
    AfterAttach(rect, id, style);
    // AfterAttach has just worked out the default sizes from the font, so only now can they be
    // given to the rows and columns. This overwrites sizes set earlier; Attach leaves those as
    // they are.
    for (int row = 0; row < GetRowCount(); ++row)
        m_model.SetRowHeight(row, m_model.GetDefaultRowHeight());
    for (int column = 0; column < GetColumnCount(); ++column)
        m_model.SetColumnWidth(column, m_model.GetDefaultColumnWidth());
    UpdateScrollBars();
    return TRUE;
}

BOOL GridCtrl::Attach(QWidget* parent, const QRect& rect, UINT id, DWORD style)
{
    QX_UI_THREAD_ONLY(FALSE);
    if (!parent || m_bAttached)
        return FALSE;
    setParent(parent);
    AfterAttach(rect, id, style);
    return TRUE;
}

void DDX_GridCtrl(QWidget* dialog, UINT id, const QRect& itemRect, GridCtrl& grid)
{
    // A dialog may run its data exchange many times; only the first call attaches the grid, and
    // later ones leave it alone.
    if (!grid.IsWindowAlive())
        grid.Attach(dialog, itemRect, id);
}

// --- Counts ---------------------------------------------------------------------

BOOL GridCtrl::SetRowCount(int rows)
{
    return SetCount(true, rows);
}

BOOL GridCtrl::SetColumnCount(int columns)
{
    return SetCount(false, columns);
}

BOOL GridCtrl::SetFixedRowCount(int rows)
{
    return SetFixedCount(true, rows);
}

BOOL GridCtrl::SetFixedColumnCount(int columns)
{
    return SetFixedCount(false, columns);
}

// Shared by rows and columns. An unchanged count returns TRUE at once, without touching the focus
// or repainting. While m_bAllowDraw is off the count still changes, but the scroll bars and the
// picture are left for later.
BOOL GridCtrl::SetCount(bool rows, int count)
{
    QX_UI_THREAD_ONLY(FALSE);
    const char* what = rows ? "rows" : "columns";
    if (count < 0) {
        qCWarning(lcGrid, "%d %s: a count cannot be negative", count, what);
        return FALSE;
    }
    if (count == (rows ? GetRowCount() : GetColumnCount()))
        return TRUE;
    // The focus cell is let go (and the owner told) before its cell goes.
    if ((rows ? m_idCurrentCell.row : m_idCurrentCell.column) >= count)
        SetFocusCellRC(-1, -1);
    if (rows)
        m_model.SetRowCount(count);
    else
        m_model.SetColumnCount(count);
    if (IsWindowAlive() && m_bAllowDraw) {
        UpdateScrollBars();
        viewport()->update();
    }
    return TRUE;
}

// Asking for more fixed lines than there are raises the total first: 3 fixed rows in a grid of 2
// make it 3 rows long. The total is never lowered here, and if it cannot be raised the fixed count
// stays as it was.
BOOL GridCtrl::SetFixedCount(bool rows, int count)
{
    QX_UI_THREAD_ONLY(FALSE);
    if (count < 0) {
        qCWarning(lcGrid, "%d fixed %s: a count cannot be negative", count, rows ? "rows" : "columns");
        return FALSE;
    }
    if (count > (rows ? GetRowCount() : GetColumnCount()) && !SetCount(rows, count))
        return FALSE;
    // A focus cell that would become fixed is let go.
    if ((rows ? m_idCurrentCell.row : m_idCurrentCell.column) < count)
        SetFocusCellRC(-1, -1);
    if (!(rows ? m_model.SetFixedRowCount(count) : m_model.SetFixedColumnCount(count)))
        return FALSE;
    if (IsWindowAlive() && m_bAllowDraw)
        viewport()->update();
    return TRUE;
}

// --- Cells ----------------------------------------------------------------------

BOOL GridCtrl::SetCell(int row, int column, std::unique_ptr<GridCell> cell)
{
    QX_UI_THREAD_ONLY(FALSE);
    if (!m_model.SetCell(row, column, std::move(cell)))
        return FALSE;
    InvalidateCell(GridCellPos(row, column));
    return TRUE;
}

BOOL GridCtrl::SetItem(const GridItemInfo* item)
{
    QX_UI_THREAD_ONLY(FALSE);
    if (!m_model.SetItem(item))
        return FALSE;
    InvalidateCell(GridCellPos(item->row, item->column));
    return TRUE;
}

// Virtual, so a subclass can test a text before it is stored, as ComboGridCtrl does. Code here
// that writes through m_model instead, such as InsertRow, goes past such a test.
BOOL GridCtrl::SetItemText(int row, int column, const QString& text)
{
    QX_UI_THREAD_ONLY(FALSE);
    if (!m_model.SetItemText(row, column, text))
        return FALSE;
    if (IsWindowAlive())
        viewport()->update();
    return TRUE;
}

QString GridCtrl::GetItemText(int row, int column) const
{
    return m_model.GetItemText(row, column);
}

std::unique_ptr<GridCell> GridCtrl::NewCell(int row, int column) const
{
    return m_model.NewCell(row, column);
}

void GridCtrl::ResetCell(GridCell* cell, int row, int column)
{
    m_model.ResetCell(cell, row, column);
}

// The selection is cleared while the cells still exist. The focus position is then reset directly
// instead of through SetFocusCellRC, as there is no cell left to leave.
BOOL GridCtrl::DeleteAllCells()
{
    ClearSelection();
    m_model.DeleteAllCells();
    m_idCurrentCell = GridCellPos();
    UpdateScrollBars();
    return TRUE;
}

// --- Rows and columns -----------------------------------------------------------

int GridCtrl::InsertRow(const QString& heading, int row)
{
    QX_UI_THREAD_ONLY(-1);
    // A negative row skips this test and is passed on to the model. Any other row must already
    // exist, so in an empty grid row 0 is refused and only a negative row adds the first one.
    if (row >= 0 && row >= GetRowCount())
        return -1;
    SetSelectedRange(-1, -1, -1, -1);
    // The heading goes into column 0, so there must be at least one column to hold it.
    if (GetColumnCount() < 1)
        SetColumnCount(1);
    const int at = m_model.InsertRow(row, 0);
    m_model.SetItemText(at, 0, heading);
    // The new row is only as high as its heading needs, not the default row height.
    m_model.SetRowHeight(at, GetTextExtent(heading).cy);
    // The focus stays on the same cell, not the same number: inserting at row 2 moves a focus in
    // row 3 to row 4. With a negative row the focus is left as it is.
    if (row >= 0 && m_idCurrentCell.row >= at)
        ++m_idCurrentCell.row;
    UpdateScrollBars();
    viewport()->update();
    return at;
}

int GridCtrl::InsertColumn(const QString& heading, UINT format, int column)
{
    QX_UI_THREAD_ONLY(-1);
    if (column >= 0 && column >= GetColumnCount())
        return -1;
    SetSelectedRange(-1, -1, -1, -1);
    // Mirrors InsertRow: the heading is stored in row 0, so a grid without rows gets one first.
    if (GetRowCount() < 1)
        SetRowCount(1);
    const int at = m_model.InsertColumn(column, 0);
    m_model.SetItemText(0, at, heading);
    // The format goes to every row of the new column, the heading's included. Rows added later do
    // not get it from here.
    for (int r = 0; r < GetRowCount(); ++r)
        m_model.SetItemFormat(r, at, format);
    m_model.SetColumnWidth(at, GetTextExtent(heading).cx);
    if (column >= 0 && m_idCurrentCell.column >= at)
        ++m_idCurrentCell.column;
    UpdateScrollBars();
    viewport()->update();
    return at;
}

BOOL GridCtrl::DeleteRow(int row)
{
    return DeleteLine(true, row);
}

BOOL GridCtrl::DeleteColumn(int column)
{
    return DeleteLine(false, column);
}

// Shared by DeleteRow and DeleteColumn. The selection is dropped before the lines move, and the
// focus is corrected only after the model has agreed to delete, so a refused deletion leaves the
// focus unchanged.
BOOL GridCtrl::DeleteLine(bool row, int index)
{
    QX_UI_THREAD_ONLY(FALSE);
    if (index < 0 || index >= (row ? GetRowCount() : GetColumnCount()))
        return FALSE;
    SetSelectedRange(-1, -1, -1, -1);
    if (!(row ? m_model.DeleteRow(index) : m_model.DeleteColumn(index)))
        return FALSE;
    // The focus cell's row (column) is gone, or it moved back with the ones after it.
    int& focus = row ? m_idCurrentCell.row : m_idCurrentCell.column;
    // Deleting row 3 with the focus in row 3 clears both row and column of the focus; a focus in
    // row 5 becomes row 4, and one in row 2 stays.
    if (focus == index)
        m_idCurrentCell = GridCellPos();
    else if (focus > index)
        --focus;
    UpdateScrollBars();
    viewport()->update();
    return TRUE;
}

void GridCtrl::DeleteNonFixedRows()
{
    // Runs from the last row up, because each deletion renumbers the rows after it; counting
    // upwards would skip every second row.
    for (int row = GetRowCount() - 1; row >= GetFixedRowCount(); --row)
        DeleteRow(row);
}

// --- Sizes from texts -----------------------------------------------------------

CSize GridCtrl::MeasureCell(int row, int column) const
{
    const GridCell* cell = GetCell(row, column);
    if (!cell)
        return {};
    // Works on a copy of the cell's font, so the heavier weight for fixed cells is used for
    // measuring and not stored in the cell.
    qx::LogFont description = cell->font;
    if (IsCellFixed(row, column))
        description.weight = 600;
    const QFontMetrics metrics(CellFont(description));
    const int margin = GetMargin();
    // The width has four margins and the height two: with a margin of 4, a text 50 wide and 16
    // high needs 66 by 24. An image adds its full width, but raises the height only if it is
    // taller than that.
    CSize size(metrics.horizontalAdvance(cell->text) + 4 * margin, metrics.height() + 2 * margin);
    if (m_pImageList && cell->image >= 0 && cell->image < int(m_pImageList->size())) {
        const QPixmap& image = (*m_pImageList)[std::size_t(cell->image)];
        size.cx += image.width();
        size.cy = std::max(size.cy, image.height());
    }
    return size;
}

// Measures with the grid's font, not a cell's, and adds two margins to the width where MeasureCell
// adds four. So a column sized by InsertColumn can grow when AutoSizeColumn measures the same
// heading.
CSize GridCtrl::GetTextExtent(const QString& text, BOOL fixed) const
{
    qx::LogFont description = m_model.GetFont();
    if (fixed)
        description.weight = 600;
    const QFontMetrics metrics(CellFont(description));
    const int margin = GetMargin();
    return {metrics.horizontalAdvance(text) + 2 * margin, metrics.height() + 2 * margin};
}

BOOL GridCtrl::AutoSizeColumn(int column)
{
    QX_UI_THREAD_ONLY(FALSE);
    if (column < 0 || column >= GetColumnCount())
        return FALSE;
    // The widest cell decides, fixed rows included. In a grid without rows the width becomes 0.
    int width = 0;
    for (int row = 0; row < GetRowCount(); ++row)
        width = std::max(width, MeasureCell(row, column).cx);
    m_model.SetColumnWidth(column, width);
    UpdateScrollBars();
    viewport()->update();
    return TRUE;
}

BOOL GridCtrl::AutoSizeRow(int row)
{
    QX_UI_THREAD_ONLY(FALSE);
    if (row < 0 || row >= GetRowCount())
        return FALSE;
    int height = 0;
    for (int column = 0; column < GetColumnCount(); ++column)
        height = std::max(height, MeasureCell(row, column).cy);
    m_model.SetRowHeight(row, height);
    UpdateScrollBars();
    viewport()->update();
    return TRUE;
}

void GridCtrl::AutoSizeColumns()
{
    for (int column = 0; column < GetColumnCount(); ++column)
        AutoSizeColumn(column);
}

void GridCtrl::AutoSizeRows()
{
    for (int row = 0; row < GetRowCount(); ++row)
        AutoSizeRow(row);
}

void GridCtrl::AutoSize()
{
    QX_UI_THREAD_ONLY();
    // All cells are measured before any size is set, and one measurement serves both directions.
    // AutoSizeColumns followed by AutoSizeRows would measure each cell twice and update the scroll
    // bars for every line.
    std::vector<int> heights(std::size_t(GetRowCount()), 0);
    std::vector<int> widths(std::size_t(GetColumnCount()), 0);
    for (int row = 0; row < GetRowCount(); ++row) {
        for (int column = 0; column < GetColumnCount(); ++column) {
            const CSize size = MeasureCell(row, column);
            heights[std::size_t(row)] = std::max(heights[std::size_t(row)], size.cy);
            widths[std::size_t(column)] = std::max(widths[std::size_t(column)], size.cx);
        }
    }
    for (int row = 0; row < GetRowCount(); ++row)
        m_model.SetRowHeight(row, heights[std::size_t(row)]);
    for (int column = 0; column < GetColumnCount(); ++column)
        m_model.SetColumnWidth(column, widths[std::size_t(column)]);
    UpdateScrollBars();
    viewport()->update();
}

void GridCtrl::ExpandColumnsToFit()
{
    QX_UI_THREAD_ONLY();
    // The widths are worked out as a whole list from the present viewport, which is narrower while
    // a vertical scroll bar takes up room. They are stored even when m_bAllowDraw is off.
    const std::vector<int> widths = qx::grid::ExpandToFit(m_model.ColumnWidths(), viewport()->width());
    for (int column = 0; column < int(widths.size()); ++column)
        m_model.SetColumnWidth(column, widths[std::size_t(column)]);
    if (m_bAllowDraw) {
        UpdateScrollBars();
        viewport()->update();
    }
}

void GridCtrl::ExpandRowsToFit()
{
    QX_UI_THREAD_ONLY();
    const std::vector<int> heights = qx::grid::ExpandToFit(m_model.RowHeights(), viewport()->height());
    for (int row = 0; row < int(heights.size()); ++row)
        m_model.SetRowHeight(row, heights[std::size_t(row)]);
    if (m_bAllowDraw) {
        UpdateScrollBars();
        viewport()->update();
    }
}

void GridCtrl::ExpandToFit()
{
    ExpandColumnsToFit();
    ExpandRowsToFit();
    ExpandColumnsToFit(); // the rows may have changed which bars show
}

// --- Flags, fonts, colours ------------------------------------------------------

void GridCtrl::SetEditable(BOOL editable)
{
    QX_UI_THREAD_ONLY();
    m_model.SetEditable(editable);
    SetFocusCell(m_idCurrentCell);
}

void GridCtrl::EnableSelection(BOOL enable)
{
    QX_UI_THREAD_ONLY();
    // An existing selection is dropped whether selecting is being turned on or off.
    SetSelectedRange(-1, -1, -1, -1);
    m_model.EnableSelection(enable);
}

void GridCtrl::SetGridLines(int lines)
{
    QX_UI_THREAD_ONLY();
    m_nGridLines = lines;
    viewport()->update();
}

// Makes each font once per distinct description and then finds it by comparing descriptions in
// turn. This suits a grid with few different fonts; entries are not removed here, so many distinct
// descriptions would make each lookup slower.
const QFont& GridCtrl::CellFont(const qx::LogFont& font) const
{
    for (const auto& [description, made] : m_fontCache)
        if (description == font)
            return made;
    m_fontCache.emplace_back(font, qx::MakeFont(font));
    return m_fontCache.back().second;
}

void GridCtrl::OnSetFont(const qx::LogFont& font, BOOL redraw)
{
    QX_UI_THREAD_ONLY();
    m_model.SetFont(font);
    m_gridFont = CellFont(font);
    const QFontMetrics metrics(m_gridFont);
    // The width of a space is the margin used on all sides, so a larger font also spreads the
    // cells.
    const int margin = metrics.horizontalAdvance(QLatin1Char(' '));
    // With a font height of 16, no leading, a space 4 wide and an average character 7 wide, the
    // default row is 24 high and the default column 92 wide. A negative leading counts as 0.
    // Existing rows and columns are not resized here.
    m_model.SetDefaultSizes(metrics.height() + std::max(0, metrics.leading()) + 2 * margin,
                            metrics.averageCharWidth() * 12 + 2 * margin, margin);
    if (redraw && IsWindowAlive())
        viewport()->update();
}

void GridCtrl::OnSysColorChange()
{
    QX_UI_THREAD_ONLY();
    // A drawing colour follows the system only while it equals the system colour read last time;
    // one the owner has set to something else stays.
    const auto follow = [](COLORREF& member, COLORREF cached, int index) {
        if (member == cached)
            member = qx::GetSysColor(index);
    };
    follow(m_crTextColour, m_crWindowText, COLOR_WINDOWTEXT);
    follow(m_crFixedTextColour, m_crWindowText, COLOR_WINDOWTEXT);
    follow(m_crTextBkColour, m_crWindowColour, COLOR_WINDOW);
    follow(m_crBkColour, m_crShadow, COLOR_BTNSHADOW);
    follow(m_crFixedBkColour, m_cr3DFace, COLOR_BTNFACE);
    // The stored system colours may be renewed only after the comparisons above. Renewed earlier,
    // they would no longer match the old drawing colours, and none of those would follow a real
    // change.
    m_crWindowText = qx::GetSysColor(COLOR_WINDOWTEXT);
    m_crWindowColour = qx::GetSysColor(COLOR_WINDOW);
    m_cr3DFace = qx::GetSysColor(COLOR_BTNFACE);
    m_crShadow = qx::GetSysColor(COLOR_BTNSHADOW);
    viewport()->update();
}

void GridCtrl::OnSettingChange()
{
    OnSysColorChange();
    m_nRowsPerWheelNotch = GetMouseScrollLines();
}

int GridCtrl::GetMouseScrollLines()
{
    return qx::WheelScrollLines();
}

// --- Messages -------------------------------------------------------------------

LRESULT GridCtrl::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_HSCROLL:
        OnHScroll(LOWORD(wParam));
        return 0;
    case WM_VSCROLL:
        OnVScroll(LOWORD(wParam));
        return 0;
    case WM_KEYDOWN:
        OnKeyDown(UINT(wParam));
        return 0;
    case WM_CHAR:
        OnChar(UINT(wParam));
        return 0;
    case WM_GETDLGCODE:
        return LRESULT(OnGetDlgCode());
    case WM_SYSCOLORCHANGE:
        OnSysColorChange();
        return 0;
    // Only the low word, the command id, is looked at. An unknown command is also answered with 0
    // and not passed to the base class.
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case ID_EDIT_COPY: OnEditCopy(); break;
        case ID_EDIT_CUT: OnEditCut(); break;
        case ID_EDIT_PASTE: OnEditPaste(); break;
        case ID_EDIT_SELECT_ALL: OnEditSelectAll(); break;
        default: break;
        }
        return 0;
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        LRESULT result = 0;
        // Only the end of editing reported under the cell editor's id is acted on; other
        // notifications, or a null record, give 0. The handler may change the result through the
        // pointer.
        if (header && wParam == kEditorId && header->code == GRIDN_ENDEDIT)
            OnCellEditorDone(header, &result);
        return result;
    }
    default:
        return qx::Wnd::OnMessage(msg, wParam, lParam);
    }
}

// Sends the owner a WM_NOTIFY and returns its answer. Without a living grid or owner the result is
// 0, which a caller cannot tell from an owner that answered 0.
LRESULT GridCtrl::SendMessageToParent(int row, int column, int code)
{
    qx::Wnd* owner = GetParentWnd();
    if (!IsWindowAlive() || !owner || !qx::IsWindow(owner))
        return 0;
    // The record lives on this stack frame, so the owner may read it only during the call and must
    // copy what it wants to keep.
    NMGRIDCELL record;
    record.hdr.hwndFrom = this;
    record.hdr.idFrom = std::uintptr_t(GetDlgCtrlID());
    record.hdr.code = code;
    record.row = row;
    record.column = column;
    return qx::SendMessage(owner, WM_NOTIFY, WPARAM(GetDlgCtrlID()), reinterpret_cast<LPARAM>(&record));
}
