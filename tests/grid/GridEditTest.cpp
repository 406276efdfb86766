// Editing cells, the combo grid's option columns, pasting and cutting.
#include "GridTestUtil.h"

#include "controls/grid/InPlaceEdit.h"
#include "controls/grid/InPlaceList.h"
#include "platform/Clipboard.h"
#include "platform/GeometryQt.h"

#include <QAbstractItemView>
#include <QMimeData>

using namespace gridtest;

namespace {

// Tests how a cell is edited from the keyboard and the mouse, in a plain editor or in the list of
// an option column, and how paste and cut change many cells at once. Both fixtures put a 5 by 4
// grid with one fixed row and one fixed column into the host window, focus it and empty the host's
// notes. A test then sends key and mouse events or calls the grid, and compares texts, modified
// marks and the focus cell. Cells start with their own position as text, such as "2,2", and the
// notes the host recorded give the order of begin, end and focus events.
class EditTest : public GridTest {
protected:
    // The window has to be active before the grid can take the keyboard focus. The notes are
    // emptied last, so that nothing sent while building and focusing counts in a test.
    void SetUp() override
    {
        GridTest::SetUp();
        grid = MakeGrid(5, 4, 1, 1);
        ASSERT_TRUE(qxtest::ShowActive(&host));
        grid->setFocus();
        ProcessEvents();
        host.notes.clear();
    }

    // The open editor (closed ones are gone).
    template <typename Editor = InPlaceEdit>
    Editor* OpenEditor()
    {
        // Closed editors wait for a deferred delete. Flushing first removes them from the
        // children, so a pointer to a closed editor must not be used after this call.
        FlushDeletes();
        const auto editors = grid->viewport()->findChildren<Editor*>();
        for (Editor* editor : editors)
            if (editor->isVisible())
                return editor;
        // Null tells the tests that no edit is running, so callers check the result before they
        // use it.
        return nullptr;
    }

    // Opens the editor on a cell by a double click.
    InPlaceEdit* DoubleClickEdit(int row, int column)
    {
        // The cell's rectangle is in viewport coordinates, so the events go to the viewport and
        // not to the grid itself. A double click comes as press, release, double click and
        // release, the order in which Qt delivers it.
        CRect rect;
        grid->GetCellRect(row, column, &rect);
        const QPoint p = qx::ToQPoint(rect.CenterPoint());
        qxtest::Press(grid->viewport(), p);
        qxtest::Release(grid->viewport(), p);
        qxtest::DoubleClick(grid->viewport(), p);
        qxtest::Release(grid->viewport(), p);
        return OpenEditor();
    }

    GridCtrl* grid = nullptr;
};

// Turns the cell's rectangle into a QRect in viewport coordinates. An editor is a child of the
// viewport, so its geometry can be compared with it directly.
QRect CellQRect(const GridCtrl& grid, int row, int column)
{
    CRect rect;
    grid.GetCellRect(row, column, &rect);
    return qx::ToQRect(rect);
}

// The typed letter replaces the text "1,1" and starts an editor that gives arrows back to the
// grid. Right therefore stores "A" and goes on to (1, 2) instead of moving the caret.
TEST_F(EditTest, TypingOpensTheEditorAndAnArrowMovesOn)
{
    grid->SetFocusCellRC(1, 1);
    // Setting the focus cell can send a focus note of its own, which would spoil the exact list
    // compared below.
    host.notes.clear();
    qxtest::Type(grid, QStringLiteral("A"));
    InPlaceEdit* editor = OpenEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->GetDlgCtrlID(), 8);
    EXPECT_EQ(editor->parentWidget(), grid->viewport());
    EXPECT_EQ(editor->geometry().topLeft(), CellQRect(*grid, 1, 1).topLeft());
    EXPECT_EQ(editor->text(), QStringLiteral("A"));
    EXPECT_TRUE(editor->hasFocus());

    qxtest::Key(editor, Qt::Key_Right);
    EXPECT_EQ(grid->GetItemText(1, 1), QStringLiteral("A"));
    EXPECT_TRUE(grid->GetItemState(1, 1) & GCS_MODIFIED);
    EXPECT_TRUE(grid->GetModified());
    // The order matters to an owner: the old cell's edit ends before its focus change is told,
    // both with the old position, and the next edit begins only after that.
    EXPECT_EQ(host.TakeCells(), (std::vector<Cell>{{GRIDN_BEGINEDIT, {1, 1}},
                                                   {GRIDN_ENDEDIT, {1, 1}},
                                                   {GRIDN_FOCUSCHANGING, {1, 1}},
                                                   {GRIDN_BEGINEDIT, {1, 2}}}));
    EXPECT_EQ(grid->GetFocusCell(), GridCellPos(1, 2));
    InPlaceEdit* next = OpenEditor();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->GetColumn(), 2);
    // The arrow was the key that opened this editor, so the whole text is selected and the next
    // letter typed replaces it.
    EXPECT_EQ(next->selectedText(), QStringLiteral("1,2"));
    // OpenEditor has just flushed the deletes, so a second child here would be an editor that was
    // never closed.
    EXPECT_EQ(grid->viewport()->findChildren<InPlaceEdit*>().size(), 1);
}

// An editor opened by the mouse keeps plain arrows for its caret, which starts behind the last
// character: 3 for "2,2", then 2 after Left. It takes Ctrl with the arrow to leave the cell.
TEST_F(EditTest, EditorStartedByTheMouse)
{
    InPlaceEdit* editor = DoubleClickEdit(2, 2);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), QStringLiteral("2,2"));
    EXPECT_EQ(editor->cursorPosition(), 3);
    EXPECT_FALSE(editor->ExitsOnArrows());
    qxtest::Key(editor, Qt::Key_Left);
    EXPECT_EQ(editor->cursorPosition(), 2);
    EXPECT_EQ(OpenEditor(), editor);
    host.notes.clear();
    // Ctrl with an arrow ends and moves on.
    qxtest::Key(editor, Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(grid->GetFocusCell(), GridCellPos(2, 3));
    InPlaceEdit* next = OpenEditor();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->GetColumn(), 3);
    // The edit ended with the text it began with, and the modified mark is set for a changed text,
    // not for a finished edit.
    EXPECT_FALSE(grid->GetItemState(2, 2) & GCS_MODIFIED); // nothing changed

    // Escape restores the text and still reports the end.
    host.notes.clear();
    // This editor was opened by an arrow with its text selected, so "zz" replaces "2,3" instead of
    // being added to it.
    qxtest::Type(next, QStringLiteral("zz"));
    EXPECT_EQ(next->text(), QStringLiteral("zz"));
    qxtest::Key(next, Qt::Key_Escape);
    // The begin note of this edit came before the notes were emptied, so the end stands alone. No
    // focus note follows, because Escape stays on the cell.
    EXPECT_EQ(host.TakeCells(), (std::vector<Cell>{{GRIDN_ENDEDIT, {2, 3}}}));
    EXPECT_EQ(grid->GetItemText(2, 3), QStringLiteral("2,3"));
    EXPECT_FALSE(grid->GetItemState(2, 3) & GCS_MODIFIED);
    EXPECT_EQ(OpenEditor(), nullptr);
    EXPECT_TRUE(grid->hasFocus());
}

// Checks the length limit and the kind of character apart: a ninth digit is dropped after eight,
// and a wide character is dropped although only two of the eight places are used.
TEST_F(EditTest, TheEditorTakesEightSingleByteCharacters)
{
    // The cell is emptied first, so that its old text takes none of the eight places.
    grid->SetItemText(3, 1, QString());
    InPlaceEdit* editor = DoubleClickEdit(3, 1);
    ASSERT_NE(editor, nullptr);
    qxtest::Type(editor, QStringLiteral("12345678"));
    qxtest::Type(editor, QStringLiteral("9"));
    EXPECT_EQ(editor->text(), QStringLiteral("12345678"));
    editor->setText(QStringLiteral("ab"));
    // The caret goes to the end with nothing selected, so an accepted character would make the
    // text longer and show up in the comparison.
    editor->end(false);
    qxtest::Type(editor, QStringLiteral("中"));
    EXPECT_EQ(editor->text(), QStringLiteral("ab"));
    qxtest::Key(editor, Qt::Key_Return);
    EXPECT_EQ(grid->GetItemText(3, 1), QStringLiteral("ab"));
    EXPECT_EQ(grid->GetFocusCell(), GridCellPos(3, 1)); // Return does not move on
    EXPECT_EQ(OpenEditor(), nullptr);
}

// The editor grows with its text until its right side meets the client edge and then stops. Two
// letters fit into the room left, eight do not.
TEST_F(EditTest, TheEditorWidensUpToTheClientEdge)
{
    for (int column = 1; column < 4; ++column)
        grid->SetColumnWidth(column, 30);
    // The last column is 30 wide and 40 pixels stay free behind it, which gives its editor 70
    // pixels to grow in. Both frame sides are added to the grid's width, so that the viewport gets
    // exactly clientRight.
    const int clientRight = grid->GetTotalWidth() + 40;
    grid->resize(clientRight + 2 * grid->frameWidth(), grid->height());
    ProcessEvents();
    ASSERT_EQ(grid->viewport()->width(), clientRight);
    InPlaceEdit* editor = DoubleClickEdit(2, 3);
    ASSERT_NE(editor, nullptr);
    const int before = editor->width();
    editor->setText(QString());
    qxtest::Type(editor, QStringLiteral("WW"));
    EXPECT_GT(editor->width(), before);
    EXPECT_LT(editor->geometry().right() + 1, clientRight);
    qxtest::Type(editor, QStringLiteral("WWWWWW"));
    // QRect::right() is the last pixel inside, while the right of a CRect is one past it. Hence
    // the + 1 here and none in the next check.
    EXPECT_EQ(editor->geometry().right() + 1, clientRight);
    EXPECT_EQ(editor->GetEditorRect().right, clientRight);
}

TEST_F(EditTest, FirstKeys)
{
    using qx::grid::FirstKeyAction;
    // The same number can be a key code or a character, and the typed flag tells them apart: 33 is
    // VK_PRIOR as a key and '!' as a character, 40 is VK_DOWN or '('. The first selects the text,
    // the second replaces it. With spaceSelects off, a typed space replaces the text like any
    // other character.
    struct Case {
        UINT key;
        bool typed;
        bool spaceSelects;
        FirstKeyAction action;
    } cases[] = {
        {VK_LBUTTON, false, true, FirstKeyAction::CaretAtEnd},
        {VK_RETURN, false, true, FirstKeyAction::CaretAtEnd},
        {u'\r', true, true, FirstKeyAction::CaretAtEnd},
        {VK_BACK, false, true, FirstKeyAction::RemoveLast},
        {u'\b', true, true, FirstKeyAction::RemoveLast},
        {VK_TAB, false, true, FirstKeyAction::SelectAll},
        {VK_TAB, false, false, FirstKeyAction::SelectAll}, // never a Tab chain through option cells
        {VK_PRIOR, false, true, FirstKeyAction::SelectAll},
        {VK_DOWN, false, true, FirstKeyAction::SelectAll},
        {u' ', true, true, FirstKeyAction::SelectAll},
        {u' ', true, false, FirstKeyAction::Replace},
        {u'!', true, true, FirstKeyAction::Replace}, // 33, as a character
        {u'(', true, true, FirstKeyAction::Replace},
        {u'A', true, true, FirstKeyAction::Replace},
    };
    for (const Case& c : cases)
        EXPECT_EQ(qx::grid::FirstKeyActionOf(c.key, c.typed, c.spaceSelects), c.action) << c.key << " " << c.typed;

    // Backspace as the first key removes the last character.
    grid->SetFocusCellRC(2, 1);
    // The same rule seen through the grid: the cell holds "2,1", and the key that opens the editor
    // also takes off the "1".
    qxtest::Key(grid, Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b"));
    InPlaceEdit* editor = OpenEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), QStringLiteral("2,"));
}

// Editing can be barred for one cell by its state or for the whole grid by SetEditable. In both
// cases the owner must not hear of an edit that never starts. The loop looks at the codes, since
// focus notes may be among the notes.
TEST_F(EditTest, ReadOnlyCellsAndListsOpenNoEditor)
{
    grid->SetItemState(2, 2, GCS_READONLY);
    grid->SetFocusCellRC(2, 2);
    qxtest::Type(grid, QStringLiteral("x"));
    EXPECT_EQ(OpenEditor(), nullptr);
    grid->SetEditable(FALSE);
    grid->SetFocusCellRC(3, 3);
    qxtest::Type(grid, QStringLiteral("x"));
    EXPECT_EQ(OpenEditor(), nullptr);
    for (const Cell& cell : host.TakeCells())
        EXPECT_NE(cell.code, GRIDN_BEGINEDIT);
}

// The owner removes the edited row, and the row that Down would go to, from inside the end note.
// The grid must notice that both cells are gone and open nothing.
TEST_F(EditTest, AnEditorClosedByTheOwnerLeavesNothingBehind)
{
    grid->SetFocusCellRC(1, 1);
    host.onNotify = [this](const Note& note) {
        if (note.code == GRIDN_ENDEDIT)
            grid->SetRowCount(1);
    };
    qxtest::Type(grid, QStringLiteral("Q"));
    InPlaceEdit* editor = OpenEditor();
    ASSERT_NE(editor, nullptr);
    qxtest::Key(editor, Qt::Key_Down);
    // Without this the handler would go on cutting the grid at any later end of an edit.
    host.onNotify = {};
    EXPECT_EQ(grid->GetRowCount(), 1);
    EXPECT_EQ(OpenEditor(), nullptr);
}

// --- The combo grid -------------------------------------------------------------

class ComboEditTest : public GridTest {
protected:
    // Same order as in EditTest. Column 1 gets its options before the grid is shown, and columns 2
    // and 3 stay ordinary for comparison.
    void SetUp() override
    {
        GridTest::SetUp();
        grid = MakeGrid<ComboGridCtrl>(5, 4, 1, 1);
        ASSERT_TRUE(grid->SetColumnOptions(1, {QStringLiteral("A"), QStringLiteral("B")}));
        ASSERT_TRUE(qxtest::ShowActive(&host));
        grid->setFocus();
        ProcessEvents();
        host.notes.clear();
    }
    // Finds the visible list after the deletes are flushed. Null can also mean that a plain editor
    // was opened instead.
    InPlaceList* OpenList()
    {
        FlushDeletes();
        for (InPlaceList* list : grid->viewport()->findChildren<InPlaceList*>())
            if (list->isVisible())
                return list;
        return nullptr;
    }
    ComboGridCtrl* grid = nullptr;
};

// A text is taken in an option column only when it equals an option, capitals included, so "a" is
// refused where "A" is an option. The fixed cell (0, 1) and the ordinary column 2 take any text.
TEST_F(ComboEditTest, OptionColumnsTakeOnlyTheirOptions)
{
    EXPECT_FALSE(grid->SetColumnOptions(0, {QStringLiteral("x")})); // a fixed column
    EXPECT_FALSE(grid->SetItemText(2, 1, QStringLiteral("C")));
    EXPECT_EQ(grid->GetItemText(2, 1), QStringLiteral("2,1"));
    EXPECT_FALSE(grid->SetItemText(2, 1, QStringLiteral("a")));
    EXPECT_TRUE(grid->SetItemText(2, 1, QStringLiteral("A")));
    EXPECT_TRUE(grid->SetItemText(0, 1, QStringLiteral("C")));
    EXPECT_TRUE(grid->SetItemText(2, 2, QStringLiteral("C")));

    // An item carries text and data together. When the text is refused the data is dropped as
    // well, so the cell keeps 0 and not 7. The same item with "B" stores both.
    GridItemInfo item(3, 1, GCIF_TEXT | GCIF_PARAM);
    item.text = QStringLiteral("C");
    item.data = 7;
    EXPECT_FALSE(grid->SetItemValidated(&item));
    EXPECT_EQ(grid->GetItemData(3, 1), 0);
    item.text = QStringLiteral("B");
    EXPECT_TRUE(grid->SetItemValidated(&item));
    EXPECT_EQ(grid->GetItemData(3, 1), 7);
    EXPECT_FALSE(grid->SetItemValidated(nullptr));

    // Options are picked by a zero-based index: 1 is "B", 2 is past the end of two options, and
    // column 2 has none to pick from.
    EXPECT_TRUE(grid->SetItemOption(4, 1, 1));
    EXPECT_EQ(grid->GetItemText(4, 1), QStringLiteral("B"));
    EXPECT_FALSE(grid->SetItemOption(4, 1, 2));
    EXPECT_FALSE(grid->SetItemOption(4, 2, 0));
    // Options set again replace the old ones.
    grid->SetColumnOptions(1, {QStringLiteral("C")});
    EXPECT_TRUE(grid->SetItemText(2, 1, QStringLiteral("C")));
}

// A typed letter goes into the list's edit part, and the check against the options comes when the
// edit ends, not while typing.
TEST_F(ComboEditTest, EditingAnOptionColumnUsesTheList)
{
    grid->SetFocusCellRC(2, 1);
    qxtest::Type(grid, QStringLiteral("B"));
    InPlaceList* list = OpenList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetDlgCtrlID(), 8);
    EXPECT_EQ(list->count(), 2);
    EXPECT_EQ(list->itemText(0), QStringLiteral("A"));
    EXPECT_EQ(list->itemText(1), QStringLiteral("B"));
    EXPECT_EQ(list->maxVisibleItems(), 4);
    ASSERT_NE(list->GetEditPart(), nullptr);
    EXPECT_EQ(list->GetEditPart()->GetDlgCtrlID(), 1001);
    EXPECT_EQ(list->currentText(), QStringLiteral("B"));
    qxtest::Key(list, Qt::Key_Return);
    EXPECT_EQ(grid->GetItemText(2, 1), QStringLiteral("B"));
    EXPECT_TRUE(grid->GetItemState(2, 1) & GCS_MODIFIED);
    EXPECT_EQ(OpenList(), nullptr);

    // A text that is not an option is refused: no change, no mark, but the end is told.
    grid->SetFocusCellRC(3, 1);
    host.notes.clear();
    qxtest::Type(grid, QStringLiteral("C"));
    list = OpenList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->currentText(), QStringLiteral("C"));
    qxtest::Key(list, Qt::Key_Return);
    EXPECT_EQ(grid->GetItemText(3, 1), QStringLiteral("3,1"));
    EXPECT_FALSE(grid->GetItemState(3, 1) & GCS_MODIFIED);
    // The owner gets the closing note for a refused text too, so a begin is still paired with an
    // end.
    EXPECT_EQ(host.TakeCells(), (std::vector<Cell>{{GRIDN_BEGINEDIT, {3, 1}}, {GRIDN_ENDEDIT, {3, 1}}}));

    // Arrows pick in the list; only Ctrl with an arrow ends and moves on.
    grid->SetFocusCellRC(1, 1);
    // The cell must hold an option for Down to have a known start: from "A" it goes to "B". The
    // space opens the list with the old text kept, as in the FirstKeys table.
    grid->SetItemText(1, 1, QStringLiteral("A"));
    qxtest::Type(grid, QStringLiteral(" "));
    list = OpenList();
    ASSERT_NE(list, nullptr);
    qxtest::Key(list, Qt::Key_Down);
    EXPECT_EQ(list->currentText(), QStringLiteral("B"));
    EXPECT_EQ(OpenList(), list);
    qxtest::Key(list, Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(grid->GetItemText(1, 1), QStringLiteral("B"));
    EXPECT_EQ(grid->GetFocusCell(), GridCellPos(2, 1));
    ASSERT_NE(OpenList(), nullptr);
}

// --- Paste and cut --------------------------------------------------------------

TEST_F(EditTest, PasteWritesLinesAndFields)
{
    // A line goes to a row and a field to a column. The empty second line empties (2, 1), and the
    // final line end adds no fourth line, so (4, 1) keeps its text.
    const auto data = TextData(QStringLiteral("x,y\n\nz\n"));
    EXPECT_TRUE(grid->PasteText(GridCellPos(1, 1), data.get()));
    EXPECT_EQ(grid->GetItemText(1, 1), QStringLiteral("x"));
    EXPECT_EQ(grid->GetItemText(1, 2), QStringLiteral("y"));
    EXPECT_EQ(grid->GetItemText(1, 3), QStringLiteral("1,3"));
    EXPECT_EQ(grid->GetItemText(2, 1), QString());
    EXPECT_EQ(grid->GetItemText(3, 1), QStringLiteral("z"));
    EXPECT_EQ(grid->GetItemText(4, 1), QStringLiteral("4,1"));
    // Each written cell has its own begin and end, row by row. Cell (1, 3) has none, because the
    // first line had no field for it.
    EXPECT_EQ(host.TakeCells(), (std::vector<Cell>{{GRIDN_BEGINEDIT, {1, 1}},
                                                   {GRIDN_ENDEDIT, {1, 1}},
                                                   {GRIDN_BEGINEDIT, {1, 2}},
                                                   {GRIDN_ENDEDIT, {1, 2}},
                                                   {GRIDN_BEGINEDIT, {2, 1}},
                                                   {GRIDN_ENDEDIT, {2, 1}},
                                                   {GRIDN_BEGINEDIT, {3, 1}},
                                                   {GRIDN_ENDEDIT, {3, 1}}}));
    for (const GridCellPos p : {GridCellPos(1, 1), GridCellPos(1, 2), GridCellPos(2, 1), GridCellPos(3, 1)})
        EXPECT_TRUE(grid->GetItemState(p.row, p.column) & GCS_MODIFIED) << p;
    EXPECT_FALSE(grid->GetItemState(4, 1) & GCS_MODIFIED);

    // Two tabs in a row count as one separator, so "q" lands in column 2 and no empty field is
    // written between.
    EXPECT_TRUE(grid->PasteText(GridCellPos(4, 1), TextData(QStringLiteral("p\t\tq")).get()));
    EXPECT_EQ(grid->GetItemText(4, 1), QStringLiteral("p"));
    EXPECT_EQ(grid->GetItemText(4, 2), QStringLiteral("q"));
    // Fields past the edge are dropped.
    EXPECT_TRUE(grid->PasteText(GridCellPos(4, 3), TextData(QStringLiteral("r,s\nt")).get()));
    EXPECT_EQ(grid->GetItemText(4, 3), QStringLiteral("r"));
}

// One cell written is enough for TRUE. FALSE means nothing was written: the one target is
// read-only, the data has no text, the start lies outside the grid, or the grid is not editable.
TEST_F(EditTest, PasteSkipsReadOnlyCells)
{
    grid->SetItemState(1, 2, GCS_READONLY);
    EXPECT_TRUE(grid->PasteText(GridCellPos(1, 1), TextData(QStringLiteral("a,b,c")).get()));
    EXPECT_EQ(grid->GetItemText(1, 1), QStringLiteral("a"));
    EXPECT_EQ(grid->GetItemText(1, 2), QStringLiteral("1,2"));
    EXPECT_EQ(grid->GetItemText(1, 3), QStringLiteral("c")); // the field count went on
    host.notes.clear();
    EXPECT_FALSE(grid->PasteText(GridCellPos(1, 2), TextData(QStringLiteral("x")).get()));
    QMimeData noText;
    // The length is given because the bytes hold a zero, at which the literal would otherwise end.
    noText.setData(QStringLiteral("application/octet-stream"), QByteArray("x\0y", 3));
    EXPECT_FALSE(grid->PasteText(GridCellPos(2, 2), &noText));
    EXPECT_FALSE(grid->PasteText(GridCellPos(2, 2), nullptr));
    EXPECT_FALSE(grid->PasteText(GridCellPos(0, 9), TextData(QStringLiteral("x")).get()));
    EXPECT_TRUE(host.notes.empty());
    grid->SetEditable(FALSE);
    EXPECT_FALSE(grid->PasteText(GridCellPos(2, 2), TextData(QStringLiteral("x")).get()));
}

TEST_F(EditTest, PasteCommandUsesTheClipboard)
{
    qx::SetClipboardData(TextData(QStringLiteral("k\tl")));
    grid->SetFocusCellRC(3, 2);
    // The key event carries the control character as its text. It must be taken as the command and
    // not open an editor as a typed letter would.
    qxtest::Key(grid, Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
    EXPECT_EQ(grid->GetItemText(3, 2), QStringLiteral("k"));
    EXPECT_EQ(grid->GetItemText(3, 3), QStringLiteral("l"));
    EXPECT_EQ(OpenEditor(), nullptr); // Ctrl+V types nothing
}

TEST_F(EditTest, CutEmptiesTheSelectedEditableCells)
{
    grid->SetSelectedRange(1, 1, 2, 2);
    // The selected flag is given along with the read-only one, so that the cell remains part of
    // the selection being cut.
    grid->SetItemState(2, 2, GCS_READONLY | GCS_SELECTED);
    grid->SetFocusCellRC(1, 1);
    host.notes.clear();
    qxtest::Key(grid, Qt::Key_X, Qt::ControlModifier, QStringLiteral("\x18"));
    // The copy takes the whole block, the read-only cell included. Only the clearing passes that
    // cell over.
    EXPECT_EQ(qx::ClipboardText(), QStringLiteral("1,1\t1,2\n2,1\t2,2"));
    EXPECT_EQ(grid->GetItemText(1, 1), QString());
    EXPECT_EQ(grid->GetItemText(2, 1), QString());
    EXPECT_EQ(grid->GetItemText(2, 2), QStringLiteral("2,2"));
    EXPECT_TRUE(grid->GetItemState(1, 2) & GCS_MODIFIED);
    const std::vector<Cell> cells = host.TakeCells();
    // Three cells are emptied with two notes each. The last note names (2, 1), as (2, 2) is
    // skipped.
    EXPECT_EQ(cells.size(), 6u);
    EXPECT_EQ(cells.front(), (Cell{GRIDN_BEGINEDIT, {1, 1}}));
    EXPECT_EQ(cells.back(), (Cell{GRIDN_ENDEDIT, {2, 1}}));
    EXPECT_EQ(grid->GetSelectedBlock(), GridCellBlock(2, 2, 2, 2)); // the read-only cell stays

    grid->SetEditable(FALSE);
    grid->SetSelectedRange(3, 1, 3, 3);
    // With the clipboard emptied first, a cut that still copied from the locked grid would be
    // seen.
    qx::SetClipboardData(nullptr);
    grid->SendMessage(WM_COMMAND, ID_EDIT_CUT, 0);
    EXPECT_EQ(qx::GetClipboardData(), nullptr);
    EXPECT_EQ(grid->GetItemText(3, 1), QStringLiteral("3,1"));
}

TEST_F(EditTest, EditCommandStates)
{
    struct Case {
        // Copy needs a selection, cut also an editable grid. Paste needs an editable grid, a focus
        // cell and text on the clipboard, but no selection. Select All stays on in all five cases.
        BOOL editable;
        bool selection;
        bool focus;
        bool clipboardText;
        BOOL copy, cut, paste, selectAll;
    } cases[] = {
        {TRUE, true, true, true, TRUE, TRUE, TRUE, TRUE},
        {TRUE, false, true, true, FALSE, FALSE, TRUE, TRUE},
        {TRUE, true, false, true, TRUE, TRUE, FALSE, TRUE},
        {TRUE, true, true, false, TRUE, TRUE, FALSE, TRUE},
        {FALSE, true, true, true, TRUE, FALSE, FALSE, TRUE},
    };
    for (const Case& c : cases) {
        grid->SetEditable(c.editable);
        // Focus and selection are taken away first, so that a case does not inherit them from the
        // one before.
        grid->SetFocusCellRC(-1, -1);
        grid->SetSelectedRange(-1, -1, -1, -1);
        if (c.selection)
            grid->SetSelectedRange(1, 1, 2, 2);
        if (c.focus)
            grid->SetFocusCellRC(3, 3);
        qx::SetClipboardData(c.clipboardText ? TextData(QStringLiteral("t")) : nullptr);
        GridCmdUI copy, cut, paste, selectAll;
        grid->OnUpdateEditCopy(&copy);
        grid->OnUpdateEditCut(&cut);
        grid->OnUpdateEditPaste(&paste);
        grid->OnUpdateEditSelectAll(&selectAll);
        // The distance from the start of the array is the case's index, which works because c is a
        // reference into the array and not a copy.
        const int line = int(&c - cases);
        EXPECT_EQ(copy.m_bEnabled, c.copy) << line;
        EXPECT_EQ(cut.m_bEnabled, c.cut) << line;
        EXPECT_EQ(paste.m_bEnabled, c.paste) << line;
        EXPECT_EQ(selectAll.m_bEnabled, c.selectAll) << line;
    }
    // The last case left the grid not editable with Select All still on, so it is this call that
    // turns the command off.
    grid->EnableSelection(FALSE);
    GridCmdUI selectAll;
    grid->OnUpdateEditSelectAll(&selectAll);
    EXPECT_FALSE(selectAll.m_bEnabled);
}

} // namespace
