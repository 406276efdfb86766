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
#include "model/DataDefine.h"
#include "model/ModelLock.h"
#include "model/PresetFiles.h"
#include "model/wire/LinkGlobals.h"
#include "platform/Archive.h"
#include "platform/MsgBox.h"

#include <QFileInfo>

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

} // namespace

int CPelionView::SavePresetToFile()
{
    const QString path = ChooseFile(*this, true, kFolderPreset);
    if (path.isEmpty())
        return 0;
    QByteArray bytes;
    bool built = false;
    {
        qx::ScopedLock lock(g_csSendQueue);
        qx::Archive ar(&bytes, qx::Archive::Store);
        built = GetDocument()->SavePresetFile(ar) != 0;
    }
    if (!built || !WriteWholeFile(path, bytes)) {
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
    QByteArray file;
    bool loaded = false;
    if (ReadRegularFile(path, PresetFileFormat::kMaxFileRead, file)) {
        qx::ScopedLock lock(g_csSendQueue);
        qx::Archive ar(&file, qx::Archive::Load);
        loaded = GetDocument()->SavePresetFile(ar) != 0;
        if (loaded) {
            RefreshLinkGroups();
            SetPresetName(FileTitle(path));
            StorePresetToDevice(0, 0);
            RefreshAllPages();
            m_outputPage->CheckMapLockAfterLoad();
        }
    }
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
    QByteArray bytes;
    bool built = false;
    {
        qx::ScopedLock lock(g_csSendQueue);
        qx::Archive ar(&bytes, qx::Archive::Store);
        built = GetDocument()->SaveAllPresetsFile(ar) != 0;
    }
    if (!built || !WriteWholeFile(g_strAllPresetsPath, bytes)) {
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
    QByteArray file;
    bool loaded = false;
    if (ReadRegularFile(path, PresetFileFormat::kMaxFileRead, file)) {
        qx::ScopedLock lock(g_csSendQueue);
        qx::Archive ar(&file, qx::Archive::Load);
        loaded = GetDocument()->SaveAllPresetsFile(ar) != 0;
        if (loaded) {
            RefreshLinkGroups();
            ApplyStoredOutputMap(0);
            SendAllPresets();
            RefreshAllPages();
            m_outputPage->CheckMapLockAfterLoad();
            ShowCurrentPresetName();
        }
    }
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
