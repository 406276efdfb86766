#pragma once
// The "About" dialog (template 269): a picture, the identity the device
// reported and the program's version. Modal, opened from the settings menu;
// opening it ends a firmware-update state. Its one button, Enter, Escape and
// the close box end it.
#include "app/ShellDialog.h"

class CTransparentStatic;
class QLabel;
class QPushButton;

class CVersionDlg : public CShellDialog {
public:
    static constexpr int IDD = 269;
    static constexpr int IDC_PICTURE = 2065;
    static constexpr int IDC_SOFTWARE = 1875;
    static constexpr int IDC_DEVICE = 1877;
    static constexpr int IDC_QUIT = 1874;

    explicit CVersionDlg(QWidget* parent = nullptr);

    // Caption, button and labels in the language of this moment;
    // g_bFirmwareMode = 0. Runs when the dialog is first shown.
    void OnInitDialog() override;

    QLabel* Picture() const { return m_pPicture; }
    CTransparentStatic* SoftwareLabel() const { return m_pSoftware; }
    CTransparentStatic* DeviceLabel() const { return m_pDevice; }
    QPushButton* QuitButton() const { return m_pQuit; }

private:
    QLabel* m_pPicture;
    CTransparentStatic* m_pSoftware;
    CTransparentStatic* m_pDevice;
    QPushButton* m_pQuit;
};
