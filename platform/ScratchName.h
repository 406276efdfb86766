#pragma once
// The names of the program's own temporary files, and their clean-up.
//
// A temporary file beside a target (a checked write's new file, the settings'
// copy) is named ".qx~<pid>.<n>.<random><ending>": short whatever the target's
// name (a name at the file system's limit still gets one), never used twice
// within a run (<n> counts up; a reader that caches by name sees a new file),
// and recognisable as ours with the process that made it. QSettings, writing
// the settings' copy, takes its own lock file beside it ("<copy>.lock"): that
// name is ours too. A write that a kill or a crash cut off leaves such files
// behind; RemoveScratchLeftovers removes those whose writer is gone, and
// nothing else.
//
// Any thread.
#include <QString>

namespace qx {

// How old a leftover must be before it is removed (its writer gone too).
constexpr int kScratchLeftoverAgeSeconds = 60;

// A new name in `folder` (no trailing slash) with the given ending (".tmp",
// ".new"): folder + "/.qx~<pid>.<n>.<random><ending>".
QString NewScratchName(const QString& folder, const QString& ending);

// Whether a file name (no folder) is one NewScratchName makes, or the lock
// file beside a ".new" one; *pid gets the process that made it.
bool IsScratchName(const QString& fileName, qint64* pid = nullptr);

// Whether the process that made a scratch file or folder is gone (kill (pid,
// 0) fails with ESRCH; a process of another user is alive).
bool ScratchWriterGone(qint64 pid);

// Removes the program's own leftovers in `folder`: files with a scratch name
// whose process is gone and that were last changed more than
// kScratchLeftoverAgeSeconds ago. Anything else (look-alike names, a live
// process's file, a folder, a link) is left alone. How many it removed.
int RemoveScratchLeftovers(const QString& folder);

} // namespace qx
