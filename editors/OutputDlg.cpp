/*
 * Tracks the current output and writes single output values into the model. Selection runs through
 * SelectOutput, which moves the shared current-output number and the highlight of the channel
 * strips together. The map-lock methods use it to keep the current output on one that has a role,
 * and the setters reach the model through Output, which turns a bad number or absent data into a
 * warning and a null.
 */
#include "editors/OutputDlg.h"

#include "editors/OutRoute_Dlg.h"
#include "editors/PublishedWindows.h"
#include "model/DataDefine.h"
#include "model/KTV_Data.h"
#include "model/KTV_OutData.h"
#include "model/ModelLock.h"
#include "model/OutputMap.h"
#include "platform/Messages.h"

#include <QLoggingCategory>

namespace {

Q_LOGGING_CATEGORY(lcOutputPage, "quorix.outputpage")

bool IsOutput(int output)
{
    return output >= 0 && output < kOutputCount;
}

} // namespace

COutputDlg::COutputDlg(QWidget* parent) : CStandInPanel(parent, IDD, QSize(kWidth, kHeight))
{
    setFocusPolicy(Qt::StrongFocus);
}

void COutputDlg::ShowPage(int cmd)
{
    setVisible(cmd != SW_HIDE);
}

void COutputDlg::FocusFirstBand()
{
    setFocus(Qt::TabFocusReason);
}

CKTV_OutData* COutputDlg::Output(int output) const
{
    if (!m_pData || !IsOutput(output)) {
        qCWarning(lcOutputPage) << "no output" << output;
        return nullptr;
    }
    return m_pData->GetOutput(output);
}

void COutputDlg::SelectOutput(int n)
{
    if (!IsOutput(n) || n == g_nCurOutput)
        return;
    // The old strip is looked up through the current-output number, so it must be deselected
    // before that number changes. The channel is refreshed after the change, and without an editor
    // host just the strip highlights are skipped.
    if (g_pEditorHost) {
        if (COutRoute_Dlg* old = g_pEditorHost->GetStrip(g_nCurOutput))
            old->SetSelected(FALSE);
    }
    g_nCurOutput = n;
    RefreshChannel();
    if (g_pEditorHost) {
        if (COutRoute_Dlg* strip = g_pEditorHost->GetStrip(n))
            strip->SetSelected(TRUE);
    }
}

// Moves the selection to the lowest output with a role when the current one has none: with roles
// on 2 and 5 and output 3 current, 2 is selected. If no output has a role, the selection stays.
void COutputDlg::KeepRoleOutputCurrent()
{
    int lowest = -1;
    bool currentHasRole = false;
    {
        CModelLock lock;
        currentHasRole = IsOutput(g_nCurOutput) && g_byOutputRole[std::size_t(g_nCurOutput)] != 0;
        for (int i = 0; i < kOutputCount && lowest < 0; ++i) {
            if (g_byOutputRole[std::size_t(i)] != 0)
                lowest = i;
        }
    }
    // The selection is made after the lock is released, so the refresh it sets off does not run
    // under it.
    if (!currentHasRole && lowest >= 0)
        SelectOutput(lowest);
}

void COutputDlg::ApplyMapLock()
{
    if (!g_bOutputMapLocked) {
        if (g_pEditorHost)
            g_pEditorHost->RefreshLinkGroups();
        return;
    }
    KeepRoleOutputCurrent();
}

void COutputDlg::CheckMapLockAfterLoad()
{
    if (!g_bOutputMapLocked)
        return;
    int anyRole = 0;
    {
        CModelLock lock;
        anyRole = AnyOutputRoleSet();
    }
    if (anyRole) {
        KeepRoleOutputCurrent();
        return;
    }
    // A locked map without roles leaves nothing to select, so the lock is dropped. The flag is
    // cleared first because ApplyMapLock reads it and then refreshes the link groups.
    g_bOutputMapLocked = 0;
    ApplyMapLock();
}

void COutputDlg::SetOutputOn(int output, int on)
{
    // An unchanged value is not written again; the phase and delay setters follow the same rule.
    if (CKTV_OutData* out = Output(output); out && out->GetOn() != on)
        out->SetOn(on);
}

void COutputDlg::SetOutputPhase(int output, int phase)
{
    if (CKTV_OutData* out = Output(output); out && out->GetPhase() != phase)
        out->SetPhase(phase);
}

void COutputDlg::SetOutputDelay(int output, int position)
{
    if (CKTV_OutData* out = Output(output); out && short(out->GetDelay()) != position)
        out->SetDelay(position);
}

void COutputDlg::SetOutputMix(int k, int output, int on)
{
    if (k < 1 || k > 6)
        return;
    // Switching an input on writes its pending level, so SetPendingMixLevel must have run with the
    // wanted level before; switching off writes 0 and keeps the pending level. Input k = 1 uses
    // index 0.
    if (CKTV_OutData* out = Output(output))
        out->SetMixLevel(k - 1, on ? m_byPendingMix[std::size_t(k - 1)] : 0);
}

void COutputDlg::SetPendingMixLevel(int k, int level)
{
    if (k >= 1 && k <= 6)
        m_byPendingMix[std::size_t(k - 1)] = BYTE(level);
}

int COutputDlg::GetPendingMixLevel(int k) const
{
    return k >= 1 && k <= 6 ? m_byPendingMix[std::size_t(k - 1)] : 0;
}

LRESULT COutputDlg::OnChoiceChanged(WPARAM wParam, LPARAM lParam)
{
    qx::PostMessage(m_pOwner, WM_DELAY_UNIT, wParam, lParam);
    return 0;
}

LRESULT COutputDlg::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_CHOICE_CHANGED)
        return OnChoiceChanged(wParam, lParam);
    return CStandInPanel::OnMessage(msg, wParam, lParam);
}
