#pragma once
// Why a file could not be read or written, as the user is told it.
//
// A failure keeps the errno of the call that failed; the program's own
// reasons (a path that is no regular file, a read-only file, another user's
// file, a file too large to read whole) have negative codes beside them. The
// words are chosen by kind, in the program's language; the system's own text
// only for an errno that no kind covers.
#include <QString>

namespace qx {

// The path names no regular file (a folder, a FIFO, a device).
constexpr int kErrNotRegularFile = -1;
// What was written did not read back whole.
constexpr int kErrNotWhole = -2;
// The file is there and the process may not write it (no write bit for it,
// or none at all when the process is root): it is never replaced.
constexpr int kErrReadOnlyFile = -3;
// The file belongs to another user and would not keep its owner if replaced.
constexpr int kErrOtherUsersFile = -4;
// The file is larger than the program reads whole.
constexpr int kErrTooLarge = -5;

enum class FileErrorKind {
    None,
    DiskFull,        // ENOSPC, EFBIG, EDQUOT
    NoPermission,    // EACCES, EPERM
    ReadOnlyFs,      // EROFS
    ReadOnlyFile,    // kErrReadOnlyFile
    OtherUsersFile,  // kErrOtherUsersFile
    NotFound,        // ENOENT, ENOTDIR
    NameTooLong,     // ENAMETOOLONG
    Busy,            // EBUSY, ETXTBSY, EAGAIN, EWOULDBLOCK
    TooLarge,        // kErrTooLarge
    NotRegularFile,  // kErrNotRegularFile, EISDIR
    Other
};

FileErrorKind ErrorKind(int code);

// The reason in the user's words, Chinese or English ("the disk is full",
// "the file is read-only", ...); the system's text for any other code.
QString FileErrorReason(int code, bool chinese);

// A second line for an error box: the file and the reason.
QString FileErrorLine(const QString& path, const QString& reason, bool chinese);

} // namespace qx
