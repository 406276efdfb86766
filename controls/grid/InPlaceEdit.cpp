#include "controls/grid/InPlaceEdit.h"

#include "controls/grid/GridCtrl.h"
#include "platform/GeometryQt.h"
#include "platform/Text.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>

namespace qx::grid {

bool SingleByteTextValidator::IsSingleByte(QChar c)
{
    if (c.unicode() < 0x80)
        return true;
    // Characters GBK cannot hold come back as '?'.
    const QByteArray encoded = qx::ToGbk(QString(c));
    return encoded.size() == 1 && encoded.at(0) != '?';
}

QValidator::State SingleByteTextValidator::validate(QString& input, int&) const
{
    if (input.size() > m_limit)
        return Invalid;
    for (const QChar c : input)
        if (!IsSingleByte(c))
            return Invalid;
    return Acceptable;
}

bool InPlaceEnding::Report(qx::Wnd& editor, const QString& text)
{
    if (m_ended)
        return false;
    m_ended = true;
    NMGRIDITEMINFO record;
    record.hdr.hwndFrom = &editor;
    record.hdr.idFrom = std::uintptr_t(editor.GetDlgCtrlID());
    record.hdr.code = GRIDN_ENDEDIT;
    record.item.row = m_row;
    record.item.column = m_column;
    record.item.mask = GCIF_TEXT | GCIF_PARAM;
    record.item.text = text;
    record.item.data = LPARAM(m_endingKey);
    // The grid moves on by the key with the Shift and Ctrl state it came with.
    const CGridCtrl::KeyModifierScope scope(m_endModifiers);
    qx::Wnd* owner = editor.GetParentWnd();
    if (owner && qx::IsWindow(owner))
        qx::SendMessage(owner, WM_NOTIFY, WPARAM(editor.GetDlgCtrlID()), reinterpret_cast<LPARAM>(&record));
    return true;
}

FirstKeyAction FirstKeyActionOf(UINT key, bool typed, bool spaceSelects)
{
    if (typed) {
        switch (key) {
        case u'\r': return FirstKeyAction::CaretAtEnd;
        case u'\b': return FirstKeyAction::RemoveLast;
        case u' ': return spaceSelects ? FirstKeyAction::SelectAll : FirstKeyAction::Replace;
        default: return FirstKeyAction::Replace;
        }
    }
    switch (key) {
    case VK_LBUTTON:
    case VK_RETURN: return FirstKeyAction::CaretAtEnd;
    case VK_BACK: return FirstKeyAction::RemoveLast;
    default:
        // Tab and the navigation keys that moved editing on.
        if (key == UINT(VK_TAB) || (key >= UINT(VK_SPACE) && key <= UINT(VK_DOWN)))
            return FirstKeyAction::SelectAll;
        return FirstKeyAction::Replace;
    }
}

void ApplyFirstKey(QLineEdit& edit, UINT key, bool typed, bool spaceSelects, const std::function<void(QChar)>& typeChar)
{
    switch (FirstKeyActionOf(key, typed, spaceSelects)) {
    case FirstKeyAction::CaretAtEnd:
        edit.end(false);
        break;
    case FirstKeyAction::RemoveLast:
        edit.end(false);
        edit.backspace();
        break;
    case FirstKeyAction::SelectAll:
        edit.selectAll();
        break;
    case FirstKeyAction::Replace:
        edit.selectAll();
        typeChar(QChar(char16_t(key)));
        break;
    }
}

UINT NavigationKey(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    default: return 0;
    }
}

} // namespace qx::grid

CInPlaceEdit::CInPlaceEdit(CGridCtrl* grid, const CRect& rect, DWORD style, UINT id, int row, int column,
                           const QString& text, UINT key, BOOL typed)
    : QLineEdit(grid ? grid->viewport() : nullptr),
      m_pGrid(grid),
      m_ending(row, column, text),
      m_bExitOnArrows(typed || key != UINT(VK_LBUTTON)),
      m_rect(rect)
{
    SetDlgCtrlID(int(id));
    SetParentWnd(grid);
    setContextMenuPolicy(Qt::PreventContextMenu);
    setAlignment((style & ES_RIGHT) ? Qt::AlignRight : (style & ES_CENTER) ? Qt::AlignHCenter : Qt::AlignLeft);
    setValidator(new qx::grid::SingleByteTextValidator(kTextLimit, this));
    if (grid)
        setFont(grid->OnGetFont());
    setGeometry(qx::ToQRect(m_rect));
    setText(text);
    show();
    setFocus(Qt::OtherFocusReason);
    qx::grid::ApplyFirstKey(*this, key, typed, true, [this](QChar c) { OnChar(c, Qt::NoModifier); });
}

CInPlaceEdit::~CInPlaceEdit() = default;

bool CInPlaceEdit::event(QEvent* event)
{
    // Tab ends the editing instead of moving the focus on.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            keyPressEvent(key);
            return true;
        }
    }
    return QLineEdit::event(event);
}

void CInPlaceEdit::keyPressEvent(QKeyEvent* event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    event->accept();
    if (modifiers & Qt::AltModifier)
        return; // system keys do nothing here
    if (const UINT navigation = qx::grid::NavigationKey(event->key())) {
        if (m_bExitOnArrows || (modifiers & Qt::ControlModifier))
            EndWith(navigation, modifiers);
        else
            QLineEdit::keyPressEvent(event);
        event->accept();
        return;
    }
    switch (event->key()) {
    case Qt::Key_Tab: EndWith(VK_TAB, modifiers); return;
    case Qt::Key_Backtab: EndWith(VK_TAB, modifiers | Qt::ShiftModifier); return;
    case Qt::Key_Return:
    case Qt::Key_Enter: OnChar(u'\r', modifiers); return;
    case Qt::Key_Escape: OnChar(QChar(0x1B), modifiers); return;
    default: break;
    }
    const QString before = text();
    QLineEdit::keyPressEvent(event);
    event->accept();
    if (text() != before)
        Widen();
}

void CInPlaceEdit::OnChar(QChar c, Qt::KeyboardModifiers modifiers)
{
    if (c == u'\t') {
        EndWith(VK_TAB, modifiers);
    } else if (c == u'\r') {
        EndWith(VK_RETURN, modifiers);
    } else if (c.unicode() == 0x1B) {
        setText(m_ending.InitialText());
        EndWith(VK_ESCAPE, modifiers);
    } else {
        // As typed: the validator refuses a ninth or a double-byte character.
        QKeyEvent typedKey(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QLineEdit::keyPressEvent(&typedKey);
        Widen();
    }
}

void CInPlaceEdit::Widen()
{
    const int width = QFontMetrics(font()).horizontalAdvance(text() + QStringLiteral("  "));
    if (width <= m_rect.Width())
        return;
    const int clientRight = parentWidget() ? parentWidget()->width() : m_rect.right;
    m_rect.right = std::min(m_rect.left + width, std::max(m_rect.right, clientRight));
    setGeometry(qx::ToQRect(m_rect));
}

void CInPlaceEdit::EndWith(UINT key, Qt::KeyboardModifiers modifiers)
{
    m_ending.SetEndingKey(key, modifiers);
    // The focus goes back to the grid, which ends the editing; a window that
    // is not active moves no focus, so end it here then.
    QPointer<CInPlaceEdit> self(this);
    if (m_pGrid)
        m_pGrid->setFocus(Qt::OtherFocusReason);
    if (self)
        EndEdit();
}

void CInPlaceEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    if (event->reason() == Qt::PopupFocusReason)
        return;
    EndEdit();
}

void CInPlaceEdit::EndEdit()
{
    QPointer<CInPlaceEdit> self(this);
    if (!m_ending.Report(*this, text()) || !self)
        return;
    hide();
    deleteLater();
}
