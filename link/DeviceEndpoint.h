#pragma once
// Where the device is: its identity on USB, the WiFi module's address and
// port (with the factory pair a module reset returns to), the device paths a
// popup offers, the firmware update file, and the socket client's flags.
// The HID paths in use are the link runtime's, behind its locking accessors
// (link/LinkRuntime.h).
//
// Plain values exist from static initialisation on and go back to that state
// with every reset of the model's globals (ResetGlobalData).
#include <QString>
#include <QStringList>
#include <atomic>

// Device identity on USB.
constexpr int g_nUsbVendorId = 0x0483;
constexpr int g_nUsbProductId = 0x5750;
constexpr int g_nUsbVersion = 0x0200;

// The WiFi module's factory address on its own network, and its TCP port.
inline constexpr char kDefaultDeviceIp[] = "10.10.100.254";
constexpr int kDefaultDevicePort = 8899;

// The module's address and port. The user-interface thread writes them
// while the watch and I/O threads read them, so they are one pair under a
// lock, copied whole once per use. The pair holds whatever its writer gave;
// whoever connects or pings accepts a dotted IPv4 address only.
struct DeviceEndpoint {
    QString ip;
    int port = 0;
    bool operator==(const DeviceEndpoint&) const = default;
};
DeviceEndpoint GetDeviceEndpoint();
void SetDeviceEndpoint(const DeviceEndpoint& endpoint);
// The factory pair: the module's factory address and port, or the device
// that QUORIX_DEVICE names. A module reset puts the pair back to it, so that
// a reset never moves a run against a named device off that device.
DeviceEndpoint GetFactoryEndpoint();
void SetFactoryEndpoint(const DeviceEndpoint& endpoint);
// The pair = the factory pair.
void ResetDeviceEndpoint();
// QUORIX_DEVICE=IPV4[:PORT] (read by qx::ParseDeviceAddress: a dotted IPv4
// address, a port of 1..65535 in plain decimal digits; without one the
// factory port stays) becomes the factory pair and the pair.
// True when the variable is unset or empty, or applied; false when it is
// malformed, and nothing changes.
bool ApplyDeviceOverride();

extern QString g_strUpdateFile;      // the firmware update file
extern QString& g_strUpdateFileName; // the same, under the name the settings code uses
extern QStringList g_arrMenuPaths;   // device paths offered on a popup

// Flags of the socket client (read on its thread).
extern std::atomic<int> g_bSocketReplyDone;
extern std::atomic<int> g_bSocketFeedReplies;
