#include "link/UsbHotplug.h"

#include "link/FirmwareSide.h"
#include "link/LinkLifecycle.h"
#include "link/LinkRuntime.h"
#include "link/LinkTransport.h"
#include "link/PendingQueue.h"
#include "link/UsbDiscovery.h"

UsbHotplug::UsbHotplug(LinkLifecycle& lifecycle, const LinkTransport& transport, UsbDiscovery& discovery,
                       PendingQueue& pending)
    : m_lifecycle(lifecycle), m_transport(transport), m_discovery(discovery), m_pending(pending)
{
}

BOOL UsbHotplug::OnDeviceChange(bool arrived, const QString& path)
{
    const bool up = m_transport.IsLinkUp();
    if (arrived) {
        // Only a device of ours is opened, and only while no link is open.
        if (g_nLinkType == kLinkNone && !up && !g_bUpdateRunning && m_discovery.IsMatchingDevice(path))
            m_lifecycle.ConnectUsbPath(path);
        return TRUE;
    }
    // Removal. The device in use is recognised whatever g_bUsbRunning says:
    // a failed read or an enumeration may have cleared it already.
    if (path != HidPath() || !up || g_nLinkType != kLinkUsb) {
        m_discovery.EnumHidDevices();
        return TRUE;
    }
    int code = 0;
    if (g_bFirmwareMode) {
        // During an update the device leaves the bus and comes back; a late
        // notice for a device that is back under the same path ends nothing.
        if (m_discovery.IsMatchingDevice(path)) {
            m_discovery.EnumHidDevices();
            return TRUE;
        }
        // The packet being exchanged: after the apply frame it stays the
        // apply frame through the pause and the reopen.
        code = m_pFirmware ? m_pFirmware->CodeInHand() : 0;
    } else {
        qx::ScopedLock lock(g_csSendQueue);
        if (const SendData* head = m_pending.GetHeadPacket())
            code = head->GetCommandCode();
    }
    if (code == FirmwareCode::kHexApply) { // the device restarts after applying an update
        StopUsbRunningFor(path);
        return TRUE;
    }
    if (code == kFirmwareHandshake)
        return TRUE;
    g_bUsbRunning = 0;
    m_lifecycle.CloseLinkForFailure();
    m_lifecycle.ShowConnectFailed();
    m_discovery.ForgetUsbDevice();
    m_discovery.EnumHidDevices();
    g_bFirmwareMode = 0;
    SetHidPath({});
    return TRUE;
}
