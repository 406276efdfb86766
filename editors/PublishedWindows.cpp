#include "editors/PublishedWindows.h"

MainView* g_pMainView = nullptr;
TransferProgressDlg* g_pTransferProgressDlg = nullptr;
CGradientProgressCtrl* g_pTransferProgress = nullptr;
CommMonitorDlg* g_pCommMonitorDlg = nullptr;
MachinePresetDlg* g_pMachinePresetDlg = nullptr;
AdvancedDlg* g_pAdvancedDlg = nullptr;
CEditorHost* g_pEditorHost = nullptr;
