/*
 * Serves a simulated device over TCP on the loopback address, with one thread that polls the
 * listener, the connections and a wake pipe. In each round Run accepts, reads and cuts frames,
 * hands them to Serve, which queues timed pieces of the reply, then lets Flush send what is due
 * and closes finished connections. Connections belong to that thread alone; the device, log, knobs
 * and listener are shared with callers under m_mutex. A knob is read when a request is served, so
 * it has to be set before that request arrives.
 */
#include "sim/SimServer.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <deque>
#include <fcntl.h>
#include <memory>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace qxsim {

namespace {

constexpr int kIdlePoll = 50; // ms: the longest poll, so that time-based knobs are looked at

bool IsModuleReset(const SimRequest& r)
{
    // Serve closes the connection on this request instead of answering it.
    return r.command == 0xA1 && r.cls == 9 && r.wire8 == 65;
}

// The connection goes with a reset (RST) when it is closed.
void AbortOnClose(int fd)
{
    const linger abort{1, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
}

int MillisecondsUntil(SimServer::Clock::time_point at)
{
    // Rounded up, so that 0.4 ms left waits 1 ms rather than polling with 0 over and over. A time
    // already past gives 0.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(at - SimServer::Clock::now()).count();
    return int(std::clamp<long long>(left, 0, kIdlePoll));
}

} // namespace

// State of one client. A connection is not closed where an error or a drop is noticed: done is
// set, and Run closes it after the round, so references and indexes stay valid until then.
struct SimServer::Connection {
    struct Out {
        Bytes bytes;
        Clock::time_point notBefore;
    };

    int fd = -1;
    int index = 0;
    SimFrameScanner scanner;
    std::deque<Out> out;
    std::size_t sent = 0; // bytes of out.front() already sent
    bool resetAfterFlush = false;
    bool finAfterFlush = false; // closed in order rather than reset
    bool done = false; // to be closed at the end of this round

    // Only the front piece is looked at, so replies leave in the order they were queued; one with
    // a shorter delay waits behind its predecessor.
    bool HasDueOutput(Clock::time_point now) const { return !out.empty() && out.front().notBefore <= now; }
};

SimServer::SimServer() = default;

SimServer::~SimServer()
{
    Stop();
}

bool SimServer::Listen()
{
    // Needs m_mutex held by the caller. Non-blocking, so that the accept loop in Run ends when no
    // client is waiting.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(quint16(m_port));
    socklen_t size = sizeof address;
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 16) != 0
        || ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        ::close(fd);
        return false;
    }
    // With port 0 the system picks one. Storing it lets a later Listen(), after a time of
    // refusing, come back on the same port.
    m_port = ntohs(address.sin_port);
    m_listen = fd;
    return true;
}

bool SimServer::Start(int port)
{
    if (IsRunning())
        return false;
    {
        std::lock_guard lock(m_mutex);
        m_port = port;
        if (!Listen())
            return false;
    }
    // Both ends are non-blocking: draining the pipe ends when it is empty, and a caller waking the
    // thread does not hang on a full pipe.
    if (::pipe2(m_wake, O_CLOEXEC | O_NONBLOCK) != 0) {
        ::close(m_listen);
        m_listen = -1;
        return false;
    }
    m_stop = false;
    m_thread = std::thread([this] { Run(); });
    return true;
}

void SimServer::Stop()
{
    if (!m_thread.joinable())
        return;
    // The flag is set before the wake byte, so the woken thread sees it. The pipe and the listener
    // may be closed only after the join, since the thread polls them.
    m_stop = true;
    const char wake = 1;
    [[maybe_unused]] const ssize_t n = ::write(m_wake[1], &wake, 1);
    m_thread.join();
    for (int& fd : m_wake) {
        ::close(fd);
        fd = -1;
    }
    std::lock_guard lock(m_mutex);
    if (m_listen >= 0)
        ::close(m_listen);
    m_listen = -1;
    for (const int fd : m_oldListen)
        ::close(fd);
    m_oldListen.clear();
    // Run closes its connections on the way out without counting them down, so the count is set
    // here.
    m_open = 0;
}

// ---------------------------------------------------------------------------
// Knobs and record

void SimServer::SetReplyDelay(int ms)
{
    std::lock_guard lock(m_mutex);
    m_replyDelay = std::max(ms, 0);
}

void SimServer::SetReplyChunks(int size, int pauseMs)
{
    std::lock_guard lock(m_mutex);
    // Size 0 turns splitting off: a reply then goes as one piece.
    m_chunkSize = std::max(size, 0);
    m_chunkPause = std::max(pauseMs, 0);
}

void SimServer::DelayReplies(int ms, SimFault::Match match)
{
    std::lock_guard lock(m_mutex);
    // Entries add up over calls. For a request that several match, Serve uses the longest delay;
    // an empty match applies to every request.
    m_delays.emplace_back(std::move(match), std::max(ms, 0));
}

void SimServer::DropConnection(Drop when, int count, SimFault::Match match, bool fin)
{
    std::lock_guard lock(m_mutex);
    m_dropWhen = when;
    // A positive count is used up by matching requests, 0 turns dropping off, and a negative one
    // lasts until it is replaced.
    m_dropCount = count;
    m_dropMatch = std::move(match);
    m_dropFin = fin;
    // Undoes a cut set earlier by DropWithinAnswer; -1 means the whole answer is sent.
    m_dropWithin = -1;
}

void SimServer::DropWithinAnswer(int bytes, int count, SimFault::Match match, bool fin)
{
    std::lock_guard lock(m_mutex);
    m_dropWhen = Drop::AfterAnswer;
    m_dropCount = count;
    m_dropMatch = std::move(match);
    m_dropFin = fin;
    // With 5, a reply of 16 bytes is cut to its first 5 before the close; with 0 nothing of it is
    // sent. A value not below the reply's size leaves it whole.
    m_dropWithin = std::max(bytes, 0);
}

void SimServer::PauseReading(int ms)
{
    std::lock_guard lock(m_mutex);
    // Holds back reading only: new clients are still accepted and queued replies still go out.
    // Unread bytes wait in the socket.
    m_readAfter = Clock::now() + std::chrono::milliseconds(ms);
}

void SimServer::SetRefusing(bool refusing)
{
    // Done here, under the lock the server thread takes around its use of the
    // listener: nothing listens on the port from now on, or again.
    {
        std::lock_guard lock(m_mutex);
        if (refusing && m_listen >= 0) {
            // The thread may be polling it: it stops listening now and is
            // closed by the thread once its poll has returned.
            ::shutdown(m_listen, SHUT_RDWR);
            m_oldListen.push_back(m_listen);
            m_listen = -1;
        } else if (!refusing && m_listen < 0) {
            // If the port cannot be bound, m_listen stays -1 and a further call tries again.
            Listen();
        }
    }
    // Wakes the thread so that it polls the new set of descriptors now and not only after its
    // current wait.
    if (m_wake[1] >= 0) {
        const char wake = 1;
        [[maybe_unused]] const ssize_t n = ::write(m_wake[1], &wake, 1);
    }
}

int SimServer::ConnectionCount() const
{
    std::lock_guard lock(m_mutex);
    return m_accepted;
}

int SimServer::OpenConnections() const
{
    std::lock_guard lock(m_mutex);
    return m_open;
}

int SimServer::ClosedByClient() const
{
    std::lock_guard lock(m_mutex);
    return m_closedByClient;
}

std::vector<SimServer::Served> SimServer::Log() const
{
    std::lock_guard lock(m_mutex);
    return m_log;
}

int SimServer::RequestCount() const
{
    std::lock_guard lock(m_mutex);
    return int(m_log.size());
}

void SimServer::ClearLog()
{
    std::lock_guard lock(m_mutex);
    m_log.clear();
    // Both logs go under one lock. Serve compares the device log's size before and after an
    // exchange within a single hold of it, so clearing cannot fall in between.
    m_sim.ClearLog();
}

void SimServer::SetOnRequest(std::function<void(const Served&)> onRequest)
{
    std::lock_guard lock(m_mutex);
    m_onRequest = std::move(onRequest);
}

// ---------------------------------------------------------------------------
// The server thread

void SimServer::Serve(Connection& connection, const Bytes& frame)
{
    // Everything the answer depends on is copied under the lock into these locals; the callback
    // and the queueing then work without it.
    std::optional<Bytes> reply;
    std::function<void(const Served&)> onRequest;
    Served served;
    bool drop = false;
    bool fin = false;
    Drop when = Drop::BeforeAnswer;
    int delay = 0, chunk = 0, pause = 0;
    int within = -1;
    {
        std::lock_guard lock(m_mutex);
        const std::size_t logged = m_sim.Log().size();
        reply = m_sim.Exchange(frame);
        if (m_sim.Log().size() == logged)
            return; // a bad frame: counted by the device, never answered
        // The time taken here is the start from which reply delays are counted.
        served = {connection.index, m_sim.Log().back(), frame, Clock::now()};
        m_log.push_back(served);
        onRequest = m_onRequest;
        if (m_dropCount != 0 && (!m_dropMatch || m_dropMatch(served.request))) {
            drop = true;
            when = m_dropWhen;
            fin = m_dropFin;
            within = m_dropWithin;
            if (m_dropCount > 0)
                --m_dropCount;
        }
        delay = m_replyDelay;
        // The longest delay wins, they are not summed: 20 ms in general and 50 ms for this request
        // give 50 ms.
        for (const auto& [match, ms] : m_delays) {
            if (!match || match(served.request))
                delay = std::max(delay, ms);
        }
        chunk = m_chunkSize;
        pause = m_chunkPause;
    }
    // Called without the lock, so it may use the log and the knobs; a knob it changes counts from
    // the next request. It runs on the server thread and must not call Stop(), which would join
    // that same thread.
    if (onRequest)
        onRequest(served);
    // The device has already handled and logged the request; only its reply is thrown away,
    // together with any pieces still queued on this connection.
    if (IsModuleReset(served.request) || (drop && when == Drop::BeforeAnswer)) {
        if (!fin)
            AbortOnClose(connection.fd);
        connection.done = true;
        return;
    }
    if (reply && drop && within >= 0 && std::size_t(within) < reply->size())
        reply->resize(std::size_t(within)); // the rest never leaves
    if (reply) {
        Clock::time_point at = served.at + std::chrono::milliseconds(delay);
        // 10 bytes in chunks of 4 with a delay of 20 ms and a pause of 5 ms become pieces of 4, 4
        // and 2 bytes, due 20, 25 and 30 ms after the request.
        const std::size_t size = chunk > 0 ? std::size_t(chunk) : reply->size();
        for (std::size_t from = 0; from < reply->size(); from += size) {
            const std::size_t n = std::min(size, reply->size() - from);
            connection.out.push_back({Bytes(reply->begin() + std::ptrdiff_t(from),
                                            reply->begin() + std::ptrdiff_t(from + n)), at});
            at += std::chrono::milliseconds(pause);
        }
    }
    // Set even when there is no reply; Flush then closes as soon as the queue is empty.
    if (drop && when == Drop::AfterAnswer) {
        connection.resetAfterFlush = true;
        connection.finAfterFlush = fin;
    }
}

void SimServer::Flush(Connection& connection)
{
    while (!connection.done && connection.HasDueOutput(Clock::now())) {
        Bytes& front = connection.out.front().bytes;
        const ssize_t n = ::send(connection.fd, front.data() + connection.sent, front.size() - connection.sent,
                                 MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
                return; // the rest when the socket can take it
            connection.done = true;
            return;
        }
        connection.sent += std::size_t(n);
        // The socket took only part. The sent count remembers where to go on, and as the piece is
        // still due, the next round polls for room.
        if (connection.sent < front.size())
            return;
        connection.out.pop_front();
        connection.sent = 0;
    }
    // Waits for the whole queue, including pieces that are not due yet, so a paused reply is
    // completed before the close.
    if (!connection.done && connection.out.empty() && connection.resetAfterFlush) {
        if (!connection.finAfterFlush)
            AbortOnClose(connection.fd);
        connection.done = true;
    }
}

void SimServer::Run()
{
    std::vector<std::unique_ptr<Connection>> connections;
    std::vector<pollfd> fds;
    std::vector<BYTE> buffer(65536);
    int accepted = 0;

    while (!m_stop) {
        int listenFd;
        bool reading;
        int timeout = kIdlePoll;
        {
            std::lock_guard lock(m_mutex);
            // Replaced listeners are closed here because no poll is using them at this point.
            // Closed earlier, their numbers could be given to other sockets while still being
            // polled.
            for (const int fd : m_oldListen)
                ::close(fd);
            m_oldListen.clear();
            listenFd = m_listen;
            reading = Clock::now() >= m_readAfter;
            if (!reading)
                timeout = std::min(timeout, MillisecondsUntil(m_readAfter));
        }
        const Clock::time_point now = Clock::now();
        fds.clear();
        fds.push_back({m_wake[0], POLLIN, 0});
        fds.push_back({listenFd, POLLIN, 0}); // ignored while -1
        // Entry i + 2 of fds belongs to connection i. The order must hold for the whole round,
        // which is why connections are added only at the end of the vector and removed only after
        // the read loop.
        for (const auto& c : connections) {
            short events = reading ? POLLIN : 0;
            // Room to send is asked for only when a piece is due. An idle socket is nearly always
            // writable, and the poll would return at once; for a later piece the timeout is
            // shortened instead.
            if (c->HasDueOutput(now))
                events |= POLLOUT;
            else if (!c->out.empty())
                timeout = std::min(timeout, MillisecondsUntil(c->out.front().notBefore));
            fds.push_back({c->fd, events, 0});
        }
        if (::poll(fds.data(), nfds_t(fds.size()), timeout) < 0 && errno != EINTR)
            break;
        if (fds[0].revents) {
            char drain[64];
            // Emptied completely, or the next poll would return at once for the same wake.
            while (::read(m_wake[0], drain, sizeof drain) > 0) {
            }
        }
        if (listenFd >= 0 && (fds[1].revents & POLLIN)) {
            std::lock_guard lock(m_mutex);
            for (;;) {
                // Looked at again under the lock, since SetRefusing may have taken the listener
                // away while the poll waited.
                if (m_listen < 0)
                    break;
                const int fd = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
                if (fd < 0)
                    break;
                // Sends small pieces at once; otherwise TCP may hold them back and join the chunks
                // a test wants apart.
                const int on = 1;
                ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
                auto connection = std::make_unique<Connection>();
                connection->fd = fd;
                // Numbered from 1 within one run of the thread; after a new Start() the numbers
                // begin again.
                connection->index = ++accepted;
                m_accepted = accepted;
                ++m_open;
                connections.push_back(std::move(connection));
            }
        }
        {
            // A pause asked for while this round waited starts now.
            std::lock_guard lock(m_mutex);
            reading = reading && Clock::now() >= m_readAfter;
        }
        // Connections accepted in this round have no poll entry yet and are read in the next one.
        for (std::size_t i = 0; i + 2 < fds.size() && i < connections.size(); ++i) {
            Connection& c = *connections[i];
            // A hangup or error is reported even when no events were asked for, so the pause has
            // to be tested here as well.
            if (!(fds[i + 2].revents & (POLLIN | POLLHUP | POLLERR)) || !reading)
                continue;
            for (;;) {
                const ssize_t n = ::recv(c.fd, buffer.data(), buffer.size(), MSG_DONTWAIT);
                if (n > 0) {
                    {
                        // The firmware handshake is no frame: the device sees its bytes.
                        std::lock_guard lock(m_mutex);
                        // Done before frames are cut from the same bytes: when a handshake and its
                        // apply frame arrive in one read, the blocks must be counted before the
                        // frame is recorded.
                        m_sim.firmware.ObserveBytes(std::span<const BYTE>(buffer.data(), std::size_t(n)));
                    }
                    c.scanner.Feed(std::span<const BYTE>(buffer.data(), std::size_t(n)), [&](const Bytes& frame) {
                        // One read may hold several frames; those after the one that ended the
                        // connection are not served.
                        if (!c.done)
                            Serve(c, frame);
                    });
                    if (c.done)
                        break;
                    continue;
                }
                if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                    break;
                if (n < 0 && errno == EINTR)
                    continue;
                // The client closed (or reset) the connection.
                std::lock_guard lock(m_mutex);
                ++m_closedByClient;
                c.done = true;
                break;
            }
        }
        // Flushing after serving lets a reply without delay leave in the round its request came
        // in.
        for (const auto& c : connections)
            Flush(*c);
        // The socket is closed before the count goes down, so a caller that sees the lower number
        // knows the close has been made. Whether it is a reset was settled earlier by
        // AbortOnClose.
        std::erase_if(connections, [this](const std::unique_ptr<Connection>& c) {
            if (!c->done)
                return false;
            ::close(c->fd);
            std::lock_guard lock(m_mutex);
            --m_open;
            return true;
        });
    }
    for (const auto& c : connections)
        ::close(c->fd);
}

} // namespace qxsim
