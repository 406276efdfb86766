/*
 * Turns one press of the connect button into a disconnect, a direct connect or a popup choice.
 * OnConnectMenu rebuilds g_arrMenuPaths and offers command ids; OnConnectCommand turns the chosen
 * id back into a connect call on the lifecycle. That list is the state the two share, so its order
 * must not change between the offer and the choice.
 */
#include "link/ConnectMenu.h"

#include "link/DeviceEndpoint.h"
#include "link/LinkLifecycle.h"
#include "link/LinkNotice.h"
#include "link/LinkRuntime.h"
#include "link/LinkTimings.h"
#include "link/LinkTransport.h"
#include "link/LinkUi.h"
#include "link/NetSide.h"
#include "link/UsbDiscovery.h"
#include "platform/Sync.h"

#include <QLoggingCategory>
#include <vector>

Q_LOGGING_CATEGORY(lcConnect, "quorix.link", QtInfoMsg)

ConnectMenu::ConnectMenu(LinkLifecycle& lifecycle, const LinkTransport& transport, UsbDiscovery& discovery,
                         LinkUi& ui, NetSide& net, const LinkTimings& timings)
    : m_lifecycle(lifecycle), m_transport(transport), m_discovery(discovery), m_ui(ui), m_net(net),
      m_timings(timings)
{
}

void ConnectMenu::OnConnectMenu()
{
    g_bHandshakePending = 0;
    if (m_transport.IsLinkUp()) {
        m_lifecycle.StopLink(1);
        // The pause lies between stopping the link and closing it, and it blocks the
        // user-interface thread for that time.
        qx::Sleep(m_timings.disconnectSleep);
        m_lifecycle.CloseByType();
        return;
    }
    // Emptied first, so that paths from an earlier press do not shift the indexes the popup ids
    // stand for.
    g_arrMenuPaths.clear();
    m_discovery.EnumHidDevices();
    for (const QString& path : HidPaths()) {
        if (m_discovery.IsUsbPathFree(path))
            g_arrMenuPaths << path;
    }
    const bool reachable = m_net.IsReachable();
    const int count = int(g_arrMenuPaths.size());
    if (count == 0) {
        if (reachable)
            m_lifecycle.ConnectNetwork();
        else
            m_ui.ShowNotice({LinkNotice::Kind::NoConnection});
        return;
    }
    std::vector<LinkUi::MenuEntry> entries;
    // A single device beside a reachable module gets the plain USB command, which connects through
    // ConnectUsbLink and not through the listed path.
    if (count == 1 && reachable) {
        entries = {{kCmdConnectUsb, QStringLiteral("USB")}, {kCmdConnectNet, QStringLiteral("WIFI")}};
    } else if (count == 1) {
        if (!m_lifecycle.ConnectUsbPath(g_arrMenuPaths[0]))
            m_ui.ShowNotice({LinkNotice::Kind::UsbConnectFailed});
        return;
    } else {
        // The ids 6600 to 6700 have room for 101 paths; further ones stay in the list but are not
        // offered.
        for (int i = 0; i < count && kCmdConnectUsbFirst + i <= kCmdConnectUsbLast; ++i)
            entries.emplace_back(kCmdConnectUsbFirst + i, QStringLiteral("USB%1").arg(i + 1));
        if (reachable)
            entries.emplace_back(kCmdConnectNet, GetDeviceEndpoint().ip);
    }
    // An id of 0 dispatches nothing.
    if (const int id = m_ui.ShowConnectPopup(entries))
        OnConnectCommand(id);
}

void ConnectMenu::OnConnectCommand(int id)
{
    if (id == kCmdConnectUsb) {
        g_nLinkType = kLinkUsb;
        if (!m_lifecycle.ConnectUsbLink()) {
            g_nLinkType = kLinkNone; // a failed connect leaves no link type behind
            m_ui.ShowNotice({LinkNotice::Kind::UsbConnectFailed});
        }
    } else if (id == kCmdConnectNet) {
        OnNetworkMenu();
    } else if (id >= kCmdConnectUsbFirst && id <= kCmdConnectUsbLast) {
        const int i = id - kCmdConnectUsbFirst;
        // Id 6602 means index 2 and needs at least three paths; a shorter list ends in a warning
        // and no connect.
        if (i >= g_arrMenuPaths.size()) {
            qCWarning(lcConnect) << "connect command" << id << "names no device path";
            return;
        }
        if (!m_lifecycle.ConnectUsbPath(g_arrMenuPaths[i]))
            m_ui.ShowNotice({LinkNotice::Kind::UsbConnectFailed});
    }
}

void ConnectMenu::OnNetworkMenu()
{
    m_lifecycle.ConnectNetwork();
}
