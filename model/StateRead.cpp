/*
 * Copies the device's replies into the model in two stages. The Store functions check a reply's
 * ranges, then write its bytes under the model lock into preset images, system items or poll
 * values. The Take functions work from those stored bytes: they apply the input mode and source,
 * turn the output map into roles and pass results to DeviceData, so the matching Store calls must
 * come first. Some functions take the model lock while already holding it, so it must stay
 * re-entrant on one thread.
 */
#include "model/StateRead.h"

#include "model/DeviceData.h"
#include "model/InputSources.h"
#include "model/ModelLock.h"
#include "model/OutputChannel.h"
#include "model/OutputMap.h"
#include "model/PresetImage.h"
#include "model/PresetStore.h"
#include "model/ScreenState.h"
#include "model/SystemItems.h"
#include "model/state/ModelState.h"
#include "model/wire/SendFrame.h"

#include <algorithm>
#include <cstring>
#include <span>

// Given their load state by ResetGlobalData() (model/ModelLifecycle.h), not
// by an initialiser.
int g_nPollValues[16];
int g_nSysReadItems[6];

// k indexes the array directly, so the caller must keep it in 0..5.
int SysReadItem(int k)
{
    return g_nSysReadItems[k];
}

namespace {

constexpr int kNameStored = PresetImage::kNameSize - 1; // a name reply's bytes
constexpr int kNameKept = 13;                          // of them, the name's
constexpr int kSysItemBytes = 8;                           // items 2, 5 and 6
constexpr int kStatusInputMode = 14;                   // bytes of a status reply
constexpr int kStatusInputSource = 15;

bool IsStoredPreset(int preset)
{
    return preset >= 1 && preset <= kStoredPresetCount;
}

bool IsPreset(int preset)
{
    return preset >= 0 && preset <= kStoredPresetCount;
}

// The image a block reply lands in: stored preset p for a read of stored
// preset p = 1..6, else the current image.
PresetImage& BlockReplyImage(int preset, bool storedRead)
{
    // A stored read of preset 3 lands in g_StoredPresets[2]; a plain read of preset 3 lands in the
    // current image.
    if (storedRead && IsStoredPreset(preset))
        return g_StoredPresets[preset - 1];
    return g_CurPresetImage;
}

// Copies exactly 8 bytes: a longer reply's tail is ignored, and a shorter reply leaves the item as
// it was.
bool StoreItem(std::span<BYTE> item, const BYTE* data, int length)
{
    if (length < kSysItemBytes)
        return false;
    ModelLock lock;
    std::copy_n(data, kSysItemBytes, item.begin());
    return true;
}

// The role states reset and the output map's roles into g_byOutputRole.
// Under the model lock.
void RolesFromMap()
{
    ResetRoleStates();
    std::copy(g_byOutputMap.begin(), g_byOutputMap.end(), g_byOutputRole.begin());
}

// A duplicate role removed, in the map too; true when one was. Under the
// model lock.
bool RemoveDuplicatesInMap()
{
    if (!RemoveDuplicateRoles())
        return false;
    // The corrected roles go back into the map, so that the stored map agrees with the roles in
    // use.
    std::copy(g_byOutputRole.begin(), g_byOutputRole.end(), g_byOutputMap.begin());
    return true;
}

} // namespace

// ---------------------------------------------------------------------------
// Replies

bool StoreInputBlock(int preset, bool storedRead, int channel, const BYTE* data, int length)
{
    if (channel < 0 || channel >= PresetImage::kInputCount || length < 0 || length > PresetImage::kInputSize
        || !IsPreset(preset))
        return false;
    ModelLock lock;
    // A short block replaces only the start of the record; the bytes after length keep their old
    // values.
    std::memcpy(BlockReplyImage(preset, storedRead).Input(channel).data(), data, std::size_t(length));
    return true;
}

bool StoreOutputBlock(int preset, bool storedRead, int channel, const BYTE* data, int length)
{
    if (channel < 0 || channel >= PresetImage::kOutputCount || length < 0 || length > PresetImage::kOutputSize
        || !IsPreset(preset))
        return false;
    ModelLock lock;
    std::memcpy(BlockReplyImage(preset, storedRead).Output(channel).data(), data, std::size_t(length));
    return true;
}

bool StorePresetName(int preset, const BYTE* data, int length)
{
    if (length < kNameStored || !IsPreset(preset))
        return false;
    ModelLock lock;
    BYTE* name = ImageOf(preset)->bytes + PresetImage::kNameOffset;
    // An unprintable byte becomes 0 in place and does not end the copy: 65, 10, 66 is stored as
    // 65, 0, 66.
    for (int k = 0; k < kNameStored; ++k)
        name[k] = k < kNameKept && data[k] >= 32 && data[k] <= 127 ? data[k] : 0;
    return true;
}

bool StoreSysItem2(const BYTE* data, int length)
{
    return StoreItem(g_bySysItem2, data, length);
}

bool StoreSysItem5(const BYTE* data, int length)
{
    // Held across both steps, so another holder of the lock cannot see the new threshold beside
    // the old kNoiseSend byte.
    ModelLock lock;
    if (!StoreItem(g_bySysItem5, data, length))
        return false;
    g_bySysItem5[SysItem5::kNoiseSend] = g_bySysItem5[SysItem5::kNoise];
    return true;
}

bool StoreOutputMap(const BYTE* data, int length)
{
    return StoreItem(g_byOutputMap, data, length);
}

bool StoreStatus(const BYTE* data, int length)
{
    if (length < 0 || length > SendFrame::kStatusSize)
        return false;
    ModelLock lock;
    std::copy_n(data, length, g_nPollValues);
    return true;
}

bool StorePresetSelect(int preset)
{
    if (!IsPreset(preset))
        return false;
    ModelLock lock;
    // Selecting 0 leaves the name alone, as preset 0 is the current image itself.
    if (IsStoredPreset(preset))
        std::copy_n(g_StoredPresets[preset - 1].bytes + PresetImage::kNameOffset, kNameStored,
                    g_CurPresetImage.bytes + PresetImage::kNameOffset);
    g_byPresetSelect = BYTE(preset);
    return true;
}

bool StoreModeBlock(const BYTE* data, int length)
{
    if (length < 0 || length > kSysModeBlockSize)
        return false;
    ModelLock lock;
    std::copy_n(data, length, g_SysModeBlock);
    return true;
}

// ---------------------------------------------------------------------------
// The state reader's part

void TakePresetRead(DeviceData& data, int preset)
{
    ModelLock lock;
    // The guard goes before the unpacking; the other way round, the channels would be filled from
    // records it had not yet treated.
    ForceTweeterHighPass();
    data.UnpackImage(g_CurPresetImage, preset);
}

bool TakeSystemItems(DeviceData& data)
{
    ModelLock lock;
    ClearInputPageFlag();
    const int inputMode = g_bySysItem2[SysItem2::kInputMode];
    const int inputLayout = g_bySysItem2[SysItem2::kInputLayout];
    g_InputSources.ApplyMode(inputMode, inputLayout);
    g_InputSources.SetCurrentFromByte(g_bySysItem2[SysItem2::kInputSource]);
    RolesFromMap();
    // Duplicates go before the roles are handed out, so no output is given a role that the map
    // then loses.
    const bool corrected = RemoveDuplicatesInMap();
    GiveOutputsTheirRoles(data);
    RefreshRoleStates();
    // TakeStatusInputSource compares later status replies with this value.
    g_nInputMode = inputMode;
    g_nInputLayout = inputLayout;
    return corrected;
}

void TakeStoredOutputMap(DeviceData& data)
{
    ModelLock lock;
    RolesFromMap();
    RemoveDuplicatesInMap();
    RefreshRoleStates();
    GiveOutputsTheirRoles(data);
}

void GiveOutputsTheirRoles(DeviceData& data)
{
    ModelLock lock;
    for (int i = 0; i < kOutputCount; ++i)
        data.GetOutput(i)->SetRoleOnly(g_byOutputRole[std::size_t(i)]);
}

bool TakeStatusInputSource()
{
    ModelLock lock;
    // Entries 14 and 15 date from the last status reply that reached them, since StoreStatus keeps
    // what a shorter one does not cover.
    const int mode = g_nPollValues[kStatusInputMode];
    if (mode == g_nInputMode)
        return false;
    ClearInputPageFlag();
    g_bySysItem2[SysItem2::kInputSource] = BYTE(g_nPollValues[kStatusInputSource]);
    g_InputSources.ApplyMode(mode, g_bySysItem2[SysItem2::kInputLayout]);
    g_InputSources.SetCurrentFromByte(g_bySysItem2[SysItem2::kInputSource]);
    return true;
}
