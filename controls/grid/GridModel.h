#pragma once
// The grid's cells and selection, apart from any window.
//
// GridModel owns the rows and their cells, the row heights and column
// widths, the defaults given to new rows, columns and cells, the grid-wide
// modified mark and the selection: the selected-cells map always holds
// exactly the cells whose state has GCS_SELECTED (every state change goes
// through SetItemState), keyed by the full row and column. The previous
// selection is the selection kept when a Ctrl press began; it is added back to
// every new range unless single-row selection is on.
//
// The model sends and paints nothing. Operations that change how cells look
// report each such cell to a visitor; GridCtrl redraws or invalidates it, and
// clears the focus cell (telling its owner) before a count change removes it.
// Indexes outside the grid are answered, never trusted: getters give -1, 0,
// an empty text or null, setters FALSE, with a warning on "quorix.grid".
#include "controls/grid/GridTypes.h"

#include <QStringList>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class GridModel {
public:
    using CellFactory = std::function<std::unique_ptr<GridCell>(int row, int column)>;
    using CellReset = std::function<void(GridCell* cell, int row, int column)>;
    using CellVisitor = std::function<void(int row, int column)>;
    // Ordered by row, then column.
    using SelectionMap = std::map<std::uint64_t, GridCellPos>;
    // The caller's comparison of two cells' data values (negative, 0, positive).
    using DataCompare = std::function<int(LPARAM first, LPARAM second, LPARAM callerData)>;

    GridModel();
    ~GridModel();
    GridModel(const GridModel&) = delete;
    GridModel& operator=(const GridModel&) = delete;

    // Who makes new cells and resets cells before they go (GridCtrl's
    // virtual NewCell and ResetCell); {} gives the model's own.
    void SetCellHooks(CellFactory factory, CellReset reset);

    // --- Counts and sizes ------------------------------------------------
    int GetRowCount() const { return m_nRows; }
    int GetColumnCount() const { return m_nCols; }
    int GetFixedRowCount() const { return m_nFixedRows; }
    int GetFixedColumnCount() const { return m_nFixedCols; }
    // Rows removed are reset and deleted; rows added get the default height
    // and new cells, left to right. A fixed count above n becomes n.
    BOOL SetRowCount(int rows);
    BOOL SetColumnCount(int columns);
    // Grows the grid first when n exceeds its count.
    BOOL SetFixedRowCount(int rows);
    BOOL SetFixedColumnCount(int columns);

    int GetRowHeight(int row) const;      // -1 outside
    int GetColumnWidth(int column) const; // -1 outside
    BOOL SetRowHeight(int row, int height);
    BOOL SetColumnWidth(int column, int width);
    const std::vector<int>& RowHeights() const { return m_rowHeights; }
    const std::vector<int>& ColumnWidths() const { return m_colWidths; }
    int GetFixedRowHeight() const;
    int GetFixedColumnWidth() const;
    int GetTotalHeight() const;
    int GetTotalWidth() const;

    // Defaults for rows, columns and cells made from now on.
    int GetDefaultRowHeight() const { return m_nDefRowHeight; }
    int GetDefaultColumnWidth() const { return m_nDefColWidth; }
    int GetMargin() const { return m_nMargin; }
    void SetDefaultSizes(int rowHeight, int columnWidth, int margin);
    const qx::LogFont& GetFont() const { return m_font; }
    // The grid's font description; copied into every cell.
    void SetFont(const qx::LogFont& font);

    // --- Cells -----------------------------------------------------------
    bool IsValid(int row, int column) const
    {
        return row >= 0 && row < m_nRows && column >= 0 && column < m_nCols;
    }
    bool IsValid(const GridCellPos& cell) const { return IsValid(cell.row, cell.column); }
    bool IsValid(const GridCellBlock& block) const { return block.IsValid(m_nRows, m_nCols); }
    bool IsCellFixed(int row, int column) const { return row < m_nFixedRows || column < m_nFixedCols; }
    GridCellBlock GetCellBlock() const { return {0, 0, m_nRows - 1, m_nCols - 1}; }

    // Null outside the grid or for a missing cell.
    GridCell* GetCell(int row, int column) const;
    // Replaces the cell (the old one is deleted; null leaves the cell
    // missing). FALSE outside the grid.
    BOOL SetCell(int row, int column, std::unique_ptr<GridCell> cell);
    // The model's own new cell: the format of the cell above it (from row 1
    // on) and the grid's font.
    std::unique_ptr<GridCell> NewCell(int row, int column) const;
    // The model's own reset: state 0 (leaving the selection), no text.
    void ResetCell(GridCell* cell, int row, int column);

    // Masked fields in the order text, data, image, state, format, colours,
    // font; the state goes through SetItemState. FALSE for null or a missing cell.
    BOOL SetItem(const GridItemInfo* item);
    BOOL GetItem(GridItemInfo* item) const;
    BOOL SetItemText(int row, int column, const QString& text);
    QString GetItemText(int row, int column) const;
    // Keeps the selected-cells map in step with GCS_SELECTED.
    BOOL SetItemState(int row, int column, UINT state);
    UINT GetItemState(int row, int column) const;
    BOOL SetItemFormat(int row, int column, UINT format);
    UINT GetItemFormat(int row, int column) const;
    BOOL SetItemFont(int row, int column, const qx::LogFont* font);
    // The grid's description for a missing cell.
    const qx::LogFont* GetItemFont(int row, int column) const;
    BOOL SetItemImage(int row, int column, int image);
    int GetItemImage(int row, int column) const;
    BOOL SetItemData(int row, int column, LPARAM data);
    LPARAM GetItemData(int row, int column) const;
    BOOL SetItemBkColour(int row, int column, COLORREF colour);
    COLORREF GetItemBkColour(int row, int column) const;
    BOOL SetItemFgColour(int row, int column, COLORREF colour);
    COLORREF GetItemFgColour(int row, int column) const;

    // Resets and deletes every cell and row; all counts and sizes 0, both
    // selection maps empty.
    void DeleteAllCells();

    // --- Rows and columns inserted, deleted, exchanged, sorted -------------
    // A row of the given height with new cells at row (-1 appends); its
    // index, or -1 for an index not inside the grid.
    int InsertRow(int row, int height);
    int InsertColumn(int column, int width);
    // Resets and deletes the row's cells; a fixed row lowers the fixed count.
    BOOL DeleteRow(int row);
    BOOL DeleteColumn(int column);
    // Exchanges every cell of the two rows and their heights.
    void SwapRows(int first, int second);
    // Quicksorts the non-fixed rows by the column's text (UTF-16 code units,
    // case-sensitive); rows whose texts are equal are not exchanged. FALSE
    // when the column is outside or fewer than two rows would take part.
    BOOL SortRowsByText(int column, BOOL ascending);
    // The same by the column's data values with the caller's comparison.
    BOOL SortRows(const DataCompare& compare, int column, BOOL ascending, LPARAM callerData);

    // The first cell after start in the direction of flags (GCNI_*) whose
    // state has one of flags' state bits; start itself never matches.
    GridCellPos FindNextCell(const GridCellPos& start, UINT flags) const;

    // --- Selection -------------------------------------------------------
    // Each cell whose look changes is passed to touched. Does nothing when
    // selection is off.
    void SetSelectedRange(int minRow, int minColumn, int maxRow, int maxColumn, const CellVisitor& touched = {});
    // The smallest block around the selected cells; invalid when none is.
    GridCellBlock GetSelectedBlock() const;
    const SelectionMap& GetSelectedCells() const { return m_selected; }
    const SelectionMap& GetPreviousSelection() const { return m_previous; }
    // The selected positions now (a copy, for walks that change the selection).
    std::vector<GridCellPos> SelectedPositions() const;
    void ClearPreviousSelection() { m_previous.clear(); }
    void KeepSelectionAsPrevious() { m_previous = m_selected; }
    static std::uint64_t SelectionKey(int row, int column)
    {
        return (std::uint64_t(std::uint32_t(row)) << 32) | std::uint32_t(column);
    }

    // --- Flags and marks -------------------------------------------------
    BOOL IsEditable() const { return m_bEditable; }
    void SetEditable(BOOL editable) { m_bEditable = editable; }
    BOOL IsSelectable() const { return m_bEnableSelection; }
    void EnableSelection(BOOL enable) { m_bEnableSelection = enable; }
    BOOL GetSingleRowSelection() const { return m_bSingleRowSelection; }
    void SetSingleRowSelection(BOOL single) { m_bSingleRowSelection = single; }
    BOOL GetListMode() const { return m_bListMode; }
    void SetListMode(BOOL list) { m_bListMode = list; }
    // The grid is editable and the cell is not read-only.
    BOOL IsCellEditable(int row, int column) const;

    // Row or column below 1: the grid-wide mark. Otherwise the cell's
    // GCS_MODIFIED (setting it sets the grid-wide mark too). A grid-wide mark
    // that ends up FALSE clears the bit on every cell.
    void SetModified(BOOL modified, int row = -1, int column = -1);
    BOOL GetModified(int row = -1, int column = -1) const;

private:
    using Row = std::vector<std::unique_ptr<GridCell>>;

    std::unique_ptr<GridCell> MakeCell(int row, int column) const;
    void RebuildSelection();
    void PruneSelection();
    void DropCell(std::unique_ptr<GridCell>& cell, int row, int column);
    template <typename Order>
    void QuickSortRows(int low, int high, const Order& order);

    int m_nRows = 0, m_nCols = 0, m_nFixedRows = 0, m_nFixedCols = 0;
    std::vector<int> m_rowHeights, m_colWidths;
    std::vector<Row> m_rows;
    int m_nDefRowHeight = 10;
    int m_nDefColWidth = 30;
    int m_nMargin = 0;
    qx::LogFont m_font;
    CellFactory m_factory;
    CellReset m_reset;
    SelectionMap m_selected;
    SelectionMap m_previous;
    BOOL m_bEditable = TRUE;
    BOOL m_bEnableSelection = TRUE;
    BOOL m_bSingleRowSelection = FALSE;
    BOOL m_bListMode = FALSE;
    BOOL m_bModified = FALSE;
};
