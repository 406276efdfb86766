// Global parameter data: start-up defaults, the shared byte blocks and their
// views, the preset-image addressing, the input-source table and the tables.
#include "ModelTestUtil.h"
#include "model/ChangeMark.h"
#include "model/CurveTables.h"
#include "model/InputSources.h"
#include "model/ModelLifecycle.h"
#include "model/OutputGroups.h"
#include "model/OutputMap.h"
#include "model/PresetImage.h"
#include "model/PresetStore.h"
#include "model/ScreenState.h"
#include "model/StateRead.h"
#include "model/SystemItems.h"
#include "model/state/ModelState.h"
#include "model/state/WireState.h"
#include "model/wire/LinkGlobals.h"
#include "model/wire/SendFrame.h"
#include "model/OutputChannel.h"
#include "model/OutputRecord.h"

#include <algorithm>
#include <cstring>

using ModelDataTest = QxTest;

// The test sets nothing itself, so each expected value is what the fixture leaves behind before
// any edit or device read.
TEST_F(ModelDataTest, StartUpDefaults)
{
    // Stored names start as 15 spaces and a NUL, while the current image's name is 16 zero bytes,
    // so the two kinds of blank name do not compare equal.
    std::vector<int> blankName(15, ' ');
    blankName.push_back(0);
    for (auto& image : g_StoredPresets)
        EXPECT_EQ(Bytes(image.Name()), blankName);
    EXPECT_EQ(Bytes(g_CurPresetImage.Name()), std::vector<int>(16, 0));
    EXPECT_EQ(Bytes(g_byOutputMap), (std::vector<int>{0x01, 0x05, 0x07, 0x0B, 0x0F, 0x12, 0x15, 0x18}));
    EXPECT_EQ(Bytes(g_bySysItem2), (std::vector<int>{0x00, 0x00, 0x03, 0x00, 0xFF, 0x00, 0x00, 0x02}));
    EXPECT_EQ(Bytes(g_bySysItem5), (std::vector<int>{0x3C, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00}));
    EXPECT_EQ(Bytes(std::span(g_bySendHeader, 4)), (std::vector<int>{0x71, 0x71, 0x71, 0xEE}));
    // Source 6 stands for OFF, the value the table also falls back to when a source is lost.
    EXPECT_EQ(g_InputSources.m_nCurrent, 6);
    EXPECT_EQ(Bytes(g_InputSources.m_nAvailable), (std::vector<int>{0, 1, 1, 1, 1, 1, 1}));

    // Laid out like the 36-byte role table: 26 state bytes, the eight output roles from byte 26
    // on, and two more bytes. The roles are the same numbers as in g_byOutputMap above, written in
    // decimal.
    std::vector<int> save(26, 3);
    for (int role : {1, 5, 7, 11, 15, 18, 21, 24})
        save.push_back(role);
    save.insert(save.end(), {3, 3});
    EXPECT_EQ(Bytes(g_byRoleStateSave), save);

    EXPECT_EQ(g_nCurPage, 1);
    EXPECT_EQ(g_bMapRefreshPending, 1);
    EXPECT_EQ(Bytes(g_nSysReadItems), (std::vector<int>{0, 52, 2, 5, 6, 4}));
    EXPECT_EQ(g_nChangeMark, 0);
}

TEST_F(ModelDataTest, StartUpChannelRecords)
{
    // Low byte first: 0x03E8 = 1000 and 0x0258 = 600, so a stored gain of 600 is 0 dB.
    const std::vector<int> band = {0xE8, 0x03, 0x58, 0x02, 0, 0, 0, 0}; // 1000 Hz, 0 dB
    for (int j = 0; j < 8; ++j) {
        const auto rec = g_OutImage[j];
        for (int b = 0; b < OutputChannel::kEqBandCount; ++b)
            EXPECT_EQ(Bytes(PresetImage::Slot(rec, b)), band) << "output " << j << " band " << b;
        EXPECT_EQ(Bytes(OutputRecord::Bytes(rec, OutputRecord::kMixLevels)), std::vector<int>(6, 100));
    }
    for (int i = 0; i < 6; ++i) {
        // Slot 30 is the last of an input's 31 bands.
        EXPECT_EQ(Bytes(g_CurPresetImage.InputSlot(i, 30)), band);
        EXPECT_EQ(g_CurPresetImage.Input(i)[250], 1); // EQ mode
    }
    EXPECT_EQ(Bytes(PresetImage::Slot(g_CurPresetImage.Mic(), 8)), band);
    // Slot 9 starts at byte 72, where the microphone's main block lies, so the band default must
    // stop at slot 8.
    EXPECT_EQ(Bytes(PresetImage::Slot(g_CurPresetImage.Mic(), 9)), std::vector<int>(8, 0));
    EXPECT_EQ(Bytes(PresetImage::Slot(g_CurPresetImage.Effect(), 7)), band);
}

TEST_F(ModelDataTest, ViewsShareTheirBlocks)
{
    // The three views are 8 bytes apart and together cover the 24 system bytes. Writing through a
    // view changes the shared block, and no copy has to be kept in step.
    EXPECT_EQ(g_bySysItem2.data(), g_SystemBytes + 0);
    EXPECT_EQ(g_bySysItem5.data(), g_SystemBytes + 8);
    EXPECT_EQ(g_byOutputMap.data(), g_SystemBytes + 16);
    EXPECT_EQ(g_byRoleState.data(), g_byRoleTable);
    EXPECT_EQ(g_byOutputRole.data(), g_byRoleTable + 26);
    for (int j = 0; j < 8; ++j)
        EXPECT_EQ(g_OutImage[j].data(), g_CurPresetImage.bytes + 2024 + 296 * j);

    // The other names are the same objects.
    EXPECT_EQ(&g_byCurrentPreset, &g_byPresetSelect);
    // Comparing addresses shows that both names are one object, so a write through either is seen
    // through the other.
    EXPECT_EQ(&g_bOutputMapLocked, &g_bMapRefreshPending);
    EXPECT_EQ(&g_strDefaultPresetName, &g_strCustomName);
    EXPECT_EQ(&g_bCurveShown, &g_bShowCurve);

    // A write through the view must land in the image itself: 2024 + 3 * 296 + 287 = 3199.
    OutputRecord::Bytes(g_OutImage[3], OutputRecord::kGroup)[0] = 5;
    EXPECT_EQ(g_CurPresetImage.bytes[2024 + 3 * 296 + 287], 5);
}

// Number 0 is the current image and 1 to 6 are the stored presets, so preset n is at index n - 1.
// Other numbers give null, which callers have to check for.
TEST_F(ModelDataTest, ImageAddressing)
{
    EXPECT_EQ(ImageOf(0), &g_CurPresetImage);
    for (int n = 1; n <= 6; ++n)
        EXPECT_EQ(ImageOf(n), &g_StoredPresets[n - 1]);
    for (int n : {-1, 7, 255})
        EXPECT_EQ(ImageOf(n), nullptr) << n;

    for (int j = 0; j < 8; ++j)
        EXPECT_EQ(ImageOf(3)->Output(j).data(), g_StoredPresets[2].bytes + 2024 + 296 * j);
    // Slots are 8 bytes, so slot 35 starts at 35 * 8 = 280 within the 296-byte output record.
    EXPECT_EQ(g_CurPresetImage.OutputSlot(5, 35).data(), g_CurPresetImage.bytes + 2024 + 296 * 5 + 280);
    // The last input's 288 bytes end exactly where the first output begins. A change to either
    // size would move the outputs.
    EXPECT_EQ(g_CurPresetImage.Input(5).data() + 288, g_CurPresetImage.Output(0).data());
    EXPECT_EQ(g_CurPresetImage.Mic().data(), g_CurPresetImage.bytes + 184);
    EXPECT_EQ(g_CurPresetImage.Effect().data(), g_CurPresetImage.bytes + 32);
}

// The state after a reset is not the start-up state of the first test: names are zero bytes
// instead of spaces, the bands are zero instead of 1000 Hz, and the current source is 0 instead of
// 6.
TEST_F(ModelDataTest, ResetGlobalDataRestoresTheLoadState)
{
    // Dirties a byte of a stored image and several separate globals first, so that a reset which
    // missed one of them would fail.
    g_StoredPresets[4].bytes[100] = 9;
    g_strCustomName = "Mine";
    g_nChangeMark = 1;
    g_bChinese = 1;
    g_GroupTable.group[2] = 4;
    g_bGroupSourceValid = 1;
    g_nGroupSourceOutput = 3;

    ResetGlobalData();

    // Checks whole images, records included, and is reused below as the predicate over the stored
    // presets.
    const auto allZero = [](const PresetImage& image) {
        return std::all_of(std::begin(image.bytes), std::end(image.bytes), [](BYTE b) { return b == 0; });
    };
    EXPECT_TRUE(allZero(g_CurPresetImage));
    EXPECT_TRUE(std::all_of(std::begin(g_StoredPresets), std::end(g_StoredPresets), allZero));
    EXPECT_EQ(Bytes(g_SystemBytes), std::vector<int>(24, 0));
    EXPECT_EQ(Bytes(g_byRoleTable), std::vector<int>(36, 0));
    EXPECT_EQ(g_strCustomName, "Custom");
    EXPECT_EQ(g_nChangeMark, 0);
    EXPECT_EQ(g_bChinese, 0);
    EXPECT_EQ(g_GroupTable.group[2], 0);
    EXPECT_EQ(g_bGroupSourceValid, 0);
    // Output 0 is a real output, so having no source output is written as -1. The device address
    // and frame mode below return to 1, not 0.
    EXPECT_EQ(g_nGroupSourceOutput, -1);
    EXPECT_EQ(g_byDeviceAddr, 1);
    EXPECT_EQ(g_nFrameMode, 1);
    EXPECT_EQ(g_InputSources.m_nCurrent, 0);
}

// Covers the output roles from byte 26 on as well as the states before them, since both are views
// of this one table.
TEST_F(ModelDataTest, ResetRoleStatesFreesTheWholeTable)
{
    ResetRoleStates();
    EXPECT_EQ(Bytes(g_byRoleTable), std::vector<int>(36, 3));
}

TEST_F(ModelDataTest, ApplyMode)
{
    // The mode and layout choose which sources are available. The result tells whether the current
    // source could stay: if it is no longer available, ApplyMode switches to 6 and returns false.
    struct Case {
        int current, mode, layout;
        bool result;
        int newCurrent;
        std::vector<int> available;
    } cases[] = {
        {5, 0, 1, false, 6, {0, 1, 1, 1, 1, 0, 1}}, // source 5 unavailable: OFF
        {1, 0, 1, true, 1, {0, 1, 1, 1, 1, 0, 1}},
        {5, 0, 3, true, 5, {0, 1, 1, 1, 1, 1, 1}},  // no layout 3: unchanged
        {5, 5, 1, true, 5, {0, 1, 1, 1, 1, 1, 1}},  // layout 1 has no mode 5
        {5, -1, 0, true, 5, {0, 1, 1, 1, 1, 1, 1}},
        {0, 3, 2, true, 0, {1, 0, 0, 0, 0, 0, 1}},
        {2, 3, 2, false, 6, {1, 0, 0, 0, 0, 0, 1}},
        {6, 1, 0, true, 6, {1, 0, 1, 1, 0, 0, 1}},
        {9, 0, 0, true, 6, {0, 1, 1, 1, 1, 1, 1}},  // out-of-range current counts as OFF
    };
    for (const Case& c : cases) {
        // Init restores the availability that the previous case changed. The current source is set
        // after it, so that Init cannot overwrite the case's value.
        g_InputSources.Init();
        g_InputSources.m_nCurrent = c.current;
        EXPECT_EQ(g_InputSources.ApplyMode(c.mode, c.layout), c.result)
            << c.current << " " << c.mode << " " << c.layout;
        EXPECT_EQ(g_InputSources.m_nCurrent, c.newCurrent);
        EXPECT_EQ(Bytes(g_InputSources.m_nAvailable), c.available);
    }
}

TEST_F(ModelDataTest, SourceFromDeviceByte)
{
    // 0 to 6 pass through unchanged. Anything else, negative values included, becomes 6 (OFF), so
    // the result can index the availability table.
    const std::pair<int, int> cases[] = {{0, 0}, {5, 5}, {6, 6}, {7, 6}, {200, 6}, {255, 6}, {-1, 6}};
    for (auto [byte, source] : cases)
        EXPECT_EQ(InputSourceTable::SourceFromByte(byte), source) << byte;
}

TEST_F(ModelDataTest, FreqTable)
{
    EXPECT_DOUBLE_EQ(g_dFreqTable.front(), 19.7);
    EXPECT_DOUBLE_EQ(g_dFreqTable.back(), 20000);
    EXPECT_DOUBLE_EQ(g_dFreqTable[136], 1000);
    // Strictly rising, so two neighbours rounded to the same value would fail too.
    for (int i = 1; i < kFreqTableSize; ++i)
        EXPECT_LT(g_dFreqTable[i - 1], g_dFreqTable[i]) << i;

    // These entries depart from the even spacing of 24 steps per octave around 1000 Hz at index
    // 136. Index 192 would be 1000 * 2^(56/24), about 5040, but the table holds 5000.
    const std::pair<int, double> overrides[] = {
        {16, 31.3}, {72, 158},   {76, 179},   {99, 344},    {105, 409},  {137, 1030}, {138, 1060}, {139, 1090},
        {140, 1123}, {142, 1190}, {182, 3776}, {192, 5000}, {217, 10374}, {222, 11987}, {240, 20000}};
    for (auto [i, hz] : overrides)
        EXPECT_DOUBLE_EQ(g_dFreqTable[i], hz) << i;
    // Rounded to 0.1 Hz below 100 Hz, to whole hertz above.
    EXPECT_DOUBLE_EQ(g_dFreqTable[1], 20.3);
    // 160 is 24 steps above 136, one octave, so 1000 Hz doubles to 2000 Hz.
    EXPECT_DOUBLE_EQ(g_dFreqTable[160], 2000);
}

TEST_F(ModelDataTest, QTable)
{
    // The expected values fit a bandwidth of 0.05 octaves at index 0, growing by 0.01 per index,
    // with Q = sqrt(2^N) / (2^N - 1). Index 112 is 0.05 + 1.12 = 1.17 octaves: 2^1.17 is about
    // 2.25, and 1.5 / 1.25 = 1.2.
    EXPECT_DOUBLE_EQ(g_dQTable[0], 28.852);
    EXPECT_DOUBLE_EQ(g_dQTable[295], 0.404);
    EXPECT_DOUBLE_EQ(g_dQTable[112], 1.2); // 1.17 octaves
    // A wider band means a lower Q, so the values must fall strictly as the index rises.
    for (int i = 1; i < kQTableSize; ++i)
        EXPECT_LT(g_dQTable[i], g_dQTable[i - 1]) << i;
}

TEST_F(ModelDataTest, PresetNameTaken)
{
    // "Bass Heavy 12345" fills all 16 bytes and leaves no room for a NUL, so stored names must be
    // compared by length and not as C strings.
    const char* stored[6] = {"Road Trip", "Bass Heavy 12345", "Jazz", "Night", "", "Vocal"};
    for (int j = 0; j < 6; ++j)
        std::strncpy(reinterpret_cast<char*>(g_StoredPresets[j].bytes), stored[j], 16);

    struct Case {
        // The index of a stored image, counted from 0: "Jazz" is at index 2 and skip 2 ignores it.
        // ImageOf, by contrast, counts presets from 1.
        int skip;
        const char* name;
        // How many leading bytes have to agree. With 13, "Bass Heavy 12" decides: "123XYZ" at the
        // end still matches, while "1XYZ" differs at the thirteenth byte.
        int length;
        bool taken;
    } cases[] = {
        {0, "Jazz", 13, true},
        {2, "Jazz", 13, false},              // its own slot is skipped
        {0, "Bass Heavy 123XYZ", 13, true},  // the first 13 bytes agree
        {0, "Bass Heavy 1XYZ", 13, false},
        {0, "Pop", 13, false},
        {0, "Bass Heavy 12345", 100, true},  // never compares past the 16 name bytes
    };
    for (const Case& c : cases) {
        // Zeroed for each case, so no bytes of a longer earlier name remain behind a short one.
        BYTE name[16] = {};
        std::strncpy(reinterpret_cast<char*>(name), c.name, 16);
        EXPECT_EQ(IsPresetNameTaken(c.skip, name, 1, c.length), c.taken) << c.name;
    }
}

TEST_F(ModelDataTest, StoredPresetNamesMoveAsWholeFields)
{
    auto name = [](const PresetImage& image) { return Bytes(std::span(image.bytes, 16)); };
    // Every name gets its own range of values, 0x10 to 0x1F for the current image and from 0x40 up
    // for the stored ones, so a copy from the wrong preset is recognisable.
    for (int k = 0; k < 16; ++k) {
        g_CurPresetImage.bytes[k] = BYTE(0x10 + k);
        for (int p = 0; p < kStoredPresetCount; ++p)
            g_StoredPresets[p].bytes[k] = BYTE(0x40 + 0x10 * p + k);
    }
    const std::vector<int> current = name(g_CurPresetImage);
    const std::vector<int> fourth = name(g_StoredPresets[3]);
    // A deep copy of all six images, so the check below also notices writes outside the name
    // fields.
    const QByteArray stored(reinterpret_cast<const char*>(g_StoredPresets), sizeof g_StoredPresets);

    // Presets outside 1..6 change nothing.
    for (const int n : {0, 7, -1}) {
        const BYTE field[16] = {'X'};
        CopyStoredNameToCurrent(n);
        NameStoredPreset(n, field);
        ClearStoredPresetName(n);
        EXPECT_EQ(name(g_CurPresetImage), current) << n;
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(g_StoredPresets), sizeof g_StoredPresets), stored) << n;
    }

    CopyStoredNameToCurrent(3); // a load of preset 3
    EXPECT_EQ(name(g_CurPresetImage), name(g_StoredPresets[2]));
    // Byte 16 is the first one after the name and was not filled above.
    EXPECT_EQ(g_CurPresetImage.bytes[16], 0) << "the name field only";

    const BYTE field[16] = {'B', 'a', 's', 's'};
    NameStoredPreset(5, field); // preset 5 stored under that name
    EXPECT_EQ(name(g_StoredPresets[4]), Bytes(field));
    // Storing under a name also renames the current image, whereas clearing the stored name below
    // leaves the current one alone.
    EXPECT_EQ(name(g_CurPresetImage), Bytes(field));
    EXPECT_EQ(name(g_StoredPresets[3]), fourth);

    ClearStoredPresetName(5); // deleted
    EXPECT_EQ(name(g_StoredPresets[4]), std::vector<int>(16, 0));
    EXPECT_EQ(name(g_CurPresetImage), Bytes(field)) << "the current image keeps its name";

    // A name typed waits to be sent; the text shown is returned.
    SetPresetNamePending(0);
    EXPECT_EQ(NameCurrentPreset(QStringLiteral("Road")), QStringLiteral("Road"));
    // The flag was cleared just before, so the 1 comes from NameCurrentPreset, which also updates
    // the displayed name.
    EXPECT_EQ(g_bPresetNamePending, 1);
    EXPECT_EQ(g_strPresetDisplayName, QStringLiteral("Road"));
    SetPresetNamePending(0);
    EXPECT_EQ(g_bPresetNamePending, 0);
}

TEST_F(ModelDataTest, SysItem2FlagBits)
{
    // Both flags start set because byte 2 of the item starts as 0x03.
    EXPECT_TRUE(GetSysItem2Bit0());
    EXPECT_TRUE(GetSysItem2Bit1());
    SetSysItem2Bit0(false);
    // Clearing bit 0 turns 3 into 2. Swapping the two bits then gives 1, so each setter leaves the
    // other bit alone.
    EXPECT_EQ(g_bySysItem2[2], 2);
    SetSysItem2Bit1(false);
    SetSysItem2Bit0(true);
    EXPECT_EQ(g_bySysItem2[2], 1);
}

TEST_F(ModelDataTest, SpeakerGroupResetClearsEveryValue)
{
    g_SpeakerGroups.Reset();
    int values[74];
    // Reads the whole table as 74 plain ints, so it depends on the table being at least that large
    // and holding nothing but ints. The count has to follow if its layout changes.
    std::memcpy(values, &g_SpeakerGroups, sizeof values);
    EXPECT_EQ(Bytes(values), std::vector<int>(74, -1));
}
