#pragma once
// HID devices through hidapi's hidraw backend (paths "/dev/hidrawN").
//
// One process-wide mutex serialises enumeration, opening and closing, which
// hidapi does not make thread-safe. hidraw has no exclusive open: two copies
// of the program are kept apart by the link's device marks instead.
// In a test process (see HardwareAllowed) every call refuses and fails the
// test: a real enumeration could reach a stranger's board.
#include "platform/hw/HidBackend.h"

namespace qx {

class HidapiBackend : public HidBackend {
public:
    std::vector<HidDeviceInfo> Enumerate(int vendor, int product) override;
    // A failed open is logged with its reason ("permission denied" when the
    // device node is not accessible: see the udev rule in the README).
    std::unique_ptr<HidDevice> Open(const QString& path) override;
};

} // namespace qx
