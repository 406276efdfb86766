/*
 * Defines the shared window pointers, which start as null; nothing here creates or deletes a
 * window.
 */
#include "editors/PublishedWindows.h"

MainView* g_pMainView = nullptr;
TransferProgressDlg* g_pTransferProgressDlg = nullptr;
GradientProgressCtrl* g_pTransferProgress = nullptr;
CommMonitorDlg* g_pCommMonitorDlg = nullptr;
MachinePresetDlg* g_pMachinePresetDlg = nullptr;
AdvancedDlg* g_pAdvancedDlg = nullptr;
EditorHost* g_pEditorHost = nullptr;
