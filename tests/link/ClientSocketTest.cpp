// The socket client beside the TCP link: no socket, a receive handler that
// feeds the reply assembler, and a time-out that is only remembered.
#include "LinkTestUtil.h"
#include "link/ClientSocket.h"
#include "link/DeviceEndpoint.h"
#include "model/SharedGlobals.h"
#include "sim/SimDevice.h"

namespace {

using ClientSocketTest = linktest::LinkTest;

TEST_F(ClientSocketTest, AReceiveFeedsTheAssemblerWhenReplyFeedingIsOn)
{
    ClientSocket socket(&cmd);
    EXPECT_EQ(socket.ReceiveToBuffer(), 0);
    const linktest::Bytes ack = qxsim::MakeReply(0x51, 0, 9, 0xCC, 0, {});
    auto put = [&] { std::copy(ack.begin(), ack.end(), g_byNetRecvBuf); };

    // Nothing to feed: a count of 0 or less, replies not fed, no owner.
    QueueRead();
    g_bSocketReplyDone = 0;
    for (int count : {0, -1}) {
        put();
        socket.OnReceive(count);
    }
    g_bSocketFeedReplies = 0;
    put();
    socket.OnReceive(int(ack.size()));
    g_bSocketFeedReplies = 1;
    ClientSocket orphan;
    orphan.OnReceive(int(ack.size()));
    EXPECT_EQ(cmd.GetPacketCount(), 1);
    EXPECT_EQ(g_bSocketReplyDone, 0);

    // A whole reply: fed, the head popped, the reply done.
    put();
    socket.OnReceive(int(ack.size()));
    EXPECT_EQ(cmd.GetPacketCount(), 0);
    EXPECT_EQ(g_bSocketReplyDone, 1);

    // The time-out is remembered, and a receive disarms it.
    EXPECT_NE(socket.ArmTimeout(), 0);
    EXPECT_TRUE(socket.IsTimeoutArmed());
    socket.OnReceive(0);
    EXPECT_FALSE(socket.IsTimeoutArmed());
    EXPECT_EQ(socket.SinceArmed(), std::chrono::steady_clock::duration::zero());
    socket.LogData(ack.data(), int(ack.size()));
    socket.Close();
}

} // namespace
