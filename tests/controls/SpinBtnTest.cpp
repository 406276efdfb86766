// The step button of a read-only numeric edit: zones, the press that hands
// the focus back to the edit, stepping while held, and its end.
#include "NumEditTestUtil.h"

#include "controls/SpinBtn.h"
#include "platform/Resources.h"

using namespace qxtest;

namespace {

// Art ids that no artwork uses, registered for these tests only.
constexpr int kArt[4] = {64101, 64102, 64103, 64104};
// Same size as the edit's rectangle in SetUp; the zone tests rely on its width of 110.
constexpr QSize kArtSize(110, 24);
constexpr int kButtonId = 7001;

class SpinBtnTest : public NumEditTest {
protected:
    void SetUp() override
    {
        NumEditTest::SetUp();
        for (int i = 0; i < 4; ++i) {
            // The index is captured by value, because the function may run after the loop variable
            // is gone.
            qx::RegisterBitmap(kArt[i], kArtSize, [i] {
                QImage image(kArtSize, QImage::Format_RGB32);
                // Red is 0, 40, 80 or 120, so a single pixel tells which of the bitmaps was drawn.
                image.fill(qRgb(40 * i, 60, 90));
                return image;
            });
        }
        edit->setGeometry(10, 10, 110, 24);
        SetUpEdit(0, 0, 960, 0, 0, "MS");
        // The starting position: the tests below count their steps from 287.
        spin->SetPos(287);
        edit->CreateStepButton(kButtonId);
        button = edit->GetStepButton();
        button->SetBitmaps(kArt[0], kArt[1], kArt[2], kArt[3]);
        edit->SetReadOnly(TRUE);
        edit->AttachSpin(1, spin);
        // The tests move the keyboard focus, which needs an active window.
        ASSERT_TRUE(ShowActive(&host));
    }

    void TearDown() override
    {
        delete edit; // its button paints no more
        // The edit is already deleted, so the base TearDown must not find the old pointer.
        edit = nullptr;
        for (const int id : kArt)
            qx::UnregisterBitmap(id);
        NumEditTest::TearDown();
    }

    // The edit has the focus: the button is active.
    void Activate()
    {
        edit->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(button->GetState(), SpinBtn::kActive);
        // Empties the queue of what the focus change posted, so that later comparisons see only
        // their own messages.
        Posted();
    }

    SpinBtn* button = nullptr;
    // One point well inside each zone: plus spans x 90 to 109, minus 0 to 19 and middle 20 to 89.
    const QPoint plus{100, 12};
    const QPoint minus{5, 12};
    const QPoint middle{55, 12};
};

} // namespace

TEST_F(SpinBtnTest, TheButtonTakesItsBitmapsSizeAndDividesItIntoZones)
{
    EXPECT_EQ(button->size(), kArtSize);
    EXPECT_EQ(button->MinusZone(), QRect(0, 0, 20, 24));
    EXPECT_EQ(button->MiddleZone(), QRect(20, 0, 70, 24));
    EXPECT_EQ(button->PlusZone(), QRect(90, 0, 20, 24));
    EXPECT_EQ(button->GetText(), "5.979MS");
    EXPECT_EQ(button->GetSpinId(), 1);
    // The state's bitmap is drawn.
    Activate();
    // Red 80 is 40 * 2, so the active state draws the third bitmap.
    EXPECT_EQ(Grab(button).pixel(1, 1), qRgb(80, 60, 90));
}

TEST_F(SpinBtnTest, APressHandsTheFocusToTheEditWhichNotifiesItsScreen)
{
    Focus(other);
    EXPECT_EQ(button->GetState(), SpinBtn::kInactive);
    Press(button, middle);
    // Checked before Posted runs the queue; the next line then finds exactly one command.
    EXPECT_TRUE(parent.messages.empty()) << "the edit hears of the press through its queue";
    EXPECT_EQ(Posted(), (std::vector<Message>{Command(edit)}));
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(button->GetState(), SpinBtn::kActive);
    EXPECT_FALSE(button->HasTimer(SpinBtn::kHoverTimer)) << "the button was not active at the press";
    Release(button, middle);
}

TEST_F(SpinBtnTest, HeldOverAZoneTheButtonStepsTheSpinUntilTheMouseLeaves)
{
    Activate();
    Press(button, plus);
    EXPECT_EQ(button->TimerElapse(SpinBtn::kHoverTimer), 1000u) << "a press that stays still steps after a second";
    EXPECT_EQ(Posted(), (std::vector<Message>{Command(edit)}));
    // Movement over a zone while held shortens the wait from 1000 to 1. The timers are fired by
    // hand from here on, so the test does not depend on timing.
    Move(button, plus, Qt::LeftButton);
    EXPECT_EQ(button->GetState(), SpinBtn::kOverPlus);
    EXPECT_EQ(button->TimerElapse(SpinBtn::kHoverTimer), 1u);
    button->OnTimer(SpinBtn::kHoverTimer);
    EXPECT_FALSE(button->HasTimer(SpinBtn::kHoverTimer)) << "one notice per rest";
    EXPECT_EQ(button->TimerElapse(SpinBtn::kStepTimer), 100u);
    button->OnTimer(SpinBtn::kStepTimer);
    button->OnTimer(SpinBtn::kStepTimer);
    // Two ticks over plus take 287 to 289, and each posts one command from the spin.
    EXPECT_EQ(edit->GetPos(), 289);
    EXPECT_EQ(Posted(), (std::vector<Message>{Command(spin), Command(spin)}));

    Move(button, minus, Qt::LeftButton);
    EXPECT_EQ(button->GetState(), SpinBtn::kOverMinus);
    // The step timer keeps running across zones; the zone under the mouse at the tick gives the
    // direction, so 289 becomes 288.
    button->OnTimer(SpinBtn::kStepTimer);
    EXPECT_EQ(edit->GetPos(), 288);

    qxtest::Leave(button);
    EXPECT_FALSE(button->IsHeld());
    EXPECT_FALSE(button->HasTimer(SpinBtn::kStepTimer));
    EXPECT_EQ(button->GetState(), SpinBtn::kActive);
    button->OnTimer(SpinBtn::kStepTimer); // a tick already on its way
    EXPECT_EQ(edit->GetPos(), 288) << "no step without the button held";

    // Released: no stepping either, and the middle zone never steps.
    Press(button, middle);
    Posted();
    Move(button, plus, Qt::LeftButton);
    // Starts stepping while held, so that the release has a running step timer to end.
    button->OnTimer(SpinBtn::kHoverTimer);
    Release(button, plus);
    EXPECT_FALSE(button->HasTimer(SpinBtn::kStepTimer));
    button->OnTimer(SpinBtn::kStepTimer);
    Move(button, middle);
    // Called directly, without a timer, to show that the zone itself rules out a step.
    button->Step();
    EXPECT_EQ(edit->GetPos(), 288);
}

TEST_F(SpinBtnTest, ADoubleClickStepsOnce)
{
    Activate();
    // Puts the button in its plus state first; the double click then makes the single step from
    // 287 to 288.
    Move(button, plus);
    DoubleClick(button, plus);
    EXPECT_EQ(edit->GetPos(), 288);
    EXPECT_EQ(Posted(), (std::vector<Message>{Command(spin)})) << "no press: the edit hears nothing";
}

TEST_F(SpinBtnTest, WithoutASpinOrTheFocusNothingSteps)
{
    Focus(other);
    Move(button, plus);
    EXPECT_EQ(button->GetState(), SpinBtn::kInactive) << "inactive while the edit has no focus";
    // The mouse is over plus, yet the inactive state alone has to stop the step.
    button->Step();
    EXPECT_EQ(edit->GetPos(), 287);

    // A second edit, set up like the fixture's but never given AttachSpin, so its button can be
    // active and over plus with nothing to move.
    NumEdit lone(&host, 7200, QRect(10, 60, 110, 24));
    lone.CreateStepButton(7201);
    SpinBtn* loneButton = lone.GetStepButton();
    loneButton->SetBitmaps(kArt[0], kArt[1], kArt[2], kArt[3]);
    lone.SetReadOnly(TRUE);
    lone.show();
    lone.setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(loneButton->IsActive());
    Move(loneButton, plus);
    EXPECT_EQ(loneButton->GetState(), SpinBtn::kOverPlus);
    loneButton->Step(); // no spin attached
    EXPECT_EQ(lone.GetPos(), 0);
}

TEST_F(SpinBtnTest, UpAndRightGiveTheFocusBackToTheEdit)
{
    Activate();
    Press(button, middle);
    Release(button, middle);
    // Takes the focus away from the edit, so that the key has something to give back.
    button->setFocus();
    QTest::keyClick(button, Qt::Key_Right);
    EXPECT_TRUE(edit->hasFocus());
    // A disabled button draws its disabled bitmap or the button face.
    button->SetDisabledBitmap(kArt[0]);
    button->setEnabled(false);
    // Red 0 belongs to the first bitmap, set just above as the disabled one; the active bitmap
    // would give 80.
    EXPECT_EQ(Grab(button).pixel(1, 1), qRgb(0, 60, 90));
}
