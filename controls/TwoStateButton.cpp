/*
 * Shows one bitmap of a two-state button, chosen from the state, the hover and pressed flags, and
 * the disabled and fixed looks. Setters of the look and hover changes end in Draw, which loads the
 * picture and fits the button to it; paintEvent only copies the result. With auto-repeat on, a
 * left press starts a timer that posts numbered WM_XPBTN_REPEAT messages to the parent until the
 * release or a cancelled hold.
 */
#include "controls/TwoStateButton.h"

#include "controls/SoundHook.h"
#include "controls/UiThread.h"
#include "platform/Display.h"
#include "platform/Resources.h"

#include <QPainter>

using namespace qx;

TwoStateButton::TwoStateButton(QWidget* parent, int id, const QRect& rect)
    : ButtonBase(parent, id, rect, true, HoverNotice::OncePerEntry),
      m_captionFont(MakeFont(QStringLiteral("Arial"), 15, FW_BOLD))
{
}

TwoStateButton::~TwoStateButton() = default;

void TwoStateButton::SetBitmaps(UINT normal1, UINT hover1, UINT pressed1, UINT normal0, UINT hover0,
                           UINT pressed0)
{
    QX_UI_THREAD_ONLY();
    // The arguments name state 1 first, but slot 0 of each pair holds the bitmap of state 0.
    m_ids.normal = {normal0, normal1};
    m_ids.hover = {hover0, hover1};
    m_ids.pressed = {pressed0, pressed1};
    Draw(true);
}

void TwoStateButton::SetState(int state)
{
    QX_UI_THREAD_ONLY();
    m_nState = state;
    Draw(true);
}

void TwoStateButton::SetAutoRepeat(BOOL on)
{
    QX_UI_THREAD_ONLY();
    m_bAutoRepeat = on;
    // Switching off ends a repeat already running; switching on starts nothing until the next left
    // press.
    if (!on)
        StopRepeat();
}

void TwoStateButton::SetHoverSound(BOOL on, const char* name)
{
    QX_UI_THREAD_ONLY();
    m_bHoverSound = on;
    // Null and empty names differ: null means no hover sound, an empty name means the beep, and
    // another name means the kHoverWave resource.
    m_bSoundNameSet = name != nullptr;
    m_strSoundName = name ? QString::fromUtf8(name) : QString();
}

void TwoStateButton::SetDisabledLookBitmaps(UINT state1, UINT state0)
{
    QX_UI_THREAD_ONLY();
    m_ids.disabledLook = {state0, state1};
    Draw(false);
}

void TwoStateButton::SetDisabledLook(BOOL on)
{
    QX_UI_THREAD_ONLY();
    m_bDisabledLook = on;
    // The disabled look also disables the widget, so it gets no mouse input, while SetFixedLook
    // changes the picture alone.
    setEnabled(!on);
    Draw(true);
}

void TwoStateButton::SetFixedLookBitmaps(UINT state0, UINT state1)
{
    QX_UI_THREAD_ONLY();
    m_ids.fixedLook = {state0, state1};
    Draw(false);
}

void TwoStateButton::SetFixedLook(BOOL on)
{
    QX_UI_THREAD_ONLY();
    m_bFixedLook = on;
    Draw(true);
}

void TwoStateButton::SetCompanionLabel(QWidget* label)
{
    QX_UI_THREAD_ONLY();
    m_companionLabel = label;
}

void TwoStateButton::SetCaptionColors(COLORREF normal, COLORREF hover, COLORREF pressed)
{
    QX_UI_THREAD_ONLY();
    m_crCaption = {normal, hover, pressed};
}

void TwoStateButton::SetCaptionFont(const QFont& font)
{
    QX_UI_THREAD_ONLY();
    m_captionFont = font;
}

void TwoStateButton::SetStoredCaption(const QString& caption, BOOL use)
{
    QX_UI_THREAD_ONLY();
    m_strCaption = caption;
    m_bUseCaption = use;
}

QString TwoStateButton::GetCaption() const
{
    return m_bUseCaption ? m_strCaption : text();
}

void TwoStateButton::SetHover(BOOL hover)
{
    QX_UI_THREAD_ONLY();
    SetHoverFlag(hover);
    Draw(false);
}

// --- Drawing ---------------------------------------------------------------------

UINT TwoStateButton::ChosenBitmap() const
{
    return button::ChooseXPBitmap(m_ids, m_nState, m_bDisabledLook, m_bFixedLook, IsHover(),
                                  IsPressed());
}

void TwoStateButton::Draw(bool now)
{
    // The bitmap is looked up when the choice changes, never while painting.
    const UINT id = ChosenBitmap();
    // An id of 0 or a bitmap that fails to load keeps the previous picture. The id is noted before
    // the load, so a failed one is not tried again on each redraw.
    if (id != 0 && id != m_nShownId) {
        m_nShownId = id;
        const QPixmap pixmap = LoadBitmap(int(id));
        if (!pixmap.isNull())
            m_pmShown = pixmap;
    }
    if (!m_pmShown.isNull() && m_pmShown.size() != size())
        resize(m_pmShown.size());
    // repaint() paints before Draw returns; update() only queues a paint, and Qt merges several of
    // them.
    if (now)
        repaint();
    else
        update();
}

void TwoStateButton::paintEvent(QPaintEvent*)
{
    if (!m_pmShown.isNull())
        QPainter(this).drawPixmap(0, 0, m_pmShown);
    if (m_companionLabel && !GetCaption().isEmpty())
        m_companionLabel->update();
}

// --- Mouse and repeat -----------------------------------------------------------------

void TwoStateButton::OnHoverChanged()
{
    // Entering and leaving both redraw, but the sound is for entering only.
    Draw(false);
    if (!IsHover() || !m_bHoverSound || !m_bSoundNameSet)
        return;
    if (m_strSoundName.isEmpty())
        MessageBeep();
    else
        PlayWaveResource(QString::fromLatin1(kHoverWave));
}

void TwoStateButton::OnLeftPress()
{
    if (!m_bAutoRepeat)
        return;
    // The count restarts with each press and OnTimer raises it before posting, so the parent
    // receives 1, 2, 3 and so on.
    m_nRepeat = 0;
    SetTimer(kRepeatTimer, kRepeatTimerMs);
}

void TwoStateButton::OnLeftRelease()
{
    StopRepeat();
}

void TwoStateButton::CancelHold()
{
    // The repeat stops before the base class handles the cancelled hold, so the parent gets no
    // further counts from the timer.
    StopRepeat();
    ButtonBase::CancelHold();
}

void TwoStateButton::StopRepeat()
{
    KillTimer(kRepeatTimer);
    m_nRepeat = 0;
}

void TwoStateButton::OnTimer(UINT id)
{
    if (id != kRepeatTimer)
        return;
    ++m_nRepeat;
    PostMessage(GetParentWnd(), WM_XPBTN_REPEAT, WPARAM(GetDlgCtrlID()), LPARAM(m_nRepeat));
}
