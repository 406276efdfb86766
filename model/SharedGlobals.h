#pragma once
// Process-wide objects many windows share: the fonts, the dialog brush, the
// curve colours, the bilingual texts and captions, file extensions and
// filters, the link defaults (USB identity, WiFi module address and port),
// the settings-store names, the UI language and three small helpers.
//
// Texts and plain values exist from static initialisation on. Fonts and the
// brush need the application object: start-up creates them with
// CreateSharedFonts() and CreateDialogBrush() and releases them with
// ReleaseSharedObjects() before the application object goes.
#include "platform/Display.h"
#include "platform/WinTypes.h"
#include <QBrush>
#include <QImage>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>

// ---------------------------------------------------------------------------
// UI language

// Nonzero for Chinese. Set at start-up from the system locale (only 0x0804
// gives Chinese), later from the settings and the language menu.
extern std::atomic<int> g_bChinese;
extern unsigned g_lcidSystem; // the system default locale identifier

// The Windows locale identifier of a locale: zh_CN 0x0804, zh_TW 0x0404,
// zh_HK 0x0C04, zh_SG 0x1004, zh_MO 0x1404, en_US 0x0409, en_GB 0x0809, and
// 0x0409 for anything else (C and POSIX included).
unsigned LcidFromLocale(const QLocale& locale);
// The source start-up asks for the system locale; the default is
// QLocale::system() (LC_ALL, then the locale variables, then LANG). Tests
// install their own; {} restores the default.
void SetLocaleSource(std::function<QLocale()> source);
// g_lcidSystem from the locale source, g_bChinese = (g_lcidSystem == 0x0804).
void InitLanguageFromLocale();
// The system default locale identifier, asked of the locale source now.
unsigned SystemLocaleId();

// The Chinese or the English text by g_bChinese.
inline const QString& LangText(const QString& cn, const QString& en)
{
    return g_bChinese ? cn : en;
}

// ---------------------------------------------------------------------------
// Fonts

// The seven shared fonts, in the order start-up creates them. Each keeps the
// description it was made from: g_fontHeavy16 asks for weight 1200, which the
// description keeps while the font itself has the heaviest weight Qt knows.
extern qx::Font g_fontArial16;  // Arial 16: the machine-preset dialog
extern qx::Font g_fontArial108; // Arial 108
extern qx::Font g_fontArial14;  // Arial 14: the Advanced dialog, the output page
extern qx::Font g_fontArial12;  // Arial 12: the output page
extern qx::Font g_fontSong12;   // 宋体 12: Chinese text of list controls
extern qx::Font g_fontList14;   // Arial 14: English text of list controls, mix strips
extern qx::Font g_fontHeavy16;  // Arial 16, weight 1200
// Other names of the same fonts.
extern qx::Font& g_fontTextCn;
extern qx::Font& g_fontTextEn;
extern qx::Font& g_fontArial16Heavy;

std::array<qx::Font*, 7> SharedFontsInOrder();
// Needs the application object.
void CreateSharedFonts();

// Dialog background, RGB(227, 228, 238).
constexpr COLORREF kDialogColor = RGB(227, 228, 238);
extern std::optional<QBrush> g_brDialog;
void CreateDialogBrush();

// Fonts and brush released (shut-down, before the application object goes).
void ReleaseSharedObjects();

// ---------------------------------------------------------------------------
// Curve colours (ARGB = alpha << 24 | red << 16 | green << 8 | blue)

using ARGB = std::uint32_t;
constexpr ARGB MakeArgb(int a, int r, int g, int b)
{
    return ARGB(BYTE(a)) << 24 | ARGB(BYTE(r)) << 16 | ARGB(BYTE(g)) << 8 | ARGB(BYTE(b));
}

inline constexpr ARGB g_clrEffectCurve = MakeArgb(220, 255, 0, 0);
inline constexpr ARGB g_clrMicCurve = MakeArgb(255, 255, 128, 51);
inline constexpr ARGB g_clrMusicCurve[6] = {
    MakeArgb(255, 0, 255, 255),   MakeArgb(255, 223, 18, 123),  MakeArgb(255, 2, 123, 192),
    MakeArgb(255, 255, 255, 0),   MakeArgb(255, 255, 102, 102), MakeArgb(255, 153, 0, 153)};
inline constexpr ARGB g_clrOutCurve[8] = {
    MakeArgb(255, 228, 149, 36), MakeArgb(255, 21, 209, 35),  MakeArgb(255, 228, 36, 54),
    MakeArgb(255, 77, 55, 246),  MakeArgb(255, 206, 208, 35), MakeArgb(255, 31, 217, 158),
    MakeArgb(255, 21, 168, 211), MakeArgb(255, 205, 23, 203)};
inline constexpr ARGB g_clrGraphGrey = MakeArgb(255, 100, 100, 100);

// ---------------------------------------------------------------------------
// Texts that never change

extern const QString g_strAppTitle; // "Quorix"
extern const QString g_strWifiLabel;
extern const QString g_strSoftwareVersionCn, g_strSoftwareVersionEn;
extern const QString g_strPresetExt, g_strAllPresetsExt, g_strMapExt, g_strBinExt;
extern const QString g_strPresetFilter, g_strAllPresetsFilter, g_strMapFilter, g_strBinFilter;
extern const QString g_strUsbFailCn, g_strUsbFailEn;
extern const QString g_strWifiFailCn, g_strWifiFailEn;
extern const QString g_strRestoreEqCn, g_strRestoreEqEn;
extern const QString g_strBypassEqCn, g_strBypassEqEn;
extern const QString g_strResetEqCn, g_strResetEqEn;
extern const QString g_strPeqToGeqCn, g_strPeqToGeqEn;
extern const QString g_strGeqToPeqCn, g_strGeqToPeqEn;
extern const QString g_strNotConnectedCn, g_strNotConnectedEn;
extern const QString g_strConnectedCn, g_strConnectedEn;
extern const QString g_strPromptCn, g_strPromptEn;   // message-box captions
extern const QString g_strWarningCn, g_strWarningEn;
extern const QString g_strWifiResetOkCn, g_strWifiResetOkEn;
extern const QString g_strWifiResetFailCn, g_strWifiResetFailEn;

// ---------------------------------------------------------------------------
// Texts and values that change

extern QString g_strLanguage;       // "Chinese" or "English" after start-up
extern QString g_strHidPath;        // the USB device in use
extern QString g_strUpdateFile;     // the firmware update file
extern QString& g_strUpdateFileName; // the same, under the name the settings code uses
extern QString g_strAllPresetsPath; // the all-presets file being saved
extern QStringList g_arrHidPaths;   // HID device paths found by discovery
extern QStringList g_arrMenuPaths;  // device paths offered on a popup

// The WiFi module's factory address on its own network, and its TCP port.
inline constexpr char kDefaultDeviceIp[] = "10.10.100.254";
constexpr int kDefaultDevicePort = 8899;

// The module's address and port (g_strDeviceIp, g_nDevicePort). The
// user-interface thread writes them while the watch and I/O threads read
// them, so they are one pair under a lock, copied whole once per use. The
// pair holds whatever its writer gave; whoever connects or pings accepts a
// dotted IPv4 address only.
struct DeviceEndpoint {
    QString ip;   // g_strDeviceIp
    int port = 0; // g_nDevicePort
    bool operator==(const DeviceEndpoint&) const = default;
};
DeviceEndpoint GetDeviceEndpoint();
void SetDeviceEndpoint(const DeviceEndpoint& endpoint);
// The factory pair: the module's factory address and port, or the device
// that QUORIX_DEVICE names. A module reset puts the pair back to it, so that
// a reset never moves a run against a named device off that device.
DeviceEndpoint GetFactoryEndpoint();
void SetFactoryEndpoint(const DeviceEndpoint& endpoint);
// The pair = the factory pair.
void ResetDeviceEndpoint();
// QUORIX_DEVICE=IPV4[:PORT] (read by qx::ParseDeviceAddress: a dotted IPv4
// address, a port of 1..65535 in plain decimal digits; without one the
// factory port stays) becomes the factory pair and the pair.
// True when the variable is unset or empty, or applied; false when it is
// malformed, and nothing changes.
bool ApplyDeviceOverride();

// Device identity on USB.
constexpr int g_nUsbVendorId = 0x0483;
constexpr int g_nUsbProductId = 0x5750;
constexpr int g_nUsbVersion = 0x0200;

// Flags of the socket client (read on its thread).
extern std::atomic<int> g_bSocketReplyDone;
extern std::atomic<int> g_bSocketFeedReplies;

extern int g_nInputPageFlag;   // kept by the input page, 1 at load
extern int g_nLineSetting;     // the number stored as Line_Set, 1 at load
extern int g_nStripSelOutput;  // the output last chosen from a strip, -1 none
extern int g_nStripSelRole;    // the role last chosen from a strip, -1 none

// Performance-counter frequency (counts per second) of the time stamps the
// communication monitor prints.
extern std::int64_t g_liPerfFreq;

// Status of the packet in flight.
constexpr int kSendStatusSize = 14;
extern BYTE g_bySendStatus[kSendStatusSize];

// ---------------------------------------------------------------------------
// Settings-store names (keys under the program's root) and read sizes

inline constexpr char kRegRoot[] = "Software\\Quorix_PPQZ-VI1.00_GB2312.exe\\";
inline constexpr char kRegKeyPcFile[] = "Software\\Quorix_PPQZ-VI1.00_GB2312.exe\\PC_File";
inline constexpr char kRegFilePath[] = "File_Path";
inline constexpr char kRegAllFilePath[] = "AllFile_Path";
inline constexpr char kRegMapPath[] = "Map_Path";
inline constexpr char kRegHex[] = "Hex";
inline constexpr char kRegHexName[] = "Hex_Name";
constexpr int kRegPcFileReadSize = 260;
inline constexpr char kRegKeyDspMcu[] = "Software\\Quorix_PPQZ-VI1.00_GB2312.exe\\DspMcu";
inline constexpr char kRegName[] = "Name";
constexpr int kRegNameReadSize = 300;
inline constexpr char kRegPath[] = "Path";
constexpr int kRegPathReadSize = 260;
inline constexpr char kRegKeyLineSet[] = "Software\\Quorix_PPQZ-VI1.00_GB2312.exe\\Line_Set";
inline constexpr char kRegLineSet[] = "Line_Set";
constexpr int kRegLineSetReadSize = 10;
constexpr int kRegLineSetDefault = 1;
inline constexpr char kRegKeyUsb[] = "Software\\Quorix_PPQZ-VI1.00_GB2312.exe\\USB";
inline constexpr char kRegUsbData[] = "0";
constexpr int kRegUsbReadSize = 255;
inline constexpr char kRegLanguage[] = "Language"; // also a value of DspMcu
constexpr int kRegLanguageReadSize = 10;

// ---------------------------------------------------------------------------
// Helpers

// g_bySendStatus = 0.
void ClearSendStatus();
// A counter value as seconds: "延时(秒)=%f ".
QString DelayText(std::int64_t counterValue);
// The image of resource `id` (a PNG); false when it is missing or unreadable.
// The type names the resource kind and is not needed to find it.
bool LoadImageFromResource(int id, const char* type, QImage& image);

// Every global above back to its load state (fonts and brush excepted).
void ResetSharedGlobals();
