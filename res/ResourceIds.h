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

// Bitmaps: the channel strips (one per output, below the pages).
constexpr int IDB_STRIP_BACK_CN = 851;        // strip background, 130 x 242: "信号源", "电平", "延时"
constexpr int IDB_STRIP_BACK_EN = 852;        // the same: "SOURCE", "LEVEL", "DELAY"
// Title of strip i = 0..7, 120 x 22, "CH1".."CH8": grey at rest, blue under
// the pointer, green pressed or held down.
constexpr int StripTitleNormal(int i) { return 3 * i + 818; }
constexpr int StripTitleHover(int i) { return 3 * i + 817; }
constexpr int StripTitlePressed(int i) { return 3 * i + 819; }
constexpr int IDB_STRIP_TITLE_FIRST = 817;    // 817..840
constexpr int IDB_STRIP_TITLE_LAST = 840;
constexpr int IDB_OUTPUT_ON = 526;            // on button, 30 x 22: speaker
constexpr int IDB_OUTPUT_ON_HOVER = 527;
constexpr int IDB_OUTPUT_OFF = 528;           // red muted speaker
constexpr int IDB_OUTPUT_OFF_HOVER = 530;
constexpr int IDB_PHASE_0_EN = 4370;          // phase button, 40 x 22: "0°"
constexpr int IDB_PHASE_0_HOVER_EN = 4371;
constexpr int IDB_PHASE_180_EN = 4373;        // red "180°"
constexpr int IDB_PHASE_180_HOVER_EN = 4374;
constexpr int IDB_PHASE_0_CN = 4380;          // "正相"
constexpr int IDB_PHASE_0_HOVER_CN = 4381;
constexpr int IDB_PHASE_180_CN = 4383;        // red "反相"
constexpr int IDB_PHASE_180_HOVER_CN = 4384;
constexpr int IDB_LINK_GREY_CN = 923;         // link button of no group, 44 x 19: "联动"
constexpr int IDB_LINK_GREY_EN = 940;         // "LINK"
constexpr int IDB_LINK_COLOUR_CN = 924;       // 924..931: the eight link colours, "联动"
constexpr int IDB_LINK_COLOUR_EN = 932;       // 932..939: the same colours, "LINK"
constexpr int IDB_MIX_DARK = 858;             // input-mix switch k = 0..5 off: 858 + k, 38 x 18
constexpr int IDB_MIX_LIT = 864;              // on: 864 + k
constexpr int IDB_LEVEL_CHANNEL = 281;        // level fader channel, 64 x 116
constexpr int IDB_LEVEL_THUMB = 358;          // level fader thumb, 28 x 14, colour-keyed
constexpr int IDB_LEVEL_THUMB_ACTIVE = 280;   // the same while dragged

// Bitmaps: the delay-unit selector.
constexpr int IDB_DELAY_UNIT_BACK = 873;      // 20 x 72
constexpr int IDB_DELAY_LAMP_OFF = 870;       // lamp, 13 x 13: dark
constexpr int IDB_DELAY_LAMP_ON = 871;        // green
constexpr int IDB_DELAY_LAMP_HOVER = 872;     // blue

// Controls of a channel strip.
constexpr int IDC_STRIP_DELAY = 2818;         // delay edit
constexpr int IDC_STRIP_MIX1 = 2819;          // input-mix switches 1..6: 2819..2824
constexpr int IDC_STRIP_PHASE = 2825;
constexpr int IDC_STRIP_FADER = 2826;         // level fader
constexpr int IDC_STRIP_LEVEL = 2827;         // level edit
constexpr int IDC_STRIP_DELAY_SPIN = 2828;    // companions of the edits, never shown
constexpr int IDC_STRIP_LEVEL_SPIN = 2829;
constexpr int IDC_STRIP_TITLE = 2636;
constexpr int IDC_STRIP_ON = 1001;
constexpr int IDC_STRIP_LINK = 2832;          // link button

// The delay-unit selector and its lamps.
constexpr int IDC_DELAY_SELECTOR = 103;
constexpr int IDC_DELAY_MS = 2819;
constexpr int IDC_DELAY_CM = 2820;
constexpr int IDC_DELAY_INCH = 2821;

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
