/*
 * Builds the frequency and Q tables once at static initialisation and converts between pixels,
 * levels, frequencies and table indices. The index searches depend on the tables' order:
 * frequencies ascend, Q values descend. Pixel positions exclude the plot margins, which callers
 * add. NaN, infinities and empty plot sizes are caught before they reach an integer cast or a
 * division.
 */
#include "model/CurveTables.h"

#include <QtGlobal>
#include <algorithm>
#include <cmath>
#include <climits>
#include <limits>

// ---------------------------------------------------------------------------
// Tables

namespace {

std::array<double, kFreqTableSize> MakeFreqTable()
{
    std::array<double, kFreqTableSize> table{};
    for (int i = 0; i < kFreqTableSize; ++i) {
        // Index 136 is 1000 Hz and 24 steps make an octave, so index 160 is 2000 Hz.
        const double f = 1000.0 * std::pow(2.0, (i - 136) / 24.0);
        table[i] = f < 100.0 ? std::round(f * 10.0) / 10.0 : std::round(f);
    }
    // Entries the device uses in place of the computed ones.
    constexpr struct {
        int index;
        double hz;
    } kOverrides[] = {{16, 31.3},   {72, 158},    {76, 179},    {99, 344},   {105, 409},
                      {137, 1030},  {138, 1060},  {139, 1090},  {140, 1123}, {142, 1190},
                      {182, 3776},  {192, 5000},  {217, 10374}, {222, 11987}, {240, 20000}};
    // Index 240 would compute to 20159 and becomes 20000. Replacements must keep the table
    // ascending for FreqToIndex.
    for (const auto& o : kOverrides)
        table[o.index] = o.hz;
    return table;
}

std::array<double, kQTableSize> MakeQTable()
{
    std::array<double, kQTableSize> table{};
    for (int i = 0; i < kQTableSize; ++i) {
        // p is 2 to the bandwidth in octaves: i = 95 is one octave, giving sqrt(2) / 1 = 1.414.
        const double p = std::pow(2.0, 0.05 + 0.01 * i);
        table[i] = std::round(std::sqrt(p) / (p - 1.0) * 1000.0) / 1000.0;
    }
    return table;
}

} // namespace

const std::array<double, kFreqTableSize> g_dFreqTable = MakeFreqTable();
const std::array<double, kQTableSize> g_dQTable = MakeQTable();

// ---------------------------------------------------------------------------
// Curve conversions

namespace {

// Levels beyond this are drawn at it: keeps -inf (a response of 0) and NaN
// finite while leaving every real curve value as it is.
constexpr double kDbLimit = 1000.0;
// Frequencies above this are taken as it (keeps +inf finite).
constexpr double kMaxHz = 1e9;

double LimitDb(double dB)
{
    // NaN is tested first because clamp would pass it through.
    return std::isnan(dB) ? 0.0 : std::clamp(dB, -kDbLimit, kDbLimit);
}

// log10(hz / 20) * (w div 3); a frequency at or below 0 (or NaN) gives the
// left edge.
double FreqPos(double hz, int w)
{
    // Written as a negation so that NaN is caught as well.
    if (!(hz > 0.0))
        return 0.0;
    return std::log10(std::min(hz, kMaxHz) / 20.0) * (w / 3);
}

} // namespace

double DbToYf(double dB, int h)
{
    return h / 24.0 * (12.0 - LimitDb(dB));
}

int TruncToInt(double v)
{
    if (std::isnan(v))
        return 0;
    // Clamped before the cast, since converting an out-of-range double to int is undefined.
    return static_cast<int>(std::clamp(std::trunc(v), double(INT_MIN), double(INT_MAX)));
}

int DbToY(double dB, int h)
{
    // Adding 0.5 before truncating rounds a y of 0 or more to the nearest pixel.
    return TruncToInt(DbToYf(dB, h) + 0.5);
}

double YToDb(int y, int h)
{
    return h == 0 ? 0.0 : 12.0 - 24.0 * y / h;
}

double FreqToXf(double hz, int w)
{
    return FreqPos(hz, w);
}

int FreqToX(double hz, int w)
{
    return TruncToInt(FreqPos(hz, w));
}

int XToFreq(int x, int w)
{
    const int decade = w / 3;
    if (decade <= 0)
        return 20;
    // At width 600 a decade is 200 pixels, so x = 200 gives 200 Hz. The clamp below also bounds an
    // overflowing power.
    const double hz = 20.0 * std::pow(10.0, double(x) / decade);
    return static_cast<int>(std::lround(std::clamp(hz, 20.0, 20000.0)));
}

int FreqToIndex(double hz)
{
    for (int i = 0; i < kFreqTableSize; ++i) {
        if (g_dFreqTable[i] >= hz) {
            if (i == 0)
                return 0;
            const double d1 = hz - g_dFreqTable[i - 1];
            const double d2 = g_dFreqTable[i] - hz;
            // A tie goes to the higher index: 1015 Hz lies midway between 1000 and 1030 and gives
            // 137.
            return d1 >= d2 ? i : i - 1;
        }
    }
    return kFreqTableSize - 1;
}

// Takes the first entry not above q, not the nearest: 1.42 lies between 1.429 and 1.414 and gives
// 95, the index of 1.414.
int QToIndex(double q)
{
    for (int i = 0; i < kQTableSize - 1; ++i) {
        if (g_dQTable[i] <= q)
            return i;
    }
    return kQTableSize - 1;
}

double QTableValue(int index)
{
    Q_ASSERT(index >= 1 && index <= kQTableSize - 2);
    // The clamp still bounds the index in builds where Q_ASSERT does nothing.
    return g_dQTable[std::clamp(index, 0, kQTableSize - 1)];
}
