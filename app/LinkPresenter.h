#pragma once
// The link presenter: the view's side of LinkUi, what the link says on
// screen or asks the user. The connect button's bitmaps and the status text
// of the link's state (each status also told to the link environment), the
// boxes of the link's notices, the progress of a
// transfer on the view's bar and in the transfer window, what the Advanced
// dialog shows of the link while it is open, the firmware update dialog's
// hooks and the update file's chooser, and the connect popup below the
// connect button. It also makes the transfer window and holds the link's UI
// hook (the transfer bar from any thread, the update's bar and text queued
// to the update dialog).
//
// It asks of its host (LinkPresenterHost) only the update's folder and
// settings. The view makes the three widgets at their places and hands them
// over (Attach); the transfer window is a child of the view. The view builds
// the presenter before the link, which keeps a reference to it, and
// withdraws it (Withdraw) before the link goes.
//
// Threads: the LinkUi calls come on the user-interface thread; the hook's
// SetTransferPos may come from the I/O thread (the bar queues its own
// repaint).
#include "link/LinkUi.h"

#include <QString>
#include <array>
#include <functional>
#include <memory>

class GradientProgressCtrl;
class LinkPresenterHost;
class LinkStatusLabel;
class QWidget;
class TransferProgressDlg;
class TwoStateButton;

class LinkPresenter : public LinkUi {
public:
    // statusShown is told every status text shown (may be empty).
    LinkPresenter(LinkPresenterHost& host, std::function<void(const QString&)> statusShown);
    ~LinkPresenter() override;
    LinkPresenter(const LinkPresenter&) = delete;
    LinkPresenter& operator=(const LinkPresenter&) = delete;

    // The view's connect button (1413), status text (2776) and bar (1414).
    void Attach(TwoStateButton* connect, LinkStatusLabel* status, GradientProgressCtrl* bar);
    // Makes the transfer window, hidden, over view and publishes it and its
    // bar (g_pTransferProgressDlg, g_pTransferProgress).
    void CreateTransferWindow(QWidget* view);
    // Installs the link's UI hook over the published transfer bar.
    void InstallHook();
    // Removes the hook and withdraws the published transfer window.
    void Withdraw();

    TransferProgressDlg* TransferWindow() const { return m_transferProgressDlg; }
    // The connect button's bitmaps (normal, hover, pressed) of its state 1.
    std::array<int, 3> LinkBitmaps() const;
    QString LinkStatusText() const;
    bool LinkStatusBlinks() const;

    // ---- LinkUi ----
    // The connect button looks the same in both of its states.
    void ShowLinkState(LinkState state) override;
    void BlankStatusTexts() override {}
    void ShowNotice(const LinkNotice& notice) override;
    void SetProgressRange(int upper) override;
    void SetTransferPos(int pos) override;
    void ShowProgress(int fromDialog) override;
    void HideProgress() override;
    void SetFactoryResetMode() override;
    void EnableResetButton(int enable) override;
    void RefreshNetwork() override;
    bool UpdateDlgExists() override;
    void SetUpdateStatus(const QString& text) override;
    void UpdateEnded() override;
    // The update file through the program's file chooser, starting in
    // startFolder, or in the host's folder when that is empty.
    QString ChooseUpdateFile(const QString& startFolder) override;
    BOOL SaveDspMcuSettings() override;
    int ShowConnectPopup(const std::vector<MenuEntry>& entries) override;

private:
    class TransferHook;

    void SetLinkStatus(const QString& text, bool blink);

    LinkPresenterHost& m_host;
    std::function<void(const QString&)> m_statusShown;
    TwoStateButton* m_btnConnect = nullptr;
    LinkStatusLabel* m_linkStatus = nullptr;
    GradientProgressCtrl* m_progress = nullptr;
    TransferProgressDlg* m_transferProgressDlg = nullptr;
    std::unique_ptr<TransferHook> m_transferHook;
};
