// The main view and the firmware update: its command runs the update
// dialog, the view's update hooks reach the dialog, its chooser and settings
// keep the update folder, and an update started in the dialog runs over the
// view's link to the simulated device.
//
// Its suite's name ends in "OnThreads": the thread-checking build runs it.
#include "AppTestUtil.h"

#include "controls/GradientProgressCtrl.h"
#include "controls/TransparentStatic.h"
#include "harness/ScriptedFileChooser.h"
#include "link/DeviceEndpoint.h"
#include "linkui/UpgradeDlg.h"
#include "model/state/ModelState.h"
#include "platform/Settings.h"
#include "res/ResourceIds.h"
#include "sim/UpdateFiles.h"

#include <QDir>
#include <QLineEdit>

namespace {

const QString kPath = QStringLiteral("/dev/hidraw1");

class ViewFirmwareOnThreads : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        LinkTimings t = qxsim::ScaledTimings();
        t.fwUsbHandshake = 30;
        t.fwUsbHandshakeGap = 1;
        t.fwApplyPause = 30;
        t.updatePoll = 10;
        SetEnvironment(t);
        StartUp();
        view = View();
        ASSERT_NE(view, nullptr);
        ProcessEvents(); // the first connect
    }

    static UpgradeDlg* Dialog() { return dynamic_cast<UpgradeDlg*>(QApplication::activeModalWidget()); }

    // Runs the firmware command; in the dialog, `opened` runs first, then the
    // update of `file` starts, and once it succeeded and the link is closed,
    // `ended` runs and the dialog quits.
    void RunUpdate(const QString& file, const std::function<void(UpgradeDlg&)>& opened,
                   const std::function<void(UpgradeDlg&)>& ended)
    {
        fake->WithSim([](qxsim::SimDevice& sim) { sim.firmware.Clear(); });
        bool reachedEnd = false;
        WhenLoopRuns([&] {
            UpgradeDlg* dlg = Dialog();
            if (!dlg)
                return false;
            opened(*dlg);
            dlg->PathEdit()->setText(file);
            dlg->OnUpdateButton();
            return true;
        });
        WhenLoopRuns([&] {
            UpgradeDlg* dlg = Dialog();
            const QString done = g_bChinese ? QStringLiteral("更新完成") : QStringLiteral("Update successfully");
            if (!dlg || dlg->StatusText()->GetWindowText() != done || view->Link().Thread().HasIoThread())
                return false;
            ended(*dlg);
            dlg->OnQuit();
            reachedEnd = true;
            return true;
        });
        view->OnMessage(WM_COMMAND, ID_FIRMWARE_UPDATE, 0);
        EXPECT_TRUE(reachedEnd);
    }

    MainView* view = nullptr;
};

TEST_F(ViewFirmwareOnThreads, TheChooserStartsInTheUpdateFolderAndTheSettingsKeepIt)
{
    const QString folder = QDir(DocumentsDir()).filePath(QStringLiteral("firmware"));
    ASSERT_TRUE(QDir().mkpath(folder));
    qxtest::ScriptedFileChooser chooser;
    chooser.Answer({folder + QStringLiteral("/a.bin")});
    EXPECT_EQ(view->Link().Update().BrowseUpdateFile(), 1);
    ASSERT_EQ(chooser.requests.size(), 1u);
    EXPECT_EQ(chooser.requests[0].initialFolder, DocumentsDir());
    EXPECT_EQ(chooser.requests[0].defaultSuffix, QStringLiteral("bin"));
    EXPECT_EQ(g_strUpdateFile, folder + QStringLiteral("/a.bin"));
    EXPECT_EQ(view->Settings().Folder(PresetViewHost::kFolderFirmware), folder);
    const QString key = QString::fromLatin1(kRegKeyDspMcu);
    EXPECT_EQ(qx::Settings::ReadString(key, QString::fromLatin1(kRegPath)), folder);
    EXPECT_EQ(qx::Settings::ReadString(key, QString::fromLatin1(kRegName)), folder + QStringLiteral("/a.bin"));
}

TEST_F(ViewFirmwareOnThreads, TheCommandRunsTheDialogAndAnUpdateReachesTheDevice)
{
    fake->AddDevice(kPath);
    const QString file = QDir(DocumentsDir()).filePath(QStringLiteral("update.bin"));
    ASSERT_TRUE(qxsim::WriteFile(file, qxsim::McuOnlyFile()));

    bool reached = false;
    RunUpdate(
        file,
        [&](UpgradeDlg& dlg) {
            reached = view->Presenter().UpdateDlgExists();
            view->Presenter().SetUpdateStatus(QStringLiteral("through the view"));
            EXPECT_EQ(dlg.StatusText()->GetWindowText(), QStringLiteral("through the view"));
        },
        [](UpgradeDlg& dlg) { EXPECT_EQ(dlg.ProgressBar()->GetPos(), 8); });
    EXPECT_TRUE(reached);
    EXPECT_FALSE(view->Presenter().UpdateDlgExists());
    EXPECT_EQ(g_bFirmwareMode, 0);
    EXPECT_EQ(g_bUpdateRunning, 0);
    const std::vector<std::string> violations = fake->WithSim([&](qxsim::SimDevice& sim) {
        const qxsim::Bytes bytes = qxsim::McuOnlyFile();
        return sim.FirmwareViolations(std::span<const BYTE>(bytes));
    });
    EXPECT_TRUE(violations.empty()) << ::testing::PrintToString(violations);
    bool done = false;
    for (const RecordedBox& box : TakeBoxes())
        done = done || (box.text == QStringLiteral("Update successfully") && box.mode == 2000);
    EXPECT_TRUE(done);
}

// A path typed into the dialog is remembered in the settings, as a chosen
// one is, once the update has read it; a typed file the update refuses is not.
TEST_F(ViewFirmwareOnThreads, ATypedPathIsRememberedOnceTheUpdateHasReadIt)
{
    fake->AddDevice(kPath);
    const QString folder = QDir(DocumentsDir()).filePath(QStringLiteral("typed"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString file = folder + QStringLiteral("/update.bin");
    ASSERT_TRUE(qxsim::WriteFile(file, qxsim::McuOnlyFile()));
    const QString refused = folder + QStringLiteral("/refused.bin");
    ASSERT_TRUE(qxsim::WriteFile(refused, {0x57, 0x4D, 0x43, 0x55, 0x01}));
    const QString key = QString::fromLatin1(kRegKeyDspMcu);
    const auto remembered = [&] { // name and folder, printable
        return std::pair{qx::Settings::ReadString(key, QString::fromLatin1(kRegName)).value_or(QString()).toStdString(),
                         qx::Settings::ReadString(key, QString::fromLatin1(kRegPath)).value_or(QString()).toStdString()};
    };
    const auto typed = std::pair{file.toStdString(), folder.toStdString()};
    ASSERT_NE(remembered(), typed);

    RunUpdate(
        file, [](UpgradeDlg&) {},
        [&](UpgradeDlg& dlg) {
            EXPECT_EQ(remembered(), typed);
            // Typed, but refused: the good one stays remembered.
            dlg.PathEdit()->setText(refused);
            dlg.OnUpdateButton();
            EXPECT_EQ(remembered(), typed);
        });
    EXPECT_EQ(view->Settings().Folder(PresetViewHost::kFolderFirmware).toStdString(), typed.second);
    bool refusedBox = false;
    for (const RecordedBox& box : TakeBoxes())
        refusedBox = refusedBox || box.text.startsWith(QStringLiteral("Update file error!"));
    EXPECT_TRUE(refusedBox);
}

// The dialog as opened and after a finished update, in both languages,
// saved under the build tree.
TEST_F(ViewFirmwareOnThreads, ScreenshotsOfTheDialogBeforeAndAfterAnUpdate)
{
    fake->AddDevice(kPath);
    const QString file = QDir(DocumentsDir()).filePath(QStringLiteral("update.bin"));
    ASSERT_TRUE(qxsim::WriteFile(file, qxsim::McuOnlyFile()));
    for (const int chinese : {0, 1}) {
        SCOPED_TRACE(chinese);
        g_bChinese = chinese;
        const QString lang = chinese ? QStringLiteral("cn") : QStringLiteral("en");
        const auto save = [&](UpgradeDlg& dlg, const QString& when) {
            dlg.PathEdit()->setText(file);
            ProcessEvents();
            EXPECT_TRUE(dlg.grab().save(ScreenshotPath(QStringLiteral("update-%1-%2.png").arg(when, lang))));
        };
        RunUpdate(
            file, [&](UpgradeDlg& dlg) { save(dlg, QStringLiteral("before")); },
            [&](UpgradeDlg& dlg) { save(dlg, QStringLiteral("after")); });
        TakeBoxes();
    }
    g_bChinese = 0;
}

} // namespace
