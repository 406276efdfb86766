// The model lock: work deferred until the lock is released, and no edit lost
// between the user interface's setters and the change scheduler.
#include "harness/QxTest.h"
#include "model/ChangeMark.h"
#include "model/Equaliser.h"
#include "model/ModelLock.h"
#include "model/state/ModelState.h"

#include <atomic>
#include <optional>
#include <thread>
#include <vector>

namespace {

using ModelLockTest = QxTest;

} // namespace

TEST_F(ModelLockTest, DeferredWorkRunsAfterTheOutermostRelease)
{
    std::vector<int> order;
    ModelLock::RunAfterUnlock(this, [&] { order.push_back(0); }); // no lock held: at once
    {
        ModelLock outer;
        {
            ModelLock inner;
            EXPECT_EQ(ModelLock::Depth(), 2);
            ModelLock::RunAfterUnlock(this, [&] {
                order.push_back(ModelLock::Depth() + 1);
                ModelLock again; // may take the lock itself
            });
        }
        const int cancelled = 0;
        ModelLock::RunAfterUnlock(&cancelled, [&] { order.push_back(99); });
        ModelLock::CancelAfterUnlock(&cancelled);
        EXPECT_EQ(order, std::vector<int>{0});
    }
    EXPECT_EQ(ModelLock::Depth(), 0);
    EXPECT_EQ(order, (std::vector<int>{0, 1}));
}

// One thread edits a band as the user interface would while the other runs
// the change scheduler's loop. Every edit stamps the band, so after the
// editor stops the last record taken must be the band's final state.
TEST_F(ModelLockTest, NoEditIsLostToTheScheduler)
{
    g_nChangeMark = 1;
    Equaliser eq;
    eq.InitBands31(30, 32, 10, 20, 20000);
    const int band = 17;
    std::atomic<bool> editing{true};

    std::thread editor([&] {
        const int freqs[] = {40, 2500, 16000, 300, 1000, 9000};
        for (int i = 0; i < 3000; ++i) {
            Filter* f = eq.GetAt(band);
            f->SetFreq(freqs[i % 6] + i % 7, 1);
            f->SetGain(i % 401);
        }
        editing = false;
    });

    std::optional<BandRecord> last;
    while (editing) {
        if (auto r = eq.TakeChangedBand(band))
            last = r;
    }
    editor.join();
    while (auto r = eq.TakeChangedBand(band))
        last = r;

    ASSERT_TRUE(last.has_value());
    const Filter* f = eq.GetAt(band);
    EXPECT_EQ(f->GetChanged(), 0);
    EXPECT_EQ(last->freq, f->GetFreq());
    EXPECT_EQ(*last, eq.GetBandData(band));
    EXPECT_EQ(last->gain, 2999 % 401 == 200 ? 600 : 2999 % 401 + 400);
}
