/*
 * These tests drive one slider control by calling its handlers with synthetic presses, moves, keys
 * and wheel turns, then check its position, its pixels and the messages its parent window
 * received. A fixture builds the slider anew for each test with real bitmaps, so the pixel numbers
 * in the tests follow from the size of that art. Positions exist in two forms: the value that
 * callers set and the stored position, which grows downwards along the channel and is what the
 * messages carry. Posted messages reach the recorder only after a dispatch, so tests drain them
 * before the step they want to check.
 */
#include "ControlsTestUtil.h"

#include "controls/BitmapSlider.h"
#include "controls/UiThread.h"
#include "platform/RecordingWnd.h"
#include "platform/Resources.h"
#include "res/CoreArt.h"
#include "res/Palette.h"
#include "res/ResourceIds.h"

#include <thread>

using namespace qxtest;
using Message = qx::RecordingWnd::Message;

namespace {

constexpr int kId = 5100;

// Both messages carry the stored position, not the value: a level fader at value 600 reports 0,
// and at value 0 it reports 600.
Message Moving(int stored) { return {WM_SLIDER_MOVING, WPARAM(kId), LPARAM(stored)}; }
Message Moved(int stored) { return {WM_SLIDER_MOVED, WPARAM(kId), LPARAM(stored)}; }

// Records each highlight call in order, so a test can compare the whole sequence. As a QObject it
// also signals its own destruction, which a holder of the pointer can watch for.
class Buddy : public QObject, public ISliderBuddy {
public:
    std::vector<bool> calls;
    void SetHighlight(bool on) override { calls.push_back(on); }
};

// The band fader of the output page: channel 610 (also its active channel),
// thumb 611 with active thumb 613 keyed at pixel 0, 0, margins 3, 2, 1, 4,
// range 0..240 in scale mode 10, on a window that records its messages.
class SliderTest : public ControlsTest {
protected:
    void SetUp() override
    {
        // The base fixture is set up before any widget is made. The host owns the slider as its Qt
        // parent, so no test deletes it.
        ControlsTest::SetUp();
        host.resize(200, 200);
        slider = new BitmapSlider(&host, kId, QRect(10, 10, 1, 1));
        slider->SetParentWnd(&parent);
        // The bitmaps decide the geometry the tests rely on. A failed ASSERT here ends the set-up,
        // and the framework then skips the test body instead of running it against a slider
        // without art.
        ASSERT_TRUE(slider->SetChannelBitmap(IDB_EQ_CHANNEL, IDB_EQ_CHANNEL, FALSE));
        ASSERT_TRUE(slider->SetThumbBitmap(IDB_EQ_THUMB, IDB_EQ_THUMB_ACTIVE, TRUE,
                                           BitmapSlider::kKeyFromPixel, 0, 0));
        // The order is left, top, right, bottom. Across, 3 + 14 (thumb) + 1 fills the channel's 18
        // pixels; down, 76 - 2 - 4 - 27 (thumb) leaves 43 pixels of travel.
        slider->SetMargins(3, 2, 1, 4);
        slider->SetRange(0, 240);
        slider->SetScaleMode(10);
    }

    // A level fader: the band fader's art with range 0..600 in scale mode 0.
    void MakeLevelFader(int value)
    {
        // Range and mode come before SetPos because the value is inverted against them: with a
        // maximum of 600, the value 300 is stored as 300 and 600 as 0.
        slider->SetRange(0, 600);
        slider->SetScaleMode(0);
        slider->SetPos(value);
    }

    void Focus()
    {
        // A failed ASSERT in this helper leaves only the helper, not the calling test. The last
        // call throws away what gaining the focus posted, so the test starts with an empty record.
        ASSERT_TRUE(ShowActive(&host));
        slider->setFocus();
        ASSERT_TRUE(slider->hasFocus());
        Posted();
    }

    // The messages the slider has posted (and sent) so far.
    std::vector<Message> Posted()
    {
        // Without the dispatch, posted messages would still wait in the queue and be missing from
        // the record. Taking the record also empties it, so each call returns only what came since
        // the one before.
        qx::DispatchPostedMessages();
        return parent.Take();
    }

    QWidget host;
    qx::RecordingWnd parent;
    BitmapSlider* slider = nullptr;
};

TEST_F(SliderTest, TakesTheChannelSizeAndHandCursor)
{
    // The slider was built 1 by 1 pixel at 10, 10; loading the channel bitmap gave it the bitmap's
    // size and left its position alone.
    EXPECT_EQ(slider->size(), QSize(18, 76));
    EXPECT_EQ(slider->pos(), QPoint(10, 10));
    EXPECT_EQ(slider->cursor().shape(), Qt::BitmapCursor);
    EXPECT_EQ(slider->cursor().hotSpot(), qx::art::kHandHotspot);
}

TEST_F(SliderTest, BandFaderPixels)
{
    // Pixels are those of the thumb's centre: stored 0 is at 2 + 13 = 15 and 240 at 15 + 43 = 58.
    // Stored 120 is 21.5 pixels down, cut to 21, hence 36. The way back gives 21 * 240 / 43 = 117,
    // so converting to a pixel and back loses precision.
    EXPECT_EQ(qx::slider::Travel(slider->Geometry()), 43);
    EXPECT_EQ(slider->PosToPixel(0), 15);
    EXPECT_EQ(slider->PosToPixel(120), 36);
    EXPECT_EQ(slider->PosToPixel(240), 58);
    EXPECT_EQ(slider->PixelToPos(36), 117);
}

TEST_F(SliderTest, ValuesAreStoredInverted)
{
    // In scale mode 10 the value and the stored position add up to 320 here, not to the range
    // maximum: 200 is stored as 120, and 199 as 121. In mode 0 they add up to the maximum, 600.
    slider->SetPos(200);
    EXPECT_EQ(slider->GetStoredPos(), 120);
    EXPECT_EQ(slider->GetPos(), 200);

    MakeLevelFader(600);
    EXPECT_EQ(slider->GetStoredPos(), 0);
    EXPECT_EQ(slider->GetPos(), 600);
    EXPECT_TRUE(Posted().empty()); // setting the position posts nothing
}

TEST_F(SliderTest, SetPosDoesNotLimit)
{
    // 600 + 50 is stored as it is. Limiting belongs to the keys, the wheel and dragging, so a
    // caller of SetPos has to keep to the range itself.
    MakeLevelFader(-50);
    EXPECT_EQ(slider->GetStoredPos(), 650);
}

TEST_F(SliderTest, PressAndReleaseOnTheThumbPostsMoved)
{
    MakeLevelFader(600);
    // At stored 0 the thumb is centred on y 15 and covers rows 2 to 28, so this press grabs it
    // rather than stepping. Only the last message is compared below, as others may come before it.
    Press(slider, QPoint(9, 15));
    EXPECT_TRUE(slider->IsDragging());
    Release(slider, QPoint(9, 15));
    EXPECT_FALSE(slider->IsDragging());
    const auto messages = Posted();
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back(), Moved(0));
    EXPECT_EQ(slider->GetStoredPos(), 0);
}

TEST_F(SliderTest, HomeAndEnd)
{
    MakeLevelFader(300);
    // Home goes to the top of the channel, which is stored 0 and so the highest value. Pressing it
    // again at the top still posts, as the pair of messages below shows.
    Key(slider, Qt::Key_Home);
    EXPECT_EQ(Posted(), std::vector{Moved(0)});
    Key(slider, Qt::Key_End);
    EXPECT_EQ(Posted(), std::vector{Moved(600)});
    Key(slider, Qt::Key_Home);
    Key(slider, Qt::Key_Home);
    EXPECT_EQ(Posted(), (std::vector{Moved(0), Moved(0)}));
    EXPECT_EQ(slider->GetPos(), 600);
}

TEST_F(SliderTest, MovingKeysStepAndAreLimited)
{
    // The columns hold values, not stored positions. A page is 13 and an arrow 1; Left raises the
    // value like Up, and Right lowers it like Down. At the ends the step is cut: 595 + 13 = 608
    // becomes 600, and 5 - 13 = -8 becomes 0.
    struct Case {
        int key;
        int from;
        int to; // values, range 0..600
    } cases[] = {
        {Qt::Key_PageUp, 300, 313},   {Qt::Key_PageDown, 300, 287},
        {Qt::Key_Up, 300, 301},       {Qt::Key_Left, 300, 301},
        {Qt::Key_Down, 300, 299},     {Qt::Key_Right, 300, 299},
        {Qt::Key_PageUp, 595, 600},   {Qt::Key_PageDown, 5, 0},
        {Qt::Key_Up, 600, 600},       {Qt::Key_Down, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "key " << std::hex << c.key << std::dec << " from " << c.from);
        MakeLevelFader(c.from);
        Key(slider, c.key);
        EXPECT_EQ(slider->GetPos(), c.to);
        EXPECT_EQ(Posted(), std::vector{Moved(600 - c.to)}); // also when nothing moved
    }
}

TEST_F(SliderTest, OtherKeysPostNothing)
{
    MakeLevelFader(300);
    Key(slider, Qt::Key_A);
    EXPECT_TRUE(Posted().empty());
    EXPECT_EQ(slider->GetPos(), 300);
}

TEST_F(SliderTest, ClickBelowTheThumbMakesOneStep)
{
    slider->SetPos(200); // stored 120, thumb centre at y 36
    // Taking the focus posts a message of its own. Doing it before the press, and draining it,
    // allows the exact comparisons that follow.
    Focus();

    // The thumb covers rows 23 to 49, so y 60 is on the channel below it: the press steps by one
    // towards the pointer and starts no drag.
    Press(slider, QPoint(9, 60));
    EXPECT_EQ(slider->GetStoredPos(), 121);
    EXPECT_FALSE(slider->IsDragging());
    EXPECT_TRUE(Posted().empty());

    // The timer handler is called by hand, so the test need not wait for a real timer. It posts
    // only when the position differs from the one last reported, so the second call stays silent.
    slider->OnTimer(BitmapSlider::kDragTimer);
    EXPECT_EQ(Posted(), std::vector{Moving(121)});
    slider->OnTimer(BitmapSlider::kDragTimer); // nothing moved since
    EXPECT_TRUE(Posted().empty());

    // The button is still down, but the press did not grab the thumb, so moving the pointer
    // changes nothing. The release still posts the final position.
    Move(slider, QPoint(9, 70), Qt::LeftButton);
    EXPECT_EQ(slider->GetStoredPos(), 121);

    Release(slider, QPoint(9, 70));
    EXPECT_EQ(Posted(), std::vector{Moved(121)});
    EXPECT_EQ(slider->GetPos(), 199);
}

TEST_F(SliderTest, ClickAboveTheThumbStepsUp)
{
    slider->SetPos(200);
    Press(slider, QPoint(9, 5));
    Release(slider, QPoint(9, 5));
    EXPECT_EQ(slider->GetStoredPos(), 119);
}

TEST_F(SliderTest, DoubleClickMakesOneStepOnly)
{
    slider->SetPos(200);
    // This is the order in which Qt delivers a double click: press, release, double click,
    // release. The first press makes the step and the double click adds none, but each release
    // posts, hence two messages with the same 121.
    Press(slider, QPoint(9, 60));
    Release(slider, QPoint(9, 60));
    DoubleClick(slider, QPoint(9, 60));
    EXPECT_FALSE(slider->IsDragging());
    Release(slider, QPoint(9, 60));
    EXPECT_EQ(slider->GetStoredPos(), 121);
    auto messages = Posted();
    std::erase_if(messages, [](const Message& m) { return m.msg != WM_SLIDER_MOVED; });
    EXPECT_EQ(messages, (std::vector{Moved(121), Moved(121)}));
}

TEST_F(SliderTest, DraggingFollowsThePointerWithinTheTravel)
{
    slider->SetPos(200); // thumb centre 36
    Press(slider, QPoint(9, 40)); // grabs the thumb 4 px below its centre
    ASSERT_TRUE(slider->IsDragging());
    // The 4 pixels between pointer and centre at the press are kept during the drag: 51 - 4 = 47.
    // Without that offset the thumb would jump under the pointer at the first move.
    Move(slider, QPoint(9, 51), Qt::LeftButton); // centre 47
    EXPECT_EQ(slider->GetStoredPos(), slider->PixelToPos(47));
    slider->OnTimer(BitmapSlider::kDragTimer);
    EXPECT_EQ(Posted().back(), Moving(slider->PixelToPos(47)));

    Move(slider, QPoint(9, -100), Qt::LeftButton); // past the top
    EXPECT_EQ(slider->GetStoredPos(), 0);
    EXPECT_EQ(slider->PosToPixel(slider->GetStoredPos()), 15);
    Move(slider, QPoint(9, 400), Qt::LeftButton); // past the bottom
    EXPECT_EQ(slider->GetStoredPos(), 240);
    Release(slider, QPoint(9, 400));
    EXPECT_EQ(Posted().back(), Moved(240));
}

TEST_F(SliderTest, FocusHighlightsTheBuddyAndPostsMoving)
{
    Buddy buddy;
    slider->SetBuddyEdit(&buddy);
    slider->SetPos(200);
    // A second widget that can hold the focus, so that the slider can gain and lose it. It is
    // destroyed before the host, which Qt allows for a child on the stack.
    QWidget other(&host);
    other.setFocusPolicy(Qt::StrongFocus);
    ASSERT_TRUE(ShowActive(&host));
    other.setFocus();
    // Showing the window and moving the focus may already have caused messages and buddy calls;
    // both records are emptied so that only the next focus change counts.
    Posted();
    buddy.calls.clear();

    slider->setFocus();
    EXPECT_TRUE(slider->IsHighlighted());
    // Gaining the focus posts the current position although nothing moved.
    EXPECT_EQ(Posted(), std::vector{Moving(120)});
    EXPECT_EQ(buddy.calls, std::vector{true});

    other.setFocus();
    EXPECT_FALSE(slider->IsHighlighted());
    EXPECT_EQ(buddy.calls, (std::vector{true, false}));
}

TEST_F(SliderTest, ABuddyThatIsGoneIsNotCalled)
{
    auto buddy = std::make_unique<Buddy>();
    slider->SetBuddyEdit(buddy.get());
    buddy.reset();
    Focus(); // ASan reports a call through the dangling pointer
    EXPECT_TRUE(slider->IsHighlighted());
}

TEST_F(SliderTest, ActiveThumbIsDrawnWhileHighlighted)
{
    slider->SetPos(200); // thumb from y 23, its centre line on row 36
    const QPoint line(3 + 5, 36);
    EXPECT_EQ(Grab(slider).pixel(line), qx::pal::kText);
    // The highlight is switched directly, so the check needs neither a shown window nor the focus.
    slider->SetHighlight(TRUE);
    EXPECT_EQ(Grab(slider).pixel(line), qx::pal::kAccent);
    slider->SetHighlight(FALSE);
    EXPECT_EQ(Grab(slider).pixel(line), qx::pal::kText);
}

TEST_F(SliderTest, ThumbIsDrawnThroughItsMask)
{
    slider->SetPos(200); // thumb at x 3, y 23
    const QImage drawn = Grab(slider);
    // The art is converted to the same pixel format for each comparison, so that colours can be
    // compared as plain numbers. The channel is drawn at 0, 0, so its coordinates are the slider's
    // own; the thumb's are shifted by 3, 23.
    const QImage channel = qx::LoadBitmapImage(IDB_EQ_CHANNEL).convertToFormat(QImage::Format_RGB32);
    const QImage thumb = qx::LoadBitmapImage(IDB_EQ_THUMB).convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(drawn.pixel(3, 23), channel.pixel(3, 23));      // keyed corner: the channel
    EXPECT_EQ(drawn.pixel(3 + 7, 23 + 10), thumb.pixel(7, 10)); // inside: the thumb
    EXPECT_EQ(drawn.pixel(3 + 13, 23 + 26), channel.pixel(16, 49));
}

TEST_F(SliderTest, WheelNotches)
{
    MakeLevelFader(300);
    // 120 is one notch. Turning up raises the value by one and so lowers the stored position, here
    // from 300 to 299.
    Wheel(slider, 120);
    EXPECT_EQ(slider->GetPos(), 301);
    EXPECT_EQ(Posted(), std::vector{Moved(299)});
    Wheel(slider, -120);
    EXPECT_EQ(slider->GetPos(), 300);
    EXPECT_EQ(Posted(), std::vector{Moved(300)});
}

TEST_F(SliderTest, FineWheelDeltasAddUpToNotches)
{
    MakeLevelFader(300);
    Wheel(slider, 60);
    EXPECT_EQ(slider->GetPos(), 300);
    EXPECT_EQ(Posted(), std::vector{Moved(300)}); // posted although nothing moved
    Wheel(slider, 60);
    EXPECT_EQ(slider->GetPos(), 301);
    Wheel(slider, 60);
    // The 60 left over from the line before is dropped when the direction changes, and -60 is
    // kept. The next -60 completes a notch down to 300; had the remainders been added up, the sum
    // would be 0 and then -60, and nothing would move.
    Wheel(slider, -60); // a turn back starts afresh
    EXPECT_EQ(slider->GetPos(), 301);
    Wheel(slider, -60);
    EXPECT_EQ(slider->GetPos(), 300);
    Wheel(slider, 360);
    EXPECT_EQ(slider->GetPos(), 303);
}

TEST_F(SliderTest, WheelIsLimitedToTheRange)
{
    MakeLevelFader(600);
    Wheel(slider, 120);
    EXPECT_EQ(slider->GetPos(), 600);
    EXPECT_EQ(Posted(), std::vector{Moved(0)});
}

TEST_F(SliderTest, HoverNoticesAreSentOncePerPoint)
{
    slider->SetNotifyMouseMove(TRUE);
    slider->SetPos(200);
    Move(slider, QPoint(5, 60));
    const Message hover{WM_CTRL_HOVER, 0, LPARAM(kId)};
    // The record is taken without a dispatch, so a message found here was sent and not posted. The
    // notice carries the control id in lParam and the modifier keys in wParam, unlike the position
    // messages.
    EXPECT_EQ(parent.Take(), std::vector{hover}); // sent: there at once
    Move(slider, QPoint(5, 60));
    EXPECT_TRUE(parent.Take().empty());
    Move(slider, QPoint(6, 60), Qt::NoButton, Qt::ShiftModifier);
    EXPECT_EQ(parent.Take(), (std::vector{Message{WM_CTRL_HOVER, MK_SHIFT, LPARAM(kId)}}));

    // y 36 is the thumb's centre, so this starts a drag. During a drag no hover notices are sent,
    // even though they are switched on.
    Press(slider, QPoint(9, 36));
    parent.Take();
    Move(slider, QPoint(9, 40), Qt::LeftButton);
    EXPECT_EQ(parent.Count(WM_CTRL_HOVER), 0u);
}

TEST_F(SliderTest, NoHoverNoticesUnlessAskedFor)
{
    Move(slider, QPoint(5, 60));
    EXPECT_TRUE(Posted().empty());
}

// A disabled slider used to move on the wheel and post WM_SLIDER_MOVED.
TEST_F(SliderTest, DisabledSliderIgnoresWheelKeysAndMouse)
{
    MakeLevelFader(300);
    slider->EnableSlider(FALSE);
    Wheel(slider, 120);
    Key(slider, Qt::Key_Up);
    Key(slider, Qt::Key_Home);
    // At value 300 the thumb is centred on y 36, so on an enabled slider this press would step.
    Press(slider, QPoint(9, 60));
    Release(slider, QPoint(9, 60));
    EXPECT_EQ(slider->GetPos(), 300);
    EXPECT_TRUE(Posted().empty());

    slider->EnableSlider(TRUE);
    // The value becomes 301, one step from 300: input that came while the slider was disabled is
    // not made up for later.
    Key(slider, Qt::Key_Up);
    EXPECT_EQ(slider->GetPos(), 301);
}

// A click on a disabled slider does nothing: it takes no focus, so no
// WM_SLIDER_MOVING and no highlighted buddy. Tab still reaches it.
TEST_F(SliderTest, ClickOnADisabledSliderTakesNoFocus)
{
    Buddy buddy;
    slider->SetBuddyEdit(&buddy);
    QWidget other(&host);
    other.setFocusPolicy(Qt::StrongFocus);
    ASSERT_TRUE(ShowActive(&host));
    other.setFocus();
    Posted();
    buddy.calls.clear();

    slider->EnableSlider(FALSE);
    // Through the window system, as a real click comes: Qt gives the focus then.
    QTest::mouseClick(slider, Qt::LeftButton, {}, QPoint(9, 15));
    EXPECT_FALSE(slider->hasFocus());
    EXPECT_TRUE(Posted().empty());
    EXPECT_TRUE(buddy.calls.empty());
    EXPECT_TRUE(slider->focusPolicy() & Qt::TabFocus);

    slider->EnableSlider(TRUE);
    // The same click on the enabled slider does take the focus, which shows that disabling was the
    // reason it did not before.
    QTest::mouseClick(slider, Qt::LeftButton, {}, QPoint(9, 15));
    EXPECT_TRUE(slider->hasFocus());
}

TEST_F(SliderTest, DisablingEndsADrag)
{
    Press(slider, QPoint(9, 15));
    ASSERT_TRUE(slider->IsDragging());
    slider->EnableSlider(FALSE);
    EXPECT_FALSE(slider->IsDragging());
}

TEST_F(SliderTest, DegenerateRangeAndChannelAreGuarded)
{
    // With an empty range the conversions would divide by zero; instead each position maps to the
    // top pixel and each pixel to 0. Steps and wheel turns have nowhere to go either.
    slider->SetRange(0, 0);
    EXPECT_EQ(slider->PosToPixel(0), 15);
    EXPECT_EQ(slider->PixelToPos(40), 0);
    Grab(slider);
    Press(slider, QPoint(9, 60));
    Release(slider, QPoint(9, 60));
    Wheel(slider, -120);
    EXPECT_EQ(slider->GetStoredPos(), 0);

    slider->SetRange(0, -5); // a negative maximum is an empty range
    EXPECT_EQ(slider->GetRangeMax(), 0);

    slider->SetRange(0, 240);
    // The thumb no longer fits, so the travel counts as 0: the centre stays at 30 + 13 = 43 for
    // any position, and a drag that starts there leaves the stored position at 0.
    slider->SetMargins(3, 30, 1, 30); // 76 - 60 - 27 < 0
    EXPECT_EQ(slider->PosToPixel(120), 30 + 13);
    EXPECT_EQ(slider->PixelToPos(50), 0);
    Grab(slider);
    Press(slider, QPoint(9, 43));
    Move(slider, QPoint(9, 50), Qt::LeftButton);
    Release(slider, QPoint(9, 50));
    EXPECT_EQ(slider->GetStoredPos(), 0);
}

TEST_F(SliderTest, SetPosFromFreqByScaleMode)
{
    struct Case {
        int mode;
        int hz;
        int stored;
    } cases[] = {
        {1, 1000, 240 - 136}, {1, 15, 240}, {2, 1000, 240}, {2, 20000, 192}, {10, 1000, 240},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", " << c.hz << " Hz");
        slider->SetScaleMode(c.mode);
        slider->SetStoredPos(0);
        // Lowering the value by 500 from stored 0 gives stored 500 whatever offset the mode uses.
        // As 500 is none of the expected results, a position left over from the case before cannot
        // pass for a new one.
        slider->SetPos(slider->GetPos() - 500); // stored 500: out of range
        IBandFollower& fader = *slider;
        fader.SetPosFromFreq(c.hz);
        EXPECT_EQ(slider->GetStoredPos(), c.stored);
    }
}

TEST_F(SliderTest, BitmapsThatCannotBeLoaded)
{
    EXPECT_FALSE(slider->SetChannelBitmap(4242, 0));
    EXPECT_FALSE(slider->SetThumbBitmap(IDB_EQ_THUMB_GREY, 4243, TRUE));
    // An id of 0 is a valid request for no bitmap and succeeds, unlike an id that names no
    // resource.
    EXPECT_TRUE(slider->SetThumbBitmap(0, 0));
    EXPECT_TRUE(slider->SetChannelBitmap(0, 0));
    Grab(slider); // nothing loaded: nothing drawn, nothing broken
}

TEST_F(SliderTest, TheSameThumbIsNotReloaded)
{
    slider->SetPos(200);
    slider->SetHighlight(TRUE);
    // Asking for 611 again keeps its active thumb 613 although none is given.
    EXPECT_TRUE(slider->SetThumbBitmap(IDB_EQ_THUMB, 0, TRUE));
    EXPECT_EQ(Grab(slider).pixel(8, 36), qx::pal::kAccent);
    // A different thumb id does load, and it replaces the active thumb too, so the accent line
    // disappears although the highlight stays on.
    EXPECT_TRUE(slider->SetThumbBitmap(IDB_EQ_THUMB_GREY, IDB_EQ_THUMB_GREY, TRUE));
    EXPECT_NE(Grab(slider).pixel(8, 36), qx::pal::kAccent);
}

TEST_F(SliderTest, DisabledThumbIsDrawnWhileDisabled)
{
    ASSERT_TRUE(slider->SetDisabledThumbBitmap(IDB_EQ_THUMB_GREY));
    slider->SetPos(200);
    slider->EnableSlider(FALSE);
    const QImage grey = qx::LoadBitmapImage(IDB_EQ_THUMB_GREY).convertToFormat(QImage::Format_RGB32);
    const QImage drawn = Grab(slider);
    const QImage channel = qx::LoadBitmapImage(IDB_EQ_CHANNEL).convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(drawn.pixel(3 + 7, 23 + 13), grey.pixel(7, 13));
    EXPECT_EQ(drawn.pixel(3, 23), channel.pixel(3, 23)); // through the grey thumb's mask
}

// Setters called off the user-interface thread are reported and do nothing.
TEST_F(SliderTest, WrongThreadIsReported)
{
    std::vector<std::string> reports;
    // The reporter refers to the local list, so it is removed before the list goes out of scope.
    // The worker is joined first: after that no call can still be running, and the list can be
    // read without a lock.
    qx::SetWrongThreadReporter([&](const char* where) { reports.emplace_back(where); });
    slider->SetPos(200);
    std::thread worker([&] {
        slider->SetPos(100);
        IBandFollower& fader = *slider;
        fader.SetPosFromFreq(1000);
    });
    worker.join();
    qx::SetWrongThreadReporter({});
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_NE(reports[0].find("SetPos"), std::string::npos);
    EXPECT_NE(reports[1].find("SetPosFromFreq"), std::string::npos);
    EXPECT_EQ(slider->GetPos(), 200);
}

} // namespace
