/*
 * Keeps one output's settings in members and moves them between editing calls, the shared preset
 * image and the packets for the device. A setter stores its value, passes it on to the group where
 * the block is shared, and stamps a change flag; a packer writes the block from the members into
 * g_OutImage and builds the write for it. The table behind OutputRecord::Fields() decides which
 * bytes belong to which member and which fields a copy carries. ModelLock guards these steps and
 * is taken again by nested calls, so it has to be re-entrant.
 */
#include "model/OutputChannel.h"

#include "model/ChangeMark.h"
#include "model/OutputGroups.h"

#include "model/ModelLock.h"
#include "model/OutputMap.h"
#include "model/OutputRecord.h"
#include "model/PresetImage.h"
#include "model/PresetStore.h"
#include "model/SharedGlobals.h"
#include "model/TextFields.h"
#include "model/ValueSteps.h"
#include "model/state/ModelState.h"
#include "model/wire/SendFrame.h"
#include "platform/Archive.h"
#include "platform/Text.h"

#include <QtGlobal>
#include <cstring>

namespace {

// Crossover presets of the speaker roles 0..24: frequency, class, slope of
// the high-pass, then of the low-pass.
struct CrossoverPreset
{
    int hpFreq, hpClass, hpSlope;
    int lpFreq, lpClass, lpSlope;
};
constexpr CrossoverPreset kFull = {20, 0, 2, 20000, 0, 2};
constexpr CrossoverPreset kTweeter = {2200, 1, 6, 20000, 1, 6};
constexpr CrossoverPreset kMidrange = {600, 1, 6, 1500, 1, 6};
constexpr CrossoverPreset kWoofer = {20, 1, 6, 500, 1, 6};
constexpr CrossoverPreset kMidTweeter = {600, 1, 6, 20000, 1, 6};
constexpr CrossoverPreset kMidWoofer = {20, 1, 6, 1600, 1, 6};
constexpr CrossoverPreset kSubwoofer = {20, 0, 2, 150, 0, 2};
// Indexed directly by the role number, so the order of the entries is part of the data. Role 1
// gives a high-pass at 2200 Hz and a low-pass at 20000 Hz; role 22 gives 20 Hz and 150 Hz.
constexpr CrossoverPreset kRolePresets[kRoleCount] = {
    kFull,                                                         // 0 none
    kTweeter,  kMidrange, kWoofer, kMidTweeter, kMidWoofer, kFull, // 1..6 front left
    kTweeter,  kMidrange, kWoofer, kMidTweeter, kMidWoofer, kFull, // 7..12 front right
    kTweeter,  kWoofer,   kFull,                                   // 13..15 rear left
    kTweeter,  kWoofer,   kFull,                                   // 16..18 rear right
    kTweeter,  kWoofer,   kFull,                                   // 19..21 centre
    kSubwoofer, kSubwoofer, kSubwoofer,                            // 22..24 subwoofers
};

constexpr int kTweeterDragMode = 11; // keeps a dragged tweeter high-pass at 1000 Hz or above
constexpr int kRoleDragMode = 12;

// Decibels of a step with 0.1 dB resolution.
double Tenths(int step, int zeroStep)
{
    // With zeroStep 600, step 600 gives 0.0, step 625 gives 2.5 and step 0 gives -60.0. Dividing
    // by 10.0 keeps the fraction.
    return (step - zeroStep) / 10.0;
}

} // namespace

// ---------------------------------------------------------------------------
// Set-up

OutputChannel::OutputChannel()
{
    OutputRecord::WriteStartBytes(m_byHeld);
}

OutputChannel::~OutputChannel() = default;

void OutputChannel::InitEQ(int hpfDragMode)
{
    ModelLock lock;
    // The first argument is 30, one less than the number of equaliser bands; the two crossover
    // filters come on top of these bands.
    m_EQ.InitBands31(kEqBandCount - 1, kCrossoverId, hpfDragMode, 20, 20000);
}

void OutputChannel::SetName(const QString& name)
{
    ModelLock lock;
    m_strName = name;
    m_nNameChanged = g_nChangeMark;
}

QString OutputChannel::GetName() const
{
    ModelLock lock;
    return m_strName;
}

// Must run before anything that packs or walks the group, since m_byIndex selects both the record
// and the group. It only switches feeds on and never clears one, so it is meant for a fresh
// channel, whose left and right feeds start off.
void OutputChannel::SetIndex(int index)
{
    Q_ASSERT(index >= 0 && index < kOutputCount);
    // Record() indexes the image with m_byIndex unchecked, so a number outside the range must not
    // be stored.
    if (index < 0 || index >= kOutputCount)
        return;
    ModelLock lock;
    m_byIndex = BYTE(index);
    if (index == 0 || index == 2 || index == 4) {
        m_byLeftFeed = 1;
        m_bLeftFeedOff = 0;
    } else if (index == 1 || index == 3 || index == 5) {
        m_byRightFeed = 1;
        m_bRightFeedOff = 0;
    }
}

std::span<BYTE> OutputChannel::Record() const
{
    // A view into the shared image, not a copy: writing through it changes the preset image at
    // once, even from a const method. Callers hold the model lock while they use it.
    return g_OutImage[m_byIndex];
}

// The pointer lets SetFieldValue stamp a block knowing only its item number. The feed flag has no
// item here and is stamped by SetFeedOff alone.
int* OutputChannel::ItemFlag(int item)
{
    switch (item) {
    case kMainId:
        return &m_nMainChanged;
    case kMixId:
        return &m_nMixChanged;
    case kCompId:
        return &m_nCompChanged;
    case kLimiterId:
        return &m_nLimiterChanged;
    case kNameId:
        return &m_nNameChanged;
    default:
        return nullptr;
    }
}

// ---------------------------------------------------------------------------
// Fields by their rows

namespace {

// The size limit protects the two-byte buffers that FieldValue and SetFieldValue give to the row's
// pack and unpack functions; a longer row would run past them.
bool IsValueRow(const RecordField<OutputChannel>& f)
{
    return f.Moves() && (f.size == 1 || f.size == 2);
}

} // namespace

int OutputChannel::FieldValue(OutputRecord::Field field) const
{
    const auto& f = OutputRecord::Row(field);
    Q_ASSERT(IsValueRow(f));
    if (!IsValueRow(f))
        return 0;
    BYTE bytes[2] = {};
    ModelLock lock;
    // Packing into a scratch buffer gives the value in its record form without touching the image.
    // The bytes 0x58, 0x02 come back as 600.
    f.pack(*this, bytes, f.item);
    return f.size == 1 ? bytes[0] : GetU16(bytes);
}

bool OutputChannel::SetFieldValue(OutputRecord::Field field, int value)
{
    // An item without a flag is refused before anything is written, because the flag pointer is
    // dereferenced further down, here and on every grouped output.
    const auto& f = OutputRecord::Row(field);
    const bool known = IsValueRow(f) && ItemFlag(f.item);
    Q_ASSERT(known);
    if (!known)
        return false;
    BYTE bytes[2] = {};
    if (f.size == 1)
        bytes[0] = BYTE(value);
    else
        PutU16(bytes, value);
    ModelLock lock;
    // Both sides are compared in record form, after narrowing. For a one-byte row, 257 becomes 1
    // and counts as equal to a stored 1.
    if (FieldValue(field) == (f.size == 1 ? bytes[0] : GetU16(bytes)))
        return false;
    // Unpacking comes before the group walk because the other outputs copy from this object's
    // members, not from bytes.
    f.unpack(*this, bytes, f.item);
    if (f.Carries(kCopyGroup)) {
        ForEachOtherMember([this, &f](OutputChannel& other) {
            other.CopyItemFromGroup(*this, f.item, *other.ItemFlag(f.item));
        });
    }
    *ItemFlag(f.item) = g_nChangeMark;
    return true;
}

// ---------------------------------------------------------------------------
// Group copies

template <typename Copy>
void OutputChannel::ForEachOtherMember(Copy copy)
{
    // Held for the whole walk, so the membership and the table entries stay the same while the
    // copies run, and nobody holding the lock sees a group that is half updated.
    ModelLock lock;
    for (const int k : OtherGroupMembers(m_byIndex)) {
        OutputChannel* other = g_GroupTable.out[k];
        // An output the table does not hold (a stand-alone one) is skipped.
        if (other && other != this)
            copy(*other);
    }
}

// i must be a valid band index, as the pointer from GetBand is used unchecked here and in the
// other band edits. The grouped bands get the requested value itself, not one read back from this
// band.
void OutputChannel::SetBandFreq(int i, int hz)
{
    ModelLock lock;
    GetBand(i)->SetFreq(hz, 1);
    ForEachOtherMember([i, hz](OutputChannel& other) { other.GetBand(i)->SetFreq(hz, 1); });
}

void OutputChannel::SetBandBandwidth(int i, int step)
{
    ModelLock lock;
    GetBand(i)->SetBandwidth(step);
    ForEachOtherMember([i, step](OutputChannel& other) { other.GetBand(i)->SetBandwidth(step); });
}

void OutputChannel::SetBandGain(int i, int step)
{
    ModelLock lock;
    GetBand(i)->SetGain(step);
    ForEachOtherMember([i, step](OutputChannel& other) { other.GetBand(i)->SetGain(step); });
}

int OutputChannel::SetBandBypass(int i, int bypass)
{
    ModelLock lock;
    Filter* band = GetBand(i);
    band->SetBypass(bypass);
    // Read back because the band may end in another state than the one asked for; passing on the
    // request could leave the group's bands different from this one.
    const int reached = band->IsBypassed();
    ForEachOtherMember([i, reached](OutputChannel& other) { other.GetBand(i)->SetBypass(reached); });
    return reached;
}

void OutputChannel::CopyBandToGroup(int i)
{
    ModelLock lock;
    const Filter* band = GetBand(i);
    const int hz = band->GetFreq();
    const int width = band->GetBandwidthCode();
    const int gain = band->GetGainCode();
    // The two codes differ when the band shows another gain than it stores. The grouped bands then
    // take frequency and bandwidth only and keep their gain and bypass.
    const bool copyGain = band->RawGainCode() == gain;
    ForEachOtherMember([=](OutputChannel& other) {
        Filter* member = other.GetBand(i);
        member->SetFreq(hz, 1);
        member->SetBandwidth(width);
        if (copyGain)
            member->SetGain(gain);
    });
}

void OutputChannel::SetCrossoverFreq(bool highPass, int hz)
{
    ModelLock lock;
    CrossoverFilter(highPass)->SetFreq(hz, 1);
    // The group gets the frequency the filter holds after the write, read back by the call, rather
    // than hz itself. Class and slope, below, are passed on as requested.
    CopyCrossoverFreqToGroup(highPass);
}

void OutputChannel::CopyCrossoverFreqToGroup(bool highPass)
{
    ModelLock lock;
    const int hz = CrossoverFilter(highPass)->GetFreq();
    ForEachOtherMember([highPass, hz](OutputChannel& other) { other.CrossoverFilter(highPass)->SetFreq(hz, 1); });
}

void OutputChannel::SetCrossoverClass(bool highPass, int filterClass)
{
    ModelLock lock;
    CrossoverFilter(highPass)->SetFilterClass(filterClass, 1);
    ForEachOtherMember([=](OutputChannel& other) { other.CrossoverFilter(highPass)->SetFilterClass(filterClass, 1); });
}

void OutputChannel::SetCrossoverSlope(bool highPass, int code)
{
    ModelLock lock;
    CrossoverFilter(highPass)->SetSlope(code, 1);
    ForEachOtherMember([=](OutputChannel& other) { other.CrossoverFilter(highPass)->SetSlope(code, 1); });
}

void OutputChannel::BypassAllBandsOfGroup(int flag)
{
    ModelLock lock;
    ForEachOtherMember([flag](OutputChannel& other) { other.BypassAllBands(flag); });
}

// The caller must already have stored its new value, since the others copy from this object. They
// take every group field of the main block, not just the one edited: a change of phase also brings
// this output's gain and EQ mode to them.
void OutputChannel::StampMainAndGroup()
{
    ForEachOtherMember([this](OutputChannel& other) { other.CopyMainFromGroup(*this); });
    m_nMainChanged = g_nChangeMark;
}

void OutputChannel::StampCompAndGroup()
{
    ForEachOtherMember([this](OutputChannel& other) { other.CopyCompFromGroup(*this); });
    m_nCompChanged = g_nChangeMark;
}

void OutputChannel::StampLimiterAndGroup()
{
    ForEachOtherMember([this](OutputChannel& other) { other.CopyLimiterFromGroup(*this); });
    m_nLimiterChanged = g_nChangeMark;
}

// Writes the fields directly instead of calling the public setters. Those would start a group walk
// of their own, and two grouped outputs would go on copying to each other without end. flag must
// be this output's own flag for the item.
void OutputChannel::CopyItemFromGroup(const OutputChannel& source, int item, int& flag)
{
    ModelLock lock;
    // Kept before CopyFields overwrites the member, so that a real change of mode can be told from
    // an equal one afterwards.
    const BYTE eqMode = m_byEqMode;
    CopyFields(OutputRecord::Fields(), *this, source, kCopyGroup, item);
    // A copied gain brings its mute (0 mutes); another item leaves the mute.
    if (OutputRecord::Row(OutputRecord::kGain).item == item)
        m_bMute = m_nGain == 0;
    // The locks follow a changed mode only: an equal one leaves the bands as
    // they are.
    if (m_byEqMode != eqMode)
        ApplyEqMode(m_byEqMode);
    flag = g_nChangeMark;
}

void OutputChannel::CopyMainFromGroup(const OutputChannel& source)
{
    CopyItemFromGroup(source, kMainId, m_nMainChanged);
}

void OutputChannel::CopyCompFromGroup(const OutputChannel& source)
{
    CopyItemFromGroup(source, kCompId, m_nCompChanged);
}

void OutputChannel::CopyLimiterFromGroup(const OutputChannel& source)
{
    CopyItemFromGroup(source, kLimiterId, m_nLimiterChanged);
}

void OutputChannel::CopyFeedFromGroup(const OutputChannel& /*source*/)
{
    // Feeds are not carried to grouped outputs.
}

// ---------------------------------------------------------------------------
// Setters

void OutputChannel::ApplyEqMode(int mode)
{
    m_byEqMode = BYTE(mode);
    // The count of 31 limits the locks to bands 0..30; the high-pass and low-pass at 31 and 32 are
    // not covered.
    SetFreqLocks(m_EQ, kEqBandCount, m_byEqMode);
}

void OutputChannel::SetGain(int step)
{
    ModelLock lock;
    m_nGain = std::int16_t(step);
    // Set before the group copy. Step 0 is the bottom of the scale, -60.0 dB, and counts as mute;
    // any other step ends a mute, also one made by SetMute.
    m_bMute = m_nGain == 0;
    StampMainAndGroup();
}

void OutputChannel::SetPhase(int phase)
{
    ModelLock lock;
    m_byPhase = BYTE(phase);
    StampMainAndGroup();
}

void OutputChannel::SetEqMode(int mode)
{
    ModelLock lock;
    ApplyEqMode(mode);
    StampMainAndGroup();
}

// Like delay and mute, the on state belongs to this output alone: the flag is stamped without a
// group walk.
void OutputChannel::SetOn(int on)
{
    ModelLock lock;
    m_byOn = BYTE(on);
    m_nMainChanged = g_nChangeMark;
}

bool OutputChannel::SetLevelAndSwitchOn(int step)
{
    ModelLock lock;
    // Compares with the audible gain, which is 0 while muted. With 600 stored and the output
    // muted, a move to 600 is therefore a change: it ends the mute and switches the output on. A
    // move to 0 returns false.
    if (GetGain() == step)
        return false;
    SetGain(step);
    SetOn(1);
    return true;
}

void OutputChannel::SetDelay(int step)
{
    ModelLock lock;
    m_wDelay = WORD(step);
    m_nMainChanged = g_nChangeMark;
}

void OutputChannel::SetMute(int mute)
{
    ModelLock lock;
    // The stored gain stays as it is, so ending the mute brings the old level back. GetGain
    // reports 0 in the meantime.
    m_bMute = mute;
    m_nMainChanged = g_nChangeMark;
}

void OutputChannel::SetCompLevel(int value)
{
    ModelLock lock;
    // The cast makes the comparison use the value that would be stored. Returning early also
    // spares the group a copy and a new stamp; attack, release, ratio and mask of the compressor
    // are stamped even when equal.
    if (m_Comp.level == WORD(value))
        return;
    m_Comp.level = WORD(value);
    StampCompAndGroup();
}

void OutputChannel::SetCompAttack(int value)
{
    ModelLock lock;
    m_Comp.attack = WORD(value);
    StampCompAndGroup();
}

void OutputChannel::SetCompRelease(int value)
{
    ModelLock lock;
    m_Comp.release = WORD(value);
    StampCompAndGroup();
}

void OutputChannel::SetCompRatio(int ratio)
{
    ModelLock lock;
    m_Comp.ratio = BYTE(ratio);
    StampCompAndGroup();
}

void OutputChannel::SetMixMask(int mask)
{
    ModelLock lock;
    m_Comp.mixMask = BYTE(mask);
    StampCompAndGroup();
}

void OutputChannel::SetComp(const BYTE* block)
{
    ModelLock lock;
    // block points at the start of the compressor block, not of a record, and must hold its 8
    // bytes.
    UnpackItemFrom(OutputRecord::Fields(), *this, block, kCompId);
    StampCompAndGroup();
}

void OutputChannel::SetLimiterLevel(int value)
{
    ModelLock lock;
    if (m_Limiter.level == WORD(value))
        return;
    m_Limiter.level = WORD(value);
    StampLimiterAndGroup();
}

void OutputChannel::SetLimiterAttack(int value)
{
    ModelLock lock;
    if (m_Limiter.attack == WORD(value))
        return;
    m_Limiter.attack = WORD(value);
    StampLimiterAndGroup();
}

void OutputChannel::SetLimiterRelease(int value)
{
    ModelLock lock;
    if (m_Limiter.release == WORD(value))
        return;
    m_Limiter.release = WORD(value);
    StampLimiterAndGroup();
}

void OutputChannel::SetMixLevel(int row, int level)
{
    Q_ASSERT(row >= 0 && row < kMixCount);
    if (row < 0 || row >= kMixCount)
        return;
    ModelLock lock;
    // An equal level leaves the flag alone, so no write is caused by it. Mix levels set here stay
    // with this output; there is no group walk.
    if (m_byMix[row] == BYTE(level))
        return;
    m_byMix[row] = BYTE(level);
    m_nMixChanged = g_nChangeMark;
}

void OutputChannel::SetMixLevel1(int level) { SetMixLevel(0, level); }
void OutputChannel::SetMixLevel2(int level) { SetMixLevel(1, level); }
void OutputChannel::SetMixLevel3(int level) { SetMixLevel(2, level); }
void OutputChannel::SetMixLevel4(int level) { SetMixLevel(3, level); }
void OutputChannel::SetMixLevel5(int level) { SetMixLevel(4, level); }
void OutputChannel::SetMixLevel6(int level) { SetMixLevel(5, level); }

// Serves all three feeds by reference and keeps each pair opposite: off nonzero goes with feed 0,
// off zero with feed 1. Switching on stores 1, not the feed value held before.
void OutputChannel::SetFeedOff(BYTE& feed, int& off, int value)
{
    ModelLock lock;
    off = value;
    feed = value ? 0 : 1;
    ForEachOtherMember([this](OutputChannel& other) { other.CopyFeedFromGroup(*this); });
    m_nFeedChanged = g_nChangeMark;
}

void OutputChannel::SetLeftFeedOff(int off) { SetFeedOff(m_byLeftFeed, m_bLeftFeedOff, off); }
void OutputChannel::SetRightFeedOff(int off) { SetFeedOff(m_byRightFeed, m_bRightFeedOff, off); }
void OutputChannel::SetThirdFeedOff(int off) { SetFeedOff(m_byThirdFeed, m_bThirdFeedOff, off); }

// ---------------------------------------------------------------------------
// Roles and crossover

void OutputChannel::SetRoleOnly(int role)
{
    ModelLock lock;
    m_byRole = BYTE(role);
    // Only the rule for dragging the high-pass changes; its present frequency, class and slope
    // stay.
    GetHPF()->SetDragMode(IsTweeterRole(role) ? kTweeterDragMode : kRoleDragMode);
}

void OutputChannel::SetRole(int role)
{
    ModelLock lock;
    m_byRole = BYTE(role);
    ApplySpeakerRole(role);
}

void OutputChannel::SetRoleMarked(int role)
{
    // Neither the drag mode nor the crossover follows the role here; SetRole does both but leaves
    // the main flag alone.
    ModelLock lock;
    m_byRole = BYTE(role);
    m_nMainChanged = g_nChangeMark;
}

void OutputChannel::SetRoleAndCrossover(int role, const CrossoverRecord& crossover)
{
    ModelLock lock;
    m_byRole = BYTE(role);
    SetCrossoverMarked(crossover);
}

// Takes no lock itself: both callers hold it, so the six writes appear as one change to anyone
// else who takes the lock.
void OutputChannel::SetCrossoverMarked(const CrossoverRecord& crossover)
{
    Filter* hp = GetHPF();
    Filter* lp = GetLPF();
    hp->SetFreq(crossover.hpFreq, 1);
    hp->SetFilterClass(crossover.hpClass, 1);
    hp->SetSlope(crossover.hpSlope, 1);
    lp->SetFreq(crossover.lpFreq, 1);
    lp->SetFilterClass(crossover.lpClass, 1);
    lp->SetSlope(crossover.lpSlope, 1);
}

void OutputChannel::ApplySpeakerRole(int role)
{
    ModelLock lock;
    // Comes before the range check, so a role without a preset still sets the drag mode.
    GetHPF()->SetDragMode(IsTweeterRole(role) ? kTweeterDragMode : kRoleDragMode);
    if (role < 0 || role >= kRoleCount)
        return; // not a role of the map: the crossover stays
    const CrossoverPreset& p = kRolePresets[role];
    CrossoverRecord r;
    r.hpFreq = WORD(p.hpFreq);
    r.hpClass = BYTE(p.hpClass);
    r.hpSlope = BYTE(p.hpSlope);
    r.lpFreq = WORD(p.lpFreq);
    r.lpClass = BYTE(p.lpClass);
    r.lpSlope = BYTE(p.lpSlope);
    SetCrossoverMarked(r);
}

void OutputChannel::SetCrossover(const CrossoverRecord& crossover)
{
    LoadCrossover(m_EQ, crossover);
}

CrossoverRecord OutputChannel::GetCrossover() const
{
    return GetCrossoverRecord(m_EQ, false);
}

// ---------------------------------------------------------------------------
// Change flags

void OutputChannel::SetGroupNumber(int group)
{
    ModelLock lock;
    // Written straight into the image because the channel has no member for the group. Packing the
    // limiter leaves this byte alone, so the number survives until it is sent.
    OutputRecord::SetValue(Record(), OutputRecord::kGroup, group);
    // Item 35 carries the group byte.
    m_nLimiterChanged = 1;
}

void OutputChannel::SetNameChanged(int value) { StoreFlag(m_nNameChanged, value); }
void OutputChannel::SetMainChanged(int value) { StoreFlag(m_nMainChanged, value); }
void OutputChannel::SetLimiterChanged(int value) { StoreFlag(m_nLimiterChanged, value); }
void OutputChannel::SetCompChanged(int value) { StoreFlag(m_nCompChanged, value); }
void OutputChannel::SetMixChanged(int value) { StoreFlag(m_nMixChanged, value); }
void OutputChannel::SetFeedChanged(int value) { StoreFlag(m_nFeedChanged, value); }
int OutputChannel::GetNameChanged() const { return LoadFlag(m_nNameChanged); }
int OutputChannel::GetMainChanged() const { return LoadFlag(m_nMainChanged); }
int OutputChannel::GetLimiterChanged() const { return LoadFlag(m_nLimiterChanged); }
int OutputChannel::GetCompChanged() const { return LoadFlag(m_nCompChanged); }
int OutputChannel::GetMixChanged() const { return LoadFlag(m_nMixChanged); }
int OutputChannel::GetFeedChanged() const { return LoadFlag(m_nFeedChanged); }

int OutputChannel::TakeCrossoverChanged()
{
    ModelLock lock;
    int changed = 0;
    // Both filters are visited even when the first is already pending, so they move towards their
    // new frequencies in the same pass. A filter with further to go keeps its flag and is found
    // again by the next call.
    for (Filter* band : {GetHPF(), GetLPF()}) {
        if (band->GetChanged()) {
            changed = 1;
            band->StepSendFreq(0);
        }
    }
    return changed;
}

void OutputChannel::SetAllChanged(int value)
{
    ModelLock lock;
    m_nFeedChanged = value;
    m_nMainChanged = value;
    m_nLimiterChanged = value;
    m_nCompChanged = value;
    m_nMixChanged = value;
    // The value is passed on to the bands too, so a nonzero one marks them all for sending and 0
    // drops what is pending.
    ClearBandChanges(m_EQ, value);
}

// ---------------------------------------------------------------------------
// Getters

int OutputChannel::GetGain() const { return m_bMute ? 0 : m_nGain; }
int OutputChannel::IsMuted() const { return m_bMute; }
int OutputChannel::GetDelay() const { return m_wDelay; }
int OutputChannel::GetOn() const { return m_byOn; }
int OutputChannel::GetPhase() const { return m_byPhase; }
int OutputChannel::GetEqMode() const { return m_byEqMode; }
int OutputChannel::GetRole() const { return m_byRole; }
int OutputChannel::GetCompLevel() const { return m_Comp.level; }
int OutputChannel::GetCompAttack() const { return m_Comp.attack; }
int OutputChannel::GetCompRelease() const { return m_Comp.release; }
int OutputChannel::GetCompRatio() const { return m_Comp.ratio; }
int OutputChannel::GetMixMask() const { return m_Comp.mixMask; }
OutCompressor OutputChannel::GetComp() const { return m_Comp; }
int OutputChannel::GetLimiterLevel() const { return m_Limiter.level; }
int OutputChannel::GetLimiterAttack() const { return m_Limiter.attack; }
int OutputChannel::GetLimiterRelease() const { return m_Limiter.release; }
OutLimiter OutputChannel::GetLimiter() const { return m_Limiter; }
int OutputChannel::GetLeftFeed() const { return m_byLeftFeed; }
int OutputChannel::GetRightFeed() const { return m_byRightFeed; }
int OutputChannel::GetThirdFeed() const { return m_byThirdFeed; }
int OutputChannel::GetLeftFeedOff() const { return m_bLeftFeedOff; }
int OutputChannel::GetRightFeedOff() const { return m_bRightFeedOff; }
int OutputChannel::GetThirdFeedOff() const { return m_bThirdFeedOff; }
int OutputChannel::GetBalance() const { return m_byBalance; }

BYTE* OutputChannel::GetComp(BYTE* out) const
{
    // out receives the block from its first byte, whereas PackItem below takes the start of a
    // whole record. The caller provides 8 bytes.
    PackItemTo(OutputRecord::Fields(), *this, out, kCompId);
    return out;
}

int OutputChannel::GetMixLevel(int row) const
{
    Q_ASSERT(row >= 0 && row < kMixCount);
    return row >= 0 && row < kMixCount ? m_byMix[row] : 0;
}

BYTE* OutputChannel::GetMixLevels(BYTE* out) const
{
    // Copies six bytes, so out must have room for kMixCount levels.
    std::memcpy(out, m_byMix, sizeof m_byMix);
    return out;
}

Filter* OutputChannel::GetBand(int i) const
{
    return m_EQ.GetAt(i);
}

// ---------------------------------------------------------------------------
// Bands as a whole, curve

int OutputChannel::BypassAllBands(int flag)
{
    // GetSize counts the crossover filters as well, so they are bypassed together with the 31
    // bands.
    ForceBypassBands(m_EQ, m_EQ.GetSize(), flag);
    return m_EQ.GetSize();
}

int OutputChannel::UpdateAllBypassed()
{
    // The member is a cached answer. Band edits here do not refresh it, so GetAllBypassed gives
    // the state of the last call, or of the last archive loaded.
    m_bAllBypassed = AllBandsBypassed(m_EQ, m_EQ.GetSize());
    return m_bAllBypassed;
}

// The channel and the equaliser both need the new rectangle before the curve is calculated, or the
// points would still fit the old one.
void OutputChannel::SetPlotRect(const CRect& rect)
{
    LayoutCurve(rect);
    m_EQ.SetPlotRect(rect);
    RecalcCurve();
}

void OutputChannel::RecalcCurve()
{
    UpdateBaseline();
    m_EQ.CalcCurveFloat();
    // Must follow CalcCurveFloat, as it takes over the points the equaliser has just calculated.
    TakeCurveY(m_EQ, false);
}

// ---------------------------------------------------------------------------
// Copies and records

void OutputChannel::CopySettings(const OutputChannel& other)
{
    {
        // The inner block ends the lock before the curve is calculated, so other users of the
        // model do not wait for that work.
        ModelLock lock;
        CopyFields(OutputRecord::Fields(), *this, other, kCopySettings);
        // The mute follows from the copied gain, while CopyAllFrom takes over the other output's
        // mute as it is. The copied mode is only a number until ApplyEqMode sets the band locks to
        // match.
        m_bMute = m_nGain == 0;
        ApplyEqMode(m_byEqMode);
    }
    RecalcCurve();
}

// Does not recalculate the curve, unlike CopySettings; a caller that shows it has to call
// RecalcCurve.
void OutputChannel::CopyAllFrom(const OutputChannel& other)
{
    ModelLock lock;
    CopyFields(OutputRecord::Fields(), *this, other, kCopyAll);
    // Not the record's: the mute as it stands, the feeds and the balance.
    m_bMute = other.m_bMute;
    m_byLeftFeed = other.m_byLeftFeed;
    m_byRightFeed = other.m_byRightFeed;
    m_byThirdFeed = other.m_byThirdFeed;
    m_bLeftFeedOff = other.m_bLeftFeedOff;
    m_bRightFeedOff = other.m_bRightFeedOff;
    m_bThirdFeedOff = other.m_bThirdFeedOff;
    m_byBalance = other.m_byBalance;
}

void OutputChannel::UnpackMain(const BYTE* main)
{
    ModelLock lock;
    UnpackItemFrom(OutputRecord::Fields(), *this, main, kMainId);
}

void OutputChannel::SetLimiter(const OutLimiter& limiter)
{
    ModelLock lock;
    m_Limiter = limiter;
}

void OutputChannel::SetMixLevels(const BYTE* levels)
{
    ModelLock lock;
    std::memcpy(m_byMix, levels, sizeof m_byMix);
}

void OutputChannel::LoadFeeds(const BYTE* feeds)
{
    ModelLock lock;
    m_byLeftFeed = feeds[0];
    m_byRightFeed = feeds[1];
    m_byThirdFeed = feeds[2];
    m_byBalance = feeds[3];
    // The off states are derived, so they agree with the bytes loaded. The bytes 50, 0, 80, 50
    // give left on, right off, third on and an even balance.
    m_bLeftFeedOff = m_byLeftFeed == 0;
    m_bRightFeedOff = m_byRightFeed == 0;
    m_bThirdFeedOff = m_byThirdFeed == 0;
}

void OutputChannel::UnpackRecord(const BYTE* record)
{
    ModelLock lock;
    UnpackFields(OutputRecord::Fields(), *this, record);
}

// ---------------------------------------------------------------------------
// Packers

std::unique_ptr<SendData> OutputChannel::ItemWrite(int flag, int id) const
{
    // Receives only the output number and the id, no data, so each packer has to put its block
    // into the image before calling this.
    return flag ? BuildItemWrite(SendFrame::kClassOutput, m_byIndex, id) : nullptr;
}

void OutputChannel::PackItem(int item) const
{
    ::PackItem(OutputRecord::Fields(), *this, Record().data(), item);
}

std::unique_ptr<SendData> OutputChannel::PackMain(int flag)
{
    ModelLock lock;
    PackItem(kMainId);
    // The slot in the image is fixed by kMainId, while the id in the packet is the adjustable
    // member. SetMainId thus changes how the write is addressed, not where the block lies; mix,
    // compressor, limiter and name work the same way.
    return ItemWrite(flag, m_byMainId);
}

std::unique_ptr<SendData> OutputChannel::PackMainWithOn(int on)
{
    ModelLock lock;
    m_byOn = BYTE(on);
    // Flag and block are handled under one hold of the lock. A change made afterwards sets the
    // flag again and is sent separately, so none is lost.
    SetMainChanged(0);
    return PackMain(1);
}

std::unique_ptr<SendData> OutputChannel::PackCrossover(int flag)
{
    ModelLock lock;
    PackItem(kCrossoverId);
    return ItemWrite(flag, kCrossoverId);
}

std::unique_ptr<SendData> OutputChannel::PackCrossoverAndSend()
{
    ModelLock lock;
    for (Filter* band : {GetHPF(), GetLPF()}) {
        // The sent frequency first jumps to the target, so the following step has no distance left
        // and only settles the pending flag. In the other order the filter would merely take one
        // step.
        band->SetSendFreq(band->GetFreq());
        band->StepSendFreq(0);
    }
    return PackCrossover(1);
}

std::unique_ptr<SendData> OutputChannel::PackMix(int flag)
{
    ModelLock lock;
    PackItem(kMixId);
    return ItemWrite(flag, m_byMixId);
}

std::unique_ptr<SendData> OutputChannel::PackComp(int flag)
{
    ModelLock lock;
    PackItem(kCompId);
    return ItemWrite(flag, m_byCompId);
}

std::unique_ptr<SendData> OutputChannel::PackLimiter(int flag)
{
    ModelLock lock;
    PackItem(kLimiterId);
    return ItemWrite(flag, m_byLimiterId);
}

std::unique_ptr<SendData> OutputChannel::PackName()
{
    ModelLock lock;
    PackItem(kNameId);
    return ItemWrite(1, m_byNameId);
}

std::unique_ptr<SendData> OutputChannel::BuildBandPacket(int i, int id)
{
    Q_ASSERT(i >= 0 && i < kEqBandCount);
    // The limit is 31 although the equaliser has 33 filters: item 31 is the main block and 32
    // holds both crossover filters, so a filter index from there on would pack something else.
    if (i < 0 || i >= kEqBandCount)
        return nullptr;
    ModelLock lock;
    PackItem(i);
    return ItemWrite(1, id);
}

void OutputChannel::PackAll()
{
    ModelLock lock;
    PackFields(OutputRecord::Fields(), *this, Record().data());
    PackFeeds();
}

std::unique_ptr<SendData> OutputChannel::PackAllBlock(int preset)
{
    ModelLock lock;
    // Refreshes the whole record from the members first, so the block does not go out with old
    // bytes from the image.
    PackAll();
    return BuildBlockWrite(preset, SendFrame::kClassOutput, m_byIndex, 1);
}

// ---------------------------------------------------------------------------
// Texts

QString OutputChannel::GetGainText() const
{
    // The fixed text is what step 0 would give: (0 - 600) / 10 = -60.0. The stored gain is not
    // shown while muted.
    return m_bMute ? QStringLiteral("-60.0dB") : qx::Format("%0.1fdB", Tenths(m_nGain, 600));
}

QString OutputChannel::GetPhaseText() const
{
    return m_byPhase == 0 ? LangText(QStringLiteral("正相"), QStringLiteral("Pol+"))
                          : LangText(QStringLiteral("反相"), QStringLiteral("Pol-"));
}

QString OutputChannel::GetOnText() const
{
    return m_byOn ? QStringLiteral("On") : QStringLiteral("OFF");
}

QString OutputChannel::GetDelayText() const
{
    // Rounded before formatting, so the text shows the value already rounded to three decimals.
    return qx::Format("%0.3fms", RoundDecimals(DelayIndexToMs(m_wDelay), 3));
}

QString OutputChannel::GetLimiterLevelText() const
{
    // The default level of 420 reads 12.0 dBu, and step 0 reads -30.0 dBu.
    return qx::Format("%0.1fdBu", Tenths(m_Limiter.level, 300));
}

QString OutputChannel::GetLimiterAttackText() const
{
    const int step = m_Limiter.attack;
    // Two ranges join at step 6: steps 0 to 6 are 0.3 to 0.9 ms in tenths, and from step 7 on each
    // step is a whole millisecond. Step 7 gives 1 ms and the default 56 gives 50 ms.
    return step <= 6 ? qx::Format("%0.1fms", (step + 3) / 10.0) : qx::Format("%dms", step - 6);
}

QString OutputChannel::GetLimiterReleaseText() const
{
    return qx::Format("%dms", int(m_Limiter.release));
}

namespace {

QString FeedText(int off, int feed)
{
    // The off state decides before the value does, so a feed left at 50 while off still reads 0%.
    return off ? QStringLiteral("0%") : qx::Format("%d%%", feed);
}

} // namespace

QString OutputChannel::GetLeftFeedText() const { return FeedText(m_bLeftFeedOff, m_byLeftFeed); }
QString OutputChannel::GetRightFeedText() const { return FeedText(m_bRightFeedOff, m_byRightFeed); }
QString OutputChannel::GetFeed3Text() const { return FeedText(m_bThirdFeedOff, m_byThirdFeed); }

QString OutputChannel::GetBalanceText() const
{
    // The two shares add up to 100: a balance of 30 reads 30%:70%.
    return qx::Format("%d%%:%d%%", int(m_byBalance), 100 - m_byBalance);
}

// ---------------------------------------------------------------------------
// Archive form

namespace {

// A plain copy of the stored fields, so a load can be read completely before any of these members
// changes. The initialiser in Serialize fills it by position, so both must keep the same order,
// with attack ahead of level.
struct OutStored
{
    QString name;
    BYTE on, phase;
    WORD gain, delay;
    BYTE role, leftFeed, rightFeed, thirdFeed, balance;
    WORD attack, level, release;
    std::int32_t allBypassed;
};

// The order of the calls is the archive format; moving one makes existing archives read wrongly.
// One function serves both directions, so saving and loading cannot drift apart, and && stops at
// the first failure.
bool ExchangeStored(qx::Archive& ar, OutStored& s)
{
    return ar.Exchange(s.name) && ar.Exchange(s.on) && ar.Exchange(s.phase) && ar.Exchange(s.gain) &&
           ar.Exchange(s.delay) && ar.Exchange(s.role) && ar.Exchange(s.leftFeed) && ar.Exchange(s.rightFeed) &&
           ar.Exchange(s.thirdFeed) && ar.Exchange(s.balance) && ar.Exchange(s.attack) && ar.Exchange(s.level) &&
           ar.Exchange(s.release) && ar.Exchange(s.allBypassed);
}

} // namespace

bool OutputChannel::Serialize(qx::Archive& ar)
{
    OutStored s{};
    if (ar.IsStoring()) {
        // Held until the bands are written as well, so the archive describes one moment.
        ModelLock lock;
        s = {m_strName,     m_byOn,        m_byPhase,          WORD(m_nGain),   m_wDelay,
             m_byRole,      m_byLeftFeed,  m_byRightFeed,      m_byThirdFeed,   m_byBalance,
             m_Limiter.attack, m_Limiter.level, m_Limiter.release, m_bAllBypassed};
        return ExchangeStored(ar, s) && m_EQ.Serialize(ar);
    }
    // The members below are assigned only after the fields and the bands have both been read. EQ
    // mode, compressor and mix levels are not among the stored fields and keep their present
    // values.
    if (!ExchangeStored(ar, s) || !m_EQ.Serialize(ar))
        return false;
    ModelLock lock;
    m_strName = s.name;
    m_byOn = s.on;
    m_byPhase = s.phase;
    m_nGain = std::int16_t(s.gain);
    // Mute is not stored but taken from the gain, so an output silenced by SetMute with a nonzero
    // gain comes back audible.
    m_bMute = m_nGain == 0;
    m_wDelay = s.delay;
    m_byRole = s.role;
    m_byLeftFeed = s.leftFeed;
    m_byRightFeed = s.rightFeed;
    m_byThirdFeed = s.thirdFeed;
    m_byBalance = s.balance;
    m_bLeftFeedOff = s.leftFeed == 0;
    m_bRightFeedOff = s.rightFeed == 0;
    m_bThirdFeedOff = s.thirdFeed == 0;
    // Reordered on purpose: the archive has attack first, while OutLimiter begins with level. All
    // three are WORD, so a mix-up would compile without complaint.
    m_Limiter = {s.level, s.attack, s.release};
    m_bAllBypassed = s.allBypassed;
    return true;
}
