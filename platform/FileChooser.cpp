/*
 * Picks who answers a file request: the chooser that was set, else the start-up presenter, else
 * nobody, which counts as cancelled.
 */
#include "platform/FileChooser.h"

#include "platform/Sync.h"

#include <QLoggingCategory>
#include <mutex>

namespace qx {

namespace {

Q_LOGGING_CATEGORY(lcChooser, "quorix.files", QtInfoMsg)

std::mutex g_chooserMutex;
FileChooser g_chooserPresenter; // guarded by g_chooserMutex
FileChooser g_chooser;   // guarded by g_chooserMutex

} // namespace

void SetFileChooserPresenter(FileChooser presenter)
{
    std::lock_guard lock(g_chooserMutex);
    g_chooserPresenter = std::move(presenter);
}

void SetFileChooser(FileChooser chooser)
{
    std::lock_guard lock(g_chooserMutex);
    g_chooser = std::move(chooser);
}

FileChooser CurrentFileChooser()
{
    std::lock_guard lock(g_chooserMutex);
    // Returns a copy, which a later SetFileChooser leaves unchanged.
    return g_chooser;
}

FileChooserAnswer RunFileChooser(const FileChooserRequest& request)
{
    if (!IsUiThread()) {
        qCWarning(lcChooser) << "file chooser asked off the user-interface thread; not shown:" << request.title;
        return {};
    }
    // The chooser is copied under the lock and run after its release: a dialog may stay open for
    // long, and a chooser that itself calls SetFileChooser would otherwise deadlock on this
    // non-recursive mutex.
    FileChooser run;
    {
        std::lock_guard lock(g_chooserMutex);
        run = g_chooser ? g_chooser : g_chooserPresenter;
    }
    if (!run) {
        qCInfo(lcChooser) << "no file chooser installed; answered as cancelled:" << request.title;
        return {};
    }
    return run(request);
}

} // namespace qx
