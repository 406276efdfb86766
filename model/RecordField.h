#pragma once
// One row of a record's table: a field of a channel's record in the preset
// image, where it lies, the item that carries it to the device, the copies
// that carry it, what the start-up image holds there, and how the channel's
// member goes into its bytes and back. A record's packers, loaders, copies
// and start-up defaults walk its table (model/OutputRecord.h,
// model/MusicRecord.h, model/MicRecord.h) rather than naming bytes, so that
// a field's place is written down once.
//
// A row without pack, unpack and copy is either reserved (bytes no one
// writes but the start-up defaults) or the record's own (a byte kept in the
// image, such as an output's group, that no channel member mirrors). A held
// row has no member of its own either: the channel keeps its bytes in one
// store laid out as the record (OutputChannel's held bytes), so a new field
// needs a row and no new member, getter or setter.
#include "model/ChannelParts.h"
#include "model/PresetImage.h"
#include "platform/WinTypes.h"

#include <QtGlobal>

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <type_traits>
#include <utility>

// The copies a field goes with (a bit set).
enum RecordCopy : unsigned {
    // The copy of an edit to the other outputs of the output's group
    // (OutputChannel::CopyMainFromGroup and its like).
    kCopyGroup = 1u << 0,
    // One output's settings into another (OutputChannel::CopySettings).
    kCopySettings = 1u << 1,
    // Every value of a channel into another (OutputChannel::CopyAllFrom, the
    // inputs' CopyFrom).
    kCopyAll = 1u << 2,
    // Not a copy the program makes: the device applies the item that carries
    // the field to the whole group of the output it is written to.
    kWireGroup = 1u << 3,
};

// What the start-up image (InitAllData) holds in a field.
struct FieldStart
{
    enum Kind { kKeep, kFill, kBand };
    Kind kind = kKeep;
    BYTE value = 0; // kFill: the byte
    int length = 0; // kFill: how many leading bytes (0: the whole field)
};
constexpr FieldStart kStartKeep{};
constexpr FieldStart StartFill(BYTE value, int length = 0)
{
    return {FieldStart::kFill, value, length};
}
// A band record at 1000 Hz, 0 dB (gain step 600), bandwidth step 0, slope 0, PEQ.
constexpr FieldStart kStartBand{FieldStart::kBand, 0, 0};
inline constexpr BYTE kStartBandRecord[PresetImage::kBandRecordSize] = {0xE8, 0x03, 0x58, 0x02, 0, 0, 0, 0};

template <class Channel>
struct RecordField
{
    enum Role { kMember, kHeld, kRecordOwn, kReserved };

    int id = 0;                // the row's index in its table
    const char* name = "";
    int offset = 0;            // in the record
    int size = 0;
    int item = 0;              // the 8-byte item (slot) that carries it
    unsigned copies = 0;       // RecordCopy bits
    FieldStart start = {};
    Role role = kMember;
    // `at` points at the field's first byte; `item` is the row's item (a band
    // row's band). Null for a row that is not a member's.
    void (*pack)(const Channel&, BYTE* at, int item) = nullptr;
    void (*unpack)(Channel&, const BYTE* at, int item) = nullptr;
    void (*copy)(Channel& to, const Channel& from, int item) = nullptr;

    constexpr bool Carries(unsigned copy) const { return (copies & copy) != 0; }
    // The channel holds the field (a member, or its held bytes): the row
    // packs, loads and copies it.
    constexpr bool Moves() const { return role == kMember || role == kHeld; }
    constexpr int End() const { return offset + size; }
};

template <class Channel>
using RecordTable = std::span<const RecordField<Channel>>;

// ---------------------------------------------------------------------------
// Rows made from member pointers (a path of them reaches a member of a member):
// one byte unsigned, two bytes a signed little-endian value (a member of 16
// bits keeps its bit pattern).

namespace recordfield {

template <auto First, auto... Rest, class T>
constexpr auto& Reach(T& object)
{
    if constexpr (sizeof...(Rest) == 0)
        return object.*First;
    else
        return Reach<Rest...>(object.*First);
}

// Owner is the class whose member the path starts at: the channel class of
// the table or one derived from it.
template <class Channel, class Owner, int Size, auto... Path>
void PackScalar(const Channel& c, BYTE* at, int)
{
    static_assert(Size == 1 || Size == 2);
    const auto& member = Reach<Path...>(static_cast<const Owner&>(c));
    if constexpr (Size == 1)
        at[0] = BYTE(member);
    else
        PutU16(at, int(member));
}

template <class Channel, class Owner, int Size, auto... Path>
void UnpackScalar(Channel& c, const BYTE* at, int)
{
    auto& member = Reach<Path...>(static_cast<Owner&>(c));
    using T = std::remove_reference_t<decltype(member)>;
    if constexpr (Size == 1)
        member = T(at[0]);
    else
        member = T(GetS16(at));
}

template <class Channel, class Owner, auto... Path>
void CopyScalar(Channel& to, const Channel& from, int)
{
    Reach<Path...>(static_cast<Owner&>(to)) = Reach<Path...>(static_cast<const Owner&>(from));
}

// A gain kept with its mute: 0 goes out while muted, and a loaded 0 mutes.
// A copy takes the gain; the copy decides about the mute.
template <class Channel, auto Gain, auto Mute>
void PackGain(const Channel& c, BYTE* at, int)
{
    PutU16(at, c.*Mute ? 0 : int(c.*Gain));
}
template <class Channel, auto Gain, auto Mute>
void UnpackGain(Channel& c, const BYTE* at, int)
{
    using T = std::remove_reference_t<decltype(c.*Gain)>;
    c.*Gain = T(GetS16(at));
    c.*Mute = c.*Gain == 0;
}
template <class Channel, auto Gain, auto Mute>
void CopyGain(Channel& to, const Channel& from, int)
{
    to.*Gain = from.*Gain;
}

// Band `item` of the equaliser member Eq (band i is carried by item i).
template <class Channel, auto Eq>
void PackBand(const Channel& c, BYTE* at, int item)
{
    (c.*Eq).GetBandData(item).ToBytes(at);
}
template <class Channel, auto Eq>
void UnpackBand(Channel& c, const BYTE* at, int item)
{
    (c.*Eq).SetBandData(BandRecord::FromBytes(at), item);
}
template <class Channel, auto Eq>
void CopyBand(Channel& to, const Channel& from, int item)
{
    (to.*Eq).GetAt(item)->CopyFrom(*(from.*Eq).GetAt(item));
}

// The equaliser's two crossovers: their sent frequencies go out; a load takes
// them without change marks (LoadCrossover).
template <class Channel, auto Eq>
void PackCrossover(const Channel& c, BYTE* at, int)
{
    GetCrossoverRecord(c.*Eq, true).ToBytes(at);
}
template <class Channel, auto Eq>
void UnpackCrossover(Channel& c, const BYTE* at, int)
{
    LoadCrossover(c.*Eq, CrossoverRecord::FromBytes(at));
}
template <class Channel, auto Eq>
void CopyCrossover(Channel& to, const Channel& from, int)
{
    (to.*Eq).GetHPF()->CopyFrom(*(from.*Eq).GetHPF());
    (to.*Eq).GetLPF()->CopyFrom(*(from.*Eq).GetLPF());
}

// A held field: its bytes at the same place in the channel's store, an
// array laid out as the record.
template <class Channel, auto Store, int Offset, int Size>
void PackHeld(const Channel& c, BYTE* at, int)
{
    std::copy_n((c.*Store).begin() + Offset, Size, at);
}
template <class Channel, auto Store, int Offset, int Size>
void UnpackHeld(Channel& c, const BYTE* at, int)
{
    std::copy_n(at, Size, (c.*Store).begin() + Offset);
}
template <class Channel, auto Store, int Offset, int Size>
void CopyHeld(Channel& to, const Channel& from, int)
{
    std::copy_n((from.*Store).begin() + Offset, Size, (to.*Store).begin() + Offset);
}

} // namespace recordfield

// A member of Owner (the channel class or one derived from it) stored as it
// stands in `Size` bytes.
template <class Channel, class Owner, int Size, auto... Path>
constexpr RecordField<Channel> OwnScalarField(int id, const char* name, int offset, unsigned copies,
                                              FieldStart start = kStartKeep)
{
    static_assert(std::is_base_of_v<Channel, Owner>);
    return {id,
            name,
            offset,
            Size,
            offset / PresetImage::kSlotSize,
            copies,
            start,
            RecordField<Channel>::kMember,
            &recordfield::PackScalar<Channel, Owner, Size, Path...>,
            &recordfield::UnpackScalar<Channel, Owner, Size, Path...>,
            &recordfield::CopyScalar<Channel, Owner, Path...>};
}

// A member of the channel class stored as it stands in `Size` bytes.
template <class Channel, int Size, auto... Path>
constexpr RecordField<Channel> ScalarField(int id, const char* name, int offset, unsigned copies,
                                           FieldStart start = kStartKeep)
{
    return OwnScalarField<Channel, Channel, Size, Path...>(id, name, offset, copies, start);
}

// A two-byte gain with its mute flag (recordfield::PackGain).
template <class Channel, auto Gain, auto Mute>
constexpr RecordField<Channel> GainField(int id, int offset, unsigned copies)
{
    return {id,
            "gain",
            offset,
            2,
            offset / PresetImage::kSlotSize,
            copies,
            kStartKeep,
            RecordField<Channel>::kMember,
            &recordfield::PackGain<Channel, Gain, Mute>,
            &recordfield::UnpackGain<Channel, Gain, Mute>,
            &recordfield::CopyGain<Channel, Gain, Mute>};
}

// Band records 0..Count-1 of the equaliser member Eq, one per item from item 0
// (rows 0..Count-1 of a table), with the band start-up default.
template <class Channel, auto Eq, int Count, std::size_t N>
constexpr void BandFields(std::array<RecordField<Channel>, N>& rows, unsigned copies)
{
    static_assert(Count <= int(N));
    for (int i = 0; i < Count; ++i) {
        rows[std::size_t(i)] = {i,
                   "band",
                   i * PresetImage::kBandRecordSize,
                   PresetImage::kBandRecordSize,
                   i,
                   copies,
                   kStartBand,
                   RecordField<Channel>::kMember,
                   &recordfield::PackBand<Channel, Eq>,
                   &recordfield::UnpackBand<Channel, Eq>,
                   &recordfield::CopyBand<Channel, Eq>};
    }
}

// The 8-byte crossover record of the equaliser member Eq.
template <class Channel, auto Eq>
constexpr RecordField<Channel> CrossoverField(int id, int offset, unsigned copies)
{
    return {id,
            "crossover",
            offset,
            CrossoverRecord::kSize,
            offset / PresetImage::kSlotSize,
            copies,
            kStartKeep,
            RecordField<Channel>::kMember,
            &recordfield::PackCrossover<Channel, Eq>,
            &recordfield::UnpackCrossover<Channel, Eq>,
            &recordfield::CopyCrossover<Channel, Eq>};
}

// A field of `Size` bytes at `Offset` that the channel keeps in its held
// store (Store: a member array as long as the record), read and written
// through the channel's row operations (OutputChannel::FieldValue and
// SetFieldValue). Its start-up bytes are those of the image and the store.
template <class Channel, auto Store, int Offset, int Size = 1>
constexpr RecordField<Channel> HeldField(int id, const char* name, unsigned copies, FieldStart start = StartFill(0))
{
    using StoreType = std::remove_reference_t<decltype(std::declval<Channel&>().*Store)>;
    static_assert(Offset >= 0 && Size > 0 && Offset + Size <= int(std::tuple_size_v<StoreType>),
                  "a held field lies inside the store");
    return {id,
            name,
            Offset,
            Size,
            Offset / PresetImage::kSlotSize,
            copies,
            start,
            RecordField<Channel>::kHeld,
            &recordfield::PackHeld<Channel, Store, Offset, Size>,
            &recordfield::UnpackHeld<Channel, Store, Offset, Size>,
            &recordfield::CopyHeld<Channel, Store, Offset, Size>};
}

// Bytes no one writes but the start-up defaults.
template <class Channel>
constexpr RecordField<Channel> ReservedField(int id, int offset, int size, FieldStart start = kStartKeep)
{
    return {id, "reserved", offset, size, offset / PresetImage::kSlotSize, 0, start, RecordField<Channel>::kReserved};
}

// ---------------------------------------------------------------------------
// Walks

// A field's bytes within a record.
template <class Channel>
std::span<BYTE> FieldBytes(std::span<BYTE> record, const RecordField<Channel>& f)
{
    return record.subspan(std::size_t(f.offset), std::size_t(f.size));
}
template <class Channel>
std::span<const BYTE> FieldBytes(std::span<const BYTE> record, const RecordField<Channel>& f)
{
    return record.subspan(std::size_t(f.offset), std::size_t(f.size));
}

// Every member row of `item` packed into the record.
template <class Channel>
void PackItem(RecordTable<Channel> table, const Channel& c, BYTE* record, int item)
{
    for (const auto& f : table) {
        if (f.item == item && f.pack)
            f.pack(c, record + f.offset, f.item);
    }
}

// Every member row of `item` packed into the item's own 8 bytes.
template <class Channel>
void PackItemTo(RecordTable<Channel> table, const Channel& c, BYTE* itemBytes, int item)
{
    for (const auto& f : table) {
        if (f.item == item && f.pack)
            f.pack(c, itemBytes + (f.offset - item * PresetImage::kSlotSize), f.item);
    }
}

// Every member row packed into the record.
template <class Channel>
void PackFields(RecordTable<Channel> table, const Channel& c, BYTE* record)
{
    for (const auto& f : table) {
        if (f.pack)
            f.pack(c, record + f.offset, f.item);
    }
}

// Every member row of `item` loaded from the item's own 8 bytes.
template <class Channel>
void UnpackItemFrom(RecordTable<Channel> table, Channel& c, const BYTE* itemBytes, int item)
{
    for (const auto& f : table) {
        if (f.item == item && f.unpack)
            f.unpack(c, itemBytes + (f.offset - item * PresetImage::kSlotSize), f.item);
    }
}

// Every member row loaded from the record, in the table's order.
template <class Channel>
void UnpackFields(RecordTable<Channel> table, Channel& c, const BYTE* record)
{
    for (const auto& f : table) {
        if (f.unpack)
            f.unpack(c, record + f.offset, f.item);
    }
}

// Every member row that goes with `copy` (of `item`, or of every item for
// item -1) copied from `from` into `to`, in the table's order.
template <class Channel>
void CopyFields(RecordTable<Channel> table, Channel& to, const Channel& from, unsigned copy, int item = -1)
{
    for (const auto& f : table) {
        if (f.copy && f.Carries(copy) && (item < 0 || f.item == item))
            f.copy(to, from, f.item);
    }
}

// The start-up bytes of every row that has them.
template <class Channel>
void WriteStartBytes(RecordTable<Channel> table, std::span<BYTE> record)
{
    for (const auto& f : table) {
        const auto bytes = FieldBytes(record, f);
        switch (f.start.kind) {
        case FieldStart::kKeep:
            break;
        case FieldStart::kFill:
            std::fill_n(bytes.begin(), f.start.length ? f.start.length : f.size, f.start.value);
            break;
        case FieldStart::kBand:
            std::copy_n(kStartBandRecord, PresetImage::kBandRecordSize, bytes.begin());
            break;
        }
    }
}

// True when some row of `item` goes with `copy`.
template <class Channel>
constexpr bool ItemCarries(RecordTable<Channel> table, int item, unsigned copy)
{
    return std::any_of(table.begin(), table.end(),
                       [=](const RecordField<Channel>& f) { return f.item == item && f.Carries(copy); });
}

// The table's own rules, checked where it is defined: rows in id order and
// in byte order without overlap, covering the whole record; each row inside
// its one item; a start-up fill no longer than its row, a band default only
// on a band record; a reserved row goes with no copy. (That a member row
// packs, loads and copies and no other row does is the table test's: a
// compiler may not compare a function's address with null here.)
template <class Channel>
constexpr bool TableHolds(RecordTable<Channel> table, int recordSize)
{
    int next = 0;
    for (std::size_t i = 0; i < table.size(); ++i) {
        const auto& f = table[i];
        if (f.id != int(i) || f.offset != next || f.size <= 0)
            return false;
        next = f.End();
        if (f.item != f.offset / PresetImage::kSlotSize || (f.End() - 1) / PresetImage::kSlotSize != f.item)
            return false;
        if (f.start.kind == FieldStart::kFill && (f.start.length < 0 || f.start.length > f.size))
            return false;
        if (f.start.kind == FieldStart::kBand && f.size != PresetImage::kBandRecordSize)
            return false;
        if (f.role == RecordField<Channel>::kReserved && f.copies != 0)
            return false;
    }
    return next == recordSize;
}

// What every record's table answers alike, over its rows (Table::Fields())
// and its record's size: a row by id, a field's bytes in a record, and the
// start-up bytes. Table derives from it (RecordDescription<OutputRecord, ...>).
template <class Table, class Channel, int RecordSize>
struct RecordDescription
{
    static constexpr int kRecordSize = RecordSize;

    static const RecordField<Channel>& Row(int field) { return Table::Fields()[std::size_t(field)]; }

    // A field's bytes in a record (of the image, or a copy of one).
    static std::span<BYTE> Bytes(std::span<BYTE> record, int field)
    {
        Q_ASSERT(record.size() == std::size_t(RecordSize));
        return FieldBytes(record, Row(field));
    }

    // The start-up bytes (InitAllData): each row's start-up rule; the rows
    // that keep their bytes as they are.
    static void WriteStartBytes(std::span<BYTE> record)
    {
        Q_ASSERT(record.size() == std::size_t(RecordSize));
        ::WriteStartBytes(Table::Fields(), record);
    }
};
