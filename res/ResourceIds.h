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

// Bitmaps: the Advanced dialog, the master-level strip and the mixer page.
constexpr int IDB_ADVANCED_BACK_EN = 788;   // Advanced dialog background, 660 x 256, opaque
constexpr int IDB_ADVANCED_BACK_CN = 789;
constexpr int IDB_QUIT_EN = 790;            // Quit button, 86 x 24: normal, pressed, hover
constexpr int IDB_QUIT_PRESSED_EN = 791;
constexpr int IDB_QUIT_HOVER_EN = 792;
constexpr int IDB_QUIT_CN = 793;
constexpr int IDB_QUIT_PRESSED_CN = 794;
constexpr int IDB_QUIT_HOVER_CN = 795;
constexpr int IDB_GAIN_BACK_CN = 739;       // master-level strip background, 103 x 242
constexpr int IDB_GAIN_BACK_EN = 853;
constexpr int IDB_GAIN_CHANNEL = 357;       // master fader channel, 84 x 128
constexpr int IDB_GAIN_THUMB_ACTIVE = 282;  // master fader thumb while dragged, 28 x 14, colour-keyed
constexpr int IDB_MIXER_CN = 917;           // Mixer button, 84 x 28: up (orange), hover, down (green)
constexpr int IDB_MIXER_HOVER_CN = 918;
constexpr int IDB_MIXER_DOWN_CN = 919;
constexpr int IDB_MIXER_EN = 920;
constexpr int IDB_MIXER_HOVER_EN = 921;
constexpr int IDB_MIXER_DOWN_EN = 922;
constexpr int IDB_MIXER_PAGE_CN = 905;      // mixer page background, 1250 x 409
constexpr int IDB_MIXER_PAGE_EN = 906;
constexpr int IDB_MIX_STRIP_BACK = 907;     // mix strip background, 129 x 379, no words
constexpr int IDB_MIX_CHANNEL = 912;        // mix fader channel, 40 x 60
constexpr int IDB_MIX_THUMB = 941;          // mix fader thumb, 12 x 22, colour-keyed
constexpr int IDB_MIX_THUMB_ACTIVE = 942;   // the same while dragged

// Controls of the Advanced dialog.
constexpr int IDC_ADV_LIST = 2757;          // channel list
constexpr int IDC_ADV_THRESHOLD = 2758;     // threshold in dBu, spin 2761
constexpr int IDC_ADV_ATTACK = 2759;        // attack, spin 2762
constexpr int IDC_ADV_RELEASE = 2760;       // release, spin 2763
constexpr int IDC_ADV_THRESHOLD_SPIN = 2761;
constexpr int IDC_ADV_ATTACK_SPIN = 2762;
constexpr int IDC_ADV_RELEASE_SPIN = 2763;
constexpr int IDC_ADV_CURVE = 2764;         // limiter transfer curve
constexpr int IDC_ADV_NOISE = 2765;         // noise threshold, spin 2060
constexpr int IDC_ADV_NOISE_SPIN = 2060;
constexpr int IDC_ADV_VOLTAGE = 2778;       // threshold as a voltage, spin 2780
constexpr int IDC_ADV_VOLTAGE_SPIN = 2780;
constexpr int IDC_ADV_INPUT_SOURCE = 2729;  // input-source button (state only)
constexpr int IDC_ADV_MODULE_RESET = 2790;  // WiFi module reset button (state only)
constexpr int IDC_ADV_APPLY = 2743;         // network fields' Apply (state only)

// Controls of the master-level strip and the mix strips.
constexpr int IDC_GAIN_EDIT = 2812;         // master level edit
constexpr int IDC_GAIN_SPIN = 2814;
constexpr int IDC_GAIN_FADER = 2816;
constexpr int IDC_GAIN_MIXER = 2819;        // Mixer button
constexpr int IDC_MIX_EDIT = 2818;          // + 2 k for row k = 0..5
constexpr int IDC_MIX_FADER = 2830;         // + 2 k
constexpr int IDC_MIX_SPIN = 2831;          // + 2 k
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

// Strings: the rest of the main view's menu texts. Item 720 + k has string
// 6100 + k (Chinese) and 6120 + k (English); items 727..731 have 6110..6114
// and 6130..6134.
constexpr int IDS_DELETE_MACHINE_PRESET_CN = 6102;  // "删除 机器预置场景(&D)"
constexpr int IDS_LOAD_PC_PRESET_CN = 6103;         // "加载 电脑上场景文件(&O)"
constexpr int IDS_LOAD_ALL_PRESETS_CN = 6104;       // "加载 整机场景"
constexpr int IDS_SAVE_PC_PRESET_CN = 6105;         // "另存为 电脑上场景文件(&S)"
constexpr int IDS_SAVE_ALL_PRESETS_CN = 6106;       // "保存 整机场景"
constexpr int IDS_FIRMWARE_UPDATE_CN = 6110;        // "固件更新"
constexpr int IDS_ADVANCED_CN = 6111;               // "高级"
constexpr int IDS_LANGUAGE_CN = 6112;               // "English": the language item on a Chinese menu
constexpr int IDS_HELP_CN = 6113;                   // "帮助(&F)"
constexpr int IDS_ABOUT_CN = 6114;                  // "关于(&A)..."
constexpr int IDS_DELETE_MACHINE_PRESET_EN = 6122;  // "Delete Machine Preset(&D)"
constexpr int IDS_LOAD_PC_PRESET_EN = 6123;         // "Load PC Presets File(&O)"
constexpr int IDS_LOAD_ALL_PRESETS_EN = 6124;       // "Load All Presets"
constexpr int IDS_SAVE_PC_PRESET_EN = 6125;         // "Save As PC Presets File(&S)"
constexpr int IDS_SAVE_ALL_PRESETS_EN = 6126;       // "Save All Presets"
constexpr int IDS_FIRMWARE_UPDATE_EN = 6130;        // "Firmware Update"
constexpr int IDS_ADVANCED_EN = 6131;               // "Advanced"
constexpr int IDS_LANGUAGE_EN = 6132;               // "Chinese": the language item on an English menu
constexpr int IDS_HELP_EN = 6133;                   // "Help(&F)"
constexpr int IDS_ABOUT_EN = 6134;                  // "About(&A)"

// Bitmaps: the main view's top row. The menu buttons' hover ids are also
// their pressed looks; the connect button's "hover" ids serve hover and press.
constexpr int IDB_MENU_PRESETS_CN = 8701;         // preset menu button "场景", 100 x 24
constexpr int IDB_MENU_PRESETS_CN_HOVER = 8710;
constexpr int IDB_MENU_PRESETS_EN = 8720;         // preset menu button "Presets", 100 x 24
constexpr int IDB_MENU_PRESETS_EN_HOVER = 8730;
constexpr int IDB_MENU_SETTINGS_CN = 8702;        // settings menu button "设置", 100 x 24
constexpr int IDB_MENU_SETTINGS_CN_HOVER = 8711;
constexpr int IDB_MENU_SETTINGS_EN = 8721;        // settings menu button "Settings", 100 x 24
constexpr int IDB_MENU_SETTINGS_EN_HOVER = 8731;
constexpr int IDB_LINK_ON_CN = 8741;              // connect button, linked: green lamp, "已连接设备", 180 x 24
constexpr int IDB_LINK_ON_CN_HOVER = 8750;
constexpr int IDB_LINK_ON_EN = 8743;              // the same, "Connected device"
constexpr int IDB_LINK_ON_EN_HOVER = 8752;
constexpr int IDB_LINK_OFF_CN = 8751;             // connect button, no link: red lamp, "未连接设备", 180 x 24
constexpr int IDB_LINK_OFF_CN_HOVER = 8740;
constexpr int IDB_LINK_OFF_EN = 8753;             // the same, "Not connected devices"
constexpr int IDB_LINK_OFF_EN_HOVER = 8742;
constexpr int IDB_PRESET_NAME = 718;              // preset-name holder, disabled and unchecked, 220 x 24
constexpr int IDB_PRESET_NAME_CHECKED = 716;      // the same, checked

// Controls and windows of the main view.
constexpr int IDD_MAIN_VIEW = 101;                // the main view's form
constexpr int IDC_TAB_PAGES = 1368;               // tab control of the output and mixer pages
constexpr int IDC_BTN_CONNECT = 1413;             // connect button
constexpr int IDC_PROGRESS_VIEW = 1414;           // the view's progress bar (hidden)
constexpr int IDC_EDIT_PRESET_NAME = 1002;        // second holder of the preset name (hidden)
constexpr int IDC_BTN_PRESET_NAME = 2770;         // holder of the preset name (hidden)
constexpr int IDC_LINK_STATUS = 2776;             // link-status text (hidden)
constexpr int IDC_BTN_PAGE_1 = 2561;              // page buttons of pages 1, 0 and 2 (hidden)
constexpr int IDC_BTN_PAGE_0 = 2562;
constexpr int IDC_BTN_PAGE_2 = 2563;
constexpr int IDC_BTN_PRESET_MENU = 8801;         // preset menu button, popup menu 112
constexpr int IDC_BTN_SETTINGS_MENU = 8802;       // settings menu button, popup menu 113

// Dialogs and pages of the main view (those drawn elsewhere keep their ids here).
constexpr int IDD_PROGRESS = 104;                 // transfer window
constexpr int IDD_LOCK_DATA = 109;                // communication log
constexpr int IDD_CHANNEL_STRIP = 110;            // channel strip
constexpr int IDD_OUTPUT_PAGE = 136;              // output page
constexpr int IDD_PROGRAM = 170;                  // machine-preset dialog
constexpr int IDD_VERSION = 269;                  // version dialog
constexpr int IDD_UPGRADE = 270;                  // firmware-update dialog
constexpr int IDD_ADVANCED = 675;                 // advanced dialog
constexpr int IDD_GAIN_STRIP = 737;               // master-level strip
constexpr int IDD_MIXER_PAGE = 903;               // mixer page
constexpr int IDD_MIX_STRIP = 904;                // mix strip
constexpr int IDC_TRANSFER_BAR = 2777;            // the transfer window's bar

// Menus of the main view and their commands.
constexpr int IDR_MENU_PRESETS = 112;             // presets and files (button 8801)
constexpr int IDR_MENU_SETTINGS = 113;            // settings (button 8802)
constexpr int IDR_MENU_LINK = 114;                // USB / Network (connect button)
constexpr int ID_LOAD_MACHINE_PRESET = 720;
constexpr int ID_SAVE_MACHINE_PRESET = 721;
constexpr int ID_DELETE_MACHINE_PRESET = 722;
constexpr int ID_LOAD_PC_PRESET = 723;
constexpr int ID_LOAD_ALL_PRESETS = 724;
constexpr int ID_SAVE_PC_PRESET = 725;
constexpr int ID_SAVE_ALL_PRESETS = 726;
constexpr int ID_FIRMWARE_UPDATE = 727;
constexpr int ID_ADVANCED = 728;
constexpr int ID_SWITCH_LANGUAGE = 729;
constexpr int ID_HELP = 730;
constexpr int ID_ABOUT = 731;
constexpr int ID_LINK_USB = 732;
constexpr int ID_LINK_NETWORK = 733;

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
// An on/off switch of the output page (editors/OutputSwitches.cpp), 80 x 25:
// eight looks from its first id, English then Chinese, each off, off under
// the pointer, on, on under the pointer.
constexpr int kSwitchLookCount = 8;
constexpr int SwitchLook(int first, bool chinese, bool on, bool hover)
{
    return first + (chinese ? 4 : 0) + (on ? 2 : 0) + (hover ? 1 : 0);
}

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

// Bitmaps: the version dialog.
constexpr int IDB_VERSION_PICTURE = 275; // its picture, 134 x 91, opaque, no words
