#pragma once
// A TCP client over POSIX sockets, IPv4 only: the WiFi module's link.
//
// Only a dotted IPv4 address that the network gate (NetGuard) admits is ever
// connected to. Descriptors are close-on-exec (a ping child must not inherit
// the link), TCP_NODELAY is set (one frame, one segment), and every wait is
// bounded: the connect by its limit, a receive by the receive time-out, both
// in slices that give up as soon as the caller's stop check says so. Sends
// never raise SIGPIPE. One thread uses a socket at a time.
#include "platform/WinTypes.h"

#include <QString>
#include <functional>

namespace qx {

class TcpSocket {
public:
    using StopCheck = std::function<bool()>;

    struct Options {
        int connectLimitMs = 3000;
        int sendTimeoutMs = 1000;
        int recvTimeoutMs = 1000;
        int sliceMs = 100; // the longest single wait
    };

    // What one receive brought: count > 0 bytes; 0 the peer closed the
    // connection (and nothing else: an error never gives 0); -1 an error,
    // with error = the errno value (EAGAIN: nothing came within the receive
    // time-out; ECANCELED: the stop check ended the wait; EBADF: no
    // connection; EINVAL: no room to read into; ECONNRESET: the peer reset).
    struct Received {
        int count = 0;
        int error = 0;
    };

    TcpSocket() = default;
    ~TcpSocket();
    TcpSocket(const TcpSocket&) = delete;
    TcpSocket& operator=(const TcpSocket&) = delete;

    // Closes any connection first. False when the address is not a dotted
    // IPv4 address, the gate refuses, the connect fails or times out, or stop
    // ends it; then no descriptor is left open.
    bool Connect(const QString& ip, int port, const Options& options, const StopCheck& stop = {});
    void Close();
    bool IsOpen() const { return m_fd >= 0; }
    int Descriptor() const { return m_fd; }

    // Sends the whole buffer or fails (false, errno kept).
    bool Send(const BYTE* data, int length);
    // Waits for data up to the receive time-out and reads at most capacity
    // bytes (at least one).
    Received Receive(BYTE* buffer, int capacity, const StopCheck& stop = {});
    // The receive time-out (also the socket's SO_RCVTIMEO); false when there
    // is no connection or the option cannot be set.
    bool SetRecvTimeout(int ms);

private:
    int m_fd = -1;
    int m_recvTimeoutMs = 1000;
    int m_sliceMs = 100;
};

} // namespace qx
