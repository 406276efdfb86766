// The WiFi watch: one tick, ticks over time, stopping, restarting.
#include "NetRunUtil.h"
#include "link/LinkRuntime.h"

#include <chrono>
#include <thread>

using namespace netrun;

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kWatchHangGuard = std::chrono::seconds(5);

class NetWatchTest : public NetRunTest
{
protected:
    void SetUp() override
    {
        NetRunTest::SetUp();
        view.controller = nullptr; // what the watch posts is only recorded here
    }

    std::atomic<int> running{1};

    // Ticks until the watch has run n more of them.
    bool WaitTicks(long n)
    {
        const long target = socket->WatchThread().TickCount() + n;
        return WaitQuietly([&] { return socket->WatchThread().TickCount() >= target; });
    }
};

TEST_F(NetWatchTest, OneTick)
{
    struct Case { int before; bool subnet; bool answers; int after; bool pinged; bool posted; };
    for (const Case& c : {Case{0, false, true, 0, false, false}, Case{1, false, true, 0, false, false},
                          Case{0, true, false, 0, true, false}, Case{0, true, true, 1, true, true},
                          Case{1, true, true, 1, false, false}}) {
        SCOPED_TRACE(testing::Message() << c.before << " " << c.subnet << " " << c.answers);
        adapters.Set(c.subnet ? std::vector<qx::NetAdapter>{qxsim::kLoopbackAdapter} : std::vector<qx::NetAdapter>{});
        probe.SetAnswer(c.answers);
        socket->SetReachable(c.before != 0);
        const int pings = probe.CallCount();
        view.Take();
        EXPECT_EQ(socket->WatchLink(running), c.after);
        EXPECT_EQ(socket->IsReachable(), c.after != 0);
        EXPECT_EQ(probe.CallCount() - pings, c.pinged ? 1 : 0);
        ProcessEvents();
        if (c.posted)
            EXPECT_EQ(view.messages, (std::vector<qx::RecordingWnd::Message>{{WM_NET_REACHABLE, 0, 0}}));
        else
            EXPECT_TRUE(view.messages.empty());
    }
}

TEST_F(NetWatchTest, TheModuleIsReportedOncePerArrivalOnTheSubnet)
{
    // Ticks with the subnet yes, yes, yes, no, yes: reported on ticks 1 and 5.
    const std::vector<bool> subnet = {true, true, true, false, true};
    std::vector<int> pingedOn;
    for (std::size_t k = 0; k < subnet.size(); ++k) {
        adapters.Set(subnet[k] ? std::vector<qx::NetAdapter>{qxsim::kLoopbackAdapter} : std::vector<qx::NetAdapter>{});
        const int pings = probe.CallCount();
        socket->WatchLink(running);
        if (probe.CallCount() > pings)
            pingedOn.push_back(int(k + 1));
    }
    ProcessEvents();
    EXPECT_EQ(view.Count(WM_NET_REACHABLE), 2u);
    EXPECT_EQ(pingedOn, (std::vector<int>{1, 5}));
}

TEST_F(NetWatchTest, AClearDuringATickStands)
{
    // The module reset clears the flag while a tick that found it reachable
    // runs: the tick must not put it back.
    socket->SetReachable(true);
    adapters.SetOnCall([&] { socket->ClearReachable(); });
    socket->WatchLink(running);
    adapters.SetOnCall({});
    EXPECT_FALSE(socket->IsReachable());
    // The next tick pings and reports it again.
    socket->WatchLink(running);
    EXPECT_TRUE(socket->IsReachable());
    ProcessEvents();
    EXPECT_EQ(view.Count(WM_NET_REACHABLE), 1u);
}

TEST_F(NetWatchTest, AfterAFirmwareUpdateTheReportWaits)
{
    g_bUpdateFinished = 1;
    const auto start = Clock::now();
    EXPECT_EQ(socket->WatchLink(running), 1);
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(timings.afterUpdateWait));
    EXPECT_EQ(g_bUpdateFinished, 0);
    ProcessEvents();
    EXPECT_EQ(view.Count(WM_NET_REACHABLE), 1u);
}

TEST_F(NetWatchTest, StopDuringAPing)
{
    LinkTimings t = NetTimings();
    t.pingLimit = 60000;
    Build(t);
    probe.SetBlocking(true); // answers 1 once its stop check fires
    socket->StartWatch();
    ASSERT_TRUE(WaitQuietly([&] { return probe.IsWaiting(); }));
    const auto start = Clock::now();
    socket->StopWatch(TRUE);
    EXPECT_LT(Clock::now() - start, kWatchHangGuard);
    EXPECT_FALSE(probe.IsWaiting()) << "StopWatch returned after the tick ended";
    EXPECT_FALSE(socket->WatchThread().IsBusy());
    EXPECT_FALSE(socket->IsReachable());
    ProcessEvents();
    EXPECT_EQ(view.Count(WM_NET_REACHABLE), 0u);
    EXPECT_TRUE(socket->WatchThread().IsAlive());
}

TEST_F(NetWatchTest, RestartsNeverPileTimersUp)
{
    adapters.Set({}); // ticks only look at the adapters
    WifiWatch& watch = socket->WatchThread();
    UINT last = 0;
    for (int i = 0; i < 100; ++i)
        last = watch.StartTimer(timings.watchPeriod);
    EXPECT_EQ(watch.TimerId(), last);
    EXPECT_EQ(watch.ActiveTimers(), 1);
    // A timer's first tick is due at once: those of the timers the restarts
    // replaced may still be queued, and are dropped as stale. Once the
    // latest timer has ticked they are gone, and no later tick is stale.
    ASSERT_TRUE(WaitTicks(1));
    const long stale = watch.StaleTickCount();
    ASSERT_TRUE(WaitTicks(5));
    EXPECT_EQ(watch.StaleTickCount(), stale) << "every tick carries the latest timer id";

    socket->StopWatch(TRUE);
    EXPECT_EQ(watch.ActiveTimers(), 0);
    EXPECT_TRUE(WatchSilentFor(20));
    EXPECT_TRUE(watch.IsAlive());

    socket->StartWatch();
    ASSERT_TRUE(WaitTicks(2));

    socket->StopWatch(FALSE);
    EXPECT_FALSE(watch.IsAlive());
    EXPECT_TRUE(WatchSilentFor(5));

    // A client whose watch ticks stops and joins it when it goes.
    {
        WifiClient other(adapters, probe, timings);
        other.StartWatch();
        ASSERT_TRUE(WaitQuietly([&] { return other.WatchThread().TickCount() >= 2; }));
    }
    EXPECT_TRUE(WatchSilentFor(5));
}

} // namespace

TEST_F(NetWatchTest, TheFirstTickComesAtOnce)
{
    adapters.Set({}); // ticks only look at the adapters
    WifiWatch& watch = socket->WatchThread();
    const long ticks = watch.TickCount();
    watch.StartTimer(60000); // no period ends within the wait
    ASSERT_TRUE(WaitQuietly([&] { return watch.TickCount() > ticks; }));
    EXPECT_EQ(watch.StaleTickCount(), 0);
    socket->StopWatch(FALSE);
}
