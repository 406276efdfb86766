#pragma once
// What the screens keep of where the user is: the page and the current
// output, the input mode and layout they show, the outputs the response graph
// draws, the language the program speaks, and the outputs' modified marks
// (an output edited since it left its group does not rejoin it: the group
// decision reads the marks, model/GroupDecision.h). None of it is a setting
// of the device.
//
// Windows read the globals and change them only through the setters below;
// the state read sets the input mode and layout (model/StateRead.h).
//
// Load state and start-up values come from model/ModelLifecycle.h; the
// language's load state from ResetSharedGlobals (model/SharedGlobals.h).
// User-interface thread, except g_bChinese, which any thread may read.
#include "model/PresetImage.h"

#include <QString>
#include <atomic>

extern int g_nCurPage;     // 1 = the output page
extern int g_nCurOutput;   // 0..7
extern int g_nInputMode;   // 0..5
extern int g_nInputLayout; // 0..2
extern int g_bShowCurve[kOutputCount]; // the response graph also draws output i
extern int (&g_bCurveShown)[kOutputCount];

// Nonzero for Chinese. Set at start-up from the system locale (only 0x0804
// gives Chinese, InitLanguageFromLocale), later from the settings and the
// language menu.
extern std::atomic<int> g_bChinese;
// "Chinese" or "English" once the view has started: the settings' Language
// value (empty before the view has read it).
extern QString g_strLanguage;

// Per-output modified marks: the output page's edits and a strip's level mark
// the current output, a strip's moved fader its own output.
extern int g_bOutputModified[kOutputCount];

// The output the pages edit. An output outside 0..7 changes nothing.
void SetCurrentOutput(int output);

// Marks an output modified; an output outside 0..7 marks nothing.
void MarkOutputModified(int output);
// Every output's mark cleared (start-up, a rebuild of the groups).
void ClearOutputModified();

// Whether the response graph also draws output i's curve; an output outside
// 0..7 changes nothing.
void SetCurveShown(int output, int shown);

// The language the program speaks: g_bChinese, and g_strLanguage as the
// settings keep it ("Chinese" or "English").
void SetLanguage(bool chinese);
// g_strLanguage as the settings hold it, whatever its text; g_bChinese
// follows when the view applies it (SetLanguage).
void SetLanguageName(const QString& name);
// The settings' names of the two languages.
inline constexpr char kLanguageChinese[] = "Chinese";
inline constexpr char kLanguageEnglish[] = "English";
