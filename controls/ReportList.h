#pragma once
// What the owner-drawn report lists (ListCtrlCl, ColorListCtrl) share: the
// framework's list-control operations over a table with whole-row, single
// selection, no row header, and cells that the derived list draws itself.
//
// Notices to the parent window (sent):
//  - WM_NOTIFY NM_CLICK with an NMITEMACTIVATE on every left-button release
//    in the item area: the cell under the pointer, row -1 on empty space.
// The list asks itself (OnNotify with HDN_BEGINTRACKW) before a column
// divider of its header is dragged or double-clicked; both lists refuse, so
// their columns keep the widths their screen gives them.
//
// Colours are COLORREF (0x00BBGGRR). User-interface thread only.
#include "platform/Wnd.h"

#include <QRect>
#include <QTableWidget>

// Column formats, extended styles and item states, with the framework's values.
constexpr int LVCFMT_LEFT = 0;
constexpr int LVCFMT_RIGHT = 1;
constexpr int LVCFMT_CENTER = 2;
constexpr DWORD LVS_EX_GRIDLINES = 0x01;
constexpr DWORD LVS_EX_FULLROWSELECT = 0x20;
constexpr UINT LVIS_FOCUSED = 0x01;
constexpr UINT LVIS_SELECTED = 0x02;

namespace qx {

class ReportList : public QTableWidget, public Wnd {
public:
    ~ReportList() override;

    // LVS_EX_GRIDLINES draws the grid; rows are always selected whole.
    DWORD SetExtendedStyle(DWORD style); // returns the previous style
    DWORD GetExtendedStyle() const { return m_dwExStyle; }
    BOOL SetBkColor(COLORREF colour);
    COLORREF GetBkColor() const { return m_crBk; }
    // Kept for the framework's sake; cells are drawn on their own fills.
    BOOL SetTextBkColor(COLORREF colour);
    COLORREF GetTextBkColor() const { return m_crTextBk; }

    // Inserts the column at the index, or last when the index is past the
    // columns; width < 0 keeps the default. Returns the column's index.
    virtual int InsertColumn(int column, const QString& heading, int format = LVCFMT_LEFT, int width = -1,
                             int subItem = -1);
    int GetColumnCount() const { return columnCount(); }
    int GetColumnWidth(int column) const { return columnWidth(column); }

    int InsertItem(int row, const QString& text); // the row's index, -1 for a bad index
    // FALSE, changing nothing, for a row or column the list does not have.
    BOOL SetItemText(int row, int column, const QString& text);
    QString GetItemText(int row, int column) const;
    int GetItemCount() const { return rowCount(); }
    virtual BOOL DeleteItem(int row);
    virtual BOOL DeleteAllItems();
    // LVIS_SELECTED and LVIS_FOCUSED by mask; row -1 applies to every row.
    BOOL SetItemState(int row, UINT state, UINT mask);
    UINT GetItemState(int row, UINT mask) const;
    int GetSelectionMark() const; // the selected row, -1 for none
    BOOL EnsureVisible(int row, BOOL partialOk);

    // Notifications sent to the list (WM_NOTIFY): TRUE when handled, with
    // the answer in result. A header's begin-track (HDN_BEGINTRACKA/W) is
    // answered 1: no column is resized.
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result);
    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

protected:
    ReportList(QWidget* parent, int id, const QRect& rect);

    // Draws one cell of the item area (rect in viewport coordinates).
    virtual void DrawCell(QPainter& p, const QRect& rect, int row, int column, bool selected) const = 0;

    // Puts the header in place (the lists with a header of their own).
    void UseHeader(QHeaderView* header);
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Delegate;
    bool IsOnDivider(const QPoint& headerPoint) const;

    DWORD m_dwExStyle = 0;
    COLORREF m_crBk;
    COLORREF m_crTextBk;
};

} // namespace qx
