#pragma once
// The windows the main view publishes for the editors, the link hooks and
// the dialogs: each pointer is set while its window exists (or, for the two
// modal dialogs, while it is open) and null otherwise. User-interface thread
// only.
//
// The editors sit below the program's own library, so they cannot name the
// view's classes: what the strips and the Advanced dialog ask of the view
// goes through EditorHost, which the view's strip bar implements and the
// view publishes in g_pEditorHost beside g_pMainView. The output page asks
// through its own host (editors/OutputPageHost.h) instead.
#include "platform/WinTypes.h"

class MainView;
class TransferProgressDlg;
class GradientProgressCtrl;
class CommMonitorDlg;
class MachinePresetDlg;
class AdvancedDlg;
class OutputStrip;
class OutputPage;

extern MainView* g_pMainView;                 // the main view
extern TransferProgressDlg* g_pTransferProgressDlg;               // the transfer window
extern GradientProgressCtrl* g_pTransferProgress; // its bar
extern CommMonitorDlg* g_pCommMonitorDlg;             // the hidden communication log
extern MachinePresetDlg* g_pMachinePresetDlg;               // the machine-preset dialog while it is open
extern AdvancedDlg* g_pAdvancedDlg;              // the Advanced dialog while it is open

// What the editors ask of the main view (its strip bar answers).
class EditorHost {
public:
    virtual ~EditorHost() = default;

    // The channel strip of an output 0..7 (null for another index).
    virtual OutputStrip* GetStrip(int output) = 0;
    virtual OutputPage* GetOutputPage() = 0;
    // Rebuilds the output groups, the strips' LINK buttons and titles from the
    // current image.
    virtual void RefreshGroups() = 0;
    // Repaints the view.
    virtual void RepaintView() = 0;
    // The source output's settings into an output that joins its group, and
    // its whole block queued while the link is up, with the output switched
    // off around it (the view's ChannelCommands::CopyOutputForGroup).
    virtual void CopyOutputForGroup(int from, int to) = 0;
    // The titles of a group's members made equal and their faders set to the
    // source's level.
    virtual void SyncGroupStrips(int output, int group) = 0;
};

extern EditorHost* g_pEditorHost; // the view's strip bar, while the view exists
