// The network gate and the device address override.
#include "PlatformTestUtil.h"
#include "platform/NetGuard.h"

#include <gtest/gtest.h>
#include <vector>

namespace NG = qx::NetGuard;

TEST(NetGuard, ThePolicyDecidesEveryConnect)
{
    const NG::Policy previous = NG::SetPolicy({}); // the test run's own guard
    EXPECT_TRUE(NG::Check("10.10.100.254", 8899)) << "without a policy everything is allowed";

    std::vector<std::pair<QString, int>> asked;
    NG::SetPolicy([&](const QString& host, int port) {
        asked.emplace_back(host, port);
        return NG::IsLoopback(host);
    });
    EXPECT_FALSE(NG::Check("10.10.100.254", 8899));
    EXPECT_TRUE(NG::Check("127.0.0.1", 8899));
    EXPECT_EQ(asked, (std::vector<std::pair<QString, int>>{{"10.10.100.254", 8899}, {"127.0.0.1", 8899}}));
    NG::SetPolicy(previous);
}

TEST(NetGuard, LoopbackAddresses)
{
    for (const char* host : {"127.0.0.1", "127.1.2.3", "localhost", "LOCALHOST", "::1", "[::1]"})
        EXPECT_TRUE(NG::IsLoopback(host)) << host;
    for (const char* host : {"10.10.100.254", "128.0.0.1", "127.0.0", "127.0.0.256", "localhost.example", "", "::2"})
        EXPECT_FALSE(NG::IsLoopback(host)) << host;
}

TEST(NetGuard, DeviceAddressFromTheEnvironment)
{
    struct Case { const char* text; std::optional<qx::DeviceAddress> address; };
    for (const Case& c : {Case{"127.0.0.1:8899", qx::DeviceAddress{"127.0.0.1", 8899}},
                         Case{" localhost ", qx::DeviceAddress{"localhost", std::nullopt}},
                         Case{"[::1]:9000", qx::DeviceAddress{"::1", 9000}},
                         Case{"::1", qx::DeviceAddress{"::1", std::nullopt}},
                         Case{"127.0.0.1:", std::nullopt}, Case{"127.0.0.1:0", std::nullopt},
                         Case{"127.0.0.1:65536", std::nullopt}, Case{"127.0.0.1:x", std::nullopt},
                         Case{":8899", std::nullopt}, Case{"[::1", std::nullopt}, Case{"[::1]x", std::nullopt}})
        EXPECT_EQ(qx::ParseDeviceAddress(c.text), c.address) << c.text;
    {
        qxtest::ScopedEnv device("QUORIX_DEVICE", QString("127.0.0.1:18899"));
        const auto address = qx::DeviceAddressFromEnv();
        ASSERT_TRUE(address.has_value());
        EXPECT_EQ(*address, (qx::DeviceAddress{"127.0.0.1", 18899}));
    }
    qxtest::ScopedEnv unset("QUORIX_DEVICE", std::nullopt);
    EXPECT_FALSE(qx::DeviceAddressFromEnv().has_value());
}
