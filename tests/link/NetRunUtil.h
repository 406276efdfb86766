#pragma once
// The fixture of the WiFi tests: the link controller with the real TCP client
// (WifiClient, seen through a RecordingNetSide that counts and forwards) and
// the simulated device served on a loopback port, no USB device, fake adapters
// ([127.0.0.1/255.0.0.0]) and a fake ping probe, scaled timings. The module's
// address and its factory pair are the server's. Every test ends with
// StopLink (1) and StopWatch (FALSE), and no I/O or watch thread is left.
#include "LinkRunUtil.h"
#include "link/DeviceEndpoint.h"
#include "link/WifiClient.h"
#include "link/WifiWatch.h"
#include "model/SharedGlobals.h"
#include "sim/NetFakes.h"
#include "sim/LoopbackPort.h"
#include "sim/SimServer.h"

#include <unistd.h>

namespace netrun {

using linkrun::Bytes;

inline LinkTimings NetTimings()
{
    LinkTimings t = linkrun::TestTimings();
    t.watchPeriod = 10;
    t.watchTickEnd = 10;
    t.watchStopStep = 2;
    t.afterUpdateWait = 50;
    t.pingLimit = 3000;
    t.netSendTimeout = 1000;
    t.netRecvTimeout = 1000;
    t.netConnectLimit = 3000;
    t.netReconnectSleep = 5;
    t.netOverall = 2500;
    t.longCommandWait = 150;
    t.longCommandTail = 50;
    return t;
}

// The descriptors this process has open.
inline int OpenDescriptors()
{
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size());
}

class NetRunTest : public linkrun::LinkRunTest
{
protected:
    void SetUp() override
    {
        LinkRunTest::SetUp();
        fake->RemoveDevice(linkrun::kPath1); // no USB device: the WiFi link is the one
        server = std::make_unique<qxsim::SimServer>();
        ASSERT_TRUE(server->Start());
        PointAt(server->Port());
        Build(NetTimings());
    }

    void TearDown() override
    {
        link->Lifecycle().StopLink(1);
        socket->StopWatch(FALSE);
        EXPECT_FALSE(link->Thread().HasIoThread());
        EXPECT_FALSE(socket->WatchThread().IsAlive());
        server->Stop();
        EXPECT_FALSE(server->IsRunning());
        net.inner = nullptr;
        LinkRunTest::TearDown();
        socket.reset();
    }

    // The module's address and the factory pair: 127.0.0.1 on this port.
    static void PointAt(int port)
    {
        SetFactoryEndpoint({QStringLiteral("127.0.0.1"), port});
        ResetDeviceEndpoint();
    }

    // A fresh client and controller with these timings (no link may run).
    void Build(const LinkTimings& t)
    {
        timings = t;
        net.inner = nullptr;
        MakeController(t);
        socket.reset();
        socket = std::make_unique<WifiClient>(adapters, probe, t);
        net.inner = socket.get();
    }

    // Connects as the watch would have it: the module held for reachable.
    void ConnectNow()
    {
        socket->SetReachable(true);
        ASSERT_TRUE(link->Lifecycle().ConnectNetwork());
    }

    // Waits (running the view's messages) until the state read is in.
    void ConnectAndRead()
    {
        ConnectNow();
        ASSERT_TRUE(WaitUntil([&] { return view.Count(WM_PRESET_READ) >= 1; }));
    }

    // The requests the server took, status polls left out.
    std::vector<qxsim::SimRequest> ServedBesidesPolls() const
    {
        std::vector<qxsim::SimRequest> requests;
        for (const auto& served : server->Log())
            if (!qxsim::IsStatusPoll(served.request))
                requests.push_back(served.request);
        return requests;
    }
    // The connections on which the matching requests came.
    std::vector<int> ConnectionsOf(const std::function<bool(const qxsim::SimRequest&)>& match) const
    {
        std::vector<int> connections;
        for (const auto& served : server->Log())
            if (match(served.request))
                connections.push_back(served.connection);
        return connections;
    }
    // Waits until the server has answered n more status polls.
    void LetPollsPass(int n)
    {
        auto polls = [&] {
            const auto log = server->Log();
            return int(std::count_if(log.begin(), log.end(),
                                     [](const auto& s) { return qxsim::IsStatusPoll(s.request); }));
        };
        const int target = polls() + n;
        ASSERT_TRUE(WaitUntil([&] { return polls() >= target; }));
    }
    // No adapter call over n watch periods: the watch is silent.
    bool WatchSilentFor(int periods)
    {
        const int before = adapters.Calls();
        qx::Sleep(periods * timings.watchPeriod);
        return adapters.Calls() == before;
    }

    void ExpectOneBox(const QString& text, int mode)
    {
        const auto boxes = TakeBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, text);
        EXPECT_EQ(boxes[0].mode, mode);
    }

    LinkTimings timings;
    qxsim::FakeNetAdapters adapters;
    qxsim::FakePingProbe probe;
    std::unique_ptr<qxsim::SimServer> server;
    std::unique_ptr<WifiClient> socket;
};

} // namespace netrun
