// The output page inside the running program: its edits on their way to the
// simulated device over the real I/O thread (the suite's name ends in
// "OnThreads", so the thread-checking build runs it), and its screenshots.
#include "ViewRunUtil.h"

#include "controls/BitButton.h"
#include "controls/ComboButton.h"
#include "controls/ControlsTestUtil.h"
#include "controls/NumEdit.h"
#include "controls/NumSpin.h"
#include "editors/ResponseGraph.h"
#include "editors/CurveVisibilityStrip.h"
#include "editors/BandEditor.h"
#include "editors/OutputPage.h"
#include "model/ChangeMark.h"
#include "model/CurveTables.h"
#include "model/DeviceData.h"
#include "model/OutputChannel.h"
#include "model/ModelLock.h"
#include "model/PresetImage.h"
#include "model/SharedGlobals.h"
#include "model/SystemItems.h"
#include "model/ScreenState.h"
#include "model/OutputRecord.h"
#include "model/state/ModelState.h"
#include "res/ResourceIds.h"

#include <QTest>
#include <initializer_list>

namespace {

using namespace viewrun;
using Bytes = std::vector<BYTE>;

// Fixture for edits made while the I/O thread runs. A test prepares the simulated device with the
// ...OnDevice helpers, calls Start to read that state into the model, selects an output and edits
// it. Frames arrive on another thread, so tests wait on conditions before they count.
class OutputPageOnThreads : public ViewOnDeviceTest {
protected:
    void SetUp() override
    {
        ViewOnDeviceTest::SetUp();
        fake->AddDevice(kPath);
    }

    // Outputs joined in a group on the device, before the state read.
    void LinkOnDevice(int group, std::initializer_list<int> outputs)
    {
        fake->WithSim([&](SimDevice& sim) {
            for (int j : outputs)
                OutputRecord::Bytes(sim.current.Output(j), OutputRecord::kGroup)[0] = BYTE(group);
        });
    }
    // The bands of output j on the device at their ISO frequencies, flat,
    // 1.17 octaves wide (the device's defaults put every band at 1000 Hz).
    void IsoBandsOnDevice(int j)
    {
        // With every band at one frequency and flat, the handles would lie on top of each other in
        // the plot, and a press could not single out band 7.
        fake->WithSim([&](SimDevice& sim) {
            for (int i = 0; i < OutputChannel::kEqBandCount; ++i) {
                BYTE* band = sim.current.Output(j).data() + kBandSlot * i;
                PutU16(band, g_nIsoFreqs[i]);
                // A band's gain is stored as its code plus 400, low byte first: 0 dB is code 200,
                // hence 600.
                PutU16(band + 2, 600);
                PutU16(band + 4, 112);
            }
        });
    }
    void OnOnDevice(int j)
    {
        fake->WithSim([&](SimDevice& sim) { OutputRecord::Bytes(sim.current.Output(j), OutputRecord::kOn)[0] = 1; });
    }
    // A gain of band i of output j on the device (gain code 200 = 0 dB).
    void BandGainOnDevice(int j, int i, int code)
    {
        fake->WithSim([&](SimDevice& sim) { PutU16(sim.current.Output(j).data() + kBandSlot * i + 2, code + 400); });
    }

    void Start() { StartAndRead(); }

    OutputPage* Page() const { return view->GetOutputPage(); }
    OutputChannel& Out(int j) const { return *Page()->GetData()->GetOutput(j); }
    // The band's change flag. An edit sets it and it returns to 0 when the link takes the change,
    // so tests read 0 as "nothing more is waiting for this band".
    int Changed(int j, int i) const { return Out(j).GetBand(i)->GetChanged(); }

    // Output n made current as a strip's press makes it.
    void Select(int n)
    {
        // The message is posted, so it must be dispatched here before g_nCurOutput can change. A
        // failed ASSERT leaves just this helper; the test itself goes on.
        ASSERT_TRUE(qx::PostMessage(view, WM_SELECT_OUTPUT, WPARAM(n), 0));
        qx::DispatchPostedMessages();
        ASSERT_EQ(g_nCurOutput, n);
    }

    // The user types into an edit and presses Escape, which takes the focus
    // away from it: the edit commits.
    void TypeAndEscape(int id, const QString& text) { ViewOnDeviceTest::TypeAndEscape(Page()->Edit(id), text); }

    // What the device received apart from status polls and preset names.
    std::vector<SimRequest> Edits() const
    {
        std::vector<SimRequest> edits = Requests();
        // Preset name writes are not caused by the edits under test and would upset the exact
        // counts and the order the tests compare.
        std::erase_if(edits, [](const SimRequest& r) { return IsSystemWrite(r, SendFrame::kNameItem); });
        return edits;
    }

    // A sentinel edit after the ones a test expects to send nothing: once its
    // writes (one per output of the group) have arrived, whatever came before
    // them was sent before them.
    void SendSentinel(int output, int writes = 1)
    {
        // The caller clears the frames first, since the wait counts all writes of band 30 received
        // since then. In a group, `writes` must be the group's size: with 1 for a pair, the second
        // write could still arrive after the helper returns.
        Select(output);
        TypeAndEscape(IDC_BAND_GAIN + 30, "-1.0");
        ASSERT_TRUE(WaitUntil([&] { return CountOf([](const SimRequest& r) { return r.wire9 == 30; }) >= writes; }));
    }
};

TEST_F(OutputPageOnThreads, TheRoadOfOneEdit)
{
    Start();
    Select(1);
    // Drops the frames of the state read, so that what is counted below comes from the edit.
    fake->ClearFrames();
    // The text is in dB and the code in tenths above 200: 3.0 gives 200 + 30 = 230.
    TypeAndEscape(IDC_BAND_GAIN + 5, "3.0");
    EXPECT_EQ(Out(1).GetBand(5)->GetGainCode(), 230);
    // Waiting for the write alone is not enough: while the flag is set another write of the band
    // may follow, and the count of exactly one would prove nothing.
    ASSERT_TRUE(WaitUntil([&] { return CountOf([](const SimRequest& r) { return IsItemWrite(r, 1, 5); }) >= 1 &&
                                       Changed(1, 5) == 0; }));
    const auto edits = Edits();
    ASSERT_EQ(edits.size(), 1u);
    // The header depends on the edit: byte 9 is the band, 5, and bytes 12 and 13, low byte first,
    // give 8, the payload size checked below.
    const Bytes header = {0x71, 0x71, 0x71, 0xEE, 0xA1, 0x01, 0x00, 0x04, 0x01, 0x05, 0x00, 0x00, 0x08, 0x00};
    EXPECT_EQ(edits[0].header, header);
    ASSERT_EQ(edits[0].payload.size(), 8u);
    // The gain as sent: 230 + 400 = 630 = 0x0276, low byte first, so 0x76 and then 0x02.
    EXPECT_EQ(edits[0].payload[2], 0x76);
    EXPECT_EQ(edits[0].payload[3], 0x02);
    // Compares the device's own record after the write, so the test also covers the frame being
    // applied and not just received.
    const Bytes stored = fake->WithSim([](SimDevice& sim) {
        const BYTE* band = sim.current.Output(1).data() + 5 * kBandSlot;
        return Bytes(band, band + kBandSlot);
    });
    EXPECT_EQ(stored, edits[0].payload) << "the device holds band 5 at +3.0 dB";
    EXPECT_TRUE(TakeBoxes().empty());
}

TEST_F(OutputPageOnThreads, AGroupedEditGoesToBothOutputs)
{
    LinkOnDevice(2, {1, 3});
    Start();
    Select(1);
    fake->ClearFrames();
    TypeAndEscape(IDC_BAND_GAIN + 5, "3.0");
    // Output 3 is expected last, so its write ends the wait. The loop below then checks the order,
    // output 1 before output 3, with the same gain in both.
    ASSERT_TRUE(WaitUntil([&] { return CountOf([](const SimRequest& r) { return IsItemWrite(r, 3, 5); }) >= 1; }));
    const auto edits = Edits();
    ASSERT_EQ(edits.size(), 2u);
    for (std::size_t k = 0; k < 2; ++k) {
        SCOPED_TRACE(k);
        EXPECT_TRUE(IsItemWrite(edits[k], k == 0 ? 1 : 3, 5));
        EXPECT_EQ(edits[k].header.at(SendFrame::kGroupFlag), 0x01);
        EXPECT_EQ(edits[k].payload.at(2), 0x76);
        EXPECT_EQ(edits[k].payload.at(3), 0x02);
    }
}

TEST_F(OutputPageOnThreads, ADragReachesBothGroupedOutputs)
{
    LinkOnDevice(2, {1, 3});
    IsoBandsOnDevice(1);
    IsoBandsOnDevice(3);
    Start();
    Select(1);
    fake->ClearFrames();
    ResponseGraph* graph = Page()->Graph();
    // The handle's place is taken from the plot while band 7 still stands at 100 Hz and 0 dB; the
    // press must hit it there.
    const CPoint c = graph->Plot().HandlesOf(*Out(1).GetBand(7)).handle.CenterPoint();
    // Widget y grows downwards, so -40 drags the handle up. The five moves below go 6 pixels right
    // and 8 up each.
    const QPoint from(c.x, c.y), to = from + QPoint(30, -40);
    qxtest::Move(graph, from);
    qxtest::Press(graph, from);
    for (int s = 1; s <= 5; ++s)
        qxtest::Move(graph, from + (to - from) * s / 5, Qt::LeftButton);
    qxtest::Release(graph, to);
    // The graph tells the page on its timer; the page copies the band to
    // output 3; the link sends both, stepping the frequency.
    const auto lastWrite = [this](int channel) {
        // A drag can send the band several times, so the search runs from the newest request back.
        // Without any write the result is empty and matches no band record.
        const auto requests = Requests();
        const auto it = std::find_if(requests.rbegin(), requests.rend(),
                                     [channel](const SimRequest& r) { return IsItemWrite(r, channel, 7); });
        return it == requests.rend() ? Bytes() : it->payload;
    };
    // The bytes are copied under the model lock, so the record cannot mix two states of the band
    // while the link is working on the model.
    const auto record = [this](int j) {
        ModelLock lock;
        const auto bytes = Out(j).GetEQ().GetBandData(7).ToBytes();
        return Bytes(bytes.begin(), bytes.end());
    };
    // No part of this condition suffices alone. Before the graph's timer fires, both frequencies
    // are equal at 100 Hz and both flags are 0; the comparison of the last writes with the records
    // is what fails until the drag has been sent.
    ASSERT_TRUE(WaitUntil([&] {
        return Out(3).GetBand(7)->GetFreq() == Out(1).GetBand(7)->GetFreq() && Changed(1, 7) == 0 &&
               Changed(3, 7) == 0 && lastWrite(1) == record(1) && lastWrite(3) == record(3);
    })) << "the last band-7 writes match the outputs' bands" << Describe(Requests()) << " f1 " << Out(1).GetBand(7)->GetFreq() << " f3 " << Out(3).GetBand(7)->GetFreq() << " c " << Changed(1, 7) << Changed(3, 7);
    // 100 Hz and code 200 are the starting values; without these checks a drag that moved the band
    // in one direction only would pass.
    EXPECT_NE(Out(1).GetBand(7)->GetFreq(), 100);
    EXPECT_NE(Out(1).GetBand(7)->GetGainCode(), 200);
    EXPECT_EQ(Out(3).GetBand(7)->GetGainCode(), Out(1).GetBand(7)->GetGainCode());
}

TEST_F(OutputPageOnThreads, AllBypassSendsTheGroupWholeMutedAround)
{
    LinkOnDevice(2, {1, 3});
    // Both outputs start on, with band 2 at code 250 (+5.0 dB), so the bypass has a curve to
    // remove and the unmute has a value of 1 to restore.
    for (int j : {1, 3}) {
        BandGainOnDevice(j, 2, 250);
        OnOnDevice(j);
    }
    Start();
    Select(1);

    // No: nothing is sent.
    fake->ClearFrames();
    // The answer is prepared before the click, because the box comes up while the click is being
    // handled.
    AnswerNextBox(IDNO);
    Click(Page()->Control(IDC_ALL_BYPASS));
    ASSERT_EQ(TakeBoxes().size(), 1u);
    // Outputs 1 and 3 are grouped, so the sentinel edit makes two writes.
    SendSentinel(1, 2);
    auto edits = Edits();
    // all_of would also hold for an empty list, but the sentinel wait has already seen two writes.
    EXPECT_TRUE(std::all_of(edits.begin(), edits.end(), [](const SimRequest& r) { return r.wire9 == 30; }))
        << "only the sentinel";

    fake->ClearFrames();
    AnswerNextBox(IDYES);
    Click(Page()->Control(IDC_ALL_BYPASS));
    ASSERT_EQ(TakeBoxes().size(), 1u);
    // Output 3's block is not its last frame: the write that turns the output on again follows it.
    // The count of six covers that one.
    ASSERT_TRUE(WaitUntil([&] { return CountOf([](const SimRequest& r) { return IsBlockWrite(r, 3); }) >= 1 &&
                                       Edits().size() >= 6; }));
    edits = Edits();
    ASSERT_EQ(edits.size(), 6u) << Describe(edits);
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(k);
        const int channel = k == 0 ? 1 : 3;
        const int on = Out(channel).GetOn();
        // Three writes for each output, one output after the other: 0 to 2 for output 1, 3 to 5
        // for output 3.
        const SimRequest* part = &edits[std::size_t(3 * k)];
        // Item 31 with first byte 0 mutes the output, the whole block follows, and the same item
        // with the on value ends the mute. A block sent outside this pair would be heard.
        EXPECT_TRUE(IsItemWrite(part[0], channel, 31));
        EXPECT_EQ(part[0].payload.at(0), 0x00);
        EXPECT_TRUE(IsBlockWrite(part[1], channel));
        EXPECT_EQ(part[1].payload.size(), std::size_t(PresetImage::kOutputSize));
        EXPECT_TRUE(IsItemWrite(part[2], channel, 31));
        EXPECT_EQ(part[2].payload.at(0), on);
        EXPECT_EQ(on, 1);
    }
    // The button was pressed with output 1 current; output 3 must be bypassed in the model as
    // well, not just on the device.
    for (int j : {1, 3})
        EXPECT_EQ(Out(j).UpdateAllBypassed(), 1) << j;
}

TEST_F(OutputPageOnThreads, TheEqModeResetsAndSendsTheOutput)
{
    Start();
    Select(1);
    ASSERT_EQ(Out(1).GetEqMode(), 0);
    // Read before the click: the mute puts 0 into this byte of system item 5, and the last frame
    // must bring back the old value.
    const int outputOn = g_bySysItem5[6];
    fake->ClearFrames();
    AnswerNextBox(IDYES);
    Click(Page()->Control(IDC_EQ_MODE));
    const auto boxes = TakeBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Whether the PEQ Mode convert to GEQ Mode?");
    EXPECT_EQ(Out(1).GetEqMode(), 1);
    ASSERT_TRUE(WaitUntil([&] {
        return CountOf([](const SimRequest& r) { return IsItemWrite(r, 1, 31) && r.payload.at(6) == 1; }) >= 1;
    }));
    // The output goes muted, whole and unmuted; its main block with the new
    // mode follows from the change flag (the link may take that flag while
    // the page is still on its way to the send, so it can come first too).
    std::vector<SimRequest> edits = Edits();
    SCOPED_TRACE(Describe(edits));
    const auto isMode = [](const SimRequest& r) { return IsItemWrite(r, 1, 31) && r.payload.at(6) == 1; };
    // The mode write may fall anywhere among the others, so it is counted once and taken out; the
    // remaining three have a fixed order.
    EXPECT_EQ(std::count_if(edits.begin(), edits.end(), isMode), 1);
    std::erase_if(edits, isMode);
    ASSERT_EQ(edits.size(), 3u);
    EXPECT_TRUE(IsSystemWrite(edits[0], SendFrame::kSysItem5));
    EXPECT_EQ(edits[0].payload.at(6), 0x00);
    EXPECT_TRUE(IsBlockWrite(edits[1], 1));
    // The block already carries the new mode, at the offset the record's table gives, so the
    // device does not depend on the separate mode write.
    EXPECT_EQ(edits[1].payload.at(std::size_t(OutputRecord::Row(OutputRecord::kEqMode).offset)), 1);
    EXPECT_TRUE(IsSystemWrite(edits[2], SendFrame::kSysItem5));
    EXPECT_EQ(edits[2].payload.at(6), outputOn);
    EXPECT_EQ(fake->WithSim([](SimDevice& sim) { return OutputRecord::Bytes(sim.current.Output(1), OutputRecord::kEqMode)[0]; }), 1);
}

TEST_F(OutputPageOnThreads, NothingIsSentWithoutTheMarkNorForCurveToggles)
{
    Start();
    Select(1);
    fake->ClearFrames();
    // With the mark at 0 an edit still changes the model, as the gain code of 230 shows, but
    // queues nothing for the device.
    g_nChangeMark = 0;
    TypeAndEscape(IDC_BAND_GAIN + 5, "3.0");
    EXPECT_EQ(Out(1).GetBand(5)->GetGainCode(), 230);
    // The mark must be back before the sentinel, whose own write would otherwise never arrive.
    g_nChangeMark = 1;
    CurveVisibilityStrip* strip = Page()->CurveStrip();
    // Button 3 is pressed twice, so both showing and hiding a curve are covered.
    Click(strip->Button(3));
    Click(strip->Button(2));
    Click(strip->Button(3));
    SendSentinel(1);
    const auto edits = Edits();
    ASSERT_EQ(edits.size(), 1u) << Describe(edits);
    EXPECT_TRUE(IsItemWrite(edits[0], 1, 30));
}

// ---------------------------------------------------------------------------
// Screenshots

class OutputPageShots : public ViewOnDeviceTest {
};

TEST_F(OutputPageShots, TheTuningSceneInBothLanguages)
{
    StartUp();
    view = View();
    ASSERT_NE(view, nullptr);
    OutputPage* page = view->GetOutputPage();
    DeviceData& data = *page->GetData();
    OutputChannel& out = *data.GetOutput(0);
    out.SetEqMode(0);
    // Gains are codes around 200: 260 is +6.0 dB and 155 is -4.5 dB.
    out.GetBand(3)->SetGain(260);
    out.GetBand(3)->SetBandwidth(95);
    out.GetBand(12)->SetGain(155);
    out.GetBand(20)->SetFreq(2500, 0);
    out.GetBand(20)->SetGain(230);
    out.GetBand(20)->SetBandwidth(40);
    out.GetBand(25)->SetGain(260);
    // Band 25 has a gain and is bypassed as well, which gives its bypass button the picture
    // checked below.
    out.GetBand(25)->SetBypass(1);
    out.GetHPF()->SetFreq(80, 0);
    out.GetHPF()->SetFilterClass(0, 0);
    out.GetHPF()->SetSlope(2, 0);
    out.GetLPF()->SetFreq(12000, 0);
    out.GetLPF()->SetFilterClass(2, 0);
    out.GetLPF()->SetSlope(1, 0);
    OutputChannel& two = *data.GetOutput(2);
    two.GetBand(8)->SetGain(300);
    two.GetBand(16)->SetGain(150);
    OutputChannel& five = *data.GetOutput(5);
    five.GetBand(5)->SetGain(240);
    five.GetBand(26)->SetGain(120);
    // The values were set straight in the model, so the page has to be told to show them.
    page->RefreshAll();
    // Button n of the strip stands for output n - 1: buttons 3 and 6 add the curves of outputs 2
    // and 5, as the scene's grey outputs confirm.
    Click(page->CurveStrip()->Button(3));
    Click(page->CurveStrip()->Button(6));
    page->Bands().MarkBand(12);
    ASSERT_EQ(page->Graph()->LastScene().greyOutputs, (std::vector<int>{2, 5}));

    Screenshot(QStringLiteral("output-page-en.png"));
    const QImage shot = qxtest::Grab(page);
    EXPECT_EQ(shot.pixel(508, 18), qRgb(0, 180, 0)) << "the plot frame's top row";
    // QImage's comparison includes the pixel format, so the bitmap is converted to that of the
    // grab before the two are compared.
    const auto shows = [](QWidget* w, int art) {
        return qxtest::Grab(w) == qx::LoadBitmapImage(art).convertToFormat(QImage::Format_RGB32);
    };
    EXPECT_TRUE(shows(page->Control(IDC_BAND_BYPASS + 25), IDB_BAND_BYPASSED));
    EXPECT_TRUE(shows(page->CurveStrip()->Button(3), 887));
    EXPECT_TRUE(shows(page->CurveStrip()->Button(6), 896));

    // The menu's choice is prepared before the click that opens it.
    popupAnswers = {ID_SWITCH_LANGUAGE};
    QTest::mouseClick(view->SettingsMenuButton(), Qt::LeftButton);
    ASSERT_EQ(g_bChinese, 1);
    Screenshot(QStringLiteral("output-page-cn.png"));
    // The low-pass class 2 set above, in its Chinese wording.
    EXPECT_EQ(page->List(IDC_LP_CLASS)->text(), "巴特沃斯");
    EXPECT_TRUE(TakeBoxes().empty());
}

} // namespace
