#include "platform/FileError.h"

#include <QDir>

#include <cerrno>
#include <cstring>

namespace qx {

FileErrorKind ErrorKind(int code)
{
    switch (code) {
    case 0:
        return FileErrorKind::None;
    case ENOSPC:
    case EFBIG:
    case EDQUOT:
        return FileErrorKind::DiskFull;
    case EACCES:
    case EPERM:
    case EROFS:
        return FileErrorKind::NoPermission;
    case kErrNotRegularFile:
    case EISDIR:
        return FileErrorKind::NotRegularFile;
    default:
        return FileErrorKind::Other;
    }
}

QString FileErrorReason(int code, bool chinese)
{
    switch (ErrorKind(code)) {
    case FileErrorKind::None:
        return {};
    case FileErrorKind::DiskFull:
        return chinese ? QStringLiteral("磁盘已满") : QStringLiteral("the disk is full");
    case FileErrorKind::NoPermission:
        return chinese ? QStringLiteral("没有权限") : QStringLiteral("no permission");
    case FileErrorKind::NotRegularFile:
        return chinese ? QStringLiteral("不是普通文件") : QStringLiteral("not a regular file");
    case FileErrorKind::Other:
        break;
    }
    if (code == kErrNotWhole)
        return chinese ? QStringLiteral("写入的内容读回不完整") : QStringLiteral("what was written did not read back whole");
    char buffer[256] = {};
    // The GNU strerror_r returns the text, which need not be in the buffer.
    return QString::fromLocal8Bit(strerror_r(code, buffer, sizeof buffer));
}

QString FileErrorLine(const QString& path, const QString& reason, bool chinese)
{
    return QDir::toNativeSeparators(path) + (chinese ? QStringLiteral("：") : QStringLiteral(": ")) + reason;
}

} // namespace qx
