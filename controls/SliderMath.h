#pragma once
// The pixel and value arithmetic of the bitmap slider, free of any widget.
//
// The slider is vertical. Its stored position counts from the top of the
// travel (0 = top) over the range 0..maximum; the value a screen sees is
// maximum - stored (plus 80 in scale mode 10).
#include <algorithm>

namespace qx::slider {

// Scale modes: plain; 1 and 2 map frequencies through the frequency table;
// 10 shows the values offset by 80.
constexpr int kScalePlain = 0;
constexpr int kScaleFreq = 1;
constexpr int kScaleFreqHigh = 2;
constexpr int kScaleOffset80 = 10;

struct Geometry {
    int channelHeight = 0;
    int thumbHeight = 0;
    int marginTop = 0;
    int marginBottom = 0;
    int maximum = 100; // the range is 0..maximum
};

// The pixels the thumb centre can move over.
constexpr int Travel(const Geometry& g)
{
    return g.channelHeight - g.marginTop - g.marginBottom - g.thumbHeight;
}

// The highest and lowest thumb-centre y.
constexpr int TopCentre(const Geometry& g) { return g.marginTop + g.thumbHeight / 2; }
constexpr int BottomCentre(const Geometry& g)
{
    return g.channelHeight - g.marginBottom - g.thumbHeight / 2;
}

// A y limited to the thumb centre's travel (the top wins when the channel is
// too short for the thumb).
constexpr int ClampCentre(const Geometry& g, int y)
{
    return std::clamp(y, TopCentre(g), std::max(BottomCentre(g), TopCentre(g)));
}

// Whether the geometry gives a usable travel and range.
constexpr bool Degenerate(const Geometry& g) { return Travel(g) <= 0 || g.maximum <= 0; }

// The thumb-centre y of a stored position; the top centre when degenerate.
constexpr int PosToPixel(const Geometry& g, int stored)
{
    if (Degenerate(g))
        return TopCentre(g);
    return int(Travel(g) * (double(stored) / g.maximum)) + TopCentre(g);
}

// The stored position at a thumb-centre y (not limited); 0 when degenerate.
constexpr int PixelToPos(const Geometry& g, int y)
{
    if (Degenerate(g))
        return 0;
    return int(double(y - TopCentre(g)) / Travel(g) * g.maximum);
}

constexpr int ClampPos(int stored, int maximum)
{
    return std::clamp(stored, 0, std::max(maximum, 0));
}

// Value and stored position by scale mode.
constexpr int ValueFromStored(int stored, int maximum, int scaleMode)
{
    return maximum - stored + (scaleMode == kScaleOffset80 ? 80 : 0);
}
constexpr int StoredFromValue(int value, int maximum, int scaleMode)
{
    return maximum - value + (scaleMode == kScaleOffset80 ? 80 : 0);
}

// The stored position of a frequency table index in modes 1 and 2 (other
// modes keep the current position), and back.
constexpr int StoredFromFreqIndex(int index, int maximum, int scaleMode, int current)
{
    return scaleMode == kScaleFreq       ? maximum - index
         : scaleMode == kScaleFreqHigh   ? maximum - index + 192
                                         : current;
}
constexpr int FreqIndexFromStored(int stored, int maximum, int scaleMode)
{
    return scaleMode == kScaleFreqHigh ? maximum - stored + 192 : maximum - stored;
}

} // namespace qx::slider
