/*
 * Stores a label's window text, then emits windowTextSet before calling OnTextChanged, so directly
 * connected listeners run ahead of a derived label's own reaction.
 */
#include "controls/StaticCtrl.h"

#include "controls/Control.h"
#include "controls/UiThread.h"

StaticCtrl::StaticCtrl(QWidget* parent, int id, const QRect& rect, UINT style)
    : QWidget(parent), m_nStyle(style)
{
    qx::InitControl(*this, *this, id, rect);
    setAutoFillBackground(false);
}

void StaticCtrl::SetWindowText(const QString& text)
{
    QX_UI_THREAD_ONLY();
    m_strWindowText = text;
    emit windowTextSet(text);
    OnTextChanged();
}

void StaticCtrl::OnTextChanged()
{
    update();
}
