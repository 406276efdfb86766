#pragma once
// The owner-drawn report list of the Advanced dialog (its table of the eight
// outputs) and its header.
//
// ListCtrlCl draws every cell itself: the selected row on the system
// highlight, other cells on the list's background, then a column background,
// then a cell background where one is set; text in the default colour, a
// column text colour or a cell text colour, in the language's list font.
// Setting a colour for a column or cell that has one replaces it. At most one
// cell has a background of its own through SetHighlightCell. Arrows, Home,
// End, Page Down and Delete do nothing in the list; Page Up moves the
// selection. Columns cannot be resized.
//
// HeaderCtrlCl paints each column title on a vertical ramp: the first pixel
// row in the ramp colour, each next one darker by the step; the area right of
// the last column (all of it when there are no columns) gets the same ramp.
// Titles and their alignment come in the order the columns were inserted.
//
// Colours are COLORREF (0x00BBGGRR). User-interface thread only.
#include "controls/ReportList.h"

#include <QFont>
#include <QHeaderView>
#include <QString>
#include <QStringList>
#include <vector>

namespace qx {
// The text font of the list controls: the shared list font of the current
// language (宋体 12 in Chinese, Arial 14 in English), made from the same
// description when start-up has not created the shared fonts.
QFont ListTextFont();
} // namespace qx

class HeaderCtrlCl : public QHeaderView {
public:
    explicit HeaderCtrlCl(QWidget* parent = nullptr);
    ~HeaderCtrlCl() override;

    // Title and format character ('0' left, '1' centre, '2' right) of the
    // next column inserted.
    void AppendTitle(const QString& title, QChar format);
    void ClearTitles() { m_strTitles.clear(); }
    const QStringList& GetTitles() const { return m_strTitles; }
    const QString& GetFormat() const { return m_strFormat; }

    void SetBkColor(int red, int green, int blue, int gradient);
    void SetHeightScale(float scale);
    float GetHeightScale() const { return m_fHeightScale; }
    void SetFontSize(int height, int width); // kept; titles use the list font
    int GetFontHeight() const { return m_nFontHeight; }
    int GetFontWidth() const { return m_nFontWidth; }
    void SetTextColor(COLORREF colour);
    // The ramp colour of a pixel row.
    COLORREF RampColor(int row) const;

    // The width a column needs to show this title whole.
    static int TitleWidth(const QString& title);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

private:
    void PaintRamp(QPainter& p, int left, int right, int top, int bottom) const;

    QStringList m_strTitles;
    QString m_strFormat;
    int m_nBkRed = 180;
    int m_nBkGreen = 179;
    int m_nBkBlue = 179;
    int m_nGradient = 3;
    float m_fHeightScale = 1.0f;
    int m_nFontHeight = 15;
    int m_nFontWidth = 0;
    COLORREF m_crText = 0;
};

class ListCtrlCl : public qx::ReportList {
public:
    explicit ListCtrlCl(QWidget* parent = nullptr, int id = 0, const QRect& rect = {});
    ~ListCtrlCl() override;

    HeaderCtrlCl* GetHeaderCtrl() const { return m_Header; }

    // Row height in pixels (0 keeps the default).
    void SetRowHeight(int height);
    int GetRowHeight() const { return m_nRowHeight; }
    BOOL SetTextColor(COLORREF colour);
    COLORREF GetTextColor() const { return m_crText; }
    // Appends the heading and a format character ('0' for LVCFMT_LEFT, '1'
    // for LVCFMT_CENTER and anything else, '2' for LVCFMT_RIGHT) to the header
    // in call order, then inserts the column.
    int InsertColumn(int column, const QString& heading, int format = LVCFMT_LEFT, int width = -1,
                     int subItem = -1) override;
    // The one cell with a background of its own (drawn only while its column exists).
    void SetHighlightCell(int column, int row, COLORREF colour);

    // Members no screen uses.
    void SetColumnBkColor(int column, COLORREF colour);
    void SetRowBkColor(int row, COLORREF colour); // one cell entry per column
    void SetColumnTextColor(int column, COLORREF colour);
    void SetCellTextColor(int column, int row, COLORREF colour); // the only cell text colour
    void SetRowTextColor(int row, COLORREF colour);
    void SetHeaderBkColor(int red, int green, int blue, int gradient);
    void SetHeaderHeightScale(float scale);
    void SetHeaderFontSize(int height, int width);
    void SetHeaderTextColor(COLORREF colour);
    void SetFontSize(int height, int width); // kept; cells use the list font
    int GetFontHeight() const { return m_nFontHeight; }
    int GetFontWidth() const { return m_nFontWidth; }
    void ClearHeaderTitles();

    // What a cell is drawn with.
    COLORREF CellBkColor(int row, int column, bool selected) const;
    COLORREF CellTextColor(int row, int column) const;
    std::size_t CellBkEntryCount() const { return m_cellBkColors.size(); }

protected:
    void DrawCell(QPainter& p, const QRect& rect, int row, int column, bool selected) const override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct ColorEntry {
        int row = 0;
        int column = 0;
        COLORREF colour = 0;
    };
    static void SetEntry(std::vector<ColorEntry>& list, int row, int column, COLORREF colour);
    static const ColorEntry* Find(const std::vector<ColorEntry>& list, int row, int column);

    HeaderCtrlCl* m_Header;
    int m_nRowHeight = 0;
    std::vector<ColorEntry> m_colBkColors;   // row not used
    std::vector<ColorEntry> m_cellBkColors;
    std::vector<ColorEntry> m_colTextColors; // row not used
    std::vector<ColorEntry> m_cellTextColors;
    COLORREF m_crText = 0;
    int m_nFontHeight = 12;
    int m_nFontWidth = 0;
};
