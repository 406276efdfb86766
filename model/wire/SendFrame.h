#pragma once
// The frame in which everything the program tells or asks the device travels,
// and the builders that fill it. n is the payload length:
//
//   offset  size  content
//        0     3  0x71 0x71 0x71
//        3     1  0xEE
//        4     1  command: 0xA1 write, 0xA2 read
//        5     1  device address (g_byDeviceAddr)
//        6     1  preset: 0 the current one, 1..6 a stored one
//        7     1  class: 1 microphone, 2 effect, 3 music input, 4 output, 9 system item
//        8     1  channel (classes 1..4) or system item number (class 9)
//        9     1  item: the 8-byte slot of an item write, else 0 (or 'w' in block reads)
//       10     1  group flag of output writes
//       11     1  0
//       12     2  n, little-endian
//       14     n  payload
//     14+n     1  checksum: XOR of bytes 4 .. 13+n
//     15+n     1  0xAA
//
// The builders share the build state g_bySendHeader (header and payload of
// the frame being built), g_pLastSendData and g_pLastFrame: they fill it and
// copy it into the new packet's own frame while they hold the model lock.
// Callers hold g_csSendQueue from the build until the packet is queued.
#include "model/PresetImage.h"
#include "model/wire/SendData.h"
#include "platform/WinTypes.h"

#include <memory>
#include <span>

struct SendFrame
{
    static constexpr BYTE kSync = 0x71;  // bytes 0..2
    static constexpr BYTE kStart = 0xEE; // byte 3
    static constexpr BYTE kEnd = 0xAA;   // last byte

    // Byte positions.
    static constexpr int kCommand = 4;
    static constexpr int kAddress = 5;
    static constexpr int kPreset = 6;
    static constexpr int kClass = 7;
    static constexpr int kChannel = 8;
    static constexpr int kItem = 9;
    static constexpr int kGroupFlag = 10;
    static constexpr int kReserved = 11;
    static constexpr int kLength = 12;
    static constexpr int kPayload = 14;

    static constexpr int kHeaderSize = 14;
    static constexpr int kOverhead = 16; // header, checksum and end byte

    // Commands.
    static constexpr BYTE kWrite = 0xA1;
    static constexpr BYTE kRead = 0xA2;

    // Classes.
    static constexpr int kClassMic = 1;
    static constexpr int kClassEffect = 2;
    static constexpr int kClassMusic = 3;
    static constexpr int kClassOutput = 4;
    static constexpr int kClassStatusPoll = 7; // builder selector only: goes out as a system read
    static constexpr int kClassSystem = 9;

    // Byte 9 of a block read that changes nothing on the device ('w').
    static constexpr BYTE kStoredRead = 0x77;

    // System items (class 9, byte 8).
    static constexpr int kNameItem = 0;
    static constexpr int kSysItem2 = 2;
    static constexpr int kStatusItem = 3;
    static constexpr int kIdentityItem = 4;
    static constexpr int kSysItem5 = 5;
    static constexpr int kOutputMapItem = 6;
    static constexpr int kPresetSelectItem = 52;
    static constexpr int kModeBlockItem = 64;
    static constexpr int kWifiResetItem = 65;
    static constexpr int kHandshakeItem = 204;

    static constexpr int kItemSize = 8;    // payload of an item write and of a read
    static constexpr int kNameSize = 16;   // payload of a name write
    static constexpr int kStatusSize = 16; // data of a status reply
    static constexpr int kEffectWriteSize = 96; // the part of the effect block a block write carries

    static constexpr int FrameLength(int payload) { return payload + kOverhead; }
};

// The build state (its globals are the model's own, model/state/WireState.h):
// the address byte of every send frame (1), the variant selector (1 or 2),
// the header and payload of the frame being built, and the latest build.
int FrameMode();

// Header bytes 0..13 of the frame being built, followed by its payload. The
// largest payload built is a whole output record.
constexpr int kSendHeaderSize = 14;
constexpr int kMaxSendPayload = PresetImage::kOutputSize;

// Copies the header and the payload of the frame being built into buffer,
// then the checksum and the end byte. length is the whole frame, n + 16.
void FinishFrame(BYTE* buffer, int length);

// The block of channel `channel` of a channel class (1 microphone, 2 effect,
// 3 music input, 4 output) within an image; empty for anything else. The
// effect block is the only one of its class: its channel is ignored.
std::span<BYTE> ChannelBlock(PresetImage& image, int frameClass, int channel);
// The part of that block a block write carries: the whole block, except the
// effect block's first 96 bytes only.
std::span<BYTE> BlockWriteBytes(PresetImage& image, int frameClass, int channel);

// Write of one 8-byte item of a channel block of the current image: command
// 0xA1, preset 0, the payload the 8 bytes of slot `item`. Output writes carry
// the output's group flag for the bands, the crossover and the mix levels.
// Class 7 builds the status poll instead: a read of system item 3 with eight
// zero payload bytes, like every read. A 24-byte packet, or nullptr when the
// class, channel or item names no slot.
std::unique_ptr<SendData> BuildItemWrite(int frameClass, int channel, int item);

// The same write with the given payload in place of the image's slot, for
// blocks whose device item numbers differ from their image slots.
std::unique_ptr<SendData> BuildItemWriteOf(int frameClass, int channel, int item,
                                            std::span<const BYTE, SendFrame::kItemSize> payload);

// Write of a whole channel block (sizes: microphone 112, effect 96, music
// input 288, output 296) with byte 6 = preset, taken from the current image
// when fromCurrent is nonzero, else from stored preset `preset` (1..6).
// Output blocks carry IsOutputGrouped; a music input or output block from the
// current image sets g_bChangeSent. nullptr when there is no such block.
std::unique_ptr<SendData> BuildBlockWrite(int preset, int frameClass, int channel, int fromCurrent);

// Read of a whole block. Byte 9 is 0 for a recall read (recall nonzero and
// preset 1..6: the device makes the stored preset its current one), else
// 0x77 (the device changes nothing). A 24-byte packet.
std::unique_ptr<SendData> BuildReadRequest(int preset, int frameClass, int channel, int recall);

// Read of system item `item` with byte 6 = preset. A 24-byte packet.
std::unique_ptr<SendData> BuildSystemRead(int item, int preset);

// Write of system item `item` with byte 6 = preset. Payloads: 0 the name of
// image `preset` (0 the current one; 15 bytes and a 0; 32-byte packet),
// 2 g_bySysItem2, 5 g_bySysItem5 (byte 3 sent as 0 while byte 7 is 0),
// 6 g_byOutputMap, 52 g_byPresetSelect (17-byte packet), 64 g_SysModeBlock
// (82-byte packet), 65 (and any other item) eight zero bytes.
std::unique_ptr<SendData> BuildSystemWrite(int item, int preset);

// A frame of the firmware update: a write of class 9 to the current preset
// with the update command code in byte 8 and the given payload; the packet
// records the code. nullptr for a payload longer than any frame carries.
std::unique_ptr<SendData> BuildUpdateFrame(int code, std::span<const BYTE> payload);
