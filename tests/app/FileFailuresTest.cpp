// A full disk, through the program's own commands: the preset file, the
// all-presets file and the settings each keep their old file byte for byte
// below the new file's size, and say so with the file and the reason; from
// that size on they are written whole, with no box. And the settings file as
// the start finds it: damaged, or no regular file.
#include "AppTestUtil.h"

#include "app/PresetFileCommands.h"
#include "app/SettingsNotices.h"
#include "harness/FileSizeLimit.h"
#include "harness/ScriptedFileChooser.h"
#include "model/PresetFiles.h"
#include "model/SharedGlobals.h"
#include "model/state/ModelState.h"
#include "platform/ScratchName.h"
#include "platform/Settings.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <functional>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class FullDiskTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        ASSERT_TRUE(m_tmp.isValid());
        StartUp();
        view = View();
        ASSERT_NE(view, nullptr);
        ProcessEvents();
        TakeBoxes();
    }

    QTemporaryDir m_tmp;
    MainView* view = nullptr;
    qxtest::ScriptedFileChooser chooser;
};

} // namespace

TEST_F(FullDiskTest, EveryFileKeepsItsOldBytesAndTheBoxSaysWhy)
{
    const QString preset = m_tmp.filePath("car.qzas");
    const QString all = m_tmp.filePath("car.qzaa");
    // The dialogs' folder is remembered once, unlimited: a later choice of the
    // same folder writes no settings.
    chooser.Answer({preset});
    ASSERT_EQ(view->PresetFiles().SavePresetToFile(), 1);

    struct Kind {
        const char* name;
        QString path;
        qsizetype newSize;
        std::function<void()> act;
        QString box; // the box's text below the limit
    };
    const QByteArray settingsBefore = ReadAll(qx::Settings::FilePath());
    const Kind kinds[] = {
        {"preset file", preset, kPresetFileSize,
         [&] {
             chooser.Answer({preset});
             view->PresetFiles().SavePresetToFile();
         },
         "Save presets file error!\n" + preset + ": the disk is full"},
        {"all-presets file", all, kAllPresetsFileSize,
         [&] {
             view->PresetFiles().SetAllPresetsPath(all);
             view->PresetFiles().WriteAllPresetsFile();
         },
         "Save all presets file error!\n" + all + ": the disk is full"},
        // Chinese and English have names of one size: the file keeps its size.
        // The box speaks the language just chosen.
        {"settings", qx::Settings::FilePath(), settingsBefore.size(), [&] { view->SwitchLanguage(1); },
         "无法在文件夹 " + QFileInfo(qx::Settings::FilePath()).absolutePath()
             + " 中保存设置（磁盘已满）。从现在起对设置的更改（语言、文件夹）将不会保留。"},
    };
    for (const Kind& kind : kinds) {
        const rlim_t size = rlim_t(kind.newSize);
        for (const rlim_t limit : {rlim_t(0), rlim_t(1), rlim_t(4095), rlim_t(4096), size - 1, size, size + 1}) {
            if (limit > size + 1)
                continue;
            SCOPED_TRACE(kind.name);
            SCOPED_TRACE(limit);
            const QByteArray old = kind.name == QLatin1String("settings") ? settingsBefore : QByteArray(100, 'o');
            ASSERT_TRUE(WriteAll(kind.path, old));
            qx::Settings::ResetLocation();
            SettingsNotices::Reset();
            g_bChinese = 0;
            {
                qxtest::FileSizeLimit full(limit);
                kind.act();
            }
            ProcessEvents(); // a settings box is queued to the event loop
            const std::vector<RecordedBox> boxes = TakeBoxes();
            if (limit < size) {
                EXPECT_EQ(ReadAll(kind.path), old);
                ASSERT_EQ(boxes.size(), 1u);
                EXPECT_EQ(boxes[0].text, kind.box);
            } else {
                EXPECT_EQ(ReadAll(kind.path).size(), kind.newSize);
                EXPECT_TRUE(boxes.empty());
            }
            EXPECT_EQ(QDir(m_tmp.path()).entryList(QDir::Files | QDir::Hidden).filter(".tmp"), QStringList());
            EXPECT_EQ(QDir(QFileInfo(qx::Settings::FilePath()).absolutePath())
                          .entryList(QDir::Files | QDir::Hidden)
                          .filter(QRegularExpression("^\\.")),
                      QStringList())
                << "no temporary file stays beside the settings";
            if (kind.name == QLatin1String("settings"))
                view->SwitchLanguage(1); // the view back in English
        }
    }
}

// ---- The settings file at start ------------------------------------------

namespace {

class SettingsAtStartTest : public AppTest {};

} // namespace

// A damaged file is mended at start, kept as a copy, and the box says where.
TEST_F(SettingsAtStartTest, ADamagedFileIsKeptAndTheUserIsToldOnce)
{
    const QString file = qx::Settings::FilePath();
    const QByteArray damaged = "[DspMcu]\n%25key=\nLanguage=English\nName=\"unterminated\n\n[PC_File]\n%25key=\n"
                               "File_Path=" + DocumentsDir().toUtf8() + "\n";
    ASSERT_TRUE(WriteAll(file, damaged));
    qx::Settings::ResetLocation();
    StartUp();
    ProcessEvents();
    const std::vector<RecordedBox> boxes = TakeBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "The settings file was damaged. It was kept as " + file
                                 + ".damaged; the settings that could be read are used.");
    EXPECT_EQ(ReadAll(file + ".damaged"), damaged);
    EXPECT_FALSE(ReadAll(file).contains("unterminated"));
    EXPECT_EQ(ReadSetting("PC_File", "File_Path"), DocumentsDir()) << "the keys after the damage stay";
}

// A FIFO in the file's place: the program starts with the defaults, and no box.
TEST_F(SettingsAtStartTest, AFifoInTheFilesPlaceStartsWithTheDefaults)
{
    const QString file = qx::Settings::FilePath();
    ASSERT_EQ(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
    qx::Settings::ResetLocation();
    StartUp(); // a blocking open would never return
    ProcessEvents();
    EXPECT_TRUE(TakeBoxes().empty());
    EXPECT_EQ(ReadSetting("DspMcu", "Language"), "English") << "the defaults, in memory";
    EXPECT_FALSE(QFileInfo(file).isFile());
    ::unlink(QFile::encodeName(file).constData());
    qx::Settings::ResetLocation();
}

// A save killed in the middle leaves its temporary file in the preset folder;
// the next start removes it from the folders the settings remember, and
// nothing else there.
TEST_F(SettingsAtStartTest, AKilledSavesLeftoversAreGoneAtTheNextStart)
{
    const pid_t writer = ::fork();
    if (writer == 0)
        ::_exit(0);
    ASSERT_GT(writer, 0);
    ASSERT_EQ(::waitpid(writer, nullptr, 0), writer);
    QTemporaryDir presets;
    QTemporaryDir all;
    ASSERT_TRUE(presets.isValid() && all.isValid());
    qx::Settings::WriteStrings(QString::fromLatin1(kRegKeyPcFile), {{QString::fromLatin1(kRegFilePath), presets.path()},
                                                                    {QString::fromLatin1(kRegAllFilePath), all.path()}});
    const QString leftover = QStringLiteral(".qx~%1.1.3fa9c2.tmp").arg(writer);
    const QString young = QStringLiteral(".qx~%1.2.3fa9c2.tmp").arg(writer);
    const QString alike = QStringLiteral(".qx~%1.1.3fa9c2.tmp.bak").arg(writer);
    const time_t old = ::time(nullptr) - 2 * qx::kScratchLeftoverAgeSeconds;
    const timespec times[2] = {{old, 0}, {old, 0}};
    for (const QString& folder : {presets.path(), all.path()}) {
        for (const QString& name : {leftover, young, alike}) {
            const QString path = folder + u'/' + name;
            ASSERT_TRUE(WriteAll(path, "half"));
            if (name != young) {
                ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
            }
        }
    }
    StartUp();
    ProcessEvents();
    for (const QString& folder : {presets.path(), all.path()}) {
        SCOPED_TRACE(folder.toStdString());
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name), (QStringList{leftover + ".bak", young}));
    }
}
