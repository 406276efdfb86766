#pragma once
// What the screens keep of where the user is: the page and the current
// output, the input mode and layout they show, the outputs the response graph
// draws, the language the program speaks, and the outputs' modified marks
// (an output edited since it left its group does not rejoin it: the group
// decision reads the marks, model/GroupDecision.h). None of it is a setting
// of the device.
//
// Windows read the state through the accessors and change it only through
// the setters below (its globals are the model's own,
// model/state/ModelState.h); the state read sets the input mode and layout
// (model/StateRead.h).
//
// Load state and start-up values come from model/ModelLifecycle.h; the
// language's load state from ResetSharedGlobals (model/SharedGlobals.h).
// User-interface thread, except the language (Chinese), which any thread may
// read.
#include "model/PresetImage.h"

#include <QString>
#include <atomic>

int CurrentPage();   // 1 = the output page
int CurrentOutput(); // 0..7

// Whether the response graph also draws output i's curve (0 for an output
// outside 0..7).
int CurveShown(int output);

// Whether the program speaks Chinese. Set at start-up from the system locale
// (only 0x0804 gives Chinese, InitLanguageFromLocale), later from the
// settings and the language menu.
bool Chinese();
// "Chinese" or "English" once the view has started: the settings' Language
// value (empty before the view has read it).
const QString& LanguageName();

// Per-output modified marks: the output page's edits and a strip's level mark
// the current output, a strip's moved fader its own output.

// The output the pages edit. An output outside 0..7 changes nothing.
void SetCurrentOutput(int output);

// Marks an output modified; an output outside 0..7 marks nothing.
void MarkOutputModified(int output);
// Every output's mark cleared (start-up, a rebuild of the groups).
void ClearOutputModified();

// Whether the response graph also draws output i's curve; an output outside
// 0..7 changes nothing.
void SetCurveShown(int output, int shown);

// The language the program speaks: Chinese, and LanguageName as the
// settings keep it ("Chinese" or "English").
void SetLanguage(bool chinese);
// LanguageName as the settings hold it, whatever its text; Chinese follows
// when the view applies it (SetLanguage).
void SetLanguageName(const QString& name);
// The settings' names of the two languages.
inline constexpr char kLanguageChinese[] = "Chinese";
inline constexpr char kLanguageEnglish[] = "English";
