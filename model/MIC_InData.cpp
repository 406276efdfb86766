/*
 * Keeps the values of one microphone input and moves them between the members, the microphone
 * block of the current preset image and the archive. Setters write a member and stamp the flag of
 * the item that carries it; the packers then put that item's members into the block and, for a
 * nonzero flag, return a packet, leaving the change flags as they are. UnpackBlock and the loading
 * half of Serialize write the members directly, so they stamp none of the four item flags. Several
 * methods call others that take the model lock again, so the lock must allow nested use by one
 * thread.
 */
#include "model/MIC_InData.h"

#include "link/SendFrame.h"
#include "model/DataDefine.h"
#include "model/ModelLock.h"
#include "platform/Archive.h"
#include "platform/Text.h"

#include <QtGlobal>
#include <cstring>

namespace {

// Byte offsets in the microphone block.
constexpr int kMicLevel = 72;
constexpr int kPolarity = 73;
constexpr int kModeByte = 74;
constexpr int kOn = 75;
// Delay and gain take two bytes each, 76-77 and 78-79, so the main item fills bytes 72 to 79 and
// ends just before the crossover.
constexpr int kDelay = 76;
constexpr int kGain = 78;
constexpr int kCrossover = 80;
constexpr int kNoiseGate = 88;
constexpr int kLevel = 96;
constexpr int kName = 104;

} // namespace

CMIC_InData::CMIC_InData() = default;
CMIC_InData::~CMIC_InData() = default;

void CMIC_InData::InitEQ(int count, int index)
{
    CModelLock lock;
    m_EQ.InitBands15(count, index, 20000);
}

void CMIC_InData::SetIndex(int index)
{
    // Without asserts another index is ignored and 0 is stored all the same.
    Q_ASSERT(index == 0);
    m_nIndex = 0;
}

std::span<BYTE> CMIC_InData::Block() const
{
    return g_CurPresetImage.Mic();
}

// ---------------------------------------------------------------------------
// Name

void CMIC_InData::StoreName(const QString& name)
{
    // Neither locks nor stamps, so Serialize can reuse it on loading without marking the name as
    // changed; the caller holds the lock.
    const QByteArray encoded = qx::ToGbk(name);
    const int length = qx::GbkSafeLength(encoded, kNameSize);
    // Clearing the whole field first keeps the tail of a longer old name from showing behind a
    // shorter new one.
    std::memset(m_byName, 0, sizeof m_byName);
    std::memcpy(m_byName, encoded.constData(), std::size_t(length));
}

void CMIC_InData::SetName(const QString& name)
{
    CModelLock lock;
    StoreName(name);
    m_nNameChanged = g_nChangeMark;
}

QString CMIC_InData::GetName() const
{
    CModelLock lock;
    return qx::FromGbk(reinterpret_cast<const char*>(m_byName), kNameSize);
}

// ---------------------------------------------------------------------------
// Setters and flags

void CMIC_InData::StampMain()
{
    // Takes no lock itself: each setter that calls it already holds one, so the value and its mark
    // change together.
    m_nMainChanged = g_nChangeMark;
}

void CMIC_InData::SetMicLevel(int level)
{
    CModelLock lock;
    m_nMicLevel = level;
    StampMain();
}

void CMIC_InData::SetOn(int on)
{
    CModelLock lock;
    m_nOn = on;
    StampMain();
}

void CMIC_InData::SetModeByte(int mode)
{
    CModelLock lock;
    m_nModeByte = mode;
    StampMain();
}

void CMIC_InData::SetPolarity(int polarity)
{
    CModelLock lock;
    m_nPolarity = polarity;
    StampMain();
}

void CMIC_InData::SetDelay(int step)
{
    CModelLock lock;
    m_nDelay = step;
    StampMain();
}

void CMIC_InData::SetGain(int step)
{
    CModelLock lock;
    m_nGain = step;
    // The mute follows the gain here, as it does in UnpackBlock and Serialize; a new path that
    // writes m_nGain must keep the two in step.
    m_bMuted = step == 0;
    StampMain();
}

void CMIC_InData::SetNoiseGate(int step)
{
    CModelLock lock;
    m_nNoiseGate = step;
    m_nNoiseGateChanged = g_nChangeMark;
}

void CMIC_InData::SetLevel(int level, int byte2, int byte3)
{
    CModelLock lock;
    // Keeps the same signed 16-bit range that UnpackBlock reads back: 40000 becomes 40000 - 65536
    // = -25536.
    m_nLevel = std::int16_t(level);
    m_nLevel2 = byte2;
    m_nLevel3 = byte3;
    m_nLevelChanged = g_nChangeMark;
}

void CMIC_InData::SetMainChanged(int value) { StoreFlag(m_nMainChanged, value); }
void CMIC_InData::SetNameChanged(int value) { StoreFlag(m_nNameChanged, value); }
void CMIC_InData::SetNoiseGateChanged(int value) { StoreFlag(m_nNoiseGateChanged, value); }
void CMIC_InData::SetLevelChanged(int value) { StoreFlag(m_nLevelChanged, value); }
int CMIC_InData::GetMainChanged() const { return LoadFlag(m_nMainChanged); }
int CMIC_InData::GetNameChanged() const { return LoadFlag(m_nNameChanged); }
int CMIC_InData::GetNoiseGateChanged() const { return LoadFlag(m_nNoiseGateChanged); }
int CMIC_InData::GetLevelChanged() const { return LoadFlag(m_nLevelChanged); }

// Stores the given value as it is, not g_nChangeMark, so 0 clears everything. One lock spans the
// four flags and the bands.
void CMIC_InData::SetChanged(int value)
{
    CModelLock lock;
    m_nMainChanged = m_nNameChanged = m_nNoiseGateChanged = m_nLevelChanged = value;
    ClearBandChanges(m_EQ, value);
}

int CMIC_InData::IsCrossoverChanged() const
{
    return CrossoverPending(m_EQ);
}

int CMIC_InData::GetGain() const
{
    // PackMain sends this value, so a muted input goes out with gain 0, whereas GetGainText and
    // the archive use the stored m_nGain.
    return m_bMuted ? 0 : m_nGain;
}

// ---------------------------------------------------------------------------
// Bypass and curve

void CMIC_InData::BypassAllBands(int flag)
{
    ForceBypassBands(m_EQ, kEqBandCount, flag);
}

// Refreshes m_bAllBypassed, the value the archive stores. BypassAllBands does not touch that
// field, so it takes this call to bring it up to date.
int CMIC_InData::UpdateAllBypassed()
{
    m_bAllBypassed = AllBandsBypassed(m_EQ, m_EQ.GetSize());
    return m_bAllBypassed;
}

void CMIC_InData::SetPlotRect(const CRect& rect)
{
    // The channel and its equaliser both need the new rectangle before the curve is recalculated.
    LayoutCurve(rect);
    m_EQ.SetPlotRect(rect);
    RecalcCurve();
}

void CMIC_InData::RecalcCurve()
{
    UpdateBaseline();
    m_EQ.CalcCurve();
    // Comes after CalcCurve because it takes over the points calculated there.
    TakeCurveY(m_EQ, true);
}

// ---------------------------------------------------------------------------
// Texts

QString CMIC_InData::GetLevelText() const
{
    // Level 0 has its own text; level 3, for example, reads " 3Level" in English.
    if (m_nMicLevel == 0)
        return LangText(QStringLiteral(" 关 "), QStringLiteral(" OFF "));
    return g_bChinese ? QStringLiteral(" %1级").arg(m_nMicLevel) : qx::Format(" %dLevel", m_nMicLevel);
}

QString CMIC_InData::GetGainText() const
{
    return InputGainText(m_nGain);
}

QString CMIC_InData::GetOnText() const
{
    return OnOffText(m_nOn);
}

QString CMIC_InData::GetNoiseGateText() const
{
    return NoiseGateText(m_nNoiseGate);
}

QString CMIC_InData::GetPolarityText() const
{
    return PolarityText(m_nPolarity);
}

QString CMIC_InData::GetDelayText() const
{
    return InputDelayText(m_nDelay);
}

QString CMIC_InData::GetLevelBlockText() const
{
    return LevelBlockText(m_nLevel);
}

// ---------------------------------------------------------------------------
// Copy, block and packets

void CMIC_InData::CopyFrom(const CMIC_InData& other)
{
    // The index, the four item flags and m_bAllBypassed stay this object's own. Since no item flag
    // is stamped, a caller that wants the copied items sent has to mark them itself.
    CModelLock lock;
    std::memcpy(m_byName, other.m_byName, sizeof m_byName);
    m_nMicLevel = other.m_nMicLevel;
    m_nOn = other.m_nOn;
    m_nModeByte = other.m_nModeByte;
    m_nPolarity = other.m_nPolarity;
    m_nDelay = other.m_nDelay;
    m_nGain = other.m_nGain;
    m_bMuted = other.m_bMuted;
    m_nNoiseGate = other.m_nNoiseGate;
    m_nLevel = other.m_nLevel;
    m_nLevel2 = other.m_nLevel2;
    m_nLevel3 = other.m_nLevel3;
    m_EQ.CopyFrom(other.m_EQ);
}

std::unique_ptr<CSendData> CMIC_InData::ItemWrite(int flag, int item) const
{
    // By the time a packer gets here the block is already updated, so flag 0 means image only, no
    // packet.
    return flag ? BuildItemWrite(SendFrame::kClassMic, m_nIndex, item) : nullptr;
}

std::unique_ptr<CSendData> CMIC_InData::PackMain(int flag)
{
    CModelLock lock;
    BYTE* block = Block().data();
    // The byte fields keep only the low eight bits: 300 would be stored as 44.
    block[kMicLevel] = BYTE(m_nMicLevel);
    block[kPolarity] = BYTE(m_nPolarity);
    block[kModeByte] = BYTE(m_nModeByte);
    block[kOn] = BYTE(m_nOn);
    PutU16(block + kDelay, m_nDelay);
    PutU16(block + kGain, GetGain());
    return ItemWrite(flag, m_nMainItem);
}

std::unique_ptr<CSendData> CMIC_InData::PackCrossover(int flag)
{
    CModelLock lock;
    GetCrossoverRecord(m_EQ, true).ToBytes(Block().data() + kCrossover);
    return ItemWrite(flag, kCrossoverItem);
}

std::unique_ptr<CSendData> CMIC_InData::PackNoiseGate(int flag)
{
    CModelLock lock;
    Block()[kNoiseGate] = BYTE(m_nNoiseGate);
    return ItemWrite(flag, m_nNoiseGateItem);
}

std::unique_ptr<CSendData> CMIC_InData::PackLevel(int flag)
{
    CModelLock lock;
    BYTE* block = Block().data();
    PutU16(block + kLevel, m_nLevel);
    block[kLevel + 2] = BYTE(m_nLevel2);
    block[kLevel + 3] = BYTE(m_nLevel3);
    return ItemWrite(flag, m_nLevelItem);
}

std::unique_ptr<CSendData> CMIC_InData::BuildBandPacket(int i, int item)
{
    Q_ASSERT(i >= 0 && i < kEqBandCount);
    // Covers builds without asserts, where a bad index would otherwise reach a slot outside the
    // bands.
    if (i < 0 || i >= kEqBandCount)
        return nullptr;
    CModelLock lock;
    // The record goes into slot i, while the packet names the separate argument item; the caller
    // has to pass values that belong together.
    m_EQ.GetBandData(i).ToBytes(PresetImage::Slot(Block(), i).data());
    return ItemWrite(1, item);
}

void CMIC_InData::PackAll()
{
    CModelLock lock;
    PackBands(m_EQ, Block().data(), kEqBandCount);
    PackNameField(Block().data() + kName, kNameSize, GetName(), "microphone");
    // Flag 0 makes each packer update the block and return null, so nothing is lost by dropping
    // the results.
    PackMain(0);
    PackCrossover(0);
    PackLevel(0);
    PackNoiseGate(0);
}

std::unique_ptr<CSendData> CMIC_InData::PackAllBlock(int preset)
{
    CModelLock lock;
    // BuildBlockWrite is handed no data, so the block must be brought up to date first; the lock
    // held over both calls keeps other holders from changing it in between.
    PackAll();
    return BuildBlockWrite(preset, SendFrame::kClassMic, m_nIndex, 1);
}

void CMIC_InData::UnpackBlock(const BYTE* block)
{
    CModelLock lock;
    UnpackBands(m_EQ, block, kEqBandCount);
    std::memcpy(m_byName, block + kName, sizeof m_byName);
    m_nMicLevel = block[kMicLevel];
    m_nPolarity = block[kPolarity];
    m_nOn = block[kOn];
    m_nModeByte = block[kModeByte];
    m_nDelay = GetS16(block + kDelay);
    m_nGain = GetS16(block + kGain);
    // The block has no mute field of its own. An input packed while muted has gain 0 there and
    // therefore loads as muted.
    m_bMuted = m_nGain == 0;
    m_nNoiseGate = block[kNoiseGate];
    m_nLevel = GetS16(block + kLevel);
    m_nLevel2 = block[kLevel + 2];
    m_nLevel3 = block[kLevel + 3];
    const CrossoverRecord r = CrossoverRecord::FromBytes(block + kCrossover);
    const struct {
        CFilter* band;
        int freq, filterClass, slope;
    } parts[] = {{GetHPF(), r.hpFreq, r.hpClass, r.hpSlope}, {GetLPF(), r.lpFreq, r.lpClass, r.lpSlope}};
    for (const auto& p : parts) {
        p.band->SetFreq(p.freq, 1);
        // The send frequency gets the loaded value too, so that it does not lag behind at the
        // earlier one.
        p.band->SetSendFreq(p.freq);
        p.band->SetFilterClass(p.filterClass, 1);
        p.band->SetSlope(p.slope, 1);
        p.band->StepSendFreq(0);
    }
}

// ---------------------------------------------------------------------------
// Archive form

namespace {

// Holding area for the archive values, so that a failed read leaves the channel's own fields
// untouched. Serialize fills it by position when storing, so the order of the members matters
// there.
struct MicStored
{
    QString name;
    std::int32_t micLevel, on, polarity, modeByte, gain, delay, noiseGate;
    WORD level;
    std::int32_t level2, level3, allBypassed;
};

// Serves both directions, which keeps the stored order and the read order identical. Changing the
// order or a type here changes the archive format; the first failing exchange stops the chain.
bool ExchangeStored(qx::Archive& ar, MicStored& s)
{
    return ar.Exchange(s.name) && ar.Exchange(s.micLevel) && ar.Exchange(s.on) && ar.Exchange(s.polarity) &&
           ar.Exchange(s.modeByte) && ar.Exchange(s.gain) && ar.Exchange(s.delay) && ar.Exchange(s.noiseGate) &&
           ar.Exchange(s.level) && ar.Exchange(s.level2) && ar.Exchange(s.level3) && ar.Exchange(s.allBypassed);
}

} // namespace

bool CMIC_InData::Serialize(qx::Archive& ar)
{
    MicStored s{};
    if (ar.IsStoring()) {
        CModelLock lock;
        s = {GetName(), m_nMicLevel, m_nOn,        m_nPolarity, m_nModeByte,   m_nGain,
             m_nDelay,  m_nNoiseGate, WORD(m_nLevel), m_nLevel2, m_nLevel3, m_bAllBypassed};
        return ExchangeStored(ar, s) && m_EQ.Serialize(ar);
    }
    // Reading happens before the lock is taken; only after both the values and the equaliser have
    // been read are the members replaced.
    if (!ExchangeStored(ar, s) || !m_EQ.Serialize(ar))
        return false;
    CModelLock lock;
    StoreName(s.name);
    m_nMicLevel = s.micLevel;
    m_nOn = s.on;
    m_nPolarity = s.polarity;
    m_nModeByte = s.modeByte;
    m_nGain = s.gain;
    m_bMuted = s.gain == 0;
    m_nDelay = s.delay;
    m_nNoiseGate = s.noiseGate;
    // The level is stored as an unsigned word, and the cast restores its sign: -5 is written as
    // 65531 and comes back as -5.
    m_nLevel = std::int16_t(s.level);
    m_nLevel2 = s.level2;
    m_nLevel3 = s.level3;
    m_bAllBypassed = s.allBypassed;
    return true;
}
