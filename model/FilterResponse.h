#pragma once
// Magnitude response of one equaliser band or crossover filter, in dB at the
// 241 curve frequencies of g_dFreqTable: digital biquad sections at 96 kHz,
// peaking and shelving sections after the usual audio-EQ formulas, crossovers
// as cascades of up to four sections from fixed coefficient tables.
#include <array>

constexpr int kResponsePoints = 241;
using FilterResponse = std::array<double, kResponsePoints>;

// Every response value is kept within this many dB either way.
constexpr double kResponseLimitDb = 1000.0;

// What a band's response depends on.
struct FilterShape
{
    int type = 0;            // 0 PEQ, 1 low shelf, 2 high shelf, 3 high-pass, 4 low-pass
    int freq = 1000;         // the set frequency, Hz
    double gain = 0.0;       // dB
    double bandwidth = 1.17; // octaves
    int filterClass = 0;     // 0 Linkwitz-Riley, 1 Bessel, 2 Butterworth
    int slope = 2;           // slope code
    int slopeSet = 0;        // 0: 12..48 dB/oct and OFF; 1: 12 and 24 dB/oct only
    bool bypassed = false;   // flat or force-bypassed
};

// Whether a band of this type has a response (0..4); CalcFilterResponse
// leaves the response of any other type as it is.
constexpr bool IsResponseType(int type)
{
    return type >= 0 && type <= 4;
}

// Recomputes out for shape. A type outside 0..4 leaves out as it is. Every
// value ends finite and within +-kResponseLimitDb (a NaN becomes the lower
// limit).
void CalcFilterResponse(const FilterShape& shape, FilterResponse& out);

// The four shapes. Each gives all 241 values; a slope code, class or slope set
// for which no coefficients exist gives a flat (all-zero) response.
FilterResponse PeqResponse(const FilterShape& shape);
FilterResponse ShelfResponse(const FilterShape& shape);
FilterResponse HighPassResponse(const FilterShape& shape);
FilterResponse LowPassResponse(const FilterShape& shape);

// The coefficient row (filter order - 2) that a crossover of this type (3 or
// 4), class, slope code and slope set draws, or -1 when there is none.
int CrossoverRow(int type, int filterClass, int slope, int slopeSet);

// Keeps every value finite and within the limit.
void LimitResponse(FilterResponse& values);
