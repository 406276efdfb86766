#pragma once
// Process-wide values the whole program shares: the system's locale, file
// extensions and filters, the settings-store names, a few numbers the views
// keep and two small helpers. What windows draw with (fonts, brush, colours,
// captions) is res/SharedLooks.h; where the device is, link/DeviceEndpoint.h.
//
// Everything here exists from static initialisation on.
#include "model/ScreenState.h"
#include "platform/WinTypes.h"
#include <QLocale>
#include <QString>
#include <QStringList>
#include <atomic>
#include <cstdint>
#include <functional>

// ---------------------------------------------------------------------------
// UI language (Chinese and LanguageName are screen state, with their
// setters in model/ScreenState.h)

// The Windows locale identifier of a locale: zh_CN 0x0804, zh_TW 0x0404,
// zh_HK 0x0C04, zh_SG 0x1004, zh_MO 0x1404, en_US 0x0409, en_GB 0x0809, and
// 0x0409 for anything else (C and POSIX included).
unsigned LcidFromLocale(const QLocale& locale);
// The source start-up asks for the system locale; the default is
// QLocale::system() (LC_ALL, then the locale variables, then LANG). Tests
// install their own; {} restores the default.
void SetLocaleSource(std::function<QLocale()> source);
// The system's locale identifier from the locale source, the language =
// SpeaksChinese(it) (the settings' language name is left to the view).
void InitLanguageFromLocale();
// The system locale, asked of the locale source now.
QLocale CurrentSystemLocale();
// Whether the program starts in Chinese on a system of this locale: zh_CN
// (0x0804) only; anything else starts it in English.
bool SpeaksChinese(const QLocale& system);

// The Chinese or the English text by the program's language.
inline const QString& LangText(const QString& cn, const QString& en)
{
    return Chinese() ? cn : en;
}

// ---------------------------------------------------------------------------
// File kinds

extern const QString g_strPresetExt, g_strAllPresetsExt, g_strMapExt, g_strBinExt;
extern const QString g_strPresetFilter, g_strAllPresetsFilter, g_strMapFilter, g_strBinFilter;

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

// A value of the platform's counter (qx::QueryCounter, platform/Sync.h) as
// seconds: "延时(秒)=%f ".
QString DelayText(std::int64_t counterValue);

// Every global above back to its load state, then every reset added below.
void ResetSharedGlobals();
// Adds a reset of globals that live above the model (the link's endpoint and
// paths) to ResetSharedGlobals; called during static initialisation.
void AddGlobalReset(void (*reset)());
