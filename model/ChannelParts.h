#pragma once
// Pieces the channel classes (outputs, music inputs, microphone, effect)
// share: little-endian record fields, the 8-byte crossover record, the
// transfer of bands and crossovers between an equaliser and a record, the
// clearing of band change flags, the names that packers write, and the
// channel's copy of its response curve.
#include "model/Equaliser.h"
#include "platform/Geometry.h"
#include "platform/WinTypes.h"

#include <QString>
#include <cstdint>

// ---------------------------------------------------------------------------
// Record fields

inline WORD GetU16(const BYTE* p)
{
    return WORD(p[0] | (p[1] << 8));
}
inline std::int16_t GetS16(const BYTE* p)
{
    return std::int16_t(GetU16(p));
}
// The low 16 bits of v, little-endian (a signed value as its two's complement).
inline void PutU16(BYTE* p, int v)
{
    p[0] = LOBYTE(unsigned(v));
    p[1] = HIBYTE(unsigned(v));
}

// The crossover as records and the output-map file keep it: u16 high-pass Hz,
// class, slope code, u16 low-pass Hz, class, slope code.
struct CrossoverRecord
{
    static constexpr int kSize = 8;

    WORD hpFreq = 0;
    BYTE hpClass = 0;
    BYTE hpSlope = 0;
    WORD lpFreq = 0;
    BYTE lpClass = 0;
    BYTE lpSlope = 0;

    void ToBytes(BYTE* out) const;
    static CrossoverRecord FromBytes(const BYTE* in);
    bool operator==(const CrossoverRecord&) const = default;
};

// ---------------------------------------------------------------------------
// Equaliser and record

// The equaliser's two crossovers: their sent frequencies (what the device is
// given) or, with sentFreq false, their frequencies; classes and slopes.
CrossoverRecord GetCrossoverRecord(const Equaliser& eq, bool sentFreq);
// Both crossovers from a record, without change marks: frequency, class and
// slope of each; each ends with its sent frequency equal to its frequency
// and its change flag 0.
void LoadCrossover(Equaliser& eq, const CrossoverRecord& record);

// Band records of bands 0..count-1 into, or from, slots 0..count-1 of a record.
void PackBands(const Equaliser& eq, BYTE* record, int count);
void UnpackBands(Equaliser& eq, const BYTE* record, int count);

// Every band's change flag = value. With 0 nothing stays pending: every band
// also ends with its sent frequency equal to its frequency, so that no
// lagging band can go out later with stale data.
void ClearBandChanges(Equaliser& eq, int value);

// Bands 0..count-1: frequency locks = mode; forced bypass on or restored; the
// AND of their bypass states.
void SetFreqLocks(Equaliser& eq, int count, int mode);
void ForceBypassBands(Equaliser& eq, int count, int flag);
int AllBandsBypassed(const Equaliser& eq, int count);
// 1 when the high-pass or the low-pass is pending.
int CrossoverPending(const Equaliser& eq);

// A name written by a packer: the text into its n-byte field when it fits with
// its NUL; otherwise the field stays as it was and the refusal is logged.
// Never shows a message box (packers may run on the I/O thread).
bool PackNameField(BYTE* field, int n, const QString& name, const char* channel);

// A change flag written or read under the model lock (the change scheduler
// reads and clears flags on the I/O thread).
void StoreFlag(int& flag, int value);
int LoadFlag(const int& flag);

// Texts the inputs share: "On" / "OFF"; "Pol+" / "Pol-"; the gain as "%d" of
// step - 80, then "dB"; the noise gate as "OFF" or "%0.1fdBu" of step - 120;
// the delay (steps 0..99 are tenths of a millisecond, from 100 whole
// milliseconds from 10 ms on) as "%0.1fms"; the level block as "%0.1f" of
// step * 0.1 - 30.
QString OnOffText(int on);
QString PolarityText(int polarity);
QString InputGainText(int gain);
QString NoiseGateText(int step);
QString InputDelayText(int step);
QString LevelBlockText(int level);

// ---------------------------------------------------------------------------
// The channel's copy of its summed response curve

class ChannelCurve
{
public:
    // Graph coordinates: the 241 curve frequencies of g_dFreqTable from a
    // 40-pixel left margin, 10 pixels from the top.
    CPoint m_ptCurve[kResponsePoints];
    FloatPoint m_ptfCurve[kResponsePoints];

    int GetBaseline() const { return m_nBaseline; }
    int GetPlotHeight() const { return m_nPlotHeight; }
    int GetPlotWidth() const { return m_nPlotWidth; }

protected:
    // Plot size from the rectangle; every point's x for that width (the
    // integer one truncated), every integer point's y on the 0 dB line (h / 2).
    void LayoutCurve(const CRect& rect);
    // The float points' x for the plot width.
    void SetCurveFloatX();
    // Baseline = y of 0 dB + 10.
    void UpdateBaseline();
    // The equaliser's float y values, and its integer ones when intToo.
    void TakeCurveY(const Equaliser& eq, bool intToo);

    int m_nBaseline = 0;
    int m_nPlotHeight = 0;
    int m_nPlotWidth = 0;
};
