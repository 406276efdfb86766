#pragma once
// A grid whose columns can hold lists of allowed texts (options): a column
// with options takes only those texts (exactly, case-sensitive) and edits
// its cells with a drop-down list; its fixed rows and the other columns take
// any text. The machine-preset dialog's grid is one (with no options set).
#include "controls/grid/GridCtrl.h"
#include "controls/grid/InPlaceList.h"

#include <QStringList>
#include <vector>

class ComboGridCtrl : public GridCtrl {
public:
    ComboGridCtrl();
    ~ComboGridCtrl() override;

    // FALSE, keeping the text, for a text that is not one of the column's options.
    BOOL SetItemText(int row, int column, const QString& text) override;
    // SetItem with the text tested as SetItemText tests it; a refused text
    // refuses the whole record.
    virtual BOOL SetItemValidated(const GridItemInfo* item);

    // FALSE for a fixed column; otherwise the column's options become these.
    BOOL SetColumnOptions(int column, const QStringList& options);
    // The column's option with that index through SetItemText.
    BOOL SetItemOption(int row, int column, int index);
    // CBS_DROPDOWN (typing allowed, the default) or CBS_DROPDOWNLIST.
    void SetListStyle(DWORD style) { m_nListStyle = style; }
    DWORD GetListStyle() const { return m_nListStyle; }
    // Null for a column without options.
    const QStringList* GetColumnOptions(int column) const;

    void CreateCellEditor(const CRect& rect, DWORD style, UINT id, int row, int column, const QString& text,
                          UINT key, BOOL typed) override;

private:
    bool Accepts(int row, int column, const QString& text) const;

    std::vector<std::pair<int, QStringList>> m_columnOptions;
    DWORD m_nListStyle = CBS_DROPDOWN;
};
