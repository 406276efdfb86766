#pragma once
// Shared bits of the model tests.
#include "harness/QxTest.h"
#include "model/PresetStore.h"
#include "model/SharedGlobals.h"
#include "model/state/ModelState.h"

#include <iterator>
#include <limits>
#include <vector>

inline constexpr double kInf = std::numeric_limits<double>::infinity();
inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Bytes from..to (inclusive) of the current preset's image.
inline std::vector<int> Img(int from, int to)
{
    return std::vector<int>(g_CurPresetImage.bytes + from, g_CurPresetImage.bytes + to + 1);
}

// The elements of a byte block or array as ints, for readable comparisons.
template <typename Range>
std::vector<int> Bytes(const Range& range)
{
    return std::vector<int>(std::begin(range), std::end(range));
}
