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
#include "model/ViewState.h"
#include "model/wire/LinkGlobals.h"
#include "platform/Archive.h"
#include "platform/MsgBox.h"
#include "platform/Sync.h"

#include <QFileInfo>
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
// I/O thread cannot tear), then written outside it. False when any step failed.
bool WriteFormat(QuorixDoc& document, FormatRoutine routine, const QString& path)
{
    QByteArray bytes;
    bool built = false;
    {
        qx::ScopedLock lock(g_csSendQueue);
        qx::Archive ar(&bytes, qx::Archive::Store);
        built = (document.*routine)(ar) != 0;
    }
    return built && WriteWholeFile(path, bytes);
}

// The file read, then, under g_csSendQueue, handed to the routine, and when
// the routine took it, `apply` run under the same hold. False when the file
// could not be read or was refused (nothing changed then).
bool LoadFormat(QuorixDoc& document, FormatRoutine routine, const QString& path, const std::function<void()>& apply)
{
    QByteArray file;
    if (!ReadRegularFile(path, PresetFileFormat::kMaxFileRead, file))
        return false;
    qx::ScopedLock lock(g_csSendQueue);
    qx::Archive ar(&file, qx::Archive::Load);
    if (!(document.*routine)(ar))
        return false;
    apply();
    return true;
}

} // namespace

CPresetFileCommands::CPresetFileCommands(QuorixDoc& document, LinkController& link, CDeviceStateReader& reader,
                                         CPresetViewHost& view, QWidget* dialogOwner)
    : m_document(document), m_link(link), m_reader(reader), m_view(view), m_dialogOwner(dialogOwner)
{
}

// The file dialog of a kind, with the steps every file command shares: start
// in the kind's remembered folder, remember the chosen file's folder, and for
// a save give the name the default extension when the dialog did not. Empty
// when the user cancelled, or declined to replace a file the extension made
// the name of.
QString CPresetFileCommands::ChooseFile(bool save, int kind)
{
    const bool single = kind == CPresetViewHost::kFolderPreset;
    const QString& ext = single ? g_strPresetExt : g_strAllPresetsExt;
    m_view.LoadFolderSetting(kind);
    const DWORD flags = save ? OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST
                             : OFN_HIDEREADONLY | OFN_FILEMUSTEXIST;
    CFileDialogST dialog(save ? FALSE : TRUE, ext, QString(), flags,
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

int CPresetFileCommands::SavePresetToFile()
{
    const QString path = ChooseFile(true, CPresetViewHost::kFolderPreset);
    if (path.isEmpty())
        return 0;
    if (!WriteFormat(m_document, &QuorixDoc::SavePresetFile, path)) {
        Notice(QStringLiteral("保存场景文件错误!"), QStringLiteral("Save presets file error!"));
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

int CPresetFileCommands::LoadPresetFromFile()
{
    const QString path = ChooseFile(false, CPresetViewHost::kFolderPreset);
    if (path.isEmpty())
        return 0;
    const bool loaded = LoadFormat(m_document, &QuorixDoc::SavePresetFile, path, [this, &path] {
        m_link.RefreshGroups();
        m_view.SetPresetName(FileTitle(path));
        m_link.StorePresetToDevice(0, 0);
        m_view.RefreshAllPages();
        m_view.GetOutputPage()->CheckMapLockAfterLoad();
    });
    if (!loaded) {
        Notice(QStringLiteral("读场景文件错误!"), QStringLiteral("Read presets file  error!"));
        return 0;
    }
    return 1;
}

bool CPresetFileCommands::ChooseAllPresetsFile()
{
    const QString path = ChooseFile(true, CPresetViewHost::kFolderAllPresets);
    if (path.isEmpty())
        return false;
    g_strAllPresetsPath = path;
    return true;
}

int CPresetFileCommands::WriteAllPresetsFile()
{
    if (!WriteFormat(m_document, &QuorixDoc::SaveAllPresetsFile, g_strAllPresetsPath)) {
        Notice(QStringLiteral("保存整机场景文件错误!"), QStringLiteral("Save all presets file error!"));
        return 0;
    }
    return 1;
}

int CPresetFileCommands::LoadAllPresetsFile()
{
    const QString path = ChooseFile(false, CPresetViewHost::kFolderAllPresets);
    if (path.isEmpty())
        return 0;
    const bool loaded = LoadFormat(m_document, &QuorixDoc::SaveAllPresetsFile, path, [this] {
        m_link.RefreshGroups();
        m_reader.ApplyStoredOutputMap(0);
        m_link.SendAllPresets();
        m_view.RefreshAllPages();
        m_view.GetOutputPage()->CheckMapLockAfterLoad();
        m_view.ShowCurrentPresetName();
    });
    if (!loaded) {
        Notice(QStringLiteral("读整机场景文件错误!"), QStringLiteral("Read all presets file error!"));
        return 0;
    }
    return 1;
}
