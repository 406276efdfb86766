// The channel strips as the main view makes them: the frame of the current
// output, joining a group through the link button with the copy muted around
// it, the button's real clicks, the language, values outside the strips'
// ranges, the output page's setters and map lock, and the outputs' roles.
#include "AppTestUtil.h"

#include "app/DeviceStateReader.h"
#include "controls/BitButton.h"
#include "controls/BitmapSlider.h"
#include "controls/ControlsTestUtil.h"
#include "controls/NumEdit.h"
#include "controls/NumSpin.h"
#include "editors/DelayUnitSelector.h"
#include "editors/OutputStrip.h"
#include "editors/OutputPage.h"
#include "editors/ResponseGraph.h"
#include "link/LinkRunUtil.h"
#include "model/ChangeMark.h"
#include "model/CurveTables.h"
#include "model/DeviceData.h"
#include "model/OutputChannel.h"
#include "model/GroupDecision.h"
#include "model/OutputGroups.h"
#include "model/OutputMap.h"
#include "model/PresetImage.h"
#include "model/PresetStore.h"
#include "model/SharedGlobals.h"
#include "model/SystemItems.h"
#include "model/ScreenState.h"
#include "model/state/ModelState.h"
#include "model/wire/SendData.h"
#include "model/wire/SendFrame.h"
#include "model/OutputRecord.h"
#include "res/ResourceIds.h"

#include <QMouseEvent>
#include <QScreen>
#include <QTest>
#include <functional>

namespace {

using linkrun::Packet;

class StripsInViewTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        view = StartWithoutDevice();
        ASSERT_NE(view, nullptr);
    }

    // The model was built with the change mark at 0; from here on edits count.
    void MarkChanges()
    {
        g_nChangeMark = 1;
        view->Data()->ClearChanges(0);
    }

    // The link up without its thread: copies queue their blocks.
    void LinkUpWithoutThread()
    {
        view->Link().Transport().SetLinkUp(1);
        g_nLinkType = kLinkUsb;
    }

    void Post(UINT msg, WPARAM wParam, LPARAM lParam = 0)
    {
        ASSERT_TRUE(qx::PostMessage(view, msg, wParam, lParam));
        ProcessEvents();
    }

    // What the LINK button of strip n reports.
    void LinkMouse(int n, int event)
    {
        ASSERT_TRUE(qx::PostMessage(Strip(n), WM_LINKBTN_MOUSE, WPARAM(event), 0));
        ProcessEvents();
    }

    std::vector<Packet> TakeQueue()
    {
        std::vector<Packet> packets;
        PendingQueue& command = view->Link().Command();
        while (const SendData* head = command.GetHeadPacket()) {
            const auto frame = head->Frame();
            packets.push_back({linkrun::Bytes(frame.begin(), frame.end())});
            command.PopPacket();
        }
        return packets;
    }

    OutputChannel* Output(int i) const { return view->Data()->GetOutput(i); }
    OutputStrip* Strip(int i) const { return view->Strips().GetStrip(i); }

    static QRgb Pixel(QWidget* w, QPoint p) { return w->grab().toImage().pixel(p) & 0xFFFFFF; }

    MainView* view = nullptr;
};

} // namespace

TEST_F(StripsInViewTest, OnlyTheCurrentStripHasTheFrame)
{
    const QRgb frame = OutputStrip::kFrameColour & 0xFFFFFF;
    for (int current : {0, 3}) {
        Post(WM_SELECT_OUTPUT, WPARAM(current));
        ASSERT_EQ(g_nCurOutput, current);
        for (int i = 0; i < 8; ++i) {
            EXPECT_EQ(Strip(i)->geometry(), QRect(140 * i + 126, 452, 131, 243)) << i;
            if (i == current)
                EXPECT_EQ(Pixel(Strip(i), {130, 242}), frame) << i;
            else
                EXPECT_NE(Pixel(Strip(i), {130, 242}), frame) << i;
        }
    }
}

// What the window shows is what was last painted into it, and grab() would
// paint afresh: the strips must be repainted when the current output moves.
TEST_F(StripsInViewTest, TheWindowShowsTheFrameOnTheCurrentStripOnly)
{
    ASSERT_TRUE(qxtest::ShowActive(view));
    QWidget* window = view->window();
    const auto framed = [&] {
        // Let the window's pending repaints run, then read its backing store.
        for (int i = 0; i < 5; ++i)
            QTest::qWait(20);
        const QImage shown = window->screen()->grabWindow(window->winId()).toImage();
        std::vector<int> strips;
        for (int i = 0; i < 8; ++i) {
            const QPoint leftEdge = Strip(i)->mapTo(window, QPoint(0, 120));
            if ((shown.pixel(leftEdge) & 0xFFFFFF) == (OutputStrip::kFrameColour & 0xFFFFFF))
                strips.push_back(i);
        }
        return strips;
    };
    ASSERT_EQ(framed(), std::vector<int>{0});

    QTest::mouseClick(Strip(3)->TitleButton(), Qt::LeftButton);
    ProcessEvents();
    ASSERT_EQ(g_nCurOutput, 3);
    EXPECT_EQ(framed(), std::vector<int>{3}) << "a click on a title";

    BitButton* link7 = Strip(7)->GroupButton();
    QTest::mousePress(link7, Qt::LeftButton);
    QTest::mouseRelease(link7, Qt::LeftButton);
    QTest::mouseDClick(link7, Qt::LeftButton);
    ProcessEvents();
    ASSERT_EQ(g_nCurOutput, 7);
    EXPECT_EQ(framed(), std::vector<int>{7}) << "a double click on a link button";

    Post(WM_SELECT_OUTPUT, 1);
    EXPECT_EQ(framed(), std::vector<int>{1}) << "a selection while the link group is held";
}

TEST_F(StripsInViewTest, AJoinCopiesTheSourceIntoTheJoiningOutputMutedAroundIt)
{
    Output(2)->SetGain(450);
    Output(5)->SetGain(300);
    Output(5)->SetOn(1);
    MarkChanges();
    LinkUpWithoutThread();

    // Row 7: output 2 starts a group of its own in slot 0.
    LinkMouse(2, kGroupPress);
    EXPECT_EQ(g_CurPresetImage.bytes[2024 + 2 * 296 + 287], 1);
    EXPECT_EQ(g_GroupTable.group[2], 1);
    EXPECT_EQ(Output(2)->GetLimiterChanged(), 1) << "item 35 carries the group to the device";
    EXPECT_TRUE(Strip(2)->IsGroupDown());
    EXPECT_EQ(Strip(2)->GetGroupLook(), 935);
    EXPECT_TRUE(TakeQueue().empty()) << "nothing to copy";

    // Row 5: output 2 current, output 5 joins it.
    Post(WM_SELECT_OUTPUT, 2);
    LinkMouse(5, kGroupPress);
    const std::vector<Packet> packets = TakeQueue();
    ASSERT_EQ(packets.size(), 3u);
    EXPECT_EQ(packets[0].Class(), SendFrame::kClassOutput);
    EXPECT_EQ(packets[0].Channel(), 5);
    EXPECT_EQ(packets[0].Byte(SendFrame::kItem), OutputChannel::kMainId);
    EXPECT_EQ(packets[0].Byte(SendFrame::kPayload), 0) << "switched off";
    EXPECT_EQ(packets[1].Class(), SendFrame::kClassOutput);
    EXPECT_EQ(packets[1].Channel(), 5);
    EXPECT_EQ(packets[1].frame.size(), 312u) << "the whole block of output 5";
    EXPECT_EQ(packets[2].Channel(), 5);
    EXPECT_EQ(packets[2].Byte(SendFrame::kItem), OutputChannel::kMainId);
    EXPECT_EQ(packets[2].Byte(SendFrame::kPayload), 1) << "switched on again";

    EXPECT_EQ(Output(5)->GetOn(), 1);
    EXPECT_EQ(Output(5)->GetMainChanged(), 0) << "the main block is not sent again";
    EXPECT_EQ(Output(5)->GetGain(), 450);
    EXPECT_EQ(Strip(5)->Fader()->GetPos(), 450) << "the fader shows the source's level";
    EXPECT_TRUE(Strip(2)->IsSelected());
    EXPECT_TRUE(Strip(5)->IsSelected());
    EXPECT_EQ(g_GroupTable.anyGrouped, 1);
    EXPECT_EQ(g_CurPresetImage.bytes[2024 + 5 * 296 + 287], 1);
    EXPECT_EQ(Strip(5)->GetGroupLook(), 935);
}

// The join's copy as the strip asks the view for it.
TEST_F(StripsInViewTest, AJoinBeforeTheStateReadQueuesNoMute)
{
    Output(4)->SetOn(0);
    LinkUpWithoutThread();
    view->Strips().CopyOutputForGroup(2, 4);
    std::vector<Packet> packets = TakeQueue();
    ASSERT_EQ(packets.size(), 1u) << "the copied block alone";
    EXPECT_EQ(packets[0].frame.size(), 312u);
    EXPECT_EQ(Output(4)->GetOn(), 0);
    EXPECT_EQ(Output(4)->GetMainChanged(), 0);

    // With the mark set the on flag ends as it was, also for an output that was off.
    MarkChanges();
    view->Strips().CopyOutputForGroup(2, 4);
    packets = TakeQueue();
    ASSERT_EQ(packets.size(), 3u);
    EXPECT_EQ(packets[0].Byte(SendFrame::kPayload), 0);
    EXPECT_EQ(packets[1].frame.size(), 312u);
    EXPECT_EQ(packets[2].Byte(SendFrame::kPayload), 0);
    EXPECT_EQ(Output(4)->GetOn(), 0);
    EXPECT_EQ(Output(4)->GetMainChanged(), 0);

    // While a firmware update owns the link the device gets no normal frame.
    g_bFirmwareMode = 1;
    view->Strips().CopyOutputForGroup(2, 4);
    EXPECT_TRUE(TakeQueue().empty());
    g_bFirmwareMode = 0;
}

TEST_F(StripsInViewTest, RealClicksOnTheLinkButton)
{
    ASSERT_TRUE(qxtest::ShowActive(view));
    BitButton* link2 = Strip(2)->GroupButton();
    QTest::mouseClick(link2, Qt::LeftButton);
    ProcessEvents();
    EXPECT_FALSE(Strip(2)->IsGroupDown()) << "a press is told after the double-click time";
    ASSERT_TRUE(link2->HasTimer(BitButton::kClickTimer));
    link2->OnTimer(BitButton::kClickTimer); // the button's tick, now
    ProcessEvents();
    EXPECT_TRUE(Strip(2)->IsGroupDown());
    EXPECT_EQ(g_GroupTable.group[2], 1);
    EXPECT_EQ(g_nCurOutput, 0);

    // A quick double click: only the double click is told.
    BitButton* link6 = Strip(6)->GroupButton();
    QTest::mousePress(link6, Qt::LeftButton);
    QTest::mouseRelease(link6, Qt::LeftButton);
    QTest::mouseDClick(link6, Qt::LeftButton);
    ProcessEvents();
    EXPECT_FALSE(link6->HasTimer(BitButton::kClickTimer));
    EXPECT_EQ(g_nCurOutput, 6);
    EXPECT_EQ(g_GroupTable.group[6], 2);
    EXPECT_TRUE(Strip(6)->IsSelected());
    EXPECT_FALSE(Strip(0)->IsSelected());
    EXPECT_EQ(Strip(6)->GetGroupLook(), 939);
}

TEST_F(StripsInViewTest, TheLanguageRecoloursTheStrips)
{
    LinkMouse(2, kGroupPress);
    Output(4)->SetGain(0);
    view->RefreshAllPages();
    EXPECT_EQ(Strip(4)->LevelEdit()->text(), QStringLiteral("OFF"));
    popupAnswers = {ID_SWITCH_LANGUAGE};
    QTest::mouseClick(view->SettingsMenuButton(), Qt::LeftButton);
    ASSERT_EQ(g_bChinese, 1);
    EXPECT_EQ(Strip(2)->GetGroupLook(), 927);
    EXPECT_EQ(Strip(3)->GetGroupLook(), 923);
    EXPECT_EQ(Strip(2)->GetChineseIcons(), TRUE);
    EXPECT_EQ(Strip(2)->PhaseButton()->ChosenBitmap(), UINT(IDB_PHASE_0_CN));
    EXPECT_EQ(Strip(4)->LevelEdit()->text(), QStringLiteral("关闭"));
    EXPECT_EQ(Strip(4)->GetBackground(), IDB_STRIP_BACK_CN);
}

// Values from the device that the strips cannot show are shown at the
// nearest end, without a box, and a click into the edit writes nothing back.
TEST_F(StripsInViewTest, ADeviceValueOutsideTheStripsRangeIsShownLimitedAndKept)
{
    ASSERT_TRUE(qxtest::ShowActive(view));
    Output(3)->SetGain(700);
    Output(3)->SetDelay(0xFFFF);
    MarkChanges();
    view->RefreshAllPages();
    EXPECT_TRUE(TakeBoxes().empty());
    EXPECT_EQ(Strip(3)->GetLevelPos(), 600);
    EXPECT_EQ(Strip(3)->GetDelayPos(), 0) << "a delay read as signed";
    view->Strips().SetLevelPos(3, 0x8000); // the group display's path
    EXPECT_EQ(Strip(3)->GetLevelPos(), 0);
    view->RefreshAllPages();

    for (NumEdit* edit : {Strip(3)->LevelEdit(), Strip(3)->DelayEdit()}) {
        QTest::mouseClick(edit, Qt::LeftButton);
        Strip(3)->setFocus();
    }
    ProcessEvents();
    EXPECT_EQ(Output(3)->GetGain(), 700);
    EXPECT_EQ(Output(3)->GetDelay(), 0xFFFF);
    EXPECT_EQ(Output(3)->GetMainChanged(), 0);
}

TEST_F(StripsInViewTest, ALevelOnASwitchedOffOutputShowsItOn)
{
    Output(3)->SetOn(0);
    view->RefreshAllPages();
    ASSERT_FALSE(Strip(3)->GetOn());
    Post(WM_STRIP_LEVEL, 3, 450);
    EXPECT_EQ(Output(3)->GetOn(), 1);
    EXPECT_TRUE(Strip(3)->GetOn());
    EXPECT_EQ(Strip(3)->OnButton()->ChosenBitmap(), UINT(IDB_OUTPUT_ON));
}

TEST_F(StripsInViewTest, TheSettersWriteOnlyAChange)
{
    OutputPage* page = view->GetOutputPage();
    MarkChanges();
    struct Case {
        const char* name;
        std::function<void()> act;
        std::function<int()> value;
        int expected;
        int mainChanged;
    };
    const Case cases[] = {
        {"the stored delay", [&] { page->SetOutputDelay(1, Output(1)->GetDelay()); },
         [&] { return Output(1)->GetDelay(); }, 0, 0},
        {"another delay", [&] { page->SetOutputDelay(1, 96); }, [&] { return Output(1)->GetDelay(); }, 96, 1},
        {"a stored 0xFFFF is -1",
         [&] {
             Output(1)->SetDelay(0xFFFF);
             view->Data()->ClearChanges(0);
             page->SetOutputDelay(1, -1);
         },
         [&] { return Output(1)->GetDelay(); }, 0xFFFF, 0},
        {"the same on flag", [&] { page->SetOutputOn(1, Output(1)->GetOn()); }, [&] { return Output(1)->GetOn(); }, 1,
         0},
        {"the same phase", [&] { page->SetOutputPhase(1, Output(1)->GetPhase()); },
         [&] { return Output(1)->GetPhase(); }, 0, 0},
        {"mix 3 off", [&] { page->SetOutputMix(3, 1, 0); }, [&] { return Output(1)->GetMixLevel3(); }, 0, 0},
    };
    for (const Case& c : cases) {
        view->Data()->ClearChanges(0);
        c.act();
        EXPECT_EQ(c.value(), c.expected) << c.name;
        EXPECT_EQ(Output(1)->GetMainChanged(), c.mainChanged) << c.name;
    }
}

TEST_F(StripsInViewTest, TheMapLock)
{
    OutputPage* page = view->GetOutputPage();
    // Locked: an output with a role is kept current.
    ASSERT_EQ(g_bOutputMapLocked, 1);
    std::fill(g_byOutputRole.begin(), g_byOutputRole.end(), BYTE(0));
    g_byOutputRole[3] = 2;
    g_byOutputRole[5] = 8;
    page->ApplyMapLock();
    EXPECT_EQ(g_nCurOutput, 3);
    EXPECT_TRUE(Strip(3)->IsSelected());
    EXPECT_FALSE(Strip(0)->IsSelected());

    // Locked, no role anywhere: the load unlocks the map and rebuilds the
    // groups from the image.
    std::fill(g_byOutputRole.begin(), g_byOutputRole.end(), BYTE(0));
    const BYTE groups[8] = {0, 2, 2, 0, 0, 0, 0, 9};
    for (int i = 0; i < 8; ++i)
        OutputRecord::Bytes(g_OutImage[i], OutputRecord::kGroup)[0] = groups[i];
    page->CheckMapLockAfterLoad();
    EXPECT_EQ(g_bOutputMapLocked, 0);
    EXPECT_EQ(g_GroupTable.group[1], 2);

    // Unlocked: the rebuild shows the groups.
    page->ApplyMapLock();
    for (int i : {1, 2}) {
        EXPECT_TRUE(Strip(i)->IsGroupDown()) << i;
        EXPECT_EQ(Strip(i)->GetGroupLook(), 939) << i;
    }
    EXPECT_FALSE(Strip(7)->IsGroupDown());
    EXPECT_EQ(Strip(7)->GetGroupLook(), 940);
    EXPECT_EQ(g_GroupTable.group[7], 0);
}

TEST_F(StripsInViewTest, TheOutputsRolesFollowTheMap)
{
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(Output(i)->GetRole(), g_byOutputRole[std::size_t(i)]) << i;
    ASSERT_EQ(g_byOutputRole[0], 1) << "a tweeter";
    Output(1)->GetHPF()->SetFreq(80, 0);
    view->Channels().CopyOutputForRole(1, 0);
    EXPECT_EQ(Output(0)->GetHPF()->GetFreq(), 1000);

    g_byOutputMap[1] = 13; // rear left tweeter
    view->StateReader().ApplyStoredOutputMap(1);
    EXPECT_EQ(Output(1)->GetRole(), 13);
}

TEST_F(StripsInViewTest, TheDelayUnitReachesEveryStrip)
{
    DelayUnitSelector* selector = view->GetOutputPage()->DelaySelector();
    EXPECT_EQ(selector->Lamp(0)->ChosenBitmap(), UINT(IDB_DELAY_LAMP_ON)) << "milliseconds at start";
    for (int i = 0; i < 8; ++i) {
        Strip(i)->SetDelayPos(96 * i);
        EXPECT_EQ(Strip(i)->DelayEdit()->GetType(), 0) << i;
    }
    ProcessEvents();
    QTest::mouseClick(selector->Lamp(1), Qt::LeftButton);
    ProcessEvents();
    EXPECT_EQ(selector->Lamp(0)->ChosenBitmap(), UINT(IDB_DELAY_LAMP_OFF));
    EXPECT_EQ(selector->Lamp(1)->ChosenBitmap(), UINT(IDB_DELAY_LAMP_ON));
    EXPECT_EQ(selector->Lamp(2)->ChosenBitmap(), UINT(IDB_DELAY_LAMP_OFF));
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(Strip(i)->DelayEdit()->GetType(), 1) << i;
        EXPECT_EQ(Strip(i)->GetDelayPos(), 96 * i) << i;
        EXPECT_EQ(Strip(i)->DelaySpin()->GetPos(), 96 * i) << i;
    }
    EXPECT_EQ(Strip(6)->DelayEdit()->text(), QStringLiteral("415")) << "12 ms at 346 m/s";
}

// Joining the recorded source's group while the current output is elsewhere
// leaves the group's titles released: only the current output's is held.
TEST_F(StripsInViewTest, AJoinOfTheSourcesGroupKeepsTheCurrentTitleAlone)
{
    MarkChanges();
    LinkUpWithoutThread();
    LinkMouse(2, kGroupPress); // output 2 starts a group and is the source
    ASSERT_EQ(g_nCurOutput, 0);
    LinkMouse(5, kGroupPress);
    EXPECT_EQ(g_GroupTable.group[5], 1);
    EXPECT_EQ(TakeQueue().size(), 3u) << "copied from the source, muted around it";
    EXPECT_TRUE(Strip(0)->IsSelected());
    EXPECT_FALSE(Strip(2)->IsSelected());
    EXPECT_FALSE(Strip(5)->IsSelected());
    EXPECT_TRUE(Strip(5)->IsGroupDown());
}

// The groups the current image's bytes give, on the strips: each strip's
// group and LINK button, the current output's group selected, the slots
// booked from its button, the graph's group marks redrawn.
TEST_F(StripsInViewTest, TheGroupsFromTheDeviceBytesReachTheStrips)
{
    constexpr int kGroupByte = 287;
    const BYTE groups[kOutputCount] = {2, 2, 9, 255, 0, 2, 1, 1};
    for (int i = 0; i < kOutputCount; ++i)
        g_OutImage[i][kGroupByte] = groups[i];
    g_nCurOutput = 1;
    ResponseGraph* graph = view->GetOutputPage()->Graph();
    graph->LastScene();
    const int drawn = graph->PlotDrawCount();
    view->Strips().RefreshGroups();

    const std::array<int, 8> expected = {2, 2, 0, 0, 0, 2, 1, 1};
    const std::array<bool, 8> selected = {true, true, false, false, false, true, false, false};
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        const int g = expected[std::size_t(i)];
        EXPECT_EQ(Strip(i)->GetGroup(), g);
        EXPECT_EQ(Strip(i)->IsGroupDown(), g != 0);
        EXPECT_EQ(Strip(i)->GetGroupLook(), OutputStrip::GroupColourBitmap(g - 1, false));
        EXPECT_EQ(Strip(i)->IsSelected() != FALSE, selected[std::size_t(i)]);
    }
    EXPECT_EQ(g_GroupBook.m_nGroupMask[1], 0b100011);
    EXPECT_EQ(g_GroupBook.m_nGroupCount[1], 3);
    EXPECT_EQ(g_GroupBook.m_nGroupCount[0], 2);
    EXPECT_EQ(g_GroupBook.m_bGroupUsed[8], 0);
    EXPECT_EQ(g_bGroupSourceValid, 1);
    graph->LastScene();
    EXPECT_GT(graph->PlotDrawCount(), drawn) << "the group marks redrawn";
}

// A group's strips follow its source: their titles held only while a LINK
// button of the group is, their faders at the source's level (the source's
// own and the other strips' faders stay).
TEST_F(StripsInViewTest, SyncGroupStripsFollowsTheSource)
{
    const BYTE groups[kOutputCount] = {3, 0, 3, 0, 3, 0, 0, 0};
    for (int i = 0; i < kOutputCount; ++i)
        OutputRecord::Bytes(g_OutImage[i], OutputRecord::kGroup)[0] = groups[i];
    view->Strips().RefreshGroups();
    ASSERT_TRUE(Strip(0)->IsSelected());
    Output(2)->SetGain(420);
    for (int i = 0; i < 8; ++i) {
        Strip(i)->SetGroupDown(FALSE);
        Strip(i)->SetLevelPos(77);
    }
    view->Strips().SyncGroupStrips(2, 3);
    EXPECT_FALSE(Strip(0)->IsSelected());
    EXPECT_FALSE(Strip(4)->IsSelected());
    EXPECT_EQ(Strip(0)->GetLevelPos(), OutputStrip::LevelFromModel(420));
    EXPECT_EQ(Strip(4)->GetLevelPos(), OutputStrip::LevelFromModel(420));
    EXPECT_EQ(Strip(2)->GetLevelPos(), 77);
    EXPECT_EQ(Strip(1)->GetLevelPos(), 77);

    Strip(4)->SetGroupDown(TRUE);
    view->Strips().SyncGroupStrips(2, 3);
    EXPECT_TRUE(Strip(0)->IsSelected());
    EXPECT_TRUE(Strip(2)->IsSelected());
    EXPECT_FALSE(Strip(1)->IsSelected());
}

// The output page's band reset goes to the current output's group, and the
// page shows the bands reset.
TEST_F(StripsInViewTest, AGroupResetShowsTheResetBandsOnThePage)
{
    OutputRecord::Bytes(g_OutImage[0], OutputRecord::kGroup)[0] = 4;
    OutputRecord::Bytes(g_OutImage[3], OutputRecord::kGroup)[0] = 4;
    view->Strips().RefreshGroups();
    Post(WM_SELECT_OUTPUT, 3);
    ASSERT_EQ(g_nCurOutput, 3);
    LinkUpWithoutThread();
    OutputPage* page = view->GetOutputPage();
    Output(3)->GetBand(4)->SetFreq(7000, 0);
    Output(0)->GetBand(4)->SetFreq(7000, 0);
    page->RefreshBands();
    ASSERT_EQ(page->ShownValue(IDC_BAND_FREQ_SPIN + 4), 7000);
    view->PageCommands().SendSelectedOutput();
    const std::vector<Packet> packets = TakeQueue();
    ASSERT_EQ(packets.size(), 4u) << "both outputs' blocks inside the outputs' mute";
    EXPECT_EQ(packets[1].Channel(), 3);
    EXPECT_EQ(packets[2].Channel(), 0);
    EXPECT_EQ(Output(0)->GetBand(4)->GetFreq(), g_nIsoFreqs[4]);
    EXPECT_EQ(page->ShownValue(IDC_BAND_FREQ_SPIN + 4), g_nIsoFreqs[4]);
}
