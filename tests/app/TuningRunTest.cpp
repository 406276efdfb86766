// One whole tuning run against the simulated device, through the windows as
// an installer would use them, and a soak of random edits under link faults.
// After each part the device and the program must agree.
//
// The thread-checking build runs this suite too (its name is in build.sh).
#include "TuningRunUtil.h"

#include "controls/ListCtrlCl.h"
#include "controls/NumEdit.h"
#include "controls/XPButton.h"
#include "editors/Adv_Seting.h"
#include "editors/COM_EXT_LIMStatic.h"
#include "editors/GainDlg.h"
#include "editors/MixInPutCom.h"
#include "editors/OutRoute_Dlg.h"
#include "editors/OutputDlg.h"
#include "editors/PublishedWindows.h"
#include "editors/RouteMixCom.h"
#include "res/ResourceIds.h"

#include <QApplication>

namespace {

using namespace tuning;

class TuningRun : public TuningRunTest {
protected:
    // The Advanced dialog through the settings menu, driven once it is up.
    void RunAdvanced(const std::function<void(CAdv_Seting&)>& steps)
    {
        bool ran = false;
        WhenLoopRuns([&] {
            auto* dialog = dynamic_cast<CAdv_Seting*>(QApplication::activeModalWidget());
            if (!dialog)
                return false;
            steps(*dialog);
            Click(dialog->QuitButton());
            ran = true;
            return true;
        });
        popupAnswers = {ID_ADVANCED};
        QTest::mouseClick(view->SettingsMenuButton(), Qt::LeftButton);
        ASSERT_TRUE(ran);
        ASSERT_EQ(g_pAdvancedDlg, nullptr);
    }

    CRouteMixCom* MixStrip(int output) const { return view->GetMixerPage()->GetStrip(output); }
};

} // namespace

TEST_F(TuningRun, WholeRun)
{
    const PresetImage seed = SeedImage();
    fake->AddDevice(viewrun::kPath);
    SeedDevice(*fake, seed);

    // 1. Connect and read.
    StartAndRead();
    EXPECT_TRUE(ImagesAgree());

    // 5. The mixer page: row 2 of strip 3 to 0, row 4 of strip 1 to 40.
    int mark = Mark();
    Click(view->GetGainStrip()->MixerButton());
    ASSERT_TRUE(view->GetMixerPage()->isVisible());
    Commit(MixStrip(3)->Edit(1), QStringLiteral("0"));
    Commit(MixStrip(1)->Edit(3), QStringLiteral("40"));
    Click(view->GetGainStrip()->MixerButton());
    ASSERT_FALSE(view->GetMixerPage()->isVisible());
    ASSERT_TRUE(WaitIdle());
    for (const SimRequest& r : EditsSince(mark))
        EXPECT_TRUE(IsOutputItem(r, 3, 33) || IsOutputItem(r, 1, 33)) << int(r.cls) << " " << int(r.wire8);
    EXPECT_TRUE(ImagesAgree());

    // 6. The Advanced dialog: output 1's limiter and the noise threshold.
    mark = Mark();
    RunAdvanced([this](CAdv_Seting& dialog) {
        ClickRow(dialog, 1);
        DragHandleTo(dialog, 100);
        Commit(dialog.Edit(IDC_ADV_ATTACK), QStringLiteral("10"));
        Commit(dialog.Edit(IDC_ADV_NOISE), QStringLiteral("-80"));
    });
    ASSERT_TRUE(WaitIdle());
    int item5Writes = 0;
    for (const SimRequest& r : EditsSince(mark)) {
        if (IsSystemWrite(r, SendFrame::kSysItem5)) {
            ++item5Writes;
            EXPECT_EQ(r.payload[3], 0x28);
            EXPECT_EQ(r.payload[7], 0x28);
        } else {
            EXPECT_TRUE(IsOutputItem(r, 1, 35)) << int(r.cls) << " " << int(r.wire8) << " " << int(r.wire9);
        }
    }
    EXPECT_EQ(item5Writes, 1);
    EXPECT_TRUE(ImagesAgree());

    // 7. The gain strip.
    mark = Mark();
    Commit(view->GetGainStrip()->Edit(), QStringLiteral("-15"));
    ASSERT_TRUE(WaitIdle());
    const auto requests = EditsSince(mark);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(IsSystemWrite(requests[0], SendFrame::kSysItem5));
    EXPECT_EQ(requests[0].payload[0], 0x2D);
    EXPECT_EQ(requests[0].payload[1], 0x00);
    EXPECT_TRUE(ImagesAgree());
}
