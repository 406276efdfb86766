// The drop-down buttons: placement, choice, wheel, keyboard, fills, notices.
#include "ControlsTestUtil.h"

#include "controls/ComboButton.h"
#include "controls/DropBtn.h"
#include "controls/DropWnd.h"
#include "controls/TextFormat.h"
#include "platform/GeometryQt.h"
#include "platform/RecordingWnd.h"
#include "platform/Resources.h"

using namespace qxtest;
using Message = qx::RecordingWnd::Message;

namespace {

// A page that is also the window the buttons notify.
class Page : public QWidget, public qx::RecordingWnd {};

const QStringList kSlopes = {"12dB/Oct", "18dB/Oct", "24dB/Oct", "30dB/Oct",
                             "36dB/Oct", "42dB/Oct", "48dB/Oct", "OFF"};

// Gives each test a page holding one drop-down button with eight slopes. The button's id is 1012
// and its list's 1015: choices reach the page with 1015 and hover notices with 1012. The page
// records both.
class DropDownTest : public ControlsTest {
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        // A fixed work area makes the popup's placement independent of the real screen.
        qx::SetWorkAreaProvider([] { return CRect(0, 0, 800, 600); });
        page.setGeometry(100, 200, 300, 100);
        btn = new ComboButton(&page, 1012, QRect(0, 0, 93, 21));
        ASSERT_TRUE(btn->CreateDropList(&page, 1015));
        btn->SetNotifyMouseMove(TRUE);
        Fill(kSlopes);
    }
    void TearDown() override
    {
        // Some tests end with the list open. Closing one popup can make another the active one,
        // hence the loop.
        while (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        qx::SetWorkAreaProvider({});
        ControlsTest::TearDown();
    }

    void Fill(const QStringList& rows)
    {
        // Adding to the emptied list selects row 0 but leaves the button's text alone.
        btn->ResetContent();
        for (const QString& row : rows)
            btn->AddString(row);
    }
    // What was posted to the page since the last call.
    std::vector<Message> Posted()
    {
        // Posted messages wait in a queue; without the dispatch Take would miss them. Sent
        // messages are recorded at once, so the hover test calls Take directly.
        qx::DispatchPostedMessages();
        return page.Take();
    }
    DropList* List() { return btn->GetDropList(); }
    QWidget* Rows() { return List()->viewport(); }
    // Where a row shows in the list's viewport, scrolled as it is.
    QPoint RowCentre(int row) { return List()->visualItemRect(List()->item(row)).center(); }
    void Open()
    {
        // A press without its release is enough to open the list, so a test can send that release
        // to the list itself.
        Press(btn, QPoint(40, 10));
        ASSERT_TRUE(btn->IsDropShown());
    }
    void ClickRow(int row)
    {
        Press(Rows(), RowCentre(row));
        Release(Rows(), RowCentre(row));
    }

    Page page;
    ComboButton* btn = nullptr;
};

TEST_F(DropDownTest, Placement)
{
    // The arguments after the button are width, rows, row height, greatest height and work area.
    // Below the button, the list starts on the button's last pixel row, 221 - 1 = 220, and is rows
    // * height + 1 high: 3 * 14 + 1 = 43 gives 263. Ten rows would need 140 and are cut to 130,
    // plus 1; an empty list gets that height too. For the low button 590 + 43 = 633 passes 600, so
    // the list goes up from 570 by 42 to 528.
    const CRect work(0, 0, 800, 600);
    const CRect button(100, 200, 193, 221);
    const CRect low(100, 570, 193, 591);
    struct Case {
        const char* name;
        CRect rect;
        CRect expected;
    } cases[] = {
        {"3 rows", qx::DropListRect(button, 93, 3, 14, 130, work), CRect(100, 220, 193, 263)},
        {"8 rows", qx::DropListRect(button, 93, 8, 14, 130, work), CRect(100, 220, 193, 333)},
        {"10 rows: the greatest height", qx::DropListRect(button, 93, 10, 14, 130, work), CRect(100, 220, 193, 351)},
        {"an empty list", qx::DropListRect(button, 93, 0, 14, 130, work), CRect(100, 220, 193, 351)},
        {"near the bottom: upwards", qx::DropListRect(low, 93, 3, 14, 130, work), CRect(100, 528, 193, 570)},
        {"an exact fit stays below", qx::DropListRect(low, 93, 3, 14, 130, CRect(0, 0, 800, 633)),
         CRect(100, 590, 193, 633)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.rect, c.expected) << c.name;

    Fill({"a", "b", "c"});
    Open();
    const int h = List()->GetItemHeight();
    // The page stands at (100, 200) with the button in its corner, so the real popup must land
    // where the first case above puts it, with the list's own row height in place of 14.
    EXPECT_EQ(btn->GetDropWnd()->geometry(), QRect(100, 220, 93, 3 * h + 1));
    EXPECT_EQ(btn->GetDropRect(), CRect(100, 220, 193, 221 + 3 * h));
}

TEST_F(DropDownTest, RowHeightFollowsTheFont)
{
    DropList list;
    list.AddString(QStringLiteral("a"));
    list.AddString(QStringLiteral("b"));
    list.resize(93, 100);
    EXPECT_EQ(list.GetItemHeight(), 16);
    EXPECT_EQ(list.visualItemRect(list.item(1)).height(), 16);
    qx::Font arial;
    arial.CreateFont(14, FW_NORMAL, QStringLiteral("Arial"));
    list.SetFont(arial);
    // A 14-pixel cell cannot hold the whole line of our fonts: the row grows
    // to the line and the two frame lines it shares with its neighbours.
    const int h = qx::LineHeight(arial.qfont()) + 2;
    EXPECT_GE(h, 14);
    EXPECT_EQ(list.GetItemHeight(), h);
    // Row 1 starts at h, so the rows follow one another without a gap.
    EXPECT_EQ(list.visualItemRect(list.item(1)), QRect(0, h, 93, h));
    EXPECT_EQ(List()->GetItemHeight(), h) << "the button gives its list its font";
}

// Every row's text, centred as the row draws it, lies between the frame line
// above the row and the one the next row draws over its last pixel row, in
// either language: "Link_Ril" keeps its underscore.
TEST_F(DropDownTest, ARowHoldsItsWholeText)
{
    qx::Font arial;
    arial.CreateFont(14, FW_NORMAL, QStringLiteral("Arial"));
    const int h = List()->GetItemHeight();
    for (const QString& text : {QStringLiteral("Link_Ril"), QStringLiteral("Butter_W"), QStringLiteral("Bessel"),
                                QStringLiteral("巴特沃斯"), QStringLiteral("林克维茨")}) {
        SCOPED_TRACE(text.toStdString());
        const QRect row(0, h, 93, h);
        const QRect ink = QFontMetrics(arial.qfont()).boundingRect(row, qx::DrawTextFlags(DT_SINGLELINE | DT_CENTER | DT_VCENTER), text);
        EXPECT_GE(ink.top(), row.top());
        // QRect::bottom is the last pixel row inside the rectangle, the one the next row's frame
        // line covers, so the ink has to end one above it.
        EXPECT_LE(ink.bottom(), row.bottom() - 1);
    }
}

TEST_F(DropDownTest, AMouseChoice)
{
    Open();
    ClickRow(4);
    EXPECT_FALSE(btn->IsDropShown());
    EXPECT_EQ(Posted(), (std::vector<Message>{{WM_DROP_SELCHANGE, 1015, 4}}));
    EXPECT_EQ(btn->text(), QStringLiteral("36dB/Oct"));
    EXPECT_EQ(btn->GetCurSel(), 4);
    // The list keeps a recorded row beside its highlighted one; a choice moves both.
    EXPECT_EQ(List()->GetRecordedSel(), 4);
}

TEST_F(DropDownTest, ThePressThatOpensTheListChoosesNothing)
{
    Open();
    Release(Rows(), RowCentre(0)); // the opening press's release, over the first row
    EXPECT_TRUE(btn->IsDropShown());
    EXPECT_TRUE(Posted().empty());
}

TEST_F(DropDownTest, TheWheel)
{
    btn->SetCurSel(2);
    // Three turns of -40 add up to one notch of 120, so they post a single step from 2 to 3.
    for (int i = 0; i < 3; ++i)
        Wheel(btn, -40);
    EXPECT_EQ(Posted(), (std::vector<Message>{{WM_DROP_SELCHANGE, 1015, 3}}));
    EXPECT_EQ(btn->text(), QStringLiteral("30dB/Oct"));

    Wheel(btn, -200);
    EXPECT_EQ(Posted(), (std::vector<Message>{{WM_DROP_SELCHANGE, 1015, 4}})) << "one row however far";
    // Half a notch forward and back completes no notch.
    Wheel(btn, 60);
    Wheel(btn, -60);
    EXPECT_TRUE(Posted().empty());

    // SetCurSel posts nothing itself; the messages expected below come from the wheel.
    btn->SetCurSel(7);
    Wheel(btn, -120);
    EXPECT_EQ(Posted(), (std::vector<Message>{{WM_DROP_SELCHANGE, 1015, 7}})) << "at the end, posted again";
    btn->SetCurSel(0);
    Wheel(btn, 120);
    EXPECT_EQ(Posted(), (std::vector<Message>{{WM_DROP_SELCHANGE, 1015, 0}}));
}

TEST_F(DropDownTest, AKeyClosesTheListWithoutAChoice)
{
    btn->SetCurSel(5);
    Open();
    Move(Rows(), RowCentre(1));
    EXPECT_EQ(List()->GetCurSel(), 1) << "hovering highlights";
    Key(List(), Qt::Key_Down);
    EXPECT_FALSE(btn->IsDropShown());
    EXPECT_TRUE(Posted().empty());
    // Hovering had moved the list's highlight to row 1. Closing by key is no choice, so the button
    // is back at the row set before opening.
    EXPECT_EQ(btn->GetCurSel(), 5);

    for (int key : {Qt::Key_Escape, Qt::Key_Up, Qt::Key_PageDown, Qt::Key_Home}) {
        Open();
        Key(List(), key);
        EXPECT_FALSE(btn->IsDropShown()) << key;
    }
    Open();
    Key(List(), Qt::Key_A);
    EXPECT_TRUE(btn->IsDropShown()) << "other keys do nothing";
    EXPECT_TRUE(Posted().empty());
}

TEST_F(DropDownTest, RowFills)
{
    Fill({"a", "b", "c"});
    btn->SetCurSel(1);
    Open();
    const QImage rows = Grab(btn->GetDropWnd());
    // Row 1 is the selected one. For rows 11 to 21 pixels high, y = 21 falls in it and y = 7 in
    // row 0; x = 2 keeps clear of the centred captions.
    EXPECT_EQ(rows.pixel(2, 21), qRgb(13, 133, 138));
    EXPECT_EQ(rows.pixel(2, 7), qRgb(27, 34, 50));
    btn->GetDropWnd()->close();

    Fill({});
    Open();
    const QImage empty = Grab(btn->GetDropWnd());
    // An empty list opens at the greatest height, 130 + 1, and is filled to the last pixel.
    ASSERT_EQ(empty.size(), QSize(93, 131));
    for (int y = 0; y < empty.height(); ++y)
        for (int x = 0; x < empty.width(); ++x)
            ASSERT_EQ(empty.pixel(x, y), qRgb(27, 34, 50)) << x << ", " << y;
}

TEST_F(DropDownTest, TheFaceAndTheBitmaps)
{
    EXPECT_EQ(Grab(btn).pixel(2, 2), qx::ToQColor(qx::GetSysColor(COLOR_BTNFACE)).rgb());

    constexpr int kNormal = 60001, kHover = 60002;
    qx::RegisterBitmap(kNormal, QSize(93, 21), [] {
        QImage image(93, 21, QImage::Format_RGB32);
        image.fill(Qt::darkBlue);
        return image;
    });
    qx::RegisterBitmap(kHover, QSize(93, 21), [] {
        QImage image(93, 21, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        return image;
    });
    ComboButton small(&page, 1013, QRect(7, 30, 50, 10));
    EXPECT_TRUE(small.SetBitmaps(kNormal, kHover));
    // The 50 x 10 button takes the bitmap's size and keeps its position.
    EXPECT_EQ(small.geometry(), QRect(7, 30, 93, 21));
    EXPECT_EQ(Grab(&small).pixel(2, 2), QColor(Qt::darkBlue).rgb());
    Move(&small, QPoint(3, 3));
    EXPECT_TRUE(small.IsHover());
    EXPECT_EQ(Grab(&small).pixel(2, 2), QColor(Qt::darkGreen).rgb());
    Leave(&small);
    EXPECT_FALSE(small.IsHover());
    EXPECT_FALSE(small.SetBitmaps(60099, 60099));
    // The registrations would outlive this test if they were not undone.
    qx::UnregisterBitmap(kNormal);
    qx::UnregisterBitmap(kHover);
}

TEST_F(DropDownTest, HoverNotices)
{
    ASSERT_TRUE(ShowActive(&page));
    // A focused button sends no notice while its list is closed, so the focus has to rest
    // elsewhere first. That takes an active window, hence ShowActive.
    auto* other = new QWidget(&page);
    other->setFocusPolicy(Qt::StrongFocus);
    other->show();
    other->setFocus();
    ASSERT_FALSE(btn->hasFocus());
    Move(btn, QPoint(10, 5), Qt::NoButton, Qt::ShiftModifier);
    EXPECT_EQ(page.Take(), (std::vector<Message>{{WM_CTRL_HOVER, MK_SHIFT, 1012}})) << "sent, not posted";
    Move(btn, QPoint(10, 5));
    EXPECT_TRUE(page.Take().empty()) << "the same point";
    btn->setFocus();
    ASSERT_TRUE(btn->hasFocus());
    Move(btn, QPoint(11, 5));
    EXPECT_TRUE(page.Take().empty()) << "a focused button";

    Open();
    Move(btn, QPoint(12, 5));
    // With the list open, a move sends -1 in place of the modifier flags.
    EXPECT_EQ(page.Take(), (std::vector<Message>{{WM_CTRL_HOVER, WPARAM(-1), 1012}})) << "while the list shows";
}

TEST_F(DropDownTest, ARefillSelectsTheFirstRowAndKeepsTheCaption)
{
    btn->SetCurSel(3);
    btn->ResetContent();
    btn->AddString(QStringLiteral("Link_Ril"));
    btn->AddString(QStringLiteral("Bessel"));
    btn->AddString(QStringLiteral("Butter_W"));
    EXPECT_EQ(btn->GetCurSel(), 0);
    // The text still belongs to the old row 3; a SetCurSel is needed to bring it in line with row
    // 0.
    EXPECT_EQ(btn->text(), QStringLiteral("30dB/Oct"));
}

TEST_F(DropDownTest, AnIndexWithoutARowShowsNothing)
{
    // Eight rows run from 0 to 7, so 8 is the first index past the end. Choosing row 2 first gives
    // the call something to clear.
    for (int index : {8, -1, 255}) {
        btn->SetCurSel(2);
        EXPECT_EQ(btn->SetCurSel(index), -1);
        EXPECT_EQ(btn->GetCurSel(), -1) << index;
        EXPECT_EQ(btn->text(), QString()) << index;
        EXPECT_EQ(List()->GetRecordedSel(), -1);
    }
    EXPECT_TRUE(Posted().empty());
    Open();
    btn->GetDropWnd()->close();
    EXPECT_EQ(btn->GetCurSel(), -1) << "closing restores no row";
}

TEST_F(DropDownTest, TheWheelOnAnEmptyListDoesNothing)
{
    Fill({});
    Wheel(btn, -120);
    Wheel(btn, 120);
    EXPECT_TRUE(Posted().empty());
    EXPECT_EQ(btn->GetCurSel(), -1);
}

TEST_F(DropDownTest, TheShownRowIsTheRecordedRow)
{
    btn->SetCurSel(2); // a reload
    Open();
    Key(List(), Qt::Key_Down);
    EXPECT_EQ(btn->GetCurSel(), 2);
    EXPECT_EQ(btn->text(), QStringLiteral("24dB/Oct"));
    // The wheel counts from the recorded row 2 and so arrives at 3; the key that closed the list
    // has not moved it.
    Wheel(btn, -120);
    EXPECT_EQ(Posted(), (std::vector<Message>{{WM_DROP_SELCHANGE, 1015, 3}}));

    btn->SetCurSel(2);
    Open();
    Move(Rows(), RowCentre(6));
    ASSERT_EQ(List()->GetCurSel(), 6);
    QWidget* popup = btn->GetDropWnd();
    Press(popup, QPoint(-30, popup->height() + 30)); // outside the popup
    EXPECT_FALSE(btn->IsDropShown());
    EXPECT_EQ(btn->GetCurSel(), 2);
    EXPECT_TRUE(Posted().empty());
}

TEST_F(DropDownTest, APressOnTheButtonClosesTheOpenList)
{
    Open();
    Press(btn, QPoint(40, 10));
    EXPECT_FALSE(btn->IsDropShown());

    // The same press as the open popup receives it: it closes the popup and
    // is not handed on to the button, which would open the list again.
    Open();
    QWidget* popup = btn->GetDropWnd();
    // While a popup is open Qt hands it presses made elsewhere, so the button's point is turned
    // into the popup's coordinates. It is (140, 210) on the screen, above the popup's top at 220,
    // and so counts as outside.
    Press(popup, popup->mapFromGlobal(btn->mapToGlobal(QPoint(40, 10))));
    EXPECT_FALSE(btn->IsDropShown());
    EXPECT_TRUE(popup->testAttribute(Qt::WA_NoMouseReplay));
    EXPECT_TRUE(Posted().empty());
}

TEST_F(DropDownTest, HeaderRowsAreNeverChosen)
{
    List()->ResetContent();
    List()->AddHeader(QStringLiteral("Group"), 0x00FFFF);
    List()->AddString(QStringLiteral("One"), 0xFFFFFF, 0x000000);
    EXPECT_EQ(List()->GetGroupCount(), 1);
    Open();
    ClickRow(0);
    EXPECT_TRUE(btn->IsDropShown());
    EXPECT_TRUE(Posted().empty());
    ClickRow(1);
    EXPECT_EQ(Posted(), (std::vector<Message>{{WM_DROP_SELCHANGE, 1015, 1}}));
    // A header takes up an index like other rows: "One" was row 1 and moves to 0 once the header
    // is deleted. The return value is the number of rows left.
    EXPECT_EQ(List()->DeleteString(0), 1);
    EXPECT_EQ(List()->GetGroupCount(), 0);
    EXPECT_EQ(List()->GetText(0), QStringLiteral("One"));
}

TEST_F(DropDownTest, TheStandAloneDropButtonChoosesAlike)
{
    DropBtn drop(&page, 2815, QRect(120, 0, 80, 20));
    ASSERT_TRUE(drop.CreateDropList(&page, 2816));
    drop.AddString(QStringLiteral("ms"));
    drop.AddString(QStringLiteral("cm"));
    drop.SetCurSel(0);
    EXPECT_EQ(Grab(&drop).pixel(40, 10), qx::ToQColor(qx::GetSysColor(COLOR_BTNFACE)).rgb());
    Press(&drop, QPoint(10, 10));
    ASSERT_TRUE(drop.IsDropShown());
    QWidget* rows = drop.GetDropList()->viewport();
    // In a list with rows 11 to 21 pixels high, y = 21 falls in the second row, "cm".
    Press(rows, QPoint(5, 21));
    Release(rows, QPoint(5, 21));
    EXPECT_EQ(Posted(), (std::vector<Message>{{WM_DROP_SELCHANGE, 2816, 1}}));
    EXPECT_EQ(drop.text(), QStringLiteral("cm"));
}

} // namespace
