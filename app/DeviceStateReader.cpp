#include "app/DeviceStateReader.h"

#include "app/PresetViewHost.h"
#include "editors/AdvancedDlg.h"
#include "editors/OutputPage.h"
#include "editors/PublishedWindows.h"
#include "link/PendingQueue.h"
#include "link/LinkController.h"
#include "link/LinkRuntime.h"
#include "model/ChangeMark.h"
#include "model/OutputMap.h"
#include "model/StateRead.h"
#include "model/wire/LinkGlobals.h"
#include "model/wire/SendFrame.h"
#include "platform/Sync.h"

namespace {

constexpr int kStatusLength = 16;

} // namespace

DeviceStateReader::DeviceStateReader(DeviceData& data, LinkController& link, PresetViewHost& view)
    : m_data(data), m_link(link), m_view(view)
{
}

void DeviceStateReader::OnPresetRead(int preset)
{
    // The scheduler must never see a half-loaded model.
    qx::ScopedLock lock(g_csSendQueue);
    TakePresetRead(m_data, preset);
    ClearChangeSent();
    m_view.RefreshGroups();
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
void DeviceStateReader::OnSystemRead()
{
    qx::ScopedLock lock(g_csSendQueue);
    if (TakeSystemItems(m_data))
        m_link.Sender().SendCommand(SendFrame::kOutputMapItem, 0);
    if (ReleaseOutputMapLock())
        m_view.GetOutputPage()->ApplyMapLock();
    m_link.Sender().SendCommand(SendFrame::kNameItem, 0);
}

void DeviceStateReader::ApplyStoredOutputMap(int keepLock)
{
    TakeStoredOutputMap(m_data);
    if (!keepLock && ReleaseOutputMapLock())
        m_view.GetOutputPage()->ApplyMapLock();
}

// While the device reports another input mode than the one last read, every
// status reply applies its source again.
void DeviceStateReader::OnInputSourceRead(int length)
{
    if (!m_link.Transport().IsLinkUp() || length != kStatusLength)
        return;
    if (!TakeStatusInputSource())
        return;
    if (g_pAdvancedDlg)
        g_pAdvancedDlg->UpdateInputButton();
}
