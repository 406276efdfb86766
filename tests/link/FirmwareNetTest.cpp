// Firmware updates over TCP, end to end: the real I/O thread and TCP client,
// the simulated device served on the loopback, which checks what it received.
#include "FirmwareRunUtil.h"

using namespace fwrun;

namespace {

const QString kWifiFailEn = QStringLiteral("Connection failure!");

class FirmwareNetTest : public fwrun::FirmwareNetTest
{
protected:
    void RunUpdate(const Bytes& bytes)
    {
        ASSERT_EQ(LoadFile(bytes), 1);
        clearsBefore = net.clearReachable;
        ASSERT_TRUE(StartUpdate());
        ASSERT_TRUE(WaitForEnd());
    }

    void ExpectCompleted()
    {
        EXPECT_TRUE(Violations().empty()) << ::testing::PrintToString(Violations());
        EXPECT_EQ(view.Count(WM_UPDATE_DONE), 1u);
        EXPECT_EQ(view.Count(WM_LINK_LOST), 0u);
        ExpectBoxes({{kDoneEn, 2000}});
        EXPECT_FALSE(link->Thread().HasIoThread());
        EXPECT_FALSE(socket->IsOpen());
        EXPECT_EQ(g_nLinkType, kLinkNone);
        EXPECT_EQ(g_bFirmwareMode, 0);
        // The module is forgotten at the end, so that the watch reports it
        // again and the program connects anew to the restarted device.
        EXPECT_EQ(net.clearReachable, clearsBefore + 1);
        // The next connection receives with the usual time-out again.
        EXPECT_EQ(socket->RecvTimeout(), timings.netRecvTimeout);
    }

    int clearsBefore = 0;

    // The connections on which the given frame came.
    std::vector<int> ConnectionsOfFrame(const qxsim::SimFault::Match& match) const
    {
        return ConnectionsOf(match);
    }
};

TEST_F(FirmwareNetTest, UpdatesCompleteInReportImages)
{
    for (const Bytes& bytes : {qxsim::McuOnlyFile(), qxsim::DspMcuFile()}) {
        SCOPED_TRACE(bytes.size());
        view.Take();
        ClearDevice();
        const std::size_t before = net.Events().size();
        RunUpdate(bytes);
        ExpectCompleted();

        // Everything went as 65-byte report images: the handshake's first
        // (report id 0 and 32 pairs 0x43 0x11), then the frames, zero-padded.
        const auto events = net.Events();
        std::vector<Bytes> sends;
        for (const auto& e : std::span(events).subspan(before)) {
            if (e.call == qxsim::RecordingNetSide::Call::Send && e.result)
                sends.push_back(e.data);
        }
        Bytes handshake(65);
        for (int i = 1; i < 65; i += 2) {
            handshake[std::size_t(i)] = 0x43;
            handshake[std::size_t(i) + 1] = 0x11;
        }
        std::size_t k = 0;
        while (k < sends.size() && sends[k] == handshake)
            ++k;
        EXPECT_GT(k, 0u);
        EXPECT_EQ(sends.size() - k, std::size_t(FramesOf(0)));
        for (; k < sends.size(); ++k) {
            ASSERT_EQ(sends[k].size(), 65u) << k;
            ASSERT_EQ(sends[k][0], 0) << k;
            ASSERT_EQ(sends[k][1], 0x71) << k;
        }
    }
}

TEST_F(FirmwareNetTest, ALostConnectionIsMadeAgainAndTheFrameSentAgain)
{
    for (const bool fin : {false, true}) {
        SCOPED_TRACE(fin ? "closed" : "reset");
        view.Take();
        ClearDevice();
        server->DropConnection(qxsim::SimServer::Drop::BeforeAnswer, 1, DspFrame(99), fin);
        RunUpdate(qxsim::DspOnlyFile());
        ExpectCompleted();
        const auto connections = ConnectionsOfFrame(DspFrame(99));
        ASSERT_EQ(connections.size(), 2u);
        EXPECT_NE(connections[0], connections[1]);
    }
}

// Half a reply: the frame goes again on a new connection, whose answer is
// read on its own, and the update completes.
TEST_F(FirmwareNetTest, HalfAReplyEndsWithItsConnection)
{
    LinkTimings t = FirmwareTimings();
    t.fwNetBudget.dspData = 200;
    Rebuild(t);
    server->WithSim([](qxsim::SimDevice& sim) { sim.AddFault({qxsim::SimFault::kHalfReply, 1, DspFrame(9)}); });
    RunUpdate(qxsim::DspOnlyFile());
    ExpectCompleted();
    const auto connections = ConnectionsOfFrame(DspFrame(9));
    ASSERT_EQ(connections.size(), 2u);
    EXPECT_NE(connections[0], connections[1]);
}

TEST_F(FirmwareNetTest, ASilentDataFrameIsSentTwiceThenTheUpdateFails)
{
    LinkTimings t = FirmwareTimings();
    t.fwNetBudget.dspData = 200;
    Rebuild(t);
    server->WithSim([](qxsim::SimDevice& sim) { sim.AddFault({qxsim::SimFault::kSilence, -1, DspFrame(9)}); });
    RunUpdate(qxsim::DspOnlyFile());
    const auto connections = ConnectionsOfFrame(DspFrame(9));
    ASSERT_EQ(connections.size(), 2u);
    EXPECT_NE(connections[0], connections[1]);
    EXPECT_EQ(view.Count(WM_LINK_LOST), 1u);
    EXPECT_EQ(view.Count(WM_UPDATE_DONE), 0u);
    EXPECT_EQ(view.messages.back(), (qx::RecordingWnd::Message{WM_LINK_LOST, 0, 0}));
    ExpectBoxes({{kFailedEn, 2001}, {kWifiFailEn, 2000}});
    EXPECT_EQ(g_nLinkType, kLinkNone);
    EXPECT_FALSE(socket->IsOpen());
    EXPECT_EQ(socket->RecvTimeout(), timings.netRecvTimeout);
}

// An update that failed at 79 %, then a whole one: the device checks the
// whole one alone, as a user trying the update against quorix-sim sees it.
TEST_F(FirmwareNetTest, AWholeUpdateAfterAFailedOneIsCheckedAlone)
{
    LinkTimings t = FirmwareTimings();
    t.fwNetBudget.dspData = 200;
    Rebuild(t);
    server->WithSim([](qxsim::SimDevice& sim) { sim.AddFault({qxsim::SimFault::kSilence, -1, DspFrame(4700)}); });
    RunUpdate(qxsim::DspMcuFile());
    ASSERT_EQ(view.Count(WM_UPDATE_DONE), 0u);
    ExpectBoxes({{kFailedEn, 2001}, {kWifiFailEn, 2000}});
    EXPECT_FALSE(Violations().empty()) << "the failed update's record";

    view.Take();
    server->WithSim([](qxsim::SimDevice& sim) { sim.ClearFaults(); });
    RunUpdate(qxsim::DspMcuFile());
    ExpectCompleted();
}

// Every long wait gives up at once when the link stops, and posts nothing.
TEST_F(FirmwareNetTest, StopIsPromptInEveryWait)
{
    const struct {
        const char* name;
        std::function<void(LinkTimings&)> lengthen;
        std::function<void(qxsim::SimServer&)> fault;
        std::function<bool()> reached;
    } rows[] = {
        {"the erase request's reply", [](LinkTimings& t) { t.fwNetBudget.erase = 60000; },
         [](qxsim::SimServer& s) {
             s.WithSim([](qxsim::SimDevice& sim) { sim.AddFault({qxsim::SimFault::kSilence, 1, Code(0x3A)}); });
         },
         [&] { return FramesOf(0x3A) == 1; }},
        {"the handshake", [](LinkTimings& t) { t.fwNetHandshake = 60000; }, {},
         [&] { return server->WithSim([](qxsim::SimDevice& sim) { return sim.firmware.Started(); }); }},
        {"the pause before connecting again", [](LinkTimings& t) { t.fwNetReconnectPause = 60000; },
         [](qxsim::SimServer& s) { s.DropConnection(qxsim::SimServer::Drop::BeforeAnswer, 1, Code(0x3A)); },
         [&] { return FramesOf(0x3A) == 1 && server->OpenConnections() == 0; }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        LinkTimings t = FirmwareTimings();
        row.lengthen(t);
        const auto fault = [&] {
            if (row.fault)
                row.fault(*server);
        };
        ExpectPromptStop(t, fault, row.reached);
    }
}

// A module that takes connections but no data: every failed send connects
// again and counts, so the packet's rounds end the update.
using FirmwareSendFailTest = fwrun::FirmwareRunTest;

TEST_F(FirmwareSendFailTest, AModuleThatTakesNoDataEndsAtTheRetryLimit)
{
    fake->RemoveDevice(linkrun::kPath1);
    net.reachable = true;
    net.connectAnswer = TRUE;
    net.sendAnswer = FALSE;
    ASSERT_EQ(LoadFile(qxsim::McuOnlyFile()), 1);
    g_nLinkType = kLinkNet;
    link->Update().PrepareUpdate();
    ASSERT_EQ(link->Update().ConnectNetForUpdate(), 1);
    ASSERT_TRUE(WaitForEnd());
    int applySends = 0;
    for (const auto& e : net.Events()) {
        if (e.call == qxsim::RecordingNetSide::Call::Send && e.data.size() == 65 && e.data[9] == 0x36)
            ++applySends;
    }
    EXPECT_EQ(applySends, 2);
    EXPECT_EQ(view.Count(WM_LINK_LOST), 1u);
    ExpectBoxes({{kFailedEn, 2001}, {kWifiFailEn, 2000}});
    EXPECT_EQ(g_nLinkType, kLinkNone);
}

} // namespace
