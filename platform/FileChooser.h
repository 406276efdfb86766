#pragma once
// The one path through which the program asks the user for files or a
// folder: the file dialogs of the preset files and of the firmware update,
// and the file-dialog wrapper of the control library.
//
// Like the message-box service: start-up installs the real dialog as the
// presenter (qx::InstallFileChooser in controls/FileDialogST.h); a chooser
// set with SetFileChooser takes precedence over it, which is how tests answer
// for the user (the test main installs one that fails any test that did not
// script its answers). Without either the answer is "not accepted" and a line
// goes to the log. User-interface thread only: from another thread nothing
// is shown and the answer is "not accepted".
#include "platform/WinTypes.h"

#include <QString>
#include <QStringList>
#include <functional>

// Flags of a file request, with the framework's values.
constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002; // save: ask before replacing a file
constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
constexpr DWORD OFN_ALLOWMULTISELECT = 0x00000200;
constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;   // open: only an existing file
constexpr DWORD OFN_EXPLORER = 0x00080000;

namespace qx {

enum class FileChooserMode { Open, Save, Folder };

struct FileChooserRequest {
    FileChooserMode mode = FileChooserMode::Open;
    QString title;
    QString initialFolder;
    QString initialName;
    QString defaultSuffix;      // without the dot
    QStringList filters;        // name filters: "desc (pat1 pat2)"
    bool multiSelect = false;
    DWORD flags = 0;            // OFN_* as the caller gave them
};

struct FileChooserAnswer {
    bool accepted = false;
    QStringList paths;          // absolute; one folder in Folder mode
};

using FileChooser = std::function<FileChooserAnswer(const FileChooserRequest&)>;

// The real dialog registers here at start-up.
void SetFileChooserPresenter(FileChooser presenter);
// A chooser that answers instead of the presenter while set; {} removes it.
void SetFileChooser(FileChooser chooser);
// The chooser set now (empty when none), so a test can restore it.
FileChooser CurrentFileChooser();

// Asks the user (see above).
FileChooserAnswer RunFileChooser(const FileChooserRequest& request);

} // namespace qx
