#pragma once
// The main view: the one tuning view of the program, inside the child frame.
//
// It is made of parts and owns them: the device link (a LinkController built
// on the link environment) and, around it, the link presenter (the link's
// LinkUi: button, status, progress, update dialog hooks, connect popup), the
// strip bar (the strips, the master-level strip, their reports and the
// strips' side of the output groups; the editors' host), the preset name's
// holders, the view's settings, the device's state read into the model
// (DeviceStateReader), the PC preset files (PresetFileCommands), the copies
// and resets of whole channels (ChannelCommands), the machine-preset dialog's
// owner side and the output page's host side. The view itself keeps the
// pages, its top row of buttons with their menus and commands, the layout,
// the language, the mouse drag, the keys and the close steps.
//
// Each part asks of the view only through its host interface: the strip
// bar's StripBarHost the view implements; the state reader's and the file
// commands' PresetViewHost a private adapter answers from the parts.
//
// Threads: everything here runs on the user-interface thread. The I/O thread
// only posts to the view (NotifyWindow()) and hands the transfer bar's
// position to the presenter's LinkUiHook, which is safe from any thread.
//
// Message dispatch: every message goes to the view's own table first, which
// hands each to the part that handles it (the strips' and pages' reports to
// the strip bar or the output page, the reply side's reports to the state
// reader, the file commands and the name holders, the commands of its buttons
// and popup items), then to the link's OnLinkMessage; what neither takes is
// logged and dropped.
#include "app/DocTemplate.h"
#include "app/LinkEnvironment.h"
#include "app/StripBarHost.h"
#include "platform/Popup.h"
#include "platform/Resources.h"
#include "platform/Wnd.h"

#include <QPoint>
#include <QRect>
#include <QTimer>
#include <array>
#include <memory>

class BitButton;
class DeviceStateReader;
class EnTabCtrl;
class GradientProgressCtrl;
class ChannelCommands;
class AutoEnterBox;
class PresetFileCommands;
class CommMonitorDlg;
class DeviceData;
class LinkController;
class LinkPresenter;
class LinkStatusLabel;
class MachinePresetCommands;
class MixerPage;
class NetSide;
class OutputPage;
class OutputPageCommands;
class PendingQueue;
class PresetNameDisplay;
class StripBar;
class TwoStateButton;
class ViewSettings;
namespace qx {
class HidBackend;
}

class MainView : public View, public qx::Wnd, public StripBarHost {
    class PresetSide;

    // First what the link is built on and the link presenter it reports to,
    // then the link, then the parts built on it.
    std::unique_ptr<qx::HidBackend> m_noDevices; // when the environment gives none
    std::unique_ptr<NetSide> m_noNet;            // likewise
    std::unique_ptr<ViewSettings> m_settings;
    std::unique_ptr<LinkPresenter> m_presenter;
    std::unique_ptr<LinkController> m_link;
    std::unique_ptr<PresetNameDisplay> m_names;
    std::unique_ptr<ChannelCommands> m_channels;
    std::unique_ptr<StripBar> m_strips;
    std::unique_ptr<PresetSide> m_presetSide;
    std::unique_ptr<DeviceStateReader> m_stateReader;
    std::unique_ptr<PresetFileCommands> m_presetFiles;
    std::unique_ptr<MachinePresetCommands> m_machinePresets;
    std::unique_ptr<OutputPageCommands> m_pageCommands; // made with the output page

public:
    static constexpr int kWidth = 1250;
    static constexpr int kHeight = 705;

    // Where a control of the view sits (view coordinates).
    struct Place {
        int id;
        QRect rect;
    };
    // The places of the view's own controls and of the master-level strip (737),
    // one table; channel strip i sits at StripBar::StripRect(i).
    static const std::array<Place, 14>& Layout();
    static QRect PlaceOf(int id);

    // Builds the link on the application's link environment, with its
    // presenter and the parts on it; every window is made by the initial
    // update.
    MainView(ChildFrame* frame, QuorixDoc* document);
    // The close steps when nothing ran them yet, the presenter withdrawn,
    // the published pointers cleared, then the parts and the link.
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
    // Reloads the output page, the mixer page and the strip bar from the
    // model.
    void RefreshAllPages();
    void SetTitle();

    // ---- The parts ----
    LinkController& Link() { return *m_link; }
    LinkPresenter& Presenter() { return *m_presenter; }
    StripBar& Strips() { return *m_strips; }
    PresetNameDisplay& PresetName() { return *m_names; }
    ViewSettings& Settings() { return *m_settings; }
    DeviceStateReader& StateReader() { return *m_stateReader; }
    PresetFileCommands& PresetFiles() { return *m_presetFiles; }
    ChannelCommands& Channels() { return *m_channels; }
    MachinePresetCommands& MachinePresets() { return *m_machinePresets; }
    OutputPageCommands& PageCommands() { return *m_pageCommands; }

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
    void OnMinimize();
    // The close steps (once), then the main window closes.
    void OnClose();
    void OnAdvanced();
    void OnHelp();
    void OnAbout();

    // ---- Notifications ----
    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
    // The desktop's settings changed (47: its work area).
    void OnSettingChange(UINT flag);

    // ---- Language ----
    void SwitchLanguage(int toggle);
    void ApplyLanguage();
    const QString& StartFolder() const { return m_strStartFolder; }

    // ---- Keys ----
    BOOL PreTranslateMessage(qx::MSG* pMsg) override;

    // ---- StripBarHost ----
    OutputPage* GetOutputPage() override { return m_outputPage; }
    MixerPage* GetMixerPage() override { return m_mixerPage; }
    // The view with every window inside it (strips, pages, their controls).
    void RepaintView() override;

    // ---- Windows of the view ----
    GradientProgressCtrl* GetProgressBar() const { return m_progress; }
    TwoStateButton* PresetMenuButton() const { return m_btnPresetMenu; }
    TwoStateButton* SettingsMenuButton() const { return m_btnSettingsMenu; }
    TwoStateButton* ConnectButton() const { return m_btnConnect; }
    BitButton* MinimizeButton() const { return m_btnMinimize; }
    BitButton* CloseButton() const { return m_btnClose; }
    // Page button k = 0, 1, 2 (2561, 2562, 2563).
    BitButton* PageButton(int k) const { return m_btnPages[std::size_t(k)]; }
    LinkStatusLabel* LinkStatus() const { return m_linkStatus; }
    EnTabCtrl* TabControl() const { return m_tabCtrl; }
    bool IsDragging() const { return m_bDragging; }
    // The document's device data, from the initial update on.
    DeviceData* Data() const { return m_pData; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // The close steps of every route that ends the program: the I/O thread
    // ends, the remembered device is forgotten and the WiFi watch ends. Once.
    void RunCloseSteps();
    bool IsOutputMessage(UINT msg, WPARAM output) const;
    // Menus 112, 113 and 114 as their resources give them.
    void LoadMenus();
    // The state reader's preset read; the first read's end is then watched
    // for the environment.
    void OnPresetRead(int preset);
    // The first state read's end, once the transfer window has gone: told to
    // the environment.
    void ReportStateReadDone();

    qx::ShownBitmap m_background;
    OutputPage* m_outputPage = nullptr;
    MixerPage* m_mixerPage = nullptr;
    GradientProgressCtrl* m_progress = nullptr; // 1414
    TwoStateButton* m_btnPresetMenu = nullptr;   // 8801
    TwoStateButton* m_btnSettingsMenu = nullptr; // 8802
    TwoStateButton* m_btnConnect = nullptr;      // 1413
    BitButton* m_btnMinimize = nullptr;         // 2772
    BitButton* m_btnClose = nullptr;            // 2773
    std::array<BitButton*, 3> m_btnPages{};     // 2561, 2562, 2563
    LinkStatusLabel* m_linkStatus = nullptr;     // 2776
    EnTabCtrl* m_tabCtrl = nullptr;             // 1368
    std::vector<qx::PopupItem> m_menuPreset;     // 112
    std::vector<qx::PopupItem> m_menuSettings;   // 113
    std::vector<qx::PopupItem> m_menuLink;       // 114
    std::unique_ptr<AutoEnterBox> m_msgBox;
    CommMonitorDlg* m_commMonitorDlg = nullptr;
    DeviceData* m_pData = nullptr;

    QRect m_rcDrag;
    bool m_bDragging = false;
    QPoint m_ptDrag; // the pressed point, relative to the main frame's top-left

    QString m_strStartFolder;
    QString m_strHelpCn;
    QString m_strHelpEn;

    LinkEnvironment m_environment; // as it was when the view was made
    QTimer m_readDoneWatch;        // until the first state read's window has gone
    bool m_bReadReported = false;
    bool m_bClosed = false;        // the close steps ran
};
