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

InputChannel::InputChannel(const InputLayout& layout) : m_layout(layout), m_nGain(layout.defaultGain) {}
InputChannel::~InputChannel() = default;

// ---------------------------------------------------------------------------
// Setters and flags

void InputChannel::StampMain()
{
    m_nMainChanged = g_nChangeMark;
}

void InputChannel::SetOn(int on)
{
    ModelLock lock;
    m_nOn = on;
    StampMain();
}

void InputChannel::SetPolarity(int polarity)
{
    ModelLock lock;
    m_nPolarity = polarity;
    StampMain();
}

void InputChannel::SetDelay(int step)
{
    ModelLock lock;
    m_nDelay = step;
    StampMain();
}

void InputChannel::SetGain(int step)
{
    ModelLock lock;
    m_nGain = step;
    m_bMuted = step == 0;
    StampMain();
}

void InputChannel::SetNoiseGate(int step)
{
    ModelLock lock;
    m_nNoiseGate = step;
    m_nNoiseGateChanged = g_nChangeMark;
}

void InputChannel::SetLevel(int level, int byte2, int byte3)
{
    ModelLock lock;
    m_nLevel = m_layout.level16 ? std::int16_t(level) : level;
    m_nLevel2 = byte2;
    m_nLevel3 = byte3;
    m_nLevelChanged = g_nChangeMark;
}

void InputChannel::SetMainChanged(int value) { StoreFlag(m_nMainChanged, value); }
void InputChannel::SetNameChanged(int value) { StoreFlag(m_nNameChanged, value); }
void InputChannel::SetNoiseGateChanged(int value) { StoreFlag(m_nNoiseGateChanged, value); }
void InputChannel::SetLevelChanged(int value) { StoreFlag(m_nLevelChanged, value); }
int InputChannel::GetMainChanged() const { return LoadFlag(m_nMainChanged); }
int InputChannel::GetNameChanged() const { return LoadFlag(m_nNameChanged); }
int InputChannel::GetNoiseGateChanged() const { return LoadFlag(m_nNoiseGateChanged); }
int InputChannel::GetLevelChanged() const { return LoadFlag(m_nLevelChanged); }

void InputChannel::SetChanged(int value)
{
    ModelLock lock;
    m_nMainChanged = m_nNameChanged = m_nNoiseGateChanged = m_nLevelChanged = value;
    ClearBandChanges(m_EQ, value);
}

int InputChannel::IsCrossoverChanged() const
{
    return CrossoverPending(m_EQ);
}

int InputChannel::GetGain() const
{
    return m_bMuted ? 0 : m_nGain;
}

// ---------------------------------------------------------------------------
// Bypass and curve

void InputChannel::BypassAllBands(int flag)
{
    ForceBypassBands(m_EQ, m_layout.bandCount, flag);
}

void InputChannel::SetPlotRect(const CRect& rect)
{
    LayoutCurve(rect);
    m_EQ.SetPlotRect(rect);
    RecalcCurve();
}

void InputChannel::RecalcCurve()
{
    UpdateBaseline();
    m_EQ.CalcCurve();
    TakeCurveY(m_EQ, true);
}

// ---------------------------------------------------------------------------
// Texts

QString InputChannel::GetGainText() const
{
    return InputGainText(m_nGain);
}

QString InputChannel::GetOnText() const
{
    return OnOffText(m_nOn);
}

QString InputChannel::GetNoiseGateText() const
{
    return NoiseGateText(m_nNoiseGate);
}

QString InputChannel::GetPolarityText() const
{
    return PolarityText(m_nPolarity);
}

QString InputChannel::GetDelayText() const
{
    return InputDelayText(m_nDelay);
}

QString InputChannel::GetLevelBlockText() const
{
    return LevelBlockText(m_nLevel);
}

// ---------------------------------------------------------------------------
// Copy, block and packets

void InputChannel::CopyChannel(const InputChannel& other)
{
    ModelLock lock;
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

std::unique_ptr<SendData> InputChannel::ItemWrite(int flag, int item) const
{
    return flag ? BuildItemWrite(m_layout.frameClass, m_nIndex, item) : nullptr;
}

std::unique_ptr<SendData> InputChannel::PackMain(int flag)
{
    ModelLock lock;
    BYTE* main = Block().data() + ItemOffset(m_layout.mainItem);
    PackOwnMain(main);
    main[kPolarity] = BYTE(m_nPolarity);
    main[kOn] = BYTE(m_nOn);
    PutU16(main + kDelay, m_nDelay);
    PutU16(main + kGain, GetGain());
    return ItemWrite(flag, m_layout.mainItem);
}

std::unique_ptr<SendData> InputChannel::PackMainWithOn(int on)
{
    ModelLock lock;
    m_nOn = on;
    SetMainChanged(0);
    return PackMain(1);
}

std::unique_ptr<SendData> InputChannel::PackCrossover(int flag)
{
    ModelLock lock;
    GetCrossoverRecord(m_EQ, true).ToBytes(Block().data() + ItemOffset(m_layout.crossoverItem));
    return ItemWrite(flag, m_layout.crossoverItem);
}

std::unique_ptr<SendData> InputChannel::PackNoiseGate(int flag)
{
    ModelLock lock;
    Block()[ItemOffset(m_layout.noiseGateItem)] = BYTE(m_nNoiseGate);
    return ItemWrite(flag, m_layout.noiseGateItem);
}

std::unique_ptr<SendData> InputChannel::PackLevel(int flag)
{
    ModelLock lock;
    BYTE* level = Block().data() + ItemOffset(m_layout.levelItem);
    PutU16(level, m_nLevel);
    level[2] = BYTE(m_nLevel2);
    level[3] = BYTE(m_nLevel3);
    return ItemWrite(flag, m_layout.levelItem);
}

std::unique_ptr<SendData> InputChannel::BuildBandPacket(int i, int item)
{
    Q_ASSERT(i >= 0 && i < m_layout.bandCount);
    if (i < 0 || i >= m_layout.bandCount)
        return nullptr;
    ModelLock lock;
    m_EQ.GetBandData(i).ToBytes(PresetImage::Slot(Block(), i).data());
    return ItemWrite(1, item);
}

void InputChannel::PackAll()
{
    ModelLock lock;
    PackBands(m_EQ, Block().data(), m_layout.bandCount);
    PackNameField(Block().data() + ItemOffset(m_layout.nameItem), kNameFieldSize, GetName(), m_layout.channel);
    PackMain(0);
    PackCrossover(0);
    PackLevel(0);
    PackNoiseGate(0);
}

std::unique_ptr<SendData> InputChannel::PackAllBlock(int preset)
{
    ModelLock lock;
    PackAll();
    return BuildBlockWrite(preset, m_layout.frameClass, m_nIndex, 1);
}

void InputChannel::UnpackChannel(const BYTE* block)
{
    ModelLock lock;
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
