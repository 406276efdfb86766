// The link end to end on the real I/O thread: the fake HID backend with the
// simulated device behind it, and the view stand-in handing the link its
// messages.
#include "LinkRunUtil.h"
#include "link/LinkRuntime.h"
#include "model/ChangeMark.h"
#include "model/ModelLock.h"
#include "model/SystemItems.h"
#include "model/state/ModelState.h"

#include <cstring>

using namespace linkrun;
using qxsim::SimDevice;
using qxsim::SimFault;
using qxsim::IsStatusPoll;
using qxsim::SimRequest;

namespace {

class LinkEndToEndTest : public LinkRunTest
{
protected:
    void SetUp() override
    {
        LinkRunTest::SetUp();
        fake->WithSim(FillDevice);
        // The current preset is the custom one, and its name went out before:
        // a sent change brings no name write.
        g_strSentName = g_strCustomName;
    }

    // Slower replies than the test machine's worst must not look lost.
    LinkTimings ShortReplyWait(int perReport)
    {
        LinkTimings timings = TestTimings();
        timings.perReport = perReport;
        timings.overall = 2 * perReport;
        return timings;
    }

    void ConnectAndRead()
    {
        qx::PostMessage(&view, WM_FIRST_CONNECT, 0, 0);
        ASSERT_TRUE(WaitUntil([&] { return view.Count(WM_PRESET_READ) >= 1; }));
    }

    // Waits until the device has answered n more status polls.
    void LetPollsPass(int n)
    {
        auto polls = [&] {
            const auto frames = fake->Frames();
            return int(std::count_if(frames.begin(), frames.end(), [](const auto& f) { return IsStatusPoll(f.request); }));
        };
        const int target = polls() + n;
        ASSERT_TRUE(WaitUntil([&] { return polls() >= target; }));
    }

    std::vector<SimRequest> BandWrites() const
    {
        std::vector<SimRequest> writes;
        for (const auto& frame : fake->Frames())
            if (frame.request.command == SendFrame::kWrite)
                writes.push_back(frame.request);
        return writes;
    }

    void ExpectLinkClosed()
    {
        EXPECT_EQ(g_nLinkType, kLinkNone);
        EXPECT_FALSE(link->Transport().IsLinkUp());
        EXPECT_FALSE(link->Thread().HasIoThread());
        EXPECT_FALSE(link->Transport().IsUsbOpen());
        EXPECT_FALSE(Mark(kPath1));
    }

    void ExpectOneBox(const QString& text, int mode)
    {
        const auto boxes = TakeBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, text);
        EXPECT_EQ(boxes[0].mode, mode);
    }
};

TEST_F(LinkEndToEndTest, StateReadFillsTheModel)
{
    ConnectAndRead();
    LetPollsPass(3);
    EXPECT_EQ(view.Count(WM_PRESET_READ), 1u);
    EXPECT_NE(std::find(view.messages.begin(), view.messages.end(), qx::RecordingWnd::Message{WM_PRESET_READ, 0, 0}),
              view.messages.end());
    EXPECT_EQ(view.Count(WM_LINK_LOST), 0u);

    ExpectStateReadRequests(RequestsBesidesPolls());
    ExpectModelHolds(fake->WithSim([](SimDevice& s) { return s; }));
    EXPECT_EQ(view.Count(WM_SEND_PROGRESS), 1u);
    EXPECT_EQ(view.messages.end(), std::find(view.messages.begin(), view.messages.end(),
                                             qx::RecordingWnd::Message{WM_SEND_PROGRESS, 0, 1}));
    EXPECT_EQ(g_nChangeMark, 1);
}

TEST_F(LinkEndToEndTest, OneEditIsOneItemWrite)
{
    ConnectAndRead();
    fake->ClearFrames();
    data->GetOutput(2)->GetBand(5)->SetGain(123);
    ASSERT_TRUE(WaitUntil([&] { return !BandWrites().empty(); }));
    LetPollsPass(3);

    const auto writes = BandWrites();
    ASSERT_EQ(writes.size(), 1u);
    const SimRequest& write = writes[0];
    EXPECT_TRUE(IsBandWrite(write));
    ASSERT_EQ(write.n, 8);
    SimDevice sim = fake->WithSim([](SimDevice& s) { return s; });
    ModelLock lock;
    const auto packed = g_CurPresetImage.OutputSlot(2, 5);
    EXPECT_TRUE(std::equal(packed.begin(), packed.end(), write.payload.begin()));
    const auto landed = sim.current.OutputSlot(2, 5);
    EXPECT_TRUE(std::equal(packed.begin(), packed.end(), landed.begin()));
}

// System item 2 has no editor of its own; a window that changes its bytes
// marks it, and the scheduler writes it once. While a stored preset is read
// (the change mark off until the reader resumes it) a mark is refused.
TEST_F(LinkEndToEndTest, AMarkedItem2ReachesTheWireOnce)
{
    ConnectAndRead();
    const auto item2Writes = [&] {
        const auto frames = fake->Frames();
        return int(std::count_if(frames.begin(), frames.end(), [](const auto& f) {
            return f.request.command == SendFrame::kWrite && f.request.cls == SendFrame::kClassSystem
                && f.request.wire8 == SendFrame::kSysItem2;
        }));
    };
    {
        ModelLock lock;
        g_bySysItem2[SysItem2::kAdvanced3] = 7;
    }

    link->Sender().LoadDevicePreset(3);
    ASSERT_TRUE(WaitUntil([&] { return view.Count(WM_PRESET_READ) >= 2; }));
    ASSERT_EQ(g_nChangeMark, 0);
    MarkSysItem2(true);
    LetPollsPass(3);
    EXPECT_EQ(item2Writes(), 0) << "no mark while edits do not count";

    StartMarkingChanges(); // as the state reader does after the read
    MarkSysItem2(true);
    ASSERT_TRUE(WaitUntil([&] { return item2Writes() >= 1; }));
    LetPollsPass(3);
    EXPECT_EQ(item2Writes(), 1);
    const SimDevice sim = fake->WithSim([](SimDevice& s) { return s; });
    EXPECT_EQ(sim.item2[SysItem2::kAdvanced3], 7);
    ModelLock lock;
    EXPECT_TRUE(std::equal(g_bySysItem2.begin(), g_bySysItem2.end(), sim.item2.begin()));
}

// A new state read replaces the queue while a write's acknowledgement is on
// its way: the late acknowledgement must not pop the handshake that now heads
// the queue.
TEST_F(LinkEndToEndTest, AReplyToAPacketClearedInFlightDoesNothing)
{
    MakeController(ShortReplyWait(2000));
    ConnectAndRead();
    fake->ClearFrames();
    fake->DelayReplies(300, [](const SimRequest& r) { return r.command == SendFrame::kWrite; });
    const std::size_t identified = view.Count(WM_DEVICE_ID);
    data->GetOutput(2)->GetBand(5)->SetGain(123);
    ASSERT_TRUE(WaitQuietly([&] { return !BandWrites().empty(); })); // in flight, its answer late
    {
        qx::ScopedLock lock(g_csSendQueue);
        link->Command().ClearPackets();
        link->Sender().RequestDeviceState(0);
    }
    ASSERT_TRUE(WaitUntil([&] { return view.Count(WM_DEVICE_ID) > identified || view.Count(WM_LINK_LOST) > 0; }));
    EXPECT_GT(view.Count(WM_DEVICE_ID), identified);
    EXPECT_EQ(view.Count(WM_LINK_LOST), 0u);
}

TEST_F(LinkEndToEndTest, ResendRequestWritesTheFrameAgain)
{
    ConnectAndRead();
    fake->ClearFrames();
    fake->WithSim([](SimDevice& sim) { sim.AddFault({SimFault::kResend, 1, IsBandWrite}); });
    data->GetOutput(2)->GetBand(5)->SetGain(77);
    ASSERT_TRUE(WaitUntil([&] { return BandWrites().size() >= 2; }));
    LetPollsPass(3);

    const auto writes = BandWrites();
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(writes[0], writes[1]);
    EXPECT_EQ(view.Count(WM_LINK_LOST), 0u);
    SimDevice sim = fake->WithSim([](SimDevice& s) { return s; });
    const auto landed = sim.current.OutputSlot(2, 5);
    EXPECT_TRUE(std::equal(landed.begin(), landed.end(), writes[1].payload.begin()));
}

TEST_F(LinkEndToEndTest, SilentDeviceIsLostOnce)
{
    constexpr int kPerReport = 100;
    MakeController(ShortReplyWait(kPerReport));
    ConnectAndRead();
    fake->WithSim([](SimDevice& sim) { sim.AddFault({SimFault::kSilence, -1}); });
    ASSERT_TRUE(WaitQuietly([] { return g_bUsbRunning == 0; }));
    qx::Sleep(10 * kPerReport); // the view is busy elsewhere for a while

    ProcessEvents();
    EXPECT_EQ(view.Count(WM_LINK_LOST), 1u);
    EXPECT_NE(std::find(view.messages.begin(), view.messages.end(), qx::RecordingWnd::Message{WM_LINK_LOST, 0, 0}),
              view.messages.end());
    ExpectLinkClosed();
    EXPECT_EQ(link->Command().GetPacketCount(), 0);
    ExpectOneBox(QStringLiteral("Connection failure!"), 2000);
}

TEST_F(LinkEndToEndTest, TheSendLockIsFreeWhileTheDeviceIsSilent)
{
    constexpr int kPerReport = 1500; // a reply wait far longer than the bound
    MakeController(ShortReplyWait(kPerReport));
    ConnectAndRead();
    fake->WithSim([](SimDevice& sim) { sim.AddFault({SimFault::kSilence, -1}); });
    EXPECT_LT(LongestSendLockWait(std::chrono::milliseconds(kPerReport)).count(), 500);
}

TEST_F(LinkEndToEndTest, ReportsThatNeverCompleteEndByTheOverallLimit)
{
    LinkTimings timings = TestTimings();
    timings.perReport = 60000; // only the overall limit can end the exchange
    timings.overall = 0;
    MakeController(timings);
    fake->WithSim([](SimDevice& sim) {
        sim.AddFault({SimFault::kStrayBefore, 1, {}, 0, Bytes(qx::HidDevice::kInputSize, 0)}); // a report of zeros first
    });
    qx::PostMessage(&view, WM_FIRST_CONNECT, 0, 0);
    ASSERT_TRUE(WaitUntil([&] { return view.Count(WM_LINK_LOST) == 1 && !link->Transport().IsLinkUp(); }));

    ProcessEvents();
    EXPECT_EQ(view.Count(WM_LINK_LOST), 1u);
    ExpectLinkClosed();
    ExpectOneBox(QStringLiteral("Connection failure!"), 2000);
}

TEST_F(LinkEndToEndTest, LongCommandWaitsLonger)
{
    constexpr int kPerReport = 200;
    LinkTimings timings = ShortReplyWait(kPerReport);
    timings.longWaitPerReport = 10000;
    timings.longWaitOverall = 20000;
    MakeController(timings);
    ConnectAndRead();
    fake->DelayReplies(3 * kPerReport, [](const SimRequest& r) {
        return r.command == SendFrame::kWrite && r.cls == SendFrame::kClassSystem && r.wire8 == SendFrame::kWifiResetItem;
    });
    link->Sender().SendCommand(SendFrame::kWifiResetItem, 0);
    EXPECT_EQ(ui.Calls("SetFactoryResetMode"), 1);
    ASSERT_TRUE(WaitUntil([&] { return view.Count(WM_LONG_COMMAND_DONE) == 1; }));

    EXPECT_NE(std::find(view.messages.begin(), view.messages.end(),
                        qx::RecordingWnd::Message{WM_LONG_COMMAND_DONE, 0, 1}),
              view.messages.end());
    EXPECT_EQ(view.Count(WM_LINK_LOST), 0u);
    EXPECT_EQ(g_bLongCommand, 0);
    EXPECT_TRUE(link->Transport().IsLinkUp());
    ExpectOneBox(QStringLiteral("Load WIFI factory default success"), 2000);
}

TEST_F(LinkEndToEndTest, DeviceWithoutProgramHoldsTheLink)
{
    ConnectAndRead();
    fake->WithSim([](SimDevice& sim) { sim.AddFault({SimFault::kEmptyData, 1, IsStatusPoll}); });
    ASSERT_TRUE(WaitQuietly([] { return g_bLinkHold == 1; }));
    const int frames = fake->FrameCount();
    qx::Sleep(50);
    EXPECT_EQ(fake->FrameCount(), frames); // nothing goes out while held

    ProcessEvents();
    EXPECT_EQ(view.Count(WM_NEED_FIRMWARE), 1u);
    ExpectLinkClosed();
    ExpectOneBox(QStringLiteral("Please Update the Firmware!"), 2001);
}

} // namespace
