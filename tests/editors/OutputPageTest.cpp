// The output page: its layout, what a refresh shows, and its band, crossover
// and graph handlers, with a recording host in place of the main view.
#include "OutputPageTestUtil.h"

#include "controls/BitButton.h"
#include "editors/CurveVisibilityStrip.h"
#include "editors/DelayUnitSelector.h"
#include "editors/OutputPageLayout.h"
#include "editors/OutputSwitches.h"
#include "model/state/ModelState.h"
#include "platform/GeometryQt.h"
#include "platform/Resources.h"

namespace {

using L = OutputPageLayout;
using Calls = std::vector<RecordingHost::Call>;

// ---------------------------------------------------------------------------
// Layout

TEST_F(OutputPageTest, EveryControlSitsAtItsPlace)
{
    // The expected places come from the layout table itself, so this checks that the page obeys
    // the table. The table's own soundness is tested separately.
    EXPECT_EQ(page->size(), QSize(1250, 673));
    for (const L::Entry& e : L::Table()) {
        SCOPED_TRACE(testing::Message() << "control " << e.id);
        // Stays null for a parent that none of the branches knows, so a new panel in the table
        // fails here until it is handled.
        QWidget* control = nullptr;
        if (e.parent == 0)
            control = page->Control(e.id);
        else if (e.parent == IDC_CURVE_STRIP)
            control = page->CurveStrip()->Button(e.id);
        else if (e.parent == IDC_DELAY_SELECTOR)
            control = page->DelaySelector()->Lamp(e.id - IDC_DELAY_MS);
        ASSERT_NE(control, nullptr);
        // Compared in the parent's coordinates, as the table stores them for page and panel alike.
        EXPECT_EQ(qx::FromQRect(control->geometry()), e.rect);
        EXPECT_TRUE(control->isVisible());
    }
    EXPECT_EQ(graph->Plot().PlotRect(), CRect(40, 10, 1012, 202));
    // The companion spins are never shown.
    for (int id : {IDC_BAND_GAIN_SPIN, IDC_BAND_FREQ_SPIN + 30, IDC_BAND_Q_SPIN + 7, IDC_HP_FREQ_SPIN,
                   IDC_LP_FREQ_SPIN})
        EXPECT_FALSE(page->Spin(id)->isVisible()) << id;
    EXPECT_TRUE(page->DelaySelector()->IsMsLit());
}

// ---------------------------------------------------------------------------
// Refresh

TEST_F(OutputPageTest, FaderThumbsFollowTheModeAndTheCrossover)
{
    // In graphic mode, bands outside the crossover get a grey thumb. With a high-pass of 100 Hz
    // and a low-pass of 10000 Hz these are bands 0 to 6 and 28 to 30. Band 7 lies exactly at 100
    // Hz and stays lit, so the limits count as inside.
    SetMode(1);
    Out(0).GetHPF()->SetFreq(100, 0);
    Out(0).GetLPF()->SetFreq(10000, 0);
    page->RefreshAll();
    for (int i = 0; i < 31; ++i) {
        SCOPED_TRACE(i);
        const bool grey = i <= 6 || i >= 28;
        EXPECT_EQ(page->Bands().Fader(i)->GetThumbBitmapId(), grey ? IDB_EQ_THUMB_GREY : IDB_EQ_THUMB);
        EXPECT_EQ(page->Bands().Fader(i)->GetActiveThumbBitmapId(), grey ? IDB_EQ_THUMB_GREY : IDB_EQ_THUMB_ACTIVE);
    }
    // Lowering the high-pass to 20 Hz brings the lowest band back inside.
    Out(0).GetHPF()->SetFreq(20, 0);
    page->RefreshAll();
    EXPECT_EQ(page->Bands().Fader(0)->GetThumbBitmapId(), IDB_EQ_THUMB);
    // Parametric mode ignores the crossover for the thumbs, so even bands 28 to 30, still above
    // the low-pass, are lit again.
    SetMode(0);
    for (int i = 0; i < 31; ++i)
        EXPECT_EQ(page->Bands().Fader(i)->GetThumbBitmapId(), IDB_EQ_THUMB) << i;
}

// Gain codes are tenths of a decibel around 200, so 260 is 6.0 dB. A bypassed band reports code
// 200, which the edit and the fader show, while GetGain still returns the kept 6.0 that lifting
// the bypass brings back.
TEST_F(OutputPageTest, ABypassedBandShowsZeroAndKeepsItsGain)
{
    Band(0, 4).SetGain(260);
    Band(0, 4).SetBypass(1);
    page->RefreshAll();
    EXPECT_EQ(Text(IDC_BAND_GAIN + 4), "0.0");
    EXPECT_EQ(page->Bands().Fader(4)->GetPos(), 200);
    EXPECT_EQ(Button(IDC_BAND_BYPASS + 4)->GetState(), 1);
    EXPECT_EQ(Band(0, 4).GetGainCode(), 200);
    EXPECT_DOUBLE_EQ(Band(0, 4).GetGain(), 6.0);
}

// Graphic mode fixes frequency and Q, so those edits are disabled. Gain, fader and bypass work in
// both modes.
TEST_F(OutputPageTest, EqModeEnablesTheFrequencyAndQEdits)
{
    // Ends on 0, so the test also covers enabling the edits again after they were disabled.
    for (int mode : {1, 0}) {
        SCOPED_TRACE(mode);
        SetMode(mode);
        EXPECT_EQ(Button(IDC_EQ_MODE)->GetState(), mode);
        for (int i = 0; i < 31; ++i) {
            EXPECT_EQ(Edit(IDC_BAND_FREQ + i)->isEnabled(), mode == 0);
            EXPECT_EQ(Edit(IDC_BAND_Q + i)->isEnabled(), mode == 0);
            EXPECT_TRUE(Edit(IDC_BAND_GAIN + i)->isEnabled());
            EXPECT_TRUE(page->Bands().Fader(i)->isEnabled());
            EXPECT_TRUE(Button(IDC_BAND_BYPASS + i)->isEnabled());
        }
    }
}

TEST_F(OutputPageTest, ALanguageSwitchKeepsTheListsSelections)
{
    // The four lists get different rows, so a selection restored into the wrong list would show.
    Out(0).GetHPF()->SetFilterClass(1, 0);
    Out(0).GetHPF()->SetSlope(3, 0);
    Out(0).GetLPF()->SetFilterClass(2, 0);
    Out(0).GetLPF()->SetSlope(7, 0);
    page->RefreshAll();
    g_bChinese = 1;
    // The texts are replaced in the new language, so each list must find its row again. The texts
    // checked below prove that the rows were renamed, not merely kept.
    page->ApplyLanguage();
    EXPECT_EQ(page->List(IDC_HP_CLASS)->GetCurSel(), 1);
    EXPECT_EQ(page->List(IDC_HP_SLOPE)->GetCurSel(), 3);
    EXPECT_EQ(page->List(IDC_LP_CLASS)->GetCurSel(), 2);
    EXPECT_EQ(page->List(IDC_LP_SLOPE)->GetCurSel(), 7);
    EXPECT_EQ(page->List(IDC_HP_CLASS)->text(), "贝塞尔");
    EXPECT_EQ(page->List(IDC_LP_SLOPE)->text(), "关闭");
    // State 1 normal, hover, pressed, then state 0's.
    const auto looks = [this](int id) {
        // The arrays are indexed by state first as 0 and 1. This puts state 1 in front to match
        // the expected lists.
        const auto& ids = Button(id)->GetBitmaps();
        return std::vector<UINT>{ids.normal[1], ids.hover[1], ids.pressed[1],
                                 ids.normal[0], ids.hover[0], ids.pressed[0]};
    };
    EXPECT_EQ(looks(IDC_ALL_BYPASS), (std::vector<UINT>{7002, 7001, 7001, 7000, 7005, 7005}));
    EXPECT_EQ(looks(IDC_EQ_MODE), (std::vector<UINT>{746, 745, 745, 744, 747, 747}));
    // Reset is a plain push button: both states carry the same looks.
    EXPECT_EQ(looks(IDC_RESET_EQ), (std::vector<UINT>{7004, 7003, 7003, 7004, 7003, 7003}));
    g_bChinese = 0;
    page->ApplyLanguage();
    EXPECT_EQ(page->List(IDC_HP_CLASS)->text(), "Bessel");
    EXPECT_EQ(looks(IDC_EQ_MODE), (std::vector<UINT>{743, 741, 741, 740, 742, 743}));
    EXPECT_EQ(looks(IDC_ALL_BYPASS), (std::vector<UINT>{8822, 8823, 8823, 8820, 8821, 8821}));
}

// A switch of the record's settings, over two fields of the main item: the
// phase, which stays with its output, and the EQ mode, which the group copies.
TEST_F(OutputPageTest, ASwitchWritesItsFieldThroughItsRowWithTheGroupAndTheMark)
{
    // Ids outside the real table, so these switches cannot be mistaken for the page's own.
    constexpr int kPhaseSwitch = 9901, kModeSwitch = 9902, kFirstLook = 9910;
    // Each row ties a record field to a control id, a place and a run of looks. The second run
    // begins where the first ends.
    const OutputSwitches::Row rows[] = {
        {OutputRecord::kPhase, kPhaseSwitch, L::At(1040, 205, 80, 25), kFirstLook},
        {OutputRecord::kEqMode, kModeSwitch, L::At(1040, 270, 80, 25), kFirstLook + kSwitchLookCount}};
    // The switches get a context of their own with the same data, so they can be tested apart from
    // the page's.
    OutputPageContext context;
    context.SetData(data.get());
    OutputSwitches switches(*page, context, rows);
    // Outputs 0 and 2 form link group 3, and output 1 stays outside as the control for the
    // copying.
    Link(3, {0, 2});
    Out(0).SetEqMode(1);
    Out(2).SetEqMode(1);
    ClearFlags();
    switches.ShowOutput(Out(0));
    EXPECT_EQ(switches.Button(kPhaseSwitch)->GetState(), 0);
    EXPECT_EQ(switches.Button(kModeSwitch)->GetState(), 1);
    EXPECT_EQ(switches.Button(12345), nullptr);

    // A click flips the field in the model and the button follows. The return value says whether
    // the id belonged to this set.
    EXPECT_TRUE(switches.OnClick(kPhaseSwitch));
    EXPECT_EQ(Out(0).GetPhase(), 1);
    EXPECT_EQ(switches.Button(kPhaseSwitch)->GetState(), 1);
    EXPECT_EQ(Out(0).GetMainChanged(), 1);
    EXPECT_EQ(g_bOutputModified[0], 1);
    // Whether a field is copied to the group depends on the field, not on the switch: the phase
    // stays with its output, while the mode below reaches output 2.
    EXPECT_EQ(Out(2).GetPhase(), 0) << "the phase is not the group's";
    EXPECT_EQ(Out(2).GetMainChanged(), 0);

    EXPECT_TRUE(switches.OnClick(kModeSwitch));
    EXPECT_EQ(Out(0).GetEqMode(), 0);
    EXPECT_EQ(Out(2).GetEqMode(), 0) << "the EQ mode is the group's";
    EXPECT_EQ(Out(2).GetMainChanged(), 1);
    EXPECT_EQ(Out(1).GetMainChanged(), 0);
    EXPECT_EQ(switches.Button(kModeSwitch)->GetState(), 0);
    // A foreign id is refused, so the caller can go on to offer the click to other handlers.
    EXPECT_FALSE(switches.OnClick(12345));
    EXPECT_TRUE(host.Take().empty()) << "the change scheduler sends the marked items";

    // State 1 normal, hover, pressed, then state 0's, in the language shown.
    const auto looks = [&](int id) {
        const auto& ids = switches.Button(id)->GetBitmaps();
        return std::vector<UINT>{ids.normal[1], ids.hover[1], ids.pressed[1],
                                 ids.normal[0], ids.hover[0], ids.pressed[0]};
    };
    // A switch has eight looks: four English, then four Chinese, and in each four the normal and
    // hover looks of state 0 come before those of state 1. Hover serves as pressed too.
    EXPECT_EQ(looks(kPhaseSwitch), (std::vector<UINT>{9912, 9913, 9913, 9910, 9911, 9911}));
    g_bChinese = 1;
    switches.ApplyLanguage();
    // The mode's run starts at 9910 + 8 = 9918 and its Chinese half four later, so state 0 is 9922
    // and state 1 is 9924.
    EXPECT_EQ(looks(kModeSwitch), (std::vector<UINT>{9924, 9925, 9925, 9922, 9923, 9923}));
    // The language is a global, so it is set back to English by hand.
    g_bChinese = 0;
}

TEST_F(OutputPageTest, SelectOutputGoesThroughTheHost)
{
    // Output 0 is already current, so the host hears nothing.
    page->SelectOutput(0);
    EXPECT_TRUE(host.Take().empty());
    // Sets a marked band and a highlighted edit, so the test can see the change of output clear
    // both.
    page->Bands().MarkBand(5);
    page->Bands().HighlightBandEdit(5, 2, TRUE);
    page->SelectOutput(3);
    // The old strip is turned off before the new one is turned on, so two strips are never lit
    // together.
    EXPECT_EQ(host.Take(), (Calls{{"SetStripSelected", 0, false}, {"SetStripSelected", 3, true}}));
    EXPECT_EQ(g_nCurOutput, 3);
    EXPECT_EQ(page->Bands().HighlightedLabel(), nullptr);
    EXPECT_EQ(page->Bands().HighlightedEdit(), nullptr);
    // The graph's code for an output is 768 plus its index, here 768 + 3.
    EXPECT_EQ(graph->CurveCode(), 771);
    for (int bad : {-1, 8}) {
        page->SelectOutput(bad);
        EXPECT_EQ(g_nCurOutput, 3);
    }
    EXPECT_TRUE(host.Take().empty());
}

// 350 means 15.0 dB, but the edit stops at 12.0 and the fader at 320. A filter frequency of 15
// shows as 20Hz. Only the display is limited: the model keeps both values, and no range box may
// interrupt a refresh.
TEST_F(OutputPageTest, RefreshShowsOutOfRangeValuesClampedWithoutABox)
{
    Band(0, 4).SetGain(350);
    Out(0).GetHPF()->SetFreq(15, 0);
    page->RefreshAll();
    EXPECT_TRUE(TakeBoxes().empty());
    EXPECT_EQ(Text(IDC_BAND_GAIN + 4), "12.0");
    EXPECT_EQ(page->Bands().Fader(4)->GetPos(), 320);
    EXPECT_EQ(Text(IDC_HP_FREQ), "20Hz");
    EXPECT_DOUBLE_EQ(Band(0, 4).GetGain(), 15.0);
    EXPECT_EQ(Out(0).GetHPF()->GetFreq(), 15);
}

// A band with no gain counts as bypassed without being switched, so band 25 shows the bypass lamp
// and band 3, at 5.0 dB, shows the other.
TEST_F(OutputPageTest, BypassLampsShowTheirArt)
{
    Band(0, 3).SetGain(250);
    page->RefreshAll();
    // The bitmap is converted because two images compare equal only when their pixel formats match
    // as well.
    const auto same = [](QWidget* w, int art) {
        return qxtest::Grab(w) == qx::LoadBitmapImage(art).convertToFormat(QImage::Format_RGB32);
    };
    EXPECT_TRUE(same(page->Control(IDC_BAND_BYPASS + 25), IDB_BAND_BYPASSED));
    EXPECT_TRUE(same(page->Control(IDC_BAND_BYPASS + 3), IDB_BAND_ON));
}

// ---------------------------------------------------------------------------
// Curve-visibility strip

TEST_F(OutputPageTest, CurveButtonsToggleTheGreyCurves)
{
    CurveVisibilityStrip* strip = page->CurveStrip();
    // Buttons count from 1 and the flags from 0, so button 3 sets the flag of output 2.
    ClickOn(strip->Button(3));
    EXPECT_EQ(g_bCurveShown[2], 1);
    EXPECT_TRUE(strip->Button(3)->GetCheck());
    EXPECT_EQ(strip->Button(3)->ChosenBitmap(), UINT(CurveButtonPressed(3)));
    EXPECT_EQ(graph->LastScene().greyOutputs, std::vector<int>{2});
    ClickOn(strip->Button(3));
    EXPECT_EQ(g_bCurveShown[2], 0);
    EXPECT_FALSE(strip->Button(3)->GetCheck());
    EXPECT_TRUE(graph->LastScene().greyOutputs.empty());

    // The current output's button: flag and look, but no reload of the page.
    page->Bands().MarkBand(6);
    ClickOn(strip->Button(1));
    // Output 0 is current, so its flag is set while its curve is already drawn as the main one.
    EXPECT_EQ(g_bCurveShown[0], 1);
    EXPECT_TRUE(strip->Button(1)->GetCheck());
    // A reload of the page would have cleared the mark of band 6, so finding it still there proves
    // none took place.
    EXPECT_EQ(page->Bands().HighlightedLabel(), page->Bands().Label(6));
    page->SelectOutput(4);
    // Once output 4 is current, output 0 becomes one of the others and its flag takes effect as a
    // grey curve.
    EXPECT_EQ(graph->LastScene().greyOutputs, std::vector<int>{0});

    // Buttons 1 and 2 toggle like the others; Enter and Escape toggle nothing.
    ClickOn(strip->Button(2));
    EXPECT_EQ(g_bCurveShown[1], 1);
    // Enter and Escape are tried with the focus on the button itself, where they could trigger it
    // or close its panel.
    strip->Button(2)->setFocus(Qt::TabFocusReason);
    qxtest::Key(strip->Button(2), Qt::Key_Return);
    qxtest::Key(strip->Button(2), Qt::Key_Escape);
    Posted();
    EXPECT_EQ(g_bCurveShown[1], 1);
    EXPECT_TRUE(strip->isVisible());
    // An output number out of range reads as not shown.
    EXPECT_EQ(IsCurveShown(9), 0);
}

// ---------------------------------------------------------------------------
// Band editing

TEST_F(OutputPageTest, AGainEditIsCopiedToTheLinkGroup)
{
    // Outputs 1 and 3 form group 2. The current output is chosen after the link, and the flags are
    // cleared last so that the setup leaves no marks.
    Link(2, {1, 3});
    Current(1);
    ClearFlags();
    Commit(IDC_BAND_GAIN + 5, "3.0");
    for (int j = 0; j < 8; ++j) {
        SCOPED_TRACE(j);
        const bool grouped = j == 1 || j == 3;
        // 3.0 dB is 200 + 30 = 230. Outputs outside the group keep 200 and stay unmarked, so
        // nothing is sent for them.
        EXPECT_EQ(Band(j, 5).GetGainCode(), grouped ? 230 : 200);
        EXPECT_EQ(Band(j, 5).GetChanged(), grouped ? 1 : 0);
    }
    EXPECT_EQ(g_bOutputModified[1], 1);

    // Group 0 means not linked: the next edit reaches output 1 alone.
    Link(0, {1, 3});
    Commit(IDC_BAND_GAIN + 6, "-3.0");
    EXPECT_EQ(Band(1, 6).GetGainCode(), 170);
    EXPECT_EQ(Band(3, 6).GetGainCode(), 200);
}

TEST_F(OutputPageTest, GainAndBypass)
{
    Band(0, 8).SetGain(250);
    page->RefreshAll();
    // Committing 0.0 overwrites the stored gain, and a flat band counts as bypassed.
    Commit(IDC_BAND_GAIN + 8, "0.0");
    EXPECT_EQ(Band(0, 8).IsBypassed(), 1);
    EXPECT_EQ(Button(IDC_BAND_BYPASS + 8)->GetState(), 1);
    ClearFlags();
    // The band is flat, so lifting its bypass has no gain to bring back. The click changes
    // nothing, and the lamp must not drift from the model.
    ClickButton(IDC_BAND_BYPASS + 8);
    EXPECT_EQ(Band(0, 8).IsBypassed(), 1);
    EXPECT_EQ(Band(0, 8).GetChanged(), 0);
    EXPECT_EQ(Button(IDC_BAND_BYPASS + 8)->GetState(), 1);

    // Here the bypass hides a kept gain of 6.0 dB. Typing a new gain lifts the bypass and replaces
    // the kept value with 230.
    Band(0, 9).SetGain(260);
    Band(0, 9).SetBypass(1);
    page->RefreshAll();
    Commit(IDC_BAND_GAIN + 9, "3.0");
    EXPECT_EQ(Button(IDC_BAND_BYPASS + 9)->GetState(), 0);
    EXPECT_EQ(Text(IDC_BAND_GAIN + 9), "3.0");
    EXPECT_EQ(Band(0, 9).GetGainCode(), 230);
}

// Focus alone selects the band: the label turns red, the edit is highlighted and the graph shows
// the handle. The output's modified flag is set too, but the band's own mark is not, so its data
// is not sent.
TEST_F(OutputPageTest, ABareClickWritesNothingYetMarksTheBand)
{
    ClearFlags();
    ClickInto(IDC_BAND_GAIN + 11);
    EXPECT_EQ(Band(0, 11).GetChanged(), 0);
    EXPECT_EQ(graph->SelectedPoint(), 11);
    EXPECT_EQ(graph->SelectedBand(), &Band(0, 11));
    EXPECT_EQ(page->Bands().HighlightedLabel(), page->Bands().Label(11));
    EXPECT_EQ(page->Bands().Label(11)->GetTextColor(), RGB(255, 0, 0));
    EXPECT_EQ(page->Bands().HighlightedEdit(), Edit(IDC_BAND_GAIN + 11));
    EXPECT_TRUE(Edit(IDC_BAND_GAIN + 11)->IsHighlighted());
    EXPECT_EQ(g_bOutputModified[0], 1);
    // Leaving the edit runs the commit path, which has to notice that the text is unchanged.
    LeaveEdit();
    EXPECT_EQ(Band(0, 11).GetChanged(), 0);
    // The next band takes the highlight; the label before goes back to white.
    ClickInto(IDC_BAND_GAIN + 12);
    EXPECT_EQ(page->Bands().Label(11)->GetTextColor(), RGB(255, 255, 255));
    EXPECT_EQ(page->Bands().HighlightedEdit(), Edit(IDC_BAND_GAIN + 12));
}

// The edit shows 12.0 for a stored 15.0 dB. Clicking in and out, or giving the fader focus, must
// not store the limited value on either grouped output.
TEST_F(OutputPageTest, ClampedValuesAreNotWrittenBack)
{
    Link(2, {1, 3});
    for (int j : {1, 3})
        Band(j, 4).SetGain(350);
    Current(1);
    ClearFlags();
    ClickInto(IDC_BAND_GAIN + 4);
    LeaveEdit();
    page->Bands().Fader(4)->setFocus(Qt::TabFocusReason);
    Posted();
    LeaveEdit();
    for (int j : {1, 3}) {
        EXPECT_DOUBLE_EQ(Band(j, 4).GetGain(), 15.0) << j;
        EXPECT_EQ(Band(j, 4).GetChanged(), 0) << j;
    }
    // A real entry does replace the value beyond the range: 11.0 dB is code 310, on both outputs.
    Commit(IDC_BAND_GAIN + 4, "11.0");
    for (int j : {1, 3})
        EXPECT_EQ(Band(j, 4).GetGainCode(), 310) << j;
}

TEST_F(OutputPageTest, FaderMovesTheGain)
{
    Link(2, {1, 3});
    Current(1);
    // Moves the fader without user input. The message after it carries no position, so the page
    // reads it from the fader: 260 becomes 6.0 dB.
    page->Bands().Fader(5)->SetPos(260);
    page->OnMessage(WM_SLIDER_MOVING, IDC_BAND_FADER + 5, 0);
    for (int j : {1, 3})
        EXPECT_DOUBLE_EQ(Band(j, 5).GetGain(), 6.0) << j;
    EXPECT_EQ(Text(IDC_BAND_GAIN + 5), "6.0");
    // The end of the drag hands the focus to the band's gain edit, so the value can be typed on
    // from there.
    page->OnMessage(WM_SLIDER_MOVED, IDC_BAND_FADER + 5, 0);
    EXPECT_TRUE(Edit(IDC_BAND_GAIN + 5)->hasFocus());
}

TEST_F(OutputPageTest, AllBypassAsksAndSendsTheGroup)
{
    Link(2, {1, 3});
    for (int j : {1, 3})
        Band(j, 2).SetGain(250);
    Current(1);
    // The answer is queued before the click, because the question box is opened and answered
    // inside the click's handler.
    AnswerNextBox(IDYES);
    ClickButton(IDC_ALL_BYPASS);
    ExpectAsked("Whether ByPass All EQ?");
    // Each output has 33 bands here, two more than the page has lamps for, and all of them are
    // bypassed.
    for (int j : {1, 3})
        for (int i = 0; i < 33; ++i)
            EXPECT_EQ(Band(j, i).IsBypassed(), 1) << j << " " << i;
    for (int i = 0; i < 31; ++i)
        EXPECT_EQ(Button(IDC_BAND_BYPASS + i)->GetState(), 1) << i;
    EXPECT_EQ(Button(IDC_ALL_BYPASS)->GetState(), 1);
    // Many bands change at once, so each output of the group is sent as a whole, in ascending
    // order.
    EXPECT_EQ(host.Take(), (Calls{{"SendOutputChannel", 1}, {"SendOutputChannel", 3}}));
}

TEST_F(OutputPageTest, AllBypassAnsweredNoChangesNothing)
{
    Link(2, {1, 3});
    Band(1, 2).SetGain(250);
    Current(1);
    AnswerNextBox(IDNO);
    ClickButton(IDC_ALL_BYPASS);
    // Exactly one question, so the test does not pass merely because nothing was asked.
    EXPECT_EQ(TakeBoxes().size(), 1u);
    EXPECT_EQ(Band(1, 2).IsBypassed(), 0);
    EXPECT_EQ(Button(IDC_ALL_BYPASS)->GetState(), 0);
    EXPECT_EQ(Button(IDC_BAND_BYPASS + 2)->GetState(), 0);
    EXPECT_TRUE(host.Take().empty());
}

TEST_F(OutputPageTest, AllBypassOfAnUngroupedOutputSendsItAlone)
{
    Band(2, 2).SetGain(250);
    // Output 2 belongs to no group, so the send list holds it alone.
    Current(2);
    AnswerNextBox(IDYES);
    ClickButton(IDC_ALL_BYPASS);
    TakeBoxes();
    EXPECT_EQ(host.Take(), (Calls{{"SendOutputChannel", 2}}));
}

TEST_F(OutputPageTest, NothingToRestoreAsksNothing)
{
    // Every band flat by itself: the button shows all bypassed, and restoring asks nothing.
    EXPECT_EQ(Button(IDC_ALL_BYPASS)->GetState(), 1);
    // The state is already 1, so this click means restore. With no kept gain in any band there is
    // nothing to ask about or send.
    ClickButton(IDC_ALL_BYPASS);
    EXPECT_TRUE(TakeBoxes().empty());
    EXPECT_EQ(Button(IDC_ALL_BYPASS)->GetState(), 1);
    EXPECT_TRUE(host.Take().empty());
}

TEST_F(OutputPageTest, EqModeAndResetAsk)
{
    Current(1);
    SetMode(1);
    // A refusal must leave the mode as it was and send nothing, and No is also the box's default
    // button.
    AnswerNextBox(IDNO);
    ClickButton(IDC_EQ_MODE);
    ExpectAsked("Whether the GEQ Mode convert to PEQ Mode?", -3, MB_DEFBUTTON2);
    EXPECT_EQ(Out(1).GetEqMode(), 1);
    EXPECT_TRUE(host.Take().empty());

    AnswerNextBox(IDYES);
    ClickButton(IDC_EQ_MODE);
    TakeBoxes();
    EXPECT_EQ(Out(1).GetEqMode(), 0);
    EXPECT_TRUE(Edit(IDC_BAND_FREQ + 3)->isEnabled());
    EXPECT_TRUE(Edit(IDC_BAND_Q + 3)->isEnabled());
    // Mode and reset go out through the call for the selected output, not through one call per
    // output as all-bypass does.
    EXPECT_EQ(host.Take(), (Calls{{"SendSelectedOutput"}}));

    AnswerNextBox(IDYES);
    ClickButton(IDC_RESET_EQ);
    ExpectAsked("Whether the reset All EQ?", -3, MB_DEFBUTTON2);
    EXPECT_EQ(host.Take(), (Calls{{"SendSelectedOutput"}}));

    g_bChinese = 1;
    AnswerNextBox(IDNO);
    // The mode is now parametric, so the question names the opposite conversion, this time in
    // Chinese.
    ClickButton(IDC_EQ_MODE);
    ExpectAsked("是否把参量均衡模式转换为图示均衡模式?", -2, MB_DEFBUTTON2);
}

// ---------------------------------------------------------------------------
// Crossover editing

TEST_F(OutputPageTest, CrossoverFrequenciesStayApart)
{
    Out(0).GetLPF()->SetFreq(3000, 0);
    page->RefreshAll();
    // The high-pass may not pass the low-pass: 5000 is held at 3000, and the edit is rewritten to
    // show it.
    Commit(IDC_HP_FREQ, "5000");
    EXPECT_EQ(Out(0).GetHPF()->GetFreq(), 3000);
    EXPECT_EQ(Text(IDC_HP_FREQ), "3000Hz");
    Out(0).GetHPF()->SetFreq(800, 0);
    Out(0).GetLPF()->SetFreq(20000, 0);
    page->RefreshAll();
    // The other direction: a low-pass of 500 is raised to the high-pass of 800.
    Commit(IDC_LP_FREQ, "500");
    EXPECT_EQ(Out(0).GetLPF()->GetFreq(), 800);
}

// Clicking into an edit and leaving it without typing marks the high-pass filter as changed but
// not the low-pass. The two edits are not interchangeable here.
TEST_F(OutputPageTest, AClickMarksTheHighPassOnly)
{
    ClearFlags();
    ClickInto(IDC_HP_FREQ);
    LeaveEdit();
    EXPECT_EQ(Out(0).GetHPF()->GetChanged(), 1);
    ClickInto(IDC_LP_FREQ);
    LeaveEdit();
    EXPECT_EQ(Out(0).GetLPF()->GetChanged(), 0);
}

TEST_F(OutputPageTest, SlopeAndClassChanges)
{
    Link(3, {0, 1});
    ClearFlags();
    // The selection is set first because the handler takes the row from the list. The list reports
    // under a separate notify id.
    page->List(IDC_LP_SLOPE)->SetCurSel(5);
    page->OnMessage(WM_DROP_SELCHANGE, IDC_LP_SLOPE_NOTIFY, 5);
    for (int j : {0, 1}) {
        EXPECT_EQ(Out(j).GetLPF()->GetSlope(), 5) << j;
        // Only the changed field is copied: the high-pass slope and the low-pass class of both
        // outputs stay as they were.
        EXPECT_EQ(Out(j).GetHPF()->GetSlope(), 2) << j;
        EXPECT_EQ(Out(j).GetLPF()->GetFilterClass(), 0) << j;
    }
    // On the graph the filters follow the 31 bands: point 31 is the high-pass and 32 the low-pass.
    EXPECT_EQ(graph->SelectedPoint(), 32);

    ClearFlags();
    // Choosing the class already set leaves the filter unmarked, yet still selects its point and
    // flags the output as modified.
    page->OnMessage(WM_DROP_SELCHANGE, IDC_HP_CLASS_NOTIFY, 0);
    EXPECT_EQ(Out(0).GetHPF()->GetChanged(), 0);
    EXPECT_EQ(graph->SelectedPoint(), 31);
    EXPECT_EQ(g_bOutputModified[0], 1);
}

TEST_F(OutputPageTest, ACodeTheListLacksChangesNothing)
{
    // A device may report a class or slope code the lists do not hold: the
    // list then selects no row, and a notice from it changes nothing.
    Out(0).GetHPF()->SetFilterClass(5, 0);
    Out(0).GetLPF()->SetSlope(9, 0);
    page->RefreshAll();
    // Cleared after the refresh, so the sum at the end counts only marks set by the two notices.
    ClearFlags();
    EXPECT_EQ(page->List(IDC_HP_CLASS)->GetCurSel(), -1);
    page->OnMessage(WM_DROP_SELCHANGE, IDC_HP_CLASS_NOTIFY, 0);
    page->OnMessage(WM_DROP_SELCHANGE, IDC_LP_SLOPE_NOTIFY, 0);
    // The unknown codes must survive, since a row of -1 or a default row would silently replace
    // the device's setting.
    EXPECT_EQ(Out(0).GetHPF()->GetFilterClass(), 5);
    EXPECT_EQ(Out(0).GetLPF()->GetSlope(), 9);
    EXPECT_EQ(Out(0).GetHPF()->GetChanged() + Out(0).GetLPF()->GetChanged(), 0);
}

// Here the limit is typed, with no refresh called by the test: the commit itself must recolour the
// thumbs. Bands 0 to 6 lie below 100 Hz, and the low-pass greys none.
TEST_F(OutputPageTest, ThumbsFollowTheHighPass)
{
    SetMode(1);
    Commit(IDC_HP_FREQ, "100");
    for (int i = 0; i < 31; ++i)
        EXPECT_EQ(page->Bands().Fader(i)->GetThumbBitmapId(), i <= 6 ? IDB_EQ_THUMB_GREY : IDB_EQ_THUMB) << i;
}

} // namespace

// ---------------------------------------------------------------------------
// Pointer editing on the page

namespace {

// Starts in parametric mode on output 1, linked with output 3, so that each drag can be followed
// from the graph to the page and to the second output.
class PagePointerTest : public OutputPageTest {
protected:
    void SetUp() override
    {
        OutputPageTest::SetUp();
        Link(2, {1, 3});
        SetMode(0);
        Current(1);
        // Cleared last, because linking, the mode and the selection may set flags of their own.
        ClearFlags();
    }
    void Move(QPoint p, Qt::MouseButtons buttons = Qt::NoButton) { qxtest::Move(graph, p, buttons); }
    void Drag(QPoint from, QPoint to, int steps = 5)
    {
        // A move without a button comes first, so the graph knows which handle lies under the
        // pointer before the press. Intermediate moves imitate a real drag, and the last of them
        // lands exactly on the end point.
        Move(from);
        qxtest::Press(graph, from);
        for (int s = 1; s <= steps; ++s)
            Move(from + (to - from) * s / steps, Qt::LeftButton);
        qxtest::Release(graph, to);
    }
};

TEST_F(PagePointerTest, DraggingBandSevenReachesTheControlsAndTheGroupedOutput)
{
    // If this fails, the plot's geometry has changed and the pixel numbers below no longer mean
    // what they did.
    ASSERT_EQ(GraphPoint(Band(1, 7)), QPoint(266, 106));
    // The plot has 324 pixels for each factor of ten from 20 Hz at x 40, so x 295 gives 20 *
    // 10^(255 / 324), about 122 Hz. Its height of 192 pixels spans 24 dB, 8 pixels each, so 48
    // pixels up are 6.0 dB, code 260.
    Drag({266, 106}, {295, 58});
    Tick();
    EXPECT_EQ(Band(1, 7).GetFreq(), 122);
    EXPECT_EQ(Band(1, 7).GetGainCode(), 260);
    EXPECT_EQ(Band(1, 7).GetChanged(), 1);
    EXPECT_EQ(Text(IDC_BAND_FREQ + 7), "122");
    EXPECT_EQ(Text(IDC_BAND_GAIN + 7), "6.0");
    EXPECT_EQ(page->Bands().Fader(7)->GetPos(), 260);
    // The linked output receives the whole band: frequency, bandwidth and gain.
    EXPECT_EQ(Band(3, 7).GetFreq(), 122);
    EXPECT_EQ(Band(3, 7).GetBandwidthCode(), Band(1, 7).GetBandwidthCode());
    EXPECT_EQ(Band(3, 7).GetGainCode(), 260);
    EXPECT_TRUE(Edit(IDC_BAND_GAIN + 7)->hasFocus());
    EXPECT_FALSE(graph->Released());
    // Runs the notice timer by hand to show that nothing is left waiting after the page has taken
    // the change.
    graph->OnTimer(ResponseGraph::kNotifyTimer);
    EXPECT_FALSE(graph->Pointer().NoticePending());
}

// The same drag as in parametric mode, but the sideways part is dropped: the frequency stays at
// 100 while the gain still reaches 260. The cursor announces this with a vertical arrow.
TEST_F(PagePointerTest, InGraphicModeOnlyTheGainMoves)
{
    SetMode(1);
    Move({266, 106});
    EXPECT_EQ(graph->cursor().shape(), Qt::SizeVerCursor);
    Drag({266, 106}, {295, 58});
    Tick();
    EXPECT_EQ(Band(1, 7).GetFreq(), 100);
    EXPECT_EQ(Band(1, 7).GetGainCode(), 260);
    EXPECT_EQ(Band(3, 7).GetGainCode(), 260);
}

TEST_F(PagePointerTest, AClickOnEmptyAreaFocusesTheLastBandsGain)
{
    page->Bands().MarkBand(9);
    // A spot away from the handles, so the press picks no band and the page falls back to the last
    // marked one.
    Move({600, 40});
    qxtest::Press(graph, {600, 40});
    qxtest::Release(graph, {600, 40});
    // The graph keeps the release flagged until the page has dealt with it, which the checks after
    // Tick confirm.
    EXPECT_TRUE(graph->Released());
    Tick();
    EXPECT_TRUE(Edit(IDC_BAND_GAIN + 9)->hasFocus());
    EXPECT_FALSE(graph->Released());
}

TEST_F(PagePointerTest, ABypassedBandKeepsTheGroupedGain)
{
    for (int j : {1, 3}) {
        Band(j, 4).SetGain(260);
        Band(j, 4).SetBypass(1);
    }
    page->RefreshAll();
    // The message names the point in wParam and the output as 768 plus its index in lParam, so 769
    // is output 1.
    page->OnMessage(WM_CURVE_POINT, 4, 769);
    // Copying to the group must take the kept gain and the bypass, not the 0.0 on display, or
    // output 3 would lose its 6.0 dB.
    EXPECT_DOUBLE_EQ(Band(3, 4).GetGain(), 6.0);
    EXPECT_EQ(Band(3, 4).IsBypassed(), 1);
    EXPECT_EQ(Text(IDC_BAND_GAIN + 4), "0.0");
    EXPECT_EQ(Button(IDC_BAND_BYPASS + 4)->GetState(), 1);
}

// Bypasses everything, clicks a handle without dragging and then restores. The click must not
// store the flat position of the handle, or the second press would have no gain to bring back.
TEST_F(PagePointerTest, AllBypassedBandsSurviveAClickOnTheirHandle)
{
    for (int j : {1, 3})
        Band(j, 4).SetGain(260);
    page->RefreshAll();
    AnswerNextBox(IDYES);
    ClickButton(IDC_ALL_BYPASS);
    TakeBoxes();
    // Discards the sends of the first press, which are not checked here.
    host.Take();
    const QPoint handle = GraphPoint(Band(1, 4));
    Move(handle);
    qxtest::Press(graph, handle);
    qxtest::Release(graph, handle);
    Tick();
    AnswerNextBox(IDYES);
    ClickButton(IDC_ALL_BYPASS);
    // Being asked again already shows that a gain was kept, since restoring flat bands asks
    // nothing.
    ASSERT_EQ(TakeBoxes().size(), 1u);
    for (int j : {1, 3}) {
        EXPECT_EQ(Band(j, 4).IsBypassed(), 0) << j;
        EXPECT_DOUBLE_EQ(Band(j, 4).GetGain(), 6.0) << j;
    }
}

TEST_F(PagePointerTest, APointBeyondTheLowPassChangesNothing)
{
    // Makes the two linked outputs differ, so an unwanted copy to output 3 would show as 250
    // instead of 200.
    Band(1, 3).SetGain(250);
    // 32 is the last valid point, so 33 is the first to be refused, and 200 lies far outside.
    page->OnMessage(WM_CURVE_POINT, 33, 769);
    page->OnMessage(WM_CURVE_POINT, 200, 769);
    EXPECT_EQ(Band(3, 3).GetGainCode(), 200);
    EXPECT_EQ(g_bOutputModified[1], 0);
}

} // namespace
