#pragma once
// What many windows draw with: the shared fonts, the dialog brush, the curve
// colours and the captions and questions the windows show.
//
// Texts and colours exist from static initialisation on. Fonts and the brush
// need the application object: start-up creates them with
// CreateSharedFonts() and CreateDialogBrush() and releases them with
// ReleaseSharedObjects() before the application object goes.
#include "platform/Display.h"
#include "platform/WinTypes.h"
#include <QBrush>
#include <QColor>
#include <QImage>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>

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
// The colour to paint with.
inline QColor ArgbColor(ARGB c)
{
    return QColor::fromRgba(QRgb(c));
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
// Captions and questions of the windows (the Chinese or the English one by
// Chinese(), through LangText)

extern const QString g_strAppTitle; // "Quorix"
extern const QString g_strWifiLabel;
extern const QString g_strSoftwareVersionCn, g_strSoftwareVersionEn;
extern const QString g_strRestoreEqCn, g_strRestoreEqEn;
extern const QString g_strBypassEqCn, g_strBypassEqEn;
extern const QString g_strResetEqCn, g_strResetEqEn;
extern const QString g_strPeqToGeqCn, g_strPeqToGeqEn;
extern const QString g_strGeqToPeqCn, g_strGeqToPeqEn;
extern const QString g_strPromptCn, g_strPromptEn;   // message-box captions
extern const QString g_strWarningCn, g_strWarningEn;

// ---------------------------------------------------------------------------
// Images

// The image of resource `id` (a PNG); false when it is missing or unreadable.
// The type names the resource kind and is not needed to find it.
bool LoadImageFromResource(int id, const char* type, QImage& image);
