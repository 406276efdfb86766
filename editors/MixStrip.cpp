/*
 * Keeps six rows of fader, edit and hidden spin in step with one output's input-mix levels. A
 * notice from a control is traced to its row by control id; the row's other controls then follow,
 * the model and the remembered level take the new value, and the owner gets a message.
 * RefreshFromImage and SetLevel go the other way, from a level to the controls, and leave the
 * model alone. SetIndex must come before InitStrip, which copies the index into the report
 * records; RefreshFromImage then replaces the starting levels of 100.
 */
#include "editors/MixStrip.h"

#include "controls/BitmapSlider.h"
#include "controls/NumEdit.h"
#include "controls/NumSpin.h"
#include "model/OutputChannel.h"
#include "model/ModelLock.h"
#include "model/OutputRecord.h"
#include "model/PresetImage.h"
#include "model/PresetStore.h"
#include "model/SharedGlobals.h"
#include "platform/Resources.h"
#include "res/LevelArt.h"
#include "res/ResourceIds.h"
#include "res/SharedLooks.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {

// Row k's places in the strip (pixels); the fader takes its channel's size.
QPoint FaderAt(int k) { return QPoint(16, 9 + 61 * k); }
QRect EditRect(int k) { return QRect(64, 29 + 61 * k, 50, 20); }

// Limits a level to what the controls can show: a stored byte of 130 shows as 100. OnRowChanged
// relies on the same limit to tell a real choice from a mere display of the stored level.
int Shown(int level)
{
    return std::clamp(level, 0, MixStrip::kLevelMax);
}

} // namespace

MixStrip::MixStrip(QWidget* parent) : QWidget(parent)
{
    SetDlgCtrlID(IDD);
    resize(kWidth, kHeight);
    setFocusPolicy(Qt::ClickFocus);
    for (int k = 0; k < kRows; ++k) {
        Row& row = m_rows[std::size_t(k)];
        // Control ids step by two from row to row, for faders, edits and spins alike; RowOfControl
        // undoes this, so the two must change together.
        row.fader = new BitmapSlider(this, IDC_MIX_FADER + 2 * k);
        row.fader->move(FaderAt(k));
        row.edit = new NumEdit(this, IDC_MIX_EDIT + 2 * k, EditRect(k));
        row.spin = new NumSpin(this, IDC_MIX_SPIN + 2 * k);
        row.spin->hide();
        // A press on a child control does not reach the strip by itself; the filter lets the strip
        // see it first and take the focus.
        row.fader->installEventFilter(this);
        row.edit->installEventFilter(this);
    }
}

MixStrip::~MixStrip() = default;

void MixStrip::InitStrip()
{
    m_background = qx::LoadBitmap(IDB_MIX_STRIP_BACK);
    for (int k = 0; k < kRows; ++k) {
        const Row& row = m_rows[std::size_t(k)];
        row.edit->setFont(g_fontList14);
        row.edit->SetStep(1.0);
        row.edit->SetType(33, QString());
        row.edit->SetBuddySlider(row.fader);
        // The edit is tied to the spin here, and Show and OnMessage use the spin's position for
        // both; neither addresses the edit directly.
        row.spin->SetBuddy(row.edit);
        row.spin->SetRange(0, kLevelMax);
        row.fader->SetChannelBitmap(IDB_MIX_CHANNEL, 0);
        row.fader->SetThumbBitmap(IDB_MIX_THUMB, IDB_MIX_THUMB_ACTIVE, TRUE);
        row.fader->SetRange(0, kLevelMax);
        row.fader->SetNotifyMouseMove(TRUE);
        const qx::art::FaderArt& f = qx::art::kMixFader;
        row.fader->SetMargins(f.marginLeft, f.marginTop, f.marginRight, f.marginBottom);
        row.fader->SetBuddyEdit(row.edit);

        // The output number is copied, so a later SetIndex does not reach the change messages
        // until InitStrip runs again.
        m_nReport[k][0] = m_nIndex;
        m_nReport[k][1] = k + 1;
        m_nLevels[std::size_t(k)] = kLevelMax;
        Show(k, kLevelMax, true, true);
    }
    update();
}

void MixStrip::RefreshFromImage()
{
    // The index selects the output's record below, so one outside the outputs must stop here; the
    // rows then keep what they show.
    if (m_nIndex < 0 || m_nIndex >= kOutputCount)
        return;
    std::array<BYTE, kRows> levels{};
    {
        // The lock covers just the copy of the six bytes. The controls are updated from the local
        // copy after it is released, so no widget work runs while the model is held.
        ModelLock lock;
        const BYTE* field = OutputRecord::At(OutputRecordBytes(m_nIndex).data(), OutputRecord::kMixLevels);
        std::copy_n(field, kRows, levels.begin());
    }
    for (int k = 0; k < kRows; ++k) {
        // The remembered level is the image's byte as it is; the controls show
        // it limited to 0..100, without asking anyone.
        m_nLevels[std::size_t(k)] = levels[std::size_t(k)];
        Show(k, levels[std::size_t(k)], true, true);
    }
    update();
}

int MixStrip::GetLevel(int row) const
{
    return row >= 1 && row <= kRows ? m_nLevels[std::size_t(row - 1)] : 0;
}

void MixStrip::SetLevel(int row, int level)
{
    if (row < 1 || row > kRows)
        return;
    // The level is remembered unlimited, while Show limits what the controls display.
    m_nLevels[std::size_t(row - 1)] = level;
    Show(row - 1, level, true, true);
}

BitmapSlider* MixStrip::Fader(int k) const
{
    return k >= 0 && k < kRows ? m_rows[std::size_t(k)].fader : nullptr;
}

NumEdit* MixStrip::Edit(int k) const
{
    return k >= 0 && k < kRows ? m_rows[std::size_t(k)].edit : nullptr;
}

NumSpin* MixStrip::Spin(int k) const
{
    return k >= 0 && k < kRows ? m_rows[std::size_t(k)].spin : nullptr;
}

void MixStrip::Show(int k, int level, bool fader, bool spin)
{
    const Row& row = m_rows[std::size_t(k)];
    const int shown = Shown(level);
    if (fader)
        row.fader->SetPos(shown);
    if (spin)
        row.spin->SetPos(shown);
}

// Applies a user's change of row k, counted from 0. The control that brought the level is not set
// again if it was the fader, so a drag is not disturbed by its own notice.
void MixStrip::OnRowChanged(int k, int level, bool fromFader)
{
    m_nValue = level;
    Show(k, level, !fromFader, true);
    // A bare click into an edit reports the level the row shows; when that is
    // only the model's level limited to the row's range, nothing was chosen,
    // and the model and the remembered level keep what they hold.
    const bool chosen = !m_pOutput || Shown(m_pOutput->GetMixLevel(k)) != level;
    if (chosen) {
        m_nLevels[std::size_t(k)] = level;
        if (m_pOutput)
            m_pOutput->SetMixLevel(k, BYTE(level));
    }
    // The message is posted even when nothing was chosen, so the owner still learns which row was
    // touched. It is handled later, which is why it carries the address of a member record and not
    // of a local one.
    qx::PostMessage(m_pOwner, WM_MIX_CHANGED, reinterpret_cast<WPARAM>(m_nReport[k]), LPARAM(level));
}

// Turns a control id into its row, or -1 for an id outside the series. An offset of 4 gives row 2;
// an odd offset, or 12, which would be row 6, gives -1.
int MixStrip::RowOfControl(int id, int base) const
{
    const int offset = id - base;
    return offset >= 0 && offset % 2 == 0 && offset / 2 < kRows ? offset / 2 : -1;
}

LRESULT MixStrip::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_SLIDER_MOVED:
    case WM_SLIDER_MOVING:
        // Moves during a drag are treated like the final one, so the model follows the thumb all
        // along. The level is read from the fader itself, not from the message.
        if (const int k = RowOfControl(int(wParam), IDC_MIX_FADER); k >= 0)
            OnRowChanged(k, m_rows[std::size_t(k)].fader->GetPos(), true);
        return 0;
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        int k = RowOfControl(id, IDC_MIX_EDIT);
        // An id that is not an edit's may be a spin's; both lead to the same row and the same
        // reading of the spin.
        if (k < 0)
            k = RowOfControl(id, IDC_MIX_SPIN);
        if (k >= 0)
            OnRowChanged(k, m_rows[std::size_t(k)].spin->GetPos(), false);
        return 0;
    }
    case WM_CTRL_HOVER:
        return 0;
    default:
        return qx::Wnd::OnMessage(msg, wParam, lParam);
    }
}

BOOL MixStrip::PreTranslateMessage(qx::MSG* pMsg)
{
    // Enter, Escape and Tab end on the strip: an edit being typed in commits.
    const int key = int(pMsg->wParam);
    if (pMsg->message == WM_KEYDOWN && (key == VK_RETURN || key == VK_ESCAPE || key == VK_TAB)) {
        setFocus(Qt::OtherFocusReason);
        return TRUE;
    }
    return FALSE;
}

bool MixStrip::eventFilter(QObject* watched, QEvent* event)
{
    // The strip takes the focus before the pressed control acts, so that an
    // edit being typed in commits first; the press then goes on.
    if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        setFocus(Qt::MouseFocusReason);
    return QWidget::eventFilter(watched, event);
}

void MixStrip::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (!m_background.isNull())
        p.drawPixmap(0, 0, m_background);
}
