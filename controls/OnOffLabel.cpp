/*
 * Draws a label that shows one of two texts, each with its own text and background colour,
 * according to a single on/off state. The setters only store their values and ask for an update;
 * paintEvent reads them back through the State accessors, so several changes made in a row can
 * share one paint.
 */
#include "controls/OnOffLabel.h"

#include "controls/TextFormat.h"
#include "controls/UiThread.h"
#include "platform/Display.h"
#include "platform/Resources.h"
#include "res/ResourceIds.h"

#include <QPainter>

using namespace qx;

OnOffLabel::OnOffLabel(QWidget* parent, int id, const QRect& rect)
    : StaticCtrl(parent, id, rect)
{
    // Without a hand cursor the label keeps the cursor it has.
    if (const auto hand = LoadCursor(IDC_HAND))
        setCursor(*hand);
}

void OnOffLabel::SetState(BOOL on)
{
    QX_UI_THREAD_ONLY();
    m_bOn = on;
    update();
}

void OnOffLabel::SetOnColors(COLORREF text, COLORREF background)
{
    QX_UI_THREAD_ONLY();
    m_crOnText = text;
    m_crOnBk = background;
    update();
}

void OnOffLabel::SetOffColors(COLORREF text, COLORREF background)
{
    QX_UI_THREAD_ONLY();
    m_crOffText = text;
    m_crOffBk = background;
    update();
}

void OnOffLabel::SetTexts(const QString& on, const QString& off)
{
    QX_UI_THREAD_ONLY();
    m_strOn = on;
    m_strOff = off;
    update();
}

void OnOffLabel::SetFontHeight(int height)
{
    QX_UI_THREAD_ONLY();
    m_nFontHeight = height;
    update();
}

void OnOffLabel::SetFontWeight(int weight)
{
    QX_UI_THREAD_ONLY();
    m_nFontWeight = weight;
    update();
}

void OnOffLabel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // Fills the whole label first, so nothing of the former state's text stays under the new one.
    p.fillRect(rect(), ToQColor(StateBkColor()));
    p.setFont(MakeFont(QStringLiteral("Arial"), m_nFontHeight, m_nFontWeight));
    p.setPen(ToQColor(StateTextColor()));
    DrawText(p, rect(), StateText(), DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}
