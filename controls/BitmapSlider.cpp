/*
 * Holds one stored position and maps it to and from pixels with the current bitmap heights,
 * margins and maximum. Mouse, keys and wheel change it through SetPosClamped, which limits it and
 * queues a repaint, while Notify posts it to the parent; setters called from code post nothing.
 * During a drag, moves only set m_bMoved, and a timer turns that into paced messages until the
 * release sends the final one. Painting picks the channel and thumb art by the enabled, drag and
 * highlight flags. Channel and thumb should be loaded before pixel positions are used, since their
 * heights define the travel.
 */
#include "controls/BitmapSlider.h"

#include "controls/Control.h"
#include "controls/MemDC.h"
#include "controls/UiThread.h"
#include "model/CurveTables.h"
#include "platform/Keys.h"
#include "platform/Resources.h"
#include "res/ResourceIds.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

using namespace qx;

BitmapSlider::BitmapSlider(QWidget* parent, int id, const QRect& rect)
    : QWidget(parent), m_hHandCursor(LoadCursor(IDC_HAND))
{
    InitControl(*this, *this, id, rect);
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(false);
    if (m_hHandCursor)
        setCursor(*m_hHandCursor);
}

BitmapSlider::~BitmapSlider() = default;

// --- Bitmaps -----------------------------------------------------------------

QImage BitmapSlider::PrepareMask(QImage& image, QRgb key)
{
    // The caller's image is changed as well: it becomes 32-bit, so that its rows can be read as
    // QRgb, and its keyed pixels turn black.
    image = image.convertToFormat(QImage::Format_RGB32);
    QImage mask(image.size(), QImage::Format_Alpha8);
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        uchar* alpha = mask.scanLine(y);
        for (int x = 0; x < image.width(); ++x) {
            // The alpha byte is left out of the comparison, so a key matches whatever alpha either
            // side carries.
            const bool keyed = (row[x] & RGB_MASK) == (key & RGB_MASK);
            alpha[x] = keyed ? 0 : 255;
            if (keyed)
                row[x] = qRgb(0, 0, 0);
        }
    }
    return mask;
}

bool BitmapSlider::LoadArt(UINT id, Art& art, bool transparent, COLORREF colour, int x, int y)
{
    // The old art is dropped before the load is known to work, so after a failure the slot is
    // empty.
    art = Art{LoadBitmapImage(int(id)), {}};
    if (art.image.isNull())
        return false;
    if (transparent) {
        // A pixel outside the image cannot supply the key, so the colour argument itself is used;
        // for kKeyFromPixel its red, green and blue are 0, which makes black the key. COLORREF
        // keeps red in the low byte, so 0x0000FF becomes qRgb(255, 0, 0).
        const bool fromPixel = colour == kKeyFromPixel && art.image.valid(x, y);
        const QRgb key = fromPixel ? art.image.pixel(x, y)
                                   : qRgb(GetRValue(colour), GetGValue(colour), GetBValue(colour));
        art.mask = PrepareMask(art.image, key);
    }
    return true;
}

BOOL BitmapSlider::SetChannelBitmap(UINT id, UINT activeId, BOOL transparent, COLORREF colour,
                                     int x, int y)
{
    QX_UI_THREAD_ONLY(FALSE);
    // Everything is cleared first and m_bChannel is set last, so a failed load leaves no channel
    // rather than half of a pair.
    m_bChannel = m_bChannelActive = false;
    m_channel = m_channelActive = Art{};
    // Unloading keeps the widget's size and the recorded channel height, so the thumb's travel
    // stays as it was.
    if (id == 0)
        return TRUE;
    if (!LoadArt(id, m_channel, transparent, colour, x, y))
        return FALSE;
    if (activeId != 0) {
        if (!LoadArt(activeId, m_channelActive, transparent, colour, x, y)) {
            m_channel = Art{};
            return FALSE;
        }
        m_bChannelActive = true;
    }
    // The normal bitmap alone sets the size. The active one is drawn with the same width and split
    // line, so it needs the same dimensions.
    m_nWidth = m_channel.image.width();
    m_nHeight = m_channel.image.height();
    resize(m_nWidth, m_nHeight);
    m_bTransparentChannel = transparent;
    m_bChannel = true;
    InvalidateParentArea(*this);
    return TRUE;
}

BOOL BitmapSlider::SetThumbBitmap(UINT id, UINT activeId, BOOL transparent, COLORREF colour,
                                   int x, int y)
{
    QX_UI_THREAD_ONLY(FALSE);
    // A repeated id returns at once, whatever the other arguments are. To load the same thumb with
    // a different active bitmap or key, unload it with 0 first.
    if (int(id) == m_nThumbId)
        return TRUE;
    m_bThumb = m_bThumbActive = false;
    m_thumb = m_thumbActive = Art{};
    // Reset before loading, so a retry with the same id after a failure is not taken for a repeat.
    m_nThumbId = -1;
    m_nActiveThumbId = 0;
    if (id == 0) {
        InvalidateParentArea(*this);
        return TRUE;
    }
    if (!LoadArt(id, m_thumb, transparent, colour, x, y))
        return FALSE;
    if (activeId != 0) {
        if (!LoadArt(activeId, m_thumbActive, transparent, colour, x, y)) {
            m_thumb = Art{};
            return FALSE;
        }
        m_bThumbActive = true;
    }
    m_nThumbWidth = m_thumb.image.width();
    m_nThumbHeight = m_thumb.image.height();
    // Without a channel the widget's own size provides the travel. It is read at this moment, so
    // the widget should have its final size before the thumb is loaded.
    if (!m_bChannel) {
        m_nWidth = width();
        m_nHeight = height();
    }
    m_bTransparentThumb = transparent;
    m_bThumb = true;
    m_nThumbId = int(id);
    m_nActiveThumbId = m_bThumbActive ? int(activeId) : 0;
    InvalidateParentArea(*this);
    return TRUE;
}

// Call this after SetThumbBitmap, which replaces the normal and active thumbs together with the
// mask shared here. On failure the disabled thumb is already empty and the other masks are
// untouched.
BOOL BitmapSlider::SetDisabledThumbBitmap(UINT id)
{
    QX_UI_THREAD_ONLY(FALSE);
    if (!LoadArt(id, m_thumbDisabled, true, kKeyFromPixel, 0, 0))
        return FALSE;
    // One mask for all three thumbs.
    m_thumb.mask = m_thumbActive.mask = m_thumbDisabled.mask;
    update();
    return TRUE;
}

// --- Range and position ------------------------------------------------------

void BitmapSlider::SetRange(int /*minimum*/, int maximum, BOOL redraw)
{
    QX_UI_THREAD_ONLY();
    // The stored position is kept, so the value read from outside shifts with the maximum: stored
    // 20 reads 80 with a maximum of 100, and 30 after it drops to 50 (plain scale).
    m_nMax = std::max(maximum, 0);
    if (redraw)
        update();
}

void BitmapSlider::SetMargins(int left, int top, int right, int bottom)
{
    QX_UI_THREAD_ONLY();
    m_nMarginLeft = left;
    m_nMarginTop = top;
    m_nMarginRight = right;
    m_nMarginBottom = bottom;
}

void BitmapSlider::SetScaleMode(int mode)
{
    QX_UI_THREAD_ONLY();
    m_nScaleMode = mode;
}

void BitmapSlider::SetPos(int value)
{
    QX_UI_THREAD_ONLY();
    // With a maximum of 100 in the plain scale, a value of 70 is stored as 30, which is 30 steps
    // below the top.
    m_nPos = slider::StoredFromValue(value, m_nMax, m_nScaleMode);
    // Paints before returning, whereas SetPosClamped only queues a repaint.
    repaint();
}

int BitmapSlider::GetPos() const
{
    return slider::ValueFromStored(m_nPos, m_nMax, m_nScaleMode);
}

void BitmapSlider::SetPosFromFreq(int hz)
{
    QX_UI_THREAD_ONLY();
    // The current position goes in too, so a scale mode that maps no frequency has something to
    // keep.
    SetPosClamped(slider::StoredFromFreqIndex(FreqToIndex(hz), m_nMax, m_nScaleMode, m_nPos));
}

void BitmapSlider::SetPosClamped(int stored)
{
    QX_UI_THREAD_ONLY();
    m_nPos = slider::ClampPos(stored, m_nMax);
    update();
}

double BitmapSlider::GetPosFreq() const
{
    const int index = slider::FreqIndexFromStored(m_nPos, m_nMax, m_nScaleMode);
    // An index beyond either end yields the first or last table entry instead of reading outside
    // the table.
    return g_dFreqTable[std::clamp(index, 0, int(g_dFreqTable.size()) - 1)];
}

void BitmapSlider::SetPageSize(int page)
{
    QX_UI_THREAD_ONLY();
    m_nPage = page;
}

slider::Geometry BitmapSlider::Geometry() const
{
    // Built anew on each call, so new bitmaps, margins or a new maximum count at once. Only
    // vertical measures take part; the left margin matters just in painting.
    return {m_nHeight, m_nThumbHeight, m_nMarginTop, m_nMarginBottom, m_nMax};
}

int BitmapSlider::PosToPixel(int stored) const
{
    return slider::PosToPixel(Geometry(), stored);
}

int BitmapSlider::PixelToPos(int y) const
{
    return slider::PixelToPos(Geometry(), y);
}

// --- State -------------------------------------------------------------------

void BitmapSlider::SetNotifyMouseMove(BOOL notify)
{
    QX_UI_THREAD_ONLY();
    m_bNotifyMouseMove = notify;
    // Without tracking, Qt delivers move events only while a button is held, and plain hovering
    // would go unnoticed.
    setMouseTracking(notify);
}

void BitmapSlider::SetBuddyEdit(ISliderBuddy* buddy)
{
    QX_UI_THREAD_ONLY();
    m_pBuddyEdit = buddy;
    // The interface pointer cannot tell when its object dies, so the QObject side is watched as
    // well. The slider does not own the buddy.
    m_buddyGuard = dynamic_cast<QObject*>(buddy);
}

ISliderBuddy* BitmapSlider::Buddy() const
{
    // A destroyed buddy reads as null here, and so does one that is not a QObject, which is
    // therefore never called.
    return m_buddyGuard ? m_pBuddyEdit : nullptr;
}

void BitmapSlider::SetHighlight(BOOL on)
{
    QX_UI_THREAD_ONLY();
    if (bool(on) == m_bFocus)
        return;
    // The same flag is written by the focus events, so gaining or losing the focus overrides a
    // highlight set from code.
    m_bFocus = on;
    update();
}

void BitmapSlider::EnableSlider(BOOL enable)
{
    QX_UI_THREAD_ONLY();
    m_bEnable = enable;
    if (!enable)
        m_bLButtonDown = false; // ends a running drag
    // A click on a disabled slider does nothing, not even take the focus;
    // Tab still reaches it.
    setFocusPolicy(enable ? Qt::StrongFocus : Qt::TabFocus);
    update();
}

void BitmapSlider::Notify(UINT msg)
{
    // The message carries the position as it is now; later moves do not alter one already queued.
    PostMessage(GetParentWnd(), msg, WPARAM(GetDlgCtrlID()), LPARAM(m_nPos));
}

// --- Painting ----------------------------------------------------------------

void BitmapSlider::DrawTransparentBitmap(QPainter& p, const QRect& target, const Art& art,
                                          const QImage& mask, QPoint source)
{
    // Source and target have the same size, so art is cropped but never scaled.
    const QRect from(source, target.size());
    if (mask.isNull()) {
        p.drawImage(target.topLeft(), art.image, from);
        return;
    }
    // Mask pixels of 0 are see-through; the mask may be smaller than the image.
    QImage masked = art.image.copy(from).convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < masked.height(); ++y) {
        const int my = from.top() + y;
        // Rows and columns beyond the mask keep the image's own colours.
        if (my < 0 || my >= mask.height())
            continue;
        auto* row = reinterpret_cast<QRgb*>(masked.scanLine(y));
        const uchar* alpha = mask.constScanLine(my);
        for (int x = 0; x < masked.width(); ++x) {
            const int mx = from.left() + x;
            if (mx >= 0 && mx < mask.width() && alpha[mx] == 0)
                row[x] = 0;
        }
    }
    p.drawImage(target.topLeft(), masked);
}

void BitmapSlider::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect client = rect();
    MemDC dc(&painter, &client, m_bTransparentChannel);
    // Art is drawn through the MemDC's painter. Being declared after the widget's painter, the
    // MemDC is destroyed first, while that painter still exists.
    QPainter& p = *dc.painter();
    const int pixel = PosToPixel(m_nPos);
    auto draw = [&](const QRect& target, const Art& art, bool transparent, const QImage& mask,
                    QPoint source = {}) {
        if (!art.image.isNull())
            DrawTransparentBitmap(p, target, art, transparent ? mask : QImage(), source);
    };

    if (m_bChannel) {
        if (!m_bChannelActive || !m_bEnable) {
            draw(QRect(0, 0, m_nWidth, m_nHeight), m_channel, m_bTransparentChannel, m_channel.mask);
        } else {
            // With a channel 200 high and the thumb at pixel 60, normal art fills rows 60 to 199,
            // taken from the same rows of its bitmap, and active art fills rows 0 to 59.
            draw(QRect(0, pixel, m_nWidth, m_nHeight - pixel), m_channel, m_bTransparentChannel,
                 m_channel.mask, QPoint(0, pixel));
            draw(QRect(0, 0, m_nWidth, pixel), m_channelActive, m_bTransparentChannel,
                 m_channelActive.mask);
        }
    }

    // The pixel is the thumb's centre: at 60 with a thumb 20 high, the top edge lies at 50. The
    // disabled thumb is placed by the normal thumb's height too.
    const QPoint place(m_nMarginLeft, pixel - m_nThumbHeight / 2);
    if (m_bThumb && m_bEnable) {
        // The highlight alone is enough, so a focused slider shows the active thumb without being
        // dragged.
        const bool active = m_bThumbActive && (m_bLButtonDown || m_bFocus);
        const Art& thumb = active ? m_thumbActive : m_thumb;
        draw(QRect(place, thumb.image.size()), thumb, m_bTransparentThumb, thumb.mask);
    } else {
        // Without a thumb of its own the disabled thumb uses its own mask.
        draw(QRect(place, m_thumbDisabled.image.size()), m_thumbDisabled,
             m_bTransparentThumb || !m_bThumb,
             m_thumb.mask.isNull() ? m_thumbDisabled.mask : m_thumb.mask);
    }
}

// --- Mouse, keys, wheel, focus --------------------------------------------------

void BitmapSlider::mousePressEvent(QMouseEvent* event)
{
    if (!m_bEnable || event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    m_bLButtonDown = true;
    const int y = event->position().toPoint().y();
    const int pixel = PosToPixel(m_nPos);
    // Remembers where the thumb was grabbed, so it does not jump to centre on the pointer. For a
    // centre at 60 and a height of 20, a press at 66 gives an offset of 6 and a centre of 60,
    // which starts a drag; a press at 90 gives offset 0 and a centre of 90, which makes a step.
    m_nMouseOffset = std::abs(y - pixel) <= m_nThumbHeight / 2 ? y - pixel : 0;
    const int centre = slider::ClampCentre(Geometry(), y - m_nMouseOffset);
    if (centre != pixel) {
        // A click beside the thumb moves it one step toward the click.
        SetPosClamped(PixelToPos(centre) >= m_nPos ? m_nPos + 1 : m_nPos - 1);
        // No drag follows a step, so moving with the button held leaves the thumb alone. The moved
        // flag still lets the timer report the step if the button stays down long enough.
        m_bLButtonDown = false;
        m_bMoved = true;
    }
    SetTimer(kDragTimer, kDragTimerMs);
    update();
}

// The release that ends the double click still reaches mouseReleaseEvent, so WM_SLIDER_MOVED is
// posted for it.
void BitmapSlider::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The second press of a double click makes no step and starts no drag.
    event->accept();
}

void BitmapSlider::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    if (m_bLButtonDown && m_bEnable) {
        const int centre = slider::ClampCentre(Geometry(), point.y() - m_nMouseOffset);
        if (PixelToPos(m_nPos) < 1) {
            SetPosClamped(PixelToPos(centre));
            m_bMoved = true;
        }
        if (PosToPixel(m_nPos) != centre) {
            SetPosClamped(PixelToPos(centre));
            m_bMoved = true;
        }
        return;
    }
    // The last point starts out empty, so the first move counts even at 0, 0; repeated events at
    // one point are dropped.
    if (m_bNotifyMouseMove && m_ptLastMouse != point) {
        m_ptLastMouse = point;
        SendMessage(GetParentWnd(), WM_CTRL_HOVER,
                    WPARAM(MouseKeyFlags(event->buttons(), event->modifiers())),
                    LPARAM(GetDlgCtrlID()));
    }
}

void BitmapSlider::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_bEnable || event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    m_bLButtonDown = false;
    update();
    // Posted for a plain click as well, whether or not the position changed.
    Notify(WM_SLIDER_MOVED);
    // A move the timer has not reported yet is dropped, because the message just posted already
    // carries the final position.
    m_bMoved = false;
    KillTimer(kDragTimer);
}

void BitmapSlider::OnTimer(UINT id)
{
    // Several moves between two ticks merge into one message with the latest position, and a tick
    // without movement posts nothing.
    if (id == kDragTimer && m_bMoved) {
        Notify(WM_SLIDER_MOVING);
        m_bMoved = false;
    }
}

void BitmapSlider::keyPressEvent(QKeyEvent* event)
{
    if (!m_bEnable)
        return; // swallowed
    int stored;
    switch (VirtualKeyFromQt(event->key())) {
    // Up means a smaller stored value. The results may leave the range, since SetPosClamped limits
    // them: from 5 with a page of 13, page up gives -8 and ends at 0.
    case VK_PRIOR: stored = m_nPos - m_nPage; break;
    case VK_NEXT: stored = m_nPos + m_nPage; break;
    case VK_END: stored = m_nMax; break;
    case VK_HOME: stored = 0; break;
    case VK_LEFT:
    case VK_UP: stored = m_nPos - 1; break;
    case VK_RIGHT:
    case VK_DOWN: stored = m_nPos + 1; break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    SetPosClamped(stored);
    // Posted even when the thumb was already at the end and did not move.
    Notify(WM_SLIDER_MOVED);
}

void BitmapSlider::wheelEvent(QWheelEvent* event)
{
    event->accept();
    if (!m_bEnable)
        return;
    // Whole notches of 120 move one step each (away from the user raises the
    // value); finer deltas add up until they make a notch.
    const int delta = event->angleDelta().y();
    // Turning back discards the unfinished part: 90 followed by -30 leaves -30, not 60, so the new
    // direction responds without delay.
    if ((delta > 0 && m_nWheelRemainder < 0) || (delta < 0 && m_nWheelRemainder > 0))
        m_nWheelRemainder = 0;
    m_nWheelRemainder += delta;
    // Division rounds toward zero, so both directions behave alike: -150 gives -1 notch and leaves
    // -30.
    const int notches = m_nWheelRemainder / 120;
    m_nWheelRemainder -= notches * 120;
    // Subtracted because the stored value counts from the top: one notch away from the user lowers
    // it by 1.
    if (notches != 0)
        SetPosClamped(m_nPos - notches);
    Notify(WM_SLIDER_MOVED);
}

void BitmapSlider::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    // Looked up again at each focus change, since the buddy may have been destroyed in between.
    if (ISliderBuddy* buddy = Buddy())
        buddy->SetHighlight(true);
    m_bFocus = true;
    Notify(WM_SLIDER_MOVING);
    update();
}

void BitmapSlider::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    // Returns the thumb to its normal art unless a drag is still running.
    m_bFocus = false;
    if (ISliderBuddy* buddy = Buddy())
        buddy->SetHighlight(false);
    update();
}
