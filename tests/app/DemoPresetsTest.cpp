// The demonstration device of quorix-sim: each of its six stored presets,
// loaded through the machine-preset dialog, is a tuned car of its own.
#include "TuningRunUtil.h"
#include "MachinePresetDlgTestUtil.h"

#include "app/MachinePresetDlg.h"
#include "model/CurveTables.h"
#include "model/ModelLock.h"
#include "model/OutputMap.h"
#include "model/OutputRecord.h"
#include "model/PresetStore.h"
#include "model/SystemItems.h"
#include "model/TextFields.h"
#include "model/state/ModelState.h"
#include "sim/SimDemo.h"

#include <cstring>
#include <set>
#include <vector>

namespace {

using namespace tuning;

class DemoPresets : public TuningRunTest {
protected:
    OutputStrip* Strip(int output) const { return view->Strips().GetStrip(output); }
};

TEST_F(DemoPresets, EachStoredPresetLoadsAsATunedCarOfItsOwn)
{
    const qxsim::DemoDevice demo = qxsim::BuildDemoDevice();
    fake->AddDevice(viewrun::kPath);
    fake->WithSim([&](SimDevice& sim) { qxsim::InstallDemoDevice(sim, demo); });
    StartAndRead();
    EXPECT_TRUE(ImagesAgree());

    std::set<std::vector<BYTE>> tunings; // outputs' records, names left out
    for (int preset = 1; preset <= SimDevice::kStoredCount; ++preset) {
        SCOPED_TRACE("Demo " + std::to_string(preset));
        RunMachinePresets(ID_LOAD_MACHINE_PRESET, [&](MachinePresetDlg& dialog) {
            qxtest::ClickCell(dialog, preset, 1);
            Click(dialog.ActionButton());
            EXPECT_TRUE(WaitUntil(StateReadDone)) << "the recall did not end";
        });
        ASSERT_TRUE(WaitIdle());
        EXPECT_TRUE(ImagesAgree());
        std::vector<BYTE> record;
        for (int j = 0; j < kOutputCount; ++j) {
            SCOPED_TRACE("output " + std::to_string(j));
            const OutputChannel* out = Output(j);
            CrossoverRecord crossover;
            int level = 0, muted = 0, on = 0, role = 0;
            {
                ModelLock lock;
                level = out->GetGain();
                muted = out->IsMuted();
                on = out->GetOn();
                role = out->GetRole();
                crossover = out->GetCrossover();
                for (int i = 0; i < 31; ++i)
                    EXPECT_EQ(out->GetBand(i)->GetFreq(), g_nIsoFreqs[i]) << "band " << i << " on its centre";
            }
            EXPECT_EQ(on, 1);
            EXPECT_EQ(muted, 0);
            EXPECT_GT(level, 0) << "not OFF";
            EXPECT_EQ(Strip(j)->GetLevelPos(), level);
            EXPECT_EQ(role, demo.outputMap[std::size_t(j)]);
            // The crossover suits the role and stands inside the range: the
            // high-pass above 20 Hz, the low-pass above it and, but for a
            // tweeter's, below 20000 Hz.
            EXPECT_GT(crossover.hpFreq, 20);
            EXPECT_GT(crossover.lpFreq, crossover.hpFreq);
            EXPECT_LE(crossover.lpFreq, 20000);
            if (IsTweeterRole(role)) {
                EXPECT_GE(crossover.hpFreq, 1000);
            } else {
                EXPECT_LT(crossover.lpFreq, 20000);
            }
        }
        PresetImage loaded = PackedModel();
        for (int j = 0; j < kOutputCount; ++j)
            record.insert(record.end(), loaded.Output(j).begin(), loaded.Output(j).begin() + OutputRecord::Row(OutputRecord::kName).offset);
        tunings.insert(record);
        EXPECT_EQ(view->PresetName().Caption(), QStringLiteral("Demo %1").arg(preset));
    }
    EXPECT_EQ(tunings.size(), std::size_t(SimDevice::kStoredCount)) << "six tunings, each unlike the others";
}

// A recalled preset keeps its name over a new link (as over a restart of the
// program): the device reports it selected, so the connect reads its name,
// shows it and writes it back, never preset 1's.
TEST_F(DemoPresets, ARecalledPresetKeepsItsNameOverANewLink)
{
    const qxsim::DemoDevice demo = qxsim::BuildDemoDevice();
    fake->AddDevice(viewrun::kPath);
    fake->WithSim([&](SimDevice& sim) { qxsim::InstallDemoDevice(sim, demo); });
    StartAndRead();
    RunMachinePresets(ID_LOAD_MACHINE_PRESET, [&](MachinePresetDlg& dialog) {
        qxtest::ClickCell(dialog, 3, 1);
        Click(dialog.ActionButton());
        EXPECT_TRUE(WaitUntil(StateReadDone)) << "the recall did not end";
    });
    ASSERT_TRUE(WaitIdle());
    ASSERT_EQ(view->PresetName().Caption().toStdString(), "Demo 3");

    Click(view->ConnectButton());
    ASSERT_FALSE(view->Link().Transport().IsLinkUp());
    {
        // What a program started afresh knows of the name: nothing.
        ModelLock lock;
        std::memset(g_CurPresetImage.bytes + PresetImage::kNameOffset, 0, PresetImage::kNameSize);
        g_byPresetSelect = 0;
    }
    const int mark = Mark();
    Click(view->ConnectButton());
    ASSERT_TRUE(WaitUntil(StateReadDone));
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(view->PresetName().Caption().toStdString(), "Demo 3");
    std::vector<QByteArray> written;
    for (const SimRequest& r : Since(mark)) {
        if (viewrun::IsSystemWrite(r, SendFrame::kNameItem) && r.preset == 0)
            written.push_back(viewrun::NameOf(r));
    }
    ASSERT_FALSE(written.empty()) << "the connect writes the current preset's name";
    for (const QByteArray& name : written)
        EXPECT_EQ(name, QByteArray("Demo 3").leftJustified(16, '\0'));
    fake->WithSim([](SimDevice& sim) {
        EXPECT_EQ(FieldToString(sim.current.bytes + PresetImage::kNameOffset, PresetImage::kNameSize).toStdString(),
                  "Demo 3");
    });
}

} // namespace
