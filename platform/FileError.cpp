/*
 * Turns an error code into words for the user. ErrorKind first groups errno values and the
 * program's negative codes, and FileErrorReason then picks Chinese or English words for the group.
 * Codes that fall under Other are worded by the code itself, here or by the system. FileErrorLine
 * joins such a reason to the path.
 */
#include "platform/FileError.h"

#include <QDir>

#include <cerrno>
#include <cstring>

namespace qx {

FileErrorKind ErrorKind(int code)
{
    // errno values are positive on Linux, so the program's negative codes can share this switch
    // without a clash.
    switch (code) {
    case 0:
        return FileErrorKind::None;
    case ENOSPC:
    case EFBIG:
    case EDQUOT:
        return FileErrorKind::DiskFull;
    case EACCES:
    case EPERM:
        return FileErrorKind::NoPermission;
    case EROFS:
        return FileErrorKind::ReadOnlyFs;
    case kErrReadOnlyFile:
        return FileErrorKind::ReadOnlyFile;
    case kErrOtherUsersFile:
        return FileErrorKind::OtherUsersFile;
    case ENOENT:
    case ENOTDIR:
        return FileErrorKind::NotFound;
    case ENAMETOOLONG:
        return FileErrorKind::NameTooLong;
    case EBUSY:
    case ETXTBSY:
    case EAGAIN:
#if EWOULDBLOCK != EAGAIN
    // Present only where the value differs from EAGAIN, because two equal case labels do not
    // compile; on Linux they are equal.
    case EWOULDBLOCK:
#endif
        return FileErrorKind::Busy;
    case kErrTooLarge:
        return FileErrorKind::TooLarge;
    case kErrNotRegularFile:
    case EISDIR:
        return FileErrorKind::NotRegularFile;
    default:
        return FileErrorKind::Other;
    }
}

QString FileErrorReason(int code, bool chinese)
{
    const auto words = [chinese](const char* zh, const char* en) {
        return chinese ? QString::fromUtf8(zh) : QString::fromUtf8(en);
    };
    switch (ErrorKind(code)) {
    case FileErrorKind::None:
        // Success has no reason, so the text is empty.
        return {};
    case FileErrorKind::DiskFull:
        return words("磁盘已满", "the disk is full");
    case FileErrorKind::NoPermission:
        return words("没有权限", "no permission");
    case FileErrorKind::ReadOnlyFs:
        return words("文件系统是只读的", "the file system is read-only");
    case FileErrorKind::ReadOnlyFile:
        return words("文件是只读的", "the file is read-only");
    case FileErrorKind::OtherUsersFile:
        return words("文件属于其他用户", "the file belongs to another user");
    case FileErrorKind::NotFound:
        return words("文件或其所在的文件夹不存在", "the file or its folder does not exist");
    case FileErrorKind::NameTooLong:
        return words("文件名太长", "the file name is too long");
    case FileErrorKind::Busy:
        return words("文件正被占用", "the file is busy");
    case FileErrorKind::TooLarge:
        return words("文件太大", "the file is too large");
    case FileErrorKind::NotRegularFile:
        return words("不是普通文件", "not a regular file");
    case FileErrorKind::Other:
        break;
    }
    // This code has no kind of its own and arrives as Other; it is caught here because strerror_r
    // knows no errno of -2.
    if (code == kErrNotWhole)
        return chinese ? QStringLiteral("写入的内容读回不完整") : QStringLiteral("what was written did not read back whole");
    // This text follows the process's locale, not the chinese flag, which is why it is decoded as
    // local 8-bit.
    char buffer[256] = {};
    // The GNU strerror_r returns the text, which need not be in the buffer.
    return QString::fromLocal8Bit(strerror_r(code, buffer, sizeof buffer));
}

QString FileErrorLine(const QString& path, const QString& reason, bool chinese)
{
    // The reason is used as given: "/tmp/a" with "the disk is full" makes "/tmp/a: the disk is
    // full", and an empty reason leaves the colon at the end.
    return QDir::toNativeSeparators(path) + (chinese ? QStringLiteral("：") : QStringLiteral(": ")) + reason;
}

} // namespace qx
