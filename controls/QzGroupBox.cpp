/*
 * Paints a group box: an optional fill, the frame lines, and a caption set in a gap of the top
 * line. Attach turns the style bits and the present size into the frame rectangle, frame kind and
 * alignment, while the setters store single values for the next paint. TopLine and CaptionGap are
 * worked out afresh from those fields on each call, so painting and the caption measurements agree
 * on the layout.
 */
#include "controls/QzGroupBox.h"

#include "controls/Control.h"
#include "controls/QzLogFont.h"
#include "controls/UiThread.h"
#include "platform/Display.h"
#include "platform/GeometryQt.h"

#include "controls/TextFormat.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <algorithm>
#include <QPainter>

using namespace qx;

namespace {

// The caption font: 10-point bold Arial.
QFont DefaultCaptionFont()
{
    return MakeFont(QzLogFont(100, FW_BOLD, false, "Arial").ToPointFont());
}

} // namespace

QzGroupBox::QzGroupBox(QWidget* parent, int id, const QRect& rect)
    : QWidget(parent),
      m_crShadowDisabled(GetSysColor(COLOR_BTNSHADOW)),
      m_crHighlightDisabled(GetSysColor(COLOR_BTNHIGHLIGHT)),
      m_captionFont(DefaultCaptionFont())
{
    // Set in the body because m_crShadow and m_crHighlight are declared before the disabled
    // colours; an initializer would read those before they had a value.
    m_crShadow = m_crShadowDisabled;
    m_crHighlight = m_crHighlightDisabled;
    InitControl(*this, *this, id, rect);
    setFocusPolicy(Qt::NoFocus);
    setAutoFillBackground(false);
    // A group box never takes a click: the controls inside its frame do.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    lower();
    // Comes after InitControl has been given the rectangle, since Attach measures the frame from
    // the box's size.
    Attach(BS_GROUPBOX);
}

QzGroupBox::~QzGroupBox() = default;

void QzGroupBox::Attach(UINT style, UINT exStyle)
{
    QX_UI_THREAD_ONLY();
    // The caption stays the window text (m_strCaption holds both).
    m_nAlign = button::GroupBoxAlignment(style);
    m_rcFrame = button::GroupBoxFrame(CRect(0, 0, width(), height()), exStyle);
    m_nFrameKind = (style & BS_FLAT) ? button::kFrameFlat : button::kFrameEtched;
    m_bNoCaption = (exStyle & button::kNoCaptionExStyle) != 0;
    update();
}

void QzGroupBox::Repaint(BOOL redraw)
{
    // repaint draws before it returns; update waits for the event loop and merges with other
    // requests.
    if (redraw)
        repaint();
    else
        update();
}

void QzGroupBox::SetText(const QString& text, BOOL redraw)
{
    QX_UI_THREAD_ONLY();
    m_strCaption = text;
    Repaint(redraw);
}

void QzGroupBox::SetFrameColors(COLORREF shadow, COLORREF highlight, BOOL redraw)
{
    QX_UI_THREAD_ONLY();
    // 0 stands for the disabled colour, so pure black cannot be chosen for a frame line.
    m_crShadow = shadow ? shadow : m_crShadowDisabled;
    m_crHighlight = highlight ? highlight : m_crHighlightDisabled;
    if (redraw)
        Repaint(redraw);
}

void QzGroupBox::GetFrameColors(COLORREF& shadow, COLORREF& highlight) const
{
    shadow = m_crShadow;
    highlight = m_crHighlight;
}

void QzGroupBox::SetCaptionColor(COLORREF colour, BOOL redraw)
{
    QX_UI_THREAD_ONLY();
    m_crCaption = colour;
    if (redraw)
        Repaint(redraw);
}

void QzGroupBox::SetCaptionFont(const QzLogFont* description)
{
    QX_UI_THREAD_ONLY();
    m_captionFont = MakeFont(description ? description->ToPointFont()
                                         : QzLogFont(80, FW_NORMAL, false, "MS Sans Serif").ToPointFont());
    update();
}

void QzGroupBox::SetCaptionAlignment(UINT alignment)
{
    QX_UI_THREAD_ONLY();
    m_nAlign = button::NormalizeGroupAlignment(alignment);
    update();
}

void QzGroupBox::SetCaptionInset(int pixels)
{
    QX_UI_THREAD_ONLY();
    m_nInset = pixels;
    update();
}

void QzGroupBox::SetCaptionLift(int pixels)
{
    QX_UI_THREAD_ONLY();
    m_nLift = pixels;
    update();
}

// Shrinks the font a pixel at a time, stopping at 6 even if the line is still taller than the
// band. It starts from the present font, so a later call with a larger band does not bring back an
// earlier size. The lift then places the text: with the top line at 8 and bottom 12 it is 4, and
// the caption centres on 6, half the band; with bottom 20 it is 0, and the caption stays centred
// on the line.
void QzGroupBox::FitCaptionAbove(int bottom)
{
    QX_UI_THREAD_ONLY();
    QFont font = m_captionFont;
    int pixels = QFontInfo(font).pixelSize();
    font.setPixelSize(pixels);
    while (pixels > 6 && LineHeight(font) > bottom)
        font.setPixelSize(--pixels);
    m_captionFont = font;
    // The caption centres on y - lift / 2.
    m_nLift = std::max(0, 2 * TopLine() - bottom);
    update();
}

QRect QzGroupBox::CaptionLineRect() const
{
    const int y = TopLine();
    const button::CaptionGap gap = CaptionGap();
    // The same rectangle that paintEvent gives to DrawText, so the two must change together. With
    // a lift of 0 it has no height, and DT_NOCLIP lets the text reach past it.
    const QRect place = ToQRect(CRect(gap.x1, y - m_nLift, gap.x2, y));
    return QFontMetrics(m_captionFont).boundingRect(place, DrawTextFlags(DT_SINGLELINE | DT_VCENTER | DT_NOCLIP),
                                                    m_strCaption);
}

void QzGroupBox::SetFrameKind(UINT kind)
{
    QX_UI_THREAD_ONLY();
    m_nFrameKind = button::NormalizeFrameKind(kind);
    update();
}

void QzGroupBox::SetFill(BOOL on)
{
    QX_UI_THREAD_ONLY();
    m_bFill = on;
    update();
}

int QzGroupBox::TopLine() const
{
    // The system font's cell height, whatever the caption's font.
    return button::GroupBoxTopLine(m_rcFrame.top, SystemFontDescription().height);
}

button::CaptionGap QzGroupBox::CaptionGap() const
{
    // Measured as written: an '&' counts as a character here.
    const int width = QFontMetrics(m_captionFont).horizontalAdvance(m_strCaption);
    return button::GroupBoxCaptionGap(m_rcFrame, width, m_nAlign, m_nInset);
}

void QzGroupBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (m_bFill)
        painter.fillRect(ToQRect(m_rcFrame), ToQColor(kFillColour));
    // Asks whether the box itself was disabled; a disabled parent alone neither changes the
    // colours nor hides the caption.
    const bool enabled = IsOwnEnabled();
    const QColor shadow = ToQColor(enabled ? m_crShadow : m_crShadowDisabled);
    const QColor highlight = ToQColor(enabled ? m_crHighlight : m_crHighlightDisabled);
    const int y = TopLine();
    const button::CaptionGap gap = CaptionGap();
    for (const button::FramePath& path : button::GroupBoxPaths(m_rcFrame, y, gap, m_nLineWidth, m_nFrameKind)) {
        painter.setPen(QPen(path.highlight ? highlight : shadow, m_nLineWidth, Qt::SolidLine, Qt::SquareCap,
                            Qt::MiterJoin));
        QPolygon line;
        for (const CPoint& point : path.points)
            line << ToQPoint(point);
        painter.drawPolyline(line);
    }
    // A disabled box shows its frame without the caption, yet the gap is still measured from the
    // caption's width.
    if (m_strCaption.isEmpty() || m_bNoCaption || !enabled)
        return;
    painter.setFont(m_captionFont);
    painter.setPen(ToQColor(m_crCaption));
    // A rectangle of the lift's height ending on the top line: the text is
    // centred on the line.
    DrawText(painter, ToQRect(CRect(gap.x1, y - m_nLift, gap.x2, y)), m_strCaption,
             DT_SINGLELINE | DT_VCENTER | DT_NOCLIP);
}
