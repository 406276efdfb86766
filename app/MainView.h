#pragma once
// The main view: the one tuning view of the program, inside the child frame.
//
// It owns the device link (a LinkController built on the link environment),
// every page and strip of the screen, the buttons along its top edge and the
// menus they open. Pages, strips and the link report to it with posted
// messages; it applies them to the model and mirrors them on the other
// windows. It is the link's LinkUi and the editors' host, and it keeps the
// strips' side of the output groups (RefreshGroups, SyncGroupStrips: titles,
// LINK buttons, faders). Three jobs are classes of their own that it owns
// and forwards to: the device's state read into the model
// (CDeviceStateReader), the PC preset files (CPresetFileCommands), both
// reaching back only through CPresetViewHost, and the copies and resets of
// whole channels (ChannelCommands).
//
// Threads: everything here runs on the user-interface thread. The I/O thread
// only posts to the view (g_pNotifyView) and hands the transfer bar's
// position to the view's CLinkUiHook, which is safe from any thread.
//
// Message dispatch: every message goes to the view's own table first (the
// notifications of pages, strips and the reply side, and its commands), then
// to the link's OnLinkMessage; what neither takes is logged and dropped.
#include "app/ChannelCommands.h"
#include "app/DocTemplate.h"
#include "app/MachinePresetDlgOwner.h"
#include "app/LinkEnvironment.h"
#include "app/PresetViewHost.h"
#include "editors/OutputPageHost.h"
#include "editors/PublishedWindows.h"
#include "link/LinkController.h"
#include "link/LinkUi.h"
#include "link/LinkUiHook.h"
#include "platform/Display.h"
#include "platform/Popup.h"
#include "platform/Resources.h"
#include "platform/Wnd.h"

#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QTimer>
#include <array>
#include <memory>

class CBitButton;
class CDeviceStateReader;
class CEnTabCtrl;
class MasterLevelStrip;
class CGradientProgressCtrl;
class MixerPage;
class CMsgBox;
class OutputStrip;
class CPresetFileCommands;
class OutputPage;
class LinkStatusLabel;
class TwoStateButton;
class NetSide;
class QLineEdit;
namespace qx {
class HidBackend;
}

class MainView : public CView, public qx::Wnd, public LinkUi, public CEditorHost, public IOutputPageHost,
                    public MachinePresetDlgOwner, public CPresetViewHost {
    // First: the link and what it is built on, before the references to it.
    std::unique_ptr<qx::HidBackend> m_noDevices; // when the environment gives none
    std::unique_ptr<NetSide> m_noNet;            // likewise
    std::unique_ptr<LinkController> m_link;
    // Built on the link: the device's state read into the model, the PC
    // preset files, and the copies and resets of whole channels.
    std::unique_ptr<CDeviceStateReader> m_stateReader;
    std::unique_ptr<CPresetFileCommands> m_presetFiles;
    std::unique_ptr<ChannelCommands> m_channels;

public:
    static constexpr int kWidth = 1250;
    static constexpr int kHeight = 705;
    static constexpr int kStripCount = 8;

    // Where a control of the view sits (view coordinates).
    struct Place {
        int id;
        QRect rect;
    };
    // The places of the view's own controls and of the gain strip (737),
    // one table; channel strip i sits at StripRect(i).
    static const std::array<Place, 14>& Layout();
    static QRect PlaceOf(int id);
    static QRect StripRect(int i);

    // Builds the link on the application's link environment; every window is
    // made by the initial update.
    MainView(CChildFrame* frame, QuorixDoc* document);
    // The close steps when nothing ran them yet, the link joined, then the
    // published pointers cleared and the UI hook removed.
    ~MainView() override;

    void OnInitialUpdate() override;
    void OnDestroy() override;

    // ---- Construction, pages and layout ----
    // The controls of the view's form, at their places (the template's hidden
    // ones hidden); the initial update makes them first.
    void CreateControls();
    void CreatePages();
    // Shows page 1 (the output page) and reloads its channel.
    void SelectPage(int page, int bSwitch);
    // Reloads the output page, the mixer page, the gain strip and the strips
    // from the model.
    void RefreshAllPages() override;
    void SetTitle();

    // ---- The current preset's name ----
    // The current preset named (NameCurrentPreset, model/PresetStore.h: the
    // single-byte characters of the first 13 bytes, or "Custom", in the
    // image's name field, sent next) and its display text on the two holders.
    void SetPresetName(const QString& text) override;
    // The image's name on the holders; the name waits to be sent when
    // pending (SetPresetNamePending).
    void ShowPresetName(int pending) override;
    void ShowPresetNameAfterRead() override;
    // The current image's name on the holders ("Custom" reads "自定义" in
    // Chinese); the name is sent next.
    void ShowCurrentPresetName() override;

    // ---- Buttons, menus and commands ----
    // A command of a button or a popup item; false when it is not the view's.
    bool OnCommand(int id);
    // The popups of the menu buttons: items 720, 721, 722, 724 and 726 of
    // the preset menu only while a link is up.
    void OnPresetMenuButton();
    void OnSettingsMenuButton();
    // The items of the menus as the view shows them (the language's texts).
    const std::vector<qx::PopupItem>& PresetMenu() const { return m_menuPreset; }
    const std::vector<qx::PopupItem>& SettingsMenu() const { return m_menuSettings; }
    const std::vector<qx::PopupItem>& LinkMenu() const { return m_menuLink; }
    // Where a popup of a button opens: the button's left edge, 2 pixels under
    // its bottom edge (global coordinates).
    static QPoint PopupPlace(const QWidget* button);
    void OnMinimize();
    // The close steps (once), then the main window closes.
    void OnClose();
    void OnMachinePresetMenu(int mode);
    void OnAdvanced();
    void OnSwitchLanguage() { SwitchLanguage(1); }
    void OnHelp();
    void OnAbout();
    void OnFirmwareUpdate();
    void OnConnectButton();
    // ---- The device's state, the PC preset files, the channel commands ----
    CDeviceStateReader& StateReader() { return *m_stateReader; }
    CPresetFileCommands& PresetFiles() { return *m_presetFiles; }
    ChannelCommands& Channels() { return *m_channels; }

    // ---- Notifications ----
    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
    // The reply side's reports, handed to the state reader; the first read's
    // end is then watched for the environment.
    void OnPresetRead(int preset);
    // The stored presets have arrived: the all-presets file is written.
    void OnStoredPresetsRead();
    void OnSystemRead();
    void OnInputSourceRead(int length);
    void OnDeviceNameChanged();
    void OnSelectOutput(int output);
    void OnStripLevel(int output, int level);
    void OnStripMix(int k, int output, int on);
    void OnGainLevel(int level);
    void OnMixerToggle(int state);
    void OnMixChanged(const int* record, int level);
    void OnDelayUnit(int unit);
    // The desktop's settings changed (47: its work area).
    void OnSettingChange(UINT flag);

    // ---- Language and settings ----
    BOOL LoadFolderSetting(int kind) override;
    BOOL SaveFolderSetting(int kind) override;
    BOOL ReadDspMcuSettings();
    // The update file's name, the update folder (the link's, once a file
    // was chosen) and the language into the key DspMcu.
    BOOL SaveDspMcuSettings() override;
    BOOL ReadLineSetting();
    void SwitchLanguage(int toggle);
    void ApplyLanguage();
    const QString& Folder(int kind) const override;
    void SetFolder(int kind, const QString& folder) override;
    const QString& StartFolder() const { return m_strStartFolder; }

    // ---- Keys ----
    BOOL PreTranslateMessage(qx::MSG* pMsg) override;

    // ---- The link (thin forwards) ----
    LinkController& Link() { return *m_link; }
    int StopLink(int reset) { return m_link->Lifecycle().StopLink(reset); }
    int StartLink() { return m_link->Lifecycle().StartLink(); }
    int ForgetUsbDevice() { return m_link->Discovery().ForgetUsbDevice(); }
    void CreateUsbRegKey() { m_link->Discovery().CreateUsbRegKey(); }
    bool RegisterHidNotification() { return m_link->Discovery().RegisterHidNotification(); }
    void SendCommand(int item, int arg) override { m_link->Sender().SendCommand(item, arg); }
    void StorePresetToDevice(int n, int pack) override { m_link->Sender().StorePresetToDevice(n, pack); }
    void LoadDevicePreset(int n, int unused = 0) override { m_link->Sender().LoadDevicePreset(n, unused); }
    void DeleteActivePreset(int n) override { m_link->Sender().DeleteActivePreset(n); }
    void SendAllPresets() { m_link->Sender().SendAllPresets(); }
    // The all-presets file asked for, then the stored presets read (the file
    // commands').
    int ReadAllPresetsFromDevice();
    void SendOutputChannel(int output, int unused) { m_link->Sender().SendOutputChannel(output, unused); }
    // ---- IOutputPageHost ----
    void SendOutputChannel(int output) override { m_link->Sender().SendOutputChannel(output, 0); }
    // The current output's group reset (the channel commands), then the page's bands.
    void SendSelectedOutput() override;
    void SendOutputGroup() { SendSelectedOutput(); }
    void ShowLinkState(int connected) { m_link->Lifecycle().ShowLinkState(connected); }
    void ShowNotConnected() override { m_link->Lifecycle().ShowNotConnected(); }
    bool IsLinkOpen() const override { return m_link->Transport().IsLinkUp(); }

    // ---- The strips' side of the output groups ----
    // Rebuilds the group table from the current image (under g_csSendQueue:
    // the frame builders read it on the I/O thread), then the strips: the
    // current output's group selected, each strip's group, the LINK buttons'
    // captions and set states; the slots booked from the current output's
    // button (BookGroupMembers); the group marks redrawn. Also the state
    // reader's and the file commands' (CPresetViewHost) and the output
    // page's (CEditorHost).
    void RefreshGroups() override;
    // The titles of group's strips selected when a LINK button of the group
    // is set (else cleared), and their faders at output's level.
    void SyncGroupStrips(int output, int group) override;
    void SetStripSelected(int output, bool selected) override;
    void SetStripGroup(int output, int group);
    // The strip's LINK button: the caption of group (0: no group) and its
    // set state.
    void SetGroupButton(int output, int group, bool set);
    bool IsGroupButtonSet(int output);
    void SetLevelPos(int output, int pos);
    // Redraws the output page's group mark and the strip bar.
    void RedrawGroupMarks();
    void RefreshBands();
    // ---- CEditorHost's copy (the channel commands') ----
    void CopyOutputForGroup(int from, int to) override { m_channels->CopyOutputForGroup(from, to); }

    // ---- LinkUi ----
    void SetLinkBitmaps(int first, int second) override;
    void SetLinkStatus(const QString& text, bool blink) override;
    void BlankStatusTexts() override {}
    void SetProgressRange(int upper) override;
    void SetTransferPos(int pos) override;
    void ShowProgress(int fromDialog) override;
    void HideProgress() override;
    void SetFactoryResetMode() override;
    void EnableResetButton(int enable) override;
    void RefreshNetwork() override;
    bool UpdateDlgExists() override;
    void SetUpdateStatus(const QString& text) override;
    // The update file through the program's file chooser, starting in the
    // update folder.
    QString ChooseUpdateFile(const QString& startFolder) override;
    int ShowConnectPopup(const std::vector<MenuEntry>& entries) override;

    // ---- CEditorHost ----
    OutputStrip* GetStrip(int output) override;
    OutputPage* GetOutputPage() override { return m_outputPage; }
    // The view with every window inside it (strips, pages, their controls).
    void RepaintView() override;

    // ---- Windows of the view ----
    MixerPage* GetMixerPage() const { return m_mixerPage; }
    MasterLevelStrip* GetGainStrip() const { return m_gainStrip; }
    CGradientProgressCtrl* GetProgressBar() const { return m_progress; }
    QLineEdit* GetNameEdit() const { return m_editName; }
    TwoStateButton* PresetMenuButton() const { return m_btnPresetMenu; }
    TwoStateButton* SettingsMenuButton() const { return m_btnSettingsMenu; }
    TwoStateButton* ConnectButton() const { return m_btnConnect; }
    CBitButton* MinimizeButton() const { return m_btnMinimize; }
    CBitButton* CloseButton() const { return m_btnClose; }
    CBitButton* PresetNameButton() const { return m_btnPresetName; }
    // Page button k = 0, 1, 2 (2561, 2562, 2563).
    CBitButton* PageButton(int k) const { return m_btnPages[std::size_t(k)]; }
    LinkStatusLabel* LinkStatus() const { return m_linkStatus; }
    CEnTabCtrl* TabControl() const { return m_tabCtrl; }
    const qx::Font& NameFont() const { return m_fontName; }
    QString PresetNameCaption() const;
    bool IsPresetNameChecked() const;
    // The connect button's bitmaps (normal, hover, pressed) of its state 1.
    std::array<int, 3> LinkBitmaps() const;
    QString LinkStatusText() const;
    bool LinkStatusBlinks() const;
    bool IsDragging() const { return m_bDragging; }

    PendingQueue& m_command;
    DeviceData* m_pData = nullptr;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    class TransferHook;

    // The close steps of every route that ends the program: the I/O thread
    // ends, the remembered device is forgotten and the WiFi watch ends. Once.
    void RunCloseSteps();
    bool IsOutputMessage(UINT msg, WPARAM output) const;
    // The strips' fader, delay, on, phase and mix flags from their outputs.
    void LoadStrips();
    void SetPresetNameCaption(const QString& caption, bool checked);
    // Menus 112, 113 and 114 as their resources give them.
    void LoadMenus();
    // The first state read's end, once the transfer window has gone: told to
    // the environment.
    void ReportStateReadDone();
    void SelectStripsOf(int output, BOOL selected);

    std::unique_ptr<TransferHook> m_transferHook;

    qx::ShownBitmap m_background;
    OutputPage* m_outputPage = nullptr;
    MixerPage* m_mixerPage = nullptr;
    MasterLevelStrip* m_gainStrip = nullptr;
    std::array<OutputStrip*, kStripCount> m_strips{};
    CGradientProgressCtrl* m_progress = nullptr; // 1414
    QLineEdit* m_editName = nullptr;             // 1002
    TwoStateButton* m_btnPresetMenu = nullptr;        // 8801
    TwoStateButton* m_btnSettingsMenu = nullptr;      // 8802
    TwoStateButton* m_btnConnect = nullptr;           // 1413
    CBitButton* m_btnMinimize = nullptr;         // 2772
    CBitButton* m_btnClose = nullptr;            // 2773
    CBitButton* m_btnPresetName = nullptr;       // 2770
    std::array<CBitButton*, 3> m_btnPages{};     // 2561, 2562, 2563
    LinkStatusLabel* m_linkStatus = nullptr;          // 2776
    CEnTabCtrl* m_tabCtrl = nullptr;             // 1368
    std::vector<qx::PopupItem> m_menuPreset;     // 112
    std::vector<qx::PopupItem> m_menuSettings;   // 113
    std::vector<qx::PopupItem> m_menuLink;       // 114
    qx::Font m_fontName;
    std::unique_ptr<CMsgBox> m_msgBox;
    TransferProgressDlg* m_displayDlg = nullptr;
    CommMonitorDlg* m_lockDataDlg = nullptr;

    QRect m_rcDrag;
    bool m_bDragging = false;
    QPoint m_ptDrag; // the pressed point, relative to the main frame's top-left

    QString m_strStartFolder;
    QString m_strFolders[4]; // kinds 1..4
    QString m_strHelpCn;
    QString m_strHelpEn;

    LinkEnvironment m_environment; // as it was when the view was made
    QTimer m_readDoneWatch;        // until the first state read's window has gone
    bool m_bReadReported = false;
    bool m_bClosed = false;        // the close steps ran
};
