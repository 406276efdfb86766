#include "link/WifiClient.h"

#include "link/DeviceEndpoint.h"
#include "link/PendingQueue.h"
#include "link/LinkRuntime.h"
#include "link/WifiWatch.h"
#include "model/SharedGlobals.h"
#include "model/wire/LinkGlobals.h"
#include "platform/NetGuard.h"
#include "platform/Sync.h"
#include "platform/Wnd.h"
#include "platform/hw/NetAdapters.h"
#include "platform/hw/PingProbe.h"

#include <QLoggingCategory>
#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>

Q_LOGGING_CATEGORY(lcNet, "quorix.link.net", QtInfoMsg)

namespace {

constexpr int kShortReceive = 16;

// The four octets of a dotted IPv4 text, in address order.
bool Octets(const QString& text, BYTE (&octets)[4])
{
    if (!qx::IsDottedIPv4(text))
        return false;
    in_addr address{};
    if (::inet_pton(AF_INET, text.toLatin1().constData(), &address) != 1)
        return false;
    std::memcpy(octets, &address.s_addr, 4); // network order: the first octet first
    return true;
}

} // namespace

WifiClient::WifiClient(qx::NetAdapterSource& adapters, qx::PingProbe& probe, const LinkTimings& timings)
    : m_adapters(adapters),
      m_probe(probe),
      m_timings(timings),
      m_nSendTimeout(timings.netSendTimeout),
      m_nRecvTimeout(timings.netRecvTimeout),
      m_pWatchThread(std::make_unique<WifiWatch>(this, timings.watchStopStep))
{
}

WifiClient::~WifiClient()
{
    StopWatch(FALSE);
    m_pWatchThread.reset();
    m_socket.Close();
}

// ---------------------------------------------------------------------------
// TCP client

bool WifiClient::IoThreadStopping()
{
    return g_hLinkEvents[kEventExit].IsSet();
}

BOOL WifiClient::Connect()
{
    // Never two connections: the old one goes first, whatever comes next.
    m_socket.Close();
    const DeviceEndpoint module = GetDeviceEndpoint();
    // The module must answer a ping once more; the answer it gave the watch's
    // tick a moment ago, which led to this connect, stands for it.
    if (!m_bReachable || (!TakeWatchAnswer(module.ip) && !Ping(module.ip, IoThreadStopping)))
        return FALSE;
    qx::TcpSocket::Options options;
    options.connectLimitMs = m_timings.netConnectLimit;
    options.sendTimeoutMs = m_nSendTimeout;
    options.recvTimeoutMs = m_nRecvTimeout;
    options.sliceMs = m_timings.readSlice;
    return m_socket.Connect(module.ip, module.port, options, IoThreadStopping) ? TRUE : FALSE;
}

int WifiClient::Close()
{
    m_socket.Close();
    return 1;
}

BOOL WifiClient::Send(const BYTE* data, int length, int)
{
    return m_socket.Send(data, length) ? TRUE : FALSE;
}

int WifiClient::ReceiveUpTo(int capacity, int* pLength)
{
    const qx::TcpSocket::Received received = m_socket.Receive(g_byNetRecvBuf, capacity, IoThreadStopping);
    *pLength = received.count;
    if (received.count > 0)
        return received.count;
    if (received.count == 0)
        return kNetClosed; // told apart from a failure: no reply can come on this connection
    switch (received.error) {
    case EAGAIN:
        return kNetTimeout;
    case ECONNRESET:
        return kNetReset;
    case EPIPE:
    case ECONNABORTED:
        return kNetAborted;
    default:
        return 0;
    }
}

int WifiClient::Receive(int* pLength)
{
    return ReceiveUpTo(kReplyBufferSize, pLength);
}

int WifiClient::ReceiveShort(int* pLength)
{
    return ReceiveUpTo(kShortReceive, pLength);
}

BOOL WifiClient::SetRecvTimeout(int milliseconds)
{
    // Kept for the connections to come as well, also when this one is gone:
    // a caller that sets a time-out for a while and puts the old one back
    // leaves it in force whatever happened to the connection meanwhile.
    m_nRecvTimeout = milliseconds;
    if (!m_socket.SetRecvTimeout(milliseconds)) {
        m_socket.Close();
        return FALSE;
    }
    return TRUE;
}

// ---------------------------------------------------------------------------
// Subnet and ping

BOOL WifiClient::IsSameSubnet(const QString& adapterIp, const QString& adapterMask, const QString& moduleIp)
{
    BYTE ip[4], mask[4], module[4];
    if (!Octets(adapterIp, ip) || !Octets(adapterMask, mask) || !Octets(moduleIp, module))
        return FALSE;
    bool compared = false;
    for (int i = 0; i < 4; ++i) {
        if (mask[i] != 255)
            continue; // partial mask octets take no part
        compared = true;
        if (ip[i] != module[i])
            return FALSE;
    }
    return compared ? TRUE : FALSE;
}

bool WifiClient::IsModuleSubnet(const QString& moduleIp)
{
    const std::vector<qx::NetAdapter> adapters = m_adapters.Adapters();
    return std::any_of(adapters.begin(), adapters.end(),
                       [&](const qx::NetAdapter& a) { return IsSameSubnet(a.ip, a.mask, moduleIp); });
}

BOOL WifiClient::IsDeviceSubnet()
{
    return IsModuleSubnet(GetDeviceEndpoint().ip) ? TRUE : FALSE;
}

BOOL WifiClient::Ping(const QString& address, const std::function<bool()>& stop)
{
    if (address.isEmpty()) {
        qCInfo(lcNet) << "Target Is NULL";
        return FALSE;
    }
    if (!qx::IsDottedIPv4(address)) {
        qCInfo(lcNet).noquote() << "Target Is Not An IPv4 Address:" << address;
        return FALSE;
    }
    return m_probe.Probe(address, m_timings.pingLimit, stop) ? TRUE : FALSE;
}

bool WifiClient::TakeWatchAnswer(const QString& address)
{
    std::lock_guard lock(m_answerMutex);
    const bool fresh = !m_answeredIp.isEmpty() && m_answeredIp == address
                       && std::chrono::steady_clock::now() - m_answeredAt < std::chrono::milliseconds(m_timings.pingFresh);
    m_answeredIp.clear();
    return fresh;
}

BOOL WifiClient::PingDevice()
{
    return Ping(GetDeviceEndpoint().ip, IoThreadStopping);
}

// ---------------------------------------------------------------------------
// The watch

void WifiClient::StartWatch()
{
    m_pWatchThread->SetOwner(this);
    m_pWatchThread->StartTimer(m_timings.watchPeriod);
}

void WifiClient::StopWatch(BOOL keepThread)
{
    m_pWatchThread->StopTimer();
    if (!keepThread) {
        m_pWatchThread->Quit();
        m_pWatchThread->Join();
    }
}

bool WifiClient::PauseWhileRunning(int ms, const std::atomic<int>& running) const
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (running.load()) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return true;
        qx::Sleep(int(std::min<long long>(left.count(), m_timings.watchStopStep)));
    }
    return false;
}

int WifiClient::WatchLink(const std::atomic<int>& running)
{
    // The tick stores its result only over the value it read here: a clear
    // by the user-interface thread meanwhile (a module reset) must stand.
    int before = m_bReachable.load();
    const QString module = GetDeviceEndpoint().ip;
    if (!IsModuleSubnet(module)) {
        if (!running)
            return 0;
        m_bReachable.compare_exchange_strong(before, 0);
        PauseWhileRunning(m_timings.watchTickEnd, running);
        return 0;
    }
    if (!running)
        return 0;
    if (before == 0) {
        const BOOL answered = Ping(module, [&running] { return running.load() == 0; });
        // A tick stopped during its ping changes nothing and says nothing.
        if (!running)
            return 0;
        if (answered) {
            if (g_bUpdateFinished && !PauseWhileRunning(m_timings.afterUpdateWait, running))
                return 0;
            g_bUpdateFinished = 0;
            {
                std::lock_guard lock(m_answerMutex);
                m_answeredIp = module;
                m_answeredAt = std::chrono::steady_clock::now();
            }
            // Set before the notice: the connect it leads to requires it.
            if (m_bReachable.compare_exchange_strong(before, 1))
                qx::PostMessage(NotifyWindow(), WM_NET_REACHABLE, 0, 0);
        }
    }
    if (!running)
        return 0;
    PauseWhileRunning(m_timings.watchTickEnd, running);
    return m_bReachable.load();
}
