// The byte-field edits: what each input path lets in.
#include "ControlsTestUtil.h"

#include "controls/ChEnEdit.h"
#include "controls/AlphanumericEdit.h"

#include <QClipboard>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QMimeData>
#include <functional>

using namespace qxtest;

namespace {

// Types text one character at a time, as key presses carrying the character
// (QTest::keyClicks passes Latin-1 only).
void Type(QWidget* w, const QString& text)
{
    // Goes by code point, not by QChar: an emoji is two QChars and has to arrive in one key press,
    // as halves would be two invalid characters.
    for (char32_t c : text.toUcs4()) {
        const QString one = QString::fromUcs4(&c, 1);
        // Key code 0 leaves the text as the only content, so no shortcut or editing key can match.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, one);
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, one);
        QApplication::sendEvent(w, &release);
    }
}

void Commit(QWidget* w, const QString& text)
{
    // The whole text arrives in one event, unlike Type, so the edit has to filter or pad inside a
    // single commit.
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(w, &event);
}

void Paste(QWidget* w, const QString& text)
{
    // Replaces the clipboard's contents and then uses the real shortcut, so the edit's own paste
    // path runs.
    QGuiApplication::clipboard()->setText(text);
    QTest::keyClick(w, Qt::Key_V, Qt::ControlModifier);
}

void Drop(QWidget* w, const QString& text)
{
    // May live on the stack because sendEvent returns only after the edit has handled the event.
    QMimeData data;
    data.setText(text);
    QDragEnterEvent enter(QPoint(2, 2), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &enter);
    QDropEvent drop(QPointF(2, 2), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &drop);
}

void LoseFocus(QWidget* w)
{
    // Sent directly, so the edit needs neither a visible window nor the real focus.
    QFocusEvent event(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(w, &event);
}

class SmallEditsTest : public ControlsTest {};

// The machine-preset name dialog's set-up.
void NameSetUp(ChEnEdit& edit)
{
    // Alignment 0 makes the edit refuse double-byte input. A new ChEnEdit has alignment 1, so the
    // cases without this set-up show the padding instead.
    edit.LimitText(13);
    edit.SetAlignDbcs(0);
}

TEST_F(SmallEditsTest, WhatEachSetUpAndInputLetsIn)
{
    using Action = std::function<void(ChEnEdit&)>;
    // The limit counts GBK bytes, padding included: a Chinese character takes two.
    const auto limit5 = [](ChEnEdit& e) { e.LimitText(5); };
    // Each case runs its set-up, then one input path, and compares the final text. Names starting
    // with "name" use NameSetUp; those starting with "align" keep the default alignment, some with
    // a limit of 5.
    struct Case {
        const char* name;
        Action setUp;
        Action input;
        QString expected;
    } cases[] = {
        {"name: typed Chinese", NameSetUp, [](ChEnEdit& e) { Type(&e, QStringLiteral("中")); }, QString()},
        {"name: typed character with an ASCII trail byte", NameSetUp,
         [](ChEnEdit& e) { Type(&e, QStringLiteral("丂")); }, QString()},
        {"name: input-method commit", NameSetUp, [](ChEnEdit& e) { Commit(&e, QStringLiteral("中文")); },
         QString()},
        {"name: paste keeps the single-byte characters", NameSetUp,
         [](ChEnEdit& e) { Paste(&e, QStringLiteral("ab中c")); }, QStringLiteral("abc")},
        {"name: insert() keeps the single-byte characters", NameSetUp,
         [](ChEnEdit& e) { e.insert(QStringLiteral("x丂y")); }, QStringLiteral("xy")},
        {"name: a drop keeps the single-byte characters", NameSetUp,
         [](ChEnEdit& e) { Drop(&e, QStringLiteral("d中e")); }, QStringLiteral("de")},
        {"name: 14 typed letters", NameSetUp,
         [](ChEnEdit& e) { QTest::keyClicks(&e, QStringLiteral("abcdefghijklmn")); },
         QStringLiteral("abcdefghijklm")},
        {"name: long paste", NameSetUp, [](ChEnEdit& e) { Paste(&e, QStringLiteral("0123456789ABCDEF")); },
         QStringLiteral("0123456789ABC")},
        {"name: a longer text from code can be shortened, not lengthened", NameSetUp,
         [](ChEnEdit& e) {
             // Text from code passes the limit of 13. Backspace takes 15 down to 14, which is
             // still over it, so the typed x is refused.
             e.setText(QStringLiteral("ABCDEFGHIJKLMNO"));
             // A failed ASSERT leaves only this lambda; the comparison after it still runs.
             ASSERT_EQ(e.text().size(), 15);
             QTest::keyClick(&e, Qt::Key_Backspace);
             QTest::keyClicks(&e, QStringLiteral("x"));
         },
         QStringLiteral("ABCDEFGHIJKLMN")},
        {"align: letter then Chinese", {}, [](ChEnEdit& e) { Type(&e, QStringLiteral("a中")); },
         QStringLiteral("a 中")},
        {"align: commit pads each character", {},
         [](ChEnEdit& e) {
             // The a is an odd run of one byte, so a space goes before 中. The b starts a new run
             // of one and gets its own space before 文.
             Type(&e, QStringLiteral("a"));
             Commit(&e, QStringLiteral("中b文"));
         },
         QStringLiteral("a 中b 文")},
        {"align: paste goes in as it is", {}, [](ChEnEdit& e) { Paste(&e, QStringLiteral("a中")); },
         QStringLiteral("a中")},
        {"align: focus loss pads a run", {},
         [](ChEnEdit& e) {
             // Three single bytes precede 中, an odd run, so one space is added. The paste case
             // above shows that this happens on leaving the edit, not on pasting.
             e.setText(QStringLiteral("abc中"));
             LoseFocus(&e);
         },
         QStringLiteral("abc 中")},
        {"align: focus loss leaves an even run", {},
         [](ChEnEdit& e) {
             e.setText(QStringLiteral("ab中"));
             LoseFocus(&e);
         },
         QStringLiteral("ab中")},
        {"align: focus loss counts 丂 as double-byte", {},
         [](ChEnEdit& e) {
             // The second GBK byte of 丂 lies in the ASCII range. Counted byte by byte it would
             // look like a single letter and bring in a space that does not belong there.
             e.setText(QStringLiteral("丂中"));
             LoseFocus(&e);
         },
         QStringLiteral("丂中")},
        {"align: focus loss after 丂a", {},
         [](ChEnEdit& e) {
             // Only the a counts as single-byte here: a run of one, hence the space.
             e.setText(QStringLiteral("丂a中"));
             LoseFocus(&e);
         },
         QStringLiteral("丂a 中")},
        {"align: focus loss is not cut by the limit", limit5,
         [](ChEnEdit& e) {
             // The text is 3 + 2 = 5 bytes and just fits; the padding makes it 6, and it stays.
             e.setText(QStringLiteral("abc中"));
             LoseFocus(&e);
         },
         QStringLiteral("abc 中")},
        {"align, limit 5: no room for the padding", limit5,
         [](ChEnEdit& e) {
             // 3 letters, 1 space and 2 bytes make 6, over the limit of 5. The character is
             // refused whole and no stray space remains.
             QTest::keyClicks(&e, QStringLiteral("abc"));
             Type(&e, QStringLiteral("中"));
         },
         QStringLiteral("abc")},
        {"align, limit 5: room without padding", limit5,
         [](ChEnEdit& e) {
             // An even run needs no space: 2 + 2 = 4 bytes fit.
             QTest::keyClicks(&e, QStringLiteral("ab"));
             Type(&e, QStringLiteral("中"));
         },
         QStringLiteral("ab中")},
        {"align: a character GBK cannot hold", {}, [](ChEnEdit& e) { Type(&e, QStringLiteral("a😀")); },
         QStringLiteral("a")},
        {"name: a character GBK cannot hold", NameSetUp,
         [](ChEnEdit& e) { Paste(&e, QStringLiteral("a😀b")); }, QStringLiteral("ab")},
        {"name: a refused character keeps the selection's text", NameSetUp,
         [](ChEnEdit& e) {
             // The refusal has to come before the selection is deleted, or a rejected key would
             // wipe the text.
             e.setText(QStringLiteral("abc"));
             e.selectAll();
             Type(&e, QStringLiteral("中"));
         },
         QStringLiteral("abc")},
        {"name: a typed letter replaces the selection", NameSetUp,
         [](ChEnEdit& e) {
             e.setText(QStringLiteral("abc"));
             e.setSelection(1, 1);
             Type(&e, QStringLiteral("X"));
         },
         QStringLiteral("aXc")},
        {"name: text from code is shown as given", NameSetUp,
         [](ChEnEdit& e) { e.setText(QStringLiteral("中文名")); }, QStringLiteral("中文名")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChEnEdit edit;
        // An empty std::function throws when called, so cases without a set-up are skipped here.
        if (c.setUp)
            c.setUp(edit);
        c.input(edit);
        EXPECT_EQ(edit.text(), c.expected);
    }
}

TEST_F(SmallEditsTest, InsertingInTheMiddleKeepsTheCursorAfterTheInsertion)
{
    ChEnEdit edit;
    NameSetUp(edit);
    edit.setText(QStringLiteral("ad"));
    edit.setCursorPosition(1);
    Paste(&edit, QStringLiteral("b中c"));
    EXPECT_EQ(edit.text(), QStringLiteral("abcd"));
    // The cursor moves by what went in, not by what was pasted: 1 + 2 = 3, since 中 was dropped.
    // The typed x then proves the position.
    EXPECT_EQ(edit.cursorPosition(), 3);
    QTest::keyClicks(&edit, QStringLiteral("x"));
    EXPECT_EQ(edit.text(), QStringLiteral("abcxd"));
}

TEST_F(SmallEditsTest, BytesAndAlignment)
{
    ChEnEdit edit;
    edit.setText(QStringLiteral("a中"));
    // The result is the GBK byte count, 1 + 2 = 3, not a yes or no.
    EXPECT_EQ(edit.IsEven(), 3);
    EXPECT_EQ(ChEnEdit::AlignDbcs(QStringLiteral("ab中c中")), QStringLiteral("ab中c 中"));
    // With the emoji counted as one byte the run is a + 1 = 2, even, so no space is added.
    EXPECT_EQ(ChEnEdit::AlignDbcs(QStringLiteral("a😀中")), QStringLiteral("a😀中"))
        << "a character without a GBK form counts as one byte";
    EXPECT_EQ(edit.GetAlignDbcs(), 1);
}

TEST_F(SmallEditsTest, PasswordEditHoldsLettersAndDigitsOnly)
{
    AlphanumericEdit edit;
    Type(&edit, QStringLiteral("aZ9-_ 中"));
    EXPECT_EQ(edit.text(), QStringLiteral("aZ9"));
    edit.clear();
    Paste(&edit, QStringLiteral("x1!y"));
    EXPECT_EQ(edit.text(), QStringLiteral("x1y"));
    Commit(&edit, QStringLiteral("é2"));
    EXPECT_EQ(edit.text(), QStringLiteral("x1y2"));
    // Unlike ChEnEdit, this edit filters text set from code too: the @ and the space disappear.
    edit.setText(QStringLiteral("p@ss w0rd"));
    EXPECT_EQ(edit.text(), QStringLiteral("pssw0rd"));
    // Seven characters are present, so a limit of 8 leaves room for X only.
    edit.LimitText(8);
    QTest::keyClicks(&edit, QStringLiteral("XYZ"));
    EXPECT_EQ(edit.text(), QStringLiteral("pssw0rdX"));
    QTest::keyClick(&edit, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(edit.selectedText(), QStringLiteral("pssw0rdX")) << "shortcuts keep their meaning";
}

TEST_F(SmallEditsTest, BackspaceWorksInEverySetUp)
{
    ChEnEdit name;
    NameSetUp(name);
    ChEnEdit aligned;
    AlphanumericEdit password;
    // Three letters fill this edit exactly, so Backspace is also tried at the limit.
    password.LimitText(3);
    for (QLineEdit* edit : std::initializer_list<QLineEdit*>{&name, &aligned, &password}) {
        QTest::keyClicks(edit, QStringLiteral("abc"));
        QTest::keyClick(edit, Qt::Key_Backspace);
        EXPECT_EQ(edit->text(), QStringLiteral("ab"));
    }
    // After "ab" no padding is needed, so one Backspace removes 中 and restores the earlier text.
    Type(&aligned, QStringLiteral("中"));
    QTest::keyClick(&aligned, Qt::Key_Backspace);
    EXPECT_EQ(aligned.text(), QStringLiteral("ab"));
}

} // namespace
