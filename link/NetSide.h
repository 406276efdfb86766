#pragma once
// The WiFi side of the link as the link controller uses it: the ping watch,
// the TCP client and the old socket client. NetExchange runs on the I/O
// thread (holding g_csSendQueue); everything else on the user-interface
// thread. NullNetSide never pings or connects.
class NetSide
{
public:
    virtual ~NetSide() = default;

    // (Re)starts the watch for the module on the local network.
    virtual void StartWatch() = 0;
    // Stops the watch; with flag 0 (the program closes) its thread also ends
    // and is joined.
    virtual void StopWatch(int flag) = 0;
    // The watch found the module (m_bReachable), and its reset.
    virtual bool IsReachable() = 0;
    virtual void ClearReachable() = 0;
    // Opens the TCP link and starts the exchange; false when it failed.
    virtual bool ConnectNetwork() = 0;
    // One normal exchange over TCP.
    virtual void NetExchange() = 0;
    // Closes the TCP client.
    virtual void Close() = 0;
    // The plain connect of a firmware update; false when it failed.
    virtual bool ConnectForUpdate() = 0;
    // Closes the old socket client.
    virtual void CloseOldClient() = 0;
};

class NullNetSide : public NetSide
{
public:
    void StartWatch() override {}
    void StopWatch(int) override {}
    bool IsReachable() override { return false; }
    void ClearReachable() override {}
    bool ConnectNetwork() override { return false; }
    void NetExchange() override {}
    void Close() override {}
    bool ConnectForUpdate() override { return false; }
    void CloseOldClient() override {}
};
