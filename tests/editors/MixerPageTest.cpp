/*
 * Exercises a page of eight strips with six level rows each, from the control that changes a level
 * to the model and the message forwarded to the owner. An edit, a spin or a fader feeds its row;
 * the strip then updates the row's other controls, writes the output's mix level with the change
 * mark and forwards a pointer to the row's report record. Refreshes and the view's setter take the
 * opposite path and must neither mark the model nor post. Rows are counted from 0 for controls and
 * from 1 for levels and reports, so the tests keep converting between the two.
 */
#include "LevelEditorsTestUtil.h"

#include "controls/BitmapSlider.h"
#include "controls/NumEdit.h"
#include "controls/NumSpin.h"
#include "editors/MixerPage.h"
#include "editors/MixStrip.h"
#include "model/ChangeMark.h"
#include "model/PresetImage.h"
#include "model/PresetStore.h"
#include "model/OutputRecord.h"
#include "model/state/ModelState.h"
#include "platform/Resources.h"
#include "res/LevelArt.h"
#include "res/Palette.h"
#include "res/ResourceIds.h"

#include <QTest>

using Message = qx::RecordingWnd::Message;

namespace {

// The page as the view makes it, its messages going to a recording owner.
class MixerPageTest : public LevelEditorsTest {
protected:
    void SetUp() override
    {
        LevelEditorsTest::SetUp();
        page = std::make_unique<MixerPage>();
        page->SetOwner(&owner);
        page->SetData(data.get());
        // The strips are initialised once the page has its owner and data, since they forward to
        // the one and write to the other.
        page->InitStrips();
        // A mark other than 0 lets a written output be told from one whose mark was cleared to 0.
        g_nChangeMark = 1;
    }

    void TearDown() override
    {
        // The page goes before the base releases the data and the owner the page points to.
        page.reset();
        LevelEditorsTest::TearDown();
    }

    // The user types text into row k of strip o and presses Enter.
    void Commit(int o, int k, const QString& text, Qt::Key key = Qt::Key_Return)
    {
        // k counts from 0 here, so Commit(4, 2, ...) edits the row that reports itself as 3.
        qxtest::TypeAndPress(page->GetStrip(o)->Edit(k), text, key);
    }

    // The wParam is the address of the strip's own two-int record for the row, {strip index, row +
    // 1}. It can be compared and read only while that strip lives.
    static Message Forward(const MixStrip* strip, int k, int level)
    {
        return {WM_MIX_CHANGED_FWD, reinterpret_cast<WPARAM>(strip->m_nReport[k]), LPARAM(level)};
    }

    std::unique_ptr<MixerPage> page;
};

TEST_F(MixerPageTest, StripsAndRowsSitInTheirPlaces)
{
    // Written out rather than computed, because the step is not constant: 547 to 686 is 139
    // pixels, the other steps are 140.
    const int xs[8] = {127, 267, 407, 547, 686, 826, 966, 1106};
    for (int i = 0; i < 8; ++i) {
        const MixStrip* strip = page->GetStrip(i);
        EXPECT_EQ(strip->geometry(), QRect(xs[i], 12, 129, 379)) << i;
        EXPECT_EQ(strip->geometry().x(), qx::art::MixStripX(i)) << "the art's labels follow the strips";
        EXPECT_EQ(strip->GetIndex(), i);
        EXPECT_EQ(strip->GetOutput(), Output(i));
        for (int k = 0; k < 6; ++k) {
            EXPECT_EQ(strip->Fader(k)->geometry(), QRect(16, 9 + 61 * k, 40, 60)) << k;
            EXPECT_EQ(strip->Edit(k)->geometry(), QRect(64, 29 + 61 * k, 50, 20)) << k;
            // Fader and spin ids interleave from 2830 while the edits have a block of their own
            // from 2818. Row 5, for example, has fader 2840, spin 2841 and edit 2828. The message
            // handlers find the row from these ids.
            EXPECT_EQ(strip->Fader(k)->GetDlgCtrlID(), 2830 + 2 * k);
            EXPECT_EQ(strip->Edit(k)->GetDlgCtrlID(), 2818 + 2 * k);
            EXPECT_EQ(strip->Spin(k)->GetDlgCtrlID(), 2831 + 2 * k);
            EXPECT_FALSE(strip->Spin(k)->isVisibleTo(strip));
            EXPECT_EQ(strip->m_nReport[k][0], i);
            EXPECT_EQ(strip->m_nReport[k][1], k + 1);
        }
    }
    // An index outside 0 to 7 gives null rather than a neighbouring strip.
    EXPECT_EQ(page->GetStrip(8), nullptr);
    EXPECT_EQ(page->GetStrip(-1), nullptr);
}

TEST_F(MixerPageTest, ACommittedLevelIsWrittenShownAndForwarded)
{
    // The level goes into the record image and into the output object alike, so both agree when
    // the page refreshes. Byte 2 is the level of row 3.
    OutputRecord::Bytes(g_OutImage[4], OutputRecord::kMixLevels)[2] = 40;
    Output(4)->SetMixLevel3(40);
    page->RefreshAll();
    // Cleared after the refresh, so that a mark found later can come only from the commit.
    Output(4)->SetMixChanged(0);
    ASSERT_TRUE(qxtest::ShowActive(page.get()));
    Posted(); // the focus the shown page gives its first fader
    MixStrip* strip = page->GetStrip(4);
    ASSERT_EQ(strip->Edit(2)->text(), QStringLiteral("40"));

    // 150 is above the range and is applied as 100. The edit, the fader, the strip's level and the
    // model must all end on the clamped value.
    Commit(4, 2, QStringLiteral("150"));
    EXPECT_EQ(strip->Edit(2)->text(), QStringLiteral("100"));
    EXPECT_EQ(strip->Fader(2)->GetPos(), 100);
    EXPECT_EQ(strip->GetLevel(3), 100);
    EXPECT_EQ(Output(4)->GetMixLevel3(), 100);
    EXPECT_EQ(Output(4)->GetMixChanged(), g_nChangeMark.load());
    const std::vector<Message> forwarded = Posted();
    // An assertion that stops the test, since the pointer in the first message is read right after
    // it.
    ASSERT_EQ(forwarded, std::vector<Message>{Forward(strip, 2, 100)});
    const int* record = reinterpret_cast<const int*>(forwarded[0].wParam);
    EXPECT_EQ(record[0], 4);
    EXPECT_EQ(record[1], 3);

    EXPECT_TRUE(strip->hasFocus()) << "Enter ends on the strip";

    // Tab and Escape commit like Enter. -7 is applied as 0 both times, and the second commit is
    // forwarded although the level is already 0.
    for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Escape}) {
        Commit(4, 2, QStringLiteral("-7"), key);
        EXPECT_TRUE(strip->hasFocus()) << key;
    }
    EXPECT_EQ(Output(4)->GetMixLevel3(), 0) << "a negative level applies 0";
    EXPECT_EQ(strip->GetLevel(3), 0);
    EXPECT_EQ(Posted(), std::vector<Message>(2, Forward(strip, 2, 0))) << "each commit is told";
}

TEST_F(MixerPageTest, APressAnywhereInTheStripCommitsTheTypedLevelFirst)
{
    ASSERT_TRUE(qxtest::ShowActive(page.get()));
    MixStrip* strip = page->GetStrip(0);
    NumEdit* edit = strip->Edit(0);
    edit->setFocus(Qt::TabFocusReason);
    Posted();
    edit->selectAll();
    // No key ends this entry: the typed 33 is still uncommitted when the mouse goes down on
    // another row.
    QTest::keyClicks(edit, QStringLiteral("33"));
    // A press on another row's edit: the typed level is written before that
    // edit tells its own.
    QTest::mouseClick(strip->Edit(4), Qt::LeftButton, {}, QPoint(5, 5));
    const std::vector<Message> forwarded = Posted();
    ASSERT_EQ(forwarded.size(), 2u);
    EXPECT_EQ(forwarded[0], Forward(strip, 0, 33));
    // Only the row is compared here, since the second message is the other edit's own report and
    // its level is not the subject.
    EXPECT_EQ(forwarded[1].wParam, reinterpret_cast<WPARAM>(strip->m_nReport[4]));
    EXPECT_EQ(Output(0)->GetMixLevel1(), 33);
}

// Posts are read later than they are made, so each row needs a record of its own. With one shared
// record, both pointers would show the row of the last change.
TEST_F(MixerPageTest, TwoChangesQueuedBeforeTheViewLooksKeepTheirRows)
{
    MixStrip* strip = page->GetStrip(5);
    strip->Spin(1)->SetPos(0);
    // The spin's id picks the row: 2831 + 2 is index 1, reported as row 2, and 2831 + 8 is index
    // 4, reported as row 5.
    strip->OnMessage(WM_COMMAND, MAKEWPARAM(2831 + 2, 0), 0);
    strip->Spin(4)->SetPos(40);
    strip->OnMessage(WM_COMMAND, MAKEWPARAM(2831 + 8, 0), 0);
    const std::vector<Message> forwarded = Posted();
    ASSERT_EQ(forwarded.size(), 2u);
    const int* first = reinterpret_cast<const int*>(forwarded[0].wParam);
    const int* second = reinterpret_cast<const int*>(forwarded[1].wParam);
    EXPECT_EQ(first[1], 2);
    EXPECT_EQ(forwarded[0].lParam, 0);
    EXPECT_EQ(second[1], 5);
    EXPECT_EQ(forwarded[1].lParam, 40);
    EXPECT_EQ(Output(5)->GetMixLevel2(), 0);
    EXPECT_EQ(Output(5)->GetMixLevel5(), 40);
}

TEST_F(MixerPageTest, AFaderMoveWritesTheRowAndPosts)
{
    MixStrip* strip = page->GetStrip(1);
    strip->Fader(5)->SetPos(30);
    // The message carries the fader's id and no position, so the strip has to read the level from
    // the fader itself. 2830 + 10 is index 5.
    strip->OnMessage(WM_SLIDER_MOVED, 2830 + 10, 0);
    EXPECT_EQ(strip->Edit(5)->text(), QStringLiteral("30"));
    EXPECT_EQ(strip->Spin(5)->GetPos(), 30);
    EXPECT_EQ(Output(1)->GetMixLevel6(), 30);
    EXPECT_EQ(strip->GetLevel(6), 30);
    EXPECT_EQ(Posted(), std::vector<Message>{Forward(strip, 5, 30)});
    // 2841 is a spin id sent as a fader message, and 2830 below is a fader id sent as a command.
    // An id counts only with the message kind of its control.
    strip->OnMessage(WM_SLIDER_MOVED, 2830 + 11, 0);
    strip->OnMessage(WM_COMMAND, MAKEWPARAM(2830, 0), 0);
    EXPECT_TRUE(Posted().empty()) << "ids of no row do nothing";
}

TEST_F(MixerPageTest, AnImageLevelAboveTheRangeShowsAt100AndAClickWritesNothing)
{
    OutputRecord::Bytes(g_OutImage[2], OutputRecord::kMixLevels)[1] = 150;
    // Copies the levels from the image to the output, so that both hold 150 before the refresh.
    Output(2)->SetMixLevels(OutputRecord::At(g_OutImage[2].data(), OutputRecord::kMixLevels));
    page->RefreshAll();
    EXPECT_TRUE(TakeBoxes().empty());
    MixStrip* strip = page->GetStrip(2);
    EXPECT_EQ(strip->Edit(1)->text(), QStringLiteral("100"));
    EXPECT_EQ(strip->Fader(1)->GetPos(), 100);
    // The controls clamp to 100 for display only, while the strip keeps the device's 150.
    EXPECT_EQ(strip->GetLevel(2), 150);

    ASSERT_TRUE(qxtest::ShowActive(page.get()));
    QTest::mouseClick(strip->Edit(1), Qt::LeftButton, {}, QPoint(10, 10));
    // Leaving the edit without typing must not commit the shown 100 over the stored 150.
    strip->setFocus(Qt::OtherFocusReason);
    EXPECT_EQ(Output(2)->GetMixLevel2(), 150);
    EXPECT_EQ(Output(2)->GetMixChanged(), 0);
    EXPECT_EQ(strip->GetLevel(2), 150);
    Posted();
}

TEST_F(MixerPageTest, InitialLevelsAndTheViewsRowSetter)
{
    // This strip stands alone, without page or data, to show that the initial level of 100 needs
    // no model.
    MixStrip strip;
    strip.SetIndex(3);
    strip.InitStrip();
    for (int row = 1; row <= 6; ++row) {
        EXPECT_EQ(strip.GetLevel(row), 100);
        EXPECT_EQ(strip.Edit(row - 1)->text(), QStringLiteral("100"));
    }
    // Levels are asked for by row 1 to 6, and a row outside that gives 0.
    EXPECT_EQ(strip.GetLevel(0), 0);
    EXPECT_EQ(strip.GetLevel(7), 0);

    MixStrip* shown = page->GetStrip(3);
    Output(3)->SetMixChanged(0);
    // The view's setter moves the row's controls and the strip's level, but leaves the model and
    // its mark alone and forwards nothing.
    shown->SetLevel(4, 55);
    EXPECT_EQ(shown->GetLevel(4), 55);
    EXPECT_EQ(shown->Edit(3)->text(), QStringLiteral("55"));
    EXPECT_EQ(shown->Fader(3)->GetPos(), 55);
    EXPECT_EQ(Output(3)->GetMixChanged(), 0) << "no model write";
    // Row 9 does not exist, so the call is ignored.
    shown->SetLevel(9, 20);
    EXPECT_TRUE(Posted().empty());
}

TEST_F(MixerPageTest, ThePageDrawsItsBackgroundAndTheStripsTheirs)
{
    // Made large enough to hold all eight strips and some ground below the background bitmap,
    // which the last check samples at y 600.
    page->resize(1250, 673);
    const QImage shot = qxtest::Grab(page.get());
    const QImage strip = qx::LoadBitmapImage(IDB_MIX_STRIP_BACK);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(shot.pixel(qx::art::MixStripX(i) + 5, 12 + 5), strip.pixel(5, 5)) << i;
    const QImage back = qx::LoadBitmapImage(IDB_MIXER_PAGE_EN);
    EXPECT_EQ(shot.pixel(3, 3), back.pixel(3, 3));
    EXPECT_EQ(QColor(shot.pixel(600, 600)), QColor::fromRgb(qx::pal::kPageGround)) << "below the background";
}

} // namespace
