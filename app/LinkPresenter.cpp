// The link presenter: the connect button and status, the progress, the
// Advanced dialog's and the update dialog's hooks, and the connect popup.
#include "app/LinkPresenter.h"

#include "app/LinkPresenterHost.h"
#include "app/TransferProgressDlg.h"
#include "controls/GradientProgressCtrl.h"
#include "controls/LinkStatusLabel.h"
#include "controls/PopupMenu.h"
#include "controls/TwoStateButton.h"
#include "editors/AdvancedDlg.h"
#include "editors/PublishedWindows.h"
#include "link/LinkUiHook.h"
#include "linkui/UpdateUiHook.h"
#include "linkui/UpgradeDlg.h"
#include "linkui/notices/LinkNoticeBox.h"
#include "linkui/notices/LinkTexts.h"
#include "model/SharedGlobals.h"
#include "res/ResourceIds.h"

// The reply side's transfer positions, from any thread: the bar queues its
// own repaint. The update's bar and text are queued to the update dialog on
// the user-interface thread, while it exists.
class LinkPresenter::TransferHook : public LinkUiHook {
public:
    // The bar is fixed here, so a hook built before CreateTransferWindow would hold null and drop
    // every transfer position.
    explicit TransferHook(GradientProgressCtrl* bar) : m_pBar(bar) {}
    void SetTransferPos(int pos) override
    {
        if (m_pBar)
            m_pBar->SetPos(pos);
    }
    // The update's position goes to the update dialog alone and leaves the transfer bar as it is.
    void SetUpdatePos(int pos) override { m_update.SetUpdatePos(pos); }
    void SetUpdateText(const QString& text) override { m_update.SetUpdateText(text); }

private:
    GradientProgressCtrl* const m_pBar;
    UpdateUiHook m_update;
};

LinkPresenter::LinkPresenter(LinkPresenterHost& host, std::function<void(const QString&)> statusShown)
    : m_host(host), m_statusShown(std::move(statusShown))
{
}

LinkPresenter::~LinkPresenter()
{
    // The hook has to be taken back before m_transferHook is destroyed, or the link would keep a
    // pointer to a deleted object. After an earlier Withdraw this finds nothing of its own left
    // and changes nothing.
    Withdraw();
}

void LinkPresenter::Attach(TwoStateButton* connect, LinkStatusLabel* status, GradientProgressCtrl* bar)
{
    // Needed before ShowLinkState and the status getters, which use the button and the label
    // without a test; only the bar may be null.
    m_btnConnect = connect;
    m_linkStatus = status;
    m_progress = bar;
}

void LinkPresenter::CreateTransferWindow(QWidget* view)
{
    // The window is hidden before it is published. InstallHook reads the published bar, so this
    // method has to run before it.
    m_transferProgressDlg = new TransferProgressDlg(view);
    m_transferProgressDlg->HideProgress();
    g_pTransferProgressDlg = m_transferProgressDlg;
    g_pTransferProgress = m_transferProgressDlg->Bar();
}

void LinkPresenter::InstallHook()
{
    // The presenter owns the hook and the link gets only a raw pointer to it.
    m_transferHook = std::make_unique<TransferHook>(g_pTransferProgress);
    SetLinkUiHook(m_transferHook.get());
}

void LinkPresenter::Withdraw()
{
    // Only a hook this presenter installed is removed; one that another owner has set since then
    // stays in place.
    if (m_transferHook && GetLinkUiHook() == m_transferHook.get())
        SetLinkUiHook(nullptr);
    // The same test for the window: just the published pointers are cleared, and the window itself
    // is left to its parent, the view.
    if (m_transferProgressDlg && g_pTransferProgressDlg == m_transferProgressDlg) {
        g_pTransferProgressDlg = nullptr;
        g_pTransferProgress = nullptr;
    }
}

// ---------------------------------------------------------------------------
// The connect button and the status

void LinkPresenter::ShowLinkState(LinkState state)
{
    // The language is read on each call, so a change of language shows on the button and in the
    // text only at the next call. Connected in English, for example, gives IDB_LINK_ON_EN, with
    // IDB_LINK_ON_EN_HOVER as the lighter picture.
    const bool cn = Chinese();
    const bool up = state == LinkState::Connected;
    // The lamp and the words of the state, in the user's language; under the
    // pointer and pressed the lighter picture.
    const UINT normal = up ? (cn ? IDB_LINK_ON_CN : IDB_LINK_ON_EN) : (cn ? IDB_LINK_OFF_CN : IDB_LINK_OFF_EN);
    const UINT lighter = up ? (cn ? IDB_LINK_ON_CN_HOVER : IDB_LINK_ON_EN_HOVER)
                            : (cn ? IDB_LINK_OFF_CN_HOVER : IDB_LINK_OFF_EN_HOVER);
    // The three pictures are passed twice, once for each state of the button, so switching its
    // state cannot make it show a different link state.
    m_btnConnect->SetBitmaps(normal, lighter, lighter, normal, lighter, lighter);
    if (up)
        SetLinkStatus(LangText(g_strConnectedCn, g_strConnectedEn), false);
    else
        SetLinkStatus(LangText(g_strNotConnectedCn, g_strNotConnectedEn), true);
}

std::array<int, 3> LinkPresenter::LinkBitmaps() const
{
    const qx::button::XPBitmaps& ids = m_btnConnect->GetBitmaps();
    // Index 1 is state 1; as ShowLinkState gives both states the same set, the answer holds for
    // either.
    return {int(ids.normal[1]), int(ids.hover[1]), int(ids.pressed[1])};
}

void LinkPresenter::SetLinkStatus(const QString& text, bool blink)
{
    m_linkStatus->SetText(text);
    if (blink)
        m_linkStatus->StartBlink();
    else
        m_linkStatus->StopBlink();
    // Told last, so a callback that asks for the status text or the blinking gets the new values.
    // An empty std::function would throw when called, hence the test.
    if (m_statusShown)
        m_statusShown(text);
}

void LinkPresenter::ShowNotice(const LinkNotice& notice)
{
    ShowLinkNotice(notice);
}

QString LinkPresenter::LinkStatusText() const
{
    return m_linkStatus->GetWindowText();
}

bool LinkPresenter::LinkStatusBlinks() const
{
    return m_linkStatus->IsBlinking();
}

// ---------------------------------------------------------------------------
// Progress

void LinkPresenter::SetProgressRange(int upper)
{
    // Each bar is tested by itself: the view's is null until Attach, the published one before
    // CreateTransferWindow and after Withdraw.
    for (GradientProgressCtrl* bar : {m_progress, g_pTransferProgress}) {
        if (bar) {
            bar->SetRange(0, upper);
            // Set after the range, so a transfer with upper 50 starts at 0 and not at the 80 an
            // earlier one may have left.
            bar->SetPos(0);
        }
    }
}

void LinkPresenter::SetTransferPos(int pos)
{
    // The published bar is looked up on each call here, while the hook keeps the one it was built
    // with.
    for (GradientProgressCtrl* bar : {m_progress, g_pTransferProgress}) {
        if (bar)
            bar->SetPos(pos);
    }
}

void LinkPresenter::ShowProgress(int fromDialog)
{
    // Uses the published pointer and not the member, so after Withdraw this and the next two
    // methods do nothing.
    if (g_pTransferProgressDlg)
        g_pTransferProgressDlg->ShowProgress(fromDialog);
}

void LinkPresenter::HideProgress()
{
    if (g_pTransferProgressDlg)
        g_pTransferProgressDlg->HideProgress();
}

void LinkPresenter::SetFactoryResetMode()
{
    if (g_pTransferProgressDlg)
        g_pTransferProgressDlg->SetFactoryResetMode(0);
}

// ---------------------------------------------------------------------------
// The Advanced dialog, the update dialog and the choice of device

void LinkPresenter::EnableResetButton(int enable)
{
    // Without an open dialog the value is dropped, not kept for one opened later.
    if (g_pAdvancedDlg)
        g_pAdvancedDlg->EnableResetButton(enable);
}

void LinkPresenter::RefreshNetwork()
{
    if (g_pAdvancedDlg)
        g_pAdvancedDlg->RefreshNetwork();
}

bool LinkPresenter::UpdateDlgExists()
{
    // The update dialog is reached through free functions, so the presenter holds no pointer to it
    // that could go stale.
    return UpgradeDlgExists();
}

void LinkPresenter::SetUpdateStatus(const QString& text)
{
    ShowUpdateStatus(text);
}

void LinkPresenter::UpdateEnded()
{
    UpgradeDlgUpdateEnded();
}

QString LinkPresenter::ChooseUpdateFile(const QString& startFolder)
{
    // The host is asked only for an empty startFolder, and at the moment of the call, so the
    // folder it then remembers is the one used.
    return RunUpdateFileChooser(startFolder.isEmpty() ? m_host.UpdateStartFolder() : startFolder);
}

BOOL LinkPresenter::SaveDspMcuSettings()
{
    return m_host.SaveDspMcuSettings();
}

int LinkPresenter::ShowConnectPopup(const std::vector<MenuEntry>& entries)
{
    std::vector<qx::PopupItem> items;
    // The entries keep their order, and their ids go in as UINT while the popup's answer comes
    // back as int.
    for (const auto& [id, text] : entries)
        items.push_back({UINT(id), text});
    return int(qx::RunPopup(items, qx::PopupPlaceBelow(*m_btnConnect)));
}
