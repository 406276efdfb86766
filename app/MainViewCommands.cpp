// The main view's commands: its buttons, the items of its popup menus and
// the language they switch, applied to the view and every part.
#include "app/MainView.h"

#include "app/MachinePresetCommands.h"
#include "app/PresetFileCommands.h"
#include "app/PresetNameDisplay.h"
#include "app/StripBar.h"
#include "app/VersionDlg.h"
#include "app/ViewSettings.h"
#include "controls/BitButton.h"
#include "controls/LinkStatusLabel.h"
#include "controls/PopupMenu.h"
#include "controls/TwoStateButton.h"
#include "editors/AdvancedDlg.h"
#include "editors/MixerPage.h"
#include "editors/OutputPage.h"
#include "editors/PublishedWindows.h"
#include "link/LinkController.h"
#include "linkui/UpgradeDlg.h"
#include "model/ScreenState.h"
#include "model/SharedGlobals.h"
#include "platform/MsgBox.h"
#include "platform/QtTranslation.h"
#include "platform/Resources.h"
#include "platform/Shell.h"
#include "res/Menus.h"
#include "res/ResourceIds.h"

namespace {

// The message-box type whose one button reads "Quit".
constexpr UINT kQuitOnly = 6;

} // namespace

// ---------------------------------------------------------------------------
// Menus

void MainView::LoadMenus()
{
    // Only the first top-level entry of the menu resource is used: its children become the popup's
    // items, in their order. Texts are taken in the language current at load time; ApplyLanguage
    // later rewrites those of the preset and settings menus in place.
    const auto load = [](int id) {
        std::vector<qx::PopupItem> items;
        const std::optional<qx::MenuItem> menu = qx::LoadMenu(id);
        // A missing or empty resource gives an empty list, which also keeps front() below from
        // running on an empty vector.
        if (!menu || menu->items.empty())
            return items;
        for (const qx::MenuItem& item : menu->items.front().items)
            items.push_back({item.id, item.Text(Chinese()), item.separator});
        return items;
    };
    m_menuPreset = load(IDR_MENU_PRESETS);
    m_menuSettings = load(IDR_MENU_SETTINGS);
    m_menuLink = load(IDR_MENU_LINK);
}

void MainView::OnPresetMenuButton()
{
    // Read anew at each opening, because the link can come or go between two openings. The items
    // not named in the switch keep the enabled state they have.
    const bool linked = m_link->Transport().IsLinkUp();
    for (qx::PopupItem& item : m_menuPreset) {
        switch (item.id) {
        case ID_LOAD_MACHINE_PRESET:
        case ID_SAVE_MACHINE_PRESET:
        case ID_DELETE_MACHINE_PRESET:
        case ID_LOAD_ALL_PRESETS:
        case ID_SAVE_ALL_PRESETS: item.enabled = linked; break;
        default: break;
        }
    }
    // An id of 0 means there is no command to run. Any other id takes the same path through
    // OnCommand as a button's command.
    if (const UINT id = qx::RunPopup(m_menuPreset, qx::PopupPlaceBelow(*m_btnPresetMenu)))
        OnCommand(int(id));
}

void MainView::OnSettingsMenuButton()
{
    if (const UINT id = qx::RunPopup(m_menuSettings, qx::PopupPlaceBelow(*m_btnSettingsMenu)))
        OnCommand(int(id));
}

// ---------------------------------------------------------------------------
// Commands

bool MainView::OnCommand(int id)
{
    // The result steers OnMessage: true ends the dispatch there, false lets the message go on to
    // the link's OnLinkMessage.
    switch (id) {
    case IDC_BTN_PRESET_MENU: OnPresetMenuButton(); return true;
    case IDC_BTN_SETTINGS_MENU: OnSettingsMenuButton(); return true;
    case IDC_BTN_CONNECT: m_link->Connect().OnConnectButton(); return true;
    case IDC_BTN_MINIMIZE: OnMinimize(); return true;
    case IDC_BTN_CLOSE: OnClose(); return true;
    case ID_LOAD_MACHINE_PRESET:
    case ID_SAVE_MACHINE_PRESET:
    // Run receives the distance from the load id, so load arrives as 0. Renumbering any of these
    // three ids changes what Run is told to do.
    case ID_DELETE_MACHINE_PRESET: m_machinePresets->Run(id - ID_LOAD_MACHINE_PRESET); return true;
    case ID_LOAD_PC_PRESET: m_presetFiles->LoadPresetFromFile(); return true;
    case ID_SAVE_PC_PRESET: m_presetFiles->SavePresetToFile(); return true;
    case ID_LOAD_ALL_PRESETS: m_presetFiles->LoadAllPresetsFile(); return true;
    // This starts the read from the device. The file is written later, when WM_STORED_PRESETS_READ
    // arrives and OnMessage calls WriteAllPresetsFile.
    case ID_SAVE_ALL_PRESETS: m_presetFiles->ReadAllPresetsFromDevice(); return true;
    case ID_FIRMWARE_UPDATE: RunFirmwareUpdate(*m_link, this); return true;
    case ID_ADVANCED: OnAdvanced(); return true;
    case ID_SWITCH_LANGUAGE: SwitchLanguage(1); return true;
    case ID_HELP: OnHelp(); return true;
    case ID_ABOUT: OnAbout(); return true;
    default: break;
    }
    // The USB connect commands form a range with both ends included, which case labels cannot
    // express in standard C++, so they are tested after the switch.
    if (id == kCmdConnectUsb || id == kCmdConnectNet || (id >= kCmdConnectUsbFirst && id <= kCmdConnectUsbLast)) {
        m_link->Connect().OnConnectCommand(id);
        return true;
    }
    return false;
}

void MainView::OnAdvanced()
{
    AdvancedDlg dialog;
    // Data and host must be set before exec(), which returns only once the dialog has closed.
    dialog.m_pData = m_pData;
    dialog.m_pHost = m_strips.get();
    dialog.exec();
    // The dialog lives on this stack frame, so the published pointer is cleared before it would
    // dangle.
    g_pAdvancedDlg = nullptr;
}

void MainView::OnHelp()
{
    const bool cn = Chinese();
    // The message box below appears only when the help file of the current language could not be
    // opened.
    if (qx::ShellOpen(cn ? m_strHelpCn : m_strHelpEn))
        return;
    qx::DoMessageBox(cn ? QStringLiteral("没有发现帮助文件!") : QStringLiteral("Not find help file!"), kQuitOnly, 0,
                     cn ? QStringLiteral("帮助") : QStringLiteral("Help"));
}

void MainView::OnAbout()
{
    VersionDlg dialog;
    dialog.exec();
}

// ---------------------------------------------------------------------------
// Language

void MainView::SwitchLanguage(int toggle)
{
    // With 0 the current language is applied again without a change. The flip has to come first,
    // since ApplyLanguage takes the language from Chinese().
    if (toggle)
        SetLanguage(!Chinese());
    ApplyLanguage();
    RepaintView();
}

void MainView::ApplyLanguage()
{
    // The buttons, the pages and the parts are used below without null checks, so they must all
    // exist before this runs.
    const bool cn = Chinese();
    for (BitButton* page : m_btnPages)
        page->ShowWindow(SW_HIDE);
    m_linkStatus->ShowWindow(SW_HIDE);
    SetLanguage(cn);
    // Qt's own dialog texts (the file dialogs) in the same language.
    qx::UseQtTranslation(cn);

    if (cn) {
        m_btnPresetMenu->SetBitmaps(8701, 8710, 8710, 8710, 8710, 8710);
        m_btnSettingsMenu->SetBitmaps(8702, 8711, 8711, 8711, 8711, 8711);
    } else {
        m_btnPresetMenu->SetBitmaps(8720, 8730, 8730, 8730, 8730, 8730);
        m_btnSettingsMenu->SetBitmaps(8721, 8731, 8731, 8731, 8731, 8731);
    }
    // Only the text is replaced; ids, separators and enabled states stay, so the menus need no
    // reload.
    for (qx::PopupItem& item : m_menuPreset)
        item.text = qx::LoadString(qx::MenuTextId(item.id, cn), cn);
    for (qx::PopupItem& item : m_menuSettings) {
        // The language item has its own rule. In Chinese it shows IDS_LANGUAGE_CN on any system;
        // in English it shows 中文 on a system that speaks Chinese and IDS_LANGUAGE_EN elsewhere.
        if (item.id != ID_SWITCH_LANGUAGE)
            item.text = qx::LoadString(qx::MenuTextId(item.id, cn), cn);
        else if (cn)
            item.text = qx::LoadString(IDS_LANGUAGE_CN, true);
        else // the other language's own name where the system speaks it
            item.text = SpeaksChinese(CurrentSystemLocale()) ? QStringLiteral("中文") : qx::LoadString(IDS_LANGUAGE_EN, false);
    }

    // The link state on screen follows the link itself: during a state read
    // the change mark is still 0 while the link is up.
    m_link->Lifecycle().ShowLinkState(m_link->Transport().IsLinkUp() ? 1 : 0);

    m_names->ApplyLanguage(cn);
    m_strips->ApplyLanguage(cn);
    // Reached on every call, so applying the same language again saves the settings too.
    m_settings->SaveDspMcuSettings();
    m_outputPage->ApplyLanguage();
    m_mixerPage->ApplyLanguage();
}
