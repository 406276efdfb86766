/*
 * Drives a picture button that has two states through painting, hovering, clicking, holding and
 * being disabled. SetBitmaps takes the normal, hover and pressed pictures of state 1 and then the
 * same three of state 0, and the button takes on the size of the picture it shows. Tests tell the
 * chosen picture by colour and size, and read the notices that arrive at the host window. Holds
 * are tested by calling OnTimer directly, so no test waits for a real tick.
 */
#include "ButtonsTestUtil.h"

#include "controls/TwoStateButton.h"

using namespace qxtest;
using Message = qx::RecordingWnd::Message;

namespace {

// One pixel is enough to tell which of the three pictures was drawn.
const QColor kC1(200, 40, 40), kC2(40, 200, 40), kC3(40, 40, 200);

class TwoStateButtonTest : public ButtonsTest {
protected:
    void SetUp() override
    {
        ButtonsTest::SetUp();
        // The sizes differ by one pixel as well, so the button's size also tells which picture it
        // took. The base SetUp has to run before the bitmaps are made.
        t1 = Bitmap({80, 25}, kC1);
        t2 = Bitmap({81, 26}, kC2);
        t3 = Bitmap({82, 27}, kC3);
    }

    UINT t1 = 0, t2 = 0, t3 = 0;
};

TEST_F(TwoStateButtonTest, StateZeroWithoutBitmapsShowsTheParentThenKeepsTheLastPicture)
{
    TwoStateButton button(&host, 1413, QRect(10, 10, 100, 30));
    ShowHost();
    PaintCounter paints(&button);
    // State 0 has no pictures and none was shown before, so the host's ground is seen through the
    // button and the size it was created with stays.
    button.SetState(0);
    button.SetBitmaps(t1, t2, t3, 0, 0, 0);
    EXPECT_EQ(Seen(&button, {5, 5}), qRgb(20, 20, 20));
    EXPECT_EQ(button.size(), QSize(100, 30));

    const int before = paints.count;
    button.SetState(1);
    EXPECT_GT(paints.count, before); // drawn at once, before any event processing
    EXPECT_EQ(Seen(&button, {5, 5}), kC1.rgb());
    EXPECT_EQ(button.size(), QSize(80, 25));

    // The state does change to 0, but with no picture for it the button keeps both the picture and
    // the size of state 1.
    button.SetState(0);
    EXPECT_EQ(button.GetState(), 0);
    EXPECT_EQ(Seen(&button, {5, 5}), kC1.rgb());
}

TEST_F(TwoStateButtonTest, NoHoverBitmapSuppressesThePressedLook)
{
    TwoStateButton button(&host, 1, QRect(0, 0, 100, 30));
    button.SetBitmaps(t1, 0, t3, 0, 0, 0);
    Enter(&button, {3, 3});
    Press(&button, {3, 3});
    // The pressed picture t3 was given, yet nothing is chosen while the button is held, because
    // the hover picture is missing. The normal picture stays on show.
    EXPECT_EQ(button.ChosenBitmap(), 0u);
    EXPECT_EQ(Grab(&button).pixel(3, 3), kC1.rgb());
    EXPECT_EQ(button.size(), QSize(80, 25));
    Release(&button, {3, 3});
}

TEST_F(TwoStateButtonTest, HoverAndPressedLooks)
{
    TwoStateButton button(&host, 1, QRect(0, 0, 100, 30));
    button.SetBitmaps(t1, t2, t3, 0, 0, 0);
    Enter(&button, {3, 3});
    EXPECT_EQ(Grab(&button).pixel(3, 3), kC2.rgb());
    // The pointer is still inside, so the pressed look has to win over the hover look.
    Press(&button, {3, 3});
    EXPECT_EQ(Grab(&button).pixel(3, 3), kC3.rgb());
    Release(&button, {3, 3});
    Leave(&button);
    EXPECT_EQ(Grab(&button).pixel(3, 3), kC1.rgb());
}

TEST_F(TwoStateButtonTest, OneHoverNoticePerEntry)
{
    TwoStateButton button(&host, 5320, QRect(0, 0, 100, 30));
    button.SetNotifyMouseMove(TRUE);
    Enter(&button, {3, 3});
    Move(&button, {4, 4});
    Move(&button, {5, 5});
    // The first point entered gives the one notice, with the control's id in the last field; the
    // moves inside add none. What Take returns is gone afterwards, so the next check sees later
    // notices only.
    EXPECT_EQ(host.Take(), (std::vector<Message>{{WM_CTRL_HOVER, 0, 5320}}));
    Leave(&button);
    // The point of the last notice is remembered across a leave: entering again at (3, 3) is
    // silent, entering at (2, 2) is not.
    Enter(&button, {3, 3}); // the point of the last notice
    EXPECT_TRUE(host.Take().empty());
    Leave(&button);
    Enter(&button, {2, 2});
    EXPECT_EQ(host.Take(), (std::vector<Message>{{WM_CTRL_HOVER, 0, 5320}}));
}

TEST_F(TwoStateButtonTest, TakesTheSizeOfItsBitmapAtOnce)
{
    TwoStateButton button(&host, 1, QRect(10, 10, 100, 30));
    button.SetBitmaps(t1, t1, t1, 0, 0, 0);
    // No events are processed in between, so the new size must come from SetBitmaps itself. The
    // position stays, and (79, 24) is the last pixel of the 80 x 25 picture.
    EXPECT_EQ(button.geometry(), QRect(10, 10, 80, 25));
    EXPECT_EQ(Grab(&button).pixel(79, 24), kC1.rgb());
}

TEST_F(TwoStateButtonTest, AClickLeavesTheStateToTheScreen)
{
    TwoStateButton button(&host, 8801, QRect(0, 0, 100, 30));
    button.SetBitmaps(t1, t2, t3, 0, 0, 0);
    Press(&button, {3, 3});
    Release(&button, {3, 3});
    EXPECT_EQ(Messages(), (std::vector<Message>{{WM_COMMAND, MAKEWPARAM(8801, BN_CLICKED),
                                                 qx::ToLParam(&button)}}));
    // A click only sends the command; whoever receives it has to call SetState if the look is to
    // change.
    EXPECT_EQ(button.GetState(), 1);
}

TEST_F(TwoStateButtonTest, AutoRepeatCountsTheTicksOfAHold)
{
    TwoStateButton button(&host, 40, QRect(0, 0, 100, 30));
    button.SetAutoRepeat(TRUE);
    Press(&button, {3, 3});
    EXPECT_EQ(button.TimerElapse(TwoStateButton::kRepeatTimer), 80u);
    // Each tick sends a notice whose last field counts the ticks of this hold, starting at 1.
    // Releasing stops the timer and still sends the single click command.
    button.OnTimer(TwoStateButton::kRepeatTimer);
    button.OnTimer(TwoStateButton::kRepeatTimer);
    Release(&button, {3, 3});
    EXPECT_FALSE(button.HasTimer(TwoStateButton::kRepeatTimer));
    EXPECT_EQ(host.Count(WM_COMMAND), 1u);
    EXPECT_EQ(Messages(WM_XPBTN_REPEAT),
              (std::vector<Message>{{WM_XPBTN_REPEAT, 40, 1}, {WM_XPBTN_REPEAT, 40, 2}}));
}

TEST_F(TwoStateButtonTest, AHoldEndsWhenTheButtonGoesAway)
{
    TwoStateButton button(&host, 40, QRect(0, 0, 100, 30));
    // Must be visible: Qt sends no hide event to a widget that was never shown, so the first
    // ending would do nothing.
    ShowHost();
    button.SetAutoRepeat(TRUE);
    // Each ending comes with the step that undoes it, because the same button and host serve all
    // the rounds.
    struct Ending {
        const char* what;
        std::function<void()> end, back;
    } endings[] = {
        {"hidden", [&] { button.hide(); }, [&] { button.show(); }},
        {"disabled", [&] { button.setEnabled(false); }, [&] { button.setEnabled(true); }},
        {"parent disabled", [&] { host.setEnabled(false); }, [&] { host.setEnabled(true); }},
    };
    for (const Ending& e : endings) {
        SCOPED_TRACE(e.what);
        Press(&button, {3, 3});
        button.OnTimer(TwoStateButton::kRepeatTimer);
        // No release is sent for this first hold, so the ending alone has to stop the timer and
        // clear the pressed state.
        e.end();
        EXPECT_FALSE(button.HasTimer(TwoStateButton::kRepeatTimer));
        EXPECT_FALSE(button.IsPressed());
        e.back();
        Press(&button, {3, 3});
        button.OnTimer(TwoStateButton::kRepeatTimer);
        Release(&button, {3, 3});
        // The second hold counts from 1 again.
        EXPECT_EQ(Messages(WM_XPBTN_REPEAT),
                  (std::vector<Message>{{WM_XPBTN_REPEAT, 40, 1}, {WM_XPBTN_REPEAT, 40, 1}}));
    }
}

TEST_F(TwoStateButtonTest, AHoldEndsWhenTheFocusGoes)
{
    QWidget other(&host);
    other.setFocusPolicy(Qt::StrongFocus);
    TwoStateButton button(&host, 40, QRect(0, 0, 100, 30));
    // Qt gives the keyboard focus only within the active window, so merely showing the host would
    // not be enough.
    ASSERT_TRUE(ShowActive(&host));
    button.SetAutoRepeat(TRUE);
    Press(&button, {3, 3});
    ASSERT_TRUE(button.hasFocus());
    other.setFocus();
    EXPECT_FALSE(button.HasTimer(TwoStateButton::kRepeatTimer));
    // The tick count is cleared along with the timer, so the next hold starts afresh.
    EXPECT_EQ(button.GetRepeatCount(), 0);
}

TEST_F(TwoStateButtonTest, HoverSound)
{
    const struct {
        BOOL on;
        const char* name;
        std::vector<Sound> sounds;
    } cases[] = {
        {TRUE, "", {{qx::SoundKind::Beep, {}}}},
        {TRUE, "click", {{qx::SoundKind::Wave, QStringLiteral("IDR_WAVE1")}}},
        {TRUE, nullptr, {}},
        {FALSE, "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name ? c.name : "(none)");
        TwoStateButton button(&host, 1, QRect(0, 0, 100, 30));
        button.SetHoverSound(c.on, c.name);
        Enter(&button, {3, 3});
        Move(&button, {4, 4}); // only the entry sounds
        EXPECT_EQ(sounds, c.sounds);
        // The recorded sounds belong to the fixture and not to the button, so they are emptied
        // before the next case.
        sounds.clear();
    }
}

TEST_F(TwoStateButtonTest, DisabledAndFixedLooks)
{
    TwoStateButton button(&host, 1, QRect(0, 0, 100, 30));
    const UINT disabled1 = Bitmap({20, 10}, QColor(1, 2, 3));
    const UINT fixed0 = Bitmap({21, 10}, QColor(4, 5, 6));
    button.SetBitmaps(t1, t2, t3, t1, t2, t3);
    // The first argument is the picture seen in state 1 here, but for the fixed look below it is
    // the one seen in state 0. Take care with the order when changing either call.
    button.SetDisabledLookBitmaps(disabled1, 0);
    button.SetFixedLookBitmaps(fixed0, 0);
    // This also disables the widget itself, and FALSE enables it again.
    button.SetDisabledLook(TRUE);
    EXPECT_FALSE(button.isEnabled());
    EXPECT_EQ(Grab(&button).pixel(1, 1), qRgb(1, 2, 3));
    button.SetDisabledLook(FALSE);
    EXPECT_TRUE(button.isEnabled());
    button.SetFixedLook(TRUE);
    button.SetState(0);
    // With the fixed look on, hovering must not bring up a hover picture of its state.
    Enter(&button, {3, 3});
    EXPECT_EQ(Grab(&button).pixel(1, 1), qRgb(4, 5, 6));
}

TEST_F(TwoStateButtonTest, UnknownArtKeepsThePicture)
{
    TwoStateButton button(&host, 1, QRect(0, 0, 100, 30));
    button.SetBitmaps(t1, t2, t3, kUnknownArt, 0, 0);
    // Made after SetBitmaps, so it counts only the warnings of the two SetState calls. The second
    // call repeats the state and must not warn again.
    WarningCounter warnings;
    button.SetState(0);
    button.SetState(0);
    EXPECT_EQ(Grab(&button).pixel(1, 1), kC1.rgb());
    EXPECT_EQ(button.size(), QSize(80, 25));
    EXPECT_EQ(warnings.count(), 1);
}

} // namespace
