/*
 * Wraps a QTableWidget in list-control calls: rows and columns are inserted, changed and selected
 * by index, and a delegate hands the drawing of each cell back to the list. Clicks go out to the
 * parent window as WM_NOTIFY messages. Presses on the header are caught by an event filter and put
 * to OnNotify as the start of a column drag, which it refuses, so the user cannot resize columns.
 * The header's viewport must therefore carry the filter whenever the header is replaced.
 */
#include "controls/ReportList.h"

#include "controls/Control.h"
#include "controls/UiThread.h"
#include "platform/Display.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyledItemDelegate>

namespace qx {

// Cells drawn by the list.
class ReportList::Delegate : public QStyledItemDelegate {
public:
    explicit Delegate(ReportList& list) : QStyledItemDelegate(&list), m_list(list) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        painter->save();
        // The selection is asked of the model by row, not taken from the cell's option, so every
        // cell of a row is drawn alike. The save and restore around the call keep DrawCell's pen,
        // font or clip changes from reaching the next cell.
        m_list.DrawCell(*painter, option.rect, index.row(), index.column(),
                        m_list.selectionModel()->isRowSelected(index.row(), QModelIndex()));
        painter->restore();
    }

private:
    ReportList& m_list;
};

ReportList::ReportList(QWidget* parent, int id, const QRect& rect)
    : QTableWidget(parent), m_crBk(GetSysColor(COLOR_WINDOW)), m_crTextBk(GetSysColor(COLOR_WINDOW))
{
    InitControl(*this, *this, id, rect);
    setItemDelegate(new Delegate(*this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(false); // Tab stays with the window's focus chain
    setShowGrid(false);
    setWordWrap(false);
    verticalHeader()->hide();
    horizontalHeader()->setHighlightSections(false);
    // The header's mouse events arrive at its viewport, so a filter on the header itself would
    // miss the presses.
    horizontalHeader()->viewport()->installEventFilter(this);
    SetBkColor(m_crBk);
}

ReportList::~ReportList() = default;

// Takes the filter off the old header first, because setHorizontalHeader may delete that header.
// The new header must not be null.
void ReportList::UseHeader(QHeaderView* header)
{
    horizontalHeader()->viewport()->removeEventFilter(this);
    setHorizontalHeader(header);
    header->setHighlightSections(false);
    header->viewport()->installEventFilter(this);
}

DWORD ReportList::SetExtendedStyle(DWORD style)
{
    QX_UI_THREAD_ONLY(0);
    const DWORD previous = m_dwExStyle;
    // The new style replaces all the old bits; a caller that wants to add one must include the
    // others.
    m_dwExStyle = style;
    setShowGrid(style & LVS_EX_GRIDLINES);
    return previous;
}

BOOL ReportList::SetBkColor(COLORREF colour)
{
    QX_UI_THREAD_ONLY(FALSE);
    m_crBk = colour;
    QPalette palette = this->palette();
    palette.setColor(QPalette::Base, ToQColor(colour));
    setPalette(palette);
    viewport()->update();
    return TRUE;
}

BOOL ReportList::SetTextBkColor(COLORREF colour)
{
    QX_UI_THREAD_ONLY(FALSE);
    // Only stores the colour; unlike SetBkColor it asks for no repaint.
    m_crTextBk = colour;
    return TRUE;
}

int ReportList::InsertColumn(int column, const QString&, int, int width, int)
{
    QX_UI_THREAD_ONLY(-1);
    if (column < 0)
        return -1;
    // An index past the end appends: with 3 columns, 9 becomes 3, and the caller gets back the
    // index really used. A negative width leaves the header's default size.
    column = std::min(column, columnCount());
    insertColumn(column);
    if (width >= 0)
        setColumnWidth(column, width);
    return column;
}

int ReportList::InsertItem(int row, const QString& text)
{
    QX_UI_THREAD_ONLY(-1);
    if (row < 0)
        return -1;
    // Clamped as in InsertColumn, so the returned row may differ from the one asked for. With no
    // columns yet the row is still added, but its text is dropped.
    row = std::min(row, rowCount());
    insertRow(row);
    if (columnCount() > 0)
        setItem(row, 0, new QTableWidgetItem(text));
    return row;
}

BOOL ReportList::SetItemText(int row, int column, const QString& text)
{
    QX_UI_THREAD_ONLY(FALSE);
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return FALSE;
    // A cell has no item until it is first given text; the table owns the one made here.
    if (QTableWidgetItem* cell = item(row, column))
        cell->setText(text);
    else
        setItem(row, column, new QTableWidgetItem(text));
    return TRUE;
}

QString ReportList::GetItemText(int row, int column) const
{
    // item gives null for an empty cell and for an index outside the table, so both read as an
    // empty string.
    const QTableWidgetItem* cell = item(row, column);
    return cell ? cell->text() : QString();
}

BOOL ReportList::DeleteItem(int row)
{
    QX_UI_THREAD_ONLY(FALSE);
    if (row < 0 || row >= rowCount())
        return FALSE;
    removeRow(row);
    return TRUE;
}

BOOL ReportList::DeleteAllItems()
{
    QX_UI_THREAD_ONLY(FALSE);
    setRowCount(0);
    return TRUE;
}

// Changes only the states named in mask, taking their new values from state. Row -1 stands for the
// whole list but can only clear the selection; other requests for it do nothing and still return
// TRUE. With both bits in mask and only LVIS_FOCUSED in state, row 2 is deselected and becomes the
// current row.
BOOL ReportList::SetItemState(int row, UINT state, UINT mask)
{
    QX_UI_THREAD_ONLY(FALSE);
    if (row < -1 || row >= rowCount())
        return FALSE;
    if (row == -1) {
        if ((mask & LVIS_SELECTED) && !(state & LVIS_SELECTED))
            clearSelection();
        return TRUE;
    }
    const QModelIndex index = model()->index(row, 0);
    if (mask & LVIS_SELECTED) {
        selectionModel()->select(index, (state & LVIS_SELECTED)
                                            ? QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows
                                            : QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    }
    // NoUpdate moves the current row without touching the selection set just above. A request to
    // take the focus away has no effect.
    if ((mask & LVIS_FOCUSED) && (state & LVIS_FOCUSED))
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    viewport()->update();
    return TRUE;
}

UINT ReportList::GetItemState(int row, UINT mask) const
{
    if (row < 0 || row >= rowCount())
        return 0;
    UINT state = 0;
    if (selectionModel()->isRowSelected(row, QModelIndex()))
        state |= LVIS_SELECTED;
    if (currentIndex().isValid() && currentIndex().row() == row)
        state |= LVIS_FOCUSED;
    return state & mask;
}

// The selected row serves as the mark, so it is -1 as soon as nothing is selected.
int ReportList::GetSelectionMark() const
{
    const QModelIndexList rows = selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

BOOL ReportList::EnsureVisible(int row, BOOL partialOk)
{
    QX_UI_THREAD_ONLY(FALSE);
    if (row < 0 || row >= rowCount())
        return FALSE;
    // With partialOk the list scrolls only as far as needed; otherwise the row is brought to the
    // middle.
    scrollTo(model()->index(row, 0), partialOk ? QAbstractItemView::EnsureVisible
                                                : QAbstractItemView::PositionAtCenter);
    return TRUE;
}

BOOL ReportList::OnNotify(WPARAM, LPARAM lParam, LRESULT* result)
{
    // Columns keep the widths their screen gives them.
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header && (header->code == HDN_BEGINTRACKA || header->code == HDN_BEGINTRACKW)) {
        // The 1 is the refusal, which eventFilter tests; the TRUE only says that the notification
        // was handled.
        if (result)
            *result = 1;
        return TRUE;
    }
    return FALSE;
}

LRESULT ReportList::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    // WM_NOTIFY stays here and is not passed to Wnd; one that OnNotify does not handle answers 0.
    if (msg != WM_NOTIFY)
        return Wnd::OnMessage(msg, wParam, lParam);
    LRESULT result = 0;
    OnNotify(wParam, lParam, &result);
    return result;
}

void ReportList::mouseReleaseEvent(QMouseEvent* event)
{
    QTableWidget::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint point = event->position().toPoint();
    NMITEMACTIVATE click;
    click.hdr.hwndFrom = this;
    click.hdr.idFrom = std::uintptr_t(GetDlgCtrlID());
    click.hdr.code = NM_CLICK;
    // A click below the last row or beyond the last column is still reported, with -1 as the
    // index.
    click.iItem = rowAt(point.y());
    click.iSubItem = columnAt(point.x());
    // The notification lives on this stack frame, so the receiver must not keep the pointer.
    SendMessage(GetParentWnd(), WM_NOTIFY, WPARAM(GetDlgCtrlID()), LPARAM(&click));
}

bool ReportList::IsOnDivider(const QPoint& point) const
{
    const QHeaderView* header = horizontalHeader();
    const int margin = header->style()->pixelMetric(QStyle::PM_HeaderGripMargin, nullptr, header);
    for (int visual = 0; visual < header->count(); ++visual) {
        // Positions are looked up by logical index, which differs from the visual one once
        // sections are moved. With an edge at 100 and a grip margin of 4, x from 96 to 104 counts
        // as on the divider.
        const int logical = header->logicalIndex(visual);
        const int edge = header->sectionViewportPosition(logical) + header->sectionSize(logical);
        if (std::abs(point.x() - edge) <= margin)
            return true;
    }
    return false;
}

bool ReportList::eventFilter(QObject* watched, QEvent* event)
{
    // Double clicks count too, since on a divider they can make the header fit the column to its
    // contents.
    const bool press = event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick;
    if (press && watched == horizontalHeader()->viewport()) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton && IsOnDivider(mouse->position().toPoint())) {
            NMHDR track;
            track.idFrom = 0;
            track.code = HDN_BEGINTRACKW;
            LRESULT refuse = 0;
            if (OnNotify(0, LPARAM(&track), &refuse) && refuse)
                return true; // the column keeps its width
        }
    }
    return QTableWidget::eventFilter(watched, event);
}

} // namespace qx
