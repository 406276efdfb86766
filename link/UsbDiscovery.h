#pragma once
// USB device discovery for the link controller: which HID interfaces are the
// device (vendor, product and release all match), the device paths found
// (HidPaths ()) and the one chosen (HidPath (), link/LinkRuntime.h), the
// marks in the settings key USB that keep two copies of the program off one
// device, and the arrival source that reports devices coming and going. It
// opens no device and writes nothing to one: the link's transport
// (LinkTransport) opens the path chosen here.
//
// A path's mark holds the process id of the copy that opened it, so that the
// mark of a copy that ended without removing it counts as free (and is
// removed when it is looked at).
//
// Threads. Everything here runs on the user-interface thread, except that
// the I/O thread's reopen (OpenUsbDevice, ReopenUsb, when an exchange finds
// the device closed or the device restarted after an update) enumerates,
// looks at the marks and marks or forgets its device too; the paths are
// guarded by their own lock (link/LinkRuntime.h) and the settings store by
// its own. No call here takes g_csSendQueue. The arrival source calls its
// handler on the user-interface thread.
#include "platform/WinTypes.h"

#include <QString>
#include <functional>
#include <memory>

namespace qx {
class DeviceArrivalSource;
class HidBackend;
} // namespace qx

class UsbDiscovery
{
public:
    // A device node arrived (true) or went (false).
    using ChangeHandler = std::function<void(bool arrived, const QString& path)>;

    // The backend must outlive the discovery; arrivalPollMs is the polling
    // interval of an arrival source without udev.
    UsbDiscovery(qx::HidBackend& hid, int arrivalPollMs, ChangeHandler onChange);
    ~UsbDiscovery();
    UsbDiscovery(const UsbDiscovery&) = delete;
    UsbDiscovery& operator=(const UsbDiscovery&) = delete;

    // Starts the arrival source (udev, else polling); true when it runs.
    bool RegisterHidNotification(bool pollOnly = false);
    qx::DeviceArrivalSource* ArrivalSource() const { return m_pArrival.get(); }
    // No further arrival or removal is reported.
    void StopArrival();

    // The settings key of the marks exists.
    void CreateUsbRegKey();
    // Refreshes HidPaths () with the matching devices (the open device is
    // not touched); 1 when one was found. With none, every mark is swept and
    // g_bUsbRunning cleared.
    int EnumHidDevices();
    // 1 when no running copy has marked the path (a stale mark is removed).
    int IsUsbPathFree(const QString& path);
    // HidPath () is marked as this process's.
    void MarkUsbDeviceInUse();
    // HidPath ()'s mark goes. Always 1.
    int ForgetUsbDevice();
    // Every mark goes.
    void ClearUsbRegKey();
    // 1 when HidPath () now names a free matching device: the remembered one
    // when free, else the first free path of a fresh enumeration.
    int FindUsbDevice();
    // Whether path is present and a device of ours.
    bool IsMatchingDevice(const QString& path);

private:
    qx::HidBackend& m_hid;
    int m_nArrivalPoll;
    ChangeHandler m_onChange;
    std::unique_ptr<qx::DeviceArrivalSource> m_pArrival;
};
