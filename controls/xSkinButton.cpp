/*
 * Draws a button from bitmaps cut to a mask's shape and keeps its check flag and hold-repeat
 * timer. SetSkin loads the bitmaps, and Prepare turns them into button-sized pixmaps and a window
 * shape, again after each resize, so that painting only picks a pixmap with Look. Clicks change
 * m_nCheck before the base class handles them, and radio buttons clear their siblings by posted
 * messages. A press starts the repeat timer; a release or a cancelled hold stops it.
 */
#include "controls/xSkinButton.h"

#include "controls/UiThread.h"
#include "platform/Display.h"
#include "platform/Resources.h"

#include <QBitmap>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

using namespace qx;
using button::SkinLook;

namespace {

constexpr QRgb kSeeThrough = qRgb(255, 255, 255);

} // namespace

CxSkinButton::CxSkinButton(QWidget* parent, int id, const QRect& rect)
    : ButtonBase(parent, id, rect, true, HoverNotice::EveryMove),
      m_captionFont(MakeFont(QStringLiteral("Arial"), 18, 500))
{
    // A virtual call from a constructor runs this class's Attach, not an override in a derived
    // class.
    Attach(BS_PUSHBUTTON);
}

CxSkinButton::~CxSkinButton() = default;

void CxSkinButton::Attach(UINT style)
{
    QX_UI_THREAD_ONLY();
    ButtonBase::Attach(style);
    m_form = button::FormFromStyle(style);
    update();
}

void CxSkinButton::SetSkin(UINT normal, UINT pressed, UINT hover, UINT disabled, UINT focus,
                           UINT mask, int drawMode, int focusInset)
{
    QX_UI_THREAD_ONLY();
    // Id 0 yields a null image, which Prepare turns into a null pixmap and paintEvent into the
    // normal look.
    auto load = [](UINT id) { return id ? LoadBitmapImage(int(id)) : QImage(); };
    m_bitmaps[std::size_t(SkinLook::Normal)] = load(normal);
    m_bitmaps[std::size_t(SkinLook::Pressed)] = load(pressed);
    m_bitmaps[std::size_t(SkinLook::Hover)] = load(hover);
    m_bitmaps[std::size_t(SkinLook::Disabled)] = load(disabled);
    m_bitmaps[std::size_t(SkinLook::Focus)] = load(focus);
    m_mask = load(mask);
    m_nDrawMode = drawMode;
    m_nFocusInset = focusInset;
    // Without stretching, the button takes the mask's size, or the normal bitmap's when there is
    // no mask.
    if (m_nDrawMode != kDrawStretch) {
        const QImage& shape = m_mask.isNull() ? m_bitmaps[std::size_t(SkinLook::Normal)] : m_mask;
        if (!shape.isNull())
            resize(shape.size()); // Prepare runs from the resize
    }
    // Still needed after the resize: an unchanged size sends no resize event, and a hidden widget
    // gets its event only when shown.
    Prepare();
}

void CxSkinButton::Prepare()
{
    const QSize area = size();
    // The shape: the mask's white pixels are see-through (alpha 0).
    QImage shape;
    if (!m_mask.isNull()) {
        // Fast scaling copies whole pixels. Smooth scaling would blend white with its neighbours,
        // and the exact comparison below would then miss the edge.
        shape = (m_nDrawMode == kDrawStretch ? m_mask.scaled(area, Qt::IgnoreAspectRatio, Qt::FastTransformation)
                                             : m_mask)
                    .convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < shape.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(shape.scanLine(y));
            // Setting the alpha bits first makes the comparison depend on the colour alone, so
            // 0x00FFFFFF counts as white too.
            for (int x = 0; x < shape.width(); ++x)
                row[x] = (row[x] | 0xFF000000) == kSeeThrough ? 0 : 0xFF000000;
        }
    }
    for (std::size_t i = 0; i < kLooks; ++i) {
        const QImage& bitmap = m_bitmaps[i];
        if (bitmap.isNull()) {
            m_looks[i] = QPixmap();
            continue;
        }
        QImage look(area, QImage::Format_ARGB32_Premultiplied);
        look.fill(Qt::transparent);
        QPainter painter(&look);
        if (m_nDrawMode == kDrawStretch)
            painter.drawImage(QPoint(0, 0), bitmap.scaled(area, Qt::IgnoreAspectRatio, Qt::FastTransformation));
        else if (m_nDrawMode == kDrawTile)
            painter.drawTiledPixmap(look.rect(), QPixmap::fromImage(bitmap));
        else
            painter.drawImage(QPoint(0, 0), bitmap);
        if (!shape.isNull()) {
            // Keeps the bitmap only where the shape is opaque.
            painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
            painter.drawImage(QPoint(0, 0), shape);
        }
        painter.end();
        m_looks[i] = QPixmap::fromImage(look);
    }
    // The mask also limits mouse input, so clicks on see-through corners miss the button. Without
    // a mask bitmap an earlier shape has to be dropped.
    if (shape.isNull())
        clearMask();
    else
        setMask(QRegion(QBitmap::fromImage(shape.createAlphaMask())));
    update();
}

void CxSkinButton::resizeEvent(QResizeEvent* event)
{
    ButtonBase::resizeEvent(event);
    Prepare();
}

void CxSkinButton::SetToolTipText(const QString& text)
{
    QX_UI_THREAD_ONLY();
    setToolTip(text);
}

// The timer starts only with the next press, so switching this on under a held button repeats
// nothing yet; a new value reaches a running timer at its next tick.
void CxSkinButton::SetHoldRepeat(BOOL on, LPARAM value)
{
    QX_UI_THREAD_ONLY();
    m_bHoldRepeat = on;
    m_nRepeatValue = value;
    if (!on)
        KillTimer(kHoldTimer);
}

// --- Check flag -------------------------------------------------------------------

void CxSkinButton::StoreCheck(int check)
{
    m_nCheck = check;
    update();
}

void CxSkinButton::SetCheck(int check)
{
    QX_UI_THREAD_ONLY();
    StoreCheck(check);
    if (check == 0 || m_form != button::Form::Radio || !parentWidget())
        return;
    // The notice carries when this button was checked, so that a notice still
    // on its way never clears a button checked after it was posted.
    static WPARAM s_lastCheck = 0;
    m_nCheckedAt = ++s_lastCheck;
    for (QObject* child : parentWidget()->children()) {
        auto* other = dynamic_cast<CxSkinButton*>(child);
        if (other && other != this && other->m_form == button::Form::Radio)
            PostMessage(other, WM_SKINBTN_UNCHECK, m_nCheckedAt, 0);
    }
}

LRESULT CxSkinButton::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_SKINBTN_UNCHECK) {
        // If A is checked as 1 and B as 2 before the notices arrive, A's notice leaves B alone (2
        // < 1 is false) and B's clears A (1 < 2).
        if (m_nCheckedAt < wParam)
            StoreCheck(0);
        return 0;
    }
    return ButtonBase::OnMessage(msg, wParam, lParam);
}

void CxSkinButton::OnClicked()
{
    // The flag changes first, so a BN_CLICKED handler already reads the new state from GetCheck.
    if (m_form == button::Form::CheckBox)
        StoreCheck(m_nCheck ? 0 : 1);
    else if (m_form == button::Form::Radio)
        SetCheck(1);
    ButtonBase::OnClicked();
}

// --- Hold repeat -----------------------------------------------------------------------

void CxSkinButton::OnLeftPress()
{
    if (m_bHoldRepeat)
        SetTimer(kHoldTimer, kHoldTimerMs);
}

void CxSkinButton::OnLeftRelease()
{
    KillTimer(kHoldTimer);
}

void CxSkinButton::CancelHold()
{
    // The hold can end without a release; the timer would otherwise go on posting.
    KillTimer(kHoldTimer);
    ButtonBase::CancelHold();
}

void CxSkinButton::OnTimer(UINT id)
{
    if (id == kHoldTimer)
        PostMessage(GetParentWnd(), WM_SKINBTN_REPEAT, WPARAM(GetDlgCtrlID()), m_nRepeatValue);
}

// --- Painting -------------------------------------------------------------------------

SkinLook CxSkinButton::Look() const
{
    return button::ChooseSkinLook(IsOwnEnabled(), IsPressed(), m_nCheck != 0, IsHover(), hasFocus());
}

COLORREF CxSkinButton::PaintTextColor() const
{
    return IsHover() || IsPressed() ? RGB(255, 0, 0) : RGB(0, 0, 0);
}

// Look and the focus frame both depend on hasFocus, so a focus change needs a repaint.
void CxSkinButton::focusInEvent(QFocusEvent* event)
{
    ButtonBase::focusInEvent(event);
    update();
}

void CxSkinButton::focusOutEvent(QFocusEvent* event)
{
    ButtonBase::focusOutEvent(event);
    update();
}

void CxSkinButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QPixmap& chosen = m_looks[std::size_t(Look())];
    const QPixmap& look = chosen.isNull() ? m_looks[std::size_t(SkinLook::Normal)] : chosen;
    if (!look.isNull())
        painter.drawPixmap(0, 0, look);
    if (hasFocus()) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.rect = rect().adjusted(m_nFocusInset, m_nFocusInset, -m_nFocusInset, -m_nFocusInset);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
    if (text().isEmpty())
        return;
    painter.setFont(m_captionFont);
    painter.setPen(ToQColor(PaintTextColor()));
    DrawText(painter, rect(), text(), DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}
