// The owner-drawn report lists: formats, cell colours, keys, clicks, header.
#include "ControlsTestUtil.h"

#include "controls/ColorListCtrl.h"
#include "controls/ListCtrlCl.h"
#include "model/SharedGlobals.h"
#include "model/state/ModelState.h"
#include "platform/Display.h"
#include "platform/RecordingWnd.h"

#include <QLineEdit>
#include <QVBoxLayout>

using namespace qxtest;

namespace {

// Keeps a copy of each click record while the notice is being sent.
class ClickRecorder : public qx::RecordingWnd {
public:
    // Kept as copies because the pointer in lParam is only good while the notice is being sent.
    std::vector<NMITEMACTIVATE> clicks;
    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override
    {
        // Each WM_NOTIFY is read as an NMITEMACTIVATE, so this recorder suits only a sender whose
        // notices carry that whole record.
        if (msg == WM_NOTIFY)
            clicks.push_back(*reinterpret_cast<const NMITEMACTIVATE*>(lParam));
        // The base class still gets the message, which fills the messages list that the click test
        // reads wParam from.
        return RecordingWnd::OnMessage(msg, wParam, lParam);
    }
};

// A COLORREF holds red in its low byte and a QRgb holds blue there, so 0x0000FF must come out as
// red before it is compared with a grabbed pixel.
QRgb Colour(COLORREF c)
{
    return qx::ToQColor(c).rgb();
}

// Each test starts with a shown list of three columns and eight rows, CH1 to CH8, each row 18
// pixels high. The colour and geometry tests count on these numbers, so a change in SetUp changes
// what they expect.
class ListCtrlTest : public ControlsTest {
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        // As the Advanced dialog sets its channel list up.
        host.resize(220, 260);
        list = new ListCtrlCl(&host, 2757, QRect(0, 0, 200, 200));
        // The only other widget in the host that the tests give focus to: Tab must land here when
        // it leaves the list.
        edit = new QLineEdit(&host);
        edit->setGeometry(0, 220, 100, 20);
        // Notices go to the recorder instead of the host, so a test can read them after the click.
        list->SetParentWnd(&recorder);
        list->SetExtendedStyle(0x21);
        list->SetRowHeight(18);
        // This grey is what CellPixel finds in a cell without a colour of its own; the text
        // background set below does not show there.
        list->SetBkColor(RGB(128, 128, 128));
        list->SetTextColor(RGB(255, 255, 255));
        list->SetTextBkColor(RGB(247, 247, 255));
        list->InsertColumn(0, QStringLiteral("Channel"), LVCFMT_CENTER, 45);
        list->InsertColumn(1, QStringLiteral("Edit"), LVCFMT_CENTER, 30);
        list->InsertColumn(2, QString(), LVCFMT_CENTER, 30);
        for (int i = 0; i < 8; ++i)
            list->InsertItem(i, QStringLiteral("CH%1").arg(i + 1));
        host.show();
        // Pixels are grabbed and clicks are sent only once the window is really on screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    }

    // In viewport coordinates, which is why clicks and grabs go to the viewport and not to the
    // list.
    QRect Cell(int row, int column) const { return list->visualRect(list->model()->index(row, column)); }
    // A pixel of the cell's fill, clear of its text.
    QRgb CellPixel(int row, int column)
    {
        return Grab(list->viewport()).pixel(Cell(row, column).topLeft() + QPoint(1, 1));
    }
    void Click(QPoint point)
    {
        Press(list->viewport(), point);
        Release(list->viewport(), point);
    }

    QWidget host;
    ClickRecorder recorder;
    ListCtrlCl* list = nullptr;
    QLineEdit* edit = nullptr;
};

// The header keeps one digit per column. Left (0) gives 0, centre (2) gives 1, right (1) gives 2,
// and the odd value 7 is taken as centre, so the calls 0, 2, 1, 7 read "0121".
TEST_F(ListCtrlTest, ColumnFormatsAndTitlesComeInCallOrder)
{
    ListCtrlCl fresh;
    fresh.InsertColumn(0, QStringLiteral("A"), 0);
    fresh.InsertColumn(1, QStringLiteral("B"), 2);
    fresh.InsertColumn(2, QStringLiteral("C"), 1);
    fresh.InsertColumn(3, QStringLiteral("D"), 7);
    EXPECT_EQ(fresh.GetHeaderCtrl()->GetFormat(), QStringLiteral("0121"));
    EXPECT_EQ(fresh.GetHeaderCtrl()->GetTitles(), (QStringList{"A", "B", "C", "D"}));
    // The return value is the index that was asked for, while the header's title and format are
    // added at the end, so the two orders differ from here on.
    EXPECT_EQ(fresh.InsertColumn(0, QStringLiteral("E"), 1), 0);
    EXPECT_EQ(fresh.GetHeaderCtrl()->GetTitles().last(), QStringLiteral("E")) << "appended, not placed";
    EXPECT_EQ(fresh.GetHeaderCtrl()->GetFormat(), QStringLiteral("01212"));
    // Five columns exist by now, so index 9 is cut down to 5, the next free place.
    EXPECT_EQ(fresh.InsertColumn(9, QStringLiteral("F")), 5) << "past the columns: last";
    fresh.ClearHeaderTitles();
    EXPECT_TRUE(fresh.GetHeaderCtrl()->GetTitles().isEmpty());
}

// Setters of this list take the column before the row, while CellPixel takes the row first:
// SetHighlightCell(1, 4) is read back as CellPixel(4, 1).
TEST_F(ListCtrlTest, OneHighlightCellAtATime)
{
    list->SetHighlightCell(1, 2, 0x0000FF);
    list->SetHighlightCell(1, 4, 0x00FF00);
    EXPECT_EQ(list->CellBkEntryCount(), 1u);
    // Setting row 4 dropped the entry for row 2, so that cell is back to the list's grey.
    EXPECT_EQ(CellPixel(2, 1), qRgb(128, 128, 128));
    EXPECT_EQ(CellPixel(4, 1), qRgb(0, 255, 0));

    // As a COLORREF 0xFF0000 is blue, hence qRgb(0, 0, 255) in the cells below.
    list->SetColumnBkColor(1, 0xFF0000);
    EXPECT_EQ(CellPixel(4, 1), qRgb(0, 255, 0)) << "the cell colour covers the column colour";
    EXPECT_EQ(CellPixel(2, 1), qRgb(0, 0, 255));
    EXPECT_EQ(CellPixel(7, 1), qRgb(0, 0, 255));
    EXPECT_EQ(CellPixel(2, 0), qRgb(128, 128, 128));
    list->SetColumnBkColor(1, 0x00FFFF);
    EXPECT_EQ(CellPixel(2, 1), qRgb(255, 255, 0)) << "a second column colour replaces the first";

    // The call still replaces the one entry. The count stays 1, but row 4 has lost its green and
    // shows the yellow of the column.
    list->SetHighlightCell(3, 5, 0x0000FF); // a column the list does not have
    EXPECT_EQ(list->CellBkEntryCount(), 1u);
    EXPECT_EQ(CellPixel(4, 1), qRgb(255, 255, 0));
}

// A row colour wins over a column colour, and a later call for the same row or column replaces the
// earlier one. A cell colour goes further and removes what was set before it.
TEST_F(ListCtrlTest, TextColours)
{
    EXPECT_EQ(list->CellTextColor(0, 0), RGB(255, 255, 255));
    list->SetColumnTextColor(0, 0x111111);
    list->SetColumnTextColor(0, 0x222222);
    EXPECT_EQ(list->CellTextColor(3, 0), 0x222222u);
    list->SetRowTextColor(3, 0x333333);
    list->SetRowTextColor(3, 0x444444);
    EXPECT_EQ(list->CellTextColor(3, 0), 0x444444u);
    EXPECT_EQ(list->CellTextColor(3, 2), 0x444444u);
    // Column 1, row 5. Row 3 falls back to the list's white although nothing was set for it here.
    list->SetCellTextColor(1, 5, 0x555555);
    EXPECT_EQ(list->CellTextColor(3, 2), RGB(255, 255, 255)) << "the cell colour clears the others";
    EXPECT_EQ(list->CellTextColor(5, 1), 0x555555u);
    list->SetRowBkColor(6, 0x00FF00);
    EXPECT_EQ(CellPixel(6, 0), qRgb(0, 255, 0));
    EXPECT_EQ(CellPixel(6, 2), qRgb(0, 255, 0));
}

// Selection is painted over every cell colour, so the green cell in column 1 looks like the rest
// of its row.
TEST_F(ListCtrlTest, TheSelectedRowShowsTheHighlight)
{
    list->SetHighlightCell(1, 3, 0x00FF00);
    list->SetItemState(3, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    EXPECT_EQ(list->GetSelectionMark(), 3);
    EXPECT_EQ(list->GetItemState(3, LVIS_SELECTED | LVIS_FOCUSED), LVIS_SELECTED | LVIS_FOCUSED);
    const QRgb highlight = Colour(qx::GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(CellPixel(3, 0), highlight);
    EXPECT_EQ(CellPixel(3, 1), highlight);
    EXPECT_EQ(CellPixel(2, 1), qRgb(128, 128, 128));
    // Index -1 addresses all rows at once. The selection mark follows the selection and becomes -1
    // when nothing is selected.
    list->SetItemState(-1, 0, LVIS_SELECTED);
    EXPECT_EQ(list->GetSelectionMark(), -1);
}

TEST_F(ListCtrlTest, OnlyPageUpAndTabDoAnything)
{
    // Focus can only be given and checked in an active window.
    ASSERT_TRUE(ShowActive(&host));
    list->setFocus();
    list->SetItemState(5, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    // None of these keys may move the selection, so row 5 stays the starting point for each key
    // and for Page Up after the loop.
    for (int key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_Left, Qt::Key_Right, Qt::Key_Home, Qt::Key_End,
                    Qt::Key_PageDown, Qt::Key_Delete}) {
        Key(list, key);
        EXPECT_EQ(list->GetSelectionMark(), 5) << key;
    }
    // From row 5 the selection jumps straight to row 0, not up by one.
    Key(list, Qt::Key_PageUp);
    EXPECT_EQ(list->GetSelectionMark(), 0);
    ASSERT_TRUE(list->hasFocus());
    Key(list, Qt::Key_Tab);
    EXPECT_TRUE(edit->hasFocus());
}

// A column given less than its title needs in our fonts grows to hold it
// ("Channel" in 45 pixels read "Channe"); one wide enough keeps its width.
TEST_F(ListCtrlTest, AColumnHoldsItsWholeTitle)
{
    for (const int chinese : {0, 1}) {
        // Set before the list is built and before the font is asked for, so the width and the
        // measurement belong to the same language.
        g_bChinese = chinese;
        ListCtrlCl fresh;
        const QString titles[] = {chinese ? QStringLiteral("通道") : QStringLiteral("Channel"),
                                  chinese ? QStringLiteral("编辑") : QStringLiteral("Edit")};
        fresh.InsertColumn(0, titles[0], LVCFMT_CENTER, 45);
        fresh.InsertColumn(1, titles[1], LVCFMT_CENTER, 30);
        const QFontMetrics metrics(qx::ListTextFont());
        for (int column = 0; column < 2; ++column) {
            SCOPED_TRACE(titles[column].toStdString());
            // The title needs its own advance plus 7 pixels. A title 50 pixels wide needs a column
            // of at least 57, even though 45 was asked for.
            EXPECT_GE(fresh.GetColumnWidth(column), metrics.horizontalAdvance(titles[column]) + 2 * 3 + 1);
            // Growing is the only change allowed: the given width stays the lower limit.
            EXPECT_GE(fresh.GetColumnWidth(column), column == 0 ? 45 : 30);
        }
    }
    // The language is a global, so it is put back for the tests that follow.
    g_bChinese = 0;
    EXPECT_EQ(list->GetColumnWidth(1), 30) << "a title that fits keeps the given width";
}

TEST_F(ListCtrlTest, ColumnsCannotBeResized)
{
    QWidget* header = list->GetHeaderCtrl()->viewport();
    const int first = list->GetColumnWidth(0);
    // The press lands on the border between columns 0 and 1, where a header would normally start a
    // resize.
    Press(header, QPoint(first, 5));
    Move(header, QPoint(first + 35, 5), Qt::LeftButton);
    Release(header, QPoint(first + 35, 5));
    // Column 1 is 30 wide, so this point is its right border, where a double click would normally
    // fit the column to its contents.
    DoubleClick(header, QPoint(first + 30, 5));
    EXPECT_EQ(list->GetColumnWidth(0), first);
    EXPECT_EQ(list->GetColumnWidth(1), 30);
    EXPECT_EQ(list->GetColumnWidth(2), 30);

    // Only the two begin-track notices are handled, with result 1, which tells a Windows header
    // not to start tracking. For the others the result keeps the 0 it was given.
    for (int code : {HDN_BEGINTRACKA, HDN_BEGINTRACKW, NM_CLICK, TCN_SELCHANGE}) {
        NMHDR notice;
        notice.code = code;
        LRESULT result = 0;
        const BOOL handled = list->OnNotify(0, LPARAM(&notice), &result);
        const bool track = code == HDN_BEGINTRACKA || code == HDN_BEGINTRACKW;
        EXPECT_EQ(handled, track ? TRUE : FALSE) << code;
        EXPECT_EQ(result, track ? 1 : 0) << code;
    }
}

TEST_F(ListCtrlTest, ALeftClickSendsTheCellUnderThePointer)
{
    Click(Cell(2, 0).center());
    // An ASSERT, because the next line reads the first record and would run off an empty vector.
    ASSERT_EQ(recorder.clicks.size(), 1u) << "sent during the click";
    // Use this reference only until the next click: adding a record may move the vector's storage.
    const NMITEMACTIVATE& click = recorder.clicks[0];
    EXPECT_EQ(click.hdr.code, NM_CLICK);
    EXPECT_EQ(click.hdr.idFrom, 2757u);
    EXPECT_EQ(click.hdr.hwndFrom, list);
    EXPECT_EQ(click.iItem, 2);
    EXPECT_EQ(click.iSubItem, 0);
    EXPECT_EQ(recorder.messages.at(0).wParam, 2757u);
    EXPECT_EQ(list->GetSelectionMark(), 2);

    // Eight rows of 18 end at 144, so y = 154 is inside the list but under its rows. The click is
    // still reported, with item -1.
    Click(QPoint(20, 8 * 18 + 10));
    ASSERT_EQ(recorder.clicks.size(), 2u);
    EXPECT_EQ(recorder.clicks[1].iItem, -1) << "below the last row";
}

// Valid cells are rows 0 to 7 and columns 0 to 2. A write outside them is refused with FALSE, and
// a read gives an empty string.
TEST_F(ListCtrlTest, CellsTheListDoesNotHave)
{
    EXPECT_FALSE(list->SetItemText(0, 3, QStringLiteral("x")));
    EXPECT_FALSE(list->SetItemText(8, 0, QStringLiteral("x")));
    EXPECT_TRUE(list->SetItemText(0, 1, QStringLiteral("Edit")));
    EXPECT_EQ(list->GetItemText(0, 1), QStringLiteral("Edit"));
    EXPECT_EQ(list->GetItemText(0, 3), QString());
    // Painting once more shows that the refused writes left nothing behind that upsets drawing.
    Grab(list->viewport());
}

TEST_F(ListCtrlTest, RowsAndHeaderGeometry)
{
    EXPECT_EQ(list->rowHeight(0), 18);
    // Rows follow each other without a gap, so row 1 starts exactly one row height down.
    EXPECT_EQ(Cell(1, 0).top(), 18);
    HeaderCtrlCl* header = list->GetHeaderCtrl();
    const int normal = header->height();
    ASSERT_GT(normal, 10);
    list->SetHeaderHeightScale(1.5f);
    // The scaled height is cut to a whole number: 25 * 1.5 = 37.5 would give 37.
    EXPECT_EQ(header->height(), int(normal * 1.5f));
    // QRect::bottom() is the last pixel inside, so the viewport starts one below it and moves down
    // with the taller header.
    EXPECT_EQ(list->viewport()->geometry().top(), header->geometry().bottom() + 1);
    EXPECT_EQ(Cell(0, 0).top(), 0);
}

TEST_F(ListCtrlTest, TheHeaderRamp)
{
    const QImage image = Grab(list->GetHeaderCtrl());
    EXPECT_EQ(image.pixel(150, 0), qRgb(180, 179, 179));
    EXPECT_EQ(image.pixel(150, 5), qRgb(165, 164, 164));
    EXPECT_EQ(image.pixel(150, 10), qRgb(150, 149, 149));
    EXPECT_EQ(image.pixel(20, 1), qRgb(177, 176, 176)) << "inside a column";

    ListCtrlCl empty(&host, 1, QRect(0, 0, 120, 80));
    empty.show();
    HeaderCtrlCl* header = empty.GetHeaderCtrl();
    header->SetBkColor(100, 100, 100, 50);
    ASSERT_EQ(header->height(), list->GetHeaderCtrl()->height()) << "a header without columns still shows";
    const QImage bare = Grab(header);
    ASSERT_GT(bare.width(), 100);
    // Each x is checked because a header without columns must still paint its whole width.
    for (int x = 0; x < bare.width(); ++x) {
        ASSERT_EQ(bare.pixel(x, 0), qRgb(100, 100, 100)) << x;
        ASSERT_EQ(bare.pixel(x, 3), qRgb(0, 0, 0)) << x << ": never below 0";
    }
}

// Here the row comes before the column, and the text colour before the background, unlike the
// setters of ListCtrlCl. A record belongs to its item and moves or disappears with it.
TEST_F(ListCtrlTest, ColourListRecords)
{
    ColorListCtrl colours(&host, 9, QRect(0, 0, 200, 200));
    colours.InsertColumn(0, QStringLiteral("A"), LVCFMT_LEFT, 50);
    colours.InsertColumn(1, QStringLiteral("B"), LVCFMT_LEFT, 50);
    for (int i = 0; i < 3; ++i)
        colours.InsertItem(i, QStringLiteral("r%1").arg(i));
    colours.SetCellColors(0, 1, 0x0000FF, 0x00FF00);
    colours.SetRowColors(1, 0x00FFFF, 0xFF0000);
    colours.SetRowColors(1, 0x00FFFF, 0xFF00FF); // replaces
    colours.show();
    // Grabs anew on each call, so it sees the latest colours. It samples near the right edge
    // because the text is aligned left.
    const auto pixel = [&](int row, int column) {
        const QRect cell = colours.visualRect(colours.model()->index(row, column));
        return Grab(colours.viewport()).pixel(cell.topRight() + QPoint(-1, 1));
    };
    EXPECT_EQ(pixel(0, 1), qRgb(0, 255, 0));
    EXPECT_EQ(pixel(0, 0), qRgb(255, 255, 255)) << "no record: the window colour";
    EXPECT_EQ(pixel(1, 0), qRgb(255, 0, 255));
    EXPECT_EQ(pixel(1, 1), qRgb(255, 0, 255));
    EXPECT_EQ(colours.CellColors(0, 0), (ColorListCtrl::Colors{qx::GetSysColor(COLOR_WINDOWTEXT),
                                                                 qx::GetSysColor(COLOR_WINDOW)}));
    EXPECT_EQ(colours.CellColors(0, 1).text, 0x0000FFu);

    colours.DeleteItem(0);
    EXPECT_EQ(pixel(0, 0), qRgb(255, 0, 255)) << "row 1's record moved up with its row";
    EXPECT_EQ(pixel(1, 0), qRgb(255, 255, 255));
    EXPECT_EQ(colours.CellColors(0, 1).text, 0x00FFFFu);

    NMHDR track;
    track.code = HDN_BEGINTRACKW;
    LRESULT result = 0;
    EXPECT_TRUE(colours.OnNotify(0, LPARAM(&track), &result));
    EXPECT_EQ(result, 1);
    colours.ResetColors();
    EXPECT_EQ(pixel(0, 0), qRgb(255, 255, 255));
    // Row 0 gets a record just before all items go; the new row 0 must not inherit it.
    colours.SetRowColors(0, 0, 0x123456);
    colours.DeleteAllItems();
    colours.InsertItem(0, QStringLiteral("new"));
    EXPECT_EQ(pixel(0, 0), qRgb(255, 255, 255)) << "records go with their items";
}

} // namespace
