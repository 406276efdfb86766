// Events, wait-any, the recursive lock, the clock and the worker message queue.
#include "platform/Sync.h"
#include "platform/ThreadQueue.h"

#include <gtest/gtest.h>
#include <atomic>
#include <thread>
#include <vector>

// The event goes through three states: clear when built, set, and clear again after Reset. A zero
// timeout polls without blocking, so each answer is the state at that moment.
TEST(Sync, AManualResetEventStaysSetUntilReset)
{
    qx::Event e;
    EXPECT_FALSE(e.IsSet());
    EXPECT_FALSE(e.Wait(0));
    e.Set();
    EXPECT_TRUE(e.Wait(0));
    // This wait returns only if the one before it left the event set. An event that reset itself
    // on a wait would hang the test here, since the timeout is infinite.
    EXPECT_TRUE(e.Wait(qx::kInfinite)) << "a wait must not consume the event";
    e.Reset();
    EXPECT_FALSE(e.Wait(1));
}

TEST(Sync, WaitForAnyReturnsTheLowestSignalledIndexOrTimesOut)
{
    qx::Event events[4]; // exit, suspend, firmware, normal
    EXPECT_EQ(qx::WaitForAny(std::span<const qx::Event>(events), 10), qx::kWaitTimeout);
    // Index 3 is set before index 1 and the answer must still be 1: position decides, not the
    // order of setting.
    events[3].Set();
    events[1].Set();
    EXPECT_EQ(qx::WaitForAny(std::span<const qx::Event>(events), 5000), 1);
    events[0].Set();
    // The index counts places in the list passed in, not in the array: events[3] stands first
    // here, so it is 0 and wins over events[0], which is also set.
    EXPECT_EQ(qx::WaitForAny({&events[3], &events[0]}, 0), 0);
    events[0].Reset();
    events[1].Reset();
    // events[3] is still set from the start, as none of the waits in between reset it.
    EXPECT_EQ(qx::WaitForAny(std::span<const qx::Event>(events), 0), 3);
}

TEST(Sync, WaitForAnyWakesWhenAnotherThreadSetsAnEvent)
{
    qx::Event events[2];
    // The set may come before or after the wait begins. Both orders must give 1, because an event
    // set early stays set until the wait looks at it.
    std::thread setter([&] { events[1].Set(); });
    EXPECT_EQ(qx::WaitForAny(std::span<const qx::Event>(events), qx::kInfinite), 1);
    setter.join();
}

TEST(Sync, TheRecursiveLockReentersOnItsThreadAndExcludesOthers)
{
    qx::RecursiveLock lock;
    // Tries the lock from a new thread and joins it before reading the result. A lock gained there
    // is also released there, so the probe leaves nothing held.
    auto otherThreadGets = [&] {
        bool got = false;
        std::thread([&] {
            got = lock.TryLock();
            if (got)
                lock.Unlock();
        }).join();
        return got;
    };
    {
        qx::ScopedLock outer(lock);
        qx::ScopedLock inner(lock); // re-entered on the same thread
        // This is the third level. The single Unlock below takes back just that one, so the two
        // guards still hold the lock and the other thread must be refused.
        EXPECT_TRUE(lock.TryLock());
        lock.Unlock();
        EXPECT_FALSE(otherThreadGets());
    }
    EXPECT_TRUE(otherThreadGets());
}

TEST(Sync, TheCounterIsMonotonicInNanoseconds)
{
    EXPECT_EQ(qx::CounterFrequency(), 1'000'000'000);
    const auto start = qx::QueryCounter();
    qx::Sleep(20);
    const auto elapsed = qx::QueryCounter() - start;
    // 20 * 1,000,000,000 / 1000 is 20,000,000 ticks, or 20 ms. There is no upper bound, since a
    // sleep may overrun on a busy machine.
    EXPECT_GE(elapsed, 20 * qx::CounterFrequency() / 1000);
}

TEST(ThreadQueue, PostedMessagesComeFirstInOrderThenTimerTicks)
{
    qx::ThreadMessageQueue queue;
    const UINT timer = queue.SetTimer(1);
    EXPECT_NE(timer, 0u);
    EXPECT_NE(queue.SetTimer(1), timer) << "every timer gets its own id";
    std::this_thread::sleep_for(std::chrono::milliseconds(5)); // both timers are due now
    queue.Post(WM_USER + 1, 1, 2);
    queue.Post(WM_QUIT);

    qx::ThreadMessageQueue::Message m;
    ASSERT_TRUE(queue.Get(m, 0));
    EXPECT_EQ(m.msg, WM_USER + 1);
    EXPECT_EQ(m.wParam, 1u);
    EXPECT_EQ(m.lParam, 2);
    ASSERT_TRUE(queue.Get(m, 0));
    EXPECT_EQ(m.msg, WM_QUIT);
    // Taking WM_QUIT does not shut the queue: Get still succeeds afterwards and hands out the tick
    // that was due all along.
    ASSERT_TRUE(queue.Get(m, 0));
    EXPECT_EQ(m.msg, WM_TIMER);
}

TEST(ThreadQueue, ATimerTicksOnTheWorkerAndAKilledTimerGivesNoMore)
{
    qx::ThreadMessageQueue queue;
    std::atomic<int> ticks = 0;
    // Atomic because the worker is already running when the id is stored. A tick that gets there
    // first fails the comparison and is not counted, which does no harm as the timer repeats.
    std::atomic<UINT> timer = 0;
    std::thread watch([&] {
        qx::ThreadMessageQueue::Message m;
        while (queue.Get(m) && m.msg != WM_QUIT)
            if (m.msg == WM_TIMER && m.wParam == timer)
                ++ticks;
    });
    timer = queue.SetTimer(2);
    while (ticks < 3)
        std::this_thread::yield();
    EXPECT_TRUE(queue.KillTimer(timer));
    EXPECT_FALSE(queue.KillTimer(timer));
    EXPECT_FALSE(queue.HasTimer(timer));
    queue.Quit();
    // The worker must be gone before this thread calls Get, or the two would compete for the same
    // messages.
    watch.join();

    qx::ThreadMessageQueue::Message m;
    EXPECT_FALSE(queue.Get(m, 20)) << "nothing is left: no ticks after the kill";
}
