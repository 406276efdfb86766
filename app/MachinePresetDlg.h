#pragma once
// The machine-preset dialog (template 170): the six presets stored in the
// device in a grid, and the three actions on them: load one as the device's
// current settings, save the current settings as one under a new name, or
// delete one. The view's MachinePresetCommands runs it modally in one of
// three modes (0 load, 1 save as, 2 delete); whatever the mode, a right click
// on a row offers all three actions, a double click runs the mode's action
// and the action button runs it on the focused row.
//
// The dialog itself queues nothing: it asks its owner (MachinePresetCommands)
// for the transfers. It is published in g_pMachinePresetDlg from its initialisation; the
// opener clears the pointer when it has ended. Enter and Escape never close
// it; Quit and the close box do. User-interface thread only.
#include "app/MachinePresetDlgOwner.h"
#include "app/ShellDialog.h"
#include "controls/grid/ComboGridCtrl.h"

#include <QString>
#include <functional>
#include <utility>

class QPushButton;

class MachinePresetDlg : public ShellDialog {
public:
    static constexpr int IDD = 170;
    static constexpr int IDC_ACTION = 2727;
    static constexpr int IDC_GRID = 2724;
    static constexpr int kRows = 7;
    static constexpr UINT kCellFormat = 0x8025; // centred both ways, one line, end ellipsis
    static constexpr COLORREF kGridLines = RGB(51, 153, 255);
    static constexpr int kNameCompareBytes = 13;

    // The name dialog's answer: accepted, and the name entered.
    using NamePrompt = std::function<std::pair<bool, QString>(int preset)>;

    explicit MachinePresetDlg(QWidget* parent = nullptr);
    ~MachinePresetDlg() override;

    // The grid, the texts of the mode and language, the focus cell (1, 1);
    // g_pMachinePresetDlg = this. Runs when the dialog is first shown.
    void OnInitDialog() override;

    // The three actions, in the order of the modes.
    enum Action { kLoad, kSaveAs, kDelete };
    // The actions on preset n (1..6).
    void LoadPreset(int n);
    void SavePresetAs(int n);
    // cellRow: the row whose name cell shows the result.
    void DeletePreset(int n, int cellRow);

    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

    // A row is a preset only when it is one of the six preset rows.
    static bool IsPresetRow(int row) { return row >= 1 && row <= kRows - 1; }

    ComboGridCtrl& Grid() { return m_grid; }
    QPushButton* ActionButton() const { return m_pAction; }
    QPushButton* QuitButton() const { return m_pQuit; }

    int m_nMode = 0;                  // 0 load, 1 save as, 2 delete
    BOOL m_bLinked = FALSE;           // the view's link state when it opened
    MachinePresetDlgOwner* m_pOwner = nullptr;
    int m_nSelected = 1;              // the preset the last save-as named
    QString m_strName;                // the name the name dialog returned
    GridCellPos m_saveCell{-1, -1};
    GridCellPos m_loadCell{-1, -1};
    GridCellPos m_deleteCell{-1, -1};
    // The name dialog; by default PresetNameDlg run modally.
    NamePrompt m_namePrompt;

private:
    void OnNotify(const NMGRIDCELL& record);
    void OnCommand(UINT id);
    // The cell the last input of an action recorded.
    GridCellPos& CellOf(Action action);
    // The action on the preset of a row, when the row is one.
    void RunAction(Action action, int row);
    // The stored name of preset n into its name cell.
    void ShowStoredName(int n, int row);

    QPushButton* m_pQuit;
    QPushButton* m_pAction;
    ComboGridCtrl m_grid;
};
