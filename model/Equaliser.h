#pragma once
// The equaliser of one channel: its bands in order (EQ bands 0..n-1, then the
// high-pass second to last and the low-pass last), the channel's summed
// response curve for the graphs, and the 8-byte band record in which one band
// travels to and from the device.
#include "model/Filter.h"
#include "platform/Geometry.h"
#include "platform/WinTypes.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace qx {
class Archive;
}

// One band as the device stores it, little-endian:
//   0  u16/s16  sent frequency, Hz (read back as signed)
//   2  s16      gain: 600 while bypassed, else gain code + 400 (dB = v * 0.1 - 60)
//   4  s16      bandwidth step 0..295
//   6  u8       slope code
//   7  u8       type
struct BandRecord
{
    static constexpr int kSize = 8;

    std::int16_t freq = 0;
    std::int16_t gain = 0;
    std::int16_t bandwidth = 0;
    BYTE slope = 0;
    BYTE type = 0;

    void ToBytes(BYTE* out) const;
    std::array<BYTE, kSize> ToBytes() const;
    static BandRecord FromBytes(const BYTE* in);
    bool operator==(const BandRecord&) const = default;
};

// A curve point with float coordinates, for anti-aliased drawing.
struct FloatPoint
{
    float x = 0.0f;
    float y = 0.0f;
};

class Equaliser
{
public:
    Equaliser();
    virtual ~Equaliser();
    Equaliser(const Equaliser&) = delete;
    Equaliser& operator=(const Equaliser&) = delete;

    // Summed (or one band's) curve in graph pixels.
    CPoint m_ptCurve[kResponsePoints];
    // The summed curve unrounded; its x values are set by the channel that
    // draws it.
    FloatPoint m_ptfCurve[kResponsePoints];

    // Band-set builders; the owning channel calls exactly one of them.
    // Microphone: low shelf, PEQs and high shelf at g_nFreq15[0..count].
    void InitBands15(int count, int index, int lpf);
    // Music inputs: PEQs at g_nFreq15 up to band 14, then at g_nIsoFreqs.
    void InitBands15x31(int count, int index, int lpf);
    // Effect: PEQs at g_nEffectFreqs.
    void InitBands3(int count, int index, int lpf);
    // Outputs: PEQs at g_nIsoFreqs[0..count].
    void InitBands31(int count, int index, int hpfMode, int hpf, int lpf);

    // Bands 0..GetSize()-1; any other index gives nullptr.
    int GetSize() const { return int(m_bands.size()); }
    Filter* GetAt(int i) const;
    Filter* GetHPF() const;          // second to last, a high-pass
    Filter* GetLPF() const;          // last, a low-pass
    int GetBandIndex(int i) const;    // band i's band index (-1 for a bad i)

    void SetPlotRect(const CRect& rect);
    int GetPlotWidth() const { return m_nPlotWidth; }
    int GetPlotHeight() const { return m_nPlotHeight; }

    // Sum of every band's response: integer and real points.
    void CalcCurve();
    // The same sum, real points only.
    void CalcCurveFloat();
    // The same sum, integer points only.
    void CalcCurveInt();
    // Band i's own response into the integer points.
    void CalcBandCurve(int i);

    // Filter::CopyFrom band by band (both equalisers have the same band set).
    void CopyFrom(const Equaliser& other);

    // Every band in order, without a count: a reader must have built the same
    // band set. A load is all or nothing.
    bool Serialize(qx::Archive& ar);

    // Band i as a record (a zero record for a bad i).
    BandRecord GetBandData(int i) const;
    // Loads band i from a device record; values outside the device's ranges
    // are limited to them. The band ends with frequency = sent frequency and
    // change flag 0.
    void SetBandData(const BandRecord& record, int i);
    // For the change scheduler: when band i is pending, steps its sent
    // frequency and returns the record to send; otherwise nothing.
    std::optional<BandRecord> TakeChangedBand(int i);

private:
    Filter* AddBand();
    void AddEqBands(int count, int (*freqOf)(int));
    void AddCrossovers(int index, int hpf, int lpf);
    double SumAt(int i) const;

    std::vector<std::unique_ptr<Filter>> m_bands;
    int m_nPlotHeight = 0;
    int m_nPlotWidth = 0;
    int m_nReserved = 0; // kept with the layout of the stored equaliser; unused
};
