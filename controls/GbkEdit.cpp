#include "controls/GbkEdit.h"

#include "controls/Control.h"
#include "controls/TextChange.h"
#include "controls/UiThread.h"
#include "platform/Text.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QValidator>
#include <utility>

namespace qx {

namespace {

// Sets a member for the length of a scope.
template <typename T>
class Scoped {
public:
    Scoped(T& target, T value) : m_target(target), m_saved(std::exchange(target, value)) {}
    ~Scoped() { m_target = m_saved; }
    Scoped(const Scoped&) = delete;
    Scoped& operator=(const Scoped&) = delete;

private:
    T& m_target;
    T m_saved;
};

} // namespace

// The edit's one gate for text: QLineEdit asks it after every change, from
// whatever path the change came.
class GbkEdit::Validator : public QValidator {
public:
    Validator(GbkEdit& edit) : QValidator(&edit), m_edit(edit) {}

    State validate(QString& input, int& pos) const override
    {
        // A change whose history holds no step set the whole text at once:
        // setText from code (or an undo back to such a text).
        if (!m_edit.isUndoAvailable()) {
            input = m_edit.AcceptFromCode(input);
            pos = std::min<int>(pos, int(input.size()));
            return Acceptable;
        }
        input = m_edit.Filtered(input, pos);
        return Acceptable;
    }

private:
    GbkEdit& m_edit;
};

GbkEdit::GbkEdit(QWidget* parent, int id, const QRect& rect)
    : QLineEdit(parent), m_pValidator(new Validator(*this))
{
    InitControl(*this, *this, id, rect);
    setValidator(m_pValidator);
    connect(this, &QLineEdit::textChanged, this, [this](const QString& text) { m_strLast = text; });
}

GbkEdit::~GbkEdit() = default;

void GbkEdit::LimitText(int bytes)
{
    QX_UI_THREAD_ONLY();
    m_nLimit = std::max(0, bytes);
}

int GbkEdit::GbkBytes(const QString& text)
{
    return int(ToGbk(text).size());
}

QString GbkEdit::Filtered(const QString& input, int& pos) const
{
    const QString& old = m_strLast;
    const auto [before, inserted, rest] = SplitChange(old, input, pos);
    if (inserted.isEmpty())
        return input; // a removal only

    const qsizetype prefix = before.size();
    QString accepted;
    int bytes = GbkBytes(before) + GbkBytes(rest);
    for (char32_t character : inserted.toUcs4()) {
        if (character < 0x20 || character == 0x7F)
            continue; // control characters have no place in a one-line field
        const QString piece = Accept(character, bytes, m_source);
        if (piece.isEmpty())
            continue;
        const int pieceBytes = GbkBytes(piece);
        if (m_nLimit > 0 && bytes + pieceBytes > m_nLimit)
            break;
        accepted += piece;
        bytes += pieceBytes;
    }
    if (accepted.isEmpty()) {
        pos = int(prefix);
        return old; // nothing taken: the text stays as it was
    }
    pos = int(prefix + accepted.size());
    return before + accepted + rest;
}

void GbkEdit::keyPressEvent(QKeyEvent* event)
{
    Scoped typing(m_source, event->matches(QKeySequence::Paste) ? Source::Pasted : Source::Typed);
    QLineEdit::keyPressEvent(event);
}

void GbkEdit::inputMethodEvent(QInputMethodEvent* event)
{
    Scoped typing(m_source, Source::Typed);
    QLineEdit::inputMethodEvent(event);
}

} // namespace qx
