/*
 * Makes scratch file names that carry their writer's process id, and removes the files of writers
 * that are gone. NewScratchName and ScratchPattern must agree on the form: prefix, process id,
 * counter, random hex number, ending. RemoveScratchLeftovers deletes a file only after its name,
 * its writer, its type and its age have all been checked.
 */
#include "platform/ScratchName.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <sys/stat.h>
#include <unistd.h>

namespace qx {

namespace {

const QString kScratchPrefix = QStringLiteral(".qx~");

const QRegularExpression& ScratchPattern()
{
    static const QRegularExpression pattern(QStringLiteral("^\\.qx~([1-9][0-9]{0,9})\\.[0-9]{1,10}\\.[0-9a-f]{1,8}\\.(tmp|new|new\\.lock)$"));
    return pattern;
}

} // namespace

bool ScratchWriterGone(qint64 pid)
{
    // kill takes 0 and negative numbers for process groups, and the pattern's ten digits can
    // exceed what pid_t holds.
    if (pid <= 0 || pid > 0x7FFFFFFF || pid == ::getpid())
        return false;
    // Signal 0 only probes. EPERM means the process exists, so ESRCH alone counts as gone.
    return ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}

QString NewScratchName(const QString& folder, const QString& ending)
{
    static std::atomic<unsigned> count{0};
    return folder + u'/' + kScratchPrefix
           + QStringLiteral("%1.%2.%3").arg(::getpid()).arg(++count).arg(QRandomGenerator::global()->generate(), 0, 16)
           + ending;
}

bool IsScratchName(const QString& fileName, qint64* pid)
{
    if (!fileName.startsWith(kScratchPrefix))
        return false;
    const QRegularExpressionMatch match = ScratchPattern().match(fileName);
    if (!match.hasMatch())
        return false;
    if (pid)
        *pid = match.captured(1).toLongLong();
    return true;
}

int RemoveScratchLeftovers(const QString& folder)
{
    // QDir takes an empty path for the working folder, which is not asked for.
    if (folder.isEmpty())
        return 0;
    const QStringList names =
        QDir(folder).entryList({kScratchPrefix + u'*'}, QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    const time_t now = ::time(nullptr);
    int removed = 0;
    for (const QString& name : names) {
        qint64 pid = 0;
        if (!IsScratchName(name, &pid) || !ScratchWriterGone(pid))
            continue;
        const QByteArray path = QFile::encodeName(folder + u'/' + name);
        // lstat does not follow a symbolic link, so a link fails the regular-file test.
        struct stat info {};
        if (::lstat(path.constData(), &info) != 0 || !S_ISREG(info.st_mode))
            continue;
        // A modification time in the future gives a negative age, and the file stays.
        if (now - info.st_mtime <= kScratchLeftoverAgeSeconds)
            continue;
        if (::unlink(path.constData()) == 0)
            ++removed;
    }
    return removed;
}

} // namespace qx
