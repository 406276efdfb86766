#include "controls/ButtonRadio.h"

#include "controls/UiThread.h"
#include "platform/Display.h"

#include <QPainter>

using namespace qx;

CButtonRadio::CButtonRadio(QWidget* parent, int id, const QRect& rect)
    : CButtonBase(parent, id, rect, false, HoverNotice::EveryMove)
{
    SetTextColor(0);
    Attach(BS_PUSHBUTTON);
}

CButtonRadio::~CButtonRadio() = default;

void CButtonRadio::Attach(UINT style)
{
    QX_UI_THREAD_ONLY();
    CButtonBase::Attach(style);
    m_form = button::FormFromStyle(style);
    m_bAuto = button::IsAutoStyle(style);
    setCheckable(m_form != button::Form::Push);
    setAutoExclusive(m_form == button::Form::Radio && m_bAuto);
    update();
}

void CButtonRadio::SetTextColor(COLORREF colour)
{
    QX_UI_THREAD_ONLY();
    m_crText = colour;
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, ToQColor(colour));
    colours.setColor(QPalette::ButtonText, ToQColor(colour));
    setPalette(colours);
}

COLORREF CButtonRadio::PaintTextColor() const
{
    return FromQColor(palette().color(QPalette::WindowText));
}

void CButtonRadio::SetCheck(int check)
{
    QX_UI_THREAD_ONLY();
    // Only this button changes: an exclusive group would otherwise refuse to
    // uncheck its checked button and uncheck the others.
    const bool exclusive = autoExclusive();
    setAutoExclusive(false);
    setChecked(check != 0);
    setAutoExclusive(exclusive);
}

void CButtonRadio::nextCheckState()
{
    if (m_bAuto)
        CButtonBase::nextCheckState();
}

void CButtonRadio::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    PaintStandard(painter, m_form, isChecked());
}
