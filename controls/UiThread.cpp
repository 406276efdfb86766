/*
 * Lets control setters refuse foreign threads: CheckUiThread compares the current thread with the
 * application object's, passes when there is no application object, and hands a mismatch to the
 * installed reporter or else to DefaultReport.
 */
#include "controls/UiThread.h"

#include <QCoreApplication>
#include <QThread>
#include <QtGlobal>
#include <mutex>

namespace qx {

namespace {

std::mutex g_reporterMutex;
WrongThreadReporter g_reporter;

void DefaultReport(const char* where)
{
    qCritical("%s called off the user-interface thread", where);
    Q_ASSERT_X(false, where, "control setter called off the user-interface thread");
}

} // namespace

void SetWrongThreadReporter(WrongThreadReporter reporter)
{
    std::lock_guard lock(g_reporterMutex);
    g_reporter = std::move(reporter);
}

bool CheckUiThread(const char* where)
{
    const QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread())
        return true;
    WrongThreadReporter reporter;
    {
        // Copied under the lock but called after it, so a reporter may itself call
        // SetWrongThreadReporter without deadlock.
        std::lock_guard lock(g_reporterMutex);
        reporter = g_reporter;
    }
    if (reporter)
        reporter(where);
    else
        DefaultReport(where);
    return false;
}

} // namespace qx
