// GridCtrl: the focus cell and the selection, keys, mouse, the popup menu,
// the selection timer and cell editing.
#include "controls/grid/GridCtrl.h"

#include "controls/UiThread.h"
#include "controls/grid/InPlaceEdit.h"
#include "model/SharedGlobals.h"
#include "platform/GeometryQt.h"
#include "platform/Keys.h"

#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>

namespace {

// Turns Qt key and mouse events into Windows-style handlers that move the current cell, select
// ranges and open cell editors. Each Qt handler that forwards input first installs the event's
// modifiers in this shared variable through a KeyModifierScope, and the code below it reads them
// with KeyModifiers(). A press sets m_MouseMode and m_SelectionStartCell, ExtendSelection chooses
// the range from them, and the release returns the mode to MOUSE_NOTHING. Messages to the parent
// can run code that changes or deletes the grid, so callers test a QPointer and recheck their
// cells afterwards.
Qt::KeyboardModifiers g_keyModifiers = Qt::NoModifier;

} // namespace

Qt::KeyboardModifiers GridCtrl::KeyModifiers()
{
    return g_keyModifiers;
}

// Saves the modifiers in force before replacing them, so scopes can nest: an event handled inside
// another one gets its own modifiers, and the outer handler finds its own again afterwards. The
// scope touches no member of the grid, so it may still unwind after a handler has deleted the
// grid.
GridCtrl::KeyModifierScope::KeyModifierScope(Qt::KeyboardModifiers modifiers) : m_previous(g_keyModifiers)
{
    g_keyModifiers = modifiers;
}

GridCtrl::KeyModifierScope::~KeyModifierScope()
{
    g_keyModifiers = m_previous;
}

// --- Focus --------------------------------------------------------------------

void GridCtrl::MarkFocusCell(const GridCellPos& cell)
{
    // The old state is read first because both branches build on it. An editable grid adds the
    // focus bit and keeps the rest, so a selected cell becomes selected and focused. The other
    // branch replaces the state and drops any focus bit.
    const UINT state = GetItemState(cell.row, cell.column);
    if (IsEditable()) {
        SetItemState(cell.row, cell.column, state | GCS_FOCUSED);
    } else {
        // A read-only list shows its focus cell highlighted; the cell keeps
        // whether it may be edited and whether it was changed.
        SetItemState(cell.row, cell.column, GCS_SELECTED | (state & (GCS_READONLY | GCS_MODIFIED)));
    }
    RedrawCell(cell);
}

// Repaints the fixed cells that head a given cell: `column` covers those above it, `row` those to
// its left. SetFocusCell passes true only for the coordinate that changed, so going from row 3 to
// row 5 in one column repaints the row headers of both rows and leaves the column header alone.
void GridCtrl::RedrawFixedHeaders(const GridCellPos& cell, bool column, bool row)
{
    if (column)
        for (int r = 0; r < GetFixedRowCount(); ++r)
            RedrawCell(r, cell.column);
    if (row)
        for (int c = 0; c < GetFixedColumnCount(); ++c)
            RedrawCell(cell.row, c);
}

// Moves the focus and returns the cell that had it before. The owner hears GRIDN_FOCUSCHANGING for
// the old cell and then GRIDN_FOCUSCHANGED for the new one. An invalid cell such as (-1, -1) takes
// the focus away, and then just the first of the two is sent.
GridCellPos GridCtrl::SetFocusCell(GridCellPos cell)
{
    QX_UI_THREAD_ONLY(m_idCurrentCell);
    // Setting the same cell again refreshes its state and headers without telling the owner.
    if (cell == m_idCurrentCell) {
        if (IsValid(cell)) {
            MarkFocusCell(cell);
            RedrawFixedHeaders(cell, true, true);
        }
        return m_idCurrentCell;
    }
    const GridCellPos old = m_idCurrentCell;
    // Stored before the owner is told, so a handler that asks for the current cell already gets
    // the new one, and a nested call starts from it.
    m_idCurrentCell = cell;
    QPointer<GridCtrl> alive(this);

    if (IsValid(old)) {
        SendMessageToParent(old.row, old.column, GRIDN_FOCUSCHANGING);
        if (!alive)
            return old;
        // The owner may have changed the grid while it was told.
        if (IsValid(old)) {
            SetItemState(old.row, old.column, GetItemState(old.row, old.column) & ~GCS_FOCUSED);
            RedrawCell(old);
            RedrawFixedHeaders(old, old.column != cell.column, old.row != cell.row);
        }
    }
    // If the owner moved the focus elsewhere while handling GRIDN_FOCUSCHANGING, m_idCurrentCell
    // no longer equals `cell`. The nested call has then marked its own cell, and marking this one
    // too would show two.
    if (IsValid(cell) && m_idCurrentCell == cell) {
        MarkFocusCell(cell);
        RedrawFixedHeaders(cell, old.column != cell.column, old.row != cell.row);
        SendMessageToParent(cell.row, cell.column, GRIDN_FOCUSCHANGED);
    }
    return old;
}

// --- Selection ----------------------------------------------------------------

void GridCtrl::SetSelectedRange(int minRow, int minColumn, int maxRow, int maxColumn, BOOL redrawNow)
{
    QX_UI_THREAD_ONLY();
    // Only cells on the screen need drawing: a selection of the whole grid
    // visits every cell, and asks no geometry of the ones out of view.
    const GridCellBlock visible = GetVisibleScrollBlock();
    const int fixedRows = GetFixedRowCount();
    const int fixedColumns = GetFixedColumnCount();
    // The model works out which cells the range touches and calls back for them; the callback does
    // nothing but drawing. Fixed rows and columns count as shown whatever the scroll position,
    // since they lie outside the scrolled block. A cell is drawn when both its row and its column
    // are shown.
    m_model.SetSelectedRange(minRow, minColumn, maxRow, maxColumn, [&](int row, int column) {
        const bool rowShown = row < fixedRows || (row >= visible.minRow && row <= visible.maxRow);
        const bool columnShown = column < fixedColumns || (column >= visible.minColumn && column <= visible.maxColumn);
        if (!rowShown || !columnShown)
            return;
        if (redrawNow)
            RedrawCell(row, column);
        else
            InvalidateCell(GridCellPos(row, column));
    });
}

// Covers the cells from the first non-fixed row and column to the last ones, so headers are left
// out.
void GridCtrl::SelectAllCells()
{
    if (!IsSelectable())
        return;
    SetSelectedRange(GetFixedRowCount(), GetFixedColumnCount(), GetRowCount() - 1, GetColumnCount() - 1);
}

void GridCtrl::SelectColumns(GridCellPos cell)
{
    if (!IsSelectable() || !IsValid(cell) || cell.column < GetFixedColumnCount())
        return;
    // The start cell may lie on either side of the pressed one, so the ends are ordered here:
    // start column 4 and cell column 2 select columns 2 to 4. The caller must have set
    // m_SelectionStartCell.
    SetSelectedRange(GetFixedRowCount(), std::min(m_SelectionStartCell.column, cell.column), GetRowCount() - 1,
                     std::max(m_SelectionStartCell.column, cell.column));
}

void GridCtrl::SelectRows(GridCellPos cell)
{
    if (!IsSelectable() || !IsValid(cell) || cell.row < GetFixedRowCount())
        return;
    // With single row selection in list mode the start cell is ignored, so a Shift press or a drag
    // still leaves one row selected.
    if (GetListMode() && GetSingleRowSelection())
        SetSelectedRange(cell.row, GetFixedColumnCount(), cell.row, GetColumnCount() - 1);
    else
        SetSelectedRange(std::min(m_SelectionStartCell.row, cell.row), GetFixedColumnCount(),
                         std::max(m_SelectionStartCell.row, cell.row), GetColumnCount() - 1);
}

// Selects the rectangle between the start cell and this one, whichever corners they are. A fixed
// cell is refused, which leaves the selection as it was.
void GridCtrl::SelectCells(GridCellPos cell)
{
    if (!IsSelectable() || !IsValid(cell) || IsCellFixed(cell.row, cell.column))
        return;
    SetSelectedRange(std::min(m_SelectionStartCell.row, cell.row), std::min(m_SelectionStartCell.column, cell.column),
                     std::max(m_SelectionStartCell.row, cell.row),
                     std::max(m_SelectionStartCell.column, cell.column));
}

// Applies the current mouse mode to a cell. The mode has to be set before the call; in modes that
// do not select, such as MOUSE_NOTHING or MOUSE_PREPARE_EDIT, the call has no effect.
void GridCtrl::ExtendSelection(GridCellPos cell)
{
    switch (m_MouseMode) {
    case MOUSE_SELECT_ALL: SelectAllCells(); break;
    case MOUSE_SELECT_COL: SelectColumns(cell); break;
    case MOUSE_SELECT_ROW: SelectRows(cell); break;
    case MOUSE_SELECT_CELLS: SelectCells(cell); break;
    default: break;
    }
}

void GridCtrl::ClearSelection()
{
    // A range of -1 on all sides is the empty selection. The focus goes afterwards, which can run
    // the owner's code, so a caller must check that the grid still exists.
    SetSelectedRange(-1, -1, -1, -1);
    SetFocusCellRC(-1, -1);
}

// --- Keys -----------------------------------------------------------------------

UINT GridCtrl::OnGetDlgCode() const
{
    UINT code = DLGC_WANTARROWS | DLGC_WANTCHARS;
    // Tab is claimed under the same condition as in event(), so both routes agree that Ctrl+Tab
    // leaves the grid.
    if (m_bHandleTabKey && !(KeyModifiers() & Qt::ControlModifier))
        code |= DLGC_WANTTAB;
    return code;
}

// Handles a key in three steps: edit shortcuts, then the target cell in `next`, then selection and
// scrolling. `next` is a local copy, so the current cell stays put until the target is known to be
// different and valid.
void GridCtrl::OnKeyDown(UINT key)
{
    QX_UI_THREAD_ONLY();
    if (!IsValid(m_idCurrentCell))
        return;
    const Qt::KeyboardModifiers modifiers = KeyModifiers();
    const bool shift = modifiers & Qt::ShiftModifier;
    QPointer<GridCtrl> alive(this);
    if (modifiers & Qt::ControlModifier) {
        switch (key) {
        case 'A': OnEditSelectAll(); break;
        case 'C': OnEditCopy(); break;
        case 'V': OnEditPaste(); break;
        case 'X': OnEditCut(); break;
        default: break;
        }
        // Paste and cut can change the grid, so the current cell is checked again. Ctrl with a
        // letter then ends at the default case of the next switch, while Ctrl with a navigation
        // key moves as it does without Ctrl.
        if (!alive || !IsValid(m_idCurrentCell))
            return;
    }

    const int firstRow = GetFixedRowCount();
    const int firstColumn = GetFixedColumnCount();
    const int lastRow = GetRowCount() - 1;
    const int lastColumn = GetColumnCount() - 1;
    GridCellPos next = m_idCurrentCell;
    bool rowWrap = false;    // from the last row to the first, or the first to the last
    bool columnWrap = false; // Tab on to another row
    switch (key) {
    case VK_TAB:
        // Tab runs along the row and on to the next, and from the last cell back to the first.
        // Shift+Tab goes the other way but stops at the first cell: `next` stays unchanged there
        // and the method returns below.
        if (!shift) {
            if (next.column < lastColumn) {
                ++next.column;
            } else {
                columnWrap = true;
                next.column = firstColumn;
                if (next.row < lastRow) {
                    ++next.row;
                } else {
                    next.row = firstRow;
                    rowWrap = true;
                }
            }
        } else if (next.column > firstColumn) {
            --next.column;
        } else if (next.row > firstRow) {
            columnWrap = true;
            next.column = lastColumn;
            --next.row;
        }
        break;
    case VK_LEFT:
        if (next.column > firstColumn)
            --next.column;
        break;
    case VK_RIGHT:
        if (next.column < lastColumn)
            ++next.column;
        break;
    case VK_UP:
        if (next.row > firstRow) {
            --next.row;
        } else {
            next.row = lastRow;
            rowWrap = true;
        }
        break;
    case VK_DOWN:
        if (next.row < lastRow) {
            ++next.row;
        } else {
            next.row = firstRow;
            rowWrap = true;
        }
        break;
    // The page is scrolled first and the cell moves by as many rows as the view did, so it keeps
    // its place on the screen. If the top row goes from 20 to 8, the view moved 12 rows and row 25
    // becomes row 13. When the view could not move, the cell jumps to the first row.
    case VK_PRIOR: {
        const int top = GetTopLeftScrollCell().row;
        OnVScroll(SB_PAGEUP);
        const int moved = top - GetTopLeftScrollCell().row;
        next.row = moved > 0 ? std::max(firstRow, next.row - moved) : firstRow;
        break;
    }
    // The mirror of page up: a top row going from 8 to 20 takes row 25 to row 37, limited to the
    // last row. Without any scrolling the cell jumps to the last row.
    case VK_NEXT: {
        const int top = GetTopLeftScrollCell().row;
        OnVScroll(SB_PAGEDOWN);
        const int moved = GetTopLeftScrollCell().row - top;
        next.row = moved > 0 ? std::min(lastRow, next.row + moved) : lastRow;
        break;
    }
    case VK_HOME:
        OnVScroll(SB_TOP);
        next.row = firstRow;
        break;
    case VK_END:
        OnVScroll(SB_BOTTOM);
        next.row = lastRow;
        break;
    case VK_DELETE: {
        // Not editable grids too: only a read-only cell refuses.
        const GridCellPos cell = m_idCurrentCell;
        if (GetItemState(cell.row, cell.column) & GCS_READONLY)
            return;
        SetItemText(cell.row, cell.column, QString());
        SetModified(TRUE, cell.row, cell.column);
        // Sent after the text and the modified mark are in place, so the owner sees the cleared
        // cell. It may delete the grid or the row, hence the test before redrawing.
        SendMessageToParent(cell.row, cell.column, GRIDN_CELLCLEARED);
        if (alive && IsValid(cell))
            RedrawCell(cell);
        return;
    }
    default:
        return;
    }
    if (next == m_idCurrentCell || !IsValid(next))
        return;

    // While a mouse action is in progress the key leaves the selection and the focus alone, and
    // just scrolls if its target is out of view.
    if (m_MouseMode == MOUSE_NOTHING) {
        m_model.ClearPreviousSelection();
        m_MouseMode = GetListMode() ? MOUSE_SELECT_ROW : MOUSE_SELECT_CELLS;
        // The start cell is the target itself, so a key selects one cell, or one row in list mode,
        // even with Shift held.
        m_SelectionStartCell = next;
        SetFocusCellRC(-1, -1);
        if (!alive)
            return;
        if (IsValid(next)) {
            // Assigned directly, not through SetFocusCell, so the owner gets no GRIDN_FOCUSCHANGED
            // for a move by key. ExtendSelection then makes the new place visible as the
            // selection.
            m_idCurrentCell = next;
            ExtendSelection(next);
        }
        m_MouseMode = MOUSE_NOTHING;
    }
    // Checked again because clearing the focus may have let the owner remove rows. A cell already
    // in view needs no scrolling.
    if (!IsValid(next) || IsCellVisible(next))
        return;

    EnsureCellVisible(next);
    // One more step the way the key went, except after a wrap: that would
    // hide the cell just brought into view.
    switch (key) {
    case VK_RIGHT: OnHScroll(SB_LINERIGHT); break;
    case VK_LEFT: OnHScroll(SB_LINELEFT); break;
    case VK_DOWN:
        if (!rowWrap)
            OnVScroll(SB_LINEDOWN);
        break;
    case VK_UP:
        if (!rowWrap)
            OnVScroll(SB_LINEUP);
        break;
    case VK_TAB:
        if (!columnWrap) {
            OnHScroll(shift ? SB_LINELEFT : SB_LINERIGHT);
        } else if (!shift) {
            // Tab to the next row lands in the first column, so the view goes back to the left
            // edge. From the last row to the first there is no extra line down, as that would push
            // the first row out.
            if (!rowWrap)
                OnVScroll(SB_LINEDOWN);
            SetScrollPosition(SB_HORZ, 0);
        } else {
            // Shift+Tab to the row above lands in the last column, so the view goes to the right
            // edge.
            OnVScroll(SB_LINEUP);
            SetScrollPosition(SB_HORZ, m_nHScrollMax);
        }
        break;
    default:
        break;
    }
    viewport()->update();
}

void GridCtrl::OnChar(UINT character)
{
    QX_UI_THREAD_ONLY();
    if (KeyModifiers() & Qt::ControlModifier)
        return;
    // Typing during a press or a drag is dropped, so no editor opens in the middle of a selection.
    if (m_MouseMode != MOUSE_NOTHING)
        return;
    // Tab also arrives here as a character after OnKeyDown has moved the cell; without this test
    // it would open an editor in the new cell.
    if (character == UINT(VK_TAB) && m_bHandleTabKey)
        return;
    StartCellEdit(m_idCurrentCell.row, m_idCurrentCell.column, character, TRUE);
}

bool GridCtrl::event(QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Tab moves between cells, unless Ctrl asks for the next control.
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) && m_bHandleTabKey &&
            !(key->modifiers() & Qt::ControlModifier)) {
            // Qt's own event() uses Tab to change the focus widget before keyPressEvent is
            // reached, so Tab is passed on here and reported as handled.
            keyPressEvent(key);
            return true;
        }
    } else if (event->type() == QEvent::ShortcutOverride) {
        // The grid's own edit keys come before the window's shortcuts.
        auto* key = static_cast<QKeyEvent*>(event);
        const bool ctrl = key->modifiers() & Qt::ControlModifier;
        if (ctrl && (key->key() == Qt::Key_A || key->key() == Qt::Key_C || key->key() == Qt::Key_V ||
                     key->key() == Qt::Key_X)) {
            // Accepting the override makes Qt deliver the combination as an ordinary key press,
            // which then reaches OnKeyDown.
            event->accept();
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

// Splits one Qt key press into the two calls Windows would make, OnKeyDown and then OnChar. An
// arrow key has no text and stops after the first; a letter goes through both and opens the editor
// in the second.
void GridCtrl::keyPressEvent(QKeyEvent* event)
{
    Qt::KeyboardModifiers modifiers = event->modifiers();
    // A Tab the grid does not want (Ctrl+Tab, or Tab handling off) is the window's.
    if ((event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) &&
        (!m_bHandleTabKey || (modifiers & Qt::ControlModifier))) {
        // An ignored event travels on to the parent widget.
        event->ignore();
        return;
    }
    int key = qx::VirtualKeyFromQt(event->key());
    if (event->key() == Qt::Key_Backtab) {
        key = VK_TAB; // Shift+Tab
        // Qt reports Shift+Tab as a key of its own. The Shift bit is set explicitly because
        // OnKeyDown reads the direction from the modifiers.
        modifiers |= Qt::ShiftModifier;
    }
    const KeyModifierScope scope(modifiers);
    QPointer<GridCtrl> alive(this);
    if (key)
        OnKeyDown(UINT(key));
    // The character the key types, as the system would send it; Delete types none.
    const QString text = event->text();
    // OnKeyDown may have deleted the grid, so `alive` is tested first. 0x7F is the DEL control
    // character, which is no text to start an edit with.
    if (alive && key != VK_DELETE && !text.isEmpty() && text.at(0).unicode() != 0x7F)
        OnChar(text.at(0).unicode());
    event->accept();
}

// --- Mouse ----------------------------------------------------------------------

void GridCtrl::mousePressEvent(QMouseEvent* event)
{
    const KeyModifierScope scope(event->modifiers());
    const UINT flags = qx::MouseKeyFlags(event->buttons(), event->modifiers());
    const CPoint point = qx::FromQPoint(event->position().toPoint());
    if (event->button() == Qt::LeftButton)
        OnLButtonDown(flags, point);
    else if (event->button() == Qt::RightButton)
        OnRButtonDown(flags, point);
    event->accept();
}

void GridCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    const KeyModifierScope scope(event->modifiers());
    if (event->button() == Qt::LeftButton)
        OnLButtonUp(qx::MouseKeyFlags(event->buttons(), event->modifiers()),
                    qx::FromQPoint(event->position().toPoint()));
    event->accept();
}

void GridCtrl::mouseDoubleClickEvent(QMouseEvent* event)
{
    const KeyModifierScope scope(event->modifiers());
    if (event->button() == Qt::LeftButton)
        OnLButtonDblClk(qx::MouseKeyFlags(event->buttons(), event->modifiers()),
                        qx::FromQPoint(event->position().toPoint()));
    event->accept();
}

void GridCtrl::mouseMoveEvent(QMouseEvent* event)
{
    // Rows and columns are not resized or dragged with the mouse.
    event->accept();
}

void GridCtrl::contextMenuEvent(QContextMenuEvent* event)
{
    // The right press shows the grid's own menu.
    event->accept();
}

void GridCtrl::OnLButtonDown(UINT flags, CPoint point)
{
    QX_UI_THREAD_ONLY();
    // Read before setFocus() below, which would make it true for every press.
    const bool hadFocus = hasFocus();
    m_MouseMode = MOUSE_SELECT_ROW;
    m_LeftClickDownPoint = point;
    m_LeftClickDownCell = CellFromPoint(point, TRUE);
    // The header row selects nothing and does not take the focus.
    if (m_LeftClickDownCell.row == 0)
        return;
    // A press on the first column acts on the second.
    if (m_LeftClickDownCell.column == 0)
        m_LeftClickDownCell.column = 1;
    if (!IsValid(m_LeftClickDownCell))
        return;
    // A local copy, since messages sent further down can lead to code that changes the member.
    const GridCellPos cell = m_LeftClickDownCell;
    // Taken before the focus is cleared below, as Shift selects from the current cell: with the
    // focus in row 3, a Shift press on row 7 can select rows 3 to 7.
    m_SelectionStartCell = (flags & MK_SHIFT) ? m_idCurrentCell : cell;
    // Also read early, because setting the focus marks the cell as selected in a grid that is not
    // editable.
    const bool wasSelected = GetItemState(cell.row, cell.column) & GCS_SELECTED;

    setFocus();
    QPointer<GridCtrl> alive(this);
    // Clearing the focus first makes the following SetFocusCell a real change, so the owner gets
    // GRIDN_FOCUSCHANGED even for a press on the cell that was already current.
    SetFocusCellRC(-1, -1);
    if (!alive)
        return;
    SetFocusCell(cell);
    if (!alive || !IsValid(cell))
        return;
    // Shown highlighted, keeping whether it may be edited and was changed.
    SetItemState(cell.row, cell.column,
                 GCS_SELECTED | (GetItemState(cell.row, cell.column) & (GCS_READONLY | GCS_MODIFIED)));
    viewport()->update();

    // A press on a selected cell of a grid that already had the focus may begin a drag, so the
    // selection is kept for now. OnLButtonUp clears it if the mode is still MOUSE_PREPARE_DRAG.
    if (m_bAllowDragAndDrop && hadFocus && wasSelected) {
        m_MouseMode = MOUSE_PREPARE_DRAG;
        return;
    }
    m_model.ClearPreviousSelection();
    if (flags & MK_CONTROL)
        m_model.KeepSelectionAsPrevious();
    // Row 0 has already returned, so this is reached only with two or more fixed rows. In the same
    // way, the column test below needs two fixed columns, as column 0 was changed to 1.
    if (cell.row < GetFixedRowCount()) {
        OnHeaderRowClick(cell);
        return;
    }
    if (cell.column < GetFixedColumnCount())
        return;
    m_MouseMode = GetListMode() ? MOUSE_SELECT_ROW : MOUSE_SELECT_CELLS;
    ExtendSelection(cell);
}

void GridCtrl::OnLButtonUp(UINT /*flags*/, CPoint /*point*/)
{
    QX_UI_THREAD_ONLY();
    QPointer<GridCtrl> alive(this);
    switch (m_MouseMode) {
    case MOUSE_PREPARE_EDIT:
        // Reset before the editor opens, because StartCellEdit runs the owner's handler and OnChar
        // drops characters in any other mode.
        m_MouseMode = MOUSE_NOTHING;
        StartCellEdit(m_idCurrentCell.row, m_idCurrentCell.column, VK_LBUTTON);
        break;
    case MOUSE_PREPARE_DRAG:
        ClearSelection();
        break;
    default:
        break;
    }
    if (!alive)
        return;
    // Ends the press whatever it was; keys can select again from here on.
    m_MouseMode = MOUSE_NOTHING;
    qx::Wnd* owner = GetParentWnd();
    if (IsValid(m_LeftClickDownCell) && owner && qx::IsWindow(owner))
        PostCommand(0);
}

void GridCtrl::OnLButtonDblClk(UINT /*flags*/, CPoint point)
{
    QX_UI_THREAD_ONLY();
    const GridCellPos cell = CellFromPoint(point, TRUE);
    if (!IsValid(cell) || m_MouseMode != MOUSE_NOTHING)
        return;
    const int fixedRows = GetFixedRowCount();
    const int fixedColumns = GetFixedColumnCount();
    if (IsEditable()) {
        // The cell of the press before the double click must be a normal one. With one fixed
        // column, a press on column 0 was recorded as column 1 and passes; the double-clicked
        // column 0 is then raised to 1, so the edit starts there.
        const GridCellPos down = m_LeftClickDownCell;
        if (!IsValid(down) || down.row < fixedRows || down.column < fixedColumns)
            return;
        setFocus();
        SetFocusCellRC(std::max(cell.row, fixedRows), std::max(cell.column, fixedColumns));
        m_MouseMode = MOUSE_PREPARE_EDIT; // the release opens the editor
        return;
    }
    // A read-only list reports double clicks on its first non-fixed column
    // and on its fixed columns.
    if (cell.row < fixedRows || cell.column > fixedColumns)
        return;
    QPointer<GridCtrl> alive(this);
    StartCellEdit(cell.row, cell.column, VK_LBUTTON);
    if (!alive)
        return;
    // The current cell is put back to the pressed one before the message, so an owner that looks
    // it up while handling NM_DBLCLK finds that cell.
    m_idCurrentCell = m_LeftClickDownCell;
    SendMessageToParent(cell.row, cell.column, NM_DBLCLK);
}

void GridCtrl::OnRButtonDown(UINT flags, CPoint point)
{
    QX_UI_THREAD_ONLY();
    m_MouseMode = MOUSE_SELECT_ROW;
    m_LeftClickDownPoint = point;
    const GridCellPos cell = CellFromPoint(point, TRUE);
    m_LeftClickDownCell = cell;
    if (cell.row == 0 || !IsValid(cell))
        return; // no menu on the header row
    m_SelectionStartCell = (flags & MK_SHIFT) ? m_idCurrentCell : cell;
    setFocus();
    QPointer<GridCtrl> alive(this);
    // A press on the current cell leaves the selection as it is. For another cell the mode is
    // still MOUSE_SELECT_ROW, so ExtendSelection selects its whole row.
    if (cell == m_idCurrentCell) {
        m_MouseMode = MOUSE_PREPARE_EDIT;
    } else {
        SetFocusCellRC(-1, -1);
        if (!alive)
            return;
        ExtendSelection(cell);
        // The menu acts on the pressed row: it becomes the focus cell, so that
        // the owner's buttons and the keys act on it too after the menu.
        SetFocusCell(cell);
        if (!alive)
            return;
    }
    if (!IsValid(cell)) {
        m_MouseMode = MOUSE_NOTHING;
        return;
    }
    // Set each time the menu opens, so a change of language shows at the next right press.
    m_popupItems[2].text = Chinese() ? QStringLiteral("删除 机器预置场景(&D)")
                                      : QStringLiteral("Delete Machine Preset(&D)");
    m_RightClickCell = cell;
    const UINT command = qx::RunPopup(m_popupItems, viewport()->mapToGlobal(qx::ToQPoint(point)));
    if (!alive)
        return;
    m_MouseMode = MOUSE_NOTHING;
    // Posted, not sent, so the owner handles the command after this method has returned. Zero
    // means there is no command to pass on.
    if (command)
        qx::PostMessage(GetParentWnd(), WM_COMMAND, command, 0);
}

// In list mode a header press sorts; otherwise it selects the column, or everything when the cell
// is also in a fixed column. The first press on column 2 sorts ascending, the second descending,
// and a press on column 5 starts ascending again.
void GridCtrl::OnHeaderRowClick(GridCellPos cell)
{
    if (!IsValid(cell))
        return;
    if (GetListMode()) {
        if (!m_bSortOnClick)
            return;
        const QCursor previous = viewport()->cursor();
        viewport()->setCursor(Qt::WaitCursor);
        if (cell.column == m_nSortColumn) {
            m_bAscending = !m_bAscending;
        } else {
            m_nSortColumn = cell.column;
            m_bAscending = TRUE;
        }
        SortRowsByText(m_nSortColumn, m_bAscending);
        viewport()->setCursor(previous);
        viewport()->update();
        return;
    }
    m_MouseMode = cell.column < GetFixedColumnCount() ? MOUSE_SELECT_ALL : MOUSE_SELECT_COL;
    ExtendSelection(cell);
}

// The counterpart for fixed columns: the corner selects everything, another cell its row.
// SelectRows takes the other end from m_SelectionStartCell, which must be set before.
void GridCtrl::OnHeaderColumnClick(GridCellPos cell)
{
    m_MouseMode = cell.row < GetFixedRowCount() ? MOUSE_SELECT_ALL : MOUSE_SELECT_ROW;
    ExtendSelection(cell);
}

void GridCtrl::OnTimer(UINT id)
{
    if (id == kSelectionTimer)
        OnTimer(id, qx::FromQPoint(viewport()->mapFromGlobal(QCursor::pos())));
}

// Keeps a selection growing while the cursor is outside the cells. Each side it has passed sends
// the matching arrow key, and the selection is then extended to the nearest cell inside. Both
// directions can apply in one tick.
void GridCtrl::OnTimer(UINT id, const CPoint& cursor)
{
    if (id != kSelectionTimer)
        return;
    const CRect client = ClientRect();
    const int fixedWidth = GetFixedColumnWidth();
    const int fixedHeight = GetFixedRowHeight();
    QPointer<GridCtrl> alive(this);
    if (cursor.y >= client.bottom)
        SendMessage(WM_KEYDOWN, VK_DOWN, 0);
    else if (cursor.y < fixedHeight)
        SendMessage(WM_KEYDOWN, VK_UP, 0);
    if (!alive)
        return;
    if (cursor.x >= client.right)
        SendMessage(WM_KEYDOWN, VK_RIGHT, 0);
    else if (cursor.x < fixedWidth)
        SendMessage(WM_KEYDOWN, VK_LEFT, 0);
    if (!alive)
        return;
    // With a client width of 300 and fixed columns 40 wide, x = 350 becomes 299 and x = 10 becomes
    // 40. The inner max covers a window narrower than its fixed columns: std::clamp needs an upper
    // limit no smaller than the lower one.
    const CPoint clamped(std::clamp(cursor.x, fixedWidth, std::max(fixedWidth, client.right - 1)),
                         std::clamp(cursor.y, fixedHeight, std::max(fixedHeight, client.bottom - 1)));
    const GridCellPos cell = CellFromPoint(clamped, TRUE);
    if (IsValid(cell))
        ExtendSelection(cell);
}

// --- Editing --------------------------------------------------------------------

void GridCtrl::StartCellEdit(int row, int column, UINT key, BOOL typed)
{
    // Scrolled first, because the visibility test and the rectangle below depend on the scroll
    // position. A missing current cell, (-1, -1), is turned away by IsValid.
    EnsureVisible(row, column);
    CRect rect;
    if (!IsValid(row, column) || !IsCellEditable(row, column) || !IsCellVisible(row, column) ||
        !GetCellRect(row, column, &rect))
        return;
    QPointer<GridCtrl> alive(this);
    SendMessageToParent(row, column, GRIDN_BEGINEDIT);
    // The owner may forbid the edit or alter the layout while handling GRIDN_BEGINEDIT, so the
    // checks are repeated and the rectangle is fetched anew.
    if (!alive || !IsValid(row, column) || !IsCellEditable(row, column) || !GetCellRect(row, column, &rect))
        return;
    const UINT format = GetItemFormat(row, column);
    const DWORD style = (format & DT_RIGHT) ? ES_RIGHT : (format & DT_CENTER) ? ES_CENTER : ES_LEFT;
    CreateCellEditor(rect, style, kEditorId, row, column, GetItemText(row, column), key, typed);
}

void GridCtrl::CreateCellEditor(const CRect& rect, DWORD style, UINT id, int row, int column, const QString& text,
                                 UINT key, BOOL typed)
{
    // The editor owns itself: it reports its end once and deletes itself.
    new InPlaceEdit(this, rect, style, id, row, column, text, key, typed);
}

void GridCtrl::EndCellEdit(int row, int column, const QString& text)
{
    // Leaving the editor without a change must not mark the cell as modified.
    if (text == GetItemText(row, column))
        return;
    // Only a text the grid took marks the cell.
    if (SetItemText(row, column, text))
        SetModified(TRUE, row, column);
}

// Finishes an edit: stores the text, tells the owner, then follows the key that closed the editor.
// GRIDN_ENDEDIT is sent even when the text stayed the same or was refused.
void GridCtrl::OnCellEditorDone(const NMHDR* header, LRESULT* result)
{
    if (!IsWindowAlive() || !header)
        return;
    // The header must be the start of an NMGRIDITEMINFO. The item is copied because it is still
    // needed after calls that can run the owner's code.
    const GridItemInfo item = reinterpret_cast<const NMGRIDITEMINFO*>(header)->item;
    QPointer<GridCtrl> alive(this);
    EndCellEdit(item.row, item.column, item.text);
    if (!alive)
        return;
    if (IsValid(item.row, item.column))
        InvalidateCell(GridCellPos(item.row, item.column));
    SendMessageToParent(item.row, item.column, GRIDN_ENDEDIT);
    if (!alive)
        return;
    // A navigation key moves on and edits the next cell.
    const UINT key = UINT(item.data);
    // The codes from VK_PRIOR to VK_DOWN are consecutive: page up, page down, End, Home and the
    // four arrows.
    if (key == UINT(VK_TAB) || (key >= UINT(VK_PRIOR) && key <= UINT(VK_DOWN))) {
        OnKeyDown(key);
        if (!alive)
            return;
        // If the key could not move, as with Right in the last column, the same cell is opened for
        // editing again.
        StartCellEdit(m_idCurrentCell.row, m_idCurrentCell.column, key);
    }
    if (result)
        *result = 0;
}
