// Edits on one thread against the change scheduler's step, clear and pack on
// another: nothing is lost, and the access is race-free (this test is the one
// that matters under ThreadSanitizer).
#include "ModelTestUtil.h"
#include "model/ChangeMark.h"
#include "model/DeviceData.h"
#include "model/ModelLock.h"
#include "model/PresetStore.h"
#include "model/state/ModelState.h"
#include "model/wire/SendData.h"
#include "model/OutputRecord.h"

#include <atomic>
#include <thread>

using ModelThreadsTest = QxTest;

TEST_F(ModelThreadsTest, EditsSurviveTheScheduler)
{
    DeviceData data;
    g_nChangeMark = 1;
    OutputChannel* out = data.GetOutput(0);
    Filter* band = out->GetBand(5);
    constexpr int kEdits = 3000;
    constexpr int kFreqs[] = {20, 20000, 150, 9000, 63, 2500, 700};
    auto gainOf = [](int n) { return 100 + n % 500; };
    auto freqOf = [&](int n) { return kFreqs[n % std::size(kFreqs)]; };

    // One scheduler cycle: the main block and band 5, each checked, cleared
    // or stepped, and packed under the model lock.
    int packets = 0;
    auto schedule = [&] {
        ModelLock lock;
        if (out->GetMainChanged()) {
            out->SetMainChanged(0);
            packets += out->PackMain(1) != nullptr;
        }
        if (out->GetEQ().TakeChangedBand(5))
            packets += out->BuildBandPacket(5, 5) != nullptr;
    };

    std::atomic<bool> editing{true};
    std::thread ui([&] {
        for (int n = 0; n < kEdits; ++n) {
            out->SetGain(gainOf(n));
            band->SetFreq(freqOf(n), 1);
        }
        editing = false;
    });
    std::thread io([&] {
        while (editing)
            schedule();
    });
    ui.join();
    io.join();

    // Drain what is still pending: a band needs at most ten octave steps.
    for (int n = 0; n < 16; ++n)
        schedule();
    EXPECT_GT(packets, 0);
    EXPECT_EQ(out->GetMainChanged(), 0);
    EXPECT_EQ(band->GetChanged(), 0);
    const BYTE* rec = g_OutImage[0].data();
    EXPECT_EQ(GetU16(OutputRecord::At(rec, OutputRecord::kGain)), gainOf(kEdits - 1));
    EXPECT_EQ(GetU16(rec + 8 * 5), freqOf(kEdits - 1));
}
