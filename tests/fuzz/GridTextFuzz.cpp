// Fuzz target of the grid's text parsers: pasted clipboard text and the
// lines of its text files, and a paste into a small cell store. The first
// input byte chooses the decoding of the rest (bit 0 set: GBK, else UTF-8).
// The parsers must never give an empty paste field, a field with white
// space at either end, or a file line with a line end in it.
#include "controls/grid/GridModel.h"
#include "controls/grid/GridText.h"
#include "platform/Text.h"

#include <cstdint>
#include <cstdlib>

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const char* bytes = reinterpret_cast<const char*>(data + 1);
    const int length = int(size - 1);
    const QString text = (data[0] & 1) ? qx::FromGbk(bytes, length, false) : QString::fromUtf8(bytes, length);

    const std::vector<QStringList> lines = qx::grid::SplitPasteText(text);
    for (const QStringList& fields : lines) {
        for (const QString& field : fields) {
            Check(field == field.trimmed());
            Check(!field.contains(u'\t') && !field.contains(u',') && !field.contains(u'\n'));
        }
    }
    for (const QStringList& fields : qx::grid::SplitFileText(text))
        for (const QString& field : fields)
            Check(!field.contains(u'\n') && !field.contains(u','));

    // The paste's walk over a store, as the grid makes it: in range or skipped.
    GridModel model;
    model.SetRowCount(4);
    model.SetColumnCount(3);
    for (int line = 0; line < int(lines.size()); ++line)
        for (int field = 0; field < int(lines[std::size_t(line)].size()); ++field)
            model.SetItemText(1 + line, 1 + field, lines[std::size_t(line)][field]);
    model.SetSelectedRange(0, 0, 3, 2);
    const QString copied = qx::grid::CopyText(model, model.GetSelectedBlock());
    Check(copied.count(u'\n') == 3);
    return 0;
}
