/*
 * Drives a fader strip that couples a fader, a hidden spin, a text edit and a mixer button, and
 * checks what each input shows and what reaches the owner. Each test starts from a strip built in
 * SetUp and parented to a plain host widget. Tests that need focus first activate the host, then
 * drain the recorded messages, because focus changes post too. User input must end in a posted
 * message, while the setters called by the view must post nothing.
 */
#include "LevelEditorsTestUtil.h"

#include "controls/BitButton.h"
#include "controls/BitmapSlider.h"
#include "controls/NumEdit.h"
#include "controls/NumSpin.h"
#include "editors/MasterLevelStrip.h"
#include "model/state/ModelState.h"
#include "res/ResourceIds.h"

#include <QTest>

using Message = qx::RecordingWnd::Message;

namespace {

// The strip as the view makes it: background, fader art and range, owner.
class MasterLevelStripTest : public LevelEditorsTest {
protected:
    void SetUp() override
    {
        // The base goes first because data and owner are its members and the strip is wired to
        // both below.
        LevelEditorsTest::SetUp();
        host = std::make_unique<QWidget>();
        host->resize(300, 300);
        // The host is the strip's parent and deletes it, so gain is only a borrowed pointer and
        // must not be deleted here.
        gain = new MasterLevelStrip(host.get());
        gain->SetBackground(IDB_GAIN_BACK_CN);
        gain->SetOwner(&owner);
        gain->SetData(data.get());
        gain->SetFaderChannelBitmap(IDB_GAIN_CHANNEL, IDB_GAIN_CHANNEL);
        gain->SetFaderThumbBitmap(IDB_GAIN_THUMB_ACTIVE, IDB_GAIN_THUMB_ACTIVE);
        gain->SetFaderRange(0, 66);
        gain->move(12, 30);
    }

    void TearDown() override
    {
        // The strip dies with its host before the base tears down the data and the owner it points
        // to.
        host.reset();
        LevelEditorsTest::TearDown();
    }

    // Builds the expected post: the strip's dialog id in wParam and the fader position, not the
    // decibel value, in lParam.
    static Message Level(int position) { return {WM_GAIN_LEVEL, WPARAM(MasterLevelStrip::IDD), LPARAM(position)}; }

    std::unique_ptr<QWidget> host;
    MasterLevelStrip* gain = nullptr;
};

// Above the bottom stop the text is the position less 60, so 45 reads -15dB and 66 reads 6dB.
// Position 0 is no number but the word for off, the one text here that depends on the language.
TEST_F(MasterLevelStripTest, TheLevelTextInBothLanguages)
{
    struct Case {
        int position;
        int chinese;
        const char* text;
    };
    for (const Case c : {Case{0, 0, "OFF"}, Case{60, 0, "0dB"}, Case{66, 0, "6dB"}, Case{45, 0, "-15dB"},
                         Case{0, 1, "关闭"}}) {
        g_bChinese = c.chinese;
        // The language is applied before the level is set, so the text checked below is made in
        // the language of the case.
        gain->ApplyLanguage();
        gain->SetLevel(c.position);
        EXPECT_EQ(gain->Edit()->text(), QString::fromUtf8(c.text)) << c.position;
        EXPECT_EQ(gain->GetLevel(), c.position);
    }
    EXPECT_TRUE(Posted().empty()) << "SetLevel posts nothing";
}

// Values are clamped to the fader range of SetUp, 0 to 66: -5 becomes 0 and 67 becomes 66. The
// stored level is clamped as well as the text, and no message box may appear.
TEST_F(MasterLevelStripTest, ALevelOutsideTheRangeShowsAtItsEndWithoutABox)
{
    gain->SetLevel(-5);
    EXPECT_EQ(gain->Edit()->text(), QStringLiteral("OFF"));
    EXPECT_EQ(gain->GetLevel(), 0);
    gain->SetLevel(67);
    EXPECT_EQ(gain->Edit()->text(), QStringLiteral("6dB"));
    EXPECT_EQ(gain->GetLevel(), 66);
    EXPECT_TRUE(TakeBoxes().empty());
}

TEST_F(MasterLevelStripTest, AFaderDragPostsTheLevelAndItsReleaseOnceMore)
{
    gain->SetLevel(60);
    ASSERT_TRUE(qxtest::ShowActive(host.get()));
    gain->Edit()->setFocus(Qt::TabFocusReason);
    // Reading the posts also empties the record, so this discards what activation and focus have
    // posted.
    Posted();
    BitmapSlider* fader = gain->Fader();
    // The press must land on the thumb, so its y comes from the fader's own conversion of the
    // stored position.
    const QPoint thumb(50, fader->PosToPixel(fader->GetStoredPos()));
    qxtest::Press(fader, thumb);
    EXPECT_EQ(Posted(), std::vector<Message>{Level(60)}) << "the fader's focus tells its position";
    qxtest::Move(fader, thumb + QPoint(0, 30), Qt::LeftButton);
    // The drag is reported on the fader's timer. Calling the handler directly spares the test a
    // real wait.
    fader->OnTimer(BitmapSlider::kDragTimer);
    const int dragged = fader->GetPos();
    // Guards the checks below: had the drag not moved the level, they would only compare 60 with
    // itself.
    ASSERT_LT(dragged, 60);
    EXPECT_EQ(Posted(), std::vector<Message>{Level(dragged)});
    EXPECT_EQ(gain->Spin()->GetPos(), dragged);
    qxtest::Release(fader, thumb + QPoint(0, 30));
    EXPECT_EQ(Posted(), std::vector<Message>{Level(dragged)});
    EXPECT_TRUE(gain->Edit()->hasFocus()) << "the release hands the focus to the edit";
}

// The typed number is decibels and the post carries a position: -15 becomes 60 - 15 = 45, and the
// edit adds its unit back to the text.
TEST_F(MasterLevelStripTest, ALevelCommittedWithEnterMovesTheFaderIsPostedAndLeavesTheFocusOnTheStrip)
{
    gain->SetLevel(60);
    ASSERT_TRUE(qxtest::ShowActive(host.get()));
    gain->Edit()->setFocus(Qt::TabFocusReason);
    Posted();
    qxtest::TypeAndPress(gain->Edit(), QStringLiteral("-15"));
    EXPECT_EQ(Posted(), std::vector<Message>{Level(45)});
    EXPECT_EQ(gain->GetLevel(), 45);
    EXPECT_EQ(gain->Edit()->text(), QStringLiteral("-15dB"));
    EXPECT_TRUE(gain->hasFocus());

    // Enter has moved the focus to the strip, so the edit needs it again before Escape can be
    // tried.
    gain->Edit()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(gain->Edit(), Qt::Key_Escape);
    EXPECT_TRUE(gain->hasFocus()) << "Escape ends on the strip too";
}

TEST_F(MasterLevelStripTest, TheMixerButtonPostsItsNewStateAndShowsIt)
{
    ASSERT_TRUE(qxtest::ShowActive(host.get()));
    Posted();
    BitButton* mixer = gain->MixerButton();
    const QPoint centre = mixer->rect().center();
    // The button starts released, so two clicks give TRUE and then FALSE. The post carries the
    // state after the click, not the one before it.
    for (const BOOL state : {TRUE, FALSE}) {
        QTest::mouseClick(mixer, Qt::LeftButton, {}, centre);
        EXPECT_EQ(Posted(), (std::vector<Message>{{WM_MIXER_TOGGLE, WPARAM(MasterLevelStrip::IDD), LPARAM(state)}}));
        EXPECT_EQ(mixer->GetCheck(), state);
        EXPECT_EQ(gain->GetMixerState(), state);
    }
    gain->SetMixerState(TRUE);
    EXPECT_TRUE(Posted().empty()) << "the view's setter posts nothing";
}

// The bitmap depends on both language and state, so a change of either must choose again without
// losing the other.
TEST_F(MasterLevelStripTest, TheMixerButtonLooksFollowTheLanguage)
{
    BitButton* mixer = gain->MixerButton();
    EXPECT_EQ(mixer->ChosenBitmap(), UINT(IDB_MIXER_CN)) << "the initial step sets the Chinese looks";
    gain->ApplyLanguage();
    EXPECT_EQ(mixer->ChosenBitmap(), UINT(IDB_MIXER_EN));
    gain->SetMixerState(TRUE);
    EXPECT_EQ(mixer->ChosenBitmap(), UINT(IDB_MIXER_DOWN_EN));
    g_bChinese = 1;
    gain->ApplyLanguage();
    EXPECT_EQ(mixer->ChosenBitmap(), UINT(IDB_MIXER_DOWN_CN));
}

TEST_F(MasterLevelStripTest, ControlsSitInTheirPlaces)
{
    EXPECT_EQ(gain->size(), QSize(103, 242));
    EXPECT_EQ(gain->Fader()->geometry(), QRect(10, 28, 84, 128));
    EXPECT_EQ(gain->Edit()->geometry(), QRect(20, 162, 64, 18));
    EXPECT_EQ(gain->MixerButton()->geometry(), QRect(10, 190, 84, 28));
    // The host is never shown here, so isVisible would be false for every control. isVisibleTo
    // tells whether the spin itself was hidden.
    EXPECT_FALSE(gain->Spin()->isVisibleTo(gain));
    EXPECT_EQ(gain->GetBackground(), IDB_GAIN_BACK_CN);
    EXPECT_EQ(gain->GetFaderRange(), (std::array<int, 2>{0, 66}));
}

} // namespace
