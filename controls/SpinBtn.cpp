/*
 * Draws a bitmap step button and turns a held mouse into steps on the attached NumSpin. Mouse
 * moves over an active button pick the state from three zones; the state picks the bitmap and
 * later tells Step which way to go. Two timers run the repeat: the hover timer waits for the mouse
 * to rest, then starts the step timer if the button is still held. Steps need SetBitmaps for the
 * zones, AttachSpin for the target and SetActive(TRUE) first.
 */
#include "controls/SpinBtn.h"

#include "controls/Control.h"
#include "controls/NumSpin.h"
#include "controls/TextFormat.h"
#include "controls/UiThread.h"
#include "controls/numtypes/StepRules.h"
#include "platform/Display.h"
#include "platform/Resources.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>

using namespace qx;

SpinBtn::SpinBtn(QWidget* parent, int id, const QRect& rect) : QWidget(parent)
{
    InitControl(*this, *this, id, rect);
    setMouseTracking(true); // moves without a button choose the zone
    // Neither Tab nor a click gives the focus by policy; mousePressEvent takes it with an explicit
    // setFocus.
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::ArrowCursor);
    setAutoFillBackground(false);
}

SpinBtn::~SpinBtn() = default;

// --- Settings ------------------------------------------------------------------------

void SpinBtn::SetBitmaps(UINT inactive, UINT overMinus, UINT active, UINT overPlus)
{
    QX_UI_THREAD_ONLY();
    m_nBitmaps[0] = inactive;
    m_nBitmaps[1] = overMinus;
    m_nBitmaps[2] = active;
    m_nBitmaps[3] = overPlus;
    const QImage first = LoadBitmapImage(int(inactive));
    if (!first.isNull())
        resize(first.size());
    // The zones are cut from the size after the resize above. QRect's two-point constructor
    // includes its bottom-right corner, hence each - 1: with minusEnd 10 the minus zone covers x 0
    // to 9 and the middle zone starts at 10.
    const int h = height();
    const numtypes::ButtonZones z = numtypes::StepButtonZones(0, width());
    m_rcMinus = QRect(QPoint(0, 0), QPoint(z.minusEnd - 1, h - 1));
    m_rcMiddle = QRect(QPoint(z.minusEnd, 0), QPoint(z.plusStart - 1, h - 1));
    m_rcPlus = QRect(QPoint(z.plusStart, 0), QPoint(width() - 1, h - 1));
    FitToBitmap();
    update();
}

void SpinBtn::SetDisabledBitmap(UINT id)
{
    QX_UI_THREAD_ONLY();
    m_nDisabledBitmap = id;
    FitToBitmap();
    update();
}

void SpinBtn::SetActive(BOOL active)
{
    QX_UI_THREAD_ONLY();
    m_bActive = active;
    SetState(active ? kActive : kInactive);
}

void SpinBtn::AttachSpin(int id, NumSpin* spin)
{
    QX_UI_THREAD_ONLY();
    m_pSpin = spin;
    m_nSpinId = id;
    m_bAttached = TRUE;
}

void SpinBtn::SetText(const QString& text)
{
    QX_UI_THREAD_ONLY();
    if (text == m_strText)
        return;
    m_strText = text;
    update();
}

// --- Look --------------------------------------------------------------------------------

UINT SpinBtn::CurrentBitmap() const
{
    // A disabled button shows its one disabled bitmap whatever the state. An id of 0 means no
    // bitmap: FitToBitmap then keeps the size and paintEvent fills a plain button face.
    if (!IsOwnEnabled(*this))
        return m_nDisabledBitmap;
    return m_nBitmaps[std::clamp(m_nState, 0, 3)];
}

// The button takes the size of the bitmap it shows, keeping its place.
void SpinBtn::FitToBitmap()
{
    if (const UINT id = CurrentBitmap()) {
        const QImage image = LoadBitmapImage(int(id));
        if (!image.isNull() && image.size() != size())
            resize(image.size());
    }
}

void SpinBtn::SetState(int state)
{
    const bool changed = state != m_nState;
    m_nState = state;
    // Bitmaps of different states may differ in size, so the fit comes before the repaint and runs
    // even when the state stays the same.
    FitToBitmap();
    if (changed)
        update();
}

void SpinBtn::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) {
        FitToBitmap();
        update();
    }
}

void SpinBtn::paintEvent(QPaintEvent*)
{
    if (m_nKind != 0)
        return;
    QPainter p(this);
    const UINT id = CurrentBitmap();
    const QPixmap bitmap = id ? LoadBitmap(int(id)) : QPixmap();
    if (!bitmap.isNull())
        p.drawPixmap(rect(), bitmap); // stretched, without smoothing
    else
        p.fillRect(rect(), ToQColor(GetSysColor(COLOR_BTNFACE)));
    if (m_strText.isEmpty())
        return;
    p.setPen(ToQColor(IsOwnEnabled(*this) ? m_crText : m_crDisabledText));
    // Taking 5 pixels off the bottom raises the centred text by about half of that: in a button 30
    // high it is centred near y 12.5 instead of 15.
    DrawText(p, rect().adjusted(0, 0, 0, -5), m_strText, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

// --- Stepping ------------------------------------------------------------------------------

void SpinBtn::Step()
{
    QX_UI_THREAD_ONLY();
    // m_pSpin is a QPointer and turns null when the spin is destroyed, so a late timer tick or
    // double click then does nothing.
    if (!m_bActive || !m_bAttached || !m_pSpin)
        return;
    if (m_nState == kOverMinus)
        m_pSpin->StepBy(-1);
    else if (m_nState == kOverPlus)
        m_pSpin->StepBy(+1);
}

void SpinBtn::OnTimer(UINT id)
{
    // A press without movement fires this after 1000 ms and the first step follows 100 ms later,
    // at about 1100 ms. A move over the active button shortens the wait to 1 ms.
    if (id == kHoverTimer) {
        KillTimer(kHoverTimer); // one notice per rest
        if (m_bHeld)
            SetTimer(kStepTimer, kStepMs);
    } else if (id == kStepTimer) {
        // Steps only while the button is held over the button.
        if (!m_bHeld) {
            KillTimer(kStepTimer);
            return;
        }
        Step();
    }
}

// --- Mouse and keys -------------------------------------------------------------------------

void SpinBtn::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // Taking the focus makes the edit lose it for a moment: the button is
    // active for the press when the edit had the focus before it.
    const BOOL wasActive = m_bActive;
    setFocus(Qt::MouseFocusReason);
    m_bPressed = m_bHeld = TRUE;
    if (wasActive)
        SetTimer(kHoverTimer, kHoverAfterPressMs);
    // Posted rather than sent, so this handler ends before the edit reacts. When the edit takes
    // the focus back, focusOutEvent clears m_bPressed but leaves m_bHeld and the timers alone, so
    // the hold outlives the loss of focus.
    PostMessage(GetParentWnd(), WM_LBUTTONDOWN, 0, 0);
}

void SpinBtn::mouseMoveEvent(QMouseEvent* event)
{
    // An inactive button ignores the zones and starts no hover timer from a move, so it cannot
    // begin to step.
    if (!m_bActive) {
        SetState(kInactive);
        QWidget::mouseMoveEvent(event);
        return;
    }
    const QPoint pt = event->position().toPoint();
    int state = m_nState; // a point in no zone keeps the state
    if (m_rcMiddle.contains(pt))
        state = kActive;
    else if (m_rcMinus.contains(pt))
        state = kOverMinus;
    else if (m_rcPlus.contains(pt))
        state = kOverPlus;
    SetState(state);
    SetTimer(kHoverTimer, kHoverMs);
    QWidget::mouseMoveEvent(event);
}

void SpinBtn::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        // Both timers must stop: a hover timer left from a short press could otherwise fire during
        // the next hold.
        m_bHeld = FALSE;
        KillTimer(kStepTimer);
        KillTimer(kHoverTimer);
    }
    QWidget::mouseReleaseEvent(event);
}

void SpinBtn::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The second press of a double click steps once and is no press.
    if (event->button() == Qt::LeftButton)
        Step();
}

void SpinBtn::leaveEvent(QEvent* event)
{
    m_bHeld = FALSE;
    KillTimer(kStepTimer);
    // Back to the look without a zone, in which Step moves nothing.
    SetState(m_bActive ? kActive : kInactive);
    QWidget::leaveEvent(event);
}

void SpinBtn::focusOutEvent(QFocusEvent* event)
{
    m_bPressed = FALSE;
    SetState(kInactive);
    QWidget::focusOutEvent(event);
}

void SpinBtn::keyPressEvent(QKeyEvent* event)
{
    // The base handler below ignores the key, so Qt passes it on to the parent as well; Down and
    // Left are passed on without moving the focus.
    if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Right) {
        if (QWidget* edit = parentWidget())
            edit->setFocus(Qt::OtherFocusReason);
    }
    QWidget::keyPressEvent(event);
}

void SpinBtn::wheelEvent(QWheelEvent* event)
{
    // While pressed the turns are summed within one notch and dropped: the
    // wheel steps nothing here.
    if (m_bPressed) {
        m_nWheelSum = short(std::clamp(m_nWheelSum + event->angleDelta().y(), -120, 120));
        m_nWheelSum = 0;
    }
    // QWidget's handler ignores the wheel event, so Qt offers it to the parent, pressed or not.
    QWidget::wheelEvent(event);
}
