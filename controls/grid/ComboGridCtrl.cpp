#include "controls/grid/ComboGridCtrl.h"

#include "controls/UiThread.h"

CComboGridCtrl::CComboGridCtrl() : CGridCtrl(0, 0, 0, 0)
{
}

CComboGridCtrl::~CComboGridCtrl()
{
    m_columnOptions.clear();
}

const QStringList* CComboGridCtrl::GetColumnOptions(int column) const
{
    for (const auto& [at, options] : m_columnOptions)
        if (at == column)
            return &options;
    return nullptr;
}

bool CComboGridCtrl::Accepts(int row, int column, const QString& text) const
{
    const QStringList* options = GetColumnOptions(column);
    if (!options || row < GetFixedRowCount())
        return true;
    return options->contains(text, Qt::CaseSensitive);
}

BOOL CComboGridCtrl::SetItemText(int row, int column, const QString& text)
{
    QX_UI_THREAD_ONLY(FALSE);
    if (!Accepts(row, column, text))
        return FALSE;
    return CGridCtrl::SetItemText(row, column, text);
}

BOOL CComboGridCtrl::SetItemValidated(const CGridItemInfo* item)
{
    QX_UI_THREAD_ONLY(FALSE);
    if (!item || !GetCell(item->row, item->column))
        return FALSE;
    if ((item->mask & GCIF_TEXT) && !Accepts(item->row, item->column, item->text))
        return FALSE;
    return CGridCtrl::SetItem(item);
}

BOOL CComboGridCtrl::SetColumnOptions(int column, const QStringList& options)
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

BOOL CComboGridCtrl::SetItemOption(int row, int column, int index)
{
    const QStringList* options = GetColumnOptions(column);
    if (!options || index < 0 || index >= options->size())
        return FALSE;
    return SetItemText(row, column, options->at(index));
}

void CComboGridCtrl::CreateCellEditor(const CRect& rect, DWORD style, UINT id, int row, int column,
                                      const QString& text, UINT key, BOOL typed)
{
    if (const QStringList* options = GetColumnOptions(column)) {
        // The editor owns itself, like the text editor.
        new CInPlaceList(this, rect, m_nListStyle, id, row, column, *options, text, key, typed);
        return;
    }
    CGridCtrl::CreateCellEditor(rect, style, id, row, column, text, key, typed);
}
