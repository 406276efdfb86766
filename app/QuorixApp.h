#pragma once
// The application object: brings the program up and down, shows its message
// boxes, keeps the editors' group bookkeeping and handles the
// registration switches.
//
// There is one, theApp (AfxGetApp()). It is a plain object: main() owns the
// QApplication, hands the arguments over, and calls InitInstance, Run and
// ExitInstance in turn.
#include "app/LinkEnvironment.h"
#include "app/MainFrame.h"
#include "model/OutputGroups.h"
#include "platform/WinTypes.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <memory>

class MultiDocTemplate;

// What the registration switches of a command line ask for.
enum class ServerSwitch { None, Register, Unregister };

// The switch in the arguments after the program name, joined with single
// spaces: at each '-' or '/' the rest of the text is compared, ignoring ASCII
// case, with "UnregServer" and then "RegServer"; it must equal one of them in
// full, so a switch counts only when nothing follows it.
ServerSwitch ScanServerSwitch(const QStringList& arguments);

// Registers the 50 speaker-role names (model/OutputMap.h) in the program's
// string table under their ids; InitInstance does it once.
void RegisterRoleNames();

// The settings key the registration writes under the store's root.
inline constexpr char kServerKey[] = "Server";

class QuorixApp {
public:
    QuorixApp();
    ~QuorixApp();
    QuorixApp(const QuorixApp&) = delete;
    QuorixApp& operator=(const QuorixApp&) = delete;

    // The arguments after the program name; InitInstance reads them.
    void SetArguments(const QStringList& arguments) { m_arguments = arguments; }
    const QStringList& GetArguments() const { return m_arguments; }

    // Start-up: defaults, fonts, language, brush, the main frame and the
    // untitled document with its view. FALSE ends the program without a
    // window (after a registration switch too, and with exit status 2 when
    // QUORIX_DEVICE is malformed).
    BOOL InitInstance();
    // Runs the event loop until the main frame has closed and been destroyed.
    void Run();
    // Shut-down: releases what start-up made; returns the exit status (0, or
    // 1 after a failed registration or SetExitCode(1)).
    int ExitInstance();

    // The registration switches: TRUE when there is none; otherwise registers
    // or unregisters the program's entries in the settings store and returns
    // FALSE (a failure is reported on stderr and makes the exit status 1).
    BOOL InitATL();

    // The program's message box: MessageBox(text, type, caption, mode) run
    // modally, the caption "Quorix" unless one is given; returns the answer
    // the box recorded. Off the user-interface thread it shows nothing, logs
    // the text and returns the type's Cancel answer (IDOK for MB_OK) at once.
    int DoMessageBox(const QString& text, UINT type, int mode, const QString& caption = {});

    // What the main view's link is built on (see app/LinkEnvironment.h); set
    // before InitInstance. ResetState gives the device-free default back.
    void SetLinkEnvironment(const LinkEnvironment& environment) { m_linkEnvironment = environment; }
    const LinkEnvironment& GetLinkEnvironment() const { return m_linkEnvironment; }

    // The first free group slot 0..9 of the editors' group bookkeeping
    // (GroupBookkeeping, model/OutputGroups.h); 0 when all ten are in use.
    int FindFreeGroup() const;

    MainFrame* GetMainWnd() const { return m_pMainWnd; }
    int GetExitCode() const { return m_nExitCode; }
    void SetExitCode(int code) { m_nExitCode = code; }

    // Back to the state before start-up, windows destroyed at once (tests).
    void ResetState();

    std::unique_ptr<MultiDocTemplate> m_pDocTemplate;

private:
    void ReleaseWindows();

    QPointer<MainFrame> m_pMainWnd;
    QStringList m_arguments;
    int m_nExitCode = 0;
    LinkEnvironment m_linkEnvironment;
};

extern QuorixApp theApp;
inline QuorixApp* AfxGetApp() { return &theApp; }
