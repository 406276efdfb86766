#pragma once
// The program against a seeded simulated device for whole tuning runs: a
// well-formed image unlike the model's defaults, the check that the device
// and the program agree, waits for an idle link, and the user's hand on the
// windows (typing, clicking, the link button's press).
#include "ViewRunUtil.h"

#include "app/MachinePresetDlg.h"
#include "controls/BitButton.h"
#include "controls/ListCtrlCl.h"
#include "controls/NumEdit.h"
#include "editors/AdvancedDlg.h"
#include "editors/LimiterCurve.h"
#include "editors/LevelEditorsTestUtil.h"
#include "editors/OutputStrip.h"
#include "editors/PublishedWindows.h"
#include "harness/ScriptedFileChooser.h"
#include "model/ChangeMark.h"
#include "model/Filter.h"
#include "model/DeviceData.h"
#include "model/OutputChannel.h"
#include "model/ModelLock.h"
#include "model/OutputMap.h"
#include "model/PresetStore.h"
#include "model/SystemItems.h"
#include "model/OutputRecord.h"
#include "model/state/ModelState.h"
#include "res/ResourceIds.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <array>
#include <cstring>

namespace tuning {

using qxsim::SimDevice;
using qxsim::SimRequest;

// A well-formed image every field of which the model keeps as it is, unlike
// the model's defaults: each output with its own level, delay, polarity,
// band gains, limiter and mix levels, named "Seed". Outputs in `groups`
// carry that group. Made through a model of its own, packed, and put
// back: call before start-up (the model's group table points at it meanwhile).
inline PresetImage SeedImage(std::initializer_list<std::pair<int, int>> groups = {})
{
    const PresetImage saved = g_CurPresetImage;
    const int mark = g_nChangeMark;
    g_nChangeMark = 0;
    PresetImage seed{};
    {
        DeviceData model;
        for (int j = 0; j < kOutputCount; ++j) {
            OutputChannel* out = model.GetOutput(j);
            out->SetGain(430 + 17 * j);
            out->SetDelay(3 * j + 1);
            out->SetPhase(j % 2);
            for (int i = 0; i < 31; ++i)
                out->GetBand(i)->SetGain(200 + (i * 7 + j * 3) % 41 - 20); // -2.0 .. +2.0 dB
            out->SetLimiterLevel(280 + 11 * j);
            out->SetLimiterAttack(20 + j);
            out->SetLimiterRelease(120 + 30 * j);
            for (int k = 0; k < 6; ++k)
                out->SetMixLevel(k, 30 + 9 * k + j);
        }
        model.PackImage();
        seed = g_CurPresetImage;
    }
    std::memset(seed.bytes, 0, PresetImage::kNameSize);
    std::memcpy(seed.bytes, "Seed", 4);
    for (const auto& [output, group] : groups)
        OutputRecord::Bytes(seed.Output(output), OutputRecord::kGroup)[0] = BYTE(group);
    g_CurPresetImage = saved;
    g_nChangeMark = mark;
    return seed;
}

// A name field holds a text of at most max characters, NUL-padded.
inline bool NameFieldHolds(const BYTE* field, int size, int max)
{
    const int length = int(std::find(field, field + size, BYTE(0)) - field);
    return length <= max && std::all_of(field + length, field + size, [](BYTE b) { return b == 0; });
}

// What a seed must be for the run to compare device and program byte for
// byte: every field in range (the model takes it and packs it back as it
// was), names NUL-padded with at most 7 characters, and no tweeter whose
// high-pass the program would force on reading it.
inline ::testing::AssertionResult SeedRulesHold(const PresetImage& seed)
{
    const PresetImage saved = g_CurPresetImage;
    PresetImage packed{};
    {
        DeviceData model;
        g_CurPresetImage = seed;
        model.UnpackImage(seed, 0);
        model.PackImage();
        packed = g_CurPresetImage;
    }
    g_CurPresetImage = saved;
    for (int i = 0; i < PresetImage::kSize; ++i) {
        if (packed.bytes[i] != seed.bytes[i])
            return ::testing::AssertionFailure() << "byte " << i << " is out of range: " << int(seed.bytes[i])
                                                 << " comes back as " << int(packed.bytes[i]);
    }
    if (!NameFieldHolds(seed.bytes + PresetImage::kNameOffset, PresetImage::kNameSize, 7))
        return ::testing::AssertionFailure() << "the preset name";
    PresetImage image = seed;
    for (int j = 0; j < kOutputCount; ++j) {
        const BYTE* record = image.Output(j).data();
        if (!NameFieldHolds(OutputRecord::At(record, OutputRecord::kName), OutputRecord::Row(OutputRecord::kName).size, 7))
            return ::testing::AssertionFailure() << "the name of output " << j;
        if (IsTweeterRole(*OutputRecord::At(record, OutputRecord::kRole)))
            return ::testing::AssertionFailure() << "output " << j << " is a tweeter";
    }
    return ::testing::AssertionSuccess();
}

// The seed as the device's current preset and, named "A".."F", its six
// stored presets; the master level at 60 (0 dB), no noise threshold, the
// outputs on, no speaker roles.
inline void SeedDevice(qxsim::FakeHidBackend& fake, const PresetImage& seed)
{
    fake.WithSim([&](SimDevice& sim) {
        sim.current = seed;
        sim.item5 = {0x3C, 0, 0, 0, 0, 0, 1, 0};
        sim.item6 = {};
        for (int k = 0; k < SimDevice::kStoredCount; ++k) {
            sim.stored[std::size_t(k)] = seed;
            std::memset(sim.stored[std::size_t(k)].bytes, 0, PresetImage::kNameSize);
            sim.stored[std::size_t(k)].bytes[0] = BYTE('A' + k);
        }
    });
}

class TuningRunTest : public viewrun::ViewOnDeviceTest {
protected:
    void TearDown() override
    {
        g_pAdvancedDlg = nullptr;
        viewrun::ViewOnDeviceTest::TearDown();
    }

    // The device and the program agree: with g_csSendQueue then the model
    // lock held, the model packed, the image's inputs and outputs (bytes
    // 296..4391) equal the device's current preset, and system bytes 8..23
    // equal its items 5 and 6.
    ::testing::AssertionResult ImagesAgree()
    {
        std::array<BYTE, 16> system{};
        const PresetImage mine = PackedModel(&system);
        PresetImage device{};
        std::array<BYTE, 16> deviceSystem{};
        fake->WithSim([&](SimDevice& sim) {
            device = sim.current;
            std::copy(sim.item5.begin(), sim.item5.end(), deviceSystem.begin());
            std::copy(sim.item6.begin(), sim.item6.end(), deviceSystem.begin() + 8);
        });
        if (auto blocks = SameBlocks(mine, device); !blocks)
            return blocks;
        for (int i = 0; i < 16; ++i) {
            if (system[std::size_t(i)] != deviceSystem[std::size_t(i)])
                return ::testing::AssertionFailure() << "system byte " << i + 8 << ": program "
                                                     << int(system[std::size_t(i)]) << ", device "
                                                     << int(deviceSystem[std::size_t(i)]);
        }
        return ::testing::AssertionSuccess();
    }

    // The model packed into the current image, with g_csSendQueue then the
    // model lock held; system bytes 8..23 with it when asked for.
    PresetImage PackedModel(std::array<BYTE, 16>* system = nullptr) const
    {
        qx::ScopedLock lock(g_csSendQueue);
        ModelLock model;
        view->Data()->PackImage();
        if (system)
            std::copy_n(g_SystemBytes + 8, 16, system->begin());
        return g_CurPresetImage;
    }

    // The input and output blocks (image bytes 296..4391) of two images agree.
    static ::testing::AssertionResult SameBlocks(const PresetImage& mine, const PresetImage& device)
    {
        for (int i = PresetImage::kInputOffset; i < PresetImage::kSize; ++i) {
            if (mine.bytes[i] != device.bytes[i]) {
                const int output = i >= PresetImage::kOutputOffset ? (i - PresetImage::kOutputOffset) / 296 : -1;
                return ::testing::AssertionFailure()
                       << "image byte " << i << " (output " << output << ", record byte "
                       << (output >= 0 ? (i - PresetImage::kOutputOffset) % 296 : (i - 296) % 288)
                       << "): program " << int(mine.bytes[i]) << ", device " << int(device.bytes[i]);
            }
        }
        return ::testing::AssertionSuccess();
    }

    // A transfer the view started (a store, a recall, a file sent) has
    // ended: its window has gone and the view takes input again.
    static bool TransferEnded()
    {
        return g_bLongCommand == 0 && g_pTransferProgressDlg && !g_pTransferProgressDlg->isVisible() && View() && View()->isEnabled();
    }

    int Mark() const { return fake->FrameCount(); }

    // The requests since a mark, status polls left out.
    std::vector<SimRequest> Since(int mark) const
    {
        std::vector<SimRequest> requests;
        const auto frames = fake->Frames();
        for (std::size_t i = std::size_t(mark); i < frames.size(); ++i) {
            if (!qxsim::IsStatusPoll(frames[i].request))
                requests.push_back(frames[i].request);
        }
        return requests;
    }

    // The writes the edits since a mark made: the requests without the status
    // polls and the name step's writes of the current preset's name (which
    // follow the first block sent after a read).
    std::vector<SimRequest> EditsSince(int mark) const
    {
        std::vector<SimRequest> edits = Since(mark);
        std::erase_if(edits, [](const SimRequest& r) {
            return r.command == SendFrame::kWrite && r.cls == SendFrame::kClassSystem && r.wire8 == SendFrame::kNameItem;
        });
        return edits;
    }

    // Every message the windows posted to each other so far, delivered (a
    // mix strip's report goes to the page, then on to the view).
    static void DeliverPosted()
    {
        for (int i = 0; i < 4; ++i) {
            ProcessEvents();
            qx::DispatchPostedMessages();
        }
    }

    // The link is idle: the windows' messages delivered, then at least two
    // requests have gone out and the last two are status polls, so every
    // change made so far has been sent.
    bool WaitIdle()
    {
        DeliverPosted();
        const int mark = Mark();
        return WaitUntil([this, mark] {
            const auto frames = fake->Frames();
            const std::size_t n = frames.size();
            return int(n) >= mark + 2 && qxsim::IsStatusPoll(frames[n - 1].request) &&
                   qxsim::IsStatusPoll(frames[n - 2].request);
        });
    }

    // The user types text into an edit of a shown window and presses Enter.
    static void Commit(NumEdit* edit, const QString& text)
    {
        ASSERT_TRUE(qxtest::ShowActive(edit));
        qxtest::TypeAndPress(edit, text);
    }

    static void Click(QAbstractButton* button)
    {
        QTest::mouseClick(button, Qt::LeftButton);
        ProcessEvents();
    }

    // The Advanced dialog's hand: a click on a row of its channel list, and
    // a drag of the curve's handle from its centre to pixel row y.
    static void ClickRow(AdvancedDlg& dialog, int row)
    {
        ListCtrlCl* list = dialog.List();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row, 0)).center());
    }

    static void DragHandleTo(AdvancedDlg& dialog, int y)
    {
        LimiterCurve* curve = dialog.Curve();
        const QPoint from(curve->m_rcHandle.left + 3, curve->m_rcHandle.top + 3);
        qxtest::Press(curve, from);
        qxtest::Move(curve, QPoint(from.x(), y), Qt::LeftButton);
        qxtest::Release(curve, QPoint(from.x(), y));
    }

    OutputChannel* Output(int i) const { return view->Data()->GetOutput(i); }

    // A dialog a menu item runs modally, driven by `steps` once it is up and
    // then ended with its Quit button.
    template <typename Dialog>
    void RunFromMenu(QAbstractButton* menu, UINT item, const std::function<void(Dialog&)>& steps)
    {
        bool ran = false;
        WhenLoopRuns([&] {
            auto* dialog = dynamic_cast<Dialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return false;
            steps(*dialog);
            Click(dialog->QuitButton());
            ran = true;
            return true;
        });
        popupAnswers = {item};
        QTest::mouseClick(menu, Qt::LeftButton);
        ASSERT_TRUE(ran) << "item " << item;
    }

    // The Advanced dialog through the settings menu.
    void RunAdvanced(const std::function<void(AdvancedDlg&)>& steps)
    {
        RunFromMenu<AdvancedDlg>(view->SettingsMenuButton(), ID_ADVANCED, steps);
        ASSERT_EQ(g_pAdvancedDlg, nullptr);
    }

    // The machine-preset dialog through the preset menu.
    void RunMachinePresets(UINT item, const std::function<void(MachinePresetDlg&)>& steps)
    {
        RunFromMenu<MachinePresetDlg>(view->PresetMenuButton(), item, steps);
        ASSERT_EQ(g_pMachinePresetDlg, nullptr);
    }

    // A preset-file command of the preset menu, its file chosen as given.
    void RunFileCommand(UINT item, const QString& path)
    {
        qxtest::ScriptedFileChooser chooser;
        chooser.Answer({path});
        popupAnswers = {item};
        QTest::mouseClick(view->PresetMenuButton(), Qt::LeftButton);
        ASSERT_EQ(chooser.requests.size(), 1u) << "item " << item;
    }
};

inline bool IsOutputItem(const SimRequest& r, int output, int item)
{
    return r.command == SendFrame::kWrite && r.cls == SendFrame::kClassOutput && r.wire8 == output &&
           r.wire9 == item && r.payload.size() == SendFrame::kItemSize;
}

using viewrun::IsSystemWrite;

} // namespace tuning
