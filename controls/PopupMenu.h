#pragma once
// The program's popup menu: a QMenu run modally at a screen point, its items
// in order, separators as separators, disabled items greyed, '&' marking the
// mnemonic. InstallPopupRunner makes it the presenter of qx::RunPopup
// (platform/Popup.h); start-up calls it.
#include "platform/Popup.h"

namespace qx {

// Runs the menu; the chosen item's id, 0 when the menu was dismissed.
UINT RunPopupMenu(const std::vector<PopupItem>& items, const QPoint& globalPos);

void InstallPopupRunner();

} // namespace qx
