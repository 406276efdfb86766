/*
 * Paints one centred line of text on a filled field, steady or alternating between two colours.
 * StartBlink sets the blink state and starts the timer, OnTimer flips the phase on each tick, and
 * PaintTextColor picks the colour from both when paintEvent runs.
 */
#include "controls/LinkStatusLabel.h"

#include "controls/UiThread.h"
#include "platform/Display.h"

#include <QPainter>

using namespace qx;

LinkStatusLabel::LinkStatusLabel(QWidget* parent, int id, const QRect& rect)
    : ButtonBase(parent, id, rect, false, HoverNotice::EveryMove),
      m_stockFont(MakeFont(SystemFontDescription()))
{
    // A virtual call made in a constructor runs this class's own Attach, even when the object is
    // of a derived class.
    Attach(BS_PUSHBUTTON);
}

LinkStatusLabel::~LinkStatusLabel() = default;

void LinkStatusLabel::Attach(UINT style)
{
    QX_UI_THREAD_ONLY();
    ButtonBase::Attach(style);
    m_nKind = button::KindFromStyle(style);
    update();
}

void LinkStatusLabel::SetText(const QString& text)
{
    QX_UI_THREAD_ONLY();
    setText(text);
    update();
}

void LinkStatusLabel::StartBlink()
{
    QX_UI_THREAD_ONLY();
    m_bBlink = TRUE;
    m_bSecondPhase = false;
    SetTimer(kBlinkTimer, kBlinkTimerMs);
    update(); // the first phase shows even when the last tick left the second
}

void LinkStatusLabel::StopBlink()
{
    QX_UI_THREAD_ONLY();
    m_bBlink = FALSE;
    m_bSecondPhase = false;
    KillTimer(kBlinkTimer);
    repaint();
}

void LinkStatusLabel::SetFont(const QFont* font)
{
    QX_UI_THREAD_ONLY();
    // The label keeps its own copy, so the caller's font need not outlive the call.
    m_font = font ? std::optional<QFont>(*font) : std::nullopt;
    update();
}

COLORREF LinkStatusLabel::PaintTextColor() const
{
    if (!m_bBlink)
        return m_crText;
    return m_bSecondPhase ? m_crBlink2 : m_crBlink1;
}

QRect LinkStatusLabel::TextRect() const
{
    // The text is centred in this narrower field, while the fill in paintEvent covers the full
    // width.
    return rect().adjusted(0, 0, -kRightMargin, 0);
}

void LinkStatusLabel::OnTimer(UINT id)
{
    if (id != kBlinkTimer)
        return;
    m_bSecondPhase = !m_bSecondPhase;
    // Draws before returning, where update would only queue the new phase.
    repaint();
}

void LinkStatusLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), ToQColor(m_crFill));
    painter.setFont(m_font ? *m_font : m_stockFont);
    painter.setPen(ToQColor(PaintTextColor()));
    DrawText(painter, TextRect(), text(), DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}
