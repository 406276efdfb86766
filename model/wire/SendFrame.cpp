/*
 * Builds the byte frames sent to the device and hands each one out as a packet with its own
 * buffer. A public builder chooses the header fields and payload, Build() lays both out in the
 * shared g_bySendHeader, and MakePacket() has FinishFrame() copy them into the packet and close it
 * with checksum and end byte. Payloads come from the current image, a stored preset or the system
 * item globals, read under ModelLock. The lock is taken again at each level, so it has to allow
 * nesting on one thread. A write that names no existing block yields nullptr, and callers have to
 * check for it.
 */
#include "model/wire/SendFrame.h"

#include "model/ModelLock.h"
#include "model/OutputGroups.h"
#include "model/PresetImage.h"
#include "model/PresetStore.h"
#include "model/SystemItems.h"
#include "model/state/ModelState.h"
#include "model/state/WireState.h"
#include "model/wire/LinkGlobals.h"

#include <QtGlobal>
#include <algorithm>
#include <cstring>
#include <utility>

// Given their load state by ResetGlobalData() (model/ModelLifecycle.h), not
// by an initialiser; the start-up header by InitAllData().
BYTE g_byDeviceAddr;
int g_nFrameMode;
BYTE g_bySendHeader[kSendHeaderSize + kMaxSendPayload];

// The buffer ends with the payload. Checksum and end byte exist only in the packet's copy, so the
// longest frame is 312 bytes against 310 here.
static_assert(sizeof(g_bySendHeader) == 14 + 296);

// Neither pointer owns anything: MakePacket() aims them at the packet it returns, so they are
// valid only while the receiver keeps that packet alive.
SendData* g_pLastSendData = nullptr;
BYTE* g_pLastFrame = nullptr;

int FrameMode()
{
    return g_nFrameMode;
}

namespace {

// The builders fill this by position in braces, so reordering the fields would silently move
// values to other frame bytes. Address and length are absent because FillHeader() supplies them
// itself.
struct Header
{
    BYTE command;
    BYTE preset;
    BYTE frameClass;
    BYTE channel; // or system item number
    BYTE item;
    BYTE group; // the group flag of an output write
};

// Bytes 4..13 of the frame being built for a payload of n bytes. Bytes 0..3
// are set once at start-up; byte 11 is never written.
void FillHeader(const Header& h, int n)
{
    BYTE* f = g_bySendHeader;
    f[SendFrame::kCommand] = h.command;
    f[SendFrame::kAddress] = g_byDeviceAddr;
    f[SendFrame::kPreset] = h.preset;
    f[SendFrame::kClass] = h.frameClass;
    f[SendFrame::kChannel] = h.channel;
    f[SendFrame::kItem] = h.item;
    f[SendFrame::kGroupFlag] = h.group;
    // Low byte first: n = 296 (0x0128) is stored as 0x28, 0x01.
    f[SendFrame::kLength] = LOBYTE(n);
    f[SendFrame::kLength + 1] = HIBYTE(n);
}

// A new packet holding the frame being built, with n payload bytes; it
// becomes the latest build.
std::unique_ptr<SendData> MakePacket(int n)
{
    const int length = SendFrame::FrameLength(n);
    std::vector<BYTE> buffer(static_cast<std::size_t>(length));
    FinishFrame(buffer.data(), length);
    auto packet = std::make_unique<SendData>();
    packet->SetBuffer(std::move(buffer));
    packet->SetLength(length);
    // Taken from the packet, since the local vector was moved from above.
    g_pLastSendData = packet.get();
    g_pLastFrame = packet->GetBuffer();
    return packet;
}

// A frame with the given header and payload.
std::unique_ptr<SendData> Build(const Header& h, std::span<const BYTE> payload)
{
    Q_ASSERT(payload.size() <= std::size_t(kMaxSendPayload));
    // Q_ASSERT vanishes in release builds; the clamp then still keeps the copy below inside
    // g_bySendHeader.
    const int n = int(std::min<std::size_t>(payload.size(), kMaxSendPayload));
    // Held across header, payload and final copy, so that two threads cannot mix their frames in
    // the shared buffer.
    ModelLock lock;
    FillHeader(h, n);
    // An empty span may have a null data pointer, which must not reach memmove.
    if (n)
        std::memmove(g_bySendHeader + SendFrame::kPayload, payload.data(), std::size_t(n));
    return MakePacket(n);
}

// A read: eight zero payload bytes.
std::unique_ptr<SendData> BuildRead(int preset, int frameClass, int channel, int item)
{
    static constexpr BYTE kZeros[SendFrame::kItemSize] = {};
    return Build({SendFrame::kRead, BYTE(preset), BYTE(frameClass), BYTE(channel), BYTE(item), 0}, kZeros);
}

} // namespace

void FinishFrame(BYTE* buffer, int length)
{
    Q_ASSERT(buffer && length >= SendFrame::kOverhead && length <= SendFrame::kOverhead + kMaxSendPayload);
    // Repeats the assertion for release builds; a refused call leaves buffer untouched.
    if (!buffer || length < SendFrame::kOverhead || length > SendFrame::kOverhead + kMaxSendPayload)
        return;
    ModelLock lock;
    // For a 24-byte frame this copies bytes 0..21; the loop then sums bytes 4..21, the sum goes to
    // 22 and the end byte to 23. The four leading bytes stay outside the sum.
    std::memcpy(buffer, g_bySendHeader, std::size_t(length - 2));
    BYTE sum = 0;
    for (int i = SendFrame::kCommand; i <= length - 3; ++i)
        sum ^= buffer[i];
    buffer[length - 2] = sum;
    buffer[length - 1] = SendFrame::kEnd;
}

std::span<BYTE> ChannelBlock(PresetImage& image, int frameClass, int channel)
{
    // The spans refer to the image's own bytes, so writing through one changes the image, and none
    // may outlive it.
    switch (frameClass) {
    case SendFrame::kClassMic:
        return channel == 0 ? std::span<BYTE>(image.Mic()) : std::span<BYTE>();
    case SendFrame::kClassEffect:
        return image.Effect();
    case SendFrame::kClassMusic:
        return channel >= 0 && channel < PresetImage::kInputCount ? std::span<BYTE>(image.Input(channel))
                                                                  : std::span<BYTE>();
    case SendFrame::kClassOutput:
        return channel >= 0 && channel < PresetImage::kOutputCount ? std::span<BYTE>(image.Output(channel))
                                                                   : std::span<BYTE>();
    default:
        return {};
    }
}

std::span<BYTE> BlockWriteBytes(PresetImage& image, int frameClass, int channel)
{
    const std::span<BYTE> block = ChannelBlock(image, frameClass, channel);
    // ChannelBlock() accepts every channel for the effect class, so its empty fallback never
    // reaches first().
    return frameClass == SendFrame::kClassEffect ? block.first(SendFrame::kEffectWriteSize) : block;
}

std::unique_ptr<SendData> BuildItemWrite(int frameClass, int channel, int item)
{
    // The span below points into the live current image, so the lock must last until Build() has
    // copied the bytes.
    ModelLock lock;
    // Has to come before the lookup: class 7 has no block and would end as nullptr.
    if (frameClass == SendFrame::kClassStatusPoll)
        return BuildSystemRead(SendFrame::kStatusItem, 0);
    const std::span<BYTE> block = ChannelBlock(g_CurPresetImage, frameClass, channel);
    // The end of the slot must lie within the block. In a 296-byte output block item 36 ends
    // exactly at 296, while item 37 would need 304. An empty block refuses item 0 too, as 8 > 0.
    if (item < 0 || (item + 1) * SendFrame::kItemSize > int(block.size()))
        return nullptr;
    return BuildItemWriteOf(frameClass, channel, item,
                            block.subspan(std::size_t(item) * SendFrame::kItemSize).first<SendFrame::kItemSize>());
}

std::unique_ptr<SendData> BuildItemWriteOf(int frameClass, int channel, int item,
                                            std::span<const BYTE, SendFrame::kItemSize> payload)
{
    ModelLock lock;
    // The block only proves that class and channel exist. The item is not measured against its
    // size, because it may be a device number with no matching slot; it just has to fit the one
    // header byte.
    if (ChannelBlock(g_CurPresetImage, frameClass, channel).empty() || item < 0 || item > 0xFF)
        return nullptr;
    const int group = frameClass == SendFrame::kClassOutput ? OutputGroupFlag(channel, item) : 0;
    return Build({SendFrame::kWrite, 0, BYTE(frameClass), BYTE(channel), BYTE(item), BYTE(group)}, payload);
}

std::unique_ptr<SendData> BuildBlockWrite(int preset, int frameClass, int channel, int fromCurrent)
{
    ModelLock lock;
    // preset still goes into byte 6 when fromCurrent is set, so the current image can be sent
    // under a stored preset's number.
    PresetImage* image = fromCurrent ? &g_CurPresetImage : ImageOf(preset);
    const std::span<BYTE> block = image ? BlockWriteBytes(*image, frameClass, channel) : std::span<BYTE>();
    if (block.empty())
        return nullptr;
    const int group = frameClass == SendFrame::kClassOutput ? IsOutputGrouped(channel) : 0;
    // Set only once the block is known to exist, so a refused build leaves the flag alone.
    if (fromCurrent && (frameClass == SendFrame::kClassMusic || frameClass == SendFrame::kClassOutput))
        g_bChangeSent = 1;
    return Build({SendFrame::kWrite, BYTE(preset), BYTE(frameClass), BYTE(channel), 0, BYTE(group)}, block);
}

std::unique_ptr<SendData> BuildReadRequest(int preset, int frameClass, int channel, int recall)
{
    // Recall with preset 0 is still sent as 0x77; recall with preset 3 gives 0.
    const bool recallRead = recall && preset >= 1 && preset <= kStoredPresetCount;
    return BuildRead(preset, frameClass, channel, recallRead ? 0 : SendFrame::kStoredRead);
}

std::unique_ptr<SendData> BuildSystemRead(int item, int preset)
{
    // The item number travels in the channel byte, and the item byte stays 0.
    return BuildRead(preset, SendFrame::kClassSystem, item, 0);
}

std::unique_ptr<SendData> BuildSystemWrite(int item, int preset)
{
    // Sized for the longest payload and zeroed, so whatever a case does not fill goes out as
    // zeros; n decides how much is sent.
    BYTE payload[kSysModeBlockSize] = {};
    int n = SendFrame::kItemSize;
    ModelLock lock;
    switch (item) {
    case SendFrame::kNameItem:
        n = SendFrame::kNameSize;
        // Copying one byte less than the name field keeps the final 0. Without an image for
        // preset, the name goes out as all zeros.
        if (const PresetImage* image = ImageOf(preset))
            std::copy_n(image->bytes + PresetImage::kNameOffset, PresetImage::kNameSize - 1, payload);
        break;
    case SendFrame::kSysItem2:
        std::ranges::copy(g_bySysItem2, payload);
        break;
    case SendFrame::kSysItem5:
        std::ranges::copy(g_bySysItem5, payload);
        // Only the outgoing copy is changed; g_bySysItem5 keeps its noise value for when
        // kNoiseSend is nonzero again.
        if (g_bySysItem5[SysItem5::kNoiseSend] == 0)
            payload[SysItem5::kNoise] = 0;
        break;
    case SendFrame::kOutputMapItem:
        std::ranges::copy(g_byOutputMap, payload);
        break;
    case SendFrame::kPresetSelectItem:
        n = 1;
        payload[0] = g_byPresetSelect;
        break;
    case SendFrame::kModeBlockItem:
        n = kSysModeBlockSize;
        std::copy_n(g_SysModeBlock, kSysModeBlockSize, payload);
        break;
    default: // 65, the WiFi module's reset: eight zero bytes
        break;
    }
    return Build({SendFrame::kWrite, BYTE(preset), SendFrame::kClassSystem, BYTE(item), 0, 0},
                 std::span<const BYTE>(payload, std::size_t(n)));
}

std::unique_ptr<SendData> BuildUpdateFrame(int code, std::span<const BYTE> payload)
{
    // Refused here because Build() would cut the payload short instead.
    if (payload.size() > std::size_t(kMaxSendPayload))
        return nullptr;
    std::unique_ptr<SendData> packet =
        Build({SendFrame::kWrite, 0, SendFrame::kClassSystem, BYTE(code), 0, 0}, payload);
    packet->SetCommandCode(code);
    return packet;
}
