#pragma once
// The constant tables every curve and value step rests on (the device's
// frequency and bandwidth steps, the fixed band frequencies of the editors)
// and the conversions between a curve area's pixels, levels, frequencies and
// table indices. A curve area is w x h pixels: three decades 20..20000 Hz over
// w / 3 pixels each, +12 dB at the top to -12 dB at the bottom.
//
// Pure: any thread.
#include <array>

constexpr int kFreqTableSize = 241;
constexpr int kQTableSize = 296;
// Curve frequencies, 19.7 .. 20000 Hz in 1/24-octave steps.
extern const std::array<double, kFreqTableSize> g_dFreqTable;
// Q of bandwidth step i (0.05 + 0.01 i octaves), three decimals.
extern const std::array<double, kQTableSize> g_dQTable;

inline constexpr int g_nIsoFreqs[31] = {20,   25,   32,   40,   50,   63,    80,    100,
                                        125,  160,  200,  250,  315,  400,   500,   630,
                                        800,  1000, 1250, 1600, 2000, 2500,  3150,  4000,
                                        5000, 6300, 8000, 10000, 12500, 16000, 20000};
inline constexpr int g_nFreq15[15] = {20,   32,   53,   87,   143,  235,   386,  632,
                                      1035, 1696, 2778, 4551, 7455, 12210, 20000};
inline constexpr int g_nEffectFreqs[3] = {100, 1000, 10000};

// The plot's margins: where a curve's x = 0 and its 0 dB line's y = 0 lie.
constexpr int kPlotMarginLeft = 40;
constexpr int kPlotMarginTop = 10;

// trunc(v) as an int, limited to the int range (a huge plot size); NaN gives 0.
int TruncToInt(double v);
int DbToY(double dB, int h);
double DbToYf(double dB, int h);
double YToDb(int y, int h);
int FreqToX(double hz, int w);
double FreqToXf(double hz, int w);
int XToFreq(int x, int w);
int FreqToIndex(double hz);
int QToIndex(double q);
double QTableValue(int index); // g_dQTable[index], index 1..294
