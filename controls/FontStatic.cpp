/*
 * Keeps a label's text, colour, height and alignment, and draws them afresh on each paint. Setters
 * store state and most then request a repaint; paintEvent asks TextFormat and PaintTextColor for
 * the current layout and colour. What is drawn is the window text, so new text has to go through
 * SetText or SetWindowText. While blinking, a timer flips a phase that overrides the stored
 * colour.
 */
#include "controls/FontStatic.h"

#include "controls/Control.h"
#include "controls/TextFormat.h"
#include "controls/UiThread.h"
#include "platform/Display.h"
#include "platform/Text.h"

#include <QPainter>

using namespace qx;

// The background starts as the button face but is not filled until SetBkColor is called.
FontStatic::FontStatic(QWidget* parent, int id, const QRect& rect, UINT style)
    : StaticCtrl(parent, id, rect, style | SS_NOTIFY),
      m_crBk(GetSysColor(COLOR_BTNFACE)),
      m_nAttachStyle(style)
{
}

void FontStatic::SetFontStyle(const QString& face, int height, COLORREF colour, UINT flags)
{
    QX_UI_THREAD_ONLY();
    m_strText = face;
    m_nFontHeight = height;
    if (colour == m_crText)
        return;
    m_crText = colour;
    if (flags & kRegular) m_bBold = 0;
    if (flags & kItalic) m_bItalic = 1;
    if (flags & kUnderline) m_bUnderline = 1;
    if (flags & kStrikeOut) m_bStrikeOut = 1;
    if (flags & kFifth) m_bFifth = 1;
    // One alignment survives, centre before right before left: flags 0xA0 (centre and right) give
    // centre. With no alignment flag all three stay off, which TextFormat also draws centred.
    m_bAlignCentre = m_bAlignLeft = m_bAlignRight = FALSE;
    if (flags & kAlignCentre)
        m_bAlignCentre = TRUE;
    else if (flags & kAlignRight)
        m_bAlignRight = TRUE;
    else if (flags & kAlignLeft)
        m_bAlignLeft = TRUE;
    InvalidateParentArea();
}

void FontStatic::SetBkColor(COLORREF colour)
{
    QX_UI_THREAD_ONLY();
    m_crBk = colour;
    // Nothing in the class clears this again, so from here on every paint fills the whole label
    // first.
    m_bBkFill = 1;
    repaint();
}

void FontStatic::SetTextColor(COLORREF colour)
{
    QX_UI_THREAD_ONLY();
    m_crText = colour;
    repaint();
    InvalidateParentArea();
}

void FontStatic::SetText(const QString& text)
{
    QX_UI_THREAD_ONLY();
    m_strText = text;
    SetWindowText(text);
    InvalidateParentArea();
}

void FontStatic::SetAlignLeft(BOOL on)
{
    QX_UI_THREAD_ONLY();
    m_bAlignLeft = on;
}

void FontStatic::SetAlignRight(BOOL on)
{
    QX_UI_THREAD_ONLY();
    m_bAlignRight = on;
}

void FontStatic::SetFontSize(int height)
{
    QX_UI_THREAD_ONLY();
    m_nFontHeight = height;
    InvalidateParentArea();
}

void FontStatic::InvalidateParentArea()
{
    QX_UI_THREAD_ONLY();
    // The qx:: prefix is required, because this method's own name hides the free function.
    qx::InvalidateParentArea(*this);
}

void FontStatic::SetNumberFormat(int minimum, int maximum, int offset, const QString& unit)
{
    QX_UI_THREAD_ONLY();
    m_nNumMin = minimum;
    m_nNumMax = maximum;
    m_nNumOffset = offset;
    m_strUnit = unit;
}

void FontStatic::SetNumber(int value)
{
    QX_UI_THREAD_ONLY();
    // With offset 10 and unit "mm", the value 25 shows as "15mm"; a value below the offset shows
    // negative.
    SetText(Format("%d", value - m_nNumOffset) + m_strUnit);
}

void FontStatic::StartBlink()
{
    QX_UI_THREAD_ONLY();
    m_bBlink = TRUE;
    SetTimer(kBlinkTimer, kBlinkTimerMs);
}

void FontStatic::StopBlink()
{
    QX_UI_THREAD_ONLY();
    KillTimer(kBlinkTimer);
    m_bBlink = FALSE;
    // Resetting the phase makes the next StartBlink begin with the light colour, turning red at
    // the first tick.
    m_nBlinkPhase = 0;
    update();
}

void FontStatic::OnTimer(UINT id)
{
    if (id != kBlinkTimer)
        return;
    m_nBlinkPhase = !m_nBlinkPhase;
    update();
}

UINT FontStatic::TextFormat() const
{
    if (m_bMultiLine)
        return DT_WORDBREAK | DT_VCENTER;
    const UINT line = DT_SINGLELINE | DT_VCENTER | DT_NOCLIP;
    // Left wins over right when both are set, and centre is what remains when neither is.
    return m_bAlignLeft ? line | DT_LEFT : m_bAlignRight ? line | DT_RIGHT : line | DT_CENTER;
}

COLORREF FontStatic::PaintTextColor() const
{
    if (m_bBlink)
        return m_nBlinkPhase ? RGB(255, 0, 0) : RGB(0xFA, 0xFA, 0xFA);
    return m_crText;
}

void FontStatic::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (m_bBkFill)
        p.fillRect(rect(), ToQColor(m_crBk));
    // The stored face and style bytes play no part in painting.
    p.setFont(MakeFont(QStringLiteral("Arial"), m_nFontHeight, FW_NORMAL));
    p.setPen(ToQColor(PaintTextColor()));
    DrawText(p, rect(), GetWindowText(), TextFormat());
}
