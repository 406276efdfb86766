// The USB side of the link controller: opening and closing the device that
// discovery (CUsbDiscovery) chose, the exchange on the I/O thread and what a
// device's arrival or removal does to the link.
#include "link/LinkController.h"

#include "link/LinkRuntime.h"
#include "model/DeviceData.h"
#include "model/SharedGlobals.h"
#include "platform/Wnd.h"
#include "platform/hw/HidBackend.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

int MillisecondsLeft(std::chrono::steady_clock::time_point deadline)
{
    using namespace std::chrono;
    const auto left = ceil<milliseconds>(deadline - steady_clock::now()).count();
    return int(std::clamp<long long>(left, 0, INT_MAX));
}

} // namespace

// ---------------------------------------------------------------------------
// The open device

std::shared_ptr<qx::HidDevice> LinkController::Device() const
{
    std::lock_guard lock(m_deviceMutex);
    return m_pDevice;
}

void LinkController::SetDevice(std::shared_ptr<qx::HidDevice> device)
{
    std::shared_ptr<qx::HidDevice> old;
    {
        std::lock_guard lock(m_deviceMutex);
        old = std::exchange(m_pDevice, device);
        g_bHidReadOpen = device ? 1 : 0;
    }
    NoteConnectionChange();
    // old closes here, outside the lock.
}

bool LinkController::IsUsbOpen() const
{
    return Device() != nullptr;
}

void LinkController::CloseDevice()
{
    SetDevice(nullptr);
    std::memset(g_byHidInReport, 0, sizeof g_byHidInReport);
    ClearHidOutReport();
}

// ---------------------------------------------------------------------------
// Opening and closing

int LinkController::OpenUsbDevice()
{
    const QString path = HidPath();
    if (path.isEmpty())
        return 0;
    std::shared_ptr<qx::HidDevice> device = m_hid.Open(path);
    if (!device)
        return 0;
    device->Drain();
    SetDevice(std::move(device));
    g_bUsbRunning = 1;
    m_discovery.MarkUsbDeviceInUse();
    return 1;
}

int LinkController::ConnectUsb()
{
    if (m_discovery.FindUsbDevice() && OpenUsbDevice()) {
        g_nLinkType = kLinkUsb;
        return 1;
    }
    // The remembered path may have gone: walk a fresh list.
    m_discovery.EnumHidDevices();
    for (const QString& path : HidPaths()) {
        if (!m_discovery.IsUsbPathFree(path))
            continue;
        SetHidPath(path);
        if (OpenUsbDevice()) {
            g_nLinkType = kLinkUsb;
            return 1;
        }
    }
    SetHidPath({});
    return 0;
}

int LinkController::ReopenUsb()
{
    if (IsUsbOpen()) {
        CloseDevice();
        m_discovery.ForgetUsbDevice(); // our own mark would keep the path taken
    }
    return ConnectUsb();
}

void LinkController::CloseUsbLink()
{
    CloseDevice();
    ResetAfterClose();
    m_discovery.ForgetUsbDevice();
    g_nLinkType = kLinkNone;
    ClearUsbLinkState();
}

// ---------------------------------------------------------------------------
// The exchange (I/O thread; g_csSendQueue for the queue steps only)

void LinkController::LoseUsbLink()
{
    // Only the report that stops the transport posts: one loss, one notice.
    if (g_bUsbRunning.exchange(0))
        qx::PostMessage(m_pView, WM_LINK_LOST, 0, 0);
}

int LinkController::UsbExchange()
{
    g_liExchangeStart = std::chrono::steady_clock::now();
    return UsbWriteReport() ? UsbReadReport() : 0;
}

int LinkController::UsbWriteReport()
{
    if (!g_bUsbRunning)
        return 0;
    const std::shared_ptr<qx::HidDevice> device = Device();
    if (!device) {
        if (OpenUsbDevice()) {
            qx::ScopedLock lock(g_csSendQueue);
            m_pending.RewindHead(); // it goes out whole on the next exchange
        } else {
            LoseUsbLink();
        }
        return 0;
    }
    {
        qx::ScopedLock lock(g_csSendQueue);
        CSendData* head = m_pending.GetHeadPacket();
        if (!head) {
            m_pending.AddPacket(m_data.NextChangedPacket());
            return 0;
        }
        // The reports still to write (none when the frame went out whole
        // already: then its reply is read again).
        BeginFlight(*head);
        while (head->NextHidReport()) {
            m_flight.reports.emplace_back();
            std::memcpy(m_flight.reports.back().data(), g_byHidOutReport, kHidReportSize);
        }
    }
    for (const auto& report : m_flight.reports) {
        if (device->Write(report.data(), kHidReportSize) < 0) {
            LoseUsbLink();
            return 0;
        }
        if (!g_bUsbRunning)
            return 0;
    }
    return 1;
}

int LinkController::ReadReport(qx::HidDevice& device, int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    BYTE data[qx::HidDevice::kInputSize];
    for (;;) {
        if (g_hLinkEvents[kEventExit].IsSet() || !g_bUsbRunning)
            return kReadAbandoned;
        const int left = MillisecondsLeft(deadline);
        if (left == 0)
            return 0;
        const int n = device.Read(data, int(sizeof data), std::min(left, m_timings.readSlice));
        if (n < 0)
            return -1;
        if (n > 0) {
            g_byHidInReport[0] = 0;
            std::memcpy(g_byHidInReport + 1, data, std::size_t(n));
            std::memset(g_byHidInReport + 1 + n, 0, std::size_t(kHidReportData - n));
            return 1;
        }
    }
}

int LinkController::UsbReadReport()
{
    const std::shared_ptr<qx::HidDevice> device = Device();
    if (!device)
        return 0;
    const bool longWait = m_flight.longWait;
    const int perReport = longWait ? m_timings.longWaitPerReport : m_timings.perReport;
    const auto overall = std::chrono::milliseconds(longWait ? m_timings.longWaitOverall : m_timings.overall);

    while (g_bUsbRunning) {
        switch (ReadReport(*device, perReport)) {
        case kReadAbandoned:
            return 0;
        case 0: // no reply in time
            device->Drain();
            LoseUsbLink();
            return 1;
        case -1:
            LoseUsbLink();
            return 1;
        default:
            break;
        }
        // A resend request ends the read too: the rewound head goes out again
        // on the next exchange.
        if (!g_bHidReadOpen || FeedReply(g_byHidInReport + 1, kHidReportData) != Reply::kPending)
            return 1;
        g_liExchangeNow = std::chrono::steady_clock::now();
        if (g_liExchangeNow - g_liExchangeStart > overall) {
            qx::Sleep(m_timings.lostSleep);
            LoseUsbLink();
            return 0;
        }
    }
    return 0;
}

// ---------------------------------------------------------------------------
// Arrival and removal

BOOL LinkController::OnDeviceChange(bool arrived, const QString& path)
{
    if (arrived) {
        // Only a device of ours is opened, and only while no link is open.
        if (g_nLinkType == kLinkNone && !m_bLinkUp && !g_bUpdateRunning && m_discovery.IsMatchingDevice(path))
            ConnectUsbPath(path);
        return TRUE;
    }
    // Removal. The device in use is recognised whatever g_bUsbRunning says:
    // a failed read or an enumeration may have cleared it already.
    if (path != HidPath() || !m_bLinkUp || g_nLinkType != kLinkUsb) {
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
        code = m_update.m_nCurUpdateCode;
    } else {
        qx::ScopedLock lock(g_csSendQueue);
        if (const CSendData* head = m_pending.GetHeadPacket())
            code = head->GetCommandCode();
    }
    if (code == FirmwareCode::kHexApply) { // the device restarts after applying an update
        StopUsbRunningFor(path);
        return TRUE;
    }
    if (code == kFirmwareHandshake)
        return TRUE;
    g_bUsbRunning = 0;
    CloseLinkForFailure();
    ShowConnectFailed();
    m_discovery.ForgetUsbDevice();
    m_discovery.EnumHidDevices();
    g_bFirmwareMode = 0;
    SetHidPath({});
    return TRUE;
}
