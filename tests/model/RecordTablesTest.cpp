// The tables of the output, music input and microphone records: each covers
// its record byte for byte, and every member field packs, loads (on its own
// member) and goes with exactly the copies its row names; an output's field
// set by its row goes to its group and is marked as its row says.
#include "ModelTestUtil.h"
#include "model/ChangeMark.h"
#include "model/DeviceData.h"
#include "model/MicInput.h"
#include "model/MicRecord.h"
#include "model/MusicInput.h"
#include "model/MusicRecord.h"
#include "model/OutputChannel.h"
#include "model/OutputGroups.h"
#include "model/OutputRecord.h"
#include "model/state/ModelState.h"

#include <QString>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

class RecordTablesTest : public QxTest
{
protected:
    void SetUp() override
    {
        QxTest::SetUp();
        // The test that sets values by row leaves the mark at 1, so it is cleared before each
        // test.
        g_nChangeMark = 0;
    }
};

using TableRecord = std::vector<BYTE>;

// Returns a copy. Later packs write into the same image, and the saved record must not change with
// them.
TableRecord TakeRecord(std::span<const BYTE> record)
{
    return TableRecord(record.begin(), record.end());
}

template <class Channel>
std::vector<int> TableFieldOf(const TableRecord& record, const RecordField<Channel>& f)
{
    return Bytes(FieldBytes(std::span<const BYTE>(record), f));
}

// Walks the rows in order and keeps in `next` the first byte not yet covered. A row that starts
// later leaves a gap, and one that starts earlier overlaps its predecessor. Row ids must equal
// their positions, because the tests turn an id straight into a field.
template <class Channel>
void ExpectTableCovers(RecordTable<Channel> table, int recordSize, const char* record)
{
    SCOPED_TRACE(record);
    using Row = RecordField<Channel>;
    int next = 0;
    std::set<std::string> names;
    for (std::size_t i = 0; i < table.size(); ++i) {
        const Row& f = table[i];
        SCOPED_TRACE(testing::Message() << "row " << i << " (" << f.name << ")");
        EXPECT_EQ(f.id, int(i));
        EXPECT_EQ(f.offset, next) << (f.offset > next ? "bytes no row names" : "rows overlap");
        EXPECT_GT(f.size, 0);
        EXPECT_EQ(f.item, f.offset / PresetImage::kSlotSize) << "the item is where the field lies";
        // A transfer item is 8 bytes, so a field may not cross a multiple of 8. Two bytes at
        // offset 14 end in item 1 with byte 15, while three bytes would reach into item 2.
        EXPECT_EQ((f.End() - 1) / PresetImage::kSlotSize, f.item) << "one item carries the whole field";
        // The three functions come together or not at all. A row with only some of them would lose
        // its field in one of the directions.
        const bool member = f.pack && f.unpack && f.copy;
        const bool none = !f.pack && !f.unpack && !f.copy;
        if (f.Moves()) {
            EXPECT_TRUE(member) << "a field the channel holds packs, loads and copies";
        } else {
            EXPECT_TRUE(none) << "no member behind it";
            // Only reserved rows are held to having no copies. For another row without a member
            // the condition compares 0 with 0.
            EXPECT_EQ(f.role == Row::kReserved ? f.copies : 0u, 0u) << "a reserved field goes with no copy";
        }
        if (f.role == Row::kReserved) {
            // The names "reserved" and "band" may repeat, as several rows can carry them. Any
            // other name has to be unique in its table.
            EXPECT_STREQ(f.name, "reserved");
        } else if (std::string(f.name) != "band") {
            EXPECT_TRUE(names.insert(f.name).second) << "one row per field";
        }
        // The maximum keeps `next` from moving back after an overlapping row, so one bad row does
        // not make the sound rows after it fail as well.
        next = std::max(next, f.End());
    }
    EXPECT_EQ(next, recordSize) << "the rows end where the record ends";
}

// Every member field of `set` differs from `plain` (the values chosen show a
// field that is lost), and `actual` holds, field by field, `set` where the
// row says so and `plain` elsewhere.
template <class Channel>
void ExpectTableFields(RecordTable<Channel> table, const TableRecord& actual, const TableRecord& set, const TableRecord& plain,
                  const std::function<bool(const RecordField<Channel>&)>& carried)
{
    for (const auto& f : table) {
        if (!f.Moves())
            continue;
        SCOPED_TRACE(testing::Message() << "row " << f.id << " (" << f.name << ")");
        // With equal values a lost field would look the same as a carried one. The assertion
        // leaves only this helper, and the calling test goes on.
        ASSERT_NE(TableFieldOf(set, f), TableFieldOf(plain, f)) << "the test gives every field a value of its own";
        EXPECT_EQ(TableFieldOf(actual, f), carried(f) ? TableFieldOf(set, f) : TableFieldOf(plain, f));
    }
}

// Each member field loaded and packed on its own: `set` with one field's
// bytes from `plain` comes back as it went in, so that no two rows reach the
// same member.
template <class Channel>
void ExpectFieldsOwnTheirMembers(RecordTable<Channel> table, const TableRecord& set, const TableRecord& plain,
                                 const std::function<TableRecord(const TableRecord&)>& roundTrip)
{
    // For each field, a record is mixed from `set` with that one field taken from `plain`, then
    // loaded and packed. If two rows reached the same member, the later one would overwrite it,
    // and one of the two fields would come back with the other's value.
    for (const auto& f : table) {
        if (!f.Moves())
            continue;
        SCOPED_TRACE(testing::Message() << "row " << f.id << " (" << f.name << ") from the plain record");
        TableRecord mixed = set;
        const auto from = FieldBytes(std::span<const BYTE>(plain), f);
        std::ranges::copy(from, FieldBytes(std::span<BYTE>(mixed), f).begin());
        const TableRecord back = roundTrip(mixed);
        // All fields are compared, not just the changed one, because the damage may show in the
        // other row.
        for (const auto& g : table) {
            if (g.Moves()) {
                EXPECT_EQ(TableFieldOf(back, g), TableFieldOf(mixed, g)) << "row " << g.id << " (" << g.name << ")";
            }
        }
    }
}

// The condition for a load, which carries every field that has a member, whatever copies its row
// names.
template <class Channel>
bool EveryRow(const RecordField<Channel>&)
{
    return true;
}

// Distinct bands for a channel's first `count` bands.
template <class Input>
void SetDistinctBands(Input& channel, int count)
{
    // Each band gets its own values, so bands stored in the wrong order are noticed: band 0 has
    // 40, 100 and 5, and band 2 has 1240, 114 and 23.
    for (int i = 0; i < count; ++i) {
        Filter* band = channel.GetBand(i);
        band->SetFreq(40 + 600 * i, 0);
        band->SetGain(100 + 7 * i);
        band->SetBandwidth(5 + 9 * i);
    }
}

void BuildTableOutput(OutputChannel& out, int j)
{
    // The index decides which output record PackAll writes, so a test gives each channel the
    // number of the image it reads afterwards.
    out.InitEQ(10);
    out.SetIndex(j);
}

} // namespace

TEST_F(RecordTablesTest, EachTableCoversItsRecordByteForByte)
{
    ExpectTableCovers(OutputRecord::Fields(), PresetImage::kOutputSize, "output");
    ExpectTableCovers(MusicRecord::Fields(), PresetImage::kInputSize, "music input");
    ExpectTableCovers(MicRecord::Fields(), PresetImage::kMicSize, "microphone");
    // A row added to a table without its field id, or the other way round, shows up as a
    // difference in these counts.
    EXPECT_EQ(int(OutputRecord::Fields().size()), OutputRecord::kFieldCount);
    EXPECT_EQ(int(MusicRecord::Fields().size()), MusicRecord::kFieldCount);
    EXPECT_EQ(int(MicRecord::Fields().size()), MicRecord::kFieldCount);
}

TEST_F(RecordTablesTest, EveryOutputFieldRoundTripsAndGoesWithItsCopies)
{
    const auto table = OutputRecord::Fields();
    // The plain record is that of an untouched channel. It supplies the value a field must still
    // have when a copy does not carry it.
    OutputChannel plainOut;
    BuildTableOutput(plainOut, 6);
    plainOut.PackAll();
    const TableRecord plain = TakeRecord(g_OutImage[6]);

    OutputChannel source;
    BuildTableOutput(source, 5);
    source.SetName(QStringLiteral("Door L"));
    source.SetGain(345);
    source.SetPhase(1);
    source.SetOn(0);
    source.SetDelay(123);
    source.SetEqMode(0);
    source.SetRoleOnly(9);
    source.SetCrossover({1200, 1, 4, 9000, 2, 3});
    for (int row = 0; row < OutputChannel::kMixCount; ++row)
        source.SetMixLevel(row, 10 * (row + 1));
    source.SetCompLevel(250);
    source.SetCompAttack(30);
    source.SetCompRelease(200);
    source.SetCompRatio(21);
    source.SetMixMask(0x2A);
    source.SetLimiterLevel(400);
    source.SetLimiterAttack(20);
    source.SetLimiterRelease(500);
    SetDistinctBands(source, OutputChannel::kEqBandCount);
    // A held field has no setter of its own: its row is set.
    for (const auto& f : table) {
        if (f.role == RecordField<OutputChannel>::kHeld) {
            const auto field = OutputRecord::Field(f.id);
            // The exclusive or flips four bits of the current value, so the result differs from
            // the start-up value whatever that is.
            source.SetFieldValue(field, source.FieldValue(field) ^ 0x5A);
        }
    }
    source.PackAll();
    const TableRecord set = TakeRecord(g_OutImage[5]);

    {
        SCOPED_TRACE("loaded");
        OutputChannel loaded;
        BuildTableOutput(loaded, 7);
        loaded.UnpackRecord(set.data());
        loaded.PackAll();
        // The channel type is written out because the compiler cannot deduce it from a function or
        // lambda passed as a std::function.
        ExpectTableFields<OutputChannel>(table, TakeRecord(g_OutImage[7]), set, plain, EveryRow<OutputChannel>);
        // The same channel is used for every round trip, so each load must replace all fields left
        // by the one before.
        ExpectFieldsOwnTheirMembers<OutputChannel>(table, set, plain, [&loaded](const TableRecord& record) {
            loaded.UnpackRecord(record.data());
            loaded.PackAll();
            return TakeRecord(g_OutImage[7]);
        });
    }
    const struct {
        const char* name;
        RecordCopy copy;
        std::function<void(OutputChannel&, const OutputChannel&)> run;
    } copies[] = {
        {"group copy", kCopyGroup,
         [](OutputChannel& to, const OutputChannel& from) {
             to.CopyMainFromGroup(from);
             to.CopyCompFromGroup(from);
             to.CopyLimiterFromGroup(from);
             to.CopyFeedFromGroup(from);
         }},
        {"settings copy", kCopySettings, [](OutputChannel& to, const OutputChannel& from) { to.CopySettings(from); }},
        {"full copy", kCopyAll, [](OutputChannel& to, const OutputChannel& from) { to.CopyAllFrom(from); }},
    };
    for (const auto& c : copies) {
        SCOPED_TRACE(c.name);
        // A new target for each copy keeps fields carried by the previous one from hiding a loss.
        OutputChannel target;
        BuildTableOutput(target, 7);
        c.run(target, source);
        target.PackAll();
        // This catches errors both ways: a field the row promises but the copy omits, and a field
        // the copy takes although its row does not say so.
        ExpectTableFields<OutputChannel>(table, TakeRecord(g_OutImage[7]), set, plain,
                                    [&](const RecordField<OutputChannel>& f) { return f.Carries(c.copy); });
    }
}

TEST_F(RecordTablesTest, EveryMusicInputFieldRoundTripsAndGoesWithTheCopy)
{
    // The rows are written for InputChannel, so the checks below name that type although the
    // channels are music inputs.
    const auto table = MusicRecord::Fields();
    const auto make = [](MusicInput& music, int index) {
        music.InitEQ();
        music.SetIndex(index);
    };
    // Inputs 1 to 4 serve as plain, source, loaded and copied, so no pack overwrites a record
    // another step has written.
    MusicInput plainMusic;
    make(plainMusic, 1);
    plainMusic.PackAll();
    const TableRecord plain = TakeRecord(g_CurPresetImage.Input(1));

    MusicInput source;
    make(source, 2);
    source.SetName(QStringLiteral("Aux 2"));
    source.SetOn(0);
    source.SetPolarity(1);
    source.SetDelay(33);
    source.SetGain(222);
    source.SetNoiseGate(77);
    source.SetLevel(444, 5, 6);
    source.SetEqMode(0);
    LoadCrossover(source.GetEQ(), {150, 1, 3, 9000, 2, 4});
    SetDistinctBands(source, MusicInput::kEqBandCount);
    source.PackAll();
    const TableRecord set = TakeRecord(g_CurPresetImage.Input(2));

    {
        SCOPED_TRACE("loaded");
        MusicInput loaded;
        make(loaded, 3);
        loaded.UnpackRecord(set.data());
        loaded.PackAll();
        ExpectTableFields<InputChannel>(table, TakeRecord(g_CurPresetImage.Input(3)), set, plain, EveryRow<InputChannel>);
        ExpectFieldsOwnTheirMembers<InputChannel>(table, set, plain, [&loaded](const TableRecord& record) {
            loaded.UnpackRecord(record.data());
            loaded.PackAll();
            return TakeRecord(g_CurPresetImage.Input(3));
        });
    }
    {
        SCOPED_TRACE("copied");
        MusicInput copied;
        make(copied, 4);
        copied.CopyFrom(source);
        copied.PackAll();
        ExpectTableFields<InputChannel>(table, TakeRecord(g_CurPresetImage.Input(4)), set, plain,
                                   [](const RecordField<InputChannel>& f) { return f.Carries(kCopyAll); });
    }
}

TEST_F(RecordTablesTest, EveryMicrophoneFieldRoundTripsAndGoesWithTheCopy)
{
    const auto table = MicRecord::Fields();
    // There is one microphone block, so index 0 is used throughout. Each PackAll overwrites the
    // same bytes, and each record has to be taken before the next channel packs.
    const auto make = [](MicInput& mic) {
        mic.InitEQ();
        mic.SetIndex(0);
    };
    MicInput plainMic;
    make(plainMic);
    plainMic.PackAll();
    const TableRecord plain = TakeRecord(g_CurPresetImage.Mic());

    MicInput source;
    make(source);
    source.SetName(QStringLiteral("Talk"));
    source.SetMicLevel(3);
    source.SetModeByte(2);
    source.SetOn(0);
    source.SetPolarity(1);
    source.SetDelay(33);
    source.SetGain(222);
    source.SetNoiseGate(77);
    source.SetLevel(444, 5, 6);
    LoadCrossover(source.GetEQ(), {150, 1, 3, 9000, 2, 4});
    SetDistinctBands(source, MicInput::kEqBandCount);
    source.PackAll();
    const TableRecord set = TakeRecord(g_CurPresetImage.Mic());

    {
        SCOPED_TRACE("loaded");
        MicInput loaded;
        make(loaded);
        loaded.UnpackBlock(set.data());
        loaded.PackAll();
        ExpectTableFields<InputChannel>(table, TakeRecord(g_CurPresetImage.Mic()), set, plain, EveryRow<InputChannel>);
        ExpectFieldsOwnTheirMembers<InputChannel>(table, set, plain, [&loaded](const TableRecord& record) {
            loaded.UnpackBlock(record.data());
            loaded.PackAll();
            return TakeRecord(g_CurPresetImage.Mic());
        });
    }
    {
        SCOPED_TRACE("copied");
        MicInput copied;
        make(copied);
        copied.CopyFrom(source);
        copied.PackAll();
        ExpectTableFields<InputChannel>(table, TakeRecord(g_CurPresetImage.Mic()), set, plain,
                                   [](const RecordField<InputChannel>& f) { return f.Carries(kCopyAll); });
    }
}

TEST_F(RecordTablesTest, TheDeviceTakesTheBandsCrossoverAndMixItemsForTheGroup)
{
    std::vector<int> items;
    // An output record has items 0 to 36. The range runs past both ends to show that numbers
    // outside the record are not accepted.
    for (int item = -1; item <= 40; ++item) {
        if (OutputRecord::ItemTravelsToGroup(item))
            items.push_back(item);
    }
    std::vector<int> expected;
    for (int band = 0; band < OutputChannel::kEqBandCount; ++band)
        expected.push_back(band);
    expected.push_back(OutputChannel::kCrossoverId);
    expected.push_back(OutputChannel::kMixId);
    // The items were collected in rising order, so the comparison also requires the crossover to
    // come after the bands and the mix after the crossover.
    EXPECT_EQ(items, expected);
}

namespace {

// The change flags of an output's whole items that hold values (the name's
// is the name's own).
std::map<int, int> ItemFlags(const OutputChannel& out)
{
    return {{OutputChannel::kMainId, out.GetMainChanged()},
            {OutputChannel::kMixId, out.GetMixChanged()},
            {OutputChannel::kCompId, out.GetCompChanged()},
            {OutputChannel::kLimiterId, out.GetLimiterChanged()}};
}

std::map<int, int> OnlyItemFlag(int item, int value)
{
    // The empty channel only supplies the item ids as keys, and its flags are all overwritten. An
    // id that is not among the four leaves every flag at 0.
    std::map<int, int> flags = ItemFlags(OutputChannel());
    for (auto& [id, flag] : flags)
        flag = id == item ? value : 0;
    return flags;
}

} // namespace

// Every field of one or two bytes the channel holds, set through its row:
// written, packed and loaded back; copied to the other outputs of the group
// exactly when the row goes with the group copy; only its item's flag
// stamped, and only while changes are marked; an equal value changes nothing.
TEST_F(RecordTablesTest, EveryOutputValueSetByItsRowGoesToItsGroupAndMarksItsItem)
{
    int rows = 0;
    for (const auto& f : OutputRecord::Fields()) {
        // Names and other longer fields are skipped, since a value is set and read here as a
        // single int.
        if (!f.Moves() || f.size > 2)
            continue;
        ++rows;
        const auto field = OutputRecord::Field(f.id);
        const bool grouped = f.Carries(kCopyGroup);
        for (const int mark : {0, 1}) {
            SCOPED_TRACE(testing::Message() << "row " << f.id << " (" << f.name << "), marking " << mark);
            DeviceData data;
            // Outputs 0, 3 and 6 share group 2. The others have 0, which makes no group, so output
            // 1 can show that a set does not spread too far.
            const int groups[kOutputCount] = {2, 0, 0, 2, 0, 0, 2, 0};
            for (int j = 0; j < kOutputCount; ++j)
                OutputRecord::SetValue(g_OutImage[j], OutputRecord::kGroup, groups[j]);
            // The group numbers went straight into the records, so the table has to be rebuilt
            // before a set on output 0 can find the other members. The changes are cleared
            // afterwards, so only the set itself can leave a flag.
            data.RebuildGroupTable();
            data.ClearChanges(0);
            g_nChangeMark = mark;
            OutputChannel& out = *data.GetOutput(0);
            const int before = out.FieldValue(field);
            // Flipping the lowest bit gives a value that differs from the old one and still fits a
            // field of one byte.
            const int value = before ^ 1;

            EXPECT_TRUE(out.SetFieldValue(field, value));
            EXPECT_EQ(out.FieldValue(field), value);
            // With marking off the value still changes, but all four flags must stay 0.
            EXPECT_EQ(ItemFlags(out), OnlyItemFlag(f.item, mark));
            for (const int j : {3, 6}) {
                EXPECT_EQ(data.GetOutput(j)->FieldValue(field), grouped ? value : before) << "member " << j;
                // A member is stamped only if it received the value. A row outside the group copy
                // leaves both its value and its flags alone.
                EXPECT_EQ(ItemFlags(*data.GetOutput(j)), OnlyItemFlag(f.item, grouped ? mark : 0)) << "member " << j;
            }
            EXPECT_EQ(data.GetOutput(1)->FieldValue(field), before) << "not of the group";
            EXPECT_EQ(ItemFlags(*data.GetOutput(1)), OnlyItemFlag(f.item, 0)) << "not of the group";

            out.PackAll();
            EXPECT_EQ(OutputRecord::Value(g_OutImage[0], field), value) << "packed";
            OutputChannel loaded;
            BuildTableOutput(loaded, 7);
            loaded.UnpackRecord(g_OutImage[0].data());
            EXPECT_EQ(loaded.FieldValue(field), value) << "loaded";

            // The flags from the first set are cleared so that a stamp made by the second one
            // would be seen.
            data.ClearChanges(0);
            EXPECT_FALSE(out.SetFieldValue(field, value)) << "an equal value";
            EXPECT_EQ(ItemFlags(out), OnlyItemFlag(f.item, 0)) << "an equal value marks nothing";
        }
    }
    // The loop would also pass if the filter skipped every row, so the number of rows tested has a
    // lower limit.
    EXPECT_GE(rows, 14) << "the main, compressor and limiter items' fields at least";
}

namespace {

// A minimal channel that has nothing but the byte store, so the held rows can be tested without
// the side effects of a real one.
struct HeldOnly
{
    std::array<BYTE, PresetImage::kSlotSize> held{};
};

} // namespace

// Held fields move between the store and the record at their own places, go
// with their copies only, and start with their start-up bytes.
TEST_F(RecordTablesTest, AHeldFieldLivesInTheStoreAtItsPlaceInTheRecord)
{
    using Row = RecordField<HeldOnly>;
    // The three rows cover one slot: byte 0, bytes 1 and 2, and five reserved bytes from 3. The
    // assertion after them checks this when the test is compiled.
    static constexpr std::array<Row, 3> kRows = {
        HeldField<HeldOnly, &HeldOnly::held, 0, 1>(0, "one", kCopyGroup | kCopyAll),
        HeldField<HeldOnly, &HeldOnly::held, 1, 2>(1, "two", kCopyAll, StartFill(7, 1)),
        ReservedField<HeldOnly>(2, 3, 5, StartFill(9))};
    static_assert(TableHolds<HeldOnly>(kRows, PresetImage::kSlotSize));
    const RecordTable<HeldOnly> table = kRows;

    HeldOnly source;
    source.held = {1, 2, 3, 4, 5, 6, 7, 8};
    // The filler shows which bytes packing touches. The reserved bytes still hold it afterwards,
    // so a pack alone does not define them.
    std::vector<BYTE> record(PresetImage::kSlotSize, 0xEE);
    PackFields(table, source, record.data());
    EXPECT_EQ(Bytes(record), (std::vector<int>{1, 2, 3, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}));

    HeldOnly loaded;
    UnpackFields(table, loaded, record.data());
    // The reserved bytes arrive as EE in the record but have no member, so their places in the
    // store stay 0.
    EXPECT_EQ(Bytes(loaded.held), (std::vector<int>{1, 2, 3, 0, 0, 0, 0, 0}));

    HeldOnly grouped;
    CopyFields(table, grouped, source, kCopyGroup);
    // Only the first row names the group copy. The second goes with the full copy alone, so its
    // two bytes are not taken.
    EXPECT_EQ(Bytes(grouped.held), (std::vector<int>{1, 0, 0, 0, 0, 0, 0, 0}));

    WriteStartBytes(table, std::span<BYTE>(record));
    // The record still holds 1, 2, 3 from the pack. The first row gives no fill and gets 0. The
    // second fills just one byte with 7, so the 3 after it remains. The reserved row fills all
    // five of its bytes with 9.
    EXPECT_EQ(Bytes(record), (std::vector<int>{0, 7, 3, 9, 9, 9, 9, 9}));
}
