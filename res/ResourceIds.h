#pragma once
// Resource ids of the program: one named constant per id, for every kind of
// resource (bitmaps, PNG images, cursors, dialogs, strings, menus). This is
// the only id header; every screen adds its ids here. Bitmaps and PNG images
// have separate id spaces, so a PNG id may repeat a bitmap id.

// Dialog templates.
constexpr int IDD_MESSAGEBOX = 115;      // the program's message box

// Cursors.
constexpr int IDC_HAND = 213;            // the program's hand cursor (32 x 32)

// Bitmaps: the band faders of the equaliser pages.
constexpr int IDB_EQ_CHANNEL = 610;      // fader channel, 18 x 76, opaque
constexpr int IDB_EQ_THUMB = 611;        // thumb, 14 x 27, colour-keyed
constexpr int IDB_EQ_THUMB_GREY = 612;   // grey thumb of a band outside the crossovers
constexpr int IDB_EQ_THUMB_ACTIVE = 613; // thumb while dragged or focused
