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

extern PresetImage g_CurPresetImage;             // the device's current preset
constexpr int kStoredPresetCount = 6;
extern PresetImage g_StoredPresets[kStoredPresetCount]; // stored presets 1..6

// The eight output records of the current image, addressed in place:
// g_OutImage[j] is record j (296 bytes from image offset 2024 + 296 j).
class OutputRecordsView {
public:
    std::span<BYTE, PresetImage::kOutputSize> operator[](int j) const;
    static constexpr int size() { return PresetImage::kOutputCount; }
};
extern const OutputRecordsView g_OutImage;

// The image of preset n: 0 is the current image, 1..6 the stored presets
// 1..6. Any other number (a device byte out of range) gives nullptr.
PresetImage* ImageOf(int preset);
// The same, under the name the transfer code uses.
inline PresetImage* PresetImageFor(int preset) { return ImageOf(preset); }

extern QString g_strCustomName; // "Custom": the name of a preset that differs from the stored ones
extern QString& g_strDefaultPresetName;
extern QString g_strSentName;   // the last custom name written to the device
// The current preset's name as the main view shows it (may hold characters
// the device's 8-bit name field cannot).
extern QString g_strPresetDisplayName;

// True when the first `length` bytes of name equal those of a stored preset's
// name other than entry `skip`. Callers pass flag 1.
bool IsPresetNameTaken(int skip, const BYTE* name, int flag, int length);
