#include "platform/NetGuard.h"

#include <QStringList>
#include <arpa/inet.h>
#include <mutex>
#include <utility>

namespace qx::NetGuard {

namespace {
std::mutex g_mutex;
Policy g_policy; // guarded by g_mutex
} // namespace

Policy SetPolicy(Policy policy)
{
    std::lock_guard lock(g_mutex);
    return std::exchange(g_policy, std::move(policy));
}

bool Check(const QString& host, int port)
{
    Policy policy;
    {
        std::lock_guard lock(g_mutex);
        policy = g_policy;
    }
    return !policy || policy(host, port);
}

bool IsLoopback(const QString& host)
{
    const QString h = host.trimmed();
    if (h.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0 || h == QStringLiteral("::1")
        || h == QStringLiteral("[::1]"))
        return true;
    const QStringList octets = h.split(u'.');
    if (octets.size() != 4 || octets[0] != QStringLiteral("127"))
        return false;
    for (const QString& octet : octets) {
        bool ok = false;
        const int value = octet.toInt(&ok);
        if (!ok || value < 0 || value > 255)
            return false;
    }
    return true;
}

} // namespace qx::NetGuard

namespace qx {

bool IsDottedIPv4(const QString& text)
{
    // inet_pton takes the four-octet dotted form only (inet_addr would turn
    // "127.1" into an address and bad text into 255.255.255.255).
    const QByteArray latin = text.toLatin1();
    if (latin.contains('\0')) // inet_pton would stop there
        return false;
    in_addr address{};
    return ::inet_pton(AF_INET, latin.constData(), &address) == 1;
}

std::optional<DeviceAddress> ParseDeviceAddress(const QString& text)
{
    const QString t = text.trimmed();
    QString host = t;
    QString port; // null: no port given
    if (t.startsWith(u'[')) { // [v6]:port or [v6]
        const qsizetype close = t.indexOf(u']');
        if (close < 0)
            return std::nullopt;
        host = t.mid(1, close - 1);
        const QString rest = t.mid(close + 1);
        if (!rest.isEmpty() && !rest.startsWith(u':'))
            return std::nullopt;
        if (!rest.isEmpty())
            port = rest.mid(1);
    } else if (t.count(u':') == 1) { // host:port; more colons: a bare v6 address
        const qsizetype colon = t.indexOf(u':');
        host = t.left(colon);
        port = t.mid(colon + 1);
    }
    if (host.isEmpty())
        return std::nullopt;
    DeviceAddress address{host, std::nullopt};
    if (!port.isNull()) {
        bool ok = false;
        const int value = port.toInt(&ok);
        if (!ok || value < 1 || value > 65535)
            return std::nullopt;
        address.port = value;
    }
    return address;
}

std::optional<DeviceAddress> DeviceAddressFromEnv()
{
    const QString value = qEnvironmentVariable("QUORIX_DEVICE");
    if (value.trimmed().isEmpty())
        return std::nullopt;
    return ParseDeviceAddress(value);
}

} // namespace qx
