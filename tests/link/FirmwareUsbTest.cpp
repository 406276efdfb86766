// Firmware updates over USB, end to end: the real I/O thread, the fake HID
// backend and the simulated device, which checks what it received.
#include "FirmwareRunUtil.h"
#include "link/ChannelMute.h"
#include "link/DeviceMute.h"

#include <numeric>

using namespace fwrun;
using linkrun::kPath1;
using linkrun::kPath2;

namespace {

class FirmwareUsbTest : public FirmwareRunTest
{
protected:
    // An update that must complete: the device's self-checks pass, the
    // handshake came before the apply frame only, one end notice, the link
    // closed afterwards with the success box.
    void ExpectCompleted(int range)
    {
        EXPECT_TRUE(Violations().empty()) << ::testing::PrintToString(Violations());
        EXPECT_EQ(view.Count(WM_UPDATE_DONE), 1u);
        EXPECT_EQ(view.Count(WM_LINK_LOST), 0u);
        for (const auto& m : view.messages) {
            if (m.msg == WM_UPDATE_DONE) {
                EXPECT_EQ(m, (qx::RecordingWnd::Message{WM_UPDATE_DONE, 0, 57}));
            }
        }
        EXPECT_FALSE(link->Thread().HasIoThread());
        EXPECT_EQ(g_nLinkType, kLinkNone);
        EXPECT_EQ(g_bFirmwareMode, 0);
        EXPECT_FALSE(Mark(kPath1));
        ExpectBoxes({{kDoneEn, 2000}});
        // The bar: one step per confirmed packet, the end at the range.
        ASSERT_FALSE(hook.update.empty());
        EXPECT_EQ(hook.update.back(), range);
        std::vector<int> steps(hook.update.size() - 1);
        std::iota(steps.begin(), steps.end(), 1);
        EXPECT_EQ(std::vector<int>(hook.update.begin(), hook.update.end() - 1), steps);
    }

    // The handshake reports came, all before the apply frame.
    void ExpectHandshakeFirst()
    {
        const auto handshakes = fake->HandshakeReports();
        ASSERT_FALSE(handshakes.empty());
        const auto frames = fake->Frames();
        const auto apply = std::find_if(frames.begin(), frames.end(),
                                        [](const auto& f) { return qxsim::IsUpdateFrame(f.request, 0x36); });
        ASSERT_NE(apply, frames.end());
        EXPECT_LT(handshakes.back(), apply->report);
    }

    // Runs an update of the file over kPath1 until it ends.
    void RunUpdate(const Bytes& bytes)
    {
        ASSERT_EQ(LoadFile(bytes), 1);
        ASSERT_TRUE(StartUpdate());
        ASSERT_TRUE(WaitForEnd());
    }
};

TEST_F(FirmwareUsbTest, McuOnlyUpdateCompletes)
{
    RunUpdate(qxsim::McuOnlyFile());
    ExpectCompleted(8);
    ExpectHandshakeFirst();
    EXPECT_EQ(hook.update, (std::vector<int>{1, 2, 3, 4, 5, 8}));
    EXPECT_EQ(hook.texts, (QStringList{QStringLiteral("Connected Usb"), kBeginsEn, kProgrammingEn, kDoneEn}));
}

TEST_F(FirmwareUsbTest, DspAndMcuUpdateCompletes)
{
    RunUpdate(qxsim::DspMcuFile());
    ExpectCompleted(5965);
    ExpectHandshakeFirst();
    EXPECT_EQ(hook.update.size(), 5965u);
    EXPECT_EQ(hook.texts, (QStringList{QStringLiteral("Connected Usb"), kBeginsEn, QStringLiteral("Erasing......"),
                                       kProgrammingEn, kDoneEn}));
    EXPECT_EQ(link->Command().GetSumPos(), 5965);
}

TEST_F(FirmwareUsbTest, OnlyUpdatePacketsReachADeviceInUpdateMode)
{
    // The send operations queue nothing while an update owns the link.
    LinkUpWithoutThread();
    g_bFirmwareMode = 1;
    link->Sender().SendCommand(SendFrame::kSysItem2, 0);
    link->Sender().SendOutputChannel(2);
    link->Sender().StorePresetToDevice(3, 1);
    link->Sender().SendOutputBlock(2);
    {
        DeviceMute outputsOff(link->Sender());
        ChannelMute outputOff(link->Sender(), *data->GetOutput(2));
    }
    EXPECT_EQ(link->Command().GetPacketCount(), 0);
    EXPECT_TRUE(TakeBoxes().empty());
    link->Transport().SetLinkUp(0);
    g_bFirmwareMode = 0;
    g_nLinkType = kLinkNone;

    // A normal packet left at the head is dropped, never sent.
    ASSERT_EQ(LoadFile(qxsim::McuOnlyFile()), 1);
    link->Lifecycle().CloseLink();
    g_nLinkType = kLinkUsb;
    link->Update().PrepareUpdate();
    ASSERT_EQ(link->Update().ConnectUsbForUpdate(kPath1), 1);
    {
        // ConnectUsbForUpdate emptied the queue; the thread may not have
        // taken its first packet yet, or has: either way this one is next.
        qx::ScopedLock lock(g_csSendQueue);
        link->Command().AddPacket(BuildItemWrite(SendFrame::kClassOutput, 2, 5));
    }
    ASSERT_TRUE(WaitForEnd());
    ExpectCompleted(8);
    EXPECT_EQ(RequestsBesidesPolls().size(), std::size_t(FramesOf(0)));
}

TEST_F(FirmwareUsbTest, TheDeviceComesBackUnderANewPathAfterTheApplyFrame)
{
    for (const bool answered : {true, false}) {
        SCOPED_TRACE(answered ? "apply frame answered" : "apply frame never answered");
        view.Take();
        hook.update.clear();
        hook.texts.clear();
        ClearDevice();
        fake->RemoveDevice(kPath2);
        fake->AddDevice(kPath1);
        SetHidPath({});
        LinkTimings t = FirmwareTimings();
        t.fwApplyPause = 400; // long enough for the removal notice to come in it
        Rebuild(t);
        if (!answered)
            fake->WithSim([](qxsim::SimDevice& sim) { sim.AddFault({qxsim::SimFault::kSilence, 1, Code(0x36)}); });
        fake->LeaveAfterApply(5, kPath2);

        bool sawMarks = false;
        view.onArrival = [&](UINT msg, WPARAM, LPARAM) {
            if (msg == WM_UPDATE_DONE)
                sawMarks = HidPath() == kPath2 && Mark(kPath2) && !Mark(kPath1);
        };
        ASSERT_EQ(LoadFile(qxsim::McuOnlyFile()), 1);
        ASSERT_TRUE(StartUpdate());
        // In the pause after the apply frame, the old path's removal notice
        // only stops the transport.
        ASSERT_TRUE(WaitQuietly([&] { return FramesOf(0x36) == 1 && fake->Enumerate(0x0483, 0x5750).size() == 1
                                             && fake->Enumerate(0x0483, 0x5750)[0].path == kPath2; }));
        link->Hotplug().OnDeviceChange(false, kPath1);
        EXPECT_EQ(g_bUsbRunning, 0);
        EXPECT_TRUE(link->Transport().IsLinkUp());
        EXPECT_TRUE(TakeBoxes().empty());

        ASSERT_TRUE(WaitForEnd());
        view.onArrival = {};
        EXPECT_TRUE(sawMarks);
        EXPECT_TRUE(Violations().empty()) << ::testing::PrintToString(Violations());
        EXPECT_EQ(view.Count(WM_LINK_LOST), 0u);
        ExpectBoxes({{kDoneEn, 2000}});
        // Unanswered, the apply frame leaves no step on the bar.
        EXPECT_EQ(hook.update, answered ? (std::vector<int>{1, 2, 3, 4, 5, 8}) : (std::vector<int>{1, 2, 3, 4, 8}));
    }
}

TEST_F(FirmwareUsbTest, ADeviceThatNeverComesBackFailsTheUpdateOnce)
{
    ui.updateDlgExists = true;
    fake->LeaveAfterApply(0, {}, true);
    RunUpdate(qxsim::McuOnlyFile());
    EXPECT_EQ(view.Count(WM_LINK_LOST), 1u);
    EXPECT_EQ(view.messages.back(), (qx::RecordingWnd::Message{WM_LINK_LOST, 0, 0}));
    ExpectBoxes({{kFailedEn, 2001}, {QStringLiteral("Connection failure!"), 2000}});
    EXPECT_EQ(ui.updateStatus, kFailedEn);
    EXPECT_EQ(g_nLinkType, kLinkNone);
    EXPECT_EQ(g_bFirmwareMode, 0);
}

TEST_F(FirmwareUsbTest, FailureRows)
{
    const auto strayReport = [] {
        Bytes stray = qxsim::MakeReply(0x51, 0, 9, 0x3A, 0, {});
        stray.resize(64, 0);
        return stray;
    }();
    const struct {
        const char* name;
        std::function<void(qxsim::SimDevice&)> fault;
        int code;    // frames of this code are counted
        int written; // ... and so many expected
        bool completes;
    } rows[] = {
        {"erase request answered R four times",
         [](qxsim::SimDevice& sim) { sim.AddFault({qxsim::SimFault::kResend, 4, Code(0x3A)}); }, 0x3A, 4, false},
        {"erase request answered R three times, then Q",
         [](qxsim::SimDevice& sim) { sim.AddFault({qxsim::SimFault::kResend, 3, Code(0x3A)}); }, 0x3A, 4, true},
        {"R to a DSP data frame",
         [](qxsim::SimDevice& sim) { sim.AddFault({qxsim::SimFault::kResend, 1, NthOf(0x3B, 10)}); }, 0x3B, 10,
         false},
        {"silence on a DSP data frame",
         [](qxsim::SimDevice& sim) { sim.AddFault({qxsim::SimFault::kSilence, 1, NthOf(0x3B, 10)}); }, 0x3B, 10,
         false},
        {"a report for another code first",
         [&](qxsim::SimDevice& sim) {
             sim.AddFault({qxsim::SimFault::kStrayBefore, 1, NthOf(0x3B, 10), 0, strayReport});
         },
         0x3B, 5958, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        view.Take();
        hook.update.clear();
        ClearDevice();
        fake->WithSim(row.fault);
        LinkTimings t = FirmwareTimings();
        // No wait at all: the simulated device answers a frame as it is
        // written, so an answered frame's reports are already waiting when
        // its read begins and only the silent frame runs out, however late
        // the I/O thread runs.
        t.fwUsbBudget.dspData = 0;
        Rebuild(t);
        RunUpdate(qxsim::DspOnlyFile());
        EXPECT_EQ(FramesOf(row.code), row.written);
        if (row.completes) {
            EXPECT_TRUE(Violations().empty()) << ::testing::PrintToString(Violations());
            EXPECT_EQ(view.Count(WM_UPDATE_DONE), 1u);
            EXPECT_EQ(view.Count(WM_LINK_LOST), 0u);
            ExpectBoxes({{kDoneEn, 2000}});
        } else {
            EXPECT_EQ(view.Count(WM_UPDATE_DONE), 0u);
            EXPECT_EQ(view.Count(WM_LINK_LOST), 1u);
            EXPECT_EQ(view.messages.back(), (qx::RecordingWnd::Message{WM_LINK_LOST, 0, 0}));
            ExpectBoxes({{kFailedEn, 2001}, {QStringLiteral("Connection failure!"), 2000}});
        }
        EXPECT_EQ(g_nLinkType, kLinkNone);
        EXPECT_EQ(g_bFirmwareMode, 0);
    }
}

TEST_F(FirmwareUsbTest, RemovalDuringTheHandshakeChangesNothing)
{
    LinkTimings t = FirmwareTimings();
    t.fwUsbHandshake = 60000;
    Rebuild(t);
    ASSERT_EQ(LoadFile(qxsim::McuOnlyFile()), 1);
    ASSERT_TRUE(StartUpdate());
    ASSERT_TRUE(WaitQuietly([&] { return !fake->HandshakeReports().empty(); }));
    fake->RemoveDevice(kPath1);
    link->Hotplug().OnDeviceChange(false, kPath1);
    EXPECT_EQ(g_bUsbRunning, 1);
    EXPECT_TRUE(link->Transport().IsLinkUp());
    EXPECT_EQ(g_bFirmwareMode, 1);
    link->Lifecycle().StopLink(1);
    ProcessEvents();
    EXPECT_TRUE(TakeBoxes().empty());
    EXPECT_EQ(view.Count(WM_LINK_LOST), 0u);
    link->Lifecycle().CloseUsbLink();
}

// Removal of the device in the data stage, with the loss seen first by the
// removal notice or by the failed read's message.
class RemovalInDataTest : public FirmwareRunTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(RemovalInDataTest, ClosesWithOneFailureBox)
{
    const bool readFailedFirst = GetParam();
    ASSERT_EQ(LoadFile(qxsim::DspOnlyFile()), 1);
    ASSERT_TRUE(StartUpdate());
    ASSERT_TRUE(WaitQuietly([&] { return FramesOf(0x3B) > 20; }));
    fake->RemoveDevice(kPath1);
    if (readFailedFirst) {
        ASSERT_TRUE(WaitQuietly([] { return g_bUsbRunning == 0; }));
    }
    link->Hotplug().OnDeviceChange(false, kPath1);
    ProcessEvents();
    EXPECT_FALSE(link->Thread().HasIoThread());
    EXPECT_EQ(g_nLinkType, kLinkNone);
    EXPECT_EQ(g_bFirmwareMode, 0);
    EXPECT_FALSE(link->Transport().IsUsbOpen());
    ExpectBoxes({{kFailedEn, 2001}});
}

INSTANTIATE_TEST_SUITE_P(Order, RemovalInDataTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "ReadFailedFirst" : "NoticeFirst"; });

// Every long wait gives up at once when the link stops, and posts nothing.
TEST_F(FirmwareUsbTest, StopIsPromptInEveryWait)
{
    const struct {
        const char* name;
        std::function<void(LinkTimings&)> lengthen;
        std::function<void(qxsim::SimDevice&)> fault;
        std::function<bool()> reached;
    } rows[] = {
        {"the erase request's reply",
         [](LinkTimings& t) { t.fwUsbBudget.erase = 60000; },
         [](qxsim::SimDevice& sim) { sim.AddFault({qxsim::SimFault::kSilence, 1, Code(0x3A)}); },
         [&] { return FramesOf(0x3A) == 1; }},
        {"the pause after the apply frame", [](LinkTimings& t) { t.fwApplyPause = 60000; }, {},
         [&] { return FramesOf(0x36) == 1 && link->Update().CodeInHand() == 0x36; }},
        {"the handshake", [](LinkTimings& t) { t.fwUsbHandshake = 60000; }, {},
         [&] { return !fake->HandshakeReports().empty(); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        LinkTimings t = FirmwareTimings();
        row.lengthen(t);
        const auto fault = [&] {
            if (row.fault)
                fake->WithSim(row.fault);
        };
        ExpectPromptStop(t, fault, row.reached);
    }
}

} // namespace
