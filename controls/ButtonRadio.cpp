/*
 * Maps the style word onto Qt's checkable and auto-exclusive properties, so Qt keeps the check
 * state and the exclusion among siblings, while PaintStandard draws the result.
 */
#include "controls/ButtonRadio.h"

#include "controls/UiThread.h"
#include "platform/Display.h"

#include <QPainter>

using namespace qx;

ButtonRadio::ButtonRadio(QWidget* parent, int id, const QRect& rect)
    : ButtonBase(parent, id, rect, false, HoverNotice::EveryMove)
{
    SetTextColor(0);
    Attach(BS_PUSHBUTTON);
}

ButtonRadio::~ButtonRadio() = default;

void ButtonRadio::Attach(UINT style)
{
    QX_UI_THREAD_ONLY();
    ButtonBase::Attach(style);
    m_form = button::FormFromStyle(style);
    m_bAuto = button::IsAutoStyle(style);
    // Style 9, an auto radio button, becomes checkable and exclusive; style 4, a plain radio
    // button, becomes checkable only.
    setCheckable(m_form != button::Form::Push);
    setAutoExclusive(m_form == button::Form::Radio && m_bAuto);
    update();
}

void ButtonRadio::SetTextColor(COLORREF colour)
{
    QX_UI_THREAD_ONLY();
    m_crText = colour;
    QPalette colours = palette();
    // Styles take the text colour from WindowText for check boxes and radio buttons, from
    // ButtonText for push buttons.
    colours.setColor(QPalette::WindowText, ToQColor(colour));
    colours.setColor(QPalette::ButtonText, ToQColor(colour));
    setPalette(colours);
}

COLORREF ButtonRadio::PaintTextColor() const
{
    return FromQColor(palette().color(QPalette::WindowText));
}

void ButtonRadio::SetCheck(int check)
{
    QX_UI_THREAD_ONLY();
    // Only this button changes: an exclusive group would otherwise refuse to
    // uncheck its checked button and uncheck the others.
    const bool exclusive = autoExclusive();
    setAutoExclusive(false);
    setChecked(check != 0);
    setAutoExclusive(exclusive);
}

void ButtonRadio::nextCheckState()
{
    // Qt calls this before it emits clicked, so the parent already reads the new state when
    // BN_CLICKED arrives.
    if (m_bAuto)
        ButtonBase::nextCheckState();
}

void ButtonRadio::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    PaintStandard(painter, m_form, isChecked());
}
