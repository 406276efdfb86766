#pragma once
// Where the response graph puts a band's handles, and what a drag of them
// sets: pure functions of the band's values and the plot rectangle, in graph
// pixels. The graph lays a band out whenever it draws or hit-tests it, so the
// model's setters never need this geometry; a drag takes the new values from
// here and writes them through the band's own setters.
//
// The plot is the graph's plot rectangle (its left and top are the curve
// area's offset in the window, 40 and 10 on the output page).
#include "model/Filter.h"
#include "model/FilterResponse.h"
#include "platform/Geometry.h"

#include <array>
#include <optional>

namespace qx::graph {

constexpr int kHandleSize = 16;
constexpr int kWidthHandleSize = 8;
constexpr int kAreaPoints = kResponsePoints + 2;

// What a band's handles depend on, read from the band.
struct BandPlace {
    int type = Filter::kPeq;
    int freq = 1000;
    double gain = 0.0;      // the stored gain, also while bypassed
    bool bypassed = true;
    bool eqBand = true;     // false for the high-pass and low-pass
    bool freqLock = true;
    int bandIndex = 0;
    double bandwidth = 1.17;
};
BandPlace PlaceOf(const Filter& band);

struct Handles {
    CRect handle;      // 16 x 16: the band's label and its hit area
    CRect info;        // where the selected band's value text goes
    CRect widthLeft;   // 8 x 8 bandwidth handles (EQ bands)
    CRect widthRight;
};

// EQ bands: the handle on the band's frequency and gain (0 dB while
// bypassed), kept inside the plot; the value text below it (above it near the
// bottom); the bandwidth handles.
Handles LayoutBand(const BandPlace& band, const CRect& plot);
// The two bandwidth handles of an EQ band whose handle is `handle`: 10 pixels
// left of the lower and right of the upper bandwidth edge, 10 pixels below the
// handle's centre for a cut, above it otherwise (by the stored gain).
void LayoutWidthHandles(const BandPlace& band, const CRect& plot, Handles& handles);
// High-pass and low-pass: the marker on the cut-off, its top on the -7 dB
// (high-pass) or -10 dB (low-pass) line.
Handles LayoutCutoff(const BandPlace& band, const CRect& plot);
// The layout the band's kind takes.
Handles Layout(const BandPlace& band, const CRect& plot);

// The band's own response closed along the 0 dB line: the 0 dB point at the
// plot's left edge, the 241 curve points, the 0 dB point at its right edge.
std::array<CPoint, kAreaPoints> AreaPolygon(const FilterResponse& response, const CRect& plot);

// --- Drags ------------------------------------------------------------------
// The pointer's offset from the handle's centre when a drag starts, so that
// the handle does not jump.
CPoint DragOffset(const CRect& handle, CPoint pointer);

// An EQ band's handle moved to pointer - offset, limited to the plot: the
// frequency (kept while the band's frequency is locked), the gain code of the
// height (limited to -12..+12 dB) and whether the centre is on the top edge.
struct BandMove {
    int freq = 0;
    int gainCode = Filter::kZeroGainCode;
    bool atTop = false;
};
BandMove MoveBand(const BandPlace& band, CPoint pointer, CPoint offset, const CRect& plot);

// The bandwidth step a drag of the left or right bandwidth handle to x sets:
// 2 x log2 of the ratio of the band's frequency and the frequency at x,
// limited to 0.05..3.0 octaves.
int DragBandwidthStep(int freq, int x, bool left, const CRect& plot);

// A crossover marker dragged to pointer x - offset x: the frequency to set,
// or nothing when the drag changes nothing. limit is the other crossover's
// frequency; the drag mode picks the rules (9, 12: a high-pass at the left
// edge goes to 20 Hz; 10: no such rule; 11: no such rule, at least 1000 Hz,
// and a high-pass may pass the limit to 20000 Hz).
std::optional<int> DragCutoffFreq(const BandPlace& band, int dragMode, int pointerX, int offsetX, int limit,
                                  const CRect& plot);

} // namespace qx::graph
