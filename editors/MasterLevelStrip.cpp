/*
 * Joins a fader, a number edit with a hidden spin, and a mixer button into one control that
 * reports to m_pOwner. OnMessage receives what the children send: a fader move is copied to the
 * spin, an edit or spin command to the fader, and either way the position is then posted as
 * WM_GAIN_LEVEL. A mixer click posts WM_MIXER_TOGGLE. SetLevel and SetMixerState work the other
 * way, from the program to the controls, and post nothing themselves.
 */
#include "editors/MasterLevelStrip.h"

#include "controls/BitButton.h"
#include "controls/BitmapSlider.h"
#include "controls/NumEdit.h"
#include "controls/NumSpin.h"
#include "model/SharedGlobals.h"
#include "platform/Resources.h"
#include "res/LevelArt.h"
#include "res/ResourceIds.h"
#include "res/SharedLooks.h"

#include <QPainter>

#include <algorithm>

namespace {

// Places in the strip (pixels). The fader takes its channel's size.
const QPoint kFaderAt(10, 28);
const QRect kEditRect(20, 162, 64, 18);
const QPoint kMixerAt(10, 190);

struct MixerLooks {
    UINT up, hover, down;
};
constexpr MixerLooks kMixerCn{IDB_MIXER_CN, IDB_MIXER_HOVER_CN, IDB_MIXER_DOWN_CN};
constexpr MixerLooks kMixerEn{IDB_MIXER_EN, IDB_MIXER_HOVER_EN, IDB_MIXER_DOWN_EN};

void SetMixerLooks(BitButton& button, const MixerLooks& l)
{
    // Down shows green at rest and orange while pressed, the reverse of up.
    button.SetBitmaps(l.up, l.hover, l.down, l.down, l.hover, l.up);
}

} // namespace

MasterLevelStrip::MasterLevelStrip(QWidget* parent) : QWidget(parent)
{
    SetDlgCtrlID(IDD);
    resize(kWidth, kHeight);
    setFocusPolicy(Qt::ClickFocus);
    m_fader = new BitmapSlider(this, IDC_GAIN_FADER);
    m_fader->move(kFaderAt);
    m_edit = new NumEdit(this, IDC_GAIN_EDIT, kEditRect);
    m_spin = new NumSpin(this, IDC_GAIN_SPIN);
    // Hidden but still needed: it holds the position that OnLevelCommand reads, for commands from
    // the edit as well as its own.
    m_spin->hide();
    m_mixer = new BitButton(this, IDC_GAIN_MIXER);
    m_mixer->move(kMixerAt);
    // Comes last because it sets up all four children and would otherwise use pointers not yet
    // assigned.
    OnInitDialog();
}

MasterLevelStrip::~MasterLevelStrip() = default;

void MasterLevelStrip::OnInitDialog()
{
    m_edit->setFont(g_fontArial14);
    m_edit->setAlignment(Qt::AlignCenter);
    m_edit->SetStep(1.0);
    m_edit->SetOffset(60);
    m_edit->SetType(25, QString());
    m_edit->SetBuddySlider(m_fader);
    m_spin->SetBuddy(m_edit);
    // Spin and fader start with the same range, since each is set from the other's position.
    m_spin->SetRange(kMasterLevelMin, kMasterLevelMax);
    m_fader->SetRange(kMasterLevelMin, kMasterLevelMax);
    const qx::art::FaderArt& f = qx::art::kGainFader;
    m_fader->SetMargins(f.marginLeft, f.marginTop, f.marginRight, f.marginBottom);
    SetMixerLooks(*m_mixer, kMixerCn);
}

void MasterLevelStrip::SetBackground(int bitmapId)
{
    m_nBackground = bitmapId;
    m_background = qx::LoadBitmap(bitmapId);
    update();
}

void MasterLevelStrip::SetFaderChannelBitmap(int channel, int activeChannel)
{
    m_fader->SetChannelBitmap(UINT(channel), UINT(activeChannel));
}

void MasterLevelStrip::SetFaderThumbBitmap(int thumb, int activeThumb)
{
    m_fader->SetThumbBitmap(UINT(thumb), UINT(activeThumb), TRUE);
}

void MasterLevelStrip::SetFaderRange(int lower, int upper)
{
    // Changes the fader alone: the spin keeps its range, and SetLevel goes on limiting to
    // kMasterLevelMin..kMasterLevelMax.
    m_faderRange = {lower, upper};
    m_fader->SetRange(lower, upper);
}

void MasterLevelStrip::ApplyLanguage()
{
    SetMixerLooks(*m_mixer, Chinese() ? kMixerCn : kMixerEn);
    m_edit->RefreshLanguage();
}

void MasterLevelStrip::SetLevel(int position)
{
    // A level from the device may lie outside what the controls show; they
    // show the nearest end and nothing asks the user about it.
    const int shown = std::clamp(position, kMasterLevelMin, kMasterLevelMax);
    m_fader->SetPos(shown);
    m_spin->SetPos(shown);
}

int MasterLevelStrip::GetLevel() const
{
    // Reads the fader, so after SetLevel was given a level outside the range this returns the
    // limited one.
    return m_fader->GetPos();
}

void MasterLevelStrip::SetMixerState(BOOL down)
{
    m_mixer->SetCheck(down);
}

BOOL MasterLevelStrip::GetMixerState() const
{
    return m_mixer->GetCheck();
}

void MasterLevelStrip::Post(UINT msg, LPARAM lParam)
{
    // The strip's own id goes along as wParam, which tells the owner where the message came from.
    qx::PostMessage(m_pOwner, msg, WPARAM(IDD), lParam);
}

void MasterLevelStrip::OnFader(UINT msg)
{
    const int position = m_fader->GetPos();
    // The spin must follow at once, because the next edit or spin command takes its position as
    // the new level. Only WM_SLIDER_MOVED hands the focus to the edit; WM_SLIDER_MOVING leaves it
    // where it is, but both post the level.
    m_spin->SetPos(position);
    if (msg == WM_SLIDER_MOVED)
        m_edit->setFocus(Qt::OtherFocusReason);
    Post(WM_GAIN_LEVEL, position);
}

void MasterLevelStrip::OnLevelCommand()
{
    const int position = m_spin->GetPos();
    m_fader->SetPos(position);
    Post(WM_GAIN_LEVEL, position);
}

void MasterLevelStrip::OnMixerClicked()
{
    const BOOL down = m_mixer->GetCheck() ? FALSE : TRUE;
    // The message carries the state being switched to, not the one still shown: a click on a
    // button that is up posts TRUE.
    Post(WM_MIXER_TOGGLE, down);
    m_mixer->SetCheck(down);
}

LRESULT MasterLevelStrip::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_SLIDER_MOVED:
    case WM_SLIDER_MOVING:
        if (int(wParam) == IDC_GAIN_FADER)
            OnFader(msg);
        // Slider messages end here whichever control sent them; only the fader's have an effect.
        return 0;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDC_GAIN_EDIT:
        case IDC_GAIN_SPIN:
            // Edit and spin commands are taken whatever their notification code, while the mixer
            // button below acts on BN_CLICKED alone.
            OnLevelCommand();
            return 0;
        case IDC_GAIN_MIXER:
            if (HIWORD(wParam) == BN_CLICKED)
                OnMixerClicked();
            return 0;
        default:
            break;
        }
        break;
    default:
        break;
    }
    return qx::Wnd::OnMessage(msg, wParam, lParam);
}

BOOL MasterLevelStrip::PreTranslateMessage(qx::MSG* pMsg)
{
    // Enter and Escape end on the strip: an edit being typed in commits, and
    // nothing above the strip takes them as a dialog's keys.
    const int key = int(pMsg->wParam);
    if (pMsg->message == WM_KEYDOWN && (key == VK_RETURN || key == VK_ESCAPE)) {
        // Moving the focus to the strip is what takes it from the edit. TRUE then marks the key as
        // handled; other messages return FALSE and go on their normal way.
        setFocus(Qt::OtherFocusReason);
        return TRUE;
    }
    return FALSE;
}

void MasterLevelStrip::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // Until SetBackground has loaded a bitmap there is nothing to draw, and the strip paints only
    // its children.
    if (!m_background.isNull())
        p.drawPixmap(0, 0, m_background);
}
