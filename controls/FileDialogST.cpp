#include "controls/FileDialogST.h"

#include "model/SharedGlobals.h"
#include "platform/QtTranslation.h"
#include "platform/Shell.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QMimeDatabase>
#include <QTreeView>

using namespace qx;

FileDialogST::FileDialogST(BOOL openFileDialog, const QString& defaultExt, const QString& fileName,
                             DWORD flags, const QString& filter, QWidget* /*parent*/)
    : m_bOpenFileDialog(openFileDialog)
{
    m_request.mode = openFileDialog ? FileChooserMode::Open : FileChooserMode::Save;
    m_request.defaultSuffix = defaultExt;
    m_request.initialName = fileName;
    m_request.filters = NameFilters(filter);
    m_request.flags = flags | OFN_EXPLORER;
    m_request.multiSelect = (flags & OFN_ALLOWMULTISELECT) != 0;
}

QStringList FileDialogST::NameFilters(const QString& filter)
{
    QStringList filters;
    const QStringList fields = filter.split(QLatin1Char('|'));
    for (qsizetype i = 0; i + 1 < fields.size(); i += 2) {
        const QString& description = fields[i];
        if (description.isEmpty())
            break; // the closing "||"
        const QStringList patterns = fields[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        filters << description + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return filters;
}

int FileDialogST::DoModal()
{
    m_request.mode = m_bOpenFileDialog ? FileChooserMode::Open : FileChooserMode::Save;
    const FileChooserAnswer answer = RunFileChooser(m_request);
    m_paths = answer.accepted ? answer.paths : QStringList();
    return m_paths.isEmpty() ? IDCANCEL : IDOK;
}

QString FileDialogST::GetPathName() const
{
    return m_paths.value(0);
}

QString FileDialogST::GetFileName() const
{
    const QString path = GetPathName();
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

QString FileDialogST::GetFileExt() const
{
    const QString name = GetFileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot + 1);
}

QString FileDialogST::GetFileTitle() const
{
    const QString name = GetFileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.left(dot);
}

QString FileDialogST::GetFileDir() const
{
    const QString path = GetPathName();
    return path.left(path.lastIndexOf(QLatin1Char('/')) + 1);
}

QString FileDialogST::GetFileDrive() const
{
    return {};
}

FileDialogST::POSITION FileDialogST::GetStartPosition() const
{
    return m_paths.isEmpty() ? 0 : 1;
}

QString FileDialogST::GetNextPathName(POSITION& position) const
{
    if (position <= 0 || position > m_paths.size()) {
        position = 0;
        return {};
    }
    const QString path = m_paths[position - 1];
    position = position < m_paths.size() ? position + 1 : 0;
    return path;
}

int FileDialogST::SelectFolder(const QString& title, const QString& initialFolder, DWORD flags, QWidget*)
{
    FileChooserRequest request;
    request.mode = FileChooserMode::Folder;
    request.title = title;
    request.initialFolder = initialFolder;
    request.flags = flags;
    const FileChooserAnswer answer = RunFileChooser(request);
    m_strFolder = answer.accepted ? answer.paths.value(0) : QString();
    return m_strFolder.isEmpty() ? IDCANCEL : IDOK;
}

namespace qx {

namespace {

// Qt's file dialog's list with its sizes and dates in a given locale: Qt's
// file model formats them in the system's, whatever the program speaks. A
// file's type is the MIME database's name for it in Qt's default locale;
// Qt's model names a folder with a text its translations lack, so a folder
// gets the database's name too.
class FileListInLocale : public QIdentityProxyModel {
public:
    FileListInLocale(const QLocale& locale, QObject* parent)
        : QIdentityProxyModel(parent),
          m_locale(locale),
          m_folderType(QMimeDatabase().mimeTypeForName(QStringLiteral("inode/directory")).comment())
    {
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (role == Qt::DisplayRole && files && index.isValid()) {
            const QModelIndex source = mapToSource(index);
            // A folder has no size; Qt's model shows nothing there.
            if (index.column() == kSizeColumn && !files->isDir(source))
                return m_locale.formattedDataSize(files->size(source));
            if (index.column() == kTypeColumn && files->isDir(source) && !m_folderType.isEmpty())
                return m_folderType;
            if (index.column() == kDateColumn)
                return m_locale.toString(files->lastModified(source), QLocale::ShortFormat);
        }
        return QIdentityProxyModel::data(index, role);
    }

private:
    // The columns of Qt's file model: name, size, type, date modified.
    static constexpr int kSizeColumn = 1;
    static constexpr int kTypeColumn = 2;
    static constexpr int kDateColumn = 3;

    QLocale m_locale;
    QString m_folderType;
};

FileChooserAnswer RunFileDialog(const FileChooserRequest& request)
{
    QFileDialog dialog(QApplication::activeWindow());
    PrepareFileDialog(dialog, request);
    FileChooserAnswer answer;
    answer.accepted = dialog.exec() == QDialog::Accepted;
    if (answer.accepted)
        answer.paths = dialog.selectedFiles();
    answer.accepted = answer.accepted && !answer.paths.isEmpty();
    return answer;
}

} // namespace

bool UseDesktopFileDialog(bool chinese, const QLocale& system)
{
    return chinese == SpeaksChinese(system);
}

void PrepareFileDialog(QFileDialog& dialog, const FileChooserRequest& request)
{
    const bool chinese = g_bChinese != 0;
    if (!UseDesktopFileDialog(chinese, CurrentSystemLocale()))
        dialog.setOption(QFileDialog::DontUseNativeDialog);
    // Taken by Qt's own dialog only (the one chosen above, or the one a
    // desktop without a dialog of its own gets); the dialog owns it.
    dialog.setProxyModel(new FileListInLocale(LanguageLocale(chinese), &dialog));
    // Qt's own list sizes the date's column for a short English date and
    // leaves the width beyond it empty: the date takes that width, so that it
    // shows whole in either language.
    if (auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView")))
        details->header()->setStretchLastSection(true);
    // Without a title of the request's Qt's own stays ("Open", "Save As", in
    // the language of Qt's texts): an empty one would leave the window with
    // the program's name.
    if (!request.title.isEmpty())
        dialog.setWindowTitle(request.title);
    // Given as the dialog's folder, never as a path: QFileDialog takes a path
    // that is no folder for a file name.
    dialog.setDirectory(ExistingStartFolder(request.initialFolder));
    switch (request.mode) {
    case FileChooserMode::Open:
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        if (request.multiSelect)
            dialog.setFileMode(QFileDialog::ExistingFiles);
        else
            dialog.setFileMode((request.flags & OFN_FILEMUSTEXIST) ? QFileDialog::ExistingFile
                                                                   : QFileDialog::AnyFile);
        break;
    case FileChooserMode::Save:
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setOption(QFileDialog::DontConfirmOverwrite, !(request.flags & OFN_OVERWRITEPROMPT));
        break;
    case FileChooserMode::Folder:
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly, true);
        break;
    }
    if (request.mode != FileChooserMode::Folder) {
        if (!request.filters.isEmpty())
            dialog.setNameFilters(request.filters);
        dialog.setDefaultSuffix(request.defaultSuffix);
        // The name box holds the caller's file name or nothing.
        dialog.selectFile(request.initialName);
    }
}

void InstallFileChooser()
{
    SetFileChooserPresenter(RunFileDialog);
}

} // namespace qx
