#pragma once
// The art of the level editors: the Advanced dialog (background with every
// caption, Quit button), the master-level strip (background, master fader, Mixer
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

// A fader of these editors: its channel's size, the thumb's size and margins
// (as the screen gives them to the slider) and its range; the art draws its
// scale where the slider puts the thumb's centre.
struct FaderArt {
    int width, height;
    int thumbWidth, thumbHeight;
    int marginLeft, marginTop, marginRight, marginBottom;
    int maximum;
    // The thumb-centre row of a value 0..maximum (maximum at the top).
    constexpr int CentreOf(int value) const
    {
        const int travel = height - marginTop - marginBottom - thumbHeight;
        return int(travel * (double(maximum - value) / maximum)) + marginTop + thumbHeight / 2;
    }
};
constexpr FaderArt kGainFader{84, 128, 28, 14, 36, 4, 1, 2, 66}; // 357, thumbs 358 and 282
constexpr FaderArt kMixFader{40, 60, 12, 22, 20, 0, 1, 0, 100};  // 912, thumbs 941 and 942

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
