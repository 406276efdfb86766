// Device discovery, the device marks, arrival and removal, the connect
// command.
#include "LinkRunUtil.h"
#include "link/DeviceEndpoint.h"
#include "platform/hw/DeviceArrivalSource.h"

#include <sys/wait.h>
#include <unistd.h>

using namespace linkrun;

namespace {

// Drives a link controller over a fake HID backend and checks which device path is chosen, what
// arrival, removal and failed writes do to the link, and what the connect command offers. A path
// in use is marked by a settings value under kUsbKey, named by the path and holding the owner's
// process id. The marks, the chosen path and globals such as g_nLinkType and g_bUsbRunning are
// shared by discovery, transport and lifecycle, so the tests read them to see how a step ended.
// The fixture starts with a matching device at kPath1. Losses noticed while the link runs are
// posted to the view, so their effects show once its messages are processed.
const QString kUsbKey = QString::fromLatin1(kRegKeyUsb);

// Marks hold the owner's pid as decimal text, so the comparison is made between strings.
QString OwnPid()
{
    return QString::number(::getpid());
}

class LinkDiscoveryTest : public LinkRunTest
{
protected:
    // Connects to kPath1 and waits until the device has been read whole.
    void ConnectAndRead()
    {
        // A fatal assertion here leaves just this helper; the calling test carries on after it.
        ASSERT_EQ(link->Lifecycle().ConnectUsbPath(kPath1), 1);
        ASSERT_TRUE(WaitUntil([&] { return view.Count(WM_PRESET_READ) == 1; }));
    }
    bool HandshakeAndIdentityWent()
    {
        // The size is checked first because the I/O thread may not have sent both frames yet;
        // callers repeat this inside WaitUntil. Frames after the second don't matter.
        const auto frames = fake->Frames();
        return frames.size() >= 2 && frames[0].request.wire8 == SendFrame::kHandshakeItem
               && frames[1].request.wire8 == SendFrame::kIdentityItem;
    }
};

TEST_F(LinkDiscoveryTest, ConnectSkipsPathTakenByAnotherCopy)
{
    fake->AddDevice(kPath2);
    // "0" names no owner but still counts as taken, so the search has to pass over kPath1 and
    // settle on kPath2.
    qx::Settings::WriteString(kUsbKey, kPath1, QStringLiteral("0"));
    ASSERT_EQ(link->Transport().ConnectUsb(), 1);
    EXPECT_EQ(g_nLinkType, kLinkUsb);
    EXPECT_EQ(HidPath(), kPath2);
    EXPECT_EQ(Mark(kPath2), OwnPid());
    EXPECT_EQ(Mark(kPath1), QStringLiteral("0"));
    link->Lifecycle().CloseUsbLink();
    EXPECT_FALSE(Mark(kPath2));
}

TEST_F(LinkDiscoveryTest, EnumerationWithoutDeviceSweepsMarks)
{
    fake->RemoveDevice(kPath1);
    // A device is present but has another vendor id, so the enumeration has something to look at
    // and still finds no match.
    fake->AddDevice(QStringLiteral("/dev/hidraw5"), 0x1234);
    qx::Settings::WriteString(kUsbKey, QStringLiteral("/dev/hidraw7"), QStringLiteral("0"));
    // Set beforehand so that the 0 checked below can come from nothing but the enumeration.
    g_bUsbRunning = 1;
    EXPECT_EQ(link->Discovery().EnumHidDevices(), 0);
    // The mark for /dev/hidraw7 goes although "0" would count as taken in a free-path check; the
    // key itself stays.
    EXPECT_TRUE(qx::Settings::ValueNames(kUsbKey).isEmpty());
    EXPECT_TRUE(qx::Settings::KeyExists(kUsbKey));
    EXPECT_EQ(g_bUsbRunning, 0);
    EXPECT_TRUE(HidPaths().isEmpty());
}

TEST_F(LinkDiscoveryTest, MarkOfEndedProcessIsFree)
{
    const pid_t child = ::fork();
    // _exit ends the child at once, without running the exit handlers or flushing the buffers it
    // copied from the test process.
    if (child == 0)
        ::_exit(0);
    ASSERT_GT(child, 0);
    // Reaping matters: an ended child that nobody has waited for keeps its pid, and could pass for
    // a running owner.
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);

    const struct {
        QString data;
        bool free;
    } cases[] = {
        {QString::number(child), true}, // its owner has ended
        {OwnPid(), false},              // a running owner: this process
        {QStringLiteral("0"), false},   // a mark without an owner
        {QStringLiteral("x1"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.data.toStdString());
        // Written anew in each round, since a check that finds the path free also deletes the
        // mark.
        qx::Settings::WriteString(kUsbKey, kPath1, c.data);
        EXPECT_EQ(link->Discovery().IsUsbPathFree(kPath1), c.free ? 1 : 0);
        EXPECT_EQ(Mark(kPath1).has_value(), !c.free); // a stale mark is removed
    }
}

TEST_F(LinkDiscoveryTest, DevicePathIsOneValueThatSurvivesReload)
{
    // The slashes in the path must not split it into nested keys: the whole path has to come back
    // as a single value name.
    SetHidPath(QStringLiteral("/dev/hidraw3"));
    link->Discovery().MarkUsbDeviceInUse();
    qx::Settings::ResetLocation(); // read the file again
    EXPECT_EQ(qx::Settings::ValueNames(kUsbKey), QStringList{QStringLiteral("/dev/hidraw3")});
    EXPECT_EQ(Mark(QStringLiteral("/dev/hidraw3")), OwnPid());
    link->Discovery().ForgetUsbDevice();
    EXPECT_TRUE(qx::Settings::ValueNames(kUsbKey).isEmpty());
}

// Discovery stands on its own: a backend and a handler, no link. It chooses a
// path, opens nothing, and reports arrivals and removals to its handler only.
TEST_F(LinkDiscoveryTest, DiscoveryAloneChoosesAndReports)
{
    std::vector<std::pair<bool, QString>> changes;
    UsbDiscovery discovery(*fake, 60000, [&](bool arrived, const QString& path) { changes.emplace_back(arrived, path); });
    fake->AddDevice(kPath2);
    qx::Settings::WriteString(kUsbKey, kPath1, QStringLiteral("0"));
    // kPath1 is marked as taken, so the choice falls on kPath2, while the list of found paths
    // still holds both.
    ASSERT_EQ(discovery.FindUsbDevice(), 1);
    EXPECT_EQ(HidPath(), kPath2);
    EXPECT_EQ(HidPaths(), (QStringList{kPath1, kPath2}));
    EXPECT_TRUE(discovery.IsMatchingDevice(kPath2));
    EXPECT_FALSE(discovery.IsMatchingDevice(QStringLiteral("/dev/hidraw9")));
    EXPECT_EQ(fake->Opens(), 0);

    ASSERT_TRUE(discovery.RegisterHidNotification(true));
    // One poll for each change: with the removal and the return both done before a single poll,
    // the device would be present again when the poll looked.
    fake->RemoveDevice(kPath2);
    discovery.ArrivalSource()->PollOnce();
    fake->AddDevice(kPath2);
    discovery.ArrivalSource()->PollOnce();
    const std::vector<std::pair<bool, QString>> expected = {{false, kPath2}, {true, kPath2}};
    EXPECT_EQ(changes, expected);
    EXPECT_EQ(g_nLinkType, kLinkNone); // the fixture's controller heard nothing
    EXPECT_EQ(fake->Opens(), 0);
    discovery.StopArrival();
    // The source is gone after StopArrival, so a pointer obtained from ArrivalSource() earlier
    // must not be used past that call.
    EXPECT_EQ(discovery.ArrivalSource(), nullptr);
}

TEST_F(LinkDiscoveryTest, RememberedPath)
{
    // A remembered free path that opens is used without enumerating.
    SetHidPath(kPath1);
    ASSERT_EQ(link->Transport().ConnectUsb(), 1);
    // An enumeration would have filled this list, so its being empty shows that none ran.
    EXPECT_TRUE(HidPaths().isEmpty());
    link->Lifecycle().CloseUsbLink();

    // One that has gone is replaced through a fresh enumeration.
    SetHidPath(QStringLiteral("/dev/hidraw9"));
    ASSERT_EQ(link->Transport().ConnectUsb(), 1);
    EXPECT_EQ(HidPath(), kPath1);
    EXPECT_TRUE(link->Transport().IsUsbOpen());
    link->Lifecycle().CloseUsbLink();
}

TEST_F(LinkDiscoveryTest, ReopenAttachesTheDeviceAgain)
{
    ASSERT_EQ(link->Transport().ConnectUsb(), 1);
    // A path marked by this very process counts as taken in IsUsbPathFree, so the reopen must get
    // past its own mark. Two opens against one close show that the old handle was given up and one
    // is still open.
    EXPECT_EQ(link->Transport().ReopenUsb(), 1);
    EXPECT_EQ(fake->Opens(), 2);
    EXPECT_EQ(fake->Closes(), 1);
    EXPECT_EQ(HidPath(), kPath1);
    EXPECT_EQ(Mark(kPath1), OwnPid());
    link->Lifecycle().CloseUsbLink();
}

TEST_F(LinkDiscoveryTest, ArrivalOpensOnlyOurDevice)
{
    // Each stranger differs from the expected device in one id, so vendor and release are each
    // shown to be enough for a refusal.
    const struct {
        const char* name;
        int vendor;
        int release;
    } strangers[] = {{"other vendor", 0x1234, qxsim::FakeHidBackend::kRelease}, {"release 1.00", 0x0483, 0x0100}};
    // With kPath1 left in place, a wrongly accepted arrival could connect to that device instead.
    fake->RemoveDevice(kPath1);
    for (const auto& s : strangers) {
        SCOPED_TRACE(s.name);
        fake->AddDevice(kPath2, s.vendor, qxsim::FakeHidBackend::kProduct, s.release);
        EXPECT_EQ(link->Hotplug().OnDeviceChange(true, kPath2), TRUE);
        EXPECT_EQ(fake->Opens(), 0);
        EXPECT_EQ(g_nLinkType, kLinkNone);
        EXPECT_FALSE(link->Thread().HasIoThread());
    }
}

TEST_F(LinkDiscoveryTest, ArrivalConnectsWhileClosedOnly)
{
    EXPECT_EQ(link->Hotplug().OnDeviceChange(true, kPath1), TRUE);
    EXPECT_EQ(g_nLinkType, kLinkUsb);
    EXPECT_TRUE(link->Transport().IsLinkUp());
    EXPECT_TRUE(link->Thread().HasIoThread());
    // The frames are sent by the I/O thread, so they may come some time after OnDeviceChange has
    // returned.
    EXPECT_TRUE(WaitUntil([&] { return HandshakeAndIdentityWent(); }));

    // A second matching device arrives while the link is up: the open count stays at 1 and the
    // path in use is kept.
    fake->AddDevice(kPath2);
    link->Hotplug().OnDeviceChange(true, kPath2);
    EXPECT_EQ(fake->Opens(), 1);
    EXPECT_EQ(HidPath(), kPath1);
}

TEST_F(LinkDiscoveryTest, PolledArrivalConnects)
{
    // Removed before the watch starts, so that its return is a change for the poll to report.
    fake->RemoveDevice(kPath1);
    ASSERT_TRUE(link->Discovery().RegisterHidNotification(true));
    ASSERT_TRUE(link->Discovery().ArrivalSource()->IsPolling());
    fake->AddDevice(kPath1);
    link->Discovery().ArrivalSource()->PollOnce();
    EXPECT_EQ(g_nLinkType, kLinkUsb);
    EXPECT_TRUE(WaitUntil([&] { return HandshakeAndIdentityWent(); }));
}

TEST_F(LinkDiscoveryTest, RemovalOfAnotherDeviceLeavesTheLink)
{
    ConnectAndRead();
    fake->AddDevice(kPath2);
    fake->RemoveDevice(kPath2);
    link->Hotplug().OnDeviceChange(false, kPath2);
    EXPECT_EQ(fake->Opens(), 1);
    EXPECT_EQ(fake->Closes(), 0);
    // The frame count must keep growing: that proves the link is still talking to the device,
    // which a flag left at "up" would not.
    const int frames = fake->FrameCount();
    EXPECT_TRUE(WaitUntil([&] { return fake->FrameCount() >= frames + 2; }));
    EXPECT_TRUE(link->Transport().IsLinkUp());
    EXPECT_EQ(view.Count(WM_LINK_LOST), 0u);
}

// Removal of the device in use, with the loss seen first by the removal
// notice or by the link-lost message.
class RemovalTest : public LinkDiscoveryTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(RemovalTest, ClosesWithOneBox)
{
    // WaitQuietly leaves the posted loss message undelivered, so the removal notice closes the
    // link. In the other order WaitUntil lets the view handle the loss first, and the notice meets
    // a closed link.
    const bool noticeFirst = GetParam();
    ConnectAndRead();
    fake->RemoveDevice(kPath1);
    if (noticeFirst) {
        // The reader has failed already (and posted), the view has not run yet.
        ASSERT_TRUE(WaitQuietly([] { return g_bUsbRunning == 0; }));
        link->Hotplug().OnDeviceChange(false, kPath1);
    } else {
        ASSERT_TRUE(WaitUntil([&] { return !link->Transport().IsLinkUp(); }));
        link->Hotplug().OnDeviceChange(false, kPath1);
    }
    // Delivers a loss message that may still be queued; it must not bring a second box.
    ProcessEvents();
    EXPECT_EQ(g_nLinkType, kLinkNone);
    EXPECT_FALSE(link->Thread().HasIoThread());
    EXPECT_FALSE(link->Transport().IsUsbOpen());
    EXPECT_FALSE(Mark(kPath1));
    const auto boxes = TakeBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("Connection failure!"));
    EXPECT_EQ(boxes[0].mode, 2000);
}

INSTANTIATE_TEST_SUITE_P(Order, RemovalTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "NoticeFirst" : "LinkLostFirst"; });

TEST_F(LinkDiscoveryTest, RemovalDuringFirmwareUpdateKeepsItsRules)
{
    // The command code of the queued packet decides: with 0x36 the removal clears g_bUsbRunning,
    // with 255 it stays 1. In both cases the link stays up and keeps its type, unlike an ordinary
    // removal.
    const struct {
        int code;
        int running;
    } cases[] = {{0x36, 0}, {255, 1}}; // the apply step (the device restarts), the handshake
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        SetHidPath(kPath1);
        ASSERT_EQ(link->Transport().OpenUsbDevice(), 1);
        // Without an I/O thread nothing sends or pops the packet, so it is still queued when the
        // removal is reported.
        LinkUpWithoutThread();
        auto packet = BuildSystemRead(SendFrame::kHandshakeItem, 0);
        packet->SetCommandCode(c.code);
        link->Command().AddPacket(std::move(packet));
        link->Hotplug().OnDeviceChange(false, kPath1);
        EXPECT_EQ(g_bUsbRunning, c.running);
        EXPECT_TRUE(link->Transport().IsLinkUp());
        EXPECT_EQ(g_nLinkType, kLinkUsb);
        // Emptied so that the next case's packet is again the one at the head.
        link->Command().ClearPackets();
        link->Lifecycle().CloseLink();
    }
}

TEST_F(LinkDiscoveryTest, FailedWriteIsOneLoss)
{
    SetHidPath(kPath1);
    ASSERT_EQ(link->Transport().OpenUsbDevice(), 1);
    // Queues something to send, so the write below has a packet to fail on.
    link->Sender().RequestDeviceState(0);
    fake->RemoveDevice(kPath1);
    for (int pass = 0; pass < 3; ++pass) {
        // UsbWriteReport is called with the send queue's lock held. Three failing passes must
        // still post one loss.
        qx::ScopedLock lock(g_csSendQueue);
        EXPECT_EQ(link->Transport().UsbWriteReport(), 0);
    }
    EXPECT_EQ(g_bUsbRunning, 0);
    // With no controller the view doesn't pass the message on, so the link isn't closed before
    // CloseUsbLink below.
    view.controller = nullptr; // only count
    ProcessEvents();
    EXPECT_EQ(view.Count(WM_LINK_LOST), 1u);
    link->Lifecycle().CloseUsbLink();
}

TEST_F(LinkDiscoveryTest, FirstConnectAlwaysStartsTheWatch)
{
    // No device at start-up: nothing is said, the watch looks for the module.
    fake->RemoveDevice(kPath1);
    link->Lifecycle().OnFirstConnect();
    EXPECT_EQ(g_nLinkType, kLinkNone);
    EXPECT_FALSE(link->Thread().HasIoThread());
    EXPECT_TRUE(TakeBoxes().empty());
    EXPECT_EQ(net.startWatch, 1);

    fake->AddDevice(kPath1);
    link->Lifecycle().OnFirstConnect();
    EXPECT_EQ(g_nLinkType, kLinkUsb);
    EXPECT_TRUE(link->Thread().HasIoThread());
    // The watch is started on the successful connect too, so the count goes from 1 to 2.
    EXPECT_EQ(net.startWatch, 2);
}

// ---- The connect command ----

TEST_F(LinkDiscoveryTest, ConnectCommandChoosesByWhatIsThere)
{
    using Entries = std::vector<LinkUi::MenuEntry>;
    SetDeviceEndpoint({QStringLiteral("127.0.0.1"), 8899});

    // One free device, module not reachable: connects at once.
    link->Connect().OnConnectMenu();
    EXPECT_EQ(ui.Calls("ShowConnectPopup"), 0);
    EXPECT_TRUE(link->Transport().IsLinkUp());
    link->Connect().OnConnectMenu(); // the toggle disconnects
    EXPECT_FALSE(link->Transport().IsLinkUp());
    EXPECT_EQ(g_nLinkType, kLinkNone);

    // Reachable: the popup offers USB and WIFI.
    net.reachable = true;
    link->Connect().OnConnectMenu();
    ASSERT_EQ(ui.popups.size(), 1u);
    // No answer has been set for the popup yet, so it is shown and nothing connects.
    EXPECT_EQ(ui.popups[0], (Entries{{732, "USB"}, {733, "WIFI"}}));

    // Two devices: numbered entries and the module's address.
    fake->AddDevice(kPath2);
    link->Connect().OnConnectMenu();
    ASSERT_EQ(ui.popups.size(), 2u);
    // USB entries are numbered from 6600 in list order: 6600 is kPath1 and 6601 is kPath2, the one
    // chosen below. The WIFI entry keeps its id 733 but now shows the endpoint's address.
    EXPECT_EQ(ui.popups[1], (Entries{{6600, "USB1"}, {6601, "USB2"}, {733, "127.0.0.1"}}));
    EXPECT_FALSE(link->Transport().IsLinkUp());

    // Choosing an entry connects to its path.
    ui.popupAnswer = 6601;
    link->Connect().OnConnectMenu();
    EXPECT_EQ(HidPath(), kPath2);
    EXPECT_TRUE(link->Transport().IsLinkUp());
    link->Lifecycle().CloseLink();

    // An entry beyond the list does nothing.
    link->Connect().OnConnectCommand(6600 + 5);
    // 6605 would be index 5 in a list of two paths.
    EXPECT_FALSE(link->Transport().IsLinkUp());
}

TEST_F(LinkDiscoveryTest, NothingToConnectTo)
{
    fake->RemoveDevice(kPath1);
    link->Connect().OnConnectMenu();
    auto boxes = TakeBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    // With no device and no reachable module nothing is attempted, so the text differs from that
    // of a failed attempt.
    EXPECT_EQ(boxes[0].text, QStringLiteral("No connection can be opened"));
    EXPECT_EQ(boxes[0].mode, 2000);

    // The module reachable: the TCP link is tried (and fails here, with the
    // WiFi message).
    net.reachable = true;
    net.subnet = true;
    link->Connect().OnConnectMenu();
    // The subnet is asked about once and a single connect is tried; its failure must leave no link
    // type behind.
    EXPECT_EQ(net.subnetCalls, 1);
    EXPECT_EQ(net.connects, 1);
    EXPECT_EQ(g_nLinkType, kLinkNone);
    boxes = TakeBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("Connection failure!"));
    EXPECT_EQ(boxes[0].mode, 2000);
}

TEST_F(LinkDiscoveryTest, FailedUsbCommandLeavesNoLinkType)
{
    fake->RemoveDevice(kPath1);
    // The command is given directly, without the menu's look at what is there, so the USB attempt
    // is really made and reports its own failure.
    link->Connect().OnConnectCommand(kCmdConnectUsb);
    EXPECT_EQ(g_nLinkType, kLinkNone);
    EXPECT_FALSE(link->Transport().IsLinkUp());
    const auto boxes = TakeBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("Connection failure!"));
    EXPECT_EQ(boxes[0].mode, 2000);
}

} // namespace
