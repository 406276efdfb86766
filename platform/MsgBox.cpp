#include "platform/MsgBox.h"
#include "platform/Sync.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <cstdio>
#include <mutex>
#include <vector>

namespace qx {

namespace {

std::mutex g_boxMutex;
CaptionedMessageBoxPresenter g_boxPresenter; // guarded by g_boxMutex
CaptionedMessageBoxPresenter g_sink;      // guarded by g_boxMutex

// A captioned sink handed out as a plain one; installing it again gives the
// captioned one back.
struct CaptionDropped {
    CaptionedMessageBoxPresenter captioned;
    int operator()(const QString& text, UINT type, int mode) const { return captioned(text, type, mode, {}); }
};

CaptionedMessageBoxPresenter WithCaption(MessageBoxPresenter plain)
{
    if (!plain)
        return {};
    if (const auto* dropped = plain.target<CaptionDropped>())
        return dropped->captioned;
    return [plain = std::move(plain)](const QString& text, UINT type, int mode, const QString&) {
        return plain(text, type, mode);
    };
}

// The boxes being shown on this thread, innermost last: where a closable
// box's presenter puts its closer (nullptr for a box nobody closes).
thread_local std::vector<std::function<void(int)>*> t_shownBoxes;

// Shows the box on the calling (user-interface) thread: the sink when one is
// installed, else the presenter, else the text goes to stderr. closer, when
// given, receives what SetOpenBoxCloser is told while this box is shown.
int ShowHere(const QString& text, UINT type, int mode, const QString& caption,
             std::function<void(int)>* closer = nullptr)
{
    CaptionedMessageBoxPresenter show;
    {
        std::lock_guard lock(g_boxMutex);
        show = g_sink ? g_sink : g_boxPresenter;
    }
    if (!show) {
        std::fprintf(stderr, "[message box] %s\n", text.toUtf8().constData());
        return DefaultAnswer(type);
    }
    t_shownBoxes.push_back(closer);
    struct Pop {
        ~Pop() { t_shownBoxes.pop_back(); }
    } pop;
    return show(text, type, mode, caption);
}

} // namespace

void SetMessageBoxPresenter(MessageBoxPresenter presenter)
{
    SetCaptionedMessageBoxPresenter(WithCaption(std::move(presenter)));
}

void SetCaptionedMessageBoxPresenter(CaptionedMessageBoxPresenter presenter)
{
    std::lock_guard lock(g_boxMutex);
    g_boxPresenter = std::move(presenter);
}

void SetMessageBoxSink(MessageBoxPresenter sink)
{
    SetCaptionedMessageBoxSink(WithCaption(std::move(sink)));
}

void SetCaptionedMessageBoxSink(CaptionedMessageBoxPresenter sink)
{
    std::lock_guard lock(g_boxMutex);
    g_sink = std::move(sink);
}

MessageBoxPresenter CurrentMessageBoxSink()
{
    std::lock_guard lock(g_boxMutex);
    if (!g_sink)
        return {};
    return CaptionDropped{g_sink};
}

int DoMessageBox(const QString& text, UINT type, int mode, const QString& caption)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || IsUiThread())
        return ShowHere(text, type, mode, caption);
    // Never show anything from a worker thread: the box goes to the
    // user-interface thread and the caller does not wait for it.
    QMetaObject::invokeMethod(app, [text, type, mode, caption] { ShowHere(text, type, mode, caption); },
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

int ClosableMessageBox::Ask(const QString& text, UINT type, int mode, const QString& caption)
{
    if (QCoreApplication::instance() && !IsUiThread())
        return DoMessageBox(text, type, mode, caption);
    if (m_open)
        return DefaultAnswer(type);
    m_open = true;
    m_closedWith.reset();
    m_closer = {};
    const int answer = ShowHere(text, type, mode, caption, &m_closer);
    m_open = false;
    m_closer = {};
    return m_closedWith.value_or(answer);
}

void ClosableMessageBox::Close(int answer)
{
    if (!m_open || m_closedWith)
        return;
    m_closedWith = answer;
    if (const std::function<void(int)> closer = m_closer)
        closer(answer);
}

void SetOpenBoxCloser(std::function<void(int answer)> closer)
{
    if (!t_shownBoxes.empty() && t_shownBoxes.back())
        *t_shownBoxes.back() = std::move(closer);
}

} // namespace qx

int TimedMessageBox(const void* /*owner*/, const QString& text, const QString& /*caption*/, UINT type,
                    int /*language*/, int mode)
{
    return qx::DoMessageBox(text, type, mode);
}
