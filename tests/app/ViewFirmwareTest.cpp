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

    static CUpgradeDlg* Dialog() { return dynamic_cast<CUpgradeDlg*>(QApplication::activeModalWidget()); }

    CPelionView* view = nullptr;
};

TEST_F(ViewFirmwareOnThreads, TheChooserStartsInTheUpdateFolderAndTheSettingsKeepIt)
{
    const QString folder = QDir(DocumentsDir()).filePath(QStringLiteral("firmware"));
    ASSERT_TRUE(QDir().mkpath(folder));
    qxtest::ScriptedFileChooser chooser;
    chooser.Answer({folder + QStringLiteral("/a.bin")});
    EXPECT_EQ(view->Link().BrowseUpdateFile(), 1);
    ASSERT_EQ(chooser.requests.size(), 1u);
    EXPECT_EQ(chooser.requests[0].initialFolder, DocumentsDir());
    EXPECT_EQ(chooser.requests[0].defaultSuffix, QStringLiteral("bin"));
    EXPECT_EQ(g_strUpdateFile, folder + QStringLiteral("/a.bin"));
    EXPECT_EQ(view->Folder(CPelionView::kFolderFirmware), folder);
    const QString key = QString::fromLatin1(kRegKeyDspMcu);
    EXPECT_EQ(qx::Settings::ReadString(key, QString::fromLatin1(kRegPath)), folder);
    EXPECT_EQ(qx::Settings::ReadString(key, QString::fromLatin1(kRegName)), folder + QStringLiteral("/a.bin"));
}

TEST_F(ViewFirmwareOnThreads, TheCommandRunsTheDialogAndAnUpdateReachesTheDevice)
{
    fake->AddDevice(kPath);
    const QString file = QDir(DocumentsDir()).filePath(QStringLiteral("update.bin"));
    ASSERT_TRUE(qxsim::WriteFile(file, qxsim::McuOnlyFile()));
    fake->WithSim([](qxsim::SimDevice& sim) { sim.firmware.Clear(); });

    bool reached = false;
    WhenLoopRuns([&] {
        CUpgradeDlg* dlg = Dialog();
        if (!dlg)
            return false;
        reached = view->UpdateDlgExists();
        view->SetUpdateStatus(QStringLiteral("through the view"));
        EXPECT_EQ(dlg->StatusText()->GetWindowText(), QStringLiteral("through the view"));
        dlg->PathEdit()->setText(file);
        dlg->OnUpdateButton();
        return true;
    });
    WhenLoopRuns([&] {
        CUpgradeDlg* dlg = Dialog();
        if (!dlg || dlg->StatusText()->GetWindowText() != QStringLiteral("Update successfully")
            || view->Link().HasIoThread())
            return false;
        EXPECT_EQ(dlg->ProgressBar()->GetPos(), 8);
        dlg->OnQuit();
        return true;
    });
    view->OnMessage(WM_COMMAND, ID_FIRMWARE_UPDATE, 0);
    EXPECT_TRUE(reached);
    EXPECT_FALSE(view->UpdateDlgExists());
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

} // namespace
