#pragma once
// The drop-down list of the drop-down buttons (ComboButton, DropBtn).
//
// DropWnd is a popup made once per button (and deleted with it) that holds
// a DropList filling it. The button places it below itself, or above when
// it would pass the bottom of the work area (DropListRect), and shows it.
// While it shows it holds the pointer and the keyboard:
//  - a left click on a row (not a header row) chooses that row: the popup
//    sends WM_DROP_SELCHANGE (row, 0) to its button and hides;
//  - moving the pointer over the rows only highlights them;
//  - a key that would move the selection, Escape, a click outside and the
//    list losing the focus hide it without a choice; other keys do nothing.
// Whenever it hides, the list's selection goes back to the recorded row
// (m_nCurSel), so a row highlighted on the way is never taken for a choice.
//
// Colours are COLORREF (0x00BBGGRR). User-interface thread only.
#include "platform/Display.h"
#include "platform/Geometry.h"
#include "platform/Wnd.h"

#include <QFont>
#include <QListWidget>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <vector>

// The record of one row.
struct DropItem {
    BYTE header = 0;                 // 1: a header row (bold, with a line; never chosen)
    COLORREF text = 0xFFFFFF;
    COLORREF highlightText = 0xFFFFFF;
};

namespace qx {

// Where the list of a button opens, in screen coordinates: below the button,
// overlapping its last pixel row, dropWidth wide and rows x rowHeight high,
// at most maxHeight (an empty list opens maxHeight high); above the button
// when it would end below the work area's bottom.
CRect DropListRect(const CRect& button, int dropWidth, int rows, int rowHeight, int maxHeight,
                   const CRect& workArea);

// The desktop work area the lists fit into: the provider's when one is set
// ({} restores the default), else the available geometry of the widget's
// screen.
void SetWorkAreaProvider(std::function<CRect()> provider);
CRect WorkArea(const QWidget* widget);

} // namespace qx

class DropList : public QListWidget, public qx::Wnd {
public:
    static constexpr int kId = 1825;
    static constexpr COLORREF kBackColour = 0x32221B;      // dark navy: background and row frames
    static constexpr COLORREF kHighlightColour = 0x8A850D; // teal: the highlighted row
    static constexpr int kDefaultRowHeight = 16;

    explicit DropList(QWidget* parent = nullptr, int id = kId);
    ~DropList() override;

    // The row font; a bold copy serves the header rows. The row height
    // becomes the font's height (14 for the buttons' Arial 14).
    void SetFont(const qx::Font& font);
    int GetItemHeight() const { return m_nRowHeight; }

    // Appends a plain white row. When the list already holds exactly one
    // row, the recorded row is selected first (so the first row is selected
    // once a second is added). Returns the row index.
    int AddString(const QString& text);
    int AddString(const QString& text, COLORREF textColour, COLORREF highlightTextColour);
    int AddHeader(const QString& text, COLORREF colour);
    int InsertString(int index, const QString& text); // -1 appends
    int DeleteString(int index);                      // rows left, or -1
    void ResetContent();
    int GetCount() const { return count(); }
    QString GetText(int index) const;
    const DropItem* GetItem(int index) const;

    // The selected row, -1 for none; SetCurSel (-1) clears the selection.
    int GetCurSel() const;
    int SetCurSel(int index);
    // The recorded current row: the one the button shows.
    int GetRecordedSel() const { return m_nCurSel; }
    void SetRecordedSel(int row) { m_nCurSel = row; }
    int GetGroupCount() const { return m_nGroupCount; }

    void SetBkColor(COLORREF colour);
    void SetHighlightColor(COLORREF colour);

    // Draws one row (the delegate's paint).
    void DrawRow(QPainter& p, const QRect& rowRect, int row, bool selected) const;

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    class Delegate;
    int Insert(int index, const QString& text, const DropItem& item);
    int RowAt(const QPoint& point) const;
    void HidePopup();

    std::vector<DropItem> m_itemList;
    int m_nGroupCount = 0;
    int m_nCurSel = 0;
    QFont m_font;
    QFont m_fontBold;
    int m_nRowHeight = kDefaultRowHeight;
    COLORREF m_crBack = kBackColour;
    COLORREF m_crHighlight = kHighlightColour;
    bool m_bPressed = false; // a left press began on the list
};

class DropWnd : public QWidget, public qx::Wnd {
public:
    DropWnd();
    ~DropWnd() override;

    // Makes the popup a child window of the button (deleted with it) and its
    // list; the button (a qx::Wnd too) is told of a choice.
    BOOL Create(QWidget* button);

    DropList* GetList() const { return m_pList; }
    bool IsShown() const { return m_bShown; }

    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QPointer<QWidget> m_pOwnerBtn;
    bool m_bShown = false;
    DropList* m_pList = nullptr;
};
