/*
 * Sets up a combo box over a grid cell and fits the shared in-place editor to it. The constructor
 * fills and sizes the list, takes over the cell's text and the focus, and hands the opening key to
 * the edit part. The later methods branch on m_pEdit, which stays null in the drop-down-list
 * style.
 */
#include "controls/grid/InPlaceList.h"

#include "controls/grid/GridCtrl.h"
#include "platform/GeometryQt.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>

InPlaceListEdit::InPlaceListEdit(QWidget* parent) : QLineEdit(parent)
{
    SetDlgCtrlID(kId);
    setContextMenuPolicy(Qt::PreventContextMenu);
}

InPlaceList::InPlaceList(GridCtrl* grid, const CRect& rect, DWORD style, UINT id, int row, int column,
                           const QStringList& options, const QString& text, UINT key, BOOL typed)
    // The arrows move in the list; only with Ctrl do they end the editing.
    : InPlaceEditor(grid, grid ? grid->viewport() : nullptr, id, row, column, text, false)
{
    const bool dropDownList = (style & 0x3) == CBS_DROPDOWNLIST;
    if (!dropDownList) {
        m_pEdit = new InPlaceListEdit(this);
        m_pEdit->SetParentWnd(this);
        setEditable(true);
        setLineEdit(m_pEdit);
        setInsertPolicy(QComboBox::NoInsert);
        // setLineEdit brings a default completer that would finish typed text, so it can only be
        // removed afterwards.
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
    // With a widest option of 80, a scroll bar of 17 and blanks of 4 this gives 80 + 17 + 8 = 105.
    const int dropWidth = widest + qx::GetSystemMetrics(SM_CXVSCROLL) + 2 * metrics.horizontalAdvance(QLatin1Char(' '));
    const int cellHeight = rect.Height() + 1;
    for (int i = 0; i < count(); ++i)
        setItemData(i, QSize(dropWidth, cellHeight), Qt::SizeHintRole);
    view()->setMinimumWidth(dropWidth);
    CRect area = rect;
    if (area.Width() < dropWidth)
        area.right = area.left + dropWidth;
    setGeometry(area.left, area.top, area.Width(), cellHeight);

    // A text that is no option becomes free text in the edit part, or leaves the list with nothing
    // selected.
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

InPlaceList::~InPlaceList() = default;

void InPlaceList::TypeChar(QChar c)
{
    if (!m_pEdit)
        return;
    QKeyEvent typedKey(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(m_pEdit, &typedKey);
}

void InPlaceList::RestoreText()
{
    if (m_pEdit)
        setEditText(InitialText());
    else
        setCurrentIndex(findText(InitialText(), Qt::MatchExactly | Qt::MatchCaseSensitive));
}

// The dropped list is a window of its own, which isAncestorOf does not look into, so its view is
// tested separately. No focus widget at all counts as outside.
bool InPlaceList::FocusStaysInside() const
{
    const QWidget* now = QApplication::focusWidget();
    return now && (now == this || isAncestorOf(now) || now == view() || view()->isAncestorOf(now));
}

void InPlaceList::Close()
{
    hidePopup();
    InPlaceEditor::Close();
}
