// The network gate and the device address override.
#include "PlatformTestUtil.h"
#include "platform/NetGuard.h"

#include <gtest/gtest.h>
#include <vector>

namespace NG = qx::NetGuard;

TEST(NetGuard, ThePolicyDecidesEveryConnect)
{
    // Setting a policy returns the one it replaces. It is kept and put back at the end, so that
    // the tests which follow run under the same guard as before.
    const NG::Policy previous = NG::SetPolicy({}); // the test run's own guard
    EXPECT_TRUE(NG::Check("10.10.100.254", 8899)) << "without a policy everything is allowed";

    std::vector<std::pair<QString, int>> asked;
    // The lambda refers to a local vector, so it must be replaced before this function returns.
    NG::SetPolicy([&](const QString& host, int port) {
        asked.emplace_back(host, port);
        return NG::IsLoopback(host);
    });
    EXPECT_FALSE(NG::Check("10.10.100.254", 8899));
    EXPECT_TRUE(NG::Check("127.0.0.1", 8899));
    // Each check asks the policy exactly once, with host and port unchanged, for refused and
    // allowed hosts alike.
    EXPECT_EQ(asked, (std::vector<std::pair<QString, int>>{{"10.10.100.254", 8899}, {"127.0.0.1", 8899}}));
    NG::SetPolicy(previous);
}

TEST(NetGuard, LoopbackAddresses)
{
    // The whole 127.x.x.x block counts, names are compared without regard to case, and the IPv6
    // form may stand in brackets.
    for (const char* host : {"127.0.0.1", "127.1.2.3", "localhost", "LOCALHOST", "::1", "[::1]"})
        EXPECT_TRUE(NG::IsLoopback(host)) << host;
    // Near misses: a short form with three parts, a part above 255, and a longer name that merely
    // begins with localhost. An empty host isn't loopback either.
    for (const char* host : {"10.10.100.254", "128.0.0.1", "127.0.0", "127.0.0.256", "localhost.example", "", "::2"})
        EXPECT_FALSE(NG::IsLoopback(host)) << host;
}

TEST(NetGuard, DeviceAddressesAndPortsAreReadStrictly)
{
    // A dotted IPv4 address and an optional port of 1..65535 in plain decimal
    // digits; nothing else anywhere.
    struct Case { const char* text; std::optional<qx::DeviceAddress> address; };
    // An address without a port is a valid result whose port is empty, while a bad port makes the
    // whole text invalid instead of falling back to the address alone. Signs, spaces and leading
    // zeros are refused, although common number parsers accept some of them. The full-width digits
    // ８０ are digits to Unicode but not accepted here, and host names are refused, even localhost.
    for (const Case& c : {Case{"127.0.0.1:8899", qx::DeviceAddress{"127.0.0.1", 8899}},
                          Case{"127.0.0.1", qx::DeviceAddress{"127.0.0.1", std::nullopt}},
                          Case{"10.0.0.2:1", qx::DeviceAddress{"10.0.0.2", 1}},
                          Case{"10.0.0.2:65535", qx::DeviceAddress{"10.0.0.2", 65535}},
                          Case{"127.0.0.1:+80", std::nullopt}, Case{"127.0.0.1: 80", std::nullopt},
                          Case{"127.0.0.1:080", std::nullopt}, Case{" 127.0.0.1", std::nullopt},
                          Case{"127.0.0.1 ", std::nullopt}, Case{"127.0.0.1:80 ", std::nullopt},
                          Case{"127.0.0.1\t", std::nullopt}, Case{"127.0.0.1:-80", std::nullopt},
                          Case{"127.0.0.1:", std::nullopt}, Case{"127.0.0.1:0", std::nullopt},
                          Case{"127.0.0.1:00", std::nullopt}, Case{"127.0.0.1:65536", std::nullopt},
                          Case{"127.0.0.1:99999", std::nullopt}, Case{"127.0.0.1:123456", std::nullopt},
                          Case{"127.0.0.1:x", std::nullopt}, Case{"127.0.0.1:80:80", std::nullopt},
                          Case{"127.0.0.1:８０", std::nullopt}, Case{":8899", std::nullopt},
                          Case{"localhost", std::nullopt}, Case{"localhost:8899", std::nullopt},
                          Case{"::1", std::nullopt}, Case{"[::1]:9000", std::nullopt}, Case{"127.1", std::nullopt},
                          Case{"127.0.0.01", std::nullopt}, Case{"256.0.0.1", std::nullopt}, Case{"", std::nullopt}})
        EXPECT_EQ(qx::ParseDeviceAddress(QString::fromUtf8(c.text)), c.address) << c.text;
    // The port reader keeps the same rules when used alone, so 080 and 65536 fail here as well.
    EXPECT_EQ(qx::ParsePort("8899"), 8899);
    for (const char* port : {"", "0", "080", "+80", " 80", "80 ", "-1", "65536", "1e3", "0x50"})
        EXPECT_EQ(qx::ParsePort(port), std::nullopt) << port;
}
