#pragma once
// The fixtures of the firmware update tests: over the fake HID backend
// (FirmwareRunTest, on the link runtime fixture) and over TCP to the
// simulated device on the loopback (FirmwareNetTest, on the WiFi fixture),
// with firmware timings scaled down, a recording UI hook for the update's
// texts and bar, update files in a temporary folder, and the update started
// as the update dialog starts it.
#include "LinkRunUtil.h"
#include "LinkTestUtil.h"
#include "NetRunUtil.h"
#include "link/DeviceEndpoint.h"
#include "link/LinkUiHook.h"
#include "link/UpdateFile.h"
#include "sim/SimFirmware.h"
#include "sim/UpdateFiles.h"

#include <QTemporaryDir>
#include <type_traits>

namespace fwrun {

using linkrun::Bytes;

inline const QString kBeginsEn = QStringLiteral("Firmware update begins Do not interrupt");
inline const QString kProgrammingEn = QStringLiteral("Programming Do not interrupt");
inline const QString kDoneEn = QStringLiteral("Update successfully");
inline const QString kFailedEn = QStringLiteral("The firmware update failed");

// Every firmware wait short; the reply budgets long enough never to run out
// by accident (tests that wait for one to run out shorten it).
inline LinkTimings FirmwareTimings()
{
    LinkTimings t = linkrun::TestTimings();
    t.fwUsbHandshake = 30;
    t.fwUsbHandshakeGap = 1;
    t.fwNetHandshake = 30;
    t.fwNetHandshakeGap = 0;
    t.fwApplyPause = 30;
    t.fwUsbBudget = {4000, 4000, 4000, 4000, 4000, 4000};
    t.fwNetBudget = {4000, 4000, 4000, 4000, 4000, 4000};
    t.fwNetReconnectPause = 5;
    t.fwNetSendRetryPause = 5;
    t.fwNoPacket = 5;
    t.fwNotReachable = 5;
    t.fwTimeoutSleep = 1;
    t.updatePoll = 10;
    t.serialWaitFirmware = 300;
    t.serialWaitEnd = 200;
    t.serialWaitNormal = 100;
    t.serialApplyPause = 100;
    t.serialWriteGap = 1;
    return t;
}

// A code of an update frame, as the device matches requests.
inline qxsim::SimFault::Match Code(int code)
{
    return [code](const qxsim::SimRequest& r) { return qxsim::IsUpdateFrame(r, code); };
}

// The n-th request of this code (1, 2, ...) and no other; a request seen
// again (a resend) counts again.
inline qxsim::SimFault::Match NthOf(int code, int n)
{
    auto seen = std::make_shared<int>(0);
    return [code, n, seen](const qxsim::SimRequest& r) { return qxsim::IsUpdateFrame(r, code) && ++*seen == n; };
}

// The address of a DSP data frame.
inline std::uint32_t DspAddress(const qxsim::SimRequest& r)
{
    return r.payload.size() < 4 ? 0 : r.payload[0] | r.payload[1] << 8 | r.payload[2] << 16 | std::uint32_t(r.payload[3]) << 24;
}

// DSP data frame k (0, 1, ...), however often it is sent.
inline qxsim::SimFault::Match DspFrame(int k)
{
    return [k](const qxsim::SimRequest& r) { return qxsim::IsUpdateFrame(r, 0x3B) && DspAddress(r) == 44u * k; };
}

template <typename Base>
class FirmwareFixture : public Base
{
protected:
    static constexpr bool kNet = std::is_base_of_v<netrun::NetRunTest, Base>;

    void SetUp() override
    {
        Base::SetUp();
        ASSERT_TRUE(dir.isValid());
        Rebuild(FirmwareTimings());
        SetLinkUiHook(&hook);
    }

    void TearDown() override
    {
        this->link->Lifecycle().StopLink(1);
        SetLinkUiHook(nullptr);
        Base::TearDown();
    }

    // A fresh controller (and client) with these timings (no link may run).
    void Rebuild(const LinkTimings& t)
    {
        timings = t;
        if constexpr (kNet)
            this->Build(t);
        else
            this->MakeController(t);
    }

    // Writes the update file and loads it; the load's result.
    BOOL LoadFile(const Bytes& bytes)
    {
        file = bytes;
        const QString path = dir.filePath(QStringLiteral("update.bin"));
        EXPECT_TRUE(qxsim::WriteFile(path, bytes));
        g_strUpdateFile = path;
        return this->link->Update().LoadUpdateFile(1);
    }

    // Starts the update as the update dialog does once the file is loaded:
    // link type, a fresh start for the bar and the texts, the update link
    // (over USB to this path). Whether it opened.
    bool StartUpdate(const QString& path = linkrun::kPath1)
    {
        this->link->Lifecycle().CloseLink();
        g_nLinkType = kNet ? kLinkNet : kLinkUsb;
        this->link->Update().PrepareUpdate();
        if constexpr (kNet) {
            this->socket->SetReachable(true);
            return this->link->Update().ConnectNetForUpdate() == 1;
        } else {
            return this->link->Update().ConnectUsbForUpdate(path) == 1;
        }
    }

    // Waits (running the view's messages) until the update has ended, well
    // or not.
    bool WaitForEnd(int ms = 60000)
    {
        return this->WaitUntil(
            [&] {
                return this->view.Count(WM_UPDATE_DONE) + this->view.Count(WM_LINK_LOST) > 0
                       && !this->link->Thread().HasIoThread();
            },
            ms);
    }

    std::vector<std::string> Violations()
    {
        auto check = [&](qxsim::SimDevice& sim) { return sim.FirmwareViolations(std::span<const BYTE>(file)); };
        if constexpr (kNet)
            return this->server->WithSim(check);
        else
            return this->fake->WithSim(check);
    }

    void ClearDevice()
    {
        auto clear = [](qxsim::SimDevice& sim) {
            sim.firmware.Clear();
            sim.ClearFaults();
        };
        if constexpr (kNet) {
            this->server->WithSim(clear);
            this->server->ClearLog();
        } else {
            this->fake->WithSim(clear);
            this->fake->ClearFrames();
        }
    }

    // The update frames the device received, by code.
    int FramesOf(int code) const
    {
        if constexpr (kNet) {
            const auto log = this->server->Log();
            return int(std::count_if(log.begin(), log.end(),
                                     [&](const auto& s) { return qxsim::IsUpdateFrame(s.request, code); }));
        } else {
            const auto frames = this->fake->Frames();
            return int(std::count_if(frames.begin(), frames.end(),
                                     [&](const auto& f) { return qxsim::IsUpdateFrame(f.request, code); }));
        }
    }

    // Starts an update of the DSP-only file with these timings and the
    // device's fault, waits until reached() holds, and stops the link well
    // into the wait that the timings made long: StopLink returns (a hang
    // check, not a timing assertion) and nothing is posted or shown.
    void ExpectPromptStop(const LinkTimings& t, const std::function<void()>& fault, const std::function<bool()>& reached)
    {
        this->view.Take();
        ClearDevice();
        Rebuild(t);
        if (fault)
            fault();
        ASSERT_EQ(LoadFile(qxsim::DspOnlyFile()), 1);
        ASSERT_TRUE(StartUpdate());
        ASSERT_TRUE(this->WaitQuietly(reached));
        qx::Sleep(20); // well into the wait
        const auto start = std::chrono::steady_clock::now();
        this->link->Lifecycle().StopLink(1);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
        this->ProcessEvents();
        EXPECT_TRUE(this->view.messages.empty()) << ::testing::PrintToString(this->view.messages);
        if constexpr (kNet) {
            this->link->Lifecycle().CloseNetLink();
            this->socket->StopWatch(FALSE);
        } else {
            this->link->Lifecycle().CloseUsbLink();
        }
        g_bFirmwareMode = 0;
        EXPECT_TRUE(this->TakeBoxes().empty());
    }

    void ExpectBoxes(const std::vector<std::pair<QString, int>>& expected)
    {
        const auto boxes = this->TakeBoxes();
        ASSERT_EQ(boxes.size(), expected.size());
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(boxes[i].text, expected[i].first);
            EXPECT_EQ(boxes[i].mode, expected[i].second);
        }
    }

    LinkTimings timings;
    QTemporaryDir dir;
    Bytes file;
    // Read once the update's thread has ended.
    linktest::HookRecorder hook;
};

using FirmwareRunTest = FirmwareFixture<linkrun::LinkRunTest>;
using FirmwareNetTest = FirmwareFixture<netrun::NetRunTest>;

} // namespace fwrun
