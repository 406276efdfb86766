/*
 * Places a picture, two labels and a button once, in dialog units, and leaves them without text.
 * The texts wait for OnInitDialog, which reads the shared device identity and version strings, so
 * an identity that arrives after construction but before the first showing is still displayed.
 */
#include "app/VersionDlg.h"

#include "controls/TransparentStatic.h"
#include "link/LinkRuntime.h"
#include "model/SharedGlobals.h"
#include "model/TextFields.h"
#include "platform/Resources.h"
#include "res/ResourceIds.h"
#include "res/SharedLooks.h"

#include <QLabel>
#include <QPushButton>

VersionDlg::VersionDlg(QWidget* parent) : ShellDialog(parent, {IDD, 203, 84, 9, true, false})
{
    const qx::DialogUnits du = Units();

    // A picture static takes the size of its bitmap.
    m_pPicture = new QLabel(this);
    m_pPicture->setPixmap(qx::LoadBitmap(IDB_VERSION_PICTURE));
    // Only the corner of the dialog-unit rectangle is used; its 73 x 49 extent is dropped.
    m_pPicture->setGeometry(QRect(du.Rect(5, 11, 73, 49).topLeft(), qx::BitmapSize(IDB_VERSION_PICTURE)));
    m_pDevice = new TransparentStatic(this, IDC_DEVICE, du.Rect(85, 19, 112, 8));
    m_pSoftware = new TransparentStatic(this, IDC_SOFTWARE, du.Rect(85, 29, 112, 8));
    m_pQuit = new QPushButton(this);
    m_pQuit->setGeometry(du.Rect(146, 65, 50, 14));
    m_pQuit->setDefault(true);
    connect(m_pQuit, &QPushButton::clicked, this, &QDialog::accept);
}

void VersionDlg::OnInitDialog()
{
    // Cleared here rather than in the constructor, so building the dialog without showing it
    // leaves the state alone.
    g_bFirmwareMode = 0;
    setWindowTitle(LangText(QStringLiteral("关于"), QStringLiteral("About")));
    m_pQuit->setText(LangText(QStringLiteral("退出"), QStringLiteral("Quit")));
    const QString id = FieldToString(g_byDeviceId, kDeviceIdSize);
    m_pDevice->SetText(LangText(QStringLiteral("设备版本 "), QStringLiteral("Device version ")) + id);
    m_pSoftware->SetText(LangText(g_strSoftwareVersionCn, g_strSoftwareVersionEn));
}
