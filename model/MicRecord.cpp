/*
 * Builds the table that ties each byte range of the microphone block to a channel member and to
 * the functions that pack, load and copy it. Most rows come from shared field templates; the
 * crossover row replaces the load step, and the name row brings its own three functions. Rows are
 * typed on InputChannel, so those for MicInput's own members cast down and the table may only be
 * used with a MicInput.
 */
#include "model/MicRecord.h"

#include "model/Filter.h"
#include "model/MicInput.h"

#include <QtGlobal>
#include <cstring>

RecordTable<InputChannel> MicRecord::Fields()
{
    using In = InputChannel;
    using Row = RecordField<In>;
    // Built at compile time by a lambda called on the spot; being static, the rows outlive the
    // call that returns them.
    static constexpr std::array<Row, kFieldCount> kRows = [] {
        std::array<Row, kFieldCount> rows{};
        BandFields<In, &In::m_EQ, MicInput::kEqBandCount>(rows, kCopyAll);

        rows[kMicLevel] =
            OwnScalarField<In, MicInput, 1, &MicInput::m_nMicLevel>(kMicLevel, "microphone level", 72, kCopyAll);
        // The template number is the width in bytes and the last number the offset in the block.
        // Offset 73 lies in item 73 / 8 = 9, the main item.
        rows[kPolarity] = ScalarField<In, 1, &In::m_nPolarity>(kPolarity, "polarity", 73, kCopyAll);
        rows[kModeByte] = OwnScalarField<In, MicInput, 1, &MicInput::m_nModeByte>(kModeByte, "mode byte", 74, kCopyAll);
        rows[kOn] = ScalarField<In, 1, &In::m_nOn>(kOn, "on", 75, kCopyAll);
        rows[kDelay] = ScalarField<In, 2, &In::m_nDelay>(kDelay, "delay", 76, kCopyAll);
        // Takes the mute flag along with the gain because the two share one field: the block holds
        // gain 0 while the channel is muted. Its two bytes, 78 and 79, close item 9.
        rows[kGain] = GainField<In, &In::m_nGain, &In::m_bMuted>(kGain, 78, kCopyAll);

        // A loaded crossover goes through the bands' user setters and ends
        // with flag 0 and sent = frequency.
        Row crossover = CrossoverField<In, &In::m_EQ>(kCrossover, 80, kCopyAll);
        // Only the load step is replaced; packing and copying stay as CrossoverField set them.
        crossover.unpack = [](In& c, const BYTE* at, int) {
            const CrossoverRecord r = CrossoverRecord::FromBytes(at);
            const struct {
                Filter* band;
                int freq, filterClass, slope;
            } parts[] = {{c.GetHPF(), r.hpFreq, r.hpClass, r.hpSlope}, {c.GetLPF(), r.lpFreq, r.lpClass, r.lpSlope}};
            for (const auto& p : parts) {
                p.band->SetFreq(p.freq, 1);
                p.band->SetSendFreq(p.freq);
                p.band->SetFilterClass(p.filterClass, 1);
                p.band->SetSlope(p.slope, 1);
                // Has to stay last: the setters above are called with 1, while a loaded band must
                // end with its flag at 0.
                p.band->StepSendFreq(0);
            }
        };
        rows[kCrossover] = crossover;

        rows[kNoiseGate] = ScalarField<In, 1, &In::m_nNoiseGate>(kNoiseGate, "noise gate", 88, kCopyAll);
        // Covers bytes 89 to 95, so the next row starts at 96, the first byte of item 12.
        rows[kNoiseGateReserved] = ReservedField<In>(kNoiseGateReserved, 89, 7, StartFill(0));

        rows[kLevel] = ScalarField<In, 2, &In::m_nLevel>(kLevel, "level", 96, kCopyAll);
        rows[kLevelByte2] = ScalarField<In, 1, &In::m_nLevel2>(kLevelByte2, "level byte 2", 98, kCopyAll);
        rows[kLevelByte3] = ScalarField<In, 1, &In::m_nLevel3>(kLevelByte3, "level byte 3", 99, kCopyAll);
        rows[kLevelReserved] = ReservedField<In>(kLevelReserved, 100, 4, StartFill(0));

        // Kept as its eight device bytes; packed from its text (a name that
        // does not fit leaves the field as it is, and is logged).
        rows[kName] = {kName,
                       "name",
                       104,
                       MicInput::kNameSize,
                       MicInput::kNameItem,
                       kCopyAll,
                       kStartKeep,
                       Row::kMember,
                       [](const In& c, BYTE* at, int) {
                           // Packing goes through the text, not the raw bytes, because the field
                           // needs room for a NUL: an eight-byte name fits m_byName but not the
                           // field.
                           PackNameField(at, MicInput::kNameSize, c.GetName(), c.m_layout.channel);
                       },
                       [](In& c, const BYTE* at, int) {
                           // Copies all eight bytes without looking for a NUL, so a name that
                           // fills the field is kept whole.
                           std::memcpy(static_cast<MicInput&>(c).m_byName, at, MicInput::kNameSize);
                       },
                       [](In& to, const In& from, int) {
                           std::memcpy(static_cast<MicInput&>(to).m_byName, static_cast<const MicInput&>(from).m_byName,
                                       MicInput::kNameSize);
                       }};
        return rows;
    }();
    // Checks the rows against the block size at compile time, so a wrong offset or width is meant
    // to stop the build here.
    static_assert(TableHolds<In>(kRows, PresetImage::kMicSize));
    return kRows;
}

