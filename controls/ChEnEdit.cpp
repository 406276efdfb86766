#include "controls/ChEnEdit.h"

#include "controls/UiThread.h"
#include "platform/Text.h"

#include <QFocusEvent>

ChEnEdit::ChEnEdit(QWidget* parent, int id, const QRect& rect) : GbkEdit(parent, id, rect) {}

ChEnEdit::~ChEnEdit() = default;

void ChEnEdit::SetAlignDbcs(int align)
{
    QX_UI_THREAD_ONLY();
    m_bAlignDbcs = align;
}

int ChEnEdit::IsEven() const
{
    return GbkBytes(text());
}

QString ChEnEdit::Accept(char32_t character, int textBytes, Source source) const
{
    const int bytes = qx::GbkCharBytes(character);
    if (bytes == 0)
        return {};
    const QString one = QString::fromUcs4(&character, 1);
    if (bytes == 1)
        return one;
    if (!m_bAlignDbcs)
        return {};
    if (source == Source::Typed && textBytes % 2 != 0)
        return QLatin1Char(' ') + one;
    return one;
}

QString ChEnEdit::AlignDbcs(const QString& text)
{
    // Walks whole characters: counting bytes would take the trail byte of a
    // double-byte character (0x40..0x7E) for a single-byte one.
    QString result;
    int run = 0; // single-byte characters since the last padding
    for (char32_t character : text.toUcs4()) {
        if (qx::GbkCharBytes(character) == 2) {
            if (run % 2 != 0) {
                result += QLatin1Char(' ');
                run = 0;
            }
        } else {
            ++run;
        }
        result += QString::fromUcs4(&character, 1);
    }
    return result;
}

void ChEnEdit::focusOutEvent(QFocusEvent* event)
{
    GbkEdit::focusOutEvent(event);
    if (!m_bAlignDbcs)
        return;
    // Set as the whole text: the padding is not cut by the limit.
    const QString aligned = AlignDbcs(text());
    if (aligned != text())
        setText(aligned);
}
