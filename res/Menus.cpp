/*
 * Builds the popup menus from lists of command ids, gives the items their Chinese and English
 * texts, and registers the menus once. InstallMenus passes each list to Popup, which finds the
 * strings through MenuTextId and loads both languages at that moment.
 */
#include "res/Menus.h"

#include "platform/Resources.h"
#include "res/ResourceIds.h"

#include <initializer_list>
#include <mutex>

namespace qx {

namespace {

constexpr UINT kSeparator = 0;

MenuItem Popup(std::initializer_list<UINT> items)
{
    MenuItem popup;
    for (const UINT id : items) {
        MenuItem item;
        item.id = id;
        // Id 0 marks a separator, which gets no texts, so no command may use 0.
        item.separator = id == kSeparator;
        if (!item.separator) {
            item.chinese = LoadString(MenuTextId(id, true), true);
            item.english = LoadString(MenuTextId(id, false), false);
        }
        popup.items.push_back(item);
    }
    // The root holds one popup and that holds the items, so item n is root.items[0].items[n].
    MenuItem root;
    root.items.push_back(popup);
    return root;
}

} // namespace

int MenuTextId(UINT item, bool chinese)
{
    // An item's offset in its range is its offset among the strings, so both must keep one order:
    // 729 is 2 past 727 and gives 6112 or 6132.
    if (item >= ID_LOAD_MACHINE_PRESET && item <= ID_SAVE_ALL_PRESETS)
        return (chinese ? IDS_LOAD_MACHINE_PRESET_CN : IDS_LOAD_MACHINE_PRESET_EN) + int(item - ID_LOAD_MACHINE_PRESET);
    if (item >= ID_FIRMWARE_UPDATE && item <= ID_ABOUT)
        return (chinese ? IDS_FIRMWARE_UPDATE_CN : IDS_FIRMWARE_UPDATE_EN) + int(item - ID_FIRMWARE_UPDATE);
    return 0;
}

void InstallMenus()
{
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterMenu(IDR_MENU_PRESETS,
                     Popup({ID_LOAD_MACHINE_PRESET, ID_SAVE_MACHINE_PRESET, ID_DELETE_MACHINE_PRESET, kSeparator,
                            ID_LOAD_PC_PRESET, ID_SAVE_PC_PRESET, kSeparator, ID_LOAD_ALL_PRESETS,
                            ID_SAVE_ALL_PRESETS}));
        RegisterMenu(IDR_MENU_SETTINGS, Popup({ID_SWITCH_LANGUAGE, ID_ADVANCED, ID_FIRMWARE_UPDATE, ID_HELP, ID_ABOUT}));
        MenuItem link = Popup({ID_LINK_USB, ID_LINK_NETWORK});
        // These names are the same in both languages and replace the loaded texts; the indexes
        // follow the list above.
        link.items[0].items[0].chinese = link.items[0].items[0].english = QStringLiteral("USB");
        link.items[0].items[1].chinese = link.items[0].items[1].english = QStringLiteral("Network");
        RegisterMenu(IDR_MENU_LINK, link);
    });
}

} // namespace qx
