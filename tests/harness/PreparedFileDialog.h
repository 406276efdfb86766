#pragma once
// Qt file dialogs as the program's presenter sets them up, for a test to look
// at without running them (qx::PrepareFileDialog, controls/FileDialogST.h).
// Only for test programs that link the controls.
#include "controls/FileDialogST.h"

#include <QFileDialog>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace qxtest {

// QFileDialog reads and keeps its state in the user's Qt settings: kept in a
// temporary folder for the scope.
class QtSettingsInTemporaryFolder {
public:
    QtSettingsInTemporaryFolder()
        : m_old(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir.path());
    }
    ~QtSettingsInTemporaryFolder() { QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_old); }
    QtSettingsInTemporaryFolder(const QtSettingsInTemporaryFolder&) = delete;
    QtSettingsInTemporaryFolder& operator=(const QtSettingsInTemporaryFolder&) = delete;

private:
    QTemporaryDir m_dir;
    QString m_old;
};

// The window title of the dialog the presenter would show for a request.
inline QString PreparedFileDialogTitle(const qx::FileChooserRequest& request)
{
    QtSettingsInTemporaryFolder settings;
    QFileDialog dialog;
    qx::PrepareFileDialog(dialog, request);
    return dialog.windowTitle();
}

} // namespace qxtest
