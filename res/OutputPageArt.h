#pragma once
// The art of the output page: its background in both languages, the band
// bypass lamps, the all-bypass, EQ-mode and reset buttons, the crossover drop
// buttons, the response graph's watermark and the curve-visibility strip
// with its eight buttons, and the looks of the page's switches of record
// settings (their captions listed in OutputPageArt.cpp).
#include <QImage>
#include <QRect>

namespace qx::art {

// Where the background puts its marks; the page's layout table places the
// controls at the same spots (a test holds the two together).
struct OutputArtPlaces {
    static constexpr QRect kGraph{8, 8, 1022, 222};
    static constexpr int kColumnX0 = 40, kColumnWidth = 35, kColumnCount = 31;
    static constexpr int kFreqRowY = 250, kQRowY = 268, kGainRowY = 286, kRowHeight = 16;
    static constexpr int kBypassRowY = 384;
    static constexpr int kBandTop = 234, kBandBottom = 400; // label row to bypass row
    static constexpr int kCrossoverX = 1146, kCrossoverWidth = 93;
    static constexpr int kHpClassY = 26, kLpClassY = 118;
    static constexpr int kUnitX = 1204;
    static constexpr int kUnitY[3] = {338, 362, 386};
    static constexpr int kControlsBottom = 419;
};

QImage PaintOutputBackground(bool chinese);   // 1250 x 673, opaque
QImage PaintBandLamp(bool bypassed, bool hover); // 16 x 16, opaque
QImage PaintAllBypass(bool chinese, bool lit, bool hover); // 80 x 25
QImage PaintEqMode(bool chinese, bool graphic, bool hover); // 80 x 25
QImage PaintResetEq(bool chinese, bool hover); // 80 x 25
QImage PaintDropFace(bool hover);             // 93 x 21
QImage PaintGraphWatermark();                 // 480 x 100
QImage PaintCurveStrip();                     // 36 x 176
// Curve button k = 1..8: 0 normal, 1 hover, 2 pressed and checked.
QImage PaintCurveButton(int k, int look);     // 32 x 15

// Registers the painters above under their ids.
void RegisterOutputPageArt();

} // namespace qx::art
