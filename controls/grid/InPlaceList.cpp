#include "controls/grid/InPlaceList.h"

#include "controls/grid/GridCtrl.h"
#include "platform/GeometryQt.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>

CInPlaceListEdit::CInPlaceListEdit(QWidget* parent) : QLineEdit(parent)
{
    SetDlgCtrlID(kId);
    setContextMenuPolicy(Qt::PreventContextMenu);
}

CInPlaceList::CInPlaceList(CGridCtrl* grid, const CRect& rect, DWORD style, UINT id, int row, int column,
                           const QStringList& options, const QString& text, UINT key, BOOL typed)
    : QComboBox(grid ? grid->viewport() : nullptr), m_pGrid(grid), m_ending(row, column, text)
{
    SetDlgCtrlID(int(id));
    SetParentWnd(grid);
    const bool dropDownList = (style & 0x3) == CBS_DROPDOWNLIST;
    if (!dropDownList) {
        m_pEdit = new CInPlaceListEdit(this);
        m_pEdit->SetParentWnd(this);
        setEditable(true);
        setLineEdit(m_pEdit);
        setInsertPolicy(QComboBox::NoInsert);
        setCompleter(nullptr);
    }
    if (grid)
        setFont(grid->OnGetFont());
    addItems(options);
    setMaxVisibleItems(kDropDownRows);

    // The list is as wide as the widest option with a scroll bar beside it;
    // each row as high as the cell.
    const QFontMetrics metrics(font());
    int widest = 0;
    for (const QString& option : options)
        widest = std::max(widest, metrics.horizontalAdvance(option));
    const int dropWidth = widest + qx::GetSystemMetrics(SM_CXVSCROLL) + 2 * metrics.horizontalAdvance(QLatin1Char(' '));
    const int cellHeight = rect.Height() + 1;
    for (int i = 0; i < count(); ++i)
        setItemData(i, QSize(dropWidth, cellHeight), Qt::SizeHintRole);
    view()->setMinimumWidth(dropWidth);
    CRect area = rect;
    if (area.Width() < dropWidth)
        area.right = area.left + dropWidth;
    setGeometry(area.left, area.top, area.Width(), cellHeight);

    const int index = findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0)
        setCurrentIndex(index);
    else if (m_pEdit)
        setEditText(text);
    else
        setCurrentIndex(-1);

    show();
    setFocus(Qt::OtherFocusReason);
    if (m_pEdit)
        qx::grid::ApplyFirstKey(*m_pEdit, key, typed, false, [this](QChar c) { OnChar(c, Qt::NoModifier); });
}

CInPlaceList::~CInPlaceList() = default;

bool CInPlaceList::event(QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            keyPressEvent(key);
            return true;
        }
    }
    return QComboBox::event(event);
}

void CInPlaceList::keyPressEvent(QKeyEvent* event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    event->accept();
    if (const UINT navigation = qx::grid::NavigationKey(event->key())) {
        // The keys move in the list; with Ctrl they end the editing.
        if (modifiers & Qt::ControlModifier)
            EndWith(navigation, modifiers);
        else
            QComboBox::keyPressEvent(event);
        event->accept();
        return;
    }
    switch (event->key()) {
    case Qt::Key_Tab: EndWith(VK_TAB, modifiers); return;
    case Qt::Key_Backtab: EndWith(VK_TAB, modifiers | Qt::ShiftModifier); return;
    case Qt::Key_Return:
    case Qt::Key_Enter: EndWith(VK_RETURN, modifiers); return;
    case Qt::Key_Escape:
        RestoreText();
        EndWith(VK_ESCAPE, modifiers);
        return;
    default: break;
    }
    QComboBox::keyPressEvent(event);
    event->accept();
}

void CInPlaceList::OnChar(QChar c, Qt::KeyboardModifiers modifiers)
{
    if (c == u'\t') {
        EndWith(VK_TAB, modifiers);
    } else if (c == u'\r') {
        EndWith(VK_RETURN, modifiers);
    } else if (c.unicode() == 0x1B) {
        RestoreText();
        EndWith(VK_ESCAPE, modifiers);
    } else if (m_pEdit) {
        QKeyEvent typedKey(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(m_pEdit, &typedKey);
    }
}

void CInPlaceList::RestoreText()
{
    const int index = findText(m_ending.InitialText(), Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (m_pEdit) {
        setEditText(m_ending.InitialText());
    } else {
        setCurrentIndex(index);
    }
}

void CInPlaceList::EndWith(UINT key, Qt::KeyboardModifiers modifiers)
{
    m_ending.SetEndingKey(key, modifiers);
    QPointer<CInPlaceList> self(this);
    if (m_pGrid)
        m_pGrid->setFocus(Qt::OtherFocusReason);
    if (self)
        EndEdit();
}

void CInPlaceList::focusOutEvent(QFocusEvent* event)
{
    QComboBox::focusOutEvent(event);
    // Its own drop-down list takes the focus for a while: that is no end.
    if (event->reason() == Qt::PopupFocusReason)
        return;
    const QWidget* now = QApplication::focusWidget();
    if (now && (now == this || isAncestorOf(now) || view()->isAncestorOf(now) || now == view()))
        return;
    EndEdit();
}

void CInPlaceList::EndEdit()
{
    QPointer<CInPlaceList> self(this);
    if (!m_ending.Report(*this, currentText()) || !self)
        return;
    hidePopup();
    hide();
    deleteLater();
}
