/*
 * Shows a report list with a self-painted header and separate colours for columns, rows and cells.
 * The header keeps its own titles and one format character per column, which DrawCell reads too,
 * so that cells line up with their titles. Colours live in small lists keyed by row and column;
 * the setters edit them and ask for a repaint, and CellBkColor and CellTextColor settle which
 * entry wins when a cell is drawn. Header and cells share the font from ListTextFont.
 */
#include "controls/ListCtrlCl.h"

#include "controls/PaintHelpers.h"
#include "controls/TextFormat.h"
#include "controls/UiThread.h"
#include "model/SharedGlobals.h"
#include "platform/Keys.h"
#include "res/SharedLooks.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>
#include <QStyleOptionHeader>
#include <algorithm>

using namespace qx;

namespace {

// Longer text is cut for drawing only; the item keeps all of it.
constexpr int kMaxCellText = 255;

// The format character of a column, '1' (centred) past the recorded ones.
QChar FormatAt(const QString& formats, int column)
{
    return column >= 0 && column < formats.size() ? formats[column] : QLatin1Char('1');
}

// The draw-text alignment of a format character.
UINT AlignmentOf(QChar format)
{
    if (format == QLatin1Char('0'))
        return DT_LEFT;
    if (format == QLatin1Char('2'))
        return DT_RIGHT;
    return DT_CENTER;
}

} // namespace

QFont qx::ListTextFont()
{
    const bool chinese = Chinese();
    const qx::Font& shared = chinese ? g_fontTextCn : g_fontTextEn;
    if (!shared.IsNull())
        return shared.qfont();
    return chinese ? MakeFont(QStringLiteral("宋体"), 12, FW_NORMAL) : MakeFont(QStringLiteral("Arial"), 14, FW_NORMAL);
}

// --- HeaderCtrlCl -----------------------------------------------------------

HeaderCtrlCl::HeaderCtrlCl(QWidget* parent) : QHeaderView(Qt::Horizontal, parent)
{
    setFont(ListTextFont());
    setSectionsClickable(false);
    setHighlightSections(false);
}

HeaderCtrlCl::~HeaderCtrlCl() = default;

void HeaderCtrlCl::AppendTitle(const QString& title, QChar format)
{
    // Both lists grow at the end and paintSection looks them up by logical index, so title and
    // format match their column only when columns are added in index order.
    m_strTitles << title;
    m_strFormat += format;
    viewport()->update();
}

void HeaderCtrlCl::SetBkColor(int red, int green, int blue, int gradient)
{
    m_nBkRed = red;
    m_nBkGreen = green;
    m_nBkBlue = blue;
    m_nGradient = gradient;
    viewport()->update();
}

void HeaderCtrlCl::SetHeightScale(float scale)
{
    m_fHeightScale = scale;
    // The scale enters through sizeHint, so the layout has to be told that the hint changed.
    updateGeometry();
}

void HeaderCtrlCl::SetFontSize(int height, int width)
{
    m_nFontHeight = height;
    m_nFontWidth = width;
}

void HeaderCtrlCl::SetTextColor(COLORREF colour)
{
    m_crText = colour;
    viewport()->update();
}

int HeaderCtrlCl::TitleWidth(const QString& title)
{
    // 3 pixels each side and the section's separator line.
    return QFontMetrics(ListTextFont()).horizontalAdvance(title) + 2 * 3 + 1;
}

QSize HeaderCtrlCl::sizeHint() const
{
    // The height of one line of title, with or without columns: a list
    // without columns still shows its header.
    QStyleOptionHeader option;
    option.initFrom(this);
    option.text = QStringLiteral("Ag");
    option.fontMetrics = fontMetrics();
    const int height = style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), this).height();
    // The fraction is cut off: a height of 21 at a scale of 1.5 gives 31.
    return QSize(QHeaderView::sizeHint().width(), int(float(height) * m_fHeightScale));
}

COLORREF HeaderCtrlCl::RampColor(int row) const
{
    // Each row down is darker by the gradient, and 0 gives a flat colour. The floor at 0 matters
    // because RGB takes bytes: a channel of 100 with a gradient of 3 would be at -20 in row 40.
    const int step = m_nGradient * row;
    return RGB(std::max(0, m_nBkRed - step), std::max(0, m_nBkGreen - step), std::max(0, m_nBkBlue - step));
}

void HeaderCtrlCl::PaintRamp(QPainter& p, int left, int right, int top, int bottom) const
{
    for (int y = top; y < bottom; ++y)
        FillSolidRect(p, CRect(left, y, right, y + 1), RampColor(y - top));
}

void HeaderCtrlCl::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    QPainter& p = *painter;
    // Starts one pixel in, so the button face that paintEvent laid down shows through as the
    // separator line. The right edge is left + width because QRect::right() lies one pixel short
    // of it.
    PaintRamp(p, rect.left() + 1, rect.left() + rect.width(), rect.top(), rect.top() + rect.height());
    const QChar format = FormatAt(m_strFormat, logicalIndex);
    QRect text = rect;
    if (format == QLatin1Char('0'))
        text.setLeft(text.left() + 3);
    else if (format == QLatin1Char('2'))
        text.setRight(text.right() - 3);
    p.setFont(ListTextFont());
    // The alignment flags only place the text horizontally, so it is moved down by half the spare
    // height: 8 pixels for a 14-pixel font in a 30-pixel header.
    text.translate(0, (rect.height() - QFontMetrics(p.font()).height()) / 2);
    p.setPen(ToQColor(m_crText));
    // A column without a stored title yields an empty string and shows just the ramp.
    qx::DrawText(p, text, m_strTitles.value(logicalIndex), AlignmentOf(format));
}

void HeaderCtrlCl::paintEvent(QPaintEvent*)
{
    QPainter p(viewport());
    FillSolidRect(p, FromQRect(viewport()->rect()), GetSysColor(COLOR_BTNFACE));
    const int bottom = viewport()->height();
    // -1 stands for no visible column, and the closing ramp then starts at 0. Otherwise it starts
    // one pixel past the last column, which leaves a separator there too.
    int lastRight = -1;
    for (int visual = 0; visual < count(); ++visual) {
        // Sections are walked in the order shown, but sizes, titles and formats go by the logical
        // index.
        const int logical = logicalIndex(visual);
        if (isSectionHidden(logical))
            continue;
        const QRect section(sectionViewportPosition(logical), 0, sectionSize(logical), bottom);
        paintSection(&p, section, logical);
        lastRight = std::max(lastRight, section.left() + section.width());
    }
    // Right of the last column, or the whole width without columns.
    PaintRamp(p, lastRight < 0 ? 0 : lastRight + 1, viewport()->width(), 0, bottom);
}

// --- ListCtrlCl -------------------------------------------------------------

ListCtrlCl::ListCtrlCl(QWidget* parent, int id, const QRect& rect)
    : ReportList(parent, id, rect), m_Header(new HeaderCtrlCl(this))
{
    UseHeader(m_Header);
    // Without this the style's minimum section size would hold back small heights given to
    // SetRowHeight.
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
}

ListCtrlCl::~ListCtrlCl() = default;

void ListCtrlCl::SetRowHeight(int height)
{
    QX_UI_THREAD_ONLY();
    // Zero or a negative height is recorded but leaves the rows at their present size.
    m_nRowHeight = height;
    if (height > 0)
        verticalHeader()->setDefaultSectionSize(height);
}

BOOL ListCtrlCl::SetTextColor(COLORREF colour)
{
    QX_UI_THREAD_ONLY(FALSE);
    m_crText = colour;
    viewport()->update();
    return TRUE;
}

int ListCtrlCl::InsertColumn(int column, const QString& heading, int format, int width, int subItem)
{
    QX_UI_THREAD_ONLY(-1);
    // Any format other than exactly left or right is treated as centred.
    const QChar character = format == LVCFMT_LEFT    ? QLatin1Char('0')
                            : format == LVCFMT_RIGHT ? QLatin1Char('2')
                                                     : QLatin1Char('1');
    // Stored before the column is inserted, so the title is there when the new section is first
    // painted.
    m_Header->AppendTitle(heading, character);
    // A column never cuts its title: one narrower than the title in our
    // fonts grows to hold it with the title's margins.
    if (width >= 0 && !heading.isEmpty())
        width = std::max(width, HeaderCtrlCl::TitleWidth(heading));
    // A title 40 pixels wide needs 47 with its margins, so a width of 30 becomes 47 and 60 stays.
    // A negative width is passed on unchanged.
    return ReportList::InsertColumn(column, heading, format, width, subItem);
}

void ListCtrlCl::SetEntry(std::vector<ColorEntry>& list, int row, int column, COLORREF colour)
{
    // Searching before adding keeps one entry per row and column, which Find relies on when it
    // returns the first match.
    for (ColorEntry& entry : list) {
        if (entry.row == row && entry.column == column) {
            entry.colour = colour; // a second colour for a key replaces the first
            return;
        }
    }
    list.push_back({row, column, colour});
}

// The pointer leads into the vector and is good only until that list next changes; null means no
// colour was set for the key.
const ListCtrlCl::ColorEntry* ListCtrlCl::Find(const std::vector<ColorEntry>& list, int row, int column)
{
    const auto found = std::find_if(list.begin(), list.end(),
                                    [&](const ColorEntry& e) { return e.row == row && e.column == column; });
    return found == list.end() ? nullptr : &*found;
}

void ListCtrlCl::SetHighlightCell(int column, int row, COLORREF colour)
{
    QX_UI_THREAD_ONLY();
    // Clears the backgrounds of all cells, including those from SetRowBkColor, so row colours
    // meant to stay must be set after the highlight. Column colours are in another list and
    // remain.
    m_cellBkColors.clear();
    m_cellBkColors.push_back({row, column, colour});
    viewport()->update();
}

void ListCtrlCl::SetColumnBkColor(int column, COLORREF colour)
{
    QX_UI_THREAD_ONLY();
    // Column lists use row 0 in every key; the lookups in CellBkColor and CellTextColor pass the
    // same 0.
    SetEntry(m_colBkColors, 0, column, colour);
    viewport()->update();
}

void ListCtrlCl::SetRowBkColor(int row, COLORREF colour)
{
    QX_UI_THREAD_ONLY();
    // A row colour is stored as one entry per existing column, so a column inserted later does not
    // get it. It also replaces a highlight in that row.
    for (int column = 0; column < columnCount(); ++column)
        SetEntry(m_cellBkColors, row, column, colour);
    viewport()->update();
}

void ListCtrlCl::SetColumnTextColor(int column, COLORREF colour)
{
    QX_UI_THREAD_ONLY();
    SetEntry(m_colTextColors, 0, column, colour);
    viewport()->update();
}

void ListCtrlCl::SetCellTextColor(int column, int row, COLORREF colour)
{
    QX_UI_THREAD_ONLY();
    // As with the highlight, this drops every earlier cell text colour, those of whole rows
    // included.
    m_cellTextColors.clear();
    m_cellTextColors.push_back({row, column, colour});
    viewport()->update();
}

void ListCtrlCl::SetRowTextColor(int row, COLORREF colour)
{
    QX_UI_THREAD_ONLY();
    for (int column = 0; column < columnCount(); ++column)
        SetEntry(m_cellTextColors, row, column, colour);
    viewport()->update();
}

void ListCtrlCl::SetHeaderBkColor(int red, int green, int blue, int gradient)
{
    QX_UI_THREAD_ONLY();
    m_Header->SetBkColor(red, green, blue, gradient);
}

void ListCtrlCl::SetHeaderHeightScale(float scale)
{
    QX_UI_THREAD_ONLY();
    m_Header->SetHeightScale(scale);
    // The list reads the header's height again only when its geometry is worked out, so this
    // follows the new scale.
    updateGeometries();
}

void ListCtrlCl::SetHeaderFontSize(int height, int width)
{
    QX_UI_THREAD_ONLY();
    m_Header->SetFontSize(height, width);
}

void ListCtrlCl::SetHeaderTextColor(COLORREF colour)
{
    QX_UI_THREAD_ONLY();
    m_Header->SetTextColor(colour);
}

void ListCtrlCl::SetFontSize(int height, int width)
{
    QX_UI_THREAD_ONLY();
    m_nFontHeight = height;
    m_nFontWidth = width;
}

void ListCtrlCl::ClearHeaderTitles()
{
    QX_UI_THREAD_ONLY();
    m_Header->ClearTitles();
}

COLORREF ListCtrlCl::CellBkColor(int row, int column, bool selected) const
{
    if (selected)
        return GetSysColor(COLOR_HIGHLIGHT);
    // From weakest to strongest: the list's background, the column's colour, the cell's colour.
    // With column 2 grey and the cell in row 5 red, row 5 shows red there and the other rows grey.
    // Selection overrides them all.
    COLORREF colour = GetBkColor();
    if (const ColorEntry* entry = Find(m_colBkColors, 0, column))
        colour = entry->colour;
    if (const ColorEntry* entry = Find(m_cellBkColors, row, column))
        colour = entry->colour;
    return colour;
}

COLORREF ListCtrlCl::CellTextColor(int row, int column) const
{
    // The same order as for backgrounds, but selection plays no part: a selected row keeps its
    // text colours.
    COLORREF colour = m_crText;
    if (const ColorEntry* entry = Find(m_colTextColors, 0, column))
        colour = entry->colour;
    if (const ColorEntry* entry = Find(m_cellTextColors, row, column))
        colour = entry->colour;
    return colour;
}

void ListCtrlCl::DrawCell(QPainter& p, const QRect& rect, int row, int column, bool selected) const
{
    CRect fill = FromQRect(rect);
    if (column == 0)
        fill.left -= 2;
    FillSolidRect(p, fill, CellBkColor(row, column, selected));

    // Centred by the default GUI font's height, as the framework measures rows.
    QRect text = rect;
    text.translate(0, (rect.height() - QFontMetrics(MakeFont(DefaultGuiFont())).height()) / 2);
    p.setPen(ToQColor(CellTextColor(row, column)));
    p.setFont(ListTextFont());
    qx::DrawText(p, text, GetItemText(row, column).left(kMaxCellText),
                 AlignmentOf(FormatAt(m_Header->GetFormat(), column)));
}

void ListCtrlCl::keyPressEvent(QKeyEvent* event)
{
    // VK_NEXT is Page Down. Page Up is not listed, so it reaches the base class along with all
    // other keys.
    switch (VirtualKeyFromQt(event->key())) {
    case VK_TAB:
    case VK_NEXT:
    case VK_END:
    case VK_HOME:
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
    case VK_DELETE:
        event->accept(); // the highlighted row moves only with a click or Page Up
        return;
    default:
        ReportList::keyPressEvent(event);
    }
}
