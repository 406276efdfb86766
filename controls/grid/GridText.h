#pragma once
// The grid's text exchange, apart from any window: the clipboard text of a
// selection, the splitting of pasted text into cells, and the comma-separated
// lines of its text files.
#include "controls/grid/GridModel.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace qx::grid {

// The block as clipboard text: row by row, a "\t" between columns and a "\n"
// between rows (no "\r", no closing zero). A selected cell gives its text, or
// " " when that is empty; a cell of the block that is not selected (or is
// missing) gives nothing. Empty for a block not inside the grid.
QString CopyText(const GridModel& model, const GridCellBlock& block);

// Pasted text as lines of fields: lines end at "\n" (a final "\n" adds no
// line); an empty line ended by "\n" is one field " "; fields are split at
// any run of "\t", "," and "\n", are never empty and are trimmed of white
// space at both ends (a "\r" included). So " " becomes "", which empties the
// line's first cell.
std::vector<QStringList> SplitPasteText(const QString& text);

// The grid's texts as a text file: one line per row, each ended by "\n", the
// fields joined by "," as they stand.
QString FileText(const GridModel& model);

// A text file's lines (ended by "\n" or "\r\n"; a final line ending adds no
// line) split into fields at every ",".
std::vector<QStringList> SplitFileText(const QString& text);

} // namespace qx::grid
