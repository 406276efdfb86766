// Tests never touch real hardware: the hidapi backend and the udev monitor
// refuse in a test process, and the refusal fails the test that tried.
#include "platform/hw/DeviceArrivalSource.h"
#include "platform/hw/HidapiBackend.h"
#include "sim/FakeHidBackend.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace {

void EnumerateRealDevices()
{
    EXPECT_TRUE(qx::HidapiBackend().Enumerate(0x0483, 0x5750).empty());
}

void OpenRealDevice()
{
    EXPECT_EQ(qx::HidapiBackend().Open(QStringLiteral("/dev/hidraw0")), nullptr);
}

void StartUdevMonitor()
{
    qxsim::FakeHidBackend fake;
    qx::DeviceArrivalSource source(fake, 0x0483, 0x5750, 1000, [](bool, const QString&) {});
    EXPECT_FALSE(source.Start());
    EXPECT_FALSE(source.IsMonitoring());
    EXPECT_FALSE(source.IsPolling());
}

TEST(HardwareGuardTest, RealDevicesAreRefusedLoudly)
{
    EXPECT_NONFATAL_FAILURE(EnumerateRealDevices(), "hardware:hid enumeration");
    EXPECT_NONFATAL_FAILURE(OpenRealDevice(), "hardware:hid open");
    EXPECT_NONFATAL_FAILURE(StartUdevMonitor(), "hardware:udev monitor");
}

} // namespace
