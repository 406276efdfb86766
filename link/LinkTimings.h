#pragma once
// Every time-out and sleep of the link, in milliseconds. The defaults are
// the device link's own; tests scale them down.

// The reply budget of each firmware update command code (0x36 .. 0x3B).
struct FirmwareBudgets
{
    int apply;   // 0x36
    int start;   // 0x37
    int data;    // 0x38
    int end;     // 0x39
    int erase;   // 0x3A: the device erases its DSP flash first
    int dspData; // 0x3B

    // The budget of a code; the longest one for a code outside 0x36 .. 0x3B.
    int For(int code) const
    {
        switch (code) {
        case 0x36: return apply;
        case 0x37: return start;
        case 0x38: return data;
        case 0x39: return end;
        case 0x3A: return erase;
        case 0x3B: return dspData;
        default: return erase;
        }
    }
};

struct LinkTimings
{
    int passSleep = 5;             // after each normal exchange pass (and a held pass)
    int waitAny = 5000;            // the I/O thread's wait for its events
    int netNotConnected = 50;      // a normal pass with the TCP link not connected
    int perReport = 2000;          // the wait for one USB input report
    int overall = 3000;            // one USB exchange from the write on
    int longWaitPerReport = 50000; // the same for a long-wait packet
    int longWaitOverall = 50000;
    int lostSleep = 10;            // before reporting an exchange that took too long
    int disconnectSleep = 500;     // between stopping the thread and closing on disconnect
    int firmwareNotRunning = 50;   // a firmware pass with the transport not running
    int readSlice = 100;           // the longest single wait of a report read
    int arrivalPoll = 1000;        // device polling where there is no udev

    // ---- WiFi: the watch ----
    int watchPeriod = 500;         // the watch timer
    int watchTickEnd = 1000;       // the pause that ends a tick
    int watchStopStep = 50;        // the steps in which a stop waits for a tick
    int afterUpdateWait = 5000;    // before reporting the module after a firmware update
    int pingLimit = 3000;          // one ping
    int pingFresh = 1000;          // the watch's answer this recent stands for the connect's ping
    // ---- WiFi: the TCP client and its exchange ----
    int netSendTimeout = 1000;     // the socket's send time-out
    int netRecvTimeout = 1000;     // the socket's receive time-out
    int netConnectLimit = 3000;    // one connect
    int netReconnectSleep = 2000;  // between closing and connecting again
    int netOverall = 4000;         // one exchange without a complete reply
    int longCommandWait = 30000;   // after sending the module reset ...
    int longCommandTail = 4000;    // ... and after clearing g_bLongCommand

    // ---- Firmware update ----
    int fwUsbHandshake = 1000;     // the USB handshake flood
    int fwUsbHandshakeGap = 5;     // between two of its reports
    int fwNetHandshake = 4000;     // the TCP handshake flood (TCP flow control paces it)
    int fwNetHandshakeGap = 0;
    int fwApplyPause = 5000;       // after the apply frame: the device restarts
    FirmwareBudgets fwUsbBudget{3000, 8000, 2000, 2000, 40000, 10000};
    FirmwareBudgets fwNetBudget{10000, 8000, 2000, 2000, 50000, 10000};
    int fwNetReconnectPause = 2000; // before connecting again inside the TCP exchange
    int fwNetSendRetryPause = 1000; // after a failed send
    int fwNoPacket = 50;           // a pass with nothing to send
    int fwNotReachable = 100;      // a TCP pass while the module is not reachable
    int fwTimeoutSleep = 10;       // before reporting a reply that took too long
    int updatePoll = 500;          // the update link opener's interval
    int updateQuietTries = 20;     // its quiet attempts before the last, loud one
    // ---- Serial transport ----
    int serialWaitFirmware = 5000; // a reply in firmware mode
    int serialWaitEnd = 2000;      // a reply to a packet that ends a transfer
    int serialWaitNormal = 500;    // any other reply
    int serialApplyPause = 4000;   // after writing an apply frame
    int serialWriteGap = 10;       // after writing any other frame
};
