// The reply assembler and dispatcher: what each incoming byte run does to the
// queue, the model and the posted notices.
#include "LinkTestUtil.h"
#include "link/LinkRuntime.h"
#include "model/ModelLifecycle.h"
#include "model/PresetStore.h"
#include "model/ScreenState.h"
#include "model/StateRead.h"
#include "model/SharedGlobals.h"
#include "model/SystemItems.h"
#include "model/state/ModelState.h"
#include "sim/SimDevice.h"

#include <cstring>
#include <functional>

using namespace linktest;

namespace {

// The checksum is the XOR of the bytes from the type at index 4 up to the checksum itself:
// 51^01^04^02^05 = 53, then AA ends the frame. The bad checksum rows send the same frame with 54
// in that place.
const Bytes kAck = Hex("71 71 71 EE 51 01 00 04 02 05 00 00 00 00 53 AA");

// Neighbouring bytes differ by 7, so data stored at a shifted offset does not compare equal. Seed
// 1 gives 1, 8, 15 and so on, wrapping from 253 at index 36 to 4 at index 37. Another seed gives a
// run that differs at each index, which lets a test tell two blocks apart.
Bytes Data(int n, int seed = 1)
{
    Bytes data(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        data[std::size_t(i)] = BYTE((i * 7 + seed) & 0xFF);
    return data;
}

// Builds a data reply with a valid frame around it. For classes 3 and 4, wire8 is the channel and
// wire9 separates a 0x77 read from a recall read (0); for class 9, wire8 is the system item.
// Preset 0 stands for the current image, hence the default.
Bytes S(int cls, int wire8, int wire9, const Bytes& data, int preset = 0)
{
    return qxsim::MakeReply(kReplyData, BYTE(preset), BYTE(cls), BYTE(wire8), BYTE(wire9), data);
}

Bytes Cat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

// Everything the dispatcher may write into.
struct ModelBytes {
    PresetImage current;
    PresetImage stored[kStoredPresetCount];
    BYTE system[kSystemBytesSize];
    BYTE modes[kSysModeBlockSize];
    int poll[16];
    BYTE id[kDeviceIdSize];
    BYTE select;

    static ModelBytes Take()
    {
        ModelBytes m;
        m.current = g_CurPresetImage;
        std::copy(std::begin(g_StoredPresets), std::end(g_StoredPresets), m.stored);
        std::memcpy(m.system, g_SystemBytes, sizeof m.system);
        std::memcpy(m.modes, g_SysModeBlock, sizeof m.modes);
        std::memcpy(m.poll, g_nPollValues, sizeof m.poll);
        std::memcpy(m.id, g_byDeviceId, sizeof m.id);
        m.select = g_byPresetSelect;
        return m;
    }
    bool operator==(const ModelBytes& o) const
    {
        // The arrays are bound by reference and keep their array type, so sizeof covers the whole
        // array and not a pointer. Passing them by value would compare only the first few bytes.
        auto same = [](const auto& a, const auto& b) { return std::memcmp(&a, &b, sizeof a) == 0; };
        return same(current, o.current) && same(stored, o.stored) && same(system, o.system) && same(modes, o.modes)
            && same(poll, o.poll) && same(id, o.id) && select == o.select;
    }
};

// One scenario: arrange prepares the queue or globals, feeds go in one after another, and
// everything else is what must hold afterwards. The members with defaults stand last so that a row
// can stop early.
struct Row {
    const char* name;
    std::function<void()> arrange; // after the default queue of two reads
    std::vector<Bytes> feeds;
    // One entry for each call into the assembler, not for each feed: with usb set, a feed is cut
    // into reports and each report adds its own result.
    std::vector<int> results;
    int queueAfter;
    std::vector<Msg> posts = {};
    bool modelUnchanged = false;
    std::function<void()> check = {};
    bool usb = false;
};

class ReplyTest : public LinkTest
{
protected:
    // The rows share one fixture, so each must start without the queue, model, flags, posts and
    // hook records of the row before. The read-open flag and the notify window are set after the
    // resets, so that no reset can undo them. With the flag at 0 the USB rows would have their
    // reports ignored.
    void Fresh()
    {
        cmd.ClearPackets();
        ResetGlobalData();
        InitAllData();
        ResetLinkGlobals();
        g_bHidReadOpen = 1;
        SetNotifyWindow(&view);
        // Called only to empty the list: the result is dropped, so that notices from the previous
        // row or from the resets do not count for this one.
        Posts();
        hook.transfer.clear();
        hook.update.clear();
        hook.texts.clear();
    }

    void Run(const Row& row)
    {
        SCOPED_TRACE(row.name);
        Fresh();
        first = QueueRead();
        second = QueueRead();
        if (row.arrange)
            row.arrange();
        // Taken after arrange, so what a row changes in the model for its own setup is not held
        // against the dispatcher.
        const ModelBytes before = ModelBytes::Take();
        std::vector<int> results;
        for (const Bytes& feed : row.feeds) {
            if (row.usb) {
                for (int r : FeedUsb(feed))
                    results.push_back(r);
            } else {
                results.push_back(FeedNet(feed));
            }
            // Checked after each feed and not just at the end, since a reset at the end of a frame
            // would hide an overrun in between.
            EXPECT_LE(cmd.GetWriteIndex(), kReplyBufferSize);
        }
        EXPECT_EQ(results, row.results);
        EXPECT_EQ(cmd.GetPacketCount(), row.queueAfter);
        EXPECT_EQ(Posts(), row.posts);
        if (row.modelUnchanged) {
            EXPECT_TRUE(ModelBytes::Take() == before) << "the model changed";
        }
        if (row.check)
            row.check();
    }

    // The two reads in queue order. The queue drops a packet when it is answered, so a check may
    // follow first only in a row where it stays queued; elsewhere it may at most be compared as a
    // pointer.
    SendData* first = nullptr;
    SendData* second = nullptr;
};

TEST_F(ReplyTest, AssemblerAndDispatcher)
{
    const Bytes block7 = Data(296, 5);
    // Contains no 71, so no part of it can be taken for the start of a preamble.
    const Bytes filler(1000, 0x5A);
    // The length is little-endian at indexes 12 and 13: E8 03 is 0x03E8 = 1000 data bytes.
    const Bytes oversizeHeader = Hex("71 71 71 EE 53 01 00 04 00 77 00 00 E8 03");
    // Appends the 1000 filler bytes to the given feeds in pieces of 64: 15 full ones and a last
    // one of 40. That makes 16 more feeds, which is why the expected results are written as 1 +
    // 16.
    auto fillerFeeds = [&](std::vector<Bytes> feeds) {
        for (std::size_t at = 0; at < filler.size(); at += 64)
            feeds.emplace_back(filler.begin() + std::ptrdiff_t(at),
                               filler.begin() + std::ptrdiff_t(std::min(at + 64, filler.size())));
        return feeds;
    };
    auto storedOutput = [](int preset, int channel) {
        return Bytes(g_StoredPresets[preset - 1].Output(channel).begin(), g_StoredPresets[preset - 1].Output(channel).end());
    };
    auto currentOutput = [](int channel) {
        return Bytes(g_CurPresetImage.Output(channel).begin(), g_CurPresetImage.Output(channel).end());
    };
    // Replaces the two default reads and points first and second at the new packets, because the
    // old pointers are no use once the queue is cleared. The item 204 of the first read is the CC
    // in the handshake replies.
    auto handshakeQueue = [&] {
        cmd.ClearPackets();
        g_bHandshakePending = 1;
        first = Queue(BuildSystemRead(204, 0));
        second = Queue(BuildSystemRead(4, 0));
    };
    // A frame that is complete but not accepted leaves the assembler empty and out of sync, and
    // its request stays at the head of the queue.
    auto wasReset = [&] {
        EXPECT_EQ(cmd.GetWriteIndex(), 0);
        EXPECT_FALSE(cmd.IsSynced());
        EXPECT_EQ(cmd.GetHeadPacket(), first);
    };

    // A result of 1 does not mean that the head was popped: an unknown type, an unknown class or a
    // reply without data returns 1 and leaves both packets queued. In turn, the resend of a long
    // command returns 0 and still pops. So each row states the result and the queue length
    // separately.
    const std::vector<Row> rows = {
        // Preamble.
        {"four 71 before EE", {}, {Cat({Hex("71"), kAck})}, {0}, 2},
        {"a 00 before the preamble", {}, {Cat({Hex("00"), kAck})}, {1}, 1},
        {"preamble split across feeds", {}, {Hex("71 71"), Bytes(kAck.begin() + 2, kAck.end())}, {0, 1}, 1},
        // Split feeds.
        {"acknowledgement in 10 + 6 bytes", {}, {Bytes(kAck.begin(), kAck.begin() + 10), Bytes(kAck.begin() + 10, kAck.end())},
         {0, 1}, 1, {}, false, [&] {
             // The acknowledgement pops first, and second moves up with its chunk position still
             // at 0, so nothing of it counts as sent.
             EXPECT_EQ(cmd.GetHeadPacket(), second);
             EXPECT_EQ(second->GetChunkPos(), 0);
         }},
        // USB reports: the block ends 56 bytes into the fifth report, half an
        // acknowledgement fills it; the other half follows alone.
        {"block reply over five reports", {},
         {Cat({S(4, 0, 0x77, Data(296)), Bytes(kAck.begin(), kAck.begin() + 8)}), Bytes(kAck.begin() + 8, kAck.end())},
         {0, 0, 0, 0, 1, 0}, 1, {}, false, [&] { EXPECT_EQ(currentOutput(0), Data(296)); }, true},
        // Bad checksum, then a good acknowledgement.
        {"bad checksum", {}, {Hex("71 71 71 EE 51 01 00 04 02 05 00 00 00 00 54 AA")}, {0}, 2, {}, true,
         [] { EXPECT_EQ(g_bySendStatus[5], 1); }},
        {"bad checksum, then a good one", {}, {Hex("71 71 71 EE 51 01 00 04 02 05 00 00 00 00 54 AA"), kAck}, {0, 1}, 1},
        // Handshake gate.
        {"handshake answer", handshakeQueue, {Hex("71 71 71 EE 53 01 00 09 CC 00 00 00 01 00 00 96 AA")}, {1}, 1, {}, false,
         [] { EXPECT_EQ(g_bHandshakePending, 0); }},
        {"handshake acknowledged", handshakeQueue, {Hex("71 71 71 EE 51 01 00 09 CC 00 00 00 00 00 95 AA")}, {1}, 1, {}, false,
         [] { EXPECT_EQ(g_bHandshakePending, 1); }},
        {"other data while the handshake is pending", handshakeQueue, {S(9, 4, 0, Data(11))}, {1}, 2, {}, true,
         [&] {
             // While the handshake is pending, only its own answer with data clears the flag. A
             // bare acknowledgement pops the request but leaves the flag at 1, and other data is
             // discarded without popping anything.
             EXPECT_EQ(g_bHandshakePending, 1);
             wasReset();
         }},
        // Block replies of output 7.
        {"stored preset 3", {}, {S(4, 7, 0x77, block7, 3)}, {1}, 1, {}, false,
         [&] {
             // Output 7 is read at its raw place, bytes 4096 to 4391 of the image, so this row
             // also pins the layout that Output() relies on in the other rows. No notice is posted
             // for preset 3; among the stored presets in these rows, only preset 6 posts one.
             EXPECT_EQ(Bytes(g_StoredPresets[2].bytes + 4096, g_StoredPresets[2].bytes + 4392), block7);
             EXPECT_NE(currentOutput(7), block7);
         }},
        {"current image by a 0x77 read", {}, {S(4, 7, 0x77, block7, 0)}, {1}, 1, {{WM_PRESET_READ, 0, 0}}, false,
         [&] { EXPECT_EQ(currentOutput(7), block7); }},
        {"recall read of preset 2", {}, {S(4, 7, 0, block7, 2)}, {1}, 1, {{WM_PRESET_READ, 2, 0}}, false,
         [&] {
             // With wire9 at 0 the preset number names the preset that was recalled: the data goes
             // to the current image, the stored copy stays as it was, and the number travels in
             // the notice.
             EXPECT_EQ(currentOutput(7), block7);
             EXPECT_NE(storedOutput(2, 7), block7);
         }},
        {"stored preset 6", {}, {S(4, 7, 0x77, block7, 6)}, {1}, 1, {{WM_STORED_PRESETS_READ, 6, 0}}, false,
         [&] { EXPECT_EQ(storedOutput(6, 7), block7); }},
        {"short input block", {}, {S(3, 5, 0x77, Data(100))}, {1}, 1, {}, false,
         [] { EXPECT_EQ(Bytes(g_CurPresetImage.Input(5).begin(), g_CurPresetImage.Input(5).begin() + 100), Data(100)); }},
        // System items.
        {"status", {}, {Hex("71 71 71 EE 53 01 00 09 03 00 00 00 10 00 00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 48 AA")},
         {1}, 1, {{WM_INPUT_SOURCE_READ, 0, 16}}, false,
         [] {
             for (int i = 0; i < 16; ++i)
                 EXPECT_EQ(g_nPollValues[i], i);
         }},
        {"name of stored preset 4", {}, {S(9, 0, 0, Cat({Hex("41 42 43 44 45 46 47 48 49 4A 4B 4C 80 4E 4F 00")}), 4)}, {1}, 1,
         {}, false,
         [] {
             // From the 80 at index 12 on, the name is stored as zeros, so the 4E and 4F behind it
             // are not kept.
             EXPECT_EQ(Bytes(g_StoredPresets[3].bytes, g_StoredPresets[3].bytes + 16),
                       Hex("41 42 43 44 45 46 47 48 49 4A 4B 4C 00 00 00 00"));
         }},
        {"identity", {}, {S(9, 4, 0, Bytes(kDeviceTag, kDeviceTag + 11))}, {1}, 1, {{WM_DEVICE_ID, 0, 0}}, false,
         [] { EXPECT_EQ(Bytes(g_byDeviceId, g_byDeviceId + 12), Cat({Bytes(kDeviceTag, kDeviceTag + 11), Hex("00")})); }},
        {"item 5", {}, {S(9, 5, 0, Hex("3C 00 01 07 00 02 01 00"))}, {1}, 1, {}, false,
         [] { EXPECT_EQ(Bytes(g_bySysItem5.begin(), g_bySysItem5.end()), Hex("3C 00 01 07 00 02 01 07")); }},
        {"output map", {}, {S(9, 6, 0, Hex("02 03 04 05 06 07 08 09"))}, {1}, 1, {{WM_SYSTEM_READ, 0, 0}}, false,
         [] { EXPECT_EQ(Bytes(g_byOutputMap.begin(), g_byOutputMap.end()), Hex("02 03 04 05 06 07 08 09")); }},
        {"preset selection", [] { g_StoredPresets[4].bytes[0] = 'Z'; }, {S(9, 52, 0, Hex("05"))}, {1}, 1, {}, false,
         [] {
             // Selecting preset 5 also copies the name of that stored preset, index 4 in the
             // array, into the current image. The Z written by arrange makes the copy visible.
             EXPECT_EQ(g_byPresetSelect, 5);
             EXPECT_EQ(Bytes(g_CurPresetImage.bytes, g_CurPresetImage.bytes + 16), Hex("5A 20x14 00"));
         }},
        {"mode block", {}, {S(9, 64, 0, Data(66))}, {1}, 1, {{WM_SYSTEM_READ, 0, 0}}, false,
         [] { EXPECT_EQ(Bytes(g_SysModeBlock, g_SysModeBlock + 66), Data(66)); }},
        {"no data", {}, {Hex("71 71 71 EE 53 01 00 09 02 00 00 00 00 00 59 AA")}, {1}, 2, {{WM_NEED_FIRMWARE, 0, 0}}, true,
         [] { EXPECT_EQ(g_bLinkHold, 1); }},
        // Resend requests.
        {"resend", [&] { first->NextHidReport(); }, {Hex("71 71 71 EE 52 01 00 04 02 05 00 00 00 00 50 AA")}, {0}, 2, {}, true,
         [&] {
             // The request stays at the head and is rewound. Arrange took one report from it
             // beforehand, since otherwise a chunk position of 0 would prove nothing.
             EXPECT_EQ(cmd.GetHeadPacket(), first);
             EXPECT_EQ(first->GetChunkPos(), 0);
             EXPECT_EQ(first->GetResend(), 1);
             EXPECT_TRUE(cmd.LastWasResend());
         }},
        {"resend of a long command", [&] { first->SetLongWait(1); }, {qxsim::MakeReply(kReplyResend, 0, 9, 65, 0, {})},
         {0}, 1, {{WM_LONG_COMMAND_DONE, 0, 0}}, false, [&] { EXPECT_EQ(second->GetResend(), 0); }},
        {"acknowledged long command", [&] { first->SetLongWait(1); }, {kAck}, {1}, 1, {{WM_LONG_COMMAND_DONE, 0, 1}}, false,
         [&] { EXPECT_FALSE(cmd.LastWasResend()); }},
        // Oversize frames are dropped and the assembler looks for the next one.
        {"oversize", {}, fillerFeeds({oversizeHeader}), std::vector<int>(1 + 16, 0), 2, {}, true,
         [] { EXPECT_EQ(g_bySendStatus[5], 1); }},
        {"oversize, acknowledgement behind it", {}, fillerFeeds({Cat({oversizeHeader, kAck})}),
         [] {
             // The acknowledgement lies inside the 1000 bytes that the header announces and is
             // still recognised in the first feed. The assembler therefore resumes its search
             // right behind the header and does not skip the announced length.
             std::vector<int> r(1 + 16, 0);
             r.front() = 1;
             return r;
         }(),
         1, {}, true},
        {"oversize, acknowledgement later", {}, [&] {
             auto feeds = fillerFeeds({oversizeHeader});
             feeds.push_back(kAck);
             return feeds;
         }(),
         [] {
             // Here the acknowledgement comes after all the filler, so only the last of the 18
             // feeds completes a frame.
             std::vector<int> r(1 + 16 + 1, 0);
             r.back() = 1;
             return r;
         }(),
         1, {}, true},
        // Out of range: nothing stored, nothing posted, the head popped.
        {"output channel 8", {}, {S(4, 8, 0x77, Data(296))}, {1}, 1, {}, true},
        {"input channel 6", {}, {S(3, 6, 0x77, Data(288))}, {1}, 1, {}, true},
        {"input block of 300 bytes", {}, {S(3, 0, 0x77, Data(300))}, {1}, 1, {}, true},
        {"output block of 300 bytes", {}, {S(4, 7, 0x77, Data(300))}, {1}, 1, {}, true},
        {"block of preset 7", {}, {S(4, 7, 0x77, Data(296), 7)}, {1}, 1, {}, true},
        {"status of 20 bytes", {}, {S(9, 3, 0, Data(20))}, {1}, 1, {}, true},
        {"mode block of 70 bytes", {}, {S(9, 64, 0, Data(70))}, {1}, 1, {}, true},
        {"preset selection 9", {}, {S(9, 52, 0, Hex("09"))}, {1}, 1, {}, true},
        {"identity of 5 bytes", {}, {S(9, 4, 0, Data(5))}, {1}, 1, {}, true},
        {"output map of 4 bytes", {}, {S(9, 6, 0, Data(4))}, {1}, 1, {}, true},
        {"name of 10 bytes", {}, {S(9, 0, 0, Data(10))}, {1}, 1, {}, true},
        {"name of preset 7", {}, {S(9, 0, 0, Data(16), 7)}, {1}, 1, {}, true},
        // Empty queue.
        {"status with an empty queue", [&] { cmd.ClearPackets(); }, {S(9, 3, 0, Data(16))}, {1}, 0,
         {{WM_INPUT_SOURCE_READ, 0, 16}}, false, [&] { EXPECT_TRUE(hook.transfer.empty()); }},
        {"acknowledgement with an empty queue", [&] { cmd.ClearPackets(); }, {kAck}, {1}, 0, {}, true},
        // Unknown type and class.
        {"type 0x54", {}, {qxsim::MakeReply(0x54, 0, 4, 2, 5, {})}, {1}, 2, {}, true, wasReset},
        {"class 5", {}, {S(5, 0, 0, Data(8))}, {1}, 2, {}, true, wasReset},
        // Progress of a firmware update.
        {"end of an update",
         [&] {
             // The command code of the packet at the head decides how an acknowledgement is
             // treated: the same kAck that merely pops a read ends the update here.
             first->SetCommandCode(FirmwareCode::kHexEnd);
             first->SetSequence(9);
             g_nUpdateProgressRange = 100;
         },
         {kAck}, {1}, 1, {{WM_UPDATE_DONE, 0, 57}}, false,
         [&] {
             EXPECT_EQ(g_bUpdateFinished, 1);
             EXPECT_EQ(hook.update, std::vector<int>{100});
             EXPECT_EQ(hook.texts, QStringList{"Update successfully"});
             EXPECT_EQ(cmd.GetUpdatePos(), 100);
         }},
        {"end of an update while paused",
         [&] {
             first->SetCommandCode(FirmwareCode::kHexEnd);
             first->SetSequence(9);
             g_nUpdateProgressRange = 100;
             g_bLinkPause = 1;
         },
         {kAck}, {1}, 1, {{WM_UPDATE_DONE, 0, 57}}, false,
         [&] {
             // A pause silences only the progress display. The finished flag is still set and
             // WM_UPDATE_DONE is still posted.
             EXPECT_EQ(g_bUpdateFinished, 1);
             EXPECT_TRUE(hook.update.empty());
             EXPECT_TRUE(hook.texts.isEmpty());
         }},
    };
    for (const Row& row : rows)
        Run(row);
}

TEST_F(ReplyTest, FeedsCheckWhatTheyAreGiven)
{
    QueueRead();
    // A valid acknowledgement is in the buffer, so a count that was wrongly accepted would show as
    // a result of 1 or a moved write index. The count 401 is refused as a whole, not cut down to a
    // usable length.
    std::copy(kAck.begin(), kAck.end(), g_byNetRecvBuf);
    for (int count : {0, -1, 401})
        EXPECT_EQ(cmd.OnNetBytes(count), 0) << count;
    EXPECT_EQ(cmd.GetWriteIndex(), 0);
    EXPECT_FALSE(cmd.IsSynced());

    g_bHidReadOpen = 0;
    // The payload starts at index 1, behind the report id.
    std::copy(kAck.begin(), kAck.end(), g_byHidInReport + 1);
    // The closed read flag and the empty report below both return 1 without consuming anything,
    // which is why the packet count is checked after them.
    EXPECT_EQ(cmd.OnUsbReport(kHidReportSize), 1);
    EXPECT_EQ(g_byHidInReport[1], 0x71); // untouched
    g_bHidReadOpen = 1;
    EXPECT_EQ(cmd.OnUsbReport(0), 1);
    EXPECT_EQ(cmd.GetPacketCount(), 1);

    // Fed byte by byte, the frame gives 0 for its first 15 bytes and 1 only for the closing AA. It
    // also shows that the refused feeds above left no partial frame behind.
    for (std::size_t i = 0; i + 1 < kAck.size(); ++i)
        ASSERT_EQ(cmd.OnSerialByte(kAck[i]), 0) << i;
    EXPECT_EQ(cmd.OnSerialByte(kAck.back()), 1);
    EXPECT_EQ(cmd.GetPacketCount(), 0);
}

TEST_F(ReplyTest, FirmwareStagesShowTextAndPosition)
{
    // The stages build on one another: the position carries over from row to row, so their order
    // matters.
    g_nUpdateProgressRange = 4;
    cmd.SetUpdatePos(0);
    const struct {
        int code;
        const char* text; // none: no text
        int pos;
    } stages[] = {
        {FirmwareCode::kHexApply, "Firmware update begins Do not interrupt", 1},
        {FirmwareCode::kHexStart, nullptr, 2},
        {FirmwareCode::kHexData, "Programming Do not interrupt", 3},
        {FirmwareCode::kHexData, nullptr, 4},
        {FirmwareCode::kHexData, nullptr, 5},
    };
    for (const auto& stage : stages) {
        SCOPED_TRACE(stage.code);
        hook.texts.clear();
        // The queue is empty at this point in each round, because the acknowledgement of the round
        // before popped its packet. The new packet is therefore the head that kAck answers, and it
        // must not be used after the feed.
        SendData* packet = QueueRead();
        packet->SetCommandCode(stage.code);
        packet->SetSequence(1);
        EXPECT_EQ(FeedNet(kAck), 1);
        EXPECT_EQ(hook.texts, stage.text ? QStringList{stage.text} : QStringList{});
        // Each acknowledged packet moves the position by 1, even past the range: the fifth stage
        // reaches 5 with a range of 4.
        EXPECT_EQ(cmd.GetUpdatePos(), stage.pos);
    }
    EXPECT_EQ(cmd.GetSumPos(), 5);

    // The first data packet never fills the bar.
    cmd.SetUpdatePos(3);
    // From position 3 a normal step would give 4, which is the full range, so for this command the
    // position is held at 3.
    SendData* dsp = QueueRead();
    dsp->SetCommandCode(FirmwareCode::kDspUpdateStart);
    dsp->SetSequence(1);
    EXPECT_EQ(FeedNet(kAck), 1);
    EXPECT_EQ(cmd.GetUpdatePos(), 3);

    // The TCP reader's end of an update.
    hook.texts.clear();
    QueueRead();
    // Does without a reply what the acknowledgement of the end packet does: it pops the head,
    // moves the position from 3 to the range of 4, shows the text and posts the notice.
    cmd.FinishUpdate();
    EXPECT_EQ(cmd.GetPacketCount(), 0);
    EXPECT_EQ(cmd.GetUpdatePos(), 4);
    EXPECT_EQ(hook.texts, QStringList{"Update successfully"});
    // The posts are collected here for the first time in this test, so the single entry also shows
    // that none of the stage acknowledgements posted anything.
    EXPECT_EQ(Posts(), (std::vector<Msg>{{WM_UPDATE_DONE, 0, 57}}));
}

} // namespace
