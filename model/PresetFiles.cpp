#include "model/PresetFiles.h"

#include "model/InputSources.h"
#include "model/DeviceData.h"
#include "model/ModelLock.h"
#include "model/OutputMap.h"
#include "model/ScreenState.h"
#include "model/state/ModelState.h"
#include "model/state/WireState.h"
#include "model/wire/LinkGlobals.h"
#include "platform/Archive.h"

#include <algorithm>
#include <cstring>

using namespace PresetFileFormat;

namespace {

// The body that follows the signature: false unless the signature string
// reads in one of its 8-bit length forms, equals the format's signature
// exactly and is followed by at least bodySize bytes. Nothing else is read.
bool ReadBody(const QByteArray& file, const char* signature, int bodySize, QByteArray& body)
{
    QByteArray buffer = file; // shared, never written
    qx::Archive ar(&buffer, qx::Archive::Load);
    QByteArray read;
    if (!ar.ReadRawString(read) || read != QByteArray(signature))
        return false;
    if (ar.Remaining() < bodySize)
        return false;
    QByteArray bytes(bodySize, Qt::Uninitialized);
    if (!ar.ReadBytes(bytes.data(), bodySize))
        return false;
    body = std::move(bytes);
    return true;
}

void CopyImage(PresetImage& image, const char* from)
{
    std::memcpy(image.bytes, from, PresetImage::kSize);
}

// The effect object follows the image's effect block. UnpackImage leaves the
// effect alone for file loads; without this a load then save would write the
// stale effect object over the file's effect bytes.
void RefreshEffect(DeviceData& data)
{
    data.GetEffect()->UnpackBlock(g_CurPresetImage.Effect().data());
}

// The speaker roles from the stored output map: duplicates removed (and the
// map corrected with them), the role states rebuilt, every output's role set
// without touching its crossover or raising a change mark.
void ApplyOutputMapRoles(DeviceData& data)
{
    ResetRoleStates();
    std::copy(g_byOutputMap.begin(), g_byOutputMap.end(), g_byOutputRole.begin());
    if (RemoveDuplicateRoles())
        std::copy(g_byOutputRole.begin(), g_byOutputRole.end(), g_byOutputMap.begin());
    RefreshRoleStates();
    for (int i = 0; i < kOutputCount; ++i) {
        if (OutputChannel* out = data.GetOutput(i))
            out->SetRoleOnly(g_byOutputMap[std::size_t(i)]);
    }
}

} // namespace

PresetFileFault PresetFileFaultOf(const QByteArray& file, bool allPresets)
{
    const QByteArray signature(allPresets ? kAllPresetsSignature : kPresetSignature);
    const int bodySize = allPresets ? kAllPresetsBodySize : kPresetBodySize;
    QByteArray buffer = file; // shared, never written
    qx::Archive ar(&buffer, qx::Archive::Load);
    QByteArray read;
    if (!ar.ReadRawString(read)) {
        // The signature itself cut: what there is begins it as a file starts it.
        const QByteArray start = char(signature.size()) + signature;
        return start.startsWith(file) ? PresetFileFault::kCutShort : PresetFileFault::kNotThisKind;
    }
    if (read != signature)
        return PresetFileFault::kNotThisKind;
    return ar.Remaining() < bodySize ? PresetFileFault::kCutShort : PresetFileFault::kNone;
}

int InputModeForHardware(int fileMode, int hardware, int currentMode)
{
    const bool missing = (hardware == 0 && (fileMode == 0 || fileMode == 2)) || (hardware == 1 && fileMode == 0) ||
                         (hardware == 2 && fileMode == 2);
    return missing ? currentMode : fileMode;
}

bool LoadPresetFileBytes(DeviceData& data, const QByteArray& file)
{
    QByteArray body;
    if (!ReadBody(file, kPresetSignature, kPresetBodySize, body))
        return false;

    ModelLock lock;
    g_bChangeSent = 0;
    CopyImage(g_CurPresetImage, body.constData());
    ForceTweeterHighPass();
    data.UnpackImage(g_CurPresetImage, -1);
    RefreshEffect(data);
    return true;
}

bool LoadAllPresetsFileBytes(DeviceData& data, const QByteArray& file)
{
    QByteArray body;
    if (!ReadBody(file, kAllPresetsSignature, kAllPresetsBodySize, body))
        return false;

    // The system bytes the file leaves out keep their values.
    BYTE system[kSystemBytesSize];
    std::memcpy(system, g_SystemBytes, sizeof system);
    const char* tail = body.constData() + (kAllPresetsTailOffset - kAllPresetsStoredOffset);
    for (int k = 0; k < kAllPresetsTailSize; ++k)
        system[kAllPresetsTail[std::size_t(k)]] = BYTE(tail[k]);

    ModelLock lock;
    g_bChangeSent = 0;
    for (int k = 0; k < kStoredPresetCount; ++k)
        CopyImage(g_StoredPresets[k], body.constData() + k * PresetImage::kSize);
    CopyImage(g_CurPresetImage, body.constData() + kStoredPresetCount * PresetImage::kSize);
    system[SysItem2::kInputMode] =
        BYTE(InputModeForHardware(system[SysItem2::kInputMode], system[SysItem2::kFlags], g_nInputMode));
    std::memcpy(g_SystemBytes, system, sizeof system);

    data.UnpackImage(g_CurPresetImage, -1);
    RefreshEffect(data);

    g_nInputMode = g_bySysItem2[SysItem2::kInputMode];
    g_nInputLayout = g_bySysItem2[SysItem2::kInputLayout];
    g_InputSources.ApplyMode(g_nInputMode, g_nInputLayout);
    g_InputSources.SetCurrentFromByte(g_bySysItem2[SysItem2::kInputSource]);
    ApplyOutputMapRoles(data);
    return true;
}

QByteArray PresetFileBytes(const PresetImage& current)
{
    QByteArray bytes;
    bytes.reserve(kPresetFileSize);
    qx::Archive ar(&bytes, qx::Archive::Store);
    ar.WriteRawString(QByteArray(kPresetSignature));
    ar.WriteBytes(current.bytes, PresetImage::kSize);
    Q_ASSERT(ar.ok() && bytes.size() == kPresetFileSize);
    return bytes;
}

QByteArray AllPresetsFileBytes(const PresetImage (&stored)[kStoredPresetCount], const PresetImage& current,
                               std::span<const BYTE, kSystemBytesSize> system)
{
    QByteArray bytes;
    bytes.reserve(kAllPresetsFileSize);
    qx::Archive ar(&bytes, qx::Archive::Store);
    ar.WriteRawString(QByteArray(kAllPresetsSignature));
    for (const PresetImage& image : stored)
        ar.WriteBytes(image.bytes, PresetImage::kSize);
    ar.WriteBytes(current.bytes, PresetImage::kSize);
    for (int index : kAllPresetsTail)
        ar.WriteByte(system[index]);
    Q_ASSERT(ar.ok() && bytes.size() == kAllPresetsFileSize);
    return bytes;
}
