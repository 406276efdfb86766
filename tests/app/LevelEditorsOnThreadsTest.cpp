// The level editors against the simulated device, on the real I/O thread:
// the program starts in this process, reads the device's state, and the
// master-level strip, the Advanced dialog and the mixer page edit it; the device must
// end up holding what the windows show. Also the dialog's side of the link:
// the noise threshold's send request, the module-reset button's state, the
// network fields after a module reset, and the screenshots of the mixer page
// and the dialog.
//
// Its suite's name ends in "OnThreads": the thread-checking build runs it.
#include "TuningRunUtil.h"

#include "controls/BitButton.h"
#include "controls/ListCtrlCl.h"
#include "controls/NumEdit.h"
#include "editors/AdvancedDlg.h"
#include "editors/LimiterCurve.h"
#include "editors/MasterLevelStrip.h"
#include "editors/MixerPage.h"
#include "editors/OutputStrip.h"
#include "editors/PublishedWindows.h"
#include "editors/MixStrip.h"
#include "link/DeviceEndpoint.h"
#include "link/LinkRuntime.h"
#include "model/DeviceData.h"
#include "model/OutputChannel.h"
#include "model/PresetImage.h"
#include "model/SharedGlobals.h"
#include "model/SystemItems.h"
#include "model/state/ModelState.h"
#include "model/wire/SendFrame.h"
#include "model/OutputRecord.h"
#include "platform/Resources.h"
#include "res/ResourceIds.h"

#include <QTest>

namespace {

using namespace tuning;

// Edits levels through the real windows and compares what the simulated device then holds with the
// program's own copy. The fixture seeds the device, starts the program and reads the state before
// a test begins; tests then commit text or drag a handle, wait for the link to go idle, and look
// at the device's bytes through WithSim. That wait matters, because the I/O thread sends the edits
// after the window has taken them. Mark and EditsSince narrow a check to the frames sent after a
// given point, and this predicate picks out the writes of system item 5 among them.
bool IsSysItem5Write(const SimRequest& r)
{
    return IsSystemWrite(r, SendFrame::kSysItem5);
}

class LevelEditorsOnThreads : public TuningRunTest {
protected:
    void SetUp() override
    {
        // The order matters: the device is added and seeded before StartAndRead, so the program's
        // first read already finds these values.
        TuningRunTest::SetUp();
        fake->AddDevice(viewrun::kPath);
        fake->WithSim([](SimDevice& sim) {
            // 0x3C is 60, the level the master strip must show after the read.
            sim.item5 = {0x3C, 0, 0, 0, 0, 0, 1, 0};
            // A zero group byte leaves every output unlinked. In a group, an edit of one output
            // would also reach the others, and the limiter test checks that each write names only
            // the output being edited.
            for (int i = 0; i < kOutputCount; ++i)
                OutputRecord::Bytes(sim.current.Output(i), OutputRecord::kGroup)[0] = 0;
        });
        StartAndRead();
    }

    void TearDown() override
    {
        // The dialog holds raw pointers to the view's data and strips, so it is destroyed before
        // the base class tears down.
        dialog.reset();
        TuningRunTest::TearDown();
    }

    template <typename F>
    auto Sim(F f)
    {
        return fake->WithSim(f);
    }

    // Opens the Advanced dialog as a shown, active window.
    void OpenDialog()
    {
        // The data and host pointers are set before the dialog is shown. If a dialog is already
        // open, the new one is constructed before the old one is destroyed; call dialog.reset()
        // first where the two must not overlap.
        dialog = std::make_unique<AdvancedDlg>();
        dialog->m_pData = view->Data();
        dialog->m_pHost = &view->Strips();
        ASSERT_TRUE(qxtest::ShowActive(dialog.get()));
    }

    // Saves an image under the build tree's screenshots folder.
    static void SaveScreenshot(const QImage& image, const QString& name)
    {
        EXPECT_TRUE(image.save(ScreenshotPath(name))) << name.toStdString();
    }

    // Six bytes of the device's record of output o, from a record offset.
    // Six bytes of output o's record on the device from the field's first.
    std::array<BYTE, 6> DeviceBytes(int o, int field)
    {
        std::array<BYTE, 6> bytes{};
        // The bytes are copied out inside WithSim, so the caller compares its own array and keeps
        // no pointer into the device's record.
        Sim([&](SimDevice& sim) { std::copy_n(OutputRecord::At(sim.current.Output(o).data(), field), 6, bytes.begin()); });
        return bytes;
    }

    std::unique_ptr<AdvancedDlg> dialog;
};

} // namespace

TEST_F(LevelEditorsOnThreads, TheMasterLevelReachesTheDevice)
{
    MasterLevelStrip* gain = view->Strips().GainStrip();
    ASSERT_EQ(gain->GetLevel(), 60);
    Commit(gain->Edit(), QStringLiteral("-15"));
    ASSERT_TRUE(WaitIdle());
    // The level is stored as dB plus 60, low byte first: -15 gives 45, which is 0x2D, and the high
    // byte stays 0.
    EXPECT_EQ(Sim([](SimDevice& sim) { return std::array<BYTE, 2>{sim.item5[0], sim.item5[1]}; }),
              (std::array<BYTE, 2>{0x2D, 0x00}));
    // Item 5 begins at index 8 of g_SystemBytes, so its bytes 0, 3 and 7 are found at 8, 11 and 15
    // here and in the noise tests.
    EXPECT_EQ(g_SystemBytes[8], 0x2D);
}

TEST_F(LevelEditorsOnThreads, LimitersOfEveryOutputReachTheDevice)
{
    OpenDialog();
    for (int k = 0; k < kOutputCount; ++k) {
        const int mark = Mark();
        ClickRow(*dialog, k);
        ASSERT_EQ(dialog->GetSelection(), k);
        // Each output gets its own handle position, attack and release, so a value that lands on
        // the wrong output shows up in the comparison below.
        DragHandleTo(*dialog, 20 + 15 * k);
        Commit(dialog->Edit(IDC_ADV_ATTACK), QString::number(k + 1));
        Commit(dialog->Edit(IDC_ADV_RELEASE), QString::number(200 + 100 * k));
        ASSERT_TRUE(WaitIdle()) << k;
        // The mark was taken before the row was chosen, so writes caused by the selection itself
        // are checked too. Only the frames with wire9 at 35 count here; wire8 carries the output.
        for (const SimRequest& r : EditsSince(mark)) {
            if (r.cls == SendFrame::kClassOutput && r.wire9 == 35) {
                EXPECT_EQ(r.wire8, k) << "a limiter write of another output while editing " << k;
            }
        }
    }
    for (int k = 0; k < kOutputCount; ++k) {
        // The handle's y becomes a level on a scale of 420 steps over 148 pixels, counted up from
        // y 153 and cut to a whole number. For k = 0, y is 20: 133 * 420 / 148 = 377.4, so 377, or
        // 0x179, stored as 79 01.
        const int level = int((153 - (20 + 15 * k)) / (148.0 / 420));
        const int release = 200 + 100 * k;
        // Three 16-bit values, low byte first: level, attack, release. The attack is stored 6
        // above the typed number: k = 3 types 4 and stores 0x0A. Its release of 500 is 0x1F4,
        // stored as F4 01.
        const std::array<BYTE, 6> expected{BYTE(level & 0xFF), BYTE(level >> 8), BYTE(k + 7), 0,
                                           BYTE(release & 0xFF), BYTE(release >> 8)};
        EXPECT_EQ(DeviceBytes(k, OutputRecord::kLimiterLevel), expected) << k;
        EXPECT_EQ(view->Data()->GetOutput(k)->GetLimiterLevel(), level) << k;
    }
    // The three the table spells out.
    auto record = [this](int k) { return DeviceBytes(k, OutputRecord::kLimiterLevel); };
    EXPECT_EQ(record(0), (std::array<BYTE, 6>{0x79, 0x01, 0x07, 0x00, 0xC8, 0x00}));
    EXPECT_EQ(record(3), (std::array<BYTE, 6>{0xF9, 0x00, 0x0A, 0x00, 0xF4, 0x01}));
    EXPECT_EQ(record(7), (std::array<BYTE, 6>{0x4F, 0x00, 0x0E, 0x00, 0x84, 0x03}));
}

TEST_F(LevelEditorsOnThreads, TheNoiseThresholdReachesTheDeviceOnce)
{
    OpenDialog();
    Commit(dialog->Edit(IDC_ADV_NOISE), QStringLiteral("-80"));
    ASSERT_TRUE(WaitIdle());
    // The threshold is stored as dBu plus 120, so -80 gives 40, or 0x28, and the same value goes
    // into both bytes.
    EXPECT_EQ(Sim([](SimDevice& sim) { return std::array<BYTE, 2>{sim.item5[3], sim.item5[7]}; }),
              (std::array<BYTE, 2>{0x28, 0x28}));
    const int mark = Mark();
    // The first write must be finished before the mark is taken, or it would be counted against
    // this repeated commit.
    Commit(dialog->Edit(IDC_ADV_NOISE), QStringLiteral("-80"));
    ASSERT_TRUE(WaitIdle());
    const auto since = EditsSince(mark);
    EXPECT_EQ(std::count_if(since.begin(), since.end(), IsSysItem5Write), 0) << "the same value sends nothing";
}

TEST_F(LevelEditorsOnThreads, TheNoiseThresholdAsksForItem5OnlyWhenItChangesAndTheLinkIsUp)
{
    OpenDialog();
    g_bLinkHold = 1; // the scheduler leaves the flag for the test to see
    Commit(dialog->Edit(IDC_ADV_NOISE), QStringLiteral("-80"));
    EXPECT_EQ(g_SystemBytes[11], 40);
    EXPECT_EQ(g_SystemBytes[15], 40);
    EXPECT_EQ(dialog->Edit(IDC_ADV_NOISE)->text(), QStringLiteral("-80dBu"));
    EXPECT_EQ(g_bSysItem5Pending, 1);

    // Cleared by hand, since the held scheduler does not take it; a flag found set afterwards
    // could then only come from the repeated commit.
    g_bSysItem5Pending = 0;
    Commit(dialog->Edit(IDC_ADV_NOISE), QStringLiteral("-80"));
    EXPECT_EQ(g_SystemBytes[11], 40);
    EXPECT_EQ(g_bSysItem5Pending, 0);

    view->Link().Lifecycle().CloseLink();
    // With the link closed the new value still reaches the local bytes (-70 + 120 = 50), but no
    // send is asked for.
    Commit(dialog->Edit(IDC_ADV_NOISE), QStringLiteral("-70"));
    EXPECT_EQ(g_SystemBytes[11], 50);
    EXPECT_EQ(g_SystemBytes[15], 50);
    EXPECT_EQ(g_bSysItem5Pending, 0) << "the link is down";
}

TEST_F(LevelEditorsOnThreads, TheResetButtonFollowsTheLink)
{
    OpenDialog();
    EXPECT_TRUE(dialog->IsResetEnabled());
    view->Link().Lifecycle().StopLink(1);
    EXPECT_FALSE(dialog->IsResetEnabled());
    view->Link().Lifecycle().StartLink();
    EXPECT_TRUE(dialog->IsResetEnabled());
}

TEST_F(LevelEditorsOnThreads, AModuleResetPutsTheNetworkFieldsBackToTheFactoryPair)
{
    OpenDialog();
    // Another pair is applied first, so that the return to the factory values is a visible change.
    dialog->SetAddressText(QStringLiteral("127.0.0.2"));
    dialog->SetPortText(QStringLiteral("9000"));
    ASSERT_EQ(dialog->OnApply(), 1);
    ASSERT_EQ(GetDeviceEndpoint(), (DeviceEndpoint{QStringLiteral("127.0.0.2"), 9000}));

    view->Link().Sender().SendCommand(SendFrame::kWifiResetItem, 0);
    // The command is answered over the link, so the test waits for the dialog's refresh count
    // before it reads the fields.
    ASSERT_TRUE(WaitUntil([this] { return dialog->NetworkRefreshCount() == 1; }));
    EXPECT_EQ(dialog->AddressText(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(dialog->PortText(), QStringLiteral("8899"));
    EXPECT_FALSE(dialog->IsApplyEnabled());
    const auto boxes = TakeBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("Load WIFI factory default success"));
}

TEST_F(LevelEditorsOnThreads, MixLevelsOfEveryOutputReachTheDevice)
{
    QTest::mouseClick(view->Strips().GainStrip()->MixerButton(), Qt::LeftButton);
    ProcessEvents();
    ASSERT_TRUE(view->GetMixerPage()->isVisible());
    for (int o = 0; o < kOutputCount; ++o) {
        MixStrip* strip = view->GetMixerPage()->GetStrip(o);
        for (int k = 0; k < 6; ++k) {
            // Every row gets a level of its own: output 0 takes 1, 11, 21 and so on, output 1
            // takes 2, 12, 22. A swapped row or output therefore cannot pass. The last row of
            // output 7 would be 58 and takes 0 instead, to cover a switch that must end up off.
            const int level = o == 7 && k == 5 ? 0 : 10 * k + o + 1;
            Commit(strip->Edit(k), QString::number(level));
        }
    }
    ASSERT_TRUE(WaitIdle());
    auto device = [this](int o) { return DeviceBytes(o, OutputRecord::kMixLevels); };
    EXPECT_EQ(device(0), (std::array<BYTE, 6>{0x01, 0x0B, 0x15, 0x1F, 0x29, 0x33}));
    EXPECT_EQ(device(7), (std::array<BYTE, 6>{0x08, 0x12, 0x1C, 0x26, 0x30, 0x00}));
    for (int o = 0; o < kOutputCount; ++o) {
        const auto bytes = device(o);
        for (int k = 0; k < 6; ++k) {
            const int level = o == 7 && k == 5 ? 0 : 10 * k + o + 1;
            EXPECT_EQ(bytes[std::size_t(k)], level) << o << " " << k;
            EXPECT_EQ(view->Data()->GetOutput(o)->GetMixLevel(k), bytes[std::size_t(k)]) << o << " " << k;
            // GetMix counts inputs from 1 while the rows count from 0. A switch is on exactly when
            // its level is not 0.
            EXPECT_EQ(view->Strips().GetStrip(o)->GetMix(k + 1), !(o == 7 && k == 5)) << o << " " << k;
        }
    }
}

TEST_F(LevelEditorsOnThreads, ScreenshotsOfTheMixerPageAndTheDialog)
{
    const QImage strip = qx::LoadBitmapImage(IDB_MIX_STRIP_BACK);
    QTest::mouseClick(view->Strips().GainStrip()->MixerButton(), Qt::LeftButton);
    ProcessEvents();
    for (const int chinese : {0, 1}) {
        if (chinese)
            view->SwitchLanguage(1);
        ProcessEvents();
        const QString name = chinese ? QStringLiteral("mixer-cn.png") : QStringLiteral("mixer-en.png");
        const QImage shot = Screenshot(name);
        ASSERT_EQ(shot.size(), QSize(1250, 705));
        for (int i = 0; i < 8; ++i) {
            const int x = view->GetMixerPage()->GetStrip(i)->geometry().x();
            // Compares the pixel at (5, 5) of the strip's bitmap with the shot, where the strip's
            // top lies at y 44. The mask drops the alpha byte, so only the colour counts.
            EXPECT_EQ(shot.pixel(x + 5, 49) & 0xFFFFFF, strip.pixel(5, 5) & 0xFFFFFF) << name.toStdString() << " " << i;
        }
    }
    view->SwitchLanguage(1);
    ProcessEvents();

    for (const int chinese : {0, 1}) {
        // The flag is set before the dialog is constructed, so each language is grabbed from a
        // fresh dialog.
        g_bChinese = chinese;
        OpenDialog();
        ClickRow(*dialog, 1);
        DragHandleTo(*dialog, 100);
        Commit(dialog->Edit(IDC_ADV_ATTACK), QStringLiteral("10"));
        // Takes the focus away from the attack field before the picture is grabbed.
        dialog->setFocus();
        const QImage shot = qxtest::Grab(dialog.get());
        ASSERT_EQ(shot.size(), QSize(660, 256));
        EXPECT_EQ(QColor(shot.pixel(251, 128)), QColor(0, 180, 0));
        SaveScreenshot(shot, chinese ? QStringLiteral("advanced-cn.png") : QStringLiteral("advanced-en.png"));
        dialog.reset();
        // Cleared once the dialog is gone, so the global cannot keep the address of a destroyed
        // dialog.
        g_pAdvancedDlg = nullptr;
    }
    g_bChinese = 0;
}
