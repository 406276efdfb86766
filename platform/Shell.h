#pragma once
// What the program asks of the desktop shell: opening a file with the
// program the desktop has for it (the help files), and the user's documents
// folder, where every remembered folder starts.
//
// Both are injectable: tests install an opener that records the path and
// point the documents folder at a temporary one. User-interface thread only.
#include <QString>
#include <functional>

namespace qx {

using ShellOpener = std::function<bool(const QString& path)>;

// Installs the opener ShellOpen uses; {} restores the desktop's.
void SetShellOpener(ShellOpener opener);

// Opens the file; false when it could not be opened. The desktop's opener
// refuses a path that is not a readable regular file, and otherwise answers
// what the desktop answered.
bool ShellOpen(const QString& path);

// The user's documents folder (the desktop's documents location; it is not
// created when absent).
QString DocumentsFolder();
// Replaces the documents folder (tests); an empty path gives the desktop's
// back.
void SetDocumentsFolder(const QString& path);

// The folder a file dialog starts in: the wanted one when it exists, else the
// documents folder, else the home folder, else the root. A remembered folder
// may have gone since it was remembered; a dialog given a folder that does not
// exist would start in the working directory with the folder's name in its
// name box.
QString ExistingStartFolder(const QString& wanted);

} // namespace qx
