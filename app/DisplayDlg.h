#pragma once
// The transfer window (template 104), standing in until it is built: the
// view creates it hidden and publishes it in g_pDisplayDlg and its bar (2777)
// in g_pTransferProgress. Built for real already: a transfer shows it on top,
// centred over the view, with the window the transfer was started from
// disabled, and it hides itself and enables that window again on the first
// tick (every 200 ms) after g_bLongCommand has been cleared. The user cannot
// close it.
#include "editors/StandIn.h"

class CGradientProgressCtrl;

class CDisplayDlg : public CStandInDialog {
public:
    static constexpr int IDD = 104;
    static constexpr int IDC_BAR = 2777;
    static constexpr UINT kTickTimer = 8;
    static constexpr UINT kTickMs = 200;

    // view: the window it belongs to, centres over and disables.
    explicit CDisplayDlg(QWidget* view);

    // Shows the window for a transfer. fromDialog 0: the view is disabled;
    // otherwise the machine-preset dialog is (the Advanced dialog for a
    // factory reset), when it is open.
    void ShowProgress(int fromDialog);
    // Stops the ticks, enables what ShowProgress disabled and hides.
    void HideProgress();
    // The factory reset: the bar runs 0..110 from 0.
    void SetFactoryResetMode(int unused = 0);

    CGradientProgressCtrl* Bar() const { return m_pBar; }
    int GetFromDialog() const { return m_nFromDialog; }
    int IsFactoryReset() const { return m_bFactoryReset; }

    void OnTimer(UINT id) override;

protected:
    void reject() override {}
    void closeEvent(QCloseEvent* event) override;

private:
    // The window a transfer disables: the view, or the open dialog it came from.
    QWidget* TransferOwner() const;

    CGradientProgressCtrl* m_pBar;
    int m_nFromDialog = 0;
    int m_bFactoryReset = 0;
};
