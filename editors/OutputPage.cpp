/*
 * Joins the editing parts, the graph and the main view into one page for the current output.
 * Control messages come in through OnMessage, which derives the band or control from the id and
 * hands the change to a part; refreshes run the other way, from the model's output through
 * ShowCurrentBands into the parts. The current output's number is kept outside the page, and
 * SelectOutput changes it and tells the host's strips. Until SetData has given a model, a refresh
 * finds no output and ends early.
 */
#include "editors/OutputPage.h"

#include "controls/ComboButton.h"
#include "controls/NumEdit.h"
#include "controls/NumSpin.h"
#include "controls/TwoStateButton.h"
#include "editors/BandEditor.h"
#include "editors/CrossoverEditor.h"
#include "editors/CurveVisibilityStrip.h"
#include "editors/DelayUnitSelector.h"
#include "editors/EqButtons.h"
#include "editors/OutputPageKeys.h"
#include "editors/OutputPageLayout.h"
#include "editors/OutputSwitches.h"
#include "editors/ResponseGraph.h"
#include "model/DeviceData.h"
#include "model/ModelLock.h"
#include "model/OutputChannel.h"
#include "model/OutputMap.h"
#include "model/PresetImage.h"
#include "model/ScreenState.h"
#include "platform/GeometryQt.h"
#include "res/ResourceIds.h"

#include <QLoggingCategory>
#include <QMouseEvent>
#include <QPainter>

namespace {

// The category name is the one OutputPageContext.cpp uses, so a single logging rule covers both.
Q_LOGGING_CATEGORY(lcOutputPage, "quorix.outputpage")

using L = OutputPageLayout;

// OnMessage cuts the id ranges with the page's count and passes the index to the band editor, so
// the two counts must agree.
static_assert(OutputPage::kBandCount == BandEditor::kBandCount);

bool IsOutputIndex(int n)
{
    return n >= 0 && n < kOutputCount;
}

// Sets the rectangle in page coordinates and returns the control, so that creation and placing fit
// in one expression. The control belongs to its Qt parent, not to the pointer kept.
template <typename Control>
Control* Place(Control* control, const CRect& rect)
{
    control->setGeometry(qx::ToQRect(rect));
    return control;
}

} // namespace

// ---------------------------------------------------------------------------
// Construction

OutputPage::OutputPage(QWidget* parent) : QWidget(parent)
{
    SetDlgCtrlID(IDD);
    resize(kWidth, kHeight);
    // Qt then does not erase the ground first, so paintEvent has to cover it with the bitmap.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);

    // The controls are made in the page's tab order: the crossover's, the
    // band columns, the EQ buttons, the record's switches, the graph and its
    // neighbours.
    m_bands = std::make_unique<BandEditor>(m_context);
    // The crossover editor takes the band editor by reference, so that one is made first; its
    // columns wait until after this line to keep the tab order.
    m_crossover = std::make_unique<CrossoverEditor>(*this, m_context, *m_bands);
    m_bands->CreateColumns(*this);
    m_eqButtons = std::make_unique<EqButtons>(*this, m_context, *m_bands);
    // The listener goes through m_eqButtons, so it is set only once that part exists.
    m_bands->SetBypassListener([this] { m_eqButtons->UpdateAllBypassButton(); });
    m_switches = std::make_unique<OutputSwitches>(*this, m_context);

    m_pGraph = Place(new ResponseGraph(this), L::kGraph);
    m_pGraph->SetDlgCtrlID(IDC_GRAPH);
    // The context's Graph() dereferences this pointer, so a part must not ask for the graph in its
    // constructor.
    m_context.SetGraph(*m_pGraph);
    m_keys = std::make_unique<OutputPageKeys>(*this, *m_bands, *m_eqButtons, *m_pGraph);

    m_pCurveStrip = Place(new CurveVisibilityStrip(this), L::kCurveStrip);
    m_pCurveStrip->SetOwner(this);
    m_pCurveStrip->show();

    m_pDelay = Place(new DelayUnitSelector(this), L::kDelaySelector);
    m_pDelay->SetParentWnd(this);
    m_pDelay->show();
    m_pDelay->SetMsLit(TRUE);

    // Neither model nor host is set yet, so here the lock can only move the current output's
    // number; the refresh that follows finds no output and returns.
    if (OutputMapLocked())
        ApplyMapLock();
}

// Defined where the parts' types are complete: the header only declares them, and unique_ptr needs
// the full type to delete one.
OutputPage::~OutputPage() = default;

void OutputPage::SetOwner(qx::Wnd* owner)
{
    SetParentWnd(owner);
}

void OutputPage::SetData(DeviceData* root)
{
    m_context.SetData(root);
    m_pGraph->SetOwner(this);
    m_pGraph->SetData(root, ResponseGraph::kTypeOutputs);
    // The graph starts on output 0 whatever the current output is; RefreshChannel brings it to the
    // current one.
    if (root)
        m_pGraph->SelectOutput(0);
    m_pGraph->SetMode(ResponseGraph::kTypeOutputs);
}

// ---------------------------------------------------------------------------
// Look

void OutputPage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_background.Get(Chinese() ? IDB_OUTPUT_BACK_CN : IDB_OUTPUT_BACK_EN));
}

void OutputPage::mousePressEvent(QMouseEvent* event)
{
    // A press on the page's ground ends here (the view would drag the window).
    event->accept();
}

void OutputPage::ShowPage(int cmd)
{
    setVisible(cmd != SW_HIDE);
}

void OutputPage::ApplyLanguage()
{
    m_crossover->ApplyLanguage();
    m_eqButtons->ApplyLanguage();
    m_switches->ApplyLanguage();
    // The background and the graph's caption follow the language too.
    update();
    m_pGraph->Refresh(-1);
}

// ---------------------------------------------------------------------------
// Refresh

OutputChannel* OutputPage::ShowCurrentBands()
{
    // Null without a model; the controls then keep what they last showed, and the callers stop
    // too.
    OutputChannel* out = m_context.CurrentOutput();
    if (!out)
        return nullptr;
    m_eqButtons->ShowOutput(*out);
    m_switches->ShowOutput(*out);
    m_bands->ShowBands(*out);
    m_bands->HighlightBandLabel(0, FALSE);
    m_bands->HighlightBandEdit(0, 0, FALSE);
    return out;
}

void OutputPage::RefreshBands()
{
    ShowCurrentBands();
}

void OutputPage::RefreshChannel()
{
    const OutputChannel* out = ShowCurrentBands();
    if (!out)
        return;
    m_crossover->ShowOutput(*out);
    m_bands->HighlightBandLabel(0, FALSE);
    m_bands->HighlightBandEdit(0, 0, FALSE);
    m_pGraph->SelectOutput(CurrentOutput());
}

void OutputPage::RefreshAll()
{
    RefreshChannel();
}

void OutputPage::SelectOutput(int n)
{
    if (!IsOutputIndex(n)) {
        qCWarning(lcOutputPage) << "SelectOutput: no output" << n;
        return;
    }
    // Choosing the current output again reloads nothing; a caller that needs fresh values calls
    // RefreshChannel.
    if (n == CurrentOutput())
        return;
    IOutputPageHost* host = m_context.Host();
    // The old strip is released before the number changes, since CurrentOutput() still names it
    // here. Going from 2 to 5: strip 2 off, current output 5, page reloaded, strip 5 on.
    if (host)
        host->SetStripSelected(CurrentOutput(), false);
    SetCurrentOutput(n);
    RefreshChannel();
    if (host)
        host->SetStripSelected(n, true);
}

void OutputPage::OnCurvePoint(int point)
{
    if (!m_context.CurrentOutput() || point < 0 || point > GraphSelection::kLastPoint) {
        qCWarning(lcOutputPage) << "curve point" << point << "ignored";
        return;
    }
    // Points 0 to 30 are bands; those above, such as the high-pass marker 31, belong to the
    // crossover.
    if (point < kBandCount)
        m_bands->OnCurvePoint(point);
    else
        m_crossover->OnCurvePoint(point);
}

BOOL OutputPage::PreTranslateMessage(qx::MSG* pMsg)
{
    return m_keys->PreTranslateMessage(pMsg);
}

void OutputPage::FocusFirstBand()
{
    m_keys->FocusFirstBand();
}

// ---------------------------------------------------------------------------
// Output-map lock and the per-output setters

void OutputPage::KeepRoleOutputCurrent()
{
    int lowest = -1;
    bool currentHasRole = false;
    {
        // The role map is read under the lock, but the block ends before SelectOutput, so the
        // refresh and the host calls run without this lock held.
        ModelLock lock;
        currentHasRole = IsOutputIndex(CurrentOutput()) && OutputRole(CurrentOutput()) != 0;
        for (int i = 0; i < kOutputCount && lowest < 0; ++i) {
            if (OutputRole(i) != 0)
                lowest = i;
        }
    }
    // With roles on outputs 3 and 5, current output 0 gives way to 3, while 5 would stay. With no
    // role anywhere the current output is kept.
    if (!currentHasRole && lowest >= 0)
        SelectOutput(lowest);
}

void OutputPage::ApplyMapLock()
{
    if (!OutputMapLocked()) {
        if (IOutputPageHost* host = m_context.Host())
            host->RefreshGroups();
        return;
    }
    KeepRoleOutputCurrent();
}

void OutputPage::CheckMapLockAfterLoad()
{
    // An unlocked map is left as it is, without even rebuilding the groups.
    if (!OutputMapLocked())
        return;
    int anyRole = 0;
    {
        ModelLock lock;
        anyRole = AnyOutputRoleSet();
    }
    if (anyRole) {
        KeepRoleOutputCurrent();
        return;
    }
    // Released first, so that ApplyMapLock takes its unlocked branch and has the host rebuild the
    // groups.
    ReleaseOutputMapLock();
    ApplyMapLock();
}

void OutputPage::SetOutputOn(int output, int on)
{
    // The comparison comes first because the setter stamps the change flag; an equal value must
    // not cause a send.
    if (OutputChannel* out = m_context.Output(output); out && out->GetOn() != on)
        out->SetOn(on);
}

bool OutputPage::SetOutputLevel(int output, int level)
{
    OutputChannel* out = m_context.Output(output);
    // False both for an output that cannot be found and for a level that was already set.
    return out && out->SetLevelAndSwitchOn(level);
}

void OutputPage::SetOutputPhase(int output, int phase)
{
    if (OutputChannel* out = m_context.Output(output); out && out->GetPhase() != phase)
        out->SetPhase(phase);
}

void OutputPage::SetOutputDelay(int output, int position)
{
    // The stored delay is compared as a signed 16-bit number: a stored 65535 counts as -1.
    if (OutputChannel* out = m_context.Output(output); out && short(out->GetDelay()) != position)
        out->SetDelay(position);
}

void OutputPage::SetOutputMix(int k, int output, int on)
{
    if (k < 1 || k > 6)
        return;
    // k counts from 1 and the model's levels from 0, so mix 3 writes level 2. The pending levels
    // start at 0, so switching on before SetPendingMixLevel was called writes 0.
    if (OutputChannel* out = m_context.Output(output))
        out->SetMixLevel(k - 1, on ? m_byPendingMix[std::size_t(k - 1)] : 0);
}

void OutputPage::SetPendingMixLevel(int k, int level)
{
    // Kept as a byte, so only 0 to 255 survive unchanged; 256 would become 0.
    if (k >= 1 && k <= 6)
        m_byPendingMix[std::size_t(k - 1)] = BYTE(level);
}

int OutputPage::GetPendingMixLevel(int k) const
{
    return k >= 1 && k <= 6 ? m_byPendingMix[std::size_t(k - 1)] : 0;
}

LRESULT OutputPage::OnChoiceChanged(WPARAM wParam, LPARAM lParam)
{
    // Posted, not sent: the selector's handler returns before the view acts on the new unit.
    qx::PostMessage(GetParentWnd(), WM_DELAY_UNIT, wParam, lParam);
    return 0;
}

// ---------------------------------------------------------------------------
// Messages and controls

LRESULT OutputPage::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_COMMAND: {
        // Only the id is read; the notification code in the high word makes no difference.
        const int id = LOWORD(wParam);
        // An edit and its spin share a handler, each with its own first id subtracted: 5203 in the
        // frequency row gives band 3. An id that no branch claims ends at the switches.
        const auto in = [id](int first, int count = kBandCount) { return id >= first && id < first + count; };
        if (in(IDC_BAND_FREQ) || in(IDC_BAND_FREQ_SPIN))
            m_bands->OnBandFreqChange(id - (in(IDC_BAND_FREQ) ? IDC_BAND_FREQ : IDC_BAND_FREQ_SPIN));
        else if (in(IDC_BAND_Q) || in(IDC_BAND_Q_SPIN))
            m_bands->OnBandQChange(id - (in(IDC_BAND_Q) ? IDC_BAND_Q : IDC_BAND_Q_SPIN));
        else if (in(IDC_BAND_GAIN) || in(IDC_BAND_GAIN_SPIN))
            m_bands->OnBandGainChange(id - (in(IDC_BAND_GAIN) ? IDC_BAND_GAIN : IDC_BAND_GAIN_SPIN));
        else if (in(IDC_BAND_BYPASS))
            m_bands->OnBandBypass(id - IDC_BAND_BYPASS);
        else if (id == IDC_ALL_BYPASS)
            m_eqButtons->OnAllBypass();
        else if (id == IDC_EQ_MODE)
            m_eqButtons->OnEqModeButton();
        else if (id == IDC_RESET_EQ)
            m_eqButtons->OnResetEqButton();
        else if (id == IDC_HP_FREQ || id == IDC_HP_FREQ_SPIN)
            m_crossover->OnHpFreqChange();
        else if (id == IDC_LP_FREQ || id == IDC_LP_FREQ_SPIN)
            m_crossover->OnLpFreqChange();
        else
            m_switches->OnClick(id);
        return 0;
    }
    case WM_SLIDER_MOVING:
        // The slider messages return the band editor's own result, unlike the others handled here,
        // which answer 0.
        return m_bands->OnSliderMoving(int(wParam));
    case WM_SLIDER_MOVED:
        return m_bands->OnSliderMoved(int(wParam));
    case WM_CURVE_POINT:
        OnCurvePoint(int(wParam));
        return 0;
    case WM_CURVE_KILLFOCUS:
        // The graph losing the focus changes nothing on the page.
        return 0;
    case WM_DROP_SELCHANGE:
        m_crossover->OnDropSelChange(int(wParam));
        return 0;
    case WM_CHOICE_CHANGED:
        return OnChoiceChanged(wParam, lParam);
    case WM_NUMEDIT_KEY:
        m_keys->OnNumEditKey(int(wParam), int(lParam));
        return 0;
    case WM_EDIT_ENTER:
        m_keys->OnEditEnter(int(wParam));
        return 0;
    case WM_CTRL_HOVER:
        return 0;
    default:
        return qx::Wnd::OnMessage(msg, wParam, lParam);
    }
}

QWidget* OutputPage::Control(int id) const
{
    for (QObject* child : children()) {
        // A child need not be a qx::Wnd, so the cast filters out those without a control id. Only
        // direct children of the page are searched.
        auto* wnd = dynamic_cast<qx::Wnd*>(child);
        if (wnd && wnd->GetDlgCtrlID() == id)
            return qobject_cast<QWidget*>(child);
    }
    return nullptr;
}

NumEdit* OutputPage::Edit(int id) const
{
    // Null also when the id belongs to a control of another kind, so callers must test the result.
    return dynamic_cast<NumEdit*>(Control(id));
}

NumSpin* OutputPage::Spin(int id) const
{
    return dynamic_cast<NumSpin*>(Control(id));
}

TwoStateButton* OutputPage::Button(int id) const
{
    return dynamic_cast<TwoStateButton*>(Control(id));
}

ComboButton* OutputPage::List(int id) const
{
    return dynamic_cast<ComboButton*>(Control(id));
}
