#pragma once
// The one gate every network connect and ping of the program passes first.
//
// Code that opens a socket or pings asks Check(host, port) and does nothing
// when it answers false. Without a policy everything is allowed; the test
// harness installs one that refuses (and fails the test) for any address
// but the loopback.
#include <QString>
#include <functional>
#include <optional>

namespace qx::NetGuard {

using Policy = std::function<bool(const QString& host, int port)>;

// Installs the policy ({} removes it) and returns the one it replaces. Safe
// from any thread.
Policy SetPolicy(Policy policy);
// Whether the program may reach host on port (port 0 for a ping).
bool Check(const QString& host, int port);
// 127.0.0.1 (any 127.x.x.x), "localhost" and ::1.
bool IsLoopback(const QString& host);

} // namespace qx::NetGuard

namespace qx {

struct DeviceAddress {
    QString host;
    std::optional<int> port; // absent when no port is given
    bool operator==(const DeviceAddress&) const = default;
};

// Whether text is exactly a dotted IPv4 address ("192.168.1.7"): four
// decimal octets of 0..255, nothing before, between or after them (no
// shorthand such as "127.1", no spaces, no host names).
bool IsDottedIPv4(const QString& text);

// A device port as written in QUORIX_DEVICE or the Advanced dialog's port
// field: 1..65535 in decimal digits, with no sign, blank or leading zero.
std::optional<int> ParsePort(const QString& text);

// A device address as QUORIX_DEVICE gives it: a dotted IPv4 address
// (IsDottedIPv4), then optionally ':' and a port (ParsePort); nothing else
// before, between or after. nullopt when malformed.
std::optional<DeviceAddress> ParseDeviceAddress(const QString& text);

} // namespace qx
