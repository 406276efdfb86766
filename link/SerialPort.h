#pragma once
// The serial transport and the serial-port enumeration.
//
// SerialPort carries the packet in flight (g_pCurSendData) over a serial
// port: one thread of its own opens the port, writes the packet whole, waits
// for the reply and hands every byte received to the reply assembler
// (PendingQueue::OnSerialByte, holding g_csSendQueue). A packet without its
// reply is read for a while and written once more; when it stays unanswered,
// or the port fails, WM_LINK_LOST (0, 3) goes to NotifyWindow(), once. No
// screen opens the transport: the view holds the port and never starts it.
//
// EnumComPorts lists the ports (the update dialog fills its hidden port list
// with it), through an injectable port source.
//
// Threads: InitPort, StartMonitoring, ClosePort and EnumComPorts run on the
// user-interface thread; the port's thread does the rest and only posts.
#include "link/LinkTimings.h"
#include "platform/Sync.h"
#include "platform/WinTypes.h"

#include <QString>
#include <atomic>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QThread;
class SendData;
namespace qx {
class SerialBackend;
class SerialConnection;
class Wnd;
} // namespace qx

// One enumerated port.
struct ComPortInfo {
    QString m_strPath;     // device path
    QString m_strPort;     // port name
    QString m_strFriendly; // display name
    BOOL m_bUsb = FALSE;
    QString m_strDesc;     // short description
    bool operator==(const ComPortInfo&) const = default;
};

// The record of one port: the display name is the text between the first
// "(" of the friendly text and the next ")" (no record when it is empty); USB
// when the friendly text says "USB" or the hint says so; an empty
// description takes the display name, cut before a " (" that stands after
// its first character when the name ends with ")".
std::optional<ComPortInfo> MakeComPortInfo(const QString& path, const QString& portName, const QString& friendlyText,
                                           const QString& description, bool usbHint);

// The ports of the source (none: the system's). With probe set, a port that
// cannot be opened now is left out.
void EnumComPorts(std::vector<ComPortInfo>& ports, BOOL probe, qx::SerialBackend* source = nullptr);

// The system's ports (Qt SerialPort), shared by every user in the process.
qx::SerialBackend& SystemSerialBackend();

class SerialPort
{
public:
    explicit SerialPort(const LinkTimings& timings = {});
    // Closes the port (ClosePort).
    virtual ~SerialPort();
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;

    // The port source (none: the system's ports). Set while the port is closed.
    void SetBackend(qx::SerialBackend* backend) { m_pBackend = backend; }
    qx::SerialBackend& Backend() const;
    // The waits (set while the port is closed).
    void SetTimings(const LinkTimings& timings) { m_timings = timings; }

    // Opens the port (any open one is closed first) with these settings and
    // RTS on, on the port's thread, which then waits for StartMonitoring.
    // 0 when it cannot be opened. Settings that fail on the open port do not
    // stop the set-up: they are kept for the caller to tell (SetupFailures).
    // The owner, the event mask and the buffer size are kept for the record.
    BOOL InitPort(qx::Wnd* owner, const QString& port, UINT baud, char parity, UINT dataBits, UINT stopBits,
                  DWORD eventMask, UINT writeBufferSize);
    // The thread begins carrying the packet in flight.
    void StartMonitoring();
    // Ends the thread (joined) and closes the port. Returns promptly: every
    // wait of the thread gives up when asked to stop.
    void ClosePort();
    // The link is lost: the thread stops at its next check and WM_LINK_LOST
    // (0, 3) is posted, once per open.
    void ClosePortNotify();

    // The settings that failed on the port of the last InitPort, in order:
    // the call and the system's error of each.
    using SetupFailure = std::pair<QString, QString>;
    const std::vector<SetupFailure>& SetupFailures() const { return m_setupFailures; }

    bool IsThreadAlive() const { return m_bThreadAlive.load(); }
    const QString& PortName() const { return m_strPort; }
    // Frames written since the port was opened.
    int WriteCount() const { return m_nWrites.load(); }

private:
    struct Opened;
    void CommThread(const std::shared_ptr<Opened>& opened);
    // Writes the packet whole and marks it written; false on a write error.
    bool WriteChar(qx::SerialConnection& port, SendData& packet);
    // Feeds received bytes to the assembler; how the reply stands.
    enum class Reply { Incomplete, Done, Bad };
    Reply ReceiveChar(const BYTE* bytes, int count);
    // Waits ms unless the thread is to stop; false when it is.
    bool Pause(int ms);
    // The packet goes out again.
    static void Rewrite();

    LinkTimings m_timings;
    qx::SerialBackend* m_pBackend = nullptr;
    QThread* m_pThread = nullptr;
    std::atomic<int> m_bStopRequest{0};
    std::atomic<bool> m_bThreadAlive{false};
    std::atomic<bool> m_bNotified{false};
    std::atomic<int> m_nWrites{0};
    qx::Event m_shutdown; // stop: every wait of the thread ends
    qx::Event m_monitor;  // StartMonitoring: the thread begins
    qx::Wnd* m_pOwner = nullptr;
    QString m_strPort;
    std::vector<SetupFailure> m_setupFailures;
    DWORD m_dwEventMask = 0;
    UINT m_nWriteBufferSize = 0;
};
