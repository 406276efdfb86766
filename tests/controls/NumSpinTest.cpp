// The numeric spin: set-up order, stepping rules, delay steps, the range
// check of its position setter, and held clicks.
#include "NumEditTestUtil.h"

#include "controls/UiThread.h"
#include "model/SharedGlobals.h"
#include "model/state/ModelState.h"

#include <thread>

using namespace qxtest;

namespace {

// The spin's id goes into wParam and the signed number of steps into lParam, the same layout as
// Key.
Message Step(int id, int delta) { return {WM_NUMSPIN_STEP, WPARAM(id), LPARAM(delta)}; }

} // namespace

TEST_F(NumEditTest, AFrequencySpinStepsByTheTableOnlyWhenRangedAfterTheType)
{
    // Ranged before the type: the spin took type 0 and steps whole hertz.
    spin->SetBuddy(edit);
    // Setting the range is the moment at which the spin takes its stepping rule from the buddy's
    // type. The later SetType changes what GetBuddyType answers but not that rule, so Up adds 1 to
    // 1000.
    spin->SetRange32(20, 20000);
    edit->SetType(4);
    spin->SetPos(1000);
    EXPECT_EQ(spin->GetBuddyType(), 4) << "the buddy's current type";
    QTest::keyClick(edit, Qt::Key_Up);
    EXPECT_EQ(edit->GetPos(), 1001);

    // Ranged after the type, as the screens do it.
    SetUpEdit(4, 20, 20000);
    spin->SetPos(1000);
    // With the rule taken from type 4, Up from 1000 goes to 1030 and Down from 1000 goes to 972,
    // not by single hertz.
    QTest::keyClick(edit, Qt::Key_Up);
    EXPECT_EQ(edit->GetPos(), 1030);
    EXPECT_EQ(edit->text(), "1030");
    spin->SetPos(1000);
    QTest::keyClick(edit, Qt::Key_Down);
    EXPECT_EQ(edit->GetPos(), 972);
    spin->SetPos(20000);
    Posted();
    // At the maximum the position cannot move, yet the step is notified like any other. A command
    // from the spin is therefore no proof that the value changed.
    QTest::keyClick(edit, Qt::Key_Up);
    EXPECT_EQ(edit->GetPos(), 20000);
    EXPECT_EQ(Posted(), (std::vector<Message>{Command(spin), Key(kEditId, VK_UP)}));
}

TEST_F(NumEditTest, TheRatioSpinStepsCoarselyAboveTwo)
{
    SetUpEdit(40, 1, 191);
    struct Case { int from; int key; int to; };
    // The step size turns at 11. From 10 a step up is 1; from 11 it is 5 in either direction, to
    // 16 or 6; below that it is 1 again, 6 to 5. At the minimum 1 a step down stays put.
    for (const Case c : {Case{10, Qt::Key_Up, 11}, Case{11, Qt::Key_Up, 16}, Case{16, Qt::Key_Down, 11},
                         Case{11, Qt::Key_Down, 6}, Case{6, Qt::Key_Down, 5}, Case{1, Qt::Key_Down, 1}}) {
        spin->SetPos(c.from);
        QTest::keyClick(edit, c.key);
        EXPECT_EQ(edit->GetPos(), c.to) << c.from;
    }
    EXPECT_EQ(edit->text(), "1:1");
}

TEST_F(NumEditTest, ADelaySpinStepsByTheShownUnit)
{
    struct Case { int type; const char* unit; int from; int to; const char* text; };
    // 960 positions are 692 cm, so one is about 0.72 cm or 0.28 inch. From 287 the inch spin moves
    // two positions: 288 is about 81.7 inches and 289 about 82.0. The last case starts at the
    // maximum and stays there.
    const Case cases[] = {
        {1, "CM", 287, 288, "208CM"},
        {2, "INCH", 287, 289, "82INCH"},
        {0, "MS", 287, 288, "6.000MS"},
        {1, "CM", 960, 960, "692CM"},
    };
    for (const Case& c : cases) {
        for (const bool key : {true, false}) {
            SetUpEdit(c.type, 0, 960, 0, 0, c.unit);
            // This comes after SetUpEdit, because setting the range there takes the stepping type
            // from the edit.
            spin->SetBuddyType(2);
            spin->SetPos(c.from);
            Posted();
            if (key)
                QTest::keyClick(edit, Qt::Key_Up);
            else
                spin->StepBy(1);
            EXPECT_EQ(edit->GetPos(), c.to) << c.unit << " from " << c.from;
            EXPECT_EQ(edit->text(), c.text) << c.unit << " from " << c.from;
            // The spin's two notices come before the key's, which the edit posts after its own
            // handling. The step message carries the 1 that was asked for, even where the position
            // moved by 2 or not at all.
            std::vector<Message> expected{Command(spin), Step(kSpinId, 1)};
            if (key)
                expected.push_back(Key(kEditId, VK_UP));
            EXPECT_EQ(Posted(), expected) << c.unit << " from " << c.from << (key ? " by key" : " by StepBy");
        }
    }
}

TEST_F(NumEditTest, TheStripsDelaySpinKeepsItsBuddyTypeWhenTheUnitChanges)
{
    SetUpEdit(0, 0, 960);
    spin->SetPos(287);
    // No range is set after this, so the spin keeps the rule it took while the edit had type 0.
    // SetBuddyType(2) was not called either, so no WM_NUMSPIN_STEP is expected.
    edit->SetType(1); // the strip shows centimetres now; the spin still steps delay steps
    QTest::keyClick(edit, Qt::Key_Up);
    EXPECT_EQ(edit->GetPos(), 288);
    EXPECT_EQ(Posted(), (std::vector<Message>{Command(spin), Key(kEditId, VK_UP)}));
}

TEST_F(NumEditTest, APositionOutsideTheSpinsRangeIsReportedAndLimited)
{
    SetUpEdit(0, 0, 960, 0, 0, "MS");
    for (const bool chinese : {false, true}) {
        g_bChinese = chinese;
        // 10 is in range and must raise no box, as exactly one is expected below. It also moves
        // the position off 960, so the second round cannot pass on what the first one left.
        spin->SetPos(10);
        spin->SetPos(1000);
        const std::vector<RecordedBox> boxes = TakeBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, chinese ? QStringLiteral("设定Pos错误!") : QStringLiteral("Set Pos Error!"));
        EXPECT_EQ(boxes[0].type, UINT(MB_OK));
        EXPECT_EQ(boxes[0].mode, 0);
        EXPECT_EQ(edit->GetPos(), 960);
        EXPECT_EQ(spin->GetPos(), 960);
    }
    // Below the range the position is limited to the minimum in the same way, again with one box.
    spin->SetPos(-1);
    EXPECT_EQ(TakeBoxes().size(), 1u);
    EXPECT_EQ(edit->GetPos(), 0);
    EXPECT_EQ(Posted(), std::vector<Message>{}) << "setting the position notifies nobody";
}

TEST_F(NumEditTest, AStepStartsFromTypedText)
{
    SetUpEdit(10, 80, 320, 0.1, 20);
    spin->SetPos(200);
    Focus();
    Type("-5");
    EXPECT_TRUE(spin->IsBuddyModified());
    // The typed text is parsed before the step: (-5 + 20) / 0.1 = 150, and one more is 151. The
    // old 200 is not used, and the parse clears the modified flag.
    spin->DeltaPos(1);
    EXPECT_EQ(edit->GetPos(), 151);
    EXPECT_FALSE(spin->IsBuddyModified());
}

TEST_F(NumEditTest, AHeldArrowFollowsAtOnceAndNotifiesByTheTimer)
{
    SetUpEdit(0, 0, 960, 0, 0, "MS");
    spin->SetBuddyType(2); // no WM_NUMSPIN_STEP while held, even for a delay spin
    spin->SetPos(100);
    // The fixture hides the spin; here it is shown to take the mouse.
    spin->show();
    ASSERT_TRUE(ShowActive(&host));
    Posted();
    const QPoint up(7, 3);
    Press(spin, up);
    EXPECT_TRUE(spin->IsHeld());
    EXPECT_EQ(edit->GetPos(), 101) << "the first step comes with the press";
    // The timers are not waited for: the test checks their intervals and calls OnTimer itself. The
    // first repeat is set to 500, and once it has fired the interval drops to 100.
    EXPECT_EQ(spin->TimerElapse(NumSpin::kNotifyTimer), 400u);
    EXPECT_EQ(spin->TimerElapse(NumSpin::kRepeatTimer), 500u);
    spin->OnTimer(NumSpin::kRepeatTimer);
    EXPECT_EQ(edit->GetPos(), 102);
    EXPECT_EQ(spin->TimerElapse(NumSpin::kRepeatTimer), 100u);
    EXPECT_EQ(Posted(), std::vector<Message>{}) << "the edit follows, the parent waits for the tick";

    spin->OnTimer(NumSpin::kNotifyTimer);
    EXPECT_EQ(Posted(), (std::vector<Message>{Command(spin)}));
    spin->OnTimer(NumSpin::kNotifyTimer);
    EXPECT_EQ(Posted(), std::vector<Message>{}) << "no change since the last notice";
    spin->OnTimer(NumSpin::kRepeatTimer);
    EXPECT_EQ(edit->GetPos(), 103);
    // The step to 103 came after the last notify tick, so the release has to report it or the
    // parent would miss the final value. It also stops both timers, so nothing steps on
    // afterwards.
    Release(spin, up);
    EXPECT_FALSE(spin->IsHeld());
    EXPECT_FALSE(spin->HasTimer(NumSpin::kNotifyTimer));
    EXPECT_FALSE(spin->HasTimer(NumSpin::kRepeatTimer));
    EXPECT_EQ(Posted(), (std::vector<Message>{Command(spin)})) << "the release tells of the last change";

    // A click on the lower arrow whose step was told by a tick: nothing at the release.
    Press(spin, QPoint(7, 15));
    EXPECT_EQ(edit->GetPos(), 102);
    // This tick reports the step to 102, so the release finds no change left to tell and the list
    // holds one command.
    spin->OnTimer(NumSpin::kNotifyTimer);
    Release(spin, QPoint(7, 15));
    EXPECT_EQ(Posted(), (std::vector<Message>{Command(spin)}));
}

TEST_F(NumEditTest, ASpinRangedWithoutAPositionStepsFromItsMinimum)
{
    spin->SetBuddy(edit);
    spin->SetRange32(80, 320);
    EXPECT_EQ(spin->GetPos(), 80);
    QTest::keyClick(edit, Qt::Key_Up);
    EXPECT_EQ(edit->GetPos(), 81);

    // Without a buddy nothing steps, and the position is the cached one.
    NumSpin lone(&host, 7100);
    lone.SetParentWnd(&parent);
    // The ends are given the wrong way round and are stored in order, and the position starts at
    // the lower one, 100.
    lone.SetRange(300, 100);
    int lower = 0, upper = 0;
    lone.GetRange32(lower, upper);
    EXPECT_EQ(lower, 100);
    EXPECT_EQ(upper, 300);
    lone.DeltaPos(1);
    lone.StepBy(1);
    EXPECT_EQ(lone.GetPos(), 100);
    EXPECT_EQ(lone.GetBuddy(), nullptr);
    EXPECT_EQ(Posted(), (std::vector<Message>{Command(spin), Key(kEditId, VK_UP)})) << "only the buddy's spin spoke";
    EXPECT_EQ(lone.GetTag(), -1);
    lone.SetTag(4);
    EXPECT_EQ(lone.GetTag(), 4);
}

TEST_F(NumEditTest, ASpinLetsGoOfItsOldBuddy)
{
    SetUpEdit(33, 0, 100, 1);
    EXPECT_EQ(edit->GetSpin(), spin);
    // Taking a new buddy has to clear the old edit's link to the spin as well; otherwise Up in the
    // old edit would step a spin that now belongs to the other one.
    spin->SetBuddy(other);
    EXPECT_EQ(edit->GetSpin(), nullptr);
    EXPECT_EQ(other->GetSpin(), spin);
    QTest::keyClick(edit, Qt::Key_Up);
    EXPECT_EQ(edit->GetPos(), 0) << "the old buddy steps nothing";
    delete spin;
    // The delete also takes the spin off the host's list of children. The buddy must have dropped
    // its link by now, or the Up key below would reach a deleted spin.
    spin = nullptr;
    QTest::keyClick(other, Qt::Key_Up); // the edit outlives its spin
    EXPECT_EQ(other->GetSpin(), nullptr);
}

// Setters called off the user-interface thread are reported and do nothing.
TEST_F(NumEditTest, WrongThreadIsReported)
{
    SetUpEdit(33, 0, 100, 1);
    spin->SetPos(40);
    std::vector<std::string> reports;
    // The reporter holds a reference to the local list, so it is taken out again before the test
    // ends.
    qx::SetWrongThreadReporter([&](const char* where) { reports.emplace_back(where); });
    std::thread worker([&] {
        edit->SetPos(10);
        spin->SetPos(20);
        spin->StepBy(1);
    });
    // The join comes before the list is read, so the worker has finished writing to it.
    worker.join();
    qx::SetWrongThreadReporter({});
    // Three calls give three reports: a refused call stops at once and does not go on to other
    // setters that would report again.
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_NE(reports[0].find("NumEdit::SetPos"), std::string::npos);
    EXPECT_NE(reports[1].find("NumSpin::SetPos"), std::string::npos);
    EXPECT_NE(reports[2].find("StepBy"), std::string::npos);
    EXPECT_EQ(edit->GetPos(), 40);
}
