#pragma once
// The steps of two values whose shown form is not their stored one: the
// compressor ratio, and the output delay (stored in samples at 48 kHz, shown
// in milliseconds, centimetres or inches).
//
// Pure: any thread.
#include <QString>

inline constexpr double g_dDelayStepMs = 1.0 / 48.0; // one sample at 48 kHz

constexpr int kMaxDelayIndex = 960; // 20 ms

// Compressor-ratio step (ratio (i + 9) / 10) snapped to a .0 or .5 ratio
// above 2.0, at most 191.
int SnapRatioIndex(int i);
int SnapRatioIndex2(int i);

// Delay index 0..960 moved by `step` (+1 or -1) until its distance shown in
// whole centimetres / inches changes.
int DelayToCm(int index, int step);
int DelayToInch(int index, int step);
// The distance of a delay index as shown, in whole centimetres / inches.
int DelayShownCm(int index);
int DelayShownInch(int index);
// "%0.3fms" below 10 ms, "%0.1fms" from 10 ms.
QString FormatDelayMs(int index);
// A delay index in milliseconds: index / 48, and exactly 20 at index 960.
double DelayIndexToMs(int index);
// x (not negative) rounded half-up to n decimals, as the delay texts show it.
double RoundDecimals(double x, int n);
