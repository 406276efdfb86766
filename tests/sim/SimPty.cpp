/*
 * Runs a simulated device on the master side of a pseudo-terminal. Start opens the pair and
 * launches a thread, whose loop feeds what it reads to the device, logs the requests and writes
 * the replies back. The mutex guards the device and the frame log; the descriptors are set before
 * the thread starts and closed after it has ended.
 */
#include "sim/SimPty.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace qxsim {

SimPty::SimPty() = default;

SimPty::~SimPty()
{
    Stop();
}

bool SimPty::Start()
{
    m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_master < 0)
        return false;
    // The slave cannot be opened before the pair is granted and unlocked.
    if (::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0) {
        ::close(m_master);
        m_master = -1;
        return false;
    }
    m_slavePath = QString::fromLocal8Bit(::ptsname(m_master));
    // Held open, raw, so the line stays up and never echoes.
    m_slave = ::open(m_slavePath.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_slave >= 0) {
        termios raw{};
        if (::tcgetattr(m_slave, &raw) == 0) {
            ::cfmakeraw(&raw);
            ::tcsetattr(m_slave, TCSANOW, &raw);
        }
    }
    m_stop = false;
    m_thread = std::thread([this] { Run(); });
    return true;
}

void SimPty::Stop()
{
    // The thread uses m_master, so it is joined before the descriptors are closed. They become -1,
    // which makes a second Stop() harmless.
    if (m_thread.joinable()) {
        m_stop = true;
        m_thread.join();
    }
    for (int* fd : {&m_slave, &m_master}) {
        if (*fd >= 0)
            ::close(*fd);
        *fd = -1;
    }
}

std::vector<SimPty::Frame> SimPty::Frames() const
{
    std::lock_guard lock(m_mutex);
    return m_frames;
}

int SimPty::FramesMatching(const SimFault::Match& match) const
{
    // The match runs under the lock, so it must not call back into this object.
    std::lock_guard lock(m_mutex);
    int n = 0;
    for (const Frame& f : m_frames)
        n += match(f.request) ? 1 : 0;
    return n;
}

void SimPty::Run()
{
    BYTE buffer[4096];
    while (!m_stop) {
        pollfd fd{m_master, POLLIN, 0};
        // The 20 ms limit bounds how long Stop() waits on an idle line.
        if (::poll(&fd, 1, 20) <= 0 || !(fd.revents & POLLIN))
            continue;
        const ssize_t n = ::read(m_master, buffer, sizeof buffer);
        if (n <= 0)
            continue;
        std::vector<Bytes> replies;
        {
            std::lock_guard lock(m_mutex);
            // One read may complete no request or several: a log growing from 5 to 7 adds two
            // frames.
            const std::size_t logged = m_sim.Log().size();
            m_sim.Feed(std::span<const BYTE>(buffer, std::size_t(n)));
            for (std::size_t k = logged; k < m_sim.Log().size(); ++k)
                m_frames.push_back({m_sim.Log()[k], Clock::now()});
            while (m_sim.HasReply())
                replies.push_back(m_sim.TakeReply());
        }
        // Written without the lock, so a slow reader does not hold up Frames().
        for (const Bytes& reply : replies) {
            for (std::size_t done = 0; done < reply.size();) {
                const ssize_t w = ::write(m_master, reply.data() + done, reply.size() - done);
                if (w < 0 && errno != EINTR && errno != EAGAIN)
                    break;
                // A partial write goes on where it stopped; an interrupted one counts as 0 bytes.
                done += std::size_t(std::max<ssize_t>(w, 0));
            }
        }
    }
}

} // namespace qxsim
