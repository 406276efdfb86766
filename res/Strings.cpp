#include "res/Strings.h"

#include "platform/Resources.h"
#include "res/ResourceIds.h"

#include <mutex>

namespace qx {

void InstallStrings()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // Each id holds one language; its partner id holds the other.
        RegisterString(IDS_LOAD_MACHINE_PRESET_CN, QStringLiteral("加载 机器预置场景(&E)"));
        RegisterString(IDS_SAVE_MACHINE_PRESET_CN, QStringLiteral("另存为 机器预置场景(&I)"));
        RegisterString(IDS_LOAD_MACHINE_PRESET_EN, QStringLiteral("Load Machine Preset(&E)"));
        RegisterString(IDS_SAVE_MACHINE_PRESET_EN, QStringLiteral("Save As Machine Preset(&I)"));
    });
}

} // namespace qx
