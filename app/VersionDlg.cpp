#include "app/VersionDlg.h"

#include "link/LinkRuntime.h"
#include "model/SharedGlobals.h"

CVersionDlg::CVersionDlg(QWidget* parent) : CStandInDialog(parent, IDD, 203, 84, 9, QString())
{
}

void CVersionDlg::OnInitDialog()
{
    g_bFirmwareMode = 0;
    setWindowTitle(LangText(QStringLiteral("关于"), QStringLiteral("About")));
}
