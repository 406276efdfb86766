/*
 * Keeps one input channel's settings and moves them to and from its data block. Setters store a
 * value under the model lock and stamp a change mark; the pack methods write fields into the block
 * and can return a SendData for them, and UnpackChannel reads a block back into the fields. The
 * layout supplies the field list, item numbers and band count, so the same code serves channels of
 * different layouts. The curve methods pass the plot area to m_EQ and take its results.
 */
#include "model/InputChannel.h"

#include "model/ChangeMark.h"
#include "model/ModelLock.h"
#include "model/PresetImage.h"
#include "model/state/ModelState.h"
#include "model/wire/SendFrame.h"

#include <QtGlobal>
#include <cstdint>

InputChannel::InputChannel(const InputLayout& layout) : m_layout(layout), m_nGain(layout.defaultGain) {}
InputChannel::~InputChannel() = default;

// ---------------------------------------------------------------------------
// Setters and flags

void InputChannel::StampMain()
{
    // Takes no lock itself, so call it with the model lock held. On, polarity, delay and gain
    // share this one mark.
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
    // Step 0 counts as mute, and any other step lifts a mute.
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
    // With level16 the low 16 bits are read as signed: 40000 is stored as -25536.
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
    // One hold of the lock covers the channel's marks and the bands', so no setter can stamp a
    // mark halfway through.
    m_nMainChanged = m_nNameChanged = m_nNoiseGateChanged = m_nLevelChanged = value;
    ClearBandChanges(m_EQ, value);
}

int InputChannel::IsCrossoverChanged() const
{
    return CrossoverPending(m_EQ);
}

int InputChannel::GetGain() const
{
    // The stored step survives a mute: with m_nGain 30 and the mute set this returns 0, while
    // GetGainText still shows step 30.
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
    // Both the channel and m_EQ need the new rectangle before the curve is recalculated, or its
    // points would belong to the old area.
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
    CopyFields(m_layout.fields(), *this, other, kCopyAll);
    // Not the record's: the mute as it stands.
    m_bMuted = other.m_bMuted;
}

std::unique_ptr<SendData> InputChannel::ItemWrite(int flag, int item) const
{
    // With flag 0 the caller only refreshes the block and gets null. BuildItemWrite is handed no
    // field values, so pack the item first.
    return flag ? BuildItemWrite(m_layout.frameClass, m_nIndex, item) : nullptr;
}

void InputChannel::PackItem(int item)
{
    ::PackItem(m_layout.fields(), *this, Block().data(), item);
}

std::unique_ptr<SendData> InputChannel::PackMain(int flag)
{
    ModelLock lock;
    PackItem(m_layout.mainItem);
    return ItemWrite(flag, m_layout.mainItem);
}

std::unique_ptr<SendData> InputChannel::PackMainWithOn(int on)
{
    ModelLock lock;
    // The lock is held from the store to the finished packet, so no setter can come between.
    // PackMain takes it again, which relies on ModelLock nesting within a thread. The mark is
    // cleared because the returned packet already carries the change.
    m_nOn = on;
    SetMainChanged(0);
    return PackMain(1);
}

std::unique_ptr<SendData> InputChannel::PackCrossover(int flag)
{
    ModelLock lock;
    PackItem(m_layout.crossoverItem);
    return ItemWrite(flag, m_layout.crossoverItem);
}

std::unique_ptr<SendData> InputChannel::PackNoiseGate(int flag)
{
    ModelLock lock;
    PackItem(m_layout.noiseGateItem);
    return ItemWrite(flag, m_layout.noiseGateItem);
}

std::unique_ptr<SendData> InputChannel::PackLevel(int flag)
{
    ModelLock lock;
    PackItem(m_layout.levelItem);
    return ItemWrite(flag, m_layout.levelItem);
}

std::unique_ptr<SendData> InputChannel::BuildBandPacket(int i, int item)
{
    Q_ASSERT(i >= 0 && i < m_layout.bandCount);
    // Q_ASSERT vanishes in release builds, so this test still keeps a bad band index from reaching
    // PackItem.
    if (i < 0 || i >= m_layout.bandCount)
        return nullptr;
    ModelLock lock;
    PackItem(i);
    return ItemWrite(1, item);
}

void InputChannel::PackAll()
{
    ModelLock lock;
    PackFields(m_layout.fields(), *this, Block().data());
}

std::unique_ptr<SendData> InputChannel::PackAllBlock(int preset)
{
    ModelLock lock;
    // The fields go into the block before the write is built, under the same lock, so the block
    // cannot mix old and new settings.
    PackAll();
    return BuildBlockWrite(preset, m_layout.frameClass, m_nIndex, 1);
}

void InputChannel::UnpackChannel(const BYTE* block)
{
    ModelLock lock;
    UnpackFields(m_layout.fields(), *this, block);
}
