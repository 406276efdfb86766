/*
 * Decides whether the program may reach a host, and checks addresses and ports given as text.
 * Check asks a replaceable policy that all threads share under one mutex; the other functions keep
 * no state. ParseDeviceAddress cuts its text at the first colon and hands the halves to
 * IsDottedIPv4 and ParsePort, so one bad half refuses the whole.
 */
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
        // Only the copy is made under the lock. The policy runs after it is released, so it may
        // call SetPolicy itself without a deadlock.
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

std::optional<int> ParsePort(const QString& text)
{
    // Five digits at most keep value within 99999, so it cannot overflow before the range test.
    // Refusing a leading '0' also rules out port 0.
    if (text.isEmpty() || text.size() > 5 || text[0] == u'0')
        return std::nullopt;
    int value = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    if (value > 65535)
        return std::nullopt;
    return value;
}

std::optional<DeviceAddress> ParseDeviceAddress(const QString& text)
{
    const qsizetype colon = text.indexOf(u':');
    DeviceAddress address{colon < 0 ? text : text.left(colon), std::nullopt};
    if (!IsDottedIPv4(address.host))
        return std::nullopt;
    if (colon >= 0) {
        address.port = ParsePort(text.mid(colon + 1));
        if (!address.port)
            return std::nullopt;
    }
    return address;
}

} // namespace qx
