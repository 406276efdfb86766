#pragma once
// The firmware update dialog (template 270): the update file, the Update
// button that chooses the link and starts the update, the update's status
// text and bar, and Quit.
//
// The update runs on the link's I/O thread; its texts and bar positions reach
// the dialog through the link's UI hook (UpdateUiHook queues them to this
// thread). When the update link does not open at once, the dialog's poller
// (UpdatePoller, created with the dialog) tries again and posts
// WM_UPDATE_RESULT here. g_pUpdateProgress and g_pUpdateTip point at the bar
// and the status text while the dialog lives; every close path clears them
// first and ends the poller.
//
// Keys: Enter and Escape only move the focus to the dialog, so neither
// starts an update nor closes the dialog; other keys reach the focused
// control (a path can be typed). The close box runs OnQuit.
//
// Quit during an update asks first; when the update ends (done or failed)
// while that question is open, the question closes as if answered No and
// the end shows as it would without it (UpgradeDlgUpdateEnded).
//
// User-interface thread only.
#include "link/UpdatePoller.h"
#include "platform/MsgBox.h"
#include "platform/Popup.h"
#include "platform/Wnd.h"

#include <QDialog>
#include <QPointer>
#include <memory>
#include <vector>

class ButtonRadio;
class GradientProgressCtrl;
class QzGroupBox;
class TransparentStatic;
class LinkController;
class QComboBox;
class QLineEdit;
class QPushButton;

// The dialog's bar and status text while it lives (user-interface thread only).
extern QPointer<GradientProgressCtrl> g_pUpdateProgress;
extern QPointer<TransparentStatic> g_pUpdateTip;

// The dialog's part of what the link shows: whether it exists, its status
// text and its bar (user-interface thread; nothing while there is no dialog).
bool UpgradeDlgExists();
void ShowUpdateStatus(const QString& text);
void ShowUpdatePos(int pos);
// The update has ended: the open dialog's question whether to quit it
// closes (the link presenter's LinkUi::UpdateEnded).
void UpgradeDlgUpdateEnded();

class UpgradeDlg : public QDialog, public qx::Wnd
{
public:
    static constexpr int IDD = 270;
    // The window is 397 x 160 with its frame: a caption bar of 23 pixels and
    // a fixed frame of 3 on every side leave this client area.
    static constexpr int kWindowWidth = 397;
    static constexpr int kWindowHeight = 160;
    static constexpr int kFrame = 3, kCaptionBar = 23;
    static constexpr int kClientWidth = kWindowWidth - 2 * kFrame;
    static constexpr int kClientHeight = kWindowHeight - kCaptionBar - 2 * kFrame;

    // Control ids.
    static constexpr int IDC_COM_PORTS = 1898;
    static constexpr int IDC_QUIT = 1891;
    static constexpr int IDC_GROUP_FILE = 1889;
    static constexpr int IDC_GROUP_LINK = 1890;
    static constexpr int IDC_STATIC_1887 = 1887;
    static constexpr int IDC_STATUS = 1886;
    static constexpr int IDC_STATIC_HEX = 1878;
    static constexpr int IDC_PROGRESS = 1414;
    static constexpr int IDC_PATH = 1882;
    static constexpr int IDC_UPDATE = 1881;
    static constexpr int IDC_BROWSE = 1883;
    static constexpr int IDC_RADIO_USB = 1798;
    static constexpr int IDC_RADIO_WIFI = 1880;
    static constexpr int IDC_RADIO_COM = 1888;
    // Commands of the link popup.
    static constexpr UINT ID_LINK_USB = 732;
    static constexpr UINT ID_LINK_NETWORK = 733;
    static constexpr UINT ID_USB_PATH_FIRST = 6600; // 6600 + i: path i
    static constexpr UINT ID_USB_PATH_LAST = 6700;

    // The link runs the update; it must outlive the dialog.
    explicit UpgradeDlg(LinkController& link, QWidget* parent = nullptr);
    ~UpgradeDlg() override;

    // Texts by language, the port list, the poller (idle), the file's path,
    // the bar and the status text published, the size. Run by the constructor.
    void OnInitDialog();
    void FillComPortList();

    void OnBrowse();
    void OnUpdateButton();
    void OnQuit();
    void OnUsbMenu();
    void OnNetworkMenu();
    void OnUsbPathCommand(UINT id);
    void StartUsbUpdate(const QString& path);
    void StartNetUpdate();
    // WM_UPDATE_RESULT from the poller: 1 the link opened, 0 its last try failed.
    void OnUpdateResult(int result);
    // The update has ended: the quit question, if open, closes unanswered.
    void OnUpdateEnded();
    bool QuitQuestionOpen() const { return m_quitQuestion.IsOpen(); }

    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

    // ---- What the screen shows (tests and the view read it) ----
    QLineEdit* PathEdit() const { return m_editPath; }
    QPushButton* UpdateButton() const { return m_btnUpdate; }
    QPushButton* BrowseButton() const { return m_btnBrowse; }
    QPushButton* QuitButton() const { return m_btnQuit; }
    QzGroupBox* FileGroup() const { return m_groupFile; }
    QzGroupBox* InterfaceBox() const { return m_interfaceBox; }
    TransparentStatic* StatusText() const { return m_stStatus; }
    TransparentStatic* HexStatic() const { return m_stHex; }
    TransparentStatic* Static1887() const { return m_st1887; }
    GradientProgressCtrl* ProgressBar() const { return m_progress; }
    QComboBox* PortList() const { return m_comboPorts; }
    ButtonRadio* Radio(int id) const;
    UpdatePoller* Poller() const { return m_pPoller.get(); }
    // The popup of the link choice: its items and where it shows.
    QPoint PopupPoint() const;

    QString m_strComPort;
    bool m_bLinkStarted = false;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Escape's default: nothing (the dialog is closed by Quit only).
    void reject() override {}

private:
    // Starts the update over this link type (and USB path).
    void StartUpdate(int linkType, const QString& path);
    void RunPopup(const std::vector<qx::PopupItem>& items);
    // Every close path: the published controls withdrawn, the poller ended,
    // what its tries opened closed; then the dialog ends. Once.
    void EndDialog();
    void Release();

    LinkController& m_link;
    QComboBox* m_comboPorts = nullptr;       // 1898, hidden
    QPushButton* m_btnQuit = nullptr;        // 1891
    QzGroupBox* m_groupFile = nullptr;      // 1889
    QzGroupBox* m_interfaceBox = nullptr;      // 1890, hidden
    TransparentStatic* m_st1887 = nullptr;  // hidden
    TransparentStatic* m_stStatus = nullptr; // 1886
    TransparentStatic* m_stHex = nullptr;   // 1878, hidden
    GradientProgressCtrl* m_progress = nullptr; // 1414
    QLineEdit* m_editPath = nullptr;         // 1882
    QPushButton* m_btnUpdate = nullptr;      // 1881
    QPushButton* m_btnBrowse = nullptr;      // 1883
    ButtonRadio* m_radioUsb = nullptr;      // 1798, hidden
    ButtonRadio* m_radioWifi = nullptr;     // 1880, hidden
    ButtonRadio* m_radioCom = nullptr;      // 1888, hidden
    std::vector<qx::PopupItem> m_menuLink;   // menu 114: 732 "USB", 733 "Network"
    std::unique_ptr<UpdatePoller> m_pPoller;
    qx::ClosableMessageBox m_quitQuestion;
    bool m_bEnded = false;
};

// The body of the view's firmware-update command (menu 727): the dialog,
// modally; afterwards no update counts as running.
void RunFirmwareUpdate(LinkController& link, QWidget* parent = nullptr);

// The open dialog of the update file through the program's file chooser
// (".bin" files, starting in startFolder), as the view's
// LinkUi::ChooseUpdateFile asks it: the chosen path, empty when cancelled.
QString RunUpdateFileChooser(const QString& startFolder);
