#pragma once
// The version dialog (template 269), standing in until it is built: modal,
// opened by the settings menu's About item; it ends a firmware-update state
// when it opens. Escape and the close box end it.
#include "editors/StandIn.h"

class CVersionDlg : public CStandInDialog {
public:
    static constexpr int IDD = 269;

    explicit CVersionDlg(QWidget* parent = nullptr);

    void OnInitDialog() override;
};
