// GridCtrl: text exchange (clipboard, paste, cut, drops, drags), sorting,
// text files and printing.
#include "controls/grid/GridCtrl.h"

#include "controls/TextFormat.h"
#include "controls/UiThread.h"
#include "controls/grid/GridLog.h"
#include "controls/grid/GridPaint.h"
#include "controls/grid/GridRunners.h"
#include "controls/grid/GridText.h"
#include "model/SharedGlobals.h"
#include "platform/CheckedFile.h"
#include "platform/Clipboard.h"
#include "platform/FileError.h"
#include "platform/GeometryQt.h"
#include "platform/MsgBox.h"
#include "platform/Text.h"
#include "res/SharedLooks.h"

#include <QDropEvent>
#include <QFile>
#include <QFontMetrics>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QPrinter>
#include <ctime>
#include <iomanip>
#include <locale>
#include <sstream>

// --- Clipboard ------------------------------------------------------------------

std::unique_ptr<QMimeData> GridCtrl::CopySelectionToSource() const
{
    const GridCellBlock block = GetSelectedBlock();
    // An empty or invalid selection gives null rather than empty data; OnEditCopy, OnEditCut and
    // OnBeginDrag each test for it and then do nothing.
    if (!IsValid(block))
        return nullptr;
    auto data = std::make_unique<QMimeData>();
    data->setText(qx::grid::CopyText(m_model, block));
    return data;
}

// Writes a block of text with its first field at start, reporting each stored cell to the owner as
// an edit. FALSE means nothing was tried: start itself must be valid and editable, although later
// cells that are not are merely skipped. TRUE does not promise that a cell changed.
BOOL GridCtrl::PasteText(GridCellPos start, const QMimeData* data)
{
    QX_UI_THREAD_ONLY(FALSE);
    if (!IsValid(start) || !IsCellEditable(start) || !data || !data->hasText())
        return FALSE;
    // The fields are copied out before the first notification, so data is not touched again once
    // the owner's code has run.
    const std::vector<QStringList> lines = qx::grid::SplitPasteText(data->text());
    // The owner may destroy the grid inside a notification. The pointer then turns null, and the
    // loop must return without touching a member.
    QPointer<GridCtrl> alive(this);
    for (int line = 0; line < int(lines.size()); ++line) {
        for (int field = 0; field < int(lines[std::size_t(line)].size()); ++field) {
            const int row = start.row + line;
            const int column = start.column + field;
            // Cells outside the grid and read-only cells are skipped; the
            // next field still goes to the next column.
            if (!IsValid(row, column) || !IsCellEditable(row, column))
                continue;
            SendMessageToParent(row, column, GRIDN_BEGINEDIT);
            if (!alive)
                return TRUE;
            // The owner may have deleted the row or made the cell read-only while it handled
            // GRIDN_BEGINEDIT, so the test is repeated.
            if (!IsValid(row, column) || !IsCellEditable(row, column))
                continue;
            // The cell counts as modified only when the text was really stored; GRIDN_ENDEDIT
            // follows either way, so the owner sees a matched pair.
            if (SetItemText(row, column, lines[std::size_t(line)][field]))
                SetModified(TRUE, row, column);
            SendMessageToParent(row, column, GRIDN_ENDEDIT);
            if (!alive)
                return TRUE;
            // A pasted cell leaves the selection. This matters when a drag moves text within the
            // grid: OnBeginDrag then calls ClearSelectedCells, which would otherwise empty the
            // cells just filled. Moving (1, 1)-(2, 1) down to (2, 1) fills rows 2 and 3 and
            // afterwards clears only (1, 1).
            if (IsValid(row, column))
                SetItemState(row, column, GetItemState(row, column) & ~GCS_SELECTED);
        }
    }
    viewport()->update();
    return TRUE;
}

// Empties the selected cells that are editable, with the same pair of notifications as a paste.
// OnEditCut uses it, and so does OnBeginDrag after a move; in a grid that is not editable it does
// nothing, so a move out of such a grid leaves its cells in place.
void GridCtrl::ClearSelectedCells()
{
    QX_UI_THREAD_ONLY();
    if (!IsEditable())
        return;
    QPointer<GridCtrl> alive(this);
    // A copy of the positions: each reset takes its cell out of the selection,
    // and the owner may change the grid while it is told.
    for (const GridCellPos& cell : m_model.SelectedPositions()) {
        // The position list was taken before the first notification, so a cell may since have been
        // deleted, made read-only or deselected; such a cell is left alone.
        if (!IsValid(cell) || !IsCellEditable(cell) || !(GetItemState(cell.row, cell.column) & GCS_SELECTED))
            continue;
        SendMessageToParent(cell.row, cell.column, GRIDN_BEGINEDIT);
        if (!alive)
            return;
        // The cell is looked up after the notification, not before, because a pointer fetched
        // earlier could dangle once the owner has changed the grid.
        if (GridCell* current = GetCell(cell.row, cell.column)) {
            ResetCell(current, cell.row, cell.column);
            SetModified(TRUE, cell.row, cell.column);
        }
        SendMessageToParent(cell.row, cell.column, GRIDN_ENDEDIT);
        if (!alive)
            return;
    }
    viewport()->update();
}

void GridCtrl::OnEditCopy()
{
    QX_UI_THREAD_ONLY();
    // Without a selection the clipboard keeps what it holds.
    if (std::unique_ptr<QMimeData> data = CopySelectionToSource())
        qx::SetClipboardData(std::move(data));
}

void GridCtrl::OnEditCut()
{
    QX_UI_THREAD_ONLY();
    if (!IsEditable())
        return;
    std::unique_ptr<QMimeData> data = CopySelectionToSource();
    if (!data)
        return;
    // The text is read and handed to the clipboard before any cell is emptied. Clearing also runs
    // the owner's code, which may destroy the grid, so it comes last.
    qx::SetClipboardData(std::move(data));
    ClearSelectedCells();
}

void GridCtrl::OnEditPaste()
{
    QX_UI_THREAD_ONLY();
    if (!IsEditable())
        return;
    // Without a focus cell the paste starts at the top-left cell of the scrolled area.
    const GridCellPos start = IsValid(m_idCurrentCell) ? m_idCurrentCell : GetTopLeftScrollCell();
    if (!IsValid(start))
        return;
    if (const QMimeData* data = qx::GetClipboardData())
        PasteText(start, data);
}

void GridCtrl::OnEditSelectAll()
{
    QX_UI_THREAD_ONLY();
    SelectAllCells();
}

void GridCtrl::OnUpdateEditCopy(GridCmdUI* cmd) const
{
    const GridCellBlock block = GetSelectedBlock();
    cmd->Enable(IsValid(block) && block.Count() > 0);
}

void GridCtrl::OnUpdateEditCut(GridCmdUI* cmd) const
{
    const GridCellBlock block = GetSelectedBlock();
    // Only the grid as a whole is tested for being editable. Read-only cells inside the block do
    // not disable the command: their text is copied, and ClearSelectedCells passes over them.
    cmd->Enable(IsEditable() && IsValid(block) && block.Count() > 0);
}

void GridCtrl::OnUpdateEditPaste(GridCmdUI* cmd) const
{
    cmd->Enable(IsValid(m_idCurrentCell) && IsCellEditable(m_idCurrentCell) && qx::ClipboardHasText());
}

void GridCtrl::OnUpdateEditSelectAll(GridCmdUI* cmd) const
{
    cmd->Enable(IsSelectable());
}

// --- Drops and drags ------------------------------------------------------------

namespace {

// Ctrl held means copy, anything else means move, after which the source of the drag is expected
// to remove its cells.
DWORD DropEffect(Qt::KeyboardModifiers modifiers)
{
    return (modifiers & Qt::ControlModifier) ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
}

// Applies an answer of the drop members to a Qt drag event.
void Answer(QDropEvent* event, DWORD effect)
{
    if (effect == DROPEFFECT_NONE) {
        event->setDropAction(Qt::IgnoreAction);
        event->ignore();
        return;
    }
    // The action is set first and then accepted with accept(); acceptProposedAction() would put
    // the proposed action back in place of the chosen one.
    event->setDropAction(effect == DROPEFFECT_COPY ? Qt::CopyAction : Qt::MoveAction);
    event->accept();
}

} // namespace

// Starts the tracking of a drag over the grid: m_LastDragOverCell is the cell that carries the
// drop highlight, OnDragOver moves it along, and OnDrop pastes there. The cell is remembered even
// when it is refused, so that OnDragOver can compare with it.
DWORD GridCtrl::OnDragEnter(const QMimeData* data, Qt::KeyboardModifiers modifiers, const QPoint& point)
{
    if (!m_bAllowDragAndDrop || !data || !data->hasText())
        return DROPEFFECT_NONE;
    m_LastDragOverCell = CellFromPoint(qx::FromQPoint(point), FALSE);
    const GridCellPos cell = m_LastDragOverCell;
    if (!IsValid(cell) || !IsCellEditable(cell))
        return DROPEFFECT_NONE;
    // The flag is added to the present state, so the cell's other state bits survive the
    // highlight.
    SetItemState(cell.row, cell.column, GetItemState(cell.row, cell.column) | GCS_DROPHILITED);
    RedrawCell(cell);
    return DropEffect(modifiers);
}

DWORD GridCtrl::OnDragOver(const QMimeData* data, Qt::KeyboardModifiers modifiers, const QPoint& point)
{
    if (!m_bAllowDragAndDrop || !IsEditable() || !data || !data->hasText())
        return DROPEFFECT_NONE;
    const GridCellPos cell = CellFromPoint(qx::FromQPoint(point), FALSE);
    if (!IsValid(cell)) {
        OnDragLeave();
        // Forgetting the cell makes a return to it count as a change. Otherwise the comparison
        // below would find the same cell and leave it without its highlight.
        m_LastDragOverCell = GridCellPos();
        return DROPEFFECT_NONE;
    }
    if (!IsCellEditable(cell))
        return DROPEFFECT_NONE;
    // The highlight changes only when the pointer enters another cell; moves within one cell cause
    // no repaint.
    if (!(cell == m_LastDragOverCell)) {
        OnDragLeave();
        m_LastDragOverCell = cell;
        SetItemState(cell.row, cell.column, GetItemState(cell.row, cell.column) | GCS_DROPHILITED);
        RedrawCell(cell);
    }
    return DropEffect(modifiers);
}

// Takes the highlight off but keeps m_LastDragOverCell, because OnDrop calls this first and then
// still needs the position for the paste.
void GridCtrl::OnDragLeave()
{
    const GridCellPos cell = m_LastDragOverCell;
    if (!IsValid(cell))
        return;
    SetItemState(cell.row, cell.column, GetItemState(cell.row, cell.column) & ~GCS_DROPHILITED);
    RedrawCell(cell);
}

// Pastes at the cell last tracked by OnDragEnter or OnDragOver, not at the point of the drop, so
// the text lands in the cell remembered there.
BOOL GridCtrl::OnDrop(const QMimeData* data, DWORD /*effect*/, const QPoint& /*point*/)
{
    if (!m_bAllowDragAndDrop || !IsValid(m_LastDragOverCell) || !IsCellEditable(m_LastDragOverCell))
        return FALSE;
    m_MouseMode = MOUSE_NOTHING;
    OnDragLeave();
    return PasteText(m_LastDragOverCell, data);
}

void GridCtrl::dragEnterEvent(QDragEnterEvent* event)
{
    const DWORD effect = m_DropTarget.OnDragEnter(this, event->mimeData(), event->modifiers(),
                                                  event->position().toPoint());
    Answer(event, effect);
    // Keep hearing of the drag: the next cell may take it.
    if (m_bAllowDragAndDrop)
        event->accept();
}

void GridCtrl::dragMoveEvent(QDragMoveEvent* event)
{
    // Each move gets its own answer, so the cursor can change from cell to cell and when Ctrl is
    // pressed or released.
    Answer(event, m_DropTarget.OnDragOver(this, event->mimeData(), event->modifiers(), event->position().toPoint()));
}

void GridCtrl::dragLeaveEvent(QDragLeaveEvent* event)
{
    m_DropTarget.OnDragLeave(this);
    event->accept();
}

void GridCtrl::dropEvent(QDropEvent* event)
{
    // Any action other than copy is treated as a move.
    const DWORD effect = event->dropAction() == Qt::CopyAction ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
    const BOOL dropped = m_DropTarget.OnDrop(this, event->mimeData(), effect, event->position().toPoint());
    // The answer travels back to the drag's source. A refused drop reports the ignore action, so a
    // source such as OnBeginDrag does not clear its cells for text that was never taken.
    Answer(event, dropped ? effect : DROPEFFECT_NONE);
}

void GridCtrl::OnBeginDrag()
{
    QX_UI_THREAD_ONLY();
    if (!m_bAllowDragAndDrop)
        return;
    // The text is taken before the owner is notified, so the drag carries the selection as it was
    // when the drag began.
    std::unique_ptr<QMimeData> data = CopySelectionToSource();
    if (!data)
        return;
    const GridCellPos topLeft = GetSelectedBlock().TopLeft();
    QPointer<GridCtrl> alive(this);
    SendMessageToParent(topLeft.row, topLeft.column, GRIDN_BEGINDRAG);
    if (!alive)
        return;
    m_MouseMode = MOUSE_DRAGGING;
    QPoint hotSpot;
    const QPixmap picture = CreateDragImage(&hotSpot);
    // Control returns here only when the drag has ended. Meanwhile drops, possibly on this very
    // grid, have run the owner's code, hence the second test of alive.
    const Qt::DropAction result =
        qx::grid::RunDrag(this, std::move(data), picture, hotSpot, Qt::CopyAction | Qt::MoveAction);
    if (!alive)
        return;
    m_MouseMode = MOUSE_NOTHING; // the drag took the button's release
    // Only a completed move empties the source cells; a copy or a cancelled drag leaves them as
    // they are.
    if (result == Qt::MoveAction)
        ClearSelectedCells();
}

QPixmap GridCtrl::CreateDragImage(QPoint* hotSpot) const
{
    CRect rect;
    // Without a rectangle for the focus cell the picture is null and the hot spot is left
    // untouched; the drag still goes ahead.
    if (!GetCellRect(m_idCurrentCell, &rect))
        return {};
    // GetCellRect gives right and bottom inside the cell, so one is added to get the full size: a
    // cell 80 wide at x = 10 has right 89, Width() 79 and a picture 80 wide. The hot spot then
    // lies at x = 79.
    const int width = rect.Width() + 1;
    const int height = rect.Height() + 1;
    QPixmap picture(width, height);
    picture.fill(qx::ToQColor(m_crTextBkColour));
    {
        // The inner block ends the painter before the mask is set; a pixmap must not be given a
        // mask while it is being painted on.
        QPainter dc(&picture);
        const_cast<GridCtrl*>(this)->DrawCell(dc, m_idCurrentCell.row, m_idCurrentCell.column,
                                               CRect(0, 0, width - 1, height - 1));
    }
    // Pixels in the text background colour become transparent, so mainly the text and other
    // drawing of the cell follow the cursor.
    picture.setMask(picture.createMaskFromColor(qx::ToQColor(m_crTextBkColour)));
    if (hotSpot)
        *hotSpot = QPoint(width - 1, height - 1);
    return picture;
}

// --- Sorting and text files -----------------------------------------------------

void GridCtrl::SortRowsByText(int column, BOOL ascending)
{
    QX_UI_THREAD_ONLY();
    // The selection is dropped while the rows still stand where it was made; after the sort the
    // same positions hold other rows.
    ClearSelection();
    m_model.SortRowsByText(column, ascending);
    viewport()->update();
}

BOOL GridCtrl::SortRows(const GridModel::DataCompare& compare, int column, BOOL ascending, LPARAM callerData)
{
    QX_UI_THREAD_ONLY(FALSE);
    ClearSelection();
    const BOOL sorted = m_model.SortRows(compare, column, ascending, callerData);
    viewport()->update();
    return sorted;
}

namespace {

void ReportFileError(const QString& fileName)
{
    qx::DoMessageBox(LangText(QStringLiteral("无法打开文件 %1。"), QStringLiteral("The file %1 could not be opened."))
                         .arg(fileName),
                     MB_OK | MB_ICONEXCLAMATION);
}

void ReportWriteError(const QString& fileName, int error)
{
    // Both values go into one arg call, so a file name that itself contains %2 is not mistaken for
    // the place of the reason.
    qx::DoMessageBox(LangText(QStringLiteral("无法写入文件 %1：%2。"), QStringLiteral("The file %1 could not be written: %2."))
                         .arg(fileName, qx::FileErrorReason(error, Chinese())),
                     MB_OK | MB_ICONEXCLAMATION);
}

} // namespace

BOOL GridCtrl::Save(const QString& fileName)
{
    QX_UI_THREAD_ONLY(FALSE);
    // The whole text or nothing: a failed save leaves the file as it was.
    int error = 0;
    if (!qx::WriteFileChecked(fileName, qx::ToGbk(qx::grid::FileText(m_model)), &error)) {
        ReportWriteError(fileName, error);
        return FALSE;
    }
    return TRUE;
}

// Replaces the whole content of the grid with the file's. A file that cannot be opened is reported
// before anything is deleted, so the old content stays; an empty file leaves an empty grid and
// still counts as success.
BOOL GridCtrl::Load(const QString& fileName)
{
    QX_UI_THREAD_ONLY(FALSE);
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        ReportFileError(fileName);
        return FALSE;
    }
    // Whole lines, however long.
    const std::vector<QStringList> lines = qx::grid::SplitFileText(qx::FromGbk(file.readAll(), false));
    DeleteAllCells();
    if (lines.empty())
        return TRUE;
    // The first line holds the column headings; each further line a row
    // heading and the row's texts.
    const int columns = int(lines.front().size());
    SetRowCount(int(lines.size()));
    SetColumnCount(columns);
    SetFixedRowCount(1);
    SetFixedColumnCount(1);
    for (int row = 0; row < int(lines.size()); ++row) {
        const QStringList& fields = lines[std::size_t(row)];
        // Both limits are needed because lines may differ in length. With four headings, a line of
        // six fields loses its last two, and a line of two leaves the remaining cells without
        // text. The model is written directly, since the grid's own SetItemText would repaint for
        // each cell.
        for (int column = 0; column < columns && column < int(fields.size()); ++column)
            m_model.SetItemText(row, column, fields[column]);
    }
    AutoSizeColumns();
    viewport()->update();
    return TRUE;
}

// --- Printing -------------------------------------------------------------------

namespace {

// 53 characters, measured and divided by 52 for the average width.
const QString kCharSample = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSATUVWXYZ");

// The local time as "%c" writes it in the C locale.
QString DateTimeText()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::ostringstream out;
    // The classic locale keeps the form of the date the same whatever locale the program has set.
    out.imbue(std::locale::classic());
    out << std::put_time(&local, "%c");
    return QString::fromStdString(out.str());
}

} // namespace

void GridCtrl::Print()
{
    QX_UI_THREAD_ONLY();
    if (std::unique_ptr<QPrinter> printer = qx::grid::RunPrintDialog(this))
        PrintTo(*printer);
}

// Runs a whole job: OnBeginPrinting lays out the pages, OnPrint draws them one at a time and
// OnEndPrinting cleans up, also after a failed page. A grid without non-fixed rows has maxPage 0,
// so no page is drawn.
BOOL GridCtrl::PrintTo(QPrinter& printer)
{
    QX_UI_THREAD_ONLY(FALSE);
    printer.setDocName(g_strAppTitle);
    QPainter dc;
    if (!dc.begin(&printer))
        return FALSE;
    GridPrintInfo info;
    OnBeginPrinting(dc, info);
    // The printer's range is cut to the pages that exist; fromPage() and toPage() are 0 when no
    // range is set. With five pages, a range of 2 to 9 prints 2 to 5, and no range prints 1 to 5.
    const int first = std::max(info.minPage, printer.fromPage());
    const int last = printer.toPage() > 0 ? std::min(info.maxPage, printer.toPage()) : info.maxPage;
    bool ok = true;
    for (int page = first; page <= last && ok; ++page) {
        // Beginning the painter already opened the first sheet, so a new one is requested only
        // between pages.
        if (page > first)
            ok = printer.newPage();
        if (!ok)
            break;
        info.currentPage = page;
        OnPrint(dc, info);
    }
    OnEndPrinting(dc, info);
    if (!ok)
        printer.abort();
    dc.end();
    return ok ? TRUE : FALSE;
}

void GridCtrl::OnBeginPrinting(QPainter& dc, GridPrintInfo& info)
{
    // The old layout is cleared before the early return, so an empty pageRows tells OnPrint that
    // there is nothing to draw.
    m_print = GridPrintLayout();
    if (GetRowCount() <= GetFixedRowCount())
        return;
    qx::LogFont description;
    description.height = 9;
    description.weight = FW_NORMAL;
    description.faceName = QStringLiteral("Liberation Serif"); // the printer's Times New Roman
    m_printerFont = qx::MakeFont(description);
    const QFontMetrics metrics(m_printerFont);
    m_print.charSize = CSize(metrics.horizontalAdvance(kCharSample) / 52, metrics.height());
    m_print.paperSize = CSize(dc.device()->width(), dc.device()->height());
    m_print.pageWidth = GetTotalWidth() + 8 * m_print.charSize.cx;
    // The page gets the paper's proportions in grid units, so one scale serves both directions.
    // With a total width of 600 and characters 5 wide, pageWidth is 640; on paper of 4800 by 6000
    // pixels the height is 640 * 6000 / 4800 = 800. The product is formed in long long because it
    // can exceed an int at high resolutions.
    m_print.pageHeight =
        m_print.paperSize.cx > 0 ? int((long long)m_print.pageWidth * m_print.paperSize.cy / m_print.paperSize.cx) : 0;
    // Six character heights are set aside: two for the header band, one empty line below it, two
    // for the footer band and one to spare above it. The fixed rows are subtracted because they
    // are repeated on each page.
    m_print.rowSpace = m_print.pageHeight - GetFixedRowHeight() - 6 * m_print.charSize.cy;

    // Rows are stacked page by page; one that does not fit starts the next
    // page (a row taller than a whole page stands alone on one).
    int used = 0;
    m_print.pageRows.push_back(GetFixedRowCount());
    for (int row = GetFixedRowCount(); row < GetRowCount(); ++row) {
        const int height = GetRowHeight(row);
        // A row that fits exactly stays: with 100 units of space, rows of 60 and 40 share a page,
        // while a third row starts the next. The test of used keeps an oversized first row from
        // leaving an empty page before it.
        if (used > 0 && used + height > m_print.rowSpace) {
            m_print.pageRows.push_back(row);
            used = 0;
        }
        used += height;
    }
    info.minPage = 1;
    info.maxPage = int(m_print.pageRows.size());
    info.currentPage = 1;
}

// A page ends where the next one starts, and the last page ends at the row count. With pageRows 1,
// 21, 41 and 50 rows, page 2 has 20 rows and page 3 has 9. A page out of range has 0 rows, and
// firstRow is not written.
int GridCtrl::PrintRowsOfPage(int page, int* firstRow) const
{
    if (page < 1 || page > int(m_print.pageRows.size()))
        return 0;
    const int first = m_print.pageRows[std::size_t(page - 1)];
    const int end = page < int(m_print.pageRows.size()) ? m_print.pageRows[std::size_t(page)] : GetRowCount();
    if (firstRow)
        *firstRow = first;
    return end - first;
}

void GridCtrl::OnPrint(QPainter& dc, GridPrintInfo& info)
{
    int firstRow = 0;
    const int rows = PrintRowsOfPage(info.currentPage, &firstRow);
    if (m_print.pageRows.empty())
        return;
    const CSize ch = m_print.charSize;
    dc.save();
    dc.setFont(m_printerFont);
    // The page in logical units across the paper, four characters of margin
    // at the left.
    dc.setWindow(QRect(-4 * ch.cx, 0, m_print.pageWidth, m_print.pageHeight));
    dc.setViewport(QRect(0, 0, m_print.paperSize.cx, m_print.paperSize.cy));
    PrintPageHeader(dc, info);

    // The inner save and restore confine the downward shifts to the table; the footer is placed
    // from the top of the page and needs the unshifted origin.
    dc.save();
    dc.translate(0, 3 * ch.cy); // the header band and one empty line
    PrintFixedRows(dc);
    dc.translate(0, GetFixedRowHeight());
    int y = 0;
    for (int row = firstRow; row < firstRow + rows; ++row) {
        PrintRow(dc, row, y, row == firstRow, false);
        y += GetRowHeight(row);
    }
    dc.restore();

    PrintPageFooter(dc, info);
    dc.restore();
}

void GridCtrl::PrintFixedRows(QPainter& dc)
{
    int y = 0;
    for (int row = 0; row < GetFixedRowCount(); ++row) {
        PrintRow(dc, row, y, row == 0, true);
        y += GetRowHeight(row);
    }
}

void GridCtrl::PrintRow(QPainter& dc, int row, int y, bool topLine, bool fixed)
{
    // Every cell of the row, framed by grid lines; the first row of a band
    // and the first column get their top and left lines too.
    const int height = GetRowHeight(row);
    int x = 0;
    for (int column = 0; column < GetColumnCount(); ++column) {
        const int width = GetColumnWidth(column);
        // Right and bottom lie inside the cell, as in GetCellRect: a column 80 wide at x = 0 has
        // right 79, and the next one starts at 80.
        const CRect rect(x, y, x + width - 1, y + height - 1);
        if (fixed)
            DrawFixedCell(dc, row, column, rect);
        else
            DrawCell(dc, row, column, rect);
        // Bit 2 of the grid lines draws the vertical lines and bit 1 the horizontal ones, so 3
        // draws both.
        if (m_nGridLines & 2) {
            if (column == 0)
                qx::grid::Line(dc, x, y, x, y + height, m_crGridColour);
            qx::grid::Line(dc, rect.right, y, rect.right, y + height, m_crGridColour);
        }
        if (m_nGridLines & 1) {
            if (topLine)
                qx::grid::Line(dc, x, y, x + width, y, m_crGridColour);
            qx::grid::Line(dc, x, rect.bottom, x + width, rect.bottom, m_crGridColour);
        }
        x += width;
    }
}

void GridCtrl::PrintPageHeader(QPainter& dc, GridPrintInfo& /*info*/)
{
    const CSize ch = m_print.charSize;
    const QRect band(0, 0, GetTotalWidth(), 2 * ch.cy);
    QFont bold = m_printerFont;
    bold.setWeight(QFont::Bold);
    dc.save();
    dc.setFont(bold);
    dc.setPen(Qt::black);
    QString caption;
    // The caption is the title of the nearest enclosing window that has one, since the direct
    // parent is often an untitled child.
    for (const QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        if (!w->windowTitle().isEmpty()) {
            caption = w->windowTitle();
            break;
        }
    }
    const UINT format = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
    qx::DrawText(dc, band, g_strAppTitle, format | DT_RIGHT);
    qx::DrawText(dc, band, caption, format | DT_CENTER);
    // QRect's bottom() is the last line inside the band, so the rule goes one below it: with
    // characters 12 high the band covers 0 to 23 and the rule lies at 24.
    qx::grid::Line(dc, 0, band.bottom() + 1, band.right() + 1, band.bottom() + 1, RGB(0, 0, 0));
    dc.restore();
}

void GridCtrl::PrintPageFooter(QPainter& dc, GridPrintInfo& info)
{
    const CSize ch = m_print.charSize;
    // The band fills the last two character heights of the page: at a page height of 800 and
    // characters 12 high it starts at 776.
    const QRect band(0, m_print.pageHeight - 2 * ch.cy, GetTotalWidth(), 2 * ch.cy);
    QFont bold = m_printerFont;
    bold.setWeight(QFont::Bold);
    dc.save();
    dc.setFont(bold);
    dc.setPen(Qt::black);
    qx::grid::Line(dc, 0, band.top(), band.right() + 1, band.top(), RGB(0, 0, 0));
    const UINT format = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
    // The total is that of the whole layout, even when only a range of the pages is printed.
    qx::DrawText(dc, band, qx::Format("Page %d of %d", info.currentPage, info.maxPage), format | DT_LEFT);
    qx::DrawText(dc, band, DateTimeText(), format | DT_RIGHT);
    dc.restore();
}

void GridCtrl::OnEndPrinting(QPainter& /*dc*/, GridPrintInfo& /*info*/)
{
    // Only the font is released; m_print stays readable through GetPrintLayout until the next job
    // resets it.
    m_printerFont = QFont();
}
