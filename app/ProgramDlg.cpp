#include "app/ProgramDlg.h"

#include "editors/PublishedWindows.h"
#include "model/SharedGlobals.h"

namespace {

QString Caption(int mode)
{
    switch (mode) {
    case 1: return LangText(QStringLiteral("另存为 机器预置场景"), QStringLiteral("Save As Machine Preset"));
    case 2: return LangText(QStringLiteral("删除 机器预置场景"), QStringLiteral("Delete Machine Preset"));
    default: return LangText(QStringLiteral("加载 机器预置场景"), QStringLiteral("Load Machine Preset"));
    }
}

} // namespace

CProgramDlg::CProgramDlg(QWidget* parent) : CStandInDialog(parent, IDD, 245, 120, 9, QString())
{
}

void CProgramDlg::OnInitDialog()
{
    setWindowTitle(Caption(m_nMode));
    g_pProgramDlg = this;
}
