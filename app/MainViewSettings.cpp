// The main view's language and its settings: the remembered folders, the
// firmware file and folder, the language, and the Line_Set number.
//
// Every value is a string in the settings store, read as the fixed buffers
// of the original settings held them (at most the buffer's size less its
// terminator). A key counts as "cannot be opened" when it does not exist.
#include "app/MainView.h"

#include "controls/BitButton.h"
#include "controls/LinkStatusLabel.h"
#include "controls/TwoStateButton.h"
#include "editors/MasterLevelStrip.h"
#include "editors/MixerPage.h"
#include "editors/OutputStrip.h"
#include "editors/OutputPage.h"
#include "link/DeviceEndpoint.h"
#include "model/ChangeMark.h"
#include "model/PresetStore.h"
#include "model/ScreenState.h"
#include "model/SharedGlobals.h"
#include "model/SystemItems.h"
#include "platform/QtTranslation.h"
#include "platform/Resources.h"
#include "platform/Settings.h"
#include "platform/Shell.h"
#include "platform/Text.h"
#include "res/Menus.h"
#include "res/ResourceIds.h"

#include <QFileInfo>
#include <optional>
#include <utility>
#include <vector>

namespace {

constexpr int kGainBackCn = 739, kGainBackEn = 853;
constexpr unsigned kLocaleChinese = 0x0804;
constexpr int kStripBackCn = 851, kStripBackEn = 852;

QString Key(const char* key)
{
    return QString::fromLatin1(key);
}

// A value as a buffer of `size` characters takes it; nullopt when it is missing.
std::optional<QString> ReadValue(const char* key, const char* name, int size)
{
    std::optional<QString> value = qx::Settings::ReadString(Key(key), QString::fromLatin1(name));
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
    case MainView::kFolderPreset: return kRegFilePath;
    case MainView::kFolderAllPresets: return kRegAllFilePath;
    case MainView::kFolderMap: return kRegMapPath;
    case MainView::kFolderFirmware: return kRegHex;
    default: return nullptr;
    }
}

bool IsDialogKind(int kind)
{
    return kind == MainView::kFolderPreset || kind == MainView::kFolderAllPresets
           || kind == MainView::kFolderFirmware;
}

// PC_File missing: created with the documents folder for all four kinds.
bool CreatePcFileKey(MainView& view)
{
    if (qx::Settings::KeyExists(Key(kRegKeyPcFile)))
        return false;
    const QString documents = qx::DocumentsFolder();
    std::vector<std::pair<QString, QString>> values;
    for (int kind = 1; kind <= 4; ++kind) {
        view.SetFolder(kind, documents);
        values.emplace_back(QString::fromLatin1(FolderValue(kind)), documents);
    }
    qx::Settings::WriteStrings(Key(kRegKeyPcFile), values); // creates the key
    return true;
}

} // namespace

const QString& MainView::Folder(int kind) const
{
    static const QString none;
    return kind >= 1 && kind <= 4 ? m_strFolders[kind - 1] : none;
}

void MainView::SetFolder(int kind, const QString& folder)
{
    if (kind >= 1 && kind <= 4)
        m_strFolders[kind - 1] = folder;
}

BOOL MainView::LoadFolderSetting(int kind)
{
    if (CreatePcFileKey(*this) || !IsDialogKind(kind))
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

BOOL MainView::SaveFolderSetting(int kind)
{
    if (CreatePcFileKey(*this) || !IsDialogKind(kind))
        return TRUE;
    if (!WriteValue(kRegKeyPcFile, FolderValue(kind), Folder(kind))) {
        SetFolder(kind, qx::DocumentsFolder());
        WriteValue(kRegKeyPcFile, FolderValue(kind), Folder(kind));
    }
    return TRUE;
}

BOOL MainView::ReadDspMcuSettings()
{
    if (!qx::Settings::KeyExists(Key(kRegKeyDspMcu))) {
        qx::Settings::WriteStrings(Key(kRegKeyDspMcu), {{QString::fromLatin1(kRegName), g_strUpdateFileName},
                                                        {QString::fromLatin1(kRegPath), Folder(kFolderFirmware)},
                                                        {QString::fromLatin1(kRegLanguage), g_strLanguage}});
        return TRUE;
    }
    if (const std::optional<QString> name = ReadValue(kRegKeyDspMcu, kRegName, kRegNameReadSize))
        g_strUpdateFileName = *name;
    const std::optional<QString> path = ReadValue(kRegKeyDspMcu, kRegPath, kRegPathReadSize);
    SetFolder(kFolderFirmware, IsFolder(path) ? *path : qx::DocumentsFolder());
    // The update file's chooser starts there.
    m_link->Update().File().SetUpdateFolder(Folder(kFolderFirmware));
    if (const std::optional<QString> language = ReadValue(kRegKeyDspMcu, kRegLanguage, kRegLanguageReadSize))
        SetLanguageName(*language);
    return TRUE;
}

BOOL MainView::SaveDspMcuSettings()
{
    // The folder of the update file chosen last.
    if (const QString& folder = m_link->Update().File().UpdateFolder(); !folder.isEmpty())
        SetFolder(kFolderFirmware, folder);
    if (qx::Settings::KeyExists(Key(kRegKeyDspMcu))) {
        qx::Settings::WriteStrings(Key(kRegKeyDspMcu), {{QString::fromLatin1(kRegName), g_strUpdateFileName},
                                                        {QString::fromLatin1(kRegPath), Folder(kFolderFirmware)},
                                                        {QString::fromLatin1(kRegLanguage), g_strLanguage}});
    }
    return TRUE;
}

BOOL MainView::ReadLineSetting()
{
    if (!qx::Settings::KeyExists(Key(kRegKeyLineSet))) {
        WriteValue(kRegKeyLineSet, kRegLineSet, QString::number(g_nLineSetting)); // creates the key
        return TRUE;
    }
    g_nLineSetting = qx::AtoI(ReadValue(kRegKeyLineSet, kRegLineSet, kRegLineSetReadSize).value_or(QString()));
    return TRUE;
}

void MainView::SwitchLanguage(int toggle)
{
    if (toggle)
        SetLanguage(!g_bChinese);
    ApplyLanguage();
    RepaintView();
}

void MainView::ApplyLanguage()
{
    const bool cn = g_bChinese;
    for (CBitButton* page : m_btnPages)
        page->ShowWindow(SW_HIDE);
    m_linkStatus->ShowWindow(SW_HIDE);
    SetLanguage(cn);
    // Qt's own dialog texts (the file dialogs) in the same language.
    qx::UseQtTranslation(cn);

    if (cn) {
        m_btnPresetMenu->SetBitmaps(8701, 8710, 8710, 8710, 8710, 8710);
        m_btnSettingsMenu->SetBitmaps(8702, 8711, 8711, 8711, 8711, 8711);
    } else {
        m_btnPresetMenu->SetBitmaps(8720, 8730, 8730, 8730, 8730, 8730);
        m_btnSettingsMenu->SetBitmaps(8721, 8731, 8731, 8731, 8731, 8731);
    }
    for (qx::PopupItem& item : m_menuPreset)
        item.text = qx::LoadString(qx::MenuTextId(item.id, cn), cn);
    for (qx::PopupItem& item : m_menuSettings) {
        if (item.id != ID_SWITCH_LANGUAGE)
            item.text = qx::LoadString(qx::MenuTextId(item.id, cn), cn);
        else if (cn)
            item.text = qx::LoadString(IDS_LANGUAGE_CN, true);
        else // the other language's own name where the system speaks it
            item.text = SystemLocaleId() == kLocaleChinese ? QStringLiteral("中文") : qx::LoadString(IDS_LANGUAGE_EN, false);
    }

    // The link state on screen follows the link itself: during a state read
    // the change mark is still 0 while the link is up.
    ShowLinkState(IsLinkOpen() ? 1 : 0);

    if (g_nChangeMark && g_byCurrentPreset == 0) {
        if (cn && PresetNameCaption() == g_strCustomName)
            SetPresetNameCaption(QStringLiteral("自定义"), IsPresetNameChecked());
        else if (!cn && PresetNameCaption() == QStringLiteral("自定义"))
            SetPresetNameCaption(g_strCustomName, IsPresetNameChecked());
    }

    m_gainStrip->SetBackground(cn ? kGainBackCn : kGainBackEn);
    for (int i = 0; i < kStripCount; ++i) {
        OutputStrip* strip = m_strips[std::size_t(i)];
        strip->SetBackground(cn ? kStripBackCn : kStripBackEn);
        strip->SetLinkBitmaps(OutputStrip::GroupColourBitmap(-1, cn));
        strip->SetGroupCheckedBitmap(OutputStrip::GroupColourBitmap(strip->GetGroup() - 1, cn));
        strip->ApplyLanguage(cn ? TRUE : FALSE);
    }
    SaveDspMcuSettings();
    m_outputPage->ApplyLanguage();
    m_mixerPage->ApplyLanguage();
    m_gainStrip->ApplyLanguage();
}
