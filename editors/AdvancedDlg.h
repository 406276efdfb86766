#pragma once
// The modal Advanced dialog: each output's limiter (threshold, attack,
// release), chosen from a list of the eight channels and shown on its
// transfer curve, and the device's noise threshold. Its captions exist only
// in its background.
//
// Edits go into the model at once: the limiter through OutputChannel's
// setters (which copy it to the output's group and stamp it for the
// change scheduler), the noise threshold through SetNoiseThreshold
// (model/SystemItems.h: bytes 3 and 7 of system item 5, the item marked).
// The dialog queues nothing itself and has no OK: every change stays when it
// closes.
//
// While it is open it is published in g_pAdvancedDlg (from the start of
// OnInitDialog; the opener clears it after exec() returns), so that the view
// and the link reach it: RefreshAll after a whole read of the device,
// UpdateInputButton when the device reports its input source,
// EnableResetButton when a link starts or stops, RefreshNetwork after the
// WiFi module's reset.
//
// Several controls of the dialog are never shown and exist here as state
// only, with getters for the tests: the input-source button (its two bitmap
// ids), the module-reset button (enabled or not), the description text, and
// the network fields with their Apply button.
//
// Keys: Enter and Tab move the focus along the edits' cycle, Escape to the
// dialog; none of them reaches Qt's default-button or reject handling, so the
// dialog ends only by Quit or its close box.
//
// User-interface thread only.
#include "platform/Wnd.h"

#include <QDialog>
#include <QFont>
#include <QPixmap>
#include <QString>
#include <array>

class BitButton;
class LimiterCurve;
class EditorHost;
class DeviceData;
class OutputChannel;
class ListCtrlCl;
class NumEdit;
class NumSpin;

class AdvancedDlg : public QDialog, public qx::Wnd {
public:
    static constexpr int IDD = 675;
    static constexpr int kWidth = 660, kHeight = 256;
    static constexpr int kChannels = 8;

    explicit AdvancedDlg(QWidget* parent = nullptr);
    ~AdvancedDlg() override;

    // Runs once, before the dialog is first shown.
    void OnInitDialog();

    // ---- What the view and the link call while the dialog is open ----
    void EnableResetButton(int enable);
    int IsResetEnabled() const { return m_bResetEnabled; }
    // The network fields from the device address pair; Apply disabled.
    void RefreshNetwork();
    // After a whole read of the device: the input source, the noise
    // threshold, and channel 1 selected with its limiter.
    void RefreshAll();
    // The never-shown input-source button takes the bitmaps of the current
    // input source.
    void UpdateInputButton();
    int RefreshCount() const { return m_nRefreshes; }
    int InputUpdateCount() const { return m_nInputUpdates; }
    int NetworkRefreshCount() const { return m_nNetworkRefreshes; }

    // ---- The channel list ----
    // a < 0: channel 1 as at opening; else channel a, the marks of the former
    // selection cleared. Then its limiter is loaded.
    void SelectChannel(int a);
    void ClearEditColumn();
    void LoadChannel();
    void LoadSystemValues();
    void ApplyLanguage();
    int GetSelection() const { return m_nSel; }

    // ---- Handlers ----
    void OnListClick(int row);
    void OnThresholdEdit();
    void OnLevelEdit();
    void OnAttackEdit();
    void OnReleaseEdit();
    void OnNoiseThreshold();
    void OnNumEditKey(int id, int virtualKey);

    // ---- The hidden network fields ----
    // What typing into the address field does: Apply is enabled exactly
    // while the text differs from the device address.
    void SetAddressText(const QString& text);
    void SetPortText(const QString& text) { m_strPort = text; }
    const QString& AddressText() const { return m_strAddress; }
    const QString& PortText() const { return m_strPort; }
    bool IsApplyEnabled() const { return m_bApplyEnabled; }
    // Applies a dotted IPv4 address and a port of 1..65535 to the device
    // address pair (1); anything else changes nothing (0).
    int OnApply();

    // ---- Other hidden state ----
    // The input-source button's bitmaps: normal, then hover and pressed.
    std::array<int, 2> InputButtonBitmaps() const { return m_inputBitmaps; }
    const QString& DescriptionText() const { return m_strDescription; }
    const QString& GroupWord() const { return m_strGroupWord; }
    const QString& EditWord() const { return m_strEdit; }

    // ---- Controls ----
    ListCtrlCl* List() const { return m_list; }
    LimiterCurve* Curve() const { return m_curve; }
    // An edit or spin of the dialog by control id, or null.
    NumEdit* Edit(int id) const;
    NumSpin* Spin(int id) const;
    BitButton* QuitButton() const { return m_quit; }
    // The ids of the focus cycle, in order.
    const std::array<int, 5>& FocusCycle() const { return m_nFocusIds; }

    BOOL PreTranslateMessage(qx::MSG* pMsg) override;
    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

    DeviceData* m_pData = nullptr;
    EditorHost* m_pHost = nullptr; // the editors' host (the view's strip bar)
    int m_nNoise = 0;               // the noise threshold last read from its spin

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct Pair {
        NumEdit* edit = nullptr;
        NumSpin* spin = nullptr;
    };
    Pair MakePair(int editId, int spinId, const QRect& rect);
    const Pair* PairOf(int id) const;
    void MarkGroup(int row, bool on);
    void SetEditHighlights(bool threshold, bool voltage);
    void MoveFocusAlongCycle(int fromId, int step);
    void LoadNetworkFields();
    int FocusedCycleIndex() const;
    OutputChannel* CurrentOutput() const;

    bool m_bInitialised = false;
    int m_nSel = 0;
    OutputChannel* m_pCurOutput = nullptr;
    QString m_strGroupWord;
    QString m_strEdit;
    std::array<int, 5> m_nFocusIds{};
    QPixmap m_background; // 789 in Chinese, else 788
    QFont m_dialogFont;

    ListCtrlCl* m_list = nullptr;        // 2757
    LimiterCurve* m_curve = nullptr; // 2764
    Pair m_threshold;                     // 2758, spin 2761
    Pair m_voltage;                       // 2778, spin 2780
    Pair m_attack;                        // 2759, spin 2762
    Pair m_release;                       // 2760, spin 2763
    Pair m_noise;                         // 2765, spin 2060
    BitButton* m_quit = nullptr;         // 2 (cancel)

    // Never-shown controls, as state.
    std::array<int, 2> m_inputBitmaps{};
    int m_bResetEnabled = 1;
    QString m_strDescription;
    QString m_strAddress;
    QString m_strPort;
    bool m_bApplyEnabled = false;

    int m_nRefreshes = 0;
    int m_nInputUpdates = 0;
    int m_nNetworkRefreshes = 0;
};
