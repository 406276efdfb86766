#include "platform/MsgBox.h"
#include "platform/Sync.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <cstdio>
#include <mutex>

namespace qx {

namespace {

std::mutex g_mutex;
MessageBoxPresenter g_presenter; // guarded by g_mutex
MessageBoxPresenter g_sink;      // guarded by g_mutex

// Shows the box on the calling (user-interface) thread: the sink when one is
// installed, else the presenter, else the text goes to stderr.
int ShowHere(const QString& text, UINT type, int mode)
{
    MessageBoxPresenter show;
    {
        std::lock_guard lock(g_mutex);
        show = g_sink ? g_sink : g_presenter;
    }
    if (show)
        return show(text, type, mode);
    std::fprintf(stderr, "[message box] %s\n", text.toUtf8().constData());
    return DefaultAnswer(type);
}

} // namespace

void SetMessageBoxPresenter(MessageBoxPresenter presenter)
{
    std::lock_guard lock(g_mutex);
    g_presenter = std::move(presenter);
}

void SetMessageBoxSink(MessageBoxPresenter sink)
{
    std::lock_guard lock(g_mutex);
    g_sink = std::move(sink);
}

MessageBoxPresenter CurrentMessageBoxSink()
{
    std::lock_guard lock(g_mutex);
    return g_sink;
}

int DoMessageBox(const QString& text, UINT type, int mode)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || IsUiThread())
        return ShowHere(text, type, mode);
    // Never show anything from a worker thread: the box goes to the
    // user-interface thread and the caller does not wait for it.
    QMetaObject::invokeMethod(app, [text, type, mode] { ShowHere(text, type, mode); },
                              Qt::QueuedConnection);
    return DefaultAnswer(type);
}

int DefaultAnswer(UINT type)
{
    switch (type & MB_TYPEMASK) {
    case MB_OK: return IDOK;
    case MB_ABORTRETRYIGNORE: return IDABORT;
    case MB_YESNO: return IDNO;
    default: return IDCANCEL; // OK/Cancel, Yes/No/Cancel, Retry/Cancel, Quit
    }
}

} // namespace qx

int TimedMessageBox(const void* /*owner*/, const QString& text, const QString& /*caption*/, UINT type,
                    int /*language*/, int mode)
{
    return qx::DoMessageBox(text, type, mode);
}
