// The main view: its parts built and wired, construction, layout, painting,
// the mouse, the keys and the close steps.
#include "app/MainView.h"

#include "app/ChannelCommands.h"
#include "app/ChildFrame.h"
#include "app/DeviceStateReader.h"
#include "app/LinkPresenter.h"
#include "app/MachinePresetCommands.h"
#include "app/MainFrame.h"
#include "app/OutputPageCommands.h"
#include "app/PresetFileCommands.h"
#include "app/PresetNameDisplay.h"
#include "app/PresetViewHost.h"
#include "app/QuorixApp.h"
#include "app/QuorixDoc.h"
#include "app/StripBar.h"
#include "app/ViewSettings.h"
#include "controls/BitButton.h"
#include "controls/Control.h"
#include "controls/EnTabCtrl.h"
#include "controls/GradientProgressCtrl.h"
#include "controls/LinkStatusLabel.h"
#include "controls/MessageBox.h"
#include "controls/TwoStateButton.h"
#include "editors/MixerPage.h"
#include "editors/OutputPage.h"
#include "editors/PublishedWindows.h"
#include "link/LinkController.h"
#include "linkui/notices/LinkTexts.h"
#include "res/SharedLooks.h"
#include "link/NetSide.h"
#include "link/PendingQueue.h"
#include "linkui/CommMonitorDlg.h"
#include "model/DeviceData.h"
#include "model/OutputGroups.h"
#include "model/ScreenState.h"
#include "model/SharedGlobals.h"
#include "model/StateRead.h"
#include "model/wire/LinkGlobals.h"
#include "platform/Shell.h"
#include "platform/hw/HidBackend.h"
#include "res/ResourceIds.h"

#include <QDir>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>

namespace {

// A backend that never finds a device: the program without USB, and every
// test that gives none.
class NoHidDevices : public qx::HidBackend {
public:
    std::vector<qx::HidDeviceInfo> Enumerate(int, int) override { return {}; }
    std::unique_ptr<qx::HidDevice> Open(const QString&) override { return nullptr; }
};

// Under Wayland a client cannot place its own window: the compositor moves it.
bool CompositorMovesWindows()
{
    // A prefix test, because Qt's Wayland platforms have more than one name, such as wayland and
    // wayland-egl.
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

MainFrame* MainFrameOf(QWidget* widget)
{
    // Gives null when the widget's top-level window is not a MainFrame.
    return dynamic_cast<MainFrame*>(widget->window());
}

} // namespace

// What the state reader and the PC-file commands ask of the view, answered
// by the part that does each: the view's pages, the strip bar's group
// rebuild, the name holders and the settings' folders.
class MainView::PresetSide : public PresetViewHost {
public:
    // Holds references only, so the strips, names and settings must be built before it and outlive
    // it; the destructor of the view resets it before the strips.
    PresetSide(MainView& view, StripBar& strips, PresetNameDisplay& names, ViewSettings& settings)
        : m_view(view), m_strips(strips), m_names(names), m_settings(settings)
    {
    }

    void RefreshAllPages() override { m_view.RefreshAllPages(); }
    OutputPage* GetOutputPage() override { return m_view.GetOutputPage(); }
    void RefreshGroups() override { m_strips.RefreshGroups(); }
    void SetPresetName(const QString& text) override { m_names.SetPresetName(text); }
    void ShowPresetNameAfterRead() override { m_names.ShowPresetNameAfterRead(); }
    void ShowCurrentPresetName() override { m_names.ShowCurrentPresetName(); }
    BOOL LoadFolderSetting(int kind) override { return m_settings.LoadFolderSetting(kind); }
    BOOL SaveFolderSetting(int kind) override { return m_settings.SaveFolderSetting(kind); }
    const QString& Folder(int kind) const override { return m_settings.Folder(kind); }
    void SetFolder(int kind, const QString& folder) override { m_settings.SetFolder(kind, folder); }

private:
    MainView& m_view;
    StripBar& m_strips;
    PresetNameDisplay& m_names;
    ViewSettings& m_settings;
};

// ---------------------------------------------------------------------------
// Layout

const std::array<MainView::Place, 14>& MainView::Layout()
{
    // Each rectangle is x, y, width, height within the view. The tab control ends at 32 + 673 =
    // 705, the height of the frame's visible part, and the gain strip lies inside its area.
    static const std::array<Place, 14> places = {{
        {IDC_BTN_PRESET_MENU, QRect(8, 4, 100, 24)},
        {IDC_BTN_SETTINGS_MENU, QRect(112, 4, 100, 24)},
        {IDC_BTN_CONNECT, QRect(990, 4, 180, 24)},
        {IDC_BTN_MINIMIZE, QRect(1178, 4, 30, 24)},
        {IDC_BTN_CLOSE, QRect(1212, 4, 30, 24)},
        {IDC_TAB_PAGES, QRect(0, 32, 1250, 673)},
        {IDD_GAIN_STRIP, QRect(12, 451, 103, 242)},
        {IDC_BTN_PRESET_NAME, QRect(220, 4, 220, 24)},
        {IDC_EDIT_PRESET_NAME, QRect(444, 4, 200, 24)},
        {IDC_LINK_STATUS, QRect(648, 6, 180, 20)},
        {IDC_PROGRESS_VIEW, QRect(648, 28, 180, 3)},
        {IDC_BTN_PAGE_1, QRect(832, 4, 36, 24)},
        {IDC_BTN_PAGE_0, QRect(872, 4, 36, 24)},
        {IDC_BTN_PAGE_2, QRect(912, 4, 36, 24)},
    }};
    return places;
}

QRect MainView::PlaceOf(int id)
{
    for (const Place& place : Layout()) {
        if (place.id == id)
            return place.rect;
    }
    // An id missing from the table gets a null rectangle, so its control would have no size: a new
    // control needs an entry in Layout() as well.
    return {};
}

// ---------------------------------------------------------------------------
// Construction

MainView::MainView(ChildFrame* frame, QuorixDoc* document)
    : View(frame, document),
      m_noDevices(std::make_unique<NoHidDevices>()),
      m_noNet(std::make_unique<NullNetSide>()),
      m_settings(std::make_unique<ViewSettings>()),
      m_presenter(std::make_unique<LinkPresenter>(*m_settings, theApp.GetLinkEnvironment().statusShown)),
      m_link(std::make_unique<LinkController>(
          document->GetDeviceData(), this,
          theApp.GetLinkEnvironment().hid ? *theApp.GetLinkEnvironment().hid : *m_noDevices, *m_presenter,
          theApp.GetLinkEnvironment().net ? *theApp.GetLinkEnvironment().net : *m_noNet,
          theApp.GetLinkEnvironment().timings)),
      m_names(std::make_unique<PresetNameDisplay>()),
      m_channels(std::make_unique<ChannelCommands>(document->GetDeviceData(), m_link->Sender())),
      m_strips(std::make_unique<StripBar>(document->GetDeviceData(), *m_channels, *this)),
      m_presetSide(std::make_unique<PresetSide>(*this, *m_strips, *m_names, *m_settings)),
      m_stateReader(std::make_unique<DeviceStateReader>(document->GetDeviceData(), *m_link, *m_presetSide)),
      m_presetFiles(std::make_unique<PresetFileCommands>(*document, *m_link, *m_stateReader, *m_presetSide, this)),
      m_machinePresets(std::make_unique<MachinePresetCommands>(*m_link, *m_names)),
      m_msgBox(std::make_unique<AutoEnterBox>()),
      m_environment(theApp.GetLinkEnvironment())
{
    m_settings->SetUpdateFile(&m_link->Update().File());
    setGeometry(0, 0, kWidth, kHeight);
    setFocusPolicy(Qt::ClickFocus);
    // Only the interval and the slot are set here; the timer does not run until it is started.
    m_readDoneWatch.setInterval(20);
    connect(&m_readDoneWatch, &QTimer::timeout, this, [this] { ReportStateReadDone(); });
}

MainView::~MainView()
{
    // The link is ended first, while the parts it works with still exist. This does nothing when
    // OnClose() or OnDestroy() has already done it.
    RunCloseSteps();
    m_presenter->Withdraw();
    // Each published pointer is cleared only if it still refers to this view or its parts, so a
    // successor that has published itself is left alone.
    if (g_pMainView == this)
        g_pMainView = nullptr;
    if (g_pEditorHost == m_strips.get())
        g_pEditorHost = nullptr;
    if (NotifyWindow() == this)
        SetNotifyWindow(nullptr);
    if (g_pCommMonitorDlg == m_commMonitorDlg)
        g_pCommMonitorDlg = nullptr;
    // The pages and strips outlive the parts (the view deletes its children
    // last): the page calls no host from here on.
    if (m_outputPage)
        m_outputPage->SetHost(nullptr);
    // Users go before what they use: the page commands hold the strips and channels, the file
    // commands hold the state reader and the preset side, and the channels hold the link's sender.
    // The link therefore goes last of these, while its presenter and its fallback backends still
    // exist. Keep this order when adding a part.
    m_pageCommands.reset();
    m_machinePresets.reset();
    m_presetFiles.reset();
    m_stateReader.reset();
    m_presetSide.reset();
    m_strips.reset();
    m_channels.reset();
    m_link.reset();
}

void MainView::OnInitialUpdate()
{
    const LinkEnvironment& environment = m_environment;

    // Comes first because CreatePages() below puts the pages into the tab control made here and
    // uses the other controls too.
    CreateControls();
    GetParentFrame()->ShrinkTo(size());
    g_pMainView = this;
    g_pEditorHost = m_strips.get();
    m_link->Command().SetView(this);
    // Must be set before CreatePages(), which hands this pointer to both pages.
    m_pData = &GetDocument()->GetDeviceData();
    GiveOutputsTheirRoles(*m_pData);
    // Taken once at the start, so the help paths built from it do not follow a later change of the
    // current folder.
    m_strStartFolder = QDir::currentPath();
    ClearGroupNumbers();
    m_strHelpCn = m_strStartFolder + QStringLiteral("/CH_Help.chm");
    m_strHelpEn = m_strStartFolder + QStringLiteral("/EN_Help.chm");
    m_settings->SetFolder(PresetViewHost::kFolderFirmware, qx::DocumentsFolder());
    m_link->Transport().SetLinkUp(0);

    m_settings->ReadDspMcuSettings();
    // An empty name after the read means that no language is chosen yet: the current one is kept
    // and saved. Otherwise the name decides, and any name but kLanguageChinese turns Chinese off.
    if (LanguageName().isEmpty()) {
        SetLanguage(Chinese());
        m_settings->SaveDspMcuSettings();
    } else {
        SetLanguage(LanguageName() == QLatin1String(kLanguageChinese));
    }

    // Follows the choice of language and the assignment of m_pData, both of which must be settled
    // before pages are built and filled.
    CreatePages();
    SwitchLanguage(0);
    SelectPage(CurrentPage(), 0);
    // Arrival notices are registered only when the environment supplies a source for them.
    if (environment.arrivalSource)
        m_link->Discovery().RegisterHidNotification();
    m_link->Thread().ClearRunFlags();
    SetTitle();
    g_pPendingQueue = &m_link->Command();
    // The view becomes the target of notifications only now, with its controls and pages in place;
    // the destructor withdraws it.
    SetNotifyWindow(this);
    m_presenter->InstallHook();

    m_commMonitorDlg = new CommMonitorDlg(this);
    g_pCommMonitorDlg = m_commMonitorDlg;
    m_msgBox->EnsureWindow(this, this);

    m_settings->ReadDspMcuSettings();
    m_link->Discovery().CreateUsbRegKey();
    m_settings->SaveFolderSetting(0);
    m_settings->ReadLineSetting();
    m_settings->RemoveLeftoversInFileFolders();

    // The whole view can start a drag; mousePressEvent() then rules out the places where a child
    // sits.
    m_rcDrag = rect();
    m_bDragging = false;
    // A change of the available area is passed on with 47, one of the two flags OnSettingChange()
    // acts on, so the title is set and the window redrawn.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        connect(screen, &QScreen::availableGeometryChanged, this, [this] { OnSettingChange(47); });
    // Posted rather than sent, so the first connection starts from the event loop, after this
    // initialisation has returned.
    qx::PostMessage(this, WM_FIRST_CONNECT, 0, 0);
}

void MainView::CreateControls()
{
    m_tabCtrl = new EnTabCtrl(this, IDC_TAB_PAGES, PlaceOf(IDC_TAB_PAGES));
    m_btnPresetMenu = new TwoStateButton(this, IDC_BTN_PRESET_MENU, PlaceOf(IDC_BTN_PRESET_MENU));
    m_btnSettingsMenu = new TwoStateButton(this, IDC_BTN_SETTINGS_MENU, PlaceOf(IDC_BTN_SETTINGS_MENU));
    m_btnConnect = new TwoStateButton(this, IDC_BTN_CONNECT, PlaceOf(IDC_BTN_CONNECT));
    m_btnMinimize = new BitButton(this, IDC_BTN_MINIMIZE, PlaceOf(IDC_BTN_MINIMIZE));
    m_btnClose = new BitButton(this, IDC_BTN_CLOSE, PlaceOf(IDC_BTN_CLOSE));
    // The ids of the three buttons must be consecutive from IDC_BTN_PAGE_1, and each needs its
    // entry in Layout(): k = 2 takes IDC_BTN_PAGE_1 + 2 for both the control and its place.
    for (int k = 0; k < 3; ++k)
        m_btnPages[std::size_t(k)] = new BitButton(this, IDC_BTN_PAGE_1 + k, PlaceOf(IDC_BTN_PAGE_1 + k));
    m_linkStatus = new LinkStatusLabel(this, IDC_LINK_STATUS, PlaceOf(IDC_LINK_STATUS));
    m_linkStatus->SetText(LangText(g_strNotConnectedCn, g_strNotConnectedEn));

    // Hidden in the template.
    auto* nameButton = new BitButton(this, IDC_BTN_PRESET_NAME, PlaceOf(IDC_BTN_PRESET_NAME));
    nameButton->ShowWindow(SW_HIDE);
    auto* nameEdit = new QLineEdit(this);
    nameEdit->setGeometry(PlaceOf(IDC_EDIT_PRESET_NAME));
    nameEdit->hide();
    // The name widgets are handed over here because CreatePages() begins with SetUp() on the same
    // object.
    m_names->Attach(nameButton, nameEdit);
    m_progress = new GradientProgressCtrl(this, IDC_PROGRESS_VIEW, PlaceOf(IDC_PROGRESS_VIEW));
    m_progress->hide();
    // Has to follow the creation of all three controls it passes on.
    m_presenter->Attach(m_btnConnect, m_linkStatus, m_progress);
}

void MainView::CreatePages()
{
    m_names->SetUp();
    m_linkStatus->StartBlink();
    m_btnMinimize->SetBitmaps(IDB_MINIMIZE, IDB_MINIMIZE_HOVER, IDB_MINIMIZE_HOVER, 0, 0, 0);
    m_btnClose->SetBitmaps(IDB_CLOSE, IDB_CLOSE_HOVER, IDB_CLOSE_HOVER, 0, 0, 0);

    // The tab control has no tabs: it frames the two pages, which fill its
    // client rectangle.
    m_tabCtrl->SetBackColor(RGB(227, 228, 238));
    m_tabCtrl->SetDrawMode(2);
    EnTabCtrl::SetLookStyle(TRUE, EnTabCtrl::kLookFlat | EnTabCtrl::kLookColour | EnTabCtrl::kLookSelection
                                       | EnTabCtrl::kLookGradient | EnTabCtrl::kLookBackTabs);
    m_tabCtrl->SetItemSize(CSize(-1, -20));
    m_outputPage = new OutputPage(m_tabCtrl);
    // Built here and not in the constructor because it needs the output page, which exists only
    // now. The page gets it as host at once, before any data or refresh.
    m_pageCommands = std::make_unique<OutputPageCommands>(m_link->Sender(), *m_channels, *m_strips, *m_outputPage);
    m_outputPage->SetHost(m_pageCommands.get());
    m_mixerPage = new MixerPage(m_tabCtrl);
    const QRect pageArea = m_tabCtrl->rect();
    for (QWidget* page : {static_cast<QWidget*>(m_outputPage), static_cast<QWidget*>(m_mixerPage)}) {
        // Both pages cover the same area, so they stay hidden until SelectPage() shows one.
        page->hide();
        page->setGeometry(pageArea);
    }

    m_outputPage->SetOwner(this);
    // The data must be in place before RefreshAll(), just as the mixer page gets its data before
    // InitStrips().
    m_outputPage->SetData(m_pData);
    m_outputPage->ShowPage(SW_HIDE);
    m_outputPage->RefreshAll();

    m_mixerPage->SetOwner(this);
    m_mixerPage->SetData(m_pData);
    m_mixerPage->hide();
    m_mixerPage->InitStrips();

    // Only the corner of the strip's place is used. That place lies within the tab control, so the
    // strips are created after it: Qt stacks a newer sibling above an older one.
    m_strips->Create(this, this, PlaceOf(IDD_GAIN_STRIP).topLeft());
    m_presenter->CreateTransferWindow(this);
    LoadMenus();
}

void MainView::SelectPage(int page, int)
{
    // Only page 1, the output page, is handled; any other number leaves the display as it is.
    if (page != 1)
        return;
    m_outputPage->ShowPage(SW_SHOW);
    m_outputPage->RefreshChannel();
}

void MainView::SetTitle()
{
    // Set on the top-level window, as the view itself has no title bar.
    window()->setWindowTitle(g_strAppTitle);
}

void MainView::RepaintView()
{
    qx::RedrawWindow(*this);
}

// ---------------------------------------------------------------------------
// Closing

void MainView::RunCloseSteps()
{
    if (m_bClosed)
        return;
    // Set before ExitLink(), so that a call arriving while the link is being ended returns at
    // once. OnClose(), OnDestroy() and the destructor can all come here, and the link is ended
    // once.
    m_bClosed = true;
    m_link->Lifecycle().ExitLink();
}

void MainView::OnDestroy()
{
    RunCloseSteps();
}

void MainView::OnMinimize()
{
    // Posted, so the button's click is finished before the frame is minimised.
    qx::PostMessage(MainFrameOf(this), WM_SYSCOMMAND, SC_MINIMIZE, 0);
}

void MainView::OnClose()
{
    // The link is ended before the frame begins to close and takes the document down.
    RunCloseSteps();
    // Keep this last: the frame's close event closes the document, and this view with it.
    qx::SendMessage(MainFrameOf(this), WM_SYSCOMMAND, SC_CLOSE, 0);
}

void MainView::OnSettingChange(UINT flag)
{
    // Other setting changes do not concern the view; 47 is also what the screen's signal passes
    // in.
    if (flag != 0 && flag != 47)
        return;
    SetTitle();
    qx::RedrawWindow(*window());
}

// ---------------------------------------------------------------------------
// Painting and the mouse

void MainView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_background.Get(IDB_VIEW_BACK)); // one picture for both languages
}

// Dragging the background moves the main frame with the pointer. Presses on
// the view's controls, pages and strips never reach here: only a press where
// no child sits starts a drag.
void MainView::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    // Qt hands a press that a child ignores on to its parent, so childAt() is needed to keep such
    // a press from starting a drag.
    if (event->button() != Qt::LeftButton || !m_rcDrag.contains(at) || childAt(at))
        return;
    if (CompositorMovesWindows()) {
        // The compositor runs the whole move from here. m_bDragging stays false, so the move and
        // release handlers below do nothing.
        if (QWindow* handle = window()->windowHandle())
            handle->startSystemMove();
        return;
    }
    m_bDragging = true;
    // The pointer's offset within the frame, kept for the whole drag. With the frame at (100,
    // 200), a press at (500, 300) gives (400, 100); moving the pointer to (510, 305) puts the
    // frame at (110, 205).
    m_ptDrag = mapTo(window(), at);
}

void MainView::mouseMoveEvent(QMouseEvent* event)
{
    if (m_bDragging)
        window()->move(event->globalPosition().toPoint() - m_ptDrag);
}

void MainView::mouseReleaseEvent(QMouseEvent* event)
{
    // Releasing another button does not end a drag that the left one still holds.
    if (event->button() == Qt::LeftButton)
        m_bDragging = false;
}

// ---------------------------------------------------------------------------
// Keys

BOOL MainView::PreTranslateMessage(qx::MSG* pMsg)
{
    // Only key presses are looked at; releases and all other messages go on unchanged.
    if (pMsg->message != WM_KEYDOWN)
        return FALSE;
    switch (int(pMsg->wParam)) {
    case VK_RETURN:
    case VK_ESCAPE:
        // Never the form's OK or Cancel: an edit being typed in commits.
        setFocus(Qt::OtherFocusReason);
        // The key is not consumed: it goes on to its normal handling, with the focus already on
        // the view.
        return FALSE;
    case VK_TAB:
        // A dispatched Tab never moved the focus on the form: Qt's Tab chain
        // must not either.
        if (m_outputPage)
            m_outputPage->FocusFirstBand();
        // Consumed even when there is no output page yet, so Tab does not reach Qt's focus chain
        // at any time.
        return TRUE;
    default:
        return FALSE;
    }
}
