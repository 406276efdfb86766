// The program's message box as the application object shows it, and the
// short notices of TimedMessageBox.
#include "AppTestUtil.h"

#include "controls/MessageBox.h"
#include "model/state/ModelState.h"
#include "platform/MsgBox.h"
#include "platform/RecordingWnd.h"

#include <QPushButton>
#include <thread>

namespace {

// The program's box while it is open; null when none is.
MessageBox* OpenBox()
{
    // The cast also gives null when the active modal widget is of another type, so callers must
    // test the result.
    return dynamic_cast<MessageBox*>(QApplication::activeModalWidget());
}

} // namespace

TEST_F(AppTest, TimedMessageBoxPassesTextTypeAndModeToTheService)
{
    AnswerNextBox(IDYES);
    // The scripted answer must come back as the result, while text, type and the last argument,
    // the mode, must reach the service unchanged.
    EXPECT_EQ(TimedMessageBox(nullptr, "abc", "ignored", MB_YESNO, 1, -3), IDYES);
    const auto boxes = TakeBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "abc");
    EXPECT_EQ(boxes[0].type, MB_YESNO);
    EXPECT_EQ(boxes[0].mode, -3);
}

TEST_F(AppTest, TheModeGivesTitleAndSelfCloseOfAnOkBox)
{
    struct Case {
        int mode;
        const char* title;
        bool armed;
    };
    for (const Case c : {Case{2000, "Prompting", true}, Case{2001, "Warning", true}, Case{0, "Quorix", false}}) {
        bool inspected = false;
        // DoMessageBox does not return until its box closes, so the inspection is set up
        // beforehand. The callback returns false while no box is open yet, to be called again, and
        // true once it is done.
        WhenLoopRuns([&] {
            MessageBox* box = OpenBox();
            if (!box)
                return false;
            EXPECT_EQ(box->windowTitle(), c.title);
            EXPECT_EQ(box->IsTimerArmed(), c.armed) << c.mode;
            if (c.armed) {
                // A positive mode doubles as the timer's interval: 2000 selects a title and also
                // the time to closing.
                EXPECT_EQ(box->TimerInterval(), c.mode);
            }
            EXPECT_TRUE(box->m_btnCancel->isHidden());
            inspected = true;
            box->m_btnOK->click();
            return true;
        });
        EXPECT_EQ(theApp.DoMessageBox("Saved", MB_OK, c.mode), IDOK) << c.mode;
        // Without this check the test could pass on a box that closed before the callback ever saw
        // it.
        EXPECT_TRUE(inspected) << c.mode;
    }
}

TEST_F(AppTest, ANegativeModeGivesAFixedTitleAndWaitsForTheAnswer)
{
    struct Case {
        int chinese;
        bool pressYes;
        int result;
    };
    // The title is expected in Chinese for both languages; the button captions are checked only
    // for the English setting.
    for (const Case c : {Case{0, true, IDYES}, Case{0, false, IDNO}, Case{1, true, IDYES}}) {
        g_bChinese = c.chinese;
        int ticks = 0;
        WhenLoopRuns([&] {
            MessageBox* box = OpenBox();
            if (!box)
                return false;
            // Still open after the event loop has gone round: no timer closes it.
            EXPECT_FALSE(box->IsTimerArmed());
            EXPECT_EQ(box->windowTitle(), QStringLiteral("提示"));
            if (!c.chinese) {
                EXPECT_EQ(box->m_btnOK->text(), "YES");
                EXPECT_EQ(box->m_btnCancel->text(), "NO");
            }
            // The answer is given on the third round. A box that closed earlier would leave ticks
            // below 3 and fail the check after the call.
            if (++ticks < 3)
                return false;
            (c.pressYes ? box->m_btnOK : box->m_btnCancel)->click();
            return true;
        });
        EXPECT_EQ(theApp.DoMessageBox("Whether Restore All EQ?", MB_YESNO, -2), c.result) << c.chinese;
        EXPECT_EQ(ticks, 3);
    }
    // The language flag is global, so it is put back for the tests that follow.
    g_bChinese = 0;
}

TEST_F(AppTest, AYesNoBoxThatClosesItselfAnswersNo)
{
    // It closes "as if OK" but records the Cancel answer of its type.
    EXPECT_EQ(theApp.DoMessageBox("Closing", MB_YESNO, 100), IDNO);
}

TEST_F(AppTest, EventsPostedBeforeAPromptAreHandledWhileItIsOpen)
{
    qx::RecordingWnd view;
    // Nothing in this test runs the event loop before the box does, so the message can only be
    // delivered while the box is open.
    ASSERT_TRUE(qx::PostMessage(&view, WM_USER + 1, 7, 0));
    EXPECT_EQ(theApp.DoMessageBox("One moment", MB_OK, 20), IDOK);
    EXPECT_EQ(view.Count(WM_USER + 1), 1u);
}

TEST_F(AppTest, OffTheUiThreadNothingIsShownAndTheCancelAnswerComesBack)
{
    struct Answers {
        int direct[3] = {};
        int timed = 0;
    } answers;
    std::thread worker([&answers] {
        answers.direct[0] = theApp.DoMessageBox("from a worker", MB_OK, 0);
        answers.direct[1] = theApp.DoMessageBox("from a worker", MB_YESNO, -2);
        answers.direct[2] = theApp.DoMessageBox("from a worker", MB_OKCANCEL, 2000);
        answers.timed = TimedMessageBox(nullptr, "link lost", "", MB_YESNO, 0, 2001);
    });
    // The answers are read after the join, so the two threads never touch them at once.
    worker.join();
    EXPECT_EQ(answers.direct[0], IDOK);
    EXPECT_EQ(answers.direct[1], IDNO);
    EXPECT_EQ(answers.direct[2], IDCANCEL);
    EXPECT_EQ(answers.timed, IDNO);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // The service hands the worker's notice to the user-interface thread.
    ProcessEvents();
    const auto boxes = TakeBoxes();
    // Four calls were made but one box is recorded: only the TimedMessageBox notice reaches the
    // service.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "link lost");
}
