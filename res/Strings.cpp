/*
 * Hands the menu texts of the main view to the resource lookups, one RegisterString call for each
 * id. The language is part of the id, so nothing here depends on the language in use; whoever
 * loads a text chooses the id. All the work happens inside one guarded block, so the table is
 * filled in a single pass.
 */
#include "res/Strings.h"

#include "platform/Resources.h"
#include "res/ResourceIds.h"

#include <mutex>

namespace qx {

void InstallStrings()
{
    static std::once_flag once;
    // A second caller waits here until the first has finished, so no thread returns to a
    // half-filled table. If a registration throws, the flag stays unset and the next call starts
    // again from the top.
    std::call_once(once, [] {
        // Each id holds one language; its partner id holds the other.
        RegisterString(IDS_LOAD_MACHINE_PRESET_CN, QStringLiteral("加载 机器预置场景(&E)"));
        RegisterString(IDS_SAVE_MACHINE_PRESET_CN, QStringLiteral("另存为 机器预置场景(&I)"));
        RegisterString(IDS_LOAD_MACHINE_PRESET_EN, QStringLiteral("Load Machine Preset(&E)"));
        RegisterString(IDS_SAVE_MACHINE_PRESET_EN, QStringLiteral("Save As Machine Preset(&I)"));

        // The rest of the main view's menus.
        RegisterString(IDS_DELETE_MACHINE_PRESET_CN, QStringLiteral("删除 机器预置场景(&D)"));
        RegisterString(IDS_LOAD_PC_PRESET_CN, QStringLiteral("加载 电脑上场景文件(&O)"));
        RegisterString(IDS_LOAD_ALL_PRESETS_CN, QStringLiteral("加载 整机场景"));
        RegisterString(IDS_SAVE_PC_PRESET_CN, QStringLiteral("另存为 电脑上场景文件(&S)"));
        RegisterString(IDS_SAVE_ALL_PRESETS_CN, QStringLiteral("保存 整机场景"));
        RegisterString(IDS_FIRMWARE_UPDATE_CN, QStringLiteral("固件更新"));
        RegisterString(IDS_ADVANCED_CN, QStringLiteral("高级"));
        // This entry names the other language: the Chinese menu reads English, the English one
        // Chinese.
        RegisterString(IDS_LANGUAGE_CN, QStringLiteral("English"));
        RegisterString(IDS_HELP_CN, QStringLiteral("帮助(&F)"));
        RegisterString(IDS_ABOUT_CN, QStringLiteral("关于(&A)..."));
        RegisterString(IDS_DELETE_MACHINE_PRESET_EN, QStringLiteral("Delete Machine Preset(&D)"));
        RegisterString(IDS_LOAD_PC_PRESET_EN, QStringLiteral("Load PC Presets File(&O)"));
        RegisterString(IDS_LOAD_ALL_PRESETS_EN, QStringLiteral("Load All Presets"));
        RegisterString(IDS_SAVE_PC_PRESET_EN, QStringLiteral("Save As PC Presets File(&S)"));
        RegisterString(IDS_SAVE_ALL_PRESETS_EN, QStringLiteral("Save All Presets"));
        RegisterString(IDS_FIRMWARE_UPDATE_EN, QStringLiteral("Firmware Update"));
        RegisterString(IDS_ADVANCED_EN, QStringLiteral("Advanced"));
        RegisterString(IDS_LANGUAGE_EN, QStringLiteral("Chinese"));
        RegisterString(IDS_HELP_EN, QStringLiteral("Help(&F)"));
        RegisterString(IDS_ABOUT_EN, QStringLiteral("About(&A)"));
    });
}

} // namespace qx
