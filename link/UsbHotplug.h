#pragma once
// What a USB device's arrival or removal does to the link, as discovery's
// arrival source reports it: a device of ours that arrives while no link is
// open is connected; the removal of the device in use closes the link as a
// failure, except while the device restarts on purpose (after an update's
// apply frame, or during the update's handshake) or is back already under
// the same path. User-interface thread only (the arrival source reports
// there).
#include "platform/WinTypes.h"

#include <QString>

class UsbDiscovery;
class FirmwareSide;
class LinkLifecycle;
class LinkTransport;
class PendingQueue;

class UsbHotplug
{
public:
    // All of them outlive the hot-plug handling.
    UsbHotplug(LinkLifecycle& lifecycle, const LinkTransport& transport, UsbDiscovery& discovery,
               PendingQueue& pending);
    UsbHotplug(const UsbHotplug&) = delete;
    UsbHotplug& operator=(const UsbHotplug&) = delete;

    // Who knows the update packet in hand (set once by the owner).
    void SetFirmwareSide(const FirmwareSide* side) { m_pFirmware = side; }

    // A device node arrived (true) or went (false). Answers TRUE.
    BOOL OnDeviceChange(bool arrived, const QString& path);

private:
    LinkLifecycle& m_lifecycle;
    const LinkTransport& m_transport;
    UsbDiscovery& m_discovery;
    PendingQueue& m_pending;
    const FirmwareSide* m_pFirmware = nullptr;
};
