#pragma once
// The art of the eight channel strips (backgrounds, titles, on, phase, link
// and input-mix buttons, the level fader) and of the delay-unit selector.
#include <QImage>

namespace qx::art {

constexpr int kStripWidth = 130, kStripHeight = 242;

QImage PaintStripBackground(bool chinese);          // 130 x 242, opaque
// Title of strip i = 0..7 ("CH1".."CH8"): look 0 grey, 1 blue, 2 green.
QImage PaintStripTitle(int strip, int look);        // 120 x 22
QImage PaintOnButton(bool on, bool hover);          // 30 x 22
QImage PaintPhaseButton(bool inverted, bool chinese, bool hover); // 40 x 22
// Link button of slot 0..7 in the style guide's link colours, -1 grey.
QImage PaintGroupButton(int colour, bool chinese); // 44 x 19
QImage PaintMixSwitch(int k, bool lit);             // 38 x 18, caption k + 1
QImage PaintLevelChannel();                         // 64 x 116, opaque
QImage PaintLevelThumb(bool active);                // 28 x 14, colour-keyed
QImage PaintDelayUnitBackground();                  // 20 x 72
QImage PaintDelayUnitLamp(int look);                // 13 x 13: 0 dark, 1 green, 2 blue

// Registers the painters above under their ids.
void RegisterStripArt();

} // namespace qx::art
