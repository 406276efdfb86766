// A control looks disabled only when it is disabled itself: a page or dialog
// disabled around it (as a transfer does) blocks input but changes no pixel.
#include "ControlsTestUtil.h"

#include "controls/ButtonRadio.h"
#include "controls/ComboButton.h"
#include "controls/DropBtn.h"
#include "controls/NumEdit.h"
#include "controls/NumSpin.h"
#include "controls/SpinBtn.h"
#include "platform/Display.h"

#include <cstdlib>
#include <functional>
#include <memory>

namespace {

// Red: white text smoothed over it never comes near a grey.
constexpr QRgb kPage = qRgb(150, 0, 0);

// Each test puts a control on one plain page and compares grabs of the whole page, so that a
// control's look is judged by its pixels. The page is not shown: QWidget::grab renders it and its
// children anyway.
class DisabledParentLookTest : public ControlsTest {
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        page.resize(160, 60);
        page.setAutoFillBackground(true);
        QPalette colours = page.palette();
        // Setting the colour without naming a colour group covers the disabled group as well. The
        // page's red therefore stays the same when the page is disabled, and a pixel that changes
        // comes from the control.
        colours.setColor(QPalette::Window, QColor::fromRgb(kPage));
        page.setPalette(colours);
    }

    QImage Shot() { return qxtest::Grab(&page); }

    // How many pixels of a shot have a colour within a tolerance of this one
    // in every channel (text is drawn smoothed).
    static int CountOf(const QImage& image, QRgb colour, int tolerance = 24)
    {
        const auto near = [tolerance](int a, int b) { return std::abs(a - b) <= tolerance; };
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb p = image.pixel(x, y);
                // Adds one when the three channels are all near. For white and the default
                // tolerance of 24, a channel may be as low as 231.
                n += near(qRed(p), qRed(colour)) && near(qGreen(p), qGreen(colour)) && near(qBlue(p), qBlue(colour));
            }
        return n;
    }

    QWidget page;
};

struct Case {
    const char* name;
    // Makes the control as a child of the page; the caller deletes it.
    std::function<QWidget*(QWidget*)> make;
};

const Case kCases[] = {
    {"drop-down button",
     [](QWidget* page) {
         auto* button = new ComboButton(page, 1, QRect(10, 10, 100, 22));
         button->CreateDropList(page, 2);
         button->AddString(QStringLiteral("Link_Ril"));
         button->SetCurSel(0);
         return button;
     }},
    {"drop-down button with art",
     [](QWidget* page) {
         auto* button = new ComboButton(page, 1, QRect(10, 10, 100, 22));
         button->SetBitmaps(701, 702);
         button->CreateDropList(page, 2);
         button->AddString(QStringLiteral("Butter_W"));
         button->SetCurSel(0);
         return button;
     }},
    {"drop button",
     [](QWidget* page) {
         auto* button = new DropBtn(page, 1, QRect(10, 10, 100, 22));
         button->CreateDropList(page, 2);
         button->AddString(QStringLiteral("Bessel"));
         button->SetCurSel(0);
         return button;
     }},
    {"numeric edit",
     [](QWidget* page) {
         auto* edit = new NumEdit(page, 1, QRect(10, 10, 100, 20));
         edit->setText(QStringLiteral("-12.5dB"));
         return edit;
     }},
    {"radio button",
     [](QWidget* page) {
         auto* radio = new ButtonRadio(page, 1, QRect(10, 10, 100, 20));
         radio->Attach(BS_AUTORADIOBUTTON);
         radio->SetTextColor(RGB(255, 255, 255));
         radio->SetWindowText(QStringLiteral("WIFI"));
         radio->SetCheck(1);
         return radio;
     }},
    {"check box",
     [](QWidget* page) {
         auto* box = new ButtonRadio(page, 1, QRect(10, 10, 100, 20));
         box->Attach(BS_AUTOCHECKBOX);
         box->SetTextColor(RGB(255, 255, 255));
         box->SetWindowText(QStringLiteral("Lock"));
         return box;
     }},
    {"step button",
     [](QWidget* page) {
         auto* step = new SpinBtn(page, 1, QRect(10, 10, 60, 24));
         step->SetText(QStringLiteral("12"));
         return step;
     }},
    {"spin",
     [](QWidget* page) { return new NumSpin(page, 1, QRect(10, 10, 16, 24)); }},
};

TEST_F(DisabledParentLookTest, APagesDisabledStateChangesNoPixelOfAControl)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Deleted at the end of the pass, which also takes the control off the page. Left there,
        // it would show in the next case's pictures at much the same place.
        std::unique_ptr<QWidget> control(c.make(&page));
        const QImage enabled = Shot();
        page.setEnabled(false);
        // Qt passes the page's state on to its children, so the control really reports itself
        // disabled here. Painting that went by isEnabled alone would turn grey and fail the next
        // check.
        ASSERT_FALSE(control->isEnabled());
        EXPECT_EQ(Shot(), enabled) << "greyed by its page";
        page.setEnabled(true);
        // With the page enabled again, this marks the control disabled in its own right; that mark
        // survives the page's state changes below.
        control->setEnabled(false);
        EXPECT_NE(Shot(), enabled) << "its own disabled look";
        // Disabled itself on a disabled page: still its own disabled look.
        const QImage own = Shot();
        page.setEnabled(false);
        EXPECT_EQ(Shot(), own);
        page.setEnabled(true);
        control->setEnabled(true);
        EXPECT_EQ(Shot(), enabled) << "enabled again";
    }
}

TEST_F(DisabledParentLookTest, TheDropDownButtonsFlatFaceIsItsOwnDisabledLook)
{
    const QRgb face = qx::ToQColor(qx::GetSysColor(COLOR_BTNFACE)).rgb();
    // Declared later than the fixture's page and so destroyed before it, which takes it off the
    // page; the page does not delete it a second time.
    ComboButton button(&page, 1, QRect(10, 10, 100, 22));
    button.SetBitmaps(701, 702);
    button.CreateDropList(&page, 2);
    button.AddString(QStringLiteral("Link_Ril"));
    button.SetCurSel(0);
    page.setEnabled(false);
    // A tolerance of 0 counts exact matches, which is enough for a flat fill and leaves out near
    // misses from smoothed text.
    EXPECT_EQ(CountOf(Shot(), face, 0), 0) << "no flat face on a disabled page";
    page.setEnabled(true);
    button.setEnabled(false);
    // More than half of the button's 100 x 22 pixels, that is over 1100, must have the face
    // colour; the caption may cover some of the rest.
    EXPECT_GT(CountOf(Shot(), face, 0), 100 * 22 / 2);
}

TEST_F(DisabledParentLookTest, ANumericEditsTextStaysWhiteOnADisabledPage)
{
    const QRgb grey = qx::ToQColor(qx::GetSysColor(COLOR_GRAYTEXT)).rgb();
    NumEdit edit(&page, 1, QRect(10, 10, 100, 20));
    edit.setText(QStringLiteral("888"));
    const int white = CountOf(Shot(), qRgb(255, 255, 255));
    // Without some white to start with, the equality below would hold even for an edit that draws
    // no text.
    ASSERT_GT(white, 5);
    page.setEnabled(false);
    EXPECT_EQ(CountOf(Shot(), qRgb(255, 255, 255)), white);
    EXPECT_EQ(CountOf(Shot(), grey), 0);
    page.setEnabled(true);
    edit.setEnabled(false);
    EXPECT_GT(CountOf(Shot(), grey), 5) << "an edit disabled itself is grey";
}

} // namespace
