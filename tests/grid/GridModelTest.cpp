// The grid's cells, selection, texts and geometry without a window.
#include "controls/grid/GridGeometry.h"
#include "controls/grid/GridModel.h"
#include "controls/grid/GridText.h"

#include <gtest/gtest.h>

namespace {

// A model of rows x columns whose cell (r, c) holds "r,c".
void Fill(GridModel& model, int rows, int columns, int fixedRows = 0, int fixedColumns = 0)
{
    // Sizing comes first so that every cell the loop writes to already exists.
    model.SetRowCount(rows);
    model.SetColumnCount(columns);
    model.SetFixedRowCount(fixedRows);
    model.SetFixedColumnCount(fixedColumns);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            model.SetItemText(r, c, QStringLiteral("%1,%2").arg(r).arg(c));
}

// Every selected cell is in the map and every map entry is a selected cell.
void ExpectSelectionInvariant(const GridModel& model)
{
    // The loop only looks up positions inside the grid, so it cannot see a key left over from a
    // deleted or moved row. Comparing this count with the size of the map catches such a key.
    std::size_t selected = 0;
    for (int r = 0; r < model.GetRowCount(); ++r) {
        for (int c = 0; c < model.GetColumnCount(); ++c) {
            const bool bit = model.GetItemState(r, c) & GCS_SELECTED;
            const bool inMap = model.GetSelectedCells().count(GridModel::SelectionKey(r, c)) > 0;
            EXPECT_EQ(bit, inMap) << "cell " << r << ", " << c;
            // The bool adds 1 for a selected cell and 0 otherwise.
            selected += bit;
        }
    }
    EXPECT_EQ(selected, model.GetSelectedCells().size());
}

TEST(GridModelTest, CountsAndNewCells)
{
    GridModel model;
    // Set before the counts, because new rows and columns take their sizes from here: 20 for the
    // height of row 3 and 50 for the width of column 3 below.
    model.SetDefaultSizes(20, 50, 4);
    model.SetColumnCount(3);
    model.SetRowCount(2);
    model.SetItemFormat(1, 0, 0x25);
    model.SetItemFormat(1, 2, 0x8025);
    // A row added under a formatted row inherits its formats column by column.
    model.SetRowCount(4);
    // Row 2 takes 0x25 from row 1. Row 3 ends up with row 1's formats as well, although it is two
    // rows below, and column 1 stays 0 because nothing above it was formatted.
    EXPECT_EQ(model.GetItemFormat(2, 0), 0x25u);
    EXPECT_EQ(model.GetItemFormat(3, 2), 0x8025u);
    EXPECT_EQ(model.GetItemFormat(3, 1), 0u);
    EXPECT_EQ(model.GetRowHeight(3), 20);
    // The cells of a new column inherit from the new cell above; row 0 has 0.
    model.SetItemFormat(0, 2, 0x1);
    // Row 0 now has 0x1 in column 2, so the 0 expected in column 3 shows that a new cell does not
    // copy its left neighbour.
    model.SetColumnCount(4);
    EXPECT_EQ(model.GetItemFormat(0, 3), 0u);
    EXPECT_EQ(model.GetColumnWidth(3), 50);
    EXPECT_EQ(*model.GetItemFont(3, 3), qx::SystemFontDescription());

    // Fewer rows than fixed ones lower the fixed count.
    model.SetFixedRowCount(3);
    model.SetRowCount(2);
    EXPECT_EQ(model.GetFixedRowCount(), 2);
    EXPECT_EQ(model.GetRowCount(), 2);
    EXPECT_FALSE(model.SetRowCount(-1));
    // A fixed count above the rows grows the grid first.
    model.SetFixedColumnCount(6);
    // Four columns grow to six. All of them are fixed and 50 wide, so the fixed width equals the
    // total width of 300.
    EXPECT_EQ(model.GetColumnCount(), 6);
    EXPECT_EQ(model.GetTotalWidth(), 6 * 50);
    EXPECT_EQ(model.GetFixedColumnWidth(), 6 * 50);
}

TEST(GridModelTest, StateThroughTheItemRecordKeepsTheSelectionMap)
{
    GridModel model;
    Fill(model, 4, 3, 1, 1);
    // The selection bit goes in through SetItem here rather than SetItemState or SetSelectedRange,
    // and the map has to follow on this path too.
    GridItemInfo item(2, 1, GCIF_STATE, GCS_SELECTED);
    ASSERT_TRUE(model.SetItem(&item));
    EXPECT_EQ(model.GetSelectedBlock(), GridCellBlock(2, 1, 2, 1));
    // A range of -1 selects nothing and clears what was selected.
    model.SetSelectedRange(-1, -1, -1, -1);
    EXPECT_EQ(model.GetItemState(2, 1), 0u);
    // With nothing selected the block is an invalid one, so callers have to test it with IsValid
    // before using its corners.
    EXPECT_FALSE(model.IsValid(model.GetSelectedBlock()));
    ExpectSelectionInvariant(model);

    // A bit cleared the same way leaves the map too.
    item.state = GCS_SELECTED | GCS_READONLY;
    model.SetItem(&item);
    // The record keeps its position and mask. The new state replaces the old one as a whole, so
    // leaving out GCS_SELECTED deselects the cell while GCS_READONLY stays.
    item.state = GCS_READONLY;
    model.SetItem(&item);
    EXPECT_TRUE(model.GetSelectedCells().empty());
    ExpectSelectionInvariant(model);
}

TEST(GridModelTest, ReplacedCellsAreDeletedAndTheMapFollows)
{
    GridModel model;
    Fill(model, 3, 3);
    // The cell to be replaced is selected and its replacement is not, so the key of (1, 1) has to
    // leave the map with the old cell.
    model.SetSelectedRange(1, 1, 1, 1);
    auto cell = std::make_unique<GridCell>();
    cell->text = QStringLiteral("new");
    ASSERT_TRUE(model.SetCell(1, 1, std::move(cell))); // the old cell goes (a leak would fail here)
    EXPECT_EQ(model.GetItemText(1, 1), QStringLiteral("new"));
    ExpectSelectionInvariant(model);
    // The reverse case: a cell that arrives already selected has to bring its key into the map.
    // The block is (0, 2) alone, which also shows that nothing of (1, 1) remained.
    auto selected = std::make_unique<GridCell>();
    selected->state = GCS_SELECTED;
    model.SetCell(0, 2, std::move(selected));
    EXPECT_EQ(model.GetSelectedBlock(), GridCellBlock(0, 2, 0, 2));
    EXPECT_TRUE(model.SetCell(2, 2, nullptr)); // a missing cell is tolerated
    EXPECT_EQ(model.GetCell(2, 2), nullptr);
    EXPECT_EQ(model.GetItemText(2, 2), QString());
    // Row 3 is outside a grid of three rows, so the call is refused, unlike the null cell at a
    // valid position above.
    EXPECT_FALSE(model.SetCell(3, 0, std::make_unique<GridCell>()));
}

TEST(GridModelTest, SelectionKeysHoldTheWholeRowAndColumn)
{
    // 4464 and 70000 agree in their low 16 bits.
    GridModel model;
    model.SetColumnCount(1);
    // One row more than the highest index used. 70000 - 65536 = 4464, so a key cut to 16 bits
    // would store both rows as one entry.
    model.SetRowCount(70001);
    model.SetItemState(4464, 0, GCS_SELECTED);
    model.SetItemState(70000, 0, GCS_SELECTED);
    EXPECT_EQ(model.GetSelectedCells().size(), 2u);
    EXPECT_EQ(model.GetSelectedBlock(), GridCellBlock(4464, 0, 70000, 0));
    // With shared keys this would deselect row 70000 as well.
    model.SetItemState(4464, 0, 0);
    EXPECT_EQ(model.GetSelectedBlock(), GridCellBlock(70000, 0, 70000, 0));
}

TEST(GridModelTest, SelectedRangeSteps)
{
    GridModel model;
    Fill(model, 6, 4, 1, 1);
    std::vector<GridCellPos> touched;
    // The callback collects the cells that each range change reports, in the order they come.
    const auto record = [&](int r, int c) { touched.emplace_back(r, c); };

    model.SetSelectedRange(1, 1, 2, 2, record);
    EXPECT_EQ(touched.size(), 4u);
    touched.clear();
    // The old selection is cleared, the new block selected.
    model.SetSelectedRange(2, 1, 3, 2, record);
    // Four old and four new cells overlap in row 2, giving six entries: a cell in both blocks is
    // reported once, and the order is row by row.
    EXPECT_EQ(touched, (std::vector<GridCellPos>{{1, 1}, {1, 2}, {2, 1}, {2, 2}, {3, 1}, {3, 2}}));
    ExpectSelectionInvariant(model);

    // The kept selection comes back with every range...
    model.KeepSelectionAsPrevious();
    model.SetSelectedRange(5, 3, 5, 3);
    // The block is the bounding box of the four kept cells and (5, 3), not a claim that every cell
    // inside it is selected.
    EXPECT_EQ(model.GetSelectedBlock(), GridCellBlock(2, 1, 5, 3));
    model.SetSelectedRange(-1, -1, -1, -1);
    // Only (5, 3) goes; the four kept cells survive even a clearing range.
    EXPECT_EQ(model.GetSelectedCells().size(), 4u);
    // ... unless single-row selection is on.
    model.SetSingleRowSelection(TRUE);
    model.SetSelectedRange(5, 3, 5, 3);
    EXPECT_EQ(model.GetSelectedBlock(), GridCellBlock(5, 3, 5, 3));
    // Without this the kept cells could return in the steps below, which expect an empty map.
    model.ClearPreviousSelection();

    // A block outside the grid only clears; with selection off nothing changes.
    model.SetSelectedRange(0, 0, 6, 0);
    EXPECT_TRUE(model.GetSelectedCells().empty());
    model.SetSelectedRange(1, 1, 1, 1);
    model.EnableSelection(FALSE);
    model.SetSelectedRange(2, 2, 2, 2);
    // Switching selection off does not drop the cell already selected; it only stops later ranges
    // from changing it.
    EXPECT_EQ(model.GetSelectedBlock(), GridCellBlock(1, 1, 1, 1));
    ExpectSelectionInvariant(model);
}

TEST(GridModelTest, ModifiedMarks)
{
    GridModel model;
    Fill(model, 4, 4, 1, 1);
    model.SetModified(TRUE, 2, 2);
    EXPECT_TRUE(model.GetModified(2, 2));
    // Without a position the call asks for the grid-wide mark, which marking one cell has set.
    EXPECT_TRUE(model.GetModified());
    model.SetModified(TRUE, 0, 3); // row 0: the grid-wide mark only
    EXPECT_FALSE(model.GetItemState(0, 3) & GCS_MODIFIED);
    model.SetModified(FALSE, 2, 2);
    EXPECT_FALSE(model.GetModified(2, 2));
    model.SetModified(TRUE, 3, 3);
    model.SetModified(FALSE); // clearing the grid-wide mark clears every cell
    EXPECT_FALSE(model.GetModified(3, 3));
    EXPECT_FALSE(model.GetModified());
}

TEST(GridModelTest, EditableCells)
{
    GridModel model;
    Fill(model, 3, 3);
    model.SetItemState(1, 1, GCS_READONLY);
    EXPECT_TRUE(model.IsCellEditable(0, 0));
    EXPECT_FALSE(model.IsCellEditable(1, 1));
    model.SetCell(2, 2, nullptr);
    EXPECT_TRUE(model.IsCellEditable(2, 2)); // a missing cell counts as state 0
    // The grid-wide switch overrides the cells: (0, 0) was editable a moment ago and its own state
    // has not changed.
    model.SetEditable(FALSE);
    EXPECT_FALSE(model.IsCellEditable(0, 0));
}

TEST(GridModelTest, RowsAndColumnsInsertedAndDeleted)
{
    GridModel model;
    Fill(model, 4, 3, 1, 1);
    model.SetItemState(2, 1, GCS_SELECTED);
    // The return value is the index of the new row. Old row 1 becomes row 2, and the selected cell
    // goes from row 2 to row 3.
    EXPECT_EQ(model.InsertRow(1, 7), 1);
    EXPECT_EQ(model.GetRowCount(), 5);
    EXPECT_EQ(model.GetRowHeight(1), 7);
    EXPECT_EQ(model.GetItemText(2, 0), QStringLiteral("1,0"));
    // The selected cell moved down and its key with it.
    EXPECT_EQ(model.GetSelectedBlock(), GridCellBlock(3, 1, 3, 1));
    // The grid now has rows 0 to 4. Index 5 is refused rather than taken as an append; -1 is the
    // way to append, and it returns the new index 5.
    EXPECT_EQ(model.InsertRow(5, 10), -1);
    EXPECT_EQ(model.InsertRow(-1, 10), 5);
    EXPECT_EQ(model.InsertColumn(0, 9), 0);
    EXPECT_EQ(model.GetItemText(0, 1), QStringLiteral("0,0"));
    // Deleting a row from the fixed part lowers the fixed count too, so no scrolling row becomes
    // fixed in its place.
    EXPECT_TRUE(model.DeleteRow(0)); // a fixed row
    EXPECT_EQ(model.GetFixedRowCount(), 0);
    EXPECT_TRUE(model.DeleteColumn(3));
    EXPECT_EQ(model.GetColumnCount(), 3);
    // Three columns are left, so index 3 no longer exists.
    EXPECT_FALSE(model.DeleteColumn(3));
    // The selected cell went (2, 1), (3, 1), (3, 2), (2, 2) through the two inserts and the
    // deletion of row 0. Deleting column 3, to its right, did not move it.
    EXPECT_EQ(model.GetSelectedBlock(), GridCellBlock(2, 2, 2, 2));
    ExpectSelectionInvariant(model);
}

TEST(GridModelTest, SortingMovesWholeRows)
{
    GridModel model;
    model.SetColumnCount(2);
    model.SetRowCount(6);
    model.SetFixedRowCount(1);
    const QString names[] = {"Name", "pop", "Jazz", "Rock", "Jazz", "club"};
    // Column 0 holds each row's starting index, and the height and data derive from it, so a row
    // can be recognised wherever sorting puts it.
    for (int r = 0; r < 6; ++r) {
        model.SetItemText(r, 1, names[r]);
        model.SetItemText(r, 0, QString::number(r));
        model.SetRowHeight(r, 10 + r);
        model.SetItemData(r, 0, 100 - r);
    }
    const auto column = [&](int c) {
        QStringList texts;
        for (int r = 0; r < model.GetRowCount(); ++r)
            texts << model.GetItemText(r, c);
        return texts;
    };
    // UTF-16 code units, case-sensitive: capitals first.
    ASSERT_TRUE(model.SortRowsByText(1, TRUE));
    // "club" follows "Rock" because a lower-case c has a higher code than R. The fixed row "Name"
    // takes no part and stays on top.
    EXPECT_EQ(column(1), QStringList({"Name", "Jazz", "Jazz", "Rock", "club", "pop"}));
    // Heights travel with their rows.
    for (int r = 1; r < 6; ++r)
        EXPECT_EQ(model.GetRowHeight(r), 10 + model.GetItemText(r, 0).toInt());
    ASSERT_TRUE(model.SortRowsByText(1, FALSE));
    EXPECT_EQ(column(1), QStringList({"Name", "pop", "club", "Rock", "Jazz", "Jazz"}));
    // There are only columns 0 and 1.
    EXPECT_FALSE(model.SortRowsByText(2, TRUE));

    // By data with the caller's comparison.
    const GridModel::DataCompare byValue = [](LPARAM a, LPARAM b, LPARAM) { return a < b ? -1 : a > b ? 1 : 0; };
    ASSERT_TRUE(model.SortRows(byValue, 0, TRUE, 0));
    // The data is 100 minus the starting index, so ascending data runs from row 5 with 95 to row 1
    // with 99. The fixed row holds 100 and stays first.
    EXPECT_EQ(column(0), QStringList({"0", "5", "4", "3", "2", "1"}));
}

TEST(GridModelTest, FindNextCell)
{
    GridModel model;
    Fill(model, 4, 4);
    model.SetItemState(0, 3, GCS_SELECTED);
    model.SetItemState(2, 1, GCS_MODIFIED);
    model.SetItemState(3, 1, GCS_SELECTED);
    // The flags combine an optional direction with state bits. One matching bit is enough: (0, 3)
    // is only selected, yet it is found when selected or modified is asked for. A direction keeps
    // the search in the start's own row or column, and a search that reaches the end does not wrap
    // round.
    struct Case {
        GridCellPos start;
        UINT flags;
        GridCellPos found;
    } cases[] = {
        {{-1, -1}, GCS_SELECTED, {0, 3}},
        {{0, 3}, GCS_SELECTED, {3, 1}},                  // the start never matches
        {{0, 0}, GCS_SELECTED | GCS_MODIFIED, {0, 3}},
        {{1, 0}, GCS_SELECTED | GCS_MODIFIED, {2, 1}},   // row by row after the start
        {{0, 1}, GCNI_BELOW | GCS_MODIFIED, {2, 1}},
        {{3, 1}, GCNI_ABOVE | GCS_MODIFIED, {2, 1}},
        {{3, 1}, GCNI_ABOVE | GCS_SELECTED, {-1, -1}},
        {{0, 0}, GCNI_TORIGHT | GCS_SELECTED, {0, 3}},
        {{0, 3}, GCNI_TOLEFT | GCS_SELECTED, {-1, -1}},
        {{3, 1}, GCS_SELECTED, {-1, -1}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(model.FindNextCell(c.start, c.flags), c.found) << c.start << " flags " << c.flags;
}

// --- Texts ----------------------------------------------------------------------

TEST(GridTextTest, CopyTextOfTheSelectedCells)
{
    GridModel model;
    model.SetRowCount(3);
    model.SetColumnCount(4);
    // Written one row and one column in, so the block starts at (1, 1) and cell (2, 2) is an empty
    // text.
    const QString texts[2][3] = {{"a", "b", "c"}, {"d", "", "f"}};
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c)
            model.SetItemText(r + 1, c + 1, texts[r][c]);
    model.SetSelectedRange(1, 1, 2, 3);
    const GridCellBlock block = model.GetSelectedBlock();
    // A selected empty cell is copied as one space. SplitPasteText treats a run of separators as
    // one, so without the space "f" would be pasted one column too far left.
    EXPECT_EQ(qx::grid::CopyText(model, block), QStringLiteral("a\tb\tc\nd\t \tf"));
    // An unselected cell inside the block gives nothing between its tabs.
    model.SetItemState(1, 2, 0);
    EXPECT_EQ(qx::grid::CopyText(model, block), QStringLiteral("a\t\tc\nd\t \tf"));
    // Row 3 is outside the grid, and such a block gives an empty text instead of the part that
    // exists.
    EXPECT_EQ(qx::grid::CopyText(model, GridCellBlock(1, 1, 3, 1)), QString());
}

TEST(GridTextTest, SplitPasteText)
{
    // A line break ends a line rather than starting another, so "\n" is one empty line and an
    // empty text has no lines at all.
    struct Case {
        QString text;
        std::vector<QStringList> lines;
    } cases[] = {
        {"x,y\n\nz\n", {{"x", "y"}, {""}, {"z"}}}, // an empty line empties its first cell
        {"p\t\tq", {{"p", "q"}}},                  // runs of separators are one
        {"a b , c\r\nd", {{"a b", "c"}, {"d"}}},   // fields trimmed, "\r" included
        {"\n", {{""}}},
        {"", {}},
        {",\t", {{}}},                             // only separators: no field
        {"one\n\n\n", {{"one"}, {""}, {""}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(qx::grid::SplitPasteText(c.text), c.lines) << c.text.toStdString();
}

TEST(GridTextTest, FileTextRoundTrip)
{
    GridModel model;
    Fill(model, 3, 3);
    model.SetItemText(1, 1, QString());
    const QString text = qx::grid::FileText(model);
    // Commas inside a cell are written as they are, without quotes. Each row ends with a line
    // break, the last one included.
    EXPECT_EQ(text, QStringLiteral("0,0,0,1,0,2\n1,0,,1,2\n2,0,2,1,2,2\n"));
    // The carriage returns must not stay in the last field of a line, and the final break must not
    // add a fourth line.
    const auto lines = qx::grid::SplitFileText(QString(text).replace("\n", "\r\n"));
    ASSERT_EQ(lines.size(), 3u);
    // Cell "1,0" reads back as two fields, the empty cell as one and "1,2" as two. Empty fields
    // are kept here, unlike in SplitPasteText.
    EXPECT_EQ(lines[1], QStringList({"1", "0", "", "1", "2"}));
    // A line of any length is one line.
    const QString longLine = QString(5000, u'x') + QStringLiteral(",y");
    EXPECT_EQ(qx::grid::SplitFileText(longLine).front(), QStringList({QString(5000, u'x'), "y"}));
}

// --- Geometry -------------------------------------------------------------------

TEST(GridGeometryTest, TopLeftRoundsUpToTheNextRow)
{
    const std::vector<int> rows(10, 20);
    EXPECT_EQ(qx::grid::TopLeftIndex(rows, 1, 0), 1);
    // An offset of 15 cuts into row 1, so row 2 becomes the first one shown. An offset of exactly
    // 20 gives the same row.
    EXPECT_EQ(qx::grid::TopLeftIndex(rows, 1, 15), 2);
    EXPECT_EQ(qx::grid::TopLeftIndex(rows, 1, 20), 2);
    EXPECT_EQ(qx::grid::TopLeftIndex(rows, 1, 1000), 9); // never past the last row
    // When all rows are fixed, the result is one past the last row.
    EXPECT_EQ(qx::grid::TopLeftIndex(std::vector<int>(2, 20), 2, 0), 2);
}

TEST(GridGeometryTest, VisibleRangeHitTestAndVisibility)
{
    const std::vector<int> rows(10, 20); // one fixed row of 20
    const auto span = qx::grid::VisibleRange(rows, 1, 3, 110);
    EXPECT_EQ(span.min, 3);
    // Row 3 starts at 20, right below the fixed row, and row 7 covers 100 to 119, so it is cut off
    // at 110.
    EXPECT_EQ(span.max, 7); // 20 + 5 * 20 reaches 110 in row 7
    EXPECT_EQ(span.edge, 110);
    // With the last argument true only whole rows count, and row 6 ends at 100.
    EXPECT_EQ(qx::grid::VisibleRange(rows, 1, 3, 110, true).max, 6);
    EXPECT_EQ(qx::grid::VisibleRange(rows, 1, 8, 500).max, 9);
    // The rows run out before the viewport does: 20 for the fixed row plus 2 * 20 for rows 8 and
    // 9.
    EXPECT_EQ(qx::grid::VisibleRange(rows, 1, 8, 500).edge, 60);
    // With nothing but fixed rows the range is empty, shown by a maximum below the first index, so
    // a loop from min to max does nothing.
    EXPECT_LT(qx::grid::VisibleRange(std::vector<int>(2, 20), 2, 2, 100).max, 2);

    int origin = 0;
    EXPECT_TRUE(qx::grid::Origin(rows, 1, 3, 5, &origin));
    // The fixed row takes 20, and rows 3 and 4 take 40 more. A fixed row keeps its own origin
    // however far the grid is scrolled.
    EXPECT_EQ(origin, 60);
    EXPECT_TRUE(qx::grid::Origin(rows, 1, 3, 0, &origin));
    EXPECT_EQ(origin, 0);
    EXPECT_FALSE(qx::grid::Origin(rows, 1, 3, 2, &origin)); // scrolled out

    // The same layout read backwards. Rows 1 and 2 are scrolled out, so coordinate 20 is row 3.
    // Row 9 covers 140 to 159, and 160 is past the end. Coordinate 19 lies in the fixed row and
    // gives -1 when fixed rows are not allowed.
    struct Hit {
        int coordinate;
        bool allowFixed;
        int index;
    } hits[] = {{-1, true, -1}, {0, true, 0}, {19, true, 0}, {19, false, -1},
                {20, true, 3}, {39, true, 3}, {40, true, 4}, {159, true, 9}, {160, true, -1}};
    for (const Hit& h : hits)
        EXPECT_EQ(qx::grid::IndexAt(rows, 1, 3, h.coordinate, h.allowFixed), h.index) << h.coordinate;

    // Row 7 starts at coordinate 100, which a viewport of 101 still contains and one of 100 does
    // not.
    EXPECT_TRUE(qx::grid::IsVisible(rows, 1, 3, 7, 101)); // its first pixel shows
    EXPECT_FALSE(qx::grid::IsVisible(rows, 1, 3, 7, 100));
    EXPECT_FALSE(qx::grid::IsVisible(rows, 1, 3, 2, 500));
    EXPECT_TRUE(qx::grid::IsVisible(rows, 1, 3, 0, 5));
}

TEST(GridGeometryTest, ScrollRanges)
{
    // 100 rows of 20 (one fixed), a 200-px viewport.
    const auto range = qx::grid::ScrollRangeOf(20, 2000, 200);
    // A Windows scroll bar stops at maximum - page + 1, here 1979 - 180 + 1 = 1800, which is the
    // 2000 total less the 200 viewport. The page is the viewport without the fixed row.
    EXPECT_EQ(range.maximum, 1979);
    EXPECT_EQ(range.barMaximum, 1800);
    EXPECT_EQ(range.page, 180);
    // The whole grid fits in the viewport, so there is nothing to scroll.
    const auto fits = qx::grid::ScrollRangeOf(20, 150, 200);
    EXPECT_EQ(fits.maximum, 0);
    EXPECT_EQ(fits.barMaximum, 0);
}

TEST(GridGeometryTest, ExpandToFit)
{
    // 40 spare pixels give 13 to each entry, and the one left over goes to the first.
    EXPECT_EQ(qx::grid::ExpandToFit({20, 20, 20}, 100), (std::vector<int>{34, 33, 33}));
    // 5 too many take 1 from each entry, and the remaining 2 come off the first two, so the sum is
    // exactly 55.
    EXPECT_EQ(qx::grid::ExpandToFit({20, 20, 20}, 55), (std::vector<int>{18, 18, 19}));
    EXPECT_EQ(qx::grid::ExpandToFit({20, 20, 20}, 60), (std::vector<int>{20, 20, 20}));
    // 45 too many take 22 from each and 1 more from the first. 5 - 23 stops at 0 and the shortfall
    // is not passed on, so the sum is 28 and not 10.
    EXPECT_EQ(qx::grid::ExpandToFit({5, 50}, 10), (std::vector<int>{0, 28})); // none below 0
    // An empty list has no count to divide by and comes back empty.
    EXPECT_TRUE(qx::grid::ExpandToFit({}, 10).empty());
}

} // namespace
