#include "editors/Adv_Seting.h"

#include "editors/PublishedWindows.h"
#include "model/SharedGlobals.h"

CAdv_Seting::CAdv_Seting(QWidget* parent)
    : CStandInDialog(parent, IDD, 592, 207, 8, LangText(QStringLiteral("高级"), QStringLiteral("Advanced Setting")))
{
}

void CAdv_Seting::OnInitDialog()
{
    g_pAdvancedDlg = this;
}
