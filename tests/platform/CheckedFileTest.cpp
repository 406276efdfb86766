// The checked write: a failed write at any step, a full disk included, leaves
// the old file byte for byte and no temporary file, and says why; the checked
// read never blocks on a FIFO.
#include "harness/FileSizeLimit.h"
#include "platform/CheckedFile.h"
#include "platform/FileError.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

QStringList Entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
}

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
    int error = -99;
    ASSERT_TRUE(qx::WriteFileChecked(path, "second", &error));
    EXPECT_EQ(error, 0);
    EXPECT_EQ(ReadAll(path), "second");
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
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
    for (const rlim_t limit : {rlim_t(0), rlim_t(1), rlim_t(299), rlim_t(4095), rlim_t(4096), size - 1, size, size + 1}) {
        SCOPED_TRACE(limit);
        ASSERT_TRUE(qx::WriteFileChecked(path, old));
        int error = 0;
        bool written = false;
        {
            qxtest::FileSizeLimit full(limit);
            written = qx::WriteFileChecked(path, fresh, &error);
        }
        if (limit < size) {
            EXPECT_FALSE(written);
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
    EXPECT_FALSE(qx::WriteFileChecked(Path("missing/x.bin"), "x", &error));
    EXPECT_EQ(error, ENOENT);
}

TEST_F(CheckedFileTest, ALinkIsWrittenThroughAndKept)
{
    ASSERT_TRUE(qx::WriteFileChecked(Path("real.ini"), "old"));
    ASSERT_TRUE(QFile::link(Path("real.ini"), Path("link.ini")));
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
    ASSERT_TRUE(file.Open() && file.Write(QByteArray("later")));
    EXPECT_FALSE(file.Commit());
    EXPECT_EQ(file.Error(), EEXIST);
    EXPECT_EQ(ReadAll(Path("copy")), "earlier");
    EXPECT_EQ(Entries(m_dir.path()), QStringList{"copy"});
}

TEST_F(CheckedFileTest, ADiscardedFileLeavesNothing)
{
    ASSERT_TRUE(qx::WriteFileChecked(Path("kept"), "kept"));
    {
        qx::CheckedFile file(Path("kept"));
        ASSERT_TRUE(file.Open() && file.Write(QByteArray("half")) && file.Flush());
        EXPECT_TRUE(QFileInfo::exists(file.TemporaryPath()));
    } // never committed
    EXPECT_EQ(ReadAll(Path("kept")), "kept");
    EXPECT_EQ(Entries(m_dir.path()), QStringList{"kept"});
}

TEST_F(CheckedFileTest, TheReadTakesRegularFilesOnlyAndNeverWaits)
{
    ASSERT_TRUE(qx::WriteFileChecked(Path("data"), "0123456789"));
    QByteArray bytes;
    int error = -1;
    ASSERT_TRUE(qx::ReadRegularFile(Path("data"), 4, bytes, &error));
    EXPECT_EQ(bytes, "0123");
    EXPECT_EQ(error, 0);

    ASSERT_EQ(::mkfifo(QFile::encodeName(Path("fifo")).constData(), 0600), 0);
    ASSERT_TRUE(QDir().mkdir(Path("folder")));
    const struct {
        const char* name;
        int error;
    } refused[] = {{"fifo", qx::kErrNotRegularFile}, {"folder", qx::kErrNotRegularFile}, {"missing", ENOENT}};
    for (const auto& row : refused) {
        SCOPED_TRACE(row.name);
        bytes = "unchanged";
        EXPECT_FALSE(qx::ReadRegularFile(Path(row.name), 100, bytes, &error)); // a FIFO would block here
        EXPECT_EQ(error, row.error);
        EXPECT_EQ(bytes, "unchanged");
    }
}

TEST(FileErrorTest, ReasonsInTheUsersWords)
{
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
        EXPECT_EQ(qx::FileErrorReason(row.code, true), QString::fromUtf8(row.chinese));
    }
    EXPECT_EQ(qx::FileErrorLine("/home/u/a.qzas", "the disk is full", false), "/home/u/a.qzas: the disk is full");
}
