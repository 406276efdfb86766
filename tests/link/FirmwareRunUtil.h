#pragma once
// The fixture of the firmware update tests over the fake HID backend: the
// link runtime fixture with firmware timings scaled down, a recording UI hook
// for the update's texts and bar, update files in a temporary folder, and the
// update started as the update dialog starts it.
#include "LinkRunUtil.h"
#include "LinkTestUtil.h"
#include "link/LinkUiHook.h"
#include "link/UpdateFile.h"
#include "sim/SimFirmware.h"
#include "sim/UpdateFiles.h"

#include <QTemporaryDir>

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

class FirmwareRunTest : public linkrun::LinkRunTest
{
protected:
    void SetUp() override
    {
        LinkRunTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        timings = FirmwareTimings();
        MakeController(timings);
        SetLinkUiHook(&hook);
    }

    void TearDown() override
    {
        link->StopLink(1);
        SetLinkUiHook(nullptr);
        LinkRunTest::TearDown();
    }

    // A fresh controller with these timings (no link may run).
    void Rebuild(const LinkTimings& t)
    {
        timings = t;
        MakeController(t);
    }

    // Writes the update file and loads it; the load's result.
    BOOL LoadFile(const Bytes& bytes)
    {
        file = bytes;
        const QString path = dir.filePath(QStringLiteral("update.bin"));
        EXPECT_TRUE(qxsim::WriteFile(path, bytes));
        g_strUpdateFile = path;
        return link->LoadUpdateFile(1);
    }

    // Starts the update over USB as the update dialog does once the file is
    // loaded: link type, a fresh start for the bar and the texts, the update
    // link to this path. Whether it opened.
    bool StartUsbUpdate(const QString& path = linkrun::kPath1)
    {
        link->CloseLink();
        g_nLinkType = kLinkUsb;
        link->PrepareUpdate();
        return link->ConnectUsbForUpdate(path) == 1;
    }

    // Waits (running the view's messages) until the update has ended, well
    // or not.
    bool WaitForEnd(int ms = 30000)
    {
        return WaitUntil([&] { return view.Count(WM_UPDATE_DONE) + view.Count(WM_LINK_LOST) > 0 && !link->HasIoThread(); },
                         ms);
    }

    std::vector<std::string> Violations()
    {
        return fake->WithSim([&](qxsim::SimDevice& sim) { return sim.FirmwareViolations(std::span<const BYTE>(file)); });
    }

    // The update frames the device received, by code.
    int FramesOf(int code) const
    {
        const auto frames = fake->Frames();
        return int(std::count_if(frames.begin(), frames.end(),
                                 [&](const auto& f) { return qxsim::IsUpdateFrame(f.request, code); }));
    }

    void ExpectBoxes(const std::vector<std::pair<QString, int>>& expected)
    {
        const auto boxes = TakeBoxes();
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

} // namespace fwrun
