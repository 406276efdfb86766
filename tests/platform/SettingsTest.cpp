// The settings store: location, values, keys and concurrent writers.
#include "PlatformTestUtil.h"
#include "platform/Settings.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>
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
