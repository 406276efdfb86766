#pragma once
// The "About" dialog (template 269): a picture, the identity the device
// reported and the program's version. Modal, opened from the settings menu;
// opening it ends a firmware-update state. Its one button, Enter, Escape and
// the close box end it.
#include "platform/Wnd.h"

#include <QDialog>

class CTransparentStatic;
class QLabel;
class QPushButton;

class CVersionDlg : public QDialog, public qx::Wnd {
public:
    static constexpr int IDD = 269;
    static constexpr int IDC_PICTURE = 2065;
    static constexpr int IDC_SOFTWARE = 1875;
    static constexpr int IDC_DEVICE = 1877;
    static constexpr int IDC_QUIT = 1874;

    explicit CVersionDlg(QWidget* parent = nullptr);

    // Caption, button and labels in the language of this moment;
    // g_bFirmwareMode = 0. Runs when the dialog is first shown.
    void OnInitDialog();

    QLabel* Picture() const { return m_pPicture; }
    CTransparentStatic* SoftwareLabel() const { return m_pSoftware; }
    CTransparentStatic* DeviceLabel() const { return m_pDevice; }
    QPushButton* QuitButton() const { return m_pQuit; }

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* m_pPicture;
    CTransparentStatic* m_pSoftware;
    CTransparentStatic* m_pDevice;
    QPushButton* m_pQuit;
    bool m_bInitialised = false;
};
