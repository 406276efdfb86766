/*
 * Opens files through a replaceable opener and picks the folders that file dialogs start in. Two
 * unguarded globals hold the overrides; while one is empty, each call asks the desktop afresh, so
 * a change takes effect at the next call.
 */
#include "platform/Shell.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

namespace qx {

namespace {

ShellOpener g_opener;
QString g_documents;

bool DesktopOpen(const QString& path)
{
    const QFileInfo file(path);
    if (!file.isFile() || !file.isReadable())
        return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(file.absoluteFilePath()));
}

} // namespace

void SetShellOpener(ShellOpener opener)
{
    g_opener = std::move(opener);
}

bool ShellOpen(const QString& path)
{
    return g_opener ? g_opener(path) : DesktopOpen(path);
}

QString DocumentsFolder()
{
    if (!g_documents.isEmpty())
        return g_documents;
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

void SetDocumentsFolder(const QString& path)
{
    g_documents = path;
}

QString ExistingStartFolder(const QString& wanted)
{
    // isDir follows symbolic links, so a link to a folder is accepted; a relative candidate is
    // returned as an absolute path.
    for (const QString& folder : {wanted, DocumentsFolder(), QDir::homePath()}) {
        if (!folder.isEmpty() && QFileInfo(folder).isDir())
            return QFileInfo(folder).absoluteFilePath();
    }
    return QDir::rootPath();
}

} // namespace qx
