/*
 * A TCP client socket whose waits can be cut short by the caller. Connect builds the descriptor in
 * a local variable and stores it in m_fd only when everything has succeeded, so m_fd >= 0 means a
 * usable connection. The connect and each receive wait in WaitReady, which polls in short slices
 * against a fixed deadline and asks the stop check between them. Send relies on the kernel's send
 * time-out instead and takes no stop check.
 */
#include "platform/hw/TcpSocket.h"

#include "platform/NetGuard.h"

#include <QLoggingCategory>
#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcTcp, "quorix.net.tcp", QtWarningMsg)

namespace qx {

namespace {

using Clock = std::chrono::steady_clock;

// Splits milliseconds into seconds and microseconds: 1500 gives {1, 500000}.
timeval ToTimeval(int ms)
{
    ms = std::max(ms, 1); // 0 would mean "wait for ever"
    return {ms / 1000, (ms % 1000) * 1000};
}

int MillisecondsLeft(Clock::time_point deadline)
{
    // Rounded up, so that 0.4 ms left counts as 1 and 0 means the deadline has really passed. The
    // clamp keeps a far deadline within int.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return int(std::clamp<long long>(left, 0, 1 << 30));
}

// Waits until fd is ready for events, until the deadline or until stop says
// so: 1 ready, 0 time-out, -1 stopped or an error (errno set).
int WaitReady(int fd, short events, Clock::time_point deadline, int sliceMs, const TcpSocket::StopCheck& stop)
{
    // The stop check comes before the deadline, so a stop wins when both apply. With 250 ms left
    // and slices of 100, the polls last at most 100, 100 and about 50 ms. An interrupted poll just
    // goes round again; the fixed deadline keeps it from lengthening the wait.
    for (;;) {
        if (stop && stop()) {
            errno = ECANCELED;
            return -1;
        }
        const int left = MillisecondsLeft(deadline);
        if (left == 0)
            return 0;
        pollfd p{fd, events, 0};
        const int n = ::poll(&p, 1, std::min(left, std::max(sliceMs, 1)));
        // An error or hang-up on the socket also counts as ready; the caller's next socket call
        // tells which it is.
        if (n > 0)
            return 1;
        if (n < 0 && errno != EINTR)
            return -1;
    }
}

} // namespace

TcpSocket::~TcpSocket()
{
    Close();
}

bool TcpSocket::Connect(const QString& ip, int port, const Options& options, const StopCheck& stop)
{
    // Comes before the checks, so even a refused address ends the old connection.
    Close();
    if (!IsDottedIPv4(ip) || port < 1 || port > 65535)
        return false;
    if (!NetGuard::Check(ip, port))
        return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(quint16(port));
    if (::inet_pton(AF_INET, ip.toLatin1().constData(), &address.sin_addr) != 1)
        return false;

    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        qCWarning(lcTcp) << "socket:" << strerror(errno);
        return false;
    }
    const int on = 1;
    const timeval send = ToTimeval(options.sendTimeoutMs);
    const timeval receive = ToTimeval(options.recvTimeoutMs);
    if (::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on) != 0
        || ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &send, sizeof send) != 0
        || ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &receive, sizeof receive) != 0) {
        ::close(fd);
        return false;
    }

    // A blocking connect could sit on the user-interface thread for the
    // system's two minutes: connect without blocking and wait in slices.
    bool connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    if (!connected && errno == EINPROGRESS) {
        const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(options.connectLimitMs, 1));
        if (WaitReady(fd, POLLOUT, deadline, options.sliceMs, stop) == 1) {
            // Writable only means that the attempt has ended; SO_ERROR tells whether it succeeded.
            int error = 0;
            socklen_t size = sizeof error;
            connected = ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
        }
    }
    if (!connected) {
        ::close(fd);
        return false;
    }
    // Blocking again: sends wait at most the send time-out.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    m_fd = fd;
    m_recvTimeoutMs = std::max(options.recvTimeoutMs, 1);
    m_sliceMs = std::max(options.sliceMs, 1);
    return true;
}

void TcpSocket::Close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

bool TcpSocket::Send(const BYTE* data, int length)
{
    if (m_fd < 0) {
        errno = EBADF;
        return false;
    }
    int sent = 0;
    while (sent < length) {
        // The kernel may take just part of the buffer, so the loop goes on from what was sent.
        // After a failure some bytes may already be on their way.
        const ssize_t n = ::send(m_fd, data + sent, std::size_t(length - sent), MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        sent += int(n);
    }
    return true;
}

TcpSocket::Received TcpSocket::Receive(BYTE* buffer, int capacity, const StopCheck& stop)
{
    if (m_fd < 0)
        return {-1, EBADF};
    if (capacity <= 0)
        return {-1, EINVAL}; // a read of nothing would look like the peer's close
    const auto deadline = Clock::now() + std::chrono::milliseconds(m_recvTimeoutMs);
    for (;;) {
        const int ready = WaitReady(m_fd, POLLIN, deadline, m_sliceMs, stop);
        if (ready == 0)
            return {-1, EAGAIN};
        if (ready < 0)
            return {-1, errno};
        // The descriptor is blocking, and poll can report data that is gone by the time of the
        // read. MSG_DONTWAIT turns that into EAGAIN, and the loop waits again under the same
        // deadline.
        const ssize_t n = ::recv(m_fd, buffer, std::size_t(capacity), MSG_DONTWAIT);
        if (n >= 0)
            return {int(n), 0};
        if (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK)
            return {-1, errno};
    }
}

bool TcpSocket::SetRecvTimeout(int ms)
{
    if (m_fd < 0)
        return false;
    const timeval receive = ToTimeval(ms);
    if (::setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &receive, sizeof receive) != 0)
        return false;
    // Changed only once the socket has accepted the value, so both time-outs stay in step.
    m_recvTimeoutMs = std::max(ms, 1);
    return true;
}

} // namespace qx
