#pragma once
// The microphone record's table: every field of the 112-byte microphone
// block, the item that carries it, the copies it goes with, its start-up
// bytes, and the MicInput member it holds (model/RecordField.h). Every pack,
// load, copy and start-up default of the block walks it.
//
//   item  bytes     fields
//   0..8    0..71   band records 0..8
//   9      72..79   microphone level, polarity, mode byte, on, delay, gain
//   10     80..87   crossover
//   11     88..95   noise gate, seven reserved bytes
//   12     96..103  level, level byte 2, level byte 3, four reserved bytes
//   13    104..111  name
//
// Every member field goes with the full copy (MicInput::CopyFrom).
#include "model/RecordField.h"
#include "platform/WinTypes.h"

#include <span>

class InputChannel;

struct MicRecord : RecordDescription<MicRecord, InputChannel, PresetImage::kMicSize>
{
    // Rows; the band records are rows 0..8.
    enum Field : int {
        kBand0 = 0,
        kMicLevel = 9,
        kPolarity,
        kModeByte,
        kOn,
        kDelay,
        kGain,
        kCrossover,
        kNoiseGate,
        kNoiseGateReserved,
        kLevel,
        kLevelByte2,
        kLevelByte3,
        kLevelReserved,
        kName,
        kFieldCount
    };

    // Rows over the InputChannel a MicInput is (own rows cast to it).
    // Start-up bytes (WriteStartBytes): the band records and the reserved
    // bytes 0; the rest as it is.
    static RecordTable<InputChannel> Fields();
};
