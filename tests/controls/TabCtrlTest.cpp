// The owner-drawn tab controls: colour maths, tab colours, the view's set-up.
#include "ControlsTestUtil.h"

#include "controls/EnTabCtrl.h"
#include "platform/Display.h"
#include "platform/RecordingWnd.h"

#include <memory>
#include <vector>

using namespace qxtest;
using qx::Darker;
using qx::Lighter;

namespace {

// Records the owner-drawn calls of a paint.
class RecordingTabCtrl : public EnTabCtrl {
public:
    using EnTabCtrl::EnTabCtrl;
    // The defaulted comparison lets a test compare the whole recorded sequence with an expected
    // vector in one step.
    struct Call {
        char what; // 'I' DrawItem, 'B' DrawItemBorder
        int tab;
        UINT state;
        bool operator==(const Call&) const = default;
    };
    std::vector<Call> calls;

    void DrawItem(const TabDrawItem& item) override
    {
        // Recorded before forwarding, so an item stands ahead of whatever its base drawing calls
        // in turn.
        calls.push_back({'I', item.itemID, item.itemState});
        EnTabCtrl::DrawItem(item);
    }
    void DrawItemBorder(const TabDrawItem& item) override
    {
        calls.push_back({'B', item.itemID, item.itemState});
        EnTabCtrl::DrawItemBorder(item);
    }
};

// A page that is also a window receiving the tab notices.
class Page : public QWidget, public qx::RecordingWnd {};

// Holds one recording tab control set up like the view's. The look style is static and shared by
// all EnTabCtrl objects, so SetUp sets it and TearDown has to put it back to 0, or it would carry
// over into later tests.
class TabCtrlTest : public ControlsTest {
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        // As the main view sets its tab control up (after the artwork: it
        // loads the hand cursor when it is made).
        tab = std::make_unique<RecordingTabCtrl>();
        tab->resize(200, 100);
        tab->SetBackColor(0xEEE4E3);
        tab->SetDrawMode(2);
        // This comes after the control was made, so the control was constructed with style 0; its
        // draw mode 2 was set explicitly above.
        EnTabCtrl::SetLookStyle(0x1F, 0x1F);
    }
    void TearDown() override
    {
        EnTabCtrl::SetLookStyle(0, 0);
        ControlsTest::TearDown();
    }

    static QRgb Rgb(int r, int g, int b) { return qRgb(r, g, b); }
    // A COLORREF keeps red in its low byte and a QRgb keeps blue there, so the system colour has
    // to be converted before it is compared with a pixel.
    static QRgb Face() { return qx::ToQColor(qx::GetSysColor(COLOR_BTNFACE)).rgb(); }

    std::unique_ptr<RecordingTabCtrl> tab;
};

TEST_F(TabCtrlTest, ColourMaths)
{
    // Each channel is multiplied and truncated: Darker(0xEEE4E3, 0.75) turns 238, 228, 227 into
    // 178, 171, 170, which is 0xB2ABAA. Lighter stops at 255 per channel. A factor on the wrong
    // side of 1 (Lighter 0.5, Darker 1.5) returns the colour unchanged, and a negative one gives
    // black.
    struct Case {
        COLORREF got;
        COLORREF expected;
    } cases[] = {
        {Darker(0xEEE4E3, 0.75), 0xB2ABAA}, {Lighter(0xEEE4E3, 1.5), 0xFFFFFF}, {Darker(0xDEA87F, 0.9), 0xC79772},
        {Lighter(0x808080, 0.5), 0x808080}, {Darker(0x808080, 1.5), 0x808080}, {Darker(0x808080, -1), 0},
        {Darker(0xFFFFFF, 0.9), 0xE5E5E5},  {tab->GetTabTextColor(TRUE), 0x0000E5},
        {tab->GetTabTextColor(FALSE), 0xE5E5E5},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(cases[i].got, cases[i].expected) << "case " << i << std::hex << " got 0x" << cases[i].got;
}

TEST_F(TabCtrlTest, TabColours)
{
    const COLORREF face = qx::GetSysColor(COLOR_BTNFACE);
    // GetTabColor depends on which tab is being drawn, so the index is set by hand here in place
    // of a paint. Tab 3 takes the back colour, while tab 0 has its own: 0xC79772 is 0xDEA87F
    // darkened by 0.9.
    tab->m_nDrawingTab = 3;
    EXPECT_EQ(tab->GetTabColor(FALSE), 0xEEE4E3u);
    tab->m_nDrawingTab = 0;
    EXPECT_EQ(tab->GetTabColor(FALSE), 0xC79772u);
    EXPECT_EQ(tab->GetTabColor(TRUE), 0u);

    EnTabCtrl::SetLookStyle(1, 0x01);
    EnTabCtrl plain;
    EXPECT_EQ(plain.GetBackColor(), BaseTabCtrl::kDefaultBack);
    // While the back colour is still the default one, the tab takes the button face instead; any
    // other back colour, as set next, is used as it is.
    EXPECT_EQ(plain.GetTabColor(FALSE), face);
    plain.SetBackColor(0x123456);
    EXPECT_EQ(plain.GetTabColor(FALSE), 0x123456u);

    // The static style also changes controls that already exist: the same object now answers with
    // the face for a selected tab and the face darkened by 0.9 for the others.
    EnTabCtrl::SetLookStyle(1, 0);
    EXPECT_EQ(plain.GetTabColor(TRUE), face);
    EXPECT_EQ(plain.GetTabColor(FALSE), Darker(face, 0.9));
    EnTabCtrl::SetLookStyle(1, 0x04);
    EXPECT_EQ(plain.GetTabColor(TRUE), Lighter(face, 1.4));

    BaseTabCtrl base(0);
    EXPECT_EQ(base.GetTabColor(TRUE), 255u);
    EXPECT_EQ(base.GetTabTextColor(FALSE), qx::GetSysColor(COLOR_WINDOWTEXT));
}

TEST_F(TabCtrlTest, DrawModeAndClassWideLook)
{
    // A refused mode returns FALSE and leaves the current mode 2 in place.
    EXPECT_FALSE(tab->SetDrawMode(3));
    EXPECT_EQ(tab->GetDrawMode(), 2);
    EXPECT_TRUE(tab->SetDrawMode(0));
    EXPECT_EQ(tab->GetDrawMode(), 0);

    // A first argument of 0 gives style 0 whatever the second one holds; with 1 the second
    // argument becomes the style.
    EnTabCtrl::SetLookStyle(0, 0x1F);
    EXPECT_EQ(EnTabCtrl::GetLookStyle(), 0u);
    EnTabCtrl second;
    EXPECT_FALSE(second.IsOwnerDrawn()) << "no look style when it was made, mode 0";
    // Called through one object, yet it changes the style that another object reports, since both
    // share it.
    tab->SetLookStyle(1, 0x1F);
    EXPECT_EQ(second.GetLookStyle(), 0x1Fu);
    // Has to be made after the style was set: with a style present at construction the control is
    // owner-drawn, unlike the one made under style 0.
    EnTabCtrl third;
    EXPECT_TRUE(third.IsOwnerDrawn());
}

TEST_F(TabCtrlTest, PixelsOfTheViewsSetUp)
{
    // With no tabs only the erase and the frame are painted. The top and left edges are white; the
    // right and bottom ones are the back colour darkened by 0.75 (170, 171, 178). Row 0 belongs to
    // the white edge, so the erased back colour shows in row 1.
    const QImage image = Grab(tab.get());
    ASSERT_EQ(image.size(), QSize(200, 100));
    EXPECT_EQ(image.pixel(100, 0), Rgb(255, 255, 255));
    EXPECT_EQ(image.pixel(0, 50), Rgb(255, 255, 255));
    EXPECT_EQ(image.pixel(100, 1), Rgb(227, 228, 238)) << "the erase fills the top two rows";
    EXPECT_EQ(image.pixel(199, 50), Rgb(170, 171, 178));
    EXPECT_EQ(image.pixel(100, 99), Rgb(170, 171, 178));
    EXPECT_EQ(image.pixel(100, 50), Face());
    EXPECT_EQ(image.pixel(1, 2), Face()) << "below the erased rows";
    EXPECT_EQ(tab->m_nDrawingTab, 3) << "no tab was drawn";
    EXPECT_TRUE(tab->calls.empty());
}

TEST_F(TabCtrlTest, TabsArePaintedUnselectedLastToFirstThenTheSelectedOne)
{
    for (int i = 0; i < 3; ++i)
        tab->InsertItem(i, QStringLiteral("Tab %1").arg(i));
    // Returns the previous selection: tab 0 was selected although only insertions had happened.
    EXPECT_EQ(tab->SetCurSel(1), 0);
    Grab(tab.get());
    using Call = RecordingTabCtrl::Call;
    // The unselected tabs come from last to first, 2 then 0, and the selected tab 1 comes last, so
    // that it lies on top where tabs overlap. Its state 1 is the selected flag.
    const std::vector<Call> expected = {{'I', 2, 0}, {'B', 2, 0}, {'I', 0, 0},
                                        {'B', 0, 0}, {'I', 1, 1}, {'B', 1, 1}};
    EXPECT_EQ(tab->calls, expected);
    EXPECT_EQ(tab->m_nDrawingTab, 1);

    CRect page(0, 0, 200, 100), tab0;
    ASSERT_TRUE(tab->GetItemRect(0, &tab0));
    // FALSE turns the window rectangle into the page rectangle, which starts two pixels below the
    // tabs.
    tab->AdjustRect(FALSE, &page);
    EXPECT_EQ(page.top, tab0.bottom + 2);
    tab->SetItemSize(CSize(-1, -20));
    CRect same;
    tab->GetItemRect(0, &same);
    EXPECT_EQ(same, tab0) << "non-positive item sizes are ignored";
}

TEST_F(TabCtrlTest, TheHandShowsOverATabThatCanBeChosen)
{
    for (int i = 0; i < 5; ++i)
        tab->InsertItem(i, QStringLiteral("T%1").arg(i));
    tab->SetCurSel(1);
    const auto centre = [&](int i) {
        CRect r;
        tab->GetItemRect(i, &r);
        return QPoint(r.CenterPoint().x, r.CenterPoint().y);
    };
    Move(tab.get(), centre(0));
    // Qt reports BitmapCursor for a cursor made from a picture, so the shape is enough to tell the
    // hand from the arrow.
    EXPECT_EQ(tab->cursor().shape(), Qt::BitmapCursor) << "the hand";
    Move(tab.get(), centre(1));
    EXPECT_EQ(tab->cursor().shape(), Qt::ArrowCursor) << "the selected tab";
    Move(tab.get(), centre(3));
    EXPECT_EQ(tab->cursor().shape(), Qt::ArrowCursor) << "tab 3 never shows the hand";
    Move(tab.get(), centre(4));
    EXPECT_EQ(tab->cursor().shape(), Qt::BitmapCursor);
    Move(tab.get(), QPoint(100, 80));
    EXPECT_EQ(tab->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(TabCtrlTest, AClickOnATabSelectsItAndTellsTheParent)
{
    Page page;
    EnTabCtrl control(&page, 1368, QRect(0, 0, 200, 100));
    control.InsertItem(0, QStringLiteral("Output"));
    control.InsertItem(1, QStringLiteral("Mixer"));
    CRect r;
    control.GetItemRect(1, &r);
    int code = 0;
    // A local struct cannot use the test's local variables, so the result goes out through a
    // pointer. The notice's header is read inside the call and its address is not kept.
    struct Sink : qx::Wnd {
        int* code;
        LRESULT OnMessage(UINT msg, WPARAM, LPARAM lParam) override
        {
            if (msg == WM_NOTIFY)
                *code = reinterpret_cast<const NMHDR*>(lParam)->code;
            return 0;
        }
    } sink;
    sink.code = &code;
    // The notices go to the sink, although the control's Qt parent is the page.
    control.SetParentWnd(&sink);
    Press(&control, QPoint(r.left + 2, r.top + 2));
    EXPECT_EQ(control.GetCurSel(), 1);
    EXPECT_EQ(code, TCN_SELCHANGE);
}

} // namespace
