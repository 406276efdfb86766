/*
 * Moves equaliser settings between the live model and little-endian records, and formats channel
 * values as text. The crossover, band and flag helpers hold the model lock for their whole run, so
 * a record shows one consistent state; the byte conversions, texts and ChannelCurve take no lock.
 * ChannelCurve keeps its own x positions and takes only y values from an equaliser. Its plot size
 * must be laid out before the baseline is computed.
 */
#include "model/ChannelParts.h"

#include "model/CurveTables.h"
#include "model/ModelLock.h"
#include "model/TextFields.h"
#include "platform/Text.h"

#include <QtDebug>
#include <algorithm>

// Writes exactly kSize bytes; the caller provides the room. A frequency of 1000 (0x03E8) goes out
// as E8 03.
void CrossoverRecord::ToBytes(BYTE* out) const
{
    PutU16(out, hpFreq);
    out[2] = hpClass;
    out[3] = hpSlope;
    PutU16(out + 4, lpFreq);
    out[6] = lpClass;
    out[7] = lpSlope;
}

// Mirrors ToBytes offset by offset and takes the values as they stand, without a range check.
CrossoverRecord CrossoverRecord::FromBytes(const BYTE* in)
{
    CrossoverRecord r;
    r.hpFreq = GetU16(in);
    r.hpClass = in[2];
    r.hpSlope = in[3];
    r.lpFreq = GetU16(in + 4);
    r.lpClass = in[6];
    r.lpSlope = in[7];
    return r;
}

CrossoverRecord GetCrossoverRecord(const Equaliser& eq, bool sentFreq)
{
    ModelLock lock;
    const Filter* hp = eq.GetHPF();
    const Filter* lp = eq.GetLPF();
    CrossoverRecord r;
    // The cast keeps the low 16 bits, so frequencies must stay within 65535 Hz.
    r.hpFreq = WORD(sentFreq ? hp->GetSendFreq() : hp->GetFreq());
    r.hpClass = BYTE(hp->GetFilterClass());
    r.hpSlope = hp->GetSlopeByte();
    r.lpFreq = WORD(sentFreq ? lp->GetSendFreq() : lp->GetFreq());
    r.lpClass = BYTE(lp->GetFilterClass());
    r.lpSlope = lp->GetSlopeByte();
    return r;
}

void LoadCrossover(Equaliser& eq, const CrossoverRecord& record)
{
    ModelLock lock;
    const struct {
        Filter* band;
        int freq, filterClass, slope;
    } parts[] = {{eq.GetHPF(), record.hpFreq, record.hpClass, record.hpSlope},
                 {eq.GetLPF(), record.lpFreq, record.lpClass, record.lpSlope}};
    for (const auto& p : parts) {
        p.band->SetFreq(p.freq, 0);
        p.band->SetFilterClass(p.filterClass, 0);
        p.band->SetSlope(p.slope, 0);
        // Stepping moves the sent frequency toward the band's frequency, so it has to follow
        // SetFreq.
        p.band->StepSendFreq(0);
    }
}

// The record needs count * BandRecord::kSize bytes, and count must not exceed the equaliser's
// bands; neither is checked.
void PackBands(const Equaliser& eq, BYTE* record, int count)
{
    ModelLock lock;
    for (int i = 0; i < count; ++i)
        eq.GetBandData(i).ToBytes(record + i * BandRecord::kSize);
}

void UnpackBands(Equaliser& eq, const BYTE* record, int count)
{
    ModelLock lock;
    for (int i = 0; i < count; ++i)
        eq.SetBandData(BandRecord::FromBytes(record + i * BandRecord::kSize), i);
}

void ClearBandChanges(Equaliser& eq, int value)
{
    ModelLock lock;
    for (int i = 0; i < eq.GetSize(); ++i) {
        Filter* band = eq.GetAt(i);
        // One step covers an octave at most: a band sent at 1000 Hz with its frequency at 8000 Hz
        // would still lag after it. Copying the frequency first leaves nothing to catch up.
        if (value == 0)
            band->SetSendFreq(band->GetFreq());
        band->StepSendFreq(value);
    }
}

void SetFreqLocks(Equaliser& eq, int count, int mode)
{
    ModelLock lock;
    for (int i = 0; i < count; ++i)
        eq.GetAt(i)->SetFreqLock(mode);
}

void ForceBypassBands(Equaliser& eq, int count, int flag)
{
    ModelLock lock;
    for (int i = 0; i < count; ++i)
        eq.GetAt(i)->ForceBypass(flag);
}

// Stops at the first band not bypassed; a count of 0 gives 1.
int AllBandsBypassed(const Equaliser& eq, int count)
{
    ModelLock lock;
    for (int i = 0; i < count; ++i) {
        if (!eq.GetAt(i)->IsBypassed())
            return 0;
    }
    return 1;
}

// Only looks at the flags: nothing is stepped or cleared.
int CrossoverPending(const Equaliser& eq)
{
    ModelLock lock;
    return eq.GetHPF()->GetChanged() || eq.GetLPF()->GetChanged() ? 1 : 0;
}

bool PackNameField(BYTE* field, int n, const QString& name, const char* channel)
{
    if (TryStringToField(field, n, name))
        return true;
    qWarning("%s: the name \"%s\" does not fit its %d-byte field; the field is kept", channel,
             qUtf8Printable(name), n);
    return false;
}

// The lock covers this single access, so a LoadFlag followed by a StoreFlag is not one atomic
// step.
void StoreFlag(int& flag, int value)
{
    ModelLock lock;
    flag = value;
}

int LoadFlag(const int& flag)
{
    ModelLock lock;
    return flag;
}

QString OnOffText(int on)
{
    return on ? QStringLiteral("On") : QStringLiteral("OFF");
}

QString PolarityText(int polarity)
{
    return polarity == 0 ? QStringLiteral("Pol+") : QStringLiteral("Pol-");
}

// Step 80 is 0dB, step 92 is 12dB.
QString InputGainText(int gain)
{
    return qx::Format("%ddB", gain - 80);
}

QString NoiseGateText(int step)
{
    return step == 0 ? QStringLiteral("OFF") : qx::Format("%0.1fdBu", double(step - 120));
}

// The two ranges meet without a gap: step 99 gives 9.9ms, 100 gives 10.0ms and 101 gives 11.0ms.
QString InputDelayText(int step)
{
    return qx::Format("%0.1fms", step < 100 ? step / 10.0 : double(step - 100 + 10));
}

QString LevelBlockText(int level)
{
    return qx::Format("%0.1f", (level - 300) / 10.0);
}

// ---------------------------------------------------------------------------
// ChannelCurve

void ChannelCurve::LayoutCurve(const CRect& rect)
{
    m_nPlotHeight = std::max(0, rect.Height());
    m_nPlotWidth = std::max(0, rect.Width());
    // The first table entry, 19.7 Hz, lies just below the 20 Hz origin: at width 600 its x is 39,
    // one pixel left of the margin.
    for (int i = 0; i < kResponsePoints; ++i)
        m_ptCurve[i] = CPoint(FreqToX(g_dFreqTable[std::size_t(i)], m_nPlotWidth) + kPlotMarginLeft, m_nPlotHeight / 2);
    SetCurveFloatX();
}

void ChannelCurve::SetCurveFloatX()
{
    for (int i = 0; i < kResponsePoints; ++i)
        m_ptfCurve[i].x = float(FreqToXf(g_dFreqTable[std::size_t(i)], m_nPlotWidth) + kPlotMarginLeft);
}

// Uses the height stored by LayoutCurve, which does not call this itself. A height of 240 gives
// 120 + 10 = 130.
void ChannelCurve::UpdateBaseline()
{
    m_nBaseline = DbToY(0.0, m_nPlotHeight) + kPlotMarginTop;
}

// With intToo false the integer points keep their earlier y values.
void ChannelCurve::TakeCurveY(const Equaliser& eq, bool intToo)
{
    for (int i = 0; i < kResponsePoints; ++i) {
        m_ptfCurve[i].y = eq.m_ptfCurve[i].y;
        if (intToo)
            m_ptCurve[i].y = eq.m_ptCurve[i].y;
    }
}
