#include "app/PresetFileCommands.h"

#include "app/DeviceStateReader.h"
#include "app/QuorixDoc.h"
#include "app/PresetFileIo.h"
#include "app/PresetViewHost.h"
#include "controls/FileDialogST.h"
#include "editors/OutputPage.h"
#include "link/PendingQueue.h"
#include "link/LinkController.h"
#include "model/DeviceData.h"
#include "model/OutputChannel.h"
#include "model/ModelLock.h"
#include "model/PresetFiles.h"
#include "model/PresetImage.h"
#include "model/PresetStore.h"
#include "model/SharedGlobals.h"
#include "model/TextFields.h"
#include "model/ScreenState.h"
#include "model/wire/LinkGlobals.h"
#include "platform/Archive.h"
#include "platform/CheckedFile.h"
#include "platform/FileError.h"
#include "platform/MsgBox.h"
#include "platform/Sync.h"

#include <QFileInfo>
#include <cerrno>
#include <functional>

namespace {

// The preset's name a file gives: its name without folder and last
// extension, the same for saving and loading, so a saved file loads back
// under the name it was saved as.
QString FileTitle(const QString& path)
{
    return QFileInfo(path).completeBaseName();
}

// The document's routine of a format, which reads or writes by the archive's mode.
using FormatRoutine = int (QuorixDoc::*)(qx::Archive&);

// The file's bytes built by the routine under g_csSendQueue (a snapshot the
// I/O thread cannot tear), then written outside it. Empty when it went well,
// else why it failed, in the user's words.
QString WriteFormat(QuorixDoc& document, FormatRoutine routine, const QString& path)
{
    QByteArray bytes;
    bool built = false;
    {
        qx::ScopedLock lock(g_csSendQueue);
        qx::Archive ar(&bytes, qx::Archive::Store);
        built = (document.*routine)(ar) != 0;
    }
    int error = 0;
    if (!built)
        error = EIO;
    else if (!WriteWholeFile(path, bytes, &error) && error == 0)
        error = EIO;
    return qx::FileErrorReason(error, Chinese());
}

// Why a file that was read did not load, in the user's words.
QString LoadFault(const QByteArray& file, bool allPresets)
{
    switch (PresetFileFaultOf(file, allPresets)) {
    case PresetFileFault::kCutShort:
        return LangText(QStringLiteral("文件不完整"), QStringLiteral("the file is cut short"));
    case PresetFileFault::kNotThisKind:
    case PresetFileFault::kNone:
        break;
    }
    const QString kind = QStringLiteral(" (.") + (allPresets ? g_strAllPresetsExt : g_strPresetExt) + u')';
    return LangText(QStringLiteral("不是此类场景文件"), QStringLiteral("not a preset file of this kind")) + kind;
}

// The file read, then, under g_csSendQueue, handed to the routine, and when
// the routine took it, `apply` run under the same hold. Empty when it loaded,
// else why not, in the user's words (nothing changed then).
QString LoadFormat(QuorixDoc& document, FormatRoutine routine, bool allPresets, const QString& path,
                   const std::function<void()>& apply)
{
    QByteArray file;
    int error = 0;
    if (!qx::ReadRegularFile(path, PresetFileFormat::kMaxFileRead, file, &error))
        return qx::FileErrorReason(error, Chinese());
    {
        qx::ScopedLock lock(g_csSendQueue);
        qx::Archive ar(&file, qx::Archive::Load);
        if ((document.*routine)(ar)) {
            apply();
            return {};
        }
    }
    return LoadFault(file, allPresets);
}

// A failed file command's box: its own text, then the file and the reason.
void ReportFileFailure(const QString& cn, const QString& en, const QString& path, const QString& reason)
{
    Notice(cn + u'\n' + qx::FileErrorLine(path, reason, true), en + u'\n' + qx::FileErrorLine(path, reason, false));
}

} // namespace

PresetFileCommands::PresetFileCommands(QuorixDoc& document, LinkController& link, DeviceStateReader& reader,
                                         PresetViewHost& view, QWidget* dialogOwner)
    : m_document(document), m_link(link), m_reader(reader), m_view(view), m_dialogOwner(dialogOwner)
{
}

// The file dialog of a kind, with the steps every file command shares: start
// in the kind's remembered folder, remember the chosen file's folder, and for
// a save give the name the default extension when the dialog did not. Empty
// when the user cancelled, or declined to replace a file the extension made
// the name of.
QString PresetFileCommands::ChooseFile(bool save, int kind)
{
    const bool single = kind == PresetViewHost::kFolderPreset;
    const QString& ext = single ? g_strPresetExt : g_strAllPresetsExt;
    m_view.LoadFolderSetting(kind);
    const DWORD flags = save ? OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST
                             : OFN_HIDEREADONLY | OFN_FILEMUSTEXIST;
    FileDialogST dialog(save ? FALSE : TRUE, ext, QString(), flags,
                         single ? g_strPresetFilter : g_strAllPresetsFilter, m_dialogOwner);
    dialog.SetInitialFolder(m_view.Folder(kind));
    if (dialog.DoModal() != IDOK)
        return {};
    QString path = dialog.GetPathName();
    m_view.SetFolder(kind, QFileInfo(path).absolutePath());
    m_view.SaveFolderSetting(kind);
    if (save && dialog.GetFileExt() != ext) {
        path += u'.' + ext;
        // The dialog asked about the name it returned, not about this one.
        if (QFileInfo::exists(path) && Notice(QStringLiteral("文件已存在，是否替换?"),
                                              QStringLiteral("The file already exists. Replace it?"),
                                              MB_YESNO | MB_DEFBUTTON2) != IDYES)
            return {};
    }
    return path;
}

int PresetFileCommands::SavePresetToFile()
{
    const QString path = ChooseFile(true, PresetViewHost::kFolderPreset);
    if (path.isEmpty())
        return 0;
    if (const QString failure = WriteFormat(m_document, &QuorixDoc::ExchangePresetFile, path); !failure.isEmpty()) {
        ReportFileFailure(QStringLiteral("保存场景文件错误!"), QStringLiteral("Save presets file error!"), path, failure);
        return 0;
    }
    // The file keeps the name the preset had; from now on it bears the file's.
    {
        qx::ScopedLock lock(g_csSendQueue);
        m_view.SetPresetName(FileTitle(path));
    }
    ClearChangeSent();
    return 1;
}

int PresetFileCommands::LoadPresetFromFile()
{
    const QString path = ChooseFile(false, PresetViewHost::kFolderPreset);
    if (path.isEmpty())
        return 0;
    const QString failure = LoadFormat(m_document, &QuorixDoc::ExchangePresetFile, false, path, [this, &path] {
        m_view.RefreshGroups();
        m_view.SetPresetName(FileTitle(path));
        m_link.Sender().StorePresetToDevice(0, 0);
        m_view.RefreshAllPages();
        m_view.GetOutputPage()->CheckMapLockAfterLoad();
    });
    if (!failure.isEmpty()) {
        ReportFileFailure(QStringLiteral("读场景文件错误!"), QStringLiteral("Read presets file  error!"), path, failure);
        return 0;
    }
    return 1;
}

bool PresetFileCommands::ChooseAllPresetsFile()
{
    const QString path = ChooseFile(true, PresetViewHost::kFolderAllPresets);
    if (path.isEmpty())
        return false;
    m_strAllPresetsPath = path;
    return true;
}

int PresetFileCommands::ReadAllPresetsFromDevice()
{
    // The file is asked for only when the link may read; otherwise the link
    // refuses, and says why when no link is up.
    LinkSender& sender = m_link.Sender();
    if (sender.SendAllowed() && !ChooseAllPresetsFile())
        return 0;
    return sender.ReadAllPresetsFromDevice();
}

int PresetFileCommands::WriteAllPresetsFile()
{
    const QString& path = m_strAllPresetsPath;
    if (const QString failure = WriteFormat(m_document, &QuorixDoc::ExchangeAllPresetsFile, path); !failure.isEmpty()) {
        ReportFileFailure(QStringLiteral("保存整机场景文件错误!"), QStringLiteral("Save all presets file error!"), path,
                          failure);
        return 0;
    }
    return 1;
}

int PresetFileCommands::LoadAllPresetsFile()
{
    const QString path = ChooseFile(false, PresetViewHost::kFolderAllPresets);
    if (path.isEmpty())
        return 0;
    const QString failure = LoadFormat(m_document, &QuorixDoc::ExchangeAllPresetsFile, true, path, [this] {
        m_view.RefreshGroups();
        m_reader.ApplyStoredOutputMap(0);
        m_link.Sender().SendAllPresets();
        m_view.RefreshAllPages();
        m_view.GetOutputPage()->CheckMapLockAfterLoad();
        m_view.ShowCurrentPresetName();
    });
    if (!failure.isEmpty()) {
        ReportFileFailure(QStringLiteral("读整机场景文件错误!"), QStringLiteral("Read all presets file error!"), path,
                          failure);
        return 0;
    }
    return 1;
}
