#include "editors/PublishedWindows.h"

CPelionView* g_pMainView = nullptr;
CDisplayDlg* g_pDisplayDlg = nullptr;
CGradientProgressCtrl* g_pTransferProgress = nullptr;
CommMonitorDlg* g_pCommMonitorDlg = nullptr;
CProgramDlg* g_pProgramDlg = nullptr;
CAdv_Seting* g_pAdvancedDlg = nullptr;
CEditorHost* g_pEditorHost = nullptr;
