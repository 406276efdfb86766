// Addressing of the preset images: blocks and 8-byte items by transfer class,
// with everything out of range refused.
#include "harness/QxTest.h"
#include "model/PresetImage.h"
#include "model/PresetStore.h"
#include "model/TextFields.h"
#include "model/state/ModelState.h"

#include <climits>

using PresetAddressTest = QxTest;

// The blocks lie end to end. The microphone's 112 bytes from 184 end at 296, where the inputs
// start, and six inputs of 288 bytes end at 2024, where the outputs start.
TEST_F(PresetAddressTest, Blocks)
{
    for (int c = 0; c < PresetImage::kInputCount; ++c)
        EXPECT_EQ(BlockOffset(TransferClass::kInput, c), 296 + 288 * c);
    for (int c = 0; c < PresetImage::kOutputCount; ++c)
        EXPECT_EQ(BlockOffset(TransferClass::kOutput, c), 2024 + 296 * c);
    EXPECT_EQ(BlockOffset(TransferClass::kMic, 0), 184);
    for (int channel : {0, 3, -1})
        EXPECT_EQ(BlockOffset(TransferClass::kEffect, channel), 32); // the channel is ignored

    // Classes count from 1, so class 1 is entry 0.
    const int transfer[] = {112, 96, 288, 296};
    for (int cls = 1; cls <= 4; ++cls)
        EXPECT_EQ(BlockTransferSize(cls), transfer[cls - 1]);

    // The last output block ends the image.
    EXPECT_EQ(BlockOffset(TransferClass::kOutput, 7) + BlockTransferSize(TransferClass::kOutput),
              PresetImage::kSize);
}

TEST_F(PresetAddressTest, Items)
{
    // Block 5 starts at 2024 + 1480 = 3504, and item 35 lies 35 * 8 = 280 bytes further on, at
    // 3784.
    EXPECT_EQ(ItemOffset(TransferClass::kOutput, 5, 35), 3784);
    EXPECT_EQ(ItemOffset(TransferClass::kOutput, 5, 35), 2024 + 296 * 5 + 280);
    // Channel 6 has no effect on the result, because this class has a single block.
    EXPECT_EQ(ItemOffset(TransferClass::kEffect, 6, 2), 32 + 16);

    // The last item that fits, and the first that does not.
    struct Case {
        int cls, count;
    };
    // The item limit follows the block, not the transfer. Class 2 transfers 96 bytes, which is 12
    // items, but 19 items can be addressed in it, or 152 bytes. For the other classes both limits
    // agree.
    for (const Case c : {Case{1, 14}, Case{2, 19}, Case{3, 36}, Case{4, 37}}) {
        EXPECT_EQ(ItemOffset(c.cls, 0, c.count - 1), BlockOffset(c.cls, 0) + 8 * (c.count - 1)) << c.cls;
        EXPECT_EQ(ItemOffset(c.cls, 0, c.count), -1) << c.cls;
    }
}

TEST_F(PresetAddressTest, OutOfRangeIsRefused)
{
    // Numbers 0 to 6 are valid: 0 is the current preset and 1 to 6 are the stored ones.
    for (int preset : {-1, 7, 255})
        EXPECT_EQ(PresetImageFor(preset), nullptr) << preset;
    EXPECT_EQ(BlockOffset(TransferClass::kInput, 6), -1);
    EXPECT_EQ(BlockOffset(TransferClass::kOutput, 8), -1);
    EXPECT_EQ(BlockOffset(TransferClass::kOutput, -1), -1);
    EXPECT_EQ(BlockOffset(TransferClass::kMic, 1), -1);
    EXPECT_EQ(ItemOffset(TransferClass::kOutput, 0, 37), -1);
    EXPECT_EQ(ItemOffset(TransferClass::kOutput, 0, -1), -1);
    // Multiplying this item number by 8 would overflow an int, so the range check has to come
    // before the scaling.
    EXPECT_EQ(ItemOffset(TransferClass::kOutput, 0, INT_MAX), -1);
    EXPECT_EQ(ItemOffset(TransferClass::kOutput, 8, 0), -1);
    for (int cls : {0, 5, -1, 9}) {
        EXPECT_EQ(BlockOffset(cls, 0), -1) << cls;
        EXPECT_EQ(BlockTransferSize(cls), -1) << cls;
        EXPECT_EQ(ItemOffset(cls, 0, 0), -1) << cls;
    }
}

TEST_F(PresetAddressTest, StoredPresetRecordsAndNames)
{
    EXPECT_EQ(PresetImageFor(0), &g_CurPresetImage);
    PresetImage* third = PresetImageFor(3);
    // Stored presets count from 1 in the preset number and from 0 in the array, so preset 3 is
    // entry 2. The assertion ends the test on a mismatch, since the pointer is used below.
    ASSERT_EQ(third, &g_StoredPresets[2]);
    for (int j = 0; j < PresetImage::kOutputCount; ++j)
        EXPECT_EQ(third->bytes + BlockOffset(TransferClass::kOutput, j), g_StoredPresets[2].bytes + 2024 + 296 * j);

    // Fifteen letters are the longest name that fits, as the sixteenth byte of the field is the
    // terminating zero.
    ASSERT_TRUE(StringToField(third->Name().data(), PresetImage::kNameSize, QStringLiteral("ABCDEFGHIJKLMNO")));
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(third->bytes[i], 'A' + i);
    EXPECT_EQ(third->bytes[15], 0);
}
