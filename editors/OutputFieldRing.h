#pragma once
// The ring of the output page's numeric fields that the arrow keys, Tab and
// Enter walk, as pure functions of a field's control id and the EQ mode.
//
// Parametric mode: frequencies 5200..5230, Q values 4500..4530, gains
// 5000..5030, high-pass 1004, low-pass 1005, and round again. Graphic mode:
// gains, high-pass, low-pass (the frequency and Q edits are disabled there).
// A move onto a band's field marks that band; onto a crossover edit it
// selects that marker on the graph; wrapping round first clears the band
// highlight.
//
// Two ids outside the ring are the entry points of Tab from outside the
// fields: 4999 (before the first gain, graphic mode) and 5199 (before the
// first frequency, parametric mode). From 5199 the focus lands on 5200 with no
// band marked. Any other id outside the ring moves nothing.
#include "res/ResourceIds.h"

namespace OutputFieldRing {

constexpr int kFreq = IDC_BAND_FREQ, kQ = IDC_BAND_Q, kGain = IDC_BAND_GAIN;
constexpr int kHighPass = IDC_HP_FREQ, kLowPass = IDC_LP_FREQ;
constexpr int kBands = 31;
constexpr int kBeforeGain = kGain - 1, kBeforeFreq = kFreq - 1;

// What the graph marks after a move.
constexpr int kMarkNone = -1;      // nothing new
constexpr int kMarkHighPass = 31;  // the high-pass marker (ResponseGraph::Refresh (31))
constexpr int kMarkLowPass = 32;   // the low-pass marker
// 0..30: band i (MarkBand)

struct Step {
    int focus = 0;          // the field that takes the focus; 0: no move
    int mark = kMarkNone;
    bool clearFirst = false; // ClearBandHighlight before the mark
    bool operator==(const Step&) const = default;
};

Step Next(int id, bool graphic);
Step Prev(int id, bool graphic);
// Enter in parametric mode: down a band's column (frequency, Q, gain, then
// the next band's frequency); past the last gain as the right arrow.
Step Enter(int id);

} // namespace OutputFieldRing
