#pragma once
// What the link says on screen or asks the user, as the main view's link
// presenter provides it: the link's state (the link button and the status
// text), its notices (the boxes), the progress of a transfer, what the
// Advanced dialog shows of the link, the firmware update dialog, and the
// choice of device to connect. The link tells what happened; the words and
// the pictures are chosen here, above the link. The link calls these on the
// user-interface thread only. NullLinkUi does nothing and answers "no" to
// every question.
#include "link/LinkNotice.h"
#include "platform/WinTypes.h"

#include <QString>
#include <utility>
#include <vector>

// The link as its button and status text show it.
enum class LinkState { NotConnected, Connected };

class LinkUi
{
public:
    using MenuEntry = std::pair<int, QString>; // command id, text

    virtual ~LinkUi() = default;

    // ---- Link button and status ----
    // The link button's bitmaps and the link-status text of the state (the
    // text blinks while not connected), in the user's language.
    virtual void ShowLinkState(LinkState state) = 0;
    // Empties the view's two link-status texts.
    virtual void BlankStatusTexts() = 0;

    // ---- Notices ----
    // The notice's box: each kind has its text, its caption and its mode (a
    // box that waits for the user, or one that closes by itself after 2 s).
    virtual void ShowNotice(const LinkNotice& notice) = 0;

    // ---- Progress ----
    // Range 0..upper and position 0 of the view's bar and of the transfer
    // window's bar.
    virtual void SetProgressRange(int upper) = 0;
    // Position of the transfer window's bar.
    virtual void SetTransferPos(int pos) = 0;
    virtual void ShowProgress(int fromDialog) = 0;
    virtual void HideProgress() = 0;
    virtual void SetFactoryResetMode() = 0;

    // ---- What the Advanced dialog shows of the link (nothing while it is
    // closed) ----
    // A link is up (1) or down (0): the module's reset button follows it.
    virtual void EnableResetButton(int enable) = 0;
    // The WiFi module's address has changed (its reset).
    virtual void RefreshNetwork() = 0;

    // ---- Firmware update dialog ----
    virtual bool UpdateDlgExists() = 0;
    virtual void SetUpdateStatus(const QString& text) = 0;
    // The update has ended, well or not, before its end is shown: a question
    // the dialog has open about quitting the update closes unanswered.
    virtual void UpdateEnded() = 0;
    // The open dialog for the update file (".bin" files), starting in
    // startFolder: the chosen path, empty when cancelled.
    virtual QString ChooseUpdateFile(const QString& startFolder) = 0;
    // Writes the update file's name, its folder and the language into the
    // settings store (key DspMcu).
    virtual BOOL SaveDspMcuSettings() = 0;

    // ---- The choice of device ----
    // Shows the connect popup below the view's connect button; the chosen
    // command id, or 0 when none was chosen.
    virtual int ShowConnectPopup(const std::vector<MenuEntry>& entries) = 0;
};

class NullLinkUi : public LinkUi
{
public:
    void ShowLinkState(LinkState) override {}
    void BlankStatusTexts() override {}
    void ShowNotice(const LinkNotice&) override {}
    void SetProgressRange(int) override {}
    void SetTransferPos(int) override {}
    void ShowProgress(int) override {}
    void HideProgress() override {}
    void SetFactoryResetMode() override {}
    void EnableResetButton(int) override {}
    void RefreshNetwork() override {}
    bool UpdateDlgExists() override { return false; }
    void SetUpdateStatus(const QString&) override {}
    void UpdateEnded() override {}
    QString ChooseUpdateFile(const QString&) override { return {}; }
    BOOL SaveDspMcuSettings() override { return TRUE; }
    int ShowConnectPopup(const std::vector<MenuEntry>&) override { return 0; }
};
