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
};
