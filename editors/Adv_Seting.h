#pragma once
// The Advanced dialog (template 675), standing in until it is built: a modal
// dialog that is published in g_pAdvancedDlg from its first showing (the
// opener clears it when the dialog has ended) and keeps what the view and
// the link tell it. Escape and the close box end it.
#include "editors/StandIn.h"

class CKTV_Data;
class CPelionView;

class CAdv_Seting : public CStandInDialog {
public:
    static constexpr int IDD = 675;

    explicit CAdv_Seting(QWidget* parent = nullptr);

    void OnInitDialog() override;

    // What the view and the link call while the dialog is open.
    void EnableResetButton(int enable) { m_bResetEnabled = enable; }
    int IsResetEnabled() const { return m_bResetEnabled; }
    void RefreshNetwork() { ++m_nNetworkRefreshes; }
    void RefreshAll() { ++m_nRefreshes; }
    void UpdateInputButton() { ++m_nInputUpdates; }
    int RefreshCount() const { return m_nRefreshes; }
    int InputUpdateCount() const { return m_nInputUpdates; }
    int NetworkRefreshCount() const { return m_nNetworkRefreshes; }

    CKTV_Data* m_pData = nullptr;
    CPelionView* m_pView = nullptr;

private:
    int m_bResetEnabled = 0;
    int m_nRefreshes = 0;
    int m_nInputUpdates = 0;
    int m_nNetworkRefreshes = 0;
};
