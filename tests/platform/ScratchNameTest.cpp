// The program's temporary names: short whatever the folder holds, never the
// same twice, recognised as its own; and only the leftovers of a writer that
// is gone, and old enough, are ever removed.
#include "platform/ScratchName.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <ctime>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <set>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A process that has ended and been reaped: its pid names no process.
qint64 DeadPid()
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    if (child > 0)
        ::waitpid(child, nullptr, 0);
    return child;
}

bool MakeFile(const QString& path, time_t age)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write("left") != 4)
        return false;
    file.close();
    const timespec times[2] = {{::time(nullptr) - age, 0}, {::time(nullptr) - age, 0}};
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
}

} // namespace

TEST(ScratchNameTest, NamesAreShortNewAndOurs)
{
    const QString folder = QStringLiteral("/some/folder");
    std::set<QString> seen;
    for (int k = 0; k < 100; ++k) {
        const QString path = qx::NewScratchName(folder, QStringLiteral(".tmp"));
        EXPECT_TRUE(seen.insert(path).second) << "used twice: " << path.toStdString();
        const QFileInfo info(path);
        EXPECT_EQ(info.path(), folder);
        EXPECT_LE(QFile::encodeName(info.fileName()).size(), 40);
        qint64 pid = 0;
        EXPECT_TRUE(qx::IsScratchName(info.fileName(), &pid)) << path.toStdString();
        EXPECT_EQ(pid, ::getpid());
    }
    EXPECT_TRUE(qx::IsScratchName(QFileInfo(qx::NewScratchName(folder, QStringLiteral(".new"))).fileName()));
}

TEST(ScratchNameTest, OnlyADeadWritersOldFilesAreRemoved)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const qint64 dead = DeadPid();
    ASSERT_GT(dead, 0);
    const QString gone = QString::number(dead);
    const QString alive = QString::number(::getppid());
    const time_t old = 2 * qx::kScratchLeftoverAgeSeconds;
    const struct {
        QString name;
        time_t age;
        bool removed;
    } rows[] = {
        {".qx~" + gone + ".1.3fa9c2.tmp", old, true},
        {".qx~" + gone + ".12.ffffffff.new", old, true},
        {".qx~" + gone + ".2.3fa9c2.tmp", 5, false}, // fresh: its writer's pid may be reused soon
        {".qx~" + alive + ".1.3fa9c2.tmp", old, false}, // a live process's
        {".qx~" + QString::number(::getpid()) + ".1.3fa9c2.tmp", old, false}, // this process's own
        // Look-alikes.
        {"qx~" + gone + ".1.3fa9c2.tmp", old, false},
        {".qx~" + gone + ".1.3fa9c2.tmp.bak", old, false},
        {".qx~" + gone + ".1.3FA9C2.tmp", old, false},
        {".qx~" + gone + ".1.3fa9c2.txt", old, false},
        {".qx~" + gone + ".3fa9c2.tmp", old, false},
        {".qx~0.1.3fa9c2.tmp", old, false},
        {".Quorix.ini." + gone + ".new", old, false},
        {"car.qzas", old, false},
    };
    for (const auto& row : rows)
        ASSERT_TRUE(MakeFile(dir.filePath(row.name), row.age)) << row.name.toStdString();
    // A folder and a link under a name of ours are no files of ours.
    const QString folderName = ".qx~" + gone + ".3.3fa9c2.tmp";
    const QString linkName = ".qx~" + gone + ".4.3fa9c2.tmp";
    ASSERT_TRUE(QDir(dir.path()).mkdir(folderName));
    ASSERT_TRUE(QFile::link(dir.filePath("car.qzas"), dir.filePath(linkName)));

    int expected = 0;
    for (const auto& row : rows)
        expected += row.removed;
    EXPECT_EQ(qx::RemoveScratchLeftovers(dir.path()), expected);
    for (const auto& row : rows)
        EXPECT_EQ(QFileInfo::exists(dir.filePath(row.name)), !row.removed) << row.name.toStdString();
    EXPECT_TRUE(QFileInfo(dir.filePath(folderName)).isDir());
    EXPECT_TRUE(QFileInfo(dir.filePath(linkName)).isSymLink());
    EXPECT_EQ(qx::RemoveScratchLeftovers(QString()), 0) << "no folder is no folder, not the working one";
}
