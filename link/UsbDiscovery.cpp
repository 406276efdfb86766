/*
 * Keeps the list of matching HID paths, picks one that no running process has marked, and records
 * that choice in the settings store. FindUsbDevice drives the search: it tries the remembered
 * path, then has EnumHidDevices refresh the list and tests each entry with IsUsbPathFree.
 * MarkUsbDeviceInUse and ForgetUsbDevice act on whatever path is chosen at that moment.
 */
#include "link/UsbDiscovery.h"

#include "link/DeviceEndpoint.h"
#include "link/LinkRuntime.h"
#include "model/SharedGlobals.h"
#include "platform/Settings.h"
#include "platform/hw/DeviceArrivalSource.h"
#include "platform/hw/HidBackend.h"

#include <QLoggingCategory>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <signal.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcUsb, "quorix.link.usb", QtInfoMsg)

namespace {

QString UsbKey()
{
    return QString::fromLatin1(kRegKeyUsb);
}

// Whether a process with this id runs (also one we may not signal).
bool ProcessExists(qint64 pid)
{
    // Zero and negative ids address process groups in kill(), and a larger value would not survive
    // the cast to pid_t.
    if (pid <= 0 || pid > INT_MAX)
        return false;
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

bool IsOurs(const qx::HidDeviceInfo& info)
{
    return info.vendor == g_nUsbVendorId && info.product == g_nUsbProductId && info.release == g_nUsbVersion;
}

} // namespace

UsbDiscovery::UsbDiscovery(qx::HidBackend& hid, int arrivalPollMs, ChangeHandler onChange)
    : m_hid(hid), m_nArrivalPoll(arrivalPollMs), m_onChange(std::move(onChange))
{
}

UsbDiscovery::~UsbDiscovery() = default;

// ---------------------------------------------------------------------------
// Arrival and removal

bool UsbDiscovery::RegisterHidNotification(bool pollOnly)
{
    m_pArrival = std::make_unique<qx::DeviceArrivalSource>(
        m_hid, g_nUsbVendorId, g_nUsbProductId, m_nArrivalPoll,
        [this](bool arrived, const QString& path) { m_onChange(arrived, path); });
    return m_pArrival->Start(pollOnly ? qx::DeviceArrivalSource::Mode::Poll : qx::DeviceArrivalSource::Mode::Auto);
}

void UsbDiscovery::StopArrival()
{
    m_pArrival.reset();
}

// ---------------------------------------------------------------------------
// Enumeration

int UsbDiscovery::EnumHidDevices()
{
    // The open device is not touched: an enumeration only refreshes the list.
    QStringList paths;
    for (const qx::HidDeviceInfo& info : m_hid.Enumerate(g_nUsbVendorId, g_nUsbProductId)) {
        // The backend is asked by vendor and product only, so the release is compared here.
        if (IsOurs(info))
            paths << info.path;
    }
    // Stored even when empty, so that paths from an earlier enumeration do not linger.
    SetHidPaths(paths);
    if (!paths.isEmpty())
        return 1;
    ClearUsbRegKey();
    g_bUsbRunning = 0;
    return 0;
}

bool UsbDiscovery::IsMatchingDevice(const QString& path)
{
    const auto devices = m_hid.Enumerate(g_nUsbVendorId, g_nUsbProductId);
    return std::any_of(devices.begin(), devices.end(),
                       [&](const qx::HidDeviceInfo& info) { return info.path == path && IsOurs(info); });
}

int UsbDiscovery::FindUsbDevice()
{
    const QString remembered = HidPath();
    if (!remembered.isEmpty() && IsUsbPathFree(remembered))
        return 1;
    if (!EnumHidDevices())
        return 0;
    for (const QString& path : HidPaths()) {
        if (IsUsbPathFree(path)) {
            SetHidPath(path);
            return 1;
        }
    }
    // With no path chosen, MarkUsbDeviceInUse and ForgetUsbDevice leave the marks alone.
    SetHidPath({});
    return 0;
}

// ---------------------------------------------------------------------------
// The marks

void UsbDiscovery::CreateUsbRegKey()
{
    qx::Settings::CreateKey(UsbKey());
}

int UsbDiscovery::IsUsbPathFree(const QString& path)
{
    // Without the key there can be no marks, so the path is free.
    if (!qx::Settings::KeyExists(UsbKey())) {
        qx::Settings::CreateKey(UsbKey());
        return 1;
    }
    const std::optional<QString> owner = qx::Settings::ReadString(UsbKey(), path);
    if (!owner)
        return 1;
    bool isNumber = false;
    const qint64 pid = owner->toLongLong(&isNumber);
    if (!isNumber || pid <= 0)
        return 0; // marked without an owner we can check
    // The id is not compared with our own: a path this process has marked also counts as taken
    // until ForgetUsbDevice removes the mark.
    if (ProcessExists(pid))
        return 0;
    // The copy that marked it has ended without removing its mark.
    qCInfo(lcUsb).noquote() << "stale mark of process" << pid << "on" << path << "removed";
    qx::Settings::DeleteValue(UsbKey(), path);
    return 1;
}

void UsbDiscovery::MarkUsbDeviceInUse()
{
    const QString path = HidPath();
    if (!path.isEmpty())
        qx::Settings::WriteString(UsbKey(), path, QString::number(::getpid()));
}

int UsbDiscovery::ForgetUsbDevice()
{
    // The mark is found through the chosen path, so this must run before that path is cleared;
    // UsbHotplug::OnDeviceChange keeps this order.
    const QString path = HidPath();
    if (!path.isEmpty())
        qx::Settings::DeleteValue(UsbKey(), path);
    return 1;
}

void UsbDiscovery::ClearUsbRegKey()
{
    qx::Settings::ClearKey(UsbKey());
}
