#include "platform/FileChooser.h"

#include "platform/Sync.h"

#include <QLoggingCategory>
#include <mutex>

namespace qx {

namespace {

Q_LOGGING_CATEGORY(lcChooser, "quorix.files", QtInfoMsg)

std::mutex g_mutex;
FileChooser g_presenter; // guarded by g_mutex
FileChooser g_chooser;   // guarded by g_mutex

} // namespace

void SetFileChooserPresenter(FileChooser presenter)
{
    std::lock_guard lock(g_mutex);
    g_presenter = std::move(presenter);
}

void SetFileChooser(FileChooser chooser)
{
    std::lock_guard lock(g_mutex);
    g_chooser = std::move(chooser);
}

FileChooser CurrentFileChooser()
{
    std::lock_guard lock(g_mutex);
    return g_chooser;
}

FileChooserAnswer RunFileChooser(const FileChooserRequest& request)
{
    if (!IsUiThread()) {
        qCWarning(lcChooser) << "file chooser asked off the user-interface thread; not shown:" << request.title;
        return {};
    }
    FileChooser run;
    {
        std::lock_guard lock(g_mutex);
        run = g_chooser ? g_chooser : g_presenter;
    }
    if (!run) {
        qCInfo(lcChooser) << "no file chooser installed; answered as cancelled:" << request.title;
        return {};
    }
    return run(request);
}

} // namespace qx
