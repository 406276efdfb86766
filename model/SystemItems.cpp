/*
 * Keeps the device-wide values as raw payload bytes, with items 2, 5 and the output map sharing
 * one 24-byte array that fixed 8-byte windows write into. Edits to items 2 and 5 run under
 * ModelLock: they change the bytes, then stamp that item's pending flag from g_nChangeMark. Range
 * repair and the transfer mute change bytes without a stamp.
 */
#include "model/SystemItems.h"

#include "model/ChangeMark.h"
#include "model/ModelLock.h"
#include "model/state/ModelState.h"

#include <cstdint>

// Every mutable global here is given its load state by ResetGlobalData()
// (model/ModelLifecycle.h), not by an initialiser.

BYTE g_SystemBytes[kSystemBytesSize];
constinit const std::span<BYTE, 8> g_bySysItem2{g_SystemBytes + 0, 8};
// Byte 6 here, kOutputOn, is g_SystemBytes[14], so a write through the window shows at once in
// SystemBytes().
constinit const std::span<BYTE, 8> g_bySysItem5{g_SystemBytes + 8, 8};
constinit const std::span<BYTE, 8> g_byOutputMap{g_SystemBytes + 16, 8};
BYTE g_SysModeBlock[kSysModeBlockSize];
BYTE g_byPresetSelect;
BYTE& g_byCurrentPreset = g_byPresetSelect;

std::span<const BYTE, kSystemBytesSize> SystemBytes()
{
    return g_SystemBytes;
}

BYTE CurrentPresetNumber()
{
    return g_byCurrentPreset;
}

std::atomic<int> g_bSysItem5Pending;
std::atomic<int> g_bSysItem2Pending;

static_assert(sizeof(g_SysModeBlock) == kSysModeRows * kSysModeColumns * 2 + 2);

bool GetSysItem2Bit0() { return (g_bySysItem2[SysItem2::kFlags] & 0x01) != 0; }
bool GetSysItem2Bit1() { return (g_bySysItem2[SysItem2::kFlags] & 0x02) != 0; }

static void SetSysItem2Bit(BYTE mask, bool on)
{
    ModelLock lock;
    BYTE& flags = g_bySysItem2[SysItem2::kFlags];
    // Only the masked bit changes: flags 0x03 with mask 0x01 switched off gives 0x02.
    flags = on ? BYTE(flags | mask) : BYTE(flags & ~mask);
    MarkSysItem2(true);
}
void SetSysItem2Bit0(bool on) { SetSysItem2Bit(0x01, on); }
void SetSysItem2Bit1(bool on) { SetSysItem2Bit(0x02, on); }

namespace {

void StoreMasterLevel(int level)
{
    g_bySysItem5[SysItem5::kMasterLevel] = BYTE(level & 0xFF);
    g_bySysItem5[SysItem5::kMasterLevel + 1] = BYTE((level >> 8) & 0xFF);
}

} // namespace

void MarkSysItem5(bool on)
{
    g_bSysItem5Pending = on ? g_nChangeMark.load() : 0;
}

void MarkSysItem2(bool on)
{
    g_bSysItem2Pending = on ? g_nChangeMark.load() : 0;
}

int MasterLevel()
{
    ModelLock lock;
    // The 16-bit cast restores the sign: bytes 2C 01 give 300, FF FF give -1, which
    // MasterLevelInRange then replaces.
    return int(std::int16_t(g_bySysItem5[SysItem5::kMasterLevel] | g_bySysItem5[SysItem5::kMasterLevel + 1] << 8));
}

void SetMasterLevel(int level)
{
    ModelLock lock;
    StoreMasterLevel(level);
    if (g_bySysItem5[SysItem5::kOutputOn] == 0)
        g_bySysItem5[SysItem5::kOutputOn] = 1;
    MarkSysItem5(true);
}

int MasterLevelInRange()
{
    // Held across the read and the repair so no other lock holder can store a level in between.
    // MasterLevel locks again inside, so ModelLock must allow nesting on one thread.
    ModelLock lock;
    const int level = MasterLevel();
    if (level >= kMasterLevelMin && level <= kMasterLevelMax)
        return level;
    StoreMasterLevel(kMasterLevelDefault);
    return kMasterLevelDefault;
}

int NoiseThreshold()
{
    ModelLock lock;
    return g_bySysItem5[SysItem5::kNoise];
}

void SetNoiseThreshold(int value)
{
    ModelLock lock;
    g_bySysItem5[SysItem5::kNoise] = BYTE(value);
    g_bySysItem5[SysItem5::kNoiseSend] = BYTE(value);
    MarkSysItem5(true);
}

void ClearInputPageFlag()
{
    ModelLock lock;
    g_bySysItem5[SysItem5::kInputPageFlag] = 0;
}

void SetPresetSelect(int n)
{
    ModelLock lock;
    g_byPresetSelect = BYTE(n);
}

BYTE SwitchOutputsOff()
{
    ModelLock lock;
    // Read before the zero is stored. A second call before the restore returns 0, so the caller
    // must keep the first result.
    const BYTE on = g_bySysItem5[SysItem5::kOutputOn];
    g_bySysItem5[SysItem5::kOutputOn] = 0;
    return on;
}

void RestoreOutputsOn(BYTE on)
{
    ModelLock lock;
    g_bySysItem5[SysItem5::kOutputOn] = on;
}
