#pragma once
// What the link does on screen, as the main view provides it. The link calls
// these on the user-interface thread only. NullLinkUi does nothing and
// answers "no" to every question.
#include "platform/WinTypes.h"

#include <QString>
#include <utility>
#include <vector>

class LinkUi
{
public:
    using MenuEntry = std::pair<int, QString>; // command id, text

    virtual ~LinkUi() = default;

    // ---- Link button and status ----
    // The link button's two bitmaps.
    virtual void SetLinkBitmaps(int first, int second) = 0;
    // The link-status text; blinking while not connected.
    virtual void SetLinkStatus(const QString& text, bool blink) = 0;
    // Empties the view's two link-status texts.
    virtual void BlankStatusTexts() = 0;

    // ---- Progress ----
    // Range 0..upper and position 0 of the view's bar and of the transfer
    // window's bar.
    virtual void SetProgressRange(int upper) = 0;
    // Position of the transfer window's bar.
    virtual void SetTransferPos(int pos) = 0;
    virtual void ShowProgress(int fromDialog) = 0;
    virtual void HideProgress() = 0;
    virtual void SetFactoryResetMode() = 0;

    // ---- Advanced dialog ----
    virtual bool IsAdvancedDlgOpen() = 0;
    virtual void EnableResetButton(int enable) = 0;
    virtual void RefreshNetwork() = 0;

    // ---- Firmware update dialog ----
    virtual bool UpdateDlgExists() = 0;
    virtual void SetUpdateStatus(const QString& text) = 0;
    // The open dialog for the update file (".bin" files), starting in
    // startFolder: the chosen path, empty when cancelled.
    virtual QString ChooseUpdateFile(const QString& startFolder) = 0;
    // Writes the update file's name, its folder and the language into the
    // settings store (key DspMcu).
    virtual BOOL SaveDspMcuSettings() = 0;

    // ---- Menus and files ----
    // Shows the connect popup below the view's connect button; the chosen
    // command id, or 0 when none was chosen.
    virtual int ShowConnectPopup(const std::vector<MenuEntry>& entries) = 0;
    // The save dialog for the all-presets file; false when cancelled.
    virtual bool ChooseAllPresetsFile() = 0;

    // ---- Channel strips and the output page ----
    virtual void SetStripSelected(int output, bool selected) = 0;
    virtual void SetStripGroup(int output, int group) = 0;
    // The strip's LINK button: the caption of group (0: no group) and its
    // set state.
    virtual void SetGroupButton(int output, int group, bool set) = 0;
    virtual bool IsGroupButtonSet(int output) = 0;
    virtual void SetLevelPos(int output, int pos) = 0;
    // Redraws the output page's group mark and the strip bar.
    virtual void RedrawGroupMarks() = 0;
    virtual void RefreshBands() = 0;
};

class NullLinkUi : public LinkUi
{
public:
    void SetLinkBitmaps(int, int) override {}
    void SetLinkStatus(const QString&, bool) override {}
    void BlankStatusTexts() override {}
    void SetProgressRange(int) override {}
    void SetTransferPos(int) override {}
    void ShowProgress(int) override {}
    void HideProgress() override {}
    void SetFactoryResetMode() override {}
    bool IsAdvancedDlgOpen() override { return false; }
    void EnableResetButton(int) override {}
    void RefreshNetwork() override {}
    bool UpdateDlgExists() override { return false; }
    void SetUpdateStatus(const QString&) override {}
    QString ChooseUpdateFile(const QString&) override { return {}; }
    BOOL SaveDspMcuSettings() override { return TRUE; }
    int ShowConnectPopup(const std::vector<MenuEntry>&) override { return 0; }
    bool ChooseAllPresetsFile() override { return false; }
    void SetStripSelected(int, bool) override {}
    void SetStripGroup(int, int) override {}
    void SetGroupButton(int, int, bool) override {}
    bool IsGroupButtonSet(int) override { return false; }
    void SetLevelPos(int, int) override {}
    void RedrawGroupMarks() override {}
    void RefreshBands() override {}
};
