#include "link/SerialPort.h"

#include "link/PendingQueue.h"
#include "model/SharedGlobals.h"
#include "model/wire/LinkGlobals.h"
#include "model/wire/SendData.h"
#include "link/LinkRuntime.h"
#include "platform/Wnd.h"
#include "platform/hw/SerialBackend.h"

#include <QLoggingCategory>
#include <QThread>
#include <chrono>
#include <future>

Q_LOGGING_CATEGORY(lcSerialPort, "quorix.link.serial", QtInfoMsg)

namespace {

constexpr int kWrittenMark = 0;      // status byte: the packet in flight has been written
constexpr int kBadMark = 5;          // status byte: a reply failed its check
constexpr int kRewriteAt = 2;        // time-outs after which the packet is written again
constexpr int kLostAt = 3;           // time-outs with no reply at all after which the link is lost
constexpr int kBadReplyRewrites = 4; // rewrites of a packet answered badly
constexpr int kIdlePoll = 10;        // ms: nothing in flight
constexpr int kWriteTimeout = 1000;  // ms: the whole frame written
constexpr int kReadChunk = 64;

bool EndsTransfer(const SendData& packet)
{
    return packet.GetLastPacket() || packet.GetLastWrite();
}

} // namespace

// ---------------------------------------------------------------------------
// Enumeration

std::optional<ComPortInfo> MakeComPortInfo(const QString& path, const QString& portName, const QString& friendlyText,
                                           const QString& description, bool usbHint)
{
    const qsizetype open = friendlyText.indexOf(u'(');
    const qsizetype close = open < 0 ? -1 : friendlyText.indexOf(u')', open + 1);
    if (close < 0)
        return std::nullopt;
    ComPortInfo info;
    info.m_strFriendly = friendlyText.mid(open + 1, close - open - 1);
    if (info.m_strFriendly.isEmpty())
        return std::nullopt;
    info.m_strPath = path;
    info.m_strPort = portName;
    info.m_bUsb = friendlyText.contains(QStringLiteral("USB")) || usbHint ? TRUE : FALSE;
    info.m_strDesc = description;
    if (info.m_strDesc.isEmpty()) {
        info.m_strDesc = info.m_strFriendly;
        const qsizetype cut = info.m_strDesc.indexOf(QStringLiteral(" ("));
        if (info.m_strDesc.endsWith(u')') && cut > 0)
            info.m_strDesc.truncate(cut);
    }
    return info;
}

qx::SerialBackend& SystemSerialBackend()
{
    static qx::QtSerialBackend backend;
    return backend;
}

void EnumComPorts(std::vector<ComPortInfo>& ports, BOOL probe, qx::SerialBackend* source)
{
    ports.clear();
    qx::SerialBackend& backend = source ? *source : SystemSerialBackend();
    for (const qx::SerialPortEntry& entry : backend.Ports()) {
        std::optional<ComPortInfo> info =
            MakeComPortInfo(entry.path, entry.portName, entry.friendly, entry.description, entry.usb);
        if (!info)
            continue;
        if (probe && !backend.Probe(info->m_strPath))
            continue;
        ports.push_back(std::move(*info));
    }
}

// ---------------------------------------------------------------------------
// The port

// What the port's thread reports back of its open.
struct SerialPort::Opened {
    QString path;
    qx::SerialSettings settings;
    std::promise<std::pair<bool, std::vector<std::pair<QString, QString>>>> result;
};

SerialPort::SerialPort(const LinkTimings& timings) : m_timings(timings)
{
}

SerialPort::~SerialPort()
{
    ClosePort();
}

qx::SerialBackend& SerialPort::Backend() const
{
    return m_pBackend ? *m_pBackend : SystemSerialBackend();
}

BOOL SerialPort::InitPort(qx::Wnd* owner, const QString& port, UINT baud, char parity, UINT dataBits,
                           UINT stopBits, DWORD eventMask, UINT writeBufferSize)
{
    ClosePort();
    m_setupFailures.clear();
    m_pOwner = owner;
    m_strPort = port;
    m_dwEventMask = eventMask;
    m_nWriteBufferSize = writeBufferSize;
    m_bStopRequest = 0;
    m_bNotified = false;
    m_nWrites = 0;
    m_shutdown.Reset();
    m_monitor.Reset();

    // A port belongs to the thread that opens it: the port's own thread.
    auto opened = std::make_shared<Opened>();
    opened->path = port;
    opened->settings = {int(baud), parity, int(dataBits), int(stopBits)};
    auto result = opened->result.get_future();
    m_bThreadAlive = true;
    m_pThread = QThread::create([this, opened] { CommThread(opened); });
    m_pThread->start();
    const auto [ok, failures] = result.get();
    if (!ok) {
        ClosePort();
        return FALSE;
    }
    m_setupFailures = failures;
    return TRUE;
}

void SerialPort::StartMonitoring()
{
    m_monitor.Set();
}

void SerialPort::ClosePort()
{
    if (!m_pThread)
        return;
    m_bStopRequest = 1;
    m_shutdown.Set();
    m_monitor.Set();
    m_pThread->wait();
    // Every way out of the thread ends with its store of false: reading it
    // here makes whatever the thread did (a look at the packet in flight)
    // come before what follows the close, such as freeing that packet.
    while (m_bThreadAlive.load(std::memory_order_acquire))
        QThread::yieldCurrentThread();
    delete m_pThread;
    m_pThread = nullptr;
}

void SerialPort::ClosePortNotify()
{
    m_bStopRequest = 1;
    m_shutdown.Set();
    if (!m_bNotified.exchange(true))
        qx::PostMessage(NotifyWindow(), WM_LINK_LOST, 0, 3);
}

bool SerialPort::Pause(int ms)
{
    return !m_shutdown.Wait(ms) && !m_bStopRequest;
}

void SerialPort::Rewrite()
{
    qx::ScopedLock lock(g_csSendQueue);
    g_bySendStatus[kWrittenMark] = 0;
    g_bySendStatus[kBadMark] = 0;
    if (SendData* packet = g_pCurSendData)
        packet->Rewind();
}

void SerialPort::CommThread(const std::shared_ptr<Opened>& opened)
{
    qx::SerialOpenResult port = Backend().Open(opened->path, opened->settings);
    const bool ok = port.connection != nullptr;
    if (!ok)
        qCInfo(lcSerialPort).noquote() << "port" << opened->path << "cannot be opened:" << port.error;
    opened->result.set_value({ok, port.setupFailures});
    if (!ok) {
        m_bThreadAlive = false;
        return;
    }
    qx::SerialConnection& connection = *port.connection;
    qx::WaitForAny({&m_monitor, &m_shutdown}, qx::kInfinite);

    BYTE buffer[kReadChunk];
    while (!m_bStopRequest) {
        SendData* packet = g_pCurSendData;
        if (!packet) {
            Pause(kIdlePoll); // nothing in flight: only a poll
            continue;
        }
        bool written;
        {
            qx::ScopedLock lock(g_csSendQueue);
            written = g_bySendStatus[kWrittenMark] != 0;
        }
        if (!written) {
            if (!WriteChar(connection, *packet)) {
                ClosePortNotify();
                break;
            }
            continue;
        }
        const int wait = g_bFirmwareMode ? m_timings.serialWaitFirmware
                         : EndsTransfer(*packet) ? m_timings.serialWaitEnd
                                                 : m_timings.serialWaitNormal;
        // The wait in slices, so that a stop never waits for a reply.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait);
        int n = 0;
        while (!m_bStopRequest) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                                  deadline - std::chrono::steady_clock::now()).count();
            if (left <= 0)
                break;
            n = connection.Read(buffer, int(sizeof buffer), int(std::min<long long>(left, m_timings.readSlice)));
            if (n != 0)
                break;
        }
        if (m_bStopRequest)
            break;
        if (n < 0) {
            ClosePortNotify();
            break;
        }
        if (n > 0) {
            if (ReceiveChar(buffer, n) != Reply::Bad)
                continue; // done, or more to come: the wait starts again
            if (packet->GetRetryCount() >= kBadReplyRewrites) {
                ClosePortNotify();
                break;
            }
            packet->SetRetryCount(packet->GetRetryCount() + 1);
            Rewrite();
            continue;
        }
        // No reply in time: read on, write once more, read on, then give up.
        const int retries = packet->GetRetryCount();
        if (retries >= kLostAt) {
            ClosePortNotify();
            break;
        }
        packet->SetRetryCount(retries + 1);
        if (retries + 1 == kRewriteAt)
            Rewrite();
    }
    m_bThreadAlive = false;
}

bool SerialPort::WriteChar(qx::SerialConnection& port, SendData& packet)
{
    std::vector<BYTE> frame;
    int code;
    {
        qx::ScopedLock lock(g_csSendQueue);
        const auto bytes = packet.Frame();
        frame.assign(bytes.begin(), bytes.end());
        code = packet.GetCommandCode();
    }
    port.Purge();
    if (!port.Write(frame.data(), int(frame.size()), kWriteTimeout))
        return false;
    ++m_nWrites;
    {
        qx::ScopedLock lock(g_csSendQueue);
        g_bySendStatus[kWrittenMark] = 1;
    }
    // After the apply frame the device restarts: give it its time.
    Pause(code == 0x36 ? m_timings.serialApplyPause : m_timings.serialWriteGap);
    return true;
}

SerialPort::Reply SerialPort::ReceiveChar(const BYTE* bytes, int count)
{
    qx::ScopedLock lock(g_csSendQueue);
    PendingQueue* command = g_pPendingQueue;
    if (!command)
        return Reply::Incomplete;
    for (int i = 0; i < count; ++i) {
        const int done = command->OnSerialByte(bytes[i]);
        // A complete reply ends the read; what follows it is dropped.
        if (done == 1)
            return Reply::Done;
        if (command->LastWasResend() || g_bySendStatus[kBadMark]) {
            g_bySendStatus[kBadMark] = 0;
            return Reply::Bad;
        }
    }
    return Reply::Incomplete;
}
