// The main view: construction, layout, painting, the mouse, the close steps
// and the link's and the editors' hooks.
#include "app/MainView.h"

#include "app/ChildFrm.h"
#include "app/DeviceStateReader.h"
#include "app/TransferProgressDlg.h"
#include "app/MainFrm.h"
#include "app/QuorixApp.h"
#include "app/QuorixDoc.h"
#include "app/PresetFileCommands.h"
#include "controls/BitButton.h"
#include "controls/Control.h"
#include "controls/EnTabCtrl.h"
#include "controls/GradientProgressCtrl.h"
#include "controls/MessageBox.h"
#include "controls/LinkStatusLabel.h"
#include "controls/TextFormat.h"
#include "controls/TwoStateButton.h"
#include "editors/AdvancedDlg.h"
#include "editors/ResponseGraph.h"
#include "editors/MasterLevelStrip.h"
#include "editors/MixerPage.h"
#include "editors/OutputStrip.h"
#include "editors/OutputPage.h"
#include "link/PendingQueue.h"
#include "link/LinkTexts.h"
#include "link/NetSide.h"
#include "linkui/CommMonitorDlg.h"
#include "linkui/UpdateUiHook.h"
#include "linkui/UpgradeDlg.h"
#include "model/DeviceData.h"
#include "model/OutputChannel.h"
#include "model/OutputGroups.h"
#include "model/SharedGlobals.h"
#include "model/StateRead.h"
#include "model/SystemItems.h"
#include "model/ScreenState.h"
#include "model/wire/LinkGlobals.h"
#include "platform/Resources.h"
#include "platform/Shell.h"
#include "platform/hw/HidBackend.h"
#include "res/ResourceIds.h"
#include "res/SharedLooks.h"

#include <QDir>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>
#include <algorithm>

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
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

CMainFrame* MainFrameOf(QWidget* widget)
{
    return dynamic_cast<CMainFrame*>(widget->window());
}

bool IsViewOutput(int i)
{
    return i >= 0 && i < kOutputCount;
}

// The group a strip shows: its output's number in the group table, 0 for
// none (or a number outside 1..kMaxGroup).
int GroupOfStrip(int output)
{
    const int group = g_GroupTable.group[output];
    return group >= 1 && group <= kMaxGroup ? group : 0;
}

} // namespace

// The reply side's transfer positions, from any thread: the bar queues its
// own repaint. The update's bar and text are queued to the update dialog on
// the user-interface thread, while it exists.
class MainView::TransferHook : public CLinkUiHook {
public:
    explicit TransferHook(CGradientProgressCtrl* bar) : m_pBar(bar) {}
    void SetTransferPos(int pos) override
    {
        if (m_pBar)
            m_pBar->SetPos(pos);
    }
    void SetUpdatePos(int pos) override { m_update.SetUpdatePos(pos); }
    void SetUpdateText(const QString& text) override { m_update.SetUpdateText(text); }

private:
    CGradientProgressCtrl* const m_pBar;
    CUpdateUiHook m_update;
};

// ---------------------------------------------------------------------------
// Layout

const std::array<MainView::Place, 14>& MainView::Layout()
{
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
    return {};
}

QRect MainView::StripRect(int i)
{
    return QRect(140 * i + 126, 452, OutputStrip::kWidth, OutputStrip::kHeight);
}

// ---------------------------------------------------------------------------
// The update dialog's part of the LinkUi

bool MainView::UpdateDlgExists()
{
    return UpgradeDlgExists();
}

void MainView::SetUpdateStatus(const QString& text)
{
    ShowUpdateStatus(text);
}

QString MainView::ChooseUpdateFile(const QString& startFolder)
{
    return RunUpdateFileChooser(startFolder.isEmpty() ? Folder(kFolderFirmware) : startFolder);
}

// ---------------------------------------------------------------------------
// Construction

MainView::MainView(CChildFrame* frame, QuorixDoc* document)
    : CView(frame, document),
      m_noDevices(std::make_unique<NoHidDevices>()),
      m_noNet(std::make_unique<NullNetSide>()),
      m_link(std::make_unique<LinkController>(
          document->GetDeviceData(), this,
          theApp.GetLinkEnvironment().hid ? *theApp.GetLinkEnvironment().hid : *m_noDevices, *this,
          theApp.GetLinkEnvironment().net ? *theApp.GetLinkEnvironment().net : *m_noNet,
          theApp.GetLinkEnvironment().timings)),
      m_stateReader(std::make_unique<CDeviceStateReader>(document->GetDeviceData(), *m_link, *this)),
      m_presetFiles(std::make_unique<CPresetFileCommands>(*document, *m_link, *m_stateReader, *this, this)),
      m_channels(std::make_unique<ChannelCommands>(document->GetDeviceData(), m_link->Sender())),
      m_command(m_link->Command()),
      m_msgBox(std::make_unique<CMsgBox>()),
      m_environment(theApp.GetLinkEnvironment())
{
    setGeometry(0, 0, kWidth, kHeight);
    setFocusPolicy(Qt::ClickFocus);
    m_readDoneWatch.setInterval(20);
    connect(&m_readDoneWatch, &QTimer::timeout, this, [this] { ReportStateReadDone(); });
}

MainView::~MainView()
{
    RunCloseSteps();
    if (m_transferHook && GetLinkUiHook() == m_transferHook.get())
        SetLinkUiHook(nullptr);
    if (g_pMainView == this)
        g_pMainView = nullptr;
    if (g_pEditorHost == this)
        g_pEditorHost = nullptr;
    if (g_pNotifyView == this)
        g_pNotifyView = nullptr;
    if (g_pTransferProgressDlg == m_displayDlg) {
        g_pTransferProgressDlg = nullptr;
        g_pTransferProgress = nullptr;
    }
    if (g_pCommMonitorDlg == m_lockDataDlg)
        g_pCommMonitorDlg = nullptr;
    m_channels.reset();
    m_presetFiles.reset();
    m_stateReader.reset();
    m_link.reset();
}

void MainView::OnInitialUpdate()
{
    const LinkEnvironment& environment = m_environment;

    CreateControls();
    GetParentFrame()->ShrinkTo(size());
    g_pMainView = this;
    g_pEditorHost = this;
    m_command.SetView(this);
    m_pData = &GetDocument()->GetDeviceData();
    GiveOutputsTheirRoles(*m_pData);
    m_strStartFolder = QDir::currentPath();
    ClearGroupNumbers();
    m_strHelpCn = m_strStartFolder + QStringLiteral("/CH_Help.chm");
    m_strHelpEn = m_strStartFolder + QStringLiteral("/EN_Help.chm");
    SetFolder(kFolderFirmware, qx::DocumentsFolder());
    m_link->Transport().SetLinkUp(0);

    ReadDspMcuSettings();
    if (g_strLanguage.isEmpty()) {
        SetLanguage(g_bChinese != 0);
        SaveDspMcuSettings();
    } else {
        SetLanguage(g_strLanguage == QLatin1String(kLanguageChinese));
    }

    CreatePages();
    SwitchLanguage(0);
    SelectPage(g_nCurPage, 0);
    if (environment.arrivalSource)
        RegisterHidNotification();
    m_link->Thread().ClearRunFlags();
    SetTitle();
    g_pPendingQueue = &m_command;
    g_pNotifyView = this;
    m_transferHook = std::make_unique<TransferHook>(g_pTransferProgress);
    SetLinkUiHook(m_transferHook.get());

    m_lockDataDlg = new CommMonitorDlg(this);
    g_pCommMonitorDlg = m_lockDataDlg;
    m_msgBox->EnsureWindow(this, this);

    ReadDspMcuSettings();
    CreateUsbRegKey();
    SaveFolderSetting(0);
    ReadLineSetting();

    m_rcDrag = rect();
    m_bDragging = false;
    if (QScreen* screen = QGuiApplication::primaryScreen())
        connect(screen, &QScreen::availableGeometryChanged, this, [this] { OnSettingChange(47); });
    qx::PostMessage(this, WM_FIRST_CONNECT, 0, 0);
}

void MainView::CreateControls()
{
    m_tabCtrl = new CEnTabCtrl(this, IDC_TAB_PAGES, PlaceOf(IDC_TAB_PAGES));
    m_btnPresetMenu = new TwoStateButton(this, IDC_BTN_PRESET_MENU, PlaceOf(IDC_BTN_PRESET_MENU));
    m_btnSettingsMenu = new TwoStateButton(this, IDC_BTN_SETTINGS_MENU, PlaceOf(IDC_BTN_SETTINGS_MENU));
    m_btnConnect = new TwoStateButton(this, IDC_BTN_CONNECT, PlaceOf(IDC_BTN_CONNECT));
    m_btnMinimize = new CBitButton(this, IDC_BTN_MINIMIZE, PlaceOf(IDC_BTN_MINIMIZE));
    m_btnClose = new CBitButton(this, IDC_BTN_CLOSE, PlaceOf(IDC_BTN_CLOSE));
    for (int k = 0; k < 3; ++k)
        m_btnPages[std::size_t(k)] = new CBitButton(this, IDC_BTN_PAGE_1 + k, PlaceOf(IDC_BTN_PAGE_1 + k));
    m_linkStatus = new LinkStatusLabel(this, IDC_LINK_STATUS, PlaceOf(IDC_LINK_STATUS));
    m_linkStatus->SetText(LangText(g_strNotConnectedCn, g_strNotConnectedEn));

    // Hidden in the template.
    m_btnPresetName = new CBitButton(this, IDC_BTN_PRESET_NAME, PlaceOf(IDC_BTN_PRESET_NAME));
    m_btnPresetName->ShowWindow(SW_HIDE);
    m_editName = new QLineEdit(this);
    m_editName->setGeometry(PlaceOf(IDC_EDIT_PRESET_NAME));
    m_editName->hide();
    m_progress = new CGradientProgressCtrl(this, IDC_PROGRESS_VIEW, PlaceOf(IDC_PROGRESS_VIEW));
    m_progress->hide();
}

void MainView::CreatePages()
{
    m_btnPresetName->SetDisabledBitmaps(IDB_PRESET_NAME, IDB_PRESET_NAME_CHECKED);
    m_btnPresetName->SetDisabledTextFormat(DT_LEFT);
    m_btnPresetName->SetDisabledTextOffset(65);
    m_btnPresetName->setEnabled(false);
    SetPresetNameCaption(QString(), false);
    m_linkStatus->StartBlink();
    m_btnMinimize->SetBitmaps(IDB_MINIMIZE, IDB_MINIMIZE_HOVER, IDB_MINIMIZE_HOVER, 0, 0, 0);
    m_btnClose->SetBitmaps(IDB_CLOSE, IDB_CLOSE_HOVER, IDB_CLOSE_HOVER, 0, 0, 0);

    // The tab control has no tabs: it frames the two pages, which fill its
    // client rectangle.
    m_tabCtrl->SetBackColor(RGB(227, 228, 238));
    m_tabCtrl->SetDrawMode(2);
    CEnTabCtrl::SetLookStyle(TRUE, CEnTabCtrl::kLookFlat | CEnTabCtrl::kLookColour | CEnTabCtrl::kLookSelection
                                       | CEnTabCtrl::kLookGradient | CEnTabCtrl::kLookBackTabs);
    m_tabCtrl->SetItemSize(CSize(-1, -20));
    m_outputPage = new OutputPage(m_tabCtrl);
    m_outputPage->SetHost(this);
    m_mixerPage = new MixerPage(m_tabCtrl);
    const QRect pageArea = m_tabCtrl->rect();
    for (QWidget* page : {static_cast<QWidget*>(m_outputPage), static_cast<QWidget*>(m_mixerPage)}) {
        page->hide();
        page->setGeometry(pageArea);
    }

    m_fontName.CreateFont(26, FW_NORMAL, QStringLiteral("Arial"));
    m_editName->setFont(m_fontName);

    m_outputPage->SetOwner(this);
    m_outputPage->SetData(m_pData);
    m_outputPage->ShowPage(SW_HIDE);
    m_outputPage->RefreshAll();

    m_mixerPage->SetOwner(this);
    m_mixerPage->SetData(m_pData);
    m_mixerPage->hide();
    m_mixerPage->InitStrips();

    // The gain strip's drop list of the template is not part of the strip.
    m_gainStrip = new MasterLevelStrip(this);
    m_gainStrip->SetBackground(739);
    m_gainStrip->SetOwner(this);
    m_gainStrip->SetData(m_pData);
    m_gainStrip->SetFaderChannelBitmap(357, 357);
    m_gainStrip->SetFaderThumbBitmap(358, 282);
    m_gainStrip->SetFaderRange(kMasterLevelMin, kMasterLevelMax);
    m_gainStrip->move(PlaceOf(IDD_GAIN_STRIP).topLeft());
    m_gainStrip->show();
    m_gainStrip->raise();

    for (int i = 0; i < kStripCount; ++i) {
        auto* strip = new OutputStrip(this);
        m_strips[std::size_t(i)] = strip;
        strip->SetBackground(IDB_STRIP_BACK_CN);
        strip->SetTitleBitmaps(StripTitleNormal(i), StripTitleHover(i), StripTitlePressed(i));
        strip->SetFaderChannelBitmap(IDB_LEVEL_CHANNEL, IDB_LEVEL_CHANNEL);
        strip->SetFaderThumbBitmap(IDB_LEVEL_THUMB, IDB_LEVEL_THUMB_ACTIVE, TRUE);
        // The strip has no name bitmap: its title carries the channel's name.
        strip->setGeometry(StripRect(i));
        strip->show();
        strip->raise();
        strip->SetIndex(i);
        strip->SetOutput(m_pData->GetOutput(i));
        strip->SetOwner(this);
        strip->SetSelected(FALSE);
        strip->SetGroupMask(1 << i);
    }
    if (OutputStrip* strip = GetStrip(g_nCurOutput))
        strip->SetSelected(TRUE);
    m_gainStrip->SetLevel(MasterLevel());
    LoadStrips();

    m_displayDlg = new TransferProgressDlg(this);
    m_displayDlg->HideProgress();
    g_pTransferProgressDlg = m_displayDlg;
    g_pTransferProgress = m_displayDlg->Bar();
    LoadMenus();
}

void MainView::SelectPage(int page, int)
{
    if (page != 1)
        return;
    m_outputPage->ShowPage(SW_SHOW);
    m_outputPage->RefreshChannel();
}

void MainView::SetTitle()
{
    window()->setWindowTitle(g_strAppTitle);
}

OutputStrip* MainView::GetStrip(int output)
{
    return output >= 0 && output < kStripCount ? m_strips[std::size_t(output)] : nullptr;
}

// ---------------------------------------------------------------------------
// Closing

void MainView::RunCloseSteps()
{
    if (m_bClosed)
        return;
    m_bClosed = true;
    m_link->Lifecycle().ExitLink();
}

void MainView::OnDestroy()
{
    RunCloseSteps();
}

void MainView::OnMinimize()
{
    qx::PostMessage(MainFrameOf(this), WM_SYSCOMMAND, SC_MINIMIZE, 0);
}

void MainView::OnClose()
{
    RunCloseSteps();
    qx::SendMessage(MainFrameOf(this), WM_SYSCOMMAND, SC_CLOSE, 0);
}

void MainView::OnSettingChange(UINT flag)
{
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
    if (event->button() != Qt::LeftButton || !m_rcDrag.contains(at) || childAt(at))
        return;
    if (CompositorMovesWindows()) {
        if (QWindow* handle = window()->windowHandle())
            handle->startSystemMove();
        return;
    }
    m_bDragging = true;
    m_ptDrag = mapTo(window(), at);
}

void MainView::mouseMoveEvent(QMouseEvent* event)
{
    if (m_bDragging)
        window()->move(event->globalPosition().toPoint() - m_ptDrag);
}

void MainView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_bDragging = false;
}

// ---------------------------------------------------------------------------
// Keys

BOOL MainView::PreTranslateMessage(qx::MSG* pMsg)
{
    if (pMsg->message != WM_KEYDOWN)
        return FALSE;
    switch (int(pMsg->wParam)) {
    case VK_RETURN:
    case VK_ESCAPE:
        // Never the form's OK or Cancel: an edit being typed in commits.
        setFocus(Qt::OtherFocusReason);
        return FALSE;
    case VK_TAB:
        // A dispatched Tab never moved the focus on the form: Qt's Tab chain
        // must not either.
        if (m_outputPage)
            m_outputPage->FocusFirstBand();
        return TRUE;
    default:
        return FALSE;
    }
}

// ---------------------------------------------------------------------------
// The link's hooks

// The connect button looks the same in both of its states.
void MainView::SetLinkBitmaps(int first, int second)
{
    m_btnConnect->SetBitmaps(UINT(first), UINT(second), UINT(second), UINT(first), UINT(second), UINT(second));
}

std::array<int, 3> MainView::LinkBitmaps() const
{
    const qx::button::XPBitmaps& ids = m_btnConnect->GetBitmaps();
    return {int(ids.normal[1]), int(ids.hover[1]), int(ids.pressed[1])};
}

void MainView::SetLinkStatus(const QString& text, bool blink)
{
    m_linkStatus->SetText(text);
    if (blink)
        m_linkStatus->StartBlink();
    else
        m_linkStatus->StopBlink();
    if (m_environment.statusShown)
        m_environment.statusShown(text);
}

QString MainView::LinkStatusText() const
{
    return m_linkStatus->GetWindowText();
}

bool MainView::LinkStatusBlinks() const
{
    return m_linkStatus->IsBlinking();
}

void MainView::SetProgressRange(int upper)
{
    for (CGradientProgressCtrl* bar : {m_progress, g_pTransferProgress}) {
        if (bar) {
            bar->SetRange(0, upper);
            bar->SetPos(0);
        }
    }
}

void MainView::SetTransferPos(int pos)
{
    for (CGradientProgressCtrl* bar : {m_progress, g_pTransferProgress}) {
        if (bar)
            bar->SetPos(pos);
    }
}

void MainView::ShowProgress(int fromDialog)
{
    if (g_pTransferProgressDlg)
        g_pTransferProgressDlg->ShowProgress(fromDialog);
}

void MainView::HideProgress()
{
    if (g_pTransferProgressDlg)
        g_pTransferProgressDlg->HideProgress();
}

void MainView::SetFactoryResetMode()
{
    if (g_pTransferProgressDlg)
        g_pTransferProgressDlg->SetFactoryResetMode(0);
}

void MainView::EnableResetButton(int enable)
{
    if (g_pAdvancedDlg)
        g_pAdvancedDlg->EnableResetButton(enable);
}

void MainView::RefreshNetwork()
{
    if (g_pAdvancedDlg)
        g_pAdvancedDlg->RefreshNetwork();
}

int MainView::ShowConnectPopup(const std::vector<MenuEntry>& entries)
{
    std::vector<qx::PopupItem> items;
    for (const auto& [id, text] : entries)
        items.push_back({UINT(id), text});
    return int(qx::RunPopup(items, PopupPlace(m_btnConnect)));
}

void MainView::SetStripSelected(int output, bool selected)
{
    if (OutputStrip* strip = GetStrip(output))
        strip->SetSelected(selected ? TRUE : FALSE);
}

void MainView::SetStripGroup(int output, int group)
{
    if (OutputStrip* strip = GetStrip(output))
        strip->SetGroup(group);
}

void MainView::SetGroupButton(int output, int group, bool set)
{
    OutputStrip* strip = GetStrip(output);
    if (!strip)
        return;
    const bool cn = g_bChinese;
    strip->SetLinkBitmaps(OutputStrip::GroupColourBitmap(-1, cn));
    strip->SetGroupCheckedBitmap(OutputStrip::GroupColourBitmap(group - 1, cn));
    strip->SetGroupDown(set ? TRUE : FALSE);
}

bool MainView::IsGroupButtonSet(int output)
{
    const OutputStrip* strip = GetStrip(output);
    return strip && strip->IsGroupDown();
}

void MainView::SetLevelPos(int output, int pos)
{
    if (OutputStrip* strip = GetStrip(output))
        strip->SetLevelPos(OutputStrip::LevelFromModel(pos));
}

void MainView::RedrawGroupMarks()
{
    for (OutputStrip* strip : m_strips)
        strip->update();
    m_outputPage->Graph()->Refresh(-1);
}

void MainView::RefreshBands()
{
    m_outputPage->RefreshBands();
}

// ---------------------------------------------------------------------------
// The strips' side of the output groups

void MainView::RefreshGroups()
{
    {
        // The frame builders read the table on the I/O thread.
        qx::ScopedLock lock(g_csSendQueue);
        GetDocument()->GetDeviceData().RebuildGroupTable();
    }
    const int current = IsViewOutput(g_nCurOutput) ? g_nCurOutput : 0;
    for (int i = 0; i < kStripCount; ++i) {
        SetStripSelected(i, false);
        SetStripGroup(i, GroupOfStrip(i));
    }
    for (const int i : GroupMembers(current))
        SetStripSelected(i, true);
    for (int i = 0; i < kStripCount; ++i) {
        const int group = GroupOfStrip(i);
        SetGroupButton(i, group, group != 0);
    }
    BookGroupMembers(IsGroupButtonSet(current));
    RedrawGroupMarks();
}

void MainView::SyncGroupStrips(int output, int group)
{
    if (!IsViewOutput(output) || group < 1 || group > kMaxGroup)
        return;
    bool mark = false;
    for (int i = 0; i < kStripCount; ++i)
        mark = mark || (GroupOfStrip(i) == group && IsGroupButtonSet(i));
    const int level = GetDocument()->GetDeviceData().GetOutput(output)->GetGain();
    for (int i = 0; i < kStripCount; ++i) {
        if (GroupOfStrip(i) != group)
            continue;
        SetStripSelected(i, mark);
        if (i != output)
            SetLevelPos(i, level);
    }
}

void MainView::SendSelectedOutput()
{
    m_channels->ResetOutputGroupFreqs();
    RefreshBands();
}
