// The master-level strip and the mixer page inside the main view (link down): the
// page swap, the mix strips' reports reaching the channel strips' switches,
// and the master-level strip's level reaching the system bytes.
#include "AppTestUtil.h"

#include "controls/BitButton.h"
#include "controls/NumEdit.h"
#include "controls/NumSpin.h"
#include "editors/MasterLevelStrip.h"
#include "editors/MixerPage.h"
#include "editors/OutputStrip.h"
#include "editors/OutputPage.h"
#include "editors/MixStrip.h"
#include "model/SystemItems.h"
#include "model/ScreenState.h"
#include "model/state/ModelState.h"
#include "res/ResourceIds.h"

#include <QTest>

namespace {

// Drives the main view with no device attached and checks how its parts keep each other up to
// date. Changes travel both ways as window messages: a mix strip's spin changes a channel strip's
// switch and the output's data, and a channel strip's switch changes the mix strip's level. Some
// of these messages are posted, so a test runs ProcessEvents before it looks at the result. The
// fixture starts the program for every test and stops at once if there is no view.
class LevelEditorsViewTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        view = StartWithoutDevice();
        ASSERT_NE(view, nullptr);
    }

    BitButton* MixerButton() const { return view->Strips().GainStrip()->MixerButton(); }
    bool MixerShown() const { return view->GetMixerPage()->isVisible(); }
    bool OutputShown() const { return view->GetOutputPage()->isVisible(); }

    MainView* view = nullptr;
};

TEST_F(LevelEditorsViewTest, TheMixerButtonSwapsThePagesAndSelectingAnOutputSwapsThemBack)
{
    ASSERT_TRUE(OutputShown());
    ASSERT_FALSE(MixerShown());
    QTest::mouseClick(MixerButton(), Qt::LeftButton);
    ProcessEvents();
    EXPECT_TRUE(MixerShown());
    EXPECT_FALSE(OutputShown());
    EXPECT_TRUE(MixerButton()->GetCheck());
    QTest::mouseClick(MixerButton(), Qt::LeftButton);
    ProcessEvents();
    EXPECT_FALSE(MixerShown());
    EXPECT_TRUE(OutputShown());
    EXPECT_FALSE(MixerButton()->GetCheck());

    QTest::mouseClick(MixerButton(), Qt::LeftButton);
    ProcessEvents();
    ASSERT_TRUE(MixerShown());
    // What strip 2's title tells the view when it is clicked.
    qx::PostMessage(view, WM_SELECT_OUTPUT, 2, 0);
    // The message above is only queued; the pages change when the events are processed.
    ProcessEvents();
    EXPECT_EQ(g_nCurOutput, 2);
    EXPECT_TRUE(OutputShown());
    EXPECT_FALSE(MixerShown());
    EXPECT_EQ(MixerButton()->GetCheck(), FALSE);
}

TEST_F(LevelEditorsViewTest, TwoChangesOfOneStripQueuedTogetherSetTheirOwnSwitches)
{
    OutputStrip* channel = view->Strips().GetStrip(5);
    // Both switches start opposite to the expected result, so each of the two changes has to
    // arrive for the test to pass.
    channel->SetMix(2, TRUE);
    channel->SetMix(5, FALSE);
    MixStrip* strip = view->GetMixerPage()->GetStrip(5);
    // Spin counts rows from 0, and the control ids go up by two per row: Spin(1) is row 2 and
    // reports as IDC_MIX_SPIN + 2, Spin(4) is row 5 and reports as + 8. No events are processed
    // between the two changes, so each report must keep its own row and value.
    strip->Spin(1)->SetPos(0);
    qx::SendMessage(strip, WM_COMMAND, MAKEWPARAM(IDC_MIX_SPIN + 2, 0), 0);
    strip->Spin(4)->SetPos(40);
    qx::SendMessage(strip, WM_COMMAND, MAKEWPARAM(IDC_MIX_SPIN + 8, 0), 0);
    ProcessEvents();
    ProcessEvents();
    EXPECT_FALSE(channel->GetMix(2));
    EXPECT_TRUE(channel->GetMix(5));
    EXPECT_EQ(view->Data()->GetOutput(5)->GetMixLevel2(), 0);
    EXPECT_EQ(view->Data()->GetOutput(5)->GetMixLevel5(), 40);
}

TEST_F(LevelEditorsViewTest, AChannelStripSwitchShowsTheRememberedLevelOnTheMixStrip)
{
    MixStrip* strip = view->GetMixerPage()->GetStrip(3);
    strip->SetLevel(4, 0);
    // The message's offset of 3 picks row 4, the first parameter is the strip and the second is on
    // or off. SetLevel and GetLevel count rows from 1, Edit from 0, so level 4 and Edit(3) are the
    // same row.
    qx::PostMessage(view, WM_STRIP_MIX1 + 3, 3, 1);
    ProcessEvents();
    EXPECT_EQ(strip->GetLevel(4), 100) << "switching on a row at 0 brings 100";
    EXPECT_EQ(strip->Edit(3)->text(), QStringLiteral("100"));
    strip->SetLevel(4, 40);
    // The row already stands at 40, and switching it on leaves that level alone; 100 is brought in
    // only for a row at 0.
    qx::PostMessage(view, WM_STRIP_MIX1 + 3, 3, 1);
    ProcessEvents();
    EXPECT_EQ(strip->GetLevel(4), 40);
    qx::PostMessage(view, WM_STRIP_MIX1 + 3, 3, 0);
    ProcessEvents();
    EXPECT_EQ(strip->GetLevel(4), 0);
    EXPECT_EQ(strip->Edit(3)->text(), QStringLiteral("0"));
}

TEST_F(LevelEditorsViewTest, TheGainStripsLevelBecomesTheMasterLevel)
{
    MasterLevelStrip* gain = view->Strips().GainStrip();
    gain->SetLevel(45);
    // SetLevel is followed by the spin's command, sent by hand, which carries the new level on to
    // the system bytes: 45 in the low byte at 8, 0 in the high byte at 9.
    qx::SendMessage(gain, WM_COMMAND, MAKEWPARAM(IDC_GAIN_SPIN, 0), 0);
    ProcessEvents();
    EXPECT_EQ(g_SystemBytes[8], 45);
    EXPECT_EQ(g_SystemBytes[9], 0);
    EXPECT_EQ(g_bSysItem5Pending, 0) << "no link: nothing to send";
    EXPECT_EQ(gain->GetBackground(), IDB_GAIN_BACK_EN);
    EXPECT_EQ(MixerButton()->ChosenBitmap(), UINT(IDB_MIXER_EN)) << "the view's language step";
}

} // namespace
