#include "app/UpgradeDlg.h"

CUpgradeDlg::CUpgradeDlg(QWidget* parent)
    : CStandInDialog(parent, IDD, 223, 158, 9, QStringLiteral("软件升级"))
{
}

void CUpgradeDlg::OnInitDialog()
{
    setFixedSize(397, 160);
}
