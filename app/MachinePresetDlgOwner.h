#pragma once
// What the machine-preset dialog asks of its owner, the view's
// MachinePresetCommands: the link's state and the transfers of whole presets
// (the link's sender queues them), and the preset's name shown.
// Tests put a recording owner in its place.
class MachinePresetDlgOwner {
public:
    virtual ~MachinePresetDlgOwner() = default;
    virtual bool IsLinkOpen() const = 0;
    virtual void ShowNotConnected() = 0;
    virtual void LoadDevicePreset(int preset, int unused) = 0;
    virtual void StorePresetToDevice(int preset, int pack) = 0;
    virtual void DeleteActivePreset(int preset) = 0;
    virtual void SendCommand(int item, int argument) = 0;
    virtual void ShowPresetName(int pending) = 0;
};
