#pragma once
// The picture of the version dialog: the device drawn as a small amplifier
// box with its eight outputs and a response curve over it. No words, so one
// picture serves both languages.
#include <QImage>

namespace qx::art {

QImage PaintVersionPicture(); // 134 x 91, opaque

// Registers the painter above under its id.
void RegisterVersionArt();

} // namespace qx::art
