#pragma once
// The art of the main view's top row: the two menu buttons, the connect
// button in its two link states, and the holder of the current preset's name.
#include <QImage>
#include <QString>

namespace qx::art {

// A menu button (100 x 24, opaque): its caption with a small down arrow;
// hover lightens the face and rims it in the accent.
QImage PaintMenuButton(const QString& caption, bool chinese, bool hover);
// The connect button (180 x 24, opaque): a lamp, green when linked and red
// when not, and the link state in words; hover (also the pressed look)
// lightens the face and rims it in the accent.
QImage PaintLinkButton(bool linked, bool chinese, bool hover);
// The preset-name holder (220 x 24, opaque, no caption): a dark slot, with
// the accent mark on its left when checked.
QImage PaintPresetNameHolder(bool checked);

// Registers the painters above under their ids.
void RegisterViewArt();

} // namespace qx::art
