/*
 * Implements a music input channel on the shared InputChannel, set up by kMusicLayout and bound by
 * its index to one input record of the current preset image. Setters work under the model lock and
 * stamp change flags; the equaliser mode also drives the frequency locks of the bands. Unlike the
 * microphone, the channel keeps its name as full text and can send it as an item of its own.
 * Serialize reads everything into a struct before it assigns any value.
 */
#include "model/MusicInput.h"

#include "model/ChangeMark.h"
#include "model/ModelLock.h"
#include "model/MusicRecord.h"
#include "model/PresetImage.h"
#include "model/PresetStore.h"
#include "model/TextFields.h"
#include "model/state/ModelState.h"
#include "model/wire/SendFrame.h"
#include "platform/Archive.h"
#include "platform/Text.h"

#include <QtGlobal>

namespace {

// Differs from the microphone's layout in its default gain, 600 against 400, and in a level that
// is not marked as 16-bit.
constexpr InputLayout kMusicLayout{
    .fields = &MusicRecord::Fields,
    .bandCount = MusicInput::kEqBandCount,
    .mainItem = MusicInput::kMainItem,
    .crossoverItem = MusicInput::kCrossoverItem,
    .noiseGateItem = MusicInput::kNoiseGateItem,
    .levelItem = MusicInput::kLevelItem,
    .nameItem = MusicInput::kNameItem,
    .frameClass = SendFrame::kClassMusic,
    .channel = "music input",
    .defaultGain = 600,
    .level16 = false,
};

} // namespace

MusicInput::MusicInput() : InputChannel(kMusicLayout) {}
MusicInput::~MusicInput() = default;

void MusicInput::InitEQ(int count, int index, int lpf)
{
    ModelLock lock;
    m_EQ.InitBands15x31(count, index, lpf);
}

void MusicInput::SetIndex(int index)
{
    Q_ASSERT(index >= 0 && index < PresetImage::kInputCount);
    // Repeats the assertion as a real test, since Block() uses m_nIndex to pick the record; an
    // index out of range leaves the old one in place.
    if (index >= 0 && index < PresetImage::kInputCount)
        m_nIndex = index;
}

std::span<BYTE> MusicInput::Block() const
{
    return g_CurPresetImage.Input(m_nIndex);
}

// ---------------------------------------------------------------------------
// Own values

void MusicInput::SetName(const QString& name)
{
    ModelLock lock;
    m_strName = name;
    m_nNameChanged = g_nChangeMark;
}

void MusicInput::SetEqMode(int mode)
{
    ModelLock lock;
    // ApplyEqMode neither locks nor stamps, so this setter adds both around it.
    ApplyEqMode(mode);
    StampMain();
}

void MusicInput::ApplyEqMode(int mode)
{
    m_nEqMode = mode;
    // The locks must follow the mode, so assigning m_nEqMode alone would leave the bands locked
    // for the previous one.
    SetFreqLocks(m_EQ, kEqBandCount, mode);
}

QString MusicInput::GetName() const
{
    ModelLock lock;
    return m_strName;
}

int MusicInput::UpdateAllBypassed()
{
    // Asks only the first kEqBandCount bands, where MicInput asks every band of its equaliser.
    m_bAllBypassed = AllBandsBypassed(m_EQ, kEqBandCount);
    return m_bAllBypassed;
}

void MusicInput::RecalcCurve()
{
    InputChannel::RecalcCurve();
    SetCurveFloatX();
}

void MusicInput::RecalcBandCurve(int i)
{
    m_EQ.CalcBandCurve(i);
    // Copies heights only; the x values of the points stay as they were, which makes this the
    // cheaper path when a single band changes.
    for (int k = 0; k < kResponsePoints; ++k)
        m_ptCurve[k].y = m_EQ.m_ptCurve[k].y;
}

// ---------------------------------------------------------------------------
// Copy, record and packets

void MusicInput::CopyFrom(const MusicInput& other)
{
    CopyChannel(other);
}

std::unique_ptr<SendData> MusicInput::PackName()
{
    ModelLock lock;
    // The name must be in the image before ItemWrite builds the packet for that item. One lock
    // spans both steps, so no edit under the lock can come between them; the 1 asks for a packet
    // whatever the name flag says.
    PackItem(kNameItem);
    return ItemWrite(1, kNameItem);
}

void MusicInput::UnpackRecord(const BYTE* record)
{
    UnpackChannel(record);
}

// ---------------------------------------------------------------------------
// Archive form

namespace {

struct MusicStored
{
    QString name;
    std::int32_t on, polarity, gain, delay, noiseGate, level, level2, level3;
};

bool ExchangeStored(qx::Archive& ar, MusicStored& s)
{
    // Fixes the archive order for storing and loading alike and stops at the first failed
    // exchange.
    return ar.Exchange(s.name) && ar.Exchange(s.on) && ar.Exchange(s.polarity) && ar.Exchange(s.gain) &&
           ar.Exchange(s.delay) && ar.Exchange(s.noiseGate) && ar.Exchange(s.level) && ar.Exchange(s.level2) &&
           ar.Exchange(s.level3);
}

} // namespace

bool MusicInput::Serialize(qx::Archive& ar)
{
    MusicStored s{};
    if (ar.IsStoring()) {
        ModelLock lock;
        // Matched to MusicStored by position: two swapped integers would still compile and be
        // stored under each other's place.
        s = {m_strName, m_nOn, m_nPolarity, m_nGain, m_nDelay, m_nNoiseGate, m_nLevel, m_nLevel2, m_nLevel3};
        return ExchangeStored(ar, s) && m_EQ.Serialize(ar);
    }
    if (!ExchangeStored(ar, s) || !m_EQ.Serialize(ar))
        return false;
    // Taken only after the last read, so the lock covers the assignments and not the reading.
    ModelLock lock;
    m_strName = s.name;
    m_nOn = s.on;
    m_nPolarity = s.polarity;
    m_nGain = s.gain;
    // Mute has no place of its own in the archive and is derived here: gain 0 loads as muted, 600
    // as not muted.
    m_bMuted = s.gain == 0;
    m_nDelay = s.delay;
    m_nNoiseGate = s.noiseGate;
    m_nLevel = s.level;
    m_nLevel2 = s.level2;
    m_nLevel3 = s.level3;
    return true;
}
