#pragma once
// A report list whose cells take their text and background colours from
// records: one for a cell, or one for a whole row (a cell's own record wins
// over its row's). Cells without a record use the system's window-text and
// window colours; the selected row shows on the system highlight. Setting
// colours for a cell or row that has a record replaces it, and deleting a row
// moves the records of the rows below up with their rows. Columns cannot be
// resized.
#include "controls/ReportList.h"

#include <vector>

class ColorListCtrl : public qx::ReportList {
public:
    explicit ColorListCtrl(QWidget* parent = nullptr, int id = 0, const QRect& rect = {});
    ~ColorListCtrl() override;

    void SetCellColors(int row, int column, COLORREF text, COLORREF background);
    void SetRowColors(int row, COLORREF text, COLORREF background);
    void ResetColors();
    BOOL DeleteAllItems() override;
    BOOL DeleteItem(int row) override;

    struct Colors {
        COLORREF text;
        COLORREF background;
        bool operator==(const Colors&) const = default;
    };
    // What a cell is drawn with (selection aside).
    Colors CellColors(int row, int column) const;

protected:
    void DrawCell(QPainter& p, const QRect& rect, int row, int column, bool selected) const override;

private:
    struct Record {
        int row;
        int column; // -1: the whole row
        Colors colors;
    };
    void SetRecord(int row, int column, Colors colors);

    std::vector<Record> m_records;
};
