/*
 * Turns grid cells into text and text into lines of fields. The two writers read the model and
 * leave it unchanged; the two splitters share Lines, know nothing of the model and leave storing
 * the fields to their caller.
 */
#include "controls/grid/GridText.h"

namespace qx::grid {

namespace {

bool IsPasteSeparator(QChar c)
{
    return c == u'\t' || c == u',' || c == u'\n';
}

// The lines of a text: each ends at "\n"; the rest after the last "\n" is a
// line only when it is not empty.
QStringList Lines(const QString& text)
{
    QStringList lines = text.split(u'\n');
    // One empty entry at most is dropped: "a\n\n" splits into "a", "", "" and keeps "a" and "".
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast(); // a text ending with "\n" (or an empty text)
    return lines;
}

} // namespace

QString CopyText(const GridModel& model, const GridCellBlock& block)
{
    QString text;
    if (!model.IsValid(block))
        return text;
    for (int row = block.minRow; row <= block.maxRow; ++row) {
        for (int column = block.minColumn; column <= block.maxColumn; ++column) {
            const GridCell* cell = model.GetCell(row, column);
            if (cell && (cell->state & GCS_SELECTED))
                text += cell->text.isEmpty() ? QStringLiteral(" ") : cell->text;
            // Written for unselected cells too, so texts keep their column: with only the middle
            // of three cells selected, holding B, the row is "\tB\t".
            if (column < block.maxColumn)
                text += u'\t';
        }
        if (row < block.maxRow)
            text += u'\n';
    }
    return text;
}

std::vector<QStringList> SplitPasteText(const QString& text)
{
    std::vector<QStringList> result;
    for (QString line : Lines(text)) {
        if (line.isEmpty())
            line = QStringLiteral(" "); // still addresses its first cell
        QStringList fields;
        qsizetype start = -1;
        // Runs one step past the last character so that the end of the line closes an open field.
        // For "a,,b" the field from 0 closes at 1, the second comma finds no open field, and b
        // closes at 4, giving "a" and "b".
        for (qsizetype i = 0; i <= line.size(); ++i) {
            const bool separator = i == line.size() || IsPasteSeparator(line.at(i));
            if (!separator && start < 0) {
                start = i;
            } else if (separator && start >= 0) {
                fields << line.mid(start, i - start).trimmed();
                start = -1;
            }
        }
        result.push_back(fields);
    }
    return result;
}

QString FileText(const GridModel& model)
{
    QString text;
    for (int row = 0; row < model.GetRowCount(); ++row) {
        for (int column = 0; column < model.GetColumnCount(); ++column) {
            if (column > 0)
                text += u',';
            text += model.GetItemText(row, column);
        }
        text += u'\n';
    }
    return text;
}

std::vector<QStringList> SplitFileText(const QString& text)
{
    std::vector<QStringList> result;
    for (QString line : Lines(text)) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        // Unlike pasted text, empty fields stay, so "a,,b" gives three fields and an empty line
        // gives one.
        result.push_back(line.split(u','));
    }
    return result;
}

} // namespace qx::grid
