/*
 * Lists and opens HID devices through hidapi, asking the hardware guard before each enumeration or
 * open. Both calls then take the global mutex and make sure the library is initialised. An opened
 * handle passes to a HidapiDevice, which owns it and takes the same mutex to close it. Reads and
 * writes run without that mutex, so a long read does not hold up an enumeration.
 */
#include "platform/hw/HidapiBackend.h"

#include "platform/hw/HardwareGuard.h"

#include <QLoggingCategory>
#include <cerrno>
#include <cstring>
#include <hidapi/hidapi.h>
#include <mutex>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcHid, "quorix.hid", QtInfoMsg)

namespace qx {

namespace {

std::mutex g_hidMutex; // enumeration, open and close

// The caller holds g_hidMutex. The static runs hid_init once and keeps the result, so a failed
// start is not tried again in this process.
bool InitLocked()
{
    static bool ready = hid_init() == 0;
    return ready;
}

QString ErrorText(hid_device* device)
{
    const wchar_t* text = hid_error(device);
    return text ? QString::fromWCharArray(text) : QString();
}

class HidapiDevice : public HidDevice {
public:
    explicit HidapiDevice(hid_device* device) : m_device(device) {}
    ~HidapiDevice() override
    {
        // The mutex is not recursive: destroying a device while holding it would deadlock.
        std::lock_guard lock(g_hidMutex);
        hid_close(m_device);
    }

    int Write(const BYTE* report, int length) override
    {
        return hid_write(m_device, report, std::size_t(length));
    }

    int Read(BYTE* data, int size, int timeoutMs) override
    {
        return hid_read_timeout(m_device, data, std::size_t(size), timeoutMs);
    }

    void Drain() override
    {
        BYTE buffer[kInputSize];
        // A zero timeout returns at once; 0 (nothing waiting) and -1 (error) both end the loop.
        while (hid_read_timeout(m_device, buffer, sizeof buffer, 0) > 0) {
        }
    }

private:
    hid_device* m_device;
};

} // namespace

std::vector<HidDeviceInfo> HidapiBackend::Enumerate(int vendor, int product)
{
    std::vector<HidDeviceInfo> found;
    if (!HardwareAllowed("hid enumeration"))
        return found;
    std::lock_guard lock(g_hidMutex);
    if (!InitLocked())
        return found;
    hid_device_info* list = hid_enumerate(static_cast<unsigned short>(vendor), static_cast<unsigned short>(product));
    for (const hid_device_info* d = list; d; d = d->next) {
        if (d->path)
            found.push_back({QString::fromLocal8Bit(d->path), d->vendor_id, d->product_id, d->release_number});
    }
    // The paths were copied into QStrings above, so the list can be freed here.
    hid_free_enumeration(list);
    return found;
}

std::unique_ptr<HidDevice> HidapiBackend::Open(const QString& path)
{
    if (!HardwareAllowed("hid open"))
        return nullptr;
    std::lock_guard lock(g_hidMutex);
    if (!InitLocked())
        return nullptr;
    const QByteArray native = path.toLocal8Bit();
    hid_device* device = hid_open_path(native.constData());
    if (!device) {
        // Saved at once, because the access call below may overwrite errno before it is logged.
        const int error = errno;
        // Repeats the check on the node itself to tell missing permissions from other failures,
        // which are logged with hidapi's text and the saved errno.
        if (::access(native.constData(), R_OK | W_OK) != 0 && errno == EACCES)
            qCWarning(lcHid).noquote() << "cannot open" << path
                                       << ": permission denied (install the udev rule, see the README)";
        else
            qCWarning(lcHid).noquote() << "cannot open" << path << ":" << ErrorText(nullptr) << std::strerror(error);
        return nullptr;
    }
    return std::make_unique<HidapiDevice>(device);
}

} // namespace qx
