/*
 * Shows the stored presets in a grid and turns clicks, keys and menu choices into a load, a
 * save-as or a delete. Input arrives through OnMessage(), which has the cell recorded for its
 * action; RunAction() then drops rows that hold no preset and calls the method for the action.
 * Double clicks and ended edits take a detour through a posted message, while commands and cleared
 * cells act at once. The actions change names in memory under the send-queue lock, release it, and
 * leave the transfer to the owner, which must be set before the dialog is shown.
 */
#include "app/MachinePresetDlg.h"

#include "app/PresetNameDlg.h"
#include "controls/OwnLookPushButton.h"
#include "editors/PublishedWindows.h"
#include "link/PendingQueue.h"
#include "model/ChangeMark.h"
#include "model/PresetImage.h"
#include "model/PresetStore.h"
#include "model/SharedGlobals.h"
#include "model/SystemItems.h"
#include "model/TextFields.h"
#include "model/wire/SendFrame.h"
#include "platform/Messages.h"
#include "platform/MsgBox.h"
#include "platform/Sync.h"
#include "platform/Text.h"
#include "res/ResourceIds.h"
#include "res/SharedLooks.h"

#include <QPushButton>
#include <algorithm>

namespace {

QString Caption(int mode)
{
    switch (mode) {
    case 1: return LangText(QStringLiteral("另存为 机器预置场景"), QStringLiteral("Save As Machine Preset"));
    case 2: return LangText(QStringLiteral("删除 机器预置场景"), QStringLiteral("Delete Machine Preset"));
    default: return LangText(QStringLiteral("加载 机器预置场景"), QStringLiteral("Load Machine Preset"));
    }
}

QString ActionText(int mode)
{
    switch (mode) {
    case 1: return LangText(QStringLiteral("保存"), QStringLiteral("Save"));
    case 2: return LangText(QStringLiteral("删除"), QStringLiteral("Delete"));
    default: return LangText(QStringLiteral("加载"), QStringLiteral("Load"));
    }
}

// Presets are numbered from 1 but stored from index 0, so preset 1 reads element 0 and preset 6
// element 5. The caller must keep n within 1..6.
QString StoredName(int n)
{
    return FieldToString(StoredPresets()[n - 1].bytes + PresetImage::kNameOffset, PresetImage::kNameSize);
}

// The flag, not the text, tells a cancelled dialog from an empty name; SavePresetAs() ends
// silently on the first and shows a notice for the second.
std::pair<bool, QString> RunNameDialog(int preset)
{
    PresetNameDlg dialog;
    dialog.m_nPreset = preset;
    if (dialog.exec() != QDialog::Accepted)
        return {false, QString()};
    return {true, dialog.m_strName};
}

} // namespace

MachinePresetDlg::MachinePresetDlg(QWidget* parent)
    : ShellDialog(parent, {IDD, 245, 120, 9, true, true}), m_namePrompt(RunNameDialog)
{
    const qx::DialogUnits du = Units();
    DDX_GridCtrl(this, IDC_GRID, du.Rect(21, 4, 201, 92), m_grid);
    // As every control of a dialog, the grid first gets the dialog's font:
    // the sizes of the rows and columns it makes come from it.
    m_grid.OnSetFont(TemplateFont(), FALSE);
    m_pAction = new qx::OwnLookPushButton(this);
    m_pAction->setGeometry(du.Rect(52, 101, 50, 14));
    m_pQuit = new qx::OwnLookPushButton(this);
    m_pQuit->setGeometry(du.Rect(141, 101, 50, 14));
    // Enter never presses a button of this dialog.
    for (QPushButton* button : {m_pAction, m_pQuit}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    // The button goes through the same OnCommand() as the menu items, so both reach the actions by
    // one path.
    connect(m_pAction, &QPushButton::clicked, this, [this] { OnCommand(IDC_ACTION); });
    connect(m_pQuit, &QPushButton::clicked, this, &QDialog::reject);
}

MachinePresetDlg::~MachinePresetDlg()
{
    // Compared first, so that destroying one dialog cannot unpublish another that has taken its
    // place.
    if (g_pMachinePresetDlg == this)
        g_pMachinePresetDlg = nullptr;
}

void MachinePresetDlg::OnInitDialog()
{
    m_nSelected = 1;
    m_grid.SetRowCount(kRows);
    // With row 0 fixed as the heading, grid rows 1 to 6 equal the preset numbers, and the rest of
    // the class uses a row as a preset number without converting it.
    m_grid.SetFixedRowCount(1);
    m_grid.SetColumnCount(2);
    m_grid.SetFixedColumnCount(1);
    m_grid.SetColumnWidth(1, 262);
    m_grid.SetRowResize(FALSE);
    m_grid.SetListMode(TRUE);
    m_grid.SetSingleRowSelection(TRUE);
    m_grid.SetEditable(FALSE);
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < 2; ++column) {
            // Only the format is flagged as given, so this pass sets the alignment of a cell and
            // not its text.
            GridItemInfo item(row, column, GCIF_FORMAT);
            item.format = kCellFormat;
            m_grid.SetItem(&item);
        }
    }
    m_grid.SetItemText(0, 0, QStringLiteral("No."));
    m_grid.SetItemText(0, 1, QStringLiteral("Name"));
    m_grid.SetSelectedRange(1, 0, 1, 1, FALSE);
    m_grid.EnsureVisible(1, 0);
    m_grid.SetGridLineColor(kGridLines);
    m_grid.OnSetFont(g_fontArial16.GetLogFont());

    for (int n = 1; n < kRows; ++n) {
        m_grid.SetItemText(n, 1, StoredName(n));
        m_grid.SetItemText(n, 0, qx::Format("%d", n));
    }
    m_grid.SetFocusCellRC(1, 1);

    setWindowTitle(Caption(m_nMode));
    m_pAction->setText(ActionText(m_nMode));
    m_pQuit->setText(LangText(QStringLiteral("退出"), QStringLiteral("Quit")));
    // Replaces the headings set above with those of the current language.
    m_grid.SetItemText(0, 0, LangText(QStringLiteral("序号"), QStringLiteral("No.")));
    m_grid.SetItemText(0, 1, LangText(QStringLiteral("场景名"), QStringLiteral("Preset")));

    update();
    // Published last, when the grid and the texts are complete.
    g_pMachinePresetDlg = this;
}

void MachinePresetDlg::ShowStoredName(int n, int row)
{
    m_grid.SetItemText(row, 1, StoredName(n));
}

void MachinePresetDlg::LoadPreset(int n)
{
    if (!MarkingChanges())
        return; // no link, or a recalled preset is still being read back
    {
        // The braces end the lock before the owner is called, so it is not held while the transfer
        // is being requested.
        qx::ScopedLock lock(g_csSendQueue);
        CopyStoredNameToCurrent(n);
    }
    if (m_pOwner)
        m_pOwner->LoadDevicePreset(n, 1);
}

// A cancel, an empty, blank, overlong or taken name, or a closed link ends the save before any
// stored name changes. Only after all these checks are the stored name, its cell and the shown
// preset name updated and the transfer requested.
void MachinePresetDlg::SavePresetAs(int n)
{
    const auto [accepted, name] = m_namePrompt(n);
    if (!accepted)
        return;
    // Set before the checks, so both members also keep an entry that is refused below.
    m_strName = name;
    m_nSelected = n;

    if (name.isEmpty()) {
        Notice(QStringLiteral("机器预置场景名不能为空!"), QStringLiteral("The machine preset name can not be empty!"));
        return;
    }
    if (IsBlankString(name)) {
        Notice(QStringLiteral("机器预置场景名不能全为空格!"),
               QStringLiteral("The machine preset name can not be all spaces!"));
        return;
    }
    BYTE field[PresetImage::kNameSize] = {};
    if (!StringToField(field, PresetImage::kNameSize, name))
        return; // too long for the field: already reported
    // The check is given the index from 0 while NameStoredPreset() is given the number from 1: for
    // preset 3 they get 2 and 3.
    if (IsPresetNameTaken(n - 1, field, 1, kNameCompareBytes)) {
        Notice(QStringLiteral("已有相同的机器预置场景名!"), QStringLiteral("Have been the same machine preset name!"));
        return;
    }
    // Without a link the name would change here and not in the device.
    if (!m_pOwner || !m_pOwner->IsLinkOpen()) {
        if (m_pOwner)
            m_pOwner->ShowNotConnected();
        return;
    }
    {
        qx::ScopedLock lock(g_csSendQueue);
        NameStoredPreset(n, field);
    }
    ShowStoredName(n, n);
    // m_pOwner needs no test here: the link check above has already returned when it is null.
    m_pOwner->ShowPresetName(1);
    m_pOwner->StorePresetToDevice(n, 1);
}

void MachinePresetDlg::DeletePreset(int n, int cellRow)
{
    const QString number = qx::Format("%d", n);
    // MB_DEFBUTTON2 makes No the default, so a hasty Enter does not delete the preset.
    const int answer = Notice(QStringLiteral("是否删除第") + number + QStringLiteral("组场景?"),
                              QStringLiteral("Are you delete No.") + number + QStringLiteral(" preset?"), MB_YESNO | MB_DEFBUTTON2);
    // MarkingChanges() is asked only after a Yes. When it refuses, the delete is dropped just as
    // after a No.
    if (answer != IDYES || !MarkingChanges()) {
        // The grid cleared the cell of a Delete key before asking: the
        // preset keeps its name, so the cell shows it again.
        ShowStoredName(n, cellRow);
        return;
    }
    m_strName.clear();
    {
        qx::ScopedLock lock(g_csSendQueue);
        ClearStoredPresetName(n);
    }
    m_grid.SetItemText(cellRow, 1, QString());
    if (!m_pOwner)
        return;
    // The current preset takes a different route from the others. If preset 3 is current, deleting
    // 3 calls DeleteActivePreset(3), while deleting 5 sends kNameItem with the argument 5.
    if (n == CurrentPresetNumber())
        m_pOwner->DeleteActivePreset(n);
    else
        m_pOwner->SendCommand(SendFrame::kNameItem, n);
}

// The posted messages carry no row, so their handlers read it from here. One cell per action keeps
// a save-as recorded in the meantime from changing the row of a load that is still waiting.
GridCellPos& MachinePresetDlg::CellOf(Action action)
{
    switch (action) {
    case kSaveAs: return m_saveCell;
    case kDelete: return m_deleteCell;
    default: return m_loadCell;
    }
}

void MachinePresetDlg::RunAction(Action action, int row)
{
    // Drops the heading row 0 and the -1 that the cells hold before any input, so n is within 1..6
    // in the three actions.
    if (!IsPresetRow(row))
        return;
    switch (action) {
    case kSaveAs: SavePresetAs(row); break;
    case kDelete: DeletePreset(row, row); break;
    default: LoadPreset(row); break;
    }
}

void MachinePresetDlg::OnNotify(const NMGRIDCELL& record)
{
    // Indexed by Action, so the order must stay that of the enum: kSaveAs is 1 and picks
    // WM_GRID_EDIT.
    static constexpr UINT kPosted[] = {WM_GRID_LOAD, WM_GRID_EDIT, WM_GRID_DELETE};
    const GridCellPos cell{record.row, record.column};
    switch (record.hdr.code) {
    case NM_DBLCLK: { // the mode's action, once the click has been handled
        // The clamp keeps the index inside kPosted: a mode of 5 would act as 2, one of -1 as 0.
        const Action action = Action(std::clamp(m_nMode, 0, 2));
        CellOf(action) = cell;
        PostMessage(kPosted[action], 0, 0);
        break;
    }
    case GRIDN_ENDEDIT:
        m_saveCell = cell;
        PostMessage(WM_GRID_EDIT, 0, 0);
        break;
    case GRIDN_CELLCLEARED:
        m_deleteCell = cell;
        // Not posted: the grid has already emptied the cell, and DeletePreset() either confirms
        // that or puts the name back.
        RunAction(kDelete, cell.row);
        break;
    default:
        break;
    }
}

void MachinePresetDlg::OnCommand(UINT id)
{
    Action action = kLoad;
    // The menu items act on the row that was right-clicked; the action button replaces this with
    // the focused cell below.
    GridCellPos cell = m_grid.GetRightClickCell();
    switch (id) {
    case IDC_ACTION:
        action = Action(std::clamp(m_nMode, 0, 2));
        cell = m_grid.GetFocusCell();
        break;
    case ID_MACHINE_PRESET_LOAD: action = kLoad; break;
    case ID_MACHINE_PRESET_SAVE_AS: action = kSaveAs; break;
    case ID_MACHINE_PRESET_DELETE: action = kDelete; break;
    default: return;
    }
    CellOf(action) = cell;
    RunAction(action, cell.row);
}

LRESULT MachinePresetDlg::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        // The sender is checked through the common header first, because only the grid's records
        // may be read as the larger NMGRIDCELL.
        if (header && header->idFrom == IDC_GRID)
            OnNotify(*reinterpret_cast<const NMGRIDCELL*>(lParam));
        return 0;
    }
    case WM_COMMAND:
        // The low word of a WM_COMMAND holds the id; the high word can hold a notification code
        // and must not take part in the comparison.
        OnCommand(LOWORD(wParam));
        return 0;
    case WM_GRID_LOAD: RunAction(kLoad, m_loadCell.row); return 0;
    case WM_GRID_EDIT: RunAction(kSaveAs, m_saveCell.row); return 0;
    case WM_GRID_DELETE: RunAction(kDelete, m_deleteCell.row); return 0;
    default: return qx::Wnd::OnMessage(msg, wParam, lParam);
    }
}
