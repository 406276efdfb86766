// The TCP client's connect is bounded: a peer that never completes the
// handshake costs the connect limit, or less when the caller stops it.
#include "platform/hw/TcpSocket.h"

#include <QDir>
#include <arpa/inet.h>
#include <chrono>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// A listener on the loopback that never accepts, its queue filled: a further
// connect gets no answer to its handshake.
class StuckListener {
public:
    // Port 0 in the zeroed address lets the system pick a free port, and getsockname reads back
    // which one. If a step fails, port stays 0 and the test's own assertion reports it.
    StuckListener()
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        // With a backlog of 0, Linux still queues one connection, so the four fillers below are
        // more than enough to use up the room.
        if (::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(m_fd, 0) != 0
            || ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &size) != 0)
            return;
        port = ntohs(address.sin_port);
        // Fill the accept queue.
        for (int i = 0; i < 4; ++i) {
            // Non-blocking, because a filler that finds the queue full would otherwise hang this
            // constructor. The connect results are ignored for the same reason: "in progress" is
            // expected.
            const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
            ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
            // The fillers stay open until the destructor, so the queue remains full for as long as
            // the listener exists.
            m_fillers.push_back(fd);
        }
        ::usleep(100000);
    }
    ~StuckListener()
    {
        for (const int fd : m_fillers)
            ::close(fd);
        ::close(m_fd);
    }
    // In host byte order, as Connect takes it; 0 means that the setup failed.
    int port = 0;

private:
    int m_fd = -1;
    std::vector<int> m_fillers;
};

// Listing the directory needs a descriptor of its own, which may be counted too. Compare two
// results with each other and do not read one as an exact number.
int OpenDescriptors()
{
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size());
}

TEST(TcpSocket, AConnectThatHangsEndsAtItsLimit)
{
    StuckListener stuck;
    ASSERT_GT(stuck.port, 0);
    // Taken after the listener and its fillers are open and before the first connect, so a later
    // difference can come only from the socket under test.
    const int descriptors = OpenDescriptors();
    qx::TcpSocket socket;
    qx::TcpSocket::Options options;
    options.connectLimitMs = 300;
    options.sliceMs = 20;
    auto start = Clock::now();
    EXPECT_FALSE(socket.Connect(QStringLiteral("127.0.0.1"), stuck.port, options));
    const auto took = Clock::now() - start;
    // The bound is 50 ms under the 300 ms limit to allow for timer slack. A peer that refused at
    // once would also make Connect return false, and this line tells the two apart.
    EXPECT_GE(took, std::chrono::milliseconds(250)) << "the handshake really hung";
    EXPECT_LT(took, std::chrono::seconds(5)) << "hang guard";
    EXPECT_FALSE(socket.IsOpen());

    // The caller's stop ends it sooner.
    options.connectLimitMs = 60000;
    start = Clock::now();
    // The stop turns true after 100 ms while the limit is now 60 s, so an end within 5 s must come
    // from the callback.
    const auto stopAt = start + std::chrono::milliseconds(100);
    EXPECT_FALSE(socket.Connect(QStringLiteral("127.0.0.1"), stuck.port, options,
                                [&] { return Clock::now() >= stopAt; }));
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(5)) << "hang guard";
    // Both failed attempts must have closed what they opened, even though the socket object is
    // still alive.
    EXPECT_EQ(OpenDescriptors(), descriptors);
}

TEST(TcpSocket, NothingButADottedAddressIsTried)
{
    qx::TcpSocket socket;
    // "127.1" is a short form that inet_aton would accept, the fourth text differs from a good
    // address only by a trailing space, and 256 is one more than an octet can hold.
    for (const char* text : {"", "localhost", "127.1", "::1", "127.0.0.1 ", "256.1.1.1"})
        EXPECT_FALSE(socket.Connect(QString::fromLatin1(text), 8899, {})) << text;
    // 0 and 65536 are the nearest values outside the valid ports 1 to 65535.
    EXPECT_FALSE(socket.Connect(QStringLiteral("127.0.0.1"), 0, {}));
    EXPECT_FALSE(socket.Connect(QStringLiteral("127.0.0.1"), 65536, {}));
    BYTE buffer[4];
    const qx::TcpSocket::Received r = socket.Receive(buffer, 4);
    EXPECT_EQ(r.count, -1) << "no connection: an error at once, no wait";
}

// A read of nothing is refused as an error: a result of 0 always means that
// the peer closed the connection.
TEST(TcpSocket, NoughtMeansThePeerClosed)
{
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 1), 0);
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size), 0);
    qx::TcpSocket socket;
    qx::TcpSocket::Options options;
    options.recvTimeoutMs = 5000;
    // One thread can connect first and accept later, because the kernel completes the handshake
    // for a listening socket while the connection waits in the backlog.
    ASSERT_TRUE(socket.Connect(QStringLiteral("127.0.0.1"), ntohs(address.sin_port), options));
    const int peer = ::accept(listener, nullptr, nullptr);
    ASSERT_GE(peer, 0);

    BYTE buffer[4];
    // The peer is still connected here. A plain recv of length 0 would return 0, which a caller
    // would take for a closed connection, so the wrapper must answer -1 with EINVAL.
    const qx::TcpSocket::Received none = socket.Receive(buffer, 0);
    EXPECT_EQ(none.count, -1);
    EXPECT_EQ(none.error, EINVAL);
    ::close(peer);
    // The peer closed without sending, so the stream ends in order: count 0 and no error code. The
    // 5 s receive timeout set above is there in case the close goes unnoticed.
    const qx::TcpSocket::Received closed = socket.Receive(buffer, int(sizeof buffer));
    EXPECT_EQ(closed.count, 0);
    EXPECT_EQ(closed.error, 0);
    ::close(listener);
}

} // namespace
