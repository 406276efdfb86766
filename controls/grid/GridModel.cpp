/*
 * Stores the grid's cells row by row, each owned by its slot, next to the row heights, the column
 * widths and the leading fixed counts. Selection is held twice, as a bit in the cell's state and
 * as a position in m_selected, and the two must agree; SetItemState changes both together.
 * Resizing drops positions that fell outside, while inserting and deleting rebuild the map from
 * the bits because cells move. Sorting exchanges whole rows through SwapRows, which corrects the
 * map as it goes. Cells are created through MakeCell, and those removed by resizing or deleting go
 * through DropCell, where the optional hooks come in.
 */
#include "controls/grid/GridModel.h"

#include "controls/grid/GridLog.h"

#include <numeric>

// The default level is info, so debug output of this category stays off until logging rules enable
// it.
Q_LOGGING_CATEGORY(lcGrid, "quorix.grid", QtInfoMsg)

namespace {

// The count is clamped to between 0 and the number of sizes, so the end iterator cannot pass the
// vector's end.
int Sum(const std::vector<int>& sizes, int count)
{
    return std::accumulate(sizes.begin(), sizes.begin() + std::min<std::size_t>(std::size_t(std::max(count, 0)),
                                                                                    sizes.size()),
                           0);
}

} // namespace

GridModel::GridModel() : m_font(qx::SystemFontDescription())
{
}

GridModel::~GridModel() = default;

// An empty hook selects the built-in NewCell or ResetCell. Cells already in the store are not made
// again, so a factory affects only later ones.
void GridModel::SetCellHooks(CellFactory factory, CellReset reset)
{
    m_factory = std::move(factory);
    m_reset = std::move(reset);
}

std::unique_ptr<GridCell> GridModel::MakeCell(int row, int column) const
{
    return m_factory ? m_factory(row, column) : NewCell(row, column);
}

// Scans the whole grid, so each insertion or deletion of a row or column costs rows times columns.
// The counts and the row vectors must already agree when it runs, since GetCell checks only the
// counts.
void GridModel::RebuildSelection()
{
    // Structural changes move cells to other positions: the keys follow the
    // cells' own bits, and the kept selection (positions) is dropped.
    m_previous.clear();
    m_selected.clear();
    for (int row = 0; row < m_nRows; ++row)
        for (int column = 0; column < m_nCols; ++column)
            if (const GridCell* cell = GetCell(row, column); cell && (cell->state & GCS_SELECTED))
                m_selected[SelectionKey(row, column)] = GridCellPos(row, column);
}

// Enough after a change of counts, because the remaining cells keep their positions. It must run
// once the new counts are set, as IsValid judges the entries by them.
void GridModel::PruneSelection()
{
    for (SelectionMap* map : {&m_selected, &m_previous})
        std::erase_if(*map, [this](const auto& entry) { return !IsValid(entry.second); });
}

// Resets a cell and then frees it, leaving an empty slot for the caller to remove. The cell must
// still be in the store at this position: ResetCell looks it up there to decide whether the
// selection map needs changing too.
void GridModel::DropCell(std::unique_ptr<GridCell>& cell, int row, int column)
{
    if (cell) {
        if (m_reset)
            m_reset(cell.get(), row, column);
        else
            ResetCell(cell.get(), row, column);
    }
    cell.reset();
}

// --- Counts and sizes ---------------------------------------------------------

BOOL GridModel::SetRowCount(int rows)
{
    if (rows < 0) {
        qCWarning(lcGrid, "SetRowCount(%d): a count cannot be negative", rows);
        return FALSE;
    }
    if (rows == m_nRows)
        return TRUE;
    // Keeps the fixed count within the row count: going from 5 rows with 4 fixed to 3 rows leaves
    // 3 fixed.
    if (rows < m_nFixedRows)
        m_nFixedRows = rows;
    // Cells go one by one: the reset takes each out of the selection while it
    // is still in the store.
    for (int row = m_nRows - 1; row >= rows; --row) {
        for (int column = 0; column < int(m_rows[std::size_t(row)].size()); ++column)
            DropCell(m_rows[std::size_t(row)][std::size_t(column)], row, column);
    }
    const int oldRows = m_nRows;
    // The count changes only after the dropped cells were reset, since GetCell would reject their
    // rows otherwise, and before new cells are made, so that NewCell can look up the row above.
    m_nRows = rows;
    m_rows.resize(std::size_t(rows));
    m_rowHeights.resize(std::size_t(rows));
    // Top down, because NewCell copies the format of the cell above: growing from 3 rows to 5, row
    // 3 takes it from row 2 and row 4 from the new row 3.
    for (int row = oldRows; row < rows; ++row) {
        m_rowHeights[std::size_t(row)] = m_nDefRowHeight;
        Row& cells = m_rows[std::size_t(row)];
        cells.resize(std::size_t(m_nCols));
        for (int column = 0; column < m_nCols; ++column)
            cells[std::size_t(column)] = MakeCell(row, column);
    }
    PruneSelection();
    return TRUE;
}

BOOL GridModel::SetColumnCount(int columns)
{
    if (columns < 0) {
        qCWarning(lcGrid, "SetColumnCount(%d): a count cannot be negative", columns);
        return FALSE;
    }
    if (columns == m_nCols)
        return TRUE;
    if (columns < m_nFixedCols)
        m_nFixedCols = columns;
    // Widths are stored once for the grid but cells per row, so the surplus cells of each row are
    // dropped first, while m_nCols still covers them.
    for (int row = 0; row < m_nRows; ++row) {
        Row& cells = m_rows[std::size_t(row)];
        for (int column = m_nCols - 1; column >= columns; --column)
            DropCell(cells[std::size_t(column)], row, column);
    }
    const int oldColumns = m_nCols;
    m_nCols = columns;
    m_colWidths.resize(std::size_t(columns));
    for (int column = oldColumns; column < columns; ++column)
        m_colWidths[std::size_t(column)] = m_nDefColWidth;
    // Each row is extended in turn, so the row above already has the new columns when NewCell
    // reads its format there.
    for (int row = 0; row < m_nRows; ++row) {
        Row& cells = m_rows[std::size_t(row)];
        cells.resize(std::size_t(columns));
        for (int column = oldColumns; column < columns; ++column)
            cells[std::size_t(column)] = MakeCell(row, column);
    }
    PruneSelection();
    return TRUE;
}

BOOL GridModel::SetFixedRowCount(int rows)
{
    if (rows < 0) {
        qCWarning(lcGrid, "SetFixedRowCount(%d): a count cannot be negative", rows);
        return FALSE;
    }
    // Fixed rows are part of the row count, so asking for more than exist enlarges the grid: 2
    // rows with 4 fixed requested become 4 rows, all fixed.
    if (rows > m_nRows && !SetRowCount(rows))
        return FALSE;
    m_nFixedRows = rows;
    return TRUE;
}

BOOL GridModel::SetFixedColumnCount(int columns)
{
    if (columns < 0) {
        qCWarning(lcGrid, "SetFixedColumnCount(%d): a count cannot be negative", columns);
        return FALSE;
    }
    // As with rows, missing columns are created first and the fixed count is set only if that
    // succeeded.
    if (columns > m_nCols && !SetColumnCount(columns))
        return FALSE;
    m_nFixedCols = columns;
    return TRUE;
}

int GridModel::GetRowHeight(int row) const
{
    if (row < 0 || row >= m_nRows) {
        qCWarning(lcGrid, "GetRowHeight(%d): no such row", row);
        // -1 cannot be mistaken for a stored height, since SetRowHeight refuses negative values
        // but accepts 0.
        return -1;
    }
    return m_rowHeights[std::size_t(row)];
}

int GridModel::GetColumnWidth(int column) const
{
    if (column < 0 || column >= m_nCols) {
        qCWarning(lcGrid, "GetColumnWidth(%d): no such column", column);
        return -1;
    }
    return m_colWidths[std::size_t(column)];
}

BOOL GridModel::SetRowHeight(int row, int height)
{
    if (row < 0 || row >= m_nRows || height < 0) {
        qCWarning(lcGrid, "SetRowHeight(%d, %d) refused", row, height);
        return FALSE;
    }
    m_rowHeights[std::size_t(row)] = height;
    return TRUE;
}

BOOL GridModel::SetColumnWidth(int column, int width)
{
    if (column < 0 || column >= m_nCols || width < 0) {
        qCWarning(lcGrid, "SetColumnWidth(%d, %d) refused", column, width);
        return FALSE;
    }
    m_colWidths[std::size_t(column)] = width;
    return TRUE;
}

int GridModel::GetFixedRowHeight() const
{
    return Sum(m_rowHeights, m_nFixedRows);
}

int GridModel::GetFixedColumnWidth() const
{
    return Sum(m_colWidths, m_nFixedCols);
}

int GridModel::GetTotalHeight() const
{
    return Sum(m_rowHeights, m_nRows);
}

int GridModel::GetTotalWidth() const
{
    return Sum(m_colWidths, m_nCols);
}

// Affects only rows and columns that SetRowCount and SetColumnCount add later. Existing ones keep
// their sizes, and InsertRow and InsertColumn take theirs from the caller.
void GridModel::SetDefaultSizes(int rowHeight, int columnWidth, int margin)
{
    m_nDefRowHeight = rowHeight;
    m_nDefColWidth = columnWidth;
    m_nMargin = margin;
}

// Replaces the font of every existing cell, including fonts set one by one with SetItemFont, and
// becomes the font NewCell gives to later cells.
void GridModel::SetFont(const qx::LogFont& font)
{
    m_font = font;
    for (Row& cells : m_rows)
        for (auto& cell : cells)
            if (cell)
                cell->font = font;
}

// --- Cells --------------------------------------------------------------------

GridCell* GridModel::GetCell(int row, int column) const
{
    if (!IsValid(row, column))
        return nullptr;
    // The slot keeps ownership, so the pointer is good only until the cell is replaced or dropped.
    // It can be null at a valid position, because SetCell accepts an empty pointer.
    return m_rows[std::size_t(row)][std::size_t(column)].get();
}

BOOL GridModel::SetCell(int row, int column, std::unique_ptr<GridCell> cell)
{
    if (!IsValid(row, column))
        return FALSE;
    auto& slot = m_rows[std::size_t(row)][std::size_t(column)];
    // The map must not keep a cell that is no longer there, nor miss the new
    // one when it arrives selected.
    if (slot && (slot->state & GCS_SELECTED))
        m_selected.erase(SelectionKey(row, column));
    // Assigning frees the previous cell directly, without a call to the reset hook.
    slot = std::move(cell);
    if (slot && (slot->state & GCS_SELECTED))
        m_selected[SelectionKey(row, column)] = GridCellPos(row, column);
    return TRUE;
}

// Only the format is inherited from the cell above; text, data, image and colours start at their
// defaults and the font is the grid's. In row 0 there is nothing above, so the format stays at its
// default too.
std::unique_ptr<GridCell> GridModel::NewCell(int row, int column) const
{
    auto cell = std::make_unique<GridCell>();
    if (row > 0 && column >= 0 && column < m_nCols) {
        if (const GridCell* above = GetCell(row - 1, column))
            cell->format = above->format;
    }
    cell->font = m_font;
    return cell;
}

void GridModel::ResetCell(GridCell* cell, int row, int column)
{
    if (!cell)
        return;
    // A cell that is in the store must go through SetItemState so its map entry disappears with
    // the bit. For a cell not at this position, the same call would clear the state of whichever
    // cell is there, so only its own state is zeroed.
    if (GetCell(row, column) == cell)
        SetItemState(row, column, 0);
    else
        cell->state = 0;
    // Data, image, format, colours and font are left as they were.
    cell->text.clear();
}

// Row and column of the item name the cell, and the mask says which of the other fields to copy;
// fields without their bit are ignored.
BOOL GridModel::SetItem(const GridItemInfo* item)
{
    if (!item)
        return FALSE;
    GridCell* cell = GetCell(item->row, item->column);
    if (!cell)
        return FALSE;
    if (item->mask & GCIF_TEXT)
        cell->text = item->text;
    if (item->mask & GCIF_PARAM)
        cell->data = item->data;
    if (item->mask & GCIF_IMAGE)
        cell->image = item->image;
    // The state is not assigned directly like the other fields, because a change of the selected
    // bit must also reach m_selected.
    if (item->mask & GCIF_STATE)
        SetItemState(item->row, item->column, item->state);
    if (item->mask & GCIF_FORMAT)
        cell->format = item->format;
    if (item->mask & GCIF_BKCLR)
        cell->bkColour = item->bkColour;
    if (item->mask & GCIF_FGCLR)
        cell->fgColour = item->fgColour;
    if (item->mask & GCIF_FONT)
        cell->font = item->font;
    return TRUE;
}

// Writes only the fields whose mask bit is set, so the others keep what the caller had in them.
BOOL GridModel::GetItem(GridItemInfo* item) const
{
    if (!item)
        return FALSE;
    const GridCell* cell = GetCell(item->row, item->column);
    if (!cell)
        return FALSE;
    if (item->mask & GCIF_TEXT)
        item->text = cell->text;
    if (item->mask & GCIF_PARAM)
        item->data = cell->data;
    if (item->mask & GCIF_IMAGE)
        item->image = cell->image;
    if (item->mask & GCIF_STATE)
        item->state = cell->state;
    if (item->mask & GCIF_FORMAT)
        item->format = cell->format;
    if (item->mask & GCIF_BKCLR)
        item->bkColour = cell->bkColour;
    if (item->mask & GCIF_FGCLR)
        item->fgColour = cell->fgColour;
    if (item->mask & GCIF_FONT)
        item->font = cell->font;
    return TRUE;
}

BOOL GridModel::SetItemText(int row, int column, const QString& text)
{
    GridCell* cell = GetCell(row, column);
    if (!cell)
        return FALSE;
    cell->text = text;
    return TRUE;
}

QString GridModel::GetItemText(int row, int column) const
{
    const GridCell* cell = GetCell(row, column);
    return cell ? cell->text : QString();
}

// Replaces the whole state word. To change a single bit, read the state first and combine it, as
// SetSelectedRange does; passing only GCS_SELECTED would wipe a read-only or modified mark.
BOOL GridModel::SetItemState(int row, int column, UINT state)
{
    GridCell* cell = GetCell(row, column);
    if (!cell) {
        qCWarning(lcGrid, "SetItemState(%d, %d): no such cell", row, column);
        return FALSE;
    }
    const bool was = cell->state & GCS_SELECTED;
    const bool is = state & GCS_SELECTED;
    // The map is touched only when the selected bit really changes, so setting the same state
    // again costs no map work.
    if (is && !was)
        m_selected[SelectionKey(row, column)] = GridCellPos(row, column);
    else if (was && !is)
        m_selected.erase(SelectionKey(row, column));
    cell->state = state;
    return TRUE;
}

UINT GridModel::GetItemState(int row, int column) const
{
    const GridCell* cell = GetCell(row, column);
    if (!cell) {
        qCWarning(lcGrid, "GetItemState(%d, %d): no such cell", row, column);
        return 0;
    }
    return cell->state;
}

BOOL GridModel::SetItemFormat(int row, int column, UINT format)
{
    GridCell* cell = GetCell(row, column);
    if (!cell) {
        qCWarning(lcGrid, "SetItemFormat(%d, %d): no such cell", row, column);
        return FALSE;
    }
    cell->format = format;
    return TRUE;
}

UINT GridModel::GetItemFormat(int row, int column) const
{
    const GridCell* cell = GetCell(row, column);
    if (!cell) {
        qCWarning(lcGrid, "GetItemFormat(%d, %d): no such cell", row, column);
        return 0;
    }
    return cell->format;
}

BOOL GridModel::SetItemFont(int row, int column, const qx::LogFont* font)
{
    GridCell* cell = GetCell(row, column);
    if (!cell || !font) {
        qCWarning(lcGrid, "SetItemFont(%d, %d): no such cell or no font", row, column);
        return FALSE;
    }
    cell->font = *font;
    return TRUE;
}

// The result is never null: a missing cell yields the grid's font. Otherwise it points into the
// cell, so it must not be kept past that cell's life.
const qx::LogFont* GridModel::GetItemFont(int row, int column) const
{
    const GridCell* cell = GetCell(row, column);
    if (!cell) {
        qCWarning(lcGrid, "GetItemFont(%d, %d): no such cell", row, column);
        return &m_font;
    }
    return &cell->font;
}

BOOL GridModel::SetItemImage(int row, int column, int image)
{
    GridCell* cell = GetCell(row, column);
    if (!cell)
        return FALSE;
    cell->image = image;
    return TRUE;
}

int GridModel::GetItemImage(int row, int column) const
{
    const GridCell* cell = GetCell(row, column);
    if (!cell) {
        qCWarning(lcGrid, "GetItemImage(%d, %d): no such cell", row, column);
        return -1;
    }
    return cell->image;
}

BOOL GridModel::SetItemData(int row, int column, LPARAM data)
{
    GridCell* cell = GetCell(row, column);
    if (!cell)
        return FALSE;
    cell->data = data;
    return TRUE;
}

LPARAM GridModel::GetItemData(int row, int column) const
{
    const GridCell* cell = GetCell(row, column);
    // A missing cell and a stored 0 look the same here, and nothing is logged.
    return cell ? cell->data : 0;
}

BOOL GridModel::SetItemBkColour(int row, int column, COLORREF colour)
{
    GridCell* cell = GetCell(row, column);
    if (!cell)
        return FALSE;
    cell->bkColour = colour;
    return TRUE;
}

COLORREF GridModel::GetItemBkColour(int row, int column) const
{
    const GridCell* cell = GetCell(row, column);
    return cell ? cell->bkColour : 0;
}

BOOL GridModel::SetItemFgColour(int row, int column, COLORREF colour)
{
    GridCell* cell = GetCell(row, column);
    if (!cell)
        return FALSE;
    cell->fgColour = colour;
    return TRUE;
}

COLORREF GridModel::GetItemFgColour(int row, int column) const
{
    const GridCell* cell = GetCell(row, column);
    return cell ? cell->fgColour : 0;
}

void GridModel::DeleteAllCells()
{
    m_previous.clear();
    for (int row = 0; row < m_nRows; ++row) {
        Row& cells = m_rows[std::size_t(row)];
        // The counts still hold their old values in this loop, because ResetCell can find a cell
        // only at a valid position. They are zeroed last.
        for (int column = 0; column < int(cells.size()); ++column)
            DropCell(cells[std::size_t(column)], row, column);
    }
    // Removes whatever a custom reset hook left in the map.
    m_selected.clear();
    m_rows.clear();
    m_rowHeights.clear();
    m_colWidths.clear();
    m_nRows = m_nCols = m_nFixedRows = m_nFixedCols = 0;
}

// --- Rows and columns ---------------------------------------------------------

int GridModel::InsertRow(int row, int height)
{
    // A negative row appends, and a row at or past the end is refused. With 3 rows, -1 inserts at
    // 3, 1 inserts at 1 and 3 returns -1; an empty grid therefore accepts only a negative row.
    if (row >= 0 && row >= m_nRows)
        return -1;
    const int at = row < 0 ? m_nRows : row;
    m_rows.insert(m_rows.begin() + at, Row(std::size_t(m_nCols)));
    m_rowHeights.insert(m_rowHeights.begin() + at, height);
    ++m_nRows;
    for (int column = 0; column < m_nCols; ++column)
        m_rows[std::size_t(at)][std::size_t(column)] = MakeCell(at, column);
    // Every row below the new one has moved: a cell selected at row 4 is at row 5 after an
    // insertion at 2, so its old key would be wrong.
    RebuildSelection();
    return at;
}

int GridModel::InsertColumn(int column, int width)
{
    if (column >= 0 && column >= m_nCols)
        return -1;
    const int at = column < 0 ? m_nCols : column;
    m_colWidths.insert(m_colWidths.begin() + at, width);
    // Raised before the cells are made, because NewCell ignores the cell above unless the column
    // is below m_nCols, which an appended column would otherwise fail.
    ++m_nCols;
    for (int row = 0; row < m_nRows; ++row) {
        Row& cells = m_rows[std::size_t(row)];
        cells.insert(cells.begin() + at, nullptr);
        cells[std::size_t(at)] = MakeCell(row, at);
    }
    RebuildSelection();
    return at;
}

BOOL GridModel::DeleteRow(int row)
{
    if (row < 0 || row >= m_nRows)
        return FALSE;
    Row& cells = m_rows[std::size_t(row)];
    // Dropped while the row is still in place, so that each reset sees its cell at the position it
    // is given.
    for (int column = 0; column < int(cells.size()); ++column)
        DropCell(cells[std::size_t(column)], row, column);
    m_rows.erase(m_rows.begin() + row);
    m_rowHeights.erase(m_rowHeights.begin() + row);
    --m_nRows;
    // Deleting a fixed row shrinks the fixed part; otherwise the next ordinary row would become
    // fixed.
    if (row < m_nFixedRows)
        --m_nFixedRows;
    RebuildSelection();
    return TRUE;
}

BOOL GridModel::DeleteColumn(int column)
{
    if (column < 0 || column >= m_nCols)
        return FALSE;
    for (int row = 0; row < m_nRows; ++row) {
        Row& cells = m_rows[std::size_t(row)];
        // m_nCols is lowered only after all rows are done, so the position passed to the reset is
        // still valid, even for the last column.
        DropCell(cells[std::size_t(column)], row, column);
        cells.erase(cells.begin() + column);
    }
    m_colWidths.erase(m_colWidths.begin() + column);
    --m_nCols;
    if (column < m_nFixedCols)
        --m_nFixedCols;
    RebuildSelection();
    return TRUE;
}

void GridModel::SwapRows(int first, int second)
{
    if (first == second || first < 0 || second < 0 || first >= m_nRows || second >= m_nRows)
        return;
    // Swapping the row vectors moves only ownership, so pointers to the cells stay valid. The
    // heights travel with their rows.
    std::swap(m_rows[std::size_t(first)], m_rows[std::size_t(second)]);
    std::swap(m_rowHeights[std::size_t(first)], m_rowHeights[std::size_t(second)]);
    // Keep the map's positions true for selected cells that moved.
    for (int column = 0; column < m_nCols; ++column) {
        // Read after the swap, so a is the cell now in the first row. Both old entries are erased
        // before adding any, which covers one, both or neither being selected.
        const GridCell* a = GetCell(first, column);
        const GridCell* b = GetCell(second, column);
        const bool aSelected = a && (a->state & GCS_SELECTED);
        const bool bSelected = b && (b->state & GCS_SELECTED);
        m_selected.erase(SelectionKey(first, column));
        m_selected.erase(SelectionKey(second, column));
        if (aSelected)
            m_selected[SelectionKey(first, column)] = GridCellPos(first, column);
        if (bSelected)
            m_selected[SelectionKey(second, column)] = GridCellPos(second, column);
    }
}

// Partitions around the pivot and then sorts both sides. Keys 3, 1, 2 have pivot 1: 3 and 1 are
// swapped, giving 1, 3, 2, and the call for the last two rows yields 1, 2, 3. Rows with equal keys
// may change their order.
template <typename Order>
void GridModel::QuickSortRows(int low, int high, const Order& compare)
{
    // The middle row's key is the pivot; compare(a, b) < 0 when a belongs before b.
    if (high <= low)
        return;
    int i = low;
    int j = high;
    // Held as a value rather than a row number, because the pivot's row may itself be swapped
    // during the partition.
    const auto pivot = compare.KeyOf((low + high) / 2);
    while (i <= j) {
        // The bounds on i and j keep both scans inside the range even if a caller's comparison is
        // inconsistent.
        while (i < high && compare(compare.KeyOf(i), pivot) < 0)
            ++i;
        while (j > low && compare(compare.KeyOf(j), pivot) > 0)
            --j;
        if (i <= j) {
            // Rows with equal keys are left in place, which also covers i and j meeting on one
            // row. Both indexes still move on, so the loop ends.
            if (compare(compare.KeyOf(i), compare.KeyOf(j)) != 0)
                SwapRows(i, j);
            ++i;
            --j;
        }
    }
    if (low < j)
        QuickSortRows(low, j, compare);
    if (i < high)
        QuickSortRows(i, high, compare);
}

namespace {

// Orders rows by one column's text.
struct TextOrder {
    const GridModel* model;
    int column;
    bool ascending;
    QString KeyOf(int row) const { return model->GetItemText(row, column); }
    int operator()(const QString& a, const QString& b) const
    {
        // Compares character codes, not numbers or language rules: "10" comes before "9" and "B"
        // before "a". Descending order just flips the sign.
        const int c = QString::compare(a, b, Qt::CaseSensitive);
        return ascending ? c : -c;
    }
};

// Orders rows by one column's data value through the caller's comparison.
struct DataOrder {
    const GridModel* model;
    int column;
    bool ascending;
    // Points to the comparison passed to SortRows, which outlives the sort because the sort
    // finishes within that call.
    const GridModel::DataCompare* compare;
    LPARAM callerData;
    LPARAM KeyOf(int row) const { return model->GetItemData(row, column); }
    int operator()(LPARAM a, LPARAM b) const
    {
        const int c = (*compare)(a, b, callerData);
        return ascending ? c : -c;
    }
};

} // namespace

BOOL GridModel::SortRowsByText(int column, BOOL ascending)
{
    // Fixed rows never take part. FALSE also means there was nothing to sort, as with 3 rows of
    // which 2 are fixed.
    if (column < 0 || column >= m_nCols || m_nRows - m_nFixedRows < 2)
        return FALSE;
    QuickSortRows(m_nFixedRows, m_nRows - 1, TextOrder{this, column, bool(ascending)});
    return TRUE;
}

BOOL GridModel::SortRows(const DataCompare& compare, int column, BOOL ascending, LPARAM callerData)
{
    if (!compare || column < 0 || column >= m_nCols || m_nRows - m_nFixedRows < 2)
        return FALSE;
    QuickSortRows(m_nFixedRows, m_nRows - 1, DataOrder{this, column, bool(ascending), &compare, callerData});
    return TRUE;
}

GridCellPos GridModel::FindNextCell(const GridCellPos& start, UINT flags) const
{
    // What remains of the flags after the direction is a set of state bits, and a cell matches if
    // it has at least one of them. Without state bits nothing matches.
    const UINT wanted = flags & ~GCNI_DIRECTIONMASK;
    const auto matches = [&](int row, int column) {
        const GridCell* cell = GetCell(row, column);
        return cell && (cell->state & wanted);
    };
    const UINT direction = flags & GCNI_DIRECTIONMASK;
    // The four directions need a real cell to start from; only GCNI_ALL can begin without one. The
    // start cell itself is never returned.
    if (direction != GCNI_ALL && !IsValid(start))
        return {};
    switch (direction) {
    case GCNI_ABOVE:
        for (int row = start.row - 1; row >= 0; --row)
            if (matches(row, start.column))
                return {row, start.column};
        break;
    case GCNI_BELOW:
        for (int row = start.row + 1; row < m_nRows; ++row)
            if (matches(row, start.column))
                return {row, start.column};
        break;
    case GCNI_TOLEFT:
        for (int column = start.column - 1; column >= 0; --column)
            if (matches(start.row, column))
                return {start.row, column};
        break;
    case GCNI_TORIGHT:
        for (int column = start.column + 1; column < m_nCols; ++column)
            if (matches(start.row, column))
                return {start.row, column};
        break;
    case GCNI_ALL: {
        // Row by row after the start; no start means from the first cell.
        long long index = IsValid(start) ? (long long)start.row * m_nCols + start.column : -1;
        // Wide arithmetic keeps rows times columns from overflowing an int.
        const long long end = (long long)m_nRows * m_nCols;
        for (++index; index < end; ++index) {
            // With 4 columns, a start at (1, 2) has index 6: the search goes on with 7, which is
            // (1, 3), and 8, which is (2, 0). It does not wrap round to the top.
            const int row = int(index / m_nCols);
            const int column = int(index % m_nCols);
            if (matches(row, column))
                return {row, column};
        }
        break;
    }
    default:
        break;
    }
    return {};
}

// --- Selection ----------------------------------------------------------------

void GridModel::SetSelectedRange(int minRow, int minColumn, int maxRow, int maxColumn, const CellVisitor& touched)
{
    // With selection disabled, even an existing selection is left alone.
    if (!m_bEnableSelection)
        return;
    const GridCellBlock block(minRow, minColumn, maxRow, maxColumn);
    // An invalid block is not an error: the old selection is still cleared and the kept one
    // restored, but nothing new is added.
    const bool blockValid = IsValid(block);
    const auto touch = [&](int row, int column) {
        if (touched)
            touched(row, column);
    };

    // 1. Everything selected now is deselected; each step of the walk moves on
    //    before the entry it leaves is erased.
    for (auto it = m_selected.begin(); it != m_selected.end();) {
        const GridCellPos cell = it->second;
        ++it;
        if (!IsValid(cell)) {
            // SetItemState would refuse a position outside the grid and leave the entry behind, so
            // it is erased directly.
            m_selected.erase(SelectionKey(cell.row, cell.column));
            continue;
        }
        SetItemState(cell.row, cell.column, GetItemState(cell.row, cell.column) & ~GCS_SELECTED);
        // A cell inside the new block is reported when it is selected again below. With (1, 1) and
        // (1, 2) selected and a new block (1, 2) to (1, 3), only (1, 1) is reported here.
        if (!blockValid || !block.Contains(cell.row, cell.column))
            touch(cell.row, cell.column);
    }

    // 2. The selection kept at a Ctrl press comes back.
    if (!m_bSingleRowSelection) {
        // m_previous is read but not emptied, so each later call can bring the same cells back
        // while the block changes.
        for (const auto& [key, cell] : m_previous) {
            if (!IsValid(cell))
                continue;
            SetItemState(cell.row, cell.column, GetItemState(cell.row, cell.column) | GCS_SELECTED);
            touch(cell.row, cell.column);
        }
    }

    // 3. The new block.
    if (blockValid) {
        for (int row = minRow; row <= maxRow; ++row) {
            for (int column = minColumn; column <= maxColumn; ++column) {
                const GridCell* cell = GetCell(row, column);
                // Cells already restored from m_previous were reported there, so skipping them
                // avoids a second report.
                if (!cell || (cell->state & GCS_SELECTED))
                    continue;
                SetItemState(row, column, cell->state | GCS_SELECTED);
                touch(row, column);
            }
        }
    }
}

GridCellBlock GridModel::GetSelectedBlock() const
{
    // Starts inside out so that the first valid cell sets all four limits. Cells (2, 5) and (4, 1)
    // give rows 2 to 4 and columns 1 to 5, which also encloses cells that are not selected.
    GridCellBlock block(m_nRows, m_nCols, -1, -1);
    for (const auto& [key, cell] : m_selected) {
        if (!IsValid(cell))
            continue;
        block.minRow = std::min(block.minRow, cell.row);
        block.minColumn = std::min(block.minColumn, cell.column);
        block.maxRow = std::max(block.maxRow, cell.row);
        block.maxColumn = std::max(block.maxColumn, cell.column);
    }
    return block;
}

// Returns a copy, so the caller can change the selection while walking through it.
std::vector<GridCellPos> GridModel::SelectedPositions() const
{
    std::vector<GridCellPos> cells;
    cells.reserve(m_selected.size());
    for (const auto& [key, cell] : m_selected)
        cells.push_back(cell);
    return cells;
}

// --- Flags and marks ----------------------------------------------------------

BOOL GridModel::IsCellEditable(int row, int column) const
{
    const GridCell* cell = GetCell(row, column);
    // A missing cell counts as having no read-only mark, so the grid's own flag decides.
    const UINT state = cell ? cell->state : 0;
    return m_bEditable && !(state & GCS_READONLY);
}

void GridModel::SetModified(BOOL modified, int row, int column)
{
    // A row or column below 1 means the grid as a whole, so cells in row 0 or column 0 cannot be
    // marked singly.
    if (row < 1 || column < 1) {
        m_bModified = modified;
    } else if (GridCell* cell = GetCell(row, column)) {
        if (modified) {
            // Written directly because this bit has no counterpart in the selection map. Marking a
            // cell also marks the grid, but clearing one cell leaves the grid marked, as others
            // may still be modified.
            cell->state |= GCS_MODIFIED;
            m_bModified = TRUE;
        } else {
            cell->state &= ~GCS_MODIFIED;
        }
    }
    // An unmodified grid must hold no modified cells, so clearing the grid's flag clears every
    // cell's mark.
    if (!m_bModified) {
        for (Row& cells : m_rows)
            for (auto& cell : cells)
                if (cell)
                    cell->state &= ~GCS_MODIFIED;
    }
}

BOOL GridModel::GetModified(int row, int column) const
{
    if (row < 1 || column < 1)
        return m_bModified;
    const GridCell* cell = GetCell(row, column);
    return cell && (cell->state & GCS_MODIFIED) ? TRUE : FALSE;
}
