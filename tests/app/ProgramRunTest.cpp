// The quorix program itself: a run that saves its window as an image, the
// registration switches and --help / --version, which need no display at all,
// and the run command against the simulated device.
#include "BuildPaths.h"
#include "harness/Processes.h"
#include "harness/QxTest.h"
#include "platform/Resources.h"
#include "platform/Settings.h"
#include "res/Artwork.h"
#include "res/ResourceIds.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Outcome {
    int exitCode = -1;
    QString errors; // stderr
    QString output; // stdout
};

class ProgramRun : public QxTest {
protected:
    using Variables = std::vector<std::pair<QString, QString>>;

    // The environment of a run: the test's settings folder, offscreen, no USB,
    // the loopback only; the extra variables are set (a null value removes
    // the variable).
    QProcessEnvironment Environment(const Variables& variables) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QUORIX_SETTINGS_DIR"), SettingsDir());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        env.insert(QStringLiteral("QUORIX_DEVICE"), QStringLiteral("127.0.0.1:8899"));
        env.insert(QStringLiteral("QUORIX_NO_USB"), QStringLiteral("1"));
        env.insert(QStringLiteral("QUORIX_LOOPBACK_ONLY"), QStringLiteral("1"));
        if (!env.contains(QStringLiteral("LSAN_OPTIONS")))
            env.insert(QStringLiteral("LSAN_OPTIONS"),
                       QStringLiteral("suppressions=") + QString::fromUtf8(qxbuild::kFixturesDir)
                           + QStringLiteral("/../lsan.supp:print_suppressions=0"));
        for (const auto& [name, value] : variables) {
            if (value.isNull())
                env.remove(name);
            else
                env.insert(name, value);
        }
        return env;
    }

    // Runs a program with these arguments in a process group of its own,
    // which must be empty once it has ended.
    Outcome RunProgram(const QString& program, const QStringList& arguments, const Variables& variables)
    {
        QProcess process;
        process.setProcessEnvironment(Environment(variables));
        process.setChildProcessModifier([] { ::setpgid(0, 0); });
        process.start(program, arguments);
        EXPECT_TRUE(process.waitForStarted());
        const int group = int(process.processId());
        EXPECT_TRUE(process.waitForFinished(120000)) << "hang guard";
        Outcome outcome{process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                        QString::fromLocal8Bit(process.readAllStandardError()),
                        QString::fromLocal8Bit(process.readAllStandardOutput())};
        for (const char* report : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:"})
            EXPECT_FALSE(outcome.errors.contains(QLatin1String(report))) << outcome.errors.toStdString();
        EXPECT_TRUE(qxtest::ProcessGroupGone(group)) << "a process of the run is left";
        return outcome;
    }

    // Runs the program with these arguments and the test's settings folder.
    Outcome Run(const QStringList& arguments, const Variables& variables = {})
    {
        return RunProgram(QString::fromUtf8(qxbuild::kQuorixBinary), arguments, variables);
    }

    // The program's own lines on stderr (Qt may add notes of its own).
    static int ProgramLines(const QString& errors)
    {
        return int(errors.split(u'\n').filter(QRegularExpression(QStringLiteral("^quorix: "))).size());
    }
};

// Whether the image shows the bitmap with its top-left corner at topLeft
// (sampled on a grid of points inside it).
bool ShowsBitmap(const QImage& image, QPoint topLeft, int bitmap)
{
    const QImage art = qx::LoadBitmapImage(bitmap);
    if (art.isNull())
        return false;
    for (int y = 2; y < art.height() - 2; y += 5) {
        for (int x = 2; x < art.width() - 2; x += 7) {
            if ((image.pixel(topLeft + QPoint(x, y)) & 0xFFFFFF) != (art.pixel(x, y) & 0xFFFFFF))
                return false;
        }
    }
    return true;
}

} // namespace

TEST_F(ProgramRun, GrabSavesTheVisibleWindowAndEndsCleanly)
{
    qx::InstallArtwork();
    const QImage background = qx::LoadBitmapImage(IDB_VIEW_BACK);
    ASSERT_EQ(background.size(), QSize(1250, 705));
    // The second run names a preset file, which opens nothing.
    for (const QStringList& before : {QStringList{}, QStringList{"some.qzas"}}) {
        const QString file = QDir(SettingsDir()).filePath("frame.png");
        QFile::remove(file);
        const Outcome outcome = Run(before + QStringList{"--grab", file});
        EXPECT_EQ(outcome.exitCode, 0) << outcome.errors.toStdString();
        const QImage image(file);
        ASSERT_EQ(image.size(), QSize(1250, 705)) << "no high-DPI scaling";
        // Where no control sits: the pages and strips cover the rest.
        for (const QPoint p : {QPoint(5, 5), QPoint(600, 16), QPoint(960, 16)})
            EXPECT_EQ(image.pixel(p) & 0xFFFFFF, background.pixel(p) & 0xFFFFFF) << p.x() << "," << p.y();
        // The menu buttons in English and the connect button without a link.
        for (const auto& [bitmap, topLeft] : {std::pair{IDB_MENU_PRESETS_EN, QPoint(8, 4)},
                                              std::pair{IDB_MENU_SETTINGS_EN, QPoint(112, 4)},
                                              std::pair{IDB_LINK_OFF_EN, QPoint(990, 4)}})
            EXPECT_TRUE(ShowsBitmap(image, topLeft, bitmap)) << bitmap;
    }
}

TEST_F(ProgramRun, AGrabThatCannotBeWrittenEndsWithStatusOne)
{
    const Outcome outcome = Run({"--grab", QDir(SettingsDir()).filePath("missing/folder/frame.png")});
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_EQ(ProgramLines(outcome.errors), 1) << outcome.errors.toStdString();
}

TEST_F(ProgramRun, AMalformedDeviceAddressEndsTheProgram)
{
    for (const char* device : {"localhost:8899", "127.0.0.1:0", "127.1", "[::1]:8899", "127.0.0.1:+80",
                               "127.0.0.1: 80", "127.0.0.1:080", " 127.0.0.1", "127.0.0.1 "}) {
        const Outcome outcome = Run({}, {{"QUORIX_DEVICE", QString::fromLatin1(device)}});
        EXPECT_EQ(outcome.exitCode, 2) << device;
        EXPECT_EQ(ProgramLines(outcome.errors), 1) << outcome.errors.toStdString();
    }
}

// The run command's script: the simulator on a free loopback port, the
// program against it with the real adapter list and the real ping; the
// program reads the device's state, shows it connected and ends; the
// simulator is stopped with it.
TEST_F(ProgramRun, TheRunScriptConnectsTheProgramToTheSimulatedDevice)
{
    QProcess ping;
    ping.start(QStringLiteral("ping"), {"-n", "-c", "1", "-W", "3", "127.0.0.1"});
    if (!ping.waitForStarted(5000) || !ping.waitForFinished(10000) || ping.exitCode() != 0)
        GTEST_SKIP() << "this machine cannot ping 127.0.0.1 (no ping program or no ICMP rights)";

    const QString image = QDir(SettingsDir()).filePath("connected.png");
    const Outcome outcome = RunProgram(QString::fromUtf8(qxbuild::kRunScript),
                                       {QString::fromUtf8(qxbuild::kBuildDir), "--exit-after-read", "60000", "--grab", image},
                                       {{"QUORIX_DEVICE", QString()}});
    EXPECT_EQ(outcome.exitCode, 0) << outcome.errors.toStdString();
    const qsizetype connected = outcome.errors.indexOf(QLatin1String("link: Connected device"));
    const qsizetype read = outcome.errors.indexOf(QLatin1String("link: state read done (preset Demo 1)"));
    EXPECT_GE(connected, 0) << outcome.errors.toStdString();
    EXPECT_GT(read, connected) << outcome.errors.toStdString();
    const QImage window(image);
    EXPECT_EQ(window.size(), QSize(1250, 705));
    qx::InstallArtwork();
    EXPECT_TRUE(ShowsBitmap(window, QPoint(990, 4), IDB_LINK_ON_EN)) << "the green lamp";
}

TEST_F(ProgramRun, RegistrationSwitchesNeedNoDisplay)
{
    const std::vector<std::pair<QString, QString>> noDisplay = {
        {"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", QString()}, {"WAYLAND_DISPLAY", QString()}};
    ASSERT_TRUE(qx::Settings::WriteString("DspMcu", "Language", "English"));

    Outcome outcome = Run({"-RegServer"}, noDisplay);
    EXPECT_EQ(outcome.exitCode, 0) << outcome.errors.toStdString();
    EXPECT_TRUE(outcome.errors.isEmpty()) << outcome.errors.toStdString();
    EXPECT_EQ(qx::Settings::ReadString("Server", "Name", ""), "Quorix");
    EXPECT_EQ(qx::Settings::ReadString("Server", "Path", ""), QFileInfo(QString::fromUtf8(qxbuild::kQuorixBinary)).canonicalFilePath());
    EXPECT_EQ(qx::Settings::ReadString("Server", "DocumentType", ""), "Quorix.Document");
    EXPECT_EQ(qx::Settings::ReadString("Server", "DocumentTypeName", ""), "Quorix Document");
    EXPECT_EQ(qx::Settings::ReadString("DspMcu", "Language", ""), "English");

    for (int run = 0; run < 2; ++run) { // a second unregister finds nothing and succeeds too
        outcome = Run({"/unregserver"}, noDisplay);
        EXPECT_EQ(outcome.exitCode, 0) << outcome.errors.toStdString();
        EXPECT_FALSE(qx::Settings::KeyExists("Server"));
        EXPECT_EQ(qx::Settings::ReadString("DspMcu", "Language", ""), "English");
    }
}

TEST_F(ProgramRun, ARegistrationTheStoreCannotTakeEndsWithStatusOne)
{
    // The settings folder would have to be inside a plain file.
    const QString blocker = QDir(SettingsDir()).filePath("blocker");
    QFile file(blocker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const std::vector<std::pair<QString, QString>> blocked = {{"QUORIX_SETTINGS_DIR", blocker + "/settings"}};
    const Outcome outcome = Run({"-RegServer"}, blocked);
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_EQ(ProgramLines(outcome.errors), 1) << outcome.errors.toStdString();
    EXPECT_EQ(Run({"-UnregServer"}, blocked).exitCode, 0) << "nothing there to remove";
}

// The questions are answered on stdout before anything else, without a
// display and without touching the settings; the first asked wins, and an
// option's value is no question.
TEST_F(ProgramRun, HelpAndVersionNeedNoDisplay)
{
    const Variables noDisplay = {{"QT_QPA_PLATFORM", QString()}, {"DISPLAY", QString()}, {"WAYLAND_DISPLAY", QString()}};
    const QString version = QStringLiteral("quorix " QX_PROGRAM_VERSION "\n");
    const QString usage = QStringLiteral("usage: quorix [--grab FILE.png] [--exit-after-read MS]\n");
    const struct {
        QStringList arguments;
        QString output; // how stdout starts
    } rows[] = {
        {{"--version"}, version},
        {{"--help"}, usage},
        {{"--exit-after-read", "--help", "--version"}, version},
        {{"-RegServer", "--help", "--version"}, usage},
    };
    for (const auto& row : rows) {
        const Outcome outcome = Run(row.arguments, noDisplay);
        EXPECT_EQ(outcome.exitCode, 0) << outcome.errors.toStdString();
        EXPECT_TRUE(outcome.errors.isEmpty()) << outcome.errors.toStdString();
        EXPECT_TRUE(outcome.output.startsWith(row.output)) << outcome.output.toStdString();
        if (row.output == usage) {
            for (const char* option : {"--grab", "--exit-after-read", "-RegServer", "-UnregServer", "--version"})
                EXPECT_TRUE(outcome.output.contains(QLatin1String(option))) << option;
        }
    }
    EXPECT_TRUE(QDir(SettingsDir()).isEmpty()) << "no settings file written";
}

// A signal that ends the program (kill's SIGTERM, Ctrl+C's SIGINT, a closed
// terminal's SIGHUP) still ends it at once, with no question asked, and the
// settings' scratch folder goes with it; a scratch folder a dead run left
// goes at the next start.
TEST_F(ProgramRun, AnEndingSignalLeavesNoScratchFolder)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const QString dead = temp.filePath("quorix-settings-2147483646-aB3xYz"); // no process has that id
    ASSERT_TRUE(QDir().mkpath(dead));
    const timespec old[2] = {{0, UTIME_OMIT}, {::time(nullptr) - 120, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(dead).constData(), old, 0), 0);

    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        QProcess process;
        process.setProcessEnvironment(Environment({{"TMPDIR", temp.path()}}));
        process.setChildProcessModifier([] { ::setpgid(0, 0); });
        process.start(QString::fromUtf8(qxbuild::kQuorixBinary), {});
        ASSERT_TRUE(process.waitForStarted());
        const qint64 pid = process.processId();
        const QStringList own = {QStringLiteral("quorix-settings-%1-*").arg(pid)};
        // The first start's batch makes it.
        const bool made = WaitFor([&] { return !QDir(temp.path()).entryList(own, QDir::Dirs).isEmpty(); }, false, 60000);
        EXPECT_TRUE(made) << "no scratch folder was made";
        EXPECT_FALSE(QFileInfo::exists(dead)) << "a dead run's folder stayed";
        ::kill(pid_t(pid), signal);
        EXPECT_TRUE(process.waitForFinished(60000)) << "the signal did not end the program";
        EXPECT_EQ(process.exitStatus(), QProcess::CrashExit) << "ended by the signal";
        EXPECT_EQ(QDir(temp.path()).entryList(own, QDir::Dirs), QStringList());
        ::kill(-pid_t(pid), SIGKILL); // anything of its group left
    }
}
