// The I/O thread and its control: start, stop from every state, holding.
#include "LinkRunUtil.h"
#include "link/LinkRuntime.h"

#include <thread>

using namespace linkrun;

namespace {

// How long StopLink may take before the test calls it hung.
constexpr auto kHangBound = std::chrono::seconds(5);

bool AllEventsClear()
{
    return std::none_of(std::begin(g_hLinkEvents), std::end(g_hLinkEvents), [](const qx::Event& e) { return e.IsSet(); });
}

class LinkThreadTest : public LinkRunTest
{
};

TEST_F(LinkThreadTest, StartLinkTwiceKeepsOneThreadAndItsEvents)
{
    link->Lifecycle().StartLink();
    ASSERT_TRUE(link->Thread().HasIoThread());
    const std::thread::id first = link->Thread().IoThreadId();
    EXPECT_TRUE(g_hLinkEvents[kEventNormal].IsSet());
    g_hLinkEvents[kEventNormal].Reset(); // an existing thread's events are left alone

    link->Lifecycle().StartLink();
    EXPECT_EQ(link->Thread().IoThreadId(), first);
    EXPECT_FALSE(g_hLinkEvents[kEventNormal].IsSet());
    EXPECT_FALSE(g_hLinkEvents[kEventFirmware].IsSet());
}

TEST_F(LinkThreadTest, StopLinkWithoutThreadDoesNothing)
{
    link->Transport().SetLinkUp(1);
    g_bUsbRunning = 1;
    EXPECT_EQ(link->Lifecycle().StopLink(0), 0);
    EXPECT_FALSE(link->Thread().HasIoThread());
    EXPECT_TRUE(link->Transport().IsLinkUp());
    EXPECT_EQ(g_bUsbRunning, 1);
    EXPECT_EQ(net.startWatch, 0);
    EXPECT_TRUE(ui.calls.empty());
    EXPECT_TRUE(AllEventsClear());
}

TEST_F(LinkThreadTest, StopLinkZeroEndsTheThreadOnly)
{
    ASSERT_EQ(link->Lifecycle().ConnectUsbPath(kPath1), 1);
    EXPECT_EQ(link->Lifecycle().StopLink(0), 0);
    EXPECT_FALSE(link->Thread().HasIoThread());
    EXPECT_TRUE(link->Transport().IsLinkUp());
    EXPECT_EQ(net.startWatch, 0);
}

TEST_F(LinkThreadTest, ExitLinkEndsTheThreadForgetsTheDeviceAndEndsTheWatch)
{
    ASSERT_EQ(link->Lifecycle().ConnectUsbPath(kPath1), 1);
    ASSERT_TRUE(Mark(kPath1));
    link->Lifecycle().ExitLink();
    EXPECT_FALSE(link->Thread().HasIoThread());
    EXPECT_FALSE(Mark(kPath1));
    EXPECT_EQ(net.stopWatchEnd, 1);
}

TEST_F(LinkThreadTest, TheEndOfACountedTransferClearsTheLongCommand)
{
    g_bLongCommand = 1;
    EXPECT_TRUE(link->OnLinkMessage(WM_SEND_PROGRESS, 0, 1));
    EXPECT_EQ(g_bLongCommand, 0);
}

TEST_F(LinkThreadTest, HeldLinkSendsNothingAndDoesNotSpin)
{
    for (std::atomic<int>* flag : {&g_bLinkHold, &g_bLinkPause}) {
        SCOPED_TRACE(flag == &g_bLinkHold ? "hold" : "pause");
        SetHidPath(kPath1);
        ASSERT_EQ(link->Transport().OpenUsbDevice(), 1);
        link->Command().ClearPackets(); // as every connect does
        link->Sender().RequestDeviceState(0);
        link->Lifecycle().StartLink(); // no link type yet: the passes exchange nothing
        *flag = 1;
        g_nLinkType = kLinkUsb;
        const long passes = link->Thread().PassCount();
        qx::Sleep(200);
        // A held pass sleeps: some hundreds of passes at most, never a spin.
        EXPECT_LT(link->Thread().PassCount() - passes, 1000);
        EXPECT_EQ(fake->FrameCount(), 0);

        *flag = 0; // released, the queued reads go out
        EXPECT_TRUE(WaitQuietly([&] { return fake->FrameCount() >= 2; }));
        link->Lifecycle().StopLink(1);
        link->Lifecycle().CloseUsbLink();
        fake->ClearFrames();
    }
}

TEST_F(LinkThreadTest, NetworkLinkExchangesThroughNetSide)
{
    g_nLinkType = kLinkNet;
    g_nNetLinkState[0] = 1;
    net.subnet = true; // no reply: reconnect and send again
    link->Lifecycle().StartLink();
    EXPECT_TRUE(WaitQuietly([&] { return link->Transport().NetExchangeCount() > 2 && net.sends > 1; }));
    link->Lifecycle().StopLink(1);
    EXPECT_EQ(fake->Opens(), 0);
}

// What one receive of a TCP exchange says decides how the exchange ends. A
// connection that is gone (closed in order, reset, aborted) ends it after that
// one receive, the way the overall limit ends it: a reconnect on the module's
// subnet, the lost link (0, 2) off it. Any other failure reads on, a slice at
// a time, until the overall limit; the receive time-out keeps its own road.
struct ReceiveCase {
    const char* name;
    int result;   // every receive's
    bool subnet;
    bool oneRead; // the exchange ends after its first receive
    int lost;     // off the subnet: the lParam of WM_LINK_LOST
};

void PrintTo(const ReceiveCase& c, std::ostream* out)
{
    *out << c.name;
}

class NetReceiveTest : public LinkRunTest, public ::testing::WithParamInterface<ReceiveCase>
{
};

TEST_P(NetReceiveTest, EndsTheExchangeAsTheReceiveSays)
{
    const ReceiveCase c = GetParam();
    LinkTimings t = TestTimings();
    // Ending at once must not mean ending at the overall limit: that limit
    // lies beyond the hang guard unless the case waits for it.
    t.netOverall = c.oneRead ? 600000 : 200;
    MakeController(t);
    g_nLinkType = kLinkNet;
    g_nNetLinkState[0] = 1;
    net.receiveAnswer = c.result;
    net.subnet = c.subnet;
    net.connectAnswer = TRUE;
    link->Lifecycle().StartLink();
    if (c.subnet)
        ASSERT_TRUE(WaitQuietly([&] { return net.sends >= 2; }));
    else
        ASSERT_TRUE(WaitQuietly([] { return g_nNetLinkState[0] == 0; }));
    link->Lifecycle().StopLink(1); // the controller below sees a link already down

    using Call = qxsim::RecordingNetSide::Call;
    const auto events = net.Events();
    const auto send = std::find_if(events.begin(), events.end(), [](const auto& e) { return e.call == Call::Send; });
    ASSERT_NE(send, events.end());
    const auto end = std::find_if(send, events.end(),
                                  [](const auto& e) { return e.call != Call::Send && e.call != Call::Receive; });
    const long reads = std::count_if(send, end, [](const auto& e) { return e.call == Call::Receive; });
    if (c.oneRead)
        EXPECT_EQ(reads, 1);
    else
        EXPECT_GE(reads, 2) << "read on until the overall limit";
    EXPECT_EQ(std::count_if(send, end, [](const auto& e) { return e.call == Call::Send; }), 1);
    ProcessEvents();
    if (c.subnet) {
        // The reconnect, then the packet once more (its third attempt, which
        // may come before the stop, is the loss (0, 0)).
        ASSERT_GE(events.end() - end, 3);
        EXPECT_EQ(end->call, Call::Close);
        EXPECT_EQ((end + 1)->call, Call::Connect);
        EXPECT_EQ((end + 2)->call, Call::Send);
        EXPECT_EQ((end + 2)->data, send->data);
        EXPECT_EQ(std::count(view.messages.begin(), view.messages.end(),
                             qx::RecordingWnd::Message{WM_LINK_LOST, 0, 2}),
                  0);
    } else {
        EXPECT_EQ(net.connects, 0);
        EXPECT_EQ(view.Count(WM_LINK_LOST), 1u);
        EXPECT_TRUE(std::find(view.messages.begin(), view.messages.end(),
                              qx::RecordingWnd::Message{WM_LINK_LOST, 0, LPARAM(c.lost)})
                    != view.messages.end());
    }
}

INSTANTIATE_TEST_SUITE_P(Results, NetReceiveTest,
                         ::testing::Values(ReceiveCase{"ClosedOnTheSubnet", kNetClosed, true, true, 0},
                                           ReceiveCase{"ClosedOffTheSubnet", kNetClosed, false, true, 2},
                                           ReceiveCase{"ResetOnTheSubnet", kNetReset, true, true, 0},
                                           ReceiveCase{"ResetOffTheSubnet", kNetReset, false, true, 2},
                                           ReceiveCase{"AbortedOnTheSubnet", kNetAborted, true, true, 0},
                                           ReceiveCase{"AbortedOffTheSubnet", kNetAborted, false, true, 2},
                                           ReceiveCase{"TimeOutOnTheSubnet", kNetTimeout, true, true, 0},
                                           ReceiveCase{"TimeOutOffTheSubnet", kNetTimeout, false, true, 0},
                                           ReceiveCase{"OtherFailureOnTheSubnet", 0, true, false, 0},
                                           ReceiveCase{"OtherFailureOffTheSubnet", 0, false, false, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LinkThreadTest, AFirmwarePacketIsNeitherSentNorCountedOverTcp)
{
    g_nLinkType = kLinkNet;
    g_nNetLinkState[0] = 1;
    std::unique_ptr<SendData> firmware = BuildSystemWrite(SendFrame::kNameItem, 0);
    firmware->SetCommandCode(FirmwareCode::kHexData);
    const SendData* head = firmware.get();
    link->Command().AddPacket(std::move(firmware));
    link->Lifecycle().StartLink();
    EXPECT_TRUE(WaitQuietly([&] { return link->Transport().NetExchangeCount() > 5; }));
    link->Lifecycle().StopLink(1);
    EXPECT_EQ(net.sends, 0);
    ASSERT_EQ(link->Command().GetHeadPacket(), head);
    EXPECT_EQ(head->GetRetryCount(), 0);
    ProcessEvents();
    EXPECT_EQ(view.Count(WM_LINK_LOST), 0u);
}

TEST_F(LinkThreadTest, LockKnowsItsOwner)
{
    EXPECT_FALSE(g_csSendQueue.HeldByCurrentThread());
    {
        qx::ScopedLock lock(g_csSendQueue);
        qx::ScopedLock again(g_csSendQueue);
        EXPECT_TRUE(g_csSendQueue.HeldByCurrentThread());
        bool elsewhere = true;
        std::thread([&] { elsewhere = g_csSendQueue.HeldByCurrentThread(); }).join();
        EXPECT_FALSE(elsewhere);
    }
    EXPECT_FALSE(g_csSendQueue.HeldByCurrentThread());
}

// StopLink (1) from each state the thread can be in.
enum class ThreadState { Held, Suspended, MidRead };

class StopLinkTest : public LinkRunTest, public ::testing::WithParamInterface<ThreadState>
{
};

TEST_P(StopLinkTest, EndsThreadPromptlyAndQuietly)
{
    LinkTimings timings = TestTimings();
    timings.perReport = 60000; // a read that would outlast the test
    timings.overall = 120000;
    timings.waitAny = 60000;
    MakeController(timings);
    ui.advancedOpen = true;

    switch (GetParam()) {
    case ThreadState::Held:
        ASSERT_EQ(link->Lifecycle().ConnectUsbPath(kPath1), 1);
        g_bLinkHold = 1;
        break;
    case ThreadState::Suspended:
        ASSERT_EQ(link->Lifecycle().ConnectUsbPath(kPath1), 1);
        g_hLinkEvents[kEventSuspend].Set();
        ASSERT_TRUE(WaitQuietly([&] { return !link->Thread().IsAwake(); }));
        break;
    case ThreadState::MidRead:
        fake->WithSim([](qxsim::SimDevice& sim) { sim.AddFault({qxsim::SimFault::kSilence, -1}); });
        ASSERT_EQ(link->Lifecycle().ConnectUsbPath(kPath1), 1);
        ASSERT_TRUE(WaitQuietly([&] { return fake->FrameCount() >= 1; })); // the handshake is out
        break;
    }

    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(link->Lifecycle().StopLink(1), 1);
    EXPECT_LT(std::chrono::steady_clock::now() - start, kHangBound);

    ProcessEvents();
    EXPECT_EQ(view.Count(WM_LINK_LOST), 0u);
    EXPECT_FALSE(link->Thread().HasIoThread());
    EXPECT_FALSE(link->Transport().IsLinkUp());
    EXPECT_EQ(g_bUsbRunning, 0);
    EXPECT_TRUE(AllEventsClear());
    EXPECT_EQ(net.startWatch, 1);
    ASSERT_FALSE(ui.resetButton.empty());
    EXPECT_EQ(ui.resetButton.back(), 0);
    link->Lifecycle().CloseUsbLink();
}

INSTANTIATE_TEST_SUITE_P(States, StopLinkTest,
                         ::testing::Values(ThreadState::Held, ThreadState::Suspended, ThreadState::MidRead),
                         [](const auto& info) {
                             switch (info.param) {
                             case ThreadState::Held:
                                 return "Held";
                             case ThreadState::Suspended:
                                 return "Suspended";
                             default:
                                 return "MidRead";
                             }
                         });

} // namespace
