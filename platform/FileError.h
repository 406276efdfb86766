#pragma once
// Why a file could not be read or written, as the user is told it.
//
// A failure keeps the errno of the call that failed; the program's own
// reasons (a path that is no regular file) have negative codes beside them.
// The words are chosen by kind: a full disk (ENOSPC, EFBIG, EDQUOT), a missing
// permission (EACCES, EPERM, EROFS), otherwise the system's own text.
#include <QString>

namespace qx {

// The path names no regular file (a folder, a FIFO, a device).
constexpr int kErrNotRegularFile = -1;
// What was written did not read back whole.
constexpr int kErrNotWhole = -2;

enum class FileErrorKind { None, DiskFull, NoPermission, NotRegularFile, Other };

FileErrorKind ErrorKind(int code);

// The reason in the user's words, Chinese or English ("the disk is full",
// "no permission", ...); the system's text for any other code.
QString FileErrorReason(int code, bool chinese);

// A second line for an error box: the file and the reason.
QString FileErrorLine(const QString& path, const QString& reason, bool chinese);

} // namespace qx
