/*
 * Carries out the clicks on the whole-equaliser buttons: a handler asks the user, has the model or
 * the host make the change, and then redraws the graph. The all-bypass handler changes the output
 * before it asks and undoes that on a no, while the other two change nothing until the answer is
 * yes. ShowOutput has to run when another output is shown, since the buttons' states and the two
 * cached fields are copies of the model's values.
 */
#include "editors/EqButtons.h"

#include "controls/TwoStateButton.h"
#include "editors/BandEditor.h"
#include "editors/GraphSelection.h"
#include "editors/OutputPageContext.h"
#include "editors/OutputPageHost.h"
#include "editors/OutputPageLayout.h"
#include "model/DeviceData.h"
#include "model/OutputChannel.h"
#include "model/OutputGroups.h"
#include "model/ScreenState.h"
#include "platform/GeometryQt.h"
#include "res/ResourceIds.h"
#include "res/SharedLooks.h"

namespace {

using L = OutputPageLayout;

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
    // The language is read at the call, so a language change shows only after ApplyLanguage runs
    // this again for each button.
    const int* ids = Chinese() ? looks.cn : looks.en;
    button.SetBitmaps(ids[0], ids[1], ids[2], ids[3], ids[4], ids[5]);
}

} // namespace

EqButtons::EqButtons(QWidget& page, OutputPageContext& context, BandEditor& bands)
    : m_context(context), m_bands(bands)
{
    m_pEqMode = new TwoStateButton(&page, IDC_EQ_MODE, qx::ToQRect(L::kEqMode));
    m_pResetEq = new TwoStateButton(&page, IDC_RESET_EQ, qx::ToQRect(L::kResetEq));
    m_pAllBypass = new TwoStateButton(&page, IDC_ALL_BYPASS, qx::ToQRect(L::kAllBypass));
    for (TwoStateButton* button : {m_pEqMode, m_pResetEq, m_pAllBypass})
        button->SetNotifyMouseMove(TRUE);
    ApplyLooks(*m_pAllBypass, kAllBypassLooks);
    ApplyLooks(*m_pEqMode, kEqModeLooks);
    ApplyLooks(*m_pResetEq, kResetEqLooks);
}

void EqButtons::ApplyLanguage()
{
    ApplyLooks(*m_pResetEq, kResetEqLooks);
    ApplyLooks(*m_pAllBypass, kAllBypassLooks);
    ApplyLooks(*m_pEqMode, kEqModeLooks);
}

void EqButtons::ShowOutput(OutputChannel& out)
{
    m_nAllBypass = out.UpdateAllBypassed();
    m_pAllBypass->SetState(m_nAllBypass);
    m_nEqMode = out.GetEqMode();
    m_pEqMode->SetState(m_nEqMode);
    m_bands.ApplyEqMode(m_nEqMode);
}

void EqButtons::UpdateAllBypassButton()
{
    if (OutputChannel* out = m_context.CurrentOutput()) {
        m_nAllBypass = out->UpdateAllBypassed();
        m_pAllBypass->SetState(m_nAllBypass);
    }
}

bool EqButtons::IsGraphicMode() const
{
    // The answer comes from the button, not from the model, so it holds for the current output
    // only after ShowOutput or a confirmed mode change has set the state.
    return m_pEqMode && m_pEqMode->GetState() == 1;
}

void EqButtons::OnAllBypass()
{
    OutputChannel* out = m_context.CurrentOutput();
    if (!out)
        return;
    m_bands.ClearBandHighlight();

    // With the button in state 1, wanted is 0: the bands are restored first, so that the test
    // below can tell whether any of them comes back.
    const int wanted = m_pAllBypass->GetState() ? 0 : 1;
    out->BypassAllBands(wanted);
    if (!wanted && out->UpdateAllBypassed()) {
        // Every band is flat or bypassed by itself: there is nothing to restore.
        out->BypassAllBands(1);
        m_pAllBypass->SetState(1);
        return;
    }
    m_nAllBypass = out->UpdateAllBypassed();
    const bool yes = m_nAllBypass ? m_context.Ask(g_strBypassEqCn, g_strBypassEqEn)
                                  : m_context.Ask(g_strRestoreEqCn, g_strRestoreEqEn);
    if (!yes) {
        // The change was made before asking, so a no applies the opposite value to the bands and
        // sets the button to match.
        out->BypassAllBands(!m_nAllBypass);
        m_pAllBypass->SetState(!m_nAllBypass);
        return;
    }
    for (int i = 0; i < BandEditor::kBandCount; ++i) {
        const Filter* band = out->GetBand(i);
        if (!m_nAllBypass)
            m_bands.ShowGain(i, band->GetGainCode());
        m_bands.ShowBandBypass(band->IsBypassed(), i);
    }
    SendAllBypassToGroup();
    m_pAllBypass->SetState(m_nAllBypass);
    m_context.Graph().Refresh(-1);
    m_context.SetModified();
}

void EqButtons::SendAllBypassToGroup()
{
    const int current = CurrentOutput();
    // The host gets only an output number, so the group's data must hold the new bypass before the
    // loop has it sent. Without a host the data still changes.
    m_context.Data()->GetOutput(current)->BypassAllBandsOfGroup(m_nAllBypass);
    IOutputPageHost* host = m_context.Host();
    if (!host)
        return;
    for (const int j : GroupMembers(current))
        host->SendOutputChannel(j);
}

void EqButtons::OnEqModeButton()
{
    OutputChannel* out = m_context.CurrentOutput();
    if (!out)
        return;
    // State 1 (graphic) gives mode 0 and the graphic-to-parametric question. MB_DEFBUTTON2 makes
    // the second button the default, so Enter alone does not pick the first.
    const int mode = m_pEqMode->GetState() ? 0 : 1;
    // Either way the bands of the output and its group start afresh.
    if (!(mode ? m_context.Ask(g_strPeqToGeqCn, g_strPeqToGeqEn, MB_DEFBUTTON2)
               : m_context.Ask(g_strGeqToPeqCn, g_strGeqToPeqEn, MB_DEFBUTTON2)))
        return;
    m_pEqMode->SetState(mode);
    m_nEqMode = mode;
    m_bands.ApplyEqMode(mode);
    // The output takes the new mode before the thumbs are updated and the host sends, as neither
    // call is handed the mode.
    out->SetEqMode(mode);
    m_bands.UpdateFaderThumbs();
    if (IOutputPageHost* host = m_context.Host())
        host->SendSelectedOutput();
    m_context.Graph().Refresh(-1);
}

void EqButtons::OnResetEqButton()
{
    if (!m_context.Ask(g_strResetEqCn, g_strResetEqEn, MB_DEFBUTTON2))
        return;
    // No band is touched here: the host does the work, and the graph is redrawn after it so that
    // it can show the result. Without a host only the redraw happens.
    if (IOutputPageHost* host = m_context.Host())
        host->SendSelectedOutput();
    m_context.Graph().Refresh(-1);
}
