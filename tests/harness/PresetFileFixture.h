#pragma once
// An independent writer of the two PC preset file formats, for tests and fuzz
// seeds. It builds the files byte by byte from the published layout with its
// own literals and shares nothing with the program's reader and writer, so a
// fault in one shows against the other. Its files stand in for files made by
// the earlier program (same layout).
//
// Header-only: the fuzz seed writer uses it without the test harness.
#include "model/InputSources.h"
#include "model/DeviceData.h"
#include "model/OutputGroups.h"
#include "model/OutputMap.h"
#include "model/PresetImage.h"
#include "model/PresetStore.h"
#include "model/SystemItems.h"
#include "model/ScreenState.h"
#include "model/state/ModelState.h"
#include "model/state/WireState.h"
#include "model/wire/LinkGlobals.h"

#include <QByteArray>
#include <array>
#include <cstring>

namespace qxfixture {

// Layout of one preset image, in image offsets.
constexpr int kImageBytes = 4392;
constexpr int kImageNameBytes = 16;
constexpr int kImageEffect = 32;       // 152 bytes
constexpr int kEffectGroup1 = 128;     // within the effect block: eight bytes
constexpr int kEffectGroup2 = 136;     // eight bytes
constexpr int kEffectName = 144;       // eight bytes, NUL-padded
constexpr int OutputRecordAt(int j) { return 2024 + 296 * j; }
constexpr int kOutGain = 250;          // u16 within an output record
constexpr int kOutDelay = 252;         // u16
constexpr int kOutRole = 255;
constexpr int kOutGroup = 287;

// A .qzas image offset k is file offset 16 + k (one-byte signature length).
constexpr int kSingleImageAt = 16;
constexpr int kSingleBytes = 4408;

// .qzaa offsets.
constexpr int kAllStoredAt = 19;
constexpr int StoredAt(int k) { return 19 + 4392 * k; } // stored preset k + 1
constexpr int kAllCurrentAt = 26371;
constexpr int kAllTailAt = 30763;
constexpr int kAllBytes = 30786;
constexpr int kAllModeAt = 30763;
constexpr int kAllModeAgainAt = 30769;
constexpr int kAllSourceAt = 30771;
constexpr int kAllMasterAt = 30765; // u16

// Which system byte each of the 23 tail bytes carries, in file order.
constexpr int kTailFrom[23] = {0, 10, 8, 9, 1, 11, 0, 3, 4, 5, 6, 7, 12, 13, 14, 16, 17, 18, 19, 20, 21, 22, 23};

inline void PutU16(QByteArray& bytes, int at, int value)
{
    bytes[at] = char(value & 0xFF);
    bytes[at + 1] = char((value >> 8) & 0xFF);
}

// The name field (16 bytes) of an image: the text, then zero bytes.
inline void PutName(QByteArray& image, int at, const char* name)
{
    for (int i = 0; i < kImageNameBytes; ++i)
        image[at + i] = 0;
    std::memcpy(image.data() + at, name, std::strlen(name));
}

inline QByteArray ImageOf(const PresetImage& image)
{
    return QByteArray(reinterpret_cast<const char*>(image.bytes), kImageBytes);
}

// The model's own image: data packed into the current image, which is put
// back as it was afterwards.
inline QByteArray BaseImage(DeviceData& data)
{
    const PresetImage saved = g_CurPresetImage;
    data.PackImage();
    QByteArray image = ImageOf(g_CurPresetImage);
    g_CurPresetImage = saved;
    return image;
}

// How the signature's length is written: one byte, or 0xFF and a 16-bit
// length (as the archive writes a long string).
enum class Length { Byte, Word };

inline QByteArray Signature(const char* text, Length form)
{
    const int n = int(std::strlen(text));
    QByteArray bytes;
    if (form == Length::Byte) {
        bytes.append(char(n));
    } else {
        bytes.append(char(0xFF));
        bytes.append(char(n & 0xFF));
        bytes.append(char(n >> 8));
    }
    bytes.append(text, n);
    return bytes;
}

inline QByteArray SingleFile(const QByteArray& image, Length form = Length::Byte)
{
    Q_ASSERT(image.size() == kImageBytes);
    return Signature("VLX-Q3_File_1.0", form) + image;
}

// The 23 tail bytes of the given 24 system bytes.
inline QByteArray Tail(const BYTE (&system)[24])
{
    QByteArray tail;
    for (int from : kTailFrom)
        tail.append(char(system[from]));
    return tail;
}

inline QByteArray AllFile(const std::array<QByteArray, 6>& stored, const QByteArray& current,
                          const QByteArray& tail, Length form = Length::Byte)
{
    QByteArray file = Signature("VLX-Q3_ALLFile_1.0", form);
    for (const QByteArray& image : stored) {
        Q_ASSERT(image.size() == kImageBytes);
        file += image;
    }
    Q_ASSERT(current.size() == kImageBytes && tail.size() == 23);
    return file + current + tail;
}

// The image of a file in the original layout: base with the name "Old",
// output 2 at gain 500 and delay 96, outputs 2 and 5 in group 3.
inline QByteArray RoadImage(const QByteArray& base)
{
    QByteArray image = base;
    PutName(image, 0, "Old");
    PutU16(image, OutputRecordAt(2) + kOutGain, 500);
    PutU16(image, OutputRecordAt(2) + kOutDelay, 96);
    image[OutputRecordAt(2) + kOutGroup] = 3;
    image[OutputRecordAt(5) + kOutGroup] = 3;
    return image;
}

// Six stored images named "P1".."P6".
inline std::array<QByteArray, 6> NamedStored(const QByteArray& base)
{
    std::array<QByteArray, 6> stored;
    for (int k = 0; k < 6; ++k) {
        stored[std::size_t(k)] = base;
        const char name[3] = {'P', char('1' + k), 0};
        PutName(stored[std::size_t(k)], 0, name);
    }
    return stored;
}

// An image every field of which the model keeps as it is: the base image
// with another name, other levels, delays and groups, and an effect block
// unlike the model's own (another name, other group values).
inline QByteArray WellFormedImage(const QByteArray& base, const char* name)
{
    QByteArray image = base;
    PutName(image, 0, name);
    for (int j = 0; j < 8; ++j) {
        PutU16(image, OutputRecordAt(j) + kOutGain, 400 + 13 * j);
        PutU16(image, OutputRecordAt(j) + kOutDelay, 17 * j);
        image[OutputRecordAt(j) + kOutGroup] = char(j < 4 ? 1 + j % 2 : 0);
    }
    std::memcpy(image.data() + kImageEffect + kEffectName, "Room\0\0\0\0", 8);
    for (int k = 0; k < 8; ++k)
        image[kImageEffect + kEffectGroup1 + k] = char(k == 4 || k == 5 || k == 7 ? 0 : 11 + k);
    for (int k = 0; k < 8; ++k)
        image[kImageEffect + kEffectGroup2 + k] = char(k == 5 || k == 6 ? 0 : 21 + k);
    return image;
}

// A well-formed all-presets file: six well-formed stored images, a current
// one whose speaker roles are those of the output map, and the system bytes
// given with one input mode (both copies), master level 42, noise threshold 7
// and input source 2.
inline QByteArray WellFormedAllFile(const QByteArray& base, const BYTE (&start)[24])
{
    std::array<QByteArray, 6> stored;
    for (int k = 0; k < 6; ++k) {
        const char name[7] = {'S', 't', 'a', 'g', 'e', char('1' + k), 0};
        stored[std::size_t(k)] = WellFormedImage(base, name);
    }
    BYTE system[24];
    std::memcpy(system, start, sizeof system);
    system[0] = 1;
    system[8] = 42;
    system[11] = 7;
    system[4] = 2;
    QByteArray current = WellFormedImage(base, "Now");
    for (int j = 0; j < 8; ++j)
        current[OutputRecordAt(j) + kOutRole] = char(system[16 + j]);
    return AllFile(stored, current, Tail(system));
}

// The 16-byte name field of an image, and a name as such a field holds it.
inline QByteArray NameField(const PresetImage& image)
{
    return QByteArray(reinterpret_cast<const char*>(image.bytes), kImageNameBytes);
}
inline QByteArray Padded(const char* name)
{
    QByteArray field(kImageNameBytes, 0);
    std::memcpy(field.data(), name, std::strlen(name));
    return field;
}

// Everything a preset-file load may change, to show that a failed load
// changed nothing.
struct ModelSnapshot {
    QByteArray current, stored, system, packed, inputSources, roleTable, groups;
    int inputMode = 0, inputLayout = 0, changeSent = 0;

    bool operator==(const ModelSnapshot&) const = default;
};

template <typename T>
QByteArray BytesOf(const T& object)
{
    return QByteArray(reinterpret_cast<const char*>(&object), sizeof object);
}

inline ModelSnapshot TakeSnapshot(DeviceData& data)
{
    ModelSnapshot s;
    s.current = BytesOf(g_CurPresetImage);
    s.stored = BytesOf(g_StoredPresets);
    s.system = BytesOf(g_SystemBytes);
    s.packed = BaseImage(data);
    s.inputSources = BytesOf(g_InputSources);
    s.roleTable = BytesOf(g_byRoleTable);
    s.groups = BytesOf(g_GroupTable.group);
    s.inputMode = g_nInputMode;
    s.inputLayout = g_nInputLayout;
    s.changeSent = g_bChangeSent;
    return s;
}

} // namespace qxfixture
