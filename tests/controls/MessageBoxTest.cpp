#include "ControlsTestUtil.h"

#include "controls/MessageBox.h"
#include "model/SharedGlobals.h"
#include "platform/DialogUnits.h"
#include "platform/MsgBox.h"
#include "platform/Wnd.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <memory>

using namespace qxtest;

namespace {

class MessageBoxTest : public ControlsTest {
protected:
    // A box shown (not run modally), ready for clicks and keys.
    MessageBox& Show(const QString& text, UINT type, UINT mode, bool chinese = false)
    {
        g_bChinese = chinese;
        box = std::make_unique<MessageBox>(text, type, QStringLiteral("Quorix"), mode);
        box->show();
        return *box;
    }

    QRect Template(int x, int y, int w, int h) const
    {
        return qx::DialogUnits(box->font()).Rect(x, y, w, h);
    }

    bool Centred(const QPushButton* button) const
    {
        return button->x() == (box->width() - button->width()) / 2;
    }

    std::unique_ptr<MessageBox> box;
};

TEST_F(MessageBoxTest, LaidOutFromTheTemplate)
{
    MessageBox& b = Show(QStringLiteral("text"), MB_OKCANCEL, 0);
    const qx::DialogUnits du(b.font());
    EXPECT_EQ(b.size(), du.Size(183, 78));
    EXPECT_EQ(b.m_btnOK->geometry(), Template(37, 56, 50, 14));
    EXPECT_EQ(b.m_btnCancel->geometry(), Template(101, 56, 50, 14));
    EXPECT_EQ(b.m_stText->geometry(), Template(-1, 25, 184, 27));
    EXPECT_EQ(b.m_stText->alignment(), Qt::AlignHCenter | Qt::AlignTop);
    EXPECT_TRUE(b.m_stText->wordWrap());
    EXPECT_EQ(b.windowModality(), Qt::ApplicationModal);
}

TEST_F(MessageBoxTest, TypeOk)
{
    MessageBox& b = Show(QStringLiteral("Done"), MB_OK, 0);
    EXPECT_EQ(b.m_btnOK->text(), QStringLiteral("OK"));
    EXPECT_TRUE(b.m_btnOK->isVisible());
    EXPECT_FALSE(b.m_btnCancel->isVisible());
    EXPECT_TRUE(Centred(b.m_btnOK));
    EXPECT_EQ(b.windowTitle(), QStringLiteral("Quorix"));
    EXPECT_EQ(b.m_stText->text(), QStringLiteral("Done"));
    EXPECT_FALSE(b.IsTimerArmed());
    QTest::keyClick(&b, Qt::Key_Escape);
    EXPECT_FALSE(b.isVisible());
    EXPECT_EQ(b.m_nResult, IDOK);
}

TEST_F(MessageBoxTest, YesNoWithAFixedCaption)
{
    enum Way { Yes, No, Escape, CloseBox };
    for (const Way way : {Yes, No, Escape, CloseBox}) {
        SCOPED_TRACE(way);
        MessageBox& b = Show(QStringLiteral("Sure?"), MB_YESNO, UINT(-3));
        EXPECT_EQ(b.windowTitle(), QStringLiteral("Prompting"));
        EXPECT_EQ(b.m_btnOK->text(), QStringLiteral("YES"));
        EXPECT_EQ(b.m_btnCancel->text(), QStringLiteral("NO"));
        EXPECT_EQ(b.m_btnOK->geometry(), Template(37, 56, 50, 14));
        EXPECT_FALSE(b.IsTimerArmed());
        switch (way) {
        case Yes: b.m_btnOK->click(); break;
        case No: b.m_btnCancel->click(); break;
        case Escape: QTest::keyClick(&b, Qt::Key_Escape); break;
        case CloseBox: b.close(); break;
        }
        EXPECT_FALSE(b.isVisible());
        EXPECT_EQ(b.m_nResult, way == Yes ? IDYES : IDNO);
    }
}

// Enter gives the default button's answer, and the focus starts there; a
// button the focus was moved to answers for itself.
TEST_F(MessageBoxTest, EnterTakesTheDefaultButton)
{
    struct Case {
        UINT type;
        bool focusOnFirst; // the focus moved to the first button before Enter
        bool second;       // the second button is the default
        int answer;
    };
    const Case cases[] = {
        {MB_YESNO, false, false, IDYES},
        {MB_YESNO | MB_DEFBUTTON2, false, true, IDNO},
        {MB_YESNO | MB_DEFBUTTON2, true, true, IDYES},
        {MB_OKCANCEL | MB_DEFBUTTON2, false, true, IDCANCEL},
        {MB_ICONQUESTION | MB_DEFBUTTON2, false, true, IDCANCEL}, // the template's two buttons
        {MB_OK | MB_DEFBUTTON2, false, false, IDOK}, // no second button: OK stays the default
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << std::hex << c.type << " focus on first " << c.focusOnFirst);
        MessageBox& b = Show(QStringLiteral("Sure?"), c.type, 0);
        if (c.second) {
            EXPECT_EQ(b.focusWidget(), b.m_btnCancel);
        }
        EXPECT_EQ(b.m_btnCancel->isDefault(), c.second);
        if (c.focusOnFirst)
            b.m_btnOK->setFocus();
        QTest::keyClick(&b, Qt::Key_Return);
        EXPECT_FALSE(b.isVisible());
        EXPECT_EQ(b.m_nResult, c.answer);
    }
}

TEST_F(MessageBoxTest, QuitOnlyInChinese)
{
    for (const bool enter : {false, true}) {
        MessageBox& b = Show(QStringLiteral("无法打开"), 6, 0, true);
        EXPECT_FALSE(b.m_btnOK->isVisible());
        EXPECT_TRUE(b.m_btnCancel->isVisible());
        EXPECT_EQ(b.m_btnCancel->text(), QStringLiteral("退出"));
        EXPECT_TRUE(Centred(b.m_btnCancel));
        if (enter)
            QTest::keyClick(&b, Qt::Key_Return);
        else
            b.m_btnCancel->click();
        EXPECT_FALSE(b.isVisible());
        EXPECT_EQ(b.m_nResult, IDCANCEL);
    }
}

TEST_F(MessageBoxTest, SelfClosingPromptInChinese)
{
    MessageBox& b = Show(QStringLiteral("保存?"), MB_YESNO, 2000, true);
    EXPECT_EQ(b.windowTitle(), QStringLiteral("提示"));
    EXPECT_EQ(b.m_btnOK->text(), QStringLiteral("是"));
    EXPECT_EQ(b.m_btnCancel->text(), QStringLiteral("否"));
    ASSERT_TRUE(b.IsTimerArmed());
    EXPECT_EQ(b.TimerInterval(), 2000);
    b.OnTimer(MessageBox::kCloseTimer);
    EXPECT_FALSE(b.isVisible());
    EXPECT_EQ(b.m_nResult, IDNO);
}

// The box is hidden, not destroyed, when it ends: its timer must not fire
// later and overwrite the answer.
TEST_F(MessageBoxTest, AnsweredBoxStopsItsTimer)
{
    MessageBox& b = Show(QStringLiteral("Save?"), MB_YESNO, 2000);
    ASSERT_TRUE(b.IsTimerArmed());
    b.m_btnOK->click();
    EXPECT_EQ(b.m_nResult, IDYES);
    EXPECT_FALSE(b.IsTimerArmed());
}

TEST_F(MessageBoxTest, SelfClosingWarning)
{
    MessageBox& b = Show(QStringLiteral("Link lost"), MB_OK, 2001);
    EXPECT_EQ(b.windowTitle(), QStringLiteral("Warning"));
    EXPECT_EQ(b.TimerInterval(), 2001);
    b.OnTimer(MessageBox::kCloseTimer + 1); // another timer: nothing
    EXPECT_TRUE(b.isVisible());
    b.OnTimer(MessageBox::kCloseTimer);
    EXPECT_FALSE(b.isVisible());
    EXPECT_EQ(b.m_nResult, IDOK);
}

TEST_F(MessageBoxTest, OkCancelInBothLanguages)
{
    for (const bool chinese : {false, true}) {
        MessageBox& b = Show(QStringLiteral("?"), MB_OKCANCEL, 0, chinese);
        EXPECT_EQ(b.m_btnOK->text(), chinese ? QStringLiteral("确定") : QStringLiteral("OK"));
        EXPECT_EQ(b.m_btnCancel->text(), chinese ? QStringLiteral("取消") : QStringLiteral("Cancel"));
        EXPECT_EQ(b.m_btnOK->geometry(), Template(37, 56, 50, 14));
        EXPECT_EQ(b.m_btnCancel->geometry(), Template(101, 56, 50, 14));
        b.m_btnCancel->click();
        EXPECT_EQ(b.m_nResult, IDCANCEL);
    }
    Show(QStringLiteral("?"), MB_OKCANCEL, 0).m_btnOK->click();
    EXPECT_EQ(box->m_nResult, IDOK);
}

// The box used to keep the caller's text pointer: a temporary dangled.
TEST_F(MessageBoxTest, TextIsCopied)
{
    box = std::make_unique<MessageBox>(QString(QStringLiteral("temporary %1")).arg(7), MB_OK,
                                        QString(QStringLiteral("Caption")), 0);
    box->show();
    EXPECT_EQ(box->m_stText->text(), QStringLiteral("temporary 7"));
    EXPECT_EQ(box->windowTitle(), QStringLiteral("Caption"));
}

// Types without answers of their own still give a defined result.
TEST_F(MessageBoxTest, EveryWayOutHasAResult)
{
    struct Case {
        UINT type;
        bool ok;
        int result;
    } cases[] = {
        {MB_ABORTRETRYIGNORE, true, IDOK}, {MB_ABORTRETRYIGNORE, false, IDCANCEL},
        {0x30, true, IDOK},                {0x30, false, IDCANCEL},
        {0x34, true, IDOK},                {0x34, false, IDCANCEL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << (c.ok ? " OK" : " Escape"));
        MessageBox& b = Show(QStringLiteral("?"), c.type, 0);
        if (c.ok)
            b.m_btnOK->click();
        else
            QTest::keyClick(&b, Qt::Key_Escape);
        EXPECT_EQ(b.m_nResult, c.result);
    }
}

TEST_F(MessageBoxTest, IconBitsKeepTheTemplateButtons)
{
    MessageBox& b = Show(QStringLiteral("?"), MB_YESNO | MB_ICONQUESTION, 0, true);
    EXPECT_EQ(b.m_btnOK->text(), QStringLiteral("OK"));
    EXPECT_EQ(b.m_btnCancel->text(), QStringLiteral("Cancel"));
    EXPECT_TRUE(b.m_btnCancel->isVisible());
    EXPECT_EQ(b.m_btnOK->geometry(), Template(37, 56, 50, 14));
}

// Negative modes used to arm the timer with their unsigned value.
TEST_F(MessageBoxTest, FixedCaptionsNeverCloseByThemselves)
{
    struct Case {
        int mode;
        QString caption;
    } cases[] = {
        {-2, QStringLiteral("提示")},
        {-3, QStringLiteral("Prompting")},
        {-4, QStringLiteral("警告")},
        {-5, QStringLiteral("Warning")},
    };
    for (const Case& c : cases)
        for (const bool chinese : {false, true}) {
            SCOPED_TRACE(testing::Message() << "mode " << c.mode << (chinese ? " Chinese" : " English"));
            MessageBox& b = Show(QStringLiteral("?"), MB_OK, UINT(c.mode), chinese);
            EXPECT_EQ(b.windowTitle(), c.caption);
            EXPECT_FALSE(b.IsTimerArmed());
        }
}

TEST_F(MessageBoxTest, OtherPositiveModesCloseAfterTheirTime)
{
    MessageBox& b = Show(QStringLiteral("?"), MB_OK, 350);
    EXPECT_EQ(b.windowTitle(), QStringLiteral("Quorix"));
    EXPECT_EQ(b.TimerInterval(), 350);
}

TEST_F(MessageBoxTest, CaptionOfSetMessageAndOfAnEmptyCaption)
{
    box = std::make_unique<MessageBox>(nullptr);
    box->SetMessage(QStringLiteral("?"), MB_OK, QStringLiteral("ignored"), 0);
    box->show();
    EXPECT_EQ(box->windowTitle(), QStringLiteral("Quorix"));

    box = std::make_unique<MessageBox>(QStringLiteral("?"), MB_OK, QString(), 0);
    box->show();
    EXPECT_EQ(box->windowTitle(), QStringLiteral("Quorix"));
}

// The program's message box behind the service: a notice with mode 30
// answers by itself through the modal loop.
TEST_F(MessageBoxTest, ThroughTheService)
{
    const qx::MessageBoxPresenter sink = qx::CurrentMessageBoxSink();
    qx::SetMessageBoxSink({});
    InstallMessageBoxPresenter();
    QString title;
    QTimer::singleShot(0, [&] {
        if (QWidget* shown = QApplication::activeModalWidget())
            title = shown->windowTitle();
    });
    const int answer = qx::DoMessageBox(QStringLiteral("Saved"), MB_OK, 30);
    qx::SetMessageBoxPresenter({});
    qx::SetMessageBoxSink(sink);
    EXPECT_EQ(answer, IDOK);
    EXPECT_EQ(title, QStringLiteral("Quorix"));
}

TEST_F(MessageBoxTest, ExecClosedFromOutside)
{
    MessageBox b(QStringLiteral("?"), MB_YESNO, QString(), 0);
    QTimer::singleShot(0, [] {
        if (auto* shown = qobject_cast<MessageBox*>(QApplication::activeModalWidget()))
            shown->m_btnOK->click();
    });
    b.exec();
    EXPECT_EQ(b.m_nResult, IDYES);
}

// The program's box asked as a closable one and closed from outside, with
// the notice of what closed it shown at once: the question goes away at the
// close, under the notice, and answers what the close gave; a box nobody
// closes answers as the user does.
TEST_F(MessageBoxTest, AClosableBoxClosedFromOutside)
{
    const qx::MessageBoxPresenter sink = qx::CurrentMessageBoxSink();
    qx::SetMessageBoxSink({});
    InstallMessageBoxPresenter();
    qx::ClosableMessageBox question;
    bool questionShown = false, questionHidden = false;
    QString notice;
    QTimer::singleShot(0, [&] {
        auto* shown = qobject_cast<MessageBox*>(QApplication::activeModalWidget());
        questionShown = shown && shown->isVisible() && question.IsOpen();
        question.Close(IDNO);
        QTimer::singleShot(0, [&, shown] {
            questionHidden = shown && !shown->isVisible();
            if (QWidget* top = QApplication::activeModalWidget())
                notice = top->windowTitle();
        });
        qx::DoMessageBox(QStringLiteral("Update successfully"), MB_OK, 30); // closes by itself
    });
    EXPECT_EQ(question.Ask(QStringLiteral("whether to exit?"), MB_YESNO | MB_DEFBUTTON2, -5), IDNO);
    EXPECT_TRUE(questionShown);
    EXPECT_TRUE(questionHidden) << "closed before the notice ended";
    EXPECT_EQ(notice, QStringLiteral("Quorix")) << "the notice on top";
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    QTimer::singleShot(0, [] {
        if (auto* shown = qobject_cast<MessageBox*>(QApplication::activeModalWidget()))
            shown->m_btnOK->click();
    });
    EXPECT_EQ(question.Ask(QStringLiteral("whether to exit?"), MB_YESNO | MB_DEFBUTTON2, -5), IDYES);
    qx::SetMessageBoxPresenter({});
    qx::SetMessageBoxSink(sink);
}

TEST_F(MessageBoxTest, HelperWindowIsMadeOnce)
{
    QWidget view;
    AutoEnterBox helper;
    EXPECT_FALSE(helper.m_bCreated);
    EXPECT_TRUE(helper.EnsureWindow(&view));
    QWidget* window = helper.GetWindow();
    EXPECT_TRUE(helper.EnsureWindow(&view));
    EXPECT_EQ(helper.GetWindow(), window);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->parentWidget(), &view);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("{62BAB41D-B6BB-402C-89EF-5B86830DF68C}"));
    EXPECT_EQ(dynamic_cast<qx::Wnd*>(window)->GetDlgCtrlID(), 1000);
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(helper.m_bCreated);
}

// The helper presses Enter in the program's own box only (no input is
// injected into the system).
TEST_F(MessageBoxTest, HelperPressesEnterInTheBox)
{
    AutoEnterBox helper;
    EXPECT_EQ(helper.ShowAndPressEnter(QStringLiteral("Wait")), IDOK);
    const auto boxes = TakeBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("Wait"));
    EXPECT_EQ(boxes[0].type, UINT(MB_OK));
    EXPECT_EQ(boxes[0].mode, 0);
    EXPECT_TRUE(helper.IsTimerArmed());

    MessageBox& b = Show(QStringLiteral("?"), MB_OKCANCEL, 0);
    ASSERT_EQ(QApplication::activeModalWidget(), &b);
    helper.OnTimer(AutoEnterBox::kEnterTimer);
    EXPECT_FALSE(helper.IsTimerArmed());
    ProcessEvents();
    EXPECT_FALSE(b.isVisible());
    EXPECT_EQ(b.m_nResult, IDOK);
}

} // namespace
