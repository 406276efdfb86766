#pragma once
// The PC's network adapters as the WiFi watch sees them: for every adapter
// that is up and has an IPv4 address, its first IPv4 address and netmask as
// dotted texts, in the system's order. The program reads the system's list
// (SystemNetAdapters); tests give their own.
#include <QString>
#include <vector>

namespace qx {

struct NetAdapter {
    QString ip;   // "192.168.1.7"
    QString mask; // "255.255.255.0"
    bool operator==(const NetAdapter&) const = default;
};

class NetAdapterSource {
public:
    virtual ~NetAdapterSource() = default;
    // Safe from any thread.
    virtual std::vector<NetAdapter> Adapters() = 0;
};

// The system's adapters (QNetworkInterface). On Linux the list includes the
// loopback, 127.0.0.1/255.0.0.0: it matches only a module on 127.x.x.x.
class SystemNetAdapters : public NetAdapterSource {
public:
    std::vector<NetAdapter> Adapters() override;
};

} // namespace qx
