#pragma once
// The device's state taken into the program: what the reply side reports as
// read (the current preset's image, the system items, the status poll's input
// mode) unpacked into the model, and the view's windows brought up to date.
//
// The main view owns one, and its message table hands the reply side's
// messages to it (WM_PRESET_READ, WM_SYSTEM_READ, WM_INPUT_SOURCE_READ); the
// PC-file commands apply a loaded output map through it. User-interface thread only.
//
// What each read changes in the model is the model's operation
// (model/StateRead.h); the reader calls it, queues what goes back to the
// device and brings the windows up to date.
//
// Locks: OnPresetRead and OnSystemRead hold g_csSendQueue for their whole run,
// so the change scheduler never sees a half-loaded model and the writes they
// queue never race the I/O thread; the model's operations take the model
// lock inside that hold. Nothing here shows a box.
class DeviceData;
class PresetViewHost;
class LinkController;

class DeviceStateReader {
public:
    DeviceStateReader(DeviceData& data, LinkController& link, PresetViewHost& view);

    // The current image (CurrentPresetImage()) as preset `preset` brought it:
    // unpacked, the output groups rebuilt, every page and the name reloaded,
    // and from now on every edit is marked for sending.
    void OnPresetRead(int preset);
    // The system items: input mode and source, the output map's roles (a
    // duplicate role is removed and the corrected map queued), the map lock
    // released, and the preset's name queued.
    void OnSystemRead();
    // A status reply of `length` bytes: while the device reports another input
    // mode than the one last read, its source is applied again.
    void OnInputSourceRead(int length);
    // The outputs' roles from the output map in SystemBytes() (duplicates
    // removed in the map, nothing queued); the map lock released unless
    // keepLock.
    void ApplyStoredOutputMap(int keepLock);

private:
    DeviceData& m_data;
    LinkController& m_link;
    PresetViewHost& m_view;
};
