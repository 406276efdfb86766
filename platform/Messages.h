#pragma once
// Window message numbers, notification codes and key codes.
//
// The program's own messages are WM_USER + n; their numbers and the meaning of
// wParam and lParam are part of the program's behaviour and must not change.
// Several names share one number (the receivers differ): WM_LONG_COMMAND_DONE
// and WM_SKINBTN_REPEAT are both WM_USER + 300.
#include "platform/WinTypes.h"

// ---------------------------------------------------------------------------
// Framework messages the program handles or sends.
constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_ACTIVATE = 0x0006;
constexpr UINT WM_SETFOCUS = 0x0007;
constexpr UINT WM_KILLFOCUS = 0x0008;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_ERASEBKGND = 0x0014;
constexpr UINT WM_SYSCOLORCHANGE = 0x0015;
constexpr UINT WM_SETTINGCHANGE = 0x001A;
constexpr UINT WM_SETCURSOR = 0x0020;
constexpr UINT WM_DRAWITEM = 0x002B;
constexpr UINT WM_SETFONT = 0x0030;
constexpr UINT WM_GETFONT = 0x0031;
constexpr UINT WM_NOTIFY = 0x004E;        // wParam control id, lParam NMHDR* (sent)
constexpr UINT WM_CONTEXTMENU = 0x007B;
constexpr UINT WM_DISPLAYCHANGE = 0x007E;
constexpr UINT WM_GETDLGCODE = 0x0087;
constexpr UINT WM_NCMOUSEMOVE = 0x00A0;
constexpr UINT WM_KEYDOWN = 0x0100;       // wParam virtual key
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_SYSKEYDOWN = 0x0104;
constexpr UINT WM_SYSCHAR = 0x0106;
constexpr UINT WM_COMMAND = 0x0111;       // wParam MAKEWPARAM(id, code), lParam the sending Wnd*
constexpr UINT WM_SYSCOMMAND = 0x0112;    // wParam SC_*
constexpr UINT WM_TIMER = 0x0113;         // wParam timer id
constexpr UINT WM_HSCROLL = 0x0114;
constexpr UINT WM_VSCROLL = 0x0115;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;   // 513
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_LBUTTONDBLCLK = 0x0203; // 515
constexpr UINT WM_RBUTTONDOWN = 0x0204;   // 516
constexpr UINT WM_MOUSEWHEEL = 0x020A;
constexpr UINT WM_CAPTURECHANGED = 0x0215;
constexpr UINT WM_MOUSEHOVER = 0x02A1;
constexpr UINT WM_MOUSELEAVE = 0x02A3;
constexpr UINT WM_HELPPROMPTADDR = 0x0376;

constexpr UINT WM_USER = 0x0400;
// Progress bar: the position changed (posted to the bar itself; wParam the position).
constexpr UINT PBM_SETPOS = WM_USER + 2;

// ---------------------------------------------------------------------------
// Link -> main view (posted unless noted).
constexpr UINT WM_PRESET_READ = WM_USER + 110;          // wParam preset index (0 current), lParam 0
constexpr UINT WM_STORED_PRESETS_READ = WM_USER + 111;  // wParam 6, lParam 0
constexpr UINT WM_SYSTEM_READ = WM_USER + 112;          // 0, 0: system item 6 or item 64 arrived
constexpr UINT WM_INPUT_SOURCE_READ = WM_USER + 113;    // wParam 0, lParam length of the status data
constexpr UINT WM_SEND_PROGRESS = WM_USER + 150;        // wParam 0, lParam 1 write transfer ended, 0 read transfer ended
constexpr UINT WM_UPDATE_DONE = WM_USER + 151;          // wParam 0, lParam 57 (firmware update ended)
constexpr UINT WM_LINK_LOST = WM_USER + 154;            // wParam 0, lParam 0; 2 TCP reply time-out; 3 serial port
constexpr UINT WM_FIRST_CONNECT = WM_USER + 156;        // 0, 0: the view to itself after its initial update
constexpr UINT WM_NET_CONNECTED = WM_USER + 157;        // 0, 0: the view to itself after a TCP link opened
constexpr UINT WM_UPDATE_LINK_FAILED = WM_USER + 158;   // 0, 0: firmware update could not open its link
constexpr UINT WM_NEED_FIRMWARE = WM_USER + 160;        // 0, 0: a data reply carried no data
constexpr UINT WM_DEVICE_ID = WM_USER + 161;            // 0, 0: system item 4 (device identity) arrived
constexpr UINT WM_DEVICE_NAME_CHANGED = WM_USER + 162;  // 0, 0: the scheduler set the custom preset name
constexpr UINT WM_LONG_COMMAND_DONE = WM_USER + 300;    // wParam 0, lParam 1 acknowledged, 0 not
constexpr UINT WM_NET_REACHABLE = WM_USER + 500;        // 0, 0: the WiFi watch found the module

// Firmware update poller -> update dialog.
constexpr UINT WM_UPDATE_RESULT = WM_USER + 200;        // wParam 0, lParam 1 link opened, 0 failed

// ---------------------------------------------------------------------------
// Controls -> their parent window.
constexpr UINT WM_LINKBTN_MOUSE = WM_USER + 220;   // wParam WM_LBUTTONDOWN / WM_LBUTTONDBLCLK / WM_RBUTTONDOWN, lParam 0
constexpr UINT WM_SKINBTN_REPEAT = WM_USER + 300;  // wParam control id, lParam repeat count
constexpr UINT WM_XPBTN_REPEAT = WM_USER + 301;    // wParam control id, lParam repeat count (1, 2, ...)
constexpr UINT WM_CTRL_HOVER = WM_USER + 602;      // SENT: wParam mouse key flags (-1 while a drop list shows), lParam control id
constexpr UINT WM_NUMEDIT_KEY = WM_USER + 700;     // wParam control id, lParam virtual key
constexpr UINT WM_DROP_SELCHANGE = WM_USER + 802;  // wParam notify id, lParam new row; also drop popup -> its button (SENT: wParam row, lParam 0)
constexpr UINT WM_NUMSPIN_STEP = WM_USER + 1100;   // wParam spin control id, lParam step delta
constexpr UINT WM_SLIDER_MOVING = WM_USER + 9425;  // wParam control id, lParam stored position
constexpr UINT WM_SLIDER_MOVED = WM_USER + 9426;   // wParam control id, lParam stored position
// A skin radio button to the other skin radio buttons of its group (posted;
// wParam the order of that check, lParam 0): clear your check, another one of
// the group was checked.
constexpr UINT WM_SKINBTN_UNCHECK = WM_USER + 16;

// ---------------------------------------------------------------------------
// Between the windows of the shell and the editors.
constexpr UINT WM_CURVE_POINT = WM_USER + 100;      // graph -> output page: wParam point id (0..30 band, 31 HP, 32 LP), lParam 768 + output
constexpr UINT WM_CURVE_KILLFOCUS = WM_USER + 101;  // graph -> output page: 0, 0
constexpr UINT WM_STRIP_ON = WM_USER + 202;         // strip -> view: wParam output, lParam on flag
constexpr UINT WM_SELECT_OUTPUT = WM_USER + 203;    // strip -> view: wParam output, lParam 0
constexpr UINT WM_STRIP_LEVEL = WM_USER + 206;      // strip -> view: wParam output, lParam level position 0..600
constexpr UINT WM_STRIP_PHASE = WM_USER + 207;      // strip -> view: wParam output, lParam phase flag
constexpr UINT WM_STRIP_DELAY = WM_USER + 208;      // strip -> view: wParam output, lParam delay position
constexpr UINT WM_STRIP_MIX1 = WM_USER + 209;       // strip -> view: wParam output, lParam switch flag;
constexpr UINT WM_STRIP_MIX2 = WM_USER + 210;       //   WM_STRIP_MIX1 + k - 1 for input-mix switch k = 1..6
constexpr UINT WM_STRIP_MIX3 = WM_USER + 211;
constexpr UINT WM_STRIP_MIX4 = WM_USER + 212;
constexpr UINT WM_STRIP_MIX5 = WM_USER + 213;
constexpr UINT WM_STRIP_MIX6 = WM_USER + 214;
constexpr UINT WM_DELAY_UNIT = WM_USER + 302;       // output page -> view: wParam selector id, lParam 1 ms, 2 cm, 3 inch
constexpr UINT WM_GRID_EDIT = WM_USER + 400;        // preset dialog -> itself: 0, 0
constexpr UINT WM_GRID_LOAD = WM_USER + 401;        // preset dialog -> itself: 0, 0
constexpr UINT WM_GRID_DELETE = WM_USER + 402;      // preset dialog -> itself: 0, 0
constexpr UINT WM_EDIT_ENTER = WM_USER + 701;       // output page -> itself: wParam edit id, lParam 0
constexpr UINT WM_GAIN_LEVEL = WM_USER + 8024;      // master-level strip -> view: wParam strip id, lParam level position 0..66
constexpr UINT WM_CHOICE_CHANGED = WM_USER + 8025;  // delay-unit selector -> output page: wParam selector id, lParam unit 1..3
constexpr UINT WM_MIXER_TOGGLE = WM_USER + 8026;       // master-level strip -> view: wParam strip id, lParam 1 mixer page, 0 output page
constexpr UINT WM_MIX_CHANGED = WM_USER + 8030;     // mix strip -> mixer page: wParam pointer to int[2] {output, row 1..6}, lParam level
constexpr UINT WM_MIX_CHANGED_FWD = WM_USER + 8031; // mixer page -> view: as received

// ---------------------------------------------------------------------------
// Notification codes (high word of WM_COMMAND's wParam, or NMHDR::code).
constexpr WORD BN_CLICKED = 0;
constexpr WORD BN_DOUBLECLICKED = 5;
constexpr WORD EN_SETFOCUS = 0x0100;
constexpr WORD EN_KILLFOCUS = 0x0200;
constexpr WORD EN_CHANGE = 0x0300;
constexpr WORD EN_UPDATE = 0x0400;
constexpr WORD LBN_SELCHANGE = 1;
constexpr WORD LBN_DBLCLK = 2;
constexpr WORD CBN_SELCHANGE = 1;

constexpr int NM_CLICK = -2;
constexpr int NM_DBLCLK = -3;
constexpr int NM_RCLICK = -5;
constexpr int LVN_ITEMCHANGING = -100;
constexpr int LVN_ITEMCHANGED = -101;
constexpr int LVN_DELETEITEM = -103;
constexpr int LVN_BEGINLABELEDIT = -105;
constexpr int LVN_ENDLABELEDIT = -106;
constexpr int UDN_DELTAPOS = -722;
// Grid control notifications (NMHDR::code; the record carries the cell).
constexpr int GRIDN_FOCUSCHANGING = -100;
constexpr int GRIDN_FOCUSCHANGED = -101;
constexpr int GRIDN_CELLCLEARED = -103;
constexpr int GRIDN_BEGINEDIT = -105;
constexpr int GRIDN_ENDEDIT = -106;
constexpr int GRIDN_BEGINDRAG = -109;
// Tab, header and list notifications of the tab and list controls.
constexpr int TCN_SELCHANGE = -551;
constexpr int HDN_BEGINTRACKA = -306; // a column divider is about to be dragged; answer 1 to refuse
constexpr int HDN_BEGINTRACKW = -326;

namespace qx { class Wnd; }

// Header of every WM_NOTIFY record.
struct NMHDR {
    qx::Wnd* hwndFrom = nullptr;
    std::uintptr_t idFrom = 0;
    int code = 0;
};

// The record of a list's click notices (NM_CLICK): the cell under the
// pointer; iItem is -1 on empty space.
struct NMITEMACTIVATE {
    NMHDR hdr;
    int iItem = -1;
    int iSubItem = 0;
};

// ---------------------------------------------------------------------------
// System commands, show commands and framework command ids.
constexpr WPARAM SC_MINIMIZE = 0xF020;
constexpr WPARAM SC_CLOSE = 0xF060;
constexpr WPARAM SC_RESTORE = 0xF120;
constexpr WPARAM SC_TYPEMASK = 0xFFF0; // the low four bits of a system command are the system's own
constexpr int SW_HIDE = 0;
constexpr int SW_SHOW = 5;
constexpr UINT ID_EDIT_COPY = 0xE122;
constexpr UINT ID_EDIT_CUT = 0xE123;
constexpr UINT ID_EDIT_PASTE = 0xE125;
constexpr UINT ID_EDIT_SELECT_ALL = 0xE12A;

// Scroll codes (low word of WM_HSCROLL / WM_VSCROLL wParam).
constexpr int SB_LINEUP = 0, SB_LINELEFT = 0;
constexpr int SB_LINEDOWN = 1, SB_LINERIGHT = 1;
constexpr int SB_PAGEUP = 2, SB_PAGELEFT = 2;
constexpr int SB_PAGEDOWN = 3, SB_PAGERIGHT = 3;
constexpr int SB_THUMBPOSITION = 4;
constexpr int SB_THUMBTRACK = 5;
constexpr int SB_TOP = 6, SB_LEFT = 6;
constexpr int SB_BOTTOM = 7, SB_RIGHT = 7;
constexpr int SB_ENDSCROLL = 8;

// Mouse key flags (wParam of mouse messages and of WM_CTRL_HOVER).
constexpr UINT MK_LBUTTON = 0x0001;
constexpr UINT MK_RBUTTON = 0x0002;
constexpr UINT MK_SHIFT = 0x0004;
constexpr UINT MK_CONTROL = 0x0008;
constexpr UINT MK_MBUTTON = 0x0010;

// Virtual keys (lParam of WM_NUMEDIT_KEY, wParam of WM_KEYDOWN).
constexpr int VK_LBUTTON = 0x01;
constexpr int VK_BACK = 0x08;
constexpr int VK_TAB = 0x09;
constexpr int VK_RETURN = 0x0D;
constexpr int VK_SHIFT = 0x10;
constexpr int VK_CONTROL = 0x11;
constexpr int VK_ESCAPE = 0x1B;
constexpr int VK_SPACE = 0x20;
constexpr int VK_PRIOR = 0x21;
constexpr int VK_NEXT = 0x22;
constexpr int VK_END = 0x23;
constexpr int VK_HOME = 0x24;
constexpr int VK_LEFT = 0x25;
constexpr int VK_UP = 0x26;
constexpr int VK_RIGHT = 0x27;
constexpr int VK_DOWN = 0x28;
constexpr int VK_DELETE = 0x2E;
constexpr int VK_INSERT = 0x2D;
constexpr int VK_F1 = 0x70; // VK_F1 + n - 1 for F1..F12
// The numeric keypad and the main keyboard's '.' and '-' (numeric edits).
constexpr int VK_NUMPAD0 = 0x60; // VK_NUMPAD0 + n for keypad digit n
constexpr int VK_SUBTRACT = 0x6D;
constexpr int VK_DECIMAL = 0x6E;
constexpr int VK_OEM_MINUS = 0xBD;
constexpr int VK_OEM_PERIOD = 0xBE;

// ---------------------------------------------------------------------------
// Window styles of a control's create call, WM_GETDLGCODE answers and the
// scroll-bar selectors of GetScrollPos-style calls.
constexpr DWORD WS_TABSTOP = 0x00010000;
constexpr DWORD WS_HSCROLL = 0x00100000;
constexpr DWORD WS_VSCROLL = 0x00200000;
constexpr DWORD WS_BORDER = 0x00800000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_CHILD = 0x40000000;
constexpr UINT DLGC_WANTARROWS = 0x0001;
constexpr UINT DLGC_WANTTAB = 0x0002;
constexpr UINT DLGC_WANTALLKEYS = 0x0004;
constexpr UINT DLGC_WANTCHARS = 0x0080;
constexpr int SB_HORZ = 0;
constexpr int SB_VERT = 1;
