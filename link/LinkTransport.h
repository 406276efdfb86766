#pragma once
// The link's transport: the open USB device (the handle) and the use of the
// TCP client, the normal exchange over either (write the head packet, read
// its reply), the packet in flight with its reply assembly, the count of
// connections opened and closed, and whether a link is up. It knows nothing
// of screens, of the link's lifecycle or of the firmware update: the I/O
// thread (LinkThread) runs its exchanges, the lifecycle opens and closes
// through it, the sender reads whether a link is up.
//
// Threads. The exchanges (UsbExchange, UsbWriteReport, UsbReadReport,
// NetExchange, NetWritePacket, NetReadReply) run on the I/O thread, and so do
// OpenUsbDevice and ReopenUsb when an exchange finds the device closed or an
// update restarts it. The rest runs on the user-interface thread, except
// Device, IsUsbOpen, IsLinkUp, NoteConnectionChange and the counts, which any
// thread may call. An exchange holds g_csSendQueue only while it touches the
// queue and the model: it takes the head (or has the change scheduler queue
// the next change) and copies the packet out, works the wire without the lock
// (write, read, reassembly, reconnects and every wait), and takes the lock
// again to dispatch a complete reply. A reply to a packet whose queue was
// cleared meanwhile (PendingQueue::Generation) does nothing. What the I/O
// thread has to say it posts to the view. The open device is one shared
// object under its own mutex; an exchange holds its own reference, so a close
// on the user-interface thread never pulls it from under a read.
#include "link/LinkTimings.h"
#include "link/ReplyAssembler.h"
#include "model/wire/SendData.h"
#include "platform/WinTypes.h"

#include <QString>
#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

class UsbDiscovery;
class DeviceData;
class NetSide;
class PendingQueue;
namespace qx {
class HidBackend;
class HidDevice;
class Wnd;
} // namespace qx

class LinkTransport
{
public:
    // view: where the exchanges post WM_LINK_LOST. Everything given outlives
    // the transport.
    LinkTransport(DeviceData& data, PendingQueue& pending, qx::Wnd* view, qx::HidBackend& hid, NetSide& net,
                  UsbDiscovery& discovery, const LinkTimings& timings);
    LinkTransport(const LinkTransport&) = delete;
    LinkTransport& operator=(const LinkTransport&) = delete;

    // ---- Whether a link is up (any thread) ----
    // A link is open and its exchanges run (the lifecycle sets it).
    bool IsLinkUp() const { return m_bLinkUp.load() != 0; }
    // A link that comes up starts with every fresh round of tries unused.
    void SetLinkUp(int up)
    {
        if (up)
            m_nFreshRounds = 0;
        m_bLinkUp = up;
    }

    // Counts a connection opened, closed or replaced (any thread): bytes of a
    // reply never outlive the connection they came on, since the exchange
    // empties its assembler when the next packet goes out on another one.
    void NoteConnectionChange() { ++m_nConnection; }
    // NetExchange calls so far.
    long NetExchangeCount() const { return m_nNetExchanges.load(); }

    // ---- The USB device ----
    // The open device, or none (any thread).
    std::shared_ptr<qx::HidDevice> Device() const;
    bool IsUsbOpen() const;
    // Opens HidPath () and marks it ours; g_bUsbRunning set. 1 opened.
    int OpenUsbDevice();
    // OpenUsbDevice on this path when no running copy has marked it.
    int OpenUsbPath(const QString& path);
    // The remembered path when it is free, else the first free path of a
    // fresh enumeration, opened; the link type is then USB. 1 opened.
    int ConnectUsb();
    // An open device closed and its mark forgotten, then ConnectUsb (the
    // device may come back under another path).
    int ReopenUsb();
    // The device closed, the report buffers emptied.
    void CloseDevice();
    // Reads one report's data into g_byHidInReport within timeoutMs, in
    // slices; 1 a report, 0 a time-out, -1 an error, kReadAbandoned when the
    // thread is to end or the transport stopped (the normal and the firmware
    // exchange). A report already waiting is taken however late the call
    // comes (timeoutMs 0 included).
    int ReadReport(qx::HidDevice& device, int timeoutMs);

    // ---- The normal exchange (I/O thread) ----
    int UsbExchange();
    int UsbWriteReport();
    int UsbReadReport();
    // Over TCP: write the head packet, then read until its reply is handled.
    BOOL NetExchange();
    BOOL NetWritePacket();
    BOOL NetReadReply();

private:
    // The packet of the normal exchange, copied out of the queue under
    // g_csSendQueue so that the wire is worked without the lock; the queue
    // keeps the packet itself, which the exchange touches again only under
    // the lock and while the queue's generation lasts.
    struct InFlight {
        unsigned generation = 0;
        unsigned connection = 0; // m_nConnection when it went out
        bool longWait = false;
        std::vector<std::array<BYTE, kHidReportSize>> reports; // USB: the reports still to write
        std::vector<BYTE> frame;                               // TCP: the whole frame
    };
    // What reply bytes did to the packet in flight.
    enum class Reply { kPending, kHandled, kResend, kStale };

    void SetDevice(std::shared_ptr<qx::HidDevice> device);
    // Posts WM_LINK_LOST once per loss: only when it clears g_bUsbRunning.
    void LoseUsbLink();
    // Holding g_csSendQueue: the head goes in flight now (the reply
    // assembler starts afresh after a clear of the queue, and on a connection
    // other than the last packet's).
    void BeginFlight(const SendData& head);
    // Whether the queue still holds the packet in flight (no clear since).
    bool FlightCurrent() const;
    // Assembles reply bytes without the lock; a complete frame is dispatched
    // under g_csSendQueue, or dropped when the queue was cleared since the
    // packet went out (kStale). Either ends the wait for the reply, so a
    // late reply is never taken for the next packet's.
    Reply FeedReply(const BYTE* bytes, int count);
    // Why a TCP exchange reconnects: the connection was gone (the module
    // closed or reset it, a send failed, the last connect was refused), or
    // the module only fell silent on it.
    enum class Cause { kGone, kSilent };
    // Inside a TCP exchange: close, pause, connect again. A connect that
    // succeeds after the connection was gone is a module that restarted and
    // accepts again: the packet in flight gets its sends afresh
    // (GiveFreshTries).
    void Reconnect(Cause cause);
    // The packet in flight starts its sends over, unless it has been given
    // kFreshRounds rounds since the last reply came (a module that accepts
    // and hangs up each time is still lost).
    void GiveFreshTries();
    // A TCP exchange whose reply will not come (its overall limit passed, or
    // the module closed or reset the connection): on the module's subnet
    // reconnect, off it the link is lost (WM_LINK_LOST (0, 2)); nothing
    // once the link is down. FALSE.
    BOOL GiveUpNetExchange(Cause cause);

    DeviceData& m_data;
    PendingQueue& m_pending;
    qx::Wnd* m_pView;
    qx::HidBackend& m_hid;
    NetSide& m_net;
    UsbDiscovery& m_discovery;
    const LinkTimings& m_timings;

    std::atomic<int> m_bLinkUp{0};
    std::atomic<unsigned> m_nConnection{0};
    std::atomic<long> m_nNetExchanges{0};
    // Fresh rounds of sends given since the last reply (the I/O thread, and
    // the lifecycle's SetLinkUp before the thread starts).
    std::atomic<int> m_nFreshRounds{0};

    mutable std::mutex m_deviceMutex;
    std::shared_ptr<qx::HidDevice> m_pDevice; // the open device, or none

    InFlight m_flight;       // I/O thread only
    ReplyAssembler m_reply; // the normal exchange's, filled without the lock
};
