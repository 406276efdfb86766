/*
 * Clicks radio buttons and check boxes with synthetic mouse events and checks their state, the
 * commands the parent receives and the pixels on screen. Buttons are built on the fixture's host
 * and given a style by Attach before input reaches them. Commands pile up in the host until Take
 * empties it, so message counts run on through a test.
 */
#include "ButtonsTestUtil.h"

#include "controls/ButtonRadio.h"

using namespace qxtest;

namespace {

using ButtonRadioTest = ButtonsTest;

TEST_F(ButtonRadioTest, TheParentShowsBehindTheText)
{
    ButtonRadio radio(&host, 1798, QRect(10, 10, 120, 20));
    radio.Attach(BS_AUTORADIOBUTTON);
    radio.SetWindowText(QStringLiteral("USB"));
    EXPECT_EQ(radio.GetTextColor(), 0u);
    EXPECT_EQ(radio.PaintTextColor(), 0u);
    // Point (110, 10) of the button is (120, 20) of the host, whose default fill is 20, 20, 20.
    EXPECT_EQ(Seen(&radio, {110, 10}), qRgb(20, 20, 20)); // right of the text
    radio.SetTextColor(RGB(255, 0, 0));
    EXPECT_EQ(radio.PaintTextColor(), RGB(255, 0, 0));
}

TEST_F(ButtonRadioTest, AutoRadiosAreExclusive)
{
    ButtonRadio usb(&host, 1798, QRect(10, 10, 80, 20));
    ButtonRadio net(&host, 1880, QRect(10, 30, 80, 20));
    usb.Attach(BS_AUTORADIOBUTTON);
    net.Attach(BS_AUTORADIOBUTTON);
    Press(&usb, {5, 5});
    Release(&usb, {5, 5});
    EXPECT_EQ(usb.GetCheck(), 1);
    Press(&net, {5, 5});
    Release(&net, {5, 5});
    EXPECT_EQ(net.GetCheck(), 1);
    EXPECT_EQ(usb.GetCheck(), 0);
    // Two clicks, two commands: clearing usb through net's click adds none.
    EXPECT_EQ(host.Count(WM_COMMAND), 2u);

    // The check message sets one button alone, either way.
    usb.SetCheck(1);
    EXPECT_EQ(net.GetCheck(), 1);
    net.SetCheck(0);
    EXPECT_EQ(net.GetCheck(), 0);
}

TEST_F(ButtonRadioTest, OtherKindsOnlyReportTheClick)
{
    ButtonRadio radio(&host, 1, QRect(10, 10, 80, 20));
    radio.Attach(BS_RADIOBUTTON);
    Press(&radio, {5, 5});
    Release(&radio, {5, 5});
    EXPECT_EQ(radio.GetCheck(), 0);
    EXPECT_EQ(host.Count(WM_COMMAND), 1u);
    radio.SetCheck(1);
    EXPECT_EQ(radio.GetCheck(), 1);
}

TEST_F(ButtonRadioTest, DoubleClicks)
{
    // A check box takes the second press of a double click as a click; a radio
    // button does not.
    ButtonRadio box(&host, 1, QRect(10, 10, 80, 20));
    box.Attach(BS_AUTOCHECKBOX);
    EXPECT_EQ(box.GetForm(), qx::button::Form::CheckBox);
    Press(&box, {5, 5});
    Release(&box, {5, 5});
    DoubleClick(&box, {5, 5});
    Release(&box, {5, 5});
    // The first click checks the box and the double click clears it again.
    EXPECT_EQ(box.GetCheck(), 0);
    EXPECT_EQ(host.Count(WM_COMMAND), 2u);

    ButtonRadio radio(&host, 2, QRect(10, 30, 80, 20));
    radio.Attach(BS_AUTORADIOBUTTON);
    // Drops the box's two commands so that the count below covers the radio button alone.
    host.Take();
    Press(&radio, {5, 5});
    Release(&radio, {5, 5});
    DoubleClick(&radio, {5, 5});
    Release(&radio, {5, 5});
    EXPECT_EQ(radio.GetCheck(), 1);
    EXPECT_EQ(host.Count(WM_COMMAND), 1u);
}

} // namespace
