#pragma once
// The user's hand on the machine-preset dialog: where its grid's cells are,
// a click or double click on one, and a name dialog the test answers.
#include "app/MachinePresetDlg.h"
#include "controls/ControlsTestUtil.h"

#include <QString>
#include <deque>
#include <utility>
#include <vector>

namespace qxtest {

// The centre of a cell of the dialog's grid, in the grid's viewport.
inline QPoint CellCentre(MachinePresetDlg& d, int row, int column)
{
    CRect rect;
    d.Grid().GetCellRect(row, column, &rect);
    return QPoint((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
}

inline void ClickCell(MachinePresetDlg& d, int row, int column)
{
    Press(d.Grid().viewport(), CellCentre(d, row, column));
    Release(d.Grid().viewport(), CellCentre(d, row, column));
}

inline void DoubleClickCell(MachinePresetDlg& d, int row, int column)
{
    DoubleClick(d.Grid().viewport(), CellCentre(d, row, column));
}

// The name dialog answered with the names in turn (cancelled once they run
// out); the preset numbers it was asked for are kept in `prompted` when given.
inline MachinePresetDlg::NamePrompt ScriptedNames(std::deque<QString>& names, std::vector<int>* prompted = nullptr)
{
    return [&names, prompted](int preset) {
        if (prompted)
            prompted->push_back(preset);
        if (names.empty())
            return std::pair<bool, QString>(false, QString());
        const QString name = names.front();
        names.pop_front();
        return std::pair<bool, QString>(true, name);
    };
}

} // namespace qxtest
