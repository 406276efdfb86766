// The machine-preset dialog run, and its owner's answers.
#include "app/MachinePresetCommands.h"

#include "app/MachinePresetDlg.h"
#include "app/PresetNameDisplay.h"
#include "editors/PublishedWindows.h"
#include "link/LinkController.h"

MachinePresetCommands::MachinePresetCommands(LinkController& link, PresetNameDisplay& names)
    : m_link(link), m_names(names)
{
}

void MachinePresetCommands::Run(int mode)
{
    MachinePresetDlg dialog;
    dialog.m_pOwner = this;
    // A snapshot for the dialog's whole run. SavePresetAs() asks IsLinkOpen() again before it
    // changes a stored name, so a link that drops while the dialog is open is still noticed.
    dialog.m_bLinked = IsLinkOpen() ? TRUE : FALSE;
    dialog.m_nMode = mode;
    // Owner and mode must be set before this call: the dialog picks its title and button text from
    // m_nMode in OnInitDialog(), which runs when it is first shown, and its actions need the owner
    // for the transfers.
    dialog.exec();
    g_pMachinePresetDlg = nullptr;
}

bool MachinePresetCommands::IsLinkOpen() const
{
    return m_link.Transport().IsLinkUp();
}

void MachinePresetCommands::ShowNotConnected()
{
    m_link.Lifecycle().ShowNotConnected();
}

void MachinePresetCommands::LoadDevicePreset(int preset, int unused)
{
    m_link.Sender().LoadDevicePreset(preset, unused);
}

void MachinePresetCommands::StorePresetToDevice(int preset, int pack)
{
    m_link.Sender().StorePresetToDevice(preset, pack);
}

void MachinePresetCommands::DeleteActivePreset(int preset)
{
    m_link.Sender().DeleteActivePreset(preset);
}

void MachinePresetCommands::SendCommand(int item, int argument)
{
    m_link.Sender().SendCommand(item, argument);
}

void MachinePresetCommands::ShowPresetName(int pending)
{
    m_names.ShowPresetName(pending);
}
