#include "editors/OutputPage.h"

#include "controls/BitmapSlider.h"
#include "controls/ComboButton.h"
#include "controls/FontStatic.h"
#include "controls/NumEdit.h"
#include "controls/NumSpin.h"
#include "controls/TwoStateButton.h"
#include "editors/ResponseGraph.h"
#include "editors/CurveVisibilityStrip.h"
#include "editors/DelayUnitSelector.h"
#include "editors/OutputPageLayout.h"
#include "editors/PublishedWindows.h"
#include "model/CurveTables.h"
#include "model/DeviceData.h"
#include "model/OutputChannel.h"
#include "model/ModelLock.h"
#include "model/OutputGroups.h"
#include "model/OutputMap.h"
#include "model/PresetImage.h"
#include "model/SharedGlobals.h"
#include "model/TextFields.h"
#include "model/ScreenState.h"
#include "platform/GeometryQt.h"
#include "platform/Resources.h"
#include "res/ResourceIds.h"
#include "res/SharedLooks.h"

#include <QLoggingCategory>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace {

Q_LOGGING_CATEGORY(lcOutputPage, "quorix.outputpage")

using L = OutputPageLayout;

// Display types of the page's numeric edits.
constexpr int kTypeFreq = 4;
constexpr int kTypeCrossoverFreq = 8;
constexpr int kTypeGain = 10;
constexpr int kTypeQ = 11;
constexpr int kMinFreq = 20, kMaxFreq = 20000;
constexpr int kMinGainStep = 80, kMaxGainStep = 320, kFaderTravel = 240;
constexpr double kGainStepDb = 0.1, kGainOffsetDb = 20.0; // dB = step x 0.1 - 20
constexpr int kCrossoverTextLimit = 7;

constexpr int kFaderScaleMode = 10; // the fader takes and returns the gain step 80..320
constexpr COLORREF kLabelWhite = RGB(255, 255, 255);
constexpr COLORREF kLabelRed = RGB(255, 0, 0);

// Rows of HighlightBandEdit.
constexpr int kRowFreq = 0, kRowQ = 1, kRowGain = 2;

constexpr int kClassCount = 3;
constexpr int kSlopeCount = 8;

const QStringList& ClassItems()
{
    static const QStringList cn = {QStringLiteral("宁克"), QStringLiteral("贝塞尔"), QStringLiteral("巴特沃斯")};
    static const QStringList en = {QStringLiteral("Link_Ril"), QStringLiteral("Bessel"), QStringLiteral("Butter_W")};
    return g_bChinese ? cn : en;
}

QStringList SlopeItems()
{
    QStringList items;
    for (int dB = 12; dB <= 48; dB += 6)
        items << QStringLiteral("%1dB/Oct").arg(dB);
    items << (g_bChinese ? QStringLiteral("关闭") : QStringLiteral("OFF"));
    return items;
}

// The six bitmaps of the language-dependent buttons: state 1 normal, hover,
// pressed, then state 0 normal, hover, pressed.
struct ButtonLooks {
    int cn[6];
    int en[6];
};
constexpr ButtonLooks kAllBypassLooks = {
    {IDB_ALLBYPASS_ON_CN, IDB_ALLBYPASS_ON_HOVER_CN, IDB_ALLBYPASS_ON_HOVER_CN, IDB_ALLBYPASS_OFF_CN,
     IDB_ALLBYPASS_OFF_HOVER_CN, IDB_ALLBYPASS_OFF_HOVER_CN},
    {IDB_ALLBYPASS_ON_EN, IDB_ALLBYPASS_ON_HOVER_EN, IDB_ALLBYPASS_ON_HOVER_EN, IDB_ALLBYPASS_OFF_EN,
     IDB_ALLBYPASS_OFF_HOVER_EN, IDB_ALLBYPASS_OFF_HOVER_EN}};
// The English parametric look is pressed as the graphic one, as the program
// has always had it.
constexpr ButtonLooks kEqModeLooks = {
    {IDB_GEQ_CN, IDB_GEQ_HOVER_CN, IDB_GEQ_HOVER_CN, IDB_PEQ_CN, IDB_PEQ_HOVER_CN, IDB_PEQ_HOVER_CN},
    {IDB_GEQ_EN, IDB_GEQ_HOVER_EN, IDB_GEQ_HOVER_EN, IDB_PEQ_EN, IDB_PEQ_HOVER_EN, IDB_GEQ_EN}};
// One look for both states.
constexpr ButtonLooks kResetEqLooks = {
    {IDB_RESET_EQ_CN, IDB_RESET_EQ_HOVER_CN, IDB_RESET_EQ_HOVER_CN, IDB_RESET_EQ_CN, IDB_RESET_EQ_HOVER_CN,
     IDB_RESET_EQ_HOVER_CN},
    {IDB_RESET_EQ_EN, IDB_RESET_EQ_HOVER_EN, IDB_RESET_EQ_HOVER_EN, IDB_RESET_EQ_EN, IDB_RESET_EQ_HOVER_EN,
     IDB_RESET_EQ_HOVER_EN}};

void ApplyLooks(TwoStateButton& button, const ButtonLooks& looks)
{
    const int* ids = g_bChinese ? looks.cn : looks.en;
    button.SetBitmaps(ids[0], ids[1], ids[2], ids[3], ids[4], ids[5]);
}

bool IsOutputIndex(int n)
{
    return n >= 0 && n < kOutputCount;
}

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
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    InitControls();
    if (g_bOutputMapLocked)
        ApplyMapLock();
}

OutputPage::~OutputPage() = default;

void OutputPage::InitControls()
{
    const QFont& font14 = g_fontArial14.qfont();
    const QFont& font12 = g_fontArial12.qfont();

    // The crossover lists.
    const struct {
        ComboButton** list;
        int id, notify;
        CRect rect;
        bool slope;
    } lists[] = {
        {&m_pHpClass, IDC_HP_CLASS, IDC_HP_CLASS_NOTIFY, L::kHpClass, false},
        {&m_pHpSlope, IDC_HP_SLOPE, IDC_HP_SLOPE_NOTIFY, L::kHpSlope, true},
        {&m_pLpClass, IDC_LP_CLASS, IDC_LP_CLASS_NOTIFY, L::kLpClass, false},
        {&m_pLpSlope, IDC_LP_SLOPE, IDC_LP_SLOPE_NOTIFY, L::kLpSlope, true},
    };
    for (const auto& l : lists) {
        auto* list = new ComboButton(this, l.id, qx::ToQRect(l.rect));
        list->SetBitmaps(IDB_DROP_FACE, IDB_DROP_FACE_HOVER);
        list->SetFonts(&g_fontArial14, &g_fontArial14);
        list->CreateDropList(this, l.notify);
        FillList(*list, l.slope ? SlopeItems() : ClassItems());
        list->SetNotifyMouseMove(TRUE);
        *l.list = list;
    }

    // The crossover frequencies.
    const auto crossoverEdit = [&](int id, int spinId, const CRect& rect, NumEdit*& edit, NumSpin*& spin) {
        edit = new NumEdit(this, id, qx::ToQRect(rect));
        edit->setFont(font14);
        edit->setFrame(false);
        edit->setAlignment(Qt::AlignCenter);
        edit->SetLimitText(kCrossoverTextLimit);
        edit->SetType(kTypeCrossoverFreq);
        spin = new NumSpin(this, spinId);
        spin->hide();
        spin->SetBuddy(edit);
        spin->SetRange(kMinFreq, kMaxFreq);
    };
    crossoverEdit(IDC_HP_FREQ, IDC_HP_FREQ_SPIN, L::kHpFreq, m_pHpEdit, m_pHpSpin);
    crossoverEdit(IDC_LP_FREQ, IDC_LP_FREQ_SPIN, L::kLpFreq, m_pLpEdit, m_pLpSpin);

    // The band columns.
    // The scale before the type, the type before the spin's range: the
    // spin takes its stepping rule from the type.
    const auto bandEdit = [&](int id, const CRect& rect, int type, double step = 0.0, double offset = 0.0) {
        auto* edit = new NumEdit(this, id, qx::ToQRect(rect));
        edit->setFont(font12);
        edit->setFrame(false);
        edit->setAlignment(Qt::AlignCenter);
        edit->SetStep(step);
        edit->SetOffset(offset);
        edit->SetType(type);
        return edit;
    };
    const auto bandSpin = [&](int id, NumEdit* edit, int minimum, int maximum) {
        auto* spin = new NumSpin(this, id);
        spin->hide();
        spin->SetBuddy(edit);
        spin->SetRange(minimum, maximum);
        return spin;
    };
    for (int i = 0; i < kBandCount; ++i) {
        const auto k = std::size_t(i);
        m_freqEdits[k] = bandEdit(IDC_BAND_FREQ + i, L::BandFreq(i), kTypeFreq);
        m_freqSpins[k] = bandSpin(IDC_BAND_FREQ_SPIN + i, m_freqEdits[k], kMinFreq, kMaxFreq);
        m_qEdits[k] = bandEdit(IDC_BAND_Q + i, L::BandQ(i), kTypeQ);
        m_qSpins[k] = bandSpin(IDC_BAND_Q_SPIN + i, m_qEdits[k], 0, Filter::kMaxBandwidthStep);
        m_gainEdits[k] = bandEdit(IDC_BAND_GAIN + i, L::BandGain(i), kTypeGain, kGainStepDb, kGainOffsetDb);
        m_gainSpins[k] = bandSpin(IDC_BAND_GAIN_SPIN + i, m_gainEdits[k], kMinGainStep, kMaxGainStep);

        auto* fader = new BitmapSlider(this, IDC_BAND_FADER + i, qx::ToQRect(L::BandFader(i)));
        fader->SetChannelBitmap(IDB_EQ_CHANNEL, IDB_EQ_CHANNEL, FALSE);
        fader->SetThumbBitmap(IDB_EQ_THUMB, IDB_EQ_THUMB_ACTIVE, TRUE);
        fader->SetMargins(3, 2, 1, 4);
        fader->SetRange(0, kFaderTravel);
        fader->SetScaleMode(kFaderScaleMode);
        fader->SetBuddyEdit(m_gainEdits[k]);
        fader->SetNotifyMouseMove(TRUE);
        m_gainEdits[k]->SetBuddySlider(fader);
        m_faders[k] = fader;

        auto* label = new FontStatic(this, IDC_BAND_LABEL + i, qx::ToQRect(L::BandLabel(i)));
        label->SetFontStyle(QString(), 14, kLabelWhite, FontStatic::kRegular);
        label->SetText(QString::number(i + 1));
        m_labels[k] = label;

        auto* bypass = new TwoStateButton(this, IDC_BAND_BYPASS + i, qx::ToQRect(L::BandBypass(i)));
        bypass->SetBitmaps(IDB_BAND_BYPASSED, IDB_BAND_BYPASSED_HOVER, IDB_BAND_BYPASSED_HOVER, IDB_BAND_ON,
                           IDB_BAND_ON_HOVER, IDB_BAND_ON_HOVER);
        bypass->SetNotifyMouseMove(TRUE);
        m_bypass[k] = bypass;
    }

    m_pEqMode = new TwoStateButton(this, IDC_EQ_MODE, qx::ToQRect(L::kEqMode));
    m_pResetEq = new TwoStateButton(this, IDC_RESET_EQ, qx::ToQRect(L::kResetEq));
    m_pAllBypass = new TwoStateButton(this, IDC_ALL_BYPASS, qx::ToQRect(L::kAllBypass));
    for (TwoStateButton* button : {m_pEqMode, m_pResetEq, m_pAllBypass})
        button->SetNotifyMouseMove(TRUE);
    ApplyLooks(*m_pAllBypass, kAllBypassLooks);
    ApplyLooks(*m_pEqMode, kEqModeLooks);
    ApplyLooks(*m_pResetEq, kResetEqLooks);

    m_pGraph = Place(new ResponseGraph(this), L::kGraph);
    m_pGraph->SetDlgCtrlID(IDC_GRAPH);

    m_pCurveStrip = Place(new CurveVisibilityStrip(this), L::kCurveStrip);
    m_pCurveStrip->SetOwner(this);
    m_pCurveStrip->show();

    m_pDelay = Place(new DelayUnitSelector(this), L::kDelaySelector);
    m_pDelay->SetParentWnd(this);
    m_pDelay->show();
    m_pDelay->SetMsLit(TRUE);
}

void OutputPage::SetOwner(qx::Wnd* owner)
{
    SetParentWnd(owner);
}

void OutputPage::SetData(DeviceData* root)
{
    m_pData = root;
    m_pGraph->SetOwner(this);
    m_pGraph->SetData(root, ResponseGraph::kTypeOutputs);
    if (root)
        m_pGraph->SelectOutput(0);
    m_pGraph->SetMode(ResponseGraph::kTypeOutputs);
}

// ---------------------------------------------------------------------------
// Look

void OutputPage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_background.Get(g_bChinese ? IDB_OUTPUT_BACK_CN : IDB_OUTPUT_BACK_EN));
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

void OutputPage::FillList(ComboButton& list, const QStringList& items)
{
    list.ResetContent();
    for (const QString& item : items)
        list.AddString(item);
}

void OutputPage::ApplyLanguage()
{
    for (ComboButton* list : {m_pLpClass, m_pLpSlope, m_pHpClass, m_pHpSlope}) {
        const int selected = list->GetCurSel();
        if (list == m_pHpSlope)
            FillHpSlopeList();
        else
            FillList(*list, list == m_pLpSlope ? SlopeItems() : ClassItems());
        list->SetCurSel(selected);
    }
    ApplyLooks(*m_pResetEq, kResetEqLooks);
    ApplyLooks(*m_pAllBypass, kAllBypassLooks);
    ApplyLooks(*m_pEqMode, kEqModeLooks);
    // The background and the graph's caption follow the language too.
    update();
    m_pGraph->Refresh(-1);
}

void OutputPage::FillHpSlopeList()
{
    FillList(*m_pHpSlope, SlopeItems());
}

// ---------------------------------------------------------------------------
// Shown values

int OutputPage::ShowValue(NumSpin& spin, int value)
{
    int lower = 0, upper = 0;
    spin.GetRange32(lower, upper);
    value = std::clamp(value, lower, upper);
    m_shown[spin.GetDlgCtrlID()] = value;
    spin.SetPos(value);
    return value;
}

int OutputPage::ShowValue(BitmapSlider& fader, int value)
{
    value = std::clamp(value, kMinGainStep, kMinGainStep + fader.GetRangeMax());
    m_shown[fader.GetDlgCtrlID()] = value;
    fader.SetPos(value);
    return value;
}

bool OutputPage::TakeChange(NumSpin& spin, int& value)
{
    value = spin.GetPos();
    int& shown = m_shown[spin.GetDlgCtrlID()];
    const bool changed = value != shown;
    shown = value;
    return changed;
}

bool OutputPage::TakeChange(BitmapSlider& fader, int& value)
{
    value = fader.GetPos();
    int& shown = m_shown[fader.GetDlgCtrlID()];
    const bool changed = value != shown;
    shown = value;
    return changed;
}

int OutputPage::ShownValue(int id) const
{
    const auto it = m_shown.find(id);
    return it != m_shown.end() ? it->second : -1;
}

// ---------------------------------------------------------------------------
// Refresh

OutputChannel* OutputPage::Output(int output) const
{
    if (!m_pData || !IsOutputIndex(output)) {
        qCWarning(lcOutputPage) << "no output" << output;
        return nullptr;
    }
    return m_pData->GetOutput(output);
}

OutputChannel* OutputPage::CurrentOutput() const
{
    return Output(g_nCurOutput);
}

void OutputPage::RefreshBands()
{
    m_pCurOut = CurrentOutput();
    if (!m_pCurOut)
        return;
    m_nAllBypass = m_pCurOut->UpdateAllBypassed();
    m_pAllBypass->SetState(m_nAllBypass);
    m_nEqMode = m_pCurOut->GetEqMode();
    m_pEqMode->SetState(m_nEqMode);
    ApplyEqMode(m_nEqMode);
    for (int i = 0; i < kBandCount; ++i) {
        const auto k = std::size_t(i);
        Filter* band = m_pCurOut->GetBand(i);
        ShowValue(*m_freqSpins[k], band->GetFreq());
        ShowValue(*m_qSpins[k], band->GetBandwidthCode());
        ShowValue(*m_gainSpins[k], band->GetGainCode());
        ShowValue(*m_faders[k], band->GetGainCode());
        band->SetFollower(m_faders[k]);
        ShowBandBypass(band->IsBypassed(), i);
    }
    HighlightBandLabel(0, FALSE);
    HighlightBandEdit(0, 0, FALSE);
}

void OutputPage::RefreshChannel()
{
    RefreshBands();
    if (!m_pCurOut)
        return;
    FillHpSlopeList();
    const Filter* hp = m_pCurOut->GetHPF();
    const Filter* lp = m_pCurOut->GetLPF();
    ShowValue(*m_pHpSpin, hp->GetFreq());
    m_pHpClass->SetCurSel(hp->GetFilterClass());
    m_pHpSlope->SetCurSel(hp->GetSlope());
    UpdateFaderThumbs();
    ShowValue(*m_pLpSpin, lp->GetFreq());
    m_pLpClass->SetCurSel(lp->GetFilterClass());
    m_pLpSlope->SetCurSel(lp->GetSlope());
    HighlightBandLabel(0, FALSE);
    HighlightBandEdit(0, 0, FALSE);
    m_pGraph->SelectOutput(g_nCurOutput);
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
    if (n == g_nCurOutput)
        return;
    if (m_pHost)
        m_pHost->SetStripSelected(g_nCurOutput, false);
    SetCurrentOutput(n);
    RefreshChannel();
    if (m_pHost)
        m_pHost->SetStripSelected(n, true);
}

void OutputPage::ShowBandBypass(int bypassed, int i)
{
    const auto k = std::size_t(i);
    if (bypassed) {
        m_bypass[k]->SetState(1);
        ShowValue(*m_gainSpins[k], Filter::kZeroGainCode);
        ShowValue(*m_faders[k], Filter::kZeroGainCode);
    } else {
        m_bypass[k]->SetState(0);
    }
}

void OutputPage::ApplyEqMode(int mode)
{
    for (int i = 0; i < kBandCount; ++i) {
        m_freqEdits[std::size_t(i)]->EnableWindow(mode == 0);
        m_qEdits[std::size_t(i)]->EnableWindow(mode == 0);
    }
}

void OutputPage::UpdateFaderThumbs()
{
    const OutputChannel* out = CurrentOutput();
    if (!out)
        return;
    const bool graphic = out->GetEqMode() != 0;
    const int hp = out->GetHPF()->GetFreq();
    const int lp = out->GetLPF()->GetFreq();
    for (int i = 0; i < kBandCount; ++i) {
        const int iso = g_nIsoFreqs[i];
        BitmapSlider* fader = m_faders[std::size_t(i)];
        if (graphic && (iso < hp || iso > lp))
            fader->SetThumbBitmap(IDB_EQ_THUMB_GREY, IDB_EQ_THUMB_GREY, TRUE);
        else
            fader->SetThumbBitmap(IDB_EQ_THUMB, IDB_EQ_THUMB_ACTIVE, TRUE);
    }
}

// ---------------------------------------------------------------------------
// Band highlight

void OutputPage::HighlightBandLabel(int i, BOOL on)
{
    if (m_pHiLabel)
        m_pHiLabel->SetFontStyle(QString(), 14, kLabelWhite, FontStatic::kRegular);
    m_pHiLabel = nullptr;
    if (on && i >= 0 && i < kBandCount) {
        m_pHiLabel = m_labels[std::size_t(i)];
        m_pHiLabel->SetFontStyle(QString(), 14, kLabelRed, FontStatic::kRegular);
    }
}

void OutputPage::SetHighlightedEdit(NumEdit* edit)
{
    if (m_pHiEdit)
        m_pHiEdit->SetHighlight(false);
    m_pHiEdit = edit;
    if (m_pHiEdit)
        m_pHiEdit->SetHighlight(true);
}

void OutputPage::HighlightBandEdit(int i, int row, BOOL on)
{
    if (!on || i < 0 || i >= kBandCount) {
        SetHighlightedEdit(nullptr);
        return;
    }
    const auto k = std::size_t(i);
    SetHighlightedEdit(row == kRowFreq ? m_freqEdits[k] : row == kRowQ ? m_qEdits[k] : m_gainEdits[k]);
}

void OutputPage::MarkBand(int i)
{
    HighlightBandLabel(i, TRUE);
    m_pGraph->Refresh(i);
}

void OutputPage::ClearBandHighlight()
{
    HighlightBandLabel(0, FALSE);
    HighlightBandEdit(0, 0, FALSE);
    m_pGraph->m_pSelBand = nullptr;
    m_pGraph->Refresh(-1);
}

// ---------------------------------------------------------------------------
// Helpers of the handlers

void OutputPage::SetModified()
{
    MarkOutputModified(g_nCurOutput);
}

bool OutputPage::Ask(const QString& chinese, const QString& english, UINT defaultButton)
{
    return Notice(chinese, english, MB_YESNO | defaultButton) == IDYES;
}

void OutputPage::UpdateAllBypassButton()
{
    if (OutputChannel* out = CurrentOutput()) {
        m_nAllBypass = out->UpdateAllBypassed();
        m_pAllBypass->SetState(m_nAllBypass);
    }
}

// ---------------------------------------------------------------------------
// Band editing

void OutputPage::OnBandFreqChange(int i)
{
    EditBandValue(i, *m_freqSpins[std::size_t(i)], kRowFreq, [](const Filter& band) { return band.GetFreq(); },
                  &OutputChannel::SetBandFreq);
}

void OutputPage::OnBandQChange(int i)
{
    EditBandValue(i, *m_qSpins[std::size_t(i)], kRowQ,
                  [](const Filter& band) { return band.GetBandwidthCode(); }, &OutputChannel::SetBandBandwidth);
}

void OutputPage::EditBandValue(int i, NumSpin& spin, int row, int (*get)(const Filter&),
                               void (OutputChannel::*setForGroup)(int, int))
{
    int value = 0;
    const bool changed = TakeChange(spin, value);
    OutputChannel* out = CurrentOutput();
    if (!out)
        return;
    if (changed && get(*out->GetBand(i)) != value)
        (out->*setForGroup)(i, value);
    m_pGraph->Refresh(i);
    HighlightBandLabel(i, TRUE);
    HighlightBandEdit(i, row, TRUE);
    SetModified();
}

void OutputPage::OnBandGainChange(int i)
{
    const auto k = std::size_t(i);
    int step = 0;
    if (TakeChange(*m_gainSpins[k], step)) {
        ShowValue(*m_faders[k], step);
        ApplyGainStep(i, step);
    }
    MarkGainEdit(i);
    SetModified();
}

void OutputPage::OnFaderChange(int i)
{
    const auto k = std::size_t(i);
    int step = 0;
    if (TakeChange(*m_faders[k], step)) {
        ShowValue(*m_gainSpins[k], step);
        ApplyGainStep(i, step);
    }
    MarkGainEdit(i);
}

void OutputPage::ApplyGainStep(int i, int step)
{
    OutputChannel* out = CurrentOutput();
    if (!out)
        return;
    Filter* band = out->GetBand(i);
    if (band->GetGainCode() == step)
        return;
    out->SetBandGain(i, step);
    ShowBandBypass(band->IsBypassed(), i);
    UpdateAllBypassButton();
}

void OutputPage::MarkGainEdit(int i)
{
    m_pGraph->Refresh(i);
    HighlightBandLabel(i, TRUE);
    HighlightBandEdit(i, kRowGain, TRUE);
}

LRESULT OutputPage::OnSliderMoving(int id)
{
    if (id >= IDC_BAND_FADER && id < IDC_BAND_FADER + kBandCount)
        OnFaderChange(id - IDC_BAND_FADER);
    SetModified();
    return 1;
}

LRESULT OutputPage::OnSliderMoved(int id)
{
    if (id >= IDC_BAND_FADER && id < IDC_BAND_FADER + kBandCount) {
        OnFaderChange(id - IDC_BAND_FADER);
        if (m_pHiEdit)
            m_pHiEdit->setFocus(Qt::OtherFocusReason);
    }
    SetModified();
    return 1;
}

void OutputPage::OnBandBypass(int i)
{
    OutputChannel* out = CurrentOutput();
    if (!out)
        return;
    const auto k = std::size_t(i);
    const int wanted = m_bypass[k]->GetState() ? 0 : 1;
    const int reached = out->SetBandBypass(i, wanted);
    const Filter* band = out->GetBand(i);
    if (reached) {
        ShowBandBypass(1, i);
    } else {
        ShowValue(*m_gainSpins[k], band->GetGainCode());
        ShowValue(*m_faders[k], band->GetGainCode());
        m_bypass[k]->SetState(0);
    }
    UpdateAllBypassButton();
    m_pGraph->Refresh(i);
    HighlightBandLabel(i, TRUE);
    HighlightBandEdit(i, kRowGain, TRUE);
    m_gainEdits[k]->setFocus(Qt::OtherFocusReason);
    SetModified();
}

void OutputPage::OnAllBypass()
{
    OutputChannel* out = CurrentOutput();
    if (!out)
        return;
    HighlightBandLabel(0, FALSE);
    HighlightBandEdit(0, 0, FALSE);
    m_pGraph->m_pSelBand = nullptr;
    m_pGraph->Refresh(-1);

    const int wanted = m_pAllBypass->GetState() ? 0 : 1;
    out->BypassAllBands(wanted);
    if (!wanted && out->UpdateAllBypassed()) {
        // Every band is flat or bypassed by itself: there is nothing to restore.
        out->BypassAllBands(1);
        m_pAllBypass->SetState(1);
        return;
    }
    m_nAllBypass = out->UpdateAllBypassed();
    const bool yes = m_nAllBypass ? Ask(g_strBypassEqCn, g_strBypassEqEn) : Ask(g_strRestoreEqCn, g_strRestoreEqEn);
    if (!yes) {
        out->BypassAllBands(!m_nAllBypass);
        m_pAllBypass->SetState(!m_nAllBypass);
        return;
    }
    for (int i = 0; i < kBandCount; ++i) {
        const Filter* band = out->GetBand(i);
        if (!m_nAllBypass) {
            ShowValue(*m_gainSpins[std::size_t(i)], band->GetGainCode());
            ShowValue(*m_faders[std::size_t(i)], band->GetGainCode());
        }
        ShowBandBypass(band->IsBypassed(), i);
    }
    SendAllBypassToGroup();
    m_pAllBypass->SetState(m_nAllBypass);
    m_pGraph->Refresh(-1);
    SetModified();
}

void OutputPage::SendAllBypassToGroup()
{
    const int current = g_nCurOutput;
    m_pData->GetOutput(current)->BypassAllBandsOfGroup(m_nAllBypass);
    if (!m_pHost)
        return;
    for (const int j : GroupMembers(current))
        m_pHost->SendOutputChannel(j);
}

void OutputPage::OnEqModeButton()
{
    OutputChannel* out = CurrentOutput();
    if (!out)
        return;
    const int mode = m_pEqMode->GetState() ? 0 : 1;
    // Either way the bands of the output and its group start afresh.
    if (!(mode ? Ask(g_strPeqToGeqCn, g_strPeqToGeqEn, MB_DEFBUTTON2)
               : Ask(g_strGeqToPeqCn, g_strGeqToPeqEn, MB_DEFBUTTON2)))
        return;
    m_pEqMode->SetState(mode);
    m_nEqMode = mode;
    ApplyEqMode(mode);
    out->SetEqMode(mode);
    UpdateFaderThumbs();
    if (m_pHost)
        m_pHost->SendSelectedOutput();
    m_pGraph->Refresh(-1);
}

void OutputPage::OnResetEqButton()
{
    if (!Ask(g_strResetEqCn, g_strResetEqEn, MB_DEFBUTTON2))
        return;
    if (m_pHost)
        m_pHost->SendSelectedOutput();
    m_pGraph->Refresh(-1);
}

void OutputPage::OnCurvePoint(int point)
{
    OutputChannel* out = CurrentOutput();
    if (!out || point < 0 || point > ResponseGraph::kLastPoint) {
        qCWarning(lcOutputPage) << "curve point" << point << "ignored";
        return;
    }
    if (point < kBandCount) {
        const int i = point;
        const auto k = std::size_t(i);
        const Filter* band = out->GetBand(i);
        ShowValue(*m_freqSpins[k], band->GetFreq());
        ShowValue(*m_qSpins[k], band->GetBandwidthCode());
        ShowValue(*m_gainSpins[k], band->GetGainCode());
        ShowValue(*m_faders[k], band->GetGainCode());
        ShowBandBypass(band->IsBypassed(), i);
        out->CopyBandToGroup(i);
        m_pGraph->Refresh(-1);
        UpdateAllBypassButton();
        HighlightBandLabel(i, TRUE);
        HighlightBandEdit(i, kRowGain, TRUE);
        if (m_pGraph->m_bReleased) {
            m_pGraph->m_bReleased = 0;
            m_gainEdits[k]->setFocus(Qt::OtherFocusReason);
        }
        SetModified();
        return;
    }
    const bool highPass = point == ResponseGraph::kHighPassPoint;
    HighlightBandLabel(-1, FALSE);
    const int hz = (highPass ? out->GetHPF() : out->GetLPF())->GetFreq();
    ShowValue(highPass ? *m_pHpSpin : *m_pLpSpin, hz);
    out->CopyCrossoverFreqToGroup(highPass);
    UpdateFaderThumbs();
    m_pGraph->Refresh(point);
    NumEdit* edit = highPass ? m_pHpEdit : m_pLpEdit;
    SetHighlightedEdit(edit);
    if (m_pGraph->m_bReleased) {
        m_pGraph->m_bReleased = 0;
        edit->setFocus(Qt::OtherFocusReason);
    }
    SetModified();
}

// ---------------------------------------------------------------------------
// Crossover editing

int OutputPage::ListSelection(int id, int count) const
{
    const int index = List(id)->GetCurSel();
    if (index < 0 || index >= count) {
        qCWarning(lcOutputPage) << "list" << id << "has no valid selection:" << index;
        return -1;
    }
    return index;
}

void OutputPage::OnDropSelChange(int notifyId, int)
{
    switch (notifyId) {
    case IDC_HP_CLASS_NOTIFY:
        OnHpClassChange();
        break;
    case IDC_HP_SLOPE_NOTIFY:
        OnHpSlopeChange();
        break;
    case IDC_LP_CLASS_NOTIFY:
        OnLpClassChange();
        break;
    case IDC_LP_SLOPE_NOTIFY:
        OnLpSlopeChange();
        break;
    default:
        break;
    }
    HighlightBandLabel(-1, FALSE);
}

void OutputPage::ApplyCrossoverList(const CrossoverField& field)
{
    OutputChannel* out = CurrentOutput();
    const int value = ListSelection(field.listId, field.count);
    if (!out || value < 0)
        return;
    const Filter* filter = field.highPass ? out->GetHPF() : out->GetLPF();
    const int current = field.slope ? filter->GetSlope() : filter->GetFilterClass();
    if (current != value) {
        if (field.slope)
            out->SetCrossoverSlope(field.highPass, value);
        else
            out->SetCrossoverClass(field.highPass, value);
    }
    m_pGraph->Refresh(field.highPass ? ResponseGraph::kHighPassPoint : ResponseGraph::kLowPassPoint);
    SetModified();
}

void OutputPage::OnHpClassChange()
{
    ApplyCrossoverList({IDC_HP_CLASS, kClassCount, true, false});
}

void OutputPage::OnHpSlopeChange()
{
    ApplyCrossoverList({IDC_HP_SLOPE, kSlopeCount, true, true});
}

void OutputPage::OnLpClassChange()
{
    ApplyCrossoverList({IDC_LP_CLASS, kClassCount, false, false});
}

void OutputPage::OnLpSlopeChange()
{
    ApplyCrossoverList({IDC_LP_SLOPE, kSlopeCount, false, true});
}

void OutputPage::OnHpFreqChange()
{
    OutputChannel* out = CurrentOutput();
    if (!out)
        return;
    Filter* hp = out->GetHPF();
    const Filter* lp = out->GetLPF();
    int hz = 0;
    if (TakeChange(*m_pHpSpin, hz)) {
        if (hp->GetFreq() != hz) {
            if (lp->GetFreq() < hz)
                hz = ShowValue(*m_pHpSpin, lp->GetFreq());
            out->SetCrossoverFreq(true, hz);
            UpdateFaderThumbs();
        }
    } else {
        // Unchanged on screen: the filter's own frequency, never the one the
        // edit could only show clamped.
        hz = hp->GetFreq();
    }
    // Every notice of the edit, a mere click included, marks the high-pass
    // for sending.
    hp->SetFreq(hz, 1);
    m_pGraph->Refresh(ResponseGraph::kHighPassPoint);
    HighlightBandLabel(-1, FALSE);
    SetModified();
}

void OutputPage::OnLpFreqChange()
{
    OutputChannel* out = CurrentOutput();
    if (!out)
        return;
    Filter* lp = out->GetLPF();
    const Filter* hp = out->GetHPF();
    int hz = 0;
    if (TakeChange(*m_pLpSpin, hz) && lp->GetFreq() != hz) {
        if (hz < hp->GetFreq())
            hz = ShowValue(*m_pLpSpin, hp->GetFreq());
        out->SetCrossoverFreq(false, hz);
        UpdateFaderThumbs();
    }
    m_pGraph->Refresh(ResponseGraph::kLowPassPoint);
    HighlightBandLabel(-1, FALSE);
    SetModified();
}

// ---------------------------------------------------------------------------
// Output-map lock and the per-output setters

void OutputPage::KeepRoleOutputCurrent()
{
    int lowest = -1;
    bool currentHasRole = false;
    {
        ModelLock lock;
        currentHasRole = IsOutputIndex(g_nCurOutput) && g_byOutputRole[std::size_t(g_nCurOutput)] != 0;
        for (int i = 0; i < kOutputCount && lowest < 0; ++i) {
            if (g_byOutputRole[std::size_t(i)] != 0)
                lowest = i;
        }
    }
    if (!currentHasRole && lowest >= 0)
        SelectOutput(lowest);
}

void OutputPage::ApplyMapLock()
{
    if (!g_bOutputMapLocked) {
        if (g_pEditorHost)
            g_pEditorHost->RefreshGroups();
        return;
    }
    KeepRoleOutputCurrent();
}

void OutputPage::CheckMapLockAfterLoad()
{
    if (!g_bOutputMapLocked)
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
    ReleaseOutputMapLock();
    ApplyMapLock();
}

void OutputPage::SetOutputOn(int output, int on)
{
    if (OutputChannel* out = Output(output); out && out->GetOn() != on)
        out->SetOn(on);
}

bool OutputPage::SetOutputLevel(int output, int level)
{
    OutputChannel* out = Output(output);
    return out && out->SetLevelAndSwitchOn(level);
}

void OutputPage::SetOutputPhase(int output, int phase)
{
    if (OutputChannel* out = Output(output); out && out->GetPhase() != phase)
        out->SetPhase(phase);
}

void OutputPage::SetOutputDelay(int output, int position)
{
    if (OutputChannel* out = Output(output); out && short(out->GetDelay()) != position)
        out->SetDelay(position);
}

void OutputPage::SetOutputMix(int k, int output, int on)
{
    if (k < 1 || k > 6)
        return;
    if (OutputChannel* out = Output(output))
        out->SetMixLevel(k - 1, on ? m_byPendingMix[std::size_t(k - 1)] : 0);
}

void OutputPage::SetPendingMixLevel(int k, int level)
{
    if (k >= 1 && k <= 6)
        m_byPendingMix[std::size_t(k - 1)] = BYTE(level);
}

int OutputPage::GetPendingMixLevel(int k) const
{
    return k >= 1 && k <= 6 ? m_byPendingMix[std::size_t(k - 1)] : 0;
}

LRESULT OutputPage::OnChoiceChanged(WPARAM wParam, LPARAM lParam)
{
    qx::PostMessage(GetParentWnd(), WM_DELAY_UNIT, wParam, lParam);
    return 0;
}

// ---------------------------------------------------------------------------
// Messages and controls

LRESULT OutputPage::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        const auto in = [id](int first, int count = kBandCount) { return id >= first && id < first + count; };
        if (in(IDC_BAND_FREQ) || in(IDC_BAND_FREQ_SPIN))
            OnBandFreqChange(id - (in(IDC_BAND_FREQ) ? IDC_BAND_FREQ : IDC_BAND_FREQ_SPIN));
        else if (in(IDC_BAND_Q) || in(IDC_BAND_Q_SPIN))
            OnBandQChange(id - (in(IDC_BAND_Q) ? IDC_BAND_Q : IDC_BAND_Q_SPIN));
        else if (in(IDC_BAND_GAIN) || in(IDC_BAND_GAIN_SPIN))
            OnBandGainChange(id - (in(IDC_BAND_GAIN) ? IDC_BAND_GAIN : IDC_BAND_GAIN_SPIN));
        else if (in(IDC_BAND_BYPASS))
            OnBandBypass(id - IDC_BAND_BYPASS);
        else if (id == IDC_ALL_BYPASS)
            OnAllBypass();
        else if (id == IDC_EQ_MODE)
            OnEqModeButton();
        else if (id == IDC_RESET_EQ)
            OnResetEqButton();
        else if (id == IDC_HP_FREQ || id == IDC_HP_FREQ_SPIN)
            OnHpFreqChange();
        else if (id == IDC_LP_FREQ || id == IDC_LP_FREQ_SPIN)
            OnLpFreqChange();
        return 0;
    }
    case WM_SLIDER_MOVING:
        return OnSliderMoving(int(wParam));
    case WM_SLIDER_MOVED:
        return OnSliderMoved(int(wParam));
    case WM_CURVE_POINT:
        OnCurvePoint(int(wParam));
        return 0;
    case WM_CURVE_KILLFOCUS:
        OnCurveKillFocus();
        return 0;
    case WM_DROP_SELCHANGE:
        OnDropSelChange(int(wParam), int(lParam));
        return 0;
    case WM_CHOICE_CHANGED:
        return OnChoiceChanged(wParam, lParam);
    case WM_NUMEDIT_KEY:
        OnNumEditKey(int(wParam), int(lParam));
        return 0;
    case WM_EDIT_ENTER:
        OnEditEnter(int(wParam));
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
        auto* wnd = dynamic_cast<qx::Wnd*>(child);
        if (wnd && wnd->GetDlgCtrlID() == id)
            return qobject_cast<QWidget*>(child);
    }
    return nullptr;
}

NumEdit* OutputPage::Edit(int id) const
{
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
