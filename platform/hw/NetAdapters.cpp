/*
 * Walks the system's interfaces, skips those that are down and adds at most one address and
 * netmask pair for each of the rest; an interface without IPv4 adds nothing.
 */
#include "platform/hw/NetAdapters.h"

#include <QNetworkInterface>

namespace qx {

std::vector<NetAdapter> SystemNetAdapters::Adapters()
{
    std::vector<NetAdapter> adapters;
    for (const QNetworkInterface& adapter : QNetworkInterface::allInterfaces()) {
        if (!adapter.flags().testFlag(QNetworkInterface::IsUp))
            continue;
        for (const QNetworkAddressEntry& entry : adapter.addressEntries()) {
            if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol) {
                adapters.push_back({entry.ip().toString(), entry.netmask().toString()});
                break; // its first IPv4 address only
            }
        }
    }
    return adapters;
}

} // namespace qx
