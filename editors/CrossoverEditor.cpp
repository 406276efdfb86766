/*
 * Creates the controls for the high-pass and low-pass filters (a class list, a slope list and a
 * frequency edit for each) and carries their changes into the current output. A list choice is
 * checked against its valid range and written if it differs from the filter. A typed frequency is
 * first held so that the high-pass doesn't pass the low-pass, and then written. Frequency changes
 * also refresh the band editor's fader thumbs, which depend on both filters. The handlers do
 * nothing to the model while there is no current output.
 */
#include "editors/CrossoverEditor.h"

#include "controls/ComboButton.h"
#include "controls/NumEdit.h"
#include "controls/NumSpin.h"
#include "editors/BandEditor.h"
#include "editors/GraphSelection.h"
#include "editors/OutputPageContext.h"
#include "editors/OutputPageLayout.h"
#include "model/OutputChannel.h"
#include "model/ScreenState.h"
#include "platform/GeometryQt.h"
#include "res/ResourceIds.h"
#include "res/SharedLooks.h"

#include <QLoggingCategory>

namespace {

Q_LOGGING_CATEGORY(lcCrossover, "quorix.outputpage")

using L = OutputPageLayout;

// The type is also what the hidden spin behind each edit goes by, so it is set before the spin's
// range.
constexpr int kTypeCrossoverFreq = 8; // the edits' display type
constexpr int kMinCrossoverFreq = 20, kMaxCrossoverFreq = 20000;
constexpr int kCrossoverTextLimit = 7;
// These two counts bound the accepted list indexes and must match the lengths of ClassItems and
// SlopeItems.
constexpr int kClassCount = 3;
constexpr int kSlopeCount = 8;

const QStringList& ClassItems()
{
    // The position in the list is itself the filter class stored in the model, so both languages
    // must keep the same order. Reordering one would change what a selection means.
    static const QStringList cn = {QStringLiteral("宁克"), QStringLiteral("贝塞尔"), QStringLiteral("巴特沃斯")};
    static const QStringList en = {QStringLiteral("Link_Ril"), QStringLiteral("Bessel"), QStringLiteral("Butter_W")};
    return Chinese() ? cn : en;
}

QStringList SlopeItems()
{
    QStringList items;
    // Seven entries, 12 to 48 in steps of 6, and then the off entry, which makes eight. Index i
    // stands for 12 + 6 x i dB, so index 2 is 24dB/Oct, and index 7 is off.
    for (int dB = 12; dB <= 48; dB += 6)
        items << QStringLiteral("%1dB/Oct").arg(dB);
    items << (Chinese() ? QStringLiteral("关闭") : QStringLiteral("OFF"));
    return items;
}

void FillList(ComboButton& list, const QStringList& items)
{
    list.ResetContent();
    for (const QString& item : items)
        list.AddString(item);
}

} // namespace

CrossoverEditor::CrossoverEditor(QWidget& page, OutputPageContext& context, BandEditor& bands)
    : m_context(context), m_bands(bands)
{
    // Each row holds the address of the member to fill, so one loop can create all four lists.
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
        auto* list = new ComboButton(&page, l.id, qx::ToQRect(l.rect));
        list->SetBitmaps(IDB_DROP_FACE, IDB_DROP_FACE_HOVER);
        list->SetFonts(&g_fontArial14, &g_fontArial14);
        // The drop list reports under its own notify id, different from the button's id.
        // OnDropSelChange translates one into the other.
        list->CreateDropList(&page, l.notify);
        FillList(*list, l.slope ? SlopeItems() : ClassItems());
        list->SetNotifyMouseMove(TRUE);
        *l.list = list;
    }

    const QFont& font14 = g_fontArial14.qfont();
    const auto crossoverEdit = [&](int id, int spinId, const CRect& rect, NumEdit*& edit, NumSpin*& spin) {
        edit = new NumEdit(&page, id, qx::ToQRect(rect));
        edit->setFont(font14);
        edit->setFrame(false);
        edit->setAlignment(Qt::AlignCenter);
        edit->SetLimitText(kCrossoverTextLimit);
        edit->SetType(kTypeCrossoverFreq);
        spin = new NumSpin(&page, spinId);
        spin->hide();
        spin->SetBuddy(edit);
        // Both spins allow the full 20..20000. That the two frequencies must not cross is enforced
        // in the change handlers, since it depends on the other filter's current value.
        spin->SetRange(kMinCrossoverFreq, kMaxCrossoverFreq);
    };
    crossoverEdit(IDC_HP_FREQ, IDC_HP_FREQ_SPIN, L::kHpFreq, m_pHpEdit, m_pHpSpin);
    crossoverEdit(IDC_LP_FREQ, IDC_LP_FREQ_SPIN, L::kLpFreq, m_pLpEdit, m_pLpSpin);
}

void CrossoverEditor::ApplyLanguage()
{
    for (ComboButton* list : {m_pLpClass, m_pLpSlope, m_pHpClass, m_pHpSlope}) {
        // Refilling starts by resetting the list, so the selection is read first and put back
        // afterwards. This works across languages because an index has the same meaning in both.
        const int selected = list->GetCurSel();
        if (list == m_pHpSlope)
            FillHpSlopeList();
        else
            FillList(*list, list == m_pLpSlope ? SlopeItems() : ClassItems());
        list->SetCurSel(selected);
    }
}

void CrossoverEditor::FillHpSlopeList()
{
    FillList(*m_pHpSlope, SlopeItems());
}

void CrossoverEditor::ShowOutput(const OutputChannel& out)
{
    // The list is refilled before its selection is set below, as a refill afterwards would reset
    // it.
    FillHpSlopeList();
    const Filter* hp = out.GetHPF();
    const Filter* lp = out.GetLPF();
    ShownValues& shown = m_context.Shown();
    shown.Show(*m_pHpSpin, hp->GetFreq());
    m_pHpClass->SetCurSel(hp->GetFilterClass());
    m_pHpSlope->SetCurSel(hp->GetSlope());
    // UpdateFaderThumbs takes its frequencies from the context's current output, not from out, so
    // out has to be the current output already when this is called.
    m_bands.UpdateFaderThumbs();
    shown.Show(*m_pLpSpin, lp->GetFreq());
    m_pLpClass->SetCurSel(lp->GetFilterClass());
    m_pLpSlope->SetCurSel(lp->GetSlope());
}

// ---------------------------------------------------------------------------
// Editing

ComboButton* CrossoverEditor::ListOf(int id) const
{
    switch (id) {
    case IDC_HP_CLASS:
        return m_pHpClass;
    case IDC_HP_SLOPE:
        return m_pHpSlope;
    case IDC_LP_CLASS:
        return m_pLpClass;
    // Any id that isn't one of the three above gives the low-pass slope list, so callers must pass
    // only the four list ids.
    default:
        return m_pLpSlope;
    }
}

int CrossoverEditor::ListSelection(int id, int count) const
{
    const int index = ListOf(id)->GetCurSel();
    // Covers both no selection and an index beyond the model's values. For a slope list, 0..7 pass
    // and anything else is logged and returned as -1, which the caller takes as nothing to apply.
    if (index < 0 || index >= count) {
        qCWarning(lcCrossover) << "list" << id << "has no valid selection:" << index;
        return -1;
    }
    return index;
}

void CrossoverEditor::OnDropSelChange(int notifyId)
{
    switch (notifyId) {
    case IDC_HP_CLASS_NOTIFY:
        // The fields are the list id, its item count, whether it belongs to the high-pass, and
        // whether it is a slope list.
        ApplyCrossoverList({IDC_HP_CLASS, kClassCount, true, false});
        break;
    case IDC_HP_SLOPE_NOTIFY:
        ApplyCrossoverList({IDC_HP_SLOPE, kSlopeCount, true, true});
        break;
    case IDC_LP_CLASS_NOTIFY:
        ApplyCrossoverList({IDC_LP_CLASS, kClassCount, false, false});
        break;
    case IDC_LP_SLOPE_NOTIFY:
        ApplyCrossoverList({IDC_LP_SLOPE, kSlopeCount, false, true});
        break;
    default:
        break;
    }
    // Working on the crossover takes the red off the band label. With FALSE the index isn't used.
    m_bands.HighlightBandLabel(-1, FALSE);
}

void CrossoverEditor::ApplyCrossoverList(const CrossoverField& field)
{
    OutputChannel* out = m_context.CurrentOutput();
    const int value = ListSelection(field.listId, field.count);
    if (!out || value < 0)
        return;
    // The filter is only read here. The write goes through the output's setter, which also serves
    // the group.
    const Filter* filter = field.highPass ? out->GetHPF() : out->GetLPF();
    const int current = field.slope ? filter->GetSlope() : filter->GetFilterClass();
    if (current != value) {
        if (field.slope)
            out->SetCrossoverSlope(field.highPass, value);
        else
            out->SetCrossoverClass(field.highPass, value);
    }
    // Runs even if the same entry was chosen again, so the graph selects this filter's point
    // either way.
    m_context.Graph().Refresh(field.highPass ? GraphSelection::kHighPassPoint : GraphSelection::kLowPassPoint);
    m_context.SetModified();
}

void CrossoverEditor::OnHpFreqChange()
{
    OutputChannel* out = m_context.CurrentOutput();
    if (!out)
        return;
    Filter* hp = out->GetHPF();
    const Filter* lp = out->GetLPF();
    ShownValues& shown = m_context.Shown();
    int hz = 0;
    // Take is true only for a value the user changed on screen, so a frequency the edit could only
    // show clamped isn't mistaken for input.
    if (shown.Take(*m_pHpSpin, hz)) {
        if (hp->GetFreq() != hz) {
            // Keeps the high-pass at or below the low-pass: with the low-pass at 1000, typing 1500
            // shows and stores 1000. Equal frequencies are allowed. The limited value goes through
            // Show, so the edit displays what is actually written.
            if (lp->GetFreq() < hz)
                hz = shown.Show(*m_pHpSpin, lp->GetFreq());
            out->SetCrossoverFreq(true, hz);
            // Has to follow the write, because the thumbs are worked out from the frequencies in
            // the model.
            m_bands.UpdateFaderThumbs();
        }
    } else {
        // Unchanged on screen: the filter's own frequency, never the one the
        // edit could only show clamped.
        hz = hp->GetFreq();
    }
    // Every notice of the edit, a mere click included, marks the high-pass
    // for sending.
    hp->SetFreq(hz, 1);
    m_context.Graph().Refresh(GraphSelection::kHighPassPoint);
    m_bands.HighlightBandLabel(-1, FALSE);
    m_context.SetModified();
}

void CrossoverEditor::OnLpFreqChange()
{
    OutputChannel* out = m_context.CurrentOutput();
    if (!out)
        return;
    Filter* lp = out->GetLPF();
    const Filter* hp = out->GetHPF();
    ShownValues& shown = m_context.Shown();
    int hz = 0;
    // Take stands first so that it runs on every notice. When it reports no change, or the value
    // equals the filter's, the model isn't touched, but the point is still selected on the graph.
    if (shown.Take(*m_pLpSpin, hz) && lp->GetFreq() != hz) {
        // The mirror limit: with the high-pass at 200, typing 150 shows and stores 200.
        if (hz < hp->GetFreq())
            hz = shown.Show(*m_pLpSpin, hp->GetFreq());
        out->SetCrossoverFreq(false, hz);
        m_bands.UpdateFaderThumbs();
    }
    m_context.Graph().Refresh(GraphSelection::kLowPassPoint);
    m_bands.HighlightBandLabel(-1, FALSE);
    m_context.SetModified();
}

void CrossoverEditor::OnCurvePoint(int point)
{
    OutputChannel* out = m_context.CurrentOutput();
    if (!out)
        return;
    // Every point other than the high-pass one is treated as the low-pass, so callers must pass
    // only these two.
    const bool highPass = point == GraphSelection::kHighPassPoint;
    m_bands.HighlightBandLabel(-1, FALSE);
    // The drag has already changed the filter, so the frequency is read from the model and shown,
    // and the group then receives its copy.
    const int hz = (highPass ? out->GetHPF() : out->GetLPF())->GetFreq();
    m_context.Shown().Show(highPass ? *m_pHpSpin : *m_pLpSpin, hz);
    out->CopyCrossoverFreqToGroup(highPass);
    m_bands.UpdateFaderThumbs();
    m_context.Graph().Refresh(point);
    NumEdit* edit = highPass ? m_pHpEdit : m_pLpEdit;
    // Set through the band editor, which holds the single highlighted edit, so a band's edit loses
    // its highlight at the same moment.
    m_bands.SetHighlightedEdit(edit);
    // While the drag is still going on, the edit is highlighted but doesn't yet get the focus.
    if (m_context.Graph().TakeRelease())
        edit->setFocus(Qt::OtherFocusReason);
    m_context.SetModified();
}
