#pragma once
// The music input record's table: every field of the 288-byte input record,
// the item that carries it, the copies it goes with, its start-up bytes, and
// the MusicInput member it holds (model/RecordField.h). Every pack, load,
// copy and start-up default of an input record walks it.
//
//   item  bytes     fields
//   0..30   0..247  band records 0..30
//   31    248..255  a reserved byte, polarity, EQ mode, on, delay, gain
//   32    256..263  crossover
//   33    264..271  noise gate, seven reserved bytes
//   34    272..279  level, level byte 2, level byte 3, four reserved bytes
//   35    280..287  name
//
// Every member field goes with the full copy (MusicInput::CopyFrom); a music
// input has no group copy.
#include "model/RecordField.h"
#include "platform/WinTypes.h"

#include <span>

class InputChannel;

struct MusicRecord : RecordDescription<MusicRecord, InputChannel, PresetImage::kInputSize>
{
    // Rows; the band records are rows 0..30.
    enum Field : int {
        kBand0 = 0,
        kMainReserved = 31,
        kPolarity,
        kEqMode,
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

    // Rows over the InputChannel a MusicInput is (own rows cast to it).
    // Start-up bytes (WriteStartBytes): the band records, EQ mode 1 and the
    // reserved bytes 0; the rest as it is.
    static RecordTable<InputChannel> Fields();
};
