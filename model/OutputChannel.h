#pragma once
// One of the eight output channels: level, polarity, on/off, delay, speaker
// role, the 31-band equaliser with its high-pass and low-pass crossover,
// limiter, compressor, six input-mix levels, the input feeds, name, colours,
// the response curve, and one change flag per block that the device stores
// separately. It packs itself into its 296-byte output record of the current
// preset image (37 slots of 8 bytes; the slot number is the parameter id) and
// loads itself from one, field by field as the record's table
// (model/OutputRecord.h) places them; the copies take the fields the table
// gives them.
//
// Every setter of a device parameter writes its value and stamps its block's
// flag with g_nChangeMark under the model lock; edits of gain, EQ mode,
// compressor and limiter are copied to the other outputs of the same output
// group (g_GroupTable). The packers and loaders take the model lock too, so
// all of this works with g_csSendQueue held by the caller.
//
// Besides its named members the channel holds the fields of the held rows of
// the record's table (RecordField.h's HeldField): one store laid out as the
// record, read and changed only through the row operations FieldValue and
// SetFieldValue, which also reach any one- or two-byte field of a member.
#include "model/ChannelParts.h"
#include "model/Equaliser.h"
#include "model/OutputRecord.h"
#include "model/SharedGlobals.h"
#include "model/wire/SendData.h"
#include "platform/Geometry.h"
#include "platform/WinTypes.h"

#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <span>

namespace qx {
class Archive;
}

// The compressor block of slot 34.
struct OutCompressor
{
    static constexpr int kSize = 8;

    WORD level = 300;
    WORD attack = 56;
    WORD release = 100;
    BYTE ratio = 1;
    BYTE mixMask = 0; // bit i: mix row i on; the image's default until the first load

    bool operator==(const OutCompressor&) const = default;
};

// Limiter level (dBu = step * 0.1 - 30), attack and release steps.
struct OutLimiter
{
    WORD level = 420;
    WORD attack = 56;
    WORD release = 100;
    bool operator==(const OutLimiter&) const = default;
};

class OutputChannel : public ChannelCurve
{
public:
    static constexpr int kEqBandCount = 31;
    static constexpr int kMixCount = 6;
    // Parameter ids (slot numbers).
    static constexpr int kMainId = 31;
    static constexpr int kCrossoverId = 32;
    static constexpr int kMixId = 33;
    static constexpr int kCompId = 34;
    static constexpr int kLimiterId = 35;
    static constexpr int kNameId = 36;

    OutputChannel();
    virtual ~OutputChannel();
    OutputChannel(const OutputChannel&) = delete;
    OutputChannel& operator=(const OutputChannel&) = delete;

    // --- Set-up (the output route, once per output) ------------------------
    // 31 bands at the ISO centres, high-pass at 20 Hz with the given drag
    // mode, low-pass at 20000 Hz.
    void InitEQ(int hpfDragMode);
    void SetName(const QString& name);       // name flag
    QString GetName() const;
    // The output's number 0..7; outputs 0, 2 and 4 get the left feed on, 1, 3
    // and 5 the right feed, 6 and 7 neither.
    void SetIndex(int index);
    int GetIndex() const { return m_byIndex; }
    void SetColor(COLORREF color) { m_crPen = color; }
    COLORREF GetColor() const { return m_crPen; }

    // --- Setters of device parameters --------------------------------------
    void SetGain(int step);          // main; mute = (step == 0); grouped: gain, EQ mode
    void SetPhase(int phase);        // main; grouped: gain, EQ mode
    void SetEqMode(int mode);        // main; the 31 band locks; grouped: gain, EQ mode
    void SetOn(int on);              // main
    // A level moved by the user: an equal gain (GetGain) writes nothing and
    // gives false; another is SetGain, then the output switched on (SetOn
    // (1)), under one hold of the model lock, and gives true.
    bool SetLevelAndSwitchOn(int step);
    void SetDelay(int step);         // main
    void SetCompLevel(int value);    // compressor; an equal value changes nothing; grouped
    void SetCompAttack(int value);   // compressor; grouped
    void SetCompRelease(int value);  // compressor; grouped
    void SetCompRatio(int ratio);    // compressor; grouped
    void SetMixMask(int mask);       // compressor; grouped
    void SetLimiterLevel(int value);   // limiter; an equal value changes nothing; grouped
    void SetLimiterAttack(int value);  // likewise
    void SetLimiterRelease(int value); // likewise
    void SetMixLevel1(int level);    // mix; an equal value changes nothing
    void SetMixLevel2(int level);
    void SetMixLevel3(int level);
    void SetMixLevel4(int level);
    void SetMixLevel5(int level);
    void SetMixLevel6(int level);
    void SetMixLevel(int row, int level); // row 0..5
    void SetLeftFeedOff(int off);    // feed: left feed off = off, left feed = !off
    void SetRightFeedOff(int off);
    void SetThirdFeedOff(int off);
    void SetMute(int mute);          // main
    // The whole compressor block as raw bytes (compressor flag, grouped).
    void SetComp(const BYTE* block);

    // --- Any one- or two-byte field, by its row ---------------------------
    // The field as the record holds it (unsigned, little-endian): what the
    // row packs now (a muted gain is 0).
    int FieldValue(OutputRecord::Field field) const;
    // The field written through its row (with the row's own rule: a gain
    // brings its mute, an EQ mode its band locks), under one hold of the
    // model lock; when the row goes with the group copy, the fields of its
    // item that go with it are copied to every output OtherGroupMembers
    // names, as the item's setters do; the item's change flag is stamped
    // with g_nChangeMark here and on each output copied. A value equal to
    // the field's writes and marks nothing, and gives false. Only for a row
    // of one or two bytes that the channel holds, in an item with a flag of
    // its own (main, mix, compressor, limiter): another is a programming
    // error (asserted, false).
    bool SetFieldValue(OutputRecord::Field field, int value);

    // --- Roles and crossover -----------------------------------------------
    // Role; high-pass drag mode 11 for the tweeter roles, 12 otherwise; no flag.
    void SetRoleOnly(int role);
    // Role, then its crossover presets (ApplySpeakerRole).
    void SetRole(int role);
    // Role and main flag.
    void SetRoleMarked(int role);
    // Role, and the crossover from the record through the bands' user setters.
    void SetRoleAndCrossover(int role, const CrossoverRecord& crossover);
    // Drag mode as SetRoleOnly, then the role's crossover presets through the
    // bands' user setters. A role above 24 leaves the crossover as it is.
    void ApplySpeakerRole(int role);
    // The crossover without change marks; both bands end with sent = frequency.
    void SetCrossover(const CrossoverRecord& crossover);
    // Current frequencies, classes and slopes.
    CrossoverRecord GetCrossover() const;
    CrossoverRecord& GetCrossover(CrossoverRecord& out) const { return out = GetCrossover(); }

    // --- Output groups -----------------------------------------------------
    // The output's group as a LINK button leaves it (0 none, 1..8): the group
    // byte of its record, and the limiter block marked changed (flag 1), since
    // the limiter's item carries the group byte to the device; under one hold
    // of the model lock. Who shares the group is g_GroupTable's (model/OutputGroups.h).
    void SetGroupNumber(int group);

    // --- Change flags ------------------------------------------------------
    void SetNameChanged(int value);
    void SetMainChanged(int value);
    void SetLimiterChanged(int value);
    void SetCompChanged(int value);
    void SetMixChanged(int value);
    void SetFeedChanged(int value);
    int GetNameChanged() const;
    int GetMainChanged() const;
    int GetLimiterChanged() const;
    int GetCompChanged() const;
    int GetMixChanged() const;
    int GetFeedChanged() const;
    // 1 when the high-pass or the low-pass is pending; each pending one steps
    // its sent frequency (and clears its flag when it has arrived).
    int TakeCrossoverChanged();
    // Feed, main, limiter, compressor and mix flags = value, and every band's
    // (the name flag is kept).
    void SetAllChanged(int value);

    // --- Getters -----------------------------------------------------------
    int GetGain() const;             // 0 while muted
    int IsMuted() const;
    int GetDelay() const;
    int GetOn() const;
    int GetPhase() const;
    int GetEqMode() const;
    int GetRole() const;
    int GetCompLevel() const;
    int GetCompAttack() const;
    int GetCompRelease() const;
    int GetCompRatio() const;
    int GetMixMask() const;
    OutCompressor GetComp() const;
    BYTE* GetComp(BYTE* out) const;  // the 8 raw bytes
    int GetLimiterLevel() const;
    int GetLimiterAttack() const;
    int GetLimiterRelease() const;
    OutLimiter GetLimiter() const;
    OutLimiter& GetLimiter(OutLimiter& out) const { return out = GetLimiter(); }
    int GetMixLevel1() const { return GetMixLevel(0); }
    int GetMixLevel2() const { return GetMixLevel(1); }
    int GetMixLevel3() const { return GetMixLevel(2); }
    int GetMixLevel4() const { return GetMixLevel(3); }
    int GetMixLevel5() const { return GetMixLevel(4); }
    int GetMixLevel6() const { return GetMixLevel(5); }
    int GetMixLevel(int row) const;  // row 0..5
    BYTE* GetMixLevels(BYTE* out) const; // the six raw bytes
    int GetLeftFeed() const;
    int GetRightFeed() const;
    int GetThirdFeed() const;
    int GetLeftFeedOff() const;
    int GetRightFeedOff() const;
    int GetThirdFeedOff() const;
    int GetBalance() const;
    Equaliser& GetEQ() { return m_EQ; }
    const Equaliser& GetEQ() const { return m_EQ; }
    // Band i, 0..32 (31 the high-pass, 32 the low-pass); another index is a
    // programming error: asserted, and nullptr.
    Filter* GetBand(int i) const;
    int GetBandCount() const { return m_EQ.GetSize(); }
    Filter* GetHPF() const { return m_EQ.GetHPF(); }
    Filter* GetLPF() const { return m_EQ.GetLPF(); }
    int GetHPFIndex() const { return m_EQ.GetSize() - 2; }
    int GetLPFIndex() const { return m_EQ.GetSize() - 1; }

    // Parameter ids of the blocks (as the device numbers the slots).
    int GetNameId() const { return m_byNameId; }
    int GetMainId() const { return m_byMainId; }
    int GetLimiterId() const { return m_byLimiterId; }
    int GetCompId() const { return m_byCompId; }
    int GetMixId() const { return m_byMixId; }
    void SetNameId(int id) { m_byNameId = BYTE(id); }
    void SetMainId(int id) { m_byMainId = BYTE(id); }
    void SetLimiterId(int id) { m_byLimiterId = BYTE(id); }
    void SetCompId(int id) { m_byCompId = BYTE(id); }
    void SetMixId(int id) { m_byMixId = BYTE(id); }

    // --- Bands as a whole --------------------------------------------------
    // Nonzero forces bypass on every band, 0 restores each band's own state;
    // returns the band count.
    int BypassAllBands(int flag);
    // All bypassed = AND over every band, crossover included.
    int UpdateAllBypassed();
    int GetAllBypassed() const { return m_bAllBypassed; }

    // --- Edits that go to the output's group ----------------------------
    // Each writes this output first, then every output OtherGroupMembers names
    // (model/OutputGroups.h), in index order, under one hold of the model lock, so
    // the scheduler never sends half of a group's edit. Band i is 0..30; the
    // crossover filter is the high-pass or the low-pass. Every write is a
    // user edit (marked changed).
    void SetBandFreq(int i, int hz);
    void SetBandBandwidth(int i, int step);
    // 0 dB makes a band flat, any other gain ends its bypass.
    void SetBandGain(int i, int step);
    // Asks band i for a bypass (1) or its end (0); the group's bands take the
    // state this band reached, which is returned.
    int SetBandBypass(int i, int bypass);
    // After the graph moved band i of this output: its frequency and
    // bandwidth to the group's bands, and its gain only when the stored gain is
    // the one the band shows (active, or flat at 0 dB). A bypassed band with a
    // gain of its own shows 0 dB: copying that would wipe the gain the grouped
    // bands keep for when their bypass ends.
    void CopyBandToGroup(int i);
    void SetCrossoverFreq(bool highPass, int hz);
    // After the graph moved the crossover filter: its frequency to the group.
    void CopyCrossoverFreqToGroup(bool highPass);
    void SetCrossoverClass(bool highPass, int filterClass);
    void SetCrossoverSlope(bool highPass, int code);
    // BypassAllBands (flag) on the grouped outputs (this output's own bands are
    // the caller's: it asks the user first).
    void BypassAllBandsOfGroup(int flag);

    // --- Curve -------------------------------------------------------------
    void SetPlotRect(const CRect& rect);
    // The float curve from the equaliser (the integer curve stays on h / 2).
    void RecalcCurve();
    void UpdateBaseline() { ChannelCurve::UpdateBaseline(); }
    // Band i's own curve into the equaliser's integer points.
    void CalcBandCurve(int i) { m_EQ.CalcBandCurve(i); }

    // --- Copies and records ------------------------------------------------
    // The record's fields that go with a settings copy (bands and crossover,
    // gain, EQ mode, compressor and limiter), the mute from the gain and the
    // band locks from the EQ mode; then the curve. No flag is touched.
    void CopySettings(const OutputChannel& other);
    // The record's fields that go with a full copy (name, on, phase, gain,
    // delay, role, limiter, bands and crossover, mix levels), then mute,
    // feeds and balance; not index, colours, ids and flags.
    void CopyAllFrom(const OutputChannel& other);
    // The receiving side of the group copies: the item's fields that go with
    // a group copy (main: gain, with the mute from it, and EQ mode, locking
    // the bands when it changes; the compressor; the limiter), and the item's
    // flag stamped.
    void CopyMainFromGroup(const OutputChannel& source);
    void CopyCompFromGroup(const OutputChannel& source);
    void CopyLimiterFromGroup(const OutputChannel& source);
    void CopyFeedFromGroup(const OutputChannel& source);
    // Slot 31 (8 bytes) into the object, no flag.
    void UnpackMain(const BYTE* main);
    void SetLimiter(const OutLimiter& limiter); // no flag
    void SetMixLevels(const BYTE* levels);      // six bytes, no flag
    // Left, right, third feed and balance from four bytes.
    void LoadFeeds(const BYTE* feeds);
    // The whole record, every member field of the table: bands, main,
    // crossover, mix levels, compressor byte for byte, limiter, name (all 8
    // bytes). No block flag is touched and the group byte is not read; every
    // band ends with flag 0 and sent = frequency.
    void UnpackRecord(const BYTE* record);

    // --- Packers -----------------------------------------------------------
    // Each writes its block into the output's record of the current image;
    // with a nonzero flag it also returns the item write of its id (null for
    // flag 0). The caller owns the packet until it queues it.
    std::unique_ptr<SendData> PackMain(int flag);
    // The main block going out now with the on flag given: the flag stored,
    // the block's change flag cleared (this write carries it, not the
    // scheduler), and the write returned.
    std::unique_ptr<SendData> PackMainWithOn(int on);
    std::unique_ptr<SendData> PackCrossover(int flag);   // the sent frequencies
    std::unique_ptr<SendData> PackMix(int flag);         // the six levels
    std::unique_ptr<SendData> PackComp(int flag);
    std::unique_ptr<SendData> PackLimiter(int flag);     // level, attack, release (not the group)
    // The current frequencies, sent at once in full: both bands end with
    // sent = frequency and no pending flag. Always returns the write.
    std::unique_ptr<SendData> PackCrossoverAndSend();
    // The name (a name that does not fit leaves the slot and is logged).
    // Always returns the write.
    std::unique_ptr<SendData> PackName();
    // Band i's record into slot i; always returns the write with item id.
    std::unique_ptr<SendData> BuildBandPacket(int i, int id);
    void PackFeeds() {}
    // Bands, name and every block, without packets.
    void PackAll();
    // PackAll, then the block write of the whole record with byte 6 = preset.
    std::unique_ptr<SendData> PackAllBlock(int preset);

    // --- Texts for the parameter table -------------------------------------
    QString GetGainText() const;
    QString GetPhaseText() const;
    QString GetOnText() const;
    QString GetDelayText() const;
    QString GetLimiterLevelText() const;
    QString GetLimiterAttackText() const;
    QString GetLimiterReleaseText() const;
    QString GetLeftFeedText() const;
    QString GetRightFeedText() const;
    QString GetFeed3Text() const;
    QString GetBalanceText() const;
    QString GetBlankText() const { return {}; }
    QString GetBlankText2() const { return {}; }

    // --- Archive form ------------------------------------------------------
    // Name, on, phase, gain, delay, role, feeds and balance, limiter attack,
    // level and release, all bypassed, then the bands. A failed load changes
    // nothing.
    bool Serialize(qx::Archive& ar);

private:
    friend struct OutputRecord; // the record's table holds the members' fields

    std::span<BYTE> Record() const;
    // The change flag of a whole item (main, mix, compressor, limiter, name);
    // null for a band or the crossover, whose bands carry their flags.
    int* ItemFlag(int item);
    // The member fields of `item` into the record.
    void PackItem(int item) const;
    // The fields of `item` that a group copy carries, from source, then the
    // item's flag stamped.
    void CopyItemFromGroup(const OutputChannel& source, int item, int& flag);
    // Calls copy(other) for every output OtherGroupMembers names that the group
    // table holds.
    template <typename Copy>
    void ForEachOtherMember(Copy copy);
    void StampMainAndGroup(); // group copy of gain and EQ mode, then the main flag
    void StampCompAndGroup();
    void StampLimiterAndGroup();
    void SetFeedOff(BYTE& feed, int& off, int value);
    std::unique_ptr<SendData> ItemWrite(int flag, int id) const;
    void ApplyEqMode(int mode);
    Filter* CrossoverFilter(bool highPass) const { return highPass ? GetHPF() : GetLPF(); }
    // Both crossovers through the bands' user setters (marked changed).
    void SetCrossoverMarked(const CrossoverRecord& crossover);

    QString m_strName;
    BYTE m_byNameId = kNameId;
    Equaliser m_EQ;
    BYTE m_byPhase = 0;
    BYTE m_byOn = 1;
    std::int16_t m_nGain = 600;
    int m_bMute = 0;
    WORD m_wDelay = 0;
    BYTE m_byEqMode = 1;
    BYTE m_byRole = 0;
    BYTE m_byMainId = kMainId;
    OutLimiter m_Limiter;
    BYTE m_byLimiterId = kLimiterId;
    OutCompressor m_Comp;
    BYTE m_byCompId = kCompId;
    BYTE m_byLeftFeed = 50;
    BYTE m_byRightFeed = 50;
    BYTE m_byThirdFeed = 80;
    BYTE m_byBalance = 50;
    BYTE m_byMix[kMixCount] = {100, 100, 100, 100, 100, 100};
    BYTE m_byMixId = kMixId;
    int m_bLeftFeedOff = 1;
    int m_bRightFeedOff = 1;
    int m_bThirdFeedOff = 0;
    int m_nNameChanged = 0;
    int m_nFeedChanged = 0;
    int m_nMainChanged = 0;
    int m_nLimiterChanged = 0;
    int m_nCompChanged = 0;
    int m_nMixChanged = 0;
    BYTE m_byIndex = 0;
    COLORREF m_crPen = 0;
    int m_bAllBypassed = 0;
    // The held rows' bytes, each at its place in the record; the start-up
    // bytes until a load or an edit.
    std::array<BYTE, PresetImage::kOutputSize> m_byHeld{};
};
