#pragma once
// What the device-state reader and the PC-file commands ask of the main view,
// and nothing else: the view's windows reloaded from the model, the output
// groups rebuilt with the strips, the current preset's name on its holders,
// the output page, and the remembered folders of the file dialogs. The view
// answers it through a private adapter that hands each call to the part that
// does it (its pages, the strip bar, the name holders, the view's settings);
// everything here runs on the user-interface thread.
#include "platform/WinTypes.h"

#include <QString>

class OutputPage;

class PresetViewHost {
public:
    // Folder kinds of the remembered folders.
    enum FolderKind { kFolderPreset = 1, kFolderAllPresets = 2, kFolderMap = 3, kFolderFirmware = 4 };

    virtual ~PresetViewHost() = default;

    // Reloads the output page, the mixer page, the master-level strip and the strips
    // from the model.
    virtual void RefreshAllPages() = 0;
    virtual OutputPage* GetOutputPage() = 0;
    // Rebuilds the output groups from the current image, and the strips'
    // titles and LINK buttons with them.
    virtual void RefreshGroups() = 0;

    // The preset's name: a file's title made the preset's name (sent next);
    // the name a state read brought; the current image's name (sent next).
    virtual void SetPresetName(const QString& text) = 0;
    virtual void ShowPresetNameAfterRead() = 0;
    virtual void ShowCurrentPresetName() = 0;

    // The remembered folder of a kind: read from the settings store before a
    // dialog opens, written back after it closed.
    virtual BOOL LoadFolderSetting(int kind) = 0;
    virtual BOOL SaveFolderSetting(int kind) = 0;
    virtual const QString& Folder(int kind) const = 0;
    virtual void SetFolder(int kind, const QString& folder) = 0;
};
