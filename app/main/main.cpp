// The quorix program.
//
//   quorix                  start the program
//   quorix -RegServer       register the program in the settings store, no window
//   quorix -UnregServer     remove that registration, no window
//   quorix --grab FILE.png  start, save the visible window as FILE.png, close
//   quorix --exit-after-read MS
//                           start, and close once the device's state has been
//                           read with the link shown connected (status 0), or
//                           after MS milliseconds (status 3); with --grab the
//                           image is saved just before
//   quorix --help           the usage on stdout, no window
//   quorix --version        the version on stdout, no window
//
// Environment: QUORIX_DEVICE=IPV4[:PORT] names the WiFi module (a malformed
// value ends the program, status 2); QUORIX_NO_USB=1 leaves USB out;
// QUORIX_LOOPBACK_ONLY=1 lets the program reach the loopback only and aborts
// it at the first attempt to reach anything else.
#include "app/LinkEnvironment.h"
#include "app/MainFrame.h"
#include "app/QuorixApp.h"
#include "link/WifiClient.h"
#include "platform/Display.h"
#include "platform/FileError.h"
#include "platform/Messages.h"
#include "platform/MsgBox.h"
#include "platform/NetGuard.h"
#include "platform/Settings.h"
#include "platform/hw/HidapiBackend.h"
#include "platform/hw/NetAdapters.h"
#include "platform/hw/PingProbe.h"

#include <QApplication>
#include <QTimer>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace {

QStringList ArgumentsAfterProgram(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

// --help or --version, the first given (an option's value is not looked at):
// what the program answers before anything else, display or not.
enum class Question { None, Help, Version };

Question AskedQuestion(const QStringList& arguments)
{
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("--help"))
            return Question::Help;
        if (arguments[i] == QLatin1String("--version"))
            return Question::Version;
        if (arguments[i] == QLatin1String("--grab") || arguments[i] == QLatin1String("--exit-after-read"))
            ++i;
    }
    return Question::None;
}

int Answer(Question question)
{
    if (question == Question::Version) {
        std::printf("quorix %s\n", QX_VERSION);
        return 0;
    }
    std::fputs("usage: quorix [--grab FILE.png] [--exit-after-read MS]\n"
               "       quorix -RegServer | -UnregServer\n"
               "       quorix --help | --version\n"
               "Tunes an 8-output car-audio signal processor over USB or WiFi.\n"
               "  --grab FILE.png        save the visible window as FILE.png and close\n"
               "  --exit-after-read MS   close once the device's state is read (status 0),\n"
               "                         or after MS milliseconds (status 3)\n"
               "  -RegServer             register the program in the settings file, no window\n"
               "  -UnregServer           remove that registration, no window\n"
               "  --help                 show this text and end\n"
               "  --version              show the version and end\n"
               "Environment: QUORIX_DEVICE=IPV4[:PORT], QUORIX_NO_USB=1, QUORIX_LOOPBACK_ONLY=1,\n"
               "QUORIX_SETTINGS_DIR=FOLDER. In full: man quorix\n",
               stdout);
    return 0;
}

// The file after --grab; std::nullopt without the option, an empty name when
// the option has none.
std::optional<QString> GrabFile(const QStringList& arguments)
{
    const qsizetype at = arguments.indexOf(QStringLiteral("--grab"));
    if (at < 0)
        return std::nullopt;
    return arguments.value(at + 1);
}

// The milliseconds after --exit-after-read: std::nullopt without the option,
// -1 when its value is missing or not a number of 1 or more.
std::optional<int> ExitAfterRead(const QStringList& arguments)
{
    const qsizetype at = arguments.indexOf(QStringLiteral("--exit-after-read"));
    if (at < 0)
        return std::nullopt;
    bool ok = false;
    const int ms = arguments.value(at + 1).toInt(&ok);
    return ok && ms > 0 ? ms : -1;
}

// Saves the visible frame when asked and closes the program the way its
// close button does; status is the exit status unless the image cannot be
// written (1). Once: a second call does nothing. While a message box is up
// (a link notice, closing by itself) it waits: the box runs inside a handler
// of the link, which must not go from under it.
void GrabAndClose(const std::optional<QString>& grabFile, int status)
{
    static bool closing = false;
    MainFrame* frame = theApp.GetMainWnd();
    if (closing || !frame)
        return;
    if (QApplication::activeModalWidget()) {
        QTimer::singleShot(50, [grabFile, status] { GrabAndClose(grabFile, status); });
        return;
    }
    closing = true;
    theApp.SetExitCode(status);
    int error = 0;
    if (grabFile && !frame->SaveVisibleImage(*grabFile, &error)) {
        std::fprintf(stderr, "quorix: could not write the window image to %s: %s\n", qPrintable(*grabFile),
                     qPrintable(qx::FileErrorReason(error, false)));
        theApp.SetExitCode(1);
    }
    qx::SendMessage(frame, WM_SYSCOMMAND, SC_CLOSE, 0);
}

// The program's counterpart of the test harness's guard: the loopback only.
void AdmitLoopbackOnly()
{
    qx::NetGuard::SetPolicy([](const QString& host, int port) {
        // Hardware checks name no address; QUORIX_NO_USB leaves USB out.
        if (qx::NetGuard::IsLoopback(host) || host.startsWith(QLatin1String("hardware:")))
            return true;
        std::fprintf(stderr, "quorix: QUORIX_LOOPBACK_ONLY=1 and an attempt to reach %s (port %d): aborting\n",
                     qPrintable(host), port);
        std::fflush(stderr);
        std::abort();
        return false;
    });
}

bool UsbLeftOut()
{
    return qEnvironmentVariable("QUORIX_NO_USB") == QLatin1String("1");
}

// The link's lines on stderr.
void LogLine(const QString& text)
{
    std::fprintf(stderr, "link: %s\n", text.toUtf8().constData());
    std::fflush(stderr);
}

// A signal that ends the program still ends it at once, with no question
// asked, as its default action does; only the settings store's scratch
// folder goes first. SA_RESETHAND puts the default action back before the
// handler runs, and the signal raised again is taken when it returns.
void EndOnSignal(int signal)
{
    qx::Settings::RemoveScratchFolderOnSignal();
    ::raise(signal);
}

void RemoveScratchOnEndingSignals()
{
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        struct sigaction old {};
        if (::sigaction(signal, nullptr, &old) != 0 || old.sa_handler == SIG_IGN)
            continue; // ignored when started (nohup): it stays ignored
        struct sigaction action {};
        action.sa_handler = EndOnSignal;
        action.sa_flags = SA_RESETHAND;
        sigemptyset(&action.sa_mask);
        ::sigaction(signal, &action, nullptr);
    }
}

} // namespace

int main(int argc, char** argv)
{
    // The questions and the registration switches need no display: they end
    // here, before Qt looks for one.
    if (const Question question = AskedQuestion(ArgumentsAfterProgram(argc, argv)); question != Question::None)
        return Answer(question);
    RemoveScratchOnEndingSignals();
    qx::InitDisplay96();

    theApp.SetArguments(ArgumentsAfterProgram(argc, argv));
    if (!theApp.InitATL()) {
        qx::Settings::EndRun();
        return theApp.GetExitCode();
    }

    QApplication application(argc, argv);
    // The desktop entry's name: on Wayland the window's app id, so that the
    // shell shows the installed icon and groups the window under the entry.
    QGuiApplication::setDesktopFileName(QStringLiteral(QX_APP_ID));
    std::setlocale(LC_NUMERIC, "C"); // numbers are written and read in the C locale
    const QStringList arguments = QCoreApplication::arguments().mid(1); // Qt's own options taken out
    const std::optional<QString> grabFile = GrabFile(arguments);
    if (grabFile && grabFile->isEmpty()) {
        std::fprintf(stderr, "quorix: --grab needs a file name\n");
        return 2;
    }
    const std::optional<int> exitAfterRead = ExitAfterRead(arguments);
    if (exitAfterRead == -1) {
        std::fprintf(stderr, "quorix: --exit-after-read needs a number of milliseconds\n");
        return 2;
    }
    if (qEnvironmentVariable("QUORIX_LOOPBACK_ONLY") == QLatin1String("1"))
        AdmitLoopbackOnly();

    qx::SetMessageBoxPresenter([](const QString& text, UINT type, int mode, const QString& caption) {
        return theApp.DoMessageBox(text, type, mode, caption);
    });

    // The link's backends and the WiFi client outlive the program's windows
    // (ExitInstance).
    qx::HidapiBackend usb;
    qx::SystemNetAdapters adapters;
    qx::SystemPingProbe probe;
    WifiClient network(adapters, probe);
    LinkEnvironment environment;
    environment.net = &network;
    if (UsbLeftOut()) {
        LogLine(QStringLiteral("USB devices are not looked for (QUORIX_NO_USB=1)"));
    } else {
        environment.hid = &usb;
        environment.arrivalSource = true;
    }
    environment.statusShown = [](const QString& status) { LogLine(status); };
    environment.stateReadDone = [grabFile, exitAfterRead](const QString& preset, bool connected) {
        LogLine(QStringLiteral("state read done (preset %1)").arg(preset));
        if (exitAfterRead && connected)
            QTimer::singleShot(0, [grabFile] { GrabAndClose(grabFile, 0); });
    };
    theApp.SetLinkEnvironment(environment);

    theApp.SetArguments(arguments);
    if (theApp.InitInstance()) {
        if (exitAfterRead)
            QTimer::singleShot(*exitAfterRead, [grabFile] { GrabAndClose(grabFile, 3); });
        else if (grabFile)
            QTimer::singleShot(0, [grabFile] { GrabAndClose(grabFile, 0); });
        theApp.Run();
    }
    const int status = theApp.ExitInstance();
    qx::SetMessageBoxPresenter({});
    qx::Settings::EndRun();
    return status;
}
