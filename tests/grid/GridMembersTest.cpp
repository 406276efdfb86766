// The members no screen reaches: drops and drags, the title tip, sorting,
// text files, rows and columns inserted and deleted, sizes, the selection
// timer and printing.
#include "GridTestUtil.h"
#include "harness/FileSizeLimit.h"

#include "controls/grid/GridRunners.h"
#include "controls/grid/TitleTip.h"
#include "platform/GeometryQt.h"
#include "platform/Resources.h"

#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QMimeData>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <map>
#include <set>

using namespace gridtest;

namespace {

// Calls the grid's rarely used members directly or through sent events, and checks the cells,
// sizes, files and notes they leave. Each test makes its own grids, and notes and message boxes
// are recorded and taken away in between, so that a later check sees only new ones. The drag loop
// and the print dialog, which would wait for a user, are replaced by runner functions. These
// runners are global and capture a test's local variables by reference, so a test sets them back
// to empty when it is done.
QPoint CentreOf(const GridCtrl& grid, int row, int column)
{
    CRect rect;
    grid.GetCellRect(row, column, &rect);
    return qx::ToQPoint(rect.CenterPoint());
}

// --- Drops and drags ------------------------------------------------------------

TEST_F(GridTest, DropsWhenAllowed)
{
    GridCtrl* grid = MakeGrid(5, 4, 1, 1);
    // Two fields, so that a drop on (2, 1) also has to fill (2, 2), just as a paste there would.
    const auto data = TextData(QStringLiteral("d1,d2"));
    GridDropTarget& target = grid->GetDropTarget();
    EXPECT_TRUE(target.IsRegistered());
    EXPECT_TRUE(grid->viewport()->acceptDrops());
    EXPECT_FALSE(target.Register(grid)); // once

    // Not allowed (as on every screen): everything refuses.
    EXPECT_EQ(grid->OnDragEnter(data.get(), Qt::NoModifier, CentreOf(*grid, 2, 1)), DROPEFFECT_NONE);
    EXPECT_EQ(grid->OnDragOver(data.get(), Qt::NoModifier, CentreOf(*grid, 2, 1)), DROPEFFECT_NONE);
    EXPECT_FALSE(grid->OnDrop(data.get(), DROPEFFECT_MOVE, CentreOf(*grid, 2, 1)));
    EXPECT_EQ(target.OnDragEnter(grid, data.get(), Qt::NoModifier, CentreOf(*grid, 2, 1)), DROPEFFECT_NONE);
    EXPECT_EQ(grid->GetItemText(2, 1), QStringLiteral("2,1"));

    // From here on the same calls are accepted. The effect comes from the keys, move by default
    // and copy with Ctrl, and the cell under the pointer is highlighted.
    grid->EnableDragAndDrop(TRUE);
    EXPECT_EQ(target.OnDragEnter(grid, data.get(), Qt::NoModifier, CentreOf(*grid, 2, 1)), DROPEFFECT_MOVE);
    EXPECT_TRUE(grid->GetItemState(2, 1) & GCS_DROPHILITED);
    EXPECT_EQ(grid->OnDragEnter(data.get(), Qt::ControlModifier, CentreOf(*grid, 2, 1)), DROPEFFECT_COPY);
    // The highlight moves with the pointer: the old cell loses it in the same call that marks the
    // new one.
    EXPECT_EQ(grid->OnDragOver(data.get(), Qt::NoModifier, CentreOf(*grid, 3, 2)), DROPEFFECT_MOVE);
    EXPECT_FALSE(grid->GetItemState(2, 1) & GCS_DROPHILITED);
    EXPECT_TRUE(grid->GetItemState(3, 2) & GCS_DROPHILITED);
    // Outside the cells: refused, the highlight goes.
    EXPECT_EQ(grid->OnDragOver(data.get(), Qt::NoModifier, QPoint(390, 280)), DROPEFFECT_NONE);
    EXPECT_FALSE(grid->GetItemState(3, 2) & GCS_DROPHILITED);
    // A default position stands for no cell, so the grid has also forgotten where the drag was
    // last.
    EXPECT_EQ(grid->GetLastDragOverCell(), GridCellPos());
    // Fixed cells take no drop.
    EXPECT_EQ(grid->OnDragEnter(data.get(), Qt::NoModifier, CentreOf(*grid, 0, 2)), DROPEFFECT_NONE);

    EXPECT_EQ(target.OnDragOver(grid, data.get(), Qt::NoModifier, CentreOf(*grid, 2, 1)), DROPEFFECT_MOVE);
    // The drop writes the text as a paste does and takes the highlight away, since no leave call
    // follows a drop here.
    EXPECT_TRUE(target.OnDrop(grid, data.get(), DROPEFFECT_MOVE, CentreOf(*grid, 2, 1)));
    EXPECT_EQ(grid->GetItemText(2, 1), QStringLiteral("d1"));
    EXPECT_EQ(grid->GetItemText(2, 2), QStringLiteral("d2"));
    EXPECT_FALSE(grid->GetItemState(2, 1) & GCS_DROPHILITED);

    // No text, or another window: refused. The target never scrolls.
    QMimeData empty;
    EXPECT_EQ(grid->OnDragEnter(&empty, Qt::NoModifier, CentreOf(*grid, 2, 1)), DROPEFFECT_NONE);
    QWidget other;
    EXPECT_EQ(target.OnDragOver(&other, data.get(), Qt::NoModifier, CentreOf(*grid, 2, 1)), DROPEFFECT_NONE);
    EXPECT_FALSE(target.OnDrop(&other, data.get(), DROPEFFECT_MOVE, CentreOf(*grid, 2, 1)));
    EXPECT_EQ(target.OnDragScroll(&other, Qt::NoModifier, QPoint()), DROPEFFECT_NONE);
    // The position is read before and after the two scroll calls, which answer with an effect but
    // must not move the view.
    const int position = grid->GetScrollPosition(SB_VERT);
    EXPECT_EQ(target.OnDragScroll(grid, Qt::ControlModifier, QPoint(5, 299)), DROPEFFECT_COPY);
    EXPECT_EQ(target.OnDragScroll(grid, Qt::NoModifier, QPoint(5, 299)), DROPEFFECT_MOVE);
    EXPECT_EQ(grid->GetScrollPosition(SB_VERT), position);
    // A target can be registered for a grid but not for a plain widget.
    GridDropTarget loose;
    EXPECT_FALSE(loose.Register(&other));
}

// A drag that ends as a move empties the cells it took, once their text has been handed over in
// the drag's data.
TEST_F(GridTest, DraggingAMoveClearsTheCells)
{
    GridCtrl* grid = MakeGrid(5, 4, 1, 1);
    grid->EnableDragAndDrop(TRUE);
    grid->SetSelectedRange(2, 2, 3, 3);
    grid->SetFocusCellRC(2, 2);
    host.notes.clear();
    QString dragged;
    QPoint hotSpot;
    // Stands in for the drag loop: it checks what the grid hands over, keeps the text and hot spot
    // for later, and returns a move as if another window had taken the data.
    qx::grid::SetDragRunner([&](QWidget* source, std::unique_ptr<QMimeData> data, const QPixmap& picture,
                                const QPoint& hot, Qt::DropActions allowed) {
        EXPECT_EQ(source, grid);
        EXPECT_EQ(allowed, Qt::CopyAction | Qt::MoveAction);
        EXPECT_FALSE(picture.isNull());
        dragged = data->text();
        hotSpot = hot;
        return Qt::MoveAction;
    });
    grid->OnBeginDrag();
    qx::grid::SetDragRunner({});
    EXPECT_EQ(dragged, QStringLiteral("2,2\t2,3\n3,2\t3,3"));
    CRect rect;
    grid->GetCellRect(2, 2, &rect);
    // The hot spot is one cell's width and height, the lower right corner of the first cell when
    // measured from its upper left.
    EXPECT_EQ(hotSpot, QPoint(rect.Width(), rect.Height()));
    const std::vector<Cell> cells = host.TakeCells();
    ASSERT_FALSE(cells.empty());
    EXPECT_EQ(cells.front(), (Cell{GRIDN_BEGINDRAG, {2, 2}}));
    EXPECT_EQ(grid->GetItemText(2, 2), QString());
    EXPECT_EQ(grid->GetItemText(3, 3), QString());
    EXPECT_EQ(grid->GetMouseMode(), GridCtrl::MOUSE_NOTHING);

    // Not allowed: no drag at all.
    grid->EnableDragAndDrop(FALSE);
    grid->SetSelectedRange(1, 1, 1, 1);
    bool ran = false;
    qx::grid::SetDragRunner([&](QWidget*, std::unique_ptr<QMimeData>, const QPixmap&, const QPoint&,
                                Qt::DropActions) {
        ran = true;
        return Qt::IgnoreAction;
    });
    grid->OnBeginDrag();
    qx::grid::SetDragRunner({});
    EXPECT_FALSE(ran);
}

// --- Title tip ------------------------------------------------------------------

TEST_F(GridTest, TitleTipShowsACutText)
{
    GridCtrl* grid = MakeGrid(5, 3, 1, 1);
    ASSERT_TRUE(qxtest::ShowActive(&host));
    grid->setFocus();
    TitleTip* tip = grid->GetTitleTip();
    ASSERT_NE(tip, nullptr);
    CRect cell;
    grid->GetCellRect(2, 1, &cell);
    // This text fits into the cell, so there is nothing to show in full and the tip stays hidden.
    tip->Show(cell, QStringLiteral("ok"));
    EXPECT_FALSE(tip->isVisible());

    const QString text = QStringLiteral("a text far wider than the cell it lives in");
    tip->Show(cell, text);
    ASSERT_TRUE(tip->isVisible());
    // The tip puts a space on both sides of the text and measures it in the grid's font, so the
    // grid's own font has to be used here too.
    EXPECT_EQ(tip->width(), QFontMetrics(grid->OnGetFont()).horizontalAdvance(" " + text + " "));
    EXPECT_EQ(tip->height(), cell.Height());
    // The tip is placed in screen coordinates, so the cell's corner has to be mapped from the
    // viewport.
    EXPECT_EQ(tip->geometry().topLeft(), grid->viewport()->mapToGlobal(QPoint(cell.left, cell.top)));
    EXPECT_TRUE(grid->hasFocus()); // never takes the focus
    const QRect shown = tip->geometry();
    // A visible tip ignores another Show and keeps its place and text. It has to be hidden before
    // it can show something else.
    tip->Show(CRect(0, 0, 5, 5), QStringLiteral("something else entirely, and long"));
    EXPECT_EQ(tip->geometry(), shown);
    EXPECT_EQ(tip->GetText(), " " + text + " ");
    tip->Hide();
    EXPECT_FALSE(tip->isVisible());

    // Scrolling hides it, and so does a key.
    tip->Show(cell, text);
    grid->OnVScroll(SB_LINEDOWN);
    EXPECT_FALSE(tip->isVisible());
    tip->Show(cell, text);
    // Even a modifier key alone, which changes nothing in the grid, hides the tip.
    qxtest::Key(grid, Qt::Key_Shift);
    EXPECT_FALSE(tip->isVisible());
}

// --- Sorting and text files -----------------------------------------------------

TEST_F(GridTest, SortingClearsSelectionAndFocus)
{
    // Heights 20 to 24 and data 0 to 40 differ from row to row, which shows that a sort moves
    // whole rows and not just their texts.
    GridCtrl* grid = MakeGrid(5, 2, 1, 1);
    const QString names[] = {"Name", "pop", "Jazz", "Rock", "club"};
    for (int r = 0; r < 5; ++r) {
        grid->SetItemText(r, 1, names[r]);
        grid->SetRowHeight(r, 20 + r);
        grid->SetItemData(r, 1, 10 * r);
    }
    grid->SetSelectedRange(2, 1, 3, 1);
    grid->SetFocusCellRC(2, 1);
    host.notes.clear();
    // Capitals come before small letters: Jazz, Rock, club, pop. Jazz comes from row 2 and brings
    // its height of 22 along. The fixed row 0 stays where it is.
    grid->SortRowsByText(1, TRUE);
    EXPECT_EQ(grid->GetItemText(1, 1), QStringLiteral("Jazz"));
    EXPECT_EQ(grid->GetRowHeight(1), 22);
    EXPECT_EQ(grid->GetItemText(4, 1), QStringLiteral("pop"));
    EXPECT_EQ(grid->GetFocusCell(), GridCellPos());
    EXPECT_FALSE(grid->IsValid(grid->GetSelectedBlock()));
    // The old focus cell is reported once as it is given up. No new one is set, so no second note
    // follows.
    EXPECT_EQ(host.TakeCells(), (std::vector<Cell>{{GRIDN_FOCUSCHANGING, {2, 1}}}));
    grid->SortRowsByText(1, FALSE);
    EXPECT_EQ(grid->GetItemText(1, 1), QStringLiteral("pop"));
    EXPECT_EQ(grid->GetRowHeight(1), 21);
    // The compare function is turned round, so an ascending sort puts the largest data first: 40
    // in row 1 down to 10 in row 4.
    EXPECT_TRUE(grid->SortRows([](LPARAM a, LPARAM b, LPARAM) { return int(b - a); }, 1, TRUE, 0));
    EXPECT_EQ(grid->GetItemData(1, 1), 40);
    EXPECT_EQ(grid->GetItemData(4, 1), 10);

    // In list mode a click on a second fixed row sorts by that column.
    grid->SetFixedRowCount(2);
    grid->SetListMode(TRUE);
    CRect rect;
    grid->GetCellRect(1, 1, &rect);
    qxtest::Press(grid->viewport(), qx::ToQPoint(rect.CenterPoint()));
    qxtest::Release(grid->viewport(), qx::ToQPoint(rect.CenterPoint()));
    EXPECT_EQ(grid->GetSortColumn(), 1);
    EXPECT_TRUE(grid->GetSortAscending());
    EXPECT_EQ(grid->GetItemText(2, 1), QStringLiteral("Jazz"));
}

TEST_F(GridTest, SaveAndLoadTextFiles)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    GridCtrl* grid = MakeGrid(4, 3, 1, 1);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c)
            grid->SetItemText(r, c, QStringLiteral("%1:%2").arg(r).arg(c)); // a comma would split a text
    // A text outside ASCII and an empty cell must both come back from the file unchanged.
    grid->SetItemText(1, 1, QStringLiteral("名字"));
    grid->SetItemText(2, 2, QString());
    const QString file = dir.filePath(QStringLiteral("grid.csv"));
    ASSERT_TRUE(grid->Save(file));

    // This grid starts with one cell and nothing fixed, so the sizes and fixed counts checked
    // below must come from Load.
    GridCtrl* loaded = MakeGrid(1, 1, 0, 0);
    ASSERT_TRUE(loaded->Load(file));
    EXPECT_EQ(loaded->GetRowCount(), 4);
    EXPECT_EQ(loaded->GetColumnCount(), 3);
    EXPECT_EQ(loaded->GetFixedRowCount(), 1);
    EXPECT_EQ(loaded->GetFixedColumnCount(), 1);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(loaded->GetItemText(r, c), grid->GetItemText(r, c)) << r << ", " << c;
    int widest = 0; // the columns are sized to their texts
    for (int r = 0; r < 4; ++r)
        widest = std::max(widest, loaded->MeasureCell(r, 1).cx);
    EXPECT_EQ(loaded->GetColumnWidth(1), widest);

    // Windows line ends and a very long line.
    QFile crlf(dir.filePath(QStringLiteral("crlf.csv")));
    ASSERT_TRUE(crlf.open(QIODevice::WriteOnly));
    // The exact "h1" below shows that the carriage return is not kept in the text, and the row
    // count of 2 that the last line end starts no further row.
    crlf.write("h0,h1\r\nr1," + QByteArray(3000, 'x') + "\r\n");
    crlf.close();
    ASSERT_TRUE(loaded->Load(crlf.fileName()));
    EXPECT_EQ(loaded->GetRowCount(), 2);
    EXPECT_EQ(loaded->GetItemText(0, 1), QStringLiteral("h1"));
    EXPECT_EQ(loaded->GetItemText(1, 1).size(), 3000);

    // A file that cannot be opened gives one message box with its name and returns before the grid
    // is emptied.
    EXPECT_FALSE(loaded->Load(dir.filePath(QStringLiteral("missing.csv"))));
    const std::vector<RecordedBox> boxes = TakeBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].text.contains(QStringLiteral("missing.csv")));
    EXPECT_EQ(loaded->GetRowCount(), 2); // the grid as it was
    EXPECT_FALSE(grid->Save(dir.filePath(QStringLiteral("no/such/folder.csv"))));
    EXPECT_EQ(TakeBoxes().size(), 1u);
}

// A save that cannot be written whole leaves the old file as it was and says
// why, with the file's name.
TEST_F(GridTest, AFailedSaveKeepsTheOldFile)
{
    // The grid's text is far longer than the limit of 100 bytes, so the write has to break off
    // part way.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    GridCtrl* grid = MakeGrid(40, 10, 1, 1);
    for (int r = 0; r < 40; ++r)
        for (int c = 0; c < 10; ++c)
            grid->SetItemText(r, c, QStringLiteral("cell %1:%2").arg(r).arg(c));
    const QString file = dir.filePath(QStringLiteral("grid.csv"));
    {
        // The block closes the file, so the old text is on disk before the grid tries to replace
        // it.
        QFile old(file);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("the old text\n");
    }
    {
        // The limit ends with this block, before the checks read the folder and the file.
        qxtest::FileSizeLimit full(100); // far less than the grid's text
        EXPECT_FALSE(grid->Save(file));
    }
    QFile kept(file);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "the old text\n");
    // Hidden files are listed too, so that a half-written temporary file left in the folder would
    // be found.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("grid.csv")});
    const std::vector<RecordedBox> boxes = TakeBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("The file %1 could not be written: the disk is full.").arg(file));
}

// --- Rows, columns and sizes ----------------------------------------------------

TEST_F(GridTest, RowsAndColumnsInsertedAndDeleted)
{
    GridCtrl* grid = MakeGrid(5, 4, 1, 1);
    // The cases run in turn on one grid, and the numbers are the state after each step, so their
    // order must stay. The focus follows its cell: (3, 2) becomes (4, 2) with a row added above,
    // (4, 3) with a column added before it and (3, 3) with a row deleted above. Deleting its own
    // row leaves no focus.
    struct Case {
        const char* what;
        std::function<bool(GridCtrl&)> act;
        int rows, columns, fixedRows, fixedColumns;
        GridCellPos focus;
    } cases[] = {
        {"insert row above the focus", [](GridCtrl& g) { return g.InsertRow("new", 2) == 2; }, 6, 4, 1, 1, {4, 2}},
        {"append a row", [](GridCtrl& g) { return g.InsertRow("end") == 6; }, 7, 4, 1, 1, {4, 2}},
        {"insert row outside", [](GridCtrl& g) { return g.InsertRow("x", 7) == -1; }, 7, 4, 1, 1, {4, 2}},
        {"insert column", [](GridCtrl& g) { return g.InsertColumn("col", DT_CENTER, 1) == 1; }, 7, 5, 1, 1, {4, 3}},
        {"delete a row above", [](GridCtrl& g) { return g.DeleteRow(1); }, 6, 5, 1, 1, {3, 3}},
        {"delete the focus row", [](GridCtrl& g) { return g.DeleteRow(3); }, 5, 5, 1, 1, {-1, -1}},
        {"delete a fixed row", [](GridCtrl& g) { return g.DeleteRow(0); }, 4, 5, 0, 1, {-1, -1}},
        {"delete a fixed column", [](GridCtrl& g) { return g.DeleteColumn(0); }, 4, 4, 0, 0, {-1, -1}},
        {"delete outside", [](GridCtrl& g) { return !g.DeleteColumn(4); }, 4, 4, 0, 0, {-1, -1}},
    };
    grid->SetFocusCellRC(3, 2);
    for (Case& c : cases) {
        EXPECT_TRUE(c.act(*grid)) << c.what;
        EXPECT_EQ(grid->GetRowCount(), c.rows) << c.what;
        EXPECT_EQ(grid->GetColumnCount(), c.columns) << c.what;
        EXPECT_EQ(grid->GetFixedRowCount(), c.fixedRows) << c.what;
        EXPECT_EQ(grid->GetFixedColumnCount(), c.fixedColumns) << c.what;
        EXPECT_EQ(grid->GetFocusCell(), c.focus) << c.what;
    }
    // The lists of heights and widths must shrink and grow with the cells. A leftover entry would
    // give later rows the wrong size.
    EXPECT_EQ(grid->GetModel().RowHeights().size(), 4u);
    EXPECT_EQ(grid->GetModel().ColumnWidths().size(), 4u);

    GridCtrl* empty = MakeGrid(0, 0, 0, 0);
    // A row needs at least one cell for its text, so the first row in an empty grid brings a
    // column with it.
    EXPECT_EQ(empty->InsertRow(QStringLiteral("first")), 0);
    EXPECT_EQ(empty->GetColumnCount(), 1);
    EXPECT_EQ(empty->GetItemText(0, 0), QStringLiteral("first"));
    EXPECT_EQ(empty->GetRowHeight(0), empty->GetTextExtent(QStringLiteral("first")).cy);
    empty->DeleteNonFixedRows();
    EXPECT_EQ(empty->GetRowCount(), 0);
}

TEST_F(GridTest, SizesFromTextsAndTheClientArea)
{
    auto* grid = new GridCtrl;
    // Made by hand with neither border nor scroll bars, so that the client area is exactly the 100
    // pixels asked for.
    grid->Create(QRect(0, 0, 100, 80), &host, 5, WS_CHILD | WS_VISIBLE);
    grid->SetRowCount(1);
    grid->SetColumnCount(3);
    for (int c = 0; c < 3; ++c)
        grid->SetColumnWidth(c, 20);
    Show();
    ASSERT_EQ(grid->viewport()->width(), 100);
    // Three columns of 20 leave 40 pixels free. Each gets 13, and the one pixel left over goes to
    // the first: 34, 33, 33, together 100.
    grid->ExpandColumnsToFit();
    EXPECT_EQ(grid->GetColumnWidth(0), 34);
    EXPECT_EQ(grid->GetColumnWidth(1), 33);
    EXPECT_EQ(grid->GetColumnWidth(2), 33);

    GridCtrl* texts = MakeGrid(3, 2, 1, 0);
    texts->SetItemText(1, 1, QStringLiteral("a much longer text"));
    ASSERT_TRUE(texts->AutoSizeColumn(1));
    int widest = 0;
    for (int r = 0; r < 3; ++r)
        widest = std::max(widest, texts->MeasureCell(r, 1).cx);
    EXPECT_EQ(texts->GetColumnWidth(1), widest);
    EXPECT_EQ(widest, texts->MeasureCell(1, 1).cx);
    const QFontMetrics metrics(texts->OnGetFont());
    // The measured width is the text's own plus four margins, in the grid's font.
    EXPECT_EQ(widest, metrics.horizontalAdvance(QStringLiteral("a much longer text")) + 4 * texts->GetMargin());
    EXPECT_FALSE(texts->AutoSizeColumn(5));

    // A cell's image widens it.
    qx::RegisterBitmap(90001, QSize(12, 40), [] {
        QImage image(12, 40, QImage::Format_RGB32);
        image.fill(Qt::red);
        return image;
    });
    const GridImageList images{qx::LoadBitmap(90001)};
    texts->SetImageList(&images);
    texts->SetItemImage(1, 1, 0);
    // The image's width is added to that of the text, while the height is the larger of the two,
    // here the image's 40.
    EXPECT_EQ(texts->MeasureCell(1, 1).cx, widest + 12);
    EXPECT_EQ(texts->MeasureCell(1, 1).cy, 40);
    CRect textRect, cellRect;
    texts->GetTextRect(1, 1, &textRect);
    texts->GetCellRect(1, 1, &cellRect);
    // The text starts behind the image and one margin, so the two do not overlap.
    EXPECT_EQ(textRect.left, cellRect.left + 12 + texts->GetMargin());
    ProcessEvents();
    const QImage shown = qxtest::Grab(texts->viewport());
    // One pixel inside the margin must show the image's red, which proves that it is drawn and not
    // only measured.
    EXPECT_EQ(shown.pixel(cellRect.left + texts->GetMargin() + 1, cellRect.top + 2), qRgb(255, 0, 0));
    // The grid was given the address of a local list, so it is taken away before the list goes out
    // of scope.
    texts->SetImageList(nullptr);
    qx::UnregisterBitmap(90001);
}

// Thirty rows do not fit into a height of 150, so there is something to scroll. The timer acts as
// the repeat while the button is held and the pointer rests outside the grid.
TEST_F(GridTest, SelectionTimerStepsAndExtends)
{
    GridCtrl* grid = MakeGrid(30, 4, 1, 1, QSize(300, 150));
    grid->SetFocusCellRC(2, 2);
    grid->SetSelectedRange(2, 2, 2, 2);
    // While a selection is dragged below the client area the view moves on.
    CRect start;
    grid->GetCellRect(2, 2, &start);
    qxtest::Press(grid->viewport(), qx::ToQPoint(start.CenterPoint()));
    ASSERT_EQ(grid->GetMouseMode(), GridCtrl::MOUSE_SELECT_CELLS);
    const int before = grid->GetScrollPosition(SB_VERT);
    // The point lies 10 pixels below the viewport, and each tick scrolls further and stretches the
    // selection to the last visible row.
    grid->OnTimer(GridCtrl::kSelectionTimer, CPoint(start.CenterPoint().x, grid->viewport()->height() + 10));
    grid->OnTimer(GridCtrl::kSelectionTimer, CPoint(start.CenterPoint().x, grid->viewport()->height() + 10));
    EXPECT_GT(grid->GetScrollPosition(SB_VERT), before);
    const GridCellBlock block = grid->GetSelectedBlock();
    EXPECT_EQ(block.minRow, 2);
    EXPECT_EQ(block.maxRow, grid->GetVisibleScrollBlock().maxRow);
    // The focus cell is the anchor of the selection and must not follow the pointer.
    EXPECT_EQ(grid->GetFocusCell(), GridCellPos(2, 2));
    qxtest::Release(grid->viewport(), qx::ToQPoint(start.CenterPoint()));
    grid->OnTimer(99, CPoint()); // another timer: nothing
}

// --- Printing -------------------------------------------------------------------

// A grid that records which rows it draws on which printed page.
class PrintCountingGrid : public GridCtrl {
public:
    // A set of pages for a row, so that a row drawn on two pages shows as two entries, while its
    // many cells on one page count once.
    std::map<int, std::set<int>> pagesOfRow;
    int page = 0;
    // The page is noted before the base class draws, because the cells are drawn from inside that
    // call and DrawCell is not told the page.
    void OnPrint(QPainter& dc, GridPrintInfo& info) override
    {
        page = info.currentPage;
        GridCtrl::OnPrint(dc, info);
    }
    BOOL DrawCell(QPainter& dc, int row, int column, CRect rect, BOOL erase) override
    {
        // The screen is painted through the same method. Without this test, screen rows would be
        // counted on whatever page was printed last.
        if (dc.device()->devType() == QInternal::Printer)
            pagesOfRow[row].insert(page);
        return GridCtrl::DrawCell(dc, row, column, rect, erase);
    }
};

TEST_F(GridTest, PrintingPutsEveryRowOnOnePage)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto* grid = MakeGrid<PrintCountingGrid>(120, 4, 1, 1);
    // Heights run from 14 to 22, so the page breaks must come from the real heights and not from a
    // fixed number of rows.
    for (int r = 1; r < 120; ++r)
        grid->SetRowHeight(r, 14 + r % 9);
    host.setWindowTitle(QStringLiteral("Machine presets"));

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString file = dir.filePath(QStringLiteral("grid.pdf"));
    printer.setOutputFileName(file);
    ASSERT_TRUE(grid->PrintTo(printer));

    QFile pdf(file);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.read(5) == "%PDF-");
    const GridPrintLayout& layout = grid->GetPrintLayout();
    EXPECT_GT(layout.pageRows.size(), 1u);
    EXPECT_GT(layout.charSize.cx, 0);
    // The layout's width is that of all columns plus eight average characters, and the page is
    // scaled to it.
    EXPECT_EQ(layout.pageWidth, grid->GetTotalWidth() + 8 * layout.charSize.cx);
    // Rows 1 to 119 are each drawn as cells at least once. The fixed row 0 is not among them.
    ASSERT_EQ(int(grid->pagesOfRow.size()), 119);
    std::map<int, int> heightOfPage;
    for (const auto& [row, pages] : grid->pagesOfRow) {
        ASSERT_EQ(pages.size(), 1u) << row;
        // Adds up the heights of the rows on each page, to be compared below with the room the
        // layout gives to rows.
        heightOfPage[*pages.begin()] += grid->GetRowHeight(row);
    }
    EXPECT_EQ(heightOfPage.size(), layout.pageRows.size());
    for (const auto& [page, height] : heightOfPage)
        EXPECT_LE(height, layout.rowSpace) << page;
}

TEST_F(GridTest, PrintWithACancelledDialogWritesNothing)
{
    QTemporaryDir dir;
    GridCtrl* grid = MakeGrid(5, 3, 1, 1);
    const QString file = dir.filePath(QStringLiteral("cancelled.pdf"));
    int asked = 0;
    qx::grid::SetPrintDialogRunner([&](QWidget* parent) {
        EXPECT_EQ(parent, grid);
        ++asked;
        // An empty pointer means that the dialog was cancelled. Print must then return without
        // making a file.
        return std::unique_ptr<QPrinter>();
    });
    grid->Print();
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(QFile::exists(file));

    // The second run returns a ready printer, which shows that the missing file above came from
    // the cancel and not from a Print that does nothing.
    qx::grid::SetPrintDialogRunner([&](QWidget*) {
        auto printer = std::make_unique<QPrinter>(QPrinter::ScreenResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(file);
        return printer;
    });
    grid->Print();
    qx::grid::SetPrintDialogRunner({});
    EXPECT_TRUE(QFile::exists(file));
}

} // namespace
