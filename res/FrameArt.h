#pragma once
// The art of the main window: the view's background, the minimise and close
// buttons of its top band, and the program's icon.
#include <QImage>

namespace qx::art {

// The top band of the background, where the window's buttons sit.
constexpr int kTopBandHeight = 32;

QImage PaintViewBackground(); // 1250 x 705, opaque, the same in both languages
QImage PaintMinimize();       // 30 x 24, opaque
QImage PaintMinimizeHover();  // 30 x 24, opaque: under the pointer and pressed
QImage PaintClose();          // 30 x 24, opaque
QImage PaintCloseHover();     // 30 x 24, opaque: under the pointer and pressed
QImage PaintMainIcon();       // 16 x 16 with alpha

// Registers the painters above under their ids.
void RegisterFrameArt();

} // namespace qx::art
