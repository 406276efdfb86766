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

// The output page: background, band and EQ buttons, crossover drop buttons,
// the response graph's watermark and the curve-visibility strip.
constexpr int IDB_OUTPUT_BACK_EN = 286;    // page background, 1250 x 673
constexpr int IDB_OUTPUT_BACK_CN = 287;
constexpr int IDB_BAND_ON = 8830;          // band active (bypass state 0), 16 x 16
constexpr int IDB_BAND_ON_HOVER = 8831;
constexpr int IDB_BAND_BYPASSED = 8832;    // band bypassed (state 1)
constexpr int IDB_BAND_BYPASSED_HOVER = 8833;
constexpr int IDB_ALLBYPASS_OFF_EN = 8820; // all-bypass, 80 x 25: unlit, unlit hover, lit, lit hover
constexpr int IDB_ALLBYPASS_OFF_HOVER_EN = 8821;
constexpr int IDB_ALLBYPASS_ON_EN = 8822;
constexpr int IDB_ALLBYPASS_ON_HOVER_EN = 8823;
constexpr int IDB_ALLBYPASS_OFF_CN = 7000;
constexpr int IDB_ALLBYPASS_OFF_HOVER_CN = 7005;
constexpr int IDB_ALLBYPASS_ON_CN = 7002;
constexpr int IDB_ALLBYPASS_ON_HOVER_CN = 7001;
constexpr int IDB_PEQ_EN = 740;            // EQ mode, 80 x 25: parametric (state 0), graphic (1)
constexpr int IDB_PEQ_HOVER_EN = 742;
constexpr int IDB_GEQ_EN = 743;
constexpr int IDB_GEQ_HOVER_EN = 741;
constexpr int IDB_PEQ_CN = 744;
constexpr int IDB_PEQ_HOVER_CN = 747;
constexpr int IDB_GEQ_CN = 746;
constexpr int IDB_GEQ_HOVER_CN = 745;
constexpr int IDB_RESET_EQ_EN = 359;       // reset EQ, 80 x 25
constexpr int IDB_RESET_EQ_HOVER_EN = 360;
constexpr int IDB_RESET_EQ_CN = 7004;
constexpr int IDB_RESET_EQ_HOVER_CN = 7003;
constexpr int IDB_DROP_FACE = 701;         // crossover drop button, 93 x 21
constexpr int IDB_DROP_FACE_HOVER = 702;
constexpr int IDB_GRAPH_WATERMARK = 874;   // 480 x 100
constexpr int IDB_CURVE_STRIP = 878;       // curve-visibility strip panel, 36 x 176
// Curve button k = 1..8 (32 x 15): normal, hover, pressed and checked.
constexpr int IDB_CURVE_FIRST = 879;       // 879..902
constexpr int IDB_CURVE_LAST = 902;
constexpr int CurveButtonNormal(int k) { return k == 1 ? 879 : 3 * k + 877; }
constexpr int CurveButtonHover(int k) { return k == 1 ? 880 : 3 * k + 876; }
constexpr int CurveButtonPressed(int k) { return k == 1 ? 881 : 3 * k + 878; }

// Controls of the output page.
constexpr int IDC_DELAY_SELECTOR = 103;    // delay-unit selector panel
constexpr int IDC_CURVE_STRIP = 877;       // curve-visibility strip panel
constexpr int IDC_GRAPH = 4000;            // response graph
constexpr int IDC_BAND_GAIN = 5000;        // + band 0..30: gain edit
constexpr int IDC_BAND_GAIN_SPIN = 5040;   // its companion spin
constexpr int IDC_BAND_FADER = 5100;       // gain fader
constexpr int IDC_BAND_FREQ = 5200;        // frequency edit
constexpr int IDC_BAND_FREQ_SPIN = 5240;
constexpr int IDC_BAND_LABEL = 5280;       // band number
constexpr int IDC_BAND_BYPASS = 5320;      // bypass button
constexpr int IDC_BAND_Q = 4500;           // Q edit (a bandwidth step)
constexpr int IDC_BAND_Q_SPIN = 4540;
constexpr int IDC_HP_FREQ = 1004;
constexpr int IDC_LP_FREQ = 1005;
constexpr int IDC_HP_CLASS = 1010;
constexpr int IDC_LP_CLASS = 1011;
constexpr int IDC_HP_SLOPE = 1012;
constexpr int IDC_LP_SLOPE = 1013;
constexpr int IDC_HP_CLASS_NOTIFY = 1014;  // WM_DROP_SELCHANGE wParam of each list
constexpr int IDC_HP_SLOPE_NOTIFY = 1015;
constexpr int IDC_LP_CLASS_NOTIFY = 1016;
constexpr int IDC_LP_SLOPE_NOTIFY = 1017;
constexpr int IDC_HP_FREQ_SPIN = 1351;
constexpr int IDC_LP_FREQ_SPIN = 1352;
constexpr int IDC_ALL_BYPASS = 1976;
constexpr int IDC_EQ_MODE = 5686;
constexpr int IDC_RESET_EQ = 5687;
constexpr int IDC_DELAY_MS = 2819;         // delay-unit lamps
constexpr int IDC_DELAY_CM = 2820;
constexpr int IDC_DELAY_INCH = 2821;
