#pragma once
// The program's preset images: the device's current preset, the six stored
// presets, the output records of the current image addressed in place, and
// the names a preset goes by.
//
// The globals live for the whole process; their load state and start-up
// defaults come from model/ModelLifecycle.h.
//
// Threads: the UI thread edits the images; the I/O thread reads them and
// writes replies into them while it holds g_csSendQueue.
#include "model/PresetImage.h"
#include "platform/WinTypes.h"
#include <QString>
#include <span>

constexpr int kStoredPresetCount = 6;
// The device's current preset and the stored presets 1..6 (index 0..5), as
// the rest of the program reads them.
const PresetImage& CurrentPresetImage();
const PresetImage (&StoredPresets())[kStoredPresetCount];

// The eight output records of the current image, addressed in place: [j] is
// record j (296 bytes from image offset 2024 + 296 j). The model's own view
// (g_OutImage) writes; OutputRecordBytes reads.
class OutputRecordsView {
public:
    std::span<BYTE, PresetImage::kOutputSize> operator[](int j) const;
    static constexpr int size() { return PresetImage::kOutputCount; }
};
std::span<const BYTE, PresetImage::kOutputSize> OutputRecordBytes(int j);

// The image of preset n to write into (ImageOf) is the model's own
// (model/state/ModelState.h).

// "Custom": the name of a preset that differs from the stored ones.
const QString& CustomPresetName();
const QString& DefaultPresetName();

// True when the first `length` bytes of name equal those of a stored preset's
// name other than entry `skip`. Callers pass flag 1.
bool IsPresetNameTaken(int skip, const BYTE* name, int flag, int length);

// --- Names a window gives (the UI thread; each under the model lock, the
// callers that change an image the I/O thread may store into hold
// g_csSendQueue first) ------------------------------------------------------

// The current preset named from a text typed or taken from a file: of its
// first 13 bytes in code page 936 the name field (16 bytes) keeps the
// single-byte characters (the device's field holds no other), or the default
// name when none is left; the text shown is those bytes without a character
// cut in half, and 12 of them when a 13th byte would end a character or
// start one. The shown text becomes g_strPresetDisplayName and the name waits
// to be written (SetPresetNamePending). Returns the shown text.
QString NameCurrentPreset(const QString& text);
// Whether the current preset's name waits to be written to the device
// (system item 0, which the change scheduler serves).
void SetPresetNamePending(int pending);
// The current image takes stored preset n's name field (1..6; a load of it).
void CopyStoredNameToCurrent(int preset);
// Stored preset n (1..6) and the current image take the name field given
// (16 bytes; the preset stored under that name).
void NameStoredPreset(int preset, const BYTE* field);
// Stored preset n's name field all zero (1..6; the preset deleted).
void ClearStoredPresetName(int preset);
