#pragma once
// The art of the core controls: the hand cursor and the band-fader skin.
#include <QImage>
#include <QPoint>

namespace qx::art {

// The hand cursor's hotspot: the tip of the pointing finger.
constexpr QPoint kHandHotspot{11, 2};

QImage PaintHandCursor();          // 32 x 32 with alpha
QImage PaintFaderChannel();        // 18 x 76, opaque
QImage PaintFaderThumb();          // 14 x 27, colour-keyed
QImage PaintFaderThumbGrey();      // 14 x 27, colour-keyed
QImage PaintFaderThumbActive();    // 14 x 27, colour-keyed

// Registers the painters above under their ids.
void RegisterCoreArt();

} // namespace qx::art
