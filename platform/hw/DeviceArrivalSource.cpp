/*
 * Reports device nodes coming and going through one handler, fed by either a udev monitor or a
 * polling timer. Start stops whatever ran before, tries the monitor in Auto mode and falls back to
 * polling when that fails. The monitor passes on hidraw nodes of any vendor, while polling
 * compares two enumerations of one vendor/product pair. Stop releases both paths and also cleans
 * up a monitor that was only half built.
 */
#include "platform/hw/DeviceArrivalSource.h"

#include "platform/hw/HardwareGuard.h"

#include <QLoggingCategory>
#include <QSocketNotifier>
#include <QTimer>
#include <cstring>
#include <libudev.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcArrival, "quorix.hid.arrival", QtInfoMsg)

namespace qx {

namespace {

// udevd's control socket: without it no rules run and no event comes.
constexpr char kUdevControl[] = "/run/udev/control";

} // namespace

DeviceArrivalSource::DeviceArrivalSource(HidBackend& backend, int vendor, int product, int pollMs,
                                         Handler handler)
    : m_backend(backend), m_vendor(vendor), m_product(product), m_pollMs(pollMs), m_handler(std::move(handler))
{
}

DeviceArrivalSource::~DeviceArrivalSource()
{
    Stop();
}

bool DeviceArrivalSource::Start(Mode mode)
{
    Stop();
    if (mode == Mode::Auto) {
        // A refusal returns after Stop has run, so the source is left idle and does not fall back
        // to polling.
        if (!HardwareAllowed("udev monitor"))
            return false;
        if (StartMonitor())
            return true;
        qCInfo(lcArrival) << "no udev monitor: polling for devices every" << m_pollMs << "ms";
    }
    // Devices already present form the baseline, so the first poll reports changes since Start and
    // not every connected device.
    m_known.clear();
    for (const HidDeviceInfo& info : m_backend.Enumerate(m_vendor, m_product))
        m_known << info.path;
    m_timer = std::make_unique<QTimer>();
    QObject::connect(m_timer.get(), &QTimer::timeout, [this] { PollOnce(); });
    m_timer->start(m_pollMs);
    return true;
}

bool DeviceArrivalSource::StartMonitor()
{
    // Checked first because a netlink monitor can be created without udevd running; it would then
    // stay silent and the polling fallback would never start.
    if (::access(kUdevControl, F_OK) != 0)
        return false;
    m_udev = udev_new();
    if (m_udev)
        m_monitor = udev_monitor_new_from_netlink(m_udev, "udev");
    if (!m_monitor || udev_monitor_filter_add_match_subsystem_devtype(m_monitor, "hidraw", nullptr) < 0
        || udev_monitor_enable_receiving(m_monitor) < 0) {
        Stop();
        return false;
    }
    m_notifier = std::make_unique<QSocketNotifier>(udev_monitor_get_fd(m_monitor), QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] { ReadMonitor(); });
    return true;
}

void DeviceArrivalSource::ReadMonitor()
{
    // One activation may stand for several queued events, so this reads until none is left.
    while (udev_device* device = udev_monitor_receive_device(m_monitor)) {
        const char* action = udev_device_get_action(device);
        const char* node = udev_device_get_devnode(device);
        const bool added = action && std::strcmp(action, "add") == 0;
        const bool removed = action && std::strcmp(action, "remove") == 0;
        // The node string belongs to the device, so it is copied before the unref below.
        const QString path = node ? QString::fromLocal8Bit(node) : QString();
        udev_device_unref(device);
        if ((added || removed) && !path.isEmpty())
            m_handler(added, path);
    }
}

void DeviceArrivalSource::Stop()
{
    m_timer.reset();
    // The notifier watches the monitor's descriptor and must go before the unref closes it.
    m_notifier.reset();
    if (m_monitor)
        udev_monitor_unref(m_monitor);
    if (m_udev)
        udev_unref(m_udev);
    m_monitor = nullptr;
    m_udev = nullptr;
    m_known.clear();
}

bool DeviceArrivalSource::IsPolling() const
{
    return m_timer && m_timer->isActive();
}

void DeviceArrivalSource::PollOnce()
{
    QStringList now;
    for (const HidDeviceInfo& info : m_backend.Enumerate(m_vendor, m_product))
        now << info.path;
    // The new list is stored before any handler runs. With a and b known and b and c found, a is
    // reported gone first, then c as arrived.
    const QStringList before = std::exchange(m_known, now);
    for (const QString& path : before)
        if (!now.contains(path))
            m_handler(false, path);
    for (const QString& path : now)
        if (!before.contains(path))
            m_handler(true, path);
}

} // namespace qx
