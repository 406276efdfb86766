// What the lifecycle and the send operations queue, read from the queue with
// no thread running.
#include "LinkRunUtil.h"
#include "LinkTestUtil.h"
#include "link/DeviceEndpoint.h"
#include "link/LinkRuntime.h"
#include "linkui/notices/LinkTexts.h"
#include "model/ChangeMark.h"
#include "model/CurveTables.h"
#include "model/ModelLock.h"
#include "model/OutputGroups.h"
#include "model/ScreenState.h"
#include "model/state/ModelState.h"
#include "model/state/WireState.h"

#include <cstring>

using namespace linkrun;
using linktest::Hex;

namespace {

// The tests run a lifecycle step or a send operation with no I/O thread, then drain the queue with
// TakeQueue and check packet order, headers and numbering along with the globals and the recorded
// UI calls. A link comes about in one of two ways: LinkUpWithoutThread only sets the link state,
// while ConnectUsbPath followed by StopLink(0) opens the fake device and then ends the thread with
// the link still up. TakeQueue empties the queue, so a second take in the same test sees only what
// was queued in between.
class LinkQueueTest : public LinkRunTest
{
protected:
    void SetDeviceId(const char* id)
    {
        // Clearing first keeps the tail of an earlier, longer id from surviving behind a shorter
        // one. The copy stops at the size of the buffer, so an id that fills it has no terminator.
        std::memset(g_byDeviceId, 0, sizeof g_byDeviceId);
        std::memcpy(g_byDeviceId, id, std::min(std::strlen(id), sizeof g_byDeviceId));
    }
    // Checks a run of a counted transfer: batch, numbered from `first`.
    static void ExpectNumbered(const std::vector<Packet>& packets, std::size_t from, std::size_t count, int first)
    {
        // With from = 1, count = 14 and first = 0, packets[1] must carry sequence 0 and
        // packets[14] sequence 13. at() throws if the queue is shorter than expected.
        for (std::size_t k = 0; k < count; ++k) {
            SCOPED_TRACE(from + k);
            EXPECT_EQ(packets.at(from + k).batch, 1);
            EXPECT_EQ(packets.at(from + k).sequence, first + int(k));
        }
    }
    // The pointer to member lets one function count lastRead or lastWrite. Callers pair a count of
    // 1 with a check of one position, which proves that no other packet carries the mark.
    static int CountFlag(const std::vector<Packet>& packets, int Packet::*flag)
    {
        return int(std::count_if(packets.begin(), packets.end(), [&](const Packet& p) { return p.*flag != 0; }));
    }
};

TEST_F(LinkQueueTest, HandshakeAndIdentityReads)
{
    {
        qx::ScopedLock lock(g_csSendQueue);
        link->Sender().RequestDeviceState(0);
    }
    EXPECT_EQ(g_bHandshakePending, 1);
    const auto packets = TakeQueue();
    ASSERT_EQ(packets.size(), 2u);
    // "00x8" stands for eight zero bytes, which makes the frame 24 bytes long. In both frames here
    // the byte before the closing AA is the low byte of the sum from EE on: 0x26E gives 6E in this
    // one and 0x1A6 gives A6 in the next, so a changed header byte changes it too.
    EXPECT_EQ(packets[0].frame, Hex("71 71 71 EE A2 01 00 09 CC 00 00 00 08 00 00x8 6E AA"));
    EXPECT_EQ(packets[1].frame, Hex("71 71 71 EE A2 01 00 09 04 00 00 00 08 00 00x8 A6 AA"));
    // Neither packet belongs to a counted transfer, whose packets carry batch 1.
    EXPECT_EQ(packets[0].batch + packets[1].batch, 0);
}

TEST_F(LinkQueueTest, IdentifiedDeviceIsReadWhole)
{
    // The link has to be up before OnDeviceId runs, because with the link down the notice is
    // ignored and nothing is queued.
    LinkUpWithoutThread();
    SetDeviceId("MPQZ-VI1.00");
    link->Lifecycle().OnDeviceId();

    const auto packets = TakeQueue();
    // 25 is six stored names, five system items, six inputs and eight outputs.
    ASSERT_EQ(packets.size(), 25u);
    for (int p = 1; p <= 6; ++p) {
        EXPECT_EQ(packets[std::size_t(p - 1)].Preset(), p);
        EXPECT_EQ(packets[std::size_t(p - 1)].Channel(), 0);
    }
    const int items[] = {0, 52, 2, 5, 6};
    for (std::size_t k = 0; k < 5; ++k) {
        EXPECT_EQ(packets[6 + k].Class(), SendFrame::kClassSystem);
        EXPECT_EQ(packets[6 + k].Channel(), items[k]);
        EXPECT_EQ(packets[6 + k].Preset(), 0);
    }
    // Inputs 0 to 5 are packets 11 to 16 and outputs 0 to 7 are packets 17 to 24; k = 13 is packet
    // 24, channel 7.
    for (std::size_t k = 0; k < 14; ++k) {
        const Packet& read = packets[11 + k];
        EXPECT_EQ(read.Class(), k < 6 ? SendFrame::kClassMusic : SendFrame::kClassOutput);
        EXPECT_EQ(read.Channel(), int(k < 6 ? k : k - 6));
        EXPECT_EQ(read.Preset(), 0);
        EXPECT_EQ(read.Byte(SendFrame::kItem), 0x77);
    }
    // The numbering runs on through all the groups and does not restart for the system items or
    // the channels.
    ExpectNumbered(packets, 0, 25, 0);
    EXPECT_EQ(CountFlag(packets, &Packet::lastRead), 1);
    EXPECT_EQ(packets.back().lastRead, 1);
    EXPECT_EQ(g_nChangeMark, 1);
    EXPECT_EQ(g_bLongCommand, 1);
    // The upper bound is the last sequence number, not the packet count: 25 packets give 24.
    EXPECT_EQ(ui.progressUpper, 24);
    EXPECT_EQ(ui.transferPos, 0);
    EXPECT_EQ(ui.showProgress, std::vector<int>{0});
}

TEST_F(LinkQueueTest, OtherVersionClosesWithItsMessage)
{
    // The digit after "VI" decides: 2 gets the text for a newer device and 0 the text for an older
    // one, while 1 is accepted in the test above. The device with 2 appears twice because both
    // text and mode also depend on g_bChinese.
    const struct {
        const char* id;
        int chinese;
        const char* text;
        int mode;
    } cases[] = {
        {"MPQZ-VI2.00", 0,
         " If software version is lower than the device version, only the software at version, PPQZ-MV2.01 to "
         "PPQZ-MV2.99, can be connected with this device.",
         -5},
        {"MPQZ-VI0.50", 0,
         " If device version is lower than the software version, only the device at version, MPQZ-MV1.01 to "
         "MPQZ-MV1.99, can be connected with this software.",
         -5},
        {"MPQZ-VI2.00", 1,
         "PC软件版本比设备版本号低，只有版本号为“PPQZ-MV2.01到PPQZ-MV2.99”之间的PC软件才能和该版本的设备连接。", -4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        g_bChinese = c.chinese;
        // Each round connects afresh, since the case before it ended with the link closed.
        ASSERT_EQ(link->Lifecycle().ConnectUsbPath(kPath1), 1);
        link->Lifecycle().StopLink(0); // the queue is read here, not by the thread
        // The id is written only after the thread has ended, so no exchange can touch the buffer
        // meanwhile. StopLink(0) left the link up, which OnDeviceId needs in order to act.
        SetDeviceId(c.id);
        link->Lifecycle().OnDeviceId();
        EXPECT_FALSE(link->Transport().IsLinkUp());
        EXPECT_EQ(g_nLinkType, kLinkNone);
        EXPECT_EQ(link->Command().GetPacketCount(), 0);
        // A closed link leaves the id filled with spaces, whereas ResetGlobalData leaves zeros, so
        // a test for a zero byte would not recognise this state.
        EXPECT_TRUE(std::all_of(std::begin(g_byDeviceId), std::end(g_byDeviceId), [](BYTE b) { return b == 0x20; }));
        const auto boxes = TakeBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, QString::fromUtf8(c.text));
        EXPECT_EQ(boxes[0].mode, c.mode);
    }
}

TEST_F(LinkQueueTest, OtherFamilyClosesSilently)
{
    // The first id differs in its leading letters; the second has the right letters but no digit
    // where the version is expected. Neither counts as a version mismatch, so no message appears.
    for (const char* id : {"ABCD-VI1.00", "MPQZ-VIX.00"}) {
        SCOPED_TRACE(id);
        ASSERT_EQ(link->Lifecycle().ConnectUsbPath(kPath1), 1);
        link->Lifecycle().StopLink(0);
        SetDeviceId(id);
        link->Lifecycle().OnDeviceId();
        EXPECT_FALSE(link->Transport().IsLinkUp());
        EXPECT_EQ(link->Command().GetPacketCount(), 0);
        EXPECT_EQ(g_byDeviceId[0], 0x20);
        EXPECT_TRUE(TakeBoxes().empty());
    }
}

TEST_F(LinkQueueTest, LateIdentityNoticeIsIgnored)
{
    // The link closed before the view got to the notice.
    for (const char* id : {"MPQZ-VI1.00", "MPQZ-VI2.00"}) {
        SCOPED_TRACE(id);
        // Nothing in this test brings the link up. The first id would otherwise queue 25 reads and
        // the second would show a message box, so together they cover both outcomes of the
        // identity check.
        SetDeviceId(id);
        link->Lifecycle().OnDeviceId();
        EXPECT_EQ(link->Command().GetPacketCount(), 0);
        EXPECT_EQ(g_nChangeMark, 0);
        EXPECT_EQ(g_bLongCommand, 0);
        EXPECT_TRUE(TakeBoxes().empty());
    }
}

TEST_F(LinkQueueTest, ConnectDropsWhatWasPending)
{
    // The flags are set as if an earlier link had left them; a connect must start with all three
    // at 0.
    g_bChangeSent = 1;
    g_bPresetNamePending = 1;
    g_bSysItem5Pending = 1;
    ASSERT_EQ(link->Lifecycle().ConnectUsbPath(kPath1), 1);
    EXPECT_EQ(g_bChangeSent, 0);
    EXPECT_EQ(g_bPresetNamePending, 0);
    EXPECT_EQ(g_bSysItem5Pending, 0);
    // Ending the thread first means the counter is read with nothing else running that could
    // change it.
    link->Lifecycle().StopLink(0);
    EXPECT_EQ(link->Sender().TransferSeq(), 0);
}

TEST_F(LinkQueueTest, ModuleResetOverWifiClosesWithoutReconnecting)
{
    g_nLinkType = kLinkNet;
    // This starts as true so that the false checked below is shown to come from the call.
    net.reachable = true;
    ui.advancedOpen = true;
    SetFactoryEndpoint({QStringLiteral("127.0.0.1"), 18899});
    // The two endpoints differ in both host and port, so the final comparison shows that the
    // factory pair replaced the device's own.
    SetDeviceEndpoint({QStringLiteral("127.0.0.2"), 1});
    link->Lifecycle().OnLongCommandDone(1); // the link is already down
    // No road back is taken: no connect popup, no opening of the HID device and no network
    // connect.
    EXPECT_EQ(ui.Calls("ShowConnectPopup"), 0);
    EXPECT_EQ(fake->Opens(), 0);
    EXPECT_EQ(net.connects, 0);
    EXPECT_FALSE(net.reachable);
    EXPECT_EQ(ui.Calls("RefreshNetwork"), 1);
    EXPECT_EQ(GetDeviceEndpoint(), (DeviceEndpoint{QStringLiteral("127.0.0.1"), 18899})); // the factory pair
    const auto boxes = TakeBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("Connection failure!"));
}

TEST_F(LinkQueueTest, LoadDevicePresetMutesAroundTheRecall)
{
    LinkUpWithoutThread();
    // The output starts switched on, so the closing write has a 1 to restore: payload byte 6 of
    // system item 5 is 0 in the first packet and 1 in the last.
    g_bySysItem5[SysItem5::kOutputOn] = 1;
    link->Sender().LoadDevicePreset(3);

    const auto packets = TakeQueue();
    // 17 is the mute, fourteen reads, the name write and the unmute.
    ASSERT_EQ(packets.size(), 17u);
    EXPECT_TRUE(packets[0].IsSystemWrite(SendFrame::kSysItem5));
    EXPECT_EQ(packets[0].Byte(SendFrame::kPayload + 6), 0);
    EXPECT_EQ(packets[0].batch, 0);
    for (std::size_t k = 1; k <= 14; ++k) {
        EXPECT_EQ(packets[k].Preset(), 3);
        EXPECT_EQ(packets[k].Byte(SendFrame::kItem), 0);
    }
    ExpectNumbered(packets, 1, 14, 0);
    EXPECT_EQ(packets[14].lastRead, 1);
    EXPECT_EQ(CountFlag(packets, &Packet::lastRead), 1);
    // The name write is in the batch but repeats sequence 13 of the last read instead of taking a
    // number of its own. That is why progress ends at 13 and TransferSeq at 14, the number of
    // reads.
    const Packet& name = packets[15];
    EXPECT_TRUE(name.IsSystemWrite(SendFrame::kNameItem));
    EXPECT_EQ(name.frame.size(), 32u);
    EXPECT_EQ(name.Preset(), 0);
    EXPECT_EQ(name.batch, 1);
    EXPECT_EQ(name.sequence, 13);
    EXPECT_TRUE(packets[16].IsSystemWrite(SendFrame::kSysItem5));
    EXPECT_EQ(packets[16].Byte(SendFrame::kPayload + 6), 1);
    EXPECT_EQ(g_nChangeMark, 0);
    EXPECT_EQ(g_byPresetSelect, 3);
    EXPECT_EQ(link->Sender().TransferSeq(), 14);
    EXPECT_EQ(ui.progressUpper, 13);
    EXPECT_EQ(ui.showProgress, std::vector<int>{1});
}

TEST_F(LinkQueueTest, FactoryResetOfTheModule)
{
    // With the link down the command is dropped whole: no packet is queued and the long-command
    // flag is not raised.
    link->Sender().SendCommand(65, 0);
    EXPECT_EQ(link->Command().GetPacketCount(), 0);
    EXPECT_EQ(g_bLongCommand, 0);

    LinkUpWithoutThread();
    // Command 65 appears as 0x41 in the ninth byte of the frame.
    link->Sender().SendCommand(65, 0);
    const auto packets = TakeQueue();
    ASSERT_EQ(packets.size(), 1u);
    EXPECT_EQ(packets[0].frame, Hex("71 71 71 EE A1 01 00 09 41 00 00 00 08 00 00x8 E0 AA"));
    EXPECT_EQ(packets[0].longWait, 1);
    EXPECT_EQ(g_bLongCommand, 1);
    EXPECT_EQ(ui.Calls("SetFactoryResetMode"), 1);
    EXPECT_EQ(ui.showProgress, std::vector<int>{1});
}

TEST_F(LinkQueueTest, StorePresetWritesTheCurrentSettingsIntoIt)
{
    LinkUpWithoutThread();
    g_bySysItem5[SysItem5::kOutputOn] = 1;
    link->Sender().StorePresetToDevice(3, 0);

    const auto packets = TakeQueue();
    // 17 is the mute, the name, six inputs, eight outputs and the unmute. Unlike in a load, the
    // name goes first and takes number 0, so the counted packets run from 0 to 14.
    ASSERT_EQ(packets.size(), 17u);
    EXPECT_TRUE(packets[0].IsSystemWrite(SendFrame::kSysItem5));
    EXPECT_EQ(packets[0].Byte(SendFrame::kPayload + 6), 0);
    EXPECT_TRUE(packets[1].IsSystemWrite(SendFrame::kNameItem));
    EXPECT_EQ(packets[1].frame.size(), 32u);
    for (std::size_t k = 1; k <= 15; ++k)
        EXPECT_EQ(packets[k].Preset(), 3);
    // Packets 2 to 7 are the inputs and 8 to 15 the outputs; the two kinds differ in frame size.
    for (std::size_t k = 2; k <= 15; ++k) {
        EXPECT_EQ(packets[k].Class(), k < 8 ? SendFrame::kClassMusic : SendFrame::kClassOutput);
        EXPECT_EQ(packets[k].frame.size(), k < 8 ? 304u : 312u);
    }
    ExpectNumbered(packets, 1, 15, 0);
    EXPECT_EQ(CountFlag(packets, &Packet::lastWrite), 1);
    // The mark sits on the last output block; the unmute after it is outside the count.
    EXPECT_EQ(packets[15].lastWrite, 1);
    EXPECT_TRUE(packets[16].IsSystemWrite(SendFrame::kSysItem5));
    EXPECT_EQ(packets[16].Byte(SendFrame::kPayload + 6), 1);
    EXPECT_EQ(g_byPresetSelect, 3);
    EXPECT_EQ(g_bChangeSent, 0);
    EXPECT_EQ(ui.progressUpper, 14);
}

TEST_F(LinkQueueTest, SendAllPresetsSendsEveryImage)
{
    LinkUpWithoutThread();
    g_bySysItem5[SysItem5::kOutputOn] = 1;
    // The marker goes into the stored image only, so finding it in a packet proves which source
    // the block was built from.
    g_StoredPresets[4].bytes[PresetImage::kOutputOffset] = 0x5A; // preset 5, output 0
    link->Sender().SendAllPresets();

    const auto packets = TakeQueue();
    // 108 is the mute, the output map, fourteen blocks of the current settings, six presets of
    // fifteen packets (a name and fourteen blocks), system item 2 and the unmute.
    ASSERT_EQ(packets.size(), 108u);
    EXPECT_TRUE(packets[0].IsSystemWrite(SendFrame::kSysItem5));
    EXPECT_EQ(packets[0].Byte(SendFrame::kPayload + 6), 0);
    EXPECT_TRUE(packets[1].IsSystemWrite(SendFrame::kOutputMapItem));
    for (std::size_t k = 2; k < 16; ++k)
        EXPECT_EQ(packets[k].Preset(), 0);
    for (int p = 1; p <= 6; ++p) {
        // The groups of fifteen start at 16, 31, 46, 61, 76 and 91, so the last one ends at packet
        // 105.
        const std::size_t at = 16 + std::size_t(p - 1) * 15;
        EXPECT_TRUE(packets[at].IsSystemWrite(SendFrame::kNameItem));
        for (std::size_t k = at; k < at + 15; ++k)
            EXPECT_EQ(packets[k].Preset(), p);
    }
    // Preset 5 starts at packet 76 with its name, its six inputs are 77 to 82, and output 0 is
    // therefore packet 83.
    EXPECT_EQ(packets[16 + 4 * 15 + 7].Byte(SendFrame::kPayload), 0x5A); // from the stored image
    // The count covers packets 2 to 105; the mute and the output map before them, and the two
    // system writes after them, stay outside it.
    ExpectNumbered(packets, 2, 104, 0);
    EXPECT_EQ(CountFlag(packets, &Packet::lastWrite), 1);
    EXPECT_EQ(packets[105].lastWrite, 1);
    EXPECT_TRUE(packets[106].IsSystemWrite(SendFrame::kSysItem2));
    EXPECT_TRUE(packets[107].IsSystemWrite(SendFrame::kSysItem5));
    EXPECT_EQ(packets[107].Byte(SendFrame::kPayload + 6), 1);
    EXPECT_EQ(packets[106].batch + packets[107].batch, 0);
}

TEST_F(LinkQueueTest, PresetNumbersOutsideTheDeviceAreRefused)
{
    LinkUpWithoutThread();
    // 7 lies just above the highest preset, 6, and -1 lies below zero.
    for (int n : {7, -1}) {
        link->Sender().LoadDevicePreset(n);
        link->Sender().StorePresetToDevice(n, 0);
        link->Sender().DeleteActivePreset(n);
    }
    EXPECT_EQ(link->Command().GetPacketCount(), 0);
    // The refusal comes before any effect on screen, so no progress display is opened for a
    // transfer that will not happen.
    EXPECT_TRUE(ui.showProgress.empty());

    // A valid number on the same link goes through, which shows that the calls above were refused
    // for their numbers and not for the state of the link.
    link->Sender().DeleteActivePreset(2);
    const auto packets = TakeQueue();
    ASSERT_EQ(packets.size(), 2u);
    EXPECT_TRUE(packets[0].IsSystemWrite(SendFrame::kNameItem));
    EXPECT_EQ(packets[0].Preset(), 2);
    EXPECT_TRUE(packets[1].IsSystemWrite(SendFrame::kPresetSelectItem));
}

// The file they go to is chosen before (the view's file commands).
TEST_F(LinkQueueTest, ReadAllPresetsQueuesTheStoredPresetsReads)
{
    // Only the link type is set; the transport is still down. The read fails, and the box shows
    // the USB text in English because SetUp clears g_bChinese.
    g_nLinkType = kLinkUsb;
    EXPECT_EQ(link->Sender().ReadAllPresetsFromDevice(), 0) << "no link";
    EXPECT_EQ(link->Command().GetPacketCount(), 0);
    const auto boxes = TakeBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, g_strUsbFailEn);

    LinkUpWithoutThread();
    EXPECT_EQ(link->Sender().ReadAllPresetsFromDevice(), 1);
    const auto packets = TakeQueue();
    // 84 is six presets of fourteen blocks, numbered 0 to 83 in one run.
    ASSERT_EQ(packets.size(), 84u);
    ExpectNumbered(packets, 0, 84, 0);
    EXPECT_EQ(packets.back().lastRead, 1);
    EXPECT_EQ(packets.back().Preset(), 6);
    EXPECT_EQ(packets.front().Byte(SendFrame::kItem), 0x77);
    EXPECT_EQ(ui.progressUpper, 83);
    EXPECT_TRUE(TakeBoxes().empty());
}

TEST_F(LinkQueueTest, ChannelBlocksGoOutWithTheChannelSwitchedOff)
{
    LinkUpWithoutThread();
    g_nChangeMark = 1; // an identified device: the on/off writes mark the main block
    link->Sender().SendOutputChannel(5);
    auto packets = TakeQueue();
    // The three packets are channel off, the whole block and channel on, so the block arrives
    // while the channel is silent.
    ASSERT_EQ(packets.size(), 3u);
    EXPECT_EQ(packets[1].Class(), SendFrame::kClassOutput);
    EXPECT_EQ(packets[1].Channel(), 5);
    EXPECT_EQ(packets[1].frame.size(), 312u);
    EXPECT_EQ(packets[0].Byte(SendFrame::kItem), OutputChannel::kMainId);
    EXPECT_EQ(packets[0].Byte(SendFrame::kPayload), 0);  // on = 0
    EXPECT_EQ(packets[2].Byte(SendFrame::kPayload), 1);  // on again
    // The on/off writes mark the main block as changed; the mark must be gone once the whole block
    // has been queued.
    EXPECT_EQ(data->GetOutput(5)->GetMainChanged(), 0);

    link->Sender().SendInputChannel(2);
    packets = TakeQueue();
    // An input adds the system mute outside the channel switch: mute, off, block, on, unmute. The
    // block is therefore packet 2 here, not packet 1 as for an output.
    ASSERT_EQ(packets.size(), 5u); // muted around it
    EXPECT_TRUE(packets[0].IsSystemWrite(SendFrame::kSysItem5));
    EXPECT_EQ(packets[2].Class(), SendFrame::kClassMusic);
    EXPECT_EQ(packets[2].frame.size(), 304u);
    EXPECT_TRUE(packets[4].IsSystemWrite(SendFrame::kSysItem5));
    EXPECT_EQ(data->GetMusic(2)->GetMainChanged(), 0); // the block is not sent twice
}

} // namespace
