// The settings store: location, values, keys and concurrent writers.
#include "PlatformTestUtil.h"
#include "harness/FileSizeLimit.h"
#include "platform/FileError.h"
#include "platform/Settings.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <future>
#include <gtest/gtest.h>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace S = qx::Settings;

namespace {

const QString kPcFile = QStringLiteral("Software\\Quorix_PPQZ-VI1.00_GB2312.exe\\PC_File");
const QString kUsb = QStringLiteral("USB");

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_store.isValid() && m_home.isValid());
        S::ResetLocation();
    }
    void TearDown() override
    {
        m_dirVar.reset();
        S::ResetLocation();
    }

    QTemporaryDir m_store;
    QTemporaryDir m_home; // stands in for the user's configuration folder
    std::optional<qxtest::ScopedEnv> m_dirVar{std::in_place, S::kDirVariable, m_store.path()};
    qxtest::ScopedEnv m_xdg{"XDG_CONFIG_HOME", m_home.path()};
    qxtest::ScopedEnv m_homeVar{"HOME", m_home.path()};
};

QStringList FilesBelow(const QString& dir)
{
    QStringList files;
    QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    return files;
}

} // namespace

TEST_F(SettingsTest, WritesLandOnlyInTheTestFolder)
{
    ASSERT_TRUE(S::WriteString(kPcFile, "File_Path", "/home/user/presets"));
    ASSERT_TRUE(S::WriteInt("Line_Set", "Line_Set", 1));
    ASSERT_TRUE(S::CreateKey("DspMcu"));

    EXPECT_TRUE(S::FilePath().startsWith(m_store.path() + "/")) << S::FilePath().toStdString();
    EXPECT_TRUE(QFileInfo::exists(S::FilePath()));
    EXPECT_EQ(FilesBelow(m_home.path()), QStringList()) << "the user's configuration was touched";
}

TEST_F(SettingsTest, ValuesRoundTripExactly)
{
    const std::vector<std::pair<QString, QString>> cases = {
        {"File_Path", "C:\\Users\\me\\Documents"},
        {"Language", "Chinese"},
        {"Name", "中文 update, v1.2; a=b #x"},
        {"Spaces", "  leading and trailing  "},
        {"At", "@Variant(not really)"},
        {"Empty", ""},
        {"/dev/hidraw3", "0"},                       // device paths are value names
        {"\\\\?\\hid#vid_0483&pid_5750#7&1", "0"},
        {"100%", "%2F"},
        {"", "default value"},
    };
    for (const auto& [name, value] : cases)
        ASSERT_TRUE(S::WriteString(kUsb, name, value)) << name.toStdString();
    S::ResetLocation(); // read back from the file
    for (const auto& [name, value] : cases)
        EXPECT_EQ(S::ReadString(kUsb, name), std::optional<QString>(value)) << name.toStdString();
    EXPECT_EQ(S::ValueNames(kUsb).size(), qsizetype(cases.size()));
}

TEST_F(SettingsTest, IntegersReadBackAndNonNumbersAreMissing)
{
    S::WriteInt("Line_Set", "Line_Set", -17);
    S::WriteString("Line_Set", "Text", "12abc");
    EXPECT_EQ(S::ReadInt("Line_Set", "Line_Set"), -17);
    EXPECT_EQ(S::ReadString("Line_Set", "Line_Set"), QString("-17"));
    EXPECT_EQ(S::ReadInt("Line_Set", "Text"), std::nullopt);
    EXPECT_EQ(S::ReadInt("Line_Set", "Text", 1), 1);
    EXPECT_EQ(S::ReadInt("Line_Set", "Missing", 5), 5);
    EXPECT_EQ(S::ReadString("Line_Set", "Missing", "x"), QString("x"));
}

TEST_F(SettingsTest, KeysAreCreatedListedAndDeleted)
{
    EXPECT_FALSE(S::KeyExists(kPcFile));
    EXPECT_TRUE(S::CreateKey(kPcFile));
    EXPECT_TRUE(S::KeyExists("PC_File")) << "the full and the relative name are one key";
    EXPECT_EQ(S::ValueNames(kPcFile), QStringList());

    S::WriteString("PC_File", "Hex", "a");
    S::WriteString("PC_File", "AllFile_Path", "b");
    S::WriteString("PC_File\\Sub", "Inner", "c");
    EXPECT_EQ(S::ValueNames(kPcFile), (QStringList{"AllFile_Path", "Hex"}));

    EXPECT_TRUE(S::DeleteValue(kPcFile, "Hex"));
    EXPECT_FALSE(S::DeleteValue(kPcFile, "Hex"));
    EXPECT_TRUE(S::DeleteValue(kPcFile, "AllFile_Path"));
    EXPECT_TRUE(S::KeyExists(kPcFile)) << "a key outlives its values";

    EXPECT_TRUE(S::DeleteKey(kPcFile));
    EXPECT_FALSE(S::KeyExists(kPcFile));
    EXPECT_FALSE(S::KeyExists("PC_File\\Sub"));
    EXPECT_FALSE(S::DeleteKey(kPcFile));
}

// The file's identity: every write replaces the file (written aside, then
// renamed into place), so a changed inode means the file was written.
ino_t FileId()
{
    struct stat st{};
    return ::stat(QFile::encodeName(S::FilePath()).constData(), &st) == 0 ? st.st_ino : 0;
}

TEST_F(SettingsTest, CallsThatChangeNothingLeaveTheFileAlone)
{
    ASSERT_TRUE(S::WriteStrings("DspMcu", {{"Name", "a.bin"}, {"Language", "English"}, {"Empty", ""}}));
    ASSERT_TRUE(S::CreateKey(kUsb));
    const ino_t written = FileId();
    ASSERT_NE(written, ino_t(0));

    // Each of these finds its values and keys as they are.
    const std::vector<std::pair<const char*, std::function<bool()>>> unchanged = {
        {"the same value", [] { return S::WriteString("DspMcu", "Language", "English"); }},
        {"the same values", [] { return S::WriteStrings("DspMcu", {{"Name", "a.bin"}, {"Empty", ""}}); }},
        {"an existing key", [] { return S::CreateKey("DspMcu"); }},
        {"an empty key cleared", [] { return S::ClearKey(kUsb); }},
    };
    for (const auto& [what, call] : unchanged) {
        EXPECT_TRUE(call()) << what;
        EXPECT_EQ(FileId(), written) << what;
    }
    ASSERT_TRUE(S::WriteString("DspMcu", "Language", "Chinese"));
    EXPECT_NE(FileId(), written) << "a changed value is written";
    S::ResetLocation();
    EXPECT_EQ(S::ReadString("DspMcu", "Language"), QString("Chinese"));
    EXPECT_EQ(S::ReadString("DspMcu", "Name"), QString("a.bin"));
    EXPECT_EQ(S::ReadString("DspMcu", "Empty"), QString(""));
}

TEST_F(SettingsTest, ClearKeyLeavesTheKeyEmpty)
{
    S::WriteString(kUsb, "/dev/hidraw0", "123");
    S::WriteString(kUsb + "\\Sub", "Inner", "c");
    ASSERT_TRUE(S::ClearKey(kUsb));
    EXPECT_TRUE(S::KeyExists(kUsb));
    EXPECT_EQ(S::ValueNames(kUsb), QStringList());
    EXPECT_FALSE(S::KeyExists(kUsb + "\\Sub"));

    EXPECT_FALSE(S::KeyExists("Line_Set"));
    ASSERT_TRUE(S::ClearKey("Line_Set"));
    EXPECT_TRUE(S::KeyExists("Line_Set")) << "created when absent";
}

TEST_F(SettingsTest, ConcurrentWritersLoseNothing)
{
    constexpr int kThreads = 4;
    constexpr int kEach = 25;
    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t)
        writers.emplace_back([t] {
            for (int i = 0; i < kEach; ++i) {
                const QString name = QString("t%1_v%2").arg(t).arg(i);
                S::WriteString(kUsb, name, name + "=" + QString::number(i));
                S::ReadString(kUsb, name);
            }
        });
    for (std::thread& w : writers)
        w.join();

    S::ResetLocation();
    ASSERT_EQ(S::ValueNames(kUsb).size(), kThreads * kEach);
    for (int t = 0; t < kThreads; ++t)
        for (int i = 0; i < kEach; ++i) {
            const QString name = QString("t%1_v%2").arg(t).arg(i);
            EXPECT_EQ(S::ReadString(kUsb, name), name + "=" + QString::number(i));
        }
}

TEST_F(SettingsTest, ABatchWritesTheFileOnceAtItsEnd)
{
    ASSERT_TRUE(S::WriteString("DspMcu", "Language", "English"));
    const ino_t before = FileId();
    {
        S::Batch batch;
        {
            S::Batch inner; // batches nest: the outermost one writes
            ASSERT_TRUE(S::WriteStrings("DspMcu", {{"Name", "a.bin"}, {"Language", "Chinese"}}));
            ASSERT_TRUE(S::CreateKey(kUsb));
        }
        ASSERT_TRUE(S::WriteString(kPcFile, "File_Path", "/presets"));
        EXPECT_TRUE(S::DeleteValue("DspMcu", "Name"));
        EXPECT_EQ(FileId(), before) << "written before the batch's end";
        // Every thread sees the batch's copy meanwhile.
        std::optional<QString> seen;
        std::thread([&] { seen = S::ReadString("DspMcu", "Language"); }).join();
        EXPECT_EQ(seen, QString("Chinese"));
        EXPECT_TRUE(S::KeyExists(kUsb));
    }
    EXPECT_NE(FileId(), before) << "the batch's end writes";
    S::ResetLocation();
    EXPECT_EQ(S::ReadString("DspMcu", "Language"), QString("Chinese"));
    EXPECT_EQ(S::ReadString("DspMcu", "Name"), std::nullopt);
    EXPECT_EQ(S::ReadString(kPcFile, "File_Path"), QString("/presets"));
    EXPECT_TRUE(S::KeyExists(kUsb));
}

TEST_F(SettingsTest, ResetLocationFollowsTheVariable)
{
    S::WriteString("DspMcu", "Language", "English");
    QTemporaryDir second;
    qxtest::ScopedEnv other(S::kDirVariable, second.path());
    EXPECT_EQ(S::ReadString("DspMcu", "Language"), QString("English")) << "moved before ResetLocation";
    S::ResetLocation();
    EXPECT_EQ(S::ReadString("DspMcu", "Language"), std::nullopt);
    EXPECT_TRUE(S::FilePath().startsWith(second.path() + "/"));
}

// ---- Damaged files, odd paths and a full disk -------------------------------

namespace {

QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

bool PutFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// Collects what the store reports while it lives.
class ReportLog {
public:
    ReportLog()
    {
        S::SetReportHandler([this](const S::Report& report) {
            std::lock_guard lock(m_mutex);
            m_reports.push_back(report);
        });
    }
    ~ReportLog() { S::SetReportHandler({}); }
    std::vector<S::Report> Take()
    {
        std::lock_guard lock(m_mutex);
        return std::exchange(m_reports, {});
    }

private:
    std::mutex m_mutex;
    std::vector<S::Report> m_reports;
};

const QByteArray kWhole = "[DspMcu]\n%25key=\nLanguage=English\nName=a.bin\n\n[PC_File]\n%25key=\nFile_Path=/presets\n"
                          "\n[Server]\n%25key=\nName=quorix\n";

QByteArray WithDamage(const QByteArray& damage)
{
    QByteArray text = kWhole;
    return text.insert(text.indexOf("Name=a.bin"), damage);
}

} // namespace

TEST_F(SettingsTest, ADamagedFileKeepsItsCleanKeysAndACopy)
{
    QByteArray binary(512, '\0');
    for (int i = 0; i < binary.size(); ++i)
        binary[i] = char((i * 167 + 13) % 256);
    const struct {
        const char* name;
        QByteArray text;
        bool kept; // the keys after the damage read and stay
    } rows[] = {
        {"an unterminated quote", WithDamage("Path=\"unterminated\n"), true},
        {"bytes in the middle", WithDamage(QByteArray("\xde\xad\"\xbe\xef\n\x13\x00gar=bage\xff\n", 18)), true},
        {"a line that continues", WithDamage("Path=/x\\\n"), true},
        {"binary", binary, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        QTemporaryDir folder;
        qxtest::ScopedEnv dir(S::kDirVariable, folder.path());
        S::ResetLocation();
        ReportLog reports;
        ASSERT_TRUE(PutFile(S::FilePath(), row.text));

        // Read before any write: the keys after the damage are there.
        if (row.kept) {
            EXPECT_EQ(S::ReadString(kPcFile, "File_Path"), QString("/presets"));
            EXPECT_EQ(S::ReadString("Server", "Name"), QString("quorix"));
            EXPECT_EQ(S::ReadString("DspMcu", "Language"), QString("English"));
        }
        EXPECT_EQ(FileBytes(S::FilePath()), row.text) << "reading changes nothing";

        ASSERT_TRUE(S::WriteString("DspMcu", "Language", "Chinese"));
        const QString copy = S::FilePath() + ".damaged";
        EXPECT_EQ(FileBytes(copy), row.text);
        const std::vector<S::Report> taken = reports.Take();
        ASSERT_EQ(taken.size(), 1u);
        EXPECT_EQ(taken[0].kind, S::Report::Kind::DamagedCopy);
        EXPECT_EQ(taken[0].copy, copy);

        S::ResetLocation();
        EXPECT_EQ(S::ReadString("DspMcu", "Language"), QString("Chinese"));
        if (row.kept) {
            EXPECT_EQ(S::ReadString(kPcFile, "File_Path"), QString("/presets"));
            EXPECT_EQ(S::ReadString("Server", "Name"), QString("quorix"));
            EXPECT_EQ(S::ReadString("DspMcu", "Name"), QString("a.bin"));
        }
        // The file is whole now: the next write makes no second copy.
        ASSERT_TRUE(S::WriteString("DspMcu", "Language", "English"));
        EXPECT_TRUE(reports.Take().empty());
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
                  (QStringList{"Quorix.ini", "Quorix.ini.damaged", "Quorix.ini.lock"}));
    }
}

TEST_F(SettingsTest, ACopyNeverGoesOverAnEarlierOne)
{
    ReportLog reports;
    const QByteArray damaged = WithDamage("Path=\"unterminated\n");
    ASSERT_TRUE(PutFile(S::FilePath() + ".damaged", "the first"));
    ASSERT_TRUE(PutFile(S::FilePath() + ".damaged.1", "the second"));
    ASSERT_TRUE(PutFile(S::FilePath(), damaged));
    {
        S::Batch batch; // a batch that changes nothing still mends a damaged file
        EXPECT_EQ(S::ReadString("Server", "Name"), QString("quorix"));
    }
    EXPECT_EQ(FileBytes(S::FilePath() + ".damaged"), "the first");
    EXPECT_EQ(FileBytes(S::FilePath() + ".damaged.1"), "the second");
    EXPECT_EQ(FileBytes(S::FilePath() + ".damaged.2"), damaged);
    ASSERT_EQ(reports.Take().size(), 1u);
    EXPECT_FALSE(FileBytes(S::FilePath()).contains("unterminated"));
}

TEST_F(SettingsTest, AnEmptyFileIsWholeAndMakesNoCopy)
{
    ReportLog reports;
    ASSERT_TRUE(PutFile(S::FilePath(), ""));
    ASSERT_TRUE(S::WriteString("DspMcu", "Language", "English"));
    EXPECT_TRUE(reports.Take().empty());
    EXPECT_FALSE(QFileInfo::exists(S::FilePath() + ".damaged"));
}

// A FIFO, a device or a folder in the file's place is never opened or
// replaced: the run starts from nothing and keeps what it writes in memory.
TEST_F(SettingsTest, APathThatIsNoRegularFileKeepsTheSettingsInMemory)
{
    const QString fifo = m_store.filePath("Quorix.ini");
    for (const char* kind : {"fifo", "folder"}) {
        SCOPED_TRACE(kind);
        QFile::remove(fifo);
        QDir(fifo).removeRecursively();
        if (std::strcmp(kind, "fifo") == 0)
            ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        else
            ASSERT_TRUE(QDir().mkdir(fifo));
        S::ResetLocation();
        ReportLog reports;

        // Guarded: a blocking open of the FIFO would never return.
        auto run = std::async(std::launch::async, [] {
            std::vector<std::optional<QString>> seen;
            seen.push_back(S::ReadString("DspMcu", "Language"));
            seen.push_back(S::WriteString("DspMcu", "Language", "Chinese") ? QString("written") : QString("failed"));
            seen.push_back(S::ReadString("DspMcu", "Language"));
            {
                S::Batch batch;
                S::WriteString(kPcFile, "File_Path", "/p");
            }
            seen.push_back(S::ReadString(kPcFile, "File_Path"));
            return seen;
        });
        if (run.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
            // Let a blocked reader go, so the test can end.
            const int fd = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0)
                ::close(fd);
            ADD_FAILURE() << "the settings store waited on the path";
        }
        const std::vector<std::optional<QString>> seen = run.get();
        EXPECT_EQ(seen, (std::vector<std::optional<QString>>{std::nullopt, QString("written"), QString("Chinese"),
                                                             QString("/p")}));
        EXPECT_TRUE(reports.Take().empty()) << "no box: the log says it once";
        const QFileInfo after(fifo);
        EXPECT_EQ(after.isDir(), std::strcmp(kind, "folder") == 0);
        EXPECT_FALSE(after.isFile());
        EXPECT_EQ(QDir(m_store.path()).entryList(QDir::Files | QDir::Hidden), QStringList())
            << "nothing was written beside it";
    }
}

// Every limit below the new file's size refuses the change with a full disk's
// reason and leaves the file byte for byte; from its size on it is written.
TEST_F(SettingsTest, AFullDiskLeavesTheFileAsItWasAndIsReported)
{
    const QString longPath = "/home/user/" + QString(300, u'p');
    ASSERT_TRUE(S::WriteStrings("DspMcu", {{"Language", "English"}, {"Name", "a.bin"}}));
    ASSERT_TRUE(S::WriteString(kPcFile, "File_Path", "/short"));
    const QByteArray old = FileBytes(S::FilePath());

    // The size the file takes with the change, written in another folder.
    qsizetype newSize = 0;
    {
        QTemporaryDir other;
        ASSERT_TRUE(PutFile(other.filePath("Quorix.ini"), old));
        qxtest::ScopedEnv dir(S::kDirVariable, other.path());
        S::ResetLocation();
        ASSERT_TRUE(S::WriteString(kPcFile, "File_Path", longPath));
        newSize = FileBytes(S::FilePath()).size();
    }
    S::ResetLocation();
    ASSERT_GT(newSize, old.size());

    const rlim_t size = rlim_t(newSize);
    for (const rlim_t limit : {rlim_t(0), rlim_t(1), rlim_t(40), rlim_t(old.size()) - 1, rlim_t(old.size()),
                               rlim_t(old.size()) + 1, size - 1, size, size + 1}) {
        SCOPED_TRACE(limit);
        ReportLog reports;
        bool written = false;
        {
            qxtest::FileSizeLimit full(limit);
            written = S::WriteString(kPcFile, "File_Path", longPath);
        }
        const std::vector<S::Report> taken = reports.Take();
        if (limit < size) {
            EXPECT_FALSE(written);
            EXPECT_EQ(FileBytes(S::FilePath()), old);
            ASSERT_EQ(taken.size(), 1u);
            EXPECT_EQ(taken[0].kind, S::Report::Kind::WriteFailed);
            EXPECT_EQ(taken[0].folder, m_store.path());
            EXPECT_EQ(qx::ErrorKind(taken[0].error), qx::FileErrorKind::DiskFull) << taken[0].error;
        } else {
            EXPECT_TRUE(written);
            EXPECT_TRUE(taken.empty());
            EXPECT_EQ(FileBytes(S::FilePath()).size(), newSize);
        }
        EXPECT_EQ(QDir(m_store.path()).entryList(QDir::Files | QDir::Hidden),
                  (QStringList{"Quorix.ini", "Quorix.ini.lock"}))
            << "nothing but the lock file stays beside it";
        S::ResetLocation();
        EXPECT_EQ(S::ReadString(kPcFile, "File_Path"), limit < size ? QString("/short") : longPath);
        ASSERT_TRUE(PutFile(S::FilePath(), old)); // the next row starts from the old file
    }
}

// A damaged file is copied once: writes that then fail (here the changed file
// does not fit, the copy does) find the same damaged file again and make no
// further copy of it, so a nearly full disk is not filled with copies.
TEST_F(SettingsTest, ADamagedFileIsCopiedOnceWhileWritesFail)
{
    ReportLog reports;
    const QByteArray damaged = WithDamage("Path=\"unterminated\n");
    ASSERT_TRUE(PutFile(S::FilePath(), damaged));
    const QString longPath = "/home/user/" + QString(400, u'p');
    for (int attempt = 0; attempt < 3; ++attempt) {
        SCOPED_TRACE(attempt);
        bool written = true;
        {
            qxtest::FileSizeLimit full(rlim_t(damaged.size()));
            written = S::WriteString(kPcFile, "File_Path", longPath);
        }
        EXPECT_FALSE(written);
        EXPECT_EQ(FileBytes(S::FilePath()), damaged);
    }
    EXPECT_EQ(QDir(m_store.path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{"Quorix.ini", "Quorix.ini.damaged", "Quorix.ini.lock"}));
    std::vector<S::Report> taken = reports.Take();
    ASSERT_FALSE(taken.empty());
    EXPECT_EQ(std::count_if(taken.begin(), taken.end(),
                            [](const S::Report& r) { return r.kind == S::Report::Kind::DamagedCopy; }),
              1);

    ASSERT_TRUE(S::WriteString(kPcFile, "File_Path", longPath));
    EXPECT_EQ(FileBytes(S::FilePath() + ".damaged"), damaged);
    EXPECT_FALSE(QFileInfo::exists(S::FilePath() + ".damaged.1"));
    S::ResetLocation();
    EXPECT_EQ(S::ReadString(kPcFile, "File_Path"), longPath);
    EXPECT_EQ(S::ReadString("Server", "Name"), QString("quorix"));
}

// ---- Other processes: the lock, read-only files ------------------------------

namespace {

// Runs `body` in a child process, as `uid` when given (the test must be root
// then); the child's exit status, -1 when it did not exit.
int InChild(const std::function<int()>& body, std::optional<uid_t> uid = std::nullopt)
{
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        int code = 100;
        if (!uid || (::setgroups(0, nullptr) == 0 && ::setgid(gid_t(*uid)) == 0 && ::setuid(*uid) == 0))
            code = body();
        ::_exit(code);
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// Puts bytes in place as another program would: written aside, renamed over.
void ReplaceFile(const QByteArray& path, const QByteArray& bytes)
{
    const QByteArray aside = path + ".theirs";
    const int fd = ::open(aside.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd >= 0) {
        [[maybe_unused]] const ssize_t n = ::write(fd, bytes.constData(), std::size_t(bytes.size()));
        ::close(fd);
        ::rename(aside.constData(), path.constData());
    }
}

// Another process that takes the store's lock (an flock on the lock file, as
// another run of the program does), does `whileHeld` under it and holds it
// until Release or its end. Its end lets the kernel release the lock.
class LockHolder {
public:
    explicit LockHolder(const QString& lockFile, const std::function<void()>& whileHeld = {})
    {
        if (::pipe(m_ready) != 0 || ::pipe(m_go) != 0)
            return;
        const QByteArray path = QFile::encodeName(lockFile);
        std::fflush(nullptr);
        m_pid = ::fork();
        if (m_pid == 0) {
            const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
            char c = fd >= 0 && ::flock(fd, LOCK_EX) == 0 ? '1' : '0';
            if (c == '1' && whileHeld)
                whileHeld();
            [[maybe_unused]] ssize_t n = ::write(m_ready[1], &c, 1);
            n = ::read(m_go[0], &c, 1);
            ::_exit(0);
        }
        char c = 0;
        m_held = m_pid > 0 && ::read(m_ready[0], &c, 1) == 1 && c == '1';
    }
    ~LockHolder()
    {
        Release();
        for (int fd : {m_ready[0], m_ready[1], m_go[0], m_go[1]})
            if (fd >= 0)
                ::close(fd);
    }
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;

    bool Held() const { return m_held; }
    void Release()
    {
        if (m_pid <= 0)
            return;
        [[maybe_unused]] const ssize_t n = ::write(m_go[1], "x", 1);
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        m_pid = -1;
    }

private:
    int m_ready[2] = {-1, -1};
    int m_go[2] = {-1, -1};
    pid_t m_pid = -1;
    bool m_held = false;
};

} // namespace

// A lock file a killed run left behind, empty or with anything in it, is no
// lock: the write goes through, and the lock file is neither read nor removed.
TEST_F(SettingsTest, ALockFileACrashLeftHoldsNothing)
{
    const QString lockFile = S::FilePath() + ".lock";
    const QByteArray rows[] = {"", QByteArray::number(::getpid()) + "\nquorix\nlocalhost\n", "\xff\x00junk"};
    int n = 0;
    for (const QByteArray& content : rows) {
        SCOPED_TRACE(n);
        ASSERT_TRUE(PutFile(lockFile, content));
        const QByteArray before = FileBytes(S::FilePath());
        ASSERT_TRUE(S::WriteString("DspMcu", "Language", QString::number(++n)));
        EXPECT_NE(FileBytes(S::FilePath()), before);
        EXPECT_EQ(FileBytes(lockFile), content);
        S::ResetLocation();
        EXPECT_EQ(S::ReadString("DspMcu", "Language"), QString::number(n));
    }
}

// While another process holds the lock, changes wait in memory (every call
// sees them) and the file is left to that process; once it lets go, the next
// change writes them all over what it wrote, or Flush does at the run's end.
TEST_F(SettingsTest, ChangesWaitForAnotherProcesssLock)
{
    ASSERT_TRUE(S::WriteString("DspMcu", "Language", "English"));
    const QByteArray path = QFile::encodeName(S::FilePath());
    const QByteArray theirs = FileBytes(S::FilePath()) + "\n[Other]\n%25key=\nBy=them\n";
    ReportLog reports;
    {
        LockHolder other(S::FilePath() + ".lock", [&] { ReplaceFile(path, theirs); });
        ASSERT_TRUE(other.Held());
        EXPECT_TRUE(S::WriteString("DspMcu", "Language", "Chinese"));
        {
            S::Batch batch;
            EXPECT_TRUE(S::WriteString(kPcFile, "File_Path", "/held"));
        }
        EXPECT_TRUE(S::DeleteValue("DspMcu", "Language") && S::WriteString("DspMcu", "Language", "Chinese"));
        EXPECT_EQ(FileBytes(S::FilePath()), theirs) << "written under another process's lock";
        EXPECT_EQ(S::ReadString("DspMcu", "Language"), QString("Chinese"));
        EXPECT_EQ(S::ReadString(kPcFile, "File_Path"), QString("/held"));
        EXPECT_EQ(S::ReadString("Other", "By"), QString("them"));
    }
    ASSERT_TRUE(S::WriteString("DspMcu", "Name", "c.bin"));
    S::ResetLocation();
    EXPECT_EQ(S::ReadString("DspMcu", "Language"), QString("Chinese"));
    EXPECT_EQ(S::ReadString(kPcFile, "File_Path"), QString("/held"));
    EXPECT_EQ(S::ReadString("DspMcu", "Name"), QString("c.bin"));
    EXPECT_EQ(S::ReadString("Other", "By"), QString("them")) << "the other process's change was lost";

    {
        LockHolder other(S::FilePath() + ".lock");
        ASSERT_TRUE(other.Held());
        EXPECT_TRUE(S::WriteString("DspMcu", "Name", "d.bin"));
        other.Release();
        EXPECT_FALSE(FileBytes(S::FilePath()).contains("d.bin"));
        EXPECT_TRUE(S::Flush());
    }
    EXPECT_TRUE(FileBytes(S::FilePath()).contains("Name=d.bin"));
    EXPECT_TRUE(reports.Take().empty()) << "a wait is no failure";
}

TEST_F(SettingsTest, TwoProcessesWritingAtOnceLoseNothing)
{
    constexpr int kEach = 20;
    const auto writeAll = [](const QString& who) {
        bool ok = true;
        for (int i = 0; i < kEach; ++i)
            ok = S::WriteString(kUsb, QString("%1_%2").arg(who).arg(i), QString::number(i)) && ok;
        return S::EndRun() && ok;
    };
    ASSERT_TRUE(S::CreateKey(kUsb));
    int go[2] = {-1, -1};
    ASSERT_EQ(::pipe(go), 0);
    // Forked while this process holds no lock; the child waits for the start.
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        char c = 0;
        ::_exit(::read(go[0], &c, 1) == 1 && writeAll("child") ? 0 : 1);
    }
    ASSERT_GT(child, 0);
    ASSERT_EQ(::write(go[1], "x", 1), 1); // both start at once
    EXPECT_TRUE(writeAll("parent"));
    int status = -1;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    ::close(go[0]);
    ::close(go[1]);

    S::ResetLocation();
    EXPECT_EQ(S::ValueNames(kUsb).size(), 2 * kEach);
    for (const char* who : {"parent", "child"})
        for (int i = 0; i < kEach; ++i)
            EXPECT_EQ(S::ReadString(kUsb, QString("%1_%2").arg(who).arg(i)), QString::number(i)) << who << i;
}

namespace {

using qxtest::kNobody;

// What a run does with a file it may not write, as its own checks: 0 when
// the file was read, the changes were kept in memory and one report said
// why; else the number of the check that failed.
int RunOnAReadOnlyFile()
{
    std::vector<S::Report> reports;
    S::SetReportHandler([&](const S::Report& r) { reports.push_back(r); });
    int failed = 0;
    const auto check = [&](int step, bool ok) {
        if (!ok && !failed)
            failed = step;
    };
    check(1, S::ReadString("Server", "Name") == QString("quorix"));
    check(2, S::WriteString("DspMcu", "Language", "Chinese"));
    check(3, S::ReadString("DspMcu", "Language") == QString("Chinese"));
    {
        S::Batch batch;
        check(4, S::WriteString(kPcFile, "File_Path", "/kept") && S::CreateKey(kUsb));
    }
    check(5, S::ReadString(kPcFile, "File_Path") == QString("/kept") && S::KeyExists(kUsb));
    check(6, S::ReadString("DspMcu", "Name") == QString("a.bin"));
    check(7, reports.size() == 1 && reports[0].kind == S::Report::Kind::WriteFailed
                 && reports[0].error == qx::kErrReadOnlyFile);
    check(8, S::EndRun());
    S::SetReportHandler({});
    return failed;
}

} // namespace

// A settings file the user made read-only is read, never replaced: the run
// keeps its changes in memory and says so once. Root may write any file, so
// for root a file without any write bit is the read-only one; the other rows
// run as an ordinary user (as nobody, when the test runs as root).
TEST_F(SettingsTest, AReadOnlyFileIsReadNeverReplaced)
{
    const bool root = ::geteuid() == 0;
    const struct {
        const char* name;
        mode_t mode;
        bool asNobody;      // run as nobody (root only)
        bool ownedByNobody; // the file is nobody's
    } rows[] = {
        {"an own file without write bits", 0444, false, false},
        {"an own file without write bits, an ordinary user's", 0444, true, true},
        {"another user's 0644 file in a folder the user may write", 0644, true, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.asNobody && !root) {
            std::printf("[ skipped row ] %s: needs root to run as nobody\n", row.name);
            continue;
        }
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        qxtest::ScopedEnv dir(S::kDirVariable, folder.path());
        S::ResetLocation();
        const QByteArray path = QFile::encodeName(S::FilePath());
        ASSERT_TRUE(PutFile(S::FilePath(), kWhole));
        ASSERT_EQ(::chmod(path.constData(), row.mode), 0);
        if (row.asNobody) {
            ASSERT_EQ(::chmod(QFile::encodeName(folder.path()).constData(), 0777), 0);
        }
        if (row.ownedByNobody) {
            ASSERT_EQ(::chown(path.constData(), kNobody, gid_t(kNobody)), 0);
        }
        struct stat before {};
        ASSERT_EQ(::stat(path.constData(), &before), 0);

        const int failed = row.asNobody ? InChild(RunOnAReadOnlyFile, kNobody) : RunOnAReadOnlyFile();
        EXPECT_EQ(failed, 0) << "the check that failed";

        struct stat after {};
        ASSERT_EQ(::stat(path.constData(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino) << "replaced";
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_uid, before.st_uid);
        EXPECT_EQ(FileBytes(S::FilePath()), kWhole);
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Quorix.ini"});
    }
}

// ---- Large files ---------------------------------------------------------

namespace {

constexpr qint64 kMiB = 1024 * 1024;

// Lines "<prefix>NNNNN=xxx..." of about 4 KiB making exactly `size` bytes.
QByteArray FillerLines(const char* prefix, qint64 size)
{
    QByteArray text;
    text.reserve(size);
    for (int n = 0; size - text.size() > 0; ++n) {
        const QByteArray key = prefix + QByteArray::number(n).rightJustified(6, '0') + '=';
        const qint64 left = size - text.size();
        // The last line takes what is left; one that would leave too little
        // for a last line of its own takes that with it.
        qint64 length = left < 2 * 4096 ? left : 4096;
        text += key + QByteArray(std::max<qint64>(length - key.size() - 1, 0), 'x') + '\n';
    }
    return text;
}

} // namespace

// A file larger than the store reads whole is never read in part, rewritten
// or copied: the run keeps its settings in memory, from nothing, and says so
// once. (Sparse: the test writes only its first bytes.)
TEST_F(SettingsTest, AFileTooLargeToReadWholeIsNeverRewritten)
{
    ReportLog reports;
    const QByteArray path = QFile::encodeName(S::FilePath());
    ASSERT_TRUE(PutFile(S::FilePath(), kWhole));
    ASSERT_EQ(::truncate(path.constData(), 64 * kMiB + 1), 0);
    const ino_t before = FileId();

    EXPECT_EQ(S::ReadString("Server", "Name"), std::nullopt) << "read in part";
    EXPECT_TRUE(S::WriteString("DspMcu", "Language", "Chinese"));
    {
        S::Batch batch;
        EXPECT_TRUE(S::WriteString(kPcFile, "File_Path", "/kept"));
    }
    EXPECT_EQ(S::ReadString("DspMcu", "Language"), QString("Chinese"));
    EXPECT_EQ(S::ReadString(kPcFile, "File_Path"), QString("/kept"));

    const std::vector<S::Report> taken = reports.Take();
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0].kind, S::Report::Kind::WriteFailed);
    EXPECT_EQ(taken[0].error, qx::kErrTooLarge);
    EXPECT_EQ(FileId(), before);
    EXPECT_EQ(QFileInfo(S::FilePath()).size(), 64 * kMiB + 1);
    QFile file(S::FilePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.read(kWhole.size()), kWhole);
    EXPECT_EQ(QDir(m_store.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Quorix.ini"});
}

// A file of 17 MiB whose 16 MiB mark falls at a line's end: everything after
// the mark is read and kept, and a damaged one's copy is the whole file.
TEST_F(SettingsTest, AFileAboveSixteenMiBIsKeptWhole)
{
    for (const bool damaged : {false, true}) {
        SCOPED_TRACE(damaged ? "damaged" : "whole");
        QTemporaryDir folder;
        qxtest::ScopedEnv dir(S::kDirVariable, folder.path());
        S::ResetLocation();
        ReportLog reports;
        QByteArray text = "[DspMcu]\n%25key=\nLanguage=English\n";
        if (damaged)
            text += "Path=\"unterminated\n";
        text += "Name=a.bin\n\n[Filler]\n";
        text += FillerLines("f", 16 * kMiB - text.size());
        ASSERT_EQ(text.size(), 16 * kMiB);
        ASSERT_TRUE(text.endsWith('\n'));
        text += "[PC_File]\n%25key=\nFile_Path=/presets\n\n[Server]\n%25key=\nName=quorix\n\n[Tail]\n";
        const QByteArray tailLines = FillerLines("t", 17 * kMiB - text.size());
        text += tailLines;
        ASSERT_TRUE(PutFile(S::FilePath(), text));

        ASSERT_TRUE(S::WriteString("DspMcu", "Language", "Chinese"));
        if (damaged) {
            EXPECT_TRUE(FileBytes(S::FilePath() + ".damaged") == text) << "the copy is not the whole file";
        }
        EXPECT_EQ(reports.Take().size(), damaged ? 1u : 0u);
        S::ResetLocation();
        EXPECT_EQ(S::ReadString("DspMcu", "Language"), QString("Chinese"));
        EXPECT_EQ(S::ReadString(kPcFile, "File_Path"), QString("/presets"));
        EXPECT_EQ(S::ReadString("Server", "Name"), QString("quorix"));
        const QStringList tail = S::ValueNames("Tail");
        EXPECT_EQ(tail.size(), tailLines.count('\n')) << "lines after 16 MiB were lost";
        EXPECT_GT(QFileInfo(S::FilePath()).size(), 17 * kMiB - 4096);
    }
}

// ---- Leftovers ---------------------------------------------------------------

namespace {

// Sets a file's or folder's modification time this many seconds back.
bool Age(const QString& path, int seconds)
{
    const timespec when[2] = {{0, UTIME_OMIT}, {::time(nullptr) - seconds, 0}};
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), when, AT_SYMLINK_NOFOLLOW) == 0;
}

} // namespace

// What a killed run left (the settings' copies and QSettings' lock files beside
// them, the run's scratch folder) goes when the next run takes up its
// location; what a live process or another program made stays. The run's own
// scratch folder goes at its end.
TEST_F(SettingsTest, LeftoversOfDeadRunsGoAtTheNextStart)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    qxtest::ScopedEnv tmpdir("TMPDIR", temp.path());
    const QString dead = "2147483646"; // no process has such an id
    const struct {
        QString name;
        bool inTemp; // else in the settings folder
        bool folder;
        int age;
        bool stays;
    } rows[] = {
        {".qx~" + dead + ".3.1f2e.new", false, false, 120, false},
        {".qx~" + dead + ".3.1f2e.new.lock", false, false, 120, false},
        {".qx~" + dead + ".4.1f2e.new.lock", false, false, 0, true}, // its writer may have just gone
        {".qx~1.3.1f2e.new.lock", false, false, 120, true},          // a live process's
        {"Quorix.ini.new.lock", false, false, 120, true},
        {".qx~" + dead + ".3.1f2e.new.lock.bak", false, false, 120, true},
        {"quorix-settings-" + dead + "-aB3xYz", true, true, 120, false},
        {"quorix-settings-" + dead + "-Qw3rty", true, true, 0, true},
        {"quorix-settings-1-aB3xYz", true, true, 120, true},
        {"quorix-settings-aB3xYz", true, true, 120, true}, // no process named
        {"quorix-settings-" + dead + "-xYz123", true, false, 120, true},
    };
    for (const auto& row : rows) {
        const QString path = (row.inTemp ? temp.path() : m_store.path()) + u'/' + row.name;
        if (row.folder)
            ASSERT_TRUE(QDir().mkpath(path + "/inner") && PutFile(path + "/view-1.ini", "x"));
        else
            ASSERT_TRUE(PutFile(path, "x"));
        ASSERT_TRUE(Age(path, row.age));
    }

    S::ResetLocation();
    for (const auto& row : rows)
        EXPECT_EQ(QFileInfo::exists((row.inTemp ? temp.path() : m_store.path()) + u'/' + row.name), row.stays)
            << row.name.toStdString();

    // The run's own scratch folder, made for a batch's copy, goes at its end.
    const QString own = "quorix-settings-" + QString::number(::getpid()) + "-*";
    {
        S::Batch batch;
        ASSERT_TRUE(S::WriteString("DspMcu", "Language", "English"));
    }
    EXPECT_EQ(QDir(temp.path()).entryList({own}, QDir::Dirs).size(), 1);
    EXPECT_TRUE(S::EndRun());
    EXPECT_EQ(QDir(temp.path()).entryList({own}, QDir::Dirs), QStringList());
    EXPECT_EQ(S::ReadString("DspMcu", "Language"), QString("English"));
}
