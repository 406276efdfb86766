// The main view's PC preset file commands: save the current preset to a
// ".qzas" file or load one, choose the ".qzaa" file before the device's
// presets are read and write it once they have arrived, or load one and send
// it all to the device.
//
// Loads read the file first (a regular file only, never more than a format
// needs), then take g_csSendQueue and hand the bytes to the document, which
// checks the whole file before it changes anything; the model, the pages and
// the queued transfer are brought up to date under the same hold, so the I/O
// thread never sees a half-replaced model. A failure is reported after the
// lock is released. Saves pack the model and build the file's bytes under
// g_csSendQueue, then write them through the file writer, which never leaves
// a half-written file; the preset is renamed only when the file is in place.
#include "app/PelionDoc.h"
#include "app/PelionView.h"
#include "app/PresetFileIo.h"
#include "controls/FileDialogST.h"
#include "editors/OutputDlg.h"
#include "link/KTVCommand.h"
#include "model/ModelLock.h"
#include "model/PresetFiles.h"
#include "model/PresetImage.h"
#include "model/PresetStore.h"
#include "model/SharedGlobals.h"
#include "model/TextFields.h"
#include "model/wire/LinkGlobals.h"
#include "platform/Archive.h"
#include "platform/MsgBox.h"

#include <QFileInfo>
#include <functional>

namespace {

// The notices of the file commands wait for the user, with the fixed prompt
// title of the language.
int Notice(const QString& cn, const QString& en, UINT type = MB_OK)
{
    return qx::DoMessageBox(g_bChinese ? cn : en, type, g_bChinese ? -2 : -3);
}

// The preset's name a file gives: its name without folder and last
// extension, the same for saving and loading, so a saved file loads back
// under the name it was saved as.
QString FileTitle(const QString& path)
{
    return QFileInfo(path).completeBaseName();
}

// The file dialog of a kind, with the steps every file command shares: start
// in the kind's remembered folder, remember the chosen file's folder, and for
// a save give the name the default extension when the dialog did not. Empty
// when the user cancelled, or declined to replace a file the extension made
// the name of.
QString ChooseFile(CPelionView& view, bool save, int kind)
{
    const bool single = kind == CPelionView::kFolderPreset;
    const QString& ext = single ? g_strPresetExt : g_strAllPresetsExt;
    view.LoadFolderSetting(kind);
    const DWORD flags = save ? OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST
                             : OFN_HIDEREADONLY | OFN_FILEMUSTEXIST;
    CFileDialogST dialog(save ? FALSE : TRUE, ext, QString(), flags,
                         single ? g_strPresetFilter : g_strAllPresetsFilter, &view);
    dialog.SetInitialFolder(view.Folder(kind));
    if (dialog.DoModal() != IDOK)
        return {};
    QString path = dialog.GetPathName();
    view.SetFolder(kind, QFileInfo(path).absolutePath());
    view.SaveFolderSetting(kind);
    if (save && dialog.GetFileExt() != ext) {
        path += u'.' + ext;
        // The dialog asked about the name it returned, not about this one.
        if (QFileInfo::exists(path) && Notice(QStringLiteral("文件已存在，是否替换?"),
                                              QStringLiteral("The file already exists. Replace it?"),
                                              MB_YESNO) != IDYES)
            return {};
    }
    return path;
}

// The document's routine of a format, which reads or writes by the archive's mode.
using FormatRoutine = int (CPelionDoc::*)(qx::Archive&);

// The file's bytes built by the routine under g_csSendQueue (a snapshot the
// I/O thread cannot tear), then written outside it. False when any step failed.
bool WriteFormat(CPelionDoc& document, FormatRoutine routine, const QString& path)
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
bool LoadFormat(CPelionDoc& document, FormatRoutine routine, const QString& path, const std::function<void()>& apply)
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

int CPelionView::SavePresetToFile()
{
    const QString path = ChooseFile(*this, true, kFolderPreset);
    if (path.isEmpty())
        return 0;
    if (!WriteFormat(*GetDocument(), &CPelionDoc::SavePresetFile, path)) {
        Notice(QStringLiteral("保存场景文件错误!"), QStringLiteral("Save presets file error!"));
        return 0;
    }
    // The file keeps the name the preset had; from now on it bears the file's.
    {
        qx::ScopedLock lock(g_csSendQueue);
        SetPresetName(FileTitle(path));
    }
    g_bChangeSent = 0;
    return 1;
}

int CPelionView::LoadPresetFromFile()
{
    const QString path = ChooseFile(*this, false, kFolderPreset);
    if (path.isEmpty())
        return 0;
    const bool loaded = LoadFormat(*GetDocument(), &CPelionDoc::SavePresetFile, path, [this, &path] {
        RefreshLinkGroups();
        SetPresetName(FileTitle(path));
        StorePresetToDevice(0, 0);
        RefreshAllPages();
        m_outputPage->CheckMapLockAfterLoad();
    });
    if (!loaded) {
        Notice(QStringLiteral("读场景文件错误!"), QStringLiteral("Read presets file  error!"));
        return 0;
    }
    return 1;
}

bool CPelionView::ChooseAllPresetsFile()
{
    const QString path = ChooseFile(*this, true, kFolderAllPresets);
    if (path.isEmpty())
        return false;
    g_strAllPresetsPath = path;
    return true;
}

int CPelionView::WriteAllPresetsFile()
{
    if (!WriteFormat(*GetDocument(), &CPelionDoc::SaveAllPresetsFile, g_strAllPresetsPath)) {
        Notice(QStringLiteral("保存整机场景文件错误!"), QStringLiteral("Save all presets file error!"));
        return 0;
    }
    return 1;
}

int CPelionView::LoadAllPresetsFile()
{
    const QString path = ChooseFile(*this, false, kFolderAllPresets);
    if (path.isEmpty())
        return 0;
    const bool loaded = LoadFormat(*GetDocument(), &CPelionDoc::SaveAllPresetsFile, path, [this] {
        RefreshLinkGroups();
        ApplyStoredOutputMap(0);
        SendAllPresets();
        RefreshAllPages();
        m_outputPage->CheckMapLockAfterLoad();
        ShowCurrentPresetName();
    });
    if (!loaded) {
        Notice(QStringLiteral("读整机场景文件错误!"), QStringLiteral("Read all presets file error!"));
        return 0;
    }
    return 1;
}

void CPelionView::ShowCurrentPresetName()
{
    QString name;
    {
        CModelLock lock;
        name = FieldToString(g_CurPresetImage.bytes + PresetImage::kNameOffset, PresetImage::kNameSize);
    }
    const bool custom = g_bChinese && name == g_strDefaultPresetName;
    SetPresetNameCaption(custom ? QStringLiteral("自定义") : name, !name.isEmpty());
    g_bPresetNamePending = 1;
}
