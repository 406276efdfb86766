#pragma once
// The two PC preset file formats, byte-compatible with the files installers
// already keep: one preset (".qzas") and everything the device holds
// (".qzaa"). Both are archives: a length-prefixed signature string, then
// fixed-size fields, little-endian, without filler.
//
//   single preset, 4408 bytes        all presets, 30786 bytes
//   0     15, "VLX-Q3_File_1.0"      0      18, "VLX-Q3_ALLFile_1.0"
//   16    the current image          19     stored presets 1..6, 4392 bytes each
//                                    26371  the current image
//                                    30763  23 system bytes (kAllPresetsTail)
//
// The loads parse and check the whole file into local buffers before they
// touch a global: a file that fails changes nothing at all. Bytes after the
// last field are ignored. The values inside a well-formed file are committed
// as they are, so they travel back to the device as they came; the model's
// own guards bound every table use.
//
// Threads: the loads write the images the I/O thread also writes, so their
// caller holds g_csSendQueue; they take the model lock themselves. The
// writers are pure: they read only their arguments.
#include "model/PresetImage.h"
#include "model/PresetStore.h"
#include "model/SystemItems.h"

#include <QByteArray>
#include <array>

class DeviceData;

namespace PresetFileFormat {

inline constexpr char kPresetSignature[] = "VLX-Q3_File_1.0";
inline constexpr char kAllPresetsSignature[] = "VLX-Q3_ALLFile_1.0";
constexpr int kPresetSignatureSize = sizeof kPresetSignature - 1;         // 15
constexpr int kAllPresetsSignatureSize = sizeof kAllPresetsSignature - 1; // 18

// What follows the signature.
constexpr int kPresetBodySize = PresetImage::kSize;
constexpr int kAllPresetsTailSize = 23;
constexpr int kAllPresetsBodySize = (kStoredPresetCount + 1) * PresetImage::kSize + kAllPresetsTailSize;

// Sizes and offsets of files written with the one-byte signature length.
constexpr int kPresetFileSize = 1 + kPresetSignatureSize + kPresetBodySize;              // 4408
constexpr int kPresetImageOffset = 1 + kPresetSignatureSize;                             // 16
constexpr int kAllPresetsFileSize = 1 + kAllPresetsSignatureSize + kAllPresetsBodySize;  // 30786
constexpr int kAllPresetsStoredOffset = 1 + kAllPresetsSignatureSize;                    // 19
constexpr int kAllPresetsCurrentOffset =
    kAllPresetsStoredOffset + kStoredPresetCount * PresetImage::kSize;                   // 26371
constexpr int kAllPresetsTailOffset = kAllPresetsCurrentOffset + PresetImage::kSize;     // 30763

// The tail of the all-presets file: for each of its 23 bytes, in file order,
// the index in g_SystemBytes it carries (item 2 byte k is k, item 5 byte k is
// 8 + k, the output map is 16..23). The input mode (index 0) is written twice
// and the later copy is the one a load keeps; item 2 byte 2 (the input
// hardware the device reports) and item 5 byte 7 are not in the file.
inline constexpr std::array<int, kAllPresetsTailSize> kAllPresetsTail = {
    0,  // 30763 input mode
    10, // 30764 item 5 byte 2
    8,  // 30765 master level, low byte
    9,  // 30766 master level, high byte
    1,  // 30767 input layout variant
    11, // 30768 noise threshold
    0,  // 30769 input mode again
    3,  4, 5, 6, 7,          // 30770..30774 item 2 bytes 3..7 (byte 4: the input source)
    12, 13, 14,              // 30775..30777 item 5 bytes 4..6 (byte 6: the output-on byte)
    16, 17, 18, 19, 20, 21, 22, 23, // 30778..30785 the output map
};
constexpr int kAllPresetsTailModeCopy = 6; // the tail position whose input mode counts

static_assert(kPresetFileSize == 4408);
static_assert(kAllPresetsFileSize == 30786);
static_assert(kAllPresetsTailOffset + kAllPresetsTailSize == kAllPresetsFileSize);

// The largest prefix a load needs (the longest signature length form), with
// room to spare: readers of files never take more than this.
constexpr int kMaxFileRead = 64 * 1024;

} // namespace PresetFileFormat

using PresetFileFormat::kAllPresetsFileSize;
using PresetFileFormat::kPresetFileSize;

// A single-preset file into the model. On success: g_bChangeSent = 0, the
// current image from the file, the tweeter high-pass guard on it, the
// channels unpacked from it (not the effect), then the effect refreshed from
// the image's effect block. On any failure false, with nothing changed.
bool LoadPresetFileBytes(DeviceData& data, const QByteArray& file);

// An all-presets file into the model. On success: g_bChangeSent = 0, the six
// stored images, the current image and the system bytes from the file, the
// channels and the effect from the current image, the input mode checked
// against the input hardware, g_nInputMode and g_nInputLayout, the input
// sources' mode and current source, and the speaker roles from the output
// map (duplicates removed, every output's role set without a change mark).
// The output groups, the pages and the device are the caller's. On any failure
// false, with nothing changed.
bool LoadAllPresetsFileBytes(DeviceData& data, const QByteArray& file);

// Why a file does not load as the single-preset file (or, with `allPresets`,
// as the all-presets file): its signature is another's (or none), or it ends
// before its layout does (also inside the signature). kNone for a file that
// would load.
enum class PresetFileFault { kNone, kNotThisKind, kCutShort };
PresetFileFault PresetFileFaultOf(const QByteArray& file, bool allPresets);

// The bytes of a single-preset file holding `current`.
QByteArray PresetFileBytes(const PresetImage& current);
// The bytes of an all-presets file.
QByteArray AllPresetsFileBytes(const PresetImage (&stored)[kStoredPresetCount], const PresetImage& current,
                               std::span<const BYTE, kSystemBytesSize> system);

// The input mode an all-presets load keeps: the file's mode unless the input
// hardware has no such mode (hardware 0: modes 0 and 2, hardware 1: mode 0,
// hardware 2: mode 2), in which case the current one stays.
int InputModeForHardware(int fileMode, int hardware, int currentMode);
