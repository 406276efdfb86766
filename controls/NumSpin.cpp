#include "controls/NumSpin.h"

#include "controls/Control.h"
#include "controls/NumEdit.h"
#include "controls/UiThread.h"
#include "controls/numtypes/StepRules.h"
#include "model/SharedGlobals.h"
#include "platform/MsgBox.h"
#include "res/ArtKit.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

using namespace qx;

NumSpin::NumSpin(QWidget* parent, int id, const QRect& rect) : QWidget(parent)
{
    InitControl(*this, *this, id, rect);
    // Like an up-down control, the spin never takes the focus from its edit.
    setFocusPolicy(Qt::NoFocus);
}

NumSpin::~NumSpin() = default;

int NumSpin::Limit(long long position) const
{
    return int(std::clamp<long long>(position, m_nMin, m_nMax));
}

void NumSpin::SetBuddy(NumEdit* edit)
{
    QX_UI_THREAD_ONLY();
    if (m_pBuddy && m_pBuddy != edit && m_pBuddy->GetSpin() == this)
        m_pBuddy->SetSpin(nullptr);
    m_pBuddy = edit;
    if (edit)
        edit->SetSpin(this);
}

NumEdit* NumSpin::GetBuddy() const
{
    return m_pBuddy;
}

void NumSpin::GetRange32(int& lower, int& upper) const
{
    lower = m_nMin;
    upper = m_nMax;
}

void NumSpin::SetRange32(int minimum, int maximum)
{
    QX_UI_THREAD_ONLY();
    if (minimum > maximum)
        std::swap(minimum, maximum);
    m_nMin = minimum;
    m_nMax = maximum;
    m_nPos = minimum; // where the buddy's position goes too
    if (m_pBuddy) {
        m_pBuddy->SetRange(minimum, maximum);
        m_nBuddyType = m_pBuddy->GetType();
    }
}

int NumSpin::GetPos()
{
    QX_UI_THREAD_ONLY(m_nPos);
    if (m_pBuddy)
        m_nPos = m_pBuddy->GetPos();
    return m_nPos;
}

void NumSpin::SetPos(int position)
{
    QX_UI_THREAD_ONLY();
    if (position < m_nMin || position > m_nMax) {
        DoMessageBox(LangText(QStringLiteral("设定Pos错误!"), QStringLiteral("Set Pos Error!")), MB_OK, 0);
        position = Limit(position);
    }
    m_nPos = position;
    if (m_pBuddy)
        m_pBuddy->SetPos(position);
}

BOOL NumSpin::IsBuddyModified() const
{
    return m_pBuddy ? m_pBuddy->IsModified() : FALSE;
}

void NumSpin::SetBuddyType(int type)
{
    QX_UI_THREAD_ONLY();
    m_nBuddyType = type;
}

int NumSpin::GetBuddyType() const
{
    return m_pBuddy ? m_pBuddy->GetType() : m_nBuddyType;
}

void NumSpin::SetTag(int tag)
{
    QX_UI_THREAD_ONLY();
    m_nTag = tag;
}

// --- Steps ------------------------------------------------------------------------------

void NumSpin::DeltaPos(int delta)
{
    QX_UI_THREAD_ONLY();
    if (!m_pBuddy)
        return;
    // Text typed but not yet parsed counts: the step starts from it.
    const int from = m_pBuddy->IsModified() ? GetPos() : m_nPos;
    const int to = Limit(m_nBuddyType == 40 ? numtypes::RatioStep(from, delta) : (long long)from + delta);
    if (to != m_nPos) {
        m_nPos = to;
        m_bChanged = TRUE;
    }
    if (numtypes::IsFrequencyType(m_nBuddyType))
        FrequencyStep();
    if (m_bHeld) {
        // The notify timer and the release tell the parent.
        m_pBuddy->SetPos(m_nPos);
        return;
    }
    FinishStep(from, delta);
}

// The frequency types move from table entry to table entry, whatever the delta.
void NumSpin::FrequencyStep()
{
    if (const auto next = numtypes::FreqTableStep(m_pBuddy->GetPos(), m_nPos, m_nMin, m_nMax))
        SetPos(*next);
}

void NumSpin::StepBy(int delta)
{
    QX_UI_THREAD_ONLY();
    if (!m_pBuddy)
        return;
    const int from = GetPos();
    const int to = Limit((long long)from + delta);
    if (to != from) {
        m_nPos = to;
        m_bChanged = TRUE;
    }
    if (!m_bHeld)
        FinishStep(from, delta);
}

// The end of a step outside a held click: the buddy shows the position and the
// parent hears of it, also when the position stayed at the end of the range.
void NumSpin::FinishStep(int from, int delta)
{
    QPointer<NumSpin> self(this);
    if (m_nBuddyType == 2) {
        // A delay edit steps by what it shows: one delay step in milliseconds,
        // the next whole centimetre or inch in distances.
        if (const auto to = numtypes::DelayStep(m_pBuddy->GetType(), from, delta, m_nPos)) {
            m_nPos = Limit(*to);
            m_pBuddy->SetPos(m_nPos);
        }
        SendCommand(0);
        if (self)
            PostMessage(GetParentWnd(), WM_NUMSPIN_STEP, WPARAM(GetDlgCtrlID()), LPARAM(delta));
        return;
    }
    m_pBuddy->SetPos(m_nPos);
    SendCommand(0);
}

// --- The visible spin (no screen shows one) ---------------------------------------------

void NumSpin::OnTimer(UINT id)
{
    if (id == kNotifyTimer) {
        if (m_bChanged && GetParentWnd()) {
            m_bChanged = FALSE;
            SendCommand(0);
        }
    } else if (id == kRepeatTimer) {
        if (!m_bHeld) {
            KillTimer(kRepeatTimer);
            return;
        }
        if (TimerElapse(kRepeatTimer) != kRepeatMs)
            SetTimer(kRepeatTimer, kRepeatMs);
        DeltaPos(m_nHeldDelta);
    }
}

void NumSpin::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    SetTimer(kNotifyTimer, UINT(m_nRepeat));
    m_bHeld = TRUE;
    // The upper arrow steps up, the lower one down; held, the step repeats.
    m_nHeldDelta = event->position().y() < height() / 2.0 ? 1 : -1;
    update();
    DeltaPos(m_nHeldDelta);
    SetTimer(kRepeatTimer, kRepeatFirstMs);
}

void NumSpin::mouseDoubleClickEvent(QMouseEvent* event)
{
    mousePressEvent(event); // the second press of a double click is a press
}

void NumSpin::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_bHeld) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    m_bHeld = FALSE;
    m_nHeldDelta = 0;
    KillTimer(kNotifyTimer);
    KillTimer(kRepeatTimer);
    update();
    if (m_bChanged) {
        m_bChanged = FALSE;
        SendCommand(0);
    }
}

void NumSpin::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const int half = height() / 2;
    const QRect arrows[2] = {QRect(0, 0, width(), half), QRect(0, half, width(), height() - half)};
    for (int i = 0; i < 2; ++i) {
        const QRect r = arrows[i];
        const bool pressed = m_bHeld && m_nHeldDelta == (i == 0 ? 1 : -1);
        if (pressed)
            art::DrawFace(p, r, art::Shade(pal::kFaceTop, 0.8), art::Shade(pal::kFaceBottom, 0.8));
        else
            art::DrawFace(p, r);
        // A triangle pointing up or down, about half as wide as the arrow.
        const double cx = r.center().x() + (pressed ? 1 : 0) + 0.5;
        const double cy = r.center().y() + (pressed ? 1 : 0) + 0.5;
        const double w = std::max(3.0, std::min(r.width() * 0.55, r.height() * 0.9));
        const double h = w / 2;
        QPainterPath path;
        const double tip = i == 0 ? cy - h / 2 : cy + h / 2;
        const double base = i == 0 ? cy + h / 2 : cy - h / 2;
        path.moveTo(cx, tip);
        path.lineTo(cx + w / 2, base);
        path.lineTo(cx - w / 2, base);
        path.closeSubpath();
        p.fillPath(path, QColor::fromRgb(IsOwnEnabled(*this) ? pal::kText : pal::kTextDim));
    }
}
