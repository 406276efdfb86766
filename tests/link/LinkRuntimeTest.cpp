// The link's own state: every part of it back to its load state with every
// reset of the model's globals (the link adds its reset to ResetGlobalData),
// and the status of the packet in flight cleared at once.
#include "harness/QxTest.h"
#include "link/LinkRuntime.h"
#include "model/ModelLifecycle.h"
#include "model/wire/SendData.h"

#include <algorithm>
#include <iterator>

class LinkRuntimeTest : public QxTest {};

TEST_F(LinkRuntimeTest, ResetGlobalDataRestoresTheLoadState)
{
    SendData packet;
    g_nLinkType = kLinkUsb;
    g_bFirmwareMode = 1;
    g_hLinkEvents[kEventNormal].Set();
    g_byDeviceId[0] = 'M';
    for (std::atomic<int>* flag : {&g_bHandshakePending, &g_bLinkHold, &g_bLinkPause, &g_bUpdateFinished,
                                   &g_nUpdateProgressRange, &g_bHidReadOpen})
        *flag = 1;
    g_pCurSendData = &packet;
    g_strSerialPort = QStringLiteral("COM3");
    g_nUsbLinkState[2] = 1;
    g_nNetLinkState[0] = 1;
    g_UpdateFileInfo.dwFileSize = 9;
    g_bySendStatus[3] = 1;
    SetHidPath(QStringLiteral("/dev/hidraw3"));

    ResetGlobalData();

    EXPECT_EQ(g_nLinkType, kLinkNone);
    EXPECT_EQ(g_bFirmwareMode, 0);
    EXPECT_FALSE(g_hLinkEvents[kEventNormal].Wait(0));
    EXPECT_EQ(g_byDeviceId[0], 0);
    for (std::atomic<int>* flag : {&g_bHandshakePending, &g_bLinkHold, &g_bLinkPause, &g_bUpdateFinished,
                                   &g_nUpdateProgressRange, &g_bHidReadOpen})
        EXPECT_EQ(*flag, 0);
    EXPECT_EQ(g_pCurSendData, nullptr);
    EXPECT_EQ(g_strSerialPort, QStringLiteral("NULL"));
    EXPECT_EQ(g_nUsbLinkState[2], 0);
    EXPECT_EQ(g_nNetLinkState[0], 0);
    EXPECT_EQ(g_UpdateFileInfo.dwFileSize, 0u);
    EXPECT_EQ(g_bySendStatus[3], 0);
    EXPECT_TRUE(HidPath().isEmpty());
}

TEST_F(LinkRuntimeTest, ClearSendStatus)
{
    std::fill(std::begin(g_bySendStatus), std::end(g_bySendStatus), BYTE(7));
    ClearSendStatus();
    EXPECT_TRUE(std::all_of(std::begin(g_bySendStatus), std::end(g_bySendStatus), [](BYTE b) { return b == 0; }));
}
