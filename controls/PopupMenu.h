#pragma once
// The program's popup menu: a QMenu run modally at a screen point, its items
// in order, separators as separators, disabled items greyed, '&' marking the
// mnemonic. InstallPopupRunner makes it the presenter of qx::RunPopup
// (platform/Popup.h); start-up calls it.
#include "platform/Popup.h"

class QWidget;

namespace qx {

// Runs the menu; the chosen item's id, 0 when the menu was dismissed.
UINT RunPopupMenu(const std::vector<PopupItem>& items, const QPoint& globalPos);

void InstallPopupRunner();

// Where the popup of a button opens: the button's left edge, 2 pixels under
// its bottom edge (global coordinates).
QPoint PopupPlaceBelow(const QWidget& button);

} // namespace qx
