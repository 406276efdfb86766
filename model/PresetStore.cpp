/*
 * Owns the current image, the stored images and the preset name strings, and edits the name fields
 * inside the images. Readers get const references, while ImageOf and the output view give writable
 * access. The naming functions write the fields under ModelLock; NameCurrentPreset also sets the
 * display text and the pending flag, which the stored-name functions leave alone.
 */
#include "model/PresetStore.h"

#include "model/ModelLock.h"
#include "model/state/ModelState.h"
#include "model/state/WireState.h"
#include "model/wire/LinkGlobals.h"
#include "platform/Text.h"

#include <QByteArray>
#include <algorithm>
#include <cstring>

// Every mutable global here is given its load state by ResetGlobalData()
// (model/ModelLifecycle.h), not by an initialiser.

PresetImage g_CurPresetImage;
PresetImage g_StoredPresets[kStoredPresetCount];
// Holds no data: indexing goes straight to g_CurPresetImage, so this const object still hands out
// writable bytes.
const OutputRecordsView g_OutImage;

QString g_strCustomName;
// An alias, not a second string: assigning to either name changes both.
QString& g_strDefaultPresetName = g_strCustomName;
QString g_strSentName;
QString g_strPresetDisplayName;

const PresetImage& CurrentPresetImage()
{
    return g_CurPresetImage;
}

const PresetImage (&StoredPresets())[kStoredPresetCount]
{
    return g_StoredPresets;
}

std::span<const BYTE, PresetImage::kOutputSize> OutputRecordBytes(int j)
{
    return g_OutImage[j];
}

const QString& CustomPresetName()
{
    return g_strCustomName;
}

const QString& DefaultPresetName()
{
    return g_strDefaultPresetName;
}

PresetImage* ImageOf(int preset)
{
    // Preset 6 maps to g_StoredPresets[5]; a number outside 0..6 gives null, which the caller must
    // check.
    if (preset == 0)
        return &g_CurPresetImage;
    if (preset >= 1 && preset <= kStoredPresetCount)
        return &g_StoredPresets[preset - 1];
    return nullptr;
}

std::span<BYTE, PresetImage::kOutputSize> OutputRecordsView::operator[](int j) const
{
    return g_CurPresetImage.Output(j);
}

bool IsPresetNameTaken(int skip, const BYTE* name, int /*flag*/, int length)
{
    if (!name)
        return false;
    // The clamp keeps the comparison inside the 16-byte name field. Note that skip is an index
    // 0..5, not a preset number 1..6, so -1 skips none.
    const auto bytes = std::size_t(std::clamp(length, 0, PresetImage::kNameSize));
    for (int j = 0; j < kStoredPresetCount; ++j) {
        if (j != skip && std::memcmp(name, g_StoredPresets[j].Name().data(), bytes) == 0)
            return true;
    }
    return false;
}

// ---------------------------------------------------------------------------
// Names a window gives

namespace {

constexpr int kNameBytesTaken = 13; // of a preset name typed or loaded
constexpr int kNameBytesShown = 12;

BYTE* NameBytesOf(PresetImage& image)
{
    return image.bytes + PresetImage::kNameOffset;
}

bool IsStoredPresetNumber(int preset)
{
    return preset >= 1 && preset <= kStoredPresetCount;
}

} // namespace

// The display text never ends in half a character, and the name field takes
// whole single-byte characters only: a GBK trail byte below 0x80 is part of
// its character, not a letter of its own.
QString NameCurrentPreset(const QString& text)
{
    // The cut is by bytes, so a two-byte character may lose its second half here.
    const QByteArray taken = qx::ToGbk(text).left(kNameBytesTaken);
    const auto byteAt = [&taken](int i) { return static_cast<unsigned char>(taken[i]); };

    QByteArray field;
    bool boundaryAt12 = false; // a character starts at byte 12
    for (int i = 0; i < taken.size();) {
        if (i == kNameBytesShown)
            boundaryAt12 = true;
        // Stepping over both bytes keeps the trail byte out of the field. A lead byte at index 12
        // moves i to 14, which ends the loop without reading past the end.
        if (qx::IsGbkLeadByte(byteAt(i))) {
            i += 2;
            continue;
        }
        if (byteAt(i) < 0x80)
            field.append(char(byteAt(i)));
        ++i;
    }
    int shown = int(taken.size());
    // Six two-byte characters and a letter show 12 bytes, since a character starts at byte 12. A
    // letter and six two-byte characters show all 13, since byte 12 is the second half of the last
    // one.
    if (shown == kNameBytesTaken && (byteAt(kNameBytesShown - 1) < 0x80 || boundaryAt12))
        shown = kNameBytesShown;
    const QString display = qx::FromGbk(taken.left(shown), false);

    {
        ModelLock lock;
        BYTE* name = NameBytesOf(g_CurPresetImage);
        // Clearing all 16 bytes before copying at most 13 removes the old name's tail and leaves
        // the field NUL-terminated.
        std::memset(name, 0, PresetImage::kNameSize);
        const QByteArray stored = field.isEmpty() ? qx::ToGbk(g_strDefaultPresetName) : field;
        std::memcpy(name, stored.constData(), std::size_t(std::min<qsizetype>(stored.size(), kNameBytesTaken)));
    }
    g_strPresetDisplayName = display;
    SetPresetNamePending(1);
    return display;
}

void SetPresetNamePending(int pending)
{
    g_bPresetNamePending = pending;
}

void CopyStoredNameToCurrent(int preset)
{
    if (!IsStoredPresetNumber(preset))
        return;
    ModelLock lock;
    std::memcpy(NameBytesOf(g_CurPresetImage), NameBytesOf(g_StoredPresets[preset - 1]), PresetImage::kNameSize);
}

void NameStoredPreset(int preset, const BYTE* field)
{
    if (!IsStoredPresetNumber(preset) || !field)
        return;
    ModelLock lock;
    // The field is copied whole, so the caller must supply 16 readable bytes, padding included.
    std::memcpy(NameBytesOf(g_StoredPresets[preset - 1]), field, PresetImage::kNameSize);
    std::memcpy(NameBytesOf(g_CurPresetImage), field, PresetImage::kNameSize);
}

void ClearStoredPresetName(int preset)
{
    if (!IsStoredPresetNumber(preset))
        return;
    ModelLock lock;
    // Only the name is cleared; the preset's other bytes stay in the stored image.
    std::memset(NameBytesOf(g_StoredPresets[preset - 1]), 0, PresetImage::kNameSize);
}
