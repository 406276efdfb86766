/*
 * Sends clipboard reads and writes either to Qt's clipboard or to a data object held here, as one
 * flag decides; the text helpers read through GetClipboardData and so follow the same choice.
 */
#include "platform/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace qx {

namespace {

bool g_inProcess = false;
std::unique_ptr<QMimeData> g_data; // the in-process clipboard's data

// Null without an application object or with a plain QCoreApplication, so callers must check.
QClipboard* DesktopClipboard()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard() : nullptr;
}

} // namespace

void SetClipboardData(std::unique_ptr<QMimeData> data)
{
    if (g_inProcess) {
        g_data = std::move(data);
        return;
    }
    if (QClipboard* clipboard = DesktopClipboard()) {
        // setMimeData takes over the raw pointer, so release() keeps the unique_ptr from deleting
        // it as well.
        if (data)
            clipboard->setMimeData(data.release());
        else
            clipboard->clear();
    }
}

const QMimeData* GetClipboardData()
{
    if (g_inProcess)
        return g_data.get();
    QClipboard* clipboard = DesktopClipboard();
    return clipboard ? clipboard->mimeData() : nullptr;
}

bool ClipboardHasText()
{
    const QMimeData* data = GetClipboardData();
    return data && data->hasText();
}

QString ClipboardText()
{
    const QMimeData* data = GetClipboardData();
    return data && data->hasText() ? data->text() : QString();
}

void UseInProcessClipboard(bool inProcess)
{
    // Each call drops the held data, even when the mode stays the same, and pointers to it from
    // GetClipboardData then dangle.
    g_inProcess = inProcess;
    g_data.reset();
}

bool IsInProcessClipboard()
{
    return g_inProcess;
}

} // namespace qx
