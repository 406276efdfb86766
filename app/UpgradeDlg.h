#pragma once
// The firmware-update dialog (template 270), standing in until it is built:
// modal, opened by the settings menu's Firmware Update item. Escape and the
// close box end it.
#include "editors/StandIn.h"

class CUpgradeDlg : public CStandInDialog {
public:
    static constexpr int IDD = 270;

    explicit CUpgradeDlg(QWidget* parent = nullptr);

    // The window takes its working size, 397 x 160 pixels.
    void OnInitDialog() override;
};
