#pragma once
// USB HID access in whole reports: listing the devices of a vendor/product
// pair and talking to one that is open. The link codes against these
// interfaces; the program uses hidapi (HidapiBackend), tests a fake.
#include "platform/WinTypes.h"

#include <QString>
#include <memory>
#include <vector>

namespace qx {

// One HID interface as the enumeration sees it.
struct HidDeviceInfo {
    QString path;    // e.g. "/dev/hidraw3"
    int vendor = 0;
    int product = 0;
    int release = 0; // the device's release number (bcdDevice)
    bool operator==(const HidDeviceInfo&) const = default;
};

// An open device; closed when the object goes. One thread uses it at a time.
class HidDevice {
public:
    static constexpr int kReportSize = 65; // report id 0, then 64 data bytes
    static constexpr int kInputSize = 64;  // an input report without its id

    virtual ~HidDevice() = default;

    // Writes one output report (report[0] the report id, 0). The bytes
    // written, or -1 on an error or when the device is gone.
    virtual int Write(const BYTE* report, int length) = 0;
    // Reads one input report's data (without the report id) into data, at
    // most size bytes, waiting up to timeoutMs: the byte count, 0 on a
    // time-out, -1 on an error or when the device is gone.
    virtual int Read(BYTE* data, int size, int timeoutMs) = 0;
    // Discards the input reports that are waiting.
    virtual void Drain() = 0;
};

class HidBackend {
public:
    virtual ~HidBackend() = default;

    // The devices present with this vendor and product id.
    virtual std::vector<HidDeviceInfo> Enumerate(int vendor, int product) = 0;
    // Opens a device by path for reading and writing; nullptr on failure.
    virtual std::unique_ptr<HidDevice> Open(const QString& path) = 0;
};

} // namespace qx
