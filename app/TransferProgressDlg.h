#pragma once
// The progress window of every batch transfer (template 104): presets to and
// from the device, the all-presets upload and the factory reset.
//
// The view's link presenter creates it once, hidden, and publishes it in
// g_pTransferProgressDlg and its bar (2777) in g_pTransferProgress. A
// transfer starter sets the bar's range, sets g_bLongCommand and calls
// ShowProgress; the reply side steps the bar; whoever ends the transfer
// clears g_bLongCommand, and the window ends itself on its next tick. It stays on top, blinks its text while the transfer runs,
// and disables the window the transfer was started from. The user cannot
// close it.
//
// User-interface thread only; the tick (timer 8, every 200 ms) is public so
// that tests run it directly.
#include "app/ShellDialog.h"

#include <QPointer>
#include <vector>

class FontStatic;
class GradientProgressCtrl;

class TransferProgressDlg : public ShellDialog {
public:
    static constexpr int IDD = 104;
    static constexpr int IDC_TEXT = 1433;
    static constexpr int IDC_BAR = 2777;
    static constexpr UINT kTickTimer = 8;
    static constexpr UINT kTickMs = 200;
    static constexpr COLORREF kBackColor = RGB(229, 229, 229);
    static constexpr COLORREF kTextBackColor = RGB(230, 230, 230);
    static constexpr COLORREF kNavy = RGB(0, 0, 128);
    static constexpr COLORREF kRed = RGB(255, 0, 0);
    static constexpr int kResetRange = 110;

    // view: the parent it is centred over and disables for the view's own
    // transfers.
    explicit TransferProgressDlg(QWidget* view);

    // Shows the window for a transfer. fromDialog 0: the view is disabled;
    // otherwise the Advanced dialog (factory reset) or the machine-preset
    // dialog, when it is open.
    void ShowProgress(int fromDialog);
    // Stops the ticks, enables every window disabled since the last hide
    // (its focused control, while it exists and shows, takes the focus
    // again), clears the modes and hides.
    void HideProgress();
    // The factory reset: its texts and a bar that runs 0..110 by itself.
    void SetFactoryResetMode(int unused = 0);
    // One tick of timer 8.
    void Tick();
    void OnTimer(UINT id) override;

    GradientProgressCtrl* Bar() const { return m_pBar; }
    FontStatic* MessageText() const { return m_pText; }
    int GetFromDialog() const { return m_nFromDialog; }
    int IsFactoryReset() const { return m_bFactoryReset; }
    int TickCount() const { return m_nTickCount; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override {}
    void accept() override {}

private:
    // The window a transfer disables, or null.
    QWidget* TransferOwner() const;

    GradientProgressCtrl* m_pBar;
    FontStatic* m_pText;
    QString m_strTransferCn = QStringLiteral("数据正在传输中");
    QString m_strTransferEn = QStringLiteral("Data transmission");
    int m_bBlink = 0;
    int m_nFromDialog = 0;
    int m_bFactoryReset = 0;
    int m_nTickCount = 0;
    // Every window disabled since the last hide, with the control inside it
    // that had the focus: a second transfer shown before the first one's
    // window ended must not leave the first disabled. Disabling a window
    // takes the focus from its control and enabling it does not give it
    // back, so the hide does.
    struct Disabled {
        QPointer<QWidget> window;
        QPointer<QWidget> focus;
    };
    std::vector<Disabled> m_disabled;
    // The window that gets the activation back once this one is hidden: the
    // activation the showing asked for may arrive only after the hide.
    QPointer<QWidget> m_returnTo;
};
