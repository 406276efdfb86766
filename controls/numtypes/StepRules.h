#pragma once
// The step rules of the numeric spin and the step button, free of any widget:
// how one step moves an edit's position for the display types whose steps are
// not plain whole positions, and the zones of the step button.
#include <optional>

namespace qx::numtypes {

// The display types that step through the frequency table.
constexpr bool IsFrequencyType(int type) { return type == 4 || type == 8 || type == 9; }

// Compressor ratio (type 40): single steps up to ratio 2.0 (position 11),
// steps of five above it. The caller limits the result to its range.
int RatioStep(int position, int delta);

// The frequency-table step of the frequency types. `old` is the edit's
// position before the step, `stepped` the spin's limited old + delta. Up
// moves to the table entry after the one nearest to `stepped`, down to the
// entry before it (whole hertz), within min..max. Nothing when the two are
// equal.
std::optional<int> FreqTableStep(int old, int stepped, int min, int max);

// The step of a delay spin by the edit's display type: milliseconds move one
// delay step (to `stepped`); centimetres and inches move from `position` to
// the next delay step whose whole shown distance differs. Nothing for any
// other display type.
std::optional<int> DelayStep(int displayType, int position, int delta, int stepped);

// The step button's zones over a client area from left to right: the minus
// zone is left..minusEnd, the middle zone minusEnd..plusStart, the plus zone
// plusStart..right, each a fifth-and-a-half of the width at the ends.
struct ButtonZones {
    int minusEnd = 0;
    int plusStart = 0;
};
ButtonZones StepButtonZones(int left, int right);

} // namespace qx::numtypes
