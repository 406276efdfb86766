/*
 * Keeps the effect's settings as plain fields and converts them to the block of a preset image, to
 * item packets, to an archive and to display texts. A setter stores its value and stamps a flag
 * with g_nChangeMark; it packs nothing. A packer later copies the fields into g_CurPresetImage
 * and, if asked, builds the packet from those image bytes, so the image has to be refreshed before
 * the packet is made. Setters, packers and loads change fields and image under ModelLock.
 */
#include "model/EffectBlock.h"

#include "model/ChangeMark.h"
#include "model/ModelLock.h"
#include "model/PresetStore.h"
#include "model/TextFields.h"
#include "model/state/ModelState.h"
#include "model/wire/SendFrame.h"
#include "platform/Archive.h"
#include "platform/Text.h"

#include <span>

namespace {

// Byte offsets in the effect block.
constexpr int kCrossover = 120;
// The group offsets equal the offset of their first field: kGroup1 addresses the whole item for a
// packet, kEchoBalance only its first byte.
constexpr int kGroup1 = 128;
constexpr int kEchoBalance = 128;
constexpr int kEchoDelay = 129;
constexpr int kEchoLevelA = 130;
constexpr int kEchoLevelB = 131;
constexpr int kEchoValue = 134;
constexpr int kGroup2 = 136;
constexpr int kReverbTime = 136;
constexpr int kReverbLevelA = 137;
constexpr int kReverbValue = 138;
constexpr int kReverbLevelB = 139;
constexpr int kReverbLevelC = 140;
constexpr int kReverbDelay = 143;
constexpr int kName = 144;
constexpr int kNameSize = 8;

QString Percent(int v)
{
    return qx::Format("%d%%", v);
}

} // namespace

EffectBlock::EffectBlock()
{
    ModelLock lock;
    // The first argument is the last band index, not a count: 2 creates bands 0, 1 and 2, and the
    // high-pass and low-pass follow at positions 3 and 4. Both filters get band index 8, the same
    // number as the crossover item.
    m_EQ.InitBands3(kEqBandCount - 1, 8, 20000);
}

EffectBlock::~EffectBlock() = default;

// ---------------------------------------------------------------------------
// Block

void EffectBlock::UnpackBlock(const BYTE* block)
{
    ModelLock lock;
    m_strName = FieldToString(block + kName, kNameSize);
    // The bytes are taken over as 0..255 with no range check and no flag raised. The texts cope
    // with values outside the usual range on their own.
    m_nEchoBalance = block[kEchoBalance];
    m_nEchoDelay = block[kEchoDelay];
    m_nEchoLevelA = block[kEchoLevelA];
    m_nEchoLevelB = block[kEchoLevelB];
    m_nEchoValue = block[kEchoValue];
    m_nReverbTime = block[kReverbTime];
    m_nReverbLevelA = block[kReverbLevelA];
    m_nReverbValue = block[kReverbValue];
    m_nReverbLevelB = block[kReverbLevelB];
    m_nReverbLevelC = block[kReverbLevelC];
    m_nReverbDelay = block[kReverbDelay];
    LoadCrossover(m_EQ, CrossoverRecord::FromBytes(block + kCrossover));
    UnpackBands(m_EQ, block, kEqBandCount);
}

// Writes both groups and skips the bytes that have no field. The cast keeps the low eight bits, so
// a value of 300 would be stored as 44.
void EffectBlock::PackGroups(BYTE* block) const
{
    block[kEchoBalance] = BYTE(m_nEchoBalance);
    block[kEchoDelay] = BYTE(m_nEchoDelay);
    block[kEchoLevelA] = BYTE(m_nEchoLevelA);
    block[kEchoLevelB] = BYTE(m_nEchoLevelB);
    block[kEchoValue] = BYTE(m_nEchoValue);
    block[kReverbTime] = BYTE(m_nReverbTime);
    block[kReverbLevelA] = BYTE(m_nReverbLevelA);
    block[kReverbValue] = BYTE(m_nReverbValue);
    block[kReverbLevelB] = BYTE(m_nReverbLevelB);
    block[kReverbLevelC] = BYTE(m_nReverbLevelC);
    block[kReverbDelay] = BYTE(m_nReverbDelay);
}

void EffectBlock::PackBlock()
{
    ModelLock lock;
    BYTE* block = g_CurPresetImage.Effect().data();
    PackNameField(block + kName, kNameSize, m_strName, "effect");
    PackGroups(block);
    // Flag 0 means only the image bytes are wanted; the returned null is dropped. The call locks
    // again inside this lock.
    PackCrossover(0);
    PackBands(m_EQ, block, kEqBandCount);
}

// Expects the caller to have written the item into the image already, since the payload is taken
// from there and not from the fields.
std::unique_ptr<SendData> EffectBlock::ItemWrite(int flag, int id, int offset) const
{
    if (!flag)
        return nullptr;
    // The span is a view of the image, not a copy, so the caller's lock must last until the packet
    // is built.
    const std::span<const BYTE, SendFrame::kItemSize> payload(g_CurPresetImage.Effect().data() + offset,
                                                                SendFrame::kItemSize);
    return BuildItemWriteOf(SendFrame::kClassEffect, m_nIndex, id, payload);
}

std::unique_ptr<SendData> EffectBlock::PackCrossover(int flag)
{
    ModelLock lock;
    GetCrossoverRecord(m_EQ, true).ToBytes(g_CurPresetImage.Effect().data() + kCrossover);
    return ItemWrite(flag, kCrossoverId, kCrossover);
}

std::unique_ptr<SendData> EffectBlock::PackGroup1(int flag)
{
    ModelLock lock;
    // Group 2's bytes are refreshed as well, but only group 1 goes into the packet. Group 2's flag
    // is untouched, so its own change still counts as pending.
    PackGroups(g_CurPresetImage.Effect().data());
    return ItemWrite(flag, m_nGroup1Id, kGroup1);
}

std::unique_ptr<SendData> EffectBlock::PackGroup2(int flag)
{
    ModelLock lock;
    PackGroups(g_CurPresetImage.Effect().data());
    return ItemWrite(flag, m_nGroup2Id, kGroup2);
}

std::unique_ptr<SendData> EffectBlock::PackName(int flag)
{
    ModelLock lock;
    PackNameField(g_CurPresetImage.Effect().data() + kName, kNameSize, m_strName, "effect");
    return ItemWrite(flag, m_nNameId, kName);
}

// ---------------------------------------------------------------------------
// Flags and setters

void EffectBlock::SetChanged(int value)
{
    ModelLock lock;
    // The value is stored as given, so a flag can carry a change mark and not just 0 or 1.
    m_nNameChanged = m_nGroup1Changed = m_nGroup2Changed = value;
    ClearBandChanges(m_EQ, value);
}

// Read through LoadFlag without taking ModelLock here, although the setters write the flags under
// it.
int EffectBlock::GetNameChanged() const { return LoadFlag(m_nNameChanged); }
int EffectBlock::GetGroup1Changed() const { return LoadFlag(m_nGroup1Changed); }
int EffectBlock::GetGroup2Changed() const { return LoadFlag(m_nGroup2Changed); }

// The full text is kept here; the eight-byte field size comes in only when the name is packed.
void EffectBlock::SetName(const QString& name)
{
    ModelLock lock;
    m_strName = name;
    m_nNameChanged = g_nChangeMark;
}

// Returns a copy made under the lock, so the caller holds no reference to a string that a setter
// may replace.
QString EffectBlock::GetName() const
{
    ModelLock lock;
    return m_strName;
}

// Value and flag change under one lock, so a packer holding it sees both or neither. The old value
// is not compared: setting the same value again still marks the group as changed.
void EffectBlock::SetGroupValue(int& field, int& flag, int value)
{
    ModelLock lock;
    field = value;
    flag = g_nChangeMark;
}

// Each setter must pass the flag of the group whose bytes hold its field. Echo delay sits at byte
// 129, inside 128..135, so it marks group 1; the wrong flag would send the other item.
void EffectBlock::SetEchoBalance(int v) { SetGroupValue(m_nEchoBalance, m_nGroup1Changed, v); }
void EffectBlock::SetEchoDelay(int v) { SetGroupValue(m_nEchoDelay, m_nGroup1Changed, v); }
void EffectBlock::SetEchoLevelA(int v) { SetGroupValue(m_nEchoLevelA, m_nGroup1Changed, v); }
void EffectBlock::SetEchoLevelB(int v) { SetGroupValue(m_nEchoLevelB, m_nGroup1Changed, v); }
void EffectBlock::SetEchoValue(int v) { SetGroupValue(m_nEchoValue, m_nGroup1Changed, v); }
void EffectBlock::SetReverbTime(int v) { SetGroupValue(m_nReverbTime, m_nGroup2Changed, v); }
void EffectBlock::SetReverbLevelA(int v) { SetGroupValue(m_nReverbLevelA, m_nGroup2Changed, v); }
void EffectBlock::SetReverbValue(int v) { SetGroupValue(m_nReverbValue, m_nGroup2Changed, v); }
void EffectBlock::SetReverbLevelB(int v) { SetGroupValue(m_nReverbLevelB, m_nGroup2Changed, v); }
void EffectBlock::SetReverbLevelC(int v) { SetGroupValue(m_nReverbLevelC, m_nGroup2Changed, v); }
void EffectBlock::SetReverbDelay(int v) { SetGroupValue(m_nReverbDelay, m_nGroup2Changed, v); }

// ---------------------------------------------------------------------------
// Curve

void EffectBlock::SetPlotRect(const CRect& rect)
{
    LayoutCurve(rect);
    // Has to come before UpdateCurve: it sets the plot size and recalculates the band responses
    // from which the y values are made.
    m_EQ.SetPlotRect(rect);
    UpdateCurve();
}

void EffectBlock::UpdateCurve()
{
    // The points are calculated first, because TakeCurveY is handed the equaliser and would
    // otherwise find the previous curve.
    m_EQ.CalcCurve();
    TakeCurveY(m_EQ, true);
}

// ---------------------------------------------------------------------------
// Texts

QString EffectBlock::GetEchoBalanceText() const
{
    // Read once, so all tests see the same value. 100 is the middle: 20 gives "R_80%", 150 gives
    // "L_50%", 195 gives "L_95%", and anything from 196 up gives an empty text.
    const int v = m_nEchoBalance;
    if (v < 100)
        return qx::Format("R_%d%%", 100 - v);
    if (v == 100)
        return QStringLiteral("OFF");
    if (v <= 195)
        return qx::Format("L_%d%%", v - 100);
    return {};
}

// One step is two milliseconds: the default 84 shows as "168ms".
QString EffectBlock::GetEchoDelayText() const { return qx::Format("%dms", 2 * m_nEchoDelay); }
QString EffectBlock::GetEchoLevelAText() const { return Percent(m_nEchoLevelA); }
QString EffectBlock::GetEchoLevelBText() const { return Percent(m_nEchoLevelB); }
QString EffectBlock::GetEchoValueText() const { return qx::Format("%d", m_nEchoValue); }
// The value counts tenths of a second, so 18 shows as "1.8s"; dividing by 10.0 keeps the fraction.
QString EffectBlock::GetReverbTimeText() const { return qx::Format("%0.1fs", m_nReverbTime / 10.0); }
QString EffectBlock::GetReverbLevelAText() const { return Percent(m_nReverbLevelA); }
QString EffectBlock::GetReverbValueText() const { return qx::Format("%d", m_nReverbValue); }
QString EffectBlock::GetReverbLevelBText() const { return Percent(m_nReverbLevelB); }
QString EffectBlock::GetReverbDelayText() const { return qx::Format("%dms", m_nReverbDelay); }

// ---------------------------------------------------------------------------
// Archive form

namespace {

// Holding place for one archive record, so that a load can be read completely before a field is
// touched. The fixed-width integers keep the stored size independent of int.
struct EffectStored
{
    QString name;
    std::int32_t values[11];
    std::int32_t allBypassed;
};

// Serves both directions, so the order of the stored items is written down once and saving cannot
// drift from loading.
bool ExchangeStored(qx::Archive& ar, EffectStored& s)
{
    if (!ar.Exchange(s.name))
        return false;
    for (std::int32_t& v : s.values) {
        if (!ar.Exchange(v))
            return false;
    }
    return ar.Exchange(s.allBypassed);
}

} // namespace

// The pointer table fixes the archive order, which is not the byte order of the block: echo level
// B and value come before level A. Reordering it would mix up values in archives already stored.
bool EffectBlock::Serialize(qx::Archive& ar)
{
    // The group values in the order of their fields.
    int* const fields[11] = {&m_nEchoBalance,  &m_nEchoDelay,    &m_nEchoLevelB,  &m_nEchoValue,
                             &m_nEchoLevelA,   &m_nReverbLevelC, &m_nReverbTime,  &m_nReverbLevelA,
                             &m_nReverbValue,  &m_nReverbLevelB, &m_nReverbDelay};
    EffectStored s{};
    if (ar.IsStoring()) {
        // Lasts to the end of this branch, so the bands are written from the same state as the
        // fields.
        ModelLock lock;
        s.name = m_strName;
        for (int i = 0; i < 11; ++i)
            s.values[i] = *fields[i];
        s.allBypassed = m_bAllBypassed;
        return ExchangeStored(ar, s) && m_EQ.Serialize(ar);
    }
    // The equaliser is read last and applies its bands only after reading all of them. A failure
    // at any point therefore leaves both fields and bands as they were.
    if (!ExchangeStored(ar, s) || !m_EQ.Serialize(ar))
        return false;
    ModelLock lock;
    m_strName = s.name;
    // Written directly and not through the setters, so loading raises no group flag.
    for (int i = 0; i < 11; ++i)
        *fields[i] = s.values[i];
    m_bAllBypassed = s.allBypassed;
    return true;
}
