// The WiFi link end to end on the real threads: the watch finds the module,
// the controller connects over a loopback socket to the simulated device, runs
// the identity check and the state read, carries an edit, and loses or stops
// the link, all through the real I/O thread and the view stand-in.
#include "NetRunUtil.h"
#include "link/DeviceEndpoint.h"
#include "link/LinkRuntime.h"
#include "linkui/notices/LinkTexts.h"
#include "model/state/ModelState.h"

#include <chrono>

using namespace netrun;
using qxsim::IsStatusPoll;
using qxsim::SimDevice;
using qxsim::SimFault;
using qxsim::SimRequest;
using qxsim::SimServer;
using Message = qx::RecordingWnd::Message;
using Clock = std::chrono::steady_clock;

namespace {

constexpr auto kHangGuard = std::chrono::seconds(5);

const Bytes kHandshakeFrame = {0x71, 0x71, 0x71, 0xEE, 0xA2, 0x01, 0x00, 0x09, 0xCC, 0x00, 0x00, 0x00,
                               0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x6E, 0xAA};
const Bytes kModuleResetFrame = {0x71, 0x71, 0x71, 0xEE, 0xA1, 0x01, 0x00, 0x09, 0x41, 0x00, 0x00, 0x00,
                                 0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xE0, 0xAA};

bool IsModuleReset(const SimRequest& r)
{
    return r.command == SendFrame::kWrite && r.cls == SendFrame::kClassSystem && r.wire8 == SendFrame::kWifiResetItem;
}

bool IsIdentityRead(const SimRequest& r)
{
    return r.command == SendFrame::kRead && r.cls == SendFrame::kClassSystem && r.wire8 == SendFrame::kIdentityItem;
}

bool IsHandshake(const SimRequest& r)
{
    return r.command == SendFrame::kRead && r.cls == SendFrame::kClassSystem && r.wire8 == SendFrame::kHandshakeItem;
}

class NetEndToEndTest : public NetRunTest
{
protected:
    void SetUp() override
    {
        NetRunTest::SetUp();
        server->WithSim(linkrun::FillDevice);
        g_strSentName = g_strCustomName; // no name write after the first change
    }

    // The way the program connects: at start no USB device, the watch finds
    // the module, the view connects and reads the state.
    void ConnectThroughWatch()
    {
        qx::PostMessage(&view, WM_FIRST_CONNECT, 0, 0);
        ASSERT_TRUE(WaitUntil([&] { return view.Count(WM_PRESET_READ) >= 1 && view.Count(WM_NET_CONNECTED) >= 1; }));
    }

    // From now on the device answers nothing; the time it began.
    Clock::time_point SilenceFromNow()
    {
        return server->WithSim([](SimDevice& sim) {
            sim.AddFault({SimFault::kSilence, -1});
            return Clock::now();
        });
    }
    std::vector<SimServer::Served> ServedSince(Clock::time_point from) const
    {
        std::vector<SimServer::Served> served;
        for (const auto& s : server->Log())
            if (s.at > from)
                served.push_back(s);
        return served;
    }
    std::vector<SimRequest> Writes() const
    {
        std::vector<SimRequest> writes;
        for (const auto& s : server->Log())
            if (s.request.command == SendFrame::kWrite)
                writes.push_back(s.request);
        return writes;
    }
    SimDevice Device() { return server->WithSim([](SimDevice& s) { return s; }); }
    bool Received(const Message& message) const
    {
        return std::find(view.messages.begin(), view.messages.end(), message) != view.messages.end();
    }

    using Call = qxsim::RecordingNetSide::Call;
    using Event = qxsim::RecordingNetSide::Event;
    // A receive that found the connection gone: closed in order or reset.
    static bool FoundGone(const Event& e)
    {
        return e.call == Call::Receive && (e.result == kNetClosed || e.result == kNetReset || e.result == kNetAborted);
    }
    // The first such receive among the client's calls from `from` on, and
    // the send of the exchange it ended (which may come before `from`: a
    // status poll can be on its way when the test makes the peer hang up);
    // false when there is none.
    bool FindGone(const std::vector<Event>& events, std::size_t from, std::size_t& send, std::size_t& gone) const
    {
        for (gone = from; gone < events.size() && !FoundGone(events[gone]); ++gone) {
        }
        if (gone == events.size())
            return false;
        for (send = gone; send > 0 && events[send].call != Call::Send; --send) {
        }
        return events[send].call == Call::Send;
    }

    // The client's calls from `from` on, one a line, for a failure's message.
    static std::string Describe(const std::vector<Event>& events, std::size_t from)
    {
        static const char* const kCalls[] = {"connect", "close", "send", "receive"};
        std::string text;
        for (std::size_t k = from; k < events.size(); ++k)
            text += std::string(kCalls[int(events[k].call)]) + " " + std::to_string(events[k].result) + " "
                    + std::to_string(events[k].length) + "\n";
        return text;
    }

    // The link closed after a loss, with the one WiFi failure message.
    void ExpectClosedAfterLoss()
    {
        ExpectOneBox(QStringLiteral("Connection failure!"), 2000);
        EXPECT_FALSE(link->Thread().HasIoThread());
        EXPECT_EQ(g_nLinkType, kLinkNone);
        EXPECT_EQ(g_nNetLinkState[0], 0);
        EXPECT_FALSE(link->Transport().IsLinkUp());
        EXPECT_EQ(link->Command().GetPacketCount(), 0);
        EXPECT_EQ(ui.linkState, LinkState::NotConnected);
        EXPECT_TRUE(socket->WatchThread().IsRunning()) << "the watch was started again";
        EXPECT_FALSE(socket->IsOpen());
    }
};

// The program closes while the watch's notice is still queued (the module
// answers its ping, its port refuses): after the exit the notice opens no
// link and shows no failure, which would hold the close for its 2 s.
TEST_F(NetEndToEndTest, AfterTheExitTheLinksMessagesDoNothing)
{
    socket->SetReachable(true);
    PointAt(qxsim::ClosedLoopbackPort());
    link->Lifecycle().ExitLink();
    EXPECT_FALSE(socket->WatchThread().IsAlive());
    const int connects = net.connects, watches = net.startWatch, subnets = net.subnetCalls;
    for (const UINT msg : {WM_NET_REACHABLE, WM_FIRST_CONNECT, WM_NET_CONNECTED, WM_LINK_LOST})
        EXPECT_TRUE(link->OnLinkMessage(msg, 0, 0)) << msg << ": taken";
    EXPECT_FALSE(link->OnLinkMessage(WM_USER + 1, 0, 0)) << "not a link message";
    EXPECT_TRUE(TakeBoxes().empty());
    EXPECT_EQ(net.connects, connects);
    EXPECT_EQ(net.subnetCalls, subnets);
    EXPECT_EQ(net.startWatch, watches);
    EXPECT_EQ(g_nLinkType, kLinkNone);
    EXPECT_FALSE(link->Thread().HasIoThread());
}

TEST_F(NetEndToEndTest, ConnectNetworkThatFailsSaysSoOnce)
{
    socket->SetReachable(true);
    PointAt(qxsim::ClosedLoopbackPort());
    for (const int chinese : {0, 1}) {
        g_bChinese = chinese;
        EXPECT_FALSE(link->Lifecycle().ConnectNetwork());
        ExpectOneBox(chinese ? g_strWifiFailCn : g_strWifiFailEn, 2000);
        EXPECT_EQ(g_nLinkType, kLinkNone);
        EXPECT_FALSE(link->Thread().HasIoThread());
    }
    // While another link is open nothing is tried and nothing said.
    g_nLinkType = kLinkUsb;
    const int connects = net.connects;
    EXPECT_FALSE(link->Lifecycle().ConnectNetwork());
    EXPECT_EQ(net.connects, connects);
    EXPECT_EQ(g_nLinkType, kLinkUsb);
    g_nLinkType = kLinkNone;
}

TEST_F(NetEndToEndTest, ReachableThenConnectedThenIdentifiedAndRead)
{
    ConnectThroughWatch();
    LetPollsPass(3);

    // Found once, connected once, and the watch stopped after that.
    EXPECT_EQ(view.Count(WM_NET_REACHABLE), 1u);
    EXPECT_EQ(view.Count(WM_NET_CONNECTED), 1u);
    const auto reachable = std::find(view.messages.begin(), view.messages.end(), Message{WM_NET_REACHABLE, 0, 0});
    const auto connected = std::find(view.messages.begin(), view.messages.end(), Message{WM_NET_CONNECTED, 0, 0});
    EXPECT_LT(reachable, connected);
    EXPECT_TRUE(WatchSilentFor(20));
    EXPECT_EQ(probe.Calls(), (std::vector<QString>{"127.0.0.1"})) << "the tick's answer stands for the connect's";

    // One connection carried the 27 requests of a connect, handshake first.
    EXPECT_EQ(server->ConnectionCount(), 1);
    const auto log = server->Log();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log[0].frame, kHandshakeFrame);
    linkrun::ExpectStateReadRequests(ServedBesidesPolls());
    EXPECT_EQ(view.Count(WM_PRESET_READ), 1u);
    EXPECT_TRUE(Received(Message{WM_PRESET_READ, 0, 0}));
    linkrun::ExpectModelHolds(Device());
    EXPECT_EQ(g_nLinkType, kLinkNet);
    EXPECT_EQ(g_nNetLinkState[0], 1);
    EXPECT_EQ(ui.linkState, LinkState::Connected);
    EXPECT_EQ(view.Count(WM_LINK_LOST), 0u);
    EXPECT_EQ(Device().BadCount(), 0);
}

TEST_F(NetEndToEndTest, OneEditIsOneItemWrite)
{
    ConnectAndRead();
    LetPollsPass(2);
    const std::size_t before = Writes().size();
    data->GetOutput(2)->GetBand(5)->SetGain(123);
    ASSERT_TRUE(WaitUntil([&] { return Writes().size() > before; }));
    LetPollsPass(3);

    const auto writes = Writes();
    ASSERT_EQ(writes.size(), before + 1) << "no other write";
    const SimRequest& write = writes.back();
    EXPECT_TRUE(linkrun::IsBandWrite(write));
    ASSERT_EQ(write.n, 8);
    SimDevice sim = Device();
    ModelLock lock;
    const auto packed = g_CurPresetImage.OutputSlot(2, 5);
    EXPECT_TRUE(std::equal(packed.begin(), packed.end(), write.payload.begin()));
    const auto landed = sim.current.OutputSlot(2, 5);
    EXPECT_TRUE(std::equal(packed.begin(), packed.end(), landed.begin()));
}

TEST_F(NetEndToEndTest, AResendRequestIsAnsweredOnTheNextConnection)
{
    ConnectAndRead();
    server->WithSim([](SimDevice& sim) { sim.AddFault({SimFault::kResend, 1, linkrun::IsBandWrite}); });
    data->GetOutput(2)->GetBand(5)->SetGain(77);
    ASSERT_TRUE(WaitUntil([&] { return ConnectionsOf(linkrun::IsBandWrite).size() >= 2; }));
    LetPollsPass(3);

    const std::vector<int> on = ConnectionsOf(linkrun::IsBandWrite);
    ASSERT_EQ(on.size(), 2u);
    EXPECT_EQ(on[1], on[0] + 1);
    EXPECT_EQ(view.Count(WM_LINK_LOST), 0u);
    SimDevice sim = Device();
    ModelLock lock;
    const auto packed = g_CurPresetImage.OutputSlot(2, 5);
    const auto landed = sim.current.OutputSlot(2, 5);
    EXPECT_TRUE(std::equal(packed.begin(), packed.end(), landed.begin()));
}

// Half a reply, then nothing on that connection: the packet goes out again on
// the next connection, and the answer there is read from its own first byte,
// never as the rest of the half one. The link stays up, with no box.
TEST_F(NetEndToEndTest, HalfAReplyEndsWithItsConnection)
{
    LinkTimings t = NetTimings();
    t.netRecvTimeout = 300;
    Build(t);
    ConnectAndRead();
    server->WithSim([](SimDevice& sim) { sim.AddFault({SimFault::kHalfReply, 1, linkrun::IsBandWrite}); });
    data->GetOutput(2)->GetBand(5)->SetGain(77);
    ASSERT_TRUE(WaitUntil([&] { return ConnectionsOf(linkrun::IsBandWrite).size() >= 2; }));
    LetPollsPass(3);

    const std::vector<int> on = ConnectionsOf(linkrun::IsBandWrite);
    ASSERT_EQ(on.size(), 2u) << "sent again once, and never after";
    EXPECT_EQ(on[1], on[0] + 1);
    ProcessEvents();
    EXPECT_EQ(view.Count(WM_LINK_LOST), 0u);
    EXPECT_TRUE(link->Transport().IsLinkUp());
    EXPECT_EQ(g_nNetLinkState[0], 1);
    EXPECT_TRUE(TakeBoxes().empty());
    SimDevice sim = Device();
    ModelLock lock;
    const auto packed = g_CurPresetImage.OutputSlot(2, 5);
    const auto landed = sim.current.OutputSlot(2, 5);
    EXPECT_TRUE(std::equal(packed.begin(), packed.end(), landed.begin()));
}

TEST_F(NetEndToEndTest, ASilentModuleIsLostOnceAfterTwoSends)
{
    LinkTimings t = NetTimings();
    t.netOverall = 300;
    Build(t);
    int stateOnArrival = -1;
    view.onArrival = [&](UINT msg, WPARAM, LPARAM) {
        if (msg == WM_LINK_LOST)
            stateOnArrival = g_nNetLinkState[0];
    };
    ConnectAndRead();
    const int connections = server->ConnectionCount();
    const Clock::time_point from = SilenceFromNow();
    ASSERT_TRUE(WaitQuietly([] { return g_nNetLinkState[0] == 0; }));
    qx::Sleep(10 * t.netOverall); // the view is busy elsewhere meanwhile

    const auto silenced = ServedSince(from);
    ASSERT_EQ(silenced.size(), 2u) << "sent twice, never a third time";
    EXPECT_EQ(silenced[0].frame, silenced[1].frame);
    EXPECT_EQ(silenced[0].connection, connections);
    EXPECT_EQ(silenced[1].connection, connections + 1);
    EXPECT_EQ(server->ConnectionCount(), connections + 2) << "one more connection follows";

    ProcessEvents();
    EXPECT_EQ(view.Count(WM_LINK_LOST), 1u);
    EXPECT_TRUE(Received(Message{WM_LINK_LOST, 0, 0}));
    EXPECT_EQ(stateOnArrival, 0);
    ExpectClosedAfterLoss();
    EXPECT_GE(net.startWatch, 1);
    EXPECT_EQ(ServedSince(from).size(), 2u);
}

TEST_F(NetEndToEndTest, TheSendLockIsFreeWhileTheModuleIsSilent)
{
    LinkTimings t = NetTimings();
    t.netRecvTimeout = 1500; // a reply wait and a reconnect far longer than the bound
    t.netReconnectSleep = 1000;
    t.netOverall = 3000;
    Build(t);
    ConnectAndRead();
    SilenceFromNow();
    EXPECT_LT(linkrun::LongestSendLockWait(std::chrono::milliseconds(t.netRecvTimeout)).count(), 500);
}

TEST_F(NetEndToEndTest, OffTheSubnetTheLinkIsLostWithoutReconnecting)
{
    ConnectAndRead();
    const int connections = server->ConnectionCount();
    adapters.Set({});
    const Clock::time_point from = SilenceFromNow();
    ASSERT_TRUE(WaitUntil([&] { return view.Count(WM_LINK_LOST) == 1 && !link->Transport().IsLinkUp(); }));

    EXPECT_TRUE(Received(Message{WM_LINK_LOST, 0, 0}));
    EXPECT_EQ(ServedSince(from).size(), 1u);
    EXPECT_EQ(server->ConnectionCount(), connections);
    ExpectClosedAfterLoss();
}

// Off the subnet a module that hangs up on a request (resets or closes) is
// the lost link (0, 2), as at the overall limit, but at once: the one receive
// that found the connection gone ends the exchange. The overall limit lies
// beyond the hang guard.
TEST_F(NetEndToEndTest, OffTheSubnetAPeerThatHangsUpIsLostAtOnce)
{
    for (const bool fin : {false, true}) {
        SCOPED_TRACE(fin ? "closed" : "reset");
        LinkTimings t = NetTimings();
        t.netOverall = 600000;
        Build(t);
        adapters.Set({qxsim::kLoopbackAdapter});
        ConnectAndRead();
        const int connections = server->ConnectionCount();
        const std::size_t seen = net.Events().size();
        adapters.Set({});
        server->DropConnection(SimServer::Drop::BeforeAnswer, -1, {}, fin);
        ASSERT_TRUE(WaitUntil([&] { return view.Count(WM_LINK_LOST) == 1 && !link->Transport().IsLinkUp(); }));

        EXPECT_TRUE(Received(Message{WM_LINK_LOST, 0, 2}));
        EXPECT_EQ(server->ConnectionCount(), connections);
        const auto events = net.Events();
        std::size_t send = 0, gone = 0;
        ASSERT_TRUE(FindGone(events, seen, send, gone)) << Describe(events, seen);
        EXPECT_EQ(gone, send + 1) << "one receive, no pause";
        for (std::size_t k = gone + 1; k < events.size(); ++k)
            EXPECT_EQ(events[k].call, Call::Close) << "nothing but the link's close after it";
        ExpectClosedAfterLoss();

        server->DropConnection(SimServer::Drop::BeforeAnswer, 0);
        server->ClearLog();
        view.Take();
    }
}

// The module hangs up between two exchanges or in the middle of one (closes
// in order or resets, on a request or within its reply): the exchange ends
// with the receive that finds the connection gone, the client connects again
// at once, and the packet goes out again, whole, as the first request on the
// new connection. The link stays up, with no box. The overall limit lies
// beyond the hang guard, so waiting it out fails the test.
TEST_F(NetEndToEndTest, AModuleThatHangsUpIsConnectedAgainAtOnce)
{
    struct Case {
        const char* name;
        std::function<void(SimServer&)> hangUp;
        bool onBandWrite; // the hang-up meets the edit's write; else the next request, after its answer
    };
    const Case cases[] = {
        {"closes after an answer", [](SimServer& s) { s.DropConnection(SimServer::Drop::AfterAnswer, 1, {}, true); },
         false},
        {"closes on a request",
         [](SimServer& s) { s.DropConnection(SimServer::Drop::BeforeAnswer, 1, linkrun::IsBandWrite, true); }, true},
        {"resets on a request",
         [](SimServer& s) { s.DropConnection(SimServer::Drop::BeforeAnswer, 1, linkrun::IsBandWrite, false); },
         true},
        {"closes within a reply", [](SimServer& s) { s.DropWithinAnswer(5, 1, linkrun::IsBandWrite, true); }, true},
        {"resets within a reply", [](SimServer& s) { s.DropWithinAnswer(5, 1, linkrun::IsBandWrite, false); }, true},
    };
    int gain = 70;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LinkTimings t = NetTimings();
        t.netOverall = 600000;
        Build(t);
        ConnectAndRead();
        LetPollsPass(1);
        const int connections = server->ConnectionCount();
        const std::size_t seen = net.Events().size();
        c.hangUp(*server);
        if (c.onBandWrite)
            data->GetOutput(2)->GetBand(5)->SetGain(++gain);
        ASSERT_TRUE(WaitUntil([&] { return server->ConnectionCount() > connections; }));
        LetPollsPass(3);

        const auto events = net.Events();
        std::size_t send = 0, gone = 0;
        ASSERT_TRUE(FindGone(events, seen, send, gone)) << Describe(events, seen);
        for (std::size_t k = send + 1; k < gone; ++k) {
            EXPECT_EQ(events[k].call, Call::Receive);
            EXPECT_GT(events[k].length, 0) << "no empty read, no pause: only the reply's first bytes";
        }
        ASSERT_GE(events.size() - gone, 4u);
        EXPECT_EQ(events[gone + 1].call, Call::Close);
        EXPECT_EQ(events[gone + 2].call, Call::Connect);
        EXPECT_EQ(events[gone + 2].result, TRUE);
        EXPECT_EQ(events[gone + 3].call, Call::Send);
        EXPECT_EQ(events[gone + 3].data, events[send].data) << "the same packet again";
        const auto log = server->Log();
        const auto first = std::find_if(log.begin(), log.end(),
                                        [&](const auto& s) { return s.connection == connections + 1; });
        ASSERT_NE(first, log.end());
        EXPECT_EQ(first->frame, events[send].data);
        EXPECT_EQ(server->ConnectionCount(), connections + 1);
        if (c.onBandWrite) {
            EXPECT_EQ(ConnectionsOf(linkrun::IsBandWrite), (std::vector<int>{connections, connections + 1}));
            SimDevice sim = Device();
            ModelLock lock;
            const auto packed = g_CurPresetImage.OutputSlot(2, 5);
            const auto landed = sim.current.OutputSlot(2, 5);
            EXPECT_TRUE(std::equal(packed.begin(), packed.end(), landed.begin()));
        }
        ProcessEvents();
        EXPECT_EQ(view.Count(WM_LINK_LOST), 0u);
        EXPECT_TRUE(link->Transport().IsLinkUp());
        EXPECT_EQ(g_nNetLinkState[0], 1);
        EXPECT_TRUE(TakeBoxes().empty());

        link->Lifecycle().StopLink(1);
        link->Lifecycle().CloseNetLink();
        server->ClearLog();
        view.Take();
    }
}

// The module goes away for good right after an answer (it stops listening,
// then closes the connection): at once the client reconnects and is refused,
// which is no lost link yet; the packet's second attempt finds no connection
// and reconnects, refused again; the third attempt is the lost link (0, 0),
// with the one box. The overall limit lies beyond the hang guard.
TEST_F(NetEndToEndTest, WithNoModuleBehindItTheLinkIsLostAfterTheReconnects)
{
    LinkTimings t = NetTimings();
    t.netOverall = 600000;
    Build(t);
    ConnectAndRead();
    LetPollsPass(1);
    const int connections = server->ConnectionCount();
    const std::size_t seen = net.Events().size();
    server->SetRefusing(true);
    server->DropConnection(SimServer::Drop::AfterAnswer, 1, {}, true);
    ASSERT_TRUE(WaitUntil([&] { return view.Count(WM_LINK_LOST) == 1 && !link->Transport().IsLinkUp(); }));

    EXPECT_TRUE(Received(Message{WM_LINK_LOST, 0, 0}));
    EXPECT_EQ(server->ConnectionCount(), connections);
    const auto events = net.Events();
    std::size_t send = 0, gone = 0;
    ASSERT_TRUE(FindGone(events, seen, send, gone)) << Describe(events, seen);
    EXPECT_EQ(gone, send + 1);
    struct Step { Call call; int result; };
    const Step steps[] = {{Call::Close, 1}, {Call::Connect, FALSE}, {Call::Send, FALSE}, {Call::Close, 1},
                          {Call::Connect, FALSE}, {Call::Close, 1}};
    ASSERT_EQ(events.size() - gone - 1, std::size(steps)) << "the last close is the link's";
    for (std::size_t k = 0; k < std::size(steps); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(events[gone + 1 + k].call, steps[k].call);
        EXPECT_EQ(events[gone + 1 + k].result, steps[k].result);
    }
    EXPECT_EQ(events[gone + 3].length, events[send].length) << "the same packet again";
    ExpectClosedAfterLoss();
}

// A module that restarts hangs up and refuses connections until it is up
// again. Back for the first or the second reconnect, it keeps the link: the
// accepted reconnect gives the packet its sends afresh, and it is answered on
// the new connection, with no loss and no box. One that accepts and hangs up
// each time is still lost, once. The overall limit lies beyond the hang guard.
TEST_F(NetEndToEndTest, AModuleThatRestartsKeepsTheLink)
{
    const struct {
        const char* name;
        int refusedFirst; // connects refused before the module listens again; -1: it accepts and hangs up each time
    } cases[] = {{"back for the first reconnect", 0}, {"back for the second reconnect", 1},
                 {"accepts and hangs up each time", -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LinkTimings t = NetTimings();
        t.netOverall = 600000;
        Build(t);
        ConnectAndRead();
        LetPollsPass(1);
        const int connections = server->ConnectionCount();
        const std::size_t seen = net.Events().size();
        auto refused = [&] {
            const auto events = net.Events();
            return std::count_if(events.begin() + std::ptrdiff_t(seen), events.end(),
                                 [](const Event& e) { return e.call == Call::Connect && e.result == FALSE; });
        };
        if (c.refusedFirst >= 0) {
            server->SetRefusing(true);
            // The reconnect pings right before it connects: the module is up
            // again by then.
            probe.SetOnProbe([&] {
                if (refused() >= c.refusedFirst)
                    server->SetRefusing(false);
            });
            server->DropConnection(SimServer::Drop::AfterAnswer, 1, {}, true);
            ASSERT_TRUE(WaitUntil([&] { return server->ConnectionCount() > connections; }));
            LetPollsPass(3);
            probe.SetOnProbe({});

            EXPECT_EQ(refused(), c.refusedFirst);
            ProcessEvents();
            EXPECT_EQ(view.Count(WM_LINK_LOST), 0u);
            EXPECT_TRUE(link->Transport().IsLinkUp());
            EXPECT_EQ(g_nNetLinkState[0], 1);
            EXPECT_TRUE(TakeBoxes().empty());
            link->Lifecycle().StopLink(1);
            link->Lifecycle().CloseNetLink();
        } else {
            // The box stays up for 2 s: what it says, the status says already.
            std::vector<std::optional<LinkState>> stateAtBox;
            ForbidBoxesWhen(
                [&] {
                    stateAtBox.push_back(g_nLinkType == kLinkNone ? ui.linkState : std::nullopt);
                    return g_csSendQueue.HeldByCurrentThread();
                },
                QStringLiteral("holding g_csSendQueue"));
            server->DropConnection(SimServer::Drop::BeforeAnswer, -1, {}, true);
            ASSERT_TRUE(WaitUntil([&] { return view.Count(WM_LINK_LOST) == 1 && !link->Transport().IsLinkUp(); }));
            ProcessEvents();
            EXPECT_TRUE(Received(Message{WM_LINK_LOST, 0, 0}));
            EXPECT_EQ(view.Count(WM_LINK_LOST), 1u);
            EXPECT_EQ(refused(), 0);
            EXPECT_EQ(stateAtBox, (std::vector<std::optional<LinkState>>{LinkState::NotConnected}));
            ForbidBoxesWhen([] { return g_csSendQueue.HeldByCurrentThread(); }, QStringLiteral("holding g_csSendQueue"));
            ExpectClosedAfterLoss();
            server->DropConnection(SimServer::Drop::BeforeAnswer, 0);
        }
        server->ClearLog();
        view.Take();
    }
}

// A module that neither answers nor hangs up, but trickles bytes that never
// make a reply, keeps the overall limit: off the subnet the lost link (0, 2)
// after many reads, each of which brought a byte, and no receive time-out.
TEST_F(NetEndToEndTest, ATricklingModuleStillEndsByTheOverallLimit)
{
    LinkTimings t = NetTimings();
    t.netOverall = 300;
    Build(t);
    ConnectAndRead();
    LetPollsPass(1);
    const int connections = server->ConnectionCount();
    const std::size_t seen = net.Events().size();
    const int timeouts = g_nTimeoutCount;
    adapters.Set({});
    server->SetReplyChunks(1, 20);
    server->WithSim([](SimDevice& sim) { sim.AddFault({SimFault::kStrayBefore, -1, {}, 0, Bytes(400, 0x5A)}); });
    ASSERT_TRUE(WaitUntil([&] { return view.Count(WM_LINK_LOST) == 1 && !link->Transport().IsLinkUp(); }));

    EXPECT_TRUE(Received(Message{WM_LINK_LOST, 0, 2}));
    EXPECT_EQ(g_nTimeoutCount, timeouts);
    EXPECT_EQ(server->ConnectionCount(), connections);
    const auto events = net.Events();
    const auto lastSend = std::find_if(events.rbegin(), events.rend() - std::ptrdiff_t(seen),
                                       [](const auto& e) { return e.call == Call::Send; });
    long reads = 0;
    for (auto it = events.rbegin(); it != lastSend; ++it) {
        if (it->call != Call::Receive)
            continue;
        ++reads;
        EXPECT_GE(it->length, 1) << "every read brought bytes (a slow machine may take two chunks at once)";
    }
    EXPECT_GE(reads, 2);
    ExpectClosedAfterLoss();
}

TEST_F(NetEndToEndTest, APeerThatResetsAfterAnsweringIsReconnected)
{
    LinkTimings t = NetTimings();
    t.netOverall = 300;
    Build(t);
    ConnectAndRead();
    const int connections = server->ConnectionCount();
    server->DropConnection(SimServer::Drop::AfterAnswer, 1);
    ASSERT_TRUE(WaitUntil([&] { return server->ConnectionCount() > connections; }));
    LetPollsPass(3);

    const auto log = server->Log();
    EXPECT_EQ(log.back().connection, connections + 1) << "answered on a new connection";
    EXPECT_EQ(view.Count(WM_LINK_LOST), 0u);
    EXPECT_TRUE(link->Transport().IsLinkUp());
    EXPECT_EQ(g_nNetLinkState[0], 1);
}

TEST_F(NetEndToEndTest, TheModuleResetIsSentOnceAndTheWatchFindsTheModuleAgain)
{
    ConnectThroughWatch();
    LetPollsPass(2);
    int longCommandOnArrival = -1;
    Clock::time_point arrived{};
    view.onArrival = [&](UINT msg, WPARAM, LPARAM) {
        if (msg == WM_LONG_COMMAND_DONE) {
            longCommandOnArrival = g_bLongCommand;
            arrived = Clock::now();
        }
    };
    view.controller = nullptr; // the view handles it late, below
    SetDeviceEndpoint({QStringLiteral("127.0.0.2"), 1}); // the module's address as a user set it
    link->Sender().SendCommand(SendFrame::kWifiResetItem, 0);
    ASSERT_TRUE(WaitUntil([&] { return view.Count(WM_LONG_COMMAND_DONE) == 1; }));
    qx::Sleep(10 * (timings.longCommandWait + timings.longCommandTail));
    ProcessEvents();

    EXPECT_EQ(view.Count(WM_LONG_COMMAND_DONE), 1u);
    EXPECT_TRUE(Received(Message{WM_LONG_COMMAND_DONE, 0, 0}));
    EXPECT_EQ(longCommandOnArrival, 0);
    const std::vector<int> resets = ConnectionsOf(IsModuleReset);
    ASSERT_EQ(resets.size(), 1u) << "sent once, never again";
    const auto log = server->Log();
    const auto served = std::find_if(log.begin(), log.end(), [](const auto& s) { return IsModuleReset(s.request); });
    EXPECT_EQ(served->frame, kModuleResetFrame);
    // Nothing was read while the module reset itself, and the notice came
    // after both waits.
    const auto events = net.Events();
    const auto send = std::find_if(events.begin(), events.end(), [](const auto& e) { return e.data == kModuleResetFrame; });
    ASSERT_NE(send, events.end());
    EXPECT_GE(arrived - send->at, std::chrono::milliseconds(timings.longCommandWait + timings.longCommandTail));
    ASSERT_NE(send + 1, events.end());
    EXPECT_NE((send + 1)->call, qxsim::RecordingNetSide::Call::Receive);

    // The view's handler: the link closes, the factory pair comes back, the
    // module is no longer held for reachable; then the watch finds it again.
    view.controller = link.get();
    link->OnLinkMessage(WM_LONG_COMMAND_DONE, 0, 0);
    ExpectOneBox(QStringLiteral("Connection failure!"), 2000);
    EXPECT_EQ(GetDeviceEndpoint(), GetFactoryEndpoint());
    EXPECT_EQ(g_nLinkType, kLinkNone);
    EXPECT_FALSE(link->Thread().HasIoThread());
    ASSERT_TRUE(WaitUntil([&] { return view.Count(WM_PRESET_READ) >= 2 && view.Count(WM_NET_CONNECTED) >= 2; }));
    EXPECT_EQ(view.Count(WM_NET_REACHABLE), 2u);
    EXPECT_EQ(ConnectionsOf(IsModuleReset).size(), 1u);
    // The new link's connection begins with the handshake and the identity.
    const std::vector<int> handshakes = ConnectionsOf(IsHandshake);
    ASSERT_EQ(handshakes.size(), 2u);
    EXPECT_GT(handshakes[1], handshakes[0]);
    std::vector<SimRequest> onNewConnection;
    for (const auto& s : server->Log())
        if (s.connection == handshakes[1])
            onNewConnection.push_back(s.request);
    ASSERT_GE(onNewConnection.size(), 2u);
    EXPECT_TRUE(IsHandshake(onNewConnection[0]));
    EXPECT_TRUE(IsIdentityRead(onNewConnection[1]));
}

// StopLink never sits out a wait of the exchange, and the stopped exchange
// posts nothing.
TEST_F(NetEndToEndTest, StopIsPromptInEveryWait)
{
    enum class Where { Receive, ReconnectSleep, LongCommand, ReconnectPing };
    for (const Where where : {Where::Receive, Where::ReconnectSleep, Where::LongCommand, Where::ReconnectPing}) {
        SCOPED_TRACE(int(where));
        LinkTimings t = NetTimings();
        switch (where) {
        case Where::Receive:
            t.netRecvTimeout = 60000;
            break;
        case Where::ReconnectSleep:
            t.netRecvTimeout = 100;
            t.netReconnectSleep = 60000;
            break;
        case Where::LongCommand:
            t.longCommandWait = 60000;
            break;
        case Where::ReconnectPing:
            t.netRecvTimeout = 100;
            t.pingLimit = 60000;
            break;
        }
        Build(t);
        ConnectAndRead();
        LetPollsPass(1);
        const int closes = net.closes;
        switch (where) {
        case Where::Receive: {
            const Clock::time_point from = SilenceFromNow();
            ASSERT_TRUE(WaitQuietly([&] { return !ServedSince(from).empty(); }));
            qx::Sleep(50); // into the receive that waits for the answer
            break;
        }
        case Where::ReconnectSleep:
            SilenceFromNow();
            ASSERT_TRUE(WaitQuietly([&] { return net.closes > closes; }));
            break;
        case Where::LongCommand:
            link->Sender().SendCommand(SendFrame::kWifiResetItem, 0);
            ASSERT_TRUE(WaitQuietly([&] { return !ConnectionsOf(IsModuleReset).empty(); }));
            break;
        case Where::ReconnectPing:
            probe.SetBlocking(true);
            SilenceFromNow();
            ASSERT_TRUE(WaitQuietly([&] { return probe.IsWaiting(); }));
            break;
        }
        view.Take();
        const auto start = Clock::now();
        link->Lifecycle().StopLink(1);
        EXPECT_LT(Clock::now() - start, kHangGuard);
        EXPECT_FALSE(link->Thread().HasIoThread());
        ProcessEvents();
        EXPECT_EQ(view.Count(WM_LINK_LOST), 0u);
        EXPECT_EQ(view.Count(WM_LONG_COMMAND_DONE), 0u);

        // Ready for the next case.
        link->Lifecycle().CloseNetLink();
        probe.SetBlocking(false);
        server->WithSim([](SimDevice& sim) { sim.ClearFaults(); });
        server->ClearLog();
        view.Take();
        TakeBoxes();
    }
}

} // namespace
