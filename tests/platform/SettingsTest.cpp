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
                  (QStringList{"Quorix.ini", "Quorix.ini.damaged"}));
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
        EXPECT_EQ(QDir(m_store.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Quorix.ini"})
            << "nothing stays beside it";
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
              (QStringList{"Quorix.ini", "Quorix.ini.damaged"}));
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
