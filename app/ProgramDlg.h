#pragma once
// The machine-preset dialog (template 170), standing in until it is built: a
// modal dialog run by the preset menu's first three items in its mode (0
// load, 1 save as, 2 delete), published in g_pProgramDlg from its first
// showing (the opener clears it when it has ended). Escape and the close box
// end it.
#include "editors/StandIn.h"

class CPelionView;

class CProgramDlg : public CStandInDialog {
public:
    static constexpr int IDD = 170;

    explicit CProgramDlg(QWidget* parent = nullptr);

    void OnInitDialog() override;

    int m_nMode = 0;            // 0 load, 1 save as, 2 delete
    BOOL m_bLinked = FALSE;     // the view's link state when it opened
    CPelionView* m_pView = nullptr;
};
