/*
 * Turns a transfer class, channel and item number into byte offsets and sizes within a preset
 * image. LayoutOf picks one table row per class for the other functions, and ItemOffset starts
 * from BlockOffset, so a class or channel refused there is refused for its items too.
 */
#include "model/PresetImage.h"

namespace {

struct BlockLayout
{
    int offset;   // of channel 0
    int size;     // of one channel's block
    int transfer; // bytes a block transfer carries
    int channels; // 0: the channel is ignored
};

// Class 1..4; nullptr for anything else.
const BlockLayout* LayoutOf(int cls)
{
    // Rows stand in class order starting at kMic, because the lookup indexes with cls - 1.
    static constexpr BlockLayout kLayouts[] = {
        {PresetImage::kMicOffset, PresetImage::kMicSize, PresetImage::kMicSize, 1},
        {PresetImage::kEffectOffset, PresetImage::kEffectSize, PresetImage::kEffectTransferSize, 0},
        {PresetImage::kInputOffset, PresetImage::kInputSize, PresetImage::kInputSize, PresetImage::kInputCount},
        {PresetImage::kOutputOffset, PresetImage::kOutputSize, PresetImage::kOutputSize,
         PresetImage::kOutputCount},
    };
    if (cls < TransferClass::kMic || cls > TransferClass::kOutput)
        return nullptr;
    return &kLayouts[cls - TransferClass::kMic];
}

} // namespace

int BlockOffset(int cls, int channel)
{
    const BlockLayout* layout = LayoutOf(cls);
    if (!layout)
        return -1;
    if (layout->channels == 0)
        return layout->offset;
    if (channel < 0 || channel >= layout->channels)
        return -1;
    // Output 2 gives 2024 + 296 * 2 = 2616.
    return layout->offset + layout->size * channel;
}

int BlockSize(int cls)
{
    const BlockLayout* layout = LayoutOf(cls);
    return layout ? layout->size : -1;
}

int BlockTransferSize(int cls)
{
    const BlockLayout* layout = LayoutOf(cls);
    return layout ? layout->transfer : -1;
}

int ItemOffset(int cls, int channel, int item)
{
    // The item limit comes from the whole block, not the transfer size: effect item 18 gives 32 +
    // 8 * 18 = 176, beyond the 96 bytes a block transfer carries.
    const int block = BlockOffset(cls, channel);
    if (block < 0 || item < 0 || item >= BlockSize(cls) / PresetImage::kSlotSize)
        return -1;
    return block + PresetImage::kSlotSize * item;
}
