#pragma once
// One user change of a line edit's text, seen as a single replaced span: the
// edits' validators get only the text after the change, and keep what of an
// insertion (typed, pasted, dropped) fits their limit.
#include <QString>

namespace qx {

struct TextChange {
    QString before;   // the text in front of the change
    QString inserted; // what the change put in place of the removed part
    QString rest;     // the text behind the change
};

// The change that made input out of old; pos, the cursor in input, ends an
// insertion when it can. Never splits a surrogate pair.
TextChange SplitChange(const QString& old, const QString& input, int pos);

// The first characters of text that make at most n UTF-16 units, never half
// of a surrogate pair.
QString LeftWhole(const QString& text, qsizetype n);

} // namespace qx
