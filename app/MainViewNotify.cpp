// The main view's messages: the table that hands each to the part that
// handles it, the reload of every page, and the first state read's end told
// to the link environment.
#include "app/MainView.h"

#include "app/DeviceStateReader.h"
#include "app/PresetFileCommands.h"
#include "app/PresetNameDisplay.h"
#include "app/StripBar.h"
#include "app/TransferProgressDlg.h"
#include "editors/MixerPage.h"
#include "editors/OutputPage.h"
#include "editors/PublishedWindows.h"
#include "link/LinkController.h"
#include "link/LinkRuntime.h"
#include "model/OutputMap.h"
#include "model/PresetImage.h"

#include <QLoggingCategory>

namespace {

Q_LOGGING_CATEGORY(lcView, "quorix.view")

} // namespace

// ---------------------------------------------------------------------------
// Dispatch

bool MainView::IsOutputMessage(UINT msg, WPARAM output) const
{
    if (output < WPARAM(kOutputCount))
        return true;
    qCWarning(lcView) << "message" << msg << "names no output:" << output;
    return false;
}

LRESULT MainView::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    const int output = int(wParam);
    switch (msg) {
    // The reply side's reports.
    case WM_PRESET_READ:
        OnPresetRead(int(wParam));
        return 0;
    case WM_STORED_PRESETS_READ:
        // The stored presets have arrived: the all-presets file is written
        // and the transfer ends.
        m_presetFiles->WriteAllPresetsFile();
        g_bLongCommand = 0;
        return 0;
    case WM_SYSTEM_READ:
        m_stateReader->OnSystemRead();
        return 0;
    case WM_INPUT_SOURCE_READ:
        m_stateReader->OnInputSourceRead(int(lParam));
        return 0;
    case WM_DEVICE_NAME_CHANGED:
        m_names->OnDeviceNameChanged();
        return 0;
    // The strips' reports: on, phase and delay through the output page's
    // setters, the rest to the strip bar.
    case WM_STRIP_ON:
        if (IsOutputMessage(msg, wParam))
            m_outputPage->SetOutputOn(output, int(lParam));
        return 0;
    case WM_SELECT_OUTPUT:
        if (IsOutputMessage(msg, wParam))
            m_strips->OnSelectOutput(output);
        return 0;
    case WM_STRIP_LEVEL:
        if (IsOutputMessage(msg, wParam))
            m_strips->OnStripLevel(output, int(lParam));
        return 0;
    case WM_STRIP_PHASE:
        if (IsOutputMessage(msg, wParam))
            m_outputPage->SetOutputPhase(output, int(lParam));
        return 0;
    case WM_STRIP_DELAY:
        if (IsOutputMessage(msg, wParam))
            m_outputPage->SetOutputDelay(output, int(lParam));
        return 0;
    case WM_STRIP_MIX1:
    case WM_STRIP_MIX2:
    case WM_STRIP_MIX3:
    case WM_STRIP_MIX4:
    case WM_STRIP_MIX5:
    case WM_STRIP_MIX6:
        if (IsOutputMessage(msg, wParam))
            m_strips->OnStripMix(int(msg - WM_STRIP_MIX1) + 1, output, int(lParam));
        return 0;
    // The pages' and the master-level strip's reports.
    case WM_DELAY_UNIT:
        m_strips->OnDelayUnit(int(lParam));
        return 0;
    case WM_GAIN_LEVEL:
        m_strips->OnGainLevel(int(lParam));
        return 0;
    case WM_MIXER_TOGGLE:
        m_strips->OnMixerToggle(int(lParam));
        return 0;
    case WM_MIX_CHANGED_FWD:
        m_strips->OnMixChanged(reinterpret_cast<const int*>(wParam), int(lParam));
        return 0;
    // The view's own.
    case WM_COMMAND:
        if (OnCommand(LOWORD(wParam)))
            return 0;
        break;
    case WM_SETTINGCHANGE:
        OnSettingChange(UINT(wParam));
        return 0;
    default:
        break;
    }
    if (m_link->OnLinkMessage(msg, wParam, lParam))
        return 0;
    qCInfo(lcView) << "message" << msg << "(" << wParam << "," << lParam << ") has no handler: dropped";
    return 0;
}

// ---------------------------------------------------------------------------
// Reloading the pages

void MainView::RefreshAllPages()
{
    RebuildSpeakerGroups();
    m_outputPage->RefreshAll();
    m_mixerPage->RefreshAll();
    m_strips->Reload();
}

// ---------------------------------------------------------------------------
// The first state read

void MainView::OnPresetRead(int preset)
{
    m_stateReader->OnPresetRead(preset);
    if (!m_bReadReported && m_environment.stateReadDone)
        m_readDoneWatch.start();
}

void MainView::ReportStateReadDone()
{
    if (g_pTransferProgressDlg && g_pTransferProgressDlg->isVisible())
        return;
    m_readDoneWatch.stop();
    if (m_bReadReported)
        return;
    m_bReadReported = true;
    m_environment.stateReadDone(PresetNameDisplay::CurrentImageName(), m_link->Transport().IsLinkUp());
}
