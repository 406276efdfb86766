// The link presenter on widgets and a host of the test's own, with no view
// and no link: what the link says shows on the button, the status text and
// both bars; the update file's chooser starts where the link or the host
// says; the connect popup opens below the connect button.
#include "app/LinkPresenter.h"
#include "app/LinkPresenterHost.h"
#include "app/TransferProgressDlg.h"
#include "controls/ControlsTestUtil.h"
#include "controls/GradientProgressCtrl.h"
#include "controls/LinkStatusLabel.h"
#include "controls/TwoStateButton.h"
#include "editors/PublishedWindows.h"
#include "harness/ScriptedFileChooser.h"
#include "link/LinkUiHook.h"
#include "model/SharedGlobals.h"
#include "model/state/ModelState.h"
#include "platform/Popup.h"
#include "res/SharedLooks.h"

#include <memory>
#include <string>
#include <vector>

namespace {

// The update's folder it answers, and the settings writes asked for.
class RecordingPresenterHost : public LinkPresenterHost {
public:
    QString UpdateStartFolder() const override { return folder; }
    BOOL SaveDspMcuSettings() override
    {
        ++saves;
        return TRUE;
    }

    QString folder = QStringLiteral("/updates/here");
    int saves = 0;
};

class LinkPresenterTest : public ControlsTest {
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        CreateSharedFonts();
        window = std::make_unique<QWidget>();
        window->resize(1250, 705);
        connect = new TwoStateButton(window.get(), 1413, QRect(990, 4, 180, 24));
        status = new LinkStatusLabel(window.get(), 2776, QRect(648, 6, 180, 20));
        bar = new GradientProgressCtrl(window.get(), 1414, QRect(648, 28, 180, 3));
        presenter = std::make_unique<LinkPresenter>(host, [this](const QString& text) { shown.push_back(text); });
        presenter->Attach(connect, status, bar);
        window->show();
    }

    void TearDown() override
    {
        presenter.reset();
        window.reset();
        ControlsTest::TearDown();
    }

    RecordingPresenterHost host;
    std::vector<QString> shown; // the statuses told to the environment
    std::unique_ptr<QWidget> window;
    TwoStateButton* connect = nullptr;
    LinkStatusLabel* status = nullptr;
    GradientProgressCtrl* bar = nullptr;
    std::unique_ptr<LinkPresenter> presenter;
};

} // namespace

TEST_F(LinkPresenterTest, TheButtonTheStatusAndBothBarsShowWhatTheLinkSays)
{
    // The link tells its state; the lamp, the words and the blinking are
    // chosen here, in the user's language.
    struct Case {
        LinkState state;
        int chinese;
        std::array<int, 3> bitmaps; // normal, hover, pressed
        const char* text;
        bool blinks;
    };
    const Case cases[] = {
        {LinkState::NotConnected, 0, {8753, 8742, 8742}, "Not connected devices", true},
        {LinkState::Connected, 0, {8743, 8752, 8752}, "Connected device", false},
        {LinkState::NotConnected, 1, {8751, 8740, 8740}, "未连接设备", true},
        {LinkState::Connected, 1, {8741, 8750, 8750}, "已连接设备", false},
    };
    std::vector<QString> texts;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        g_bChinese = c.chinese;
        presenter->ShowLinkState(c.state);
        EXPECT_EQ(presenter->LinkBitmaps(), c.bitmaps);
        const qx::button::XPBitmaps& ids = connect->GetBitmaps();
        for (int state : {0, 1}) {
            SCOPED_TRACE(state);
            EXPECT_EQ(ids.normal[std::size_t(state)], UINT(c.bitmaps[0])) << "both states look the same";
            EXPECT_EQ(ids.hover[std::size_t(state)], UINT(c.bitmaps[1]));
            EXPECT_EQ(ids.pressed[std::size_t(state)], UINT(c.bitmaps[2]));
        }
        EXPECT_EQ(presenter->LinkStatusText(), QString::fromUtf8(c.text));
        EXPECT_EQ(status->IsBlinking(), c.blinks);
        texts.push_back(QString::fromUtf8(c.text));
    }
    EXPECT_EQ(shown, texts);
    g_bChinese = 0;

    // A notice is the box the program shows for it.
    presenter->ShowNotice({LinkNotice::Kind::NoConnection});
    const auto boxes = TakeBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("No connection can be opened"));
    EXPECT_EQ(boxes[0].mode, 2000);

    // Before the transfer window exists only the view's bar moves.
    presenter->SetProgressRange(40);
    presenter->SetTransferPos(7);
    EXPECT_EQ(bar->GetPos(), 7);
    presenter->ShowProgress(0); // nothing to show yet

    presenter->CreateTransferWindow(window.get());
    ASSERT_EQ(g_pTransferProgressDlg, presenter->TransferWindow());
    ASSERT_EQ(g_pTransferProgress, presenter->TransferWindow()->Bar());
    presenter->SetProgressRange(40);
    EXPECT_EQ(bar->GetPos(), 0);
    EXPECT_EQ(g_pTransferProgress->GetPos(), 0);
    EXPECT_EQ(g_pTransferProgress->GetUpper(), 40);
    presenter->SetTransferPos(9);
    EXPECT_EQ(bar->GetPos(), 9);
    EXPECT_EQ(g_pTransferProgress->GetPos(), 9);

    // The link's hook moves the transfer window's bar; withdrawn, the hook
    // and the window are gone from the link's reach.
    presenter->InstallHook();
    ASSERT_NE(GetLinkUiHook(), nullptr);
    GetLinkUiHook()->SetTransferPos(21);
    EXPECT_EQ(g_pTransferProgress->GetPos(), 21);
    presenter->Withdraw();
    EXPECT_EQ(GetLinkUiHook(), nullptr);
    EXPECT_EQ(g_pTransferProgressDlg, nullptr);
    EXPECT_EQ(g_pTransferProgress, nullptr);
}

// The update file's chooser starts in the folder the link names, else in the
// host's; the update's settings are the host's to write.
TEST_F(LinkPresenterTest, TheUpdateFilesChooserStartsWhereTheLinkOrTheHostSays)
{
    qxtest::ScriptedFileChooser chooser;
    chooser.Answer({QStringLiteral("/updates/here/a.bin")});
    chooser.Cancel();
    EXPECT_EQ(presenter->ChooseUpdateFile(QString()), QStringLiteral("/updates/here/a.bin"));
    EXPECT_EQ(presenter->ChooseUpdateFile(QStringLiteral("/from/the/link")), QString()) << "cancelled";
    ASSERT_EQ(chooser.requests.size(), 2u);
    EXPECT_EQ(chooser.requests[0].initialFolder, QStringLiteral("/updates/here"));
    EXPECT_EQ(chooser.requests[1].initialFolder, QStringLiteral("/from/the/link"));
    EXPECT_EQ(chooser.requests[0].defaultSuffix, QStringLiteral("bin"));

    EXPECT_EQ(presenter->SaveDspMcuSettings(), TRUE);
    EXPECT_EQ(host.saves, 1);
}

TEST_F(LinkPresenterTest, TheConnectPopupOpensBelowTheConnectButton)
{
    const qx::PopupRunner previous = qx::CurrentPopupRunner();
    std::vector<qx::PopupItem> items;
    QPoint at;
    qx::SetPopupRunner([&](const std::vector<qx::PopupItem>& given, const QPoint& point) {
        items = given;
        at = point;
        return 6601u;
    });
    const int chosen =
        presenter->ShowConnectPopup({{6600, QStringLiteral("/dev/hidraw1")}, {6601, QStringLiteral("WIFI")}});
    qx::SetPopupRunner(previous);

    EXPECT_EQ(chosen, 6601);
    EXPECT_EQ(at, connect->mapToGlobal(QPoint(0, 26)));
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].id, 6600u);
    EXPECT_EQ(items[0].text, QStringLiteral("/dev/hidraw1"));
    EXPECT_EQ(items[1].id, 6601u);
    EXPECT_EQ(items[1].text, QStringLiteral("WIFI"));
}
