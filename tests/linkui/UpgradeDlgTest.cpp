// The firmware update dialog: its controls and texts, choosing the link,
// the poller that opens it, quitting, and updates run from the dialog,
// offscreen with the fake HID backend and the simulated device.
#include "controls/ButtonRadio.h"
#include "controls/GradientProgressCtrl.h"
#include "controls/MessageBox.h"
#include "controls/QzGroupBox.h"
#include "controls/TransparentStatic.h"
#include "controls/UiThread.h"
#include "harness/PreparedFileDialog.h"
#include "harness/ScriptedFileChooser.h"
#include "link/DeviceEndpoint.h"
#include "link/FirmwareRunUtil.h"
#include "link/LinkRuntime.h"
#include "linkui/UpdateUiHook.h"
#include "linkui/UpgradeDlg.h"
#include "model/state/ModelState.h"
#include "platform/DialogUnits.h"
#include "platform/Display.h"
#include "platform/MsgBox.h"
#include "sim/SerialFakes.h"

#include <algorithm>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace fwrun;
using linkrun::kPath1;
using linkrun::kPath2;
using linktest::Hex;

namespace {

const QString kConnectFailEn = QStringLiteral("Connection failure!");

// The dialog runs against a fake HID device, a fake serial backend and a recorded popup menu. The
// fixture connects the recorded view to the real dialog functions, so status texts and the end of
// an update arrive in the dialog under test.
class UpgradeDlgTest : public FirmwareRunTest
{
protected:
    void SetUp() override
    {
        FirmwareRunTest::SetUp();
        // The reporter is called from whichever thread touched a control, which is why the list is
        // guarded by a mutex. TearDown fails the test if anything was recorded.
        qx::SetWrongThreadReporter([this](const char* where) {
            std::lock_guard lock(m_wrongMutex);
            m_wrongThread.emplace_back(where);
        });
        SetLinkUiHook(&uiHook);
        // These three hooks let the link's calls to the view find the open dialog, show its status
        // and tell it that the update has ended.
        ui.updateDlgQuery = [] { return UpgradeDlgExists(); };
        ui.updateStatusSink = [](const QString& text) { ShowUpdateStatus(text); };
        ui.updateEndSink = [] { UpgradeDlgUpdateEnded(); };
        link->Serial().SetBackend(&serial);
        // The menu is not shown: its entries and position are recorded and popupAnswer is returned
        // at once.
        qx::SetPopupRunner([this](const std::vector<qx::PopupItem>& items, const QPoint& at) {
            popups.push_back(items);
            popupPoints.push_back(at);
            return popupAnswer;
        });
    }

    void TearDown() override
    {
        // The dialog holds a reference to the link, so it goes first. The link is stopped before
        // its hook is removed, and ProcessEvents then delivers what was still posted. The thread
        // reporter stays until after that, so that late calls are caught as well.
        dlg.reset();
        qx::SetPopupRunner({});
        link->Lifecycle().StopLink(1);
        SetLinkUiHook(nullptr);
        ProcessEvents();
        qx::SetWrongThreadReporter({});
        EXPECT_TRUE(m_wrongThread.empty()) << "a control was reached off the user-interface thread: "
                                           << (m_wrongThread.empty() ? "" : m_wrongThread.front());
        FirmwareRunTest::TearDown();
    }

    // A controller with other timings: made before the dialog.
    void RebuildWith(const LinkTimings& t)
    {
        // Rebuild makes another controller, so the fake serial backend has to be set again.
        Rebuild(t);
        link->Serial().SetBackend(&serial);
    }

    void Open()
    {
        // The new dialog is constructed before the assignment destroys the old one. A test that
        // checks what a dialog leaves behind must therefore reset dlg before it opens the next.
        dlg = std::make_unique<UpgradeDlg>(*link);
        dlg->show();
        ProcessEvents();
    }

    // Writes the update file and puts its path into the dialog's edit.
    void TypeFile(const Bytes& bytes)
    {
        file = bytes;
        const QString path = dir.filePath(QStringLiteral("update.bin"));
        ASSERT_TRUE(qxsim::WriteFile(path, bytes));
        // The path goes into the edit alone; the update button is what has to carry it on to the
        // loader.
        dlg->PathEdit()->setText(path);
    }

    QString Status() const { return dlg->StatusText()->GetWindowText(); }

    // A DSP update started from the dialog that waits in its erase step (the
    // device keeps the erase frame's answer), with time to ask questions.
    void StartUpdateHeldInErase()
    {
        LinkTimings t = FirmwareTimings();
        // The long budget keeps the update waiting in the erase step, so the device's silence does
        // not end the run while a test asks its questions.
        t.fwUsbBudget.erase = 60000;
        RebuildWith(t);
        // The fault is set after RebuildWith and before the update starts. It keeps back the
        // answer to the 0x3A frame once.
        fake->WithSim([](qxsim::SimDevice& sim) { sim.AddFault({qxsim::SimFault::kSilence, 1, Code(0x3A)}); });
        Open();
        // It has to be a DSP file: an MCU-only update sends no 0x3A frame, so it would never be
        // held here.
        TypeFile(qxsim::DspOnlyFile());
        dlg->OnUpdateButton();
        // The status is posted just after the erase frame goes out.
        ASSERT_TRUE(WaitUntil([&] { return FramesOf(0x3A) == 1 && Status() == QStringLiteral("Erasing......"); }));
    }

    UpdateUiHook uiHook;
    qxsim::FakeSerialBackend serial;
    std::unique_ptr<UpgradeDlg> dlg;
    std::vector<std::vector<qx::PopupItem>> popups;
    std::vector<QPoint> popupPoints;
    // 0 is a menu closed without a choice, so by default nothing is started.
    UINT popupAnswer = 0;

private:
    // Guards m_wrongThread, which the reporter may fill from another thread.
    std::mutex m_wrongMutex;
    std::vector<std::string> m_wrongThread;
};

// Reduces the menu to id and text, the two things the tests compare.
std::vector<std::pair<UINT, QString>> Entries(const std::vector<qx::PopupItem>& items)
{
    std::vector<std::pair<UINT, QString>> entries;
    for (const qx::PopupItem& item : items)
        entries.emplace_back(item.id, item.text);
    return entries;
}

// The group's title lies whole between the dialog's top edge and the path
// edit under it, and no more than the frame's own margin is left below the
// buttons, in either language.
TEST_F(UpgradeDlgTest, TheGroupTitleFitsAboveThePathAndNoBandIsLeft)
{
    for (const int chinese : {0, 1}) {
        SCOPED_TRACE(chinese);
        g_bChinese = chinese;
        Open();
        const QzGroupBox* group = dlg->FileGroup();
        // The caption's rectangle is in the group's own coordinates; moving it by the group's
        // position makes it comparable with the dialog's edge and the path edit.
        const QRect title = group->CaptionLineRect().translated(group->pos());
        EXPECT_GE(title.top(), 0) << "cut by the dialog's edge";
        EXPECT_LE(title.bottom(), dlg->PathEdit()->geometry().top() - 1) << "under the path edit";
        EXPECT_GE(group->CaptionFont().pixelSize(), 9) << "still readable";
        // QRect::bottom() is the last row inside the rectangle, so the dialog's last row is height
        // - 1. In a dialog 131 high, a lower button ending at row 120 would leave 130 - 120 = 10
        // rows.
        const int below = dlg->height() - 1 - std::max(dlg->UpdateButton()->geometry().bottom(),
                                                       dlg->QuitButton()->geometry().bottom());
        EXPECT_GE(below, 5);
        EXPECT_LE(below, 20);
    }
}

TEST_F(UpgradeDlgTest, InitialStateInBothLanguages)
{
    // The dialog takes its first path from this global, so it is set before Open.
    g_strUpdateFile = QStringLiteral("/data/fw/update.bin");
    for (const int chinese : {0, 1}) {
        SCOPED_TRACE(chinese);
        g_bChinese = chinese;
        Open();
        EXPECT_EQ(dlg->windowTitle(), chinese ? QStringLiteral("设备固件更新") : QStringLiteral("Device Firmware Update"));
        EXPECT_EQ(dlg->FileGroup()->GetWindowText(), chinese ? QStringLiteral("Hex文件") : QStringLiteral("Update File"));
        EXPECT_EQ(dlg->InterfaceBox()->GetWindowText(),
                  chinese ? QStringLiteral("通信接口") : QStringLiteral("Communication interface"));
        EXPECT_EQ(dlg->BrowseButton()->text(), chinese ? QStringLiteral("浏览文件") : QStringLiteral("Browse file"));
        EXPECT_EQ(dlg->UpdateButton()->text(), chinese ? QStringLiteral("更新") : QStringLiteral("Update"));
        EXPECT_EQ(dlg->QuitButton()->text(), chinese ? QStringLiteral("退出") : QStringLiteral("Quit"));
        EXPECT_EQ(dlg->HexStatic()->GetWindowText(), chinese ? QString() : QStringLiteral("Hex File"));
        EXPECT_EQ(dlg->PathEdit()->text(), QStringLiteral("/data/fw/update.bin"));
        EXPECT_TRUE(Status().isEmpty());
        // 397 x 160 with the dialog frame's caption bar and edges.
        EXPECT_EQ(dlg->size(), QSize(391, 131));
        // These controls exist in both languages but stay hidden; the link is chosen from a menu
        // instead.
        for (QWidget* hidden : std::initializer_list<QWidget*>{
                 dlg->PortList(), dlg->InterfaceBox(), dlg->HexStatic(), dlg->Static1887(),
                 dlg->Radio(UpgradeDlg::IDC_RADIO_USB), dlg->Radio(UpgradeDlg::IDC_RADIO_WIFI),
                 dlg->Radio(UpgradeDlg::IDC_RADIO_COM)})
            EXPECT_FALSE(hidden->isVisible());
        for (QWidget* shown : std::initializer_list<QWidget*>{dlg->PathEdit(), dlg->BrowseButton(), dlg->StatusText(),
                                                              dlg->ProgressBar(), dlg->UpdateButton(), dlg->QuitButton(),
                                                              dlg->FileGroup()})
            EXPECT_TRUE(shown->isVisible());
        // The template's places, in dialog units of the dialog's font.
        const qx::DialogUnits du(dlg->font());
        EXPECT_EQ(dlg->PathEdit()->geometry(), du.Rect(9, 7, 157, 12));
        EXPECT_EQ(dlg->ProgressBar()->geometry(), du.Rect(9, 35, 204, 10));
        EXPECT_EQ(dlg->QuitButton()->geometry(), du.Rect(132, 51, 50, 14));
        EXPECT_EQ(dlg->FileGroup()->geometry(), du.Rect(3, 0, 217, 48));
        // The globals through which the bar and the status line are reached point at this dialog's
        // controls while it is open.
        EXPECT_EQ(g_pUpdateProgress, dlg->ProgressBar());
        EXPECT_EQ(g_pUpdateTip, dlg->StatusText());
        // The poller exists as soon as the dialog does, but it runs only once an update has been
        // started.
        EXPECT_TRUE(dlg->Poller()->IsAlive());
        EXPECT_FALSE(dlg->Poller()->IsRunning());
        dlg->OnQuit();
        // OnQuit itself clears the globals and ends the poller; the dialog object still exists at
        // this point.
        EXPECT_FALSE(g_pUpdateProgress);
        EXPECT_FALSE(g_pUpdateTip);
        EXPECT_FALSE(dlg->Poller()->IsAlive());
        // Destroyed before the next Open, so that the old dialog's end cannot disturb the globals
        // of the new one.
        dlg.reset();
    }
    g_bChinese = 0;
}

TEST_F(UpgradeDlgTest, PortListChoosesThePortAsTheRulesSay)
{
    // Builds an entry as a port listing would: for ttyUSB0 with "FT232R USB UART" the shown text
    // is "FT232R USB UART (ttyUSB0)".
    auto port = [](const char* name, const char* description, bool usb) {
        const QString n = QString::fromLatin1(name);
        return qx::SerialPortEntry{QStringLiteral("/dev/") + n, n,
                                   QStringLiteral("%1 (%2)").arg(QString::fromLatin1(description), n),
                                   QString::fromLatin1(description), usb};
    };
    // A remembered port wins even over one flagged as USB. ttyACM0 is chosen over ttyS0 although
    // its flag is false, so a port can count as USB without the flag. With no usable port the list
    // holds the single entry NULL.
    const struct {
        const char* name;
        std::vector<qx::SerialPortEntry> ports;
        QString remembered;
        QStringList items;
        QString chosen;
    } rows[] = {
        {"none", {}, QStringLiteral("ttyS1"), {QStringLiteral("NULL")}, QStringLiteral("NULL")},
        {"the remembered one", {port("ttyS0", "", false), port("ttyUSB0", "FT232R USB UART", true), port("ttyS1", "", false)},
         QStringLiteral("ttyS1"), {QStringLiteral("ttyS0"), QStringLiteral("ttyUSB0"), QStringLiteral("ttyS1")},
         QStringLiteral("ttyS1")},
        {"else the first USB port", {port("ttyS0", "", false), port("ttyACM0", "USB modem", false)},
         QStringLiteral("ttyS9"), {QStringLiteral("ttyS0"), QStringLiteral("ttyACM0")}, QStringLiteral("ttyACM0")},
        {"else the first", {port("ttyS0", "", false), port("ttyS1", "", false)}, QStringLiteral("NULL"),
         {QStringLiteral("ttyS0"), QStringLiteral("ttyS1")}, QStringLiteral("ttyS0")},
        {"empty names skipped", {{QStringLiteral("/dev/x"), QString(), QStringLiteral("Odd (x)"), QString(), true},
                                 port("ttyS2", "", false)},
         QStringLiteral("NULL"), {QStringLiteral("ttyS2")}, QStringLiteral("ttyS2")},
    };
    Open();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        serial.SetPorts(row.ports);
        dlg->m_strComPort = row.remembered;
        // All rows use the same dialog, so a fill that added to the old entries instead of
        // replacing them would fail from the second filled row on.
        dlg->FillComPortList();
        QStringList items;
        for (int i = 0; i < dlg->PortList()->count(); ++i)
            items << dlg->PortList()->itemText(i);
        EXPECT_EQ(items, row.items);
        EXPECT_EQ(dlg->PortList()->currentText(), row.chosen);
    }
    EXPECT_EQ(serial.Opens(), 0); // the dialog lists without probing
}

// popupAnswer is 0 for the first three presses, so the menu is built and recorded without starting
// anything and the same dialog can be asked again.
TEST_F(UpgradeDlgTest, ChoosingTheLink)
{
    fake->AddDevice(kPath2);
    Open();
    TypeFile(qxsim::McuOnlyFile());
    const QString ip = GetDeviceEndpoint().ip;

    // Several paths, the module reachable: one entry per path and the module.
    net.reachable = true;
    dlg->OnUpdateButton();
    ASSERT_EQ(popups.size(), 1u);
    // Path entries count up from 6600 in the order of the paths; 733 is the module, shown by its
    // address. A single path has the id 732 instead, as the next menu shows.
    EXPECT_EQ(Entries(popups[0]), (std::vector<std::pair<UINT, QString>>{
                                      {6600, QStringLiteral("USB1")}, {6601, QStringLiteral("USB2")}, {733, ip}}));
    const QPushButton* update = dlg->UpdateButton();
    // The menu opens at the button's left edge, two pixels below it.
    EXPECT_EQ(popupPoints[0], update->mapToGlobal(QPoint(0, update->height() + 2)));

    // One path and the module reachable.
    fake->RemoveDevice(kPath2);
    dlg->OnUpdateButton();
    ASSERT_EQ(popups.size(), 2u);
    EXPECT_EQ(Entries(popups[1]), (std::vector<std::pair<UINT, QString>>{{732, QStringLiteral("USB")}, {733, ip}}));
    EXPECT_EQ(popupPoints[1], popupPoints[0]);

    // Several paths, no module: paths only. An id past the list does nothing.
    net.reachable = false;
    fake->AddDevice(kPath2);
    dlg->OnUpdateButton();
    ASSERT_EQ(popups.size(), 3u);
    EXPECT_EQ(Entries(popups[2]), (std::vector<std::pair<UINT, QString>>{{6600, QStringLiteral("USB1")},
                                                                          {6601, QStringLiteral("USB2")}}));
    // 6602 would be the third path and 6700 the 101st, but there are two, so neither may open a
    // device or show a box.
    dlg->OnUsbPathCommand(6602);
    dlg->OnUsbPathCommand(6700);
    EXPECT_EQ(fake->OpenCalls(), 0);
    EXPECT_TRUE(TakeBoxes().empty());

    // 6601 updates over the second path.
    popupAnswer = 6601;
    QString donePath;
    // The path is read at the moment the done message arrives, while the link that did the update
    // can still be asked.
    view.onArrival = [&](UINT msg, WPARAM, LPARAM) {
        if (msg == WM_UPDATE_DONE)
            donePath = HidPath();
    };
    dlg->OnUpdateButton();
    ASSERT_TRUE(WaitForEnd());
    // The callback refers to the local donePath, so it is taken off once the run has ended.
    view.onArrival = {};
    EXPECT_EQ(donePath, kPath2);
    EXPECT_TRUE(Violations().empty());
    ExpectBoxes({{kDoneEn, 2000}});
    EXPECT_EQ(Status(), kDoneEn);
    // The bar ends full: 8 is the progress range of the MCU-only file.
    EXPECT_EQ(dlg->ProgressBar()->GetPos(), 8);
    EXPECT_EQ(dlg->ProgressBar()->GetUpper(), 8);
}

TEST_F(UpgradeDlgTest, NothingToConnectOrARefusedFileOpensNothing)
{
    fake->RemoveDevice(kPath1);
    Open();
    TypeFile(qxsim::McuOnlyFile());
    // With neither a USB path nor a reachable module there is nothing to choose from, so a box
    // appears in place of the menu.
    dlg->OnUpdateButton();
    ExpectBoxes({{QStringLiteral("No connection can be opened"), 2000}});
    EXPECT_TRUE(popups.empty());

    fake->AddDevice(kPath1);
    // The tag and one byte, too short for a start block. The file is checked before a device is
    // opened, so no open call, no frame and no link type may remain.
    TypeFile(Hex("57 4D 43 55 01"));
    dlg->OnUpdateButton();
    ExpectBoxes({{"Update file error!\n" + dir.filePath(QStringLiteral("update.bin")) + ": not an update file", -3}});
    EXPECT_EQ(fake->OpenCalls(), 0);
    EXPECT_EQ(fake->FrameCount(), 0);
    EXPECT_EQ(g_nLinkType, kLinkNone);
    EXPECT_EQ(g_bUpdateRunning, 0);
    EXPECT_FALSE(dlg->Poller()->IsRunning());
}

TEST_F(UpgradeDlgTest, ADeviceThatNeverOpensFailsAfterTheLastTry)
{
    fake->SetOpenGate([](const QString&) { return false; });
    Open();
    TypeFile(qxsim::McuOnlyFile());
    dlg->OnUpdateButton();
    // The running flag and the poller are set by the button press itself, before any events are
    // processed.
    EXPECT_EQ(g_bUpdateRunning, 1);
    EXPECT_TRUE(dlg->Poller()->IsRunning());
    bool sawConnecting = false;
    ASSERT_TRUE(WaitUntil([&] {
        // The connecting text is soon replaced by the result, so it has to be looked for while
        // waiting rather than afterwards.
        sawConnecting = sawConnecting || Status() == QStringLiteral("Connected Usb");
        // Both are awaited because the poller's stop and the cleared flag are separate signs of
        // the end.
        return !dlg->Poller()->IsRunning() && g_bUpdateRunning == 0;
    }));
    EXPECT_TRUE(sawConnecting);
    // With a device that stays shut, the poller stops at its 21st tick.
    EXPECT_EQ(dlg->Poller()->Ticks(), 21);
    ExpectBoxes({{kConnectFailEn, 2000}, {QStringLiteral("The firmware update failed!"), 2001}});
    EXPECT_EQ(Status(), kFailedEn);
    EXPECT_EQ(g_nLinkType, kLinkNone);
    EXPECT_EQ(g_bUpdateRunning, 0);
    // The failed run must leave nothing behind: no link type, no firmware mode and no I/O thread,
    // or a further try would start from a wrong state.
    EXPECT_EQ(g_bFirmwareMode, 0);
    EXPECT_FALSE(link->Thread().HasIoThread());
}

TEST_F(UpgradeDlgTest, ANewRunShowsNothingOfTheLastOne)
{
    Open();
    TypeFile(qxsim::McuOnlyFile());
    dlg->OnUpdateButton();
    ASSERT_TRUE(WaitForEnd());
    ASSERT_EQ(Status(), kDoneEn);
    // The first run has to end with a full bar; otherwise the empty bar below could simply be one
    // that never moved.
    ASSERT_EQ(dlg->ProgressBar()->GetPos(), dlg->ProgressBar()->GetUpper());
    ExpectBoxes({{kDoneEn, 2000}});

    // The device is gone: the next run starts from an empty bar and its own
    // status, and fails next to that empty bar.
    fake->SetOpenGate([](const QString&) { return false; });
    dlg->OnUpdateButton();
    ASSERT_TRUE(dlg->Poller()->IsRunning());
    EXPECT_EQ(dlg->ProgressBar()->GetPos(), 0);
    EXPECT_NE(Status(), kDoneEn);
    bool sawDone = false;
    ASSERT_TRUE(WaitUntil([&] {
        // Looked at during the whole run, so that even a short return of the old text or position
        // is noticed.
        sawDone = sawDone || Status() == kDoneEn || dlg->ProgressBar()->GetPos() != 0;
        return !dlg->Poller()->IsRunning() && g_bUpdateRunning == 0;
    }));
    EXPECT_FALSE(sawDone);
    EXPECT_EQ(Status(), kFailedEn);
    EXPECT_EQ(dlg->ProgressBar()->GetPos(), 0);
    ExpectBoxes({{kConnectFailEn, 2000}, {QStringLiteral("The firmware update failed!"), 2001}});
}

TEST_F(UpgradeDlgTest, ADeviceThatOpensAtTheFifthTryIsUpdated)
{
    Open();
    UpdatePoller* poller = dlg->Poller();
    // The gate opens when four ticks have been counted, which is the fifth try; that try is then
    // counted too and the poller stands at 5.
    fake->SetOpenGate([poller](const QString&) { return poller->Ticks() >= 4; });
    TypeFile(qxsim::McuOnlyFile());
    dlg->OnUpdateButton();
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(poller->Ticks(), 5);
    EXPECT_EQ(poller->LinkResult(), 1);
    EXPECT_TRUE(dlg->m_bLinkStarted);
    // Once the update runs, the bar's upper end is the range the loaded file gave.
    EXPECT_EQ(dlg->ProgressBar()->GetUpper(), g_nUpdateProgressRange);
    EXPECT_TRUE(Violations().empty());
    ExpectBoxes({{kDoneEn, 2000}});
    EXPECT_EQ(Status(), kDoneEn);
    EXPECT_EQ(g_bUpdateRunning, 0);
}

TEST_F(UpgradeDlgTest, TheModuleNeverConnectingFailsThroughTheView)
{
    // Without a USB path the module is the one link left, so no menu is needed.
    fake->RemoveDevice(kPath1);
    net.reachable = true; // reachable, but connecting fails
    Open();
    TypeFile(qxsim::McuOnlyFile());
    dlg->OnUpdateButton();
    bool sawConnecting = false;
    ASSERT_TRUE(WaitUntil([&] {
        sawConnecting = sawConnecting || Status() == QStringLiteral("Connected NetWork");
        // Here the failure reaches the view as a message. Waiting for the link type as well makes
        // sure that the message has been dealt with before the boxes and the status are checked.
        return view.Count(WM_UPDATE_LINK_FAILED) == 1 && g_nLinkType == kLinkNone;
    }));
    EXPECT_TRUE(sawConnecting);
    EXPECT_EQ(view.messages.back(), (qx::RecordingWnd::Message{WM_UPDATE_LINK_FAILED, 0, 0}));
    ExpectBoxes({{kConnectFailEn, 2000}, {kFailedEn, 2001}});
    EXPECT_EQ(Status(), kFailedEn);
    EXPECT_EQ(g_nLinkType, kLinkNone);
    EXPECT_EQ(g_bFirmwareMode, 0);
}

TEST_F(UpgradeDlgTest, QuitWhileTheLinkIsTriedEndsThePoller)
{
    fake->SetOpenGate([](const QString&) { return false; });
    Open();
    TypeFile(qxsim::McuOnlyFile());
    dlg->OnUpdateButton();
    // Two ticks show that the poller is in the middle of its tries when Quit is pressed.
    ASSERT_TRUE(WaitUntil([&] { return dlg->Poller()->Ticks() >= 2; }));
    QTest::mouseClick(dlg->QuitButton(), Qt::LeftButton);
    EXPECT_FALSE(dlg->isVisible());
    // Quit closes the dialog with Accepted, although the update did not take place.
    EXPECT_EQ(dlg->result(), int(QDialog::Accepted));
    EXPECT_FALSE(dlg->Poller()->IsAlive());
    EXPECT_EQ(g_bUpdateRunning, 0);
    EXPECT_EQ(g_nLinkType, kLinkNone);
    EXPECT_FALSE(link->Transport().IsUsbOpen());
    ProcessEvents();
    // No question and no failure box: as long as no link is open, there is no update to be damaged
    // by quitting.
    EXPECT_TRUE(TakeBoxes().empty());
}

TEST_F(UpgradeDlgTest, QuitDuringTheUpdateAsksAndAbortsPromptly)
{
    // An ASSERT that fails in the helper returns from the helper alone; this wrapper stops the
    // test as well.
    ASSERT_NO_FATAL_FAILURE(StartUpdateHeldInErase());

    // "No": the update goes on.
    AnswerNextBox(IDNO);
    dlg->OnQuit();
    auto boxes = TakeBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text,
              QStringLiteral("Update is not completed, will be forced to exit the damaged equipment, whether to exit?"));
    EXPECT_EQ(boxes[0].type, UINT(MB_YESNO | MB_DEFBUTTON2)) << "Enter says No";
    EXPECT_EQ(boxes[0].mode, -4);
    EXPECT_TRUE(dlg->isVisible());
    // The I/O thread and the firmware mode are still there, so the update was not touched by the
    // question.
    EXPECT_TRUE(link->Thread().HasIoThread());
    EXPECT_EQ(g_bFirmwareMode, 1);

    // "Yes" in the middle of the erase wait: given up at once.
    AnswerNextBox(IDYES);
    const auto start = std::chrono::steady_clock::now();
    dlg->OnQuit();
    // The device is still silent, so a quit that sat out the long erase wait would show up here.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10)); // a hang check
    ProcessEvents();
    boxes = TakeBoxes();
    // The question asked again, and then the failure; the first question's box was already taken
    // above.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].text, QStringLiteral("The firmware update failed!"));
    EXPECT_EQ(boxes[1].mode, 2001);
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_FALSE(link->Thread().HasIoThread());
    EXPECT_FALSE(link->Transport().IsUsbOpen());
    EXPECT_EQ(g_bLinkPause, 0);
    EXPECT_EQ(g_bFirmwareMode, 0);
    EXPECT_EQ(g_nLinkType, kLinkNone);
    EXPECT_FALSE(dlg->Poller()->IsAlive());
    // Time for anything still on its way: ending the link on purpose must not bring a late box or
    // a link-lost message.
    qx::Sleep(50);
    ProcessEvents();
    EXPECT_TRUE(TakeBoxes().empty());
    EXPECT_EQ(view.Count(WM_LINK_LOST), 0u);
}

// The program's own box, answered with Enter (a held key repeats it): the
// update goes on, since Yes can leave the device unusable.
TEST_F(UpgradeDlgTest, EnterOnTheQuitQuestionKeepsTheUpdateRunning)
{
    ASSERT_NO_FATAL_FAILURE(StartUpdateHeldInErase());

    // The recording sink is put aside and restored at the end; while it is set, the real box would
    // not be shown.
    const qx::MessageBoxPresenter sink = qx::CurrentMessageBoxSink();
    qx::SetMessageBoxSink({});
    InstallMessageBoxPresenter();
    for (const bool chinese : {false, true}) {
        SCOPED_TRACE(chinese);
        g_bChinese = chinese;
        QString caption, focused;
        // The timer is set before OnQuit because that call blocks in the box's own event loop, and
        // it is there that this function runs.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<MessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            caption = box->windowTitle();
            focused = box->focusWidget() ? qobject_cast<QPushButton*>(box->focusWidget())->text() : QString();
            // The key goes to the box itself and not to a button, so the answer depends on the
            // button that has the focus.
            QTest::keyClick(box, Qt::Key_Return);
        });
        dlg->OnQuit();
        EXPECT_EQ(caption, QStringLiteral("警告")) << "the caption stays Chinese in both languages";
        // The focus is on No, which is what makes Enter keep the update.
        EXPECT_EQ(focused, chinese ? QStringLiteral("否") : QStringLiteral("NO"));
        EXPECT_TRUE(dlg->isVisible());
        EXPECT_TRUE(link->Thread().HasIoThread());
        EXPECT_EQ(g_bFirmwareMode, 1);
    }
    qx::SetMessageBoxPresenter({});
    qx::SetMessageBoxSink(sink);
    // The question went to the real box and not to the sink; any other box after that would have
    // been recorded.
    EXPECT_TRUE(TakeBoxes().empty());
}

// Quit during an update and leave the question open: when the update ends,
// well or not, the question closes by itself and the end shows as it would
// without it (its boxes, its status text, the dialog still open). The sink
// stands for the open box: it runs the program's events until the box is
// closed, then answers Yes as a late hand would; the close's No stands.
TEST_F(UpgradeDlgTest, TheQuitQuestionClosesWhenTheUpdateEnds)
{
    const QString question =
        QStringLiteral("Update is not completed, will be forced to exit the damaged equipment, whether to exit?");
    // The first row's device asks for the erase frame again until the update gives up; the second
    // row runs through. The boxes are listed in the order in which they appear, the question first
    // because it is recorded when it opens.
    const struct {
        const char* name;
        std::function<void(qxsim::SimDevice&)> fault;
        Bytes file;
        QString status;
        std::vector<std::pair<QString, int>> boxes;
    } rows[] = {
        {"the device refuses the erase: failed",
         [](qxsim::SimDevice& sim) { sim.AddFault({qxsim::SimFault::kResend, 4, Code(0x3A)}); }, qxsim::DspOnlyFile(),
         kFailedEn, {{question, -4}, {kFailedEn, 2001}, {kConnectFailEn, 2000}}},
        {"done", {}, qxsim::McuOnlyFile(), kDoneEn, {{question, -4}, {kDoneEn, 2000}}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The old dialog refers to the link that RebuildWith is about to replace, so it is
        // destroyed before that.
        dlg.reset();
        ClearDevice();
        RebuildWith(FirmwareTimings());
        if (row.fault)
            fake->WithSim(row.fault);
        Open();
        TypeFile(row.file);
        dlg->OnUpdateButton();
        // An update must be under way at this point, since without one OnQuit closes the dialog
        // and asks nothing.
        ASSERT_EQ(g_bFirmwareMode, 1);

        const qx::MessageBoxPresenter harness = qx::CurrentMessageBoxSink();
        bool closed = false;
        qx::SetMessageBoxSink([&](const QString& text, UINT type, int mode) {
            harness(text, type, mode); // recorded
            // The boxes that report the end come through this sink too; they are answered at once,
            // so that only the question stays open.
            if (text != question)
                return IDOK;
            // Stands in for closing the box: the program calls this function to close whatever box
            // is open.
            qx::SetOpenBoxCloser([&closed](int) { closed = true; });
            // The wait also runs events, without which the end of the update could not be handled
            // while the question is open.
            EXPECT_TRUE(WaitUntil([&] { return closed; }, 60000)) << "the question stayed open";
            EXPECT_FALSE(link->Thread().HasIoThread()) << "closed once the update had ended";
            return IDYES;
        });
        dlg->OnQuit();
        // Restored before the local variables that the replacement sink refers to go out of scope.
        qx::SetMessageBoxSink(harness);

        EXPECT_TRUE(closed);
        EXPECT_FALSE(dlg->QuitQuestionOpen());
        // The sink returned IDYES, but the box had been closed before that, so the late answer
        // must not shut the dialog.
        EXPECT_TRUE(dlg->isVisible()) << "nobody answered Yes";
        EXPECT_EQ(Status(), row.status);
        ExpectBoxes(row.boxes);
        EXPECT_EQ(g_bFirmwareMode, 0);
        EXPECT_EQ(g_nLinkType, kLinkNone);
        EXPECT_EQ(ui.Calls("UpdateEnded"), 1);
        // Cleared so that the next row again counts a single UpdateEnded.
        ui.calls.clear();
    }
}

// Qt's own dialog would close on Escape and let Enter press a default button. Here three keys are
// tried on five widgets, and each time the dialog must stay open and take the focus.
TEST_F(UpgradeDlgTest, EnterAndEscapeOnlyMoveTheFocus)
{
    Open();
    TypeFile(qxsim::McuOnlyFile());
    dlg->activateWindow();
    // Keyboard focus belongs to the active window, so the hasFocus checks need this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(dlg.get()));
    for (QWidget* target : std::initializer_list<QWidget*>{dlg.get(), dlg->PathEdit(), dlg->UpdateButton(),
                                                           dlg->QuitButton(), dlg->BrowseButton()}) {
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
            target->setFocus();
            ASSERT_TRUE(target->hasFocus());
            QTest::keyClick(target, key);
            ProcessEvents();
            EXPECT_TRUE(dlg->isVisible());
            EXPECT_EQ(QApplication::focusWidget(), dlg.get()); // the focus moved to the dialog
        }
    }
    // Enter on the update button has not pressed it either: no menu, no opened device and no box.
    EXPECT_TRUE(popups.empty());
    EXPECT_EQ(fake->OpenCalls(), 0);
    EXPECT_EQ(g_nLinkType, kLinkNone);
    EXPECT_TRUE(TakeBoxes().empty());
    // Other keys reach the edit: a path can be typed.
    dlg->PathEdit()->clear();
    dlg->PathEdit()->setFocus();
    QTest::keyClicks(dlg->PathEdit(), QStringLiteral("/x.bin"));
    EXPECT_EQ(dlg->PathEdit()->text(), QStringLiteral("/x.bin"));
    // The close box asks Quit: without an update it closes.
    dlg->close();
    EXPECT_FALSE(dlg->isVisible());
}

TEST_F(UpgradeDlgTest, BrowseShowsTheChosenPath)
{
    Open();
    // Written in capitals, so BrowseUpdateFile refuses it.
    ui.updateFileAnswer = QStringLiteral("/data/fw/NEW.BIN");
    QTest::mouseClick(dlg->BrowseButton(), Qt::LeftButton);
    EXPECT_EQ(dlg->PathEdit()->text(), QStringLiteral("/data/fw/NEW.BIN")); // refused, but shown
    EXPECT_EQ(ui.Calls("SaveDspMcuSettings"), 0);

    // The view's chooser: the program's file chooser, open mode, ".bin" files.
    qxtest::ScriptedFileChooser chooser;
    chooser.Answer({QStringLiteral("/data/fw/a.bin")});
    EXPECT_EQ(RunUpdateFileChooser(QStringLiteral("/data/fw")), QStringLiteral("/data/fw/a.bin"));
    // A cancelled chooser yields an empty path, the value BrowseUpdateFile takes as no choice.
    chooser.Cancel();
    EXPECT_TRUE(RunUpdateFileChooser(QStringLiteral("/data/fw")).isEmpty());
    ASSERT_EQ(chooser.requests.size(), 2u);
    EXPECT_EQ(chooser.requests[0].mode, qx::FileChooserMode::Open);
    EXPECT_EQ(chooser.requests[0].initialFolder, QStringLiteral("/data/fw"));
    EXPECT_EQ(chooser.requests[0].defaultSuffix, QStringLiteral("bin"));
    EXPECT_EQ(chooser.requests[0].filters, QStringList{QStringLiteral(".bin (*.bin)")});
    // The chooser itself must insist on an existing file.
    EXPECT_TRUE(chooser.requests[0].flags & OFN_FILEMUSTEXIST);
    EXPECT_EQ(qxtest::PreparedFileDialogTitle(chooser.requests[0]), QStringLiteral("Open")) << "Qt's own title";
}

TEST_F(UpgradeDlgTest, TheViewsCommandRunsTheDialogModally)
{
    // A flag left over from before: the command has to clear it by the time the dialog is up.
    g_bUpdateRunning = 1;
    bool sawDialog = false;
    // Set before RunFirmwareUpdate, which does not return until the dialog is closed; the timer
    // fires inside the dialog's modal loop.
    QTimer::singleShot(0, [&] {
        auto* modal = dynamic_cast<UpgradeDlg*>(QApplication::activeModalWidget());
        sawDialog = modal != nullptr && g_bUpdateRunning == 0 && UpgradeDlgExists();
        // Quitting is what lets the modal call below return.
        if (modal)
            modal->OnQuit();
    });
    RunFirmwareUpdate(*link);
    EXPECT_TRUE(sawDialog);
    EXPECT_EQ(g_bUpdateRunning, 0);
    EXPECT_EQ(g_bFirmwareMode, 0);
    // After the call the dialog is gone and its global pointer cleared, so later progress has no
    // stale control to reach.
    EXPECT_FALSE(UpgradeDlgExists());
    EXPECT_FALSE(g_pUpdateProgress);
}

} // namespace
