#pragma once
// The connect command as the view's connect button runs it: with a link up
// it disconnects; otherwise it offers what can be opened (the free USB
// devices of ours, the WiFi module when the watch holds it for reachable) in
// the connect popup, or opens the only one there is, and connects what the
// user chose through the lifecycle. User-interface thread only.
#include <QString>

class UsbDiscovery;
class LinkLifecycle;
class LinkTransport;
class LinkUi;
class NetSide;
struct LinkTimings;

// Commands of the connect popup.
constexpr int kCmdConnectUsb = 732;
constexpr int kCmdConnectNet = 733;
constexpr int kCmdConnectUsbFirst = 6600; // 6600 + i: path i of the popup
constexpr int kCmdConnectUsbLast = 6700;

class ConnectMenu
{
public:
    // All of them outlive the menu.
    ConnectMenu(LinkLifecycle& lifecycle, const LinkTransport& transport, UsbDiscovery& discovery, LinkUi& ui,
                NetSide& net, const LinkTimings& timings);
    ConnectMenu(const ConnectMenu&) = delete;
    ConnectMenu& operator=(const ConnectMenu&) = delete;

    // The connect button: disconnect, or choose and connect.
    void OnConnectMenu();
    void OnConnectButton() { OnConnectMenu(); }
    // A command of the connect popup: 732 USB, 733 WiFi, 6600 + i path i.
    void OnConnectCommand(int id);
    // Entry 733 of the connect popup.
    void OnNetworkMenu();

private:
    LinkLifecycle& m_lifecycle;
    const LinkTransport& m_transport;
    UsbDiscovery& m_discovery;
    LinkUi& m_ui;
    NetSide& m_net;
    const LinkTimings& m_timings;
};
