#pragma once
// Tells the user-interface thread when a HID device node appears or goes.
//
// It listens to udev (the "udev" netlink source, so events come after the
// rules have run and the node has its permissions), filtered on subsystem
// "hidraw", read through a socket notifier on the thread that started it.
// Where there is no udev (a container, say) it falls back to enumerating the
// devices of one vendor/product pair through the backend every pollMs and
// reports the paths that appeared or disappeared.
#include "platform/hw/HidBackend.h"

#include <QStringList>
#include <functional>
#include <memory>

class QSocketNotifier;
class QTimer;
struct udev;
struct udev_monitor;

namespace qx {

class DeviceArrivalSource {
public:
    using Handler = std::function<void(bool arrived, const QString& path)>;
    enum class Mode { Auto, Poll };

    DeviceArrivalSource(HidBackend& backend, int vendor, int product, int pollMs, Handler handler);
    ~DeviceArrivalSource();
    DeviceArrivalSource(const DeviceArrivalSource&) = delete;
    DeviceArrivalSource& operator=(const DeviceArrivalSource&) = delete;

    // Auto: the udev monitor, or polling when it cannot be made; refused
    // (false) in a test process. Poll: polling only. A running source is
    // stopped first.
    bool Start(Mode mode = Mode::Auto);
    void Stop();
    bool IsMonitoring() const { return m_monitor != nullptr; }
    bool IsPolling() const;

    // One polling step: enumerate and report the difference to the last one.
    void PollOnce();

private:
    bool StartMonitor();
    void ReadMonitor();

    HidBackend& m_backend;
    int m_vendor;
    int m_product;
    int m_pollMs;
    Handler m_handler;
    udev* m_udev = nullptr;
    udev_monitor* m_monitor = nullptr;
    std::unique_ptr<QSocketNotifier> m_notifier;
    std::unique_ptr<QTimer> m_timer;
    QStringList m_known; // paths present at the last poll
};

} // namespace qx
