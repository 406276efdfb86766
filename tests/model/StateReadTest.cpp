// The state read's stores: where each reply lands, what a refused one leaves,
// that none is an edit, and how the state reader's operations take the
// system items, the stored output map and a status reply in. (The reply
// dispatcher's frames are the link suite's: tests/link/ReplyTest.cpp.)
#include "ModelTestUtil.h"
#include "model/ChangeMark.h"
#include "model/DeviceData.h"
#include "model/InputSources.h"
#include "model/ModelLifecycle.h"
#include "model/OutputChannel.h"
#include "model/OutputMap.h"
#include "model/ScreenState.h"
#include "model/StateRead.h"
#include "model/SystemItems.h"
#include "model/state/ModelState.h"

#include <QByteArray>
#include <cstring>
#include <functional>
#include <vector>

namespace {

// The Store functions put the bytes of a reply into globals, and the Take functions turn those
// bytes into roles, input mode and source. The tests call both directly, without a link, and
// compare the globals before and after. Neither step may count as an edit by the user, so the
// pending marks and the change flags of the outputs are checked along with the data.
class StateReadTest : public QxTest {};

// Fills byte i with seed + 3 * i, cut to eight bits, so Data(3) is 1, 4, 7. Neighbouring bytes
// differ, which makes a block stored at a shifted place visible. Different seeds keep two blocks
// apart.
std::vector<BYTE> Data(int n, int seed = 1)
{
    std::vector<BYTE> v(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        v[std::size_t(i)] = BYTE(seed + 3 * i);
    return v;
}

// Every byte the stores may write: the images, the system bytes, the mode
// block, the preset selected and the last status reply.
QByteArray Snapshot()
{
    // The pending marks are not part of the snapshot, so a test that cares about them must check
    // them itself.
    QByteArray s;
    auto add = [&s](const void* p, std::size_t n) { s.append(static_cast<const char*>(p), qsizetype(n)); };
    add(g_CurPresetImage.bytes, sizeof g_CurPresetImage.bytes);
    for (const PresetImage& image : g_StoredPresets)
        add(image.bytes, sizeof image.bytes);
    add(g_SystemBytes, sizeof g_SystemBytes);
    add(g_SysModeBlock, sizeof g_SysModeBlock);
    add(&g_byPresetSelect, 1);
    add(g_nPollValues, sizeof g_nPollValues);
    return s;
}

} // namespace

TEST_F(StateReadTest, ARefusedReplyStoresNothingAndNoReplyIsAnEdit)
{
    const std::vector<BYTE> big = Data(400);
    struct Case {
        const char* name;
        // The call is only stored here and runs in the loop after the snapshot is taken. The
        // lambdas hold big by reference, so it must outlive the table.
        std::function<bool()> store;
        bool stored;
    };
    // Most rules come as a pair, one reply that is accepted and one that just breaks the limit. A
    // name needs at least 15 bytes and items 2 and 5 need 8, while a status may have at most 16
    // and a mode block at most kSysModeBlockSize. Input channels end at 5, output channels at 7
    // and presets at 6.
    const Case cases[] = {
        {"input block", [&] { return StoreInputBlock(2, true, 5, big.data(), PresetImage::kInputSize); }, true},
        {"input channel 6", [&] { return StoreInputBlock(0, false, 6, big.data(), 8); }, false},
        {"input block too long", [&] { return StoreInputBlock(0, false, 0, big.data(), PresetImage::kInputSize + 1); },
         false},
        {"output block", [&] { return StoreOutputBlock(0, false, 7, big.data(), PresetImage::kOutputSize); }, true},
        {"output channel 8", [&] { return StoreOutputBlock(0, false, 8, big.data(), 8); }, false},
        {"output block of preset 7", [&] { return StoreOutputBlock(7, true, 0, big.data(), 8); }, false},
        {"output block too long", [&] { return StoreOutputBlock(0, false, 0, big.data(), PresetImage::kOutputSize + 1); },
         false},
        {"name", [&] { return StorePresetName(4, big.data(), 15); }, true},
        {"name of 14 bytes", [&] { return StorePresetName(4, big.data(), 14); }, false},
        {"name of preset 7", [&] { return StorePresetName(7, big.data(), 16); }, false},
        {"item 2", [&] { return StoreSysItem2(big.data(), 8); }, true},
        {"item 2 of 7 bytes", [&] { return StoreSysItem2(big.data(), 7); }, false},
        {"item 5", [&] { return StoreSysItem5(big.data(), 8); }, true},
        {"item 5 of 7 bytes", [&] { return StoreSysItem5(big.data(), 7); }, false},
        {"output map", [&] { return StoreOutputMap(big.data(), 8); }, true},
        {"output map of 4 bytes", [&] { return StoreOutputMap(big.data(), 4); }, false},
        {"status", [&] { return StoreStatus(big.data(), 16); }, true},
        {"status of 17 bytes", [&] { return StoreStatus(big.data(), 17); }, false},
        {"preset selected", [] { return StorePresetSelect(6); }, true},
        {"preset 7 selected", [] { return StorePresetSelect(7); }, false},
        {"mode block", [&] { return StoreModeBlock(big.data(), kSysModeBlockSize); }, true},
        {"mode block of 67 bytes", [&] { return StoreModeBlock(big.data(), kSysModeBlockSize + 1); }, false},
    };
    for (const Case& c : cases) {
        // Preset p lies at index p - 1, so this is the name of preset 6, the one the accepted
        // selection picks.
        g_StoredPresets[5].bytes[0] = 'Q'; // a name a selection would copy
        // With the change mark at 1 an edit would set a pending flag, so a store that went through
        // an editing setter would be caught below. Both flags are brought to 0 first.
        g_nChangeMark = 1;
        MarkSysItem5(false);
        MarkSysItem2(false);
        // Taken anew for each case, because the globals are not reset between cases and keep what
        // earlier stores wrote.
        const QByteArray before = Snapshot();
        EXPECT_EQ(c.store(), c.stored) << c.name;
        if (c.stored)
            EXPECT_NE(Snapshot(), before) << c.name;
        else
            EXPECT_EQ(Snapshot(), before) << c.name << ": refused";
        EXPECT_EQ(g_bSysItem5Pending, 0) << c.name;
        EXPECT_EQ(g_bSysItem2Pending, 0) << c.name;
    }
}

TEST_F(StateReadTest, ABlockLandsInTheImageItsReadNames)
{
    struct Case {
        int preset;
        bool storedRead;
        int image; // 0 the current image, 1..6 a stored preset
    };
    // The preset number counts only when the read was of a stored preset. {3, false, 0} therefore
    // lands in the current image, and so does preset 0 with either flag.
    const Case cases[] = {{3, true, 3}, {6, true, 6}, {0, true, 0}, {3, false, 0}, {0, false, 0}};
    for (const Case& c : cases) {
        // Without the reset, a block from an earlier case would still lie in another image and
        // could match there.
        ResetGlobalData();
        // The two seeds differ by 4, so an output block that landed in the input area would not
        // pass for the input block.
        const std::vector<BYTE> output = Data(PresetImage::kOutputSize, 7 + c.preset);
        const std::vector<BYTE> input = Data(100, 11 + c.preset);
        ASSERT_TRUE(StoreOutputBlock(c.preset, c.storedRead, 2, output.data(), int(output.size())));
        ASSERT_TRUE(StoreInputBlock(c.preset, c.storedRead, 4, input.data(), int(input.size())));
        for (int p = 0; p <= kStoredPresetCount; ++p) {
            PresetImage& image = *ImageOf(p);
            // The comparisons below must be true for this one image and false for the other six,
            // so a block written to two places fails as well.
            const bool here = p == c.image;
            EXPECT_EQ(Bytes(image.Output(2)) == Bytes(output), here) << c.preset << c.storedRead << " image " << p;
            const auto in = image.Input(4);
            EXPECT_EQ(std::vector<int>(in.begin(), in.begin() + 100) == Bytes(input), here) << p;
            // Byte 100 is the first one after the block. It is still 0 from the reset in every
            // image, the written one included.
            EXPECT_EQ(in[100], 0) << "a short block writes its bytes only";
        }
    }
}

TEST_F(StateReadTest, NamesSelectionsAndItemFiveKeepTheDevicesRules)
{
    // A name keeps 13 printable bytes of 15; the field's last byte is its own.
    const std::vector<BYTE> name = {'A', 'B', 31, 'D', 127, 128, 'G', 'H', 'I', 'J', 'K', 'L', 'M', 'N', 'O'};
    // A value the reply does not contain, so that a store which overwrites the last byte of the
    // field shows up.
    g_StoredPresets[1].bytes[15] = 0x55;
    ASSERT_TRUE(StorePresetName(2, name.data(), int(name.size())));
    // 31 and 128 become 0 in their own places and the letters after them do not move up, while 127
    // is kept. 'N' and 'O' at places 13 and 14 are cut to 0.
    EXPECT_EQ(Bytes(g_StoredPresets[1].Name()),
              (std::vector<int>{'A', 'B', 0, 'D', 127, 0, 'G', 'H', 'I', 'J', 'K', 'L', 'M', 0, 0, 0x55}));

    // A stored preset selected lends the current image its name; 0 none.
    g_CurPresetImage.bytes[15] = 0x66;
    // The copy leaves out byte 15 as well: the current image keeps its 0x66 and does not take the
    // 0x55 of the stored preset.
    ASSERT_TRUE(StorePresetSelect(2));
    EXPECT_EQ(g_byPresetSelect, 2);
    EXPECT_EQ(Bytes(g_CurPresetImage.Name()),
              (std::vector<int>{'A', 'B', 0, 'D', 127, 0, 'G', 'H', 'I', 'J', 'K', 'L', 'M', 0, 0, 0x66}));
    // Changes the name first, so that a copy made by selecting 0 could not go unnoticed.
    g_CurPresetImage.bytes[0] = 'x';
    ASSERT_TRUE(StorePresetSelect(0));
    EXPECT_EQ(g_byPresetSelect, 0);
    EXPECT_EQ(g_CurPresetImage.bytes[0], 'x');

    // Item 5's byte 7 follows its byte 3 (the noise threshold).
    const std::vector<BYTE> item5 = {0x3C, 0, 1, 42, 0, 2, 1, 0};
    ASSERT_TRUE(StoreSysItem5(item5.data(), 8));
    // The reply carried 0 in byte 7, but 42 from byte 3 is stored there.
    EXPECT_EQ(Bytes(g_bySysItem5), (std::vector<int>{0x3C, 0, 1, 42, 0, 2, 1, 42}));
}

TEST_F(StateReadTest, TheSystemItemsGiveEachOutputOneRoleOfTheMap)
{
    struct Case {
        const char* name;
        std::vector<BYTE> map;
        std::vector<int> roles; // after
        bool corrected;
    };
    // The first output that holds a role keeps it and later ones drop to 0. In {1, 5, 1, 11, 0,
    // 18, 5, 24} the third and seventh entries repeat 1 and 5, so both become 0. Role 0 may
    // repeat, which is why a map of zeros counts as not corrected.
    const Case cases[] = {
        {"the defaults", {1, 5, 7, 11, 15, 18, 21, 24}, {1, 5, 7, 11, 15, 18, 21, 24}, false},
        {"a role twice", {1, 5, 1, 11, 0, 18, 5, 24}, {1, 5, 0, 11, 0, 18, 0, 24}, true},
        {"a device role above 24 kept", {30, 30, 2, 0, 0, 0, 0, 0}, {30, 0, 2, 0, 0, 0, 0, 0}, true},
        {"no roles", {0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0}, false},
    };
    for (const Case& c : cases) {
        DeviceData data;
        // Starts with no output marked as changed and the change mark at 1, so that the checks for
        // no edit below could fail if taking the items marked something.
        data.ClearChanges(0);
        g_nChangeMark = 1;
        std::copy(c.map.begin(), c.map.end(), g_byOutputMap.begin());
        const BYTE item2[8] = {3, 1, 3, 0, 2, 0, 0, 2}; // mode 3, layout 1, source 2
        std::memcpy(g_bySysItem2.data(), item2, sizeof item2);
        // Raised by hand to show that taking the items lowers it again, and does so without
        // marking item 5 as pending.
        g_bySysItem5[SysItem5::kInputPageFlag] = 1;

        // The result tells whether a role was dropped. The corrected roles go both into the map
        // itself and to the outputs.
        EXPECT_EQ(TakeSystemItems(data), c.corrected) << c.name;
        EXPECT_EQ(Bytes(g_byOutputMap), c.roles) << c.name << ": the map corrected too";
        EXPECT_EQ(Bytes(g_byOutputRole), c.roles) << c.name;
        for (int i = 0; i < kOutputCount; ++i) {
            EXPECT_EQ(data.GetOutput(i)->GetRole(), c.roles[std::size_t(i)]) << c.name << ' ' << i;
            EXPECT_EQ(data.GetOutput(i)->GetMainChanged(), 0) << c.name << ": no edit";
        }
        EXPECT_EQ(g_nInputMode, 3) << c.name;
        EXPECT_EQ(g_nInputLayout, 1) << c.name;
        // The seven available sources must be those of the table row for mode 3 and layout 1.
        EXPECT_EQ(Bytes(g_InputSources.m_nAvailable), Bytes(std::span(g_InputSources.Row(3, 1), 7))) << c.name;
        EXPECT_EQ(g_InputSources.m_nCurrent, 2) << c.name;
        EXPECT_EQ(g_bySysItem5[SysItem5::kInputPageFlag], 0) << c.name;
        EXPECT_EQ(g_bSysItem5Pending, 0) << c.name;

        // The stored map of a file takes the same rule.
        std::copy(c.map.begin(), c.map.end(), g_byOutputMap.begin());
        TakeStoredOutputMap(data);
        EXPECT_EQ(Bytes(g_byOutputMap), c.roles) << c.name << ", stored map";
        EXPECT_EQ(data.GetOutput(0)->GetRole(), c.roles[0]) << c.name << ", stored map";
    }
}

TEST_F(StateReadTest, AStatusReplyOfAnotherInputModeAppliesItsSource)
{
    // Mode 2 stands for the last state read. Entry 14 of the poll values is compared with it, and
    // entry 15 is the source to apply.
    g_nInputMode = 2;
    g_bySysItem2[SysItem2::kInputLayout] = 0;
    g_bySysItem2[SysItem2::kInputSource] = 4;
    g_bySysItem5[SysItem5::kInputPageFlag] = 1;

    g_nPollValues[14] = 2;
    g_nPollValues[15] = 1;
    const QByteArray before = Snapshot();
    EXPECT_FALSE(TakeStatusInputSource()) << "the mode last read";
    EXPECT_EQ(Snapshot(), before);

    // Mode 4 differs from 2, so the source is written into item 2 and the available sources come
    // from the row for mode 4 and the layout item 2 already holds.
    g_nPollValues[14] = 4;
    EXPECT_TRUE(TakeStatusInputSource());
    EXPECT_EQ(g_bySysItem2[SysItem2::kInputSource], 1);
    EXPECT_EQ(Bytes(g_InputSources.m_nAvailable), Bytes(std::span(g_InputSources.Row(4, 0), 7)));
    EXPECT_EQ(g_InputSources.m_nCurrent, 1);
    EXPECT_EQ(g_bySysItem5[SysItem5::kInputPageFlag], 0);
    EXPECT_EQ(g_nInputMode, 2) << "the mode of the last state read stays";

    g_nPollValues[15] = 255; // OFF
    // Returns true again for the same mode 4, because g_nInputMode was left at 2 and the reply
    // still counts as one of another mode.
    EXPECT_TRUE(TakeStatusInputSource());
    EXPECT_EQ(g_InputSources.m_nCurrent, InputSourceTable::kSourceOff);
}
