/*
 * Turns one filter's settings into a curve in dB. CalcFilterResponse picks a shape function by
 * type; that function converts the frequency to an angle at 96 kHz, fills Sections with
 * coefficients and hands them to Cascade, which adds their dB at each plot frequency. Crossovers
 * first ask CrossoverRow for a table row, and -1 ends in a flat curve. LimitResponse runs last,
 * because the shape functions themselves can return infinities or NaN.
 */
#include "model/FilterResponse.h"

#include "model/CurveTables.h"

#include <algorithm>
#include <cmath>

namespace {

// Angle per hertz of the filter's own frequency, and of the plot frequencies.
constexpr double kOmegaPerHz = 6.544985e-05;
constexpr double kPlotTwoPi = 6.2831852;
constexpr double kSampleRate = 96000.0;
constexpr double kMinA0 = 1e-10;

// A row is the filter order less 2, so rows 0 to 6 hold orders 2 to 8. Row 3, order 5, is one
// first-order section and two second-order ones.
constexpr int kRows = 7;
constexpr int kSections = 4;
using CoefRow = std::array<double, kSections>;

// 1/(2Q) of each second-order section; in rows 1, 3 and 5 the first value
// belongs to a first-order section. 0 marks an empty section.
constexpr CoefRow kLinkwitzRiley[kRows] = {
    {1.0, 0, 0, 0},
    {1.0, 0.70422535211, 0, 0},
    {0.70422535211, 0.70422535211, 0, 0},
    {1.0, 0.62, 0.62, 0},
    {1.0, 0.5, 0.5, 0},
    {1.0, 0.453134315, 0.92592592593, 0.453134315},
    {0.92592592593, 0.373134315, 0.92592592593, 0.373134315},
};
constexpr CoefRow kButterworthHighPass[kRows] = {
    {0.70422535, 0, 0, 0},
    {1.0, 0.5, 0, 0},
    {0.92592593, 0.38167939, 0, 0},
    {1.0, 0.8064616129, 0.3086417953, 0},
    {0.96153846, 0.70422535211, 0.2590673575, 0},
    {1.0, 0.90909090909, 0.625, 0.2222222222},
    {0.98039126, 0.83333333, 0.55555556, 0.1953125},
};
constexpr CoefRow kButterworthLowPass[kRows] = {
    kButterworthHighPass[0], kButterworthHighPass[1], kButterworthHighPass[2],
    kButterworthHighPass[3], kButterworthHighPass[4], kButterworthHighPass[5],
    {0.98039216, 0.83333333, 0.55555556, 0.1953125},
};
constexpr CoefRow kBesselHighPass[kRows] = {
    {0.70422535, 0, 0, 0},
    {0.756, 0.72463768, 0, 0},
    {0.96153846, 0.61728395, 0, 0},
    {0.6656, 0.8928571428, 0.54347826, 0},
    {0.980392156, 0.819672131, 0.490196, 0},
    {0.5937, 0.943396226415, 0.757575757576, 0.4424778761},
    {0.98039216, 0.89285714, 0.70422535, 0.40650406},
};
// HighPassResponse divides the set frequency by this before computing the angle: in row 0, 1000 Hz
// becomes about 788 Hz.
constexpr double kBesselHighPassDivisor[kRows] = {
    1.2683112435, 1.2854981442, 1.5006420029, 1.3854981442,
    1.5554981442, 1.5554981442, 1.679120141,
};

// Bessel low-pass: analog prototype sections 1 / (Q s^2 + P s + 1), the
// cut-off first divided by the row's divisor. P = 0 marks an empty section.
struct AnalogSection
{
    double p, q;
};
struct BesselLowPassRow
{
    double divisor;
    AnalogSection sections[kSections];
};
constexpr BesselLowPassRow kBesselLowPass[kRows] = {
    {1.3616541287, {{1.0, 0.3333333333}, {0, 0}, {0, 0}, {0, 0}}},
    {1.75567236868, {{0.5693712514, 0.154812441}, {0.430628846, 0}, {0, 0}, {0, 0}}},
    {2.1139176749, {{0.369, 0.087858766}, {0.6278294896, 0.109408}, {0, 0}, {0, 0}}},
    {1.0, {{0.6656, 0}, {1.1402, 0.4128}, {0.6216, 0.3245}, {0, 0}}},
    {1.0, {{1.2217, 0.3887}, {0.9686, 0.3505}, {0.5131, 0.2756}, {0, 0}}},
    {1.0, {{0.5937, 0}, {1.0944, 0.3395}, {0.8304, 0.3011}, {0.4332, 0.2381}}},
    {3.17961723751,
     {{0.117235677, 0.02064747}, {0.226516664, 0.0259273886},
      {0.3067559, 0.0294683265}, {0.3494916166, 0.031272257}}},
};

// Slope code -> row, slope set 0, Bessel.
constexpr int kBesselHighPassRow[7] = {0, 1, 2, 5, 6, 3, 4};
constexpr int kBesselLowPassRow[7] = {0, 1, 2, 6, 5, 3, 4};

// H(z) = (b0 + b1 z^-1 + b2 z^-2) / (a0 + a1 z^-1 + a2 z^-2)
struct Section
{
    double a0 = 1, a1 = 0, a2 = 0, b0 = 1, b1 = 0, b2 = 0;
};

// Cosine and sine of every plot frequency, computed once.
struct PlotAngles
{
    double c[kResponsePoints];
    double s[kResponsePoints];
};

// The table is filled on the first call and kept, so g_dFreqTable must hold its final values by
// then.
const PlotAngles& Angles()
{
    static const PlotAngles angles = [] {
        PlotAngles a{};
        for (int i = 0; i < kResponsePoints; ++i) {
            const double w = g_dFreqTable[i] * kPlotTwoPi / kSampleRate;
            a.c[i] = std::cos(w);
            a.s[i] = std::sin(w);
        }
        return a;
    }();
    return angles;
}

// Evaluates H at z = c + js. Numerator and denominator are both multiplied by z, which keeps the
// magnitude and leaves terms in z, 1 and 1/z, so the double angle is not needed. Squared
// magnitudes go straight into 10 log10, without a square root.
double SectionDb(const Section& q, double c, double s)
{
    const double a1 = q.a1 / q.a0, a2 = q.a2 / q.a0;
    const double b0 = q.b0 / q.a0, b1 = q.b1 / q.a0, b2 = q.b2 / q.a0;
    const double denRe = c + a1 + c * a2, denIm = s - s * a2;
    const double numRe = c * b0 + b1 + c * b2, numIm = s * b0 - s * b2;
    return 10.0 * std::log10((numRe * numRe + numIm * numIm) / (denRe * denRe + denIm * denIm));
}

// Sum of the sections' dB at every plot frequency.
FilterResponse Cascade(const Section* sections, int count)
{
    const PlotAngles& a = Angles();
    FilterResponse out{};
    for (int i = 0; i < kResponsePoints; ++i) {
        double sum = 0.0;
        for (int k = 0; k < count; ++k)
            sum += SectionDb(sections[k], a.c[i], a.s[i]);
        out[i] = sum;
    }
    return out;
}

// SectionDb divides by a0, so an exact zero is replaced by a tiny value.
double NonZero(double a0)
{
    return a0 == 0.0 ? kMinA0 : a0;
}

// Does no range check: row must be a CrossoverRow result of 0 or more.
const CoefRow& SectionTable(int type, int filterClass, int row)
{
    if (filterClass == 1)
        return kBesselHighPass[row]; // the Bessel low-pass has its own table
    if (filterClass == 2)
        return type == 3 ? kButterworthHighPass[row] : kButterworthLowPass[row];
    return kLinkwitzRiley[row];
}

bool IsFirstOrderRow(int row)
{
    return row == 1 || row == 3 || row == 5;
}

} // namespace

// Callers must test for -1 before indexing a table. In slope set 1, code 0 is row 0 and code 1 is
// row 2 (orders 2 and 4) for each class. In set 0 the code is the row itself, except for Bessel,
// where a map is read: code 5 gives row 3.
int CrossoverRow(int type, int filterClass, int slope, int slopeSet)
{
    if ((type != 3 && type != 4) || filterClass < 0 || filterClass > 2)
        return -1;
    if (slopeSet == 1)
        return slope == 0 ? 0 : slope == 1 ? 2 : -1;
    if (slopeSet != 0 || slope < 0 || slope > 6)
        return -1;
    if (filterClass != 1)
        return slope;
    return type == 3 ? kBesselHighPassRow[slope] : kBesselLowPassRow[slope];
}

FilterResponse PeqResponse(const FilterShape& shape)
{
    // The centre is snapped to a plot frequency, so the peak falls on a computed point and the
    // curve shows the full gain there.
    const double f0 = g_dFreqTable[FreqToIndex(shape.freq)];
    const double w0 = f0 * kOmegaPerHz;
    // A is the square root of the linear peak gain, since the gain at the centre works out as
    // (alpha * A) / (alpha / A) = A^2. For 6 dB, A is about 1.41 and A^2 about 2.
    const double A = std::pow(10.0, shape.gain / 40.0);
    const double alpha = std::sin(w0) * std::sinh(0.34657359 * shape.bandwidth * w0 / std::sin(w0));
    const double co = std::cos(w0);
    const Section q{1 + alpha / A, -2 * co, 1 - alpha / A, 1 + alpha * A, -2 * co, 1 - alpha * A};
    return Cascade(&q, 1);
}

FilterResponse ShelfResponse(const FilterShape& shape)
{
    if ((shape.type != 1 && shape.type != 2) || shape.slope < 0 || shape.slope > 1)
        return FilterResponse{};
    const bool low = shape.type == 1;
    const double S = shape.slope == 0 ? 0.5 : 1.3;
    // The shelf formula's corner is the middle of its slope. The factor shifts it so that the set
    // frequency lies nearer the plateau: with slope 0, a low shelf at 100 Hz is computed at 200 Hz
    // and a high shelf at 1000 Hz at about 455 Hz.
    const double factor = low ? (shape.slope == 0 ? 2.0 : 1.2727272727)
                              : (shape.slope == 0 ? 0.4545454546 : 0.76923076923);
    const double w0 = shape.freq * kOmegaPerHz * factor;
    const double A = std::pow(10.0, shape.gain / 40.0);
    const double alpha = std::sin(w0) / 2 * std::sqrt((A + 1 / A) * (1 / S - 1) + 2);
    const double beta = 2 * std::sqrt(A) * alpha;
    const double co = std::cos(w0);
    Section q;
    if (low) {
        q = {(A + 1) + (A - 1) * co + beta, -2 * ((A - 1) + (A + 1) * co),
             (A + 1) + (A - 1) * co - beta, A * ((A + 1) - (A - 1) * co + beta),
             2 * A * ((A - 1) - (A + 1) * co), A * ((A + 1) - (A - 1) * co - beta)};
    } else {
        // The low shelf with co negated and the signs of a1 and b1 reversed, which mirrors it in
        // frequency.
        q = {(A + 1) - (A - 1) * co + beta, 2 * ((A - 1) - (A + 1) * co),
             (A + 1) - (A - 1) * co - beta, A * ((A + 1) + (A - 1) * co + beta),
             -2 * A * ((A - 1) + (A + 1) * co), A * ((A + 1) + (A - 1) * co - beta)};
    }
    return Cascade(&q, 1);
}

FilterResponse HighPassResponse(const FilterShape& shape)
{
    const int row = CrossoverRow(3, shape.filterClass, shape.slope, shape.slopeSet);
    if (row < 0)
        return FilterResponse{};
    double f0 = shape.freq;
    if (shape.filterClass == 1)
        f0 /= kBesselHighPassDivisor[row];
    const double w0 = f0 * kOmegaPerHz;
    const double co = std::cos(w0), si = std::sin(w0), T = std::tan(w0 / 2);
    const CoefRow& coef = SectionTable(3, shape.filterClass, row);

    Section sections[kSections];
    int count = 0;
    for (int k = 0; k < kSections; ++k) {
        const double c = coef[k];
        if (c == 0)
            continue;
        // For a first-order section c scales the corner instead of setting the damping: this is s
        // / (s + c) after the bilinear transform. Later sections of the same row are second order,
        // hence the test on k.
        if (k == 0 && IsFirstOrderRow(row)) {
            sections[count++] = {NonZero(c * T + 1), c * T - 1, 0, 1, -1, 0};
            continue;
        }
        // c is 1/(2Q), and a section's gain at the cut-off equals Q: 0.704 gives Q = 0.71, about
        // -3 dB, so the two sections of Linkwitz-Riley row 2 give about -6 dB.
        const double alpha = si * c, b0 = (1 + co) * 0.5;
        sections[count++] = {NonZero(1 + alpha), -2 * co, 1 - alpha, b0, -2 * b0, b0};
    }
    return Cascade(sections, count);
}

FilterResponse LowPassResponse(const FilterShape& shape)
{
    const int row = CrossoverRow(4, shape.filterClass, shape.slope, shape.slopeSet);
    if (row < 0)
        return FilterResponse{};
    Section sections[kSections];
    int count = 0;
    if (shape.filterClass == 1) {
        const BesselLowPassRow& r = kBesselLowPass[row];
        const double w0 = shape.freq / r.divisor * kOmegaPerHz;
        const double T = std::tan(w0 / 2), T2 = T * T;
        for (const AnalogSection& a : r.sections) {
            if (a.p == 0)
                continue;
            // Bilinear transform with s = (1 - z^-1) / (T (1 + z^-1)). When q is 0, numerator and
            // denominator share a factor 1 + z^-1, so the section acts as first order without a
            // branch of its own.
            sections[count++] = {a.p * T + T2 + a.q, 2 * T2 - 2 * a.q, T2 - a.p * T + a.q,
                                 T2, 2 * T2, T2};
        }
        return Cascade(sections, count);
    }
    const double w0 = shape.freq * kOmegaPerHz;
    const double co = std::cos(w0), si = std::sin(w0), T = std::tan(w0 / 2);
    const CoefRow& coef = SectionTable(4, shape.filterClass, row);
    for (int k = 0; k < kSections; ++k) {
        const double c = coef[k];
        if (c == 0)
            continue;
        if (k == 0 && IsFirstOrderRow(row)) {
            // 1 / (1 + c s) after the bilinear transform; the gain at 0 Hz is 2T / 2T = 1 whatever
            // c is.
            sections[count++] = {NonZero(T + c), T - c, 0, T, T, 0};
            continue;
        }
        const double alpha = si * c, b0 = (1 - co) * 0.5;
        sections[count++] = {NonZero(1 + alpha), -2 * co, 1 - alpha, b0, 2 * b0, b0};
    }
    return Cascade(sections, count);
}

void LimitResponse(FilterResponse& values)
{
    // NaN is tested first because it fails the comparisons in std::clamp and would pass through.
    // Minus infinity, from a zero numerator, is clamped to -1000.
    for (double& v : values)
        v = std::isnan(v) ? -kResponseLimitDb : std::clamp(v, -kResponseLimitDb, kResponseLimitDb);
}

void CalcFilterResponse(const FilterShape& shape, FilterResponse& out)
{
    switch (shape.type) {
    case 0:
        out = shape.bypassed ? FilterResponse{} : PeqResponse(shape);
        break;
    case 1:
    case 2:
        out = shape.bypassed ? FilterResponse{} : ShelfResponse(shape);
        break;
    case 3:
        // 20 Hz and slope code 7 each switch the high-pass off; 21 Hz already filters. Crossovers
        // do not look at bypassed.
        out = (shape.freq != 20 && shape.slope != 7) ? HighPassResponse(shape) : FilterResponse{};
        break;
    case 4:
        out = (shape.freq != 20000 && shape.slope != 7) ? LowPassResponse(shape) : FilterResponse{};
        break;
    default:
        break;
    }
    LimitResponse(out);
}
