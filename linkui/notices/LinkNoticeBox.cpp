/*
 * Turns a link notice into message-box arguments and shows them. The notice's kind selects a text,
 * a box type and a mode, while its details fill in version numbers, a file path or the system's
 * words. Choosing and showing are separate steps, so a box can be examined without being opened;
 * ShowLinkNotice joins the two for the current language. Nothing is kept between calls.
 */
#include "linkui/notices/LinkNoticeBox.h"

#include "linkui/notices/LinkTexts.h"
#include "model/SharedGlobals.h"
#include "platform/FileError.h"
#include "platform/MsgBox.h"

namespace {

// The modes of platform/MsgBox.h.
constexpr int kPromptCn = -2;    // prompt caption, waits for the user
constexpr int kPromptEn = -3;
constexpr int kWarningCn = -4;   // warning caption, waits for the user
constexpr int kWarningEn = -5;
constexpr int kPromptMs = 2000;  // prompt caption, closes after 2 s
constexpr int kWarningMs = 2001; // warning caption, closes after 2 s

// A detail the notice does not carry reads as an empty string, so a short list leaves a gap in the
// text instead of indexing past the end. Only the upper bound is checked: i must be 0 or more.
QString Detail(const LinkNotice& notice, int i)
{
    return i < notice.details.size() ? notice.details[i] : QString();
}

// The update file's box: its first line as it always was; below it the file
// and the reason, as the preset files' boxes say them. No file chosen:
// nothing to name.
QString UpdateFileText(const QString& path, const QString& reason, bool chinese)
{
    QString text = chinese ? QStringLiteral("更新文件错误!") : QStringLiteral("Update file error!");
    // Without a path the reason is dropped too, and the box has one line.
    if (!path.isEmpty())
        text += u'\n' + qx::FileErrorLine(path, reason, chinese);
    return text;
}

} // namespace

LinkNoticeBox LinkNoticeBox::Of(const LinkNotice& notice, bool chinese)
{
    using Kind = LinkNotice::Kind;
    const auto say = [chinese](const QString& cn, const QString& en) { return chinese ? cn : en; };
    // The waiting modes come as one per language and follow the same flag as the text; the timed
    // modes serve both languages.
    const int promptWaits = chinese ? kPromptCn : kPromptEn;
    const int warningWaits = chinese ? kWarningCn : kWarningEn;
    switch (notice.kind) {
    case Kind::UsbConnectFailed:
        return {say(g_strUsbFailCn, g_strUsbFailEn), MB_OK, kPromptMs};
    case Kind::WifiConnectFailed:
        return {say(g_strWifiFailCn, g_strWifiFailEn), MB_OK, kPromptMs};
    case Kind::NoConnection:
        return {say(QStringLiteral("没有连接可以打开"), QStringLiteral("No connection can be opened")), MB_OK, kPromptMs};
    case Kind::DeviceTooOld:
        // One arg() call fills both %1 markers: a detail of "2" gives MPQZ-MV2.01 to MPQZ-MV2.99.
        return {say(QStringLiteral("设备版本比PC软件版本号低，只有版本号为“MPQZ-MV%1.01到MPQZ-MV%1.99”之间的设备才能和该版本的PC软件连接。"),
                    QStringLiteral(" If device version is lower than the software version, only the device at version, "
                                   "MPQZ-MV%1.01 to MPQZ-MV%1.99, can be connected with this software."))
                    .arg(Detail(notice, 0)),
                MB_OK, warningWaits};
    case Kind::ProgramTooOld:
        return {say(QStringLiteral("PC软件版本比设备版本号低，只有版本号为“PPQZ-MV%1.01到PPQZ-MV%1.99”之间的PC软件才能和该版本的设备连接。"),
                    QStringLiteral(" If software version is lower than the device version, only the software at version, "
                                   "PPQZ-MV%1.01 to PPQZ-MV%1.99, can be connected with this device."))
                    .arg(Detail(notice, 0)),
                MB_OK, warningWaits};
    case Kind::NeedFirmware:
        return {say(QStringLiteral("设备异常 请更新固件!"), QStringLiteral("Please Update the Firmware!")), MB_OK, kWarningMs};
    case Kind::WifiResetDone:
        return {say(g_strWifiResetOkCn, g_strWifiResetOkEn), MB_OK, kPromptMs};
    case Kind::WifiResetFailed:
        return {say(g_strWifiResetFailCn, g_strWifiResetFailEn), MB_OK, kPromptMs};
    case Kind::UpdateFileUnreadable:
        return {UpdateFileText(Detail(notice, 0), qx::FileErrorReason(notice.fileError, chinese), chinese), MB_OK,
                promptWaits};
    // The reason is fixed here; notice.fileError is not consulted.
    case Kind::UpdateFileNotAnUpdate:
        return {UpdateFileText(Detail(notice, 0), say(QStringLiteral("不是更新文件"), QStringLiteral("not an update file")),
                               chinese),
                MB_OK, promptWaits};
    case Kind::UpdateDone:
        return {say(QStringLiteral("更新完成"), QStringLiteral("Update successfully")), MB_OK, kPromptMs};
    case Kind::UpdateFailed:
        return {say(QStringLiteral("固件更新失败!"), QStringLiteral("The firmware update failed!")), MB_OK, kWarningMs};
    // Same words as UpdateFailed, but without the exclamation mark.
    case Kind::UpdateLinkFailed:
        return {say(QStringLiteral("固件更新失败"), QStringLiteral("The firmware update failed")), MB_OK, kWarningMs};
    // The three-argument arg() fills its markers in one pass, so a "%3" inside the system's words
    // is not taken for a marker.
    case Kind::SerialSetupFailed:
        // The system's words, in English whatever the language.
        return {QStringLiteral("WARNING:  %1 Failed with the following error: \n%2\nPort: %3\n")
                    .arg(Detail(notice, 0), Detail(notice, 1), Detail(notice, 2)),
                MB_ICONHAND, 0};
    }
    // Reached only by a kind without a case above: empty text, MB_OK, mode 0.
    return {};
}

int LinkNoticeBox::Show() const
{
    return qx::DoMessageBox(text, type, mode);
}

// Drops Show's answer, so a box offering a choice would need a caller that reads it.
void ShowLinkNotice(const LinkNotice& notice)
{
    LinkNoticeBox::Of(notice, Chinese()).Show();
}
