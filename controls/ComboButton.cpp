/*
 * Paints a skinned drop-down button from state that the mouse, focus and list handlers leave
 * behind. A mouse move turns hover on, leaving or losing the focus turns it off, and the two drop
 * hooks set it around the opening of the list and a choice. paintEvent then picks bitmap, font and
 * colour from that state. The list and the caption are the base class's work.
 */
#include "controls/ComboButton.h"

#include "controls/PaintHelpers.h"
#include "controls/TextFormat.h"
#include "controls/UiThread.h"
#include "platform/Keys.h"
#include "platform/Resources.h"
#include "res/ResourceIds.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>

#include "controls/Control.h"

using namespace qx;

ComboButton::ComboButton(QWidget* parent, int id, const QRect& rect)
    : DropDownButton(parent, id, rect), m_hHandCursor(LoadCursor(IDC_HAND))
{
    m_fontNormal.CreateFont(14, FW_NORMAL, QStringLiteral("Arial"));
    m_fontHoverOwn.CreateFont(14, FW_NORMAL, QStringLiteral("Arial"));
    m_pFont = &m_fontNormal;
    m_pFontHover = &m_fontHoverOwn;
    // Without tracking, Qt delivers moves only while a mouse button is held, and hover would not
    // start by pointing alone.
    setMouseTracking(true);
    if (m_bHandCursor && m_hHandCursor)
        setCursor(*m_hHandCursor);
}

ComboButton::~ComboButton() = default;

void ComboButton::SetButtonStyle(UINT style)
{
    QX_UI_THREAD_ONLY();
    // Both bits of a mask must be set, and the check box is tested first: style 9 gives a radio
    // button, but 11 holds both masks and gives a check box.
    if ((style & 3) == 3)
        m_nKind = kCheckBox;
    else if ((style & 9) == 9)
        m_nKind = kRadioButton;
    else
        m_nKind = kPushButton;
    setCheckable(m_nKind != kPushButton);
    update();
}

BOOL ComboButton::SetBitmaps(UINT normalId, UINT hoverId)
{
    QX_UI_THREAD_ONLY(FALSE);
    m_nBmpNormal = normalId;
    m_nBmpHover = hoverId;
    // The ids are stored before this test, so a FALSE return still leaves them changed, while the
    // size stays as it was. The hover bitmap is not tested.
    const QSize size = LoadBitmap(int(normalId)).size();
    if (size.isEmpty())
        return FALSE;
    resize(size);
    update();
    return TRUE;
}

void ComboButton::SetNotifyMouseMove(BOOL notify)
{
    QX_UI_THREAD_ONLY();
    m_bNotifyMouseMove = notify;
}

void ComboButton::SetSelected(BOOL selected)
{
    QX_UI_THREAD_ONLY();
    m_bSelected = selected;
    update();
}

void ComboButton::SetSelectedBitmap(UINT id)
{
    QX_UI_THREAD_ONLY();
    m_nBmpSelected = id;
}

void ComboButton::SetDisabledBitmap(UINT id)
{
    QX_UI_THREAD_ONLY();
    m_nBmpDisabled = id;
    update();
}

void ComboButton::SetTextColors(COLORREF normal, COLORREF hover)
{
    QX_UI_THREAD_ONLY();
    m_crText = normal;
    m_crTextHover = hover;
    update();
}

void ComboButton::SetFonts(const qx::Font* normal, const qx::Font* hover)
{
    QX_UI_THREAD_ONLY();
    // The fonts change as a pair: one null pointer leaves both as they were.
    if (!normal || !hover)
        return;
    m_pFont = normal;
    m_pFontHover = hover;
    m_bOwnFonts = false;
    update();
}

void ComboButton::SetHover(bool hover)
{
    // Called on every mouse move, so only a real change asks for a repaint.
    if (m_bHover == hover)
        return;
    m_bHover = hover;
    update();
}

void ComboButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (m_nKind != kPushButton) {
        QStyleOptionButton option;
        InitOwnLookOption(option, *this);
        option.text = text();
        option.state |= isChecked() ? QStyle::State_On : QStyle::State_Off;
        style()->drawControl(m_nKind == kCheckBox ? QStyle::CE_CheckBox : QStyle::CE_RadioButton, &option, &p,
                             this);
        return;
    }

    UINT bitmap;
    const qx::Font* font;
    COLORREF colour;
    // The order sets the priority: disabled beats hover, and hover beats selected, so the selected
    // colour shows only while the mouse is away. The null font of the disabled look falls back to
    // the system font below.
    if (!IsOwnEnabled(*this)) {
        bitmap = m_nBmpDisabled;
        font = nullptr;
        colour = m_crTextDisabled;
    } else if (m_bHover) {
        bitmap = m_nBmpHover;
        font = m_pFontHover;
        colour = m_crTextHover;
    } else {
        bitmap = m_nBmpNormal;
        font = m_pFont;
        colour = m_bSelected ? m_crTextSelected : m_crText;
    }

    const QPixmap skin = bitmap ? LoadBitmap(int(bitmap)) : QPixmap();
    if (!skin.isNull())
        p.drawPixmap(rect(), skin);
    else
        FillSolidRect(p, FromQRect(rect()), GetSysColor(COLOR_BTNFACE));

    if (text().isEmpty())
        return;
    p.setFont(font ? font->qfont() : MakeFont(SystemFontDescription()));
    p.setPen(ToQColor(colour));
    qx::DrawText(p, rect().adjusted(5, 0, -20, 0), text(), DT_SINGLELINE | DT_CENTER | DT_VCENTER);
}

void ComboButton::mouseMoveEvent(QMouseEvent* event)
{
    SetHover(true);
    const QPoint point = event->position().toPoint();
    // An event that repeats the last point sends no notice. The point is kept when the mouse
    // leaves, so coming back at exactly the same point is silent too, though hover is already on
    // by then.
    if (m_ptLastMouse == point)
        return;
    m_ptLastMouse = point;
    if (!m_bNotifyMouseMove)
        return;
    if (IsDropShown()) {
        SendMessage(GetParentWnd(), WM_CTRL_HOVER, WPARAM(-1), LPARAM(GetDlgCtrlID()));
        if (DropList* list = GetDropList())
            list->setFocus(Qt::PopupFocusReason);
    } else if (!hasFocus()) {
        SendMessage(GetParentWnd(), WM_CTRL_HOVER, WPARAM(MouseKeyFlags(event->buttons(), event->modifiers())),
                    LPARAM(GetDlgCtrlID()));
    }
}

void ComboButton::leaveEvent(QEvent* event)
{
    DropDownButton::leaveEvent(event);
    SetHover(false);
}

void ComboButton::focusOutEvent(QFocusEvent* event)
{
    DropDownButton::focusOutEvent(event);
    SetHover(false);
}

void ComboButton::OnDropPress()
{
    // Set without a repaint of its own: the base class's mousePressEvent calls this hook first and
    // ends with update().
    m_bHover = false;
}

void ComboButton::OnDropChosen(int)
{
    // Runs inside OnMessage between the caption change and RepaintNow, so the new caption is first
    // painted in the hover look.
    m_bHover = true;
}
