#include "platform/CheckedFile.h"

#include "platform/FileError.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <atomic>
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
    struct stat old {};
    if (::stat(Native(m_strTarget).constData(), &old) == 0) {
        if (!S_ISREG(old.st_mode))
            return Fail(kErrNotRegularFile);
        m_nMode = old.st_mode & 07777;
        m_bKeepMode = true;
    } else if (errno != ENOENT) {
        return Fail(errno);
    }
    const QFileInfo target(m_strTarget);
    // A name this process has not used before (a reader may check the file
    // under it), unlikely to be another's.
    static std::atomic<unsigned> files{0};
    const QString stem = target.absolutePath() + QStringLiteral("/.") + target.fileName()
                         + QStringLiteral(".%1.%2.").arg(::getpid()).arg(++files);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString candidate =
            stem + QString::number(QRandomGenerator::global()->generate() & 0xFFFFFFu, 16) + QStringLiteral(".tmp");
        // O_EXCL: never a file someone else made; the umask applies to 0666.
        const int fd = ::open(Native(candidate).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            m_fd = fd;
            m_strTemp = candidate;
            if (m_bKeepMode)
                ::fchmod(fd, m_nMode); // the old file's bits; best effort
            return true;
        }
        if (errno != EEXIST)
            return Fail(errno);
    }
    return Fail(EEXIST);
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
