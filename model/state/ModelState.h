#pragma once
// The model's writable state. Only the model's own sources (and the tests,
// which set up and inspect state) include this header; the layering check
// refuses it to every other folder. The rest of the program reads through the
// const accessors of the public headers and changes the state through the
// model's operations, which take the model lock and mark what they change.
//
// Every global here is defined in the source of the public header named in
// its section; its load state and start-up values come from
// model/ModelLifecycle.h. The threads that touch each are those the public
// header describes.
#include "model/InputSources.h"
#include "model/OutputGroups.h"
#include "model/OutputMap.h"
#include "model/PresetImage.h"
#include "model/PresetStore.h"
#include "model/ScreenState.h"
#include "model/SystemItems.h"
#include "platform/WinTypes.h"

#include <QString>
#include <atomic>
#include <span>

// ---- model/ChangeMark.h ----------------------------------------------------
// 1 while an identified link is up, 0 otherwise: what every setter stamps its
// change flag with.
extern std::atomic<int> g_nChangeMark;

// ---- model/InputSources.h --------------------------------------------------
extern InputSourceTable g_InputSources;

// ---- model/OutputGroups.h --------------------------------------------------
extern GroupTable g_GroupTable;
extern GroupBook g_GroupBook;
// The group source: the output whose settings an output joining its group
// copies (the strips' LINK buttons decide it), and whether there is one.
extern int g_bGroupSourceValid;
extern int g_nGroupSourceOutput;

// ---- model/OutputMap.h -----------------------------------------------------
extern BYTE g_byRoleTable[kRoleTableSize];
extern const std::span<BYTE, kRoleStateSize> g_byRoleState;
extern const std::span<BYTE, kOutputCount> g_byOutputRole;
extern BYTE g_byRoleStateSave[kRoleTableSize]; // the table as it stood at start-up
extern RolePair g_RolePairs[4];
extern RolePair g_RolePairsLR[4];
extern SpeakerGroupInfo g_SpeakerGroups;
// 1 at start-up; the first application of the stored output map clears it and
// has the output page refresh its role buttons once.
extern int g_bMapRefreshPending;
extern int& g_bOutputMapLocked;
extern OutputMarks g_OutputMarks;
// Eight 8-byte crossover records (u16 high-pass Hz, class, slope, u16 low-pass
// Hz, class, slope), one per output, for the output-map file.
extern BYTE g_CrossoverTable[kOutputCount][8];

// ---- model/PresetStore.h ---------------------------------------------------
extern PresetImage g_CurPresetImage;                     // the device's current preset
extern PresetImage g_StoredPresets[kStoredPresetCount]; // stored presets 1..6
// The eight output records of the current image, addressed in place:
// g_OutImage[j] is record j (296 bytes from image offset 2024 + 296 j).
extern const OutputRecordsView g_OutImage;
extern QString g_strCustomName; // "Custom": the name of a preset that differs from the stored ones
extern QString& g_strDefaultPresetName;
extern QString g_strSentName; // the last custom name written to the device
// The current preset's name as the main view shows it (may hold characters
// the device's 8-bit name field cannot).
extern QString g_strPresetDisplayName;
// The image of preset n: 0 is the current image, 1..6 the stored presets
// 1..6. Any other number (a device byte out of range) gives nullptr.
PresetImage* ImageOf(int preset);
// The same, under the name the transfer code uses.
inline PresetImage* PresetImageFor(int preset) { return ImageOf(preset); }

// ---- model/ScreenState.h ---------------------------------------------------
extern int g_nCurPage;                 // 1 = the output page
extern int g_nCurOutput;               // 0..7
extern int g_nInputMode;               // 0..5
extern int g_nInputLayout;             // 0..2
extern int g_bShowCurve[kOutputCount]; // the response graph also draws output i
extern int (&g_bCurveShown)[kOutputCount];
// Nonzero for Chinese; any thread reads it.
extern std::atomic<int> g_bChinese;
// "Chinese" or "English" once the view has started (empty before).
extern QString g_strLanguage;
extern int g_bOutputModified[kOutputCount];

// ---- model/SharedGlobals.h -------------------------------------------------
extern unsigned g_lcidSystem; // the system default locale identifier
extern int g_nInputPageFlag;  // kept by the input page, 1 at load
extern int g_nStripSelOutput; // the output last chosen from a strip, -1 none
extern int g_nStripSelRole;   // the role last chosen from a strip, -1 none

// ---- model/StateRead.h -----------------------------------------------------
extern int g_nPollValues[16];  // data bytes of the last status reply
extern int g_nSysReadItems[6]; // system items read when a link opens

// ---- model/SystemItems.h ---------------------------------------------------
// The 24 device-wide bytes: system item 2 (bytes 0..7), item 5 (8..15) and
// item 6, the stored output map (16..23).
extern BYTE g_SystemBytes[kSystemBytesSize];
extern const std::span<BYTE, 8> g_bySysItem2;
extern const std::span<BYTE, 8> g_bySysItem5;
extern const std::span<BYTE, 8> g_byOutputMap; // stored role of outputs 0..7
extern BYTE g_SysModeBlock[kSysModeBlockSize];
extern BYTE g_byPresetSelect;
extern BYTE& g_byCurrentPreset;
// System items 5 and 2 wait to be sent by the change scheduler.
extern std::atomic<int> g_bSysItem5Pending;
extern std::atomic<int> g_bSysItem2Pending;
