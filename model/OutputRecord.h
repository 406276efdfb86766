#pragma once
// The output record's table: every field of the 296-byte output record, the
// item that carries it, the copies it goes with, its start-up bytes, and the
// OutputChannel member it holds. Every pack, load, copy and start-up default
// of an output record walks this table (model/RecordField.h).
//
//   item  bytes     fields
//   0..30   0..247  band records 0..30                      settings, all, wire group
//   31    248..255  on, phase, gain, delay, EQ mode, role   gain and EQ mode: group, settings
//   32    256..263  crossover                                settings, all, wire group
//   33    264..271  mix levels 1..6, two reserved bytes       all, wire group
//   34    272..279  compressor level, attack, release,       group, settings
//                   ratio, mix mask
//   35    280..287  limiter level, attack, release,          group, settings, all
//                   a reserved byte, the output's group (the record's own)
//   36    288..295  name                                     all
//
// Other code names a field by its row (OutputRecord::kGroup), never by its
// place in the record.
#include "model/RecordField.h"
#include "platform/WinTypes.h"

#include <span>

class OutputChannel;

struct OutputRecord : RecordDescription<OutputRecord, OutputChannel, PresetImage::kOutputSize>
{
    // Rows; the band records are rows 0..30.
    enum Field : int {
        kBand0 = 0,
        kOn = 31,
        kPhase,
        kGain,
        kDelay,
        kEqMode,
        kRole,
        kCrossover,
        kMixLevels,
        kMixReserved,
        kCompLevel,
        kCompAttack,
        kCompRelease,
        kCompRatio,
        kMixMask,
        kLimiterLevel,
        kLimiterAttack,
        kLimiterRelease,
        kLimiterReserved,
        kGroup,
        kName,
        kFieldCount
    };

    // Start-up bytes (WriteStartBytes): the band records, EQ mode 0, mix
    // levels 100, compressor 0, group 0, an empty name and the reserved bytes
    // 0; the rest as it is.
    static RecordTable<OutputChannel> Fields();

    using RecordDescription::Bytes;
    // A field's bytes in a record given by its first byte.
    static std::span<BYTE> Bytes(BYTE* record, int field);
    // The field's first byte in a record given by its first byte.
    static BYTE* At(BYTE* record, int field) { return record + Row(field).offset; }
    static const BYTE* At(const BYTE* record, int field) { return record + Row(field).offset; }
    // A one- or two-byte field as its unsigned little-endian value, and
    // written so (the low bits of value).
    static int Value(std::span<const BYTE> record, int field);
    static void SetValue(std::span<BYTE> record, int field, int value);

    // True when the device takes an item write of `item` for the output's
    // whole group (the band records, the crossover and the mix levels).
    static bool ItemTravelsToGroup(int item);
};
