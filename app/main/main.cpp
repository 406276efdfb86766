// The quorix program.
//
//   quorix                  start the program
//   quorix -RegServer       register the program in the settings store, no window
//   quorix -UnregServer     remove that registration, no window
//   quorix --grab FILE.png  start, save the visible window as FILE.png, close
//
// With QUORIX_NO_USB=1 in the environment the program looks for no USB
// device at all (no discovery, no device arrival).
#include "app/LinkEnvironment.h"
#include "app/MainFrm.h"
#include "app/PelionApp.h"
#include "platform/Display.h"
#include "platform/Messages.h"
#include "platform/MsgBox.h"
#include "platform/hw/HidapiBackend.h"
#include "link/NetSide.h"

#include <QApplication>
#include <QTimer>
#include <clocale>
#include <cstdio>
#include <optional>

namespace {

QStringList ArgumentsAfterProgram(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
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

// Once the event loop runs: saves the visible frame and closes the program
// the way its close button does.
void ScheduleGrab(const QString& file)
{
    QTimer::singleShot(0, [file] {
        CMainFrame* frame = theApp.GetMainWnd();
        if (!frame)
            return;
        if (!frame->SaveVisibleImage(file)) {
            std::fprintf(stderr, "quorix: could not write the window image to %s\n", qPrintable(file));
            theApp.SetExitCode(1);
        }
        qx::SendMessage(frame, WM_SYSCOMMAND, SC_CLOSE, 0);
    });
}

bool UsbDisabled()
{
    return qEnvironmentVariable("QUORIX_NO_USB") == QLatin1String("1");
}

} // namespace

int main(int argc, char** argv)
{
    qx::InitDisplay96();

    // The registration switches need no display: they end here.
    theApp.SetArguments(ArgumentsAfterProgram(argc, argv));
    if (!theApp.InitATL())
        return theApp.GetExitCode();

    QApplication application(argc, argv);
    std::setlocale(LC_NUMERIC, "C"); // numbers are written and read in the C locale
    const QStringList arguments = QCoreApplication::arguments().mid(1); // Qt's own options taken out
    const std::optional<QString> grabFile = GrabFile(arguments);
    if (grabFile && grabFile->isEmpty()) {
        std::fprintf(stderr, "quorix: --grab needs a file name\n");
        return 2;
    }

    qx::SetMessageBoxPresenter([](const QString& text, UINT type, int mode, const QString& caption) {
        return theApp.DoMessageBox(text, type, mode, caption);
    });
    // The link's backends outlive the program's windows (ExitInstance).
    qx::HidapiBackend hidapi;
    NullNetSide noNetwork;
    LinkEnvironment environment;
    environment.net = &noNetwork;
    if (UsbDisabled()) {
        std::fprintf(stderr, "quorix: QUORIX_NO_USB is set: no USB device is looked for\n");
    } else {
        environment.hid = &hidapi;
        environment.arrivalSource = true;
    }
    theApp.SetLinkEnvironment(environment);

    theApp.SetArguments(arguments);
    if (theApp.InitInstance()) {
        if (grabFile)
            ScheduleGrab(*grabFile);
        theApp.Run();
    }
    const int status = theApp.ExitInstance();
    qx::SetMessageBoxPresenter({});
    return status;
}
