/*
 * Computes where one step takes a numeric edit whose steps are uneven, and where the step button's
 * zones end. FreqTableStep keeps its result within the range itself; RatioStep leaves that to its
 * caller.
 */
#include "controls/numtypes/StepRules.h"

#include "controls/numtypes/NumTypes.h"
#include "model/CurveTables.h"
#include "model/ValueSteps.h"

#include <algorithm>
#include <climits>

namespace qx::numtypes {

int RatioStep(int position, int delta)
{
    // Wide arithmetic keeps a + 5 or a - 5 from overflowing near the ends of int before the clamp.
    const long long a = position;
    long long n = a;
    if (delta >= 1)
        n = a <= 10 ? a + 1 : a + 5;
    else if (delta < 0)
        n = a >= 1 && a <= 10 ? a - 1 : a - 5;
    return int(std::clamp<long long>(n, INT_MIN, INT_MAX));
}

std::optional<int> FreqTableStep(int old, int stepped, int min, int max)
{
    if (stepped == old)
        return std::nullopt;
    if (min > max)
        std::swap(min, max);
    const int i = FreqToIndex(stepped);
    const auto entry = [](int index) { return WholePart(g_dFreqTable[std::size_t(index)]); };
    int next = 0;
    if (stepped > old)
        next = entry(std::min(i + 1, kFreqTableSize - 1));
    else
        next = i >= 2 ? entry(i - 1) : i == 1 ? entry(1) : min;
    return std::clamp(next, min, max);
}

std::optional<int> DelayStep(int displayType, int position, int delta, int stepped)
{
    switch (displayType) {
    case 0: return stepped;
    case 1: return DelayToCm(position, delta);
    case 2: return DelayToInch(position, delta);
    default: return std::nullopt;
    }
}

ButtonZones StepButtonZones(int left, int right)
{
    // A width of 110 from 0 gives w = 20, so the zones end at 20 and 90.
    const double w = (right - left) / 5.5;
    return {WholePart(left + w), WholePart(right - w)};
}

} // namespace qx::numtypes
