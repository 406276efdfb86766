// The main view on the real I/O thread: the program starts in this process
// against the simulated device behind the fake HID backend, reads the
// device's state, shows it, sends an edit, switches language, disconnects,
// reconnects and closes.
//
// Its suite's name ends in "OnThreads": the thread-checking build runs the
// app tests named so.
#include "ViewRunUtil.h"

#include "app/MachinePresetDlg.h"
#include "controls/ComboButton.h"
#include "editors/MasterLevelStrip.h"
#include "editors/MixerPage.h"
#include "editors/OutputStrip.h"
#include "editors/OutputPage.h"
#include "model/ChangeMark.h"
#include "model/DeviceData.h"
#include "model/OutputChannel.h"
#include "model/OutputMap.h"
#include "model/PresetImage.h"
#include "model/SharedGlobals.h"
#include "model/SystemItems.h"
#include "model/state/ModelState.h"
#include "model/wire/SendFrame.h"
#include "model/OutputRecord.h"
#include "platform/Resources.h"
#include "platform/Settings.h"
#include "res/ResourceIds.h"

#include <QDir>
#include <QPainter>
#include <QPushButton>
#include <QPointer>
#include <QTest>
#include <cstring>

namespace {

using namespace viewrun;

// Runs the whole view against a device whose state is known in advance and compares both ends:
// what the windows show and what the fake logged. SetUp seeds the simulation before the program
// starts, so the first state read already returns these values, and each test then calls
// StartAndRead before it acts. Frames travel on another thread, so tests wait for a late frame
// with WaitUntil before they look at the log. Tests that count frames after an edit or a reconnect
// clear the log first.
class MainViewOnThreads : public ViewOnDeviceTest {
protected:
    void SetUp() override
    {
        ViewOnDeviceTest::SetUp();
        fake->AddDevice(kPath);
        fake->WithSim([](SimDevice& sim) {
            std::copy(std::begin(kDefaultRoles), std::end(kDefaultRoles), sim.item6.begin());
            // Low byte first: 0x32, 0x00 is a master level of 50, which the gain strip must show
            // after the read.
            sim.item5[0] = 0x32;
            sim.item5[1] = 0x00;
            // The whole name field is cleared before the five letters go in, so the name ends in a
            // zero byte; the name write is later compared including that byte.
            std::memset(sim.current.bytes, 0, PresetImage::kNameSize);
            std::memcpy(sim.current.bytes, "Stage", 5);
            sim.item52 = 0;
            for (int i = 0; i < kOutputCount; ++i) {
                BYTE* record = sim.current.Output(i).data();
                // Every output gets its own gain, output 3 for example 460, so a value landing on
                // the wrong strip is noticed.
                PutU16(OutputRecord::At(record, OutputRecord::kGain), 400 + 20 * i);
                // One output is the exception for each switch: 5 is off, 2 has its phase set and 6
                // has a delay, so a mix-up of fields or outputs shows.
                OutputRecord::Bytes(record, OutputRecord::kOn)[0] = i != 5;
                OutputRecord::Bytes(record, OutputRecord::kPhase)[0] = i == 2;
                PutU16(OutputRecord::At(record, OutputRecord::kDelay), i == 6 ? 96 : 0);
                std::fill_n(OutputRecord::At(record, OutputRecord::kMixLevels), 6, BYTE(100));
                // Outputs 1 and 2 share group 1; the others carry 0, which means no group.
                OutputRecord::Bytes(record, OutputRecord::kGroup)[0] = i == 1 || i == 2 ? 1 : 0;
            }
            // On output 1, row 2 is quiet but not silent and row 3 is zero: the strip's switch
            // must stay on for 40 and be off for 0. Array index 1 is row 2, as the rows count from
            // 1.
            BYTE* mix1 = OutputRecord::At(sim.current.Output(1).data(), OutputRecord::kMixLevels);
            mix1[1] = 40;
            mix1[2] = 0;
        });
    }

    // The connect button shows the bitmap (sampled on a grid inside it).
    static bool ConnectButtonShows(const QImage& window, int bitmap)
    {
        const QImage art = qx::LoadBitmapImage(bitmap);
        const QPoint at = MainView::PlaceOf(IDC_BTN_CONNECT).topLeft();
        // The grid starts two pixels inside the edge and samples every sixth column of every
        // fourth row, enough to tell the lamp bitmaps apart without comparing each pixel.
        for (int y = 2; y < art.height() - 2; y += 4) {
            for (int x = 2; x < art.width() - 2; x += 6) {
                // The mask drops the alpha byte, so only the colours count.
                if ((window.pixel(at + QPoint(x, y)) & 0xFFFFFF) != (art.pixel(x, y) & 0xFFFFFF))
                    return false;
            }
        }
        // A bitmap that failed to load has no size, so the loops above would compare nothing; this
        // turns that case into a failure.
        return !art.isNull();
    }
};

} // namespace

TEST_F(MainViewOnThreads, TheDeviceStateReachesEveryWindow)
{
    StartAndRead();

    // The device's log: handshake, identity, the 25 state reads, then the
    // current preset's name once.
    const std::vector<SimRequest> expected = qxsim::StateReadRequests();
    // The name goes out after the state reads, so once it is logged the reads are logged too and
    // the sequence can be checked as a whole.
    ASSERT_TRUE(WaitUntil([&] { return CountOf([](const SimRequest& r) { return IsSystemWrite(r, 0); }) >= 1; }));
    const auto requests = Requests();
    // Exactly one frame more than the reads; the assertion also keeps the indexing below inside
    // the log.
    ASSERT_EQ(requests.size(), expected.size() + 1);
    for (std::size_t k = 0; k < expected.size(); ++k)
        EXPECT_TRUE(qxsim::SameRequestHeader(requests[k], expected[k])) << k;
    const SimRequest& name = requests.back();
    EXPECT_TRUE(IsSystemWrite(name, SendFrame::kNameItem));
    EXPECT_EQ(name.preset, 0);
    // The length 6 takes in the terminating zero, so a longer name that merely begins with Stage
    // would not pass.
    EXPECT_TRUE(NameOf(name).startsWith(QByteArray("Stage\0", 6)));
    // The default roles hold no duplicate, so the view has nothing to correct and must not write
    // the map back.
    EXPECT_EQ(CountOf([](const SimRequest& r) { return IsSystemWrite(r, SendFrame::kOutputMapItem); }), 0);

    EXPECT_EQ(g_nChangeMark, 1);
    EXPECT_EQ(g_bLongCommand, 0);
    EXPECT_EQ(g_bOutputMapLocked, 0);
    EXPECT_TRUE(view->isEnabled());
    EXPECT_EQ(view->Presenter().LinkBitmaps(), (std::array<int, 3>{8743, 8752, 8752}));
    EXPECT_EQ(view->Presenter().LinkStatusText(), "Connected device");
    EXPECT_FALSE(view->Presenter().LinkStatusBlinks());

    for (int i = 0; i < kOutputCount; ++i) {
        SCOPED_TRACE(i);
        const OutputStrip* strip = view->Strips().GetStrip(i);
        EXPECT_EQ(strip->GetLevelPos(), 400 + 20 * i);
        EXPECT_EQ(strip->GetOn(), i != 5);
        EXPECT_EQ(strip->GetPhase(), i == 2);
        EXPECT_EQ(strip->GetDelayPos(), i == 6 ? 96 : 0);
        // Row 3 of output 1 is the only level seeded with zero, hence the only switch that is off.
        for (int k = 1; k <= 6; ++k)
            EXPECT_EQ(strip->GetMix(k), !(i == 1 && k == 3)) << k;
        EXPECT_EQ(strip->IsGroupDown(), i == 1 || i == 2);
        EXPECT_EQ(strip->GetGroupLook(), i == 1 || i == 2 ? 935 : 940);
        // Only output 0 is selected: the other ungrouped outputs share the group value 0 with it
        // but are not selected along with it.
        EXPECT_EQ(strip->IsSelected(), i == 0);
    }
    EXPECT_EQ(view->Strips().GainStrip()->GetLevel(), 50);
    // Rows count from 1 here, so rows 2 and 3 are the bytes seeded at index 1 and 2.
    EXPECT_EQ(view->GetMixerPage()->GetStrip(1)->GetLevel(2), 40);
    EXPECT_EQ(view->GetMixerPage()->GetStrip(1)->GetLevel(3), 0);
    EXPECT_EQ(view->PresetName().Caption(), "Stage");
    EXPECT_TRUE(view->PresetName().IsChecked());
    EXPECT_TRUE(TakeBoxes().empty());

    const QImage window = Screenshot(QStringLiteral("main-view-en.png"));
    // The size is settled before single pixels are read at fixed places in the picture.
    ASSERT_EQ(window.size(), QSize(1250, 705));
    EXPECT_TRUE(ConnectButtonShows(window, IDB_LINK_ON_EN)) << "the green lamp";
}

TEST_F(MainViewOnThreads, AnEditReachesTheDeviceAndTheCustomNameFollows)
{
    StartAndRead();
    // Empties the log of the start-up traffic, so the counts below belong to the edit alone. A
    // late write of the old name would not disturb them, as the match asks for Custom.
    fake->ClearFrames();
    // The message is queued just as a strip would send it; it is handled when the wait below runs
    // the events.
    ASSERT_TRUE(qx::PostMessage(view, WM_STRIP_LEVEL, 3, 300));
    const auto isGainWrite = [](const SimRequest& r) {
        return r.command == SendFrame::kWrite && r.cls == SendFrame::kClassOutput && r.wire8 == 3 && r.wire9 == 31;
    };
    const auto isCustomName = [](const SimRequest& r) {
        return IsSystemWrite(r, SendFrame::kNameItem) && r.preset == 0 && NameOf(r).startsWith(QByteArray("Custom\0", 7));
    };
    // Both ends are awaited, the frame at the device and the caption in the window, since they
    // need not change at the same moment.
    ASSERT_TRUE(WaitUntil([&] { return CountOf(isCustomName) >= 1 && view->PresetName().Caption() == "Custom"; }));
    const auto requests = Requests();
    // One edit must give one gain write; the assertion also guarantees that the search below finds
    // a frame to look into.
    ASSERT_EQ(std::count_if(requests.begin(), requests.end(), isGainWrite), 1);
    const auto gain = std::find_if(requests.begin(), requests.end(), isGainWrite);
    ASSERT_GE(gain->payload.size(), std::size_t(4));
    // The level 300 is 0x012C and travels low byte first, so 0x2C comes before 0x01.
    EXPECT_EQ(gain->payload[2], 0x2C);
    EXPECT_EQ(gain->payload[3], 0x01);
    // The changed value must reach the device before the name that marks the preset as changed.
    EXPECT_LT(gain - requests.begin(), std::find_if(requests.begin(), requests.end(), isCustomName) - requests.begin());
    EXPECT_TRUE(view->PresetName().IsChecked());
}

TEST_F(MainViewOnThreads, ChineseDisconnectReconnectAndClose)
{
    StartAndRead();

    g_nChangeMark = 0; // as during a state read: the link state must still show
    // The scripted answer stands for the user's pick in the popup menu, so it has to be set before
    // the click that opens the menu.
    popupAnswers = {ID_SWITCH_LANGUAGE};
    QTest::mouseClick(view->SettingsMenuButton(), Qt::LeftButton);
    // Put back before going on, since the rest of the test runs on a finished, linked state.
    g_nChangeMark = 1;
    EXPECT_EQ(view->Presenter().LinkBitmaps(), (std::array<int, 3>{8741, 8750, 8750}));
    EXPECT_EQ(view->Presenter().LinkStatusText(), "已连接设备");
    EXPECT_EQ(qx::Settings::ReadString(QString::fromLatin1(kRegKeyDspMcu), "Language").value_or(""), "Chinese");
    const QImage window = Screenshot(QStringLiteral("main-view-cn.png"));
    EXPECT_TRUE(ConnectButtonShows(window, IDB_LINK_ON_CN));

    // The same button disconnects while linked and connects while not. Disconnecting is complete
    // when the click returns, so the checks follow without a wait.
    QTest::mouseClick(view->ConnectButton(), Qt::LeftButton);
    EXPECT_FALSE(view->Link().Transport().IsLinkUp());
    EXPECT_FALSE(view->Link().Thread().HasIoThread());
    EXPECT_EQ(view->Presenter().LinkBitmaps(), (std::array<int, 3>{8751, 8740, 8740}));
    EXPECT_EQ(view->Presenter().LinkStatusText(), "未连接设备");
    EXPECT_TRUE(view->Presenter().LinkStatusBlinks());

    // Without this the first state read would be counted together with the second one.
    fake->ClearFrames();
    QTest::mouseClick(view->ConnectButton(), Qt::LeftButton);
    ASSERT_TRUE(WaitUntil(StateReadDone));
    // This request occurs once in a state read, so a count of one means the state was read exactly
    // once more.
    EXPECT_EQ(CountOf([](const SimRequest& r) { return r.command == SendFrame::kRead && r.cls == 4 && r.wire8 == 7; }),
              1)
        << "a second state read";
    EXPECT_EQ(view->Presenter().LinkStatusText(), "已连接设备");

    // The guarded pointer turns null when the view is deleted; the plain member would be left
    // dangling and could not be tested.
    QPointer<MainView> watched = view;
    // RunGuarded blocks in the event loop, so the click on close is queued beforehand and fires
    // once that loop runs.
    QTimer::singleShot(0, [this] { QTest::mouseClick(view->CloseButton(), Qt::LeftButton); });
    RunGuarded();
    EXPECT_TRUE(watched.isNull());
    EXPECT_FALSE(qx::Settings::ReadString(QString::fromLatin1(kRegKeyUsb), kPath).has_value()) << "the mark is gone";
    EXPECT_EQ(net.stopWatchEnd, 1);
    EXPECT_TRUE(TakeBoxes().empty());
}

TEST_F(MainViewOnThreads, ADeviceMapWithADuplicateRoleIsCorrectedOnTheDevice)
{
    // Role 0x05 stands at outputs 1 and 3. The first one keeps it and the later one becomes 0, as
    // the next array shows.
    const std::array<BYTE, 8> duplicated = {0x01, 0x05, 0x07, 0x05, 0x0F, 0x12, 0x15, 0x18};
    const std::array<BYTE, 8> corrected = {0x01, 0x05, 0x07, 0x00, 0x0F, 0x12, 0x15, 0x18};
    fake->WithSim([&](SimDevice& sim) { sim.item6 = duplicated; });
    StartAndRead();
    // The name is written after the corrected map, so waiting for the name covers both frames.
    ASSERT_TRUE(WaitUntil([&] { return CountOf([](const SimRequest& r) { return IsSystemWrite(r, 0); }) >= 1; }));
    EXPECT_TRUE(std::equal(g_byOutputMap.begin(), g_byOutputMap.end(), corrected.begin()));
    const auto requests = Requests();
    const auto mapWrite = std::find_if(requests.begin(), requests.end(),
                                       [](const SimRequest& r) { return IsSystemWrite(r, SendFrame::kOutputMapItem); });
    const auto nameWrite = std::find_if(requests.begin(), requests.end(),
                                        [](const SimRequest& r) { return IsSystemWrite(r, SendFrame::kNameItem); });
    ASSERT_NE(mapWrite, requests.end());
    // The position of each first match gives the order: map first, then name.
    EXPECT_LT(mapWrite - requests.begin(), nameWrite - requests.begin());
    EXPECT_EQ(CountOf([](const SimRequest& r) { return IsSystemWrite(r, SendFrame::kOutputMapItem); }), 1);
    // The simulated device has to hold the corrected map itself, not merely have been sent a
    // frame.
    EXPECT_EQ(fake->WithSim([](SimDevice& sim) { return sim.item6; }), corrected);
}

// The screens a user meets around a transfer, in both languages, saved under
// the build tree: the view while a transfer runs (its progress window over
// it), an open drop list and the machine-preset dialog. While the transfer
// window has the view disabled, not one pixel of the view changes.
TEST_F(MainViewOnThreads, ScreenshotsAroundATransferAndNothingGreys)
{
    StartAndRead();
    MainFrame* frame = theApp.GetMainWnd();
    for (const int chinese : {0, 1}) {
        SCOPED_TRACE(chinese);
        const QString lang = chinese ? QStringLiteral("cn") : QStringLiteral("en");
        if (chinese)
            view->SwitchLanguage(1);
        // Lets pending repaints finish, above all those of the language switch, so that the
        // picture taken next is a stable reference.
        ProcessEvents();

        const QRect visible = frame->VisibleRect();
        const QImage before = frame->grab(visible).toImage();
        // No events in between: the window's first tick would end it.
        g_pTransferProgressDlg->ShowProgress(0);
        ASSERT_FALSE(view->isEnabled());
        QImage during = frame->grab(visible).toImage();
        EXPECT_EQ(during, before) << "the view changed its look while disabled";
        {
            QPainter p(&during);
            // The progress window is not part of the frame's own picture, so it is drawn in at its
            // offset from the visible area. This comes after the comparison with the earlier
            // picture, which it would spoil.
            p.drawPixmap(g_pTransferProgressDlg->mapToGlobal(QPoint(0, 0)) - frame->mapToGlobal(visible.topLeft()),
                         g_pTransferProgressDlg->grab());
        }
        EXPECT_TRUE(during.save(ScreenshotPath(QStringLiteral("transfer-%1.png").arg(lang))));
        g_pTransferProgressDlg->HideProgress();
        ProcessEvents();
        ASSERT_TRUE(view->isEnabled());

        // The output page's high-pass type list, open, with its rows.
        ComboButton* list = view->GetOutputPage()->List(IDC_HP_CLASS);
        ASSERT_NE(list, nullptr);
        QTest::mouseClick(list, Qt::LeftButton, {}, list->rect().center());
        ASSERT_TRUE(list->IsDropShown());
        QImage open = frame->grab(visible).toImage();
        {
            QPainter p(&open);
            p.drawPixmap(list->GetDropWnd()->mapToGlobal(QPoint(0, 0)) - frame->mapToGlobal(visible.topLeft()),
                         list->GetDropWnd()->grab());
        }
        EXPECT_TRUE(open.save(ScreenshotPath(QStringLiteral("drop-list-%1.png").arg(lang))));
        list->GetDropWnd()->hide();
        ProcessEvents();

        bool shown = false;
        // The dialog is modal, so the click on the menu button below does not return until it
        // closes. This step is therefore set up first and runs inside the dialog's loop; it
        // returns false to be tried again until the dialog is there.
        WhenLoopRuns([&] {
            auto* dialog = dynamic_cast<MachinePresetDlg*>(QApplication::activeModalWidget());
            if (!dialog)
                return false;
            ProcessEvents();
            const QImage shot = dialog->grab().toImage();
            EXPECT_TRUE(shot.save(ScreenshotPath(QStringLiteral("machine-presets-%1.png").arg(lang))));
            // A transfer disables the dialog: it keeps its look.
            dialog->setEnabled(false);
            const QImage disabled = dialog->grab().toImage();
            dialog->setEnabled(true);
            EXPECT_EQ(disabled, shot) << "the machine-preset dialog changed its look while disabled";
            // A button disabled itself does grey.
            dialog->QuitButton()->setEnabled(false);
            // Shows that the comparison can see a greyed button at all, so the equality above
            // means something.
            EXPECT_NE(dialog->grab().toImage(), shot);
            dialog->QuitButton()->setEnabled(true);
            dialog->QuitButton()->click();
            shown = true;
            return true;
        });
        popupAnswers = {ID_LOAD_MACHINE_PRESET};
        QTest::mouseClick(view->PresetMenuButton(), Qt::LeftButton);
        // Fails if the dialog never appeared, in which case none of the checks inside the step
        // would have run.
        EXPECT_TRUE(shown);
    }
}
