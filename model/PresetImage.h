#pragma once
// The preset image: the 4392-byte block in which the device stores one preset
// and in which presets travel to and from the device and the PC preset files.
//
//   offset  size        content
//        0    16        preset name (up to 15 bytes and a NUL)
//       16    16        not used
//       32   152        effect block
//      184   112        microphone block
//      296   288 x 6    music input records 0..5
//     2024   296 x 8    output records 0..7
//
// Every channel record begins with its 8-byte band records. All multi-byte
// fields are little-endian. The image is one plain byte array so that it can be
// copied, compared and sent as it stands.
#include "platform/WinTypes.h"
#include <QtGlobal>
#include <cstring>
#include <span>
#include <type_traits>

struct PresetImage {
    static constexpr int kSize = 4392;

    static constexpr int kNameOffset = 0;
    static constexpr int kNameSize = 16;
    static constexpr int kEffectOffset = 32;
    static constexpr int kEffectSize = 152;
    static constexpr int kEffectTransferSize = 96; // a block transfer carries the first 96 bytes
    static constexpr int kMicOffset = 184;
    static constexpr int kMicSize = 112;
    static constexpr int kInputOffset = 296;
    static constexpr int kInputSize = 288;
    static constexpr int kInputCount = 6;
    static constexpr int kOutputOffset = 2024;
    static constexpr int kOutputSize = 296;
    static constexpr int kOutputCount = 8;

    // Records are made of 8-byte slots; a slot number is a parameter id and the
    // item number of an item write.
    static constexpr int kSlotSize = 8;
    static constexpr int kBandRecordSize = 8;

    BYTE bytes[kSize];

    std::span<BYTE, kNameSize> Name() { return Block<kNameSize>(kNameOffset); }
    std::span<BYTE, kEffectSize> Effect() { return Block<kEffectSize>(kEffectOffset); }
    std::span<BYTE, kMicSize> Mic() { return Block<kMicSize>(kMicOffset); }
    std::span<BYTE, kInputSize> Input(int i)
    {
        Q_ASSERT(i >= 0 && i < kInputCount);
        return Block<kInputSize>(kInputOffset + kInputSize * i);
    }
    std::span<BYTE, kOutputSize> Output(int j)
    {
        Q_ASSERT(j >= 0 && j < kOutputCount);
        return Block<kOutputSize>(kOutputOffset + kOutputSize * j);
    }
    // Slot `id` of a record (8 bytes at 8 * id).
    static std::span<BYTE, kSlotSize> Slot(std::span<BYTE> record, int id)
    {
        Q_ASSERT(id >= 0 && (id + 1) * kSlotSize <= int(record.size()));
        return record.subspan(std::size_t(id) * kSlotSize).first<kSlotSize>();
    }
    std::span<BYTE, kSlotSize> OutputSlot(int j, int id) { return Slot(Output(j), id); }
    std::span<BYTE, kSlotSize> InputSlot(int i, int id) { return Slot(Input(i), id); }

    void Clear() { std::memset(bytes, 0, sizeof bytes); }

private:
    template <int N>
    std::span<BYTE, N> Block(int offset)
    {
        return std::span<BYTE, N>(bytes + offset, N);
    }
};

static_assert(sizeof(PresetImage) == PresetImage::kSize);
static_assert(std::is_standard_layout_v<PresetImage> && std::is_trivially_copyable_v<PresetImage>);
static_assert(PresetImage::kInputOffset + PresetImage::kInputCount * PresetImage::kInputSize ==
              PresetImage::kOutputOffset);
static_assert(PresetImage::kOutputOffset + PresetImage::kOutputCount * PresetImage::kOutputSize ==
              PresetImage::kSize);
static_assert(PresetImage::kMicOffset + PresetImage::kMicSize == PresetImage::kInputOffset);

// The device's outputs 0..7.
constexpr int kOutputCount = PresetImage::kOutputCount;

// The fields within the output, input and microphone records are placed by
// their tables: model/OutputRecord.h, model/MusicRecord.h, model/MicRecord.h.

// Addressing of blocks and 8-byte items by transfer class: 1 the microphone
// block (channel 0 only), 2 the effect block (any channel: it is ignored),
// 3 the record of music input 0..5, 4 the record of output 0..7. Values that
// come from the device are checked here: an out-of-range class, channel or
// item gives -1, and a caller drops what does not fit.
namespace TransferClass {
constexpr int kMic = 1;
constexpr int kEffect = 2;
constexpr int kInput = 3;
constexpr int kOutput = 4;
} // namespace TransferClass

// Offset of the block within an image.
int BlockOffset(int cls, int channel);
// Size of the whole block: 112, 152, 288 or 296.
int BlockSize(int cls);
// Bytes a block read or write carries: 112, 96, 288 or 296.
int BlockTransferSize(int cls);
// Offset of item `item` (8 bytes at 8 * item of the block) when it lies
// inside the block: items 0..13 of the microphone, 0..18 of the effect, 0..35
// of an input and 0..36 of an output.
int ItemOffset(int cls, int channel, int item);
