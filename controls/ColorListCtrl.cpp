/*
 * Colours report-list cells from one flat list of records, searched afresh for each cell drawn.
 * Both setters go through SetRecord, where column -1 stands for a whole row, and DrawCell asks
 * CellColors for the pair before it fills and writes. Records hold plain row numbers, so the two
 * delete methods must keep them in step with the rows.
 */
#include "controls/ColorListCtrl.h"

#include "controls/PaintHelpers.h"
#include "controls/TextFormat.h"
#include "controls/UiThread.h"

#include <algorithm>

using namespace qx;

ColorListCtrl::ColorListCtrl(QWidget* parent, int id, const QRect& rect) : ReportList(parent, id, rect) {}

ColorListCtrl::~ColorListCtrl() = default;

// Keeps at most one record for each row and column pair, so a lookup doesn't depend on the order
// in which colours were set.
void ColorListCtrl::SetRecord(int row, int column, Colors colors)
{
    for (Record& record : m_records) {
        if (record.row == row && record.column == column) {
            record.colors = colors;
            viewport()->update();
            return;
        }
    }
    m_records.push_back({row, column, colors});
    viewport()->update();
}

void ColorListCtrl::SetCellColors(int row, int column, COLORREF text, COLORREF background)
{
    QX_UI_THREAD_ONLY();
    SetRecord(row, column, {text, background});
}

void ColorListCtrl::SetRowColors(int row, COLORREF text, COLORREF background)
{
    QX_UI_THREAD_ONLY();
    SetRecord(row, -1, {text, background});
}

void ColorListCtrl::ResetColors()
{
    QX_UI_THREAD_ONLY();
    m_records.clear();
    viewport()->update();
}

BOOL ColorListCtrl::DeleteAllItems()
{
    QX_UI_THREAD_ONLY(FALSE);
    m_records.clear();
    return ReportList::DeleteAllItems();
}

BOOL ColorListCtrl::DeleteItem(int row)
{
    QX_UI_THREAD_ONLY(FALSE);
    if (!ReportList::DeleteItem(row))
        return FALSE;
    // Erasing comes before the shift. Deleting row 3 drops its records, then 4 becomes 3; the
    // other way round, the moved records would be erased too.
    std::erase_if(m_records, [row](const Record& r) { return r.row == row; });
    for (Record& record : m_records) {
        if (record.row > row)
            --record.row;
    }
    return TRUE;
}

ColorListCtrl::Colors ColorListCtrl::CellColors(int row, int column) const
{
    const Record* rowRecord = nullptr;
    for (const Record& record : m_records) {
        if (record.row != row)
            continue;
        if (record.column == column)
            return record.colors;
        // Only remembered, since the cell's own record may come later in the list.
        if (record.column == -1)
            rowRecord = &record;
    }
    return rowRecord ? rowRecord->colors : Colors{GetSysColor(COLOR_WINDOWTEXT), GetSysColor(COLOR_WINDOW)};
}

void ColorListCtrl::DrawCell(QPainter& p, const QRect& rect, int row, int column, bool selected) const
{
    const Colors colors = CellColors(row, column);
    FillSolidRect(p, FromQRect(rect), selected ? GetSysColor(COLOR_HIGHLIGHT) : colors.background);
    p.setPen(ToQColor(selected ? GetSysColor(COLOR_HIGHLIGHTTEXT) : colors.text));
    p.setFont(font());
    qx::DrawText(p, rect.adjusted(2, 0, -2, 0), GetItemText(row, column),
                 DT_SINGLELINE | DT_LEFT | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
}
