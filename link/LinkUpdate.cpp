// The firmware update on the view's side: the update file (its chooser and
// its loader) and the packets built from it, opening the update link, and the
// end or failure of an update.
#include "link/DeviceEndpoint.h"
#include "link/LinkController.h"

#include "link/LinkNotice.h"
#include "link/LinkRuntime.h"
#include "link/LinkUi.h"
#include "link/LinkUiHook.h"
#include "link/NetSide.h"
#include "model/SharedGlobals.h"
#include "model/wire/LinkGlobals.h"
#include "platform/Wnd.h"

#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcUpdate, "quorix.link.update", QtInfoMsg)

using namespace linknotice;

namespace {

void ShowFileError()
{
    Notice(QStringLiteral("更新文件错误!"), QStringLiteral("Update file error!"), g_bChinese ? kPromptCn : kPromptEn);
}

} // namespace

// ---------------------------------------------------------------------------
// The update file

BOOL LinkController::BrowseUpdateFile()
{
    const QString path = m_ui.ChooseUpdateFile(m_update.m_szUpdateFolder);
    if (path.isEmpty())
        return FALSE;
    g_strUpdateFile = path;
    const QFileInfo info(path);
    if (info.suffix() != g_strBinExt) // exactly "bin": a ".BIN" is refused, its path kept
        return FALSE;
    m_update.m_szUpdateFolder = info.absolutePath();
    m_ui.SaveDspMcuSettings();
    return TRUE;
}

BOOL LinkController::LoadUpdateFile(int)
{
    // Whatever happens below, nothing of an earlier file stays loaded: a
    // refused file must not update the device with the previous one.
    ClearUpdateFileInfo();
    m_update.Clear();
    g_nUpdateProgressRange = 0;
    g_bUpdateFinished = 0;

    const QFileInfo info(g_strUpdateFile);
    QFile file(g_strUpdateFile);
    // Only a regular file: opening a FIFO would wait for a writer.
    if (g_strUpdateFile.isEmpty() || !info.isFile() || !file.open(QIODevice::ReadOnly)) {
        qCWarning(lcUpdate).noquote() << "update file" << g_strUpdateFile << "cannot be read";
        g_strUpdateFile.clear();
        ShowFileError();
        return FALSE;
    }
    if (file.size() > UpdateLayout::kMaxFileSize) {
        qCWarning(lcUpdate).noquote() << "update file" << g_strUpdateFile << "of" << file.size() << "bytes refused";
        ShowFileError();
        return FALSE;
    }
    const QByteArray bytes = file.read(UpdateLayout::kMaxFileSize + 1);
    if (file.error() != QFileDevice::NoError) {
        qCWarning(lcUpdate).noquote() << "update file" << g_strUpdateFile << "cannot be read:" << file.errorString();
        g_strUpdateFile.clear();
        ShowFileError();
        return FALSE;
    }
    UpdateFileParts parts = ParseUpdateFile(
        std::span<const BYTE>(reinterpret_cast<const BYTE*>(bytes.constData()), std::size_t(bytes.size())));
    if (!parts.ok) {
        qCWarning(lcUpdate).noquote() << "update file" << g_strUpdateFile << "refused: its parts do not fit its tags";
        ShowFileError();
        return FALSE;
    }
    g_nUpdateProgressRange = parts.progressRange;
    m_ui.SetProgressRange(parts.estimate);
    m_update.Load(std::move(parts));
    return TRUE;
}

int LinkController::BuildNextUpdatePacket()
{
    qx::ScopedLock lock(g_csSendQueue);
    return m_update.BuildNextUpdatePacket(m_KTVCommand);
}

void LinkController::PrepareUpdate()
{
    {
        qx::ScopedLock lock(g_csSendQueue);
        m_KTVCommand.ResetUpdateProgress();
    }
    m_nCurUpdateCode = 0;
    ForgetUpdateText();
}

void LinkController::UpdateText(const QString& cn, const QString& en)
{
    ::ShowUpdateText(LangText(cn, en));
}

// ---------------------------------------------------------------------------
// Opening the update link

BOOL LinkController::OpenUpdateLink(int quiet)
{
    switch (g_nLinkType) {
    case kLinkUsb:
        if (ConnectUsb())
            return TRUE;
        if (quiet) {
            UpdateText(QStringLiteral("连接Usb"), QStringLiteral("Connected Usb"));
            ForgetUsbDevice();
        }
        return FALSE;
    case kLinkNet:
        if (m_net.IsReachable() && m_net.Connect())
            return TRUE;
        if (quiet)
            UpdateText(QStringLiteral("连接网络"), QStringLiteral("Connected NetWork"));
        return FALSE;
    default: // the serial link has no update
        return FALSE;
    }
}

void LinkController::StartUpdateLink(BOOL opened, BOOL last)
{
    if (opened) {
        {
            qx::ScopedLock lock(g_csSendQueue);
            m_KTVCommand.ClearPackets();
        }
        g_bFirmwareMode = 1;
        if (g_nLinkType == kLinkNet)
            g_nNetLinkState[0] = 1;
        StartLink();
        return;
    }
    if (!last)
        return;
    g_bFirmwareMode = 0;
    {
        qx::ScopedLock lock(g_csSendQueue);
        m_KTVCommand.ClearPackets();
    }
    if (g_nLinkType == kLinkUsb) {
        ShowNotConnected();
        if (m_ui.UpdateDlgExists())
            Notice(QStringLiteral("固件更新失败!"), QStringLiteral("The firmware update failed!"), kWarningMs);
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

void LinkController::OnUpdateDone(LPARAM lParam)
{
    // A notice of an update that was given up meanwhile is no success.
    if (lParam != 57 || !g_bFirmwareMode)
        return;
    StopLink(1);
    g_bFirmwareMode = 0;
    CloseByType();
    Notice(QStringLiteral("更新完成"), QStringLiteral("Update successfully"), kPromptMs);
}

void LinkController::OnUpdateLinkFailed()
{
    ShowNotConnected();
    Notice(QStringLiteral("固件更新失败"), QStringLiteral("The firmware update failed"), kWarningMs);
    if (!m_bLinkUp)
        g_nLinkType = kLinkNone;
}

bool LinkController::IsModuleReachable()
{
    return m_net.IsReachable();
}

void LinkController::CloseUnusedUpdateLink()
{
    if (m_bLinkUp || g_bFirmwareMode)
        return;
    if (IsUsbOpen())
        CloseUsbLink();
    if (g_nLinkType == kLinkNet)
        m_net.Close();
    g_nLinkType = kLinkNone;
}

bool LinkController::SendAllowed() const
{
    return m_bLinkUp && !g_bFirmwareMode;
}
