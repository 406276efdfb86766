#pragma once
// The art of the level editors: the Advanced dialog (background with every
// caption, Quit button), the gain strip (background, master fader, Mixer
// button) and the mixer page (background, mix strip, mix fader).
//
// The captions of the Advanced dialog exist only in its background, so the
// background's frames and captions follow the dialog's control places
// (AdvancedPlaces below); the dialog places its controls by the same numbers.
#include <QImage>
#include <QRect>

namespace qx::art {

// Places of the Advanced dialog's shown controls (client pixels) that its
// background is drawn around.
namespace advanced {
constexpr QRect kList{18, 28, 200, 168};
constexpr QRect kCurve{231, 28, 192, 168};
constexpr QRect kAttack{17, 222, 60, 16};
constexpr QRect kRelease{143, 222, 60, 16};
constexpr QRect kThreshold{272, 222, 60, 16};
constexpr QRect kVoltage{372, 222, 60, 16};
constexpr QRect kNoise{560, 30, 56, 16};
constexpr QRect kQuit{524, 217, 86, 24};
} // namespace advanced

// The gain fader: its channel's thumb margins and travel, for the scale.
namespace gainfader {
constexpr int kWidth = 84, kHeight = 128;
constexpr int kThumbWidth = 28, kThumbHeight = 14;
constexpr int kMarginLeft = 36, kMarginTop = 4, kMarginRight = 1, kMarginBottom = 2;
constexpr int kMaximum = 66;
// The thumb-centre row of a level position 0..66 (66 at the top).
constexpr int CentreOf(int position)
{
    const int travel = kHeight - kMarginTop - kMarginBottom - kThumbHeight;
    return int(travel * (double(kMaximum - position) / kMaximum)) + kMarginTop + kThumbHeight / 2;
}
} // namespace gainfader

// The mix fader likewise.
namespace mixfader {
constexpr int kWidth = 40, kHeight = 60;
constexpr int kThumbWidth = 12, kThumbHeight = 22;
constexpr int kMarginLeft = 20, kMarginTop = 0, kMarginRight = 1, kMarginBottom = 0;
constexpr int kMaximum = 100;
constexpr int CentreOf(int level)
{
    const int travel = kHeight - kMarginTop - kMarginBottom - kThumbHeight;
    return int(travel * (double(kMaximum - level) / kMaximum)) + kMarginTop + kThumbHeight / 2;
}
} // namespace mixfader

// The mix strip's six row panels: row k's panel, and the strip's size.
constexpr QRect MixRowPanel(int k) { return QRect(3, 8 + 61 * k, 123, 61); }
constexpr int kMixStripWidth = 129, kMixStripHeight = 379;
// Where the mixer page's strips sit (the page draws their labels around them).
constexpr int MixStripX(int i) { return 140 * i + (i < 4 ? 127 : 126); }
constexpr int kMixStripY = 12;

QImage PaintAdvancedBackground(bool chinese); // 660 x 256, opaque
QImage PaintQuitButton(bool chinese, int look); // 86 x 24; look 0 normal, 1 hover, 2 pressed
QImage PaintGainBackground(bool chinese);     // 103 x 242, opaque
QImage PaintGainChannel();                    // 84 x 128, opaque
QImage PaintGainThumbActive();                // 28 x 14, colour-keyed
QImage PaintMixerButton(bool chinese, int look); // 84 x 28; look 0 up, 1 hover, 2 down
QImage PaintMixerPage(bool chinese);          // 1250 x 409, opaque
QImage PaintMixStrip();                       // 129 x 379, opaque
QImage PaintMixChannel();                     // 40 x 60, opaque
QImage PaintMixThumb(bool active);            // 12 x 22, colour-keyed

// Registers the painters above under their ids.
void RegisterLevelArt();

} // namespace qx::art
