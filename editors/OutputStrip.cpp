/*
 * Shows one output's settings in child controls and turns clicks, drags and typed values into
 * messages for the owner. Control notifications enter through OnMessage, which hands them to the
 * command, slider or group handler; the setters run the other way, updating looks and cached
 * positions without posting. The cached level and delay tell a real change from a commit of the
 * same value. LINK takes its own path: it gathers the group state, has it decided, writes it back
 * and carries out the resulting actions through the global editor host, which reaches the other
 * strips and the page.
 */
#include "editors/OutputStrip.h"

#include "controls/BitButton.h"
#include "controls/BitmapSlider.h"
#include "controls/NumEdit.h"
#include "controls/NumSpin.h"
#include "editors/ResponseGraph.h"
#include "editors/OutputPage.h"
#include "editors/PublishedWindows.h"
#include "model/GroupDecision.h"
#include "model/OutputChannel.h"
#include "model/OutputGroups.h"
#include "model/PresetImage.h"
#include "model/ScreenState.h"
#include "model/SharedGlobals.h"
#include "platform/Display.h"
#include "platform/GeometryQt.h"
#include "platform/Resources.h"
#include "res/ResourceIds.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cstdint>

namespace {

// Colours of group slots 0..7 (teal, blue, dark brown, purple, orange,
// magenta, red, olive are 924..931 and 932..939 in turn).
constexpr int kGroupColoursCn[8] = {927, 931, 930, 926, 925, 929, 928, 924};
// Each entry is its Chinese counterpart plus 8: slot 0 gives 927 or 935.
constexpr int kGroupColoursEn[8] = {935, 939, 938, 934, 933, 937, 936, 932};

// Must agree with the six-element switch and flag arrays of the class and with the six mix rows of
// the layout; raising it alone would index past the arrays.
constexpr int kMixCount = 6;

constexpr CRect At(int x, int y, int w, int h)
{
    return CRect(CPoint(x, y), CSize(w, h));
}

// The on button: normal, hover, pressed, by the on flag.
constexpr std::array<int, 3> kOnLook{IDB_OUTPUT_ON, IDB_OUTPUT_ON_HOVER, IDB_OUTPUT_OFF};
// The pressed picture is the normal picture of the opposite state, so holding the button down
// previews what the click will bring.
constexpr std::array<int, 3> kOffLook{IDB_OUTPUT_OFF, IDB_OUTPUT_OFF_HOVER, IDB_OUTPUT_ON};

// Passes the same three pictures for the unchecked and the checked states, so a flag is shown by
// swapping the whole set, never by checking the button.
void SetLook(BitButton* button, const std::array<int, 3>& look)
{
    // The strip keeps the flag itself; the button's own checked state stays up.
    button->SetBitmaps(UINT(look[0]), UINT(look[1]), UINT(look[2]), UINT(look[0]), UINT(look[1]),
                       UINT(look[2]));
}

} // namespace

const std::array<OutputStrip::Place, 13>& OutputStrip::Layout()
{
    // The mix rows use consecutive ids, which the constructor and OnCommand rely on. They form two
    // rows of three, 41 pixels apart across and 22 down. The two spins have no row because they
    // stay hidden.
    static const std::array<Place, 13> kLayout = {{
        {IDC_STRIP_TITLE, At(5, 5, 120, 22)},
        {IDC_STRIP_ON, At(5, 32, 30, 22)},
        {IDC_STRIP_PHASE, At(39, 32, 40, 22)},
        {IDC_STRIP_LINK, At(82, 33, 44, 19)},
        {IDC_STRIP_MIX1 + 0, At(5, 74, 38, 18)},
        {IDC_STRIP_MIX1 + 1, At(46, 74, 38, 18)},
        {IDC_STRIP_MIX1 + 2, At(87, 74, 38, 18)},
        {IDC_STRIP_MIX1 + 3, At(5, 96, 38, 18)},
        {IDC_STRIP_MIX1 + 4, At(46, 96, 38, 18)},
        {IDC_STRIP_MIX1 + 5, At(87, 96, 38, 18)},
        {IDC_STRIP_FADER, At(5, 120, 64, 116)},
        {IDC_STRIP_LEVEL, At(72, 150, 54, 20)},
        {IDC_STRIP_DELAY, At(72, 206, 54, 20)},
    }};
    return kLayout;
}

CRect OutputStrip::PlaceOf(int id)
{
    // An id without a row, such as a spin's, falls through to an empty rectangle.
    for (const Place& place : Layout()) {
        if (place.id == id)
            return place.rect;
    }
    return CRect();
}

int OutputStrip::GroupColourBitmap(int slot, bool chinese)
{
    // Callers pass -1 on purpose to get the grey button of no group.
    if (slot < 0 || slot >= 8)
        return chinese ? kGreyGroupCn : kGreyGroupEn;
    return chinese ? kGroupColoursCn[slot] : kGroupColoursEn[slot];
}

OutputStrip::OutputStrip(QWidget* parent) : QWidget(parent)
{
    SetDlgCtrlID(IDD);
    resize(kWidth, kHeight);
    setFocusPolicy(Qt::ClickFocus);
    setFont(qx::MakeFont(QStringLiteral("Arial"), -13, FW_BOLD));

    auto rect = [](int id) { return qx::ToQRect(PlaceOf(id)); };
    m_pTitle = new BitButton(this, IDC_STRIP_TITLE, rect(IDC_STRIP_TITLE));
    m_pOn = new BitButton(this, IDC_STRIP_ON, rect(IDC_STRIP_ON));
    m_pPhase = new BitButton(this, IDC_STRIP_PHASE, rect(IDC_STRIP_PHASE));
    m_pGroupButton = new BitButton(this, IDC_STRIP_LINK, rect(IDC_STRIP_LINK));
    for (int k = 0; k < kMixCount; ++k)
        m_pMix[std::size_t(k)] = new BitButton(this, IDC_STRIP_MIX1 + k, rect(IDC_STRIP_MIX1 + k));
    m_pFader = new BitmapSlider(this, IDC_STRIP_FADER, rect(IDC_STRIP_FADER));
    m_pLevelEdit = new NumEdit(this, IDC_STRIP_LEVEL, rect(IDC_STRIP_LEVEL));
    m_pLevelSpin = new NumSpin(this, IDC_STRIP_LEVEL_SPIN);
    m_pDelayEdit = new NumEdit(this, IDC_STRIP_DELAY, rect(IDC_STRIP_DELAY));
    m_pDelaySpin = new NumSpin(this, IDC_STRIP_DELAY_SPIN);
    for (NumSpin* spin : {m_pLevelSpin, m_pDelaySpin})
        spin->hide();

    // Level: 0..600 shown as dB (position x 0.1 - 60), 0 as "OFF".
    m_pLevelEdit->SetStep(0.1);
    // Position 450 reads 450 x 0.1 - 60 = -15 dB, and the top position 600 reads 0 dB.
    m_pLevelEdit->SetOffset(60);
    m_pLevelEdit->SetType(23, QString());
    m_pLevelEdit->SetLimitText(6);
    // Fader, edit and spin are tied to one position here. The spin's value is the one the code
    // later reads back as the accepted level.
    m_pLevelEdit->SetBuddySlider(m_pFader);
    m_pLevelSpin->SetBuddy(m_pLevelEdit);
    m_pLevelSpin->SetRange32(0, kLevelMax);
    m_pFader->SetRange(0, kLevelMax);
    m_pFader->SetMargins(32, 1, 1, -2);

    // Delay: 0..960 steps of 1/48 ms, shown in milliseconds until a unit is
    // chosen. The spin steps whole positions in every unit.
    m_pDelayEdit->SetLimitText(5);
    m_pDelayEdit->SetType(0, QString());
    m_pDelaySpin->SetBuddy(m_pDelayEdit);
    m_pDelaySpin->SetRange32(0, kDelayMax);
    m_pDelaySpin->SetPos(0);
    for (NumEdit* edit : {m_pLevelEdit, m_pDelayEdit})
        edit->setAlignment(Qt::AlignCenter);

    // Draws the buttons from the members' defaults (on, not inverted, no input mixed), so they
    // have pictures before the view supplies any values.
    ApplyOnLook();
    ApplyPhaseLook();
    for (int k = 1; k <= kMixCount; ++k)
        ApplyMixLook(k);
    SetLinkBitmaps(GroupColourBitmap(-1, Chinese()));
    SetGroupCheckedBitmap(GroupColourBitmap(-1, Chinese()));
    SetBackground(IDB_STRIP_BACK_CN);

    // A press anywhere in the strip first takes the focus to the strip, so
    // that an edit being typed in commits before the press acts.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
}

OutputStrip::~OutputStrip() = default;

BitButton* OutputStrip::MixSwitch(int k) const
{
    // Callers count from 1, the array from 0; k = 6 reads element 5.
    return k >= 1 && k <= kMixCount ? m_pMix[std::size_t(k - 1)] : nullptr;
}

// --- Looks -----------------------------------------------------------------------------

void OutputStrip::SetBackground(int bitmapId)
{
    m_nBackground = bitmapId;
    m_pmBackground = qx::LoadBitmap(bitmapId);
    update();
}

void OutputStrip::SetTitleBitmaps(int normal, int hover, int pressed)
{
    m_titleBitmaps = {normal, hover, pressed};
    m_pTitle->SetBitmaps(UINT(normal), UINT(hover), UINT(pressed), UINT(pressed), UINT(pressed), UINT(pressed));
}

void OutputStrip::SetFaderChannelBitmap(UINT id, UINT activeId)
{
    m_pFader->SetChannelBitmap(id, activeId);
}

void OutputStrip::SetFaderThumbBitmap(UINT id, UINT activeId, BOOL transparent)
{
    m_pFader->SetThumbBitmap(id, activeId, transparent);
}

void OutputStrip::ApplyLanguage(BOOL chinese)
{
    // Only the phase icons and the level edit follow the language here. Background, title, fader
    // and link bitmaps have their own setters and keep the old pictures until those are called.
    m_bChineseIcons = chinese ? TRUE : FALSE;
    ApplyPhaseLook();
    m_pLevelEdit->RefreshLanguage();
}

void OutputStrip::ApplyOnLook()
{
    SetLook(m_pOn, m_bOn ? kOnLook : kOffLook);
}

void OutputStrip::ApplyPhaseLook()
{
    // 0 degrees, its hover, 180 degrees, its hover: Chinese icons are 10 on.
    const int base = m_bChineseIcons ? IDB_PHASE_0_CN : IDB_PHASE_0_EN;
    // The inverted pair starts at base + 3, not base + 2. As with the on button, pressing shows
    // the other state's normal picture.
    const int zero = base, zeroHover = base + 1, inverted = base + 3, invertedHover = base + 4;
    SetLook(m_pPhase, m_bPhase ? std::array<int, 3>{inverted, invertedHover, zero}
                               : std::array<int, 3>{zero, zeroHover, inverted});
}

void OutputStrip::ApplyMixLook(int k)
{
    // Takes k unchecked, so callers must keep it within 1 to 6. Unlike the on button, hovering
    // already shows the opposite state: a lit switch goes dark under the pointer.
    const int lit = IDB_MIX_LIT + k - 1, dark = IDB_MIX_DARK + k - 1;
    SetLook(m_pMix[std::size_t(k - 1)], m_bMix[std::size_t(k - 1)] ? std::array<int, 3>{lit, dark, dark}
                                                                    : std::array<int, 3>{dark, lit, lit});
}

// --- Values ----------------------------------------------------------------------------

void OutputStrip::SetSelected(BOOL on)
{
    // The title's check state is the only record of the selection; IsSelected and the group
    // decision read it back from there.
    m_pTitle->SetCheck(on ? TRUE : FALSE);
}

BOOL OutputStrip::IsSelected() const
{
    return m_pTitle->GetCheck();
}

void OutputStrip::SetLevelPos(int position)
{
    m_pFader->SetPos(std::clamp(position, 0, kLevelMax));
    // The spin gets the raw position so that it can report a bad one, and the level is then read
    // back after limiting: 700 is kept as 600. Storing it as the shown level too keeps a later
    // commit of the same value from being posted as a change.
    m_pLevelSpin->SetPos(position);
    m_nLevel = m_pLevelSpin->GetPos();
    m_nShownLevel = m_nLevel;
}

void OutputStrip::SetDelayPos(int position)
{
    m_pDelaySpin->SetPos(position);
    // Read back rather than copied from the argument, so the cache holds what the spin accepted
    // and OnCommand compares like with like.
    m_nShownDelay = m_pDelaySpin->GetPos();
}

int OutputStrip::GetDelayPos() const
{
    return m_nShownDelay;
}

void OutputStrip::SetOn(BOOL on)
{
    m_bOn = on ? TRUE : FALSE;
    ApplyOnLook();
}

void OutputStrip::SetPhase(BOOL inverted)
{
    m_bPhase = inverted ? TRUE : FALSE;
    ApplyPhaseLook();
}

void OutputStrip::SetMix(int k, BOOL on)
{
    if (k < 1 || k > kMixCount)
        return;
    m_bMix[std::size_t(k - 1)] = on ? TRUE : FALSE;
    ApplyMixLook(k);
}

BOOL OutputStrip::GetMix(int k) const
{
    return k >= 1 && k <= kMixCount ? m_bMix[std::size_t(k - 1)] : FALSE;
}

void OutputStrip::SetDelayUnit(int unit)
{
    if (unit < 1 || unit > 3)
        return;
    m_nDelayUnit = unit;
    // Types 0, 1 and 2 are milliseconds, centimetres and inches.
    m_pDelayEdit->SetType(unit - 1, QString());
}

// --- Link button -----------------------------------------------------------------------

void OutputStrip::SetLinkBitmaps(int releasedBitmap)
{
    m_nGroupReleased = releasedBitmap;
    const UINT id = UINT(releasedBitmap);
    // All six states are set at once, so the remembered held bitmap is passed along with the new
    // released one.
    m_pGroupButton->SetBitmaps(id, id, id, UINT(m_nGroupHeld), UINT(m_nGroupHeld), UINT(m_nGroupHeld));
}

void OutputStrip::SetGroupCheckedBitmap(int heldBitmap)
{
    m_nGroupHeld = heldBitmap;
    m_pGroupButton->SetCheckedBitmap(UINT(heldBitmap));
}

void OutputStrip::SetGroupDown(BOOL down)
{
    m_pGroupButton->SetCheck(down ? TRUE : FALSE);
}

BOOL OutputStrip::IsGroupDown() const
{
    return m_pGroupButton->GetCheck();
}

int OutputStrip::GetGroupLook() const
{
    return IsGroupDown() ? m_nGroupHeld : m_nGroupReleased;
}

int OutputStrip::LevelFromModel(int gain)
{
    // The cast keeps the low 16 bits as a signed number before the limits apply: 65535 becomes -1
    // and shows as 0, while 700 shows as 600.
    return std::clamp(int(std::int16_t(gain)), 0, kLevelMax);
}

int OutputStrip::DelayFromModel(int delay)
{
    return std::clamp(int(std::int16_t(delay)), 0, kDelayMax);
}

// --- Output groups -----------------------------------------------------------------------

void OutputStrip::OnGroupButton(int event)
{
    EditorHost* host = g_pEditorHost;
    // Without a host or a valid output index nothing is read or changed.
    const int n = m_nIndex;
    if (!host || n < 0 || n >= kOutputCount)
        return;

    GroupState state{};
    // The groups come from the model but the held titles from the strips on screen; a strip that
    // does not exist counts as not held.
    ReadModelGroupState(state);
    for (int i = 0; i < kOutputCount; ++i) {
        const OutputStrip* strip = host->GetStrip(i);
        state.titleDown[i] = strip && strip->IsSelected();
    }

    const GroupDecision result = DecideGroup(state, n, event);
    // Row 0 means the event calls for nothing, so the method leaves before the model or any look
    // is touched.
    if (result.row == 0)
        return;
    const GroupState& s = result.state;
    // Written back before the actions run, so whatever they call that reads the groups meets the
    // new state, not the old one.
    WriteModelGroupState(s);
    m_nGroup = GroupNumberOf(s, n);

    // The actions run in the order the decision lists them.
    for (const GroupAction& action : result.actions) {
        switch (action.kind) {
        case GroupAction::kCopy:
            CopyIntoThis(action.from, action.group);
            break;
        case GroupAction::kMakeCurrent:
            if (OutputPage* page = host->GetOutputPage())
                page->RefreshChannel();
            host->RepaintView();
            break;
        case GroupAction::kLook:
            // The released look is grey in every case; the group's colour appears only in the held
            // look.
            SetLinkBitmaps(GroupColourBitmap(-1, Chinese()));
            SetGroupCheckedBitmap(GroupColourBitmap(action.slot, Chinese()));
            break;
        case GroupAction::kFinish:
            // The output may not be set. The group byte is then skipped, but the button still
            // takes its final state.
            if (m_pOutput)
                m_pOutput->SetGroupNumber(m_nGroup);
            SetGroupDown(action.down ? TRUE : FALSE);
            break;
        }
    }
    // The titles as decided, also where the group's strips were synchronised.
    for (int i = 0; i < kOutputCount; ++i) {
        if (OutputStrip* strip = host->GetStrip(i))
            strip->SetSelected(s.titleDown[i] ? TRUE : FALSE);
    }
}

void OutputStrip::CopyIntoThis(int from, int group)
{
    // The host is used unchecked because OnGroupButton, the caller, has already returned when
    // there is none. The copy comes before the synchronising, so the group's strips are brought up
    // to date with the copied settings.
    EditorHost* host = g_pEditorHost;
    OutputPage* page = host->GetOutputPage();
    host->CopyOutputForGroup(from, m_nIndex);
    host->SyncGroupStrips(from, group);
    // The copied curve, with no band highlighted.
    if (page && page->Graph())
        page->Graph()->Refresh(-1);
}

// --- Notifications ---------------------------------------------------------------------

void OutputStrip::PostToOwner(UINT msg, LPARAM lParam)
{
    // The strip's index travels as the first parameter of every message, so one owner can serve
    // all strips. Posting lets the strip finish its own update before the owner handles the
    // message.
    qx::PostMessage(m_pOwner, msg, WPARAM(m_nIndex), lParam);
}

LRESULT OutputStrip::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    // The first parameter differs by message: a control id for commands and slider moves, but the
    // mouse event for the link button.
    switch (msg) {
    case WM_COMMAND:
        OnCommand(LOWORD(wParam));
        return 0;
    case WM_SLIDER_MOVED:
    case WM_SLIDER_MOVING:
        OnSlider(msg, int(wParam));
        return 0;
    case WM_LINKBTN_MOUSE:
        OnGroupButton(int(wParam));
        return 0;
    default:
        return Wnd::OnMessage(msg, wParam, lParam);
    }
}

void OutputStrip::OnCommand(int id)
{
    if (id == IDC_STRIP_ON) {
        // The flag flips and shows at once; the message then carries the new value, not a request
        // to toggle.
        SetOn(!m_bOn);
        PostToOwner(WM_STRIP_ON, m_bOn);
    } else if (id == IDC_STRIP_PHASE) {
        SetPhase(!m_bPhase);
        PostToOwner(WM_STRIP_PHASE, m_bPhase);
    } else if (id == IDC_STRIP_TITLE) {
        // The view holds the title down, not the strip.
        PostToOwner(WM_SELECT_OUTPUT, 0);
    } else if (id >= IDC_STRIP_MIX1 && id < IDC_STRIP_MIX1 + kMixCount) {
        // Id IDC_STRIP_MIX1 + 2 is switch k = 3 and is posted as WM_STRIP_MIX1 + 2.
        const int k = id - IDC_STRIP_MIX1 + 1;
        SetMix(k, !GetMix(k));
        PostToOwner(WM_STRIP_MIX1 + UINT(k - 1), GetMix(k));
    } else if (id == IDC_STRIP_LEVEL || id == IDC_STRIP_LEVEL_SPIN) {
        // Edit and spin share this branch because the spin holds the position for both.
        const int level = m_pLevelSpin->GetPos();
        if (level == m_nShownLevel)
            return; // nothing typed or stepped: the model keeps its own value
        // The caches are updated before posting, so a second notification for the same position
        // ends at the test above.
        m_nLevel = m_nShownLevel = level;
        m_pFader->SetPos(level);
        PostToOwner(WM_STRIP_LEVEL, level);
    } else if (id == IDC_STRIP_DELAY || id == IDC_STRIP_DELAY_SPIN) {
        const int delay = m_pDelaySpin->GetPos();
        if (delay == m_nShownDelay)
            return;
        // No slider follows the delay, so only the cache needs updating.
        m_nShownDelay = delay;
        PostToOwner(WM_STRIP_DELAY, delay);
    }
}

void OutputStrip::OnSlider(UINT msg, int id)
{
    if (id != IDC_STRIP_FADER)
        return;
    // Both slider messages post the level and mark the output modified, so the owner follows the
    // fader while it moves. Recording the shown level keeps the level edit's next commit from
    // posting the same value again.
    const int level = m_pFader->GetPos();
    m_nLevel = level;
    m_pLevelSpin->SetPos(level);
    m_nShownLevel = m_pLevelSpin->GetPos();
    // Only WM_SLIDER_MOVED hands the focus to the level edit; WM_SLIDER_MOVING leaves it where it
    // is.
    if (msg == WM_SLIDER_MOVED)
        m_pLevelEdit->setFocus(Qt::OtherFocusReason);
    PostToOwner(WM_STRIP_LEVEL, level);
    MarkOutputModified(m_nIndex);
}

// --- Painting and input ----------------------------------------------------------------

BOOL OutputStrip::PreTranslateMessage(qx::MSG* pMsg)
{
    if (pMsg->message != WM_KEYDOWN)
        return FALSE;
    switch (int(pMsg->wParam)) {
    case VK_RETURN:
    case VK_ESCAPE:
    case VK_TAB:
        // Taking the focus away from the edit is what makes it commit; TRUE then stops the key
        // from travelling further.
        setFocus(Qt::OtherFocusReason);
        return TRUE;
    default:
        return FALSE;
    }
}

void OutputStrip::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawPixmap(0, 0, m_pmBackground);
    // Looked up at paint time, so a strip gains or loses its frame only when it is repainted after
    // the current output changes.
    if (m_nIndex != CurrentOutput())
        return;
    // A one-pixel frame around the background and one pixel beyond it.
    const QColor frame = QColor::fromRgb(kFrameColour);
    // With a background of 130 x 242, right is 130 and bottom 242: the last column and row of the
    // 131 x 243 strip, which the picture leaves uncovered.
    const int right = m_pmBackground.width(), bottom = m_pmBackground.height();
    p.fillRect(QRect(0, 0, right + 1, 1), frame);
    p.fillRect(QRect(0, bottom, right + 1, 1), frame);
    p.fillRect(QRect(0, 0, 1, bottom + 1), frame);
    p.fillRect(QRect(right, 0, 1, bottom + 1), frame);
}

bool OutputStrip::eventFilter(QObject* watched, QEvent* event)
{
    // A double click's second press arrives as its own event type, so both are tested. The event
    // is passed on afterwards, and the child still receives its press.
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && !hasFocus())
            setFocus(Qt::MouseFocusReason);
    }
    return QWidget::eventFilter(watched, event);
}

void OutputStrip::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        setFocus(Qt::MouseFocusReason);
    // The press stays here: the view drags the window by its own background only.
    event->accept();
}
