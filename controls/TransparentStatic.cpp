/*
 * Paints only the text of a label, so a new text needs the parent area behind it redrawn to remove
 * the old glyphs; OnTextChanged asks for that instead of the base's plain update.
 */
#include "controls/TransparentStatic.h"

#include "controls/Control.h"
#include "controls/TextFormat.h"
#include "controls/UiThread.h"
#include "platform/Display.h"

#include <QPainter>

using namespace qx;

TransparentStatic::TransparentStatic(QWidget* parent, int id, const QRect& rect, UINT style)
    : StaticCtrl(parent, id, rect, style)
{
}

void TransparentStatic::SetTextColor(COLORREF colour)
{
    QX_UI_THREAD_ONLY();
    m_crText = colour;
    update();
}

void TransparentStatic::SetText(const QString& text)
{
    QX_UI_THREAD_ONLY();
    // Compared with the last text given here, which a direct SetWindowText does not change.
    if (text == m_strLastText)
        return;
    m_strLastText = text;
    SetWindowText(text);
}

void TransparentStatic::OnTextChanged()
{
    InvalidateParentArea(*this);
}

void TransparentStatic::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setFont(font());
    p.setPen(ToQColor(m_crText));
    DrawText(p, rect(), GetWindowText(), StyleToFormat(GetStyle()));
}
