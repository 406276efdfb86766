// Fuzz target of the address texts the WiFi link takes from outside: the
// QUORIX_DEVICE value, the module's address as typed, the adapters' texts.
// The input splits at its first two NUL bytes into three texts (UTF-8).
#include "link/WifiClient.h"
#include "platform/NetGuard.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QList<QByteArray> parts = bytes.split('\0');
    const QString device = QString::fromUtf8(parts.value(0));
    const QString mask = QString::fromUtf8(parts.value(1));
    const QString module = QString::fromUtf8(parts.value(2));

    if (const auto address = qx::ParseDeviceAddress(device)) {
        if (!qx::IsDottedIPv4(address->host))
            std::abort(); // a parsed address is always a dotted one
        if (address->port && (*address->port < 1 || *address->port > 65535))
            std::abort();
        // Read strictly: the text is exactly the address and the port as
        // written back, with no blank, sign or leading zero.
        const QString written = address->port ? address->host + u':' + QString::number(*address->port) : address->host;
        if (written != device)
            std::abort();
    }
    const bool dotted = qx::IsDottedIPv4(device);
    if (dotted && (device.count(u'.') != 3 || device.size() > 15))
        std::abort(); // only the four-octet form passes
    const BOOL same = WifiClient::IsSameSubnet(device, mask, module);
    if (same && (!dotted || !qx::IsDottedIPv4(mask) || !qx::IsDottedIPv4(module)))
        std::abort(); // a match needs three addresses
    return 0;
}
