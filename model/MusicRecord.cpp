/*
 * Builds the constant table that describes an input record field by field. A row ties a byte range
 * and an item number to functions that write, load and copy one value, so code that walks the
 * table needs no offsets of its own. Shared helpers make the rows for InputChannel members; the EQ
 * mode and the name belong to MusicInput, so their rows carry their own functions and cast the
 * channel. A compile-time check of the finished table guards the layout.
 */
#include "model/MusicRecord.h"

#include "model/MusicInput.h"
#include "model/TextFields.h"

#include <QtGlobal>

// The casts in the EQ mode and name rows require that the channel passed in really is a
// MusicInput; with another InputChannel they are undefined behaviour.
RecordTable<InputChannel> MusicRecord::Fields()
{
    using In = InputChannel;
    using Row = RecordField<In>;
    static constexpr std::array<Row, kFieldCount> kRows = [] {
        std::array<Row, kFieldCount> rows{};
        // Rows 0..30 take eight bytes each, 31 * 8 = 248, which is where the next row starts.
        BandFields<In, &In::m_EQ, MusicInput::kEqBandCount>(rows, kCopyAll);

        rows[kMainReserved] = ReservedField<In>(kMainReserved, 248, 1, StartFill(0));
        rows[kPolarity] = ScalarField<In, 1, &In::m_nPolarity>(kPolarity, "polarity", 249, kCopyAll);
        // The EQ mode locks the bands, loaded or copied.
        rows[kEqMode] = {kEqMode,
                         "EQ mode",
                         250,
                         1,
                         MusicInput::kMainItem,
                         kCopyAll,
                         StartFill(1),
                         Row::kMember,
                         [](const In& c, BYTE* at, int) { at[0] = BYTE(static_cast<const MusicInput&>(c).m_nEqMode); },
                         [](In& c, const BYTE* at, int) { static_cast<MusicInput&>(c).ApplyEqMode(at[0]); },
                         [](In& to, const In& from, int) {
                             // Goes through ApplyEqMode() because assigning m_nEqMode alone would
                             // leave the target's band locks at its old mode.
                             static_cast<MusicInput&>(to).ApplyEqMode(static_cast<const MusicInput&>(from).m_nEqMode);
                         }};
        rows[kOn] = ScalarField<In, 1, &In::m_nOn>(kOn, "on", 251, kCopyAll);
        rows[kDelay] = ScalarField<In, 2, &In::m_nDelay>(kDelay, "delay", 252, kCopyAll);
        // Gain and mute share one field: there is no mute byte, so a stored gain of 0 stands for
        // muted.
        rows[kGain] = GainField<In, &In::m_nGain, &In::m_bMuted>(kGain, 254, kCopyAll);

        rows[kCrossover] = CrossoverField<In, &In::m_EQ>(kCrossover, 256, kCopyAll);

        rows[kNoiseGate] = ScalarField<In, 1, &In::m_nNoiseGate>(kNoiseGate, "noise gate", 264, kCopyAll);
        // Seven bytes fill item 33 up to 271, so that the level starts item 34 at 34 * 8 = 272.
        rows[kNoiseGateReserved] = ReservedField<In>(kNoiseGateReserved, 265, 7, StartFill(0));

        rows[kLevel] = ScalarField<In, 2, &In::m_nLevel>(kLevel, "level", 272, kCopyAll);
        rows[kLevelByte2] = ScalarField<In, 1, &In::m_nLevel2>(kLevelByte2, "level byte 2", 274, kCopyAll);
        rows[kLevelByte3] = ScalarField<In, 1, &In::m_nLevel3>(kLevelByte3, "level byte 3", 275, kCopyAll);
        rows[kLevelReserved] = ReservedField<In>(kLevelReserved, 276, 4, StartFill(0));

        // A name that does not fit leaves the field as it is (and is logged);
        // a load reads all eight bytes.
        rows[kName] = {kName,
                       "name",
                       280,
                       PresetImage::kSlotSize,
                       MusicInput::kNameItem,
                       kCopyAll,
                       kStartKeep,
                       Row::kMember,
                       [](const In& c, BYTE* at, int) {
                           PackNameField(at, PresetImage::kSlotSize, static_cast<const MusicInput&>(c).m_strName,
                                         c.m_layout.channel);
                       },
                       [](In& c, const BYTE* at, int) {
                           static_cast<MusicInput&>(c).m_strName = FieldToStringFull(at, PresetImage::kSlotSize);
                       },
                       [](In& to, const In& from, int) {
                           static_cast<MusicInput&>(to).m_strName = static_cast<const MusicInput&>(from).m_strName;
                       }};
        return rows;
    }();
    // A new or moved row must keep the record whole: the name, the last row, ends at 280 + 8 =
    // 288. A mismatch stops the build.
    static_assert(TableHolds<In>(kRows, PresetImage::kInputSize));
    return kRows;
}

