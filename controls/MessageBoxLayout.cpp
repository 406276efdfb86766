#include "controls/MessageBoxLayout.h"

#include "platform/DialogUnits.h"

#include <QFontMetrics>
#include <QStringList>
#include <QTextLayout>
#include <algorithm>
#include <vector>

namespace {

constexpr QChar kBreakHere(0x200B); // zero-width space: a place where a line may break
constexpr QChar kEllipsis(0x2026);

// The box keeps a tenth of the screen free for its frame, its title bar and
// a glimpse of the window behind it.
QSize Room(const QRect& screen)
{
    return {screen.width() * 9 / 10, screen.height() * 9 / 10};
}

// Characters after which a message's own words follow a path: a space, or the
// full-width punctuation of a Chinese text ("：" before the reason, above all).
bool EndsPath(QChar c)
{
    return c.isSpace() || QStringView(u"：，。；）」”、").contains(c);
}

// What may stand before a path's first '/' (else the '/' is inside a word,
// as in "Input/output error").
bool OpensPath(QChar before)
{
    return before.isSpace() || QStringView(u"(\"'“「（").contains(before);
}

struct Run {
    qsizetype start;
    qsizetype length;
};

// The paths of a text, longest first: from a '/' that starts a word to the
// next space or full-width punctuation, less the ASCII punctuation that
// closes the sentence around it.
std::vector<Run> PathsIn(const QString& text)
{
    std::vector<Run> runs;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'/' || (i > 0 && !OpensPath(text[i - 1])))
            continue;
        qsizetype end = i;
        while (end < text.size() && !EndsPath(text[end]))
            ++end;
        while (end > i + 1 && QStringView(u".,:;)\"'!?").contains(text[end - 1]))
            --end;
        runs.push_back({i, end - i});
        i = end;
    }
    std::stable_sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) { return a.length > b.length; });
    return runs;
}

// The text with a break allowed after every '/' of a word wider than width:
// a long path then breaks between its folders rather than anywhere.
QString WithBreaksInLongWords(const QString& text, const QFontMetrics& metrics, int width)
{
    QString out;
    out.reserve(text.size() + text.size() / 8);
    for (qsizetype i = 0; i < text.size();) {
        qsizetype end = i;
        while (end < text.size() && !text[end].isSpace())
            ++end;
        const QString word = text.mid(i, end - i);
        if (metrics.horizontalAdvance(word) > width) {
            for (const QChar c : word) {
                out += c;
                if (c == u'/')
                    out += kBreakHere;
            }
        } else {
            out += word;
        }
        for (i = end; i < text.size() && text[i].isSpace(); ++i)
            out += text[i];
    }
    return out;
}

int WidestLine(const QString& text, const QFontMetrics& metrics)
{
    int widest = 0;
    for (const QString& line : text.split(u'\n'))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
}

int HeightOf(const QString& lines, const QFontMetrics& metrics, int width)
{
    return metrics.boundingRect(QRect(0, 0, width, 1 << 24), Qt::AlignHCenter | Qt::AlignTop, lines).height();
}

} // namespace

QString MessageBoxLayout::BreakIntoLines(const QString& text, const QFont& font, int width)
{
    const QFontMetrics metrics(font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    QStringList lines;
    for (const QString& paragraph : text.split(u'\n')) {
        const QString breakable = WithBreaksInLongWords(paragraph, metrics, width);
        QTextLayout layout(breakable, font);
        layout.setTextOption(option);
        layout.beginLayout();
        bool any = false;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            QString shown = breakable.mid(line.textStart(), line.textLength());
            shown.remove(kBreakHere);
            while (!shown.isEmpty() && shown.back().isSpace())
                shown.chop(1);
            lines << shown;
            any = true;
        }
        layout.endLayout();
        if (!any)
            lines << QString();
    }
    return lines.join(u'\n');
}

MessageBoxLayout::MessageBoxLayout(const QString& text, const QFont& font, const QRect& screen)
{
    const qx::DialogUnits du(font);
    const QFontMetrics metrics(font);
    const QSize room = Room(screen);
    const int margin = du.X(kSideMarginDlu);
    const int minBoxWidth = du.X(kMinWidthDlu), minTextHeight = du.Y(kMinTextHeightDlu);
    const int minTextWidth = minBoxWidth - 2 * margin;
    const int maxTextWidth =
        std::max(minTextWidth, std::min(metrics.averageCharWidth() * kReadableLineChars, room.width() - 2 * margin));
    const int maxTextHeight = std::max(minTextHeight, room.height() - du.Y(kMinHeightDlu) + minTextHeight);

    const int natural = WidestLine(text, metrics);
    const int width = std::clamp(natural, minTextWidth, maxTextWidth);
    const auto lay = [&](const QString& message) {
        return natural <= width ? message : BreakIntoLines(message, font, width);
    };
    m_shown = lay(text);

    // Too tall for the screen: the paths, longest first, lose their middles,
    // each only as much as the text needs (a path keeps at least its first
    // and last few characters).
    if (HeightOf(m_shown, metrics, width) > maxTextHeight) {
        constexpr qsizetype kKeptAtLeast = 16;
        QString message = text;
        for (const Run& path : PathsIn(text)) {
            if (path.length <= kKeptAtLeast + 1)
                break;
            const QString original = text.mid(path.start, path.length);
            const auto shortened = [&](qsizetype kept) {
                return original.left(kept / 2) + kEllipsis + original.right(kept - kept / 2);
            };
            // The message with this path kept to `kept` characters and the
            // longer ones as shortened before.
            const auto messageWith = [&](qsizetype kept) {
                QString m = message;
                const qsizetype at = m.indexOf(original);
                if (at >= 0)
                    m.replace(at, original.size(), shortened(kept));
                return m;
            };
            qsizetype low = kKeptAtLeast, high = path.length - 1;
            if (HeightOf(lay(messageWith(low)), metrics, width) > maxTextHeight)
                high = low; // not enough even so: as short as it goes, then the next path
            while (low < high) {
                const qsizetype mid = (low + high + 1) / 2;
                if (HeightOf(lay(messageWith(mid)), metrics, width) <= maxTextHeight)
                    low = mid;
                else
                    high = mid - 1;
            }
            message = messageWith(low);
            m_shown = lay(message);
            m_shortened = true;
            if (HeightOf(m_shown, metrics, width) <= maxTextHeight)
                break;
        }
    }

    const int textWidth = std::max(width, WidestLine(m_shown, metrics));
    const int textHeight = std::max(minTextHeight, HeightOf(m_shown, metrics, textWidth));
    const int grown = textHeight - minTextHeight;
    m_box = QSize(std::max(minBoxWidth, textWidth + 2 * margin), du.Y(kMinHeightDlu) + grown);
    m_text = QRect((m_box.width() - textWidth) / 2, du.Y(kTextTopDlu), textWidth, textHeight);
    m_buttonTop = du.Y(kMinHeightDlu - kBottomMarginDlu - kButtonHeightDlu) + grown;
    m_buttonShift = (m_box.width() - minBoxWidth) / 2;
}
