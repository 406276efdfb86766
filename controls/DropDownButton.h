#pragma once
// What the drop-down buttons (ComboButton, DropBtn) share: a button whose
// caption is the chosen row of a list that drops below it (DropWnd).
//
// The button tells the window given to CreateDropList of a new row by posting
// WM_DROP_SELCHANGE (notify id, row): after a choice in the list and after
// each wheel notch over the button (one row per 120 units, down = next row,
// held within the first and last row; the post comes even when the row stays
// at an end, and never for an empty list). SetCurSel shows a row without a
// notice. The row the caption shows is the recorded row of the list, so
// GetCurSel always answers the row the caption shows once the list is closed;
// an index outside the rows leaves no row, an empty caption and GetCurSel -1.
//
// User-interface thread only.
#include "controls/DropWnd.h"
#include "platform/Display.h"
#include "platform/Geometry.h"
#include "platform/Wnd.h"

#include <QAbstractButton>
#include <QPointer>

namespace qx {

class DropDownButton : public QAbstractButton, public Wnd {
public:
    static constexpr int kDropMaxHeight = 130;

    ~DropDownButton() override;

    // Makes the list (as wide as the button now is, with the button's font)
    // and names the window to notify, which is a widget that is also a qx::Wnd, and the id the notices
    // carry. FALSE when the list cannot be made.
    BOOL CreateDropList(QWidget* page, UINT notifyId);

    int AddString(const QString& text);              // the row index, -1 without a list
    int InsertString(int index, const QString& text);
    void ResetContent();
    int GetCount() const;
    // Shows the row (or none, for an index outside the rows) and records it.
    int SetCurSel(int index);
    int GetCurSel() const;

    DropWnd* GetDropWnd() const { return m_pDropWnd; }
    DropList* GetDropList() const { return m_pDropWnd ? m_pDropWnd->GetList() : nullptr; }
    bool IsDropShown() const { return m_pDropWnd && m_pDropWnd->IsShown(); }
    // Where the list was last placed, in screen coordinates.
    CRect GetDropRect() const { return m_rcDrop; }
    UINT GetNotifyId() const { return m_nNotifyId; }

    // WM_DROP_SELCHANGE (row, 0) from the popup: a row was chosen.
    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

protected:
    DropDownButton(QWidget* parent, int id, const QRect& rect);

    // A left press opens the list, or closes it when it shows.
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

    // Hooks of the derived buttons: before the list opens or closes on a
    // press, and after a choice.
    virtual void OnDropPress() {}
    virtual void OnDropChosen(int /*row*/) {}
    // The font the list takes for its rows when it is made (none: the
    // list's own, 16-pixel rows).
    virtual const Font* DropFont() const { return nullptr; }

    void RepaintNow();

    int m_nDropWidth = 0;
    int m_nDropMaxHeight = kDropMaxHeight;
    Wnd* m_pNotifyWnd = nullptr;
    UINT m_nNotifyId = 0;
    CRect m_rcDrop;
    int m_nWheelDelta = 0;

private:
    void ShowDropList();

    QPointer<DropWnd> m_pDropWnd;
};

} // namespace qx
