#include "app/DeviceStateReader.h"

#include "app/PresetViewHost.h"
#include "editors/AdvancedDlg.h"
#include "editors/OutputPage.h"
#include "editors/PublishedWindows.h"
#include "link/PendingQueue.h"
#include "link/LinkController.h"
#include "link/LinkRuntime.h"
#include "model/ChangeMark.h"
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

#include <algorithm>

namespace {

constexpr int kStatusLength = 16;
constexpr int kStatusInputMode = 14;
constexpr int kStatusInputSource = 15;

} // namespace

CDeviceStateReader::CDeviceStateReader(DeviceData& data, LinkController& link, CPresetViewHost& view)
    : m_data(data), m_link(link), m_view(view)
{
}

void CDeviceStateReader::OnPresetRead(int preset)
{
    // The scheduler must never see a half-loaded model.
    qx::ScopedLock lock(g_csSendQueue);
    {
        CModelLock modelLock;
        ForceTweeterHighPass();
        m_data.UnpackImage(g_CurPresetImage, preset);
    }
    ClearChangeSent();
    m_link.RefreshGroups();
    m_view.RefreshAllPages();
    m_view.ShowPresetNameAfterRead();
    StartMarkingChanges();
    g_bLongCommand = 0;
    if (g_pAdvancedDlg)
        g_pAdvancedDlg->RefreshAll();
}

// The reply side posts this once system item 6 (or 64) has arrived. The
// reader takes g_csSendQueue itself for its whole run, so that the two writes
// it queues never race the I/O thread; they are dropped when the link went
// down meanwhile.
void CDeviceStateReader::OnSystemRead()
{
    qx::ScopedLock lock(g_csSendQueue);
    bool corrected = false;
    int inputMode = 0;
    int inputLayout = 0;
    {
        CModelLock modelLock;
        ClearInputPageFlag();
        inputMode = g_bySysItem2[SysItem2::kInputMode];
        inputLayout = g_bySysItem2[SysItem2::kInputLayout];
        g_InputSources.ApplyMode(inputMode, inputLayout);
        g_InputSources.SetCurrentFromByte(g_bySysItem2[SysItem2::kInputSource]);
        ResetRoleStates();
        std::copy(g_byOutputMap.begin(), g_byOutputMap.end(), g_byOutputRole.begin());
        corrected = RemoveDuplicateRoles() != 0;
        if (corrected)
            std::copy(g_byOutputRole.begin(), g_byOutputRole.end(), g_byOutputMap.begin());
        GiveOutputsTheirRoles();
        RefreshRoleStates();
    }
    if (corrected)
        m_link.SendCommand(SendFrame::kOutputMapItem, 0);
    if (g_bOutputMapLocked) {
        g_bOutputMapLocked = 0;
        m_view.GetOutputPage()->ApplyMapLock();
    }
    g_nInputMode = inputMode;
    g_nInputLayout = inputLayout;
    m_link.SendCommand(SendFrame::kNameItem, 0);
}

// The outputs' own roles follow the map: the role copies for speakers
// (CopyOutputForRole) read them, the rest of the program reads the map. No
// change flag, the crossover untouched.
void CDeviceStateReader::GiveOutputsTheirRoles()
{
    CModelLock modelLock;
    for (int i = 0; i < kOutputCount; ++i)
        m_data.GetOutput(i)->SetRoleOnly(g_byOutputRole[std::size_t(i)]);
}

void CDeviceStateReader::ApplyStoredOutputMap(int keepLock)
{
    {
        CModelLock modelLock;
        ResetRoleStates();
        std::copy(g_byOutputMap.begin(), g_byOutputMap.end(), g_byOutputRole.begin());
        if (RemoveDuplicateRoles())
            std::copy(g_byOutputRole.begin(), g_byOutputRole.end(), g_byOutputMap.begin());
        RefreshRoleStates();
        GiveOutputsTheirRoles();
    }
    if (!keepLock && g_bOutputMapLocked) {
        g_bOutputMapLocked = 0;
        m_view.GetOutputPage()->ApplyMapLock();
    }
}

// While the device reports another input mode than the one last read, every
// status reply applies its source again.
void CDeviceStateReader::OnInputSourceRead(int length)
{
    if (!m_link.m_bLinked || length != kStatusLength)
        return;
    {
        CModelLock modelLock;
        const int mode = g_nPollValues[kStatusInputMode];
        if (mode == g_nInputMode)
            return;
        ClearInputPageFlag();
        g_bySysItem2[SysItem2::kInputSource] = BYTE(g_nPollValues[kStatusInputSource]);
        g_InputSources.ApplyMode(mode, g_bySysItem2[SysItem2::kInputLayout]);
        g_InputSources.SetCurrentFromByte(g_bySysItem2[SysItem2::kInputSource]);
    }
    if (g_pAdvancedDlg)
        g_pAdvancedDlg->UpdateInputButton();
}
