#include "controls/FileDialogST.h"

#include "model/SharedGlobals.h"
#include "platform/QtTranslation.h"
#include "platform/Shell.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QListView>
#include <QLocale>
#include <QMimeDatabase>
#include <QScreen>
#include <QSplitter>
#include <QStyle>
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

// The columns of Qt's file model: name, size, type, date modified.
constexpr int kNameColumn = 0, kSizeColumn = 1, kTypeColumn = 2, kDateColumn = 3;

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
    QLocale m_locale;
    QString m_folderType;
};

// Qt's own dialog shaped for what the user reads in it. Its list sized its
// columns for short English texts and cut the rest ("256...KiB", "纯...档");
// its side bar cut "Computer". Sizes, types and dates now take their
// contents' widths as the list learns them, the name the width left; the side
// bar takes its widest entry; and the dialog opens wide enough for all of it
// (the widest texts of each kind in the program's language, a name of forty
// average characters) within the screen.
void ShapeQtDialog(QFileDialog& dialog, const QLocale& language)
{
    auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    auto* sidebar = dialog.findChild<QListView*>(QStringLiteral("sidebar"));
    auto* splitter = dialog.findChild<QSplitter*>(QStringLiteral("splitter"));
    if (!details || !sidebar || !splitter || details->header()->count() <= kDateColumn)
        return;
    QHeaderView* header = details->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(kNameColumn, QHeaderView::Stretch);
    for (const int column : {kSizeColumn, kTypeColumn, kDateColumn})
        header->setSectionResizeMode(column, QHeaderView::ResizeToContents);

    const QFontMetrics metrics = details->fontMetrics();
    const QStyle* style = details->style();
    // A cell's text, its margins (the style's focus margin and one pixel on
    // either side) and room for a sort arrow in its heading.
    const int cellMargins = 2 * (style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, details) + 1)
                            + style->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, header);
    const auto widest = [&](const QStringList& texts) {
        int width = 0;
        for (const QString& text : texts)
            width = std::max(width, metrics.horizontalAdvance(text));
        return width + cellMargins;
    };
    const QDateTime late(QDate(2026, 12, 28), QTime(18, 28));
    const int sizes = widest({language.formattedDataSize(999 * 1024 * 1024 + 1000 * 1024),
                              language.formattedDataSize(1000)});
    const int types = widest({QMimeDatabase().mimeTypeForName(QStringLiteral("text/plain")).comment(),
                              QStringLiteral("application/octet-stream")});
    const int dates = widest({language.toString(late, QLocale::ShortFormat)});
    const int names = metrics.averageCharWidth() * 40 + details->iconSize().width() + cellMargins;
    const int scrollBar = style->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, details);
    const int list = names + sizes + types + dates + scrollBar + 2 * details->frameWidth();

    const int entries = sidebar->sizeHintForColumn(0) + 2 * sidebar->frameWidth() + scrollBar;
    const int side = std::max(entries, splitter->sizes().value(0));

    const QScreen* screen = dialog.screen();
    const int room = screen ? screen->availableGeometry().width() * 9 / 10 : 1024;
    // The dialog's own margins and the splitter's handle beside the two parts.
    const int around = std::max(0, dialog.sizeHint().width() - splitter->sizeHint().width()) + splitter->handleWidth();
    const int width = std::min(room, std::max(dialog.width(), side + list + around));
    dialog.resize(width, dialog.height());
    splitter->setSizes({side, width - side - around});
}

// The title of a dialog whose caller gives none, in the program's language:
// the words of Qt's own dialog, whether or not Qt's texts are translated.
QString DefaultTitle(FileChooserMode mode, bool chinese)
{
    switch (mode) {
    case FileChooserMode::Save: return chinese ? QStringLiteral("另存为") : QStringLiteral("Save As");
    case FileChooserMode::Folder: return chinese ? QStringLiteral("查找目录") : QStringLiteral("Find Directory");
    case FileChooserMode::Open: break;
    }
    return chinese ? QStringLiteral("打开") : QStringLiteral("Open");
}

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
    const bool chinese = Chinese();
    if (!UseDesktopFileDialog(chinese, CurrentSystemLocale()))
        dialog.setOption(QFileDialog::DontUseNativeDialog);
    // Taken by Qt's own dialog only (the one chosen above, or the one a
    // desktop without a dialog of its own gets); the dialog owns it.
    dialog.setProxyModel(new FileListInLocale(LanguageLocale(chinese), &dialog));
    ShapeQtDialog(dialog, LanguageLocale(chinese));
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
    // Always given, after the mode (which would set Qt's own): the desktop's
    // dialog takes only a title it is handed, and shows none otherwise.
    dialog.setWindowTitle(request.title.isEmpty() ? DefaultTitle(request.mode, chinese) : request.title);
}

void InstallFileChooser()
{
    SetFileChooserPresenter(RunFileDialog);
}

} // namespace qx
