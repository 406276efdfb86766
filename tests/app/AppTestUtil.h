#pragma once
// The fixture of the shell's tests: QxTest, an injected en_US locale, the
// language reset, the documents folder and the start folder in the test's
// temporary folder, no help opener that reaches the desktop, and the
// application object back in its state before start-up around every test.
//
// The link environment is device-free but real: the fake HID backend (no
// device until a test adds one), a recording network side and scaled
// timings. A test that starts the link has it closed at its end, and the
// fixture checks that no I/O thread is left.
#include "app/TransferProgressDlg.h"
#include "app/MainFrame.h"
#include "app/QuorixApp.h"
#include "app/MainView.h"
#include "app/ChannelCommands.h"
#include "app/LinkPresenter.h"
#include "app/MachinePresetCommands.h"
#include "app/OutputPageCommands.h"
#include "app/PresetNameDisplay.h"
#include "app/PresetViewHost.h"
#include "app/StripBar.h"
#include "app/ViewSettings.h"
#include "controls/BitButton.h"
#include "controls/LinkStatusLabel.h"
#include "controls/TwoStateButton.h"
#include "editors/PublishedWindows.h"
#include "harness/QxTest.h"
#include "link/LinkController.h"
#include "link/PendingQueue.h"
#include "model/ChangeMark.h"
#include "link/LinkRuntime.h"
#include "model/SharedGlobals.h"
#include "model/state/ModelState.h"
#include "platform/Popup.h"
#include "platform/Settings.h"
#include "platform/Shell.h"
#include "sim/FakeHidBackend.h"
#include "sim/LinkStandIns.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTimer>
#include <deque>
#include <functional>
#include <memory>

// A value of the settings store; "<missing>" when it has none.
inline QString ReadSetting(const char* key, const char* name)
{
    return qx::Settings::ReadString(QString::fromLatin1(key), QString::fromLatin1(name)).value_or("<missing>");
}

// A file's bytes; "<missing>" when it cannot be read.
inline QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Puts the bytes in a file as they are (a test's own setting of the scene).
inline bool WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

class AppTest : public QxTest {
protected:
    void SetUp() override
    {
        QxTest::SetUp();
        // A modal box while the lock is held can run a handler that joins the
        // I/O thread waiting for that lock.
        ForbidBoxesWhen([] { return g_csSendQueue.HeldByCurrentThread(); }, QStringLiteral("holding g_csSendQueue"));
        theApp.ResetState();
        ResetLinkRuntime();
        SetLocaleSource([] { return QLocale(QStringLiteral("en_US")); });
        g_bChinese = 0;
        m_previousDir = QDir::currentPath();
        ASSERT_TRUE(QDir(SettingsDir()).mkpath(QStringLiteral("Documents")));
        ASSERT_TRUE(QDir(SettingsDir()).mkpath(QStringLiteral("Start")));
        qx::SetDocumentsFolder(DocumentsDir());
        QDir::setCurrent(StartDir());
        qx::SetShellOpener([this](const QString& path) {
            opened.push_back(path);
            return openAnswer;
        });
        fake = std::make_unique<qxsim::FakeHidBackend>();
        SetEnvironment(qxsim::ScaledTimings());
        m_previousRunner = qx::CurrentPopupRunner();
        qx::SetPopupRunner([this](const std::vector<qx::PopupItem>& items, const QPoint& at) {
            popups.push_back({items, at});
            if (popupAnswers.empty())
                return 0u;
            const UINT answer = popupAnswers.front();
            popupAnswers.pop_front();
            return answer;
        });
    }

    void TearDown() override
    {
        if (MainView* view = View()) {
            view->Link().Lifecycle().StopLink(1);
            EXPECT_FALSE(view->Link().Thread().HasIoThread()) << "an I/O thread was left running";
        }
        theApp.ResetState();
        qx::SetPopupRunner(m_previousRunner);
        qx::SetShellOpener({});
        qx::SetDocumentsFolder({});
        QDir::setCurrent(m_previousDir);
        QxTest::TearDown();
    }

    // The link environment of the next start-up.
    void SetEnvironment(const LinkTimings& timings)
    {
        LinkEnvironment environment;
        environment.hid = fake.get();
        environment.net = &net;
        environment.arrivalSource = false;
        environment.timings = timings;
        theApp.SetLinkEnvironment(environment);
    }

    // Starts the program with these arguments; fails the test when it does not.
    void StartUp(const QStringList& arguments = {})
    {
        theApp.SetArguments(arguments);
        ASSERT_TRUE(theApp.InitInstance());
        ASSERT_NE(theApp.GetMainWnd(), nullptr);
    }

    // Starts the program with no device: the first connect has run and found none.
    MainView* StartWithoutDevice()
    {
        StartUp();
        ProcessEvents();
        return View();
    }

    static MainView* View()
    {
        return theApp.m_pDocTemplate ? dynamic_cast<MainView*>(theApp.m_pDocTemplate->GetView()) : nullptr;
    }

    QString DocumentsDir() const { return QDir(SettingsDir()).filePath(QStringLiteral("Documents")); }
    QString StartDir() const { return QDir(SettingsDir()).filePath(QStringLiteral("Start")); }

    // Runs f once the event loop runs and keeps it running until f returns
    // true, then lets Run() go on. Used to act on a modal box while it is open.
    static void WhenLoopRuns(std::function<bool()> f)
    {
        QTimer::singleShot(0, [f] {
            if (!f())
                WhenLoopRuns(f);
        });
    }

    static bool WaitUntil(const std::function<bool()>& done, int ms = 10000) { return WaitFor(done, true, ms); }

    // A file of the build tree's screenshots folder (made when missing).
    static QString ScreenshotPath(const QString& name)
    {
        const QString folder = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../screenshots"));
        EXPECT_TRUE(QDir().mkpath(folder));
        return QDir(folder).filePath(name);
    }

    // Runs the event loop until the program ends; after ms (a hang guard,
    // never a timing check) the test fails and the frame is closed.
    static void RunGuarded(int ms = 20000)
    {
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [] {
            ADD_FAILURE() << "the program did not end";
            if (MainFrame* frame = theApp.GetMainWnd())
                frame->close();
        });
        guard.start(ms);
        theApp.Run();
    }

    // The state read of a new link has ended: the model follows the device
    // and the transfer window has gone again.
    static bool StateReadDone()
    {
        return g_nChangeMark == 1 && g_pTransferProgressDlg && !g_pTransferProgressDlg->isVisible() && View() && View()->isEnabled();
    }

    std::unique_ptr<qxsim::FakeHidBackend> fake;
    qxsim::RecordingNetSide net;
    std::vector<QString> opened; // paths handed to the help opener
    bool openAnswer = true;

    // The popups the runner was given, and its answers in turn (0 once they
    // run out: dismissed).
    struct Popup {
        std::vector<qx::PopupItem> items;
        QPoint at;
    };
    std::vector<Popup> popups;
    std::deque<UINT> popupAnswers;

private:
    QString m_previousDir;
    qx::PopupRunner m_previousRunner;
};
