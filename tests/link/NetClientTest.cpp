// The TCP client of the WiFi link: the subnet test, the address it accepts,
// connecting, receiving and a peer that resets.
#include "BuildPaths.h"
#include "NetRunUtil.h"
#include "harness/LogCapture.h"
#include "harness/Processes.h"
#include "harness/ScopedEnv.h"
#include "link/DeviceEndpoint.h"
#include "platform/NetGuard.h"
#include "platform/hw/PingProbe.h"

#include <QFile>
#include <QTemporaryDir>

using namespace netrun;

namespace {

class NetClientTest : public NetRunTest
{
};

TEST(NetSubnet, OctetsUnderAFullMaskDecide)
{
    struct Case { const char* adapter; const char* mask; const char* module; BOOL result; };
    for (const Case& c : {Case{"192.168.2.7", "255.255.254.0", "192.168.3.9", 1},
                          Case{"192.168.1.7", "255.255.255.0", "192.168.2.7", 0},
                          Case{"10.1.2.3", "255.0.0.0", "10.200.1.1", 1},
                          Case{"0.0.0.0", "0.0.0.0", "192.168.1.1", 0},
                          Case{"127.0.0.1", "255.0.0.0", "127.0.0.1", 1},
                          Case{"192.168.1.7", "255.255.255.0", "192.168.1", 0},
                          Case{"192.168.1.7", "255.255.255.0", "192.168.1.9 -c 9", 0},
                          Case{"192.168.1.7", "", "192.168.1.9", 0}})
        EXPECT_EQ(WifiClient::IsSameSubnet(c.adapter, c.mask, c.module), c.result)
            << c.adapter << " " << c.mask << " " << c.module;
}

// Only a dotted IPv4 address is ever pinged or connected to; the gate is
// asked once, before anything runs.
TEST_F(NetClientTest, OnlyADottedAddressIsPingedOrConnected)
{
    QX_SKIP_CHILD_PROCESS_TEST();
    QTemporaryDir dir;
    const QString record = dir.filePath(QStringLiteral("arguments"));
    qxtest::ScopedEnv recordEnv("FAKE_PING_RECORD", record);
    auto runs = [&] {
        QFile file(record);
        return file.open(QIODevice::ReadOnly) ? int(file.readAll().count('\n')) : 0;
    };
    qx::SystemPingProbe ping(QString::fromUtf8(qxbuild::kFakePing), 10);
    WifiClient client(adapters, ping, timings);
    client.SetReachable(true);

    SetDeviceEndpoint({QStringLiteral("127.0.0.1"), server->Port()});
    EXPECT_TRUE(client.PingDevice());
    EXPECT_TRUE(client.Connect());
    EXPECT_EQ(runs(), 2);
    EXPECT_TRUE(WaitUntil([&] { return server->ConnectionCount() == 1; }));
    client.Close();
    // The server closes its side on its own thread: count once it has.
    EXPECT_TRUE(WaitUntil([&] { return server->OpenConnections() == 0; }));

    const int descriptors = OpenDescriptors();
    for (const char* text : {"", "127.1", "127.0.0.1 -c 9", " 127.0.0.1", "localhost", "::1", "256.0.0.1"}) {
        SCOPED_TRACE(text);
        qxtest::LogCapture log;
        SetDeviceEndpoint({QString::fromLatin1(text), server->Port()});
        EXPECT_FALSE(client.PingDevice());
        EXPECT_FALSE(client.Connect());
        const auto lines = log.Lines(QStringLiteral("quorix.link.net"));
        ASSERT_EQ(lines.size(), 2u) << "one line per call";
        if (*text == '\0') {
            EXPECT_EQ(lines[0].text, QStringLiteral("Target Is NULL"));
        }
    }
    EXPECT_EQ(runs(), 2) << "no process";
    EXPECT_EQ(OpenDescriptors(), descriptors) << "no socket";
    EXPECT_EQ(server->ConnectionCount(), 1);

    // The factory address, refused by the gate: asked once per call.
    int asked = 0;
    const qx::NetGuard::Policy previous = qx::NetGuard::SetPolicy([&](const QString& host, int) {
        ++asked;
        EXPECT_EQ(host, QStringLiteral("10.10.100.254"));
        return false;
    });
    SetDeviceEndpoint({QStringLiteral("10.10.100.254"), 8899});
    const BOOL pinged = client.PingDevice();
    const int askedByPing = asked;
    const BOOL connected = client.Connect();
    qx::NetGuard::SetPolicy(previous);
    EXPECT_FALSE(pinged);
    EXPECT_FALSE(connected);
    EXPECT_EQ(askedByPing, 1);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(runs(), 2);
    EXPECT_EQ(OpenDescriptors(), descriptors);
}

// A connect pings the module once more, unless the watch's tick that found
// it answered within pingFresh: that answer stands for the ping of the one
// connect it leads to. Any other connect (a reconnect inside an exchange, a
// second try) pings.
TEST_F(NetClientTest, TheWatchsAnswerStandsForTheNextConnectsPing)
{
    std::atomic<int> running{1};
    const auto tick = [&] {
        socket->ClearReachable();
        ASSERT_EQ(socket->WatchLink(running), 1);
    };
    struct Step { const char* what; std::function<void()> before; int pings; };
    const std::vector<Step> steps = {
        {"no tick yet", [&] { socket->SetReachable(true); }, 1},
        {"after a tick", tick, 0},
        {"the tick's answer used", [] {}, 1},
        {"a ping of the client's own", [&] { socket->PingDevice(); }, 1},
    };
    for (const Step& step : steps) {
        step.before();
        const int pings = probe.CallCount();
        socket->Connect();
        EXPECT_EQ(probe.CallCount() - pings, step.pings) << step.what;
    }
    socket->Close();

    // The module's address changed since the tick (the gate refuses the new
    // one, so nothing leaves the machine): the new address is pinged.
    tick();
    const qx::NetGuard::Policy previous = qx::NetGuard::SetPolicy([](const QString&, int) { return false; });
    SetDeviceEndpoint({QStringLiteral("10.10.100.254"), 8899});
    int pings = probe.CallCount();
    EXPECT_FALSE(socket->Connect());
    qx::NetGuard::SetPolicy(previous);
    EXPECT_EQ(probe.CallCount() - pings, 1) << "the module moved since the tick";
    PointAt(server->Port());

    // An answer older than pingFresh counts for nothing.
    LinkTimings t = NetTimings();
    t.pingFresh = 0;
    Build(t);
    tick();
    pings = probe.CallCount();
    EXPECT_TRUE(socket->Connect());
    EXPECT_EQ(probe.CallCount() - pings, 1);
    socket->Close();
}

TEST_F(NetClientTest, ConnectLeavesNoDescriptorBehind)
{
    socket->SetReachable(true);
    PointAt(qxsim::ClosedLoopbackPort());
    const int descriptors = OpenDescriptors();
    for (int i = 0; i < 20; ++i)
        EXPECT_FALSE(socket->Connect()) << i;
    EXPECT_EQ(OpenDescriptors(), descriptors);

    // Not reachable: no connect at all.
    PointAt(server->Port());
    socket->SetReachable(false);
    EXPECT_FALSE(socket->Connect());
    EXPECT_EQ(server->ConnectionCount(), 0);

    // A second connect closes the first connection.
    socket->SetReachable(true);
    EXPECT_TRUE(socket->Connect());
    EXPECT_TRUE(socket->Connect());
    EXPECT_TRUE(WaitUntil([&] {
        return server->ConnectionCount() == 2 && server->ClosedByClient() == 1 && server->OpenConnections() == 1;
    }));
    socket->Close();
    EXPECT_TRUE(WaitUntil([&] { return server->OpenConnections() == 0; }));
    EXPECT_EQ(OpenDescriptors(), descriptors);
}

TEST_F(NetClientTest, ReceiveTimesOutAndAResetPeerFailsTheSend)
{
    LinkTimings t = NetTimings();
    t.netRecvTimeout = 100;
    Build(t);
    socket->SetReachable(true);
    ASSERT_TRUE(socket->Connect());
    int length = 0;
    EXPECT_EQ(socket->Receive(&length), kNetTimeout);
    EXPECT_EQ(length, -1);

    // A request is answered into g_byNetRecvBuf.
    const Bytes poll = [] {
        const std::unique_ptr<SendData> packet = BuildSystemRead(SendFrame::kHandshakeItem, 0);
        return Bytes(packet->Frame().begin(), packet->Frame().end());
    }();
    ASSERT_TRUE(socket->Send(poll.data(), int(poll.size()), 0));
    const int count = socket->Receive(&length);
    EXPECT_EQ(count, 17);
    EXPECT_EQ(length, 17);
    EXPECT_EQ(g_byNetRecvBuf[4], 0x53);
    // The short receive takes at most 16 bytes of a longer reply.
    const Bytes identity = [] {
        const std::unique_ptr<SendData> packet = BuildSystemRead(SendFrame::kIdentityItem, 0);
        return Bytes(packet->Frame().begin(), packet->Frame().end());
    }();
    ASSERT_TRUE(socket->Send(identity.data(), int(identity.size()), 0)); // answered in one segment
    EXPECT_EQ(socket->ReceiveShort(&length), 16);
    EXPECT_EQ(socket->Receive(&length), 27 - 16);

    // The peer resets: sending fails (no SIGPIPE), and so does receiving.
    server->DropConnection(qxsim::SimServer::Drop::BeforeAnswer);
    ASSERT_TRUE(socket->Send(poll.data(), int(poll.size()), 0));
    ASSERT_TRUE(WaitUntil([&] { return server->OpenConnections() == 0; }));
    bool failed = false;
    for (int i = 0; i < 10 && !failed; ++i)
        failed = !socket->Send(poll.data(), int(poll.size()), 0);
    EXPECT_TRUE(failed);
    const int result = socket->Receive(&length);
    // (Once the failed send has reported the reset, the socket reads as closed.)
    EXPECT_TRUE(result == kNetReset || result == kNetAborted || (result == kNetClosed && length == 0)) << result;

    // A receive time-out that cannot be set closes the connection.
    socket->Close();
    EXPECT_FALSE(socket->SetRecvTimeout(500));
    EXPECT_FALSE(socket->IsOpen());
}

// A peer that closes in order and one that resets each have a result of
// their own, apart from a reply, a time-out and any other failure.
TEST_F(NetClientTest, AClosedOrResetPeerHasAResultOfItsOwn)
{
    const Bytes poll = [] {
        const std::unique_ptr<SendData> packet = BuildSystemRead(SendFrame::kHandshakeItem, 0);
        return Bytes(packet->Frame().begin(), packet->Frame().end());
    }();
    struct Case { bool fin; bool shortRead; int result; int length; };
    for (const Case c : {Case{true, false, kNetClosed, 0}, Case{true, true, kNetClosed, 0},
                         Case{false, false, kNetReset, -1}, Case{false, true, kNetReset, -1}}) {
        SCOPED_TRACE(testing::Message() << "fin " << c.fin << ", short " << c.shortRead);
        socket->SetReachable(true);
        ASSERT_TRUE(socket->Connect());
        server->DropConnection(qxsim::SimServer::Drop::BeforeAnswer, 1, {}, c.fin);
        ASSERT_TRUE(socket->Send(poll.data(), int(poll.size()), 0));
        int length = 7;
        EXPECT_EQ(c.shortRead ? socket->ReceiveShort(&length) : socket->Receive(&length), c.result);
        EXPECT_EQ(length, c.length);
        socket->Close();
    }
    // No connection at all is another failure: 0, length -1.
    int length = 7;
    EXPECT_EQ(socket->Receive(&length), 0);
    EXPECT_EQ(length, -1);
}

} // namespace
