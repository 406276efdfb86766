/*
 * Owns an ordered list of filters and converts them to band records, archive fields and a summed
 * curve. An InitBands call builds the list: ordinary bands first, then the high-pass and the
 * low-pass, which are later found by counting from the end. Each filter holds its own response,
 * and the curve functions add these up, so SetPlotRect has to supply the plot size and x positions
 * first. Device records come in through SetBandData, which limits them, and go out through
 * GetBandData.
 */
#include "model/Equaliser.h"

#include "model/CurveTables.h"
#include "model/ModelLock.h"
#include "platform/Archive.h"

#include <QtGlobal>
#include <algorithm>
#include <iterator>

namespace {

constexpr int kGainOffset = 400;    // record gain = gain code + 400
constexpr int kBypassedGain = 600;  // 0 dB

// Low byte first, whatever the host's byte order: 0x58, 0x02 gives 0x0258 = 600. The final cast
// brings back the sign, so 0xFF, 0xFF gives -1.
std::int16_t Le16(const BYTE* p)
{
    return std::int16_t(WORD(p[0] | (p[1] << 8)));
}

// Goes through the unsigned type so that the shift works on the plain bit pattern of a negative
// value too.
void PutLe16(BYTE* p, std::int16_t v)
{
    const WORD u = WORD(v);
    p[0] = BYTE(u & 0xFF);
    p[1] = BYTE(u >> 8);
}

} // namespace

// ---------------------------------------------------------------------------
// BandRecord

void BandRecord::ToBytes(BYTE* out) const
{
    // The caller's buffer must have room for kSize bytes; three 16-bit values fill bytes 0..5, and
    // the slope and type follow.
    PutLe16(out, freq);
    PutLe16(out + 2, gain);
    PutLe16(out + 4, bandwidth);
    out[6] = slope;
    out[7] = type;
}

std::array<BYTE, BandRecord::kSize> BandRecord::ToBytes() const
{
    std::array<BYTE, kSize> bytes{};
    ToBytes(bytes.data());
    return bytes;
}

// Mirrors ToBytes and accepts any values; the limits are applied in SetBandData.
BandRecord BandRecord::FromBytes(const BYTE* in)
{
    BandRecord r;
    r.freq = Le16(in);
    r.gain = Le16(in + 2);
    r.bandwidth = Le16(in + 4);
    r.slope = in[6];
    r.type = in[7];
    return r;
}

// ---------------------------------------------------------------------------
// Construction and band sets

Equaliser::Equaliser() = default;
Equaliser::~Equaliser() = default;

// The filter lives on the heap, so the returned pointer survives later growth of the vector and
// ends only when the list is cleared.
Filter* Equaliser::AddBand()
{
    m_bands.push_back(std::make_unique<Filter>());
    return m_bands.back().get();
}

// The loop includes count, so count is the last index: 2 makes three bands. Clearing first
// destroys the earlier filters, crossovers included, so pointers to them become invalid and
// AddCrossovers has to run afterwards.
void Equaliser::AddEqBands(int count, int (*freqOf)(int))
{
    m_bands.clear();
    for (int i = 0; i <= count; ++i) {
        Filter* band = AddBand();
        band->SetBandIndex(i);
        band->SetFreq(freqOf(i), 1);
    }
}

// The high-pass and the low-pass; the callers add what differs per channel.
void Equaliser::AddCrossovers(int index, int hpf, int lpf)
{
    // High-pass before low-pass is the order GetHPF and GetLPF rely on. Both share one band index.
    const int types[2] = {Filter::kHighPass, Filter::kLowPass};
    const int freqs[2] = {hpf, lpf};
    for (int k = 0; k < 2; ++k) {
        Filter* band = AddBand();
        band->SetEqBand(0);
        band->SetBandIndex(index);
        band->SetType(types[k]);
        band->SetFreq(freqs[k], 0);
    }
}

void Equaliser::InitBands15(int count, int index, int lpf)
{
    // Limited to the last table index and not the table size, because AddEqBands also reads entry
    // count.
    count = std::clamp(count, 0, int(std::size(g_nFreq15)) - 1);
    AddEqBands(count, [](int i) { return g_nFreq15[i]; });
    // The outermost bands become shelves. With count 0 both passes reach band 0, which stays a low
    // shelf.
    for (int i : {0, count}) {
        Filter* band = GetAt(i);
        band->SetType(i == 0 ? Filter::kLowShelf : Filter::kHighShelf);
        band->SetSlope(0, 1);
    }
    AddCrossovers(index, 20, lpf);
    for (Filter* band : {GetHPF(), GetLPF()}) {
        band->SetSlopeSet(1);
        band->SetSlope(0, 1);
        band->SetFilterClass(Filter::kButterworth, 1);
    }
}

void Equaliser::InitBands15x31(int count, int index, int lpf)
{
    count = std::clamp(count, 0, int(std::size(g_nIsoFreqs)) - 1);
    // The low indexes use the 15-band table; past its end the frequency comes from the longer
    // table at the same index, not from that table's start.
    AddEqBands(count, [](int i) { return i < int(std::size(g_nFreq15)) ? g_nFreq15[i] : g_nIsoFreqs[i]; });
    AddCrossovers(index, 20, lpf);
    for (Filter* band : {GetHPF(), GetLPF()}) {
        band->SetSlopeSet(1);
        band->SetSlope(0, 1);
        band->SetFilterClass(Filter::kButterworth, 1);
    }
}

void Equaliser::InitBands3(int count, int index, int lpf)
{
    count = std::clamp(count, 0, int(std::size(g_nEffectFreqs)) - 1);
    AddEqBands(count, [](int i) { return g_nEffectFreqs[i]; });
    AddCrossovers(index, 20, lpf);
    for (Filter* band : {GetHPF(), GetLPF()}) {
        band->SetSlopeSet(1);
        band->SetDragMode(8);
        band->SetFilterClass(Filter::kButterworth, 1);
    }
}

// The one set whose high-pass start frequency is chosen by the caller; the others start it at 20.
void Equaliser::InitBands31(int count, int index, int hpfMode, int hpf, int lpf)
{
    count = std::clamp(count, 0, int(std::size(g_nIsoFreqs)) - 1);
    AddEqBands(count, [](int i) { return g_nIsoFreqs[i]; });
    AddCrossovers(index, hpf, lpf);
    GetHPF()->SetDragMode(hpfMode);
    GetLPF()->SetDragMode(12);
}

// ---------------------------------------------------------------------------
// Band access

Filter* Equaliser::GetAt(int i) const
{
    Q_ASSERT(i >= 0 && i < GetSize());
    // Repeats the assert's test because asserts can be compiled out; callers then get null and not
    // an access past the end.
    if (i < 0 || i >= GetSize())
        return nullptr;
    return m_bands[std::size_t(i)].get();
}

Filter* Equaliser::GetHPF() const
{
    // With three bands and two crossovers the size is 5, so this is position 3 and the low-pass is
    // position 4. A list that is too short gives a negative index and thus null.
    Filter* band = GetAt(GetSize() - 2);
    Q_ASSERT(band && band->GetType() == Filter::kHighPass);
    return band;
}

Filter* Equaliser::GetLPF() const
{
    Filter* band = GetAt(GetSize() - 1);
    Q_ASSERT(band && band->GetType() == Filter::kLowPass);
    return band;
}

int Equaliser::GetBandIndex(int i) const
{
    const Filter* band = GetAt(i);
    // This is the assigned number, not the list position: in the effect's set, positions 3 and 4
    // both return 8.
    return band ? band->GetBandIndex() : -1;
}

// ---------------------------------------------------------------------------
// Curves

void Equaliser::SetPlotRect(const CRect& rect)
{
    // A rectangle with its edges reversed counts as size zero, so no negative size reaches the
    // scaling.
    m_nPlotHeight = std::max(0, rect.Height());
    m_nPlotWidth = std::max(0, rect.Width());
    // Sets the x positions and a flat line at half height; the y values stay so until a curve
    // function runs.
    for (int i = 0; i < kResponsePoints; ++i)
        m_ptCurve[i] = CPoint(FreqToX(g_dFreqTable[i], m_nPlotWidth) + kPlotMarginLeft, m_nPlotHeight / 2);
    // The layout takes every band's current shape for its response, as a
    // setter does.
    for (auto& band : m_bands)
        band->CalcResponse();
}

// Filters in series multiply their gains, so their decibel values add: +6 and -2 give +4.
double Equaliser::SumAt(int i) const
{
    double sum = 0.0;
    for (const auto& band : m_bands)
        sum += band->GetResponse()[std::size_t(i)];
    return sum;
}

void Equaliser::CalcCurve()
{
    for (int i = 0; i < kResponsePoints; ++i) {
        // Summed once and used for both the integer and the float points, so the two curves come
        // from the same value.
        const double sum = SumAt(i);
        m_ptCurve[i].y = DbToY(sum, m_nPlotHeight) + kPlotMarginTop;
        m_ptfCurve[i].y = float(DbToYf(sum, m_nPlotHeight) + kPlotMarginTop);
    }
}

void Equaliser::CalcCurveFloat()
{
    for (int i = 0; i < kResponsePoints; ++i)
        m_ptfCurve[i].y = float(DbToYf(SumAt(i), m_nPlotHeight) + kPlotMarginTop);
}

void Equaliser::CalcCurveInt()
{
    for (int i = 0; i < kResponsePoints; ++i)
        m_ptCurve[i].y = DbToY(SumAt(i), m_nPlotHeight) + kPlotMarginTop;
}

// Writes into the same points as the total curve, which is replaced until CalcCurve or
// CalcCurveInt runs again.
void Equaliser::CalcBandCurve(int i)
{
    const Filter* band = GetAt(i);
    if (!band)
        return;
    for (int k = 0; k < kResponsePoints; ++k)
        m_ptCurve[k].y = DbToY(band->GetResponse()[std::size_t(k)], m_nPlotHeight) + kPlotMarginTop;
}

// ---------------------------------------------------------------------------
// Copy and storage

void Equaliser::CopyFrom(const Equaliser& other)
{
    // Bands are paired by position, and the crossovers sit at the end. With sizes 5 and 17, the
    // high-pass at position 3 would be paired with an ordinary band.
    Q_ASSERT(other.GetSize() == GetSize());
    const int n = std::min(GetSize(), other.GetSize());
    ModelLock lock;
    for (int i = 0; i < n; ++i)
        m_bands[std::size_t(i)]->CopyFrom(*other.m_bands[std::size_t(i)]);
}

bool Equaliser::Serialize(qx::Archive& ar)
{
    if (ar.IsStoring()) {
        // No count is written, so a loading equaliser must already have been set up with the same
        // number of bands.
        for (auto& band : m_bands) {
            if (!band->Serialize(ar))
                return false;
        }
        return true;
    }
    // All bands are read into this list before one is applied, so a failed read changes nothing,
    // and the lock is not held while the archive is read.
    std::vector<Filter::StoredFields> fields(m_bands.size());
    for (auto& f : fields) {
        if (!Filter::ReadStored(ar, f))
            return false;
    }
    ModelLock lock;
    for (std::size_t i = 0; i < m_bands.size(); ++i)
        m_bands[i]->ApplyStored(fields[i]);
    return true;
}

BandRecord Equaliser::GetBandData(int i) const
{
    const Filter* band = GetAt(i);
    if (!band)
        return {};
    ModelLock lock;
    BandRecord r;
    // The send frequency, not the set one, goes into the record. Frequencies up to 20000 fit the
    // signed 16-bit field.
    r.freq = std::int16_t(band->GetSendFreq());
    // A bypassed band is reported as flat while the filter keeps its own gain code. Otherwise code
    // 150 becomes 550.
    r.gain = std::int16_t(band->IsBypassed() ? kBypassedGain : band->GetGainCode() + kGainOffset);
    r.bandwidth = std::int16_t(band->GetBandwidthCode());
    r.slope = band->GetSlopeByte();
    r.type = band->GetTypeByte();
    return r;
}

void Equaliser::SetBandData(const BandRecord& record, int i)
{
    Filter* band = GetAt(i);
    if (!band)
        return;
    // Device data is limited to the ranges the device uses; the slope and
    // type bytes are kept as they come.
    const int freq = std::clamp<int>(record.freq, 20, 20000);
    // The limits match gain codes 0..400: a record gain of 600 becomes code 200, and 900 is cut to
    // 800 and becomes 400.
    const int gain = std::clamp<int>(record.gain, 400, 800);
    const int bandwidth = std::clamp<int>(record.bandwidth, 0, Filter::kMaxBandwidthStep);
    ModelLock lock;
    band->SetGain(gain - kGainOffset);
    band->SetBandwidth(bandwidth);
    band->SetSlope(record.slope, 1);
    band->SetType(record.type);
    band->SetFreq(freq, 0);
    // Comes after SetFreq so that the step works with the frequency just loaded.
    band->StepSendFreq(0);
}

std::optional<BandRecord> Equaliser::TakeChangedBand(int i)
{
    Filter* band = GetAt(i);
    if (!band)
        return std::nullopt;
    // Covers the flag test, the step and the record, so an edit made under the lock cannot fall
    // between them. GetBandData locks again.
    ModelLock lock;
    if (!band->GetChanged())
        return std::nullopt;
    // Must precede GetBandData, which reads the send frequency; the other way round, the record
    // would carry the value from before this step.
    band->StepSendFreq(0);
    return GetBandData(i);
}
