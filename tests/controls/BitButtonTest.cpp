/*
 * Drives BitButton widgets with synthetic mouse input and timer calls, then checks what they
 * paint, what size they take and what they tell their parent. The fixture makes three bitmaps that
 * differ in colour and size, so a single pixel or a size tells which one was chosen. Input goes
 * straight to a button, and its notices are read back from the recording host or from a small
 * parent class that reacts to the click. Timers are fired by hand through OnTimer, so the order of
 * calls in a test stands in for the passing of time.
 */
#include "ButtonsTestUtil.h"

#include "controls/BitButton.h"
#include "controls/UiThread.h"

#include <QLineEdit>
#include <string>
#include <thread>

using namespace qxtest;
using qx::button::BitLook;
using Message = qx::RecordingWnd::Message;

namespace {

// The colour expected wherever a button has no bitmap to draw.
const QColor kFace(240, 240, 240);
// These differ from each other and from kFace, so one pixel is enough to name the source of the
// paint.
const QColor kC1(200, 40, 40), kC2(40, 200, 40), kC3(40, 40, 200), kC4(200, 200, 40);

// Renders the widget and reads one pixel. The default point lies inside even the smallest art used
// here, 10 by 10, and left of the inset caption, which starts at x = 65.
QRgb At(QWidget* w, QPoint point = {1, 1})
{
    return Grab(w).pixel(point);
}

class BitButtonTest : public ButtonsTest {
protected:
    void SetUp() override
    {
        ButtonsTest::SetUp();
        // Each size is one pixel larger both ways than the one before, so a test can also tell the
        // bitmap from the button's size.
        t1 = Bitmap({44, 19}, kC1);
        t2 = Bitmap({45, 20}, kC2);
        t3 = Bitmap({46, 21}, kC3);
    }

    // Compares whole messages, so a notice with the right code but a nonzero lParam is not
    // counted.
    std::size_t CountLink(const std::vector<Message>& messages, WPARAM wParam)
    {
        return std::size_t(std::count(messages.begin(), messages.end(),
                                       Message{WM_LINKBTN_MOUSE, wParam, 0}));
    }

    // Bitmap ids made anew for each test; where a test passes 0 instead, that slot has no bitmap.
    UINT t1 = 0, t2 = 0, t3 = 0;
};

TEST_F(BitButtonTest, CheckedLooksFallBackToTheUncheckedBitmaps)
{
    BitButton button(&host, 1, QRect(10, 10, 100, 40));
    // The last three slots, for the checked looks, stay empty, so each checked look must borrow
    // its unchecked counterpart: normal t1, hover t2, pressed t3.
    button.SetBitmaps(t1, t2, t3, 0, 0, 0);
    button.SetCheck(TRUE);
    EXPECT_EQ(button.Look(), BitLook::CheckedNormal);
    EXPECT_EQ(At(&button), kC1.rgb());
    EXPECT_EQ(button.size(), QSize(44, 19));
    Move(&button, {5, 5});
    EXPECT_EQ(button.Look(), BitLook::CheckedHover);
    EXPECT_EQ(At(&button), kC2.rgb());
    Press(&button, {5, 5});
    EXPECT_EQ(button.Look(), BitLook::CheckedPressed);
    EXPECT_EQ(At(&button), kC3.rgb());
    // The size follows the look as well: pressing swaps 45 by 20 art for 46 by 21.
    EXPECT_EQ(button.size(), QSize(46, 21));
    Release(&button, {5, 5});
    EXPECT_EQ(button.GetCheck(), TRUE); // a click leaves the flag to the screen

    button.SetCheckedBitmap(Bitmap({10, 10}, kC4));
    EXPECT_EQ(At(&button), kC4.rgb());
}

TEST_F(BitButtonTest, DisabledWithoutBitmapsPaintsTheFaceAndTheInsetCaption)
{
    BitButton button(&host, 1, QRect(10, 10, 100, 40));
    button.SetWindowText(QStringLiteral("Preset"));
    button.SetDisabledTextFormat(0);
    button.SetDisabledTextOffset(65);
    button.setEnabled(false);
    EXPECT_EQ(button.Look(), BitLook::DisabledUnchecked);
    EXPECT_EQ(button.ChosenBitmap(), 0u);
    EXPECT_EQ(At(&button), kFace.rgb());
    // The offset moves only the left edge: of the 100 pixels of width, 65 to 100 remain for the
    // caption. A format of 0 still comes out vertically centred on a single line.
    EXPECT_EQ(button.Caption(), (qx::button::CaptionPlace{CRect(65, 0, 100, 40),
                                                          DT_LEFT | DT_VCENTER | DT_SINGLELINE}));
    // Disabled bitmaps, checked or not.
    button.SetDisabledBitmaps(t2, t3);
    EXPECT_EQ(At(&button), kC2.rgb());
    // The second disabled bitmap belongs to the checked state, so the flag alone switches the art.
    button.SetCheck(TRUE);
    EXPECT_EQ(At(&button), kC3.rgb());
}

TEST_F(BitButtonTest, SizeFollowsTheArtAndUnknownArtKeepsIt)
{
    BitButton button(&host, 1, QRect(10, 10, 100, 40));
    button.SetBitmaps(t1, t1, t1, 0, 0, 0);
    ProcessEvents();
    // The position stays at (10, 10); only the 100 by 40 size gives way to that of the art.
    EXPECT_EQ(button.geometry(), QRect(10, 10, 44, 19));

    // Must exist before SetBitmaps, or a warning given during that call would be missed. Three
    // slots, a hover and a paint with the same unknown id must add up to one warning.
    WarningCounter warnings;
    BitButton unknown(&host, 2, QRect(10, 60, 100, 40));
    unknown.SetBitmaps(kUnknownArt, kUnknownArt, kUnknownArt, 0, 0, 0);
    Move(&unknown, {5, 5}); // the hover look has the same id: no second look-up
    EXPECT_EQ(At(&unknown), kFace.rgb());
    ProcessEvents();
    EXPECT_EQ(unknown.geometry(), QRect(10, 60, 100, 40));
    EXPECT_EQ(warnings.count(), 1);
}

TEST_F(BitButtonTest, SettingTheSameCheckStillRepaints)
{
    BitButton button(&host, 1, QRect(10, 10, 50, 20));
    button.SetBitmaps(t1, t2, t3, 0, 0, 0);
    ShowHost();
    // Attached after the host is shown, so the paints of showing it are not counted. The flag is
    // already FALSE, which means the call below changes no state and must repaint all the same.
    PaintCounter paints(&button);
    button.SetCheck(FALSE);
    ProcessEvents();
    EXPECT_GT(paints.count, 0);
}

TEST_F(BitButtonTest, StandardKindsFromTheTemplate)
{
    // An owner-draw template is left to the system, which paints nothing here.
    BitButton ownerDraw(&host, 1, QRect(10, 10, 50, 20));
    ownerDraw.SetBitmaps(t1, t2, t3, 0, 0, 0);
    ownerDraw.Attach(BS_OWNERDRAW);
    EXPECT_EQ(ownerDraw.GetKind(), qx::button::kSystemDrawn);
    // The bitmaps were set, yet none of their colours appears.
    EXPECT_EQ(Seen(&ownerDraw, {5, 5}), qRgb(20, 20, 20));

    // Auto radio buttons check themselves, one of a parent at a time; the
    // class's own flag is apart.
    BitButton first(&host, 2, QRect(10, 40, 80, 20)), second(&host, 3, QRect(10, 60, 80, 20));
    for (BitButton* radio : {&first, &second})
        radio->Attach(BS_AUTORADIOBUTTON);
    EXPECT_EQ(first.GetKind(), qx::button::kAutoRadio);
    Press(&first, {5, 5});
    Release(&first, {5, 5});
    Press(&second, {5, 5});
    Release(&second, {5, 5});
    EXPECT_TRUE(second.isChecked());
    EXPECT_FALSE(first.isChecked());
    // The radio state that isChecked reports and the flag behind GetCheck are separate: the click
    // set the first and left the second alone.
    EXPECT_EQ(second.GetCheck(), FALSE);
    // One command for each click; the unchecking of the first radio button sends none of its own.
    EXPECT_EQ(host.Count(WM_COMMAND), 2u);
}

// A parent that flips the button's checked flag on each click, as the
// screens' toggles do.
class ToggleParent : public qx::Wnd {
public:
    // Must be set before the first click arrives, as the handler uses it directly.
    BitButton* button = nullptr;
    int clicks = 0;
    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM) override
    {
        if (msg == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
            ++clicks;
            // Runs while the click is being delivered, so a click counted twice would flip the
            // flag back and show up in GetCheck.
            button->SetCheck(!button->GetCheck());
        }
        return 0;
    }
};

TEST_F(BitButtonTest, ADoubleClickIsNotASecondClick)
{
    BitButton button(&host, 7, QRect(0, 0, 40, 20));
    ToggleParent parent;
    parent.button = &button;
    button.SetParentWnd(&parent);
    Press(&button, {5, 5});
    Release(&button, {5, 5});
    // The first click took the flag from FALSE to TRUE. This press must not count as one, so the
    // release after it has nothing to complete and the count stays at 1.
    DoubleClick(&button, {5, 5});
    EXPECT_FALSE(button.IsPressed());
    Release(&button, {5, 5});
    EXPECT_EQ(parent.clicks, 1);
    EXPECT_EQ(button.GetCheck(), TRUE);

    // An auto check box is the exception: its second press clicks again.
    BitButton box(&host, 8, QRect(0, 30, 80, 20));
    box.Attach(BS_AUTOCHECKBOX);
    EXPECT_EQ(box.GetKind(), qx::button::kSystemDrawn);
    parent.button = &box;
    box.SetParentWnd(&parent);
    Press(&box, {5, 5});
    Release(&box, {5, 5});
    EXPECT_TRUE(box.isChecked());
    DoubleClick(&box, {5, 5});
    Release(&box, {5, 5});
    // The counter carries on from the first button: 1 click there plus 2 on the box.
    EXPECT_EQ(parent.clicks, 3);
    EXPECT_FALSE(box.isChecked());
}

TEST_F(BitButtonTest, TheLookFollowsTheButtonsOwnEnabledState)
{
    QWidget panel(&host);
    panel.setGeometry(0, 0, 200, 100);
    BitButton button(&panel, 1, QRect(10, 10, 50, 20));
    button.SetBitmaps(t1, t2, t3, 0, 0, 0);
    panel.setEnabled(false);
    // Qt reports a child of a disabled parent as disabled, so a look based on isEnabled would
    // wrongly lose the bitmap here.
    EXPECT_FALSE(button.isEnabled());
    EXPECT_EQ(At(&button), kC1.rgb());
    panel.setEnabled(true);
    button.setEnabled(false);
    // Now the button itself is disabled, and with no disabled bitmaps set it falls back to the
    // plain face.
    EXPECT_EQ(At(&button), kFace.rgb());
}

// The order in which the edit lost the focus and the click arrived.
class OrderLog : public QObject, public qx::Wnd {
public:
    // Both callbacks append to this one list, which is what makes their order comparable.
    std::vector<std::string> events;
    LRESULT OnMessage(UINT msg, WPARAM, LPARAM) override
    {
        if (msg == WM_COMMAND)
            events.push_back("command");
        return 0;
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::FocusOut)
            events.push_back("edit focus-out");
        // Returning false lets the event go on to the edit, so the filter observes the focus
        // change without stopping it.
        return false;
    }
};

TEST_F(BitButtonTest, ALeftPressTakesTheFocusFirst)
{
    QLineEdit edit(&host);
    edit.setGeometry(0, 0, 80, 20);
    BitButton button(&host, 3, QRect(100, 0, 40, 20));
    OrderLog log;
    button.SetParentWnd(&log);
    // A widget has the keyboard focus only in an active window, so without this the focus checks
    // below would mean nothing.
    ASSERT_TRUE(ShowActive(&host));
    edit.setFocus();
    ASSERT_TRUE(edit.hasFocus());
    edit.installEventFilter(&log);

    // A right click neither takes the focus from the edit nor sends a command.
    SendMouse(&button, QEvent::MouseButtonPress, {5, 5}, Qt::RightButton, Qt::RightButton);
    SendMouse(&button, QEvent::MouseButtonRelease, {5, 5}, Qt::RightButton, Qt::NoButton);
    EXPECT_TRUE(edit.hasFocus());
    EXPECT_TRUE(log.events.empty());

    Press(&button, {5, 5});
    Release(&button, {5, 5});
    EXPECT_TRUE(button.hasFocus());
    // The edit has lost the focus before the command arrives, so whatever an edit does on
    // focus-out is done by the time the click is handled.
    EXPECT_EQ(log.events, (std::vector<std::string>{"edit focus-out", "command"}));
}

TEST_F(BitButtonTest, LinkButtonTellsAClickAfterItsTimer)
{
    BitButton button(&host, BitButton::kGroupButtonId, QRect(0, 0, 40, 20));
    Press(&button, {5, 5});
    Release(&button, {5, 5});
    // A single click is held back, since a second press may still turn it into a double click.
    EXPECT_EQ(CountLink(Messages(), WM_LBUTTONDOWN), 0u);
    EXPECT_EQ(button.TimerElapse(BitButton::kClickTimer), 210u);
    // Fired by hand instead of waiting the 210 ms.
    button.OnTimer(BitButton::kClickTimer);
    const auto messages = Messages();
    EXPECT_EQ(CountLink(messages, WM_LBUTTONDOWN), 1u);
    // Counts the notice with whatever code it carries, so an extra one of another kind would fail
    // too.
    EXPECT_EQ(std::count_if(messages.begin(), messages.end(),
                            [](const Message& m) { return m.msg == WM_LINKBTN_MOUSE; }),
              1);
    EXPECT_FALSE(button.HasTimer(BitButton::kClickTimer));
    EXPECT_EQ(button.GetCheck(), FALSE);
}

TEST_F(BitButtonTest, LinkButtonTellsAQuickDoubleClickOnly)
{
    BitButton button(&host, BitButton::kGroupButtonId, QRect(0, 0, 40, 20));
    button.SetCheck(TRUE);
    Press(&button, {5, 5});
    Release(&button, {5, 5});
    // Arrives while the click timer is still pending. It cancels the timer, so the single click is
    // never told and only the double click is.
    DoubleClick(&button, {5, 5});
    Release(&button, {5, 5});
    const auto messages = Messages();
    EXPECT_EQ(CountLink(messages, WM_LBUTTONDBLCLK), 1u);
    EXPECT_EQ(CountLink(messages, WM_LBUTTONDOWN), 0u);
    EXPECT_FALSE(button.HasTimer(BitButton::kClickTimer));
    EXPECT_EQ(button.GetCheck(), TRUE);
}

TEST_F(BitButtonTest, LinkButtonTellsARightPressAtOnce)
{
    BitButton button(&host, BitButton::kGroupButtonId, QRect(0, 0, 40, 20));
    SendMouse(&button, QEvent::MouseButtonPress, {5, 5}, Qt::RightButton, Qt::RightButton);
    SendMouse(&button, QEvent::MouseButtonRelease, {5, 5}, Qt::RightButton, Qt::NoButton);
    // The whole list is compared: no command goes out, and there is no timer to wait for.
    EXPECT_EQ(Messages(), (std::vector<Message>{{WM_LINKBTN_MOUSE, WM_RBUTTONDOWN, 0}}));
    EXPECT_FALSE(button.HasTimer(BitButton::kClickTimer));
    EXPECT_EQ(button.GetCheck(), FALSE);
}

TEST_F(BitButtonTest, OtherButtonsTellNothingOfTheirClicks)
{
    BitButton button(&host, 2833, QRect(0, 0, 40, 20));
    Press(&button, {5, 5});
    Release(&button, {5, 5});
    DoubleClick(&button, {5, 5});
    Release(&button, {5, 5});
    SendMouse(&button, QEvent::MouseButtonPress, {5, 5}, Qt::RightButton, Qt::RightButton);
    // With no click pending, a timer call must stay without effect.
    button.OnTimer(BitButton::kClickTimer);
    EXPECT_FALSE(button.HasTimer(BitButton::kClickTimer));
    // Two presses and a right click leave just one command, with the id and the notification code
    // packed in wParam and the button in lParam.
    EXPECT_EQ(Messages(), (std::vector<Message>{{WM_COMMAND, MAKEWPARAM(2833, BN_CLICKED),
                                                 qx::ToLParam(&button)}}));
}

class HoverPartnersTest : public BitButtonTest {
protected:
    void SetUp() override
    {
        BitButtonTest::SetUp();
        auto make = [this] {
            // Owned by the host as its Qt parent; a test may still delete one early, which takes
            // it off the host's list of children.
            auto* button = new BitButton(&host);
            button->SetBitmaps(t1, t2, t3, 0, 0, 0);
            return button;
        };
        a = make();
        b1 = make();
        c = make();
        a->SetHoverPartnerButtons(b1, c);
    }

    // Asks for both the reported look and the painted colour, so a look that changes without its
    // art fails.
    bool Hovered(BitButton* b) { return b->Look() == BitLook::Hover && At(b) == kC2.rgb(); }
    bool Plain(BitButton* b) { return b->Look() == BitLook::Normal && At(b) == kC1.rgb(); }

    BitButton* a = nullptr;
    BitButton* b1 = nullptr;
    BitButton* c = nullptr;
};

TEST_F(HoverPartnersTest, EnteringAnUncheckedButtonLightsItsHoverPartners)
{
    Enter(a, {2, 2});
    EXPECT_TRUE(Hovered(b1));
    EXPECT_TRUE(Hovered(c));
    Leave(a);
    EXPECT_TRUE(Plain(b1));
    EXPECT_TRUE(Plain(c));

    a->SetCheck(TRUE);
    // A checked button leaves its partners alone when the pointer enters.
    Enter(a, {2, 2});
    EXPECT_TRUE(Plain(b1));
    Leave(a);

    a->SetCheck(FALSE);
    Enter(a, {2, 2});
    EXPECT_TRUE(Hovered(b1));
    a->SetCheck(FALSE); // unchecking takes the look off the linked buttons
    EXPECT_TRUE(Plain(b1));
    EXPECT_TRUE(Plain(c));
}

TEST_F(HoverPartnersTest, ADestroyedHoverPartnerIsForgotten)
{
    delete b1;
    Enter(a, {2, 2});
    EXPECT_TRUE(Hovered(c));
    Leave(a);
    // Unchecking reaches for the partners too, so this pair of calls checks that path after the
    // deletion as well as the hover path above.
    a->SetCheck(TRUE);
    a->SetCheck(FALSE);
    EXPECT_TRUE(Plain(c));
}

TEST_F(HoverPartnersTest, HidingForgetsTheHoverPartners)
{
    a->ShowWindow(SW_HIDE);
    EXPECT_TRUE(a->isHidden());
    a->ShowWindow(SW_SHOW);
    EXPECT_FALSE(a->isHidden());
    // Showing the button again does not bring the partners back; they would have to be set anew.
    Enter(a, {2, 2});
    EXPECT_TRUE(Plain(b1));
}

TEST_F(BitButtonTest, HoverNoticesGoOutAtOnceForEachNewPoint)
{
    BitButton button(&host, 9, QRect(0, 0, 40, 20));
    Move(&button, {5, 5}); // notices are off
    button.SetNotifyMouseMove(TRUE);
    Move(&button, {5, 5});
    Move(&button, {5, 5});
    Move(&button, {6, 5});
    Move(&button, {7, 5}, Qt::LeftButton);
    // Sent, not posted: they are there before any event processing.
    EXPECT_EQ(host.Take(), (std::vector<Message>{{WM_CTRL_HOVER, 0, 9},
                                                 {WM_CTRL_HOVER, 0, 9},
                                                 {WM_CTRL_HOVER, MK_LBUTTON, 9}}));
}

TEST_F(BitButtonTest, ASetterFromAWorkerThreadIsRefused)
{
    BitButton button(&host, 1, QRect(0, 0, 40, 20));
    std::vector<std::string> reports;
    qx::SetWrongThreadReporter([&](const char* where) { reports.push_back(where); });
    std::thread worker([&] { button.SetCheck(TRUE); });
    // Joined before the reports are read, since the reporter may fill the vector from the worker
    // thread.
    worker.join();
    // The reporter refers to the local vector, so it is taken off before the test ends.
    qx::SetWrongThreadReporter({});
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("SetCheck"), std::string::npos);
    // The call is not just reported but has no effect.
    EXPECT_EQ(button.GetCheck(), FALSE);
}

} // namespace
