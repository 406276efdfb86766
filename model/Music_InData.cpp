/*
 * Holds the settings of one input and moves them between the editors, the current preset image,
 * outgoing writes and an archive. A setter stores its value and stamps a block flag with
 * g_nChangeMark; a packer later copies the block into the image record and, if asked, builds the
 * write from there. UnpackRecord() goes the other way, from record bytes to members. Packing does
 * not reset the block flags, so the caller does that. SetIndex() has to come before packing,
 * because the index selects the record and the address of the write.
 */
#include "model/Music_InData.h"

#include "link/SendFrame.h"
#include "model/DataDefine.h"
#include "model/ModelLock.h"
#include "platform/Archive.h"
#include "platform/Text.h"

#include <QtGlobal>

namespace {

// Byte offsets in the input record.
constexpr int kPolarity = 249;
constexpr int kEqMode = 250;
constexpr int kOn = 251;
// Delay and gain take two bytes each, 252..253 and 254..255, which ends item 31 just before the
// crossover.
constexpr int kDelay = 252;
constexpr int kGain = 254;
// An item's first byte is its number times 8: 32 * 8 = 256 here, 34 * 8 = 272 for the level.
constexpr int kCrossover = 256;
constexpr int kNoiseGate = 264;
constexpr int kLevel = 272;
constexpr int kName = 280;
constexpr int kNameSize = 8;

} // namespace

CMusic_InData::CMusic_InData() = default;
CMusic_InData::~CMusic_InData() = default;

void CMusic_InData::InitEQ(int count, int index, int lpf)
{
    CModelLock lock;
    m_EQ.InitBands15x31(count, index, lpf);
}

void CMusic_InData::SetIndex(int index)
{
    Q_ASSERT(index >= 0 && index < PresetImage::kInputCount);
    // Q_ASSERT can be compiled out, so the test is repeated: a bad index leaves the old one, and
    // Record() keeps selecting an existing input.
    if (index >= 0 && index < PresetImage::kInputCount)
        m_nIndex = index;
}

// The span points into the current image itself, so writing through it changes the preset at once.
// Callers hold the model lock while they use it.
std::span<BYTE> CMusic_InData::Record() const
{
    return g_CurPresetImage.Input(m_nIndex);
}

// ---------------------------------------------------------------------------
// Setters and flags

void CMusic_InData::StampMain()
{
    // One flag covers polarity, EQ mode, on, delay and gain, since they share item 31 and
    // PackMain() writes them together.
    m_nMainChanged = g_nChangeMark;
}

void CMusic_InData::SetName(const QString& name)
{
    CModelLock lock;
    m_strName = name;
    m_nNameChanged = g_nChangeMark;
}

void CMusic_InData::SetGain(int step)
{
    CModelLock lock;
    m_nGain = step;
    m_bMuted = step == 0;
    StampMain();
}

void CMusic_InData::SetOn(int on)
{
    CModelLock lock;
    m_nOn = on;
    StampMain();
}

void CMusic_InData::SetEqMode(int mode)
{
    CModelLock lock;
    m_nEqMode = mode;
    // The count of 31 stops at band 30, so the high-pass and low-pass at 31 and 32 are left out of
    // the mode's locks.
    SetFreqLocks(m_EQ, kEqBandCount, mode);
    StampMain();
}

void CMusic_InData::SetPolarity(int polarity)
{
    CModelLock lock;
    m_nPolarity = polarity;
    StampMain();
}

void CMusic_InData::SetDelay(int step)
{
    CModelLock lock;
    m_nDelay = step;
    StampMain();
}

void CMusic_InData::SetNoiseGate(int step)
{
    CModelLock lock;
    m_nNoiseGate = step;
    m_nNoiseGateChanged = g_nChangeMark;
}

void CMusic_InData::SetLevel(int level, int byte2, int byte3)
{
    CModelLock lock;
    m_nLevel = level;
    m_nLevel2 = byte2;
    m_nLevel3 = byte3;
    // The three level values travel in one item, so they are stored and flagged in one hold of the
    // lock.
    m_nLevelChanged = g_nChangeMark;
}

void CMusic_InData::SetMainChanged(int value) { StoreFlag(m_nMainChanged, value); }
void CMusic_InData::SetNameChanged(int value) { StoreFlag(m_nNameChanged, value); }
void CMusic_InData::SetNoiseGateChanged(int value) { StoreFlag(m_nNoiseGateChanged, value); }
void CMusic_InData::SetLevelChanged(int value) { StoreFlag(m_nLevelChanged, value); }
int CMusic_InData::GetMainChanged() const { return LoadFlag(m_nMainChanged); }
int CMusic_InData::GetNameChanged() const { return LoadFlag(m_nNameChanged); }
int CMusic_InData::GetNoiseGateChanged() const { return LoadFlag(m_nNoiseGateChanged); }
int CMusic_InData::GetLevelChanged() const { return LoadFlag(m_nLevelChanged); }

void CMusic_InData::SetChanged(int value)
{
    CModelLock lock;
    m_nMainChanged = m_nNameChanged = m_nNoiseGateChanged = m_nLevelChanged = value;
    ClearBandChanges(m_EQ, value);
}

// The crossover has no flag member in this class; the answer comes from the equaliser's own
// filters.
int CMusic_InData::IsCrossoverChanged() const
{
    return CrossoverPending(m_EQ);
}

// ---------------------------------------------------------------------------
// Getters, bypass, curve

QString CMusic_InData::GetName() const
{
    // The lock covers the copying of the string, which SetName() could otherwise replace at the
    // same moment.
    CModelLock lock;
    return m_strName;
}

// PackMain() uses this getter, so a muted input is written with gain 0.
int CMusic_InData::GetGain() const
{
    return m_bMuted ? 0 : m_nGain;
}

void CMusic_InData::BypassAllBands(int flag)
{
    ForceBypassBands(m_EQ, kEqBandCount, flag);
}

int CMusic_InData::UpdateAllBypassed()
{
    // The result is kept for GetAllBypassed(), which returns the last value computed here;
    // BypassAllBands() does not refresh it.
    m_bAllBypassed = AllBandsBypassed(m_EQ, kEqBandCount);
    return m_bAllBypassed;
}

void CMusic_InData::SetPlotRect(const CRect& rect)
{
    // Both this curve and the equaliser's need the new rectangle before the recalculation, which
    // copies heights from one to the other.
    LayoutCurve(rect);
    m_EQ.SetPlotRect(rect);
    RecalcCurve();
}

void CMusic_InData::RecalcCurve()
{
    UpdateBaseline();
    m_EQ.CalcCurve();
    // Must follow CalcCurve(), or the heights taken would be those of the previous settings.
    TakeCurveY(m_EQ, true);
    SetCurveFloatX();
}

void CMusic_InData::RecalcBandCurve(int i)
{
    m_EQ.CalcBandCurve(i);
    // Only the heights are taken over; the x positions stay as the last full layout left them, so
    // SetPlotRect() must have run before.
    for (int k = 0; k < kResponsePoints; ++k)
        m_ptCurve[k].y = m_EQ.m_ptCurve[k].y;
}

// ---------------------------------------------------------------------------
// Texts

QString CMusic_InData::GetGainText() const
{
    // Reads the stored gain without the mute test. GetGain() gives the same number, because
    // m_bMuted is set only when the gain is 0.
    return InputGainText(m_nGain);
}

QString CMusic_InData::GetOnText() const
{
    return OnOffText(m_nOn);
}

QString CMusic_InData::GetNoiseGateText() const
{
    return NoiseGateText(m_nNoiseGate);
}

QString CMusic_InData::GetPolarityText() const
{
    return PolarityText(m_nPolarity);
}

QString CMusic_InData::GetDelayText() const
{
    return InputDelayText(m_nDelay);
}

QString CMusic_InData::GetLevelBlockText() const
{
    return LevelBlockText(m_nLevel);
}

// ---------------------------------------------------------------------------
// Copy, record and packets

void CMusic_InData::CopyFrom(const CMusic_InData& other)
{
    // The model lock is shared by all inputs, so this one hold covers reading other as well as
    // writing here. No flag is stamped: a caller that wants the copy sent must mark or pack it.
    CModelLock lock;
    m_strName = other.m_strName;
    m_nOn = other.m_nOn;
    m_nPolarity = other.m_nPolarity;
    m_nGain = other.m_nGain;
    m_bMuted = other.m_bMuted;
    m_nEqMode = other.m_nEqMode;
    SetFreqLocks(m_EQ, kEqBandCount, m_nEqMode);
    m_nDelay = other.m_nDelay;
    m_nNoiseGate = other.m_nNoiseGate;
    m_nLevel = other.m_nLevel;
    m_nLevel2 = other.m_nLevel2;
    m_nLevel3 = other.m_nLevel3;
    m_EQ.CopyFrom(other.m_EQ);
}

std::unique_ptr<CSendData> CMusic_InData::ItemWrite(int flag, int item) const
{
    // Flag 0 suppresses only the packet; the calling packer has already updated the image by then.
    return flag ? BuildItemWrite(SendFrame::kClassMusic, m_nIndex, item) : nullptr;
}

std::unique_ptr<CSendData> CMusic_InData::PackMain(int flag)
{
    CModelLock lock;
    BYTE* rec = Record().data();
    // Starts at byte 249: byte 248 keeps whatever the image holds.
    rec[kPolarity] = BYTE(m_nPolarity);
    rec[kEqMode] = BYTE(m_nEqMode);
    rec[kOn] = BYTE(m_nOn);
    PutU16(rec + kDelay, m_nDelay);
    PutU16(rec + kGain, GetGain());
    return ItemWrite(flag, m_nMainItem);
}

std::unique_ptr<CSendData> CMusic_InData::PackCrossover(int flag)
{
    CModelLock lock;
    GetCrossoverRecord(m_EQ, true).ToBytes(Record().data() + kCrossover);
    return ItemWrite(flag, kCrossoverItem);
}

std::unique_ptr<CSendData> CMusic_InData::PackNoiseGate(int flag)
{
    CModelLock lock;
    Record()[kNoiseGate] = BYTE(m_nNoiseGate);
    return ItemWrite(flag, m_nNoiseGateItem);
}

std::unique_ptr<CSendData> CMusic_InData::PackLevel(int flag)
{
    CModelLock lock;
    BYTE* rec = Record().data();
    PutU16(rec + kLevel, m_nLevel);
    rec[kLevel + 2] = BYTE(m_nLevel2);
    rec[kLevel + 3] = BYTE(m_nLevel3);
    return ItemWrite(flag, m_nLevelItem);
}

std::unique_ptr<CSendData> CMusic_InData::PackName()
{
    CModelLock lock;
    // If the name does not fit, the write still goes out and carries the name bytes already in the
    // image.
    PackNameField(Record().data() + kName, kNameSize, m_strName, "music input");
    return ItemWrite(1, m_nNameItem);
}

std::unique_ptr<CSendData> CMusic_InData::BuildBandPacket(int i, int item)
{
    Q_ASSERT(i >= 0 && i < kEqBandCount);
    if (i < 0 || i >= kEqBandCount)
        return nullptr;
    CModelLock lock;
    // Band i goes into slot i, for example band 5 into bytes 40..47. The packet is addressed by
    // item, so item must equal i for it to carry this band.
    m_EQ.GetBandData(i).ToBytes(PresetImage::Slot(Record(), i).data());
    return ItemWrite(1, item);
}

void CMusic_InData::PackAll()
{
    CModelLock lock;
    PackBands(m_EQ, Record().data(), kEqBandCount);
    // Calls the field packer directly, since PackName() would always build a write that is thrown
    // away here.
    PackNameField(Record().data() + kName, kNameSize, m_strName, "music input");
    // Flag 0 makes these calls update the image only. They take the model lock again, so it must
    // allow nested use by one thread.
    PackMain(0);
    PackCrossover(0);
    PackLevel(0);
    PackNoiseGate(0);
}

std::unique_ptr<CSendData> CMusic_InData::PackAllBlock(int preset)
{
    CModelLock lock;
    // BuildBlockWrite() is handed no data, only an address, so the image must be up to date first.
    // The outer lock keeps other packers out between the two steps.
    PackAll();
    return BuildBlockWrite(preset, SendFrame::kClassMusic, m_nIndex, 1);
}

// The record must be at least 288 bytes long and not null; it is read up to byte 287.
void CMusic_InData::UnpackRecord(const BYTE* record)
{
    CModelLock lock;
    UnpackBands(m_EQ, record, kEqBandCount);
    m_strName = FieldToStringFull(record + kName, kNameSize);
    m_nOn = record[kOn];
    m_nPolarity = record[kPolarity];
    m_nGain = GetS16(record + kGain);
    // The record has no mute byte, so mute is derived from the gain just loaded.
    m_bMuted = m_nGain == 0;
    m_nDelay = GetS16(record + kDelay);
    m_nEqMode = record[kEqMode];
    // Needs the mode loaded on the line above; otherwise the bands would be locked for the
    // previous mode.
    SetFreqLocks(m_EQ, kEqBandCount, m_nEqMode);
    LoadCrossover(m_EQ, CrossoverRecord::FromBytes(record + kCrossover));
    m_nNoiseGate = record[kNoiseGate];
    m_nLevel = GetS16(record + kLevel);
    m_nLevel2 = record[kLevel + 2];
    m_nLevel3 = record[kLevel + 3];
}

// ---------------------------------------------------------------------------
// Archive form

namespace {

// Staging copy of the archived values. Mute is left out because it follows from the gain, and the
// EQ mode is not part of this form.
struct MusicStored
{
    QString name;
    std::int32_t on, polarity, gain, delay, noiseGate, level, level2, level3;
};

bool ExchangeStored(qx::Archive& ar, MusicStored& s)
{
    // The order of these calls is the archive format, so changing it makes existing data
    // unreadable. The chain stops at the first failure.
    return ar.Exchange(s.name) && ar.Exchange(s.on) && ar.Exchange(s.polarity) && ar.Exchange(s.gain) &&
           ar.Exchange(s.delay) && ar.Exchange(s.noiseGate) && ar.Exchange(s.level) && ar.Exchange(s.level2) &&
           ar.Exchange(s.level3);
}

} // namespace

bool CMusic_InData::Serialize(qx::Archive& ar)
{
    MusicStored s{};
    if (ar.IsStoring()) {
        // Held through the whole store, so the values and the bands written belong to the same
        // state.
        CModelLock lock;
        s = {m_strName, m_nOn, m_nPolarity, m_nGain, m_nDelay, m_nNoiseGate, m_nLevel, m_nLevel2, m_nLevel3};
        return ExchangeStored(ar, s) && m_EQ.Serialize(ar);
    }
    // Everything is read into s first; a short or bad archive returns here before the members
    // below are assigned.
    if (!ExchangeStored(ar, s) || !m_EQ.Serialize(ar))
        return false;
    CModelLock lock;
    m_strName = s.name;
    m_nOn = s.on;
    m_nPolarity = s.polarity;
    m_nGain = s.gain;
    // A loaded gain of 0 mutes the input, the same rule as in SetGain(). The EQ mode stays as it
    // was before the load.
    m_bMuted = s.gain == 0;
    m_nDelay = s.delay;
    m_nNoiseGate = s.noiseGate;
    m_nLevel = s.level;
    m_nLevel2 = s.level2;
    m_nLevel3 = s.level3;
    return true;
}
