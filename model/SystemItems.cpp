#include "model/SystemItems.h"

#include "model/DataDefine.h"
#include "model/ModelLock.h"

#include <cstdint>

namespace {

constexpr int kMasterLevelMax = 66;
constexpr int kMasterLevelDefault = 60;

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

int MasterLevel()
{
    CModelLock lock;
    return int(std::int16_t(g_bySysItem5[SysItem5::kMasterLevel] | g_bySysItem5[SysItem5::kMasterLevel + 1] << 8));
}

void SetMasterLevel(int level)
{
    CModelLock lock;
    StoreMasterLevel(level);
    if (g_bySysItem5[SysItem5::kOutputOn] == 0)
        g_bySysItem5[SysItem5::kOutputOn] = 1;
    MarkSysItem5(true);
}

int MasterLevelInRange()
{
    CModelLock lock;
    const int level = MasterLevel();
    if (level >= 0 && level <= kMasterLevelMax)
        return level;
    StoreMasterLevel(kMasterLevelDefault);
    return kMasterLevelDefault;
}

int NoiseThreshold()
{
    CModelLock lock;
    return g_bySysItem5[SysItem5::kNoise];
}

void SetNoiseThreshold(int value)
{
    CModelLock lock;
    g_bySysItem5[SysItem5::kNoise] = BYTE(value);
    g_bySysItem5[SysItem5::kNoiseSend] = BYTE(value);
    MarkSysItem5(true);
}

void ClearInputPageFlag()
{
    CModelLock lock;
    g_bySysItem5[SysItem5::kInputPageFlag] = 0;
}
