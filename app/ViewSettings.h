#pragma once
// The view's settings in the settings store: the remembered folders of the
// file dialogs (key PC_File, one per kind of PresetViewHost), the update
// file's name and folder with the language (key DspMcu), and the Line_Set
// number.
//
// Every value is a string in the store, read as the fixed buffers of the
// original settings held them (at most the buffer's size less its
// terminator). A key counts as "cannot be opened" when it does not exist.
//
// The view owns one and reads the settings at its start; the PC-file commands
// keep their folders here (through the view's PresetViewHost), and the link
// presenter asks it for the update's folder and settings (it is the
// presenter's host). The update file's folder is the link's: the view hands
// the settings the update file once the link exists (SetUpdateFile).
// User-interface thread only.
#include "app/LinkPresenterHost.h"
#include "model/SharedGlobals.h"

#include <QString>

class UpdateFile;

class ViewSettings : public LinkPresenterHost {
public:
    ViewSettings() = default;
    ViewSettings(const ViewSettings&) = delete;
    ViewSettings& operator=(const ViewSettings&) = delete;

    // The link's update file, whose folder the key DspMcu keeps (outlives
    // the settings).
    void SetUpdateFile(UpdateFile* file) { m_updateFile = file; }

    // ---- The folders of the file dialogs (kinds 1..4) ----
    const QString& Folder(int kind) const;
    void SetFolder(int kind, const QString& folder);
    // The kind's folder from PC_File (the documents folder, also written
    // back, when the stored one is no folder); PC_File missing: made with the
    // documents folder for every kind.
    BOOL LoadFolderSetting(int kind);
    // The kind's folder into PC_File (the documents folder when that fails).
    BOOL SaveFolderSetting(int kind);
    // At start: the leftovers a killed save left in the remembered preset and
    // all-presets folders (platform/ScratchName.h). Only reads PC_File.
    void RemoveLeftoversInFileFolders() const;

    // ---- DspMcu and Line_Set ----
    // The update file's name, the firmware folder (the update file's chooser
    // starts there) and the language; the key made with the defaults when it
    // is missing.
    BOOL ReadDspMcuSettings();
    // The update file's name, the update folder (the link's, once a file was
    // chosen) and the language into the key DspMcu.
    BOOL SaveDspMcuSettings() override;
    // The number stored as Line_Set (the key made with 1 when it is missing).
    BOOL ReadLineSetting();
    int LineSetting() const { return m_nLineSetting; }

    // ---- LinkPresenterHost ----
    // The firmware folder.
    QString UpdateStartFolder() const override;

private:
    // PC_File missing: made with the documents folder for all four kinds.
    bool CreatePcFileKey();

    UpdateFile* m_updateFile = nullptr;
    QString m_strFolders[4]; // kinds 1..4
    int m_nLineSetting = kRegLineSetDefault;
};
