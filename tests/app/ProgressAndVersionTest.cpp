// The progress window of batch transfers and the version dialog. The
// progress window's tick is run directly, never waited for.
#include "AppTestUtil.h"

#include "app/TransferProgressDlg.h"
#include "app/MachinePresetDlg.h"
#include "app/VersionDlg.h"
#include "controls/ControlsTestUtil.h"
#include "controls/FontStatic.h"
#include "controls/GradientProgressCtrl.h"
#include "controls/TransparentStatic.h"
#include "editors/AdvancedDlg.h"
#include "link/LinkRuntime.h"
#include "model/SharedGlobals.h"
#include "model/state/ModelState.h"
#include "platform/Resources.h"
#include "res/ResourceIds.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <cstring>

namespace {

// Starts the whole program for each test and borrows two of its objects, the main view and the
// global progress window, without owning them. The tests stand in for a transfer by setting
// g_bLongCommand and call Tick themselves: while the flag is 1 the window stays up, and once it is
// 0 the ticks bring the window to its end.
class ProgressWindowTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        StartUp();
        ProcessEvents();
        view = View();
        display = g_pTransferProgressDlg;
        ASSERT_NE(display, nullptr);
    }
    // Dialogs a test kept on its stack are already destroyed here, so HideProgress may meet
    // windows that no longer exist. The global pointers to them are cleared before the base class
    // takes the program down.
    void TearDown() override
    {
        display->HideProgress();
        g_pAdvancedDlg = nullptr;
        g_pMachinePresetDlg = nullptr;
        g_bLongCommand = 0;
        AppTest::TearDown();
    }

    MainView* view = nullptr;
    TransferProgressDlg* display = nullptr;
};

} // namespace

TEST_F(ProgressWindowTest, TheFactoryResetCreepsToJustShortOfFullThenShowsItFullAndEnds)
{
    AdvancedDlg advanced;
    g_pAdvancedDlg = &advanced;
    // The mode is set before ShowProgress because the title, the text, the bar's range and the
    // window to disable are all settled for the reset when the window shows.
    display->SetFactoryResetMode(0);
    g_bLongCommand = 1;
    display->ShowProgress(1);
    EXPECT_EQ(display->windowTitle(), "Advanced");
    EXPECT_EQ(display->MessageText()->GetWindowText(), "Load factory defaults");
    EXPECT_FALSE(advanced.isEnabled());
    EXPECT_TRUE(view->isEnabled());
    EXPECT_EQ(display->Bar()->GetUpper(), 110);

    // Each tick moves the bar one step, so 108 ticks reach 108 of 110. The last two steps are held
    // back until the flag drops, however many ticks follow.
    for (int tick = 1; tick <= 108; ++tick)
        display->Tick();
    EXPECT_EQ(display->Bar()->GetPos(), 108);
    for (int tick = 0; tick < 5; ++tick)
        display->Tick();
    EXPECT_EQ(display->Bar()->GetPos(), 108) << "it waits for the device";

    // The tick right after the flag drops counts as the first and fills the bar. Ticks 2 to 12
    // keep the full bar and the success text on screen, and the 13th hides the window.
    g_bLongCommand = 0;
    display->Tick();
    EXPECT_EQ(display->Bar()->GetPos(), 110);
    for (int tick = 2; tick <= 12; ++tick) {
        display->Tick();
        ASSERT_TRUE(display->isVisible()) << tick;
    }
    display->Tick();
    EXPECT_FALSE(display->isVisible()) << "the 13th tick after the end";
    EXPECT_EQ(display->MessageText()->GetWindowText(), "Load factory default success");
    EXPECT_TRUE(advanced.isEnabled());
    // The end clears the reset mode and the dialog mark, so the next showing is an ordinary
    // transfer unless the mode is set again.
    EXPECT_EQ(display->IsFactoryReset(), 0);
    EXPECT_EQ(display->GetFromDialog(), 0);

    g_bChinese = 1;
    display->SetFactoryResetMode(0);
    g_bLongCommand = 1;
    display->ShowProgress(1);
    EXPECT_EQ(display->windowTitle(), QStringLiteral("高级"));
    EXPECT_EQ(display->MessageText()->GetWindowText(), QStringLiteral("正在恢复出厂设置"));
    g_bChinese = 0;
}

TEST_F(ProgressWindowTest, ATransferDisablesTheWindowItCameFromAndEndsOnTheFirstTickAfterIt)
{
    MachinePresetDlg presets;
    g_pMachinePresetDlg = &presets;
    g_bLongCommand = 1;
    display->ShowProgress(1);
    EXPECT_EQ(display->windowTitle(), "Data transmission");
    EXPECT_EQ(display->MessageText()->GetWindowText(), "Data transmission");
    EXPECT_FALSE(presets.isEnabled());
    EXPECT_TRUE(view->isEnabled());
    // The window does start its own 200 ms timer; the test only calls the tick's work directly.
    EXPECT_EQ(display->TimerElapse(TransferProgressDlg::kTickTimer), 200u);
    EXPECT_TRUE(display->windowFlags() & Qt::WindowStaysOnTopHint);
    // The centre of an even-sized rectangle is rounded, so a distance of up to two pixels is
    // accepted.
    EXPECT_LE((display->geometry().center() - view->mapToGlobal(view->rect().center())).manhattanLength(), 2)
        << "centred over the view";

    // The text blinks navy and red while the transfer runs; the bar is the
    // reply side's.
    display->Bar()->SetPos(7);
    for (const COLORREF colour : {TransferProgressDlg::kNavy, TransferProgressDlg::kRed, TransferProgressDlg::kNavy}) {
        display->Tick();
        EXPECT_EQ(display->MessageText()->GetTextColor(), colour);
    }
    EXPECT_EQ(display->Bar()->GetPos(), 7);

    // Nobody closes it but the transfer.
    display->close();
    qxtest::Key(display, Qt::Key_Return);
    qxtest::Key(display, Qt::Key_Escape);
    EXPECT_TRUE(display->isVisible());

    g_bLongCommand = 0;
    display->Tick();
    EXPECT_FALSE(display->isVisible());
    EXPECT_EQ(display->MessageText()->GetWindowText(), "End of data transmission");
    EXPECT_TRUE(presets.isEnabled());
    // The timer goes with the window, so no late tick can run on a hidden display.
    EXPECT_FALSE(display->HasTimer(TransferProgressDlg::kTickTimer));

    // The same transfer with the dialog closed disables nothing; a transfer
    // of the view's own disables the view.
    g_pMachinePresetDlg = nullptr;
    g_bLongCommand = 1;
    display->ShowProgress(1);
    EXPECT_TRUE(view->isEnabled());
    display->Tick();
    EXPECT_EQ(display->MessageText()->GetTextColor(), TransferProgressDlg::kNavy) << "each showing starts navy";
    display->HideProgress();
    // With 0 the view itself is the window to disable. HideProgress then enables it at once, even
    // though g_bLongCommand is still 1.
    display->ShowProgress(0);
    EXPECT_FALSE(view->isEnabled());
    display->HideProgress();
    EXPECT_TRUE(view->isEnabled());
}

// A second transfer shown before the first one's window ended must not
// leave the first one's window disabled for good.
TEST_F(ProgressWindowTest, EveryWindowDisabledSinceTheLastHideIsEnabledAgain)
{
    MachinePresetDlg presets;
    g_pMachinePresetDlg = &presets;
    g_bLongCommand = 1;
    display->ShowProgress(0); // the state read of a new link
    display->ShowProgress(1); // a preset transfer from the dialog
    // The second showing adds its window to those already disabled instead of replacing the first,
    // which is why one HideProgress has to enable both.
    EXPECT_FALSE(view->isEnabled());
    EXPECT_FALSE(presets.isEnabled());
    display->HideProgress();
    EXPECT_TRUE(view->isEnabled());
    EXPECT_TRUE(presets.isEnabled());

    // A window gone meanwhile is skipped.
    auto gone = std::make_unique<MachinePresetDlg>();
    g_pMachinePresetDlg = gone.get();
    display->ShowProgress(1);
    gone.reset();
    display->HideProgress();
    EXPECT_FALSE(display->isVisible());
}

TEST_F(ProgressWindowTest, TheVersionDialogShowsTheDeviceAndTheProgramVersions)
{
    struct Case {
        int chinese;
        const char* id; // 12 bytes of g_byDeviceId
        const char* caption;
        const char* device;
        const char* software;
        const char* quit;
    };
    const Case cases[] = {
        {1, "MPQZ-VI1.00", "关于", "设备版本 MPQZ-VI1.00", "软件版本 PPQZ-VI1.01", "退出"},
        {0, "MPQZ-VI1.00", "About", "Device version MPQZ-VI1.00", "Software version PPQZ-VI1.01", "Quit"},
        {0, "", "About", "Device version ", "Software version PPQZ-VI1.01", "Quit"},
    };
    for (const Case& c : cases) {
        g_bChinese = c.chinese;
        std::memset(g_byDeviceId, 0, sizeof g_byDeviceId);
        // Clearing first leaves zeros after the 11 characters of "MPQZ-VI1.00", so nothing of an
        // earlier id can trail into the label.
        std::memcpy(g_byDeviceId, c.id, std::strlen(c.id));
        // Set to 1 beforehand so that the check for 0 inside the dialog proves that opening it
        // clears the mode.
        g_bFirmwareMode = 1;
        bool shown = false;
        // OnCommand blocks in the dialog's modal loop, so the checks must be queued before it.
        // They give false until the dialog is the active modal widget.
        WhenLoopRuns([&] {
            auto* about = dynamic_cast<VersionDlg*>(QApplication::activeModalWidget());
            if (!about)
                return false;
            shown = true;
            EXPECT_EQ(g_bFirmwareMode, 0);
            EXPECT_EQ(about->windowTitle(), QString::fromUtf8(c.caption));
            EXPECT_EQ(about->DeviceLabel()->GetWindowText(), QString::fromUtf8(c.device));
            EXPECT_EQ(about->SoftwareLabel()->GetWindowText(), QString::fromUtf8(c.software));
            EXPECT_EQ(about->QuitButton()->text(), QString::fromUtf8(c.quit));
            EXPECT_EQ(about->Picture()->pixmap().size(), QSize(134, 91));
            // Images of different formats compare unequal, so the resource is converted to the
            // pixmap's format first.
            EXPECT_EQ(about->Picture()->pixmap().toImage(), qx::LoadBitmapImage(IDB_VERSION_PICTURE)
                                                               .convertToFormat(about->Picture()->pixmap().toImage().format()));
            // The click comes last because it ends the modal loop and lets OnCommand return.
            QTest::mouseClick(about->QuitButton(), Qt::LeftButton);
            return true;
        });
        view->OnCommand(ID_ABOUT);
        // Without this a dialog that never opened would pass, since the checks above would simply
        // not run.
        EXPECT_TRUE(shown);
    }
    g_bChinese = 0;

    // Escape ends it too.
    VersionDlg about;
    about.show();
    qxtest::Key(&about, Qt::Key_Escape);
    EXPECT_FALSE(about.isVisible());
}
