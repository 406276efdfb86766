// Where the device is: the address override, the factory pair and their
// return to the load state with every reset of the model's globals.
#include "harness/QxTest.h"
#include "harness/ScopedEnv.h"
#include "link/DeviceEndpoint.h"
#include "model/ModelLifecycle.h"

class DeviceEndpointTest : public QxTest {};

TEST_F(DeviceEndpointTest, DeviceAddressOverride)
{
    const DeviceEndpoint factory{kDefaultDeviceIp, 8899};
    EXPECT_EQ(GetDeviceEndpoint(), factory);
    EXPECT_EQ(GetFactoryEndpoint(), factory);

    // A dotted IPv4 address, with or without a port, becomes the factory pair
    // and the pair; anything else is refused and changes nothing.
    struct Case { const char* value; bool applied; DeviceEndpoint endpoint; };
    for (const Case& c : {Case{"127.0.0.1:9123", true, {"127.0.0.1", 9123}},
                          Case{"127.0.0.2", true, {"127.0.0.2", 8899}},
                          Case{" 127.0.0.2 ", false, factory},
                          Case{"127.0.0.1:080", false, factory},
                          Case{"", true, factory},
                          Case{"localhost:9123", false, factory},
                          Case{"[::1]:9123", false, factory},
                          Case{"127.1", false, factory},
                          Case{"127.0.0.1:0", false, factory},
                          Case{"127.0.0.1:65536", false, factory},
                          Case{"127.0.0.1:x", false, factory},
                          Case{"127.0.0.1 -c 9", false, factory}}) {
        ResetGlobalData();
        qxtest::ScopedEnv device("QUORIX_DEVICE", QString::fromLatin1(c.value));
        EXPECT_EQ(ApplyDeviceOverride(), c.applied) << c.value;
        EXPECT_EQ(GetDeviceEndpoint(), c.endpoint) << c.value;
        EXPECT_EQ(GetFactoryEndpoint(), c.endpoint) << c.value;
    }

    // A module reset puts the pair back to the factory pair.
    ResetGlobalData();
    SetFactoryEndpoint({"127.0.0.1", 18899});
    SetDeviceEndpoint({"192.168.1.2", 1});
    ResetDeviceEndpoint();
    EXPECT_EQ(GetDeviceEndpoint(), (DeviceEndpoint{"127.0.0.1", 18899}));
    ResetGlobalData();
    EXPECT_EQ(GetDeviceEndpoint(), factory);
}

TEST_F(DeviceEndpointTest, ResetGlobalDataRestoresTheLoadState)
{
    SetDeviceEndpoint({"192.168.1.2", 1});
    SetFactoryEndpoint({"127.0.0.1", 2});
    g_strUpdateFile = "/tmp/x.bin";
    g_arrMenuPaths = {"a"};
    g_bSocketReplyDone = 0;

    ResetGlobalData();

    EXPECT_EQ(GetDeviceEndpoint(), (DeviceEndpoint{"10.10.100.254", 8899}));
    EXPECT_EQ(GetFactoryEndpoint(), (DeviceEndpoint{"10.10.100.254", 8899}));
    EXPECT_TRUE(g_strUpdateFile.isEmpty());
    EXPECT_TRUE(g_arrMenuPaths.isEmpty());
    EXPECT_EQ(g_bSocketReplyDone, 1);
}
