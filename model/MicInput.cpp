/*
 * Implements the microphone channel on top of the shared InputChannel, which gets the item
 * numbers, field table and defaults from kMicLayout. The value setters change members under the
 * model lock and stamp the flag of their item group, while copying and block loading are handed to
 * CopyChannel and UnpackChannel. Serialize passes the values through a plain struct, so that a
 * load assigns them only after every read has worked.
 */
#include "model/MicInput.h"

#include "model/ChangeMark.h"
#include "model/MicRecord.h"
#include "model/ModelLock.h"
#include "model/PresetImage.h"
#include "model/PresetStore.h"
#include "model/SharedGlobals.h"
#include "model/state/ModelState.h"
#include "model/wire/SendFrame.h"
#include "platform/Archive.h"
#include "platform/Text.h"

#include <QtGlobal>
#include <cstring>

namespace {

// level16 has to agree with the level row in MicRecord, which is two bytes wide at offset 96;
// channel is the text handed to PackNameField when the name is packed.
constexpr InputLayout kMicLayout{
    .fields = &MicRecord::Fields,
    .bandCount = MicInput::kEqBandCount,
    .mainItem = MicInput::kMainItem,
    .crossoverItem = MicInput::kCrossoverItem,
    .noiseGateItem = MicInput::kNoiseGateItem,
    .levelItem = MicInput::kLevelItem,
    .nameItem = MicInput::kNameItem,
    .frameClass = SendFrame::kClassMic,
    .channel = "microphone",
    .defaultGain = 400,
    .level16 = true,
};

} // namespace

MicInput::MicInput() : InputChannel(kMicLayout) {}
MicInput::~MicInput() = default;

void MicInput::InitEQ(int count, int index)
{
    ModelLock lock;
    m_EQ.InitBands15(count, index, 20000);
}

void MicInput::SetIndex(int index)
{
    Q_ASSERT(index == 0);
    // The argument is only asserted, so where Q_ASSERT is compiled out another index still ends as
    // 0.
    m_nIndex = 0;
}

std::span<BYTE> MicInput::Block() const
{
    return g_CurPresetImage.Mic();
}

// ---------------------------------------------------------------------------
// Name

void MicInput::StoreName(const QString& name)
{
    const QByteArray encoded = qx::ToGbk(name);
    const int length = qx::GbkSafeLength(encoded, kNameSize);
    // Clearing first keeps the tail of a longer old name from showing behind a shorter one. Seven
    // single-byte characters and a double-byte one encode to 9 bytes; the cut falls at 7, and the
    // last byte stays NUL.
    std::memset(m_byName, 0, sizeof m_byName);
    std::memcpy(m_byName, encoded.constData(), std::size_t(length));
}

void MicInput::SetName(const QString& name)
{
    ModelLock lock;
    StoreName(name);
    // The stamp is made here and not in StoreName, so that Serialize can replace the name without
    // flagging it as an edit.
    m_nNameChanged = g_nChangeMark;
}

QString MicInput::GetName() const
{
    ModelLock lock;
    return qx::FromGbk(reinterpret_cast<const char*>(m_byName), kNameSize);
}

// ---------------------------------------------------------------------------
// Own values

void MicInput::SetMicLevel(int level)
{
    ModelLock lock;
    m_nMicLevel = level;
    StampMain();
}

void MicInput::SetModeByte(int mode)
{
    ModelLock lock;
    m_nModeByte = mode;
    StampMain();
}

int MicInput::UpdateAllBypassed()
{
    // Counting to GetSize() takes in the high-pass and low-pass. The result is cached, and
    // Serialize stores the cached value, not a fresh one.
    m_bAllBypassed = AllBandsBypassed(m_EQ, m_EQ.GetSize());
    return m_bAllBypassed;
}

QString MicInput::GetLevelText() const
{
    if (m_nMicLevel == 0)
        return LangText(QStringLiteral(" 关 "), QStringLiteral(" OFF "));
    return g_bChinese ? QStringLiteral(" %1级").arg(m_nMicLevel) : qx::Format(" %dLevel", m_nMicLevel);
}

// ---------------------------------------------------------------------------
// Copy and block

void MicInput::CopyFrom(const MicInput& other)
{
    CopyChannel(other);
}

void MicInput::UnpackBlock(const BYTE* block)
{
    UnpackChannel(block);
}

// ---------------------------------------------------------------------------
// Archive form

namespace {

struct MicStored
{
    QString name;
    std::int32_t micLevel, on, polarity, modeByte, gain, delay, noiseGate;
    // Holds the bit pattern of the signed level: -1 is stored as 65535 and the cast on loading
    // turns it back into -1.
    WORD level;
    std::int32_t level2, level3, allBypassed;
};

bool ExchangeStored(qx::Archive& ar, MicStored& s)
{
    // The order of this chain is the archive layout for both directions, so moving a term makes
    // existing archives load into the wrong fields.
    return ar.Exchange(s.name) && ar.Exchange(s.micLevel) && ar.Exchange(s.on) && ar.Exchange(s.polarity) &&
           ar.Exchange(s.modeByte) && ar.Exchange(s.gain) && ar.Exchange(s.delay) && ar.Exchange(s.noiseGate) &&
           ar.Exchange(s.level) && ar.Exchange(s.level2) && ar.Exchange(s.level3) && ar.Exchange(s.allBypassed);
}

} // namespace

bool MicInput::Serialize(qx::Archive& ar)
{
    MicStored s{};
    if (ar.IsStoring()) {
        ModelLock lock;
        // Filled by position, so the list must follow the member order of MicStored. GetName takes
        // the model lock again, which works because the lock is recursive.
        s = {GetName(), m_nMicLevel, m_nOn,        m_nPolarity, m_nModeByte,   m_nGain,
             m_nDelay,  m_nNoiseGate, WORD(m_nLevel), m_nLevel2, m_nLevel3, m_bAllBypassed};
        return ExchangeStored(ar, s) && m_EQ.Serialize(ar);
    }
    // The bands are read before any value below is assigned, so a failure in either part leaves
    // the name and levels untouched.
    if (!ExchangeStored(ar, s) || !m_EQ.Serialize(ar))
        return false;
    ModelLock lock;
    StoreName(s.name);
    m_nMicLevel = s.micLevel;
    m_nOn = s.on;
    m_nPolarity = s.polarity;
    m_nModeByte = s.modeByte;
    m_nGain = s.gain;
    m_bMuted = s.gain == 0;
    m_nDelay = s.delay;
    m_nNoiseGate = s.noiseGate;
    m_nLevel = std::int16_t(s.level);
    m_nLevel2 = s.level2;
    m_nLevel3 = s.level3;
    m_bAllBypassed = s.allBypassed;
    return true;
}
