/*
 * Runs the firmware update dialog: it takes a file path, picks a USB or network link, starts the
 * update and shows its progress. OnUpdateButton chooses the link, directly or through a popup, and
 * each choice ends in StartUpdate, which loads the file before it touches the running link. If the
 * link does not open at once, the poller keeps trying and its answer comes back through OnMessage
 * to OnUpdateResult. Free functions reach the open dialog through global guarded pointers, set in
 * OnInitDialog and cleared in Release. Quit, the close box and the destructor share Release,
 * guarded by m_bEnded.
 */
#include "linkui/UpgradeDlg.h"

#include "controls/ButtonRadio.h"
#include "controls/FileDialogST.h"
#include "controls/GradientProgressCtrl.h"
#include "controls/QzGroupBox.h"
#include "controls/TextFormat.h"
#include "controls/TransparentStatic.h"
#include "link/DeviceEndpoint.h"
#include "link/LinkController.h"
#include "link/LinkRuntime.h"
#include "link/SerialPort.h"
#include "model/SharedGlobals.h"
#include "platform/DialogUnits.h"
#include "platform/Display.h"
#include "platform/GeometryQt.h"
#include "platform/MsgBox.h"
#include "res/SharedLooks.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

QPointer<GradientProgressCtrl> g_pUpdateProgress;
QPointer<TransparentStatic> g_pUpdateTip;

namespace {

// The dialog while it lives, published with its bar and status text.
QPointer<UpgradeDlg> g_pOpenUpgradeDlg;

constexpr int kPromptMs = 2000;
constexpr int kWarningCn = -4; // the question's caption, in both languages
constexpr COLORREF kDialogColour = RGB(227, 228, 238);

// Where the template places a control, in dialog units; controls that have
// no place there are made hidden.
struct Place {
    int id;
    int x, y, width, height;
};
constexpr Place kLayout[] = {
    {UpgradeDlg::IDC_PATH, 9, 7, 157, 12},    {UpgradeDlg::IDC_BROWSE, 172, 5, 41, 14},
    {UpgradeDlg::IDC_STATUS, 17, 24, 185, 8}, {UpgradeDlg::IDC_PROGRESS, 9, 35, 204, 10},
    {UpgradeDlg::IDC_UPDATE, 37, 51, 50, 14}, {UpgradeDlg::IDC_QUIT, 132, 51, 50, 14},
    {UpgradeDlg::IDC_GROUP_FILE, 3, 0, 217, 48},
};

// An id missing from the table gives an empty rectangle.
QRect PlaceOf(const qx::DialogUnits& du, int id)
{
    for (const Place& p : kLayout) {
        if (p.id == id)
            return du.Rect(p.x, p.y, p.width, p.height);
    }
    return {};
}

bool IsEnterOrEscape(const QEvent* event)
{
    // The type is tested before the cast, since the event filter passes in events of every kind.
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<const QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape;
}

QPushButton* MakeButton(QWidget* parent, const QRect& rect, const QString& text)
{
    auto* button = new QPushButton(text, parent);
    button->setGeometry(rect);
    // Buttons in a QDialog are auto-default unless told otherwise, and Enter could then press one.
    button->setAutoDefault(false);
    return button;
}

} // namespace

bool UpgradeDlgExists()
{
    return !g_pUpdateTip.isNull();
}

void ShowUpdateStatus(const QString& text)
{
    if (g_pUpdateTip)
        g_pUpdateTip->SetText(text);
}

void ShowUpdatePos(int pos)
{
    if (g_pUpdateProgress)
        g_pUpdateProgress->SetPos(pos);
}

void UpgradeDlgUpdateEnded()
{
    if (g_pOpenUpgradeDlg)
        g_pOpenUpgradeDlg->OnUpdateEnded();
}

UpgradeDlg::UpgradeDlg(LinkController& link, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint),
      m_link(link)
{
    // Taken before OnInitDialog runs, because FillComPortList looks for this port in the list.
    m_strComPort = g_strSerialPort;
    setFont(qx::MakeFont(QStringLiteral("Liberation Sans"), -12, FW_NORMAL));
    setFocusPolicy(Qt::StrongFocus);
    const qx::DialogUnits du(font());

    m_comboPorts = new QComboBox(this);
    m_comboPorts->hide();
    m_btnQuit = MakeButton(this, PlaceOf(du, IDC_QUIT), QStringLiteral("Cancel"));
    m_groupFile = new QzGroupBox(this, IDC_GROUP_FILE, PlaceOf(du, IDC_GROUP_FILE));
    m_interfaceBox = new QzGroupBox(this, IDC_GROUP_LINK, {});
    m_interfaceBox->hide();
    m_st1887 = new TransparentStatic(this, IDC_STATIC_1887, {});
    m_st1887->hide();
    m_stStatus = new TransparentStatic(this, IDC_STATUS, PlaceOf(du, IDC_STATUS), SS_CENTER);
    m_stHex = new TransparentStatic(this, IDC_STATIC_HEX, {});
    m_stHex->hide();
    m_progress = new GradientProgressCtrl(this, IDC_PROGRESS, PlaceOf(du, IDC_PROGRESS));
    m_editPath = new QLineEdit(this);
    m_editPath->setGeometry(PlaceOf(du, IDC_PATH));
    m_btnUpdate = MakeButton(this, PlaceOf(du, IDC_UPDATE), QStringLiteral("Update"));
    m_btnBrowse = MakeButton(this, PlaceOf(du, IDC_BROWSE), QStringLiteral("Browse file"));
    m_radioUsb = new ButtonRadio(this, IDC_RADIO_USB, {});
    m_radioWifi = new ButtonRadio(this, IDC_RADIO_WIFI, {});
    m_radioCom = new ButtonRadio(this, IDC_RADIO_COM, {});
    for (auto [radio, text] : {std::pair{m_radioUsb, "USB"}, std::pair{m_radioWifi, "WIFI"}, std::pair{m_radioCom, "COM"}}) {
        radio->Attach(BS_AUTORADIOBUTTON);
        radio->SetWindowText(QString::fromLatin1(text));
        radio->hide();
    }
    // The group's rectangle covers the path, the browse button, the status text and the bar, so it
    // goes to the bottom of the stacking order.
    m_groupFile->lower();

    // Enter and Escape never reach a control's own handling.
    for (QWidget* w : std::initializer_list<QWidget*>{m_editPath, m_btnBrowse, m_btnUpdate, m_btnQuit, m_comboPorts})
        w->installEventFilter(this);

    connect(m_btnBrowse, &QPushButton::clicked, this, [this] { OnBrowse(); });
    connect(m_btnUpdate, &QPushButton::clicked, this, [this] { OnUpdateButton(); });
    connect(m_btnQuit, &QPushButton::clicked, this, [this] { OnQuit(); });

    // Runs last because it fills and publishes controls that must all exist by now.
    OnInitDialog();
}

UpgradeDlg::~UpgradeDlg()
{
    // Covers a dialog destroyed without EndDialog. The child controls are still alive here, as
    // QWidget deletes them only after this body.
    if (!m_bEnded) {
        m_bEnded = true;
        Release();
    }
}

void UpgradeDlg::OnInitDialog()
{
    const bool cn = Chinese();
    setWindowTitle(cn ? QStringLiteral("设备固件更新") : QStringLiteral("Device Firmware Update"));
    m_groupFile->SetText(cn ? QStringLiteral("Hex文件") : QStringLiteral("Update File"));
    // The path edit lies close under the group's top: the title takes the band above it.
    m_groupFile->FitCaptionAbove(m_editPath->geometry().top() - m_groupFile->geometry().top());
    m_interfaceBox->SetText(cn ? QStringLiteral("通信接口") : QStringLiteral("Communication interface"));
    if (!cn)
        m_stHex->SetText(QStringLiteral("Hex File"));
    m_btnBrowse->setText(cn ? QStringLiteral("浏览文件") : QStringLiteral("Browse file"));
    m_btnUpdate->setText(cn ? QStringLiteral("更新") : QStringLiteral("Update"));
    m_btnQuit->setText(cn ? QStringLiteral("退出") : QStringLiteral("Quit"));

    FillComPortList();
    LinkController& link = m_link;
    // The lambda captures the controller and not the dialog, so a try uses no dialog member. The
    // poller stays idle until StartUpdate starts its timer.
    m_pPoller = std::make_unique<UpdatePoller>(
        this, [&link](int quiet) { return link.Update().OpenUpdateLink(quiet); }, link.Timings().updatePoll,
        link.Timings().updateQuietTries);
    g_bUpdateRunning = 0;
    m_editPath->setText(g_strUpdateFile);
    g_pUpdateProgress = m_progress;
    m_progress->ShowPercent(TRUE);
    g_pUpdateTip = m_stStatus;
    g_pOpenUpgradeDlg = this;
    m_stStatus->SetWindowText(QString());
    setFixedSize(kClientWidth, kClientHeight);
    m_menuLink = {{ID_LINK_USB, QStringLiteral("USB")}, {ID_LINK_NETWORK, QStringLiteral("Network")}};
}

void UpgradeDlg::FillComPortList()
{
    std::vector<ComPortInfo> ports;
    EnumComPorts(ports, FALSE, &m_link.Serial().Backend());
    m_comboPorts->clear();
    int chosen = -1;
    int firstUsb = -1;
    // Picks the saved port, else the first USB port, else the first entry. With COM3 and a USB
    // port COM5 listed and COM7 saved, chosen stays -1 and firstUsb is 1, so COM5 is selected. The
    // index comes from the combo's count because ports without a name are skipped.
    for (const ComPortInfo& port : ports) {
        if (port.m_strPort.isEmpty())
            continue;
        const int index = m_comboPorts->count();
        m_comboPorts->addItem(port.m_strPort);
        if (chosen < 0 && port.m_strPort == m_strComPort)
            chosen = index;
        if (firstUsb < 0 && port.m_bUsb)
            firstUsb = index;
    }
    // Keeps the list from being empty, so index 0 is valid below.
    if (m_comboPorts->count() == 0)
        m_comboPorts->addItem(QStringLiteral("NULL"));
    m_comboPorts->setCurrentIndex(chosen >= 0 ? chosen : firstUsb >= 0 ? firstUsb : 0);
}

ButtonRadio* UpgradeDlg::Radio(int id) const
{
    switch (id) {
    case IDC_RADIO_USB:
        return m_radioUsb;
    case IDC_RADIO_WIFI:
        return m_radioWifi;
    case IDC_RADIO_COM:
        return m_radioCom;
    default:
        return nullptr;
    }
}

// ---------------------------------------------------------------------------
// Commands

void UpgradeDlg::OnBrowse()
{
    m_link.Update().BrowseUpdateFile();
    m_editPath->setText(g_strUpdateFile); // also a path the chooser refused
}

QPoint UpgradeDlg::PopupPoint() const
{
    return m_btnUpdate->mapToGlobal(QPoint(0, m_btnUpdate->height() + 2));
}

void UpgradeDlg::OnUpdateButton()
{
    g_bHandshakePending = 0;
    // Refuses a second start both while an update runs and while the poller is still trying to
    // open its link.
    if (g_bFirmwareMode || g_bUpdateRunning)
        return;
    // The running link stays until the file has proved good (StartUpdate).
    m_link.Discovery().EnumHidDevices();
    // This snapshot is what the popup's ids index into, so the paths offered and the path started
    // come from the same enumeration.
    g_arrMenuPaths = HidPaths();
    const int count = int(g_arrMenuPaths.size());
    const bool reachable = m_link.Update().IsModuleReachable();
    const QString address = GetDeviceEndpoint().ip;
    // No USB path leaves the network or a short notice. One path with no reachable module starts
    // at once, since there is nothing to choose. One path plus a reachable module, or several
    // paths, bring up the popup.
    if (count == 0) {
        if (reachable)
            StartNetUpdate();
        else
            TimedMessageBox(nullptr, LangText(QStringLiteral("没有连接可以打开"), QStringLiteral("No connection can be opened")),
                            QString(), MB_OK, Chinese(), kPromptMs);
        return;
    }
    if (count == 1 && !reachable) {
        StartUsbUpdate(g_arrMenuPaths[0]);
        return;
    }
    if (count == 1) {
        // Works on a copy, so that m_menuLink keeps its own caption while the popup shows the
        // module's address in the second entry.
        std::vector<qx::PopupItem> items = m_menuLink;
        items[1].text = address;
        RunPopup(items);
        return;
    }
    std::vector<qx::PopupItem> items;
    // Ids run from 6600 to 6700, so at most 101 paths are offered. Two paths give USB1 with id
    // 6600 and USB2 with id 6601.
    for (int i = 0; i < count && ID_USB_PATH_FIRST + UINT(i) <= ID_USB_PATH_LAST; ++i)
        items.push_back({ID_USB_PATH_FIRST + UINT(i), QStringLiteral("USB%1").arg(i + 1)});
    if (reachable)
        items.push_back({ID_LINK_NETWORK, address});
    RunPopup(items);
}

void UpgradeDlg::RunPopup(const std::vector<qx::PopupItem>& items)
{
    const UINT id = qx::RunPopup(items, PopupPoint());
    // The id alone decides what starts; one that fits no branch starts nothing.
    if (id == ID_LINK_USB)
        OnUsbMenu();
    else if (id == ID_LINK_NETWORK)
        OnNetworkMenu();
    else if (id >= ID_USB_PATH_FIRST && id <= ID_USB_PATH_LAST)
        OnUsbPathCommand(id);
}

void UpgradeDlg::OnUsbMenu()
{
    if (!g_arrMenuPaths.isEmpty())
        StartUsbUpdate(g_arrMenuPaths[0]);
}

void UpgradeDlg::OnNetworkMenu()
{
    StartNetUpdate();
}

void UpgradeDlg::OnUsbPathCommand(UINT id)
{
    // Only a path that was offered: an id past the list names none.
    const qsizetype i = qsizetype(id) - qsizetype(ID_USB_PATH_FIRST);
    // The difference is signed, so an id below 6600 turns negative instead of wrapping to a huge
    // number. Id 6602 gives index 2 and needs at least three paths.
    if (i < 0 || i >= g_arrMenuPaths.size())
        return;
    StartUsbUpdate(g_arrMenuPaths[i]);
}

void UpgradeDlg::StartUsbUpdate(const QString& path)
{
    StartUpdate(kLinkUsb, path);
}

void UpgradeDlg::StartNetUpdate()
{
    StartUpdate(kLinkNet, QString());
}

void UpgradeDlg::StartUpdate(int linkType, const QString& path)
{
    g_bLinkPause = 0;
    g_bUpdateRunning = 0;
    // The edit's text counts, so a typed path is used just like a browsed one. It must be stored
    // before the file is loaded.
    g_strUpdateFile = m_editPath->text();
    // A file that is refused ends it here: no link is closed or opened.
    if (!m_link.Update().LoadUpdateFile(1))
        return;
    // A new run: nothing of the last one stays on the screen (its full bar
    // and its end text would read as this run's).
    m_progress->SetRange(0, g_nUpdateProgressRange);
    m_progress->SetPos(0);
    m_stStatus->SetText(QString());
    // The old link is closed while g_nLinkType still names it; only then does the type change and
    // the new connection begin.
    m_link.Lifecycle().CloseLink();
    g_nLinkType = linkType;
    FirmwareUpdate& update = m_link.Update();
    update.PrepareUpdate();
    m_bLinkStarted = (linkType == kLinkUsb ? update.ConnectUsbForUpdate(path) : update.ConnectNetForUpdate()) != 0;
    if (m_bLinkStarted) {
        m_progress->SetRange(0, g_nUpdateProgressRange);
        m_progress->SetPos(0);
        return;
    }
    // The link did not open, so the poller takes over and the flag blocks the Update button
    // meanwhile. The result arrives as a posted message, handled only after this function has
    // returned, so setting the flag after StartTimer cannot overwrite the 0 that OnUpdateResult
    // writes.
    m_pPoller->StartTimer();
    g_bUpdateRunning = 1;
}

void UpgradeDlg::OnUpdateResult(int result)
{
    // A result posted before the dialog ended may still arrive afterwards; Release has already
    // dealt with the link by then.
    if (m_bEnded)
        return;
    // Called for success and failure alike, with the first argument telling which.
    m_link.Update().StartUpdateLink(result ? TRUE : FALSE, TRUE);
    if (result == 1) {
        m_bLinkStarted = true;
        m_progress->SetRange(0, g_nUpdateProgressRange);
        m_progress->SetPos(0);
        m_pPoller->StopTimer();
    }
    // Cleared on either result, so that after a failure the Update button works again.
    g_bUpdateRunning = 0;
    if (result == 0)
        ShowUpdateStatus(LangText(QStringLiteral("固件更新失败"), QStringLiteral("The firmware update failed")));
}

void UpgradeDlg::OnUpdateEnded()
{
    // Ask then returns IDNO, so OnQuit leaves without ending the dialog and the update's last text
    // and bar stay visible.
    m_quitQuestion.Close(IDNO);
}

void UpgradeDlg::OnQuit()
{
    // Only a running update is worth a question. While the poller is merely trying to open the
    // link, Quit ends the dialog at once and Release stops the poller.
    if (g_bFirmwareMode) {
        // The update's end closes the question (OnUpdateEnded): its warning
        // is then no longer true, and the end shows as it would without it.
        const int answer = m_quitQuestion.Ask(
            LangText(QStringLiteral("更新未完成，强行退出会损坏设备，是否退出?"),
                     QStringLiteral("Update is not completed, will be forced to exit the damaged equipment, whether to exit?")),
            MB_YESNO | MB_DEFBUTTON2, kWarningCn);
        // Everything but a clear Yes keeps the dialog open, and MB_DEFBUTTON2 makes No the default
        // button.
        if (answer != IDYES)
            return;
        // Answered Yes just as the update ended: then there is nothing to
        // give up.
        if (g_bFirmwareMode) {
            // The pause flag is up just for the length of the abort and is lowered before the
            // dialog ends.
            g_bLinkPause = 1;
            m_link.Update().AbortUpdate();
            g_bLinkPause = 0;
        }
    }
    EndDialog();
}

// ---------------------------------------------------------------------------
// Ending

void UpgradeDlg::Release()
{
    // The published pointers go first, so texts and positions still under way find no dialog and
    // are dropped.
    g_pUpdateProgress = nullptr;
    g_pUpdateTip = nullptr;
    if (g_pOpenUpgradeDlg == this)
        g_pOpenUpgradeDlg = nullptr;
    // The poller must stop before CloseUnusedUpdateLink below: a try still in progress could
    // otherwise open a link after the closing has been done.
    if (m_pPoller)
        m_pPoller->Stop(); // waits at most for a try in progress
    g_bUpdateRunning = 0;
    m_link.Update().CloseUnusedUpdateLink();
}

void UpgradeDlg::EndDialog()
{
    if (m_bEnded)
        return;
    // Set before Release and done, so a close event from here on passes straight through
    // closeEvent without the question, and the destructor does not release a second time.
    m_bEnded = true;
    Release();
    done(QDialog::Accepted);
}

LRESULT UpgradeDlg::OnMessage(UINT msg, WPARAM, LPARAM lParam)
{
    // The poller's result travels in lParam; other messages are ignored.
    if (msg == WM_UPDATE_RESULT)
        OnUpdateResult(int(lParam));
    return 0;
}

// ---------------------------------------------------------------------------
// Events

void UpgradeDlg::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // The shared dialog brush is used when there is one, otherwise the dialog's own colour.
    p.fillRect(rect(), g_brDialog ? *g_brDialog : QBrush(qx::ToQColor(kDialogColour)));
}

void UpgradeDlg::keyPressEvent(QKeyEvent* event)
{
    // Accepting the key here keeps it from QDialog, whose own handling would press a default
    // button on Enter and call reject on Escape.
    if (IsEnterOrEscape(event)) {
        setFocus();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool UpgradeDlg::eventFilter(QObject* watched, QEvent* event)
{
    // The filter sees the key before the watched control does, and returning true stops it there.
    // Enter typed in the path edit thus only takes the focus away from it.
    if (IsEnterOrEscape(event)) {
        setFocus();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void UpgradeDlg::closeEvent(QCloseEvent* event)
{
    // After EndDialog the event takes its normal course; before that it is ignored and OnQuit
    // decides.
    if (m_bEnded) {
        QDialog::closeEvent(event);
        return;
    }
    // The close box quits as Quit does (and may be refused by its question).
    event->ignore();
    OnQuit();
}

void RunFirmwareUpdate(LinkController& link, QWidget* parent)
{
    g_bUpdateRunning = 0;
    {
        // The inner block destroys the dialog, and with it stops the poller, before the flags
        // below are reset. g_bFirmwareMode has to keep its value while the dialog lives, because
        // OnQuit decides by it whether to ask.
        UpgradeDlg dialog(link, parent);
        dialog.exec();
    }
    g_bUpdateRunning = 0;
    g_pUpdateProgress = nullptr;
    g_pUpdateTip = nullptr;
    g_bFirmwareMode = 0;
}

QString RunUpdateFileChooser(const QString& startFolder)
{
    FileDialogST dialog(TRUE, g_strBinExt, QString(),
                         OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST, g_strBinFilter);
    dialog.SetInitialFolder(startFolder);
    // The path is read only after the chooser has ended with OK; every other ending gives an empty
    // string.
    return dialog.DoModal() == IDOK ? dialog.GetPathName() : QString();
}
