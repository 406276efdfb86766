/*
 * Works out where a filter's handles, value text and response area lie on the graph, and turns
 * pointer positions back into frequencies, gains and bandwidths. PlaceOf copies a filter into a
 * plain BandPlace, Layout picks the band or the cutoff geometry from it, and during a band drag
 * DragOffset's result goes into MoveBand. Nothing here changes a filter or keeps state: the caller
 * has to apply the values returned. Positions are computed from the plot's own origin and then
 * shifted by plot.left and plot.top.
 */
#include "editors/GraphHandles.h"

#include "model/CurveTables.h"

#include <algorithm>
#include <cmath>

namespace qx::graph {

namespace {

constexpr int kHalfHandle = kHandleSize / 2;
constexpr int kWidthHandleHalf = kWidthHandleSize / 2;
constexpr int kWidthHandleGap = 10; // beside the bandwidth edge, and above or below the centre
constexpr double kMinBandwidth = 0.05;
constexpr double kMaxBandwidth = 3.0;
constexpr double kMaxDragDb = 12.0;

int Width(const CRect& plot)
{
    // A plot turned inside out counts as empty, which keeps the upper bound of the std::clamp
    // calls in MoveBand from falling below 0.
    return std::max(0, plot.Width());
}

int Height(const CRect& plot)
{
    return std::max(0, plot.Height());
}

CRect SquareAround(int cx, int cy, int half)
{
    return CRect(cx - half, cy - half, cx + half, cy + half);
}

} // namespace

BandPlace PlaceOf(const Filter& band)
{
    BandPlace p;
    p.type = band.GetType();
    p.freq = band.GetFreq();
    p.gain = band.GetGain();
    p.bypassed = band.IsBypassed() != 0;
    p.eqBand = band.IsEqBand() != 0;
    p.freqLock = band.GetFreqLock() != 0;
    p.bandIndex = band.GetBandIndex();
    p.bandwidth = band.GetBandwidth();
    return p;
}

Handles LayoutBand(const BandPlace& band, const CRect& plot)
{
    const int w = Width(plot), h = Height(plot);
    int x = FreqToX(band.freq, w) - kHalfHandle;
    int y = DbToY(band.bypassed ? 0.0 : band.gain, h) - kHalfHandle;
    // The handle may hang half over the left edge, so that its centre can sit on the edge itself;
    // bands with an index above 8 are kept wholly inside. At the right edge no band may hang over.
    if (x < -kHalfHandle)
        x = -kHalfHandle;
    if (x < 1 && band.bandIndex > 8)
        x = 0;
    if (y < 1)
        y = 0;
    CRect rc(x, y, x + kHandleSize, y + kHandleSize);
    if (rc.right > w)
        rc.OffsetRect(w - rc.right, 0);
    if (rc.bottom > h)
        rc.OffsetRect(0, h - rc.bottom);
    rc.OffsetRect(plot.left, plot.top);

    Handles out;
    out.handle = rc;
    // The value text: below the handle, or above it near the bottom.
    const int left = plot.left, right = plot.left + w;
    CRect& info = out.info;
    info.top = rc.top + 25;
    info.bottom = rc.bottom + 25;
    auto place = [&](int l, int r) {
        info.left = l;
        info.right = r;
    };
    // The text spreads to both sides of a kPeq handle, less far when the frequency is locked, and
    // otherwise starts at the handle's left. Near an edge it is pinned there: with the plot from 0
    // to 500 and an unlocked kPeq handle ending at 450, 530 is past the edge, so the text spans
    // 340 to 500.
    if (band.type == Filter::kPeq && band.freqLock) {
        if (rc.right + 20 > right)
            place(right - 50, right);
        else if (rc.left - 20 < left)
            place(left, left + 46);
        else
            place(rc.left - 25, rc.right + 25);
    } else if (band.type == Filter::kPeq) {
        if (rc.right + 80 > right)
            place(right - 160, right);
        else if (rc.left - 60 < left)
            place(left, left + 136);
        else
            place(rc.left - 80, rc.right + 80);
    } else {
        if (rc.right + 110 > right)
            place(right - 116, right);
        else
            place(rc.left, rc.right + 90);
    }
    if (rc.bottom >= h - 15) {
        info.top = rc.top - 25;
        info.bottom = rc.bottom - 25;
    }
    LayoutWidthHandles(band, plot, out);
    return out;
}

void LayoutWidthHandles(const BandPlace& band, const CRect& plot, Handles& handles)
{
    const int w = Width(plot);
    const CPoint centre = handles.handle.CenterPoint();
    const int y = Filter::GainCodeOf(band.gain) >= Filter::kZeroGainCode ? centre.y + kWidthHandleGap
                                                                          : centre.y - kWidthHandleGap;
    // Half the bandwidth, in octaves, lies on each side: 1000 Hz with a bandwidth of 1 gives a
    // factor of about 1.414, so the edges are 1414 and 707 Hz.
    const double half = std::pow(2.0, band.bandwidth / 2.0);
    const int xRight = FreqToX(std::trunc(band.freq * half), w) + plot.left + kWidthHandleGap;
    const int xLeft = FreqToX(std::trunc(band.freq / half), w) + plot.left - kWidthHandleGap;
    handles.widthRight = SquareAround(xRight, y, kWidthHandleHalf);
    handles.widthLeft = SquareAround(xLeft, y, kWidthHandleHalf);
}

Handles LayoutCutoff(const BandPlace& band, const CRect& plot)
{
    const int w = Width(plot), h = Height(plot);
    const bool highPass = band.type == Filter::kHighPass;
    int x = FreqToX(band.freq, w) - kHalfHandle;
    if (x < -kHalfHandle)
        x = -kHalfHandle;
    const int y = DbToY(highPass ? -7.0 : -10.0, h);
    CRect rc(x, y, x + kHandleSize, y + kHandleSize);
    if (rc.right > w + kHalfHandle)
        rc.OffsetRect(w + kHalfHandle - rc.right, 0);
    rc.OffsetRect(plot.left, plot.top);

    Handles out;
    out.handle = rc;
    const int right = plot.left + w;
    out.info.top = rc.top - 15;
    if (rc.right + 50 > right) {
        out.info.left = right - 66;
        out.info.right = right;
    } else {
        out.info.left = rc.left;
        out.info.right = rc.right + 50;
    }
    out.info.bottom = rc.bottom + (highPass ? 25 : 20);
    return out;
}

Handles Layout(const BandPlace& band, const CRect& plot)
{
    return band.eqBand ? LayoutBand(band, plot) : LayoutCutoff(band, plot);
}

std::array<CPoint, kAreaPoints> AreaPolygon(const FilterResponse& response, const CRect& plot)
{
    const int w = Width(plot), h = Height(plot);
    std::array<CPoint, kAreaPoints> area;
    const int y0 = DbToY(0.0, h) + plot.top;
    // The first and last points lie on the 0 dB line at the plot's sides, so the polygon encloses
    // the area between the curve and that line.
    area[0] = CPoint(plot.left, y0);
    area[kAreaPoints - 1] = CPoint(w + plot.left, y0);
    for (int i = 0; i < kResponsePoints; ++i)
        area[std::size_t(i + 1)] = CPoint(FreqToX(g_dFreqTable[i], w) + plot.left,
                                          DbToY(response[std::size_t(i)], h) + plot.top);
    return area;
}

CPoint DragOffset(const CRect& handle, CPoint pointer)
{
    const CPoint centre = handle.CenterPoint();
    // MoveBand subtracts this, so a handle gripped 3 pixels right of its centre does not jump by 3
    // when the drag begins.
    return CPoint(pointer.x - centre.x, pointer.y - centre.y);
}

BandMove MoveBand(const BandPlace& band, CPoint pointer, CPoint offset, const CRect& plot)
{
    const int w = Width(plot), h = Height(plot);
    const int x = std::clamp(pointer.x - offset.x - plot.left, 0, w);
    const int y = std::clamp(pointer.y - offset.y - plot.top, 0, h);
    BandMove move;
    move.freq = band.freqLock ? band.freq : XToFreq(x, w);
    // The gain is quantised to the device's step before flat is decided.
    double dB = YToDb(y, h);
    dB = std::isfinite(dB) ? std::clamp(dB, -kMaxDragDb, kMaxDragDb) : 0.0;
    move.gainCode = Filter::GainCodeOf(dB);
    move.atTop = y == 0;
    return move;
}

int DragBandwidthStep(int freq, int x, bool left, const CRect& plot)
{
    const double fx = XToFreq(x - plot.left, Width(plot));
    // The inverse of the factor in LayoutWidthHandles: 1000 Hz with the right edge at 2000 gives 2
    // * log2(2) = 2. An edge dragged past the centre gives a negative value and ends at the
    // minimum.
    double bw = left ? 2.0 * std::log2(freq / fx) : 2.0 * std::log2(fx / freq);
    if (!(bw >= kMinBandwidth))
        bw = kMinBandwidth; // also a NaN
    else if (bw > kMaxBandwidth)
        bw = kMaxBandwidth;
    return Filter::BandwidthCodeOf(bw);
}

std::optional<int> DragCutoffFreq(const BandPlace& band, int dragMode, int pointerX, int offsetX, int limit,
                                  const CRect& plot)
{
    if (band.type != Filter::kHighPass && band.type != Filter::kLowPass)
        return std::nullopt;
    const bool highPass = band.type == Filter::kHighPass;
    const int w = Width(plot);
    // Only the right side is bounded here; modes 10 and 11 let x go below 0 and rely on the clamp
    // of f in the switch.
    int x = std::min(pointerX - offsetX - plot.left, w);
    if (dragMode != 10 && dragMode != 11 && x < 1) {
        x = 0;
        if (highPass)
            return 20; // also when already there: the flat end of the scale
    }
    int f = XToFreq(x, w);
    if (f == band.freq)
        return std::nullopt;
    // In mode 10, limit caps a high-pass and is the floor of a low-pass: with limit 2000, a
    // high-pass dragged to 5000 and a low-pass dragged to 500 both return 2000.
    switch (dragMode) {
    case 9:
        return highPass ? std::min({f, limit, 20000}) : (f < limit ? limit : std::clamp(f, 20, 20000));
    case 10:
        f = std::clamp(f, 20, 20000);
        return highPass ? std::min(f, limit) : (f < limit ? limit : f);
    case 11:
        f = std::clamp(f, 1000, 20000);
        if (highPass)
            return (f > limit && f != 20000) ? limit : f;
        return f < limit ? limit : f;
    default:
        return highPass ? std::min(f, limit) : (f < limit ? limit : f);
    }
}

} // namespace qx::graph
