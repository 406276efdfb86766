/*
 * Reduces the enabled, checked, hover and pressed states to one look, which indexes parallel
 * arrays of bitmap ids, text colours and fonts. Bitmap setters and state changes end in
 * OnLookChanged, which loads the chosen bitmap and fits the button to it; paintEvent then draws
 * that cached pixmap and reads the caption's colour and font afresh. The kind that Attach derives
 * from the style decides whether bitmaps are used at all. For the group button, a timer started at
 * the left press separates single from double clicks before the parent is told.
 */
#include "controls/BitButton.h"

#include "controls/UiThread.h"
#include "platform/Display.h"
#include "platform/GeometryQt.h"
#include "platform/Resources.h"

#include <QPainter>

using namespace qx;
using button::BitLook;

BitButton::BitButton(QWidget* parent, int id, const QRect& rect)
    : ButtonBase(parent, id, rect, true, HoverNotice::EveryMove)
{
    // A virtual call made in a constructor stays in this class, so an override of Attach in a
    // derived class does not run here.
    Attach(BS_PUSHBUTTON);
}

BitButton::~BitButton() = default;

void BitButton::Attach(UINT style)
{
    QX_UI_THREAD_ONLY();
    ButtonBase::Attach(style);
    m_nKind = button::KindFromStyle(style);
    m_nAlign = button::CaptionAlignment(style);
    // The standard kinds keep a check state of their own, as the system's do.
    setCheckable(IsAutoCheckBox() || m_nKind == button::kAutoRadio);
    // Switched off again for the other kinds, because Attach may run more than once with different
    // styles.
    setAutoExclusive(m_nKind == button::kAutoRadio);
    OnLookChanged();
}

bool BitButton::IsAutoCheckBox() const
{
    // The mask strips the alignment and other flag bits, so BS_AUTOCHECKBOX combined with BS_LEFT
    // still counts as a check box.
    return m_nKind == button::kSystemDrawn && (GetStyle() & BS_TYPEMASK) == BS_AUTOCHECKBOX;
}

// --- Setters ----------------------------------------------------------------------

void BitButton::SetBitmaps(UINT normal, UINT hover, UINT pressed, UINT checkedNormal,
                            UINT checkedHover, UINT checkedPressed)
{
    QX_UI_THREAD_ONLY();
    m_nBitmap[Index(BitLook::Normal)] = normal;
    m_nBitmap[Index(BitLook::Hover)] = hover;
    m_nBitmap[Index(BitLook::Pressed)] = pressed;
    // With ids 10, 11, 12 and checked ids 0, 0, 22, the checked looks become 10, 11 and 22. The
    // fallback is resolved here, so a later change to an unchecked id does not carry over by
    // itself.
    m_nBitmap[Index(BitLook::CheckedNormal)] = checkedNormal ? checkedNormal : normal;
    m_nBitmap[Index(BitLook::CheckedHover)] = checkedHover ? checkedHover : hover;
    m_nBitmap[Index(BitLook::CheckedPressed)] = checkedPressed ? checkedPressed : pressed;
    OnLookChanged();
}

void BitButton::SetCheckedBitmap(UINT id)
{
    // Unlike SetBitmaps, an id of 0 has no fallback here: it leaves the checked looks without a
    // bitmap.
    QX_UI_THREAD_ONLY();
    for (BitLook look : {BitLook::CheckedNormal, BitLook::CheckedHover, BitLook::CheckedPressed})
        m_nBitmap[Index(look)] = id;
    OnLookChanged();
}

void BitButton::SetDisabledBitmaps(UINT unchecked, UINT checked)
{
    QX_UI_THREAD_ONLY();
    m_nBitmap[Index(BitLook::DisabledUnchecked)] = unchecked;
    m_nBitmap[Index(BitLook::DisabledChecked)] = checked;
    OnLookChanged();
}

void BitButton::SetDisabledTextFormat(UINT format)
{
    QX_UI_THREAD_ONLY();
    m_nDisabledFormat = format;
}

void BitButton::SetDisabledTextOffset(int pixels)
{
    QX_UI_THREAD_ONLY();
    m_nDisabledInset = pixels;
}

void BitButton::SetCheck(BOOL check)
{
    QX_UI_THREAD_ONLY();
    // Any non-zero argument is stored as TRUE, so GetCheck can be compared with TRUE.
    m_bChecked = check ? TRUE : FALSE;
    // Hover is passed as false even when the pointer is over this button; the next hover change
    // passes the real state.
    ApplyPartnerHover(m_bChecked, false);
    OnLookChanged();
}

void BitButton::SetAlternateBitmaps(UINT unchecked, UINT checked)
{
    // Only stores the ids. They reach the screen when the look is next worked out, for instance
    // through SetAlternate.
    QX_UI_THREAD_ONLY();
    m_nAltNormal = unchecked;
    m_nCheckedAltNormal = checked;
}

void BitButton::SetAlternate(BOOL alternate)
{
    QX_UI_THREAD_ONLY();
    // Compared as bool because a BOOL may hold any non-zero number: passing 2 while the flag is
    // already set changes nothing.
    if (bool(alternate) == m_bAlternate)
        return;
    m_bAlternate = alternate;
    OnLookChanged();
}

void BitButton::SetTextColors(COLORREF normal, COLORREF hover, COLORREF pressed,
                               COLORREF checkedNormal, COLORREF checkedHover, COLORREF checkedPressed)
{
    // Checked colours have no fallback to the unchecked ones, so a 0 here means black. Colours are
    // read while painting and no repaint is requested, so they show at the next one.
    QX_UI_THREAD_ONLY();
    m_crText[Index(BitLook::Normal)] = normal;
    m_crText[Index(BitLook::Hover)] = hover;
    m_crText[Index(BitLook::Pressed)] = pressed;
    m_crText[Index(BitLook::CheckedNormal)] = checkedNormal;
    m_crText[Index(BitLook::CheckedHover)] = checkedHover;
    m_crText[Index(BitLook::CheckedPressed)] = checkedPressed;
}

void BitButton::SetFonts(const QFont* normal, const QFont* hover, const QFont* pressed,
                          const QFont* checkedNormal, const QFont* checkedHover,
                          const QFont* checkedPressed)
{
    QX_UI_THREAD_ONLY();
    // An empty optional stands for "use the button's own font", which is resolved in paintEvent
    // and so follows later changes of that font.
    auto copy = [](const QFont* font) { return font ? std::optional<QFont>(*font) : std::nullopt; };
    m_font[Index(BitLook::Normal)] = copy(normal);
    m_font[Index(BitLook::Hover)] = copy(hover);
    m_font[Index(BitLook::Pressed)] = copy(pressed);
    m_font[Index(BitLook::CheckedNormal)] = copy(checkedNormal ? checkedNormal : normal);
    m_font[Index(BitLook::CheckedHover)] = copy(checkedHover ? checkedHover : hover);
    m_font[Index(BitLook::CheckedPressed)] = copy(checkedPressed ? checkedPressed : pressed);
}

void BitButton::SetDisabledFont(const QFont* font)
{
    QX_UI_THREAD_ONLY();
    const std::optional<QFont> copy = font ? std::optional<QFont>(*font) : std::nullopt;
    m_font[Index(BitLook::DisabledUnchecked)] = m_font[Index(BitLook::DisabledChecked)] = copy;
}

void BitButton::SetDisabledTextColor(COLORREF colour)
{
    QX_UI_THREAD_ONLY();
    // Both disabled entries get the same value, so lookups by look need no special case for the
    // disabled state.
    m_crText[Index(BitLook::DisabledUnchecked)] = m_crText[Index(BitLook::DisabledChecked)] = colour;
}

void BitButton::SetTextOffset(BOOL on, int pixels)
{
    QX_UI_THREAD_ONLY();
    m_bTextOffset = on;
    m_nTextOffset = pixels;
}

void BitButton::SetTag(int tag)
{
    QX_UI_THREAD_ONLY();
    m_nTag = tag;
}

void BitButton::SetHoverPartnerButtons(BitButton* first, BitButton* second)
{
    QX_UI_THREAD_ONLY();
    SetHoverPartners(first, second);
}

// --- Look -------------------------------------------------------------------------

BitLook BitButton::Look() const
{
    return button::ChooseBitLook(IsOwnEnabled(), m_bChecked, IsHover(), IsPressed());
}

UINT BitButton::LookBitmap(BitLook look) const
{
    // The alternates replace only the two resting looks; hover, pressed and disabled looks keep
    // their usual bitmaps.
    if (m_bAlternate && look == BitLook::Normal)
        return m_nAltNormal;
    if (m_bAlternate && look == BitLook::CheckedNormal)
        return m_nCheckedAltNormal;
    return m_nBitmap[Index(look)];
}

button::CaptionPlace BitButton::Caption() const
{
    return button::BitButtonCaption(FromQRect(rect()), IsOwnEnabled(), m_bTextOffset, m_nTextOffset,
                                    m_nAlign, m_nDisabledFormat, m_nDisabledInset);
}

COLORREF BitButton::PaintTextColor() const
{
    return m_crText[Index(Look())];
}

std::optional<QFont> BitButton::PaintFont() const
{
    return m_font[Index(Look())];
}

void BitButton::OnLookChanged()
{
    if (m_nKind == button::kOwnerDrawn) {
        // The bitmap is looked up when the look changes, never while painting,
        // and the button takes its size here (an unknown id keeps the size).
        const UINT id = ChosenBitmap();
        // The pixmap is reloaded only for a new id, so repeated state changes that end in the same
        // bitmap cost no lookup.
        if (id != m_nShownId) {
            m_nShownId = id;
            m_pmShown = id ? LoadBitmap(int(id)) : QPixmap();
        }
        // Checked even when the id is unchanged, so a size given from outside is put back to the
        // bitmap's at the next look change.
        if (!m_pmShown.isNull() && m_pmShown.size() != size())
            resize(m_pmShown.size());
    }
    update();
}

void BitButton::OnHoverChanged()
{
    ApplyPartnerHover(m_bChecked, IsHover());
    OnLookChanged();
}

void BitButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The standard kinds draw Qt's own check state through isChecked(), not m_bChecked, which only
    // SetCheck changes.
    if (m_nKind == button::kAutoRadio) {
        PaintStandard(painter, button::Form::Radio, isChecked());
        return;
    }
    if (m_nKind != button::kOwnerDrawn) {
        if (IsAutoCheckBox())
            PaintStandard(painter, button::Form::CheckBox, isChecked());
        return;
    }
    if (m_pmShown.isNull())
        painter.fillRect(rect(), ToQColor(GetSysColor(COLOR_BTNFACE)));
    else
        painter.drawPixmap(0, 0, m_pmShown);
    const QString caption = text();
    if (caption.isEmpty())
        return;
    const std::optional<QFont> captionFont = PaintFont();
    painter.setFont(captionFont ? *captionFont : font());
    painter.setPen(ToQColor(PaintTextColor()));
    const button::CaptionPlace place = Caption();
    DrawText(painter, ToQRect(place.rect), caption, place.format);
}

// --- Mouse and the link button's clicks ------------------------------------------------

bool BitButton::SecondPressClicks() const
{
    return IsAutoCheckBox();
}

void BitButton::OnLeftPress()
{
    if (!IsGroupButton())
        return;
    // A press followed by a double click after 150 ms posts only WM_LBUTTONDBLCLK; with no second
    // press, WM_LBUTTONDOWN follows at 210 ms.
    SetTimer(kClickTimer, kClickTimerMs);
    // The parent is noted at the press, so the delayed message goes to the window that was the
    // parent then.
    m_pPressTarget = GetParentWnd();
}

void BitButton::OnDoubleClick()
{
    if (!IsGroupButton())
        return;
    PostMessage(GetParentWnd(), WM_LINKBTN_MOUSE, WM_LBUTTONDBLCLK, 0);
    // Without this the first press of the pair would also be reported as a single click.
    KillTimer(kClickTimer);
}

void BitButton::OnRightPress()
{
    if (IsGroupButton())
        PostMessage(GetParentWnd(), WM_LINKBTN_MOUSE, WM_RBUTTONDOWN, 0);
}

void BitButton::OnTimer(UINT)
{
    if (!IsGroupButton())
        return;
    // Stopping the timer at its first tick limits each press to one message.
    KillTimer(kClickTimer);
    PostMessage(m_pPressTarget, WM_LINKBTN_MOUSE, WM_LBUTTONDOWN, 0);
}
