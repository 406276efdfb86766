/*
 * Keeps only ASCII letters and digits through one shared test, applied by Accept to each single
 * character and by AcceptFromCode to a whole string.
 */
#include "controls/AlphanumericEdit.h"

AlphanumericEdit::AlphanumericEdit(QWidget* parent, int id, const QRect& rect) : GbkEdit(parent, id, rect) {}

AlphanumericEdit::~AlphanumericEdit() = default;

bool AlphanumericEdit::IsAllowed(char32_t c)
{
    return (c >= U'0' && c <= U'9') || (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z');
}

QString AlphanumericEdit::Accept(char32_t character, int, Source) const
{
    return IsAllowed(character) ? QString(QChar(character)) : QString();
}

QString AlphanumericEdit::AcceptFromCode(const QString& text) const
{
    QString kept;
    for (QChar c : text) {
        // Surrogate halves fail the test too, so an emoji disappears whole.
        if (IsAllowed(c.unicode()))
            kept += c;
    }
    return kept;
}
