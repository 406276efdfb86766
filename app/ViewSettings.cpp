// The view's settings: the remembered folders, the firmware file and folder,
// the language, and the Line_Set number.
#include "app/ViewSettings.h"

#include "app/PresetViewHost.h"
#include "link/DeviceEndpoint.h"
#include "link/UpdateFile.h"
#include "model/ScreenState.h"
#include "model/SharedGlobals.h"
#include "platform/ScratchName.h"
#include "platform/Settings.h"
#include "platform/Shell.h"
#include "platform/Text.h"

#include <QFileInfo>
#include <optional>
#include <utility>
#include <vector>

namespace {

QString Key(const char* key)
{
    return QString::fromLatin1(key);
}

// A value as a buffer of `size` characters takes it; nullopt when it is missing.
std::optional<QString> ReadValue(const char* key, const char* name, int size)
{
    std::optional<QString> value = qx::Settings::ReadString(Key(key), QString::fromLatin1(name));
    // The size counts the terminator: a size of 10 keeps at most 9 characters. A shorter value
    // stays whole.
    if (value)
        value->truncate(size - 1);
    return value;
}

bool WriteValue(const char* key, const char* name, const QString& value)
{
    return qx::Settings::WriteString(Key(key), QString::fromLatin1(name), value);
}

// A folder exists when it can be looked at and is a directory.
bool IsFolder(const std::optional<QString>& path)
{
    return path && !path->isEmpty() && QFileInfo(*path).isDir();
}

// The value of a folder kind in PC_File; null for a kind without one.
const char* FolderValue(int kind)
{
    switch (kind) {
    case PresetViewHost::kFolderPreset: return kRegFilePath;
    case PresetViewHost::kFolderAllPresets: return kRegAllFilePath;
    case PresetViewHost::kFolderMap: return kRegMapPath;
    case PresetViewHost::kFolderFirmware: return kRegHex;
    // Load and save filter the kind with IsDialogKind before asking, so they never pass this null
    // on as a value name.
    default: return nullptr;
    }
}

// The map folder is not among them: loading or saving that kind leaves its folder and stored value
// alone, except when PC_File is missing and CreatePcFileKey fills in all four.
bool IsDialogKind(int kind)
{
    return kind == PresetViewHost::kFolderPreset || kind == PresetViewHost::kFolderAllPresets
           || kind == PresetViewHost::kFolderFirmware;
}

} // namespace

// True means the key was missing and has just been made. Every folder in memory is then the
// documents folder as well, so the caller returns at once instead of reading or writing its own
// kind.
bool ViewSettings::CreatePcFileKey()
{
    if (qx::Settings::KeyExists(Key(kRegKeyPcFile)))
        return false;
    const QString documents = qx::DocumentsFolder();
    std::vector<std::pair<QString, QString>> values;
    for (int kind = 1; kind <= 4; ++kind) {
        SetFolder(kind, documents);
        values.emplace_back(QString::fromLatin1(FolderValue(kind)), documents);
    }
    qx::Settings::WriteStrings(Key(kRegKeyPcFile), values); // creates the key
    return true;
}

const QString& ViewSettings::Folder(int kind) const
{
    // The result is a reference, so a kind outside 1..4 needs an object that outlives the call.
    // Kind 4 gives m_strFolders[3]; kinds 0 and 5 give this empty string.
    static const QString none;
    return kind >= 1 && kind <= 4 ? m_strFolders[kind - 1] : none;
}

void ViewSettings::SetFolder(int kind, const QString& folder)
{
    if (kind >= 1 && kind <= 4)
        m_strFolders[kind - 1] = folder;
}

BOOL ViewSettings::LoadFolderSetting(int kind)
{
    // The key is checked before the kind, so even a kind that is not loaded here gets PC_File made
    // when it is missing.
    if (CreatePcFileKey() || !IsDialogKind(kind))
        return TRUE;
    const std::optional<QString> folder = ReadValue(kRegKeyPcFile, FolderValue(kind), kRegPcFileReadSize);
    if (IsFolder(folder)) {
        SetFolder(kind, *folder);
    } else {
        SetFolder(kind, qx::DocumentsFolder());
        WriteValue(kRegKeyPcFile, FolderValue(kind), Folder(kind));
    }
    return TRUE;
}

BOOL ViewSettings::SaveFolderSetting(int kind)
{
    if (CreatePcFileKey() || !IsDialogKind(kind))
        return TRUE;
    if (!WriteValue(kRegKeyPcFile, FolderValue(kind), Folder(kind))) {
        // Memory changes first: the second write takes Folder(kind) again and so carries the
        // documents folder, not the one that failed.
        SetFolder(kind, qx::DocumentsFolder());
        WriteValue(kRegKeyPcFile, FolderValue(kind), Folder(kind));
    }
    return TRUE;
}

void ViewSettings::RemoveLeftoversInFileFolders() const
{
    // Without the key no folder is remembered. CreatePcFileKey is not used here because this
    // start-up step must not make the key or change the folders.
    if (!qx::Settings::KeyExists(Key(kRegKeyPcFile)))
        return;
    QString done;
    for (const int kind : {PresetViewHost::kFolderPreset, PresetViewHost::kFolderAllPresets}) {
        const std::optional<QString> folder = ReadValue(kRegKeyPcFile, FolderValue(kind), kRegPcFileReadSize);
        // IsFolder comes first because it also rules out a missing value, which must not be
        // dereferenced. When both kinds name the same folder, the second pass finds it equal to
        // done and skips it, so it is cleaned once.
        if (IsFolder(folder) && *folder != done) {
            qx::RemoveScratchLeftovers(*folder);
            done = *folder;
        }
    }
}

BOOL ViewSettings::ReadDspMcuSettings()
{
    if (!qx::Settings::KeyExists(Key(kRegKeyDspMcu))) {
        // The new key takes what memory holds at this moment, so a firmware folder set before this
        // call becomes the stored one.
        qx::Settings::WriteStrings(Key(kRegKeyDspMcu),
                                   {{QString::fromLatin1(kRegName), g_strUpdateFileName},
                                    {QString::fromLatin1(kRegPath), Folder(PresetViewHost::kFolderFirmware)},
                                    {QString::fromLatin1(kRegLanguage), LanguageName()}});
        return TRUE;
    }
    if (const std::optional<QString> name = ReadValue(kRegKeyDspMcu, kRegName, kRegNameReadSize))
        g_strUpdateFileName = *name;
    const std::optional<QString> path = ReadValue(kRegKeyDspMcu, kRegPath, kRegPathReadSize);
    // A missing or unusable path falls back to the documents folder, whereas a missing name or
    // language leaves the current one in place. This is the same slot that PC_File's firmware
    // value fills, so whichever is read later wins.
    SetFolder(PresetViewHost::kFolderFirmware, IsFolder(path) ? *path : qx::DocumentsFolder());
    // The update file's chooser starts there.
    if (m_updateFile)
        m_updateFile->SetUpdateFolder(Folder(PresetViewHost::kFolderFirmware));
    if (const std::optional<QString> language = ReadValue(kRegKeyDspMcu, kRegLanguage, kRegLanguageReadSize))
        SetLanguageName(*language);
    return TRUE;
}

BOOL ViewSettings::SaveDspMcuSettings()
{
    // The folder of the update file chosen last.
    if (m_updateFile) {
        // An empty folder means the link has none to offer, and the firmware folder already held
        // is kept. This must come before the write below, which stores Folder(kFolderFirmware).
        if (const QString& folder = m_updateFile->UpdateFolder(); !folder.isEmpty())
            SetFolder(PresetViewHost::kFolderFirmware, folder);
    }
    // Saving only updates an existing key; making it is left to ReadDspMcuSettings. The folder
    // taken over above stays in memory either way.
    if (qx::Settings::KeyExists(Key(kRegKeyDspMcu))) {
        qx::Settings::WriteStrings(Key(kRegKeyDspMcu),
                                   {{QString::fromLatin1(kRegName), g_strUpdateFileName},
                                    {QString::fromLatin1(kRegPath), Folder(PresetViewHost::kFolderFirmware)},
                                    {QString::fromLatin1(kRegLanguage), LanguageName()}});
    }
    return TRUE;
}

BOOL ViewSettings::ReadLineSetting()
{
    if (!qx::Settings::KeyExists(Key(kRegKeyLineSet))) {
        // Writes the number in memory, which is kRegLineSetDefault until a read has replaced it,
        // so there is nothing to read back.
        WriteValue(kRegKeyLineSet, kRegLineSet, QString::number(m_nLineSetting)); // creates the key
        return TRUE;
    }
    m_nLineSetting = qx::AtoI(ReadValue(kRegKeyLineSet, kRegLineSet, kRegLineSetReadSize).value_or(QString()));
    return TRUE;
}

QString ViewSettings::UpdateStartFolder() const
{
    return Folder(PresetViewHost::kFolderFirmware);
}
