#pragma once
// The machine-preset dialog's owner side: it runs the dialog in one of its
// three modes (the preset menu's items) and is the owner the dialog asks for
// the link's state and the transfers of whole presets, which go to the link's
// parts (the transport's link state, the lifecycle's not-connected notice,
// the sender's loads, stores, deletes and commands), and for the preset's
// name, which goes to the view's name holders.
//
// The view owns one; it asks nothing of the view. User-interface thread only.
#include "app/MachinePresetDlgOwner.h"

class LinkController;
class PresetNameDisplay;

class MachinePresetCommands : public MachinePresetDlgOwner {
public:
    // Both outlive the commands.
    MachinePresetCommands(LinkController& link, PresetNameDisplay& names);
    MachinePresetCommands(const MachinePresetCommands&) = delete;
    MachinePresetCommands& operator=(const MachinePresetCommands&) = delete;

    // The dialog in mode 0 load, 1 save as or 2 delete, run modally with the
    // link's state as it opens; unpublished when it has ended.
    void Run(int mode);

    // ---- MachinePresetDlgOwner ----
    bool IsLinkOpen() const override;
    void ShowNotConnected() override;
    void LoadDevicePreset(int preset, int unused) override;
    void StorePresetToDevice(int preset, int pack) override;
    void DeleteActivePreset(int preset) override;
    void SendCommand(int item, int argument) override;
    void ShowPresetName(int pending) override;

private:
    LinkController& m_link;
    PresetNameDisplay& m_names;
};
