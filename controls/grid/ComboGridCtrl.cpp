/*
 * Keeps a list of allowed texts per column number and tests new texts against it before the base
 * grid stores them. SetItemText, SetItemValidated and, through SetItemText, SetItemOption all rest
 * on Accepts; the inherited SetItem is not tested. The same lists decide which editor a cell gets.
 */
#include "controls/grid/ComboGridCtrl.h"

#include "controls/UiThread.h"

ComboGridCtrl::ComboGridCtrl() : GridCtrl(0, 0, 0, 0)
{
}

ComboGridCtrl::~ComboGridCtrl()
{
    m_columnOptions.clear();
}

// The pointer leads into m_columnOptions, so a later SetColumnOptions may move or change what it
// points to; use it at once.
const QStringList* ComboGridCtrl::GetColumnOptions(int column) const
{
    for (const auto& [at, options] : m_columnOptions)
        if (at == column)
            return &options;
    return nullptr;
}

bool ComboGridCtrl::Accepts(int row, int column, const QString& text) const
{
    const QStringList* options = GetColumnOptions(column);
    if (!options || row < GetFixedRowCount())
        return true;
    // An empty text is refused too unless it is an option, and an empty list refuses every text.
    return options->contains(text, Qt::CaseSensitive);
}

BOOL ComboGridCtrl::SetItemText(int row, int column, const QString& text)
{
    QX_UI_THREAD_ONLY(FALSE);
    if (!Accepts(row, column, text))
        return FALSE;
    return GridCtrl::SetItemText(row, column, text);
}

BOOL ComboGridCtrl::SetItemValidated(const GridItemInfo* item)
{
    QX_UI_THREAD_ONLY(FALSE);
    if (!item || !GetCell(item->row, item->column))
        return FALSE;
    // The text counts only when the mask has GCIF_TEXT; a record that changes other fields passes
    // untested.
    if ((item->mask & GCIF_TEXT) && !Accepts(item->row, item->column, item->text))
        return FALSE;
    return GridCtrl::SetItem(item);
}

BOOL ComboGridCtrl::SetColumnOptions(int column, const QStringList& options)
{
    QX_UI_THREAD_ONLY(FALSE);
    if (column < GetFixedColumnCount())
        return FALSE;
    // A column has one list: setting it again replaces the old one.
    for (auto& [at, list] : m_columnOptions) {
        if (at == column) {
            list = options;
            return TRUE;
        }
    }
    m_columnOptions.emplace_back(column, options);
    return TRUE;
}

BOOL ComboGridCtrl::SetItemOption(int row, int column, int index)
{
    const QStringList* options = GetColumnOptions(column);
    if (!options || index < 0 || index >= options->size())
        return FALSE;
    return SetItemText(row, column, options->at(index));
}

void ComboGridCtrl::CreateCellEditor(const CRect& rect, DWORD style, UINT id, int row, int column,
                                      const QString& text, UINT key, BOOL typed)
{
    if (const QStringList* options = GetColumnOptions(column)) {
        // The editor owns itself, like the text editor.
        new InPlaceList(this, rect, m_nListStyle, id, row, column, *options, text, key, typed);
        return;
    }
    GridCtrl::CreateCellEditor(rect, style, id, row, column, text, key, typed);
}
