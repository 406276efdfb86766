#pragma once
// Every time-out and sleep of the link, in milliseconds. The defaults are
// the device link's own; tests scale them down.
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
    // ---- WiFi: the TCP client and its exchange ----
    int netSendTimeout = 1000;     // the socket's send time-out
    int netRecvTimeout = 1000;     // the socket's receive time-out
    int netConnectLimit = 3000;    // one connect
    int netReconnectSleep = 2000;  // between closing and connecting again
    int netOverall = 4000;         // one exchange without a complete reply
    int longCommandWait = 30000;   // after sending the module reset ...
    int longCommandTail = 4000;    // ... and after clearing g_bLongCommand
};
