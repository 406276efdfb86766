/*
 * Draws a progress bar filled with a colour gradient, whose position may be moved from other
 * threads. SetPos stores the position in an atomic and posts one PBM_SETPOS message; OnMessage
 * takes it, clears the queued flag and asks for a repaint, and paintEvent then reads the position
 * afresh. The remaining setters change plain members and therefore belong to the user-interface
 * thread. When painting, DrawGradient reports where the fill really ends, and the percentage is
 * split into two colours at that edge.
 */
#include "controls/GradientProgressCtrl.h"

#include "controls/Control.h"
#include "controls/MemDC.h"
#include "controls/UiThread.h"
#include "platform/Display.h"
#include "platform/Text.h"

#include <QPainter>
#include <algorithm>
#include <cstdlib>

using namespace qx;

GradientProgressCtrl::GradientProgressCtrl(QWidget* parent, int id, const QRect& rect)
    : QWidget(parent), m_crBk(GetSysColor(COLOR_BTNFACE))
{
    InitControl(*this, *this, id, rect);
    // paintEvent lays down its own background, so Qt need not fill one first.
    setAutoFillBackground(false);
}

void GradientProgressCtrl::SetRange(int lower, int upper)
{
    QX_UI_THREAD_ONLY();
    m_nLower = lower;
    m_nUpper = upper;
    // A position equal to the lower bound is painted as an empty bar.
    m_nPos = lower;
    update();
}

BOOL GradientProgressCtrl::SetPos(int position)
{
    const int upper = m_nUpper;
    // Only the upper bound is applied here. With a range of 0 to 100, 130 is stored as 100, while
    // -5 is stored as it is and painted as an empty bar.
    m_nPos = std::min(position, upper);
    // One queued repaint at a time, however often the position changes.
    if (m_bRepaintQueued.exchange(true))
        return TRUE;
    // The position travels with the message, but OnMessage ignores it: the repaint reads m_nPos,
    // so positions set while the message waits are shown as well.
    return PostMessage(PBM_SETPOS, WPARAM(m_nPos.load()), 0);
}

LRESULT GradientProgressCtrl::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg != PBM_SETPOS)
        return qx::Wnd::OnMessage(msg, wParam, lParam);
    // Cleared before the repaint is asked for, so a SetPos from now on queues a message of its
    // own.
    m_bRepaintQueued = false;
    update();
    return 0;
}

void GradientProgressCtrl::SetStep(int step)
{
    QX_UI_THREAD_ONLY();
    m_nStep = step;
}

int GradientProgressCtrl::StepIt()
{
    QX_UI_THREAD_ONLY(m_nPos.load());
    const int previous = m_nPos;
    // Stepping through SetPos keeps its upper bound: from 95 with a step of 10 and an upper bound
    // of 100, the position becomes 100 and 95 is returned.
    SetPos(previous + m_nStep);
    return previous;
}

void GradientProgressCtrl::SetStartColor(COLORREF colour)
{
    QX_UI_THREAD_ONLY();
    m_crStart = colour;
    update();
}

void GradientProgressCtrl::SetEndColor(COLORREF colour)
{
    QX_UI_THREAD_ONLY();
    m_crEnd = colour;
    update();
}

void GradientProgressCtrl::SetBkColor(COLORREF colour)
{
    QX_UI_THREAD_ONLY();
    m_crBk = colour;
    update();
}

void GradientProgressCtrl::SetTextColor(COLORREF colour)
{
    QX_UI_THREAD_ONLY();
    m_crText = colour;
    update();
}

void GradientProgressCtrl::ShowPercent(BOOL show)
{
    QX_UI_THREAD_ONLY();
    m_bShowPercent = show;
    update();
}

void GradientProgressCtrl::SetVertical(bool vertical)
{
    QX_UI_THREAD_ONLY();
    m_bVertical = vertical;
    update();
}

// Bands of the gradient from the start colour, one per colour step, across
// the bar; the band that holds the end pixel is the last, the rest is
// background. Returns where the fill ends.
int GradientProgressCtrl::DrawGradient(QPainter& p, const QRect& client, int end) const
{
    const int extent = m_bVertical ? client.height() : client.width();
    const int dR = GetRValue(m_crEnd) - GetRValue(m_crStart);
    const int dG = GetGValue(m_crEnd) - GetGValue(m_crStart);
    const int dB = GetBValue(m_crEnd) - GetBValue(m_crStart);
    // One band per unit of the channel that changes most, so no channel moves by more than one
    // level between bands. The default red to blue gives 255 bands. The 1 keeps the divisions
    // below valid when both colours are equal.
    const int bands = std::max({std::abs(dR), std::abs(dG), std::abs(dB), 1});
    const float size = float(extent) / float(bands);
    const float stepR = float(dR) / float(bands), stepG = float(dG) / float(bands),
                stepB = float(dB) / float(bands);
    // Turns a stretch along the bar into a rectangle, so one loop serves both directions; a
    // vertical bar fills from the top down.
    auto span = [&](int from, int to) {
        return m_bVertical ? QRect(0, from, client.width() + 1, to - from)
                           : QRect(from, 0, to - from, client.height() + 1);
    };
    for (int i = 0; i < bands; ++i) {
        const QColor colour(int(GetRValue(m_crStart) + float(i) * stepR) & 0xFF,
                            int(GetGValue(m_crStart) + float(i) * stepG) & 0xFF,
                            int(GetBValue(m_crStart) + float(i) * stepB) & 0xFF);
        // Both edges are computed from the index instead of being summed up, so rounding leaves no
        // gaps between bands. On a bar with fewer pixels than bands some come out empty and draw
        // nothing.
        const int from = int(float(i) * size);
        const int to = int(size * float(i + 1));
        p.fillRect(span(from, to), colour);
        // The comparison is strict: with bands 2 pixels wide and an end of 50, the band 48 to 50
        // does not stop the loop, the band 50 to 52 does, and 52 is returned. At the full position
        // no band passes the end and the loop runs out.
        if (end < to) {
            p.fillRect(span(to, extent), ToQColor(m_crBk));
            return to;
        }
    }
    return extent;
}

QColor GradientProgressCtrl::FillColourAt(int pixel, int extent) const
{
    const int dR = GetRValue(m_crEnd) - GetRValue(m_crStart);
    const int dG = GetGValue(m_crEnd) - GetGValue(m_crStart);
    const int dB = GetBValue(m_crEnd) - GetBValue(m_crStart);
    const int bands = std::max({std::abs(dR), std::abs(dG), std::abs(dB), 1});
    // The reverse of DrawGradient's placing: pixel 100 of 510 with 255 bands lies in band 50. The
    // clamp keeps pixels outside the bar on the first or last band, and a bar without extent uses
    // band 0.
    const int band = extent > 0 ? std::clamp(int(float(pixel) * float(bands) / float(extent)), 0, bands - 1) : 0;
    return QColor(int(GetRValue(m_crStart) + float(band) * float(dR) / float(bands)) & 0xFF,
                  int(GetGValue(m_crStart) + float(band) * float(dG) / float(bands)) & 0xFF,
                  int(GetBValue(m_crStart) + float(band) * float(dB) / float(bands)) & 0xFF);
}

QColor GradientProgressCtrl::TextColourOn(const QColor& fill)
{
    // Perceived brightness (ITU-R BT.601 weights): the bar's red, purple and
    // blue are all dark, so the text on them is white.
    const int brightness = (299 * fill.red() + 587 * fill.green() + 114 * fill.blue()) / 1000;
    // Pure red comes to 76 and pure blue to 29, both below the threshold; pure green comes to 149
    // and gets black text.
    return brightness < 140 ? QColor(Qt::white) : QColor(Qt::black);
}

void GradientProgressCtrl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect client = rect();
    // Copied once, so the whole paint works with the same numbers even if another thread calls
    // SetPos meanwhile.
    const int lower = m_nLower, upper = m_nUpper, pos = m_nPos;
    // Background only for an empty or reversed range and for a position outside it. This also
    // keeps the divisions by upper - lower below away from zero.
    if (upper <= lower || pos <= lower || pos > upper) {
        painter.fillRect(client.adjusted(-2, -2, 2, 2), ToQColor(m_crBk));
        return;
    }
    const int extent = m_bVertical ? client.height() : client.width();
    const int end = int(float(pos - lower) / float(upper - lower) * float(extent));
    MyMemDC dc(&painter);
    const int filled = DrawGradient(*dc.painter(), client, end);
    if (m_bShowPercent) {
        const double percent = double(pos - lower) * 100.0 / double(upper - lower);
        // Decimals are dropped only at the upper bound: 1 of 3 shows 33.33, the full bar shows
        // 100.
        const QString text = Format(pos == upper ? "%3.0f %%" : "%3.2f %%", percent);
        // The text crosses the fill and the background: each part in a colour
        // that stands out from what lies under it (the fill's colour taken
        // under the text, or as near to it as the fill reaches).
        const QRect fill = m_bVertical ? QRect(0, 0, client.width(), filled) : QRect(0, 0, filled, client.height());
        const QRect place = dc->fontMetrics().boundingRect(client, Qt::AlignCenter | Qt::TextSingleLine, text);
        const int middle = m_bVertical ? place.center().y() : place.center().x();
        const QColor under = FillColourAt(std::min(middle, filled - 1), extent);
        dc->save();
        dc->setClipRect(fill);
        dc->setPen(TextColourOn(under));
        dc->drawText(client, Qt::AlignCenter | Qt::TextSingleLine, text);
        // The second pass is clipped to exactly what the first left out, so no part of the text is
        // drawn in both colours.
        dc->setClipRegion(QRegion(client).subtracted(QRegion(fill)));
        dc->setPen(ToQColor(m_crText));
        dc->drawText(client, Qt::AlignCenter | Qt::TextSingleLine, text);
        dc->restore();
    }
}
