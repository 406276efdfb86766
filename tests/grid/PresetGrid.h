#pragma once
// The machine-preset dialog's set-up of its grid, shared by the grid tests
// and the grid benchmark.
#include "controls/grid/GridCtrl.h"
#include "model/SharedGlobals.h"
#include "res/SharedLooks.h"

namespace gridtest {

constexpr UINT kPresetFormat = 0x8025; // centred, vertically centred, single line, end ellipsis
constexpr int kPresetGridId = 2724;

// The machine-preset dialog's set-up of its grid.
inline void SetUpPresetGrid(GridCtrl& grid)
{
    grid.SetRowCount(7);
    grid.SetFixedRowCount(1);
    grid.SetColumnCount(2);
    grid.SetFixedColumnCount(1);
    grid.SetColumnWidth(1, 262);
    grid.SetRowResize(FALSE);
    grid.SetListMode(TRUE);
    grid.SetSingleRowSelection(TRUE);
    grid.SetEditable(FALSE);
    for (int row = 0; row < grid.GetRowCount(); ++row) {
        for (int column = 0; column < grid.GetColumnCount(); ++column) {
            GridItemInfo item(row, column, GCIF_TEXT | GCIF_FORMAT, 0, kPresetFormat);
            if (row == 0)
                item.text = column == 0 ? QStringLiteral("No.") : QStringLiteral("Name");
            grid.SetItem(&item);
        }
    }
    grid.SetSelectedRange(1, 0, 1, 1, FALSE);
    grid.EnsureVisible(1, 0);
    grid.SetGridLineColor(0xFF9933);
    grid.OnSetFont(g_fontArial16.GetLogFont());
    const QString names[] = {QStringLiteral("Rock"), QString(), QStringLiteral("Jazz"),
                             QStringLiteral("Pop"), QStringLiteral("Live"), QStringLiteral("Club")};
    for (int row = 1; row <= 6; ++row) {
        grid.SetItemText(row, 0, QString::number(row));
        grid.SetItemText(row, 1, names[row - 1]);
    }
    grid.SetFocusCellRC(1, 1);
}

} // namespace gridtest
