#pragma once
// The WiFi side of the link as the link's parts use it: the TCP client, the
// subnet test and the ping watch. The lifecycle connects
// (LinkLifecycle::ConnectNetwork), the transport runs the exchange and
// reconnects within it (LinkTransport::NetExchange), the firmware update
// opens its own link (FirmwareUpdate); this is the transport beneath them.
//
// Threads: Connect, Send, Receive, ReceiveShort and Close run on the thread
// that owns the connection: the user-interface thread until the link's I/O
// thread starts, that thread afterwards, the user-interface thread again
// once it has ended. The watch calls run on the user-interface thread;
// IsDeviceSubnet and IsReachable from any thread. NullNetSide never pings
// or connects.
#include "platform/WinTypes.h"

// Receive's results besides a byte count.
constexpr int kNetWouldBlock = 10035;
constexpr int kNetAborted = 10053; // the connection was aborted (a broken pipe)
constexpr int kNetReset = 10054;   // the peer reset the connection
constexpr int kNetTimeout = 10060; // nothing came within the receive time-out
constexpr int kNetClosed = 10101;  // the peer closed the connection in order

class NetSide
{
public:
    virtual ~NetSide() = default;

    // ---- TCP client ----
    // Opens the connection to the module (GetDeviceEndpoint's pair), once
    // the watch holds it for reachable and it answers one more ping; any
    // earlier connection is closed first. FALSE when that fails.
    virtual BOOL Connect() = 0;
    // Closes the connection. Returns 1.
    virtual int Close() = 0;
    // Sends the whole frame; FALSE when that fails. flags is not used.
    virtual BOOL Send(const BYTE* data, int length, int flags) = 0;
    // One receive of up to 400 bytes into g_byNetRecvBuf: the count (also in
    // *pLength), kNetClosed when the peer closed (*pLength 0), or
    // kNetTimeout, kNetReset, kNetAborted; other failures give 0 with
    // *pLength -1.
    virtual int Receive(int* pLength) = 0;
    // The same with at most 16 bytes.
    virtual int ReceiveShort(int* pLength) = 0;
    // The receive time-out; when it cannot be set the connection is closed
    // and the result is FALSE.
    virtual BOOL SetRecvTimeout(int milliseconds) = 0;

    // ---- The module on the local network ----
    // Whether one of the PC's adapters is on the module's subnet.
    virtual BOOL IsDeviceSubnet() = 0;
    // (Re)starts the watch timer.
    virtual void StartWatch() = 0;
    // Stops the watch timer and waits for a tick in progress; with
    // keepThread FALSE the watch thread also ends.
    virtual void StopWatch(BOOL keepThread) = 0;
    // The watch holds the module for reachable (m_bReachable), and its reset.
    virtual bool IsReachable() = 0;
    virtual void ClearReachable() = 0;
    // Closes the old socket client (none is ever opened yet).
    virtual void CloseOldClient() = 0;
};

class NullNetSide : public NetSide
{
public:
    BOOL Connect() override { return FALSE; }
    int Close() override { return 1; }
    BOOL Send(const BYTE*, int, int) override { return FALSE; }
    int Receive(int* pLength) override
    {
        *pLength = -1;
        return 0;
    }
    int ReceiveShort(int* pLength) override { return Receive(pLength); }
    BOOL SetRecvTimeout(int) override { return FALSE; }
    BOOL IsDeviceSubnet() override { return FALSE; }
    void StartWatch() override {}
    void StopWatch(BOOL) override {}
    bool IsReachable() override { return false; }
    void ClearReachable() override {}
    void CloseOldClient() override {}
};
