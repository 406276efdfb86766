// The checked write: a failed write at any step, a full disk included, leaves
// the old file byte for byte and no temporary file, and says why; a file the
// user may not write, or that would not stay its owner's, is never replaced;
// the checked read never blocks on a FIFO.
#include "harness/FileSizeLimit.h"
#include "harness/Processes.h"
#include "platform/CheckedFile.h"

#include "PlatformTestUtil.h"
#include "platform/FileError.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <functional>
#include <grp.h>
#include <gtest/gtest.h>
#include <optional>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Exercises saving through a temporary file, reading with a size limit, and turning error codes
// into text. Most tests prepare a file in a fresh temporary folder, attempt a save, then compare
// the content, the reported error and the folder listing, where a forgotten temporary file would
// show up. Saves that need another user or a private mount run in a forked child, which sends its
// result back through a pipe. This helper returns a marker text for a file it cannot open, so a
// vanished file fails a comparison instead of looking empty.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Hidden and system entries are included so that a leftover dot file or a FIFO is listed too.
// Sorting by name lets tests compare against a fixed list.
QStringList Entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
}

// What a save in another process did.
struct Outcome {
    // The struct crosses the pipe as raw bytes, so it must stay plain data: no QString, QByteArray
    // or pointer members. The flags are ints holding 0 or 1.
    int written = 0;
    int error = 0;
    int untouched = 0; // the old bytes still there
};

// Runs `save` in a child process and hands back what it reported; nullopt
// when the child could not set itself up (it returned nullopt).
std::optional<Outcome> InChild(const std::function<std::optional<Outcome>()>& save)
{
    // The pipe is the only way back: whatever the child changes in captured variables stays in its
    // own copy of memory, and a failed assertion there would not reach the parent's test result.
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return std::nullopt;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeFds[0]);
        // An empty result writes nothing, so the parent sees end of file and also returns nullopt.
        const std::optional<Outcome> outcome = save();
        if (outcome)
            static_cast<void>(::write(pipeFds[1], &*outcome, sizeof *outcome));
        ::_exit(0); // no test teardown, no exit handlers in the child
    }
    ::close(pipeFds[1]);
    Outcome outcome;
    // The parent closed its write end first; otherwise this read would wait forever for a child
    // that exits without writing. A failed fork skips the read and counts as zero bytes.
    const ssize_t got = child > 0 ? ::read(pipeFds[0], &outcome, sizeof outcome) : 0;
    ::close(pipeFds[0]);
    // Collects the finished child so that it does not remain as a zombie. Its exit status is
    // ignored because the pipe already carries the outcome.
    if (child > 0)
        ::waitpid(child, nullptr, 0);
    if (got != ssize_t(sizeof outcome))
        return std::nullopt;
    return outcome;
}

using qxtest::BecomeNobody;
using qxtest::kNobody;
using qxtest::kNoGroup;
// Also used as a group id. chown takes plain numbers, so no such account has to exist.
constexpr uid_t kSomeoneElse = 4321;

// Reads the file back in the process that saved it, which matters when that process has a mount
// the parent cannot see. The old content must differ from "new", or untouched would be true after
// a successful replacement as well.
Outcome SaveOver(const QString& path, const QByteArray& old)
{
    Outcome outcome;
    outcome.written = qx::WriteFileChecked(path, "new", &outcome.error);
    outcome.untouched = ReadAll(path) == old;
    return outcome;
}

// Each test gets its own fixture object and so its own folder, deleted with its contents when the
// fixture is destroyed. A folder listing therefore shows only what that test made.
class CheckedFileTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    QString Path(const QString& name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
};

} // namespace

TEST_F(CheckedFileTest, ReplacesTheFileKeepingItsPermissions)
{
    const QString path = Path("a.bin");
    ASSERT_TRUE(qx::WriteFileChecked(path, "first"));
    EXPECT_EQ(ReadAll(path), "first");
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
    // A value no save should report, so the later check for 0 proves that success writes the error
    // variable too.
    int error = -99;
    ASSERT_TRUE(qx::WriteFileChecked(path, "second", &error));
    EXPECT_EQ(error, 0);
    EXPECT_EQ(ReadAll(path), "second");
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
    // The mask drops the file type bits that st_mode also carries and keeps only the permissions.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(Entries(m_dir.path()), QStringList{"a.bin"});
}

// Every limit below the new file's size fails at a write or at the flush,
// with a full disk's reason; from its size on the file is written whole.
TEST_F(CheckedFileTest, AFullDiskLeavesTheOldFileAndSaysSo)
{
    const QString path = Path("preset.bin");
    const QByteArray old(300, 'o');
    const QByteArray fresh(10000, 'n');
    const rlim_t size = rlim_t(fresh.size());
    // The limits cover no byte at all, one byte, just under the old file's 300, both sides of
    // 4096, and the exact boundary: 9999 must fail while 10000 and 10001 must succeed.
    for (const rlim_t limit : {rlim_t(0), rlim_t(1), rlim_t(299), rlim_t(4095), rlim_t(4096), size - 1, size, size + 1}) {
        SCOPED_TRACE(limit);
        // Restored in each round, because a round with a large enough limit has replaced the
        // content.
        ASSERT_TRUE(qx::WriteFileChecked(path, old));
        int error = 0;
        bool written = false;
        {
            // Confined to this block so that the limit is gone before the checks run and before
            // the next round writes the old file again.
            qxtest::FileSizeLimit full(limit);
            written = qx::WriteFileChecked(path, fresh, &error);
        }
        if (limit < size) {
            EXPECT_FALSE(written);
            // A size limit reports EFBIG where a really full disk reports ENOSPC; both map to the
            // same kind, which lets the limit stand in for a full disk.
            EXPECT_EQ(error, EFBIG);
            EXPECT_EQ(qx::ErrorKind(error), qx::FileErrorKind::DiskFull);
            EXPECT_EQ(ReadAll(path), old);
        } else {
            EXPECT_TRUE(written);
            EXPECT_EQ(ReadAll(path), fresh);
        }
        EXPECT_EQ(Entries(m_dir.path()), QStringList{"preset.bin"}) << "no temporary file stays";
    }
}

TEST_F(CheckedFileTest, WhatIsNoRegularFileIsNeverReplaced)
{
    ASSERT_TRUE(QDir().mkdir(Path("folder")));
    // A rename would silently put a regular file in place of a FIFO, so the refusal has to come
    // from a check of the file type. For a folder the rename itself would fail, but the caller
    // should still get the same specific error.
    ASSERT_EQ(::mkfifo(QFile::encodeName(Path("fifo")).constData(), 0600), 0);
    for (const char* name : {"folder", "fifo"}) {
        SCOPED_TRACE(name);
        int error = 0;
        EXPECT_FALSE(qx::WriteFileChecked(Path(name), "x", &error));
        EXPECT_EQ(error, qx::kErrNotRegularFile);
        EXPECT_EQ(qx::ErrorKind(error), qx::FileErrorKind::NotRegularFile);
    }
    EXPECT_EQ(Entries(m_dir.path()), (QStringList{"fifo", "folder"}));

    int error = 0;
    // A missing parent folder is reported, not created.
    EXPECT_FALSE(qx::WriteFileChecked(Path("missing/x.bin"), "x", &error));
    EXPECT_EQ(error, ENOENT);
}

TEST_F(CheckedFileTest, ALinkIsWrittenThroughAndKept)
{
    ASSERT_TRUE(qx::WriteFileChecked(Path("real.ini"), "old"));
    ASSERT_TRUE(QFile::link(Path("real.ini"), Path("link.ini")));
    // Renaming onto the link's own path would turn the link into a regular file and leave real.ini
    // with its old text, so the target has to be resolved before the new file is put in place.
    ASSERT_TRUE(qx::WriteFileChecked(Path("link.ini"), "new"));
    EXPECT_EQ(ReadAll(Path("real.ini")), "new");
    EXPECT_TRUE(QFileInfo(Path("link.ini")).isSymLink());

    // A link to a link: the file at the chain's end is written, every link kept.
    ASSERT_TRUE(QFile::link(Path("link.ini"), Path("outer.ini")));
    ASSERT_TRUE(qx::WriteFileChecked(Path("outer.ini"), "newer"));
    EXPECT_EQ(ReadAll(Path("real.ini")), "newer");
    EXPECT_TRUE(QFileInfo(Path("link.ini")).isSymLink());
    EXPECT_TRUE(QFileInfo(Path("outer.ini")).isSymLink());
}

TEST_F(CheckedFileTest, NoReplaceKeepsAnEarlierFile)
{
    ASSERT_TRUE(qx::WriteFileChecked(Path("copy"), "earlier"));
    qx::CheckedFile file(Path("copy"));
    file.SetNoReplace(true);
    // Opening and writing succeed although the target exists; here the conflict only surfaces at
    // the commit.
    ASSERT_TRUE(file.Open() && file.Write(QByteArray("later")));
    EXPECT_FALSE(file.Commit());
    EXPECT_EQ(file.Error(), EEXIST);
    EXPECT_EQ(ReadAll(Path("copy")), "earlier");
    EXPECT_EQ(Entries(m_dir.path()), QStringList{"copy"});

    // Read-only, it is still "there already", the answer a caller looks for.
    ASSERT_EQ(::chmod(QFile::encodeName(Path("copy")).constData(), 0444), 0);
    qx::CheckedFile again(Path("copy"));
    again.SetNoReplace(true);
    // The chain accepts a refusal at any of the three steps. What counts is the code: EEXIST must
    // win over the read-only error that a normal save of this file would give.
    EXPECT_FALSE(again.Open() && again.Write(QByteArray("later")) && again.Commit());
    EXPECT_EQ(again.Error(), EEXIST);
    EXPECT_EQ(ReadAll(Path("copy")), "earlier");
}

TEST_F(CheckedFileTest, ADiscardedFileLeavesNothing)
{
    ASSERT_TRUE(qx::WriteFileChecked(Path("kept"), "kept"));
    {
        qx::CheckedFile file(Path("kept"));
        // The temporary file has to exist at this point, or the check after the block would pass
        // without showing that the destructor removes anything.
        ASSERT_TRUE(file.Open() && file.Write(QByteArray("half")) && file.Flush());
        EXPECT_TRUE(QFileInfo::exists(file.TemporaryPath()));
    } // never committed
    EXPECT_EQ(ReadAll(Path("kept")), "kept");
    EXPECT_EQ(Entries(m_dir.path()), QStringList{"kept"});
}

// As any user, root included: a file without write bits stays as it is.
TEST_F(CheckedFileTest, AReadOnlyFileIsNeverReplaced)
{
    const QString path = Path("tuning.qzas");
    ASSERT_TRUE(qx::WriteFileChecked(path, "kept"));
    // Neither root nor a rename is stopped by the file's missing write bits: root bypasses them,
    // and a rename needs write access to the folder only. The save must look at the mode itself.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0444), 0);
    int error = 0;
    EXPECT_FALSE(qx::WriteFileChecked(path, "new", &error));
    EXPECT_EQ(error, qx::kErrReadOnlyFile);
    EXPECT_EQ(qx::FileErrorReason(error, false), "the file is read-only");
    EXPECT_EQ(ReadAll(path), "kept");
    EXPECT_EQ(Entries(m_dir.path()), QStringList{"tuning.qzas"});
}

// An ordinary user in a folder of their own: the rename alone would replace
// every one of these files.
TEST_F(CheckedFileTest, AnOrdinaryUserReplacesOnlyFilesTheyMayWriteAndKeep)
{
    QX_SKIP_CHILD_PROCESS_TEST();
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to make other users' files and to run as the user nobody";
    // QTemporaryDir creates its folder for the owner alone; without this the unprivileged child
    // could not reach the folder inside it.
    ASSERT_EQ(::chmod(QFile::encodeName(m_dir.path()).constData(), 0755), 0);
    const QString folder = Path("home");
    ASSERT_TRUE(QDir().mkdir(folder));
    // Owning the folder gives the child the right to rename over any file in it, so every refusal
    // below comes from the save's own checks.
    ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), kNobody, kNoGroup), 0);
    // In the last row the group bit does allow writing, but a replacement would belong to the
    // saving user instead of the owner, hence a different error from the plain read-only one.
    const struct {
        const char* name;
        uid_t owner;
        gid_t group;
        mode_t mode;
        int error; // 0: replaced
    } rows[] = {
        {"own file", kNobody, kNoGroup, 0644, 0},
        {"own read-only file", kNobody, kNoGroup, 0444, qx::kErrReadOnlyFile},
        {"another user's file", kSomeoneElse, kSomeoneElse, 0644, qx::kErrReadOnlyFile},
        {"another user's file the group may write", kSomeoneElse, kNoGroup, 0664, qx::kErrOtherUsersFile},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const QString path = folder + "/" + row.name;
        const QByteArray native = QFile::encodeName(path);
        ASSERT_TRUE(qx::WriteFileChecked(path, "old"));
        ASSERT_EQ(::chown(native.constData(), row.owner, row.group), 0);
        ASSERT_EQ(::chmod(native.constData(), row.mode), 0);
        // Only the child gives up root. The parent keeps it and can still prepare, inspect and
        // remove files of other owners in the next rounds.
        const std::optional<Outcome> outcome = InChild([&]() -> std::optional<Outcome> {
            if (!BecomeNobody())
                return std::nullopt;
            return SaveOver(path, "old");
        });
        if (!outcome)
            GTEST_SKIP() << "the process cannot become the user nobody";
        EXPECT_EQ(outcome->written, row.error == 0);
        EXPECT_EQ(outcome->error, row.error);
        EXPECT_EQ(ReadAll(path), row.error == 0 ? "new" : "old");
        struct stat info {};
        ASSERT_EQ(::stat(native.constData(), &info), 0);
        // Owner, group and mode must match the row in both outcomes, replaced or refused.
        EXPECT_EQ(info.st_uid, row.owner);
        EXPECT_EQ(info.st_gid, row.group);
        EXPECT_EQ(info.st_mode & 07777, row.mode);
        // With the test's own file gone, the folder must be empty, so anything still listed was
        // left behind by the save.
        ASSERT_EQ(::unlink(native.constData()), 0);
        EXPECT_EQ(Entries(folder), QStringList()) << "no temporary file stays";
    }
}

// A read-only file system says so, before anything is made there.
TEST_F(CheckedFileTest, AReadOnlyFileSystemIsNamed)
{
    QX_SKIP_CHILD_PROCESS_TEST();
    const QString folder = Path("mounted");
    ASSERT_TRUE(QDir().mkdir(folder));
    const QByteArray native = QFile::encodeName(folder);
    // In a mount namespace of the child's own: the mount goes with it.
    const std::optional<Outcome> outcome = InChild([&]() -> std::optional<Outcome> {
        // Mounts are made private first, since with shared propagation the new mount could also
        // appear outside the child's namespace. Any failure here, for example from missing
        // privileges, ends in a skip.
        if (::unshare(CLONE_NEWNS) != 0 || ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
            || ::mount("quorix-test", native.constData(), "tmpfs", 0, "size=64k") != 0)
            return std::nullopt;
        // The file has to be written while the mount is still writable; only then is it switched
        // to read-only.
        if (!qx::WriteFileChecked(folder + "/a.qzas", "old")
            || ::mount("quorix-test", native.constData(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) != 0)
            return std::nullopt;
        return SaveOver(folder + "/a.qzas", "old");
    });
    if (!outcome)
        GTEST_SKIP() << "no read-only file system can be mounted here (needs a mount namespace)";
    EXPECT_FALSE(outcome->written);
    // EROFS concerns the whole file system and must not be confused with kErrReadOnlyFile, which
    // is about one file's write bits.
    EXPECT_EQ(outcome->error, EROFS);
    // Taken from the child's report because the parent sees only the empty folder beneath the
    // mount.
    EXPECT_TRUE(outcome->untouched);
}

// Root saving another user's file leaves it theirs, as private as it was.
TEST_F(CheckedFileTest, ARootSaveKeepsTheOwnerGroupAndMode)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to make another user's file";
    const QString path = Path("theirs.qzas");
    const QByteArray native = QFile::encodeName(path);
    ASSERT_TRUE(qx::WriteFileChecked(path, "old"));
    // The group differs from the owner by one so that swapping the two ids would be noticed.
    ASSERT_EQ(::chown(native.constData(), kSomeoneElse, kSomeoneElse + 1), 0);
    ASSERT_EQ(::chmod(native.constData(), 0600), 0);
    int error = -1;
    // The new content is written by root, so without handing over owner, group and mode the file
    // would end up as root's and its owner could no longer open it.
    ASSERT_TRUE(qx::WriteFileChecked(path, "new", &error));
    EXPECT_EQ(error, 0);
    EXPECT_EQ(ReadAll(path), "new");
    struct stat info {};
    ASSERT_EQ(::stat(native.constData(), &info), 0);
    EXPECT_EQ(info.st_uid, kSomeoneElse);
    EXPECT_EQ(info.st_gid, kSomeoneElse + 1);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
}

// 78 Chinese characters and an extension: 239 bytes, within the limit of 255
// that the temporary name must not push it over.
TEST_F(CheckedFileTest, ANameAtTheSystemsLimitSaves)
{
    QString name;
    for (int k = 0; k < 78; ++k)
        name += QChar(0x8C03); // 调
    name += ".qzas";
    // 78 characters of 3 bytes make 234, plus 5 for the extension. That leaves 16 bytes below 255,
    // so a temporary name built by adding a longer suffix to this one would fail with
    // ENAMETOOLONG.
    ASSERT_EQ(QFile::encodeName(name).size(), 239);
    int error = -1;
    ASSERT_TRUE(qx::WriteFileChecked(Path(name), "tuning", &error)) << qx::FileErrorReason(error, false).toStdString();
    // The first save creates the file, this one replaces it; both need a temporary name that fits.
    ASSERT_TRUE(qx::WriteFileChecked(Path(name), "tuning, again", &error));
    EXPECT_EQ(ReadAll(Path(name)), "tuning, again");
    EXPECT_EQ(Entries(m_dir.path()), QStringList{name});
}

TEST_F(CheckedFileTest, TheReadTakesRegularFilesOnlyAndNeverWaits)
{
    ASSERT_TRUE(qx::WriteFileChecked(Path("data"), "0123456789"));
    QByteArray bytes;
    int error = -1;
    // The limit cuts the result without an error: 4 of the 10 bytes arrive and the call succeeds.
    ASSERT_TRUE(qx::ReadRegularFile(Path("data"), 4, bytes, &error));
    EXPECT_EQ(bytes, "0123");
    EXPECT_EQ(error, 0);

    // Opening a FIFO for reading normally waits until a writer appears, and none ever does here,
    // so a plain open would hang the test.
    ASSERT_EQ(::mkfifo(QFile::encodeName(Path("fifo")).constData(), 0600), 0);
    ASSERT_TRUE(QDir().mkdir(Path("folder")));
    const struct {
        const char* name;
        int error;
    } refused[] = {{"fifo", qx::kErrNotRegularFile}, {"folder", qx::kErrNotRegularFile}, {"missing", ENOENT}};
    for (const auto& row : refused) {
        SCOPED_TRACE(row.name);
        // Set again in each round so that the last check proves a refused read leaves the caller's
        // buffer alone.
        bytes = "unchanged";
        EXPECT_FALSE(qx::ReadRegularFile(Path(row.name), 100, bytes, &error)); // a FIFO would block here
        EXPECT_EQ(error, row.error);
        EXPECT_EQ(bytes, "unchanged");
    }
}

TEST(FileErrorTest, ReasonsInTheUsersWords)
{
    // Several codes share one kind and one text, such as the three for a full disk. A code without
    // its own wording falls back to the system's message, which is then the same for both
    // languages.
    const struct {
        int code;
        qx::FileErrorKind kind;
        const char* english;
        const char* chinese;
    } rows[] = {
        {ENOSPC, qx::FileErrorKind::DiskFull, "the disk is full", "磁盘已满"},
        {EFBIG, qx::FileErrorKind::DiskFull, "the disk is full", "磁盘已满"},
        {EDQUOT, qx::FileErrorKind::DiskFull, "the disk is full", "磁盘已满"},
        {EACCES, qx::FileErrorKind::NoPermission, "no permission", "没有权限"},
        {EPERM, qx::FileErrorKind::NoPermission, "no permission", "没有权限"},
        {EROFS, qx::FileErrorKind::ReadOnlyFs, "the file system is read-only", "文件系统是只读的"},
        {qx::kErrReadOnlyFile, qx::FileErrorKind::ReadOnlyFile, "the file is read-only", "文件是只读的"},
        {qx::kErrOtherUsersFile, qx::FileErrorKind::OtherUsersFile, "the file belongs to another user",
         "文件属于其他用户"},
        {ENOENT, qx::FileErrorKind::NotFound, "the file or its folder does not exist", "文件或其所在的文件夹不存在"},
        {ENAMETOOLONG, qx::FileErrorKind::NameTooLong, "the file name is too long", "文件名太长"},
        {EBUSY, qx::FileErrorKind::Busy, "the file is busy", "文件正被占用"},
        {EAGAIN, qx::FileErrorKind::Busy, "the file is busy", "文件正被占用"},
        {qx::kErrTooLarge, qx::FileErrorKind::TooLarge, "the file is too large", "文件太大"},
        {qx::kErrNotRegularFile, qx::FileErrorKind::NotRegularFile, "not a regular file", "不是普通文件"},
        {EIO, qx::FileErrorKind::Other, std::strerror(EIO), std::strerror(EIO)}, // the system's text
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.code);
        EXPECT_EQ(qx::ErrorKind(row.code), row.kind);
        EXPECT_EQ(qx::FileErrorReason(row.code, false), QString::fromUtf8(row.english));
        // The flag selects the Chinese text; false gives the English one.
        EXPECT_EQ(qx::FileErrorReason(row.code, true), QString::fromUtf8(row.chinese));
    }
    EXPECT_EQ(qx::FileErrorLine("/home/u/a.qzas", "the disk is full", false), "/home/u/a.qzas: the disk is full");
}
