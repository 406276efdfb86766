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

// Icons: served as PNG images (with alpha) under the icon's id.
constexpr int IDI_MAINFRAME = 273;       // the main window's icon, 16 x 16

// Menus and document types.
constexpr int IDR_MAINFRAME = 128;       // the main frame's menu (never shown)
constexpr int IDR_QUORIXTYPE = 129;      // the document template and its type string

// Bitmaps: the main window.
constexpr int IDB_VIEW_BACK = 285;       // the view's background, 1250 x 705, both languages
constexpr int IDB_MINIMIZE = 4946;       // minimise button, 30 x 24
constexpr int IDB_MINIMIZE_HOVER = 4947; // minimise button under the pointer and pressed
constexpr int IDB_CLOSE = 4948;          // close button, 30 x 24
constexpr int IDB_CLOSE_HOVER = 4949;    // close button under the pointer and pressed

// Controls of the main view.
constexpr int IDC_BTN_MINIMIZE = 2772;   // minimise button at (1178, 4)
constexpr int IDC_BTN_CLOSE = 2773;      // close button at (1212, 4)

// Strings: the machine-preset grid's popup menu (Chinese 61xx, English 612x).
constexpr int IDS_LOAD_MACHINE_PRESET_CN = 6100;    // "加载 机器预置场景(&E)"
constexpr int IDS_SAVE_MACHINE_PRESET_CN = 6101;    // "另存为 机器预置场景(&I)"
constexpr int IDS_LOAD_MACHINE_PRESET_EN = 6120;    // "Load Machine Preset(&E)"
constexpr int IDS_SAVE_MACHINE_PRESET_EN = 6121;    // "Save As Machine Preset(&I)"

// Commands of the machine-preset grid's popup menu (sent to the grid's owner).
constexpr int ID_MACHINE_PRESET_SAVE_AS = 713;
constexpr int ID_MACHINE_PRESET_LOAD = 714;
constexpr int ID_MACHINE_PRESET_DELETE = 715;

// Controls of the machine-preset dialog.
constexpr int IDC_PRESET_GRID = 2724;
