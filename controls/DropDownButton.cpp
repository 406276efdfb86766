/*
 * Ties a button to a list in a drop window and keeps the caption equal to the chosen row.
 * CreateDropList comes first; without a list the row calls return -1 or do nothing. A press opens
 * the list, and a choice arrives in OnMessage as WM_DROP_SELCHANGE, which updates the caption and
 * posts the same message on to the page with the button's notify id. The wheel notifies the page
 * too, but SetCurSel called from code does not.
 */
#include "controls/DropDownButton.h"

#include "controls/Control.h"
#include "controls/UiThread.h"
#include "platform/GeometryQt.h"

#include <QMouseEvent>
#include <QWheelEvent>
#include <algorithm>

namespace qx {

DropDownButton::DropDownButton(QWidget* parent, int id, const QRect& rect) : QAbstractButton(parent)
{
    InitControl(*this, *this, id, rect);
    // The press that closes the open list must not open it again.
    setAttribute(Qt::WA_NoMouseReplay);
    setFocusPolicy(Qt::StrongFocus);
}

DropDownButton::~DropDownButton() = default;

BOOL DropDownButton::CreateDropList(QWidget* page, UINT notifyId)
{
    QX_UI_THREAD_ONLY(FALSE);
    // A repeated call keeps the window and its rows and only renews the width and the notify
    // target. The width is taken here, so a button resized later keeps the old list width until
    // the next call.
    if (!m_pDropWnd) {
        auto* drop = new DropWnd;
        if (!drop->Create(this)) {
            delete drop;
            return FALSE;
        }
        m_pDropWnd = drop;
        if (const Font* font = DropFont())
            drop->GetList()->SetFont(*font);
    }
    m_nDropWidth = width();
    m_pNotifyWnd = dynamic_cast<Wnd*>(page);
    m_nNotifyId = notifyId;
    return TRUE;
}

int DropDownButton::AddString(const QString& text)
{
    QX_UI_THREAD_ONLY(-1);
    DropList* list = GetDropList();
    return list ? list->AddString(text) : -1;
}

int DropDownButton::InsertString(int index, const QString& text)
{
    QX_UI_THREAD_ONLY(-1);
    DropList* list = GetDropList();
    return list ? list->InsertString(index, text) : -1;
}

void DropDownButton::ResetContent()
{
    QX_UI_THREAD_ONLY();
    if (DropList* list = GetDropList())
        list->ResetContent();
}

int DropDownButton::GetCount() const
{
    const DropList* list = GetDropList();
    return list ? list->GetCount() : 0;
}

int DropDownButton::GetCurSel() const
{
    const DropList* list = GetDropList();
    return list ? list->GetCurSel() : -1;
}

void DropDownButton::RepaintNow()
{
    // repaint() draws at once, where update() would wait for the event loop.
    if (isVisible())
        repaint();
}

int DropDownButton::SetCurSel(int index)
{
    QX_UI_THREAD_ONLY(-1);
    DropList* list = GetDropList();
    // Rows come from device replies and files: a code without a row shows
    // nothing rather than reading past the list.
    if (!list || index < 0 || index >= list->GetCount())
        index = -1;
    if (list) {
        // Both selections are set together, here and in OnMessage, so that they agree. With 5
        // rows, index 7 has become -1 by now: nothing is selected, the caption empties and -1 is
        // returned.
        list->SetCurSel(index);
        list->SetRecordedSel(index);
    }
    setText(list && index >= 0 ? list->GetText(index) : QString());
    RepaintNow();
    return index;
}

LRESULT DropDownButton::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    DropList* list = GetDropList();
    if (msg != WM_DROP_SELCHANGE || !list)
        return Wnd::OnMessage(msg, wParam, lParam);
    const int row = int(wParam);
    if (row < 0 || row >= list->GetCount())
        return 0;
    list->SetRecordedSel(row);
    list->SetCurSel(row);
    setText(list->GetText(row));
    OnDropChosen(row);
    RepaintNow();
    PostMessage(m_pNotifyWnd, WM_DROP_SELCHANGE, WPARAM(m_nNotifyId), LPARAM(row));
    return 0;
}

void DropDownButton::ShowDropList()
{
    DropList* list = GetDropList();
    if (!list)
        return;
    const CRect button = FromQRect(QRect(mapToGlobal(QPoint(0, 0)), size()));
    // Worked out at each opening, so it follows a moved button and a changed row count.
    // mousePressEvent tests against the same rectangle.
    m_rcDrop = DropListRect(button, m_nDropWidth, list->GetCount(), list->GetItemHeight(), m_nDropMaxHeight,
                            WorkArea(this));
    m_pDropWnd->setGeometry(ToQRect(m_rcDrop));
    list->setFocus(Qt::PopupFocusReason);
    m_pDropWnd->show();
    if (QListWidgetItem* current = list->item(list->GetCurSel()))
        list->scrollToItem(current);
}

void DropDownButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractButton::mousePressEvent(event);
        return;
    }
    event->accept();
    OnDropPress();
    if (IsDropShown()) {
        // A press inside the list's rectangle leaves it open.
        if (!m_rcDrop.PtInRect(FromQPoint(event->globalPosition().toPoint())))
            m_pDropWnd->hide();
    } else {
        ShowDropList();
    }
    update();
}

void DropDownButton::wheelEvent(QWheelEvent* event)
{
    event->accept();
    const int count = GetCount();
    if (count == 0)
        return; // no row to move to: nothing to tell the page
    // Small steps add up to a full notch of 120: three of 40 move one row up, and opposite turns
    // cancel out. The clamp makes a single jump of 360 count as one row as well.
    m_nWheelDelta = std::clamp(m_nWheelDelta + event->angleDelta().y(), -120, 120);
    if (m_nWheelDelta > -120 && m_nWheelDelta < 120)
        return;
    const int step = m_nWheelDelta <= -120 ? 1 : -1;
    // With nothing chosen (-1), either direction lands on row 0. At either end the row stays the
    // same, yet the page is still notified.
    const int row = std::clamp(GetCurSel() + step, 0, count - 1);
    SetCurSel(row);
    PostMessage(m_pNotifyWnd, WM_DROP_SELCHANGE, WPARAM(m_nNotifyId), LPARAM(row));
    m_nWheelDelta = 0;
}

} // namespace qx
