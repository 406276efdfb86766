// The channel strip on its own: what each control posts to the owner, the
// looks it swaps, the delay units and their texts, the level setter, the
// language and the frame of the current output.
#include "StripsTestUtil.h"

#include "controls/BitmapSlider.h"
#include "controls/NumSpin.h"
#include "controls/PreTranslate.h"
#include "editors/DelayUnitSelector.h"
#include "model/OutputGroups.h"
#include "model/ScreenState.h"
#include "model/SharedGlobals.h"
#include "model/state/ModelState.h"
#include "res/ResourceIds.h"

#include <functional>
#include <set>

#include "platform/Resources.h"

namespace {

using qxtest::Looks;

// The cases run in order on one strip and each starts from the state the last one left, so
// reordering them can change the results. Each action must end in exactly one notification for the
// strip's own output, apart from key notices.
TEST_F(OutputStripTest, EachControlPostsItsNotification)
{
    struct Case {
        const char* name;
        std::function<void()> act;
        Message expected;
        int modified; // g_bOutputModified of the strip's output afterwards
    };
    // The lambdas run later, inside the loop. A toggle posts its new state, so the on button,
    // which starts on, posts 0. The slider message counts down from the top: 600 - 450 = 150 is
    // sent and level 450 comes out. Delay runs at 48 positions per millisecond, so 5.979 gives
    // 5.979 * 48 = 286.99, rounded to 287.
    const std::vector<Case> cases = {
        {"on button, from on", [this] { qxtest::Click(strip->OnButton()); }, {WM_STRIP_ON, kOutput, 0}, 0},
        {"title", [this] { qxtest::Click(strip->TitleButton()); }, {WM_SELECT_OUTPUT, kOutput, 0}, 0},
        {"fader released at 450",
         [this] {
             strip->Fader()->SetPos(450);
             qx::SendMessage(strip, WM_SLIDER_MOVED, IDC_STRIP_FADER, 600 - 450);
         },
         {WM_STRIP_LEVEL, kOutput, 450}, 1},
        {"-10 typed in the level edit", [this] { Commit(strip->LevelEdit(), "-10"); },
         {WM_STRIP_LEVEL, kOutput, 500}, 0},
        {"phase button", [this] { qxtest::Click(strip->PhaseButton()); }, {WM_STRIP_PHASE, kOutput, 1}, 0},
        {"5.979 typed in the delay edit", [this] { Commit(strip->DelayEdit(), "5.979"); },
         {WM_STRIP_DELAY, kOutput, 287}, 0},
        {"mix switch 3", [this] { qxtest::Click(strip->MixSwitch(3)); }, {WM_STRIP_MIX3, kOutput, 1}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared before every action, because the fader case leaves it at 1 and the next case
        // expects 0.
        g_bOutputModified[kOutput] = 0;
        c.act();
        std::vector<Message> posted = Posted();
        // Typing into an edit can also post key notices. They are dropped so that the comparison
        // sees only the committed value.
        std::erase_if(posted, [](const Message& m) { return m.msg == WM_NUMEDIT_KEY; });
        EXPECT_EQ(posted, std::vector<Message>{c.expected});
        EXPECT_EQ(g_bOutputModified[kOutput], c.modified);
    }
    // The fader case left the level at 450 and the typed -10 then moved it to 500. No later case
    // touches the level, so both the stored value and the fader must still show 500.
    EXPECT_EQ(strip->GetLevelPos(), 500);
    EXPECT_EQ(strip->Fader()->GetPos(), 500) << "the edit moves the fader";
    EXPECT_EQ(strip->GetDelayPos(), 287);
}

// In the on and phase triples the first and third ids trade places on a toggle: 526, 527, 528
// becomes 528, 530, 526.
TEST_F(OutputStripTest, EachToggleSwapsToItsLook)
{
    using Ids = std::array<UINT, 3>;
    EXPECT_EQ(Looks(strip->OnButton()), (Ids{526, 527, 528}));
    qxtest::Click(strip->OnButton());
    EXPECT_EQ(strip->GetOn(), FALSE);
    EXPECT_EQ(Looks(strip->OnButton()), (Ids{528, 530, 526}));
    EXPECT_EQ(strip->OnButton()->GetCheck(), FALSE) << "the strip keeps the flag, not the button";

    // Fixes the icon set first, so the ids expected next do not depend on the language the strip
    // started with. Changing language later keeps the phase: the toggled 4373 becomes 4383, not
    // 4380.
    strip->ApplyLanguage(FALSE);
    EXPECT_EQ(Looks(strip->PhaseButton()), (Ids{4370, 4371, 4373}));
    qxtest::Click(strip->PhaseButton());
    EXPECT_EQ(Looks(strip->PhaseButton()), (Ids{4373, 4374, 4370}));
    strip->ApplyLanguage(TRUE);
    EXPECT_EQ(Looks(strip->PhaseButton()), (Ids{4383, 4384, 4380}));
    strip->SetPhase(FALSE);
    EXPECT_EQ(Looks(strip->PhaseButton()), (Ids{4380, 4381, 4383}));

    // Empties the queue of what the clicks above posted. Without this the check for silent setters
    // below would see those messages.
    Posted();
    EXPECT_EQ(Looks(strip->MixSwitch(3)), (Ids{860, 866, 866}));
    strip->SetMix3(TRUE);
    EXPECT_EQ(Looks(strip->MixSwitch(3)), (Ids{866, 860, 860}));
    EXPECT_EQ(strip->GetMix(3), TRUE);
    strip->SetMix(7, TRUE); // no such switch
    // A switch number that does not exist is ignored when set and reads back as FALSE.
    EXPECT_EQ(strip->GetMix(7), FALSE);
    EXPECT_TRUE(Posted().empty()) << "setters post nothing";

    // Selecting the title shows the pressed bitmap of this set and deselecting shows the normal
    // one, so the three ids must be in place first.
    strip->SetTitleBitmaps(StripTitleNormal(2), StripTitleHover(2), StripTitlePressed(2));
    strip->SetSelected(TRUE);
    EXPECT_EQ(strip->TitleButton()->ChosenBitmap(), UINT(StripTitlePressed(2)));
    strip->SetSelected(FALSE);
    EXPECT_EQ(strip->TitleButton()->ChosenBitmap(), UINT(StripTitleNormal(2)));
}

// A click into an edit notifies at once; with nothing typed it must not
// write back the shown (limited) value over the model's own.
TEST_F(OutputStripTest, ABareClickIntoAnEditPostsNothing)
{
    // Keyboard focus needs an active window; without it the focus assertion in the loop would
    // fail.
    ASSERT_TRUE(qxtest::ShowActive(&host));
    strip->SetLevelPos(600);
    strip->SetDelayPos(96);
    for (NumEdit* edit : {strip->LevelEdit(), strip->DelayEdit()}) {
        qxtest::Click(edit);
        ASSERT_TRUE(edit->hasFocus());
        // Leaving the edit is what commits it, so the empty queue afterwards covers both the click
        // and the commit.
        strip->setFocus(Qt::OtherFocusReason);
    }
    EXPECT_TRUE(Posted().empty());

    // Stepping to the end of the range and beyond posts only the real change.
    strip->SetLevelPos(599);
    // The first step goes from 599 to 600 and posts. The second is held at 600, changes nothing
    // and so posts nothing.
    strip->LevelSpin()->DeltaPos(1);
    strip->LevelSpin()->DeltaPos(1);
    EXPECT_EQ(Posted(), (std::vector<Message>{{WM_STRIP_LEVEL, kOutput, 600}}));
}

TEST_F(OutputStripTest, ALevelOutsideTheRangeIsACallersFault)
{
    // 700 lies above the top of 600. The call raises one message box, the level and the fader both
    // end at 600, and the owner hears nothing.
    strip->SetLevelPos(700);
    const auto boxes = TakeBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("Set Pos Error!"));
    EXPECT_EQ(strip->GetLevelPos(), 600);
    EXPECT_EQ(strip->Fader()->GetPos(), 600);
    EXPECT_TRUE(Posted().empty());
}

TEST_F(OutputStripTest, DelayUnitsChangeTheTextOnly)
{
    struct Row {
        int position;
        const char* ms;
        const char* cm;
        const char* inch;
    };
    // The centimetre text follows 692 cm for 960 positions: 287 * 692 / 960 = 206.9, shown as 207.
    // The position itself must survive every change of unit, since the unit affects only how it is
    // displayed.
    for (const Row& row : {Row{0, "0.000", "0", "0"}, {287, "5.979", "207", "81"}, {960, "20.000", "692", "273"}}) {
        SCOPED_TRACE(row.position);
        strip->SetDelayPos(row.position);
        for (const auto& [unit, text] : {std::pair{1, row.ms}, {2, row.cm}, {3, row.inch}}) {
            strip->SetDelayUnit(unit);
            EXPECT_EQ(strip->DelayEdit()->text(), QString::fromLatin1(text)) << unit;
            EXPECT_EQ(strip->GetDelayPos(), row.position);
        }
    }
    strip->SetDelayUnit(2);
    // Units run from 1 to 3. Anything else is ignored, so unit 2 and its edit type stay in force.
    for (int unit : {0, 4, -1}) {
        strip->SetDelayUnit(unit);
        EXPECT_EQ(strip->GetDelayUnit(), 2);
        EXPECT_EQ(strip->DelayEdit()->GetType(), 1);
    }
    EXPECT_TRUE(Posted().empty());

    // Up steps one position in any unit; typing centimetres gives the position.
    strip->SetDelayPos(100);
    // Still in centimetres, where one position is about 0.72 cm. The spin moves by positions, from
    // 100 to 101, not by a whole centimetre.
    strip->DelaySpin()->DeltaPos(1);
    EXPECT_EQ(Posted(), (std::vector<Message>{{WM_STRIP_DELAY, kOutput, 101}}));
    // The way back from centimetres: 207 * 960 / 692 = 287.2, which rounds to position 287.
    Commit(strip->DelayEdit(), "207");
    std::vector<Message> posted = Posted();
    std::erase_if(posted, [](const Message& m) { return m.msg == WM_NUMEDIT_KEY; });
    EXPECT_EQ(posted, (std::vector<Message>{{WM_STRIP_DELAY, kOutput, 287}}));
}

TEST_F(OutputStripTest, LanguageSwapsThePhaseIconsAndTheOffText)
{
    // Level 0 is shown as a word instead of a number, which makes the language visible in the
    // level edit.
    strip->SetLevelPos(0);
    g_bChinese = 0;
    strip->ApplyLanguage(FALSE);
    EXPECT_EQ(strip->LevelEdit()->text(), QStringLiteral("OFF"));
    g_bChinese = 1;
    strip->ApplyLanguage(TRUE);
    EXPECT_EQ(strip->GetChineseIcons(), TRUE);
    EXPECT_EQ(strip->LevelEdit()->text(), QStringLiteral("关闭"));
    EXPECT_EQ(strip->PhaseButton()->ChosenBitmap(), UINT(IDB_PHASE_0_CN));
}

TEST_F(OutputStripTest, OnlyTheCurrentOutputHasTheFrame)
{
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    // QRgb carries alpha in its top byte. The mask leaves only red, green and blue, here and in
    // the pixels compared below.
    const QRgb frame = OutputStrip::kFrameColour & 0xFFFFFF;
    for (int current : {kOutput, 0}) {
        // The strip is grabbed again after this global changes, with no other call to tell it that
        // the current output is different.
        g_nCurOutput = current;
        const QImage image = qxtest::Grab(strip);
        // Checked before any pixel is read: at 131 by 243 the last column is 130 and the last row
        // 242, which the corner points rely on.
        ASSERT_EQ(image.size(), QSize(131, 243));
        for (const QPoint p : {QPoint(130, 242), QPoint(0, 0), QPoint(130, 0), QPoint(0, 242), QPoint(65, 242)}) {
            SCOPED_TRACE(testing::Message() << "current " << current << " at " << p.x() << ',' << p.y());
            if (current == kOutput)
                EXPECT_EQ(image.pixel(p) & 0xFFFFFF, frame);
            else
                EXPECT_NE(image.pixel(p) & 0xFFFFFF, frame);
        }
    }
}

TEST_F(OutputStripTest, ControlsSitWhereTheLayoutSays)
{
    for (const OutputStrip::Place& place : OutputStrip::Layout()) {
        SCOPED_TRACE(place.id);
        const QWidget* control = nullptr;
        for (QWidget* child : strip->findChildren<QWidget*>()) {
            // Not every child widget need be a qx::Wnd, so the cast is tested before the control
            // id is asked for.
            if (auto* wnd = dynamic_cast<qx::Wnd*>(child); wnd && wnd->GetDlgCtrlID() == place.id)
                control = child;
        }
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->pos(), QPoint(place.rect.left, place.rect.top));
        // Asks whether the control would show if the strip did, so the strip itself need not be on
        // screen.
        EXPECT_TRUE(control->isVisibleTo(strip));
    }
    // The spins stay hidden, though other tests here still step the values through them.
    EXPECT_FALSE(strip->LevelSpin()->isVisibleTo(strip));
    EXPECT_FALSE(strip->DelaySpin()->isVisibleTo(strip));
}

} // namespace

namespace {

// The link colours by slot: the same colour in both languages, eight
// different ones, slot 0 purple.
TEST_F(OutputStripTest, GroupColoursBySlot)
{
    // One pixel stands for the whole face. Converting to RGB32 first makes the colours comparable
    // whatever format each bitmap has.
    auto face = [](int id) { return qx::LoadBitmapImage(id).convertToFormat(QImage::Format_RGB32).pixel(3, 9); };
    std::set<QRgb> colours;
    for (int slot = 0; slot < 8; ++slot) {
        const QRgb cn = face(OutputStrip::GroupColourBitmap(slot, true));
        EXPECT_EQ(cn, face(OutputStrip::GroupColourBitmap(slot, false))) << slot;
        colours.insert(cn);
    }
    // A set drops duplicates, so eight entries after eight inserts prove that no two slots share a
    // colour.
    EXPECT_EQ(colours.size(), 8u);
    const QColor first = QColor::fromRgb(face(OutputStrip::GroupColourBitmap(0, true)));
    // Only the hue is compared, within 8 degrees of about 262, so the shade may be lighter or
    // darker.
    EXPECT_NEAR(first.hue(), QColor::fromRgb(0x7E57C2).hue(), 8) << "purple";
    // Slots outside 0 to 7 get a fixed fallback bitmap, a different one for each language.
    EXPECT_EQ(OutputStrip::GroupColourBitmap(-1, true), 923);
    EXPECT_EQ(OutputStrip::GroupColourBitmap(8, false), 940);
}

} // namespace

namespace {

// Enter, Escape and Tab in a strip's edit commit it and stop at the strip;
// the selector keeps Enter and Escape likewise.
TEST_F(OutputStripTest, DialogKeysStopAtTheStrip)
{
    qx::InstallKeyPreTranslation();
    ASSERT_TRUE(qxtest::ShowActive(&host));
    struct Case {
        int key;
        const char* text;
        int delay;
    };
    // Each pass types a new value, so there is a real change to post: at 48 positions per
    // millisecond, 1, 2 and 3 give 48, 96 and 144.
    for (const Case& c : {Case{Qt::Key_Return, "1", 48}, Case{Qt::Key_Escape, "2", 96}, Case{Qt::Key_Tab, "3", 144}}) {
        SCOPED_TRACE(c.key);
        NumEdit* edit = strip->DelayEdit();
        edit->setFocus(Qt::TabFocusReason);
        edit->selectAll();
        QTest::keyClicks(edit, QString::fromLatin1(c.text));
        QTest::keyClick(edit, Qt::Key(c.key));
        // The focus lands on the strip itself, even for Tab, which would normally move on to
        // another control.
        EXPECT_TRUE(strip->hasFocus());
        std::vector<Message> posted = Posted();
        std::erase_if(posted, [](const Message& m) { return m.msg == WM_NUMEDIT_KEY; });
        EXPECT_EQ(posted, (std::vector<Message>{{WM_STRIP_DELAY, kOutput, LPARAM(c.delay)}}));
    }

    DelayUnitSelector selector(&host);
    selector.show();
    for (int key : {Qt::Key_Return, Qt::Key_Escape}) {
        // The lamp gets the focus again on each pass, because the previous key moved it to the
        // selector.
        selector.Lamp(1)->setFocus(Qt::TabFocusReason);
        QTest::keyClick(selector.Lamp(1), Qt::Key(key));
        EXPECT_TRUE(selector.hasFocus()) << key;
    }
    EXPECT_FALSE(selector.IsCmLit()) << "no key chose a unit";
}

} // namespace
