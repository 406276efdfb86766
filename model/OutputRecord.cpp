/*
 * Describes the output record as one constant table and gives other code access to its fields
 * through that table. Each row ties a byte range and an item number to the copies it joins, its
 * start-up bytes and, where it has one, the channel member, with functions to pack, load and copy
 * it. The raw accessors find a field by its row, so an offset is written in one place. The group
 * query is also derived from the rows, by folding their wire flags into a bit mask on first use.
 */
#include "model/OutputRecord.h"

#include "model/OutputChannel.h"
#include "model/TextFields.h"

#include <QtGlobal>
#include <cstring>

RecordTable<OutputChannel> OutputRecord::Fields()
{
    using Out = OutputChannel;
    using Row = RecordField<Out>;
    // The two flags that usually go together: a row with these follows a group copy and a settings
    // copy, but not a copy of everything unless kCopyAll is added.
    constexpr unsigned kGroupCopies = kCopyGroup | kCopySettings;
    // Built by a lambda at compile time, which lets the static_assert below check the finished
    // table. Each row goes into the slot of its own enum value and repeats that value as its first
    // argument, so the two must be changed together.
    static constexpr std::array<Row, kFieldCount> kRows = [] {
        std::array<Row, kFieldCount> rows{};
        // Fills the band rows, which take the first 248 bytes: 31 records of 8 bytes, ending where
        // the on byte starts.
        BandFields<Out, &Out::m_EQ, Out::kEqBandCount>(rows, kCopySettings | kCopyAll | kWireGroup);

        rows[kOn] = ScalarField<Out, 1, &Out::m_byOn>(kOn, "on", 248, kCopyAll);
        rows[kPhase] = ScalarField<Out, 1, &Out::m_byPhase>(kPhase, "phase", 249, kCopyAll);
        // The mute member is passed along with the gain because both are held by this one field,
        // bytes 250 and 251.
        rows[kGain] = GainField<Out, &Out::m_nGain, &Out::m_bMute>(kGain, 250, kGroupCopies | kCopyAll);
        rows[kDelay] = ScalarField<Out, 2, &Out::m_wDelay>(kDelay, "delay", 252, kCopyAll);
        // A loaded EQ mode locks the bands; a copy takes the byte and leaves
        // the locks to the copy.
        rows[kEqMode] = {kEqMode,
                         "EQ mode",
                         254,
                         1,
                         Out::kMainId,
                         kGroupCopies,
                         StartFill(0),
                         Row::kMember,
                         [](const Out& c, BYTE* at, int) { at[0] = c.m_byEqMode; },
                         [](Out& c, const BYTE* at, int) { c.ApplyEqMode(at[0]); },
                         [](Out& to, const Out& from, int) { to.m_byEqMode = from.m_byEqMode; }};
        // Without the group and settings flags, those copies leave each output its own role; on,
        // phase and delay are kept back in the same way.
        rows[kRole] = ScalarField<Out, 1, &Out::m_byRole>(kRole, "role", 255, kCopyAll);

        // Works on the same m_EQ member as the bands, though its bytes travel as a separate item.
        rows[kCrossover] = CrossoverField<Out, &Out::m_EQ>(kCrossover, 256, kCopySettings | kCopyAll | kWireGroup);

        // Six level bytes, 264 to 269; the reserved row after them fills the item up to 272.
        rows[kMixLevels] = {kMixLevels,
                            "mix levels",
                            264,
                            Out::kMixCount,
                            Out::kMixId,
                            kCopyAll | kWireGroup,
                            StartFill(100),
                            Row::kMember,
                            [](const Out& c, BYTE* at, int) { std::memcpy(at, c.m_byMix, sizeof c.m_byMix); },
                            [](Out& c, const BYTE* at, int) { std::memcpy(c.m_byMix, at, sizeof c.m_byMix); },
                            [](Out& to, const Out& from, int) {
                                std::memcpy(to.m_byMix, from.m_byMix, sizeof to.m_byMix);
                            }};
        rows[kMixReserved] = ReservedField<Out>(kMixReserved, 270, 2, StartFill(0));

        // The compressor rows leave out kCopyAll, unlike the limiter rows below, so a copy of
        // everything does not take them through this flag.
        rows[kCompLevel] = ScalarField<Out, 2, &Out::m_Comp, &OutCompressor::level>(kCompLevel, "compressor level",
                                                                                    272, kGroupCopies, StartFill(0));
        rows[kCompAttack] = ScalarField<Out, 2, &Out::m_Comp, &OutCompressor::attack>(
            kCompAttack, "compressor attack", 274, kGroupCopies, StartFill(0));
        rows[kCompRelease] = ScalarField<Out, 2, &Out::m_Comp, &OutCompressor::release>(
            kCompRelease, "compressor release", 276, kGroupCopies, StartFill(0));
        rows[kCompRatio] = ScalarField<Out, 1, &Out::m_Comp, &OutCompressor::ratio>(
            kCompRatio, "compressor ratio", 278, kGroupCopies, StartFill(0));
        // Kept in the compressor member and sent in its item, as the last of those eight bytes,
        // not with the mix levels.
        rows[kMixMask] = ScalarField<Out, 1, &Out::m_Comp, &OutCompressor::mixMask>(kMixMask, "mix mask", 279,
                                                                                   kGroupCopies, StartFill(0));

        // The limiter joins all three kinds of copy.
        constexpr unsigned kLimiterCopies = kGroupCopies | kCopyAll;
        rows[kLimiterLevel] = ScalarField<Out, 2, &Out::m_Limiter, &OutLimiter::level>(
            kLimiterLevel, "limiter level", 280, kLimiterCopies);
        rows[kLimiterAttack] = ScalarField<Out, 2, &Out::m_Limiter, &OutLimiter::attack>(
            kLimiterAttack, "limiter attack", 282, kLimiterCopies);
        rows[kLimiterRelease] = ScalarField<Out, 2, &Out::m_Limiter, &OutLimiter::release>(
            kLimiterRelease, "limiter release", 284, kLimiterCopies);
        rows[kLimiterReserved] = ReservedField<Out>(kLimiterReserved, 286, 1, StartFill(0));
        // Who shares the group is the group table's (model/OutputGroups.h);
        // the byte goes to the device with the limiter's item.
        rows[kGroup] = {kGroup, "group", 287, 1, Out::kLimiterId, 0, StartFill(0), Row::kRecordOwn};

        // A name that does not fit leaves the field as it is (and is logged);
        // a load reads all eight bytes. An empty name at start-up: its first
        // two bytes NUL.
        rows[kName] = {kName,
                       "name",
                       288,
                       PresetImage::kSlotSize,
                       Out::kNameId,
                       kCopyAll,
                       StartFill(0, 2),
                       Row::kMember,
                       [](const Out& c, BYTE* at, int) {
                           PackNameField(at, PresetImage::kSlotSize, c.m_strName, "output");
                       },
                       [](Out& c, const BYTE* at, int) {
                           c.m_strName = FieldToStringFull(at, PresetImage::kSlotSize);
                       },
                       [](Out& to, const Out& from, int) { to.m_strName = from.m_strName; }};
        return rows;
    }();
    // A table that does not fit the record size stops the build. The last row shows the sum: the
    // name starts at 288 and its 8 bytes end at 296.
    static_assert(TableHolds<Out>(kRows, PresetImage::kOutputSize));
    return kRows;
}

// The span points into the caller's record, so writing through it changes the record. No length is
// passed, so the pointer must be to the start of a whole record.
std::span<BYTE> OutputRecord::Bytes(BYTE* record, int field)
{
    const auto& row = Row(field);
    return {record + row.offset, std::size_t(row.size)};
}

// Meant for one- and two-byte fields only; the asserts check this in debug builds alone. Bytes 2C
// 01 in a two-byte field read as 300, and the result is never negative.
int OutputRecord::Value(std::span<const BYTE> record, int field)
{
    Q_ASSERT(record.size() == std::size_t(PresetImage::kOutputSize));
    const auto bytes = FieldBytes(record, Row(field));
    Q_ASSERT(bytes.size() == 1 || bytes.size() == 2);
    return bytes.size() == 1 ? bytes[0] : GetU16(bytes.data());
}

// A value too large for the field is cut, not clamped: 300 written to a one-byte field is stored
// as 44.
void OutputRecord::SetValue(std::span<BYTE> record, int field, int value)
{
    const auto bytes = Bytes(record, field);
    Q_ASSERT(bytes.size() == 1 || bytes.size() == 2);
    if (bytes.size() == 1)
        bytes[0] = BYTE(value);
    else
        PutU16(bytes.data(), value);
}

bool OutputRecord::ItemTravelsToGroup(int item)
{
    // Asked by the frame builders on the I/O thread: a mask made once.
    static const std::uint64_t kItems = [] {
        // Needs 64 bits because item numbers go past 31. Rows of one item set the same bit, so a
        // single row with the flag is enough: the mix levels mark item 33 for their reserved bytes
        // too. Bits 0 to 30, 32 and 33 end up set.
        std::uint64_t items = 0;
        for (const auto& f : Fields()) {
            if (f.Carries(kWireGroup))
                items |= std::uint64_t(1) << f.item;
        }
        return items;
    }();
    // The range test must come first, since shifting by a negative count or by 64 and more is
    // undefined. Item 32 gives true, while item 31 and numbers outside the range give false.
    return item >= 0 && item < 64 && (kItems >> item) & 1;
}

