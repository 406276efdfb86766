#pragma once
// The grid's small records: cell positions and blocks, one cell, the item
// record through which callers set or read several fields of a cell, the
// state and mask bits, and the notification records the grid sends its owner.
// Widget-free: the cell store, the texts and the geometry are built on these
// alone.
#include "platform/Display.h"
#include "platform/Messages.h"

#include <QString>
#include <algorithm>
#include <ostream>

// A colour member or cell colour that defers to the grid's own colour.
constexpr COLORREF CLR_DEFAULT = 0xFF000000;

// Cell state bits. There is no bit 0x10.
constexpr UINT GCS_FOCUSED = 0x01;     // the focus cell (editable grids)
constexpr UINT GCS_SELECTED = 0x02;
constexpr UINT GCS_DROPHILITED = 0x04; // under a drag over the grid
constexpr UINT GCS_READONLY = 0x08;    // refuses editing, cutting, pasting and Delete
constexpr UINT GCS_MODIFIED = 0x20;    // text changed by the user

// Which fields of a GridItemInfo are used.
constexpr UINT GCIF_TEXT = 0x01;
constexpr UINT GCIF_IMAGE = 0x02;
constexpr UINT GCIF_PARAM = 0x04;
constexpr UINT GCIF_STATE = 0x08;
constexpr UINT GCIF_BKCLR = 0x10;
constexpr UINT GCIF_FGCLR = 0x20;
constexpr UINT GCIF_FORMAT = 0x40;
constexpr UINT GCIF_FONT = 0x80;

// Directions of GridCtrl::FindNextCell, combined with the state bits sought.
constexpr UINT GCNI_ALL = 0x0000;     // the whole grid, row by row after the start
constexpr UINT GCNI_ABOVE = 0x0100;
constexpr UINT GCNI_BELOW = 0x0200;
constexpr UINT GCNI_TOLEFT = 0x0400;
constexpr UINT GCNI_TORIGHT = 0x0800;
constexpr UINT GCNI_DIRECTIONMASK = 0x0F00;

// Answers of the drop members.
constexpr DWORD DROPEFFECT_NONE = 0;
constexpr DWORD DROPEFFECT_COPY = 1;
constexpr DWORD DROPEFFECT_MOVE = 2;

// A cell position; (-1, -1) is no cell.
struct GridCellPos {
    int row = -1;
    int column = -1;

    constexpr GridCellPos() = default;
    constexpr GridCellPos(int r, int c) : row(r), column(c) {}
    constexpr bool operator==(const GridCellPos&) const = default;

    friend std::ostream& operator<<(std::ostream& os, const GridCellPos& p)
    {
        return os << "(" << p.row << ", " << p.column << ")";
    }
};

// A rectangle of cells, both corners included.
struct GridCellBlock {
    int minRow = -1;
    int minColumn = -1;
    int maxRow = -1;
    int maxColumn = -1;

    constexpr GridCellBlock() = default;
    constexpr GridCellBlock(int r0, int c0, int r1, int c1) : minRow(r0), minColumn(c0), maxRow(r1), maxColumn(c1) {}
    constexpr bool operator==(const GridCellBlock&) const = default;

    // Inside a grid of that many rows and columns, corners in order.
    constexpr bool IsValid(int rowCount, int columnCount) const
    {
        return minRow >= 0 && minColumn >= 0 && maxRow >= 0 && maxColumn >= 0 && maxRow < rowCount &&
               maxColumn < columnCount && minRow <= maxRow && minColumn <= maxColumn;
    }
    constexpr long long Count() const
    {
        return (long long)(maxRow - minRow + 1) * (maxColumn - minColumn + 1);
    }
    constexpr GridCellPos TopLeft() const { return {minRow, minColumn}; }
    constexpr bool Contains(int row, int column) const
    {
        return row >= minRow && row <= maxRow && column >= minColumn && column <= maxColumn;
    }
    constexpr GridCellBlock Intersect(const GridCellBlock& other) const
    {
        return {std::max(minRow, other.minRow), std::max(minColumn, other.minColumn),
                std::min(maxRow, other.maxRow), std::min(maxColumn, other.maxColumn)};
    }

    friend std::ostream& operator<<(std::ostream& os, const GridCellBlock& b)
    {
        return os << "(" << b.minRow << ", " << b.minColumn << ", " << b.maxRow << ", " << b.maxColumn << ")";
    }
};

// One cell. A fresh cell has no state, format 0, no text, no image, the
// grid's colours and data 0; the grid gives it a format and a font.
struct GridCell {
    UINT state = 0;
    UINT format = 0;         // draw-text format (DT_*)
    QString text;
    int image = -1;          // index into the grid's image list, -1 none
    COLORREF bkColour = CLR_DEFAULT;
    COLORREF fgColour = CLR_DEFAULT;
    qx::LogFont font;
    LPARAM data = 0;
};

// Several fields of one cell at once; only those named in mask are used.
struct GridItemInfo {
    int row = 0;
    int column = 0;
    UINT mask = 0;
    UINT state = 0;
    UINT format = 0;
    QString text;
    int image = -1;
    COLORREF bkColour = CLR_DEFAULT;
    COLORREF fgColour = CLR_DEFAULT;
    LPARAM data = 0;
    qx::LogFont font;

    GridItemInfo() = default;
    GridItemInfo(int r, int c, UINT m, UINT s = 0, UINT f = 0, const QString& t = {})
        : row(r), column(c), mask(m), state(s), format(f), text(t)
    {
    }
};

// WM_NOTIFY record of the grid's notifications (GRIDN_*, NM_DBLCLK).
struct NMGRIDCELL {
    NMHDR hdr;
    int row = -1;
    int column = -1;
};

// WM_NOTIFY record an in-place editor sends the grid when it ends (code
// GRIDN_ENDEDIT, mask GCIF_TEXT | GCIF_PARAM): the final text, and as data
// the key that ended the editing (0 when the focus went elsewhere).
struct NMGRIDITEMINFO {
    NMHDR hdr;
    GridItemInfo item;
};
