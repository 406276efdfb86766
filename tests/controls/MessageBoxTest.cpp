/*
 * Checks the program's message box: its layout, its button texts, the answer each way out gives,
 * and when it closes by itself. Most tests call Show, which builds a box without running it
 * modally, then click, press a key or call OnTimer and read m_nResult. Later tests go through exec
 * and the message service, where a queued timer has to act from inside the blocking call. The
 * language is a global that must be set before a box is built, and the service tests put the
 * shared sink back when they finish.
 */
#include "ControlsTestUtil.h"

#include "controls/MessageBox.h"
#include "controls/MessageBoxLayout.h"
#include "model/SharedGlobals.h"
#include "model/state/ModelState.h"
#include "platform/DialogUnits.h"
#include "platform/FileError.h"
#include "platform/MsgBox.h"
#include "platform/Wnd.h"

#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTimer>
#include <memory>

using namespace qxtest;

namespace {

class MessageBoxTest : public ControlsTest {
protected:
    // A box shown (not run modally), ready for clicks and keys.
    MessageBox& Show(const QString& text, UINT type, UINT mode, bool chinese = false)
    {
        // Set before the constructor runs, so the box is built in this language.
        g_bChinese = chinese;
        // Replaces the box of an earlier call, so a reference returned by that call is dead from
        // here on.
        box = std::make_unique<MessageBox>(text, type, QStringLiteral("Quorix"), mode);
        box->show();
        return *box;
    }

    // Turns dialog units into pixels with the box's own font, so expected places follow the font
    // in use. A box must have been shown first.
    QRect Template(int x, int y, int w, int h) const
    {
        return qx::DialogUnits(box->font()).Rect(x, y, w, h);
    }

    bool Centred(const QPushButton* button) const
    {
        // Uses the same whole-number halving a layout would, so an odd leftover pixel counts as
        // centred.
        return button->x() == (box->width() - button->width()) / 2;
    }

    std::unique_ptr<MessageBox> box;
};

// A short text keeps the template's box, with a margin on either side of
// the text (the template's text ran from edge to edge).
TEST_F(MessageBoxTest, LaidOutFromTheTemplate)
{
    MessageBox& b = Show(QStringLiteral("text"), MB_OKCANCEL, 0);
    const qx::DialogUnits du(b.font());
    EXPECT_EQ(b.size(), du.Size(183, 78));
    EXPECT_EQ(b.m_btnOK->geometry(), Template(37, 56, 50, 14));
    EXPECT_EQ(b.m_btnCancel->geometry(), Template(101, 56, 50, 14));
    const QRect text = b.m_stText->geometry();
    EXPECT_EQ(text.top(), Template(0, 25, 0, 0).top());
    EXPECT_EQ(text.height(), Template(0, 0, 0, 27).height());
    EXPECT_EQ(text.left(), du.X(7));
    // QRect::right() is the last pixel inside, so width - 1 - right is the free space on the
    // right, equal to the left margin.
    EXPECT_EQ(b.width() - 1 - text.right(), du.X(7));
    EXPECT_EQ(b.m_stText->alignment(), Qt::AlignHCenter | Qt::AlignTop);
    // Modal even when only shown, which lets activeModalWidget() find it in the helper test.
    EXPECT_EQ(b.windowModality(), Qt::ApplicationModal);
}

// A file's failure as the file commands word it: their own line, then the
// path and the reason. The path is 300 characters deep, its last folder
// longer than any line.
struct FailedFile {
    const char* what;
    bool chinese;
    QString reason;
    QString text;
    QString path;
};

// Builds the same deep path for each case with a different reason, in both languages. The reason
// with a slash is there because a slash also separates the folders of the path.
std::vector<FailedFile> FailedFiles()
{
    QString path = QStringLiteral("/home/installer");
    for (int i = 0; path.size() < 150; ++i)
        path += QStringLiteral("/presets-of-customer-%1").arg(i);
    // The 6 stands for the slash and the five characters of ".qzas". From a path of 160
    // characters, 1 + 134 + 5 are added, which makes 300.
    path += u'/' + QString(300 - path.size() - 6, u'x') + QStringLiteral(".qzas");
    const auto make = [&](const char* what, bool chinese, const QString& reason) {
        const QString head = chinese ? QStringLiteral("加载场景文件失败。") : QStringLiteral("The preset file could not be loaded.");
        return FailedFile{what, chinese, reason, head + u'\n' + qx::FileErrorLine(path, reason, chinese), path};
    };
    return {
        make("English", false, QStringLiteral("not a preset file of this kind (.qzas)")),
        make("Chinese", true, QStringLiteral("不是此类场景文件 (.qzas)")),
        make("a reason with a slash", true, QStringLiteral("Input/output error")),
        make("the disk full", false, QStringLiteral("the disk is full")),
    };
}

// Wrapping puts line breaks into the shown text, so texts are compared with all white space taken
// out.
QString WithoutSpaces(QString text)
{
    return text.remove(QRegularExpression(QStringLiteral("\\s")));
}

// The box grows to its text within the screen: every character of the
// message is shown, nothing is drawn outside the text's place, and the text's
// place and the buttons lie inside the box.
TEST_F(MessageBoxTest, ALongPathShowsItsReasonWhole)
{
    // Guards the arithmetic in FailedFiles: with a shorter path the box might not have to grow.
    ASSERT_EQ(FailedFiles()[0].path.size(), 300);
    for (const FailedFile& c : FailedFiles()) {
        SCOPED_TRACE(c.what);
        // Modes -4 and -5 carry a fixed caption and no timer, so the box stays open while it is
        // measured.
        MessageBox& b = Show(c.text, MB_OK, c.chinese ? -4 : -5, c.chinese);
        const QString shown = b.m_stText->text();
        EXPECT_EQ(WithoutSpaces(shown), WithoutSpaces(c.text)) << "nothing shortened";
        EXPECT_TRUE(WithoutSpaces(shown).endsWith(WithoutSpaces(c.reason)));
        EXPECT_GT(shown.count(u'\n'), 2) << "the path is broken over lines";
        const QRect place = b.m_stText->geometry();
        // Measures the text as the label lays it out, with the label's font, rectangle and
        // alignment. If the text were too big, this rectangle would stick out of the label's.
        const QRect laidOut = b.m_stText->fontMetrics().boundingRect(b.m_stText->rect(), int(b.m_stText->alignment()), shown);
        EXPECT_TRUE(b.m_stText->rect().contains(laidOut)) << laidOut.width() << "x" << laidOut.height();
        EXPECT_TRUE(b.rect().contains(place));
        EXPECT_GE(place.left(), qx::DialogUnits(b.font()).X(7)) << "a margin";
        EXPECT_GT(b.m_btnOK->y(), place.bottom());
        EXPECT_TRUE(b.rect().contains(b.m_btnOK->geometry()));
        EXPECT_TRUE(Centred(b.m_btnOK));
        const QSize screen = b.screen()->availableGeometry().size();
        EXPECT_LE(b.width(), screen.width());
        EXPECT_LE(b.height(), screen.height());
        // Proves that the box did grow past the template's width of 183 units.
        EXPECT_GT(b.width(), Template(0, 0, 183, 0).width());
        b.m_btnOK->click();
    }
}

// Two buttons move with the middle of a wider box and stay below the text.
TEST_F(MessageBoxTest, ButtonsStayCentredUnderALongText)
{
    MessageBox& b = Show(FailedFiles()[0].text, MB_YESNO, 0);
    const int middle = b.width() / 2;
    EXPECT_LT(b.m_btnOK->geometry().right(), middle);
    EXPECT_GT(b.m_btnCancel->x(), middle);
    EXPECT_EQ(b.m_btnOK->y(), b.m_btnCancel->y());
    EXPECT_EQ(b.m_btnOK->size(), Template(0, 0, 50, 14).size());
    // The template's pair stands a little left of its middle; a wider box
    // keeps that, no more.
    const int templateOffset = (Template(37, 0, 0, 0).x() + Template(101, 0, 50, 0).right()) / 2 - Template(0, 0, 183, 0).width() / 2;
    // In template units the pair runs from 37 to 151, so its middle is 94 against 91.5 for the
    // box. The pixel values are halved as whole numbers, hence the tolerance of 1.
    EXPECT_NEAR((b.m_btnOK->x() + b.m_btnCancel->geometry().right()) / 2 - middle, templateOffset, 1);
}

// On a screen too small for the whole message, the path loses its middle
// and the reason stays whole.
TEST_F(MessageBoxTest, OnASmallScreenThePathIsShortenedInItsMiddle)
{
    const QFont font = qx::MakeFont(QStringLiteral("Arial"), -12, FW_NORMAL);
    const QRect screen(0, 0, 420, 190);
    for (const FailedFile& c : FailedFiles()) {
        SCOPED_TRACE(c.what);
        // The layout is asked directly, without a window, so the test can give it any screen size.
        const MessageBoxLayout layout(c.text, font, screen);
        // Without shortening, the checks below would say nothing about this case.
        ASSERT_TRUE(layout.PathShortened());
        const QString shown = WithoutSpaces(layout.Shown());
        // Exactly one ellipsis: the path is cut in a single place.
        EXPECT_EQ(shown.count(QChar(0x2026)), 1);
        EXPECT_TRUE(shown.endsWith(WithoutSpaces(c.reason)));
        EXPECT_TRUE(shown.contains(QStringLiteral("/home/inst"))) << "the path's start";
        EXPECT_TRUE(shown.contains(QStringLiteral("xxxxx.qzas"))) << "the path's end";
        EXPECT_LE(layout.BoxSize().height(), screen.height());
        const QFontMetrics metrics(font);
        // Measures the shortened text again at the layout's own width, so a line that wrapped once
        // more would show up as too much height.
        EXPECT_LE(metrics.boundingRect(QRect(QPoint(), layout.TextRect().size()), Qt::AlignHCenter | Qt::AlignTop,
                                       layout.Shown()).height(),
                  layout.TextRect().height());
    }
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
    // With a single OK button Escape has nothing to cancel and answers IDOK.
    QTest::keyClick(&b, Qt::Key_Escape);
    EXPECT_FALSE(b.isVisible());
    EXPECT_EQ(b.m_nResult, IDOK);
}

TEST_F(MessageBoxTest, YesNoWithAFixedCaption)
{
    enum Way { Yes, No, Escape, CloseBox };
    for (const Way way : {Yes, No, Escape, CloseBox}) {
        SCOPED_TRACE(way);
        // The mode is unsigned, so -3 travels as a huge positive number and must still be
        // recognised as a fixed caption.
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
        // Only the YES button gives IDYES. Escape and closing the window count as NO, never as
        // IDCANCEL, which a yes/no caller does not expect.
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
    // The third case separates default from focus: the second button is the default, but Enter
    // answers IDYES once the focus is on the first.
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
        // Read before the focus is moved, so it is the default the box chose itself.
        EXPECT_EQ(b.m_btnCancel->isDefault(), c.second);
        if (c.focusOnFirst)
            b.m_btnOK->setFocus();
        QTest::keyClick(&b, Qt::Key_Return);
        EXPECT_FALSE(b.isVisible());
        EXPECT_EQ(b.m_nResult, c.answer);
    }
}

// Type 6 hides OK and centres the other button, which answers IDCANCEL. Enter must reach that
// button too, although the hidden one is normally the default.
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

// Mode 2000 is both a time in milliseconds and a choice of caption: the box takes the prompt
// caption of the current language instead of the caption passed in.
TEST_F(MessageBoxTest, SelfClosingPromptInChinese)
{
    MessageBox& b = Show(QStringLiteral("保存?"), MB_YESNO, 2000, true);
    EXPECT_EQ(b.windowTitle(), QStringLiteral("提示"));
    EXPECT_EQ(b.m_btnOK->text(), QStringLiteral("是"));
    EXPECT_EQ(b.m_btnCancel->text(), QStringLiteral("否"));
    ASSERT_TRUE(b.IsTimerArmed());
    EXPECT_EQ(b.TimerInterval(), 2000);
    // Called by hand, so the test does not wait two seconds. Running out of time on a yes/no
    // question counts as NO.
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
    // One millisecond more than 2000 selects the warning caption instead of the prompt.
    EXPECT_EQ(b.windowTitle(), QStringLiteral("Warning"));
    EXPECT_EQ(b.TimerInterval(), 2001);
    b.OnTimer(MessageBox::kCloseTimer + 1); // another timer: nothing
    // The box must compare the timer's id, or any other timer would close it.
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
    // Builds a third box in English; the result is read through box because the references from
    // the loop are dead.
    Show(QStringLiteral("?"), MB_OKCANCEL, 0).m_btnOK->click();
    EXPECT_EQ(box->m_nResult, IDOK);
}

// The box used to keep the caller's text pointer: a temporary dangled.
TEST_F(MessageBoxTest, TextIsCopied)
{
    // Both strings are temporaries that are gone when this statement ends, before the box is shown
    // and read.
    box = std::make_unique<MessageBox>(QString(QStringLiteral("temporary %1")).arg(7), MB_OK,
                                        QString(QStringLiteral("Caption")), 0);
    box->show();
    EXPECT_EQ(box->m_stText->text(), QStringLiteral("temporary 7"));
    EXPECT_EQ(box->windowTitle(), QStringLiteral("Caption"));
}

// Types without answers of their own still give a defined result.
TEST_F(MessageBoxTest, EveryWayOutHasAResult)
{
    // None of these types is an exact OK, OK/Cancel or Yes/No, so the two buttons answer IDOK and
    // IDCANCEL. That holds even for 0x34, which contains the MB_YESNO value 4.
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
    // The type is matched as a whole: with an icon bit added, MB_YESNO no longer gives yes/no
    // buttons. The template's English texts stay, even in Chinese.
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
            // Each caption is tried in both languages because the mode alone decides it: -2 is
            // Chinese in an English program too.
            MessageBox& b = Show(QStringLiteral("?"), MB_OK, UINT(c.mode), chinese);
            EXPECT_EQ(b.windowTitle(), c.caption);
            EXPECT_FALSE(b.IsTimerArmed());
        }
}

TEST_F(MessageBoxTest, OtherPositiveModesCloseAfterTheirTime)
{
    // A positive mode other than 2000 and 2001 sets only the time, so the caption passed in is
    // kept.
    MessageBox& b = Show(QStringLiteral("?"), MB_OK, 350);
    EXPECT_EQ(b.windowTitle(), QStringLiteral("Quorix"));
    EXPECT_EQ(b.TimerInterval(), 350);
}

TEST_F(MessageBoxTest, CaptionOfSetMessageAndOfAnEmptyCaption)
{
    box = std::make_unique<MessageBox>(nullptr);
    // The caption handed to SetMessage is not used; the window gets the same title as a box with
    // an empty caption.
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
    // The sink is shared by the whole test program, so it is kept here and put back at the end.
    const qx::MessageBoxPresenter sink = qx::CurrentMessageBoxSink();
    // With a sink set, the message would be taken by it and never reach the presenter installed
    // next.
    qx::SetMessageBoxSink({});
    InstallMessageBoxPresenter();
    QString title;
    // Queued before the blocking call, so it runs inside the box's modal loop, well before the 30
    // milliseconds are over.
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
    // The click has to be queued first, since exec returns only when the box has ended.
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
    // Runs inside Ask's loop. It closes the question and then blocks in a second message box, so
    // Ask can only return after that notice has closed.
    QTimer::singleShot(0, [&] {
        auto* shown = qobject_cast<MessageBox*>(QApplication::activeModalWidget());
        questionShown = shown && shown->isVisible() && question.IsOpen();
        question.Close(IDNO);
        // Runs in the notice's loop while Ask is still waiting, the moment at which the question
        // must already be hidden.
        QTimer::singleShot(0, [&, shown] {
            questionHidden = shown && !shown->isVisible();
            if (QWidget* top = QApplication::activeModalWidget())
                notice = top->windowTitle();
        });
        qx::DoMessageBox(QStringLiteral("Update successfully"), MB_OK, 30); // closes by itself
    });
    // Mode -5 sets no timer, so only Close can end this question, and Ask returns the IDNO given
    // to it.
    EXPECT_EQ(question.Ask(QStringLiteral("whether to exit?"), MB_YESNO | MB_DEFBUTTON2, -5), IDNO);
    EXPECT_TRUE(questionShown);
    EXPECT_TRUE(questionHidden) << "closed before the notice ended";
    EXPECT_EQ(notice, QStringLiteral("Quorix")) << "the notice on top";
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    // The same object is asked again: an earlier Close must not answer a later question. The click
    // gives IDYES although the second button is the default.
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
    // The first call makes the hidden window as a child of the view; the second must report
    // success and keep the same one.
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
    // The fixture's sink takes this message, so the call returns at once and the helper's timer is
    // still armed for the second half of the test.
    EXPECT_EQ(helper.ShowAndPressEnter(QStringLiteral("Wait")), IDOK);
    const auto boxes = TakeBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("Wait"));
    EXPECT_EQ(boxes[0].type, UINT(MB_OK));
    EXPECT_EQ(boxes[0].mode, 0);
    EXPECT_TRUE(helper.IsTimerArmed());

    MessageBox& b = Show(QStringLiteral("?"), MB_OKCANCEL, 0);
    // The box has to be the active modal window, since the helper presses Enter in that one.
    ASSERT_EQ(QApplication::activeModalWidget(), &b);
    // Fired by hand, and it disarms itself, so one message leads to one Enter.
    helper.OnTimer(AutoEnterBox::kEnterTimer);
    EXPECT_FALSE(helper.IsTimerArmed());
    // Pending events are run before the result is read, so a key press that was queued has
    // arrived.
    ProcessEvents();
    EXPECT_FALSE(b.isVisible());
    EXPECT_EQ(b.m_nResult, IDOK);
}

} // namespace
