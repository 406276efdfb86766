// The strip bar on a host of the test's own, with no view: the pages it swaps
// and the repaints it asks for are the host's, and a join of an output group
// needs nothing but the bar as the editors' host and the channel commands on
// a link.
#include "app/ChannelCommands.h"
#include "app/StripBar.h"
#include "app/StripBarHost.h"
#include "controls/BitmapSlider.h"
#include "controls/ControlsTestUtil.h"
#include "editors/MasterLevelStrip.h"
#include "editors/MixerPage.h"
#include "editors/OutputPage.h"
#include "editors/OutputStrip.h"
#include "editors/ResponseGraph.h"
#include "link/LinkRunUtil.h"
#include "model/ChangeMark.h"
#include "model/DeviceData.h"
#include "model/GroupDecision.h"
#include "model/OutputChannel.h"
#include "model/OutputGroups.h"
#include "model/PresetStore.h"
#include "model/ScreenState.h"
#include "model/state/ModelState.h"
#include "model/wire/SendFrame.h"
#include "platform/RecordingWnd.h"
#include "res/SharedLooks.h"

#include <memory>

namespace {

using linkrun::Packet;

// The two pages it was given, and the repaints asked for.
class RecordingStripBarHost : public StripBarHost {
public:
    OutputPage* GetOutputPage() override { return page; }
    MixerPage* GetMixerPage() override { return mixer; }
    void RepaintView() override { ++repaints; }

    OutputPage* page = nullptr;
    MixerPage* mixer = nullptr;
    int repaints = 0;
};

class StripBarTest : public linkrun::LinkRunTest {
protected:
    void SetUp() override
    {
        linkrun::LinkRunTest::SetUp();
        qx::InstallArtwork();
        CreateSharedFonts();
        window = std::make_unique<QWidget>();
        window->resize(1250, 705);
        host.page = new OutputPage(window.get());
        host.page->SetData(data.get());
        host.page->RefreshAll();
        host.page->ShowPage(SW_SHOW);
        host.mixer = new MixerPage(window.get());
        host.mixer->SetData(data.get());
        host.mixer->InitStrips();
        host.mixer->hide();
        channels = std::make_unique<ChannelCommands>(*data, link->Sender());
        bar = std::make_unique<StripBar>(*data, *channels, host);
        bar->Create(window.get(), &owner, QPoint(12, 451));
        g_pEditorHost = bar.get();
        window->show();
    }

    void TearDown() override
    {
        g_pEditorHost = nullptr;
        window.reset();
        bar.reset();
        channels.reset();
        linkrun::LinkRunTest::TearDown();
    }

    OutputStrip* Strip(int i) const { return bar->GetStrip(i); }

    RecordingStripBarHost host;
    qx::RecordingWnd owner;
    std::unique_ptr<QWidget> window;
    std::unique_ptr<ChannelCommands> channels;
    std::unique_ptr<StripBar> bar;
};

} // namespace

TEST_F(StripBarTest, TheStripsReportToTheOwnerTheyWereGivenAtTheirPlaces)
{
    EXPECT_EQ(bar->GainStrip()->parentWidget(), window.get());
    EXPECT_EQ(bar->GainStrip()->pos(), QPoint(12, 451));
    for (int i = 0; i < StripBar::kStripCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Strip(i)->parentWidget(), window.get());
        EXPECT_EQ(Strip(i)->GetOwner(), &owner);
        EXPECT_EQ(Strip(i)->geometry(), StripBar::StripRect(i));
        EXPECT_EQ(Strip(i)->GetOutput(), data->GetOutput(i));
        EXPECT_EQ(Strip(i)->IsSelected() != FALSE, i == g_nCurOutput);
    }
    EXPECT_EQ(bar->GetStrip(8), nullptr);
    EXPECT_EQ(bar->GetStrip(-1), nullptr);
    // The editors' questions of the page and the repaint reach the host.
    EXPECT_EQ(bar->GetOutputPage(), host.page);
    bar->RepaintView();
    EXPECT_EQ(host.repaints, 1);
}

// The Mixer button swaps the host's pages; a selected output brings the
// output page back and lets the button up. Each asks the host for one
// repaint.
TEST_F(StripBarTest, TheMixerButtonAndASelectionSwapTheHostsPages)
{
    bar->OnMixerToggle(1);
    EXPECT_TRUE(host.mixer->isVisible());
    EXPECT_FALSE(host.page->isVisible());
    EXPECT_EQ(host.repaints, 1);
    bar->OnMixerToggle(0);
    EXPECT_FALSE(host.mixer->isVisible());
    EXPECT_TRUE(host.page->isVisible());
    EXPECT_EQ(host.repaints, 2);

    bar->GainStrip()->SetMixerState(TRUE);
    bar->OnMixerToggle(1);
    bar->OnSelectOutput(3);
    EXPECT_EQ(g_nCurOutput, 3);
    EXPECT_FALSE(bar->GainStrip()->GetMixerState());
    EXPECT_FALSE(host.mixer->isVisible());
    EXPECT_TRUE(host.page->isVisible());
    EXPECT_EQ(host.repaints, 4);
    for (int i = 0; i < StripBar::kStripCount; ++i)
        EXPECT_EQ(Strip(i)->IsSelected() != FALSE, i == 3) << i;

    // Without the mixer page up a selection swaps nothing.
    bar->OnSelectOutput(1);
    EXPECT_FALSE(host.mixer->isVisible());
    EXPECT_TRUE(host.page->isVisible());
    EXPECT_EQ(host.repaints, 5);
}

// Output 5 joins output 2's group with nothing but the bar as the editors'
// host: the copy goes through the channel commands with output 5 switched
// off around its block, the group's strips follow, and the host's graph is
// redrawn.
TEST_F(StripBarTest, AJoinNeedsOnlyTheBarAsTheEditorsHost)
{
    data->GetOutput(2)->SetGain(450);
    data->GetOutput(5)->SetGain(300);
    data->GetOutput(5)->SetOn(1);
    g_nChangeMark = 1;
    data->ClearChanges(0);
    LinkUpWithoutThread();

    qx::SendMessage(Strip(2), WM_LINKBTN_MOUSE, kGroupPress, 0);
    ASSERT_EQ(g_GroupTable.group[2], 1);
    EXPECT_TRUE(TakeQueue().empty());
    bar->OnSelectOutput(2);
    ResponseGraph* graph = host.page->Graph();
    graph->LastScene();
    const int drawn = graph->PlotDrawCount();

    qx::SendMessage(Strip(5), WM_LINKBTN_MOUSE, kGroupPress, 0);
    const std::vector<Packet> packets = TakeQueue();
    ASSERT_EQ(packets.size(), 3u);
    EXPECT_EQ(packets[0].Channel(), 5);
    EXPECT_EQ(packets[0].Byte(SendFrame::kPayload), 0) << "switched off";
    EXPECT_EQ(packets[1].frame.size(), 312u) << "the whole block of output 5";
    EXPECT_EQ(packets[2].Byte(SendFrame::kPayload), 1) << "switched on again";
    EXPECT_EQ(data->GetOutput(5)->GetGain(), 450);
    EXPECT_EQ(Strip(5)->Fader()->GetPos(), 450) << "the fader shows the source's level";
    EXPECT_TRUE(Strip(2)->IsSelected());
    EXPECT_TRUE(Strip(5)->IsSelected());
    EXPECT_EQ(g_GroupTable.group[5], 1);
    graph->LastScene();
    EXPECT_GT(graph->PlotDrawCount(), drawn) << "the host's graph shows the copied curve";
    link->Transport().SetLinkUp(0);
}
