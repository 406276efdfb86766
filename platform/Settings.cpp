#include "platform/Settings.h"

#include "platform/CheckedFile.h"
#include "platform/FileError.h"
#include "platform/IniScan.h"
#include "platform/ScratchName.h"
#include "platform/Text.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace qx::Settings {

namespace {

// Marks a key that exists without values. Encoded names never start with
// "%k", so it cannot clash with a value name.
const QString kKeyMarker = QStringLiteral("%key");
// An empty value name (a key's default value).
const QString kEmptyName = QStringLiteral("%00");
// The largest settings file that is read, always whole: far beyond any the
// program writes. A larger one is never rewritten (it could not be kept whole).
constexpr qint64 kMaxFileSize = 64 * 1024 * 1024;
// How long a change waits for another program's lock on the file before it is
// held in memory for a later write: short enough not to freeze the window.
constexpr int kLockWaitMs = 200;
// How long the last write of a run waits: nothing comes after it.
constexpr int kFinalLockWaitMs = 10000;

Q_LOGGING_CATEGORY(lcSettings, "quorix.settings", QtInfoMsg)

// What a call does to a group: with `apply` false it only looks whether it
// would change anything; the call's own result either way.
struct Outcome {
    bool changes = false;
    bool result = true;
};
using Change = std::function<Outcome(QSettings&, bool apply)>;

// One change of a call, replayed on the file as it is when it is written.
struct GroupChange {
    QString group;
    Change change;
};

// A QSettings over a file that is not the settings file: a copy in the
// store's own temporary folder, removed with it. Posted events never reach
// it, so nothing syncs it behind the store's lock.
struct SettingsView {
    std::unique_ptr<QSettings> settings;
    QString scratch;
    ~SettingsView()
    {
        settings.reset();
        if (!scratch.isEmpty())
            QFile::remove(scratch);
    }
};

// What the file is when a call finds it.
enum class FileState { Missing, Regular, NotRegular, TooLarge, Unreadable };

struct Found {
    FileState state = FileState::Missing;
    QByteArray bytes; // when read
    int error = 0;    // Unreadable
    bool whole = true;
};

// The verdict on the bytes last scanned: a file read again as it was is not
// scanned again. (Its size and time would not tell: a file rewritten in place
// within a clock tick keeps both.)
struct Verdict {
    QByteArray bytes;
    bool whole = true;
    QByteArray repaired;                // a damaged file's clean lines (Repaired)
    std::unique_ptr<SettingsView> view; // what calls read of a damaged file: those lines
    bool copied = false;                // a damaged file is kept as a copy already
};

std::mutex g_mutex;
// First, so that it goes last at the end: the views' files are in it.
std::unique_ptr<QTemporaryDir> g_scratchFolder;    // guarded by g_mutex
int g_scratchCount = 0;                            // guarded by g_mutex
QString g_path;                                    // guarded by g_mutex; empty until first use
int g_batchDepth = 0;                              // guarded by g_mutex: open batches
// The batches' copy, once used; after the batches it stays while what they
// changed waits for another program's lock (held changes).
std::unique_ptr<SettingsView> g_batched;           // guarded by g_mutex
std::vector<GroupChange> g_batchChanges;           // guarded by g_mutex: what the batches changed
bool g_batchFoundDamage = false;                   // guarded by g_mutex
std::unique_ptr<SettingsView> g_memory;            // guarded by g_mutex: the run's settings, no file
std::optional<Verdict> g_verdict;                  // guarded by g_mutex
std::vector<Report> g_reports;                     // guarded by g_mutex: not yet handed over
std::function<void(const Report&)> g_reportHandler; // guarded by g_mutex

// The scratch folder's path for a signal handler, which may take no lock:
// written under g_mutex before g_signalPathSet is set, cleared after it is.
char g_signalPath[PATH_MAX] = {};
std::atomic<bool> g_signalPathSet{false};

QString LocationFromEnvironment()
{
    const QString dir = qEnvironmentVariable(kDirVariable);
    if (!dir.isEmpty())
        return QDir(dir).filePath(QStringLiteral("Quorix.ini"));
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QStringLiteral("/Quorix/Quorix.ini");
}

// One key part or value name as a QSettings key: '/' and '\' would split it.
QString Encode(const QString& part)
{
    if (part.isEmpty())
        return kEmptyName;
    QString out;
    out.reserve(part.size());
    for (QChar c : part) {
        if (c == u'%')
            out += QStringLiteral("%25");
        else if (c == u'/')
            out += QStringLiteral("%2F");
        else if (c == u'\\')
            out += QStringLiteral("%5C");
        else
            out += c;
    }
    return out;
}

QString Decode(const QString& encoded)
{
    if (encoded == kEmptyName)
        return {};
    return QString::fromUtf8(QByteArray::fromPercentEncoding(encoded.toUtf8()));
}

// The QSettings group of a key: relative to the root, parts encoded.
QString Group(const QString& key)
{
    QString path = key;
    const QString root = QString::fromLatin1(kRoot);
    const QString rootKey = root.chopped(1);
    if (path.startsWith(root, Qt::CaseInsensitive))
        path.remove(0, root.size());
    else if (path.compare(rootKey, Qt::CaseInsensitive) == 0)
        path.clear();
    QStringList parts;
    for (const QString& part : path.split(u'\\', Qt::SkipEmptyParts))
        parts << Encode(part);
    return parts.join(u'/');
}

bool HasContent(QSettings& s)
{
    return !s.childKeys().isEmpty() || !s.childGroups().isEmpty();
}

// Whether an encoded name holds another value than this one; with `apply`
// the value is set then. A call that changes nothing leaves the file as it is.
bool SetIfChanged(QSettings& s, const QString& encodedName, const QString& value, bool apply)
{
    const QVariant old = s.value(encodedName);
    if (old.metaType() == QMetaType::fromType<QString>() && old.toString() == value)
        return false;
    if (apply)
        s.setValue(encodedName, value);
    return true;
}

template <typename F>
auto OnGroup(QSettings& s, const QString& group, F&& f)
{
    s.beginGroup(group);
    auto result = f(s);
    s.endGroup();
    return result;
}

// ---- Files beside the store ------------------------------------------------

QByteArray Native(const QString& path)
{
    return QFile::encodeName(path);
}

// A file only the store reads back at once: each write is checked, no flush
// (it never replaces anything). 0 or the errno.
int WriteScratch(const QString& path, const QByteArray& bytes)
{
    const int fd = ::open(Native(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return errno;
    int code = 0;
    for (qsizetype at = 0; at < bytes.size() && code == 0;) {
        const ssize_t n = ::write(fd, bytes.constData() + at, std::size_t(bytes.size() - at));
        if (n > 0)
            at += n;
        else if (n < 0 && errno != EINTR)
            code = errno;
    }
    if (::close(fd) != 0 && code == 0)
        code = errno;
    return code;
}

// The store's scratch folder in the temporary folder carries its process's
// id, so that the next run can tell a dead run's leftover from a live one's.
const QString kScratchFolderPrefix = QStringLiteral("quorix-settings-");

// A new path in the store's own temporary folder. Under g_mutex.
QString ScratchPath()
{
    if (!g_scratchFolder) {
        g_scratchFolder = std::make_unique<QTemporaryDir>(QDir::tempPath() + u'/' + kScratchFolderPrefix
                                                          + QString::number(::getpid()) + QStringLiteral("-XXXXXX"));
        const QByteArray native = Native(g_scratchFolder->path());
        if (g_scratchFolder->isValid() && native.size() < qsizetype(sizeof g_signalPath)) {
            std::memcpy(g_signalPath, native.constData(), std::size_t(native.size()) + 1);
            g_signalPathSet.store(true, std::memory_order_release);
        }
    }
    return g_scratchFolder->filePath(QStringLiteral("view-%1.ini").arg(++g_scratchCount));
}

// Removes the scratch folder; no view may be left. Under g_mutex.
void DropScratchFolder()
{
    g_signalPathSet.store(false, std::memory_order_release);
    g_scratchFolder.reset();
}

// Removes the scratch folders of runs that are gone (a signal the program
// could not catch, a crash): only ours by name and owner, whose process is
// gone, untouched for a while.
void RemoveDeadScratchFolders()
{
    static const QRegularExpression pattern(QStringLiteral("^quorix-settings-([1-9][0-9]{0,9})-[A-Za-z0-9]{6}$"));
    const QString temp = QDir::tempPath();
    const time_t now = ::time(nullptr);
    const QStringList names =
        QDir(temp).entryList({kScratchFolderPrefix + u'*'}, QDir::Dirs | QDir::NoSymLinks | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        const QRegularExpressionMatch match = pattern.match(name);
        if (!match.hasMatch())
            continue;
        const qint64 pid = match.captured(1).toLongLong();
        if (!ScratchWriterGone(pid))
            continue;
        const QString path = temp + u'/' + name;
        struct stat info {};
        if (::lstat(Native(path).constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid()
            || now - info.st_mtime <= kScratchLeftoverAgeSeconds)
            continue;
        QDir(path).removeRecursively();
    }
}

// The settings file's lock: an flock on the one lock file beside it, which
// the kernel releases when its holder ends, however it ends. So a lock file a
// crash left behind (empty, or with anything in it: it is never read) holds
// nothing. The file stays: removing a lock file another process has open
// would let a third in beside that one.
class FileLock {
public:
    FileLock() = default;
    ~FileLock()
    {
        if (m_fd >= 0)
            ::close(m_fd); // releases the lock
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // 0 once held; EWOULDBLOCK when a live process still holds it after
    // waitMs; else why the lock file cannot be used.
    int Take(const QString& path, int waitMs)
    {
        const QByteArray native = Native(path);
        // Not through a link, never blocking on a FIFO; a lock file another
        // user made may be locked through a read-only descriptor too.
        constexpr int kFlags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
        m_fd = ::open(native.constData(), O_RDWR | O_CREAT | kFlags, 0666);
        if (m_fd < 0) {
            const int code = errno;
            if (code == EACCES || code == EROFS)
                m_fd = ::open(native.constData(), O_RDONLY | kFlags);
            if (m_fd < 0)
                return code == ELOOP ? kErrNotRegularFile : code;
        }
        struct stat info {};
        if (::fstat(m_fd, &info) != 0)
            return errno;
        if (!S_ISREG(info.st_mode))
            return kErrNotRegularFile;
        using Clock = std::chrono::steady_clock;
        const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(waitMs);
        std::chrono::milliseconds pause(1);
        while (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
            if (errno == EINTR)
                continue;
            if (errno != EWOULDBLOCK)
                return errno;
            const Clock::time_point now = Clock::now();
            if (now >= deadline)
                return EWOULDBLOCK;
            std::this_thread::sleep_for(std::min<Clock::duration>(pause, deadline - now));
            pause = std::min(pause * 2, std::chrono::milliseconds(10));
        }
        return 0;
    }

private:
    int m_fd = -1;
};

// A view of its own, in memory: QSettings over a new name in the store's
// folder (what it may write there when it goes is removed with it). Under
// g_mutex.
std::unique_ptr<SettingsView> NewView()
{
    auto view = std::make_unique<SettingsView>();
    view->scratch = ScratchPath();
    view->settings = std::make_unique<QSettings>(view->scratch, QSettings::IniFormat);
    view->settings->moveToThread(nullptr);
    return view;
}

// A view holding a copy of every value of `source`: nothing is written, so it
// is made on a full disk too. Under g_mutex.
std::unique_ptr<SettingsView> ViewFrom(QSettings& source)
{
    std::unique_ptr<SettingsView> view = NewView();
    for (const QString& key : source.allKeys())
        view->settings->setValue(key, source.value(key));
    return view;
}

// A view holding these bytes as the reader reads them: they go through a file
// of the store's folder first. Under g_mutex.
std::unique_ptr<SettingsView> ViewOf(const QByteArray& bytes)
{
    auto view = std::make_unique<SettingsView>();
    view->scratch = ScratchPath();
    if (const int code = WriteScratch(view->scratch, bytes))
        qCWarning(lcSettings) << "a working copy of the settings could not be written:"
                              << FileErrorReason(code, false);
    view->settings = std::make_unique<QSettings>(view->scratch, QSettings::IniFormat);
    view->settings->moveToThread(nullptr);
    return view;
}

// Whether every key the scan found reads back from the reader as its own key.
bool KeysReadBack(const IniScan& scan, QSettings& reader, std::vector<QString>* missing = nullptr)
{
    bool all = true;
    for (const IniLine& line : scan.lines) {
        if (line.key.isEmpty() || reader.contains(line.key))
            continue;
        all = false;
        if (!missing)
            break;
        missing->push_back(line.key);
    }
    return all;
}

// The lines of a damaged file that can be kept: the clean ones, less any key
// the reader still does not give back. Under g_mutex.
QByteArray Repaired(const QByteArray& bytes)
{
    const IniScan scan = ScanIni(bytes);
    QByteArray text = CleanIniText(scan);
    std::vector<QString> missing;
    const std::unique_ptr<SettingsView> check = ViewOf(text);
    if (!KeysReadBack(ScanIni(text), *check->settings, &missing))
        text = CleanIniText(scan, missing);
    return text;
}

void AddReport(Report report)
{
    if (report.kind == Report::Kind::WriteFailed)
        qCWarning(lcSettings) << "the settings could not be written to" << report.file << "-"
                              << FileErrorReason(report.error, false);
    else
        qCWarning(lcSettings) << "the settings file was damaged; it was kept as" << report.copy;
    g_reports.push_back(std::move(report));
}

// Hands the reports over, outside the lock.
void DeliverReports()
{
    std::vector<Report> reports;
    std::function<void(const Report&)> handler;
    {
        std::lock_guard lock(g_mutex);
        reports.swap(g_reports);
        handler = g_reportHandler;
    }
    if (handler)
        for (const Report& report : reports)
            handler(report);
}

// Looks at the file, reads it and decides whether it is whole: its lines scan
// clean and the reader gives back every key they hold (the reader of the
// file's name, the one the calls read through; the store's own writes leave a
// later time on the file, so it does not take them from an older reading,
// KeepReadersFresh). Under g_mutex.
Found Find()
{
    Found found;
    struct stat info {};
    if (::stat(Native(g_path).constData(), &info) != 0) {
        found.state = errno == ENOENT || errno == ENOTDIR ? FileState::Missing : FileState::Unreadable;
        found.error = errno;
        return found;
    }
    if (!S_ISREG(info.st_mode)) {
        found.state = FileState::NotRegular;
        return found;
    }
    // Read whole or not at all: what is rewritten is never less than the file.
    found.state = info.st_size > kMaxFileSize ? FileState::TooLarge : FileState::Regular;
    if (found.state == FileState::TooLarge)
        return found;
    if (!ReadRegularFile(g_path, kMaxFileSize + 1, found.bytes, &found.error)) {
        found.state = found.error == kErrNotRegularFile ? FileState::NotRegular : FileState::Unreadable;
        return found;
    }
    if (found.bytes.size() > kMaxFileSize) { // it grew since
        found.state = FileState::TooLarge;
        found.bytes.clear();
        return found;
    }
    if (g_verdict && g_verdict->bytes == found.bytes) {
        found.whole = g_verdict->whole;
        return found;
    }
    const IniScan scan = ScanIni(found.bytes);
    QSettings reader(g_path, QSettings::IniFormat);
    found.whole = scan.clean && KeysReadBack(scan, reader);
    const QByteArray repaired = found.whole ? QByteArray() : Repaired(found.bytes);
    g_verdict = Verdict{.bytes = found.bytes,
                        .whole = found.whole,
                        .repaired = repaired,
                        .view = found.whole ? nullptr : ViewOf(repaired)};
    return found;
}

// The run goes on with its settings in memory, never writing the file: from
// nothing (a path that is no regular file, a file too large to be read
// whole), or from what the file holds (a file the process may not write).
// Said once: the run stays in memory. A path that is no regular file is
// logged only; the other reasons are reported. Under g_mutex.
QSettings& KeepInMemory(int reason, QSettings* from = nullptr)
{
    if (!g_memory) {
        if (reason == kErrNotRegularFile)
            qCWarning(lcSettings).noquote() << "the settings path" << g_path
                                            << "is not a regular file: this run keeps its settings in memory only";
        else
            AddReport({Report::Kind::WriteFailed, g_path, QFileInfo(g_path).absolutePath(), reason, {}});
        g_memory = from ? ViewFrom(*from) : NewView();
    }
    return *g_memory->settings;
}

// The memory a file that cannot be read or written whole leaves the run
// with; nullptr for a file that can be. Under g_mutex.
QSettings* MemoryFor(const Found& found)
{
    if (found.state == FileState::NotRegular)
        return &KeepInMemory(kErrNotRegularFile);
    if (found.state == FileState::TooLarge)
        return &KeepInMemory(kErrTooLarge);
    return nullptr;
}

// Whether the file is there and read-only to the process (WriteRefusal):
// the user made it so to protect it. Under g_mutex.
bool ReadOnlyFile()
{
    struct stat info {};
    return ::stat(Native(g_path).constData(), &info) == 0 && S_ISREG(info.st_mode)
           && WriteRefusal(g_path, info.st_mode) == kErrReadOnlyFile;
}

// Copies a damaged file beside it, never over an earlier copy. Under g_mutex.
bool KeepDamagedCopy(const QByteArray& bytes, int* error)
{
    for (int n = 0; n < 1000; ++n) {
        const QString copy = g_path + QStringLiteral(".damaged") + (n ? u'.' + QString::number(n) : QString());
        if (QFileInfo(copy).exists() || QFileInfo(copy).isSymLink())
            continue;
        CheckedFile file(copy);
        file.SetNoReplace(true);
        if (file.Open() && file.Write(bytes) && file.Commit()) {
            AddReport({Report::Kind::DamagedCopy, g_path, QFileInfo(g_path).absolutePath(), 0, copy});
            return true;
        }
        if (file.Error() != EEXIST) {
            *error = file.Error();
            return false;
        }
    }
    *error = EEXIST;
    return false;
}

// Why a write that left no errno behind failed: whether the folder takes a
// file of that size now. The reader's own write (QSettings) keeps no errno.
int ProbeFolder(const QString& folder, qsizetype size)
{
    CheckedFile probe(folder + QStringLiteral("/.quorix-settings-probe"));
    const bool ok = probe.Open() && probe.Write(QByteArray(size, '\0')) && probe.Flush();
    const int code = probe.Error();
    probe.Discard();
    return ok ? kErrNotWhole : code;
}

// QSettings takes a file it has read before from its cache while the file's
// size and modification time (in milliseconds) are the same; a file this
// store puts in place within the same millisecond as the one before it, at
// the same size, would read as the old one. The new file's time is made later
// than the old one's. Under g_mutex.
void KeepReadersFresh(const QString& written)
{
    struct stat old {};
    struct stat now {};
    if (::stat(Native(g_path).constData(), &old) != 0 || ::stat(Native(written).constData(), &now) != 0)
        return;
    const auto ms = [](const timespec& t) { return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000; };
    if (ms(now.st_mtim) > ms(old.st_mtim))
        return;
    const qint64 later = ms(old.st_mtim) + 1;
    const timespec times[2] = {{0, UTIME_OMIT}, {time_t(later / 1000), long(later % 1000) * 1000000}};
    ::utimensat(AT_FDCWD, Native(written).constData(), times, 0);
}

// Whether a copy QSettings wrote (read back into `written`, its bytes
// `bytes`) is whole: a write cut short loses its end, which is a line's end or
// whole lines. (Keys are counted, not compared: a name the reader takes in a
// form of its own, from a file a hand edited, need not come back the same.)
bool WrittenWhole(QSettings& changed, QSettings& written, const QByteArray& bytes)
{
    return (bytes.isEmpty() || bytes.endsWith('\n')) && changed.allKeys().size() == written.allKeys().size();
}

// The change made; its result.
bool Apply(QSettings& s, const GroupChange& c)
{
    return OnGroup(s, c.group, [&](QSettings& g) { return c.change(g, true).result; });
}

// What became of changes meant for the file.
enum class Written {
    Done,   // on the disk, or kept in memory for a file the run may not write
    Held,   // another program holds the lock: they wait in memory
    Failed  // lost, and reported
};

// Applies the changes to the file as it is now, under its lock: QSettings
// writes the changed copy beside the file, the copy is checked, and a checked
// write puts it over the file. *result is the last change's own result. With
// `mayHold` a lock another program holds is waited for kLockWaitMs only
// (Held); else kFinalLockWaitMs, after which the changes fail. Failed, with
// the file as it was and a report, when any step failed. A file the process
// may not write is read, never replaced: the run goes on in memory from what
// it holds. Under g_mutex.
Written WriteChanges(const std::vector<GroupChange>& changes, bool* result, bool mayHold)
{
    const QFileInfo target(g_path);
    const QString folder = target.absolutePath();
    const auto failed = [&](int code) {
        AddReport({Report::Kind::WriteFailed, g_path, folder, code, {}});
        return Written::Failed;
    };
    const auto inMemory = [&](QSettings& memory) {
        for (const GroupChange& c : changes)
            *result = Apply(memory, c);
        return Written::Done;
    };
    QDir().mkpath(folder);

    if (ReadOnlyFile()) {
        const Found found = Find();
        if (QSettings* memory = MemoryFor(found))
            return inMemory(*memory);
        if (found.state == FileState::Unreadable)
            return failed(found.error);
        if (found.state == FileState::Regular && !found.whole)
            return inMemory(KeepInMemory(kErrReadOnlyFile, g_verdict->view->settings.get()));
        QSettings file(g_path, QSettings::IniFormat);
        return inMemory(KeepInMemory(kErrReadOnlyFile, &file));
    }

    FileLock lock;
    if (const int code = lock.Take(g_path + QStringLiteral(".lock"), mayHold ? kLockWaitMs : kFinalLockWaitMs)) {
        if (code == EWOULDBLOCK && mayHold)
            return Written::Held;
        return failed(code);
    }

    Found found = Find();
    if (QSettings* memory = MemoryFor(found))
        return inMemory(*memory);
    if (found.state == FileState::Unreadable)
        return failed(found.error);
    const bool damaged = found.state == FileState::Regular && !found.whole;
    const QByteArray base = damaged ? g_verdict->repaired : found.bytes;
    int code = 0;
    // Once: a write that fails after the copy finds the same bytes again.
    if (damaged && !g_verdict->copied) {
        if (!KeepDamagedCopy(found.bytes, &code))
            return failed(code);
        g_verdict->copied = true;
    }

    // The copy QSettings works on, beside the file. Its name is new to this
    // process, so QSettings reads it from the disk; and so is the lock file
    // QSettings takes beside it when it writes it, which no one else can hold.
    const QString copy = NewScratchName(folder, QStringLiteral(".new"));
    struct Remove {
        QString path;
        ~Remove() { QFile::remove(path); }
    } removeCopy{copy};
    if ((code = WriteScratch(copy, base)) != 0)
        return failed(code);
    QSettings changed(copy, QSettings::IniFormat);
    for (const GroupChange& c : changes)
        *result = Apply(changed, c);
    changed.sync();
    QByteArray bytes;
    // (A FormatError is the reader's view of the old text, which it has read
    // as best it could; only an AccessError says the copy was not written.)
    if (changed.status() == QSettings::AccessError)
        return failed(ProbeFolder(folder, base.size() + 4096));
    if (!ReadRegularFile(copy, kMaxFileSize + 1, bytes, &code))
        return failed(code);
    if (bytes.size() > kMaxFileSize)
        return failed(kErrTooLarge); // it would not be read whole again
    if (bytes == found.bytes && !damaged)
        return Written::Done; // nothing changed

    CheckedFile file(g_path);
    if (!file.Open() || !file.Write(bytes) || !file.Flush())
        return failed(file.Error());
    KeepReadersFresh(file.TemporaryPath());
    {
        // Read back from the disk, under a name the reader has never cached.
        QSettings written(file.TemporaryPath(), QSettings::IniFormat);
        if (!WrittenWhole(changed, written, bytes))
            return failed(ProbeFolder(folder, std::max(base.size(), bytes.size()) + 4096));
    }
    if (!file.Commit())
        return failed(file.Error());
    g_verdict.reset();
    return Written::Done;
}

// The batches' copy: made from the file at the first call inside a batch (or
// when a change must wait for the lock). Under g_mutex.
QSettings& BatchView()
{
    if (g_memory)
        return *g_memory->settings;
    if (!g_batched) {
        Found found = Find();
        if (QSettings* memory = MemoryFor(found))
            return *memory;
        g_batchFoundDamage = found.state == FileState::Regular && !found.whole;
        if (g_batchFoundDamage) {
            g_batched = ViewFrom(*g_verdict->view->settings);
        } else {
            QSettings file(g_path, QSettings::IniFormat);
            g_batched = ViewFrom(file);
        }
    }
    return *g_batched->settings;
}

// Takes the location from the environment, and clears what earlier runs left
// behind: in the settings folder, and their scratch folders. Under g_mutex.
void UseLocation()
{
    g_path = LocationFromEnvironment();
    RemoveScratchLeftovers(QFileInfo(g_path).absolutePath());
    RemoveDeadScratchFolders();
}

// Runs f on the store's settings at the key's group: the memory copy when
// there is no file, the batches' copy while a batch is open or changes are
// held, else the file (its clean lines when it is damaged). Under g_mutex.
template <typename F>
auto OnSettings(const QString& group, F f)
{
    if (g_path.isEmpty())
        UseLocation();
    if (g_memory)
        return OnGroup(*g_memory->settings, group, f);
    if (g_batchDepth > 0 || g_batched)
        return OnGroup(BatchView(), group, f);
    const Found found = Find();
    if (QSettings* memory = MemoryFor(found))
        return OnGroup(*memory, group, f);
    if (found.state == FileState::Regular && !found.whole)
        return OnGroup(*g_verdict->view->settings, group, f);
    QSettings s(g_path, QSettings::IniFormat);
    return OnGroup(s, group, f);
}

template <typename F>
auto Access(const QString& key, F f)
{
    auto result = [&] {
        std::lock_guard lock(g_mutex);
        return OnSettings(Group(key), f);
    }();
    DeliverReports(); // a file found too large is said at once
    return result;
}

// Writes what the batches changed (or what was held) and drops their copy.
// With `mayHold`, changes whose lock another program still holds stay held.
// False when they could not be written. Under g_mutex.
bool EndBatchedCopy(bool mayHold)
{
    bool ok = true;
    if (!g_memory && (!g_batchChanges.empty() || g_batchFoundDamage)) {
        bool result = true;
        const Written written = WriteChanges(g_batchChanges, &result, mayHold);
        if (written == Written::Held)
            return true; // written with the next change, at the latest at the end
        ok = written == Written::Done;
    }
    g_batched.reset();
    g_batchChanges.clear();
    g_batchFoundDamage = false;
    return ok;
}

// Makes the change (at the batch's end while one is open). A change that
// changes nothing writes nothing, not even the lock file. A change that
// finds the lock held by another program past kLockWaitMs waits in memory,
// with any held before it, and is written with the next change or at the
// end. False when the file could not be written, else the change's own
// result.
bool Modify(const QString& key, Change change)
{
    bool written = true;
    bool result = true;
    {
        std::lock_guard lock(g_mutex);
        GroupChange c{Group(key), std::move(change)};
        const Outcome judged = OnSettings(c.group, [&](QSettings& s) { return c.change(s, false); });
        result = judged.result;
        if (judged.changes) {
            if (g_memory) {
                result = Apply(*g_memory->settings, c);
            } else if (g_batchDepth > 0 || g_batched) {
                result = Apply(BatchView(), c);
                if (!g_memory) {
                    g_batchChanges.push_back(std::move(c));
                    if (g_batchDepth == 0)
                        written = EndBatchedCopy(true); // with those held before it
                }
            } else {
                const Written outcome = WriteChanges({c}, &result, true);
                if (outcome == Written::Held) {
                    result = Apply(BatchView(), c);
                    if (!g_memory)
                        g_batchChanges.push_back(std::move(c));
                }
                written = outcome != Written::Failed;
            }
        }
    }
    DeliverReports();
    return written && result;
}

} // namespace

void SetReportHandler(std::function<void(const Report&)> handler)
{
    std::lock_guard lock(g_mutex);
    g_reportHandler = std::move(handler);
}

void ResetLocation()
{
    {
        std::lock_guard lock(g_mutex);
        EndBatchedCopy(false); // what a batch changed belongs to the old location
        g_memory.reset();
        g_verdict.reset();
        DropScratchFolder(); // made again, in the temporary folder of now, when needed
        UseLocation();
    }
    DeliverReports();
}

bool Flush()
{
    bool ok = true;
    {
        std::lock_guard lock(g_mutex);
        if (g_batchDepth == 0 && g_batched)
            ok = EndBatchedCopy(false);
    }
    DeliverReports();
    return ok;
}

bool EndRun()
{
    const bool ok = Flush();
    std::lock_guard lock(g_mutex);
    if (g_batchDepth == 0) {
        g_memory.reset();
        g_verdict.reset();
        DropScratchFolder();
    }
    return ok;
}

void RemoveScratchFolderOnSignal() noexcept
{
    if (!g_signalPathSet.load(std::memory_order_acquire))
        return;
    // Only calls a signal handler may make: no allocation, no lock.
    const int dir = ::open(g_signalPath, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dir < 0)
        return;
    struct Entry {
        std::uint64_t ino;
        std::int64_t off;
        unsigned short reclen;
        unsigned char type;
        char name[1];
    };
    alignas(8) char buffer[4096];
    // A file another thread makes meanwhile is taken in the next round.
    for (int round = 0; round < 4; ++round) {
        ::lseek(dir, 0, SEEK_SET);
        long n = 0;
        while ((n = ::syscall(SYS_getdents64, dir, buffer, sizeof buffer)) > 0) {
            for (long at = 0; at < n;) {
                const auto* entry = reinterpret_cast<const Entry*>(buffer + at);
                const char* name = buffer + at + offsetof(Entry, name);
                if (std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0)
                    ::unlinkat(dir, name, 0);
                at += entry->reclen;
            }
        }
        if (::rmdir(g_signalPath) == 0 || errno != ENOTEMPTY)
            break;
    }
    ::close(dir);
}

Batch::Batch()
{
    std::lock_guard lock(g_mutex);
    ++g_batchDepth;
}

Batch::~Batch()
{
    {
        std::lock_guard lock(g_mutex);
        if (--g_batchDepth == 0)
            EndBatchedCopy(true);
    }
    DeliverReports();
}

QString FilePath()
{
    std::lock_guard lock(g_mutex);
    if (g_path.isEmpty())
        UseLocation();
    return g_path;
}

bool KeyExists(const QString& key)
{
    return Access(key, HasContent);
}

bool CreateKey(const QString& key)
{
    return Modify(key, [](QSettings& s, bool apply) -> Outcome {
        const bool absent = !HasContent(s);
        if (absent && apply)
            s.setValue(kKeyMarker, QString());
        return {absent, true};
    });
}

bool DeleteKey(const QString& key)
{
    return Modify(key, [](QSettings& s, bool apply) -> Outcome {
        const bool existed = HasContent(s);
        if (existed && apply)
            s.remove(QString()); // everything in the group
        return {existed, existed};
    });
}

bool ClearKey(const QString& key)
{
    return Modify(key, [](QSettings& s, bool apply) -> Outcome {
        const bool empty = s.childKeys() == QStringList{kKeyMarker} && s.childGroups().isEmpty();
        if (!empty && apply) {
            s.remove(QString());
            s.setValue(kKeyMarker, QString());
        }
        return {!empty, true};
    });
}

bool WriteString(const QString& key, const QString& name, const QString& value)
{
    return WriteStrings(key, {{name, value}});
}

bool WriteStrings(const QString& key, const std::vector<std::pair<QString, QString>>& values)
{
    return Modify(key, [values](QSettings& s, bool apply) -> Outcome {
        bool changes = SetIfChanged(s, kKeyMarker, QString(), apply);
        for (const auto& [name, value] : values)
            changes = SetIfChanged(s, Encode(name), value, apply) || changes;
        return {changes, true};
    });
}

bool WriteInt(const QString& key, const QString& name, int value)
{
    return WriteString(key, name, QString::number(value));
}

std::optional<QString> ReadString(const QString& key, const QString& name)
{
    return Access(key, [&](QSettings& s) -> std::optional<QString> {
        const QVariant v = s.value(Encode(name));
        if (!v.isValid())
            return std::nullopt;
        return v.toString();
    });
}

QString ReadString(const QString& key, const QString& name, const QString& defaultValue)
{
    return ReadString(key, name).value_or(defaultValue);
}

std::optional<int> ReadInt(const QString& key, const QString& name)
{
    const std::optional<QString> text = ReadString(key, name);
    if (!text)
        return std::nullopt;
    bool ok = false;
    const long value = ParseInt(*text, &ok);
    if (!ok || value < INT_MIN || value > INT_MAX)
        return std::nullopt;
    return int(value);
}

int ReadInt(const QString& key, const QString& name, int defaultValue)
{
    return ReadInt(key, name).value_or(defaultValue);
}

QStringList ValueNames(const QString& key)
{
    return Access(key, [](QSettings& s) {
        QStringList names;
        for (const QString& k : s.childKeys())
            if (k != kKeyMarker)
                names << Decode(k);
        names.sort();
        return names;
    });
}

bool DeleteValue(const QString& key, const QString& name)
{
    return Modify(key, [name](QSettings& s, bool apply) -> Outcome {
        const QString encoded = Encode(name);
        const bool existed = s.contains(encoded);
        if (existed && apply)
            s.remove(encoded);
        return {existed, existed};
    });
}

} // namespace qx::Settings
