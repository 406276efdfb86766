/*
 * Turns Qt's mouse, focus, visibility and enabled events into a hover flag and a pressed flag, and
 * calls virtual hooks after changing them so that subclasses can react. MovedInside and Left keep
 * the hover flag; press, release and CancelHold keep the pressed flag. Clicks take a separate
 * path: Qt decides when one has happened, and its clicked signal leads to OnClicked, which
 * notifies the parent.
 */
#include "controls/ButtonBase.h"

#include "controls/Control.h"
#include "controls/UiThread.h"
#include "platform/Keys.h"
#include "platform/Resources.h"
#include "res/ResourceIds.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

using namespace qx;

ButtonBase::ButtonBase(QWidget* parent, int id, const QRect& rect, bool handCursor,
                         HoverNotice notice)
    : QAbstractButton(parent), m_bUseHandCursor(handCursor), m_notice(notice)
{
    InitControl(*this, *this, id, rect);
    // Tab focus alone keeps Qt from focusing the button on a mouse press; mousePressEvent does
    // that itself, for the left button only.
    setFocusPolicy(Qt::TabFocus);
    // Without tracking, Qt reports moves only while a mouse button is held, and the hover notices
    // for plain moves would stop.
    setMouseTracking(true);
    setAutoFillBackground(false);
    ApplyCursor();
    // The lambda makes a virtual call at click time, so a subclass's OnClicked runs although the
    // connection is made in the base constructor.
    connect(this, &QAbstractButton::clicked, this, [this] { OnClicked(); });
}

ButtonBase::~ButtonBase() = default;

void ButtonBase::Attach(UINT style)
{
    QX_UI_THREAD_ONLY();
    m_nStyle = style;
}

void ButtonBase::ShowWindow(int command)
{
    QX_UI_THREAD_ONLY();
    // Showing the button again does not bring the partners back; they have to be set anew.
    if (command == SW_HIDE)
        ForgetHoverPartners();
    update();
    setVisible(command != SW_HIDE);
}

void ButtonBase::SetWindowText(const QString& text)
{
    QX_UI_THREAD_ONLY();
    setText(text);
}

void ButtonBase::SetNotifyMouseMove(BOOL notify)
{
    QX_UI_THREAD_ONLY();
    m_bNotifyMouseMove = notify;
}

void ButtonBase::SetUseHandCursor(BOOL use)
{
    QX_UI_THREAD_ONLY();
    m_bUseHandCursor = use;
    ApplyCursor();
}

void ButtonBase::ApplyCursor()
{
    if (m_bUseHandCursor && !m_bHandCursorLoaded) {
        m_hHandCursor = LoadCursor(IDC_HAND); // once per button
        // Set whatever LoadCursor returned, so a missing cursor is not looked up again and the
        // button falls back to the inherited one.
        m_bHandCursorLoaded = true;
    }
    if (m_bUseHandCursor && m_hHandCursor)
        setCursor(*m_hHandCursor);
    else
        unsetCursor();
}

void ButtonBase::OnClicked()
{
    SendCommand(BN_CLICKED);
}

void ButtonBase::CancelHold()
{
    // Focus loss, hiding and disabling can follow one another for the same hold; this check lets
    // OnPressedChanged run just once.
    if (!m_bPressed)
        return;
    m_bPressed = false;
    OnPressedChanged();
}

// Partners get OnLookChanged, not OnHoverChanged, so the hover goes one step only and two buttons
// that name each other do not call back and forth.
void ButtonBase::ApplyPartnerHover(bool checked, bool hover)
{
    if (checked)
        return;
    for (const QPointer<ButtonBase>& linked : m_hoverPartners) {
        if (!linked)
            continue;
        linked->SetHoverFlag(hover);
        linked->OnLookChanged();
    }
}

void ButtonBase::PaintStandard(QPainter& painter, button::Form form, bool checked)
{
    QStyleOptionButton option;
    InitOwnLookOption(option, *this);
    option.text = text();
    if (m_bHover)
        option.state |= QStyle::State_MouseOver;
    // This is Qt's own down state, not m_bPressed: it also covers a held Space key and goes off
    // while the mouse is dragged outside.
    if (isDown())
        option.state |= QStyle::State_Sunken;
    QStyle::ControlElement element = QStyle::CE_PushButton;
    if (form == button::Form::Push) {
        if (!isDown())
            option.state |= QStyle::State_Raised;
    } else {
        option.state |= checked ? QStyle::State_On : QStyle::State_Off;
        element = form == button::Form::Radio ? QStyle::CE_RadioButton : QStyle::CE_CheckBox;
    }
    style()->drawControl(element, &option, &painter, this);
}

// --- Mouse ----------------------------------------------------------------------

void ButtonBase::MovedInside(QPoint point, UINT keyFlags)
{
    const bool entered = !m_bHover;
    if (entered) {
        m_bHover = true;
        OnHoverChanged();
    }
    if (!m_bNotifyMouseMove || (m_notice == HoverNotice::OncePerEntry && !entered))
        return;
    // An entry at (5, 3) followed by a move reported at (5, 3) sends one notice. The stored point
    // starts empty, so the first notice passes even at (0, 0).
    if (m_ptLastMouse == point)
        return;
    m_ptLastMouse = point;
    SendMessage(GetParentWnd(), WM_CTRL_HOVER, WPARAM(keyFlags), LPARAM(GetDlgCtrlID()));
}

// Can run twice for one exit, on the drag outside and again on the leave event, so OnHoverChanged
// must tolerate a repeated false.
void ButtonBase::Left()
{
    m_bHover = false;
    OnHoverChanged();
}

void ButtonBase::enterEvent(QEnterEvent* event)
{
    QAbstractButton::enterEvent(event);
    MovedInside(event->position().toPoint(),
                MouseKeyFlags(QGuiApplication::mouseButtons(), QGuiApplication::keyboardModifiers()));
}

void ButtonBase::leaveEvent(QEvent* event)
{
    QAbstractButton::leaveEvent(event);
    Left();
}

void ButtonBase::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    if (rect().contains(point))
        MovedInside(point, MouseKeyFlags(event->buttons(), event->modifiers()));
    else if (m_bHover)
        Left(); // dragged out while the button holds the mouse
    QAbstractButton::mouseMoveEvent(event);
    // Qt's handler ignores moves without a held left button; accepting afterwards keeps them from
    // the parent.
    event->accept();
}

void ButtonBase::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        // Comes before the flag and the hooks, so the widget losing the focus finishes its own
        // handling first.
        setFocus(Qt::MouseFocusReason);
        m_bPressed = true;
        OnPressedChanged();
        OnLeftPress();
        QAbstractButton::mousePressEvent(event);
    } else if (event->button() == Qt::RightButton) {
        OnRightPress();
    }
    event->accept(); // a button keeps its presses from the window under it
}

void ButtonBase::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->accept();
        return;
    }
    // Flag and hooks are dealt with before Qt's handler, because that handler emits the click
    // synchronously.
    m_bPressed = false;
    OnLeftRelease();
    OnPressedChanged();
    // The click's handler may destroy this button: nothing of it is used after.
    QAbstractButton::mouseReleaseEvent(event);
    event->accept();
}

void ButtonBase::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        // Treated as a press, the second one gets its own click on release, so a check box toggles
        // twice. Otherwise Qt's down state stays off and the following release clicks nothing.
        if (SecondPressClicks()) {
            mousePressEvent(event);
            return;
        }
        OnDoubleClick();
    }
    event->accept();
}

// --- Focus, visibility, enabled -----------------------------------------------------

void ButtonBase::focusOutEvent(QFocusEvent* event)
{
    QAbstractButton::focusOutEvent(event);
    CancelHold();
}

void ButtonBase::hideEvent(QHideEvent* event)
{
    QAbstractButton::hideEvent(event);
    CancelHold();
}

void ButtonBase::showEvent(QShowEvent* event)
{
    QAbstractButton::showEvent(event);
    OnLookChanged();
}

void ButtonBase::changeEvent(QEvent* event)
{
    QAbstractButton::changeEvent(event);
    if (event->type() != QEvent::EnabledChange)
        return;
    // isEnabled also turns false when a parent is disabled, so the hold ends then too, although
    // the look follows the button's own state.
    if (!isEnabled())
        CancelHold();
    OnLookChanged();
}
