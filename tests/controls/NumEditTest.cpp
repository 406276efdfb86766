// The numeric edit: commits, the modified flag, clicks, keys, language, text
// limit, look and visibility.
#include "NumEditTestUtil.h"

#include "controls/BitmapSlider.h"
#include "controls/SpinBtn.h"
#include "model/SharedGlobals.h"
#include "model/state/ModelState.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>

using namespace qxtest;

namespace {

// A parent that reads the edit's value in its handler, as the screens do.
class ReadingParent : public qx::RecordingWnd {
public:
    NumEdit* edit = nullptr;
    bool read = true;
    std::vector<int> values;
    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override
    {
        // GetPos is called before the base class records the message, while the edit is still
        // inside its commit. The read is also what clears the edit's modified flag, so with read
        // off the flag stays set.
        if (msg == WM_COMMAND && read && edit)
            values.push_back(edit->GetPos());
        return RecordingWnd::OnMessage(msg, wParam, lParam);
    }
};

} // namespace

// Position 960 shows as 20.000, so one millisecond is 48 positions. The typed 25 would be position
// 1200; it is limited to the maximum 960, and the commit rewrites the text with its unit.
TEST_F(NumEditTest, TypingAndTabCommitsOnce)
{
    SetUpEdit(0, 0, 960, 0, 0, "MS");
    spin->SetPos(0);
    Focus();
    Type("25");
    QTest::keyClick(edit, Qt::Key_Tab);
    EXPECT_FALSE(edit->hasFocus());
    EXPECT_EQ(edit->text(), "20.000MS");
    EXPECT_EQ(Posted(), (std::vector<Message>{Command(edit)}));
    EXPECT_EQ(edit->GetPos(), 960);
}

// The typed value comes to (-59.65 + 60) / 0.1, about 3.5. The fraction is dropped, and 3 * 0.1 -
// 60 gives the shown -59.7. The handler must already get 3 and not the old 300.
TEST_F(NumEditTest, TheHandlerReadsTheValueTheEditShows)
{
    ReadingParent reader;
    reader.edit = edit;
    edit->SetParentWnd(&reader);
    SetUpEdit(23, 0, 600, 0.1, 60);
    spin->SetPos(300);
    Focus();
    Type("-59.65");
    Leave();
    EXPECT_EQ(edit->text(), "-59.7dB");
    EXPECT_EQ(reader.values, std::vector<int>{3});
    EXPECT_EQ(edit->GetPos(), 3);
}

TEST_F(NumEditTest, TheModifiedFlagLastsUntilTheParentReadsTheValue)
{
    // The first commit is the same in both rounds. The two focus visits after it type nothing, so
    // a parent that read the value hears no more (1), while one that did not is told again at each
    // leave (1 + 2 = 3).
    for (const bool reads : {true, false}) {
        ReadingParent reader;
        reader.edit = edit;
        reader.read = reads;
        edit->SetParentWnd(&reader);
        SetUpEdit(33, 0, 100, 1);
        Focus();
        Type("5");
        Leave();
        EXPECT_EQ(reader.Count(WM_COMMAND), 1u) << "reads " << reads;
        for (int i = 0; i < 2; ++i) {
            edit->setFocus(Qt::TabFocusReason);
            Leave();
        }
        EXPECT_EQ(reader.Count(WM_COMMAND), reads ? 1u : 3u) << "reads " << reads;
        // This GetPos is itself a read and would clear the flag, so it comes after the counts.
        EXPECT_EQ(edit->GetPos(), 5);
        // The reader ends with this round, so the edit is first given back the fixture's parent
        // and keeps no pointer to it.
        edit->SetParentWnd(&parent);
    }
}

TEST_F(NumEditTest, RangeAndPosition)
{
    SetUpEdit(33, 0, 200, 1);
    edit->SetPos(50);
    // 201 is above the range and is ignored, not limited to 200. The spin's setter differs: it
    // limits.
    edit->SetPos(201);
    EXPECT_EQ(edit->GetPos(), 50);
    EXPECT_EQ(edit->text(), "50");
    // The new range puts the position back to 0 although 50 would still fit. Nothing was typed, so
    // GetPos answers from the position and does not parse the "50" that is still shown.
    edit->SetRange(0, 100);
    EXPECT_EQ(edit->GetPos(), 0);
    EXPECT_EQ(edit->text(), "50") << "a new range does not refresh the text";
    edit->SetRange(100, 10);
    edit->SetPos(50);
    EXPECT_EQ(edit->GetPos(), 50) << "an inverted range counts with its ends swapped";
}

TEST_F(NumEditTest, AClickNotifiesThenFocusesWithTheWholeTextSelected)
{
    SetUpEdit(10, 80, 320, 0.1, 20);
    spin->SetPos(250);
    Focus(other);
    const QPoint inside(30, 9);
    Press(edit, inside);
    // Take is used without delivering posted messages first, so this shows that the notice is sent
    // directly during the press, before the release.
    EXPECT_EQ(parent.Take(), (std::vector<Message>{Command(edit)}));
    // In a plain line edit this drag would select part of the text. Here the press brought the
    // focus, so the whole "5.0" (250 * 0.1 - 20) must stay selected.
    Move(edit, inside + QPoint(20, 0), Qt::LeftButton);
    Release(edit, inside + QPoint(20, 0));
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(edit->selectedText(), "5.0") << "no caret at the click";

    // A click into the focused edit places the caret and still notifies.
    Press(edit, QPoint(2, 9));
    Release(edit, QPoint(2, 9));
    EXPECT_EQ(parent.Take(), (std::vector<Message>{Command(edit)}));
    EXPECT_FALSE(edit->hasSelectedText());
}

TEST_F(NumEditTest, ADoubleClickNotifiesOnceAndSelectsTheWholeText)
{
    SetUpEdit(0, 0, 960, 0, 0, "MS");
    spin->SetPos(287);
    for (const bool focused : {false, true}) {
        Focus(focused ? edit : other);
        // In a double click the second press arrives as the double-click event. A press notifies,
        // so the single command below means that the double click itself stays silent.
        Press(edit, QPoint(5, 9));
        Release(edit, QPoint(5, 9));
        DoubleClick(edit, QPoint(5, 9));
        Release(edit, QPoint(5, 9));
        EXPECT_EQ(parent.Take(), (std::vector<Message>{Command(edit)})) << "focused " << focused;
        // Anything the clicks posted has run before the selection is checked, so a late message
        // cannot undo it unseen.
        qx::DispatchPostedMessages();
        EXPECT_EQ(edit->selectedText(), "5.979MS") << "focused " << focused;
    }
}

// The press notifies for the clicked edit before the focus moves, and it is the focus change that
// makes the first edit commit its 7. The parent thus hears of the new edit while the old one's
// value is still pending.
TEST_F(NumEditTest, ClickingAnotherEditNotifiesItBeforeTheCommit)
{
    SetUpEdit(33, 0, 100, 1);
    Focus();
    Type("7");
    Press(other, QPoint(5, 9));
    Release(other, QPoint(5, 9));
    EXPECT_EQ(Posted(), (std::vector<Message>{Command(other), Command(edit)}));
    EXPECT_TRUE(other->hasFocus());
}

TEST_F(NumEditTest, KeysArePassedOnAfterTheEditsOwnHandling)
{
    SetUpEdit(33, 0, 100, 1);
    edit->SetPos(42);
    Focus();
    edit->setCursorPosition(0);
    QTest::keyClick(edit, Qt::Key_Right);
    EXPECT_EQ(edit->cursorPosition(), 1);
    EXPECT_TRUE(parent.messages.empty()) << "posted, not sent";
    EXPECT_EQ(Posted(), (std::vector<Message>{Key(kEditId, VK_RIGHT)}));

    // Typed digits and the keypad's keys have their own codes.
    edit->selectAll();
    // The first key replaces the selected 42 and the second is added behind it. The upper 5 posts
    // the code of the character '5'; the keypad's 6 posts 96 + 6 = 102, which is VK_NUMPAD6.
    QTest::keyClick(edit, Qt::Key_5);
    QTest::keyClick(edit, Qt::Key_6, Qt::KeypadModifier);
    EXPECT_EQ(edit->text(), "56");
    EXPECT_EQ(Posted(), (std::vector<Message>{Key(kEditId, '5'), Key(kEditId, 102)}));

    // Copying, Alt keys and the dialog keys post nothing.
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "56");
    QTest::keyClick(edit, Qt::Key_Right, Qt::AltModifier);
    QTest::keyClick(edit, Qt::Key_Right, Qt::ShiftModifier);
    // The typed 56 is still uncommitted, so the empty list below also shows that Return and Escape
    // neither commit it nor notify the parent.
    QTest::keyClick(edit, Qt::Key_Return);
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_EQ(Posted(), std::vector<Message>{});
    QTest::keyClick(edit, Qt::Key_Tab);
    qx::DispatchPostedMessages();
    // Leaving by Tab commits the 56 with a WM_COMMAND, so the key notices are counted by
    // themselves and the message list is not expected to be empty.
    EXPECT_EQ(parent.Count(WM_NUMEDIT_KEY), 0u);
}

TEST_F(NumEditTest, OnlyPrintableAsciiIsTyped)
{
    SetUpEdit(33, 0, 100, 1);
    Focus();
    Type("1");
    // Events built by hand carry the foreign character as their text, the second one without a
    // known key code. The edit has to drop both by their text and leave the "1" as it is.
    QKeyEvent foreign(QEvent::KeyPress, Qt::Key_Eacute, Qt::NoModifier, QStringLiteral("é"));
    QApplication::sendEvent(edit, &foreign);
    QKeyEvent han(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("中"));
    QApplication::sendEvent(edit, &han);
    EXPECT_EQ(edit->text(), "1");
}

TEST_F(NumEditTest, ShiftUpOnAReadOnlyEditDoesNothing)
{
    SetUpEdit(0, 0, 960);
    spin->SetPos(100);
    edit->SetReadOnly(TRUE);
    Focus();
    // Shift+Up posts not even a key notice and leaves the spin alone. Plain Up below goes from 100
    // to 101: read-only stops typing, not stepping.
    QTest::keyClick(edit, Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(Posted(), std::vector<Message>{});
    EXPECT_EQ(edit->GetPos(), 100);
    // Without Shift the read-only edit steps its spin.
    QTest::keyClick(edit, Qt::Key_Up);
    EXPECT_EQ(edit->GetPos(), 101);
}

TEST_F(NumEditTest, TheContextMenuCommitsNothing)
{
    SetUpEdit(33, 0, 100, 1);
    Focus();
    Type("9");
    QContextMenuEvent open(QContextMenuEvent::Mouse, QPoint(5, 9), edit->mapToGlobal(QPoint(5, 9)));
    // The popup takes the keyboard from the edit, which must not count as leaving it. The 9 stays
    // uncommitted, and the highlight and the modified flag stay on, so a later real leave can
    // still commit.
    QApplication::sendEvent(edit, &open);
    QWidget* menu = QApplication::activePopupWidget();
    ASSERT_NE(menu, nullptr);
    menu->close();
    qx::DispatchPostedMessages();
    EXPECT_EQ(Posted(), std::vector<Message>{});
    EXPECT_TRUE(edit->IsHighlighted());
    EXPECT_EQ(edit->text(), "9");
    EXPECT_TRUE(edit->IsModified());
}

TEST_F(NumEditTest, UpAndDownStepTheHiddenSpin)
{
    SetUpEdit(10, 80, 320, 0.1, 20);
    spin->SetPos(200);
    Focus();
    Type("3");
    // The typed 3 is parsed before the step: (3 + 20) / 0.1 = 230, and one more is 231, shown as
    // 3.1. The old position 200 plays no part. The two steps down that follow give 229, or 2.9.
    QTest::keyClick(edit, Qt::Key_Up);
    EXPECT_EQ(edit->text(), "3.1");
    EXPECT_EQ(edit->GetPos(), 231);
    // The key went to the edit, but the command comes in the spin's name. The edit's own key
    // notice follows once the step is done.
    EXPECT_EQ(Posted(), (std::vector<Message>{Command(spin), Key(kEditId, VK_UP)}));
    QTest::keyClick(edit, Qt::Key_Down);
    QTest::keyClick(edit, Qt::Key_Down);
    EXPECT_EQ(edit->text(), "2.9");
    // The notices of the two Down keys are dropped here, so the list after Leave holds just what
    // leaving caused.
    Posted();
    Leave();
    EXPECT_EQ(Posted(), std::vector<Message>{}) << "the step parsed the typed text";
}

TEST_F(NumEditTest, LanguageSwitch)
{
    SetUpEdit(23, 0, 600, 0.1, 60);
    // Position 0 of this type shows a word and not 0 * 0.1 - 60 = -60, so a refresh has to build
    // the text again from the position. In the second set-up the number 287 / 48 = 5.979 stays and
    // the unit changes.
    EXPECT_EQ(edit->text(), "OFF");
    g_bChinese = 1;
    edit->RefreshLanguage();
    EXPECT_EQ(edit->text(), "关闭");
    g_bChinese = 0;
    edit->RefreshLanguage();
    EXPECT_EQ(edit->text(), "OFF");

    SetUpEdit(0, 0, 960, 0, 0, "MS");
    spin->SetPos(287);
    g_bChinese = 1;
    edit->RefreshLanguage();
    EXPECT_EQ(edit->text(), "5.979毫秒");
}

TEST_F(NumEditTest, TheTextLimitHoldsForTheUserOnly)
{
    SetUpEdit(0, 0, 960);
    edit->SetLimitText(5);
    spin->SetPos(960);
    EXPECT_EQ(edit->text(), "20.000") << "the program's text may be longer";
    Focus();
    // Focus came as by Tab, which selects the whole text, and a typed key would replace it.
    // Without the selection and with the cursor at the end, the 1 would be a seventh character.
    edit->deselect();
    edit->end(false);
    Type("1");
    EXPECT_EQ(edit->text(), "20.000") << "nothing more fits";
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_EQ(edit->text(), "20.00");
    // Selected text counts as free room, so five characters go in and the 6 is refused.
    edit->selectAll();
    Type("123456");
    EXPECT_EQ(edit->text(), "12345");
}

TEST_F(NumEditTest, APasteOverTheLimitKeepsWhatFits)
{
    SetUpEdit(0, 0, 960);
    edit->SetLimitText(5);
    spin->SetPos(96);
    Focus();
    struct Case {
        const char* start;  // the text before the paste ("|" the cursor, "[...]" the selection)
        const char* pasted;
        const char* after;
    };
    // The room is the limit less the characters that stay. In 1[23]4 two stay, so 5 - 2 = 3 of the
    // six pasted letters go in. In the last case two places are free: the 4 takes one, and the
    // emoji needs two UTF-16 units, so it is left out whole.
    const Case cases[] = {
        {"[2.000]", "123456789", "12345"},
        {"1|", "23456789", "12345"},
        {"|9", "1234567", "12349"},
        {"1[23]4", "abcdef", "1abc4"},
        {"12345|", "6", "12345"},    // no room: nothing changes
        {"123|", "4\xf0\x9f\x98\x80", "1234"}, // never half a character
    };
    for (const Case& c : cases) {
        QString start = QString::fromUtf8(c.start);
        // The marks are located before they are removed. The closing bracket's index still counts
        // the opening one, hence the - 1 below: in 1[23]4 it is found at 4, and the selection runs
        // from 1 to 3.
        const qsizetype open = start.indexOf('['), bar = start.indexOf('|');
        const qsizetype from = open >= 0 ? open : bar;
        const qsizetype to = open >= 0 ? start.indexOf(']') - 1 : bar;
        start.remove('[').remove(']').remove('|');
        edit->setText(start);
        edit->setSelection(int(from), int(to - from));
        if (from == to)
            edit->setCursorPosition(int(from));
        QGuiApplication::clipboard()->setText(QString::fromUtf8(c.pasted));
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(edit->text(), QString::fromUtf8(c.after)) << c.start << " + " << c.pasted;
    }
}

TEST_F(NumEditTest, FocusHighlightsTheEditAndItsSlider)
{
    // The host paints itself in a known colour, so one pixel of the edit tells its highlight from
    // the host showing through.
    host.setAutoFillBackground(true);
    QPalette pal = host.palette();
    pal.setColor(QPalette::Window, QColor(20, 60, 100));
    host.setPalette(pal);
    BitmapSlider slider(&host, 5100, QRect(120, 10, 18, 76));
    SetUpEdit(10, 80, 320, 0.1, 20);
    edit->SetBuddySlider(&slider);
    spin->SetPos(200);
    // The host is what gets grabbed, so the point is in its coordinates: (10 + 76, 10 + 9) = (86,
    // 19), near the edit's right edge.
    const QPoint blank = edit->geometry().topLeft() + QPoint(edit->width() - 4, edit->height() / 2);

    Focus();
    EXPECT_TRUE(edit->IsHighlighted());
    EXPECT_TRUE(slider.IsHighlighted());
    EXPECT_EQ(QColor(Grab(&host).pixel(blank)), QColor(137, 173, 209));

    Leave();
    EXPECT_FALSE(edit->IsHighlighted());
    EXPECT_FALSE(slider.IsHighlighted());
    EXPECT_EQ(QColor(Grab(&host).pixel(blank)), QColor(20, 60, 100)) << "the parent shows through";

    // A screen's selection highlights it too; the slider's focus does as well.
    edit->SetHighlight(true);
    EXPECT_EQ(QColor(Grab(&host).pixel(blank)), QColor(137, 173, 209));
    // SetBuddySlider linked the edit to the slider; this is the link the other way. Through it,
    // the slider's loss of focus also takes off the highlight that SetHighlight put on without any
    // focus.
    slider.SetBuddyEdit(edit);
    slider.setFocus();
    slider.clearFocus();
    EXPECT_FALSE(edit->IsHighlighted());
}

TEST_F(NumEditTest, ShowWindowKeepsALogicalVisibility)
{
    ASSERT_TRUE(ShowActive(&host));
    struct Step { int command; BOOL result; bool hidden; };
    // The result tells whether the edit was shown before the call. Commands 3 and 1 change
    // nothing: 3 leaves a shown edit shown, 1 leaves a hidden one hidden, and the SW_SHOW after it
    // still returns FALSE.
    const Step steps[] = {
        {SW_HIDE, TRUE, true},   {SW_SHOW, FALSE, false}, {SW_SHOW, TRUE, false},
        {3, TRUE, false},        {SW_HIDE, TRUE, true},   {SW_HIDE, FALSE, true},
        {1, FALSE, true},        {SW_SHOW, FALSE, false},
    };
    for (const Step& s : steps) {
        EXPECT_EQ(edit->ShowWindow(s.command), s.result) << s.command;
        EXPECT_EQ(edit->isHidden(), s.hidden) << s.command;
    }
    // The window hidden behind the flag's back is shown again, and the other way round.
    edit->hide();
    // The result follows the real window and not the last command, so it is FALSE although that
    // command was SW_SHOW. The call must still show the edit and not take it for shown already.
    EXPECT_EQ(edit->ShowWindow(SW_SHOW), FALSE);
    EXPECT_FALSE(edit->isHidden());
    edit->ShowWindow(SW_HIDE);
    edit->show();
    EXPECT_EQ(edit->ShowWindow(SW_HIDE), TRUE);
    EXPECT_TRUE(edit->isHidden());
}

TEST_F(NumEditTest, AParentThatMovesTheFocusInItsHandlerGetsOneCommit)
{
    // The handler gives the edit the focus and takes it away again, so the edit is left a second
    // time while its commit is still running. The value is never read, so the modified flag cannot
    // stop a second commit; the edit itself must refuse the nested one.
    class Mover : public qx::RecordingWnd {
    public:
        NumEdit* edit = nullptr;
        QWidget* away = nullptr;
        int moves = 0;
        LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override
        {
            RecordingWnd::OnMessage(msg, wParam, lParam);
            // The count bounds the nesting: an edit that committed again each time would end in a
            // wrong count and not in endless recursion.
            if (msg == WM_COMMAND && moves++ < 3) {
                edit->setFocus(Qt::OtherFocusReason);
                away->setFocus(Qt::OtherFocusReason);
                QCoreApplication::processEvents();
            }
            return 0;
        }
    } mover;
    mover.edit = edit;
    mover.away = other;
    SetUpEdit(33, 0, 100, 1);
    edit->SetParentWnd(&mover);
    Focus();
    Type("8");
    Leave();
    qx::DispatchPostedMessages();
    EXPECT_EQ(mover.Count(WM_COMMAND), 1u);
    EXPECT_EQ(edit->text(), "8");
    EXPECT_FALSE(edit->IsHighlighted());
}

TEST_F(NumEditTest, StepByAndTemperature)
{
    SetUpEdit(1, 0, 960, 0, 0, "CM");
    spin->SetPos(287);
    EXPECT_EQ(edit->text(), "207CM");
    // The position stays at 287; the text alone is worked out again for the new speed of sound.
    edit->SetTemperature(25); // -25 degrees: sound is slower, the distance shorter
    EXPECT_EQ(edit->text(), "189CM");
    // 287 + 1000 is limited to the maximum 960. A step asked of the edit is notified in the edit's
    // name, while an arrow key's command comes from the spin.
    edit->StepBy(1000);
    EXPECT_EQ(edit->GetPos(), 960);
    EXPECT_EQ(Posted(), (std::vector<Message>{Command(edit)}));
}

TEST_F(NumEditTest, TheStepButtonShowsWhileTheEditIsReadOnly)
{
    SetUpEdit(0, 0, 960, 0, 0, "MS");
    EXPECT_EQ(edit->GetStepButton(), nullptr);
    edit->CreateStepButton(7001);
    SpinBtn* button = edit->GetStepButton();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->parentWidget(), edit);
    EXPECT_EQ(button->GetDlgCtrlID(), 7001);
    // The button is a child of the edit, so its geometry is in the edit's own coordinates and
    // equals the edit's rect when it covers the whole edit.
    EXPECT_EQ(button->geometry(), edit->rect());
    EXPECT_TRUE(button->isHidden());
    edit->SetReadOnly(TRUE);
    EXPECT_FALSE(button->isHidden());
    EXPECT_TRUE(edit->isReadOnly());
    // The button covers the edit's text while it is shown, so a position set now has to reach the
    // button's text too.
    spin->SetPos(287);
    EXPECT_EQ(button->GetText(), "5.979MS");
    edit->SetReadOnly(FALSE);
    EXPECT_TRUE(button->isHidden());
    edit->CreateStepButton(7002);
    EXPECT_EQ(edit->GetStepButton(), button) << "created once";
}

TEST_F(NumEditTest, ACommitThatTheParseRefusesStillShowsAndNotifies)
{
    // No step set: the decibel parse cannot scale the typed value, so it keeps
    // the position; the commit shows it again and tells the parent.
    SetUpEdit(10, 80, 320, 0, 20);
    spin->SetPos(250);
    // The text is taken from the edit before typing, so the test does not depend on how a position
    // is shown with a step of 0.
    const QString shown = edit->text();
    Focus();
    // The typed value would need (3 + 20) / 0, which gives no position, so 250 has to survive.
    Type("3");
    Leave();
    EXPECT_EQ(edit->text(), shown);
    EXPECT_EQ(Posted(), (std::vector<Message>{Command(edit)}));
    EXPECT_EQ(edit->GetPos(), 250);
}
