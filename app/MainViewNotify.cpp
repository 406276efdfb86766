// The main view's messages: the dispatch, the notifications of the pages and
// the strips, the reply side's reports handed to the state reader and the file
// commands, the reload of every page, and the current preset's name.
#include "app/DeviceStateReader.h"
#include "app/TransferProgressDlg.h"
#include "app/MainView.h"
#include "app/PresetFileCommands.h"
#include "controls/BitButton.h"
#include "controls/Control.h"
#include "editors/AdvancedDlg.h"
#include "editors/MasterLevelStrip.h"
#include "editors/MixerPage.h"
#include "editors/OutputStrip.h"
#include "editors/OutputPage.h"
#include "link/PendingQueue.h"
#include "link/LinkRuntime.h"
#include "model/InputSources.h"
#include "model/DeviceData.h"
#include "model/OutputChannel.h"
#include "model/ModelLock.h"
#include "model/OutputGroups.h"
#include "model/OutputMap.h"
#include "model/PresetImage.h"
#include "model/PresetStore.h"
#include "model/SharedGlobals.h"
#include "model/SystemItems.h"
#include "model/TextFields.h"
#include "model/ScreenState.h"
#include "model/wire/LinkGlobals.h"
#include "model/wire/SendFrame.h"
#include "platform/Sync.h"
#include "platform/Text.h"

#include <QLineEdit>
#include <QLoggingCategory>
#include <algorithm>

namespace {

Q_LOGGING_CATEGORY(lcView, "quorix.view")

// The text of the current image's name field.
QString CurrentImageName()
{
    CModelLock lock;
    return FieldToString(g_CurPresetImage.bytes + PresetImage::kNameOffset, PresetImage::kNameSize);
}

bool IsOutput(int output)
{
    return output >= 0 && output < kOutputCount;
}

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
    case WM_PRESET_READ:
        OnPresetRead(int(wParam));
        return 0;
    case WM_STORED_PRESETS_READ:
        OnStoredPresetsRead();
        return 0;
    case WM_SYSTEM_READ:
        OnSystemRead();
        return 0;
    case WM_INPUT_SOURCE_READ:
        OnInputSourceRead(int(lParam));
        return 0;
    case WM_DEVICE_NAME_CHANGED:
        OnDeviceNameChanged();
        return 0;
    case WM_STRIP_ON:
        if (IsOutputMessage(msg, wParam))
            m_outputPage->SetOutputOn(output, int(lParam));
        return 0;
    case WM_SELECT_OUTPUT:
        if (IsOutputMessage(msg, wParam))
            OnSelectOutput(output);
        return 0;
    case WM_STRIP_LEVEL:
        if (IsOutputMessage(msg, wParam))
            OnStripLevel(output, int(lParam));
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
            OnStripMix(int(msg - WM_STRIP_MIX1) + 1, output, int(lParam));
        return 0;
    case WM_DELAY_UNIT:
        OnDelayUnit(int(lParam));
        return 0;
    case WM_GAIN_LEVEL:
        OnGainLevel(int(lParam));
        return 0;
    case WM_GAIN_MUTE:
        OnMixerToggle(int(lParam));
        return 0;
    case WM_MIX_CHANGED_FWD:
        OnMixChanged(reinterpret_cast<const int*>(wParam), int(lParam));
        return 0;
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

// The controls take what they can show; a device value outside their range
// is shown at the nearest end and kept in the model as it came.
void MainView::LoadStrips()
{
    for (int i = 0; i < kStripCount; ++i) {
        OutputStrip* strip = m_strips[std::size_t(i)];
        const OutputChannel* out = m_pData->GetOutput(i);
        strip->SetLevelPos(OutputStrip::LevelFromModel(out->GetGain()));
        strip->SetDelayPos(OutputStrip::DelayFromModel(out->GetDelay()));
        strip->SetOn(out->GetOn() ? TRUE : FALSE);
        strip->SetPhase(out->GetPhase() ? TRUE : FALSE);
        for (int k = 1; k <= 6; ++k)
            strip->SetMix(k, (out->GetMixLevel(k - 1) & 0xFF) != 0);
    }
}

void MainView::RefreshAllPages()
{
    RebuildSpeakerGroups();
    m_outputPage->RefreshAll();
    m_mixerPage->RefreshAll();
    m_gainStrip->SetLevel(MasterLevelInRange());
    LoadStrips();
}

// ---------------------------------------------------------------------------
// Notifications of the reply side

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
    m_environment.stateReadDone(CurrentImageName(), IsLinkOpen());
}

void MainView::OnStoredPresetsRead()
{
    m_presetFiles->WriteAllPresetsFile();
    g_bLongCommand = 0;
}

void MainView::OnSystemRead()
{
    m_stateReader->OnSystemRead();
}

void MainView::OnInputSourceRead(int length)
{
    m_stateReader->OnInputSourceRead(length);
}

int MainView::ReadAllPresetsFromDevice()
{
    return m_presetFiles->ReadAllPresetsFromDevice();
}

void MainView::OnDeviceNameChanged()
{
    SetPresetNameCaption(g_bChinese ? QStringLiteral("自定义") : g_strDefaultPresetName, true);
    SetPresetNamePending(1);
}

// ---------------------------------------------------------------------------
// Notifications of the strips and pages

void MainView::RepaintView()
{
    qx::RedrawWindow(*this);
}

void MainView::SelectStripsOf(int output, BOOL selected)
{
    for (const int i : GroupMembers(output))
        m_strips[std::size_t(i)]->SetSelected(selected);
}

void MainView::OnSelectOutput(int output)
{
    SelectStripsOf(g_nCurOutput, FALSE);
    SetCurrentOutput(output);
    SelectStripsOf(output, TRUE);
    if (m_strips[std::size_t(output)]->IsGroupDown())
        SetGroupSource(output);
    m_outputPage->RefreshChannel();
    if (m_gainStrip->GetMixerState()) {
        m_gainStrip->SetMixerState(FALSE);
        m_mixerPage->hide();
        m_outputPage->ShowPage(SW_SHOW);
    }
    RepaintView();
}

void MainView::OnStripLevel(int output, int level)
{
    // A level moved on a switched-off output switches it on: the strip shows it.
    if (m_outputPage->SetOutputLevel(output, level))
        m_strips[std::size_t(output)]->SetOn(TRUE);
    for (const int i : OtherGroupMembers(output))
        SetLevelPos(i, m_pData->GetOutput(i)->GetGain());
    MarkOutputModified(g_nCurOutput);
}

void MainView::OnStripMix(int k, int output, int on)
{
    MixStrip* mix = m_mixerPage->GetStrip(output);
    int level = 0;
    if (on)
        level = mix->GetLevel(k) == 0 ? 100 : mix->GetLevel(k);
    mix->SetLevel(k, level);
    m_outputPage->SetPendingMixLevel(k, level);
    m_outputPage->SetOutputMix(k, output, on);
}

void MainView::OnGainLevel(int level)
{
    if (level != MasterLevel())
        SetMasterLevel(level);
}

void MainView::OnMixerToggle(int state)
{
    if (state) {
        m_outputPage->ShowPage(SW_HIDE);
        m_mixerPage->show();
    } else {
        m_outputPage->ShowPage(SW_SHOW);
        m_mixerPage->hide();
    }
    RepaintView();
}

void MainView::OnMixChanged(const int* record, int level)
{
    if (!record)
        return;
    const int output = record[0];
    const int row = record[1];
    if (!IsOutput(output) || row < 1 || row > 6)
        return;
    m_strips[std::size_t(output)]->SetMix(row, level != 0);
}

void MainView::OnDelayUnit(int unit)
{
    for (OutputStrip* strip : m_strips)
        strip->SetDelayUnit(unit);
}

// ---------------------------------------------------------------------------
// The current preset's name

void MainView::SetPresetNameCaption(const QString& caption, bool checked)
{
    m_btnPresetName->SetWindowText(caption);
    m_btnPresetName->SetCheck(checked ? TRUE : FALSE);
    m_editName->setText(caption);
}

QString MainView::PresetNameCaption() const
{
    return m_btnPresetName->GetWindowText();
}

bool MainView::IsPresetNameChecked() const
{
    return m_btnPresetName->GetCheck() != FALSE;
}

void MainView::SetPresetName(const QString& text)
{
    const QString display = NameCurrentPreset(text);
    SetPresetNameCaption(display, !display.isEmpty());
}

void MainView::ShowPresetName(int pending)
{
    const QString name = CurrentImageName();
    SetPresetNameCaption(name, !name.isEmpty());
    SetPresetNamePending(pending);
}

void MainView::ShowPresetNameAfterRead()
{
    QString name = CurrentImageName();
    if (name.isEmpty()) {
        SetPresetNameCaption(QString(), false);
        return;
    }
    if (g_byCurrentPreset == 0 && name == g_strCustomName && g_bChinese)
        name = QStringLiteral("自定义");
    SetPresetNameCaption(name, true);
}

void MainView::ShowCurrentPresetName()
{
    const QString name = CurrentImageName();
    const bool custom = g_bChinese && name == g_strDefaultPresetName;
    SetPresetNameCaption(custom ? QStringLiteral("自定义") : name, !name.isEmpty());
    SetPresetNamePending(1);
}
