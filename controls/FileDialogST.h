#pragma once
// The framework-style file dialog: an open or save dialog and a folder
// picker, run through the program's file chooser (platform/FileChooser.h).
// It reads and writes no file itself; it only keeps what was chosen.
//
//   FileDialogST dlg(TRUE, "qzas", QString(), OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, ".qzas|*.qzas||");
//   if (dlg.DoModal() == IDOK) use(dlg.GetPathName());
//
// The filter is the framework's "desc|pat1;pat2|...||"; each pair becomes one
// name filter "desc (pat1 pat2)". OFN_EXPLORER is always added to the flags;
// OFN_ALLOWMULTISELECT chooses several files, walked with GetStartPosition
// and GetNextPathName. Paths are joined with '/', and a drive is always empty.
#include "platform/FileChooser.h"

#include <QString>
#include <QStringList>
#include <cstdint>

class QFileDialog;
class QWidget;

class FileDialogST {
public:
    // A position in a multiple selection; 0 ends the walk.
    using POSITION = std::intptr_t;

    FileDialogST(BOOL openFileDialog, const QString& defaultExt = {}, const QString& fileName = {},
                  DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, const QString& filter = {},
                  QWidget* parent = nullptr);

    // What the dialog starts with, before DoModal.
    void SetTitle(const QString& title) { m_request.title = title; }
    void SetInitialFolder(const QString& folder) { m_request.initialFolder = folder; }
    const qx::FileChooserRequest& Request() const { return m_request; }

    // IDOK (1) when a file was chosen, else IDCANCEL (2).
    int DoModal();

    QString GetPathName() const;  // the (first) chosen path
    QString GetFileName() const;  // "b.qzas"
    QString GetFileExt() const;   // "qzas", without the dot
    QString GetFileTitle() const; // "b"
    QString GetFileDir() const;   // "/data/dir/", with the trailing '/'
    QString GetFileDrive() const; // always empty here

    POSITION GetStartPosition() const;
    QString GetNextPathName(POSITION& position) const;

    // The folder picker: IDOK with GetSelectedFolder the folder, else IDCANCEL.
    int SelectFolder(const QString& title = {}, const QString& initialFolder = {}, DWORD flags = 0,
                     QWidget* parent = nullptr);
    QString GetSelectedFolder() const { return m_strFolder; }

    // "desc|pat1;pat2|...||" as name filters.
    static QStringList NameFilters(const QString& filter);

private:
    qx::FileChooserRequest m_request;
    BOOL m_bOpenFileDialog;
    QStringList m_paths;
    QString m_strFolder;
};

class QLocale;

namespace qx {
// Makes the modal QFileDialog the presenter of the file chooser (start-up).
void InstallFileChooser();
// What the presenter sets up before it runs the dialog: which dialog
// (UseDesktopFileDialog), the title, always given so that the desktop's
// dialog shows one too (the request's, else "Open", "Save As" or "Find
// Directory" in the program's language), mode, filters, the start folder
// (qx::ExistingStartFolder of the request's) and the name box (the request's
// file name, or empty). Qt's own dialog lists sizes and dates in the
// program's language (its default locale gives the types'); Qt's file model
// alone would take the system's. It opens wide enough for its list and side
// bar, whose sizes, types, dates and places show whole.
void PrepareFileDialog(QFileDialog& dialog, const FileChooserRequest& request);
// Whether the desktop's own file dialog may run (else Qt's): it speaks the
// system's language, so only where the program's language is the one the
// program itself takes from that system (SpeaksChinese: Chinese on zh_CN,
// English on any other). Elsewhere Qt's own dialog, whose every word follows
// the program.
bool UseDesktopFileDialog(bool chinese, const QLocale& system);
} // namespace qx
