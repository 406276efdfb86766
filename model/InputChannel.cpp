#include "model/InputChannel.h"

#include "model/ChangeMark.h"
#include "model/ModelLock.h"
#include "model/PresetImage.h"
#include "model/wire/SendFrame.h"

#include <QtGlobal>
#include <cstdint>

namespace {

// Byte offsets within the main item.
constexpr int kPolarity = 1;
constexpr int kOn = 3;
constexpr int kDelay = 4;
constexpr int kGain = 6;

} // namespace

CInputChannel::CInputChannel(const InputLayout& layout) : m_layout(layout), m_nGain(layout.defaultGain) {}
CInputChannel::~CInputChannel() = default;

// ---------------------------------------------------------------------------
// Setters and flags

void CInputChannel::StampMain()
{
    m_nMainChanged = g_nChangeMark;
}

void CInputChannel::SetOn(int on)
{
    CModelLock lock;
    m_nOn = on;
    StampMain();
}

void CInputChannel::SetPolarity(int polarity)
{
    CModelLock lock;
    m_nPolarity = polarity;
    StampMain();
}

void CInputChannel::SetDelay(int step)
{
    CModelLock lock;
    m_nDelay = step;
    StampMain();
}

void CInputChannel::SetGain(int step)
{
    CModelLock lock;
    m_nGain = step;
    m_bMuted = step == 0;
    StampMain();
}

void CInputChannel::SetNoiseGate(int step)
{
    CModelLock lock;
    m_nNoiseGate = step;
    m_nNoiseGateChanged = g_nChangeMark;
}

void CInputChannel::SetLevel(int level, int byte2, int byte3)
{
    CModelLock lock;
    m_nLevel = m_layout.level16 ? std::int16_t(level) : level;
    m_nLevel2 = byte2;
    m_nLevel3 = byte3;
    m_nLevelChanged = g_nChangeMark;
}

void CInputChannel::SetMainChanged(int value) { StoreFlag(m_nMainChanged, value); }
void CInputChannel::SetNameChanged(int value) { StoreFlag(m_nNameChanged, value); }
void CInputChannel::SetNoiseGateChanged(int value) { StoreFlag(m_nNoiseGateChanged, value); }
void CInputChannel::SetLevelChanged(int value) { StoreFlag(m_nLevelChanged, value); }
int CInputChannel::GetMainChanged() const { return LoadFlag(m_nMainChanged); }
int CInputChannel::GetNameChanged() const { return LoadFlag(m_nNameChanged); }
int CInputChannel::GetNoiseGateChanged() const { return LoadFlag(m_nNoiseGateChanged); }
int CInputChannel::GetLevelChanged() const { return LoadFlag(m_nLevelChanged); }

void CInputChannel::SetChanged(int value)
{
    CModelLock lock;
    m_nMainChanged = m_nNameChanged = m_nNoiseGateChanged = m_nLevelChanged = value;
    ClearBandChanges(m_EQ, value);
}

int CInputChannel::IsCrossoverChanged() const
{
    return CrossoverPending(m_EQ);
}

int CInputChannel::GetGain() const
{
    return m_bMuted ? 0 : m_nGain;
}

// ---------------------------------------------------------------------------
// Bypass and curve

void CInputChannel::BypassAllBands(int flag)
{
    ForceBypassBands(m_EQ, m_layout.bandCount, flag);
}

void CInputChannel::SetPlotRect(const CRect& rect)
{
    LayoutCurve(rect);
    m_EQ.SetPlotRect(rect);
    RecalcCurve();
}

void CInputChannel::RecalcCurve()
{
    UpdateBaseline();
    m_EQ.CalcCurve();
    TakeCurveY(m_EQ, true);
}

// ---------------------------------------------------------------------------
// Texts

QString CInputChannel::GetGainText() const
{
    return InputGainText(m_nGain);
}

QString CInputChannel::GetOnText() const
{
    return OnOffText(m_nOn);
}

QString CInputChannel::GetNoiseGateText() const
{
    return NoiseGateText(m_nNoiseGate);
}

QString CInputChannel::GetPolarityText() const
{
    return PolarityText(m_nPolarity);
}

QString CInputChannel::GetDelayText() const
{
    return InputDelayText(m_nDelay);
}

QString CInputChannel::GetLevelBlockText() const
{
    return LevelBlockText(m_nLevel);
}

// ---------------------------------------------------------------------------
// Copy, block and packets

void CInputChannel::CopyChannel(const CInputChannel& other)
{
    CModelLock lock;
    m_nOn = other.m_nOn;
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

std::unique_ptr<CSendData> CInputChannel::ItemWrite(int flag, int item) const
{
    return flag ? BuildItemWrite(m_layout.frameClass, m_nIndex, item) : nullptr;
}

std::unique_ptr<CSendData> CInputChannel::PackMain(int flag)
{
    CModelLock lock;
    BYTE* main = Block().data() + ItemOffset(m_layout.mainItem);
    PackOwnMain(main);
    main[kPolarity] = BYTE(m_nPolarity);
    main[kOn] = BYTE(m_nOn);
    PutU16(main + kDelay, m_nDelay);
    PutU16(main + kGain, GetGain());
    return ItemWrite(flag, m_layout.mainItem);
}

std::unique_ptr<CSendData> CInputChannel::PackMainWithOn(int on)
{
    CModelLock lock;
    m_nOn = on;
    SetMainChanged(0);
    return PackMain(1);
}

std::unique_ptr<CSendData> CInputChannel::PackCrossover(int flag)
{
    CModelLock lock;
    GetCrossoverRecord(m_EQ, true).ToBytes(Block().data() + ItemOffset(m_layout.crossoverItem));
    return ItemWrite(flag, m_layout.crossoverItem);
}

std::unique_ptr<CSendData> CInputChannel::PackNoiseGate(int flag)
{
    CModelLock lock;
    Block()[ItemOffset(m_layout.noiseGateItem)] = BYTE(m_nNoiseGate);
    return ItemWrite(flag, m_layout.noiseGateItem);
}

std::unique_ptr<CSendData> CInputChannel::PackLevel(int flag)
{
    CModelLock lock;
    BYTE* level = Block().data() + ItemOffset(m_layout.levelItem);
    PutU16(level, m_nLevel);
    level[2] = BYTE(m_nLevel2);
    level[3] = BYTE(m_nLevel3);
    return ItemWrite(flag, m_layout.levelItem);
}

std::unique_ptr<CSendData> CInputChannel::BuildBandPacket(int i, int item)
{
    Q_ASSERT(i >= 0 && i < m_layout.bandCount);
    if (i < 0 || i >= m_layout.bandCount)
        return nullptr;
    CModelLock lock;
    m_EQ.GetBandData(i).ToBytes(PresetImage::Slot(Block(), i).data());
    return ItemWrite(1, item);
}

void CInputChannel::PackAll()
{
    CModelLock lock;
    PackBands(m_EQ, Block().data(), m_layout.bandCount);
    PackNameField(Block().data() + ItemOffset(m_layout.nameItem), kNameFieldSize, GetName(), m_layout.channel);
    PackMain(0);
    PackCrossover(0);
    PackLevel(0);
    PackNoiseGate(0);
}

std::unique_ptr<CSendData> CInputChannel::PackAllBlock(int preset)
{
    CModelLock lock;
    PackAll();
    return BuildBlockWrite(preset, m_layout.frameClass, m_nIndex, 1);
}

void CInputChannel::UnpackChannel(const BYTE* block)
{
    CModelLock lock;
    UnpackBands(m_EQ, block, m_layout.bandCount);
    const BYTE* main = block + ItemOffset(m_layout.mainItem);
    m_nPolarity = main[kPolarity];
    m_nOn = main[kOn];
    m_nDelay = GetS16(main + kDelay);
    m_nGain = GetS16(main + kGain);
    m_bMuted = m_nGain == 0;
    m_nNoiseGate = block[ItemOffset(m_layout.noiseGateItem)];
    const BYTE* level = block + ItemOffset(m_layout.levelItem);
    m_nLevel = GetS16(level);
    m_nLevel2 = level[2];
    m_nLevel3 = level[3];
}
