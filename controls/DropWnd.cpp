/*
 * Places, draws and runs the popup list that a drop-down button opens. The list keeps two parallel
 * stores, the widget's own rows for the text and m_itemList for colours and the header flag, and
 * both change together under one index. Two row numbers are kept apart: the widget's selection
 * follows the pointer, while m_nCurSel is the row a close returns to. A left release over a row
 * sends LBN_SELCHANGE from the list to DropWnd, which passes the choice to the button and then
 * hides.
 */
#include "controls/DropWnd.h"

#include "controls/PaintHelpers.h"
#include "controls/TextFormat.h"
#include "controls/UiThread.h"
#include "platform/GeometryQt.h"
#include "platform/Keys.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QStyledItemDelegate>
#include <algorithm>
#include <mutex>

using namespace qx;

namespace qx {

namespace {
std::mutex g_workAreaMutex;
std::function<CRect()> g_workArea; // guarded by g_workAreaMutex
} // namespace

// For a button from y 100 to 120 with 5 rows of 16 and a limit of 130, the height is 80 and the
// list spans 119 to 200. If the work area ends at 190, it spans 20 to 100 instead and ends where
// the button begins.
CRect DropListRect(const CRect& button, int dropWidth, int rows, int rowHeight, int maxHeight,
                   const CRect& workArea)
{
    // The limit stands when there are no rows or when they would reach it: 10 rows of 16 need 160,
    // so they scroll within 130.
    int height = maxHeight;
    if (rows > 0 && rows * rowHeight < maxHeight)
        height = rows * rowHeight;
    CRect drop(button.left, button.bottom - 1, button.left + dropWidth, button.bottom + height);
    if (drop.bottom > workArea.bottom) {
        drop.bottom = button.top;
        drop.top = drop.bottom - height;
    }
    return drop;
}

void SetWorkAreaProvider(std::function<CRect()> provider)
{
    std::lock_guard lock(g_workAreaMutex);
    g_workArea = std::move(provider);
}

CRect WorkArea(const QWidget* widget)
{
    {
        std::lock_guard lock(g_workAreaMutex);
        // The provider runs with the lock held and std::mutex is not recursive, so a provider must
        // not call WorkArea or SetWorkAreaProvider.
        if (g_workArea)
            return g_workArea();
    }
    // Without a widget the primary screen decides; with no screen at all the result is a default
    // CRect.
    const QScreen* screen = widget ? widget->screen() : QGuiApplication::primaryScreen();
    return screen ? FromQRect(screen->availableGeometry()) : CRect();
}

} // namespace qx

// --- DropList ---------------------------------------------------------------

// Rows of the list's height, drawn by the list.
class DropList::Delegate : public QStyledItemDelegate {
public:
    // The list is the delegate's parent and deletes it, so the delegate needs no other owner.
    explicit Delegate(DropList& list) : QStyledItemDelegate(&list), m_list(list) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        return QSize(option.rect.width(), m_list.GetItemHeight());
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        m_list.DrawRow(*painter, option.rect, index.row(), option.state & QStyle::State_Selected);
    }

private:
    DropList& m_list;
};

DropList::DropList(QWidget* parent, int id) : QListWidget(parent)
{
    SetDlgCtrlID(id);
    // The cast gives null for a parent that is not a qx::Wnd; DropWnd is one, and so receives the
    // list's commands.
    SetParentWnd(dynamic_cast<qx::Wnd*>(parent));
    setItemDelegate(new Delegate(*this));
    // Qt may measure one row and use it for the rest, which holds because sizeHint gives every row
    // the same height.
    setUniformItemSizes(true);
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Tracking delivers pointer moves with no button held, which the highlight under the pointer
    // depends on.
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
    m_font = font();
    m_fontBold = m_font;
    m_fontBold.setWeight(QFont::Bold);
    SetBkColor(kBackColour);
}

DropList::~DropList() = default;

void DropList::SetFont(const qx::Font& font)
{
    QX_UI_THREAD_ONLY();
    m_font = font.qfont();
    m_fontBold = m_font;
    m_fontBold.setWeight(QFont::Bold);
    // A row holds the font's whole line between the frame lines it shares
    // with its neighbours, however small the font's cell height asks.
    const int height = font.GetLogFont().height;
    m_nRowHeight = std::max(height > 0 ? height : 0, LineHeight(m_font) + 2);
    // The view asks sizeHint for the row height while laying out, so a new height needs a new
    // layout and not just a repaint.
    doItemsLayout();
    viewport()->update();
}

int DropList::Insert(int index, const QString& text, const DropItem& item)
{
    // An index outside the rows appends, which is how the -1 from AddString and AddHeader works.
    if (index < 0 || index > count())
        index = count();
    // A second row selects the recorded one, so a filled list starts with a
    // selection.
    if (count() == 1)
        SetCurSel(m_nCurSel);
    // The record takes the same index as the row, because drawing and the header test on a choice
    // look it up by row number.
    m_itemList.insert(m_itemList.begin() + index, item);
    insertItem(index, text);
    return index;
}

int DropList::AddString(const QString& text)
{
    return AddString(text, 0xFFFFFF, 0xFFFFFF);
}

int DropList::AddString(const QString& text, COLORREF textColour, COLORREF highlightTextColour)
{
    QX_UI_THREAD_ONLY(-1);
    return Insert(-1, text, DropItem{0, textColour, highlightTextColour});
}

int DropList::AddHeader(const QString& text, COLORREF colour)
{
    QX_UI_THREAD_ONLY(-1);
    ++m_nGroupCount;
    return Insert(-1, text, DropItem{1, colour, colour});
}

int DropList::InsertString(int index, const QString& text)
{
    QX_UI_THREAD_ONLY(-1);
    return Insert(index, text, DropItem{});
}

int DropList::DeleteString(int index)
{
    QX_UI_THREAD_ONLY(-1);
    if (index < 0 || index >= count())
        return -1;
    if (m_itemList[index].header)
        --m_nGroupCount;
    m_itemList.erase(m_itemList.begin() + index);
    // takeItem removes the row and hands over its ownership, so the item has to be deleted here.
    delete takeItem(index);
    return count();
}

void DropList::ResetContent()
{
    QX_UI_THREAD_ONLY();
    m_itemList.clear();
    clear();
    m_nGroupCount = 0;
    // With the record back at 0, Insert selects the first row of the refilled list when the second
    // one arrives.
    m_nCurSel = 0;
}

QString DropList::GetText(int index) const
{
    const QListWidgetItem* row = item(index);
    return row ? row->text() : QString();
}

const DropItem* DropList::GetItem(int index) const
{
    return index >= 0 && index < int(m_itemList.size()) ? &m_itemList[index] : nullptr;
}

int DropList::GetCurSel() const
{
    // Single selection leaves at most one index here.
    const QModelIndexList rows = selectionModel()->selectedIndexes();
    return rows.isEmpty() ? -1 : rows.first().row();
}

int DropList::SetCurSel(int index)
{
    QX_UI_THREAD_ONLY(-1);
    if (index < 0 || index >= count()) {
        // Both the selection and the current index are dropped, so neither keeps pointing at a
        // former row.
        clearSelection();
        setCurrentIndex(QModelIndex());
        return -1;
    }
    setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
    scrollToItem(item(index));
    return index;
}

void DropList::SetBkColor(COLORREF colour)
{
    QX_UI_THREAD_ONLY();
    m_crBack = colour;
    // The palette colours the area no row covers; DrawRow paints the rows themselves from
    // m_crBack.
    QPalette palette = this->palette();
    palette.setColor(QPalette::Base, ToQColor(colour));
    palette.setColor(QPalette::Window, ToQColor(colour));
    setPalette(palette);
    viewport()->update();
}

void DropList::SetHighlightColor(COLORREF colour)
{
    QX_UI_THREAD_ONLY();
    m_crHighlight = colour;
    viewport()->update();
}

void DropList::DrawRow(QPainter& p, const QRect& rowRect, int row, bool selected) const
{
    const DropItem* item = GetItem(row);
    if (!item)
        return;
    // The row framed in the navy of the list, one pixel beyond its rectangle
    // on every side.
    const CRect r = FromQRect(rowRect.adjusted(-1, -1, 1, 1));
    const bool highlighted = selected && !item->header;
    // The frame colour fills the whole rectangle and the row colour goes on top, leaving a
    // one-pixel border. A row from y 16 to 32 is framed from 15 to 33, on the edge lines of its
    // neighbours.
    FillSolidRect(p, r, kBackColour);
    FillSolidRect(p, CRect(r.left + 1, r.top + 1, r.right - 1, r.bottom - 1),
                  highlighted ? m_crHighlight : m_crBack);

    const QString text = GetText(row);
    // In a row at x 0 that is 100 wide, the text area runs from 4 to 95.
    const QRect textRect(4, rowRect.top(), rowRect.x() + rowRect.width() - 5 - 4, rowRect.height());
    p.setPen(ToQColor(highlighted ? item->highlightText : item->text));
    if (!item->header) {
        p.setFont(m_font);
        qx::DrawText(p, textRect, text, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
        return;
    }
    p.setFont(m_fontBold);
    qx::DrawText(p, textRect, text, DT_SINGLELINE | DT_LEFT | DT_VCENTER | DT_NOPREFIX);
    // A header text 40 pixels wide ends at 44, so its line starts at 46 and runs to 2 pixels
    // before the viewport's right edge.
    const int lineStart = textRect.left() + QFontMetrics(m_fontBold).horizontalAdvance(text) + 2;
    const int middle = rowRect.top() + rowRect.height() / 2;
    FillSolidRect(p, CRect(lineStart, middle, viewport()->width() - 2, middle + 1), item->text);
}

int DropList::RowAt(const QPoint& point) const
{
    const QModelIndex index = indexAt(point);
    return index.isValid() ? index.row() : -1;
}

void DropList::HidePopup()
{
    // The visibility test lets a key and the loss of focus both ask for the close; a popup already
    // hidden is left alone.
    if (QWidget* popup = parentWidget(); popup && popup->isVisible())
        popup->hide();
}

void DropList::mouseMoveEvent(QMouseEvent* event)
{
    // The row under the pointer is highlighted; nothing is chosen.
    const int row = RowAt(event->position().toPoint());
    // Off the rows the last highlight stays. Skipping the row already selected avoids selecting
    // and scrolling on every small move.
    if (row >= 0 && row != GetCurSel())
        SetCurSel(row);
}

void DropList::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->accept();
        return;
    }
    m_bPressed = true;
    const int row = RowAt(event->position().toPoint());
    if (row >= 0)
        SetCurSel(row);
}

void DropList::mouseReleaseEvent(QMouseEvent* event)
{
    // A release counts only after a left press on the list, so the release that ends the click
    // opening the popup chooses nothing. The row under the release decides: press on row 2,
    // release on row 5, and row 5 is chosen.
    if (event->button() != Qt::LeftButton || !std::exchange(m_bPressed, false))
        return;
    const int row = RowAt(event->position().toPoint());
    if (row < 0)
        return;
    // The selection must be set before the command goes out, because DropWnd::OnMessage reads the
    // chosen row from it.
    SetCurSel(row);
    SendCommand(LBN_SELCHANGE);
}

void DropList::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Qt sends a double click in place of the second press; handled as a press, it lets the
    // release that follows count.
    mousePressEvent(event);
}

void DropList::keyPressEvent(QKeyEvent* event)
{
    event->accept();
    switch (qx::VirtualKeyFromQt(event->key())) {
    case VK_UP:
    case VK_DOWN:
    case VK_LEFT:
    case VK_RIGHT:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_HOME:
    case VK_END:
    case VK_ESCAPE:
        // A keyboard change is never a choice: the popup closes and the
        // recorded row comes back.
        HidePopup();
        break;
    default:
        break;
    }
}

void DropList::focusOutEvent(QFocusEvent* event)
{
    QListWidget::focusOutEvent(event);
    HidePopup();
}

// --- DropWnd ----------------------------------------------------------------

DropWnd::DropWnd() : QWidget(nullptr, Qt::Popup) {}

DropWnd::~DropWnd() = default;

BOOL DropWnd::Create(QWidget* button)
{
    QX_UI_THREAD_ONLY(FALSE);
    if (!button || m_pList)
        return FALSE;
    // The flag has to be given again, since setParent without flags would turn the popup into an
    // ordinary child inside the button.
    setParent(button, Qt::Popup);
    m_pOwnerBtn = button;
    SetParentWnd(dynamic_cast<qx::Wnd*>(button));
    m_pList = new DropList(this, DropList::kId);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, ToQColor(DropList::kBackColour));
    setPalette(palette);
    return TRUE;
}

LRESULT DropWnd::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg != WM_COMMAND || HIWORD(wParam) != LBN_SELCHANGE || !m_pList)
        return qx::Wnd::OnMessage(msg, wParam, lParam);
    const int row = m_pList->GetCurSel();
    const DropItem* item = m_pList->GetItem(row);
    // With no selected row, or on a header, the popup stays open and the button hears nothing.
    if (!item || item->header)
        return 0;
    // The button is told before the popup hides. It has to record the new row during this call, or
    // hideEvent puts the former row back.
    SendMessage(GetParentWnd(), WM_DROP_SELCHANGE, WPARAM(row), 0);
    hide();
    return 0;
}

void DropWnd::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_bShown = true;
}

void DropWnd::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_bShown = false;
    // Every way of closing passes through here, so a highlight left by the pointer is undone in
    // one place.
    if (m_pList)
        m_pList->SetCurSel(m_pList->GetRecordedSel());
}

void DropWnd::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_pList)
        m_pList->setGeometry(rect());
}

void DropWnd::mousePressEvent(QMouseEvent* event)
{
    // A press outside the popup closes it. On the button it must not reach
    // the button too, which would open the list again.
    if (m_pOwnerBtn && m_pOwnerBtn->rect().contains(m_pOwnerBtn->mapFromGlobal(event->globalPosition().toPoint())))
        setAttribute(Qt::WA_NoMouseReplay);
    // QWidget closes a popup here when the press lies outside its rectangle.
    QWidget::mousePressEvent(event);
}
