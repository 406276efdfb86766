/*
 * Tests the skinned button: its shape cut by a mask bitmap, its fallback pictures, its caption
 * colour, its check and radio behaviour, and its repeat while held. Radio buttons under one parent
 * clear each other through posted notices, so those tests decide with DispatchPostedMessages when
 * the notices arrive. Hold ticks are made by calling OnTimer directly.
 */
#include "ButtonsTestUtil.h"

#include "controls/xSkinButton.h"

using namespace qxtest;
using Message = qx::RecordingWnd::Message;

namespace {

const QColor kNormal(200, 40, 40), kPressed(40, 40, 200);

class SkinButtonTest : public ButtonsTest {
protected:
    // A mask that is white outside a black square in its middle.
    UINT SquareMask(QSize size, QRect square)
    {
        // This first call is there to obtain an id; registering the same id again puts the drawn
        // mask in its place. The lambda copies the size and square because it may run after this
        // function has returned.
        const int id = int(Bitmap(size, Qt::white));
        qx::RegisterBitmap(id, size, [size, square] {
            QImage image(size, QImage::Format_RGB32);
            image.fill(Qt::white);
            QPainter(&image).fillRect(square, Qt::black);
            return image;
        });
        return UINT(id);
    }
};

TEST_F(SkinButtonTest, TheMaskShapesTheButton)
{
    CxSkinButton button(&host, 1, QRect(10, 10, 100, 100));
    ShowHost();
    const UINT mask = SquareMask({30, 20}, QRect(10, 5, 10, 10));
    button.SetSkin(Bitmap({40, 40}, kNormal), 0, 0, 0, 0, mask);
    // The button takes the mask's size, not the 40 x 40 of the picture. The black square covers x
    // 10 to 19 and y 5 to 14, so (15, 10) is kept, while (9, 10), one pixel to its left, is cut
    // away and lets the host show through.
    EXPECT_EQ(button.size(), QSize(30, 20));
    EXPECT_FALSE(button.mask().contains(QPoint(0, 0)));
    EXPECT_FALSE(button.mask().contains(QPoint(9, 10)));
    EXPECT_TRUE(button.mask().contains(QPoint(15, 10)));
    EXPECT_EQ(Seen(&button, {2, 2}), qRgb(20, 20, 20));
    EXPECT_EQ(Seen(&button, {15, 10}), kNormal.rgb());

    // Stretched, the mask follows the button's size.
    button.SetSkin(Bitmap({40, 40}, kNormal), 0, 0, 0, 0, mask, CxSkinButton::kDrawStretch);
    // Twice the mask's size moves the square to x 20 to 39 and y 10 to 29, so (30, 20) is inside.
    button.resize(60, 40);
    EXPECT_EQ(button.size(), QSize(60, 40));
    EXPECT_TRUE(button.mask().contains(QPoint(30, 20)));
    EXPECT_FALSE(button.mask().contains(QPoint(2, 2)));
    EXPECT_EQ(Seen(&button, {30, 20}), kNormal.rgb());
}

TEST_F(SkinButtonTest, LooksFallBackToNormal)
{
    CxSkinButton button(&host, 1, QRect(0, 0, 30, 20));
    button.SetSkin(Bitmap({30, 20}, kNormal), Bitmap({30, 20}, kPressed), 0, 0, 0, 0);
    Enter(&button, {3, 3});
    // The look is still Hover when no hover picture was given; only the picture falls back to the
    // normal one.
    EXPECT_EQ(button.Look(), qx::button::SkinLook::Hover);
    EXPECT_EQ(Grab(&button).pixel(3, 3), kNormal.rgb());
    Press(&button, {3, 3});
    EXPECT_EQ(Grab(&button).pixel(3, 3), kPressed.rgb());
    Release(&button, {3, 3});
}

TEST_F(SkinButtonTest, TheCaptionTurnsRedUnderTheMouse)
{
    CxSkinButton button(&host, 1, QRect(0, 0, 80, 30));
    button.SetWindowText(QStringLiteral("Start"));
    EXPECT_EQ(button.PaintTextColor(), COLORREF(0));
    Enter(&button, {3, 3});
    EXPECT_EQ(button.PaintTextColor(), COLORREF(255));
    Leave(&button);
    EXPECT_EQ(button.PaintTextColor(), COLORREF(0));
    // Pressed after the pointer has left, so the red does not depend on a hover that came first.
    Press(&button, {3, 3});
    EXPECT_EQ(button.PaintTextColor(), COLORREF(255));
    EXPECT_EQ(button.GetCaptionFont().family(), QStringLiteral("Arial"));
}

TEST_F(SkinButtonTest, RadioButtonsClearEachOther)
{
    CxSkinButton a(&host, 1, QRect(0, 0, 80, 30)), b(&host, 2, QRect(0, 40, 80, 30));
    CxSkinButton push(&host, 3, QRect(0, 80, 80, 30));
    a.Attach(BS_AUTORADIOBUTTON);
    b.Attach(BS_RADIOBUTTON);
    push.SetCheck(1);
    b.SetCheck(1);
    // Delivers the notice of the check on b now. Left in the queue, it would arrive after the
    // click on a and mix with that click's own notice.
    qx::DispatchPostedMessages();
    Press(&a, {3, 3});
    Release(&a, {3, 3});
    EXPECT_EQ(a.GetCheck(), 1);
    EXPECT_EQ(b.GetCheck(), 1); // the notice is posted
    EXPECT_EQ(host.Count(WM_COMMAND), 1u);
    qx::DispatchPostedMessages();
    EXPECT_EQ(b.GetCheck(), 0);
    EXPECT_EQ(a.GetCheck(), 1);
    EXPECT_EQ(push.GetCheck(), 1); // not a radio button

    // Checks made one after the other before any notice arrives: the last stays.
    b.SetCheck(1);
    a.SetCheck(1);
    // Two notices are waiting, one from each check. The earlier one, from b, must not clear a,
    // which was checked later.
    qx::DispatchPostedMessages();
    EXPECT_EQ(a.GetCheck(), 1);
    EXPECT_EQ(b.GetCheck(), 0);

    CxSkinButton box(&host, 4, QRect(0, 120, 80, 30));
    box.Attach(BS_AUTOCHECKBOX);
    Key(&box, Qt::Key_Space);
    EXPECT_EQ(box.GetCheck(), 1);
    Key(&box, Qt::Key_Space);
    EXPECT_EQ(box.GetCheck(), 0);
    // One click on a and two key presses on the box: setting a check from code sends no command.
    EXPECT_EQ(host.Count(WM_COMMAND), 3u);
}

TEST_F(SkinButtonTest, HoldRepeat)
{
    CxSkinButton button(&host, 11, QRect(0, 0, 80, 30));
    ShowHost();
    button.SetHoldRepeat(TRUE, 7);
    Press(&button, {3, 3});
    EXPECT_EQ(button.TimerElapse(CxSkinButton::kHoldTimer), 200u);
    button.OnTimer(CxSkinButton::kHoldTimer);
    // The last field is the value given to SetHoldRepeat and not a tick count.
    EXPECT_EQ(Messages(WM_SKINBTN_REPEAT), (std::vector<Message>{{WM_SKINBTN_REPEAT, 11, 7}}));
    Release(&button, {3, 3});
    EXPECT_FALSE(button.HasTimer(CxSkinButton::kHoldTimer));

    Press(&button, {3, 3});
    // Hiding the button ends the hold without a release.
    button.hide();
    EXPECT_FALSE(button.HasTimer(CxSkinButton::kHoldTimer));
}

} // namespace
