#pragma once
// The WiFi module's TCP client, its subnet test and reachability test, and
// the ping watch that looks for the module on the local network.
//
// The module is a TCP server on its own wireless network. The watch thread
// (WifiWatch, started idle by the constructor) runs one tick per
// period while its timer runs: when one of the PC's adapters is on the
// module's subnet and the module answers a ping, the client holds it for
// reachable (m_bReachable) and posts WM_NET_REACHABLE to NotifyWindow();
// the link's lifecycle then connects (LinkLifecycle::ConnectNetwork).
// Adapters and ping are injected
// (qx::NetAdapterSource, qx::PingProbe); the socket is qx::TcpSocket.
//
// Threads: see NetSide. The watch tick runs on the watch thread, which also
// pings; the I/O thread pings and connects when it reconnects inside an
// exchange, the user-interface thread when it opens the link. The module's
// address is read once per use (GetDeviceEndpoint). Waits on the I/O thread
// give up when its exit event is set, waits in a tick when the watch stops.
#include "link/LinkTimings.h"
#include "link/NetSide.h"
#include "platform/hw/TcpSocket.h"

#include <QString>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>

class WifiWatch;
namespace qx {
class NetAdapterSource;
class PingProbe;
} // namespace qx

class WifiClient : public NetSide
{
public:
    // The adapters and the probe must outlive the client.
    WifiClient(qx::NetAdapterSource& adapters, qx::PingProbe& probe, const LinkTimings& timings = {});
    // Ends the watch (stopped, ended and joined) and closes the connection.
    ~WifiClient() override;
    WifiClient(const WifiClient&) = delete;
    WifiClient& operator=(const WifiClient&) = delete;

    // ---- NetSide ----
    BOOL Connect() override;
    int Close() override;
    BOOL Send(const BYTE* data, int length, int flags) override;
    int Receive(int* pLength) override;
    int ReceiveShort(int* pLength) override;
    BOOL SetRecvTimeout(int milliseconds) override;
    BOOL IsDeviceSubnet() override;
    void StartWatch() override;
    void StopWatch(BOOL keepThread) override;
    bool IsReachable() override { return m_bReachable.load() != 0; }
    void ClearReachable() override { m_bReachable = 0; }
    void CloseOldClient() override {}

    // One ping of the module (GetDeviceEndpoint's address); FALSE for
    // anything but a dotted IPv4 address, with one log line ("Target Is
    // NULL" when empty).
    BOOL PingDevice();
    // One watch tick, while *running stays set; m_bReachable or 0.
    int WatchLink(const std::atomic<int>& running);

    // Whether moduleIp is on the adapter's subnet: every octet whose mask
    // octet is 255 matches, and there is at least one such octet. 0 for
    // anything but three dotted IPv4 texts.
    static BOOL IsSameSubnet(const QString& adapterIp, const QString& adapterMask, const QString& moduleIp);

    WifiWatch& WatchThread() { return *m_pWatchThread; }
    bool IsOpen() const { return m_socket.IsOpen(); }

    // The module held for reachable, as a tick that found it leaves it (a
    // test or a benchmark stands in for the watch with it).
    void SetReachable(bool reachable) { m_bReachable = reachable ? 1 : 0; }
    // The receive time-out the connections get (SetRecvTimeout keeps it).
    int RecvTimeout() const { return m_nRecvTimeout; }

private:
    BOOL Ping(const QString& address, const std::function<bool()>& stop);
    // Whether the watch's tick found this address answering within the last
    // pingFresh; the answer is used up by the asking.
    bool TakeWatchAnswer(const QString& address);
    bool IsModuleSubnet(const QString& moduleIp);
    int ReceiveUpTo(int capacity, int* pLength);
    // Sleeps ms in steps while *running stays set; false when it fell.
    bool PauseWhileRunning(int ms, const std::atomic<int>& running) const;
    // The link's I/O thread is to end: its waits give up.
    static bool IoThreadStopping();

    qx::NetAdapterSource& m_adapters;
    qx::PingProbe& m_probe;
    const LinkTimings m_timings;
    std::atomic<int> m_bReachable{0};
    int m_nSendTimeout;
    int m_nRecvTimeout;
    qx::TcpSocket m_socket;
    std::unique_ptr<WifiWatch> m_pWatchThread;
    // The answer of the tick that last found the module: where and when.
    std::mutex m_answerMutex;
    QString m_answeredIp; // empty: none, or used up
    std::chrono::steady_clock::time_point m_answeredAt;
};
