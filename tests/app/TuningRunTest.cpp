// One whole tuning run against the simulated device, through the windows as
// an installer would use them, and a soak of random edits under link faults.
// After each part the device and the program must agree.
//
// The thread-checking build runs this suite too (its name is in build.sh).
#include "TuningRunUtil.h"
#include "MachinePresetDlgTestUtil.h"

#include "app/MachinePresetDlg.h"
#include "controls/BitmapSlider.h"
#include "controls/ListCtrlCl.h"
#include "controls/NumEdit.h"
#include "controls/TwoStateButton.h"
#include "editors/AdvancedDlg.h"
#include "editors/LimiterCurve.h"
#include "editors/MasterLevelStrip.h"
#include "editors/MixerPage.h"
#include "editors/OutputStrip.h"
#include "editors/OutputPage.h"
#include "editors/PublishedWindows.h"
#include "editors/MixStrip.h"
#include "harness/PresetFileFixture.h"
#include "harness/ScriptedFileChooser.h"
#include "model/state/ModelState.h"
#include "res/ResourceIds.h"
#include "model/OutputChannel.h"
#include "model/OutputRecord.h"

#include <QApplication>

#include <QDir>
#include <QFileInfo>
#include <QPushButton>

#include <chrono>
#include <deque>
#include <set>
#include <cstdio>
#include <random>

namespace {

using namespace tuning;

// Every random choice comes from rng, so one seed repeats the same draws in the same build until
// Soak's time limit ends its loop. Adding, removing or reordering a draw changes all that follow
// it for a given seed.
class TuningRun : public TuningRunTest {
protected:
    OutputStrip* Strip(int output) const { return view->Strips().GetStrip(output); }

    MixStrip* MixStripOf(int output) const { return view->GetMixerPage()->GetStrip(output); }

    // ---- The soak's random hand ----

    int Below(int n) { return int(rng() % unsigned(n)); }
    // Both ends are included: Between(1, 6) is 1 + Below(6), so 1 to 6. high must not be less than
    // low, because Below(0) would divide by zero.
    int Between(int low, int high) { return low + Below(high - low + 1); }

    // The button toggles the page, so it is clicked only when the page is not yet as wanted; a
    // click without the check could hide what the next edit needs.
    void ShowMixer(bool shown)
    {
        if (view->GetMixerPage()->isVisible() != shown)
            Click(view->Strips().GainStrip()->MixerButton());
    }

    // A fader dragged from its thumb by dy pixels and let go.
    static void DragFader(BitmapSlider* fader, int dy)
    {
        ASSERT_TRUE(qxtest::ShowActive(fader));
        // The height comes from the stored position, so the press follows the thumb to wherever
        // earlier edits left it.
        const QPoint thumb(fader->width() - 8, fader->PosToPixel(fader->GetStoredPos()));
        qxtest::Press(fader, thumb);
        // The move reports the left button as held, and the release comes at the same point, so
        // the drop adds no further movement.
        qxtest::Move(fader, thumb + QPoint(0, dy), Qt::LeftButton);
        qxtest::Release(fader, thumb + QPoint(0, dy));
    }

    // One edit, at random, through a window's own path (the link buttons
    // are left alone: a join copies a whole output).
    void RandomEdit()
    {
        // The draw is 0 to 11: cases 0 to 10 are named and the default takes 11 alone. A new case
        // needs a larger bound here as well.
        switch (Below(12)) {
        case 0: { // a band's gain on the output page
            ShowMixer(false);
            const int band = Below(31);
            // The draw of 0 to 240 becomes -120 to 120 and then, divided by 10, "-12.0" to "12.0",
            // with one decimal as a user would type it.
            Commit(view->GetOutputPage()->Edit(IDC_BAND_GAIN + band),
                   QString::number((Below(241) - 120) / 10.0, 'f', 1));
            break;
        }
        case 1: // a mixer row typed
            ShowMixer(true);
            Commit(MixStripOf(Below(8))->Edit(Below(6)), QString::number(Below(101)));
            break;
        case 2: // a mixer fader let go
            ShowMixer(true);
            // The range includes 0, so a fader is sometimes pressed and let go without having
            // moved.
            DragFader(MixStripOf(Below(8))->Fader(Below(6)), Between(-30, 30));
            break;
        case 3: // the master level
            // Whole numbers from -60 to 6.
            Commit(view->Strips().GainStrip()->Edit(), QString::number(Below(67) - 60));
            break;
        case 4: { // the limiter curve of some channel
            ASSERT_TRUE(qxtest::ShowActive(advanced.get()));
            // The row is clicked first because it chooses the channel whose curve the drag then
            // changes.
            ClickRow(*advanced, Below(8));
            DragHandleTo(*advanced, Between(-10, 170));
            break;
        }
        case 5:
            Commit(advanced->Edit(IDC_ADV_ATTACK), QString::number(Between(1, 200)));
            break;
        case 6:
            Commit(advanced->Edit(IDC_ADV_RELEASE), QString::number(Between(50, 5000)));
            break;
        case 7:
            Commit(advanced->Edit(IDC_ADV_NOISE), QString::number(Between(-120, -20)));
            break;
        case 8: // the threshold typed
            // Tenths from -30.0 to 12.0.
            Commit(advanced->Edit(IDC_ADV_THRESHOLD), QString::number(Between(-300, 120) / 10.0, 'f', 1));
            break;
        case 9: // a strip's level typed
            // Levels from -60.0 to 0.0. WholeRun shows the scale in the model: -6.0 is stored as
            // 540 and -20.0 as 400, so 600 stands for 0 dB with ten steps to each dB.
            Commit(Strip(Below(8))->LevelEdit(), QString::number((Below(601) - 600) / 10.0, 'f', 1));
            break;
        case 10: // a strip's phase turned
            // Case 4 may have left the Advanced dialog as the active window, so the main view is
            // brought back before a real click.
            ASSERT_TRUE(qxtest::ShowActive(view));
            Click(Strip(Below(8))->PhaseButton());
            break;
        default: // a strip's mix switch
            ASSERT_TRUE(qxtest::ShowActive(view));
            // The mix switches are numbered from 1, whereas the mixer page's rows in cases 1 and 2
            // are numbered from 0.
            Click(Strip(Below(8))->MixSwitch(Between(1, 6)));
            break;
        }
        // Posted messages are handled here, so that an edit has reached its handlers before the
        // caller draws the next one.
        DeliverPosted();
    }

    // A device fault that the link rides out.
    void InjectFault()
    {
        const int kind = Below(kFaultKinds);
        // Counted by kind only for the summary line that Soak prints; no check depends on it.
        ++faults[std::size_t(kind)];
        fake->WithSim([&](SimDevice& sim) {
            switch (kind) {
            case kResend:
                sim.AddFault({qxsim::SimFault::kResend, Between(1, 2)});
                break;
            case kStrayBefore:
                sim.AddFault({qxsim::SimFault::kStrayBefore, 1, {}, 0, qxsim::Bytes(std::size_t(Between(1, 130)), 0)});
                break;
            case kStrayAfter:
                sim.AddFault({qxsim::SimFault::kStrayAfter, 1, {}, 0, qxsim::Bytes(std::size_t(Between(1, 64)), 0)});
                break;
            // kLate lands here: it is no entry in the simulator's fault list but a delay set on
            // the fake's replies below.
            default:
                break;
            }
        });
        if (kind == kLate) {
            // One reply late, far below the wait for a report.
            auto left = std::make_shared<std::atomic<int>>(1);
            // fetch_sub returns the value before the subtraction: the first reply sees 1 and is
            // delayed, the next sees 0 and is not, and later ones see negative numbers. The
            // counter is shared because the predicate outlives this call. The delay of 20 to 150
            // compares with the 1000 that Soak sets for perReport.
            fake->DelayReplies(Between(20, 150), [left](const SimRequest&) { return left->fetch_sub(1) > 0; });
        }
    }

    // A fault that loses the link, of the given kind.
    void InjectLoss(int kind)
    {
        // The loss is only queued here, apart from kRemoved. A queued one strikes when the program
        // next talks to the device, which is why Soak makes edits straight after this call.
        fake->WithSim([&](SimDevice& sim) {
            sim.ClearFaults(); // a pending resend would win over an oversize frame
            switch (kind) {
            case kSilence:
                sim.AddFault({qxsim::SimFault::kSilence, 1});
                break;
            case kBadChecksum:
                sim.AddFault({qxsim::SimFault::kBadChecksum, 1});
                break;
            case kGarble:
                sim.AddFault({qxsim::SimFault::kGarble, 1, {}, Between(4, 11)});
                break;
            case kOversize:
                sim.AddFault({qxsim::SimFault::kOversize, 1, {}, Between(388, 600)});
                break;
            // kRemoved queues nothing; the device is pulled out below, and the caller has to add
            // it again before it reconnects.
            default:
                break;
            }
        });
        if (kind == kRemoved)
            fake->RemoveDevice(viewrun::kPath);
    }

    // kFaultKinds has to stay last: it bounds the draw in InjectFault and sizes the faults array.
    enum Fault { kResend, kStrayBefore, kStrayAfter, kLate, kFaultKinds };
    // Soak walks through these in order and starts again after kRemoved. kLossKinds has to stay
    // last, as it is the modulus of that walk.
    enum Loss { kSilence, kBadChecksum, kGarble, kOversize, kRemoved, kLossKinds };
    std::mt19937 rng;
    // Indexed by Fault.
    std::array<int, kFaultKinds> faults{};
    // Set by Soak only. RandomEdit uses it without a check in cases 4 to 8, so it must exist
    // before the first random edit.
    std::unique_ptr<AdvancedDlg> advanced;
};

} // namespace

// The steps build on each other and cannot be reordered: the group made in step 4 spreads the
// limiter edits of step 6, step 10 recalls what step 8 stored, and step 11 loads the file of step
// 9. A step usually takes a mark, edits, waits until the link is idle and then looks at the writes
// recorded since the mark; without the wait, late writes would be missed or counted in the next
// step.
TEST_F(TuningRun, WholeRun)
{
    const PresetImage seed = SeedImage();
    ASSERT_TRUE(SeedRulesHold(seed));
    // Output 1's new group can get number 1 in step 4 only if no group exists yet, and the edits
    // before it must not spread to other outputs.
    for (int j = 0; j < kOutputCount; ++j)
        ASSERT_EQ(OutputRecord::Bytes(PresetImage(seed).Output(j), OutputRecord::kGroup)[0], 0) << "no link groups";
    // Kept to show in steps 10 and 11 that the recall and the file bring the old level back.
    const int seedGain6 = GetS16(OutputRecord::At(PresetImage(seed).Output(6).data(), OutputRecord::kGain));
    fake->AddDevice(viewrun::kPath);
    SeedDevice(*fake, seed);
    // Given without an extension, so that step 9 can show that saving adds one.
    const QString roadtest = QDir(SettingsDir()).filePath(QStringLiteral("roadtest"));

    // 1. Connect and read.
    StartAndRead();
    EXPECT_TRUE(ImagesAgree());

    // 2. The output page: output 1 selected through its strip's title, band
    // 5's gain to 3.0 dB.
    int mark = Mark();
    Click(Strip(1)->TitleButton());
    DeliverPosted();
    ASSERT_EQ(g_nCurOutput, 1);
    Commit(view->GetOutputPage()->Edit(IDC_BAND_GAIN + 5), QStringLiteral("3.0"));
    ASSERT_TRUE(WaitIdle());
    {
        const auto edits = EditsSince(mark);
        // One typed value must cause exactly one write, not a resend of the whole output.
        ASSERT_EQ(edits.size(), 1u) << viewrun::Describe(edits);
        EXPECT_TRUE(IsOutputItem(edits[0], 1, 5));
        PresetImage model = PackedModel();
        const auto slot = model.OutputSlot(1, 5);
        // The payload is compared with the model's own bytes for the band, so the check holds
        // whatever the encoding of 3.0 dB is.
        EXPECT_TRUE(std::equal(slot.begin(), slot.end(), edits[0].payload.begin()));
    }
    EXPECT_TRUE(ImagesAgree());

    // 3. Strip 4: its level to -6.0 dB, its phase turned.
    mark = Mark();
    Commit(Strip(4)->LevelEdit(), QStringLiteral("-6.0"));
    Click(Strip(4)->PhaseButton());
    ASSERT_TRUE(WaitIdle());
    {
        const auto edits = EditsSince(mark);
        ASSERT_FALSE(edits.empty());
        // Level and phase share the main item, so the number of writes is left open: one write may
        // carry both changes, or each may have its own.
        for (const SimRequest& r : edits)
            EXPECT_TRUE(IsOutputItem(r, 4, OutputChannel::kMainId)) << viewrun::Describe(edits);
    }
    EXPECT_TRUE(ImagesAgree());

    // 4. Link: output 1 starts a group; output 3 joins it and copies it,
    // switched off around the copy.
    mark = Mark();
    PressLink(1);
    ASSERT_TRUE(WaitIdle());
    {
        const auto edits = EditsSince(mark);
        ASSERT_EQ(edits.size(), 1u) << viewrun::Describe(edits);
        EXPECT_TRUE(IsOutputItem(edits[0], 1, OutputChannel::kLimiterId));
        // The group number travels in byte 7 of the limiter item, so starting a group appears as a
        // limiter write although no limiter value was touched.
        EXPECT_EQ(edits[0].payload.at(7), 1) << "output 1's group byte";
    }
    mark = Mark();
    PressLink(3);
    ASSERT_TRUE(WaitIdle());
    {
        const auto edits = EditsSince(mark);
        // The order matters as much as the count: off, the whole block, on, and last the limiter
        // item with the group byte. A block sent before the off would change the sound of an
        // output that is still playing.
        ASSERT_EQ(edits.size(), 4u) << viewrun::Describe(edits);
        EXPECT_TRUE(IsOutputItem(edits[0], 3, OutputChannel::kMainId));
        EXPECT_EQ(edits[0].payload.at(0), 0) << "switched off before the copy";
        EXPECT_TRUE(viewrun::IsBlockWrite(edits[1], 3));
        EXPECT_TRUE(IsOutputItem(edits[2], 3, OutputChannel::kMainId));
        EXPECT_EQ(edits[2].payload.at(0), 1) << "and on again after it";
        EXPECT_TRUE(IsOutputItem(edits[3], 3, OutputChannel::kLimiterId));
        EXPECT_EQ(edits[3].payload.at(7), 1) << "output 3's group byte";
    }
    EXPECT_TRUE(ImagesAgree());

    // 5. The mixer page: row 2 of strip 3 to 0, row 4 of strip 1 to 40.
    mark = Mark();
    Click(view->Strips().GainStrip()->MixerButton());
    ASSERT_TRUE(view->GetMixerPage()->isVisible());
    // Edit counts rows from 0, so row 2 is Edit(1) and row 4 is Edit(3).
    Commit(MixStripOf(3)->Edit(1), QStringLiteral("0"));
    Commit(MixStripOf(1)->Edit(3), QStringLiteral("40"));
    Click(view->Strips().GainStrip()->MixerButton());
    ASSERT_FALSE(view->GetMixerPage()->isVisible());
    ASSERT_TRUE(WaitIdle());
    // Any number of writes passes, but each must be item 33 of one of the two edited outputs.
    for (const SimRequest& r : EditsSince(mark))
        EXPECT_TRUE(IsOutputItem(r, 3, 33) || IsOutputItem(r, 1, 33)) << int(r.cls) << " " << int(r.wire8);
    EXPECT_TRUE(ImagesAgree());

    // 6. The Advanced dialog: the limiter of output 1 (and of output 3 in
    // its group) and the noise threshold.
    mark = Mark();
    RunAdvanced([this](AdvancedDlg& dialog) {
        ClickRow(dialog, 1);
        DragHandleTo(dialog, 100);
        Commit(dialog.Edit(IDC_ADV_ATTACK), QStringLiteral("10"));
        Commit(dialog.Edit(IDC_ADV_NOISE), QStringLiteral("-80"));
    });
    ASSERT_TRUE(WaitIdle());
    int item5Writes = 0;
    // A set, because the drag and the typed attack may each write the same output; what counts is
    // which outputs were written.
    std::set<int> limiterWrites;
    for (const SimRequest& r : EditsSince(mark)) {
        if (IsSystemWrite(r, SendFrame::kSysItem5)) {
            ++item5Writes;
            // The typed -80 goes out as 0x28, which is 40, in bytes 3 and 7 of the same item. That
            // is why a single write is expected below.
            EXPECT_EQ(r.payload[3], 0x28);
            EXPECT_EQ(r.payload[7], 0x28);
        } else {
            EXPECT_TRUE(IsOutputItem(r, 1, 35) || IsOutputItem(r, 3, 35))
                << int(r.cls) << " " << int(r.wire8) << " " << int(r.wire9);
            limiterWrites.insert(r.wire8);
        }
    }
    EXPECT_EQ(item5Writes, 1);
    // Output 3 was never selected in the dialog; it is written because it shares output 1's group.
    EXPECT_EQ(limiterWrites, (std::set<int>{1, 3}));
    EXPECT_TRUE(ImagesAgree());

    // 7. The master-level strip.
    mark = Mark();
    Commit(view->Strips().GainStrip()->Edit(), QStringLiteral("-15"));
    ASSERT_TRUE(WaitIdle());
    {
        const auto requests = EditsSince(mark);
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_TRUE(IsSystemWrite(requests[0], SendFrame::kSysItem5));
        // 0x2D is 45, which is -15 counted up from -60, the lowest level the soak types.
        EXPECT_EQ(requests[0].payload[0], 0x2D);
        EXPECT_EQ(requests[0].payload[1], 0x00);
    }
    EXPECT_TRUE(ImagesAgree());

    // 8. Stored as machine preset 2 under the name "Tune".
    std::deque<QString> names = {QStringLiteral("Tune")};
    RunMachinePresets(ID_SAVE_MACHINE_PRESET, [&](MachinePresetDlg& dialog) {
        // The prompt is answered from the list, and the check after the dialog that the list is
        // empty shows that the name was really asked for.
        dialog.m_namePrompt = qxtest::ScriptedNames(names);
        qxtest::DoubleClickCell(dialog, 2, 1);
        // The wait is inside the callback, so the dialog is still there while the store runs.
        EXPECT_TRUE(WaitUntil(TransferEnded)) << "the store did not end";
    });
    EXPECT_TRUE(names.empty());
    ASSERT_TRUE(WaitIdle());
    {
        // The simulator counts its stored presets from 0, so preset 2 is stored[1].
        const PresetImage stored = fake->WithSim([](SimDevice& sim) { return sim.stored[1]; });
        EXPECT_EQ(qxfixture::NameField(stored), qxfixture::Padded("Tune"));
        EXPECT_TRUE(SameBlocks(PackedModel(), stored));
    }
    EXPECT_TRUE(ImagesAgree());

    // 9. Saved as the PC file "roadtest" (the extension added).
    mark = Mark();
    RunFileCommand(ID_SAVE_PC_PRESET, roadtest);
    EXPECT_TRUE(QFileInfo(roadtest + QStringLiteral(".qzas")).isFile());
    EXPECT_EQ(view->PresetName().Caption(), QStringLiteral("roadtest"));
    ASSERT_TRUE(WaitIdle());
    // Saving to the PC must not write to the device.
    EXPECT_TRUE(EditsSince(mark).empty()) << viewrun::Describe(EditsSince(mark));

    // 10. Strip 6 turned down, then machine preset 2 recalled: the device
    // takes the stored blocks as its current ones, and the program reads them.
    mark = Mark();
    Commit(Strip(6)->LevelEdit(), QStringLiteral("-20.0"));
    ASSERT_TRUE(WaitIdle());
    for (const SimRequest& r : EditsSince(mark))
        EXPECT_TRUE(IsOutputItem(r, 6, OutputChannel::kMainId));
    // 600 - 20.0 * 10 = 400, as in the soak's level edit.
    EXPECT_EQ(Output(6)->GetGain(), 400);
    RunMachinePresets(ID_LOAD_MACHINE_PRESET, [&](MachinePresetDlg& dialog) {
        qxtest::ClickCell(dialog, 2, 1);
        Click(dialog.ActionButton());
        EXPECT_TRUE(WaitUntil(StateReadDone)) << "the recall did not end";
    });
    ASSERT_TRUE(WaitIdle());
    // Preset 2 was stored before strip 6 was turned down, so the recall must bring back the seed's
    // level in the model and on the strip.
    EXPECT_EQ(Output(6)->GetGain(), seedGain6);
    EXPECT_EQ(Strip(6)->GetLevelPos(), seedGain6);
    EXPECT_TRUE(ImagesAgree());

    // 11. Strip 6 turned down again, then the PC file loaded: it is sent to
    // the device as the current preset.
    mark = Mark();
    Commit(Strip(6)->LevelEdit(), QStringLiteral("-20.0"));
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(Output(6)->GetGain(), 400);
    RunFileCommand(ID_LOAD_PC_PRESET, roadtest + QStringLiteral(".qzas"));
    ASSERT_TRUE(WaitUntil(TransferEnded)) << "the file's transfer did not end";
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(Output(6)->GetGain(), seedGain6);
    EXPECT_EQ(Strip(6)->GetLevelPos(), seedGain6);
    EXPECT_EQ(view->PresetName().Caption(), QStringLiteral("roadtest"));
    EXPECT_TRUE(ImagesAgree());

    // 12. The link is lost: the device is pulled out.
    ASSERT_TRUE(TakeBoxes().empty());
    fake->RemoveDevice(viewrun::kPath);
    // Both conditions are needed: the loss has been counted, and the I/O thread has gone. The
    // posted messages are delivered after that, and the count must still be 1.
    ASSERT_TRUE(WaitUntil([this] { return view->Link().Lifecycle().LinkLostCount() == 1 && !view->Link().Thread().HasIoThread(); }));
    DeliverPosted();
    EXPECT_EQ(view->Link().Lifecycle().LinkLostCount(), 1);
    const auto lost = TakeBoxes();
    ASSERT_EQ(lost.size(), 1u);
    EXPECT_EQ(lost[0].text, QStringLiteral("Connection failure!"));
    EXPECT_EQ(lost[0].mode, 2000);
    EXPECT_EQ(view->Presenter().LinkBitmaps(), (std::array<int, 3>{IDB_LINK_OFF_EN, IDB_LINK_OFF_EN_HOVER, IDB_LINK_OFF_EN_HOVER}));
    mark = Mark();
    // This -10 reaches only the program. Step 13 checks that the state read replaces it with the
    // device's -15.
    Commit(view->Strips().GainStrip()->Edit(), QStringLiteral("-10"));
    DeliverPosted();
    // Marks are compared rather than edits, so a read sent without a link would fail here too.
    EXPECT_EQ(Mark(), mark) << "nothing goes out without a link";

    // 13. The device is back: a click on the connect button connects at once
    // and reads the device's state again.
    fake->AddDevice(viewrun::kPath);
    mark = Mark();
    Click(view->ConnectButton());
    // Output 7 is the last of the eight. Asking for its read after the mark, together with
    // StateReadDone, keeps a read finished before the loss from ending the wait.
    auto lastOutputRead = [](const SimRequest& r) {
        return r.command == SendFrame::kRead && r.cls == SendFrame::kClassOutput && r.wire8 == 7;
    };
    ASSERT_TRUE(WaitUntil([&] {
        const auto since = Since(mark);
        return std::any_of(since.begin(), since.end(), lastOutputRead) && StateReadDone();
    })) << "a second state read";
    EXPECT_EQ(view->Strips().GainStrip()->Edit()->text(), QStringLiteral("-15dB"));
    EXPECT_TRUE(ImagesAgree());
    mark = Mark();
    Click(view->Strips().GainStrip()->MixerButton());
    // Step 5 left this row at 0, so 20 is a real change and must give one write over the new
    // connection.
    Commit(MixStripOf(3)->Edit(1), QStringLiteral("20"));
    Click(view->Strips().GainStrip()->MixerButton());
    ASSERT_TRUE(WaitIdle());
    const auto mixWrites = EditsSince(mark);
    ASSERT_EQ(mixWrites.size(), 1u);
    EXPECT_TRUE(IsOutputItem(mixWrites[0], 3, 33));

    // 14. Disconnect, then close.
    ASSERT_TRUE(WaitIdle());
    // The same button disconnects while the link is up. The thread is checked without a wait, so
    // it must have ended by the time the click returns.
    Click(view->ConnectButton());
    EXPECT_FALSE(view->Link().Thread().HasIoThread());
    EXPECT_TRUE(ImagesAgree());
    const std::array<BYTE, 8> item5 = fake->WithSim([](SimDevice& sim) { return sim.item5; });
    // Bytes 0 and 1 come from step 7, and bytes 3 and 7 from step 6; 0x2D in byte 0 also shows
    // that the -10 typed without a link never arrived.
    EXPECT_EQ(item5, (std::array<BYTE, 8>{0x2D, 0x00, 0x00, 0x28, 0x00, 0x00, 0x01, 0x28}));
    // The rest of the name field is filled with zero bytes, so the comparison covers the whole
    // field.
    const QByteArray custom = QByteArray("Custom").leftJustified(PresetImage::kNameSize, '\0');
    EXPECT_EQ(fake->WithSim([](SimDevice& sim) { return qxfixture::NameField(sim.current); }), custom);
    EXPECT_EQ(qxfixture::NameField(g_CurPresetImage), custom);
    EXPECT_EQ(view->PresetName().Caption(), QStringLiteral("Custom"));

    // The model holds every edit of the run.
    for (const int j : {1, 3}) {
        SCOPED_TRACE(j);
        // Output 3's band was never edited: it got the 3.0 dB of step 2 through the copy in step
        // 4.
        EXPECT_DOUBLE_EQ(Output(j)->GetBand(5)->GetGain(), 3.0);
        EXPECT_EQ(Output(j)->GetLimiterLevel(), 150);
        EXPECT_EQ(Output(j)->GetLimiterAttack(), 16);
        EXPECT_EQ(Output(j)->GetLimiterRelease(), Output(1)->GetLimiterRelease());
        EXPECT_EQ(OutputRecord::Bytes(g_CurPresetImage.Output(j), OutputRecord::kGroup)[0], 1);
    }
    // 600 - 6.0 * 10 = 540.
    EXPECT_EQ(Output(4)->GetGain(), 540);
    EXPECT_EQ(Output(4)->GetPhase(), 1);
    EXPECT_EQ(Output(6)->GetGain(), seedGain6);
    EXPECT_EQ(Output(3)->GetMixLevel2(), 20);
    EXPECT_EQ(Output(1)->GetMixLevel4(), 40);
    EXPECT_TRUE(TakeBoxes().empty());

    // A QPointer becomes null when its object is destroyed, so it can show that the close really
    // deleted the view.
    QPointer<MainView> watched = view;
    // The click is queued before RunGuarded because that call runs the event loop and returns only
    // afterwards.
    QTimer::singleShot(0, [this] { QTest::mouseClick(view->CloseButton(), Qt::LeftButton); });
    RunGuarded();
    EXPECT_TRUE(watched.isNull());
    // The window is gone, so the fixture must not keep a pointer to it.
    view = nullptr;
}


// Each round either loses the link, about one time in 25, and reconnects, or makes one edit, with
// a fault that must not cost the link queued before about one in five. Ordinary rounds do not wait
// for the link to go idle, so edits meet faults while earlier ones may still be on their way.
// Agreement is checked once, after a quiet ending.
TEST_F(TuningRun, Soak)
{
    // A seed from the environment repeats the draws of an earlier run, whose seed is in the
    // printed summary. Text that is not a number gives 0.
    const unsigned seedValue = qEnvironmentVariableIsSet("QUORIX_SOAK_SEED")
                                   ? qEnvironmentVariable("QUORIX_SOAK_SEED").toUInt()
                                   : 20240607u;
    rng.seed(seedValue);
    const PresetImage seed = SeedImage({{2, 3}, {5, 3}});
    fake->AddDevice(viewrun::kPath);
    SeedDevice(*fake, seed);
    LinkTimings timings = qxsim::ScaledTimings();
    timings.perReport = 1000; // a loss is noticed quickly; a loaded run never looks lost
    timings.overall = 2000;
    SetEnvironment(timings);
    StartAndRead();
    // Built directly instead of through RunAdvanced, so that it stays open beside the main view
    // for the whole soak; its data and host are therefore set by hand before it is shown.
    advanced = std::make_unique<AdvancedDlg>();
    advanced->m_pData = view->Data();
    advanced->m_pHost = &view->Strips();
    ASSERT_TRUE(qxtest::ShowActive(advanced.get()));

    constexpr int kMaxEdits = 1500;
    constexpr auto kMaxTime = std::chrono::seconds(60);
    const auto start = std::chrono::steady_clock::now();
    int edits = 0;
    int losses = 0;
    int nextLoss = kSilence;
    // Whichever limit comes first ends the loop. A loss round counts up to three edits, so the
    // total can reach 1502.
    while (edits < kMaxEdits && std::chrono::steady_clock::now() - start < kMaxTime) {
        if (Below(25) == 0) {
            // Read before the fault is queued, so that the wait below can ask for exactly one more
            // loss.
            const int lostBefore = view->Link().Lifecycle().LinkLostCount();
            const int kind = nextLoss;
            nextLoss = (nextLoss + 1) % kLossKinds;
            InjectLoss(kind);
            ++losses;
            for (int i = Between(1, 3); i > 0; --i, ++edits)
                RandomEdit();
            ASSERT_TRUE(WaitUntil([&] {
                return view->Link().Lifecycle().LinkLostCount() == lostBefore + 1 && !view->Link().Thread().HasIoThread();
            })) << "loss " << losses << " (kind " << kind << ") not noticed";
            DeliverPosted();
            const auto boxes = TakeBoxes();
            // Several edits may have run into the dead link, but the user must be told once per
            // loss.
            ASSERT_EQ(boxes.size(), 1u) << "loss " << losses;
            EXPECT_EQ(boxes[0].text, QStringLiteral("Connection failure!"));
            // A fault still queued would strike the state read after the reconnect and lose the
            // link again.
            fake->WithSim([](SimDevice& sim) { sim.ClearFaults(); });
            if (kind == kRemoved)
                fake->AddDevice(viewrun::kPath);
            const int mark = Mark();
            Click(view->ConnectButton());
            ASSERT_TRUE(WaitUntil([&] {
                const auto since = Since(mark);
                return StateReadDone() && std::any_of(since.begin(), since.end(), [](const SimRequest& r) {
                           return r.command == SendFrame::kRead && r.cls == SendFrame::kClassOutput && r.wire8 == 7;
                       });
            })) << "no state read after loss " << losses;
            continue;
        }
        if (Below(5) == 0)
            InjectFault();
        RandomEdit();
        ++edits;
    }

    fake->WithSim([](SimDevice& sim) { sim.ClearFaults(); });
    // These edits run with the fault list empty and are not counted in edits; they show that the
    // link still carries changes after all the losses.
    for (int i = 0; i < 20; ++i)
        RandomEdit();
    ASSERT_TRUE(WaitIdle());
    EXPECT_TRUE(ImagesAgree());
    // Equal counts mean that none of the faults from InjectFault cost the link.
    EXPECT_EQ(view->Link().Lifecycle().LinkLostCount(), losses);
    EXPECT_TRUE(TakeBoxes().empty());
    EXPECT_EQ(fake->WithSim([](SimDevice& sim) { return sim.BadCount(); }), 0);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("soak: %d edits, faults: resend %d, stray before %d, stray after %d, late %d; losses %d; %.1f s; "
                "seed %u\n",
                edits, faults[kResend], faults[kStrayBefore], faults[kStrayAfter], faults[kLate], losses, seconds,
                seedValue);

    // The dialog holds pointers to the view's data and strips, so it goes before the view is
    // closed.
    advanced.reset();
    g_pAdvancedDlg = nullptr;
    QPointer<MainView> watched = view;
    QTimer::singleShot(0, [this] { QTest::mouseClick(view->CloseButton(), Qt::LeftButton); });
    RunGuarded();
    EXPECT_TRUE(watched.isNull());
    view = nullptr;
}
