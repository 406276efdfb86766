#pragma once
// Shared bits of the model tests.
#include "harness/QxTest.h"
#include "model/SharedGlobals.h"

#include <iterator>
#include <vector>

// The elements of a byte block or array as ints, for readable comparisons.
template <typename Range>
std::vector<int> Bytes(const Range& range)
{
    return std::vector<int>(std::begin(range), std::end(range));
}
