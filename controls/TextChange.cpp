#include "controls/TextChange.h"

#include <algorithm>

namespace qx {

namespace {

// The length of the common start of two texts, never ending inside a
// surrogate pair.
qsizetype CommonPrefix(const QString& a, const QString& b, qsizetype limit)
{
    qsizetype n = 0;
    while (n < limit && a[n] == b[n])
        ++n;
    if (n > 0 && a[n - 1].isHighSurrogate())
        --n;
    return n;
}

} // namespace

TextChange SplitChange(const QString& old, const QString& input, int pos)
{
    // The change replaced old[prefix, old.size() - after) by
    // input[prefix, input.size() - after); the cursor ends an insertion.
    qsizetype after = input.size() - pos;
    if (after < 0 || after > old.size() || !old.endsWith(QStringView(input).right(after))) {
        const qsizetype prefix = CommonPrefix(old, input, std::min(old.size(), input.size()));
        after = 0;
        while (after < std::min(old.size(), input.size()) - prefix
               && old[old.size() - 1 - after] == input[input.size() - 1 - after])
            ++after;
    }
    const qsizetype prefix = CommonPrefix(old, input, std::min(input.size() - after, old.size() - after));
    return {input.left(prefix), input.mid(prefix, input.size() - after - prefix), input.right(after)};
}

QString LeftWhole(const QString& text, qsizetype n)
{
    if (n >= text.size())
        return text;
    if (n <= 0)
        return {};
    if (text[n - 1].isHighSurrogate())
        --n;
    return text.left(n);
}

} // namespace qx
