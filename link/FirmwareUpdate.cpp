// The firmware update's steps on the user-interface thread (and the
// poller's attempt): the update file and its checks, opening the update
// link, and the end or failure of an update. The exchanges themselves are
// FirmwareExchange's.
#include "link/FirmwareUpdate.h"

#include "link/DeviceEndpoint.h"
#include "link/LinkNotice.h"
#include "link/LinkRuntime.h"
#include "link/LinkUi.h"
#include "link/LinkUiHook.h"
#include "link/NetSide.h"
#include "link/PendingQueue.h"
#include "link/UpdateLink.h"
#include "model/ScreenState.h"
#include "model/SharedGlobals.h"
#include "platform/CheckedFile.h"
#include "platform/FileError.h"
#include "platform/Wnd.h"

#include <QFileInfo>
#include <QLoggingCategory>
#include <cerrno>

Q_LOGGING_CATEGORY(lcUpdate, "quorix.link.update", QtInfoMsg)

FirmwareUpdate::FirmwareUpdate(UpdateLink& link, PendingQueue& command, const LinkTimings& timings, LinkUi& ui,
                                 NetSide& net, qx::Wnd* view)
    : m_link(link), m_command(command), m_ui(ui), m_net(net), m_pView(view),
      m_exchange(link, command, timings, net, m_file, view)
{
}

// ---------------------------------------------------------------------------
// The update file

BOOL FirmwareUpdate::BrowseUpdateFile()
{
    const QString path = m_ui.ChooseUpdateFile(m_file.UpdateFolder());
    if (path.isEmpty())
        return FALSE;
    g_strUpdateFile = path;
    const QFileInfo info(path);
    if (info.suffix() != g_strBinExt) // exactly "bin": a ".BIN" is refused, its path kept
        return FALSE;
    m_file.SetUpdateFolder(info.absolutePath());
    m_ui.SaveDspMcuSettings();
    return TRUE;
}

BOOL FirmwareUpdate::LoadUpdateFile(int)
{
    // Whatever happens below, nothing of an earlier file stays loaded: a
    // refused file must not update the device with the previous one.
    ClearUpdateFileInfo();
    m_file.Clear();
    g_nUpdateProgressRange = 0;
    g_bUpdateFinished = 0;

    const QString path = g_strUpdateFile;
    // The box names the file (when one was chosen) and why it was refused.
    const auto refused = [this, &path](int error) {
        m_ui.ShowNotice({LinkNotice::Kind::UpdateFileUnreadable, {path}, error});
    };
    // Too large is known from the size, before anything is read.
    if (const QFileInfo info(path); info.isFile() && info.size() > UpdateLayout::kMaxFileSize) {
        qCWarning(lcUpdate).noquote() << "update file" << path << "of" << info.size() << "bytes refused";
        refused(qx::kErrTooLarge);
        return FALSE;
    }
    QByteArray bytes;
    int error = 0;
    // Only a regular file, and opened without waiting: a FIFO never blocks.
    if (path.isEmpty() || !qx::ReadRegularFile(path, UpdateLayout::kMaxFileSize + 1, bytes, &error)) {
        if (path.isEmpty())
            error = ENOENT;
        qCWarning(lcUpdate).noquote() << "update file" << path << "cannot be read:" << qx::FileErrorReason(error, false);
        g_strUpdateFile.clear();
        refused(error);
        return FALSE;
    }
    if (bytes.size() > UpdateLayout::kMaxFileSize) { // it grew since its size was seen
        refused(qx::kErrTooLarge);
        return FALSE;
    }
    UpdateFileParts parts = ParseUpdateFile(
        std::span<const BYTE>(reinterpret_cast<const BYTE*>(bytes.constData()), std::size_t(bytes.size())));
    if (!parts.ok) {
        qCWarning(lcUpdate).noquote() << "update file" << path << "refused: its parts do not fit its tags";
        m_ui.ShowNotice({LinkNotice::Kind::UpdateFileNotAnUpdate, {path}});
        return FALSE;
    }
    g_nUpdateProgressRange = parts.progressRange;
    m_ui.SetProgressRange(parts.estimate);
    m_file.Load(std::move(parts));
    RememberUpdateFile();
    return TRUE;
}

void FirmwareUpdate::RememberUpdateFile()
{
    // A typed path is remembered only once it has proved to be an update
    // file, and whole, so that it still names the file at the next start.
    const QFileInfo info(g_strUpdateFile);
    g_strUpdateFile = info.absoluteFilePath();
    m_file.SetUpdateFolder(info.absolutePath());
    m_ui.SaveDspMcuSettings();
}

int FirmwareUpdate::BuildNextUpdatePacket()
{
    qx::ScopedLock lock(g_csSendQueue);
    return m_file.BuildNextUpdatePacket(m_command);
}

void FirmwareUpdate::PrepareUpdate()
{
    {
        qx::ScopedLock lock(g_csSendQueue);
        m_command.ResetUpdateProgress();
    }
    m_exchange.ForgetCodeInHand();
    ForgetUpdateText();
}

// ---------------------------------------------------------------------------
// Opening the update link

BOOL FirmwareUpdate::OpenUpdateLink(int quiet)
{
    switch (g_nLinkType) {
    case kLinkUsb:
        if (m_link.ConnectUsb())
            return TRUE;
        if (quiet) {
            ShowUpdateText(QStringLiteral("连接Usb"), QStringLiteral("Connected Usb"));
            m_link.ForgetUsbDevice();
        }
        return FALSE;
    case kLinkNet:
        if (m_net.IsReachable() && m_net.Connect())
            return TRUE;
        if (quiet)
            ShowUpdateText(QStringLiteral("连接网络"), QStringLiteral("Connected NetWork"));
        return FALSE;
    default: // the serial link has no update
        return FALSE;
    }
}

void FirmwareUpdate::StartFirmwareLink(bool net)
{
    {
        qx::ScopedLock lock(g_csSendQueue);
        m_command.ClearPackets();
    }
    g_bFirmwareMode = 1;
    if (net)
        g_nNetLinkState[0] = 1;
    m_link.StartLink();
}

int FirmwareUpdate::ConnectUsbForUpdate(const QString& path)
{
    if (!m_link.OpenUsbPath(path))
        return 0;
    StartFirmwareLink(false);
    return 1;
}

int FirmwareUpdate::ConnectNetForUpdate()
{
    if (!m_net.IsReachable() || !m_net.Connect())
        return 0;
    StartFirmwareLink(true);
    return 1;
}

void FirmwareUpdate::StartUpdateLink(BOOL opened, BOOL last)
{
    if (opened) {
        StartFirmwareLink(g_nLinkType == kLinkNet);
        return;
    }
    if (!last)
        return;
    g_bFirmwareMode = 0;
    {
        qx::ScopedLock lock(g_csSendQueue);
        m_command.ClearPackets();
    }
    if (g_nLinkType == kLinkUsb) {
        ShowConnectionFailure(m_ui, g_nLinkType);
        if (m_ui.UpdateDlgExists())
            m_ui.ShowNotice({LinkNotice::Kind::UpdateFailed});
        // No link is open: hot-plug and the WiFi watch may open one again.
        g_nLinkType = kLinkNone;
    } else if (g_nLinkType == kLinkNet) {
        if (m_ui.UpdateDlgExists())
            m_ui.SetUpdateStatus(LangText(QStringLiteral("固件更新失败"), QStringLiteral("The firmware update failed")));
        // The view tells which link failed; the link type goes back to none
        // once it has.
        qx::PostMessage(m_pView, WM_UPDATE_LINK_FAILED, 0, 0);
    }
}

// ---------------------------------------------------------------------------
// The end of an update

void FirmwareUpdate::OnUpdateDone(LPARAM lParam)
{
    // A notice of an update that was given up meanwhile is no success.
    if (lParam != 57 || !g_bFirmwareMode)
        return;
    const bool overNet = g_nLinkType == kLinkNet;
    m_link.StopLink(1);
    g_bFirmwareMode = 0;
    m_ui.UpdateEnded();
    m_link.CloseByType();
    // The device restarts on its new code. Over the network the module is
    // forgotten, so that the watch reports it again (after its wait) and the
    // program connects and reads the device anew, as it does over USB when
    // the device comes back.
    if (overNet)
        m_net.ClearReachable();
    m_ui.ShowNotice({LinkNotice::Kind::UpdateDone});
}

void FirmwareUpdate::OnUpdateLinkFailed()
{
    ShowConnectionFailure(m_ui, g_nLinkType);
    m_ui.ShowNotice({LinkNotice::Kind::UpdateLinkFailed});
    if (!m_link.IsLinkUp())
        g_nLinkType = kLinkNone;
}

void FirmwareUpdate::AbortUpdate()
{
    m_link.CloseLink();
    g_bFirmwareMode = 0;
    m_ui.ShowNotice({LinkNotice::Kind::UpdateFailed});
}

void FirmwareUpdate::ReportUpdateFailed()
{
    m_ui.UpdateEnded();
    if (m_ui.UpdateDlgExists())
        m_ui.SetUpdateStatus(LangText(QStringLiteral("固件更新失败"), QStringLiteral("The firmware update failed")));
    m_ui.ShowNotice({LinkNotice::Kind::UpdateLinkFailed});
}

bool FirmwareUpdate::IsModuleReachable()
{
    return m_net.IsReachable();
}

void FirmwareUpdate::CloseUnusedUpdateLink()
{
    if (m_link.IsLinkUp() || g_bFirmwareMode)
        return;
    if (m_link.IsUsbOpen())
        m_link.CloseUsbLink();
    if (g_nLinkType == kLinkNet)
        m_net.Close();
    g_nLinkType = kLinkNone;
}

// ---------------------------------------------------------------------------
// What the link tells the update

void FirmwareUpdate::OnLinkFailed()
{
    ReportUpdateFailed();
}

void FirmwareUpdate::OnNetLinkClosing()
{
    m_exchange.OnNetLinkClosing();
}

void FirmwareUpdate::OnLinkClosed()
{
    m_exchange.ForgetCodeInHand();
}

// ---------------------------------------------------------------------------
// The firmware passes (I/O thread)

int FirmwareUpdate::UsbHexExchange()
{
    return m_exchange.UsbHexExchange();
}

int FirmwareUpdate::NetHexExchange()
{
    return m_exchange.NetHexExchange();
}
