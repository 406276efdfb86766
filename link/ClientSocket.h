#pragma once
// The event-driven socket client the main view holds beside the TCP link it
// actually uses (WifiClient). It never has a socket of its own: nothing opens
// one, so its receive handler only runs when something hands it a count.
// Kept so that the view has what it expects: the firmware writers log each
// report through it (which does nothing), the network close closes it (which
// has nothing to close).
//
// Threads: whoever calls it; OnReceive feeds the command object, so its caller
// holds g_csSendQueue as every feed's caller does.
#include "platform/WinTypes.h"

#include <chrono>

class PendingQueue;

class ClientSocket
{
public:
    explicit ClientSocket(PendingQueue* owner = nullptr) : m_pOwner(owner) {}
    ~ClientSocket() { Close(); }
    ClientSocket(const ClientSocket&) = delete;
    ClientSocket& operator=(const ClientSocket&) = delete;

    void SetOwner(PendingQueue* owner) { m_pOwner = owner; }

    // A receive of count bytes into g_byNetRecvBuf: the time-out is disarmed
    // and, while replies are fed (g_bSocketFeedReplies) and an owner is
    // known, a positive count goes to the owner's assembler;
    // g_bSocketReplyDone is set when that completes a reply. A count of 0 or
    // less feeds nothing.
    void OnReceive(int count);
    // Receives up to 400 bytes into g_byNetRecvBuf: there is no socket, so 0.
    int ReceiveToBuffer() { return 0; }
    // Remembers the time and arms the time-out; returns the timer id.
    int ArmTimeout();
    void DisarmTimeout() { m_bTimeoutArmed = false; }
    bool IsTimeoutArmed() const { return m_bTimeoutArmed; }
    // Time since the time-out was armed (zero while it is not).
    std::chrono::steady_clock::duration SinceArmed() const;
    // Nothing is logged and nothing is open.
    void LogData(const BYTE*, int) {}
    void Close() {}

private:
    static constexpr int kTimerId = 1;

    PendingQueue* m_pOwner;
    bool m_bTimeoutArmed = false;
    std::chrono::steady_clock::time_point m_start{};
};
