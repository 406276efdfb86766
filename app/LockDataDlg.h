#pragma once
// The communication log (template 109), standing in until it is built: the
// view creates it hidden and publishes it in g_pLockDataDlg; nothing shows it.
#include "editors/StandIn.h"

class CLockDataDlg : public CStandInDialog {
public:
    static constexpr int IDD = 109;

    explicit CLockDataDlg(QWidget* view);
};
