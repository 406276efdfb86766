#pragma once
// The PC preset file commands: save the current preset to a ".qzas" file or
// load one, choose the ".qzaa" file before the device's presets are read and
// write it once they have arrived, or load one and send it all to the device.
//
// The main view owns one; its menu items (the all-presets read from the
// device among them) and the end of the stored presets' read land here.
// User-interface thread only.
//
// Loads read the file first (a regular file only, never more than a format
// needs), then take g_csSendQueue and hand the bytes to the document, which
// checks the whole file before it changes anything; the model, the pages and
// the queued transfer are brought up to date under the same hold, so the I/O
// thread never sees a half-replaced model. A failure is reported after the
// lock is released. Saves pack the model and build the file's bytes under
// g_csSendQueue, then write them through the file writer (app/PresetFileIo.h),
// which never leaves a half-written file; the preset is renamed only when the
// file is in place.
#include <QString>

class DeviceStateReader;
class QuorixDoc;
class PresetViewHost;
class LinkController;
class QWidget;

class PresetFileCommands {
public:
    // The dialogs are owned by `dialogOwner`.
    PresetFileCommands(QuorixDoc& document, LinkController& link, DeviceStateReader& reader,
                        PresetViewHost& view, QWidget* dialogOwner);

    // Each returns 1 when the file was written, or read and applied; 0 when
    // the dialog was cancelled or a failure was reported.
    int SavePresetToFile();
    int LoadPresetFromFile();
    // The all-presets file's name, asked before the stored presets are read
    // (AllPresetsPath); no file is made yet.
    bool ChooseAllPresetsFile();
    // The all-presets file being saved: the one chosen last (empty before).
    const QString& AllPresetsPath() const { return m_strAllPresetsPath; }
    void SetAllPresetsPath(const QString& path) { m_strAllPresetsPath = path; }
    // The stored presets read from the device into the all-presets file: the
    // file is chosen first, then the link queues the reads (the file is
    // written once they have arrived). 1 queued; 0 when the dialog was
    // cancelled, or the link may not read (without a link it says so, and no
    // dialog opens).
    int ReadAllPresetsFromDevice();
    // The file at AllPresetsPath, once the stored presets have arrived.
    int WriteAllPresetsFile();
    int LoadAllPresetsFile();

private:
    QString ChooseFile(bool save, int kind);

    QuorixDoc& m_document;
    LinkController& m_link;
    DeviceStateReader& m_reader;
    PresetViewHost& m_view;
    QWidget* const m_dialogOwner;
    QString m_strAllPresetsPath;
};
