/*
 * Runs the text editor over a grid cell from its first key to its end report. The constructor
 * loads the text, takes the focus and applies the first key; later keys pass through the shared
 * InPlaceEditor, which hands back characters and ordinary keys through TypeChar and OtherKey. Both
 * let QLineEdit do the editing under the validator and then widen the editor if needed. Its ending
 * goes through InPlaceEnding::Report.
 */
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
    // A real '?' has already passed the ASCII test, so here '?' can only mean a character without
    // a GBK code.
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
    // Set before sending, because endings can overlap: EndWith moves the focus, focusOutEvent
    // reports, and EndWith then calls EndEdit again. The second call gets false and closes
    // nothing.
    m_ended = true;
    // Lives on the stack, so the owner may use the record only during the call.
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
    const GridCtrl::KeyModifierScope scope(m_endModifiers);
    qx::Wnd* owner = editor.GetParentWnd();
    if (owner && qx::IsWindow(owner))
        qx::SendMessage(owner, WM_NOTIFY, WPARAM(editor.GetDlgCtrlID()), reinterpret_cast<LPARAM>(&record));
    return true;
}

FirstKeyAction FirstKeyActionOf(UINT key, bool typed, bool spaceSelects)
{
    // The same number means different things in the two cases: 0x25 typed is '%' and replaces the
    // text, while as a virtual key it is VK_LEFT and selects it.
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
        // Also drops any selection, so backspace removes just the last character.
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

// The 0 doubles as "not a navigation key" in InPlaceEditor::keyPressEvent, which tests the result
// directly.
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

// The viewport is the Qt parent, so the rectangle is in client coordinates, while the grid itself
// receives the messages. Arrows end the editing unless a mouse click opened it.
InPlaceEdit::InPlaceEdit(GridCtrl* grid, const CRect& rect, DWORD style, UINT id, int row, int column,
                           const QString& text, UINT key, BOOL typed)
    : InPlaceEditor(grid, grid ? grid->viewport() : nullptr, id, row, column, text, typed || key != UINT(VK_LBUTTON)),
      m_rect(rect)
{
    setContextMenuPolicy(Qt::PreventContextMenu);
    setAlignment((style & ES_RIGHT) ? Qt::AlignRight : (style & ES_CENTER) ? Qt::AlignHCenter : Qt::AlignLeft);
    setValidator(new qx::grid::SingleByteTextValidator(kTextLimit, this));
    if (grid)
        setFont(grid->OnGetFont());
    setGeometry(qx::ToQRect(m_rect));
    setText(text);
    show();
    setFocus(Qt::OtherFocusReason);
    // Comes last because it acts on the text and caret set up above.
    qx::grid::ApplyFirstKey(*this, key, typed, true, [this](QChar c) { OnChar(c, Qt::NoModifier); });
}

InPlaceEdit::~InPlaceEdit() = default;

void InPlaceEdit::keyPressEvent(QKeyEvent* event)
{
    // System keys (with Alt) do nothing here.
    if (event->modifiers() & Qt::AltModifier) {
        // Accepted, so that Qt does not pass the key on to the parent widget.
        event->accept();
        return;
    }
    InPlaceEditor::keyPressEvent(event);
}

void InPlaceEdit::OtherKey(QKeyEvent* event)
{
    // Keys that only move the caret leave the text alone and need no measuring.
    const QString before = text();
    QLineEdit::keyPressEvent(event);
    if (text() != before)
        Widen();
}

void InPlaceEdit::TypeChar(QChar c)
{
    // As typed: the validator refuses a ninth or a double-byte character.
    QKeyEvent typedKey(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    // Calls the base directly; the event carries only text, with key code 0.
    QLineEdit::keyPressEvent(&typedKey);
    Widen();
}

void InPlaceEdit::Widen()
{
    // The two extra spaces leave room after the last character.
    const int width = QFontMetrics(font()).horizontalAdvance(text() + QStringLiteral("  "));
    if (width <= m_rect.Width())
        return;
    const int clientRight = parentWidget() ? parentWidget()->width() : m_rect.right;
    // Grows up to the client edge and never shrinks. With left 100, right 160, a needed width of
    // 90 and a client width of 180, right becomes min(190, 180) = 180. The inner max keeps an
    // editor that already reaches past the client edge from being cut back.
    m_rect.right = std::min(m_rect.left + width, std::max(m_rect.right, clientRight));
    setGeometry(qx::ToQRect(m_rect));
}
