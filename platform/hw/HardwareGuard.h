#pragma once
// Whether this process may touch real hardware (HID devices, the udev
// monitor). Tests install a policy on the network gate that admits the
// loopback only; the same policy keeps them away from real devices: asking it
// about one refuses, and fails the test that tried.
#include "platform/NetGuard.h"

namespace qx {

inline bool HardwareAllowed(const char* what)
{
    return NetGuard::Check(QStringLiteral("hardware:%1").arg(QLatin1String(what)), 0);
}

} // namespace qx
