/*
 * Builds the 31 band columns and keeps four things in step for each band: the model's filter, the
 * hidden spin behind each edit, the fader and the graph's selection. An edit or fader notice is
 * read with Take, which tells a value the user changed from one merely shown. It is then compared
 * with the model and written through a setter of the current output, and last the band is marked
 * on the graph, its label and its edit. Display runs the other way, from the filter through Show
 * into the controls. CreateColumns must run before anything else here, because the other methods
 * use the control pointers without checking them.
 */
#include "editors/BandEditor.h"

#include "controls/BitmapSlider.h"
#include "controls/FontStatic.h"
#include "controls/NumEdit.h"
#include "controls/NumSpin.h"
#include "controls/TwoStateButton.h"
#include "editors/GraphSelection.h"
#include "editors/OutputPageContext.h"
#include "editors/OutputPageLayout.h"
#include "model/CurveTables.h"
#include "model/OutputChannel.h"
#include "platform/GeometryQt.h"
#include "res/ResourceIds.h"
#include "res/SharedLooks.h"

namespace {

using L = OutputPageLayout;

// Display types of the band edits.
constexpr int kTypeFreq = 4;
constexpr int kTypeGain = 10;
constexpr int kTypeQ = 11;
constexpr int kMinFreq = 20, kMaxFreq = 20000;
// The travel equals the gain range in steps, 320 - 80 = 240, so one fader position is one step of
// 0.1 dB. A change to kMinGainStep or kMaxGainStep has to be matched here.
constexpr int kFaderTravel = 240;
// Worked values: step 80 gives 8 - 20 = -12 dB, step 200 gives 0 dB and step 320 gives +12 dB.
constexpr double kGainStepDb = 0.1, kGainOffsetDb = 20.0; // dB = step x 0.1 - 20
constexpr int kFaderScaleMode = 10; // the fader takes and returns the gain step 80..320
constexpr COLORREF kLabelWhite = RGB(255, 255, 255);
constexpr COLORREF kLabelRed = RGB(255, 0, 0);

} // namespace

BandEditor::BandEditor(OutputPageContext& context) : m_context(context) {}

void BandEditor::CreateColumns(QWidget& page)
{
    const QFont& font12 = g_fontArial12.qfont();
    // The scale before the type, the type before the spin's range: the
    // spin takes its stepping rule from the type.
    const auto bandEdit = [&](int id, const CRect& rect, int type, double step = 0.0, double offset = 0.0) {
        // The page is the Qt parent and deletes the controls; the arrays of this class hold plain
        // pointers and own nothing.
        auto* edit = new NumEdit(&page, id, qx::ToQRect(rect));
        edit->setFont(font12);
        edit->setFrame(false);
        edit->setAlignment(Qt::AlignCenter);
        edit->SetStep(step);
        edit->SetOffset(offset);
        edit->SetType(type);
        return edit;
    };
    const auto bandSpin = [&](int id, NumEdit* edit, int minimum, int maximum) {
        auto* spin = new NumSpin(&page, id);
        // The spin stays hidden but carries the edit's value and range. Show and Take are given
        // the spin, not the edit.
        spin->hide();
        spin->SetBuddy(edit);
        spin->SetRange(minimum, maximum);
        return spin;
    };
    for (int i = 0; i < kBandCount; ++i) {
        const auto k = std::size_t(i);
        // Control ids run on from a base, one per band, and the slider handlers get the band back
        // by subtracting it. Each id block therefore needs 31 consecutive free ids.
        m_freqEdits[k] = bandEdit(IDC_BAND_FREQ + i, L::BandFreq(i), kTypeFreq);
        m_freqSpins[k] = bandSpin(IDC_BAND_FREQ_SPIN + i, m_freqEdits[k], kMinFreq, kMaxFreq);
        m_qEdits[k] = bandEdit(IDC_BAND_Q + i, L::BandQ(i), kTypeQ);
        m_qSpins[k] = bandSpin(IDC_BAND_Q_SPIN + i, m_qEdits[k], 0, Filter::kMaxBandwidthStep);
        m_gainEdits[k] = bandEdit(IDC_BAND_GAIN + i, L::BandGain(i), kTypeGain, kGainStepDb, kGainOffsetDb);
        m_gainSpins[k] = bandSpin(IDC_BAND_GAIN_SPIN + i, m_gainEdits[k], kMinGainStep, kMaxGainStep);

        auto* fader = new BitmapSlider(&page, IDC_BAND_FADER + i, qx::ToQRect(L::BandFader(i)));
        fader->SetChannelBitmap(IDB_EQ_CHANNEL, IDB_EQ_CHANNEL, FALSE);
        fader->SetThumbBitmap(IDB_EQ_THUMB, IDB_EQ_THUMB_ACTIVE, TRUE);
        fader->SetMargins(3, 2, 1, 4);
        fader->SetRange(0, kFaderTravel);
        fader->SetScaleMode(kFaderScaleMode);
        fader->SetBuddyEdit(m_gainEdits[k]);
        fader->SetNotifyMouseMove(TRUE);
        // The link between fader and gain edit is made in both directions, so both controls have
        // to exist before either is usable.
        m_gainEdits[k]->SetBuddySlider(fader);
        m_faders[k] = fader;

        auto* label = new FontStatic(&page, IDC_BAND_LABEL + i, qx::ToQRect(L::BandLabel(i)));
        label->SetFontStyle(QString(), 14, kLabelWhite, FontStatic::kRegular);
        label->SetText(QString::number(i + 1));
        m_labels[k] = label;

        auto* bypass = new TwoStateButton(&page, IDC_BAND_BYPASS + i, qx::ToQRect(L::BandBypass(i)));
        bypass->SetBitmaps(IDB_BAND_BYPASSED, IDB_BAND_BYPASSED_HOVER, IDB_BAND_BYPASSED_HOVER, IDB_BAND_ON,
                           IDB_BAND_ON_HOVER, IDB_BAND_ON_HOVER);
        bypass->SetNotifyMouseMove(TRUE);
        m_bypass[k] = bypass;
    }
}

// ---------------------------------------------------------------------------
// Display

void BandEditor::ShowBands(OutputChannel& out)
{
    ShownValues& shown = m_context.Shown();
    for (int i = 0; i < kBandCount; ++i) {
        const auto k = std::size_t(i);
        Filter* band = out.GetBand(i);
        shown.Show(*m_freqSpins[k], band->GetFreq());
        shown.Show(*m_qSpins[k], band->GetBandwidthCode());
        // The stored gain goes in first; for a bypassed band the ShowBandBypass call below then
        // replaces it with the flat one. Swapped, a bypassed band would show its stored gain.
        ShowGain(i, band->GetGainCode());
        band->SetFollower(m_faders[k]);
        ShowBandBypass(band->IsBypassed(), i);
    }
}

void BandEditor::ShowGain(int i, int step)
{
    const auto k = std::size_t(i);
    m_context.Shown().Show(*m_gainSpins[k], step);
    m_context.Shown().Show(*m_faders[k], step, kMinGainStep);
}

// Changes the screen only, not the filter. With bypassed 0 just the button is set, so a caller
// that restores a band has to show its gain itself.
void BandEditor::ShowBandBypass(int bypassed, int i)
{
    const auto k = std::size_t(i);
    if (bypassed) {
        m_bypass[k]->SetState(1);
        ShowGain(i, Filter::kZeroGainCode);
    } else {
        m_bypass[k]->SetState(0);
    }
}

void BandEditor::ApplyEqMode(int mode)
{
    // Gain edits are left out on purpose of the rule: gain stays editable in both modes, while any
    // mode other than 0 locks frequency and bandwidth.
    for (int i = 0; i < kBandCount; ++i) {
        m_freqEdits[std::size_t(i)]->EnableWindow(mode == 0);
        m_qEdits[std::size_t(i)]->EnableWindow(mode == 0);
    }
}

void BandEditor::UpdateFaderThumbs()
{
    const OutputChannel* out = m_context.CurrentOutput();
    if (!out)
        return;
    const bool graphic = out->GetEqMode() != 0;
    const int hp = out->GetHPF()->GetFreq();
    const int lp = out->GetLPF()->GetFreq();
    for (int i = 0; i < kBandCount; ++i) {
        // The test uses the fixed table frequency of the column, not the band's own frequency
        // setting. Both limits are inclusive: with the high-pass at 100 and the low-pass at 5000,
        // a column at 100 keeps its normal thumb and one at 80 turns grey. Outside graphic mode
        // every fader gets the normal thumb back.
        const int iso = g_nIsoFreqs[i];
        BitmapSlider* fader = m_faders[std::size_t(i)];
        if (graphic && (iso < hp || iso > lp))
            fader->SetThumbBitmap(IDB_EQ_THUMB_GREY, IDB_EQ_THUMB_GREY, TRUE);
        else
            fader->SetThumbBitmap(IDB_EQ_THUMB, IDB_EQ_THUMB_ACTIVE, TRUE);
    }
}

// ---------------------------------------------------------------------------
// Highlight and the graph's selection

void BandEditor::HighlightBandLabel(int i, BOOL on)
{
    // The former label turns white before the new one turns red, so at most one is red. An index
    // outside 0..30, or on being FALSE, therefore just clears the highlight.
    if (m_pHiLabel)
        m_pHiLabel->SetFontStyle(QString(), 14, kLabelWhite, FontStatic::kRegular);
    m_pHiLabel = nullptr;
    if (on && i >= 0 && i < kBandCount) {
        m_pHiLabel = m_labels[std::size_t(i)];
        m_pHiLabel->SetFontStyle(QString(), 14, kLabelRed, FontStatic::kRegular);
    }
}

// The crossover editor calls this for its own edits too, so one highlight is shared between the
// bands and the crossover, and setting it in one place removes it from the other. Null means no
// edit is highlighted.
void BandEditor::SetHighlightedEdit(NumEdit* edit)
{
    if (m_pHiEdit)
        m_pHiEdit->SetHighlight(false);
    m_pHiEdit = edit;
    if (m_pHiEdit)
        m_pHiEdit->SetHighlight(true);
}

void BandEditor::HighlightBandEdit(int i, int row, BOOL on)
{
    if (!on || i < 0 || i >= kBandCount) {
        SetHighlightedEdit(nullptr);
        return;
    }
    const auto k = std::size_t(i);
    // Any row other than frequency or bandwidth selects the gain edit.
    SetHighlightedEdit(row == kRowFreq ? m_freqEdits[k] : row == kRowQ ? m_qEdits[k] : m_gainEdits[k]);
}

void BandEditor::MarkBand(int i)
{
    HighlightBandLabel(i, TRUE);
    m_context.Graph().Refresh(i);
}

void BandEditor::ClearBandHighlight()
{
    // The zeros are placeholders: with FALSE neither method looks at the index or the row.
    HighlightBandLabel(0, FALSE);
    HighlightBandEdit(0, 0, FALSE);
    m_context.Graph().ClearSelection();
}

// ---------------------------------------------------------------------------
// Editing

void BandEditor::BypassChanged() const
{
    // The listener is optional, and calling an empty std::function would throw.
    if (m_bypassChanged)
        m_bypassChanged();
}

void BandEditor::OnBandFreqChange(int i)
{
    // The lambda captures nothing, which lets it convert to the plain function pointer that
    // EditBandValue takes.
    EditBandValue(i, *m_freqSpins[std::size_t(i)], kRowFreq, [](const Filter& band) { return band.GetFreq(); },
                  &OutputChannel::SetBandFreq);
}

void BandEditor::OnBandQChange(int i)
{
    EditBandValue(i, *m_qSpins[std::size_t(i)], kRowQ,
                  [](const Filter& band) { return band.GetBandwidthCode(); }, &OutputChannel::SetBandBandwidth);
}

void BandEditor::EditBandValue(int i, NumSpin& spin, int row, int (*get)(const Filter&),
                               void (OutputChannel::*setForGroup)(int, int))
{
    int value = 0;
    // Guards values the spin can't display. If a band held 25000 Hz, the edit would show 20000; a
    // click changes nothing on screen, so Take returns false and the model keeps 25000.
    const bool changed = m_context.Shown().Take(spin, value);
    OutputChannel* out = m_context.CurrentOutput();
    if (!out)
        return;
    // An equal value is not set again, which spares the grouped outputs a needless copy.
    if (changed && get(*out->GetBand(i)) != value)
        (out->*setForGroup)(i, value);
    // Reached without a change as well, so merely clicking into an edit selects its band.
    m_context.Graph().Refresh(i);
    HighlightBandLabel(i, TRUE);
    HighlightBandEdit(i, row, TRUE);
    m_context.SetModified();
}

void BandEditor::OnBandGainChange(int i)
{
    const auto k = std::size_t(i);
    int step = 0;
    if (m_context.Shown().Take(*m_gainSpins[k], step)) {
        // The fader is brought to the same step through Show, so its record agrees too and the
        // next Take on it doesn't report this step as a move by the user.
        m_context.Shown().Show(*m_faders[k], step, kMinGainStep);
        ApplyGainStep(i, step);
    }
    MarkGainEdit(i);
    m_context.SetModified();
}

// Mirror of OnBandGainChange, with the fader as source and the spin as target. It leaves
// SetModified to its callers, the two slider handlers.
void BandEditor::OnFaderChange(int i)
{
    const auto k = std::size_t(i);
    int step = 0;
    if (m_context.Shown().Take(*m_faders[k], step)) {
        m_context.Shown().Show(*m_gainSpins[k], step);
        ApplyGainStep(i, step);
    }
    MarkGainEdit(i);
}

void BandEditor::ApplyGainStep(int i, int step)
{
    OutputChannel* out = m_context.CurrentOutput();
    if (!out)
        return;
    Filter* band = out->GetBand(i);
    // Stops here when the model already has this step, so neither the bypass button nor the
    // listener is disturbed.
    if (band->GetGainCode() == step)
        return;
    out->SetBandGain(i, step);
    // The bypass state is read after the write, so the button shows whatever SetBandGain left. If
    // the band is still bypassed, its gain display goes back to flat.
    ShowBandBypass(band->IsBypassed(), i);
    BypassChanged();
}

void BandEditor::MarkGainEdit(int i)
{
    m_context.Graph().Refresh(i);
    HighlightBandLabel(i, TRUE);
    HighlightBandEdit(i, kRowGain, TRUE);
}

LRESULT BandEditor::OnSliderMoving(int id)
{
    // Half-open range of exactly 31 ids. Other slider ids change no band but still reach
    // SetModified.
    if (id >= IDC_BAND_FADER && id < IDC_BAND_FADER + kBandCount)
        OnFaderChange(id - IDC_BAND_FADER);
    m_context.SetModified();
    return 1;
}

LRESULT BandEditor::OnSliderMoved(int id)
{
    if (id >= IDC_BAND_FADER && id < IDC_BAND_FADER + kBandCount) {
        OnFaderChange(id - IDC_BAND_FADER);
        // OnFaderChange has just highlighted this band's gain edit, so the focus lands there and
        // typing can refine the dragged value. While the fader is still moving, the focus is left
        // alone.
        if (m_pHiEdit)
            m_pHiEdit->setFocus(Qt::OtherFocusReason);
    }
    m_context.SetModified();
    return 1;
}

void BandEditor::OnBandBypass(int i)
{
    OutputChannel* out = m_context.CurrentOutput();
    if (!out)
        return;
    const auto k = std::size_t(i);
    const int wanted = m_bypass[k]->GetState() ? 0 : 1;
    // The button follows the state the model reports, not the one asked for: if 1 was wanted and 0
    // comes back, the band is shown as active.
    const int reached = out->SetBandBypass(i, wanted);
    const Filter* band = out->GetBand(i);
    if (reached) {
        ShowBandBypass(1, i);
    } else {
        // ShowBandBypass(0, i) would reset only the button and leave the flat gain on screen, so
        // the stored gain is shown here explicitly.
        ShowGain(i, band->GetGainCode());
        m_bypass[k]->SetState(0);
    }
    BypassChanged();
    m_context.Graph().Refresh(i);
    HighlightBandLabel(i, TRUE);
    HighlightBandEdit(i, kRowGain, TRUE);
    m_gainEdits[k]->setFocus(Qt::OtherFocusReason);
    m_context.SetModified();
}

void BandEditor::OnCurvePoint(int i)
{
    OutputChannel* out = m_context.CurrentOutput();
    if (!out || i < 0 || i >= kBandCount)
        return;
    const auto k = std::size_t(i);
    // The graph has already written the dragged values into the filter. They are only read back
    // for display, then copied to the group.
    const Filter* band = out->GetBand(i);
    m_context.Shown().Show(*m_freqSpins[k], band->GetFreq());
    m_context.Shown().Show(*m_qSpins[k], band->GetBandwidthCode());
    ShowGain(i, band->GetGainCode());
    ShowBandBypass(band->IsBypassed(), i);
    out->CopyBandToGroup(i);
    m_context.Graph().Refresh(-1);
    BypassChanged();
    HighlightBandLabel(i, TRUE);
    HighlightBandEdit(i, kRowGain, TRUE);
    // The focus moves only when the drag has ended, not on each point along the way.
    if (m_context.Graph().TakeRelease())
        m_gainEdits[k]->setFocus(Qt::OtherFocusReason);
    m_context.SetModified();
}
