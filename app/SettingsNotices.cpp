/*
 * Turns the settings store's reports into message boxes for the user. Handle runs wherever the
 * store reports, lets the first report of a kind through and queues a box; the text is made by
 * Text only when the event loop reaches it. The two flags are the state shared between reports,
 * and Reset clears them.
 */
#include "app/SettingsNotices.h"

#include "model/SharedGlobals.h"
#include "platform/FileError.h"
#include "platform/MsgBox.h"

#include <QCoreApplication>
#include <QDir>
#include <atomic>

namespace {

std::atomic<bool> g_writeFailureShown{false};
std::atomic<bool> g_damageShown{false};

} // namespace

void SettingsNotices::Install()
{
    qx::Settings::SetReportHandler(&SettingsNotices::Handle);
}

QString SettingsNotices::Text(const qx::Settings::Report& report)
{
    if (report.kind == qx::Settings::Report::Kind::DamagedCopy)
        return LangText(QStringLiteral("设置文件已损坏，已另存为 %1；能读取的设置继续使用。"),
                        QStringLiteral("The settings file was damaged. It was kept as %1; the settings that could be "
                                       "read are used."))
            .arg(QDir::toNativeSeparators(report.copy));
    return LangText(QStringLiteral("无法在文件夹 %1 中保存设置（%2）。从现在起对设置的更改（语言、文件夹）将不会保留。"),
                    QStringLiteral("The settings cannot be saved in the folder %1 (%2). Changes to the settings "
                                   "(language, folders) will not be kept."))
        .arg(QDir::toNativeSeparators(report.folder), qx::FileErrorReason(report.error, Chinese()));
}

void SettingsNotices::Handle(const qx::Settings::Report& report)
{
    std::atomic<bool>& shown =
        report.kind == qx::Settings::Report::Kind::DamagedCopy ? g_damageShown : g_writeFailureShown;
    // exchange tests and sets the flag in one step, so of two reports of one kind arriving
    // together on two threads only one gets past.
    if (shown.exchange(true) || !QCoreApplication::instance())
        return;
    // The lambda holds its own copy of the report, because the caller's may be gone by the time
    // the queued call runs.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [report] { qx::DoMessageBox(Text(report), MB_OK | MB_ICONEXCLAMATION, Chinese() ? -4 : -5); },
        Qt::QueuedConnection);
}

void SettingsNotices::Reset()
{
    g_writeFailureShown = false;
    g_damageShown = false;
}
