#pragma once
// The "About" dialog (template 269): a picture, the identity the device
// reported and the program's version. Modal, opened from the settings menu;
// opening it ends a firmware-update state. Its one button, Enter, Escape and
// the close box end it.
#include "app/ShellDialog.h"

class TransparentStatic;
class QLabel;
class QPushButton;

class VersionDlg : public ShellDialog {
public:
    static constexpr int IDD = 269;
    static constexpr int IDC_PICTURE = 2065;
    static constexpr int IDC_SOFTWARE = 1875;
    static constexpr int IDC_DEVICE = 1877;
    static constexpr int IDC_QUIT = 1874;

    explicit VersionDlg(QWidget* parent = nullptr);

    // Caption, button and labels in the language of this moment;
    // g_bFirmwareMode = 0. Runs when the dialog is first shown.
    void OnInitDialog() override;

    QLabel* Picture() const { return m_pPicture; }
    TransparentStatic* SoftwareLabel() const { return m_pSoftware; }
    TransparentStatic* DeviceLabel() const { return m_pDevice; }
    QPushButton* QuitButton() const { return m_pQuit; }

private:
    QLabel* m_pPicture;
    TransparentStatic* m_pSoftware;
    TransparentStatic* m_pDevice;
    QPushButton* m_pQuit;
};
