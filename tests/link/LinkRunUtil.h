#pragma once
// The fixture of the link runtime tests: a link controller on the fake HID
// backend (one device, /dev/hidraw1, by default) with the simulated device
// behind it, scaled-down timings, the recording LinkUi and NetSide and the
// view stand-in. Every test ends with StopLink (1) and no I/O thread left.
#include "harness/QxTest.h"
#include "link/DeviceEndpoint.h"
#include "link/PendingQueue.h"
#include "link/LinkController.h"
#include "link/LinkRuntime.h"
#include "linkui/notices/LinkNoticeBox.h"
#include "model/DeviceData.h"
#include "model/ModelLock.h"
#include "model/PresetImage.h"
#include "model/PresetStore.h"
#include "model/SharedGlobals.h"
#include "model/SystemItems.h"
#include "model/state/ModelState.h"
#include "model/wire/LinkGlobals.h"
#include "model/wire/SendFrame.h"
#include "platform/Settings.h"
#include "sim/FakeHidBackend.h"
#include "sim/LinkStandIns.h"

#include <algorithm>
#include <chrono>
#include <cstring>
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

// The longest the user-interface side waits for g_csSendQueue when it takes
// it every 10 ms for `span` (handling no messages meanwhile), as an editor
// does to queue a packet.
inline std::chrono::milliseconds LongestSendLockWait(std::chrono::milliseconds span)
{
    using Clock = std::chrono::steady_clock;
    Clock::duration longest{};
    for (const auto end = Clock::now() + span; Clock::now() < end;) {
        const auto asked = Clock::now();
        g_csSendQueue.Lock();
        longest = std::max(longest, Clock::now() - asked);
        g_csSendQueue.Unlock();
        qx::Sleep(10);
    }
    return std::chrono::duration_cast<std::chrono::milliseconds>(longest);
}

// The stored preset names of FillDevice (the device keeps 13 characters).
inline const char* const kStoredNames[6] = {"Rock", "Jazz 2", "A very long name", "Night drive", "Classic",
                                            "Bass boost 13x"};

// A device whose state differs from the model's defaults everywhere a state
// read looks: stored names, the current preset "Custom" with patterned
// records, system items.
inline void FillDevice(qxsim::SimDevice& sim)
{
    for (int p = 0; p < 6; ++p) {
        std::memset(sim.stored[std::size_t(p)].bytes, 0, PresetImage::kNameSize);
        std::memcpy(sim.stored[std::size_t(p)].bytes, kStoredNames[p], std::strlen(kStoredNames[p]));
    }
    std::memset(sim.current.bytes, 0, PresetImage::kNameSize);
    std::memcpy(sim.current.bytes, "Custom", 6);
    for (int i = PresetImage::kInputOffset; i < PresetImage::kSize; ++i)
        sim.current.bytes[i] = BYTE(i * 13 + 7);
    sim.item2 = {2, 1, 3, 0, 4, 0, 0, 2};
    sim.item5 = {0x50, 0, 1, 7, 0, 2, 1, 7};
    sim.item6 = {24, 21, 18, 15, 11, 7, 5, 1};
    sim.item52 = 0;
}

// The 27 requests of a connect, in order: handshake, identity, the six
// stored names, system items 0, 52, 2, 5, 6, the six inputs and eight outputs.
inline void ExpectStateReadRequests(const std::vector<qxsim::SimRequest>& requests)
{
    const std::vector<qxsim::SimRequest> expected = qxsim::StateReadRequests();
    ASSERT_EQ(requests.size(), expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k)
        EXPECT_TRUE(qxsim::SameRequestHeader(requests[k], expected[k])) << k;
}

// After a state read from a FillDevice device: the model holds its records,
// names and system items.
inline void ExpectModelHolds(const qxsim::SimDevice& sim)
{
    ModelLock lock;
    EXPECT_EQ(0, std::memcmp(g_CurPresetImage.bytes + PresetImage::kInputOffset,
                             sim.current.bytes + PresetImage::kInputOffset,
                             PresetImage::kSize - PresetImage::kInputOffset));
    EXPECT_EQ(0, std::memcmp(g_CurPresetImage.bytes, "Custom\0\0", 8));
    for (int p = 0; p < 6; ++p) {
        SCOPED_TRACE(kStoredNames[p]);
        BYTE name[PresetImage::kNameSize] = {};
        std::memcpy(name, kStoredNames[p], std::min<std::size_t>(std::strlen(kStoredNames[p]), 13));
        EXPECT_EQ(0, std::memcmp(g_StoredPresets[p].bytes, name, PresetImage::kNameSize));
    }
    EXPECT_TRUE(std::equal(g_bySysItem2.begin(), g_bySysItem2.end(), sim.item2.begin()));
    EXPECT_TRUE(std::equal(g_bySysItem5.begin(), g_bySysItem5.end(), sim.item5.begin()));
    EXPECT_TRUE(std::equal(g_byOutputMap.begin(), g_byOutputMap.end(), sim.item6.begin()));
}

// The band write the edit tests make: band 5 of output 2.
inline bool IsBandWrite(const qxsim::SimRequest& r)
{
    return r.command == SendFrame::kWrite && r.cls == SendFrame::kClassOutput && r.wire8 == 2 && r.wire9 == 5;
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
        ASSERT_TRUE(ApplyDeviceOverride()); // the module is on the loopback, never the factory address
        fake = std::make_unique<qxsim::FakeHidBackend>();
        fake->AddDevice(kPath1);
        data = std::make_unique<DeviceData>();
        SetNotifyWindow(&view);
        ui.noticeSink = ShowLinkNotice; // the boxes the program shows
        MakeController(TestTimings());
    }

    void TearDown() override
    {
        link->Lifecycle().StopLink(1);
        EXPECT_FALSE(link->Thread().HasIoThread());
        EXPECT_EQ(ui.offUiThread, 0) << "the link calls LinkUi on the user-interface thread only";
        view.controller = nullptr;
        link.reset();
        SetNotifyWindow(nullptr);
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
        PendingQueue& cmd = link->Command();
        while (const SendData* head = cmd.GetHeadPacket()) {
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
        link->Transport().SetLinkUp(1);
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
    std::unique_ptr<DeviceData> data;
    qxsim::RecordingLinkUi ui;
    qxsim::RecordingNetSide net;
    qxsim::ViewStandIn view;
    std::unique_ptr<LinkController> link;
};

} // namespace linkrun
