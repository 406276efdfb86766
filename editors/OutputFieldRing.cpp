/*
 * Works out where the keyboard walk goes from a given field: the id is matched against the field
 * rows, and the Step returned names the field to focus and what to mark. No position is stored, so
 * the caller passes the id it comes from. An id that no rule matches gives a default Step, whose
 * focus 0 means no move.
 */
#include "editors/OutputFieldRing.h"

namespace OutputFieldRing {

namespace {

constexpr int kLast = kBands - 1;

// The band of a field of one row, or -1.
int BandOf(int id, int first)
{
    // Both ends count: 5230 gives band 30, 5231 gives -1.
    return id >= first && id <= first + kLast ? id - first : -1;
}

Step Band(int first, int i)
{
    return {first + i, i, false};
}

} // namespace

Step Next(int id, bool graphic)
{
    if (const int i = BandOf(id, kGain); i >= 0)
        return i < kLast ? Band(kGain, i + 1) : Step{kHighPass, kMarkHighPass};
    if (id == kHighPass)
        return {kLowPass, kMarkLowPass};
    if (id == kLowPass)
        return {graphic ? kGain : kFreq, 0, true};
    if (id == kBeforeGain)
        return Band(kGain, 0);
    // The frequency and Q rows are tested below this, so in graphic mode their ids move nothing.
    if (graphic)
        return {};
    if (id == kBeforeFreq)
        return {kFreq, kMarkNone};
    if (const int i = BandOf(id, kFreq); i >= 0)
        return i < kLast ? Band(kFreq, i + 1) : Band(kQ, 0);
    if (const int i = BandOf(id, kQ); i >= 0)
        return i < kLast ? Band(kQ, i + 1) : Band(kGain, 0);
    return {};
}

Step Prev(int id, bool graphic)
{
    if (const int i = BandOf(id, kGain); i >= 0) {
        if (i > 0)
            return Band(kGain, i - 1);
        return graphic ? Step{kLowPass, kMarkLowPass} : Band(kQ, kLast);
    }
    if (id == kLowPass)
        return {kHighPass, kMarkHighPass};
    if (id == kHighPass)
        return {kGain + kLast, kLast, true};
    if (graphic)
        return {};
    if (const int i = BandOf(id, kFreq); i >= 0)
        return i > 0 ? Band(kFreq, i - 1) : Step{kLowPass, kMarkLowPass};
    if (const int i = BandOf(id, kQ); i >= 0)
        return i > 0 ? Band(kQ, i - 1) : Band(kFreq, kLast);
    return {};
}

Step Enter(int id)
{
    if (const int i = BandOf(id, kFreq); i >= 0)
        return Band(kQ, i);
    if (const int i = BandOf(id, kQ); i >= 0)
        return Band(kGain, i);
    // Gain 4 (5004) leads to frequency 5 (5205); gain 30 falls through to Next, which gives the
    // high-pass edit.
    if (const int i = BandOf(id, kGain); i >= 0 && i < kLast)
        return Band(kFreq, i + 1);
    return Next(id, false);
}

} // namespace OutputFieldRing
