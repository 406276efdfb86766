#pragma once
// The main view's popup menus as resources: 112 (presets and files), 113
// (settings) and 114 (the link), each one popup of command items and
// separators, with the texts of the string table in both languages.
#include "platform/WinTypes.h"

namespace qx {

// The string that holds a menu item's text in a language: item 720 + k is
// string 6100 + k (Chinese) or 6120 + k (English), items 727..731 are
// 6110..6114 or 6130..6134; 0 for an item without one.
int MenuTextId(UINT item, bool chinese);

// Registers the three menus (after the strings: their texts come from
// there). Start-up calls it; calling it again changes nothing.
void InstallMenus();

} // namespace qx
