// The main view's commands: its buttons and the items of its popup menus.
#include "app/MainView.h"

#include "app/PresetFileCommands.h"
#include "app/MachinePresetDlg.h"
#include "app/VersionDlg.h"
#include "editors/AdvancedDlg.h"
#include "link/LinkRuntime.h"
#include "linkui/UpgradeDlg.h"
#include "controls/TwoStateButton.h"
#include "platform/MsgBox.h"
#include "platform/Resources.h"
#include "platform/Shell.h"
#include "res/ResourceIds.h"

namespace {

// The message-box type whose one button reads "Quit".
constexpr UINT kQuitOnly = 6;

} // namespace

void MainView::LoadMenus()
{
    const auto load = [](int id) {
        std::vector<qx::PopupItem> items;
        const std::optional<qx::MenuItem> menu = qx::LoadMenu(id);
        if (!menu || menu->items.empty())
            return items;
        for (const qx::MenuItem& item : menu->items.front().items)
            items.push_back({item.id, item.Text(g_bChinese != 0), item.separator});
        return items;
    };
    m_menuPreset = load(IDR_MENU_PRESETS);
    m_menuSettings = load(IDR_MENU_SETTINGS);
    m_menuLink = load(IDR_MENU_LINK);
}

QPoint MainView::PopupPlace(const QWidget* button)
{
    return button->mapToGlobal(QPoint(0, button->height() + 2));
}

void MainView::OnPresetMenuButton()
{
    for (qx::PopupItem& item : m_menuPreset) {
        switch (item.id) {
        case ID_LOAD_MACHINE_PRESET:
        case ID_SAVE_MACHINE_PRESET:
        case ID_DELETE_MACHINE_PRESET:
        case ID_LOAD_ALL_PRESETS:
        case ID_SAVE_ALL_PRESETS: item.enabled = IsLinkOpen(); break;
        default: break;
        }
    }
    if (const UINT id = qx::RunPopup(m_menuPreset, PopupPlace(m_btnPresetMenu)))
        OnCommand(int(id));
}

void MainView::OnSettingsMenuButton()
{
    if (const UINT id = qx::RunPopup(m_menuSettings, PopupPlace(m_btnSettingsMenu)))
        OnCommand(int(id));
}

bool MainView::OnCommand(int id)
{
    switch (id) {
    case IDC_BTN_PRESET_MENU: OnPresetMenuButton(); return true;
    case IDC_BTN_SETTINGS_MENU: OnSettingsMenuButton(); return true;
    case IDC_BTN_CONNECT: OnConnectButton(); return true;
    case IDC_BTN_MINIMIZE: OnMinimize(); return true;
    case IDC_BTN_CLOSE: OnClose(); return true;
    case ID_LOAD_MACHINE_PRESET:
    case ID_SAVE_MACHINE_PRESET:
    case ID_DELETE_MACHINE_PRESET: OnMachinePresetMenu(id - ID_LOAD_MACHINE_PRESET); return true;
    case ID_LOAD_PC_PRESET: m_presetFiles->LoadPresetFromFile(); return true;
    case ID_SAVE_PC_PRESET: m_presetFiles->SavePresetToFile(); return true;
    case ID_LOAD_ALL_PRESETS: m_presetFiles->LoadAllPresetsFile(); return true;
    case ID_SAVE_ALL_PRESETS: ReadAllPresetsFromDevice(); return true;
    case ID_FIRMWARE_UPDATE: OnFirmwareUpdate(); return true;
    case ID_ADVANCED: OnAdvanced(); return true;
    case ID_SWITCH_LANGUAGE: OnSwitchLanguage(); return true;
    case ID_HELP: OnHelp(); return true;
    case ID_ABOUT: OnAbout(); return true;
    default: break;
    }
    if (id == kCmdConnectUsb || id == kCmdConnectNet || (id >= kCmdConnectUsbFirst && id <= kCmdConnectUsbLast)) {
        m_link->Connect().OnConnectCommand(id);
        return true;
    }
    return false;
}

void MainView::OnConnectButton()
{
    m_link->Connect().OnConnectButton();
}

void MainView::OnMachinePresetMenu(int mode)
{
    MachinePresetDlg dialog;
    dialog.m_pView = this;
    dialog.m_bLinked = IsLinkOpen() ? TRUE : FALSE;
    dialog.m_nMode = mode;
    dialog.exec();
    g_pMachinePresetDlg = nullptr;
}

void MainView::OnAdvanced()
{
    AdvancedDlg dialog;
    dialog.m_pData = m_pData;
    dialog.m_pView = this;
    dialog.exec();
    g_pAdvancedDlg = nullptr;
}

void MainView::OnHelp()
{
    const bool cn = g_bChinese;
    if (qx::ShellOpen(cn ? m_strHelpCn : m_strHelpEn))
        return;
    qx::DoMessageBox(cn ? QStringLiteral("没有发现帮助文件!") : QStringLiteral("Not find help file!"), kQuitOnly, 0,
                     cn ? QStringLiteral("帮助") : QStringLiteral("Help"));
}

void MainView::OnAbout()
{
    CVersionDlg dialog;
    dialog.exec();
}

void MainView::OnFirmwareUpdate()
{
    RunFirmwareUpdate(*m_link, this);
}
