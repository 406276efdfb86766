#pragma once
// GridCtrl: a spreadsheet-like table of cells whose leading rows and
// columns can be fixed (drawn as raised headers that do not scroll). It paints
// itself, scrolls by pixels, keeps a focus cell and a selection, edits cells
// in a child editor, exchanges text with the clipboard and with drops, offers
// a right-click popup menu, prints, sorts and reads and writes text files.
//
// The cells and the selection live in a GridModel (GetModel()); the grid
// forwards to it and adds what needs the window: focus, painting, scrolling,
// input and notifications. Geometry is client pixels of the viewport (the
// client area); the scroll bars and an optional 1-px border lie outside it.
//
// The owner (GetParentWnd()) hears of the grid through WM_NOTIFY records
// (NMGRIDCELL, sent: GRIDN_FOCUSCHANGING/-CHANGED, -CELLCLEARED, -BEGINEDIT,
// -ENDEDIT, -BEGINDRAG, NM_DBLCLK), WM_COMMAND (posted: the left button's
// release with the grid's id and code 0, and the popup command chosen with
// lParam 0). Notifications are synchronous: the owner may change the grid
// inside them, so every step after a send looks at the grid again.
//
// User-interface thread only.
#include "controls/TextFormat.h"
#include "controls/grid/GridDropTarget.h"
#include "controls/grid/GridModel.h"
#include "controls/grid/TitleTip.h"
#include "platform/Geometry.h"
#include "platform/Popup.h"
#include "platform/Wnd.h"

#include <QAbstractScrollArea>
#include <QFont>
#include <QPixmap>
#include <memory>
#include <vector>

class QMimeData;
class QPainter;
class QPrinter;

// The enable flag of an edit command's update handler.
struct GridCmdUI {
    UINT m_nID = 0;
    BOOL m_bEnabled = FALSE;
    void Enable(BOOL on = TRUE) { m_bEnabled = on; }
};

// Pages of a print job: the current page runs from 1 to maxPage.
struct GridPrintInfo {
    int minPage = 1;
    int maxPage = 0;
    int currentPage = 1;
};

// The print layout, in the printer font's logical units.
struct GridPrintLayout {
    CSize charSize;            // average character width and height
    int pageWidth = 0;         // total width + 8 character widths
    int pageHeight = 0;        // page width scaled by the paper's proportions
    CSize paperSize;           // the printable area in device pixels
    int rowSpace = 0;          // height left for non-fixed rows on a page
    std::vector<int> pageRows; // first non-fixed row of each page
};

// The pictures the cells' image indexes refer to (equal sizes; not owned).
using GridImageList = std::vector<QPixmap>;

class GridCtrl : public QAbstractScrollArea, public qx::Wnd {
public:
    // Mouse modes.
    enum MouseMode {
        MOUSE_NOTHING,
        MOUSE_SELECT_ALL,
        MOUSE_SELECT_COL,
        MOUSE_SELECT_ROW,
        MOUSE_SELECT_CELLS,
        MOUSE_PREPARE_EDIT,
        MOUSE_PREPARE_DRAG,
        MOUSE_DRAGGING,
    };

    static constexpr UINT kEditorId = 8;           // the in-place editors' control id
    static constexpr UINT kSelectionTimer = 513;   // extends a selection past the edges (nothing starts it)
    static constexpr int kResizeCaptureRange = 3;

    explicit GridCtrl(int rows = 0, int columns = 0, int fixedRows = 0, int fixedColumns = 0);
    ~GridCtrl() override;

    // --- Creation and attachment ---------------------------------------------
    // A child window of parent with the id; WS_BORDER gives a 1-px frame,
    // WS_VISIBLE shows it. Both register the drop target, create the title
    // tip (when title tips are on), apply the system font and update the bars.
    BOOL Create(const QRect& rect, QWidget* parent, UINT id, DWORD style = WS_CHILD | WS_TABSTOP | WS_VISIBLE);
    // The same for a dialog's grid item (a bordered, visible tab stop).
    BOOL Attach(QWidget* parent, const QRect& rect, UINT id,
                DWORD style = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP);
    // Attached and not being destroyed.
    bool IsWindowAlive() const { return m_bAttached && !m_bDestroying; }

    GridModel& GetModel() { return m_model; }
    const GridModel& GetModel() const { return m_model; }

    // --- Counts and sizes ----------------------------------------------------
    int GetRowCount() const { return m_model.GetRowCount(); }
    int GetColumnCount() const { return m_model.GetColumnCount(); }
    int GetFixedRowCount() const { return m_model.GetFixedRowCount(); }
    int GetFixedColumnCount() const { return m_model.GetFixedColumnCount(); }
    BOOL SetRowCount(int rows);
    BOOL SetColumnCount(int columns);
    BOOL SetFixedRowCount(int rows);
    BOOL SetFixedColumnCount(int columns);
    int GetRowHeight(int row) const { return m_model.GetRowHeight(row); }
    int GetColumnWidth(int column) const { return m_model.GetColumnWidth(column); }
    // No repaint and no scroll-bar update.
    BOOL SetRowHeight(int row, int height) { return m_model.SetRowHeight(row, height); }
    BOOL SetColumnWidth(int column, int width) { return m_model.SetColumnWidth(column, width); }
    int GetFixedRowHeight() const { return m_model.GetFixedRowHeight(); }
    int GetFixedColumnWidth() const { return m_model.GetFixedColumnWidth(); }
    int GetTotalWidth() const { return m_model.GetTotalWidth(); }
    int GetTotalHeight() const { return m_model.GetTotalHeight(); }

    // --- Cells ---------------------------------------------------------------
    GridCell* GetCell(int row, int column) const { return m_model.GetCell(row, column); }
    BOOL SetCell(int row, int column, std::unique_ptr<GridCell> cell);
    virtual BOOL SetItem(const GridItemInfo* item);
    BOOL GetItem(GridItemInfo* item) const { return m_model.GetItem(item); }
    // Stores the text and repaints the window.
    virtual BOOL SetItemText(int row, int column, const QString& text);
    virtual QString GetItemText(int row, int column) const;
    BOOL SetItemState(int row, int column, UINT state) { return m_model.SetItemState(row, column, state); }
    UINT GetItemState(int row, int column) const { return m_model.GetItemState(row, column); }
    BOOL SetItemFormat(int row, int column, UINT format) { return m_model.SetItemFormat(row, column, format); }
    UINT GetItemFormat(int row, int column) const { return m_model.GetItemFormat(row, column); }
    BOOL SetItemFont(int row, int column, const qx::LogFont* font) { return m_model.SetItemFont(row, column, font); }
    const qx::LogFont* GetItemFont(int row, int column) const { return m_model.GetItemFont(row, column); }
    BOOL SetItemImage(int row, int column, int image) { return m_model.SetItemImage(row, column, image); }
    int GetItemImage(int row, int column) const { return m_model.GetItemImage(row, column); }
    BOOL SetItemData(int row, int column, LPARAM data) { return m_model.SetItemData(row, column, data); }
    LPARAM GetItemData(int row, int column) const { return m_model.GetItemData(row, column); }
    BOOL SetItemBkColour(int row, int column, COLORREF c) { return m_model.SetItemBkColour(row, column, c); }
    COLORREF GetItemBkColour(int row, int column) const { return m_model.GetItemBkColour(row, column); }
    BOOL SetItemFgColour(int row, int column, COLORREF c) { return m_model.SetItemFgColour(row, column, c); }
    COLORREF GetItemFgColour(int row, int column) const { return m_model.GetItemFgColour(row, column); }
    // A new cell: the format of the cell above it and the grid's font.
    virtual std::unique_ptr<GridCell> NewCell(int row, int column) const;
    // Before a cell goes, and when a cut empties it: state 0, no text.
    virtual void ResetCell(GridCell* cell, int row, int column);
    BOOL DeleteAllCells();

    // --- Rows and columns (no screen uses these) ------------------------------
    int InsertRow(const QString& heading, int row = -1);
    int InsertColumn(const QString& heading, UINT format = DT_CENTER | DT_VCENTER | DT_SINGLELINE, int column = -1);
    BOOL DeleteRow(int row);
    BOOL DeleteColumn(int column);
    void DeleteNonFixedRows();
    virtual CSize MeasureCell(int row, int column) const;
    // A text's extent in the grid font (a header's bold one when fixed) plus
    // two margins each way.
    CSize GetTextExtent(const QString& text, BOOL fixed = FALSE) const;
    BOOL AutoSizeColumn(int column);
    BOOL AutoSizeRow(int row);
    void AutoSizeColumns();
    void AutoSizeRows();
    void AutoSize();
    void ExpandColumnsToFit();
    void ExpandRowsToFit();
    void ExpandToFit();

    // --- Colours, flags and font ---------------------------------------------
    void SetTextColor(COLORREF c) { m_crTextColour = c; }
    COLORREF GetTextColor() const { return m_crTextColour; }
    void SetTextBkColor(COLORREF c) { m_crTextBkColour = c; }
    COLORREF GetTextBkColor() const { return m_crTextBkColour; }
    void SetBkColor(COLORREF c) { m_crBkColour = c; }
    COLORREF GetBkColor() const { return m_crBkColour; }
    void SetFixedTextColor(COLORREF c) { m_crFixedTextColour = c; }
    COLORREF GetFixedTextColor() const { return m_crFixedTextColour; }
    void SetFixedBkColor(COLORREF c) { m_crFixedBkColour = c; }
    COLORREF GetFixedBkColor() const { return m_crFixedBkColour; }
    void SetGridLineColor(COLORREF c) { m_crGridColour = c; }
    COLORREF GetGridLineColor() const { return m_crGridColour; }

    // Re-marks the focus cell in the look of the new mode.
    void SetEditable(BOOL editable = TRUE);
    BOOL IsEditable() const { return m_model.IsEditable(); }
    void SetModified(BOOL modified = TRUE, int row = -1, int column = -1) { m_model.SetModified(modified, row, column); }
    BOOL GetModified(int row = -1, int column = -1) const { return m_model.GetModified(row, column); }
    void EnableDragAndDrop(BOOL allow = TRUE) { m_bAllowDragAndDrop = allow; }
    BOOL GetDragAndDrop() const { return m_bAllowDragAndDrop; }
    void SetListMode(BOOL list = TRUE) { m_model.SetListMode(list); }
    BOOL GetListMode() const { return m_model.GetListMode(); }
    void SetSingleRowSelection(BOOL single = TRUE) { m_model.SetSingleRowSelection(single); }
    BOOL GetSingleRowSelection() const { return m_model.GetSingleRowSelection(); }
    void EnableSelection(BOOL enable = TRUE);
    BOOL IsSelectable() const { return m_model.IsSelectable(); }
    void SetHeaderSort(BOOL sortOnClick = TRUE) { m_bSortOnClick = sortOnClick; }
    BOOL GetHeaderSort() const { return m_bSortOnClick; }
    void SetHandleTabKey(BOOL handle = TRUE) { m_bHandleTabKey = handle; }
    BOOL GetHandleTabKey() const { return m_bHandleTabKey; }
    void SetDoubleBuffering(BOOL buffer = TRUE) { m_bDoubleBuffer = buffer; }
    BOOL GetDoubleBuffering() const { return m_bDoubleBuffer; }
    void EnableTitleTips(BOOL enable = TRUE) { m_bTitleTips = enable; }
    BOOL GetTitleTips() const { return m_bTitleTips; }
    // 0 none, 1 horizontal, 2 vertical, 3 both.
    void SetGridLines(int lines = 3);
    int GetGridLines() const { return m_nGridLines; }
    void SetRowResize(BOOL allow = TRUE) { m_bAllowRowResize = allow; }
    BOOL GetRowResize() const { return m_bAllowRowResize; }
    void SetColumnResize(BOOL allow = TRUE) { m_bAllowColumnResize = allow; }
    BOOL GetColumnResize() const { return m_bAllowColumnResize; }
    void SetImageList(const GridImageList* images) { m_pImageList = images; }
    const GridImageList* GetImageList() const { return m_pImageList; }

    // The font of the grid and of every cell (WM_SETFONT): existing rows and
    // columns keep their sizes, later ones use the new defaults.
    void OnSetFont(const qx::LogFont& font, BOOL redraw = TRUE);
    // The grid font (WM_GETFONT).
    const QFont& OnGetFont() const { return m_gridFont; }
    int GetMargin() const { return m_model.GetMargin(); }
    int GetDefaultRowHeight() const { return m_model.GetDefaultRowHeight(); }
    int GetDefaultColumnWidth() const { return m_model.GetDefaultColumnWidth(); }
    // Colours still equal to the system colour they were read from follow its change.
    void OnSysColorChange();
    // OnSysColorChange, and the wheel lines read again.
    void OnSettingChange();
    static int GetMouseScrollLines();
    int GetWheelScrollLines() const { return m_nRowsPerWheelNotch; }

    // --- Geometry ------------------------------------------------------------
    BOOL IsValid(int row, int column) const { return m_model.IsValid(row, column); }
    BOOL IsValid(const GridCellPos& cell) const { return m_model.IsValid(cell); }
    BOOL IsValid(const GridCellBlock& block) const { return m_model.IsValid(block); }
    BOOL IsCellFixed(int row, int column) const { return m_model.IsCellFixed(row, column); }
    GridCellBlock GetCellBlock() const { return m_model.GetCellBlock(); }
    GridCellPos GetTopLeftScrollCell() const;
    GridCellBlock GetVisibleScrollBlock(CRect* rect = nullptr) const;
    GridCellBlock GetFullyVisibleScrollBlock() const;
    BOOL GetCellOrigin(int row, int column, CPoint* origin) const;
    BOOL GetCellOrigin(const GridCellPos& cell, CPoint* origin) const { return GetCellOrigin(cell.row, cell.column, origin); }
    // (x, y, x + width - 1, y + height - 1): right and bottom inside the cell.
    BOOL GetCellRect(int row, int column, CRect* rect) const;
    BOOL GetCellRect(const GridCellPos& cell, CRect* rect) const { return GetCellRect(cell.row, cell.column, rect); }
    BOOL GetTextRect(int row, int column, CRect* rect) const;
    GridCellPos CellFromPoint(const CPoint& point, BOOL allowFixed = TRUE) const;
    BOOL IsCellVisible(int row, int column) const;
    BOOL IsCellVisible(const GridCellPos& cell) const { return IsCellVisible(cell.row, cell.column); }
    void EnsureVisible(int row, int column);
    void EnsureCellVisible(const GridCellPos& cell) { EnsureVisible(cell.row, cell.column); }

    // --- Scrolling and drawing -----------------------------------------------
    void UpdateScrollBars();
    int GetScrollPosition(int bar, BOOL track = FALSE) const;
    void SetScrollPosition(int bar, int position, BOOL redraw = TRUE);
    // The scroll ranges' upper ends as the grid keeps them (pixels - 1, or 0).
    int GetScrollMaximum(int bar) const { return bar == SB_VERT ? m_nVScrollMax : m_nHScrollMax; }
    void OnHScroll(int code);
    void OnVScroll(int code);
    // WM_MOUSEWHEEL: posts WM_VSCROLL line or page steps to itself.
    void OnMouseWheel(int delta);
    // Gives the grid the focus and updates the scroll bars.
    void OnSize();
    virtual void DrawGrid(QPainter& dc);
    void PaintBackground(QPainter& dc);
    virtual BOOL DrawFixedCell(QPainter& dc, int row, int column, CRect rect, BOOL erase = FALSE);
    virtual BOOL DrawCell(QPainter& dc, int row, int column, CRect rect, BOOL erase = FALSE);
    // Without a painter the cell is repainted soon; with one it is drawn there now.
    BOOL RedrawCell(int row, int column, QPainter* dc = nullptr);
    BOOL RedrawCell(const GridCellPos& cell, QPainter* dc = nullptr) { return RedrawCell(cell.row, cell.column, dc); }
    BOOL RedrawRow(int row);
    BOOL RedrawColumn(int column);
    BOOL InvalidateCell(const GridCellPos& cell);
    void SetRedraw(BOOL allow, BOOL updateScrollBars = FALSE);
    BOOL IsRedrawAllowed() const { return m_bAllowDraw; }

    // --- Focus and selection -------------------------------------------------
    GridCellPos SetFocusCell(GridCellPos cell);
    GridCellPos SetFocusCellRC(int row, int column) { return SetFocusCell(GridCellPos(row, column)); }
    GridCellPos GetFocusCell() const { return m_idCurrentCell; }
    void SetSelectedRange(int minRow, int minColumn, int maxRow, int maxColumn, BOOL redrawNow = FALSE);
    void SetSelectedBlock(const GridCellBlock& block, BOOL redrawNow = FALSE)
    {
        SetSelectedRange(block.minRow, block.minColumn, block.maxRow, block.maxColumn, redrawNow);
    }
    void SelectAllCells();
    void SelectRows(GridCellPos cell);
    void SelectColumns(GridCellPos cell);
    void SelectCells(GridCellPos cell);
    void ExtendSelection(GridCellPos cell);
    void ClearSelection();
    GridCellBlock GetSelectedBlock() const { return m_model.GetSelectedBlock(); }
    GridCellPos GetRightClickCell() const { return m_RightClickCell; }
    GridCellPos GetLeftClickDownCell() const { return m_LeftClickDownCell; }
    GridCellPos GetSelectionStartCell() const { return m_SelectionStartCell; }
    BOOL IsCellEditable(int row, int column) const { return m_model.IsCellEditable(row, column); }
    BOOL IsCellEditable(const GridCellPos& cell) const { return IsCellEditable(cell.row, cell.column); }
    GridCellPos FindNextCell(const GridCellPos& start, UINT flags) const { return m_model.FindNextCell(start, flags); }
    MouseMode GetMouseMode() const { return m_MouseMode; }

    // --- Keys and mouse ------------------------------------------------------
    // 0x81 (arrows, characters), 0x83 with Tab while the grid handles Tab and
    // Ctrl is up.
    UINT OnGetDlgCode() const;
    void OnKeyDown(UINT key);
    void OnChar(UINT character);
    void OnLButtonDown(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    void OnLButtonDblClk(UINT flags, CPoint point);
    void OnRButtonDown(UINT flags, CPoint point);
    void OnTimer(UINT id) override;
    // Timer 513 with the cursor in client coordinates.
    void OnTimer(UINT id, const CPoint& cursor);
    virtual void OnHeaderRowClick(GridCellPos cell);
    virtual void OnHeaderColumnClick(GridCellPos cell);
    // The popup's items as the next right press will show them.
    std::vector<qx::PopupItem> PopupItems() const { return m_popupItems; }

    // The Shift and Ctrl state of the input being handled: key and mouse
    // events set it for their handling, an editor while it reports the key
    // that ended it. Tests hold a key with a scope.
    static Qt::KeyboardModifiers KeyModifiers();
    class KeyModifierScope {
    public:
        explicit KeyModifierScope(Qt::KeyboardModifiers modifiers);
        ~KeyModifierScope();
        KeyModifierScope(const KeyModifierScope&) = delete;
        KeyModifierScope& operator=(const KeyModifierScope&) = delete;

    private:
        Qt::KeyboardModifiers m_previous;
    };

    // --- Editing -------------------------------------------------------------
    // typed: the key is a typed character, not a virtual key.
    virtual void StartCellEdit(int row, int column, UINT key, BOOL typed = FALSE);
    virtual void CreateCellEditor(const CRect& rect, DWORD style, UINT id, int row, int column, const QString& text,
                                  UINT key, BOOL typed);
    // Stores a changed text and marks the cell only when it was stored.
    virtual void EndCellEdit(int row, int column, const QString& text);
    // WM_NOTIFY GRIDN_ENDEDIT from an editor.
    void OnCellEditorDone(const NMHDR* header, LRESULT* result);

    // --- Clipboard, paste, cut, drops ----------------------------------------
    // The selected block as text/plain; null without a valid selection.
    virtual std::unique_ptr<QMimeData> CopySelectionToSource() const;
    virtual BOOL PasteText(GridCellPos start, const QMimeData* data);
    virtual void ClearSelectedCells();
    virtual void OnEditCut();
    virtual void OnEditCopy();
    virtual void OnEditPaste();
    virtual void OnEditSelectAll();
    void OnUpdateEditCopy(GridCmdUI* cmd) const;
    void OnUpdateEditCut(GridCmdUI* cmd) const;
    void OnUpdateEditPaste(GridCmdUI* cmd) const;
    void OnUpdateEditSelectAll(GridCmdUI* cmd) const;
    DWORD OnDragEnter(const QMimeData* data, Qt::KeyboardModifiers modifiers, const QPoint& point);
    DWORD OnDragOver(const QMimeData* data, Qt::KeyboardModifiers modifiers, const QPoint& point);
    void OnDragLeave();
    BOOL OnDrop(const QMimeData* data, DWORD effect, const QPoint& point);
    GridCellPos GetLastDragOverCell() const { return m_LastDragOverCell; }
    // Starts a drag of the selection through the drag runner (GridRunners.h).
    void OnBeginDrag();
    // A picture of the focus cell; the hot spot is its bottom-right corner.
    virtual QPixmap CreateDragImage(QPoint* hotSpot) const;
    GridDropTarget& GetDropTarget() { return m_DropTarget; }
    TitleTip* GetTitleTip() { return m_pTitleTip.get(); }

    // --- Sorting, text files -------------------------------------------------
    void SortRowsByText(int column, BOOL ascending);
    BOOL SortRows(const GridModel::DataCompare& compare, int column, BOOL ascending, LPARAM callerData);
    int GetSortColumn() const { return m_nSortColumn; }
    BOOL GetSortAscending() const { return m_bAscending; }
    BOOL Save(const QString& fileName);
    BOOL Load(const QString& fileName);

    // --- Printing ------------------------------------------------------------
    // Through the print-dialog runner to PrintTo; nothing on cancel.
    void Print();
    // Prints every page on the printer; FALSE when it cannot be drawn on.
    BOOL PrintTo(QPrinter& printer);
    virtual void OnBeginPrinting(QPainter& dc, GridPrintInfo& info);
    virtual void OnPrint(QPainter& dc, GridPrintInfo& info);
    virtual void OnEndPrinting(QPainter& dc, GridPrintInfo& info);
    virtual void PrintFixedRows(QPainter& dc);
    virtual void PrintPageHeader(QPainter& dc, GridPrintInfo& info);
    virtual void PrintPageFooter(QPainter& dc, GridPrintInfo& info);
    const GridPrintLayout& GetPrintLayout() const { return m_print; }

    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

protected:
    // Sends the owner an NMGRIDCELL; 0 when the grid or the owner is gone.
    LRESULT SendMessageToParent(int row, int column, int code);
    // The QFont of a cell font description (one per distinct description).
    const QFont& CellFont(const qx::LogFont& font) const;
    bool IsPrinting(const QPainter& dc) const;

    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    // The frame greys only when the grid itself is disabled, not when a
    // dialog around it is (a transfer disables the dialog).
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void AfterAttach(const QRect& rect, UINT id, DWORD style);
    BOOL SetCount(bool rows, int count);
    BOOL SetFixedCount(bool rows, int count);
    BOOL DeleteLine(bool row, int index);
    GridCellBlock ScrollBlock(bool fully, CRect* rect) const;
    void OnScrollAction(int bar, int action);
    void OnScroll(int bar, int code);
    void ScrollBy(int bar, int step, bool forward);
    void InvalidateScrollBand(int bar);
    void MarkFocusCell(const GridCellPos& cell);
    void RedrawFixedHeaders(const GridCellPos& cell, bool column, bool row);
    void UpdateCellArea(const CRect& cellRect);
    CRect ClientRect() const;
    void DrawGridLine(QPainter& dc, int x1, int y1, int x2, int y2) const;
    void DrawCellImage(QPainter& dc, const GridCell& cell, CRect& rect) const;
    void BuildPopupMenu();
    int PrintRowsOfPage(int page, int* firstRow) const;
    void PrintRow(QPainter& dc, int row, int y, bool topLine, bool fixed);

    GridModel m_model;

    // Colours, and the system colours they were read from.
    COLORREF m_crTextColour, m_crTextBkColour, m_crBkColour, m_crFixedTextColour, m_crFixedBkColour;
    COLORREF m_crGridColour = RGB(192, 192, 192);
    COLORREF m_crWindowText, m_crWindowColour, m_cr3DFace, m_crShadow;

    int m_nGridLines = 3;
    BOOL m_bAllowDragAndDrop = FALSE;
    BOOL m_bAllowDraw = TRUE;
    BOOL m_bSortOnClick = TRUE;
    BOOL m_bHandleTabKey = TRUE;
    BOOL m_bDoubleBuffer = TRUE;
    BOOL m_bTitleTips = TRUE;
    BOOL m_bAllowRowResize = TRUE;
    BOOL m_bAllowColumnResize = TRUE;
    std::vector<qx::PopupItem> m_popupItems;

    int m_nVScrollMax = 0, m_nHScrollMax = 0;
    int m_nVTrackPos = 0, m_nHTrackPos = 0;
    int m_nRowsPerWheelNotch = 3;

    QFont m_gridFont;
    mutable std::vector<std::pair<qx::LogFont, QFont>> m_fontCache;
    const GridImageList* m_pImageList = nullptr;

    CPoint m_LeftClickDownPoint;
    GridCellPos m_LeftClickDownCell, m_SelectionStartCell, m_RightClickCell, m_idCurrentCell;
    GridCellPos m_LastDragOverCell;
    MouseMode m_MouseMode = MOUSE_NOTHING;

    std::unique_ptr<TitleTip> m_pTitleTip;
    GridDropTarget m_DropTarget;
    GridPrintLayout m_print;
    QFont m_printerFont;
    BOOL m_bAscending = TRUE;
    int m_nSortColumn = -1;

    bool m_bAttached = false;
    bool m_bDestroying = false;
    bool m_bUpdatingBars = false;
};

// Attaches the grid to a dialog's grid item the first time.
void DDX_GridCtrl(QWidget* dialog, UINT id, const QRect& itemRect, GridCtrl& grid);
