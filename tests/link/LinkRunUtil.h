#pragma once
// The fixture of the link runtime tests: a link controller on the fake HID
// backend (one device, /dev/hidraw1, by default) with the simulated device
// behind it, scaled-down timings, the recording LinkUi and NetSide and the
// view stand-in. Every test ends with StopLink (1) and no I/O thread left.
#include "harness/QxTest.h"
#include "link/KTVCommand.h"
#include "link/LinkController.h"
#include "link/LinkGlobals.h"
#include "link/LinkRuntime.h"
#include "link/SendFrame.h"
#include "model/DataDefine.h"
#include "model/KTV_Data.h"
#include "platform/Settings.h"
#include "sim/FakeHidBackend.h"
#include "sim/LinkStandIns.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace linkrun {

using Bytes = std::vector<BYTE>;

inline const QString kPath1 = QStringLiteral("/dev/hidraw1");
inline const QString kPath2 = QStringLiteral("/dev/hidraw2");

// Every wait short; the reply waits long enough never to fire by accident.
inline LinkTimings TestTimings()
{
    return qxsim::ScaledTimings();
}

// A queued packet as the tests read it.
struct Packet {
    Bytes frame;
    int batch = 0;
    int sequence = 0;
    int lastRead = 0;
    int lastWrite = 0;
    int longWait = 0;

    BYTE Byte(int i) const { return frame.at(std::size_t(i)); }
    int Class() const { return frame.at(SendFrame::kClass); }
    int Preset() const { return frame.at(SendFrame::kPreset); }
    int Channel() const { return frame.at(SendFrame::kChannel); }
    bool IsWrite() const { return frame.at(SendFrame::kCommand) == SendFrame::kWrite; }
    // A write of system item `item`.
    bool IsSystemWrite(int item) const
    {
        return IsWrite() && Class() == SendFrame::kClassSystem && Channel() == item;
    }
};

class LinkRunTest : public QxTest
{
protected:
    void SetUp() override
    {
        QxTest::SetUp();
        // A modal box while the lock is held can run a handler that joins the
        // I/O thread waiting for that lock.
        ForbidBoxesWhen([] { return g_csSendQueue.HeldByCurrentThread(); }, QStringLiteral("holding g_csSendQueue"));
        ResetLinkGlobals();
        ResetLinkRuntime();
        g_bChinese = 0;
        fake = std::make_unique<qxsim::FakeHidBackend>();
        fake->AddDevice(kPath1);
        data = std::make_unique<CKTV_Data>();
        g_pNotifyView = &view;
        MakeController(TestTimings());
    }

    void TearDown() override
    {
        link->StopLink(1);
        EXPECT_FALSE(link->HasIoThread());
        view.controller = nullptr;
        link.reset();
        g_pNotifyView = nullptr;
        QxTest::TearDown();
    }

    // A fresh controller with other timings (none may run yet).
    void MakeController(const LinkTimings& timings)
    {
        view.controller = nullptr;
        link.reset();
        link = std::make_unique<LinkController>(*data, &view, *fake, ui, net, timings);
        view.controller = link.get();
    }

    // Waits until done() holds, running posted messages meanwhile (WaitUntil)
    // or not (WaitQuietly: the view must not see them yet). False after ms:
    // a hang guard, never a timing check.
    static bool WaitUntil(const std::function<bool()>& done, int ms = 10000) { return WaitFor(done, true, ms); }
    static bool WaitQuietly(const std::function<bool()>& done, int ms = 10000) { return WaitFor(done, false, ms); }

    // Empties the queue (no thread may run) and returns what it held.
    std::vector<Packet> TakeQueue()
    {
        std::vector<Packet> packets;
        CKTVCommand& cmd = link->Command();
        while (const CSendData* head = cmd.GetHeadPacket()) {
            const auto frame = head->Frame();
            packets.push_back({Bytes(frame.begin(), frame.end()), head->GetBatch(), head->GetSequence(),
                               head->GetLastPacket(), head->GetLastWrite(), head->GetLongWait()});
            cmd.PopPacket();
        }
        return packets;
    }

    // The link up without a thread, as the send operations need it.
    void LinkUpWithoutThread()
    {
        link->m_bLinkUp = 1;
        g_nLinkType = kLinkUsb;
    }

    // The frames the device received, status polls left out.
    std::vector<qxsim::SimRequest> RequestsBesidesPolls() const
    {
        std::vector<qxsim::SimRequest> requests;
        for (const auto& frame : fake->Frames()) {
            if (!qxsim::IsStatusPoll(frame.request))
                requests.push_back(frame.request);
        }
        return requests;
    }

    static std::optional<QString> Mark(const QString& path)
    {
        return qx::Settings::ReadString(QString::fromLatin1(kRegKeyUsb), path);
    }

    std::unique_ptr<qxsim::FakeHidBackend> fake;
    std::unique_ptr<CKTV_Data> data;
    qxsim::RecordingLinkUi ui;
    qxsim::RecordingNetSide net;
    qxsim::ViewStandIn view;
    std::unique_ptr<LinkController> link;
};

} // namespace linkrun
