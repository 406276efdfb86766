/*
 * Checks a status label's solid field, its text colour and its two-phase blink. StartBlink sets
 * the timer and the first phase, each tick swaps near-white and red, and StopBlink removes the
 * timer and restores near-white. Ticks are delivered by calling OnTimer directly, so no test waits
 * for real time.
 */
#include "ButtonsTestUtil.h"

#include "controls/LinkStatusLabel.h"

using namespace qxtest;

namespace {

using ShowLinkTest = ButtonsTest;

TEST_F(ShowLinkTest, FillsItsWholeField)
{
    LinkStatusLabel link(&host, 2776, QRect(0, 0, 120, 20));
    link.SetText(QStringLiteral("Connected device"));
    const QImage image = Grab(&link);
    EXPECT_EQ(image.pixel(0, 0), qRgb(76, 76, 76));
    EXPECT_EQ(image.pixel(119, 19), qRgb(76, 76, 76));
    EXPECT_EQ(link.TextRect(), QRect(0, 0, 101, 20));
    EXPECT_EQ(link.PaintTextColor(), RGB(250, 250, 250));
}

TEST_F(ShowLinkTest, BlinksBetweenNearWhiteAndRed)
{
    LinkStatusLabel link(&host, 2776, QRect(0, 0, 120, 20));
    ShowHost();
    link.StartBlink();
    EXPECT_EQ(link.TimerElapse(LinkStatusLabel::kBlinkTimer), 1001u);
    EXPECT_EQ(link.PaintTextColor(), COLORREF(0xFAFAFA));
    link.OnTimer(LinkStatusLabel::kBlinkTimer);
    // A COLORREF keeps red in its low byte, so 255 is pure red.
    EXPECT_EQ(link.PaintTextColor(), COLORREF(255));
    link.OnTimer(LinkStatusLabel::kBlinkTimer);
    EXPECT_EQ(link.PaintTextColor(), COLORREF(0xFAFAFA));

    // Moves to the red phase first, so that stopping really has a colour to change back.
    link.OnTimer(LinkStatusLabel::kBlinkTimer);
    ASSERT_EQ(link.PaintTextColor(), COLORREF(255));
    // No events are processed between StopBlink and the count, so the paint must happen inside the
    // call.
    PaintCounter paints(&link);
    link.StopBlink();
    EXPECT_GT(paints.count, 0); // at once
    EXPECT_EQ(link.PaintTextColor(), COLORREF(0xFAFAFA));
    EXPECT_FALSE(link.HasTimer(LinkStatusLabel::kBlinkTimer));

    // Starting again begins with the first phase, whatever the last tick left.
    link.StartBlink();
    link.OnTimer(LinkStatusLabel::kBlinkTimer);
    link.StartBlink();
    EXPECT_EQ(link.PaintTextColor(), COLORREF(0xFAFAFA));
}

TEST_F(ShowLinkTest, TheLookDoesNotDependOnTheKind)
{
    LinkStatusLabel link(&host, 2776, QRect(0, 0, 120, 20));
    link.Attach(BS_AUTOCHECKBOX);
    EXPECT_EQ(link.GetKind(), qx::button::kSystemDrawn);
    // The top row at mid-width is sampled for the field colour.
    EXPECT_EQ(Grab(&link).pixel(60, 0), qRgb(76, 76, 76));
}

} // namespace
