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
QImage PaintMainIcon();       // 16 x 16 with alpha: PaintProgramIcon(16)

// The program's icon at size x size pixels (with alpha), for the window and
// for the desktop's icon theme: a rounded dark square with an accent rim and
// the program's mark, three rising bars. The geometry is laid out on a grid of
// 16 and snapped to whole pixels at every size, so small sizes stay crisp.
QImage PaintProgramIcon(int size);

// The sizes the desktop's icon theme gets.
inline constexpr int kProgramIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

// Registers the painters above under their ids.
void RegisterFrameArt();

} // namespace qx::art
