#include "model/ValueSteps.h"

#include "platform/Text.h"

#include <algorithm>
#include <cmath>

// ---------------------------------------------------------------------------
// Compressor ratio

int SnapRatioIndex(int i)
{
    if (i > 11 && (i - 1) % 10 != 0 && (i - 1) % 10 != 5)
        i = (i / 10) * 10 + 6;
    return std::min(i, 191);
}

int SnapRatioIndex2(int i)
{
    return SnapRatioIndex(i);
}

// ---------------------------------------------------------------------------
// Delay steps

namespace {

constexpr double kSoundSpeed = 331 + 0.6 * (75 - 50);          // m/s
constexpr double kSoundSpeedAtEnd = 331.4 + 0.6 * (75 - 50);   // m/s, inches at 20 ms
constexpr double kInchesPerMetre = 39.3696;

// A distance as "%0.0f" shows it and reads back.
int ShownWhole(double value)
{
    return static_cast<int>(std::nearbyint(value));
}

struct Walk {
    int index;     // where the walk stopped
    int shown;     // the shown value there
};

// Steps from `index` until the shown value moves by a whole unit in the
// direction of `step`. A walk that runs to or past either end stops at that
// end, so a step always moves the shown value unless it starts at the end.
Walk WalkDelay(int index, int step, int (*shown)(int))
{
    const int cur = shown(index);
    int p = std::clamp(index + step, 0, kMaxDelayIndex);
    for (;;) {
        const int s = shown(p);
        if (step > 0 ? s - cur >= 1 : s - cur <= -1)
            return {p, s};
        p += step;
        if (p >= kMaxDelayIndex)
            return {kMaxDelayIndex, shown(kMaxDelayIndex)};
        if (p < 0)
            return {0, shown(0)};
    }
}

bool AtEnd(int index, int step)
{
    return step == 0 || (step > 0 && index >= kMaxDelayIndex) || (step < 0 && index <= 0);
}

} // namespace

int DelayShownCm(int index)
{
    return ShownWhole(kSoundSpeed / 1000 * DelayIndexToMs(index) * 100);
}

int DelayShownInch(int index)
{
    const double v = index == kMaxDelayIndex ? kSoundSpeedAtEnd : kSoundSpeed;
    return ShownWhole(v / 1000 * DelayIndexToMs(index) * 3.2808 * 12);
}

int DelayToCm(int index, int step)
{
    index = std::clamp(index, 0, kMaxDelayIndex);
    if (AtEnd(index, step))
        return index;
    return WalkDelay(index, step, DelayShownCm).index;
}

int DelayToInch(int index, int step)
{
    index = std::clamp(index, 0, kMaxDelayIndex);
    if (AtEnd(index, step))
        return index;
    const Walk walk = WalkDelay(index, step, DelayShownInch);
    if (walk.index <= 0 || walk.index >= kMaxDelayIndex) // an end stays
        return walk.index;
    // Land on the index that matches the shown whole inches.
    const double ms = 1000.0 * (walk.shown / kInchesPerMetre) / kSoundSpeedAtEnd;
    if (ms >= 20.0)
        return kMaxDelayIndex;
    return std::clamp(static_cast<int>(ms / g_dDelayStepMs + 0.5), 0, kMaxDelayIndex);
}

double DelayIndexToMs(int index)
{
    return index == kMaxDelayIndex ? 20.0 : index * g_dDelayStepMs;
}

double RoundDecimals(double x, int n)
{
    double scaled = x;
    for (int i = 0; i <= n; ++i)
        scaled *= 10.0;
    if (!(scaled >= 0.0 && scaled < 1e18)) // negative, huge or NaN: nothing to round
        return x;
    const long long k = static_cast<long long>(scaled);
    const long long digit = k % 10;
    double result = double(digit < 5 ? k - digit : k - digit + 10);
    for (int i = 0; i <= n; ++i)
        result /= 10.0;
    return result;
}

QString FormatDelayMs(int index)
{
    const double ms = index <= 476 ? index * 0.021 : index - 466.0;
    return ms < 10.0 ? qx::Format("%0.3fms", ms) : qx::Format("%0.1fms", ms);
}
