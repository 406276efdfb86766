/*
 * Holds the settings of one band and turns them into device codes, display texts, archive fields
 * and a response curve. Edits of gain, bandwidth, slope and the like share one path: take the
 * model lock, read g_nChangeMark, write the field, record the shape through CalcResponse and stamp
 * m_nChanged. The curve itself waits until GetResponse finds the stale mark set. Setters call one
 * another while holding the lock, so ModelLock has to allow nested use on one thread. Calls to the
 * follower wait for the lock to be released, and a band and its follower unlink each other on
 * destruction.
 */
#include "model/Filter.h"

#include "model/ChangeMark.h"
#include "model/CurveTables.h"
#include "model/BandFollower.h"
#include "model/ModelLock.h"
#include "model/SharedGlobals.h"
#include "model/state/ModelState.h"
#include "platform/Archive.h"
#include "platform/Text.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

constexpr int kShelfCorner = 2000; // a low shelf stays at or below it, a high shelf at or above
// Equals bandwidth step 112: 112 * 0.01 + 0.05 = 1.17.
constexpr double kDefaultBandwidth = 1.17;

// Inverse of GainCodeOf: code 200 gives 0 dB and code 260 gives 6 dB.
double GainOfCode(int code)
{
    return code * 0.1 - 20.0;
}

// "%.2f" above Q 10, else "%.3f".
QString FormatQ(double q)
{
    return q > 10.0 ? qx::Format("%0.2f", q) : qx::Format("%0.3f", q);
}

} // namespace

Filter::Filter() = default;

// Takes the band out of its follower's list, which would otherwise keep a dangling pointer.
Filter::~Filter()
{
    SetFollower(nullptr);
}

// ---------------------------------------------------------------------------
// Setters

void Filter::SetFreq(int hz, int user)
{
    {
        ModelLock lock;
        // Read once, so that the sent-frequency rule below and the flag stored at the end use the
        // same value.
        const int mark = g_nChangeMark.load();
        m_nFreq = hz;
        if (!user) {
            m_nSendFreq = hz;
        } else if (m_bEqBand) {
            // A mark of 0 leaves the band not pending, so no later step would bring the sent
            // frequency along; it has to match now.
            if (mark == 0)
                m_nSendFreq = hz;
            // Keeps the divisions below away from zero.
            if (m_nSendFreq <= 0)
                m_nSendFreq = 20;
            // Moves of less than an octave up, or at most an octave down, are taken at once. From
            // 1000, 1999 gives quotient 1 and is taken, 2000 gives 2 and leaves 1000 for
            // StepSendFreq; downward, 500 is still taken and 499 waits.
            if (m_nFreq >= m_nSendFreq) {
                if (m_nFreq / m_nSendFreq < 2)
                    m_nSendFreq = m_nFreq;
            } else if (double(m_nFreq) / m_nSendFreq >= 0.5) {
                m_nSendFreq = m_nFreq;
            }
        } else {
            // A crossover takes an upward move within one octave at once; a
            // downward move waits for StepSendFreq.
            if (m_nSendFreq <= 0)
                m_nSendFreq = 20;
            if (m_nFreq >= m_nSendFreq && m_nFreq / m_nSendFreq < 2)
                m_nSendFreq = m_nFreq;
            if (mark == 0)
                m_nSendFreq = m_nFreq;
        }
        CalcResponse();
        if (user)
            m_nChanged = mark;
    }
    // Outside the inner block, so this call no longer holds the lock itself; a caller such as
    // MoveTo may still hold it.
    TellFader(false, hz);
}

void Filter::SetSendFreq(int hz)
{
    ModelLock lock;
    m_nSendFreq = hz;
}

// Code 200 sets flat but leaves a forced bypass standing; another code clears both, so setting a
// real gain always makes the band active.
void Filter::SetGain(int step)
{
    ModelLock lock;
    const int mark = g_nChangeMark.load();
    m_dGain = GainOfCode(step);
    if (step == kZeroGainCode) {
        m_bFlat = 1;
    } else {
        m_bFlat = 0;
        m_bForceBypass = 0;
    }
    CalcResponse();
    m_nChanged = mark;
}

void Filter::SetBandwidth(int step)
{
    ModelLock lock;
    const int mark = g_nChangeMark.load();
    m_dBandwidth = step * 0.01 + 0.05;
    CalcResponse();
    m_nChanged = mark;
}

void Filter::SetSlope(int code, int user)
{
    ModelLock lock;
    const int mark = g_nChangeMark.load();
    m_nSlope = code;
    CalcResponse();
    if (user)
        m_nChanged = mark;
}

void Filter::SetFilterClass(int filterClass, int user)
{
    ModelLock lock;
    const int mark = g_nChangeMark.load();
    m_nClass = filterClass;
    CalcResponse();
    if (user)
        m_nChanged = mark;
}

void Filter::SetType(int type)
{
    ModelLock lock;
    const int mark = g_nChangeMark.load();
    m_nType = type;
    // Only the sent frequency moves; m_nFreq stays, so the two can differ until SetFreq or
    // StepSendFreq brings them together.
    if (type == kLowPass)
        m_nSendFreq = 20000;
    CalcResponse();
    m_nChanged = mark;
}

// Switches the flat flag, except that a band whose stored gain rounds to 0 dB keeps it as it is. A
// forced bypass is dropped first, whatever the flag: a forced band at 6 dB given flag 1 ends up
// flat but no longer forced.
void Filter::SetBypass(int flag)
{
    ModelLock lock;
    const int mark = g_nChangeMark.load();
    flag = flag ? 1 : 0;
    // Taken before any flag changes, so that the test at the end can also catch a band at 0 dB
    // that only lost its forced bypass.
    const int before = IsBypassed();
    bool apply;
    if (m_bForceBypass) {
        m_bForceBypass = 0;
        apply = !IsZeroGain();
    } else {
        apply = flag != m_bFlat && !IsZeroGain();
    }
    if (apply) {
        m_bFlat = flag;
        if (!flag)
            m_bForceBypass = 0;
    }
    // Whenever the effective bypass changes, the band is re-laid, recomputed
    // and stamped.
    if (apply || IsBypassed() != before) {
        CalcResponse();
        m_nChanged = mark;
    }
}

// Lays a temporary bypass over the band without touching its gain or flat flag. The change flag is
// left alone, so this call does not make the band pending.
void Filter::ForceBypass(int flag)
{
    ModelLock lock;
    if (flag) {
        // Forcing a band that is already forced keeps the state saved by the
        // first call, so that releasing it restores the band.
        if (m_bForceBypass)
            return;
        m_bSavedForceBypass = m_bForceBypass;
        m_bForceBypass = 1;
    } else {
        m_bForceBypass = m_bSavedForceBypass;
    }
    // A flat band counts as bypassed with or without the force, so its recorded shape is still
    // right.
    if (m_bFlat)
        return;
    CalcResponse();
}

// Type, class, slope, forced bypass and change flag stay as they are.
void Filter::Reset(int hz)
{
    ModelLock lock;
    m_nFreq = hz;
    m_nSendFreq = hz;
    m_dBandwidth = kDefaultBandwidth;
    m_dGain = 0.0;
    m_bFlat = 1;
    CalcResponse();
}

void Filter::SetFreqLock(int flag)
{
    m_bFreqLock = flag;
}

void Filter::SetEqBand(int flag)
{
    m_bEqBand = flag;
}

void Filter::SetSlopeSet(int slopeSet)
{
    m_nSlopeSet = slopeSet;
}

void Filter::SetBandIndex(int index)
{
    m_nBandIndex = index;
}

void Filter::SetDragMode(int mode)
{
    m_nDragMode = mode;
}

void Filter::SetFollower(IBandFollower* fader)
{
    // Setting the same follower twice must not enter the band in its list twice.
    if (fader == m_pFollower)
        return;
    if (m_pFollower)
        std::erase(m_pFollower->m_followedBands, this);
    m_pFollower = fader;
    if (fader)
        fader->m_followedBands.push_back(this);
}

// Brings the sent frequency closer by at most a factor of two per call. From 1000 toward 5000 it
// goes 2000, 4000, 5000; the flag takes value only on the call after that, when both are found
// equal on entry, so the last step still counts as pending.
void Filter::StepSendFreq(int value)
{
    ModelLock lock;
    if (m_nFreq == m_nSendFreq) {
        m_nChanged = value;
        return;
    }
    if (m_nFreq <= 0) {
        // Nothing to step toward: take it at once.
        m_nSendFreq = m_nFreq;
    } else {
        const int sent = m_nSendFreq > 0 ? m_nSendFreq : 20;
        if (m_nFreq / sent >= 2)
            m_nSendFreq = sent * 2;
        else if (double(m_nFreq) / sent <= 0.5)
            m_nSendFreq = sent / 2;
        else
            m_nSendFreq = m_nFreq;
    }
    // Stays pending until the sent frequency has reached the frequency.
    m_nChanged = 1;
}

// Copying a band onto itself only brings its sent frequency up to its frequency and records the
// shape again. The state saved by ForceBypass is not copied.
void Filter::CopyFrom(const Filter& other)
{
    ModelLock lock;
    if (&other != this) {
        m_nType = other.m_nType;
        m_nFreq = other.m_nFreq;
        m_dGain = other.m_dGain;
        m_bFlat = other.m_bFlat;
        m_bForceBypass = other.m_bForceBypass;
        m_dBandwidth = other.m_dBandwidth;
        m_nClass = other.m_nClass;
        m_nSlope = other.m_nSlope;
    }
    m_nSendFreq = m_nFreq;
    CalcResponse();
}

// For kinds 1 to 4 this is the inverse of GetShelfCode: kind 4 gives a high shelf with slope (4 -
// 1) % 2 = 1, which reads back as 3 + 1. Kind 0 leaves the slope alone, and other values change
// nothing. The outer lock keeps the I/O thread from seeing the new type with the old slope or
// frequency.
void Filter::SetShelfKind(int kind)
{
    ModelLock lock;
    if (kind == 0) {
        SetType(kPeq);
        return;
    }
    if (kind < 1 || kind > 4)
        return;
    const bool low = kind <= 2;
    SetType(low ? kLowShelf : kHighShelf);
    SetSlope((kind - 1) % 2, 1);
    if (low ? m_nFreq > kShelfCorner : m_nFreq < kShelfCorner)
        SetFreq(kShelfCorner, 1);
}

// Flat flag, change flag and recorded shape stay, so the curve does not show the new gain until
// something calls CalcResponse.
void Filter::SetGainRaw(double dB)
{
    ModelLock lock;
    m_dGain = dB;
}

void Filter::SetBandwidthRaw(double octaves)
{
    ModelLock lock;
    m_dBandwidth = octaves;
}

int Filter::MoveTo(int hz, int gainCode, bool always)
{
    int changed;
    {
        ModelLock lock;
        const int oldFreq = m_nFreq;
        // Must be read before the gain is written. It is 200 while the band is bypassed, so moving
        // a flat band with a stored 6 dB to code 260 counts as a change.
        const int oldCode = GetGainCode();
        m_dGain = GainOfCode(gainCode);
        if (gainCode == kZeroGainCode) {
            m_bFlat = 1;
        } else {
            m_bFlat = 0;
            m_bForceBypass = 0;
        }
        changed = (hz != oldFreq || gainCode != oldCode || always) ? 1 : 0;
        if (changed)
            SetFreq(hz, 1);
        // Runs after the move, on the frequency just stored, so a low shelf dragged to 3000 Hz
        // ends at 2000 Hz.
        if ((m_nType == kLowShelf && m_nFreq > kShelfCorner) || (m_nType == kHighShelf && m_nFreq < kShelfCorner))
            SetFreq(kShelfCorner, 1);
        CalcResponse();
    }
    // Comes after the frequency calls made through SetFreq and outside this method's lock.
    TellFader(true, gainCode);
    return changed;
}

// Locked, unlike the inline getters, because the I/O thread steps this value.
int Filter::GetSendFreq() const
{
    ModelLock lock;
    return m_nSendFreq;
}

int Filter::GetChanged() const
{
    ModelLock lock;
    return m_nChanged;
}

// ---------------------------------------------------------------------------
// Device codes and texts

int Filter::GainCodeOf(double dB)
{
    // The added 0.5 rounds to the nearest code from -20 dB up: 6 dB gives 260.5, cut to 260.
    return TruncToInt((dB + 20.0) * 10.0 + 0.5);
}

int Filter::BandwidthCodeOf(double octaves)
{
    // The small 0.05 makes up for floating-point error: 1.17 octaves may come out just under 112
    // and would otherwise be cut to 111.
    return TruncToInt((octaves - 0.05) / 0.01 + 0.05);
}

int Filter::RawGainCode() const
{
    return GainCodeOf(m_dGain);
}

int Filter::GetGainCode() const
{
    return (m_bForceBypass || m_bFlat) ? kZeroGainCode : RawGainCode();
}

int Filter::GetBandwidthCode() const
{
    return BandwidthCodeOf(m_dBandwidth);
}

int Filter::GetShelfCode() const
{
    if (m_nType == kLowShelf)
        return 1 + m_nSlope;
    if (m_nType == kHighShelf)
        return 3 + m_nSlope;
    return 0;
}

QString Filter::GetFreqText() const
{
    return qx::Format("%dHz", m_nFreq);
}

QString Filter::GetGainText() const
{
    return (m_bForceBypass || m_bFlat) ? QStringLiteral("0.0dB") : qx::Format("%0.1fdB", m_dGain);
}

QString Filter::GetBandwidthText() const
{
    return qx::Format("%0.2fOct", m_dBandwidth);
}

QString Filter::GetQText() const
{
    // The stored bandwidth may lie outside the step range, for instance after SetBandwidthRaw, so
    // the table index is limited here.
    return FormatQ(g_dQTable[std::clamp(GetBandwidthCode(), 0, kMaxBandwidthStep)]);
}

QString Filter::GetClassText() const
{
    switch (m_nClass) {
    case kLinkwitzRiley:
        return LangText(QStringLiteral("宁克"), QStringLiteral("Link_Ril"));
    case kBessel:
        return LangText(QStringLiteral("贝塞尔"), QStringLiteral("Bessel"));
    case kButterworth:
        return LangText(QStringLiteral("巴特沃斯"), QStringLiteral("Butter_W"));
    default:
        return QString();
    }
}

QString Filter::GetShelfSlopeText() const
{
    switch (m_nSlope) {
    case 0:
        return QStringLiteral("6dB/Oct");
    case 1:
        return QStringLiteral("12dB/Oct");
    default:
        return QString();
    }
}

// Slope set 0 counts in 6 dB steps from 12, so code 2 reads 24dB/Oct and code 6 reads 48dB/Oct;
// set 1 has just two slopes. A code outside its set gives an empty text.
QString Filter::GetSlopeText() const
{
    if (m_nSlopeSet == 0) {
        if (m_nSlope == kSlopeOff)
            return QStringLiteral("OFF");
        if (m_nSlope >= 0 && m_nSlope < kSlopeOff)
            return qx::Format("%ddB/Oct", 12 + 6 * m_nSlope);
    } else if (m_nSlopeSet == 1) {
        if (m_nSlope == 0)
            return QStringLiteral("12dB/Oct");
        if (m_nSlope == 1)
            return QStringLiteral("24dB/Oct");
    }
    return QString();
}

QString Filter::GetTypeText() const
{
    switch (m_nType) {
    case kPeq:
        return LangText(QStringLiteral("参量均衡"), QStringLiteral("PEQ"));
    case kLowShelf:
        return LangText(QStringLiteral("低架"), QStringLiteral("Lo_Shf"));
    case kHighShelf:
        return LangText(QStringLiteral("高架"), QStringLiteral("Hi_Shf"));
    default:
        return QString();
    }
}

QString Filter::GainLabelText() const
{
    return ((m_bForceBypass || m_bFlat) ? QStringLiteral("0.0") : qx::Format("%.1f", m_dGain)) +
           QStringLiteral("dB");
}

QString Filter::BuildLabel()
{
    switch (m_nType) {
    case kPeq:
        // With the frequency locked, the label carries the gain alone.
        if (m_bFreqLock)
            m_strLabel = GainLabelText();
        else
            m_strLabel = qx::Format("%dHz ", m_nFreq) + GetQText() + QStringLiteral("Q ") + GainLabelText();
        break;
    case kLowShelf:
    case kHighShelf:
        m_strLabel = (m_nType == kLowShelf ? QStringLiteral("Lo ") : QStringLiteral("Hi ")) +
                     qx::Format("%dHz ", m_nFreq) + GetShelfSlopeText() + QStringLiteral(" ") +
                     GainLabelText();
        break;
    case kHighPass:
    case kLowPass:
        m_strLabel = m_nSlope == kSlopeOff ? LangText(QStringLiteral("关闭"), QStringLiteral("OFF"))
                                           : qx::Format("%dHz ", m_nFreq);
        break;
    // An unknown type keeps the label built before.
    default:
        break;
    }
    return m_strLabel;
}

// ---------------------------------------------------------------------------
// Response

FilterShape Filter::Shape() const
{
    FilterShape s;
    s.type = m_nType;
    s.freq = m_nFreq;
    s.gain = m_dGain;
    s.bandwidth = m_dBandwidth;
    s.filterClass = m_nClass;
    s.slope = m_nSlope;
    s.slopeSet = m_nSlopeSet;
    s.bypassed = IsBypassed() != 0;
    return s;
}

void Filter::SetResponse(const FilterResponse& values)
{
    ModelLock lock;
    m_dResponse = values;
    // Limits the stored copy before the stale mark is cleared, so a reader that finds the mark
    // clear gets finished values.
    LimitResponse(m_dResponse);
    m_bResponseStale.store(false, std::memory_order_release);
}

void Filter::CalcResponse()
{
    ModelLock lock;
    const FilterShape shape = Shape();
    if (!IsResponseType(shape.type))
        return; // the response stays what it was
    // A copy, not a reference to the live fields: GetResponse works from the state at this moment,
    // even if a raw setter writes afterwards.
    m_responseShape = shape;
    m_bResponseStale.store(true, std::memory_order_release);
}

// The reference points into the band, and a later call may overwrite the values behind it after an
// edit.
const FilterResponse& Filter::GetResponse() const
{
    if (m_bResponseStale.load(std::memory_order_acquire)) {
        ModelLock lock;
        // Tested again because the first test ran without the lock; here the lock already gives
        // the ordering, so a relaxed load is enough.
        if (m_bResponseStale.load(std::memory_order_relaxed)) {
            CalcFilterResponse(m_responseShape, m_dResponse);
            m_bResponseStale.store(false, std::memory_order_release);
        }
    }
    return m_dResponse;
}

// Like the three methods after it, works from the current fields instead of the recorded shape and
// clears the stale mark.
void Filter::CalcPeq()
{
    SetResponse(PeqResponse(Shape()));
}

void Filter::CalcShelf()
{
    SetResponse(ShelfResponse(Shape()));
}

void Filter::CalcHighPass()
{
    SetResponse(HighPassResponse(Shape()));
}

void Filter::CalcLowPass()
{
    SetResponse(LowPassResponse(Shape()));
}

// ---------------------------------------------------------------------------
// Fader

void Filter::TellFader(bool gain, int value)
{
    IBandFollower* fader = m_pFollower;
    if (!fader)
        return;
    // The follower is passed as the key too, so that its destructor can cancel calls still
    // waiting; the lambda holds only a plain pointer.
    ModelLock::RunAfterUnlock(fader, [fader, gain, value] {
        if (gain)
            fader->SetPos(value);
        else
            fader->SetPosFromFreq(value);
    });
}

IBandFollower::~IBandFollower()
{
    // Clears the pointers directly, since SetFollower would erase from the list being walked.
    for (Filter* band : m_followedBands)
        band->m_pFollower = nullptr;
    ModelLock::CancelAfterUnlock(this);
}

// ---------------------------------------------------------------------------
// Storage

Filter::StoredFields Filter::Stored() const
{
    // One lock around all ten fields gives a consistent set even while the I/O thread steps the
    // sent frequency.
    ModelLock lock;
    return {m_nType, m_nFreq, m_nSendFreq, m_dGain, m_bForceBypass, m_bFlat,
            m_dBandwidth, m_nClass, m_nSlope, m_nBandIndex};
}

// Reads into a local first and stops at the first field that fails, so the caller's fields change
// only on full success. The order must match the writes in Serialize: eight 4-byte integers and
// two doubles, 48 bytes.
bool Filter::ReadStored(qx::Archive& ar, StoredFields& fields)
{
    StoredFields f{};
    const bool ok = ar.ReadInt(f.type) && ar.ReadInt(f.freq) && ar.ReadInt(f.sendFreq) &&
                    ar.ReadDouble(f.gain) && ar.ReadInt(f.forceBypass) && ar.ReadInt(f.flat) &&
                    ar.ReadDouble(f.bandwidth) && ar.ReadInt(f.filterClass) &&
                    ar.ReadInt(f.slope) && ar.ReadInt(f.bandIndex);
    if (ok)
        fields = f;
    return ok;
}

// The change flag, slope set, frequency lock, EQ-band flag and saved forced bypass are not in the
// record and stay.
void Filter::ApplyStored(const StoredFields& f)
{
    ModelLock lock;
    m_nType = f.type;
    m_nFreq = f.freq;
    m_nSendFreq = f.sendFreq;
    m_dGain = f.gain;
    m_bForceBypass = f.forceBypass;
    m_bFlat = f.flat;
    m_dBandwidth = f.bandwidth;
    m_nClass = f.filterClass;
    m_nSlope = f.slope;
    m_nBandIndex = f.bandIndex;
    CalcResponse();
}

bool Filter::Serialize(qx::Archive& ar)
{
    if (ar.IsLoading()) {
        StoredFields f;
        if (!ReadStored(ar, f))
            return false;
        ApplyStored(f);
        return true;
    }
    // The snapshot lets the writes run without this method holding the lock.
    const StoredFields f = Stored();
    const bool ok = ar.WriteInt(f.type) && ar.WriteInt(f.freq) && ar.WriteInt(f.sendFreq) &&
                    ar.WriteDouble(f.gain) && ar.WriteInt(f.forceBypass) && ar.WriteInt(f.flat) &&
                    ar.WriteDouble(f.bandwidth) && ar.WriteInt(f.filterClass) &&
                    ar.WriteInt(f.slope) && ar.WriteInt(f.bandIndex);
    // Storing records the shape again too, so values placed by the raw setters reach the curve
    // from here on.
    CalcResponse();
    return ok;
}
