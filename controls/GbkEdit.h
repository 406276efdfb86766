#pragma once
// The base of the one-line edits that feed 8-bit (GBK) text fields: preset
// names and the like, whose lengths count bytes and which cannot hold every
// character.
//
// Every way text gets in by the user (typed keys, input-method commits,
// pastes, drops, insert()) passes one filter: the derived edit decides per
// character what goes in, and the text limit (LimitText, in GBK bytes) keeps
// whole characters only, dropping the rest of an insertion at the first one
// that does not fit. An insertion first removes the selection; when nothing
// of it is taken, the text stays as it was. Text set from code (setText) is
// shown as given and not limited, as the framework's window text is not:
// a field may show a stored name longer than the limit, which the user can
// shorten but not lengthen.
//
// User-interface thread only.
#include "platform/Wnd.h"

#include <QLineEdit>
#include <QRect>

namespace qx {

class GbkEdit : public QLineEdit, public Wnd {
public:
    // Where an insertion comes from.
    enum class Source {
        Typed,  // a typed key or an input-method commit
        Pasted, // a paste, a drop or insert()
    };

    explicit GbkEdit(QWidget* parent = nullptr, int id = 0, const QRect& rect = {});
    ~GbkEdit() override;

    // The greatest length of the text in GBK bytes for what the user puts in;
    // 0 (the start) removes the limit.
    void LimitText(int bytes);
    int GetLimitText() const { return m_nLimit; }

    // The text's length in GBK bytes (a character GBK cannot hold counts one).
    static int GbkBytes(const QString& text);

protected:
    // What goes in for one inserted character, given the byte length of the
    // whole text with what was taken so far: the character, the character
    // with something before it, or nothing to refuse it.
    virtual QString Accept(char32_t character, int textBytes, Source source) const = 0;
    // What of a text set from code is kept (all of it unless overridden).
    virtual QString AcceptFromCode(const QString& text) const { return text; }

    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    class Validator;
    friend class Validator;

    // The text after a change from m_strLast to input, with the cursor at pos.
    QString Filtered(const QString& input, int& pos) const;

    Validator* m_pValidator;
    QString m_strLast;  // the text before the change being checked
    int m_nLimit = 0;
    Source m_source = Source::Pasted;
};

} // namespace qx
