#include "platform/CheckedFile.h"

#include "platform/FileError.h"
#include "platform/ScratchName.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qx {

namespace {

QByteArray Native(const QString& path)
{
    return QFile::encodeName(path);
}

// The folder's entry of a renamed file reaches the disk too. A folder that
// cannot be synced (some file systems refuse) changes nothing about the file.
void SyncFolder(const QString& folder)
{
    const int fd = ::open(Native(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

CheckedFile::CheckedFile(const QString& target) : m_strTarget(target)
{
    // A link is written through, to the file at the end of its chain (as
    // many links as the system itself follows), and stays a link.
    constexpr int kMaxLinks = 40;
    for (int hop = 0; hop < kMaxLinks; ++hop) {
        const QFileInfo info(m_strTarget);
        if (!info.isSymLink())
            break;
        m_strTarget = info.symLinkTarget();
    }
}

CheckedFile::~CheckedFile()
{
    Discard();
}

bool CheckedFile::Fail(int code)
{
    m_nError = code;
    m_bFailed = true;
    Discard();
    return false;
}

bool CheckedFile::Open()
{
    if (m_fd >= 0 || m_bFailed)
        return !m_bFailed;
    const QByteArray target = Native(m_strTarget);
    struct stat old {};
    if (::stat(target.constData(), &old) == 0) {
        if (!S_ISREG(old.st_mode))
            return Fail(kErrNotRegularFile);
        // A file that must not be replaced is never replaced: the rename
        // says so with EEXIST, which the caller waits for, whatever the file.
        if (!m_bNoReplace) {
            if (const int refusal = WriteRefusal(m_strTarget, old.st_mode))
                return Fail(refusal);
            m_nMode = old.st_mode & 07777;
            m_nOwner = old.st_uid;
            m_nGroup = old.st_gid;
            m_bKeepMode = true;
        }
    } else if (errno != ENOENT) {
        return Fail(errno);
    }
    const QString folder = QFileInfo(m_strTarget).absolutePath();
    // What a killed writer of this folder left behind goes first.
    RemoveScratchLeftovers(folder);
    for (int attempt = 0; attempt < 100; ++attempt) {
        // Short whatever the target's name, and never used before in this
        // run (a reader may check the file under it).
        const QString candidate = NewScratchName(folder, QStringLiteral(".tmp"));
        // O_EXCL: never a file someone else made; the umask applies to 0666.
        const int fd = ::open(Native(candidate).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            m_fd = fd;
            m_strTemp = candidate;
            if (m_bKeepMode && !KeepOwnerAndMode())
                return Fail(kErrOtherUsersFile);
            return true;
        }
        if (errno != EEXIST)
            return Fail(errno);
    }
    return Fail(EEXIST);
}

int WriteRefusal(const QString& path, unsigned mode)
{
    // The folder's write permission would be enough for the rename: the
    // file's own is what the user set to protect it.
    if (::faccessat(AT_FDCWD, Native(path).constData(), W_OK, AT_EACCESS) != 0) {
        if (errno == EACCES || errno == EPERM)
            return kErrReadOnlyFile;
        return errno;
    }
    // Root may write anything; a file with no write bit at all was meant
    // to stay as it is all the same.
    if (::geteuid() == 0 && (mode & 0222) == 0)
        return kErrReadOnlyFile;
    return 0;
}

bool CheckedFile::KeepOwnerAndMode()
{
    struct stat made {};
    if (::fstat(m_fd, &made) == 0 && (made.st_uid != m_nOwner || made.st_gid != m_nGroup)
        && ::fchown(m_fd, m_nOwner, m_nGroup) != 0) {
        // Replaced, another user's file would become ours: theirs no more,
        // perhaps unreadable to them. Our own file whose group we may not
        // give keeps going with our group, as a new file would.
        if (m_nOwner != ::geteuid())
            return false;
    }
    // After the owner: a change of owner clears the set-id bits.
    ::fchmod(m_fd, m_nMode); // best effort, as a copy would
    return true;
}

bool CheckedFile::Write(const char* data, qint64 size)
{
    if (m_bFailed || m_fd < 0)
        return false;
    m_bFlushed = false;
    while (size > 0) {
        const ssize_t n = ::write(m_fd, data, std::size_t(size));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return Fail(errno);
        }
        if (n == 0)
            return Fail(EIO);
        data += n;
        size -= n;
    }
    return true;
}

bool CheckedFile::Flush()
{
    if (m_bFailed || m_fd < 0)
        return false;
    if (!m_bFlushed && ::fsync(m_fd) != 0)
        return Fail(errno);
    m_bFlushed = true;
    return true;
}

bool CheckedFile::Commit()
{
    if (!Flush())
        return false;
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0)
        return Fail(errno);
    const QByteArray from = Native(m_strTemp);
    const QByteArray to = Native(m_strTarget);
    int result = 0;
    if (m_bNoReplace) {
        result = ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE);
        if (result != 0 && (errno == EINVAL || errno == ENOSYS)) {
            // A file system without it: a hard link never replaces either.
            result = ::link(from.constData(), to.constData());
            if (result == 0)
                ::unlink(from.constData());
        }
    } else {
        result = ::rename(from.constData(), to.constData());
    }
    if (result != 0)
        return Fail(errno);
    m_strTemp.clear();
    SyncFolder(QFileInfo(m_strTarget).absolutePath());
    return true;
}

void CheckedFile::Discard()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_strTemp.isEmpty()) {
        ::unlink(Native(m_strTemp).constData());
        m_strTemp.clear();
    }
}

bool WriteFileChecked(const QString& path, const QByteArray& bytes, int* error)
{
    CheckedFile file(path);
    const bool ok = file.Open() && file.Write(bytes) && file.Commit();
    if (error)
        *error = file.Error();
    return ok;
}

bool ReadRegularFile(const QString& path, qint64 limit, QByteArray& bytes, int* error)
{
    int code = 0;
    // Non-blocking, so that opening a FIFO never waits for a writer; what is
    // opened is checked, not the name, so nothing can be swapped in between.
    const int fd = ::open(Native(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        code = errno;
    QByteArray read;
    if (fd >= 0) {
        struct stat info {};
        if (::fstat(fd, &info) != 0)
            code = errno;
        else if (!S_ISREG(info.st_mode))
            code = kErrNotRegularFile;
        if (code == 0) {
            read.resize(qsizetype(std::min<qint64>(limit, qint64(info.st_size))));
            qsizetype got = 0;
            while (got < read.size()) {
                const ssize_t n = ::read(fd, read.data() + got, std::size_t(read.size() - got));
                if (n < 0 && errno == EINTR)
                    continue;
                if (n < 0) {
                    code = errno;
                    break;
                }
                if (n == 0)
                    break;
                got += n;
            }
            read.truncate(got);
        }
        ::close(fd);
    }
    if (error)
        *error = code;
    if (code != 0)
        return false;
    bytes = std::move(read);
    return true;
}

} // namespace qx
