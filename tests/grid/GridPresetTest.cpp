// The machine-preset grid as its dialog uses it: cells, geometry, painting,
// focus, selection, keys, mouse, popup menu and copying.
#include "GridTestUtil.h"

#include "model/state/ModelState.h"
#include "platform/Clipboard.h"
#include "platform/GeometryQt.h"
#include "platform/Resources.h"
#include "res/ResourceIds.h"
#include "res/SharedLooks.h"

#include <QFontMetrics>
#include <QLineEdit>

using namespace gridtest;
using qxtest::Grab;

namespace {

QRgb Colour(COLORREF c)
{
    return qx::ToQColor(c).rgb();
}

QRgb SysColour(int index)
{
    return Colour(qx::GetSysColor(index));
}

// Takes the route of a real key event through the widget, where a direct OnKeyDown call enters the
// grid further in.
void SendKey(QWidget* w, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QString text;
    // The & binds tighter than &&, so the mask is tested first. Ctrl+C gives character 3 and
    // Ctrl+A character 1; other keys go out with empty text.
    if (modifiers & Qt::ControlModifier && key >= Qt::Key_A && key <= Qt::Key_Z)
        text = QString(QChar(key - Qt::Key_A + 1)); // the control character the key types
    qxtest::Key(w, key, modifiers, text);
}

// --- Cells and data -------------------------------------------------------------

TEST_F(PresetGridTest, RowsKeepTheSystemFontHeightNewOnesTakeTheGridFont)
{
    // The fixture's rows were measured with the system font: line height, any positive leading,
    // and the width of a space both above and below the text.
    const QFontMetrics system(qx::MakeFont(qx::SystemFontDescription()));
    const int systemMargin = system.horizontalAdvance(QLatin1Char(' '));
    for (int row = 0; row < 7; ++row)
        EXPECT_EQ(grid->GetRowHeight(row), system.height() + std::max(0, system.leading()) + 2 * systemMargin);
    // The fixed number pins the formula to real metrics; a fault that shifted both sides of the
    // comparison above would pass there but fail here.
    EXPECT_EQ(grid->GetRowHeight(0), 24);
    EXPECT_EQ(grid->GetColumnWidth(0), 116);

    const QFontMetrics arial(qx::MakeFont(g_fontArial16.GetLogFont()));
    const int margin = arial.horizontalAdvance(QLatin1Char(' '));
    // Growing from seven rows to eight makes index 7 the one row created under the grid's own
    // font.
    grid->SetRowCount(8);
    EXPECT_EQ(grid->GetRowHeight(7), arial.height() + std::max(0, arial.leading()) + 2 * margin);
    EXPECT_EQ(grid->GetMargin(), margin);
    EXPECT_EQ(*grid->GetItemFont(7, 1), g_fontArial16.GetLogFont());
    // Row 3 reports the grid font as well, although its height above still comes from the system
    // font: taking a new font doesn't resize existing rows.
    EXPECT_EQ(*grid->GetItemFont(3, 0), g_fontArial16.GetLogFont());
    EXPECT_EQ(grid->GetItemFormat(7, 1), kPresetFormat); // inherited from the row above
}

TEST_F(PresetGridTest, PositionsOutsideTheGridAreAnswered)
{
    // One position each for a row before the grid, a row past it, a column past it, a column
    // before it, and both past it.
    const GridCellPos outside[] = {{-1, 0}, {7, 0}, {0, 2}, {0, -1}, {100, 100}};
    for (const GridCellPos& p : outside) {
        // Two of the positions have a valid row and a bad column, so row 99 stands in for them;
        // row 0 would return its real height instead of -1.
        EXPECT_EQ(grid->GetRowHeight(p.row < 0 || p.row >= 7 ? p.row : 99), -1);
        EXPECT_EQ(grid->GetItemText(p.row, p.column), QString());
        EXPECT_EQ(grid->GetCell(p.row, p.column), nullptr);
        EXPECT_FALSE(grid->SetItemText(p.row, p.column, QStringLiteral("x")));
        EXPECT_EQ(grid->GetItemImage(p.row, p.column), -1);
        EXPECT_EQ(grid->GetItemData(p.row, p.column), 0);
        EXPECT_EQ(grid->GetItemState(p.row, p.column), 0u);
        // A font query outside the grid still yields a usable pointer, to the grid's default font,
        // whereas the cell query above yields null.
        EXPECT_EQ(*grid->GetItemFont(p.row, p.column), g_fontArial16.GetLogFont());
        EXPECT_FALSE(grid->SetItemState(p.row, p.column, GCS_SELECTED));
        EXPECT_FALSE(grid->InvalidateCell(p));
        EXPECT_FALSE(grid->RedrawCell(p));
    }
    EXPECT_EQ(grid->GetColumnWidth(2), -1);
    EXPECT_FALSE(grid->SetColumnWidth(1, -5));
    EXPECT_FALSE(grid->SetRowCount(-1));
    // The refused negative count must also leave the seven rows in place.
    EXPECT_EQ(grid->GetRowCount(), 7);
}

TEST_F(PresetGridTest, SystemColourChangeFollowsOnlyColoursThatFollowedIt)
{
    // A colour set by the caller is no longer tied to the system palette, so it has to survive the
    // change below.
    grid->SetTextColor(RGB(1, 2, 3));
    grid->SetGridLineColor(qx::GetSysColor(COLOR_WINDOW)); // equal to a system colour, still not one
    qx::OverrideSysColor(COLOR_WINDOW, RGB(10, 20, 30));
    qx::OverrideSysColor(COLOR_WINDOWTEXT, RGB(40, 50, 60));
    qx::OverrideSysColor(COLOR_BTNFACE, RGB(70, 80, 90));
    // The overrides alone don't touch the grid; it takes the new colours when it is told of the
    // change.
    grid->OnSysColorChange();
    EXPECT_EQ(grid->GetTextBkColor(), RGB(10, 20, 30));
    EXPECT_EQ(grid->GetTextColor(), RGB(1, 2, 3));
    // The header text follows the system's window text although the cell text was given its own
    // colour: the two are tracked apart.
    EXPECT_EQ(grid->GetFixedTextColor(), RGB(40, 50, 60));
    EXPECT_EQ(grid->GetFixedBkColor(), RGB(70, 80, 90));
    // This system colour was not overridden, so the grid must still agree with its present value.
    EXPECT_EQ(grid->GetBkColor(), qx::GetSysColor(COLOR_BTNSHADOW));
    // White is what COLOR_WINDOW held when the line colour was set; the grid kept the value and no
    // link to its source.
    EXPECT_EQ(grid->GetGridLineColor(), RGB(255, 255, 255));
    // A second change follows from the new values.
    qx::OverrideSysColor(COLOR_WINDOW, RGB(11, 22, 33));
    // This time the change comes as a window message. It also shows that the first update left the
    // colour tied to the system and didn't turn it into a fixed one.
    grid->SendMessage(WM_SYSCOLORCHANGE, 0, 0);
    EXPECT_EQ(grid->GetTextBkColor(), RGB(11, 22, 33));
}

TEST_F(PresetGridTest, StateThroughTheItemRecordKeepsTheSelection)
{
    // A range of -1 in all four places empties the selection, so the block found later can come
    // from SetItem alone.
    grid->SetSelectedRange(-1, -1, -1, -1);
    GridItemInfo item(2, 1, GCIF_STATE, GCS_SELECTED);
    ASSERT_TRUE(grid->SetItem(&item));
    // Setting the selected bit through an item record has to update the selection block too, or
    // the cell would look selected while copying and clearing missed it.
    EXPECT_EQ(grid->GetSelectedBlock(), GridCellBlock(2, 1, 2, 1));
    grid->SetSelectedRange(-1, -1, -1, -1);
    EXPECT_FALSE(grid->IsValid(grid->GetSelectedBlock()));
    // Clearing the range also takes the bit off the cell, so the block and the cell states stay in
    // step in both directions.
    EXPECT_EQ(grid->GetItemState(2, 1), 0u);
}

// --- Geometry and painting ------------------------------------------------------

TEST_F(PresetGridTest, CellFromPointFindsEveryCell)
{
    for (int row = 0; row < 7; ++row) {
        for (int column = 0; column < 2; ++column) {
            CRect rect;
            // Cells without a rectangle or scrolled out of view have no point to hit and are
            // passed over.
            if (!grid->GetCellRect(row, column, &rect) || !grid->IsCellVisible(row, column))
                continue;
            // The rectangles include their right and bottom edges, so the bottom right corner must
            // still hit the same cell and not its neighbour.
            const CPoint points[] = {rect.CenterPoint(), rect.BottomRight()};
            for (const CPoint& p : points) {
                if (p.y >= View()->height())
                    continue; // the half-shown row's bottom lies below the client area
                EXPECT_EQ(grid->CellFromPoint(p), GridCellPos(row, column)) << row << ", " << column;
            }
        }
    }
    const CRect last = Rect(3, 1);
    // One pixel past the right edge of the last column belongs to no column.
    EXPECT_EQ(grid->CellFromPoint(CPoint(last.right + 1, last.top)).column, -1);
    // With FALSE as the second argument header cells don't count: x = 5 lies well inside the 116
    // pixel first column, yet no column is found.
    EXPECT_EQ(grid->CellFromPoint(CPoint(5, last.top), FALSE).column, -1);
    // Scrolled to the bottom the rows still hit themselves.
    grid->OnVScroll(SB_BOTTOM);
    // The loop starts at the first row shown below the header, as the rows scrolled away above it
    // have no place on screen.
    for (int row = grid->GetTopLeftScrollCell().row; row < 7; ++row)
        EXPECT_EQ(grid->CellFromPoint(Rect(row, 1).CenterPoint()), GridCellPos(row, 1));
}

TEST_F(PresetGridTest, Pixels)
{
    ProcessEvents();
    QImage image = Grab(View());
    // A COLORREF holds red in its lowest byte, so 0xFF9933 is red 0x33, green 0x99 and blue 0xFF.
    const QRgb line = Colour(0xFF9933);
    for (int row = 1; row <= 4; ++row) {
        const CRect rect = Rect(row, 1);
        // Grid lines lie on the last pixel column and last pixel row of the cell's own rectangle,
        // not between cells.
        EXPECT_EQ(image.pixel(rect.right, rect.top + 3), line) << row;
        EXPECT_EQ(image.pixel(rect.left + 5, rect.bottom), line) << row;
    }
    EXPECT_EQ(image.pixel(Rect(5, 1).right, image.height() - 1), line); // the half-shown row
    // The focus row's header is sunken, another row's raised.
    const CRect header1 = Rect(1, 0);
    EXPECT_EQ(image.pixel(header1.left, header1.top), SysColour(COLOR_3DDKSHADOW));
    const CRect header3 = Rect(3, 0);
    EXPECT_EQ(image.pixel(header3.left, header3.top), SysColour(COLOR_3DHIGHLIGHT));
    // A raised header is light at its top left and dark along its right edge, the reverse of the
    // sunken one at the corner tested above.
    EXPECT_EQ(image.pixel(header3.right, header3.top + 2), SysColour(COLOR_3DDKSHADOW));
    // The focus cell of a read-only list is highlighted; others plain.
    const CRect focus = Rect(1, 1);
    EXPECT_EQ(image.pixel(focus.left + 1, focus.top + 1), SysColour(COLOR_HIGHLIGHT));
    const CRect plain = Rect(2, 1);
    EXPECT_EQ(image.pixel(plain.left + 1, plain.top + 1), SysColour(COLOR_WINDOW));

    // At the bottom, below the last row, the background colour.
    grid->OnVScroll(SB_BOTTOM);
    ProcessEvents();
    image = Grab(View());
    const CRect last = Rect(6, 1);
    // Without free space under the last row the pixels sampled next would belong to a cell and
    // prove nothing.
    ASSERT_LT(last.bottom + 1, image.height());
    EXPECT_EQ(image.pixel(last.left + 5, image.height() - 1), SysColour(COLOR_BTNSHADOW));
    // The empty area has the same colour below the header column, so the header's face must end
    // with the last row.
    EXPECT_EQ(image.pixel(3, image.height() - 1), SysColour(COLOR_BTNSHADOW));

    grid->SetGridLines(0);
    ProcessEvents();
    image = Grab(View());
    const CRect cell = Rect(4, 1);
    // With the lines off, the edge pixels that held them take the cell's background and leave no
    // gap in another colour.
    EXPECT_EQ(image.pixel(cell.right, cell.top + 3), SysColour(COLOR_WINDOW));
    EXPECT_EQ(image.pixel(cell.left + 5, cell.bottom), SysColour(COLOR_WINDOW));
}

TEST_F(GridTest, TheFocusFrameWinsOverTheHighlight)
{
    GridCtrl* grid = MakeGrid(5, 4, 1, 1);
    grid->SetSelectedRange(2, 2, 3, 3);
    // The range is selected first and the focus set afterwards; in this plain grid that leaves the
    // four selected cells as they were.
    grid->SetFocusCellRC(2, 2);
    ProcessEvents();
    const QImage image = Grab(grid->viewport());
    CRect rect;
    grid->GetCellRect(2, 2, &rect);
    // Here the focus cell carries both bits, whereas the preset grid marks its focus cell with the
    // selected bit alone.
    EXPECT_EQ(grid->GetItemState(2, 2), GCS_SELECTED | GCS_FOCUSED);
    EXPECT_EQ(image.pixel(rect.left, rect.top), qRgb(0, 0, 0));
    // The frame ends one pixel short of the rectangle's right and bottom edges, which belong to
    // the grid lines.
    EXPECT_EQ(image.pixel(rect.right - 1, rect.bottom - 1), qRgb(0, 0, 0));
    // Inside the frame the cell keeps the plain window colour although it is selected.
    EXPECT_EQ(image.pixel(rect.left + 1, rect.top + 1), SysColour(COLOR_WINDOW));
    // The opposite corner of the range is selected without the focus and shows the highlight that
    // the frame suppresses at (2, 2).
    grid->GetCellRect(3, 3, &rect);
    EXPECT_EQ(image.pixel(rect.left + 1, rect.top + 1), SysColour(COLOR_HIGHLIGHT));
}

// --- Focus, selection, keys -----------------------------------------------------

TEST_F(PresetGridTest, SetUpLeavesRowOneFocusedAndSelected)
{
    EXPECT_EQ(grid->GetFocusCell(), GridCellPos(1, 1));
    EXPECT_EQ(grid->GetItemState(1, 1), GCS_SELECTED);
    EXPECT_EQ(grid->GetDlgCtrlID(), kPresetGridId);
    SendKey(grid, Qt::Key_C, Qt::ControlModifier);
    // Both columns are copied, joined by a tab, because the initial selection covers the whole row
    // and not just the focus cell.
    EXPECT_EQ(qx::ClipboardText(), QStringLiteral("1\tRock"));
}

TEST_F(PresetGridTest, SetFocusCellTellsTheOwnerAndKeepsTheReadOnlyBit)
{
    // The call returns the cell that had the focus before.
    EXPECT_EQ(grid->SetFocusCell(GridCellPos(2, 1)), GridCellPos(1, 1));
    // The first notice names the cell being left and the second the cell being entered.
    EXPECT_EQ(host.TakeCells(), (std::vector<Cell>{{GRIDN_FOCUSCHANGING, {1, 1}}, {GRIDN_FOCUSCHANGED, {2, 1}}}));
    EXPECT_EQ(grid->GetItemState(2, 1), GCS_SELECTED);

    grid->SetItemState(3, 1, GCS_READONLY);
    grid->SetFocusCellRC(3, 1);
    // Marking the cell as selected must add to its state; overwriting it would make a read-only
    // cell editable.
    EXPECT_EQ(grid->GetItemState(3, 1), GCS_SELECTED | GCS_READONLY);
    // The same cell again: re-marked, nothing sent.
    host.notes.clear();
    EXPECT_EQ(grid->SetFocusCellRC(3, 1), GridCellPos(3, 1));
    EXPECT_TRUE(host.TakeCells().empty());
    for (const Note& note : host.notes)
        EXPECT_EQ(note.idFrom, std::uintptr_t(kPresetGridId));
}

TEST_F(PresetGridTest, ArrowsWrapAndTellOnlyTheFocusLeaving)
{
    grid->SetFocusCellRC(6, 1);
    host.notes.clear();
    // Row 6 is the last, and the wrap skips header row 0 and lands on row 1.
    grid->OnKeyDown(VK_DOWN);
    EXPECT_EQ(grid->GetFocusCell(), GridCellPos(1, 1));
    grid->OnKeyDown(VK_UP);
    EXPECT_EQ(grid->GetFocusCell(), GridCellPos(6, 1));
    grid->OnKeyDown(VK_UP);
    EXPECT_EQ(grid->GetFocusCell(), GridCellPos(5, 1));
    // Three key moves give three notices, each naming the cell being left. Keys send no
    // GRIDN_FOCUSCHANGED, unlike SetFocusCell, so an owner can't rely on that notice to follow the
    // keyboard.
    EXPECT_EQ(host.TakeCells(), (std::vector<Cell>{{GRIDN_FOCUSCHANGING, {6, 1}},
                                                   {GRIDN_FOCUSCHANGING, {1, 1}},
                                                   {GRIDN_FOCUSCHANGING, {6, 1}}}));
    EXPECT_EQ(grid->GetSelectedBlock(), GridCellBlock(5, 1, 5, 1));
    grid->SetFocusCellRC(1, 1);
    host.notes.clear();
    // Column 1 is the leftmost that can take the focus, so the key moves nothing and must tell the
    // owner nothing.
    grid->OnKeyDown(VK_LEFT);
    EXPECT_EQ(grid->GetFocusCell(), GridCellPos(1, 1));
    EXPECT_TRUE(host.TakeCells().empty());
}

TEST_F(GridTest, WrapsLandOnTheFirstNonFixedRow)
{
    // Eight rows and three columns, with two fixed rows and one fixed column; the first cell that
    // can take the focus is (2, 1).
    GridCtrl* grid = MakeGrid(8, 3, 2, 1);
    grid->SetFocusCellRC(7, 1);
    grid->OnKeyDown(VK_DOWN);
    EXPECT_EQ(grid->GetFocusCell(), GridCellPos(2, 1));
    grid->OnKeyDown(VK_UP);
    EXPECT_EQ(grid->GetFocusCell(), GridCellPos(7, 1));
    grid->SetFocusCellRC(7, 2);
    // Tab from the very last cell, (7, 2), wraps both the row and the column.
    grid->OnKeyDown(VK_TAB);
    EXPECT_EQ(grid->GetFocusCell(), GridCellPos(2, 1));
    grid->OnKeyDown(VK_HOME);
    EXPECT_EQ(grid->GetFocusCell(), GridCellPos(2, 1));
    {
        // OnKeyDown takes no modifiers, so the scope supplies Shift to the direct calls until the
        // block ends.
        const GridCtrl::KeyModifierScope shift(Qt::ShiftModifier);
        grid->OnKeyDown(VK_TAB); // the first cell: stays
        EXPECT_EQ(grid->GetFocusCell(), GridCellPos(2, 1));
        grid->SetFocusCellRC(3, 1);
        grid->OnKeyDown(VK_TAB);
        // Going back from the first free column ends in the last column of the row above, so (3,
        // 1) leads to (2, 2).
        EXPECT_EQ(grid->GetFocusCell(), GridCellPos(2, 2));
    }
}

TEST_F(PresetGridTest, DownFromTheLastRowShowsRowOne)
{
    SendKey(grid, Qt::Key_End);
    EXPECT_EQ(grid->GetFocusCell(), GridCellPos(6, 1));
    EXPECT_EQ(grid->GetScrollPosition(SB_VERT), grid->verticalScrollBar()->maximum());
    EXPECT_TRUE(grid->IsCellVisible(6, 1));
    SendKey(grid, Qt::Key_Down);
    EXPECT_EQ(grid->GetFocusCell(), GridCellPos(1, 1));
    EXPECT_TRUE(grid->IsCellVisible(1, 1));
    // Wrapping must scroll all the way back, so that row 1 stands directly under the header.
    EXPECT_EQ(grid->GetTopLeftScrollCell().row, 1);
    // Up from the first row shows the last.
    SendKey(grid, Qt::Key_Up);
    EXPECT_EQ(grid->GetFocusCell(), GridCellPos(6, 1));
    EXPECT_TRUE(grid->IsCellVisible(6, 1));
    SendKey(grid, Qt::Key_Home);
    EXPECT_EQ(grid->GetFocusCell(), GridCellPos(1, 1));
    EXPECT_EQ(grid->GetScrollPosition(SB_VERT), 0);
    // Page Down moves the focus as far as the view moved.
    SendKey(grid, Qt::Key_PageDown);
    // The top row starts at 1, so the view has moved by the new top row minus 1, and the focus by
    // as much. If row 4 is now on top, the view moved 3 rows and the focus went from 1 to 4.
    EXPECT_EQ(grid->GetFocusCell().row, 1 + grid->GetTopLeftScrollCell().row - 1);
}

TEST_F(PresetGridTest, TabMovesBetweenCells)
{
    // There is a single free column, so Tab has no cell to its right and goes one row down.
    SendKey(grid, Qt::Key_Tab);
    EXPECT_EQ(grid->GetFocusCell(), GridCellPos(2, 1));
    grid->SetFocusCellRC(6, 1);
    SendKey(grid, Qt::Key_Tab);
    EXPECT_EQ(grid->GetFocusCell(), GridCellPos(1, 1));
    EXPECT_TRUE(grid->IsCellVisible(1, 1));
    // Tab wraps at the end but Shift+Tab doesn't wrap at the start: on the first cell it stays
    // put.
    SendKey(grid, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(grid->GetFocusCell(), GridCellPos(1, 1));
    grid->SetFocusCellRC(3, 1);
    SendKey(grid, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(grid->GetFocusCell(), GridCellPos(2, 1));

    // This answer and the one below differ in the bit 0x02, which is set while the grid handles
    // Tab itself and Ctrl is not held.
    EXPECT_EQ(grid->OnGetDlgCode(), 0x83u);
    {
        const GridCtrl::KeyModifierScope ctrl(Qt::ControlModifier);
        EXPECT_EQ(grid->OnGetDlgCode(), 0x81u);
    }
    grid->SetHandleTabKey(FALSE);
    EXPECT_EQ(grid->OnGetDlgCode(), 0x81u);
}

TEST_F(PresetGridTest, DeleteClearsTheFocusCell)
{
    grid->SetItemText(3, 1, QStringLiteral("abc"));
    grid->SetFocusCellRC(3, 1);
    host.notes.clear();
    SendKey(grid, Qt::Key_Delete);
    EXPECT_EQ(grid->GetItemText(3, 1), QString());
    // Clearing counts as a change by the user, so the cell is marked modified.
    EXPECT_TRUE(grid->GetItemState(3, 1) & GCS_MODIFIED);
    const std::vector<Note> notes = host.Take();
    // A single notice: clearing the cell moves no focus and so sends no focus notices.
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].code, GRIDN_CELLCLEARED);
    EXPECT_EQ(notes[0].cell, GridCellPos(3, 1));
    EXPECT_EQ(notes[0].idFrom, std::uintptr_t(kPresetGridId));
    EXPECT_EQ(notes[0].from, grid);

    grid->SetItemText(3, 1, QStringLiteral("abc"));
    // The state is replaced as a whole, so the selected bit is given again next to the read-only
    // one.
    grid->SetItemState(3, 1, GCS_READONLY | GCS_SELECTED);
    grid->OnKeyDown(VK_DELETE);
    EXPECT_EQ(grid->GetItemText(3, 1), QStringLiteral("abc"));
    // A refused clearing has to stay silent, or the owner would act on a cell that still has its
    // text.
    EXPECT_TRUE(host.notes.empty());
}

TEST_F(PresetGridTest, AnOwnerMayShrinkTheGridInsideANotification)
{
    // Inside the Delete key's notice.
    grid->SetFocusCellRC(5, 1);
    // The handler runs while OnKeyDown is still at work, so the focus row 5 disappears under it
    // and the key code can't go on using that cell.
    host.onNotify = [this](const Note& note) {
        if (note.code == GRIDN_CELLCLEARED)
            grid->SetRowCount(2);
    };
    grid->OnKeyDown(VK_DELETE);
    EXPECT_EQ(grid->GetRowCount(), 2);
    // Just rows 0 and 1 are left, so the old focus position must no longer count as a cell.
    EXPECT_FALSE(grid->IsValid(grid->GetFocusCell()));

    // Inside the focus notice of a click and of a key.
    grid->SetRowCount(7);
    grid->SetFocusCellRC(1, 1);
    // The handler acts on the earlier notice already, so the clicked row 4 is gone before the
    // focus can get there.
    host.onNotify = [this](const Note& note) {
        if (note.code == GRIDN_FOCUSCHANGED || note.code == GRIDN_FOCUSCHANGING)
            grid->SetRowCount(2);
    };
    Click(4, 1);
    EXPECT_EQ(grid->GetRowCount(), 2);
    grid->SetRowCount(7);
    // The handler goes first, or putting the focus on row 5 would shrink the grid again before the
    // key is tried.
    host.onNotify = {};
    grid->SetFocusCellRC(5, 1);
    host.onNotify = [this](const Note& note) {
        if (note.code == GRIDN_FOCUSCHANGING)
            grid->SetRowCount(3);
    };
    // Down from row 5 aims at row 6, and neither exists any more once the handler has cut the grid
    // to three rows.
    grid->OnKeyDown(VK_DOWN);
    EXPECT_EQ(grid->GetRowCount(), 3);
    host.onNotify = {};
    // Repaints and messages still queued for the vanished rows run now and have to cope with the
    // smaller grid.
    ProcessEvents();
}

// --- Mouse ----------------------------------------------------------------------

TEST_F(PresetGridTest, LeftClickMovesFocusAndSelection)
{
    Click(3, 1);
    EXPECT_EQ(host.TakeCells(), (std::vector<Cell>{{GRIDN_FOCUSCHANGING, {1, 1}}, {GRIDN_FOCUSCHANGED, {3, 1}}}));
    EXPECT_EQ(grid->GetFocusCell(), GridCellPos(3, 1));
    EXPECT_EQ(grid->GetModel().GetSelectedCells().size(), 1u);
    EXPECT_EQ(grid->GetSelectedBlock(), GridCellBlock(3, 1, 3, 1));
    ProcessEvents();
    // Besides the direct notices a click posts one command, which arrives when the event queue
    // runs.
    const std::vector<Note> posted = host.Take();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].msg, WM_COMMAND);
    // The low word carries the control's id and the high word is 0.
    EXPECT_EQ(posted[0].wParam, MAKEWPARAM(kPresetGridId, 0));
    EXPECT_EQ(posted[0].lParam, qx::ToLParam(grid));

    // The first column acts as the second.
    Click(5, 0);
    // A click on the row's header cell is moved to column 1, so the focus never rests on the
    // header here.
    EXPECT_EQ(grid->GetFocusCell(), GridCellPos(5, 1));
    EXPECT_EQ(grid->GetSelectedBlock(), GridCellBlock(5, 1, 5, 1));
    EXPECT_EQ(grid->GetLeftClickDownCell(), GridCellPos(5, 1));

    // A clicked cell keeps whether it may be edited and whether it was changed.
    grid->SetItemState(4, 1, GCS_READONLY | GCS_MODIFIED);
    Click(4, 1);
    EXPECT_EQ(grid->GetItemState(4, 1), GCS_SELECTED | GCS_READONLY | GCS_MODIFIED);
    // The read-only bit has outlived the click, so Delete must leave the text alone.
    grid->OnKeyDown(VK_DELETE);
    EXPECT_EQ(grid->GetItemText(4, 1), QStringLiteral("Pop"));
}

TEST_F(PresetGridTest, ClickOnTheHeaderRowChangesNothing)
{
    QLineEdit other(&host);
    other.setGeometry(450, 10, 100, 20);
    other.show();
    // A widget reports the focus only in an active window, so the host has to be active before the
    // check below means anything.
    ASSERT_TRUE(qxtest::ShowActive(&host));
    other.setFocus();
    ProcessEvents();
    ASSERT_TRUE(other.hasFocus());
    Click(0, 1);
    EXPECT_TRUE(host.TakeCells().empty());
    EXPECT_EQ(grid->GetFocusCell(), GridCellPos(1, 1));
    // This is the whole-row selection from the set-up; a click on an ordinary row would have cut
    // it down to one cell.
    EXPECT_EQ(grid->GetSelectedBlock(), GridCellBlock(1, 0, 1, 1));
    EXPECT_FALSE(grid->hasFocus());
    ProcessEvents();
    // The command is posted even for a header click, so an owner can't take it as a sign that the
    // row changed.
    EXPECT_EQ(host.Count(WM_COMMAND), 1u);
    host.notes.clear();

    // Below the last row nothing at all.
    grid->OnVScroll(SB_BOTTOM);
    const QPoint below(200, View()->height() - 2);
    // The point must lie in the empty area, or the test would just repeat an ordinary click.
    ASSERT_EQ(grid->CellFromPoint(qx::FromQPoint(below)).row, -1);
    qxtest::Press(View(), below);
    qxtest::Release(View(), below);
    ProcessEvents();
    EXPECT_TRUE(host.notes.empty());
    EXPECT_EQ(grid->GetFocusCell(), GridCellPos(1, 1));
}

TEST_F(PresetGridTest, ShiftAndCtrlClicksSelectOneRow)
{
    for (Qt::KeyboardModifier modifier : {Qt::ShiftModifier, Qt::ControlModifier}) {
        grid->SetFocusCellRC(2, 1);
        grid->SetSelectedRange(2, 1, 2, 1);
        Click(5, 1, modifier);
        // Shift would usually extend the block to rows 2 to 5 and Ctrl would add row 5 to row 2;
        // in this list both act as a plain click.
        EXPECT_EQ(grid->GetSelectedBlock(), GridCellBlock(5, 1, 5, 1)) << modifier;
        EXPECT_EQ(grid->GetModel().GetSelectedCells().size(), 1u);
        EXPECT_EQ(grid->GetFocusCell(), GridCellPos(5, 1));
    }
}

TEST_F(GridTest, DoubleClicksOfAReadOnlyList)
{
    GridCtrl* grid = MakeGrid(7, 3, 1, 1);
    grid->SetEditable(FALSE);
    const auto doubleClick = [&](int row, int column) {
        CRect rect;
        grid->GetCellRect(row, column, &rect);
        const QPoint p(rect.CenterPoint().x, rect.CenterPoint().y);
        qxtest::Press(grid->viewport(), p);
        qxtest::Release(grid->viewport(), p);
        // The first click of the pair sends its own notices, which are dropped so that the result
        // holds those of the double click.
        host.notes.clear();
        qxtest::DoubleClick(grid->viewport(), p);
        qxtest::Release(grid->viewport(), p);
        std::vector<Cell> cells;
        // Posted commands may be among the notes and have no part in the comparison, so just
        // WM_NOTIFY entries are kept.
        for (const Note& note : host.Take())
            if (note.msg == WM_NOTIFY)
                cells.push_back({note.code, note.cell});
        return cells;
    };
    EXPECT_EQ(doubleClick(2, 1), (std::vector<Cell>{{NM_DBLCLK, {2, 1}}}));
    // The second free column reports no double click, though the first one in the same row does.
    EXPECT_TRUE(doubleClick(2, 2).empty());
    // The header cell is reported under its own column and not moved to column 1 as the focus is.
    EXPECT_EQ(doubleClick(2, 0), (std::vector<Cell>{{NM_DBLCLK, {2, 0}}}));
    // The last clicks were in columns 2 and 0, yet the focus stands in column 1.
    EXPECT_EQ(grid->GetFocusCell(), GridCellPos(2, 1));
}

// --- Popup menu -----------------------------------------------------------------

TEST_F(PresetGridTest, RightPressOpensTheMenuOnTheRow)
{
    ScriptedPopup popup;
    popup.answer = ID_MACHINE_PRESET_LOAD;
    bool postedDuringMenu = false;
    qx::SetPopupRunner([&](const std::vector<qx::PopupItem>& items, const QPoint&) {
        popup.items = items;
        ++popup.runs;
        // Delivering the queue while the menu is open shows whether a command slips out before the
        // user has chosen.
        QCoreApplication::sendPostedEvents();
        postedDuringMenu = host.Count(WM_COMMAND) > 0;
        return popup.answer;
    });
    qxtest::RightPress(View(), Centre(3, 1));
    EXPECT_EQ(grid->GetRightClickCell(), GridCellPos(3, 1));
    EXPECT_EQ(grid->GetFocusCell(), GridCellPos(3, 1));
    ASSERT_EQ(popup.items.size(), 3u);
    EXPECT_EQ(popup.items[0].id, 714u);
    EXPECT_EQ(popup.items[0].text, QStringLiteral("Load Machine Preset(&E)"));
    EXPECT_EQ(popup.items[1].id, 713u);
    EXPECT_EQ(popup.items[1].text, QStringLiteral("Save As Machine Preset(&I)"));
    EXPECT_EQ(popup.items[2].id, 715u);
    EXPECT_EQ(popup.items[2].text, QStringLiteral("Delete Machine Preset(&D)"));
    EXPECT_FALSE(postedDuringMenu);
    ProcessEvents();
    bool command = false;
    // The last command decides the result. An lParam of 0 tells the menu's command from a click's,
    // which carries the grid.
    for (const Note& note : host.Take())
        if (note.msg == WM_COMMAND)
            command = note.wParam == 714u && note.lParam == 0;
    EXPECT_TRUE(command);
    // The press ends inside the menu, so the grid must leave its mouse mode by itself without
    // waiting for a release.
    EXPECT_EQ(grid->GetMouseMode(), GridCtrl::MOUSE_NOTHING);

    // Dismissed: keys and typing work again.
    popup.answer = 0;
    // An answer of 0 means that nothing was chosen.
    qx::SetPopupRunner([&](const std::vector<qx::PopupItem>&, const QPoint&) { return UINT(0); });
    qxtest::RightPress(View(), Centre(3, 1));
    SendKey(grid, Qt::Key_Down);
    EXPECT_EQ(grid->GetFocusCell(), GridCellPos(4, 1));

    // The header row opens no menu.
    int runs = 0;
    // The product is 0 whatever the count, so the runner counts its calls and still answers as a
    // dismissed menu.
    qx::SetPopupRunner([&](const std::vector<qx::PopupItem>&, const QPoint&) { return UINT(++runs * 0); });
    qxtest::RightPress(View(), Centre(0, 1));
    EXPECT_EQ(runs, 0);
    // A press on the header also leaves the remembered cell at the last row that opened a menu.
    EXPECT_EQ(grid->GetRightClickCell(), GridCellPos(3, 1));
}

TEST_F(GridTest, MenuTextsKeepTheLanguageOfConstruction)
{
    g_bChinese = 1;
    // The flag is set just while the grid is constructed, which fixes the language of the texts
    // loaded there.
    auto* grid = new ComboGridCtrl;
    g_bChinese = 0;
    std::vector<qx::PopupItem> items = grid->PopupItems();
    EXPECT_EQ(items[0].text, qx::LoadString(IDS_LOAD_MACHINE_PRESET_CN, true));
    EXPECT_EQ(items[0].text, QStringLiteral("加载 机器预置场景(&E)"));
    EXPECT_EQ(items[1].text, QStringLiteral("另存为 机器预置场景(&I)"));

    grid->Attach(&host, QRect(0, 0, 300, 200), kPresetGridId);
    SetUpPresetGrid(*grid);
    Show();
    ScriptedPopup popup;
    CRect rect;
    grid->GetCellRect(2, 1, &rect);
    const QPoint centre(rect.CenterPoint().x, rect.CenterPoint().y);
    qxtest::RightPress(grid->viewport(), centre);
    ASSERT_EQ(popup.items.size(), 3u);
    EXPECT_EQ(popup.items[0].text, QStringLiteral("加载 机器预置场景(&E)"));
    // The third text is taken when the menu opens, so with the flag now off it is English beside
    // two Chinese entries.
    EXPECT_EQ(popup.items[2].text, QStringLiteral("Delete Machine Preset(&D)"));
    g_bChinese = 1;
    qxtest::RightPress(grid->viewport(), centre);
    // Turning the flag on changes the third text at the next opening; the texts kept from
    // construction don't depend on it.
    EXPECT_EQ(popup.items[2].text, QStringLiteral("删除 机器预置场景(&D)"));
    EXPECT_EQ(popup.items[1].text, QStringLiteral("另存为 机器预置场景(&I)"));
}

// --- Copying --------------------------------------------------------------------

TEST_F(PresetGridTest, SelectAllAndCopy)
{
    SendKey(grid, Qt::Key_A, Qt::ControlModifier);
    SendKey(grid, Qt::Key_C, Qt::ControlModifier);
    // Select All leaves out the header row and the number column. Rows are joined by line breaks
    // with none at the end, and row 2 holds a single space.
    EXPECT_EQ(qx::ClipboardText(), QStringLiteral("Rock\n \nJazz\nPop\nLive\nClub"));
    // Setting the focus cuts the full selection down to one cell, so the copy after Down holds row
    // 2 alone.
    grid->SetFocusCellRC(1, 1);
    SendKey(grid, Qt::Key_Down);
    SendKey(grid, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(qx::ClipboardText(), QStringLiteral(" "));

    // An emptied clipboard makes it visible whether the next key copies at all.
    qx::SetClipboardData(nullptr);
    grid->SetFocusCellRC(-1, -1);
    grid->SetSelectedRange(1, 1, 3, 1);
    SendKey(grid, Qt::Key_C, Qt::ControlModifier);
    // Ctrl+C needs a focus cell: three rows are selected, but without one the key does nothing.
    EXPECT_EQ(qx::GetClipboardData(), nullptr);
    // The command itself copies without a focus cell.
    grid->SendMessage(WM_COMMAND, ID_EDIT_COPY, 0);
    EXPECT_EQ(qx::ClipboardText(), QStringLiteral("Rock\n \nJazz"));
}

} // namespace
