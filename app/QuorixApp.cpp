/*
 * Carries the program from its arguments to its exit code. InitInstance lets InitATL deal with a
 * register or unregister switch, then prepares the model, the shared looks and the installed
 * services before the document template opens the first view in the main frame. Run loops until
 * that frame is destroyed. ExitInstance then releases windows, settings, shared objects and cached
 * resources, in that order, and returns m_nExitCode, which the earlier steps set.
 */
#include "app/QuorixApp.h"

#include "app/ChildFrame.h"
#include "app/DocTemplate.h"
#include "app/MainFrame.h"
#include "app/QuorixDoc.h"
#include "app/SettingsNotices.h"
#include "app/MainView.h"
#include "controls/FileDialogST.h"
#include "controls/MessageBox.h"
#include "controls/PopupMenu.h"
#include "controls/PreTranslate.h"
#include "link/DeviceEndpoint.h"
#include "model/ModelLifecycle.h"
#include "model/OutputGroups.h"
#include "model/OutputMap.h"
#include "model/PresetImage.h"
#include "model/ScreenState.h"
#include "model/SharedGlobals.h"
#include "platform/MsgBox.h"
#include "platform/Resources.h"
#include "platform/Settings.h"
#include "platform/Sync.h"
#include "res/Artwork.h"
#include "res/Menus.h"
#include "res/ResourceIds.h"
#include "res/SharedLooks.h"
#include "res/Strings.h"

#include <QApplication>
#include <QEventLoop>
#include <QIcon>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iterator>

QuorixApp theApp;

namespace {

// The absolute path of the running program; empty when it cannot be told.
QString ProgramPath()
{
    // The error_code overload reports a failure in `error` instead of throwing.
    std::error_code error;
    const std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? QString() : QString::fromStdString(path.string());
}

// The program's class entries: its name, where it is and its document type.
bool RegisterServer()
{
    const QString key = QString::fromLatin1(kServerKey);
    const QString path = ProgramPath();
    if (path.isEmpty())
        return false;
    const std::pair<QString, QString> values[] = {
        {QStringLiteral("Name"), g_strAppTitle},
        {QStringLiteral("Path"), path},
        {QStringLiteral("DocumentType"),
         MultiDocTemplate::DocStringField(kDocTemplateString, MultiDocTemplate::regFileTypeId)},
        {QStringLiteral("DocumentTypeName"),
         MultiDocTemplate::DocStringField(kDocTemplateString, MultiDocTemplate::regFileTypeName)},
    };
    // Stops at the first write that fails and returns false; the entries written before it stay.
    return std::all_of(std::begin(values), std::end(values),
                       [&](const auto& v) { return qx::Settings::WriteString(key, v.first, v.second); });
}

// A missing key counts as removed.
bool UnregisterServer()
{
    const QString key = QString::fromLatin1(kServerKey);
    return !qx::Settings::KeyExists(key) || qx::Settings::DeleteKey(key);
}

} // namespace

void RegisterRoleNames()
{
    // Role r is registered under kRoleNameIdEn + r and kRoleNameIdCn + r, so the two bases must
    // lie at least kRoleCount apart or the ids would overlap.
    for (int role = 0; role < kRoleCount; ++role) {
        qx::RegisterString(kRoleNameIdEn + role, RoleName(role, false));
        qx::RegisterString(kRoleNameIdCn + role, RoleName(role, true));
    }
}

// The whole rest of the line after a dash or slash must equal the switch, in either case.
// "/regserver" and "--RegServer" register, the latter at its second dash; "-RegServer -x" gives
// None, since text follows the switch. A switch therefore counts only as the last argument.
ServerSwitch ScanServerSwitch(const QStringList& arguments)
{
    const QString line = arguments.join(u' ');
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line[i] != u'-' && line[i] != u'/')
            continue;
        const QStringView rest = QStringView(line).mid(i + 1);
        if (rest.compare(QLatin1String("UnregServer"), Qt::CaseInsensitive) == 0)
            return ServerSwitch::Unregister;
        if (rest.compare(QLatin1String("RegServer"), Qt::CaseInsensitive) == 0)
            return ServerSwitch::Register;
    }
    return ServerSwitch::None;
}

QuorixApp::QuorixApp() = default;

QuorixApp::~QuorixApp() = default;

// TRUE lets the start go on. FALSE means a switch was handled, even with success, so no window
// opens; the exit code is 0 when it worked and 1 when it did not.
BOOL QuorixApp::InitATL()
{
    const ServerSwitch request = ScanServerSwitch(m_arguments);
    if (request == ServerSwitch::None)
        return TRUE;
    const bool registering = request == ServerSwitch::Register;
    if (registering ? RegisterServer() : UnregisterServer()) {
        m_nExitCode = 0;
    } else {
        std::fprintf(stderr, "quorix: could not %s the program in the settings store %s\n",
                     registering ? "register" : "unregister", qPrintable(qx::Settings::FilePath()));
        m_nExitCode = 1;
    }
    return FALSE;
}

BOOL QuorixApp::InitInstance()
{
    // Arguments other than the switches open nothing.
    if (!InitATL())
        return FALSE;
    // Only the main frame's end ends the program, never a closed message box.
    QGuiApplication::setQuitOnLastWindowClosed(false);

    // The model is set up before any window, since the view made further down is built on it.
    ClearOutputModified();
    ClearGroupSlots();
    InitAllData();
    // A bad override ends the start here with exit code 2, while no window exists yet.
    if (!ApplyDeviceOverride()) {
        std::fprintf(stderr,
                     "quorix: QUORIX_DEVICE must be a dotted IPv4 address with an optional port of 1..65535, "
                     "not \"%s\"\n",
                     qPrintable(qEnvironmentVariable("QUORIX_DEVICE")));
        m_nExitCode = 2;
        return FALSE;
    }
    CreateSharedFonts();
    InitLanguageFromLocale();
    CreateDialogBrush();
    qx::InstallArtwork();
    qx::InstallFileChooser();
    qx::InstallStrings();
    qx::InstallMenus();
    qx::InstallPopupRunner();
    RegisterRoleNames();
    qx::InstallKeyPreTranslation();

    // The three factories make the document, its child frame and the view. They run when
    // OpenUntitled is called, not here.
    m_pDocTemplate = std::make_unique<MultiDocTemplate>(
        IDR_QUORIXTYPE, [] { return new QuorixDoc; },
        [](QWidget* clientArea) { return new ChildFrame(clientArea); },
        [](ChildFrame* frame, QuorixDoc* document) -> View* { return new MainView(frame, document); });

    auto* frame = new MainFrame;
    m_pMainWnd = frame;
    frame->setWindowIcon(QIcon(QPixmap::fromImage(qx::LoadPngImage(IDI_MAINFRAME))));
    SettingsNotices::Install();
    {
        // The view reads its settings and, on a first start, writes their
        // defaults: one write of the file for all of them.
        qx::Settings::Batch settingsBatch;
        if (!m_pDocTemplate->OpenUntitled(frame->ClientArea()))
            return FALSE;
    }
    frame->showNormal();
    return TRUE;
}

void QuorixApp::Run()
{
    if (!m_pMainWnd)
        return;
    // Closing the last window no longer quits, so the frame's destroyed signal is what ends this
    // loop. Without a frame that signal would never come, hence the early return.
    QEventLoop loop;
    QObject::connect(m_pMainWnd, &QObject::destroyed, &loop, &QEventLoop::quit);
    loop.exec();
}

int QuorixApp::ExitInstance()
{
    // Windows go first, so settings they change while closing are still covered by the flush
    // below, and the shared fonts and brush outlive the widgets that use them.
    ReleaseWindows();
    // A change that waited for another program's lock on the settings is
    // written now; a failure's notice (queued to this thread) is shown before
    // the program goes. What belongs to the window system goes before the
    // application object does.
    if (!qx::Settings::Flush() && QCoreApplication::instance())
        QCoreApplication::sendPostedEvents(QCoreApplication::instance(), QEvent::MetaCall);
    ReleaseSharedObjects();
    qx::ReleaseResourceCache();
    return m_nExitCode;
}

void QuorixApp::ReleaseWindows()
{
    // Objects passed to deleteLater are deleted now; the event loop that would have done it has
    // ended.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_pDocTemplate.reset();
    delete m_pMainWnd.data();
}

// The report handler is dropped only after ExitInstance, whose flush may still have a failure to
// report. The exit code is cleared after it too, as ExitInstance returns the old one.
void QuorixApp::ResetState()
{
    ExitInstance();
    qx::Settings::SetReportHandler({});
    SettingsNotices::Reset();
    m_arguments.clear();
    m_nExitCode = 0;
    m_linkEnvironment = {};
}

int QuorixApp::DoMessageBox(const QString& text, UINT type, int mode, const QString& caption)
{
    // Widgets may only be used on the user-interface thread. Another thread's text goes to stderr,
    // and its caller gets the default answer for the box type without waiting.
    if (!qx::IsUiThread()) {
        std::fprintf(stderr, "[message box refused off the user-interface thread] %s\n", text.toUtf8().constData());
        return qx::DefaultAnswer(type);
    }
    return RunProgramMessageBox(text, type, mode, caption);
}

// The index of the first group not in use: flags 1, 1, 0, 1 give 2. With all of them taken the
// result is 0, the same as when group 0 is free.
int QuorixApp::FindFreeGroup() const
{
    const auto& used = GroupBookkeeping().m_bGroupUsed;
    const auto free = std::find(std::begin(used), std::end(used), 0);
    return free == std::end(used) ? 0 : int(free - std::begin(used));
}
