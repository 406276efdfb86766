// The channel strips inside the running program, on the real I/O thread,
// against the simulated device: the strips' edits on their way to the
// device, a join muted around the copy, a unit change and key walks that
// send nothing, and the screenshots of the strip row in both languages. The
// suite's name ends in "OnThreads", so the thread-checking build runs it.
#include "ViewRunUtil.h"

#include "controls/BitButton.h"
#include "controls/ControlsTestUtil.h"
#include "controls/NumEdit.h"
#include "controls/NumSpin.h"
#include "editors/DelayUnitSelector.h"
#include "editors/OutputStrip.h"
#include "editors/OutputPage.h"
#include "model/CurveTables.h"
#include "model/DeviceData.h"
#include "model/OutputChannel.h"
#include "model/ModelLock.h"
#include "model/PresetImage.h"
#include "model/SharedGlobals.h"
#include "model/ScreenState.h"
#include "model/OutputRecord.h"
#include "model/state/ModelState.h"
#include "platform/GeometryQt.h"
#include "res/ArtKit.h"
#include "res/Palette.h"
#include "res/ResourceIds.h"

#include <QTest>
#include <array>

namespace {

using namespace viewrun;

const QRect kStripRow(126, 452, 1111, 243);

// The pointer leaves w (the looks go back to rest).
void Leave(QWidget* w)
{
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(w, &leave);
}

class StripsOnThreads : public ViewOnDeviceTest {
protected:
    void SetUp() override
    {
        ViewOnDeviceTest::SetUp();
        fake->AddDevice(kPath);
        fake->WithSim([](SimDevice& sim) {
            for (int j = 0; j < kOutputCount; ++j) {
                BYTE* record = sim.current.Output(j).data();
                for (int i = 0; i < OutputChannel::kEqBandCount; ++i) {
                    BYTE* band = record + kBandSlot * i;
                    PutU16(band, g_nIsoFreqs[i]);
                    PutU16(band + 2, 600); // 0 dB
                    PutU16(band + 4, 112);
                }
                OutputRecord::Bytes(record, OutputRecord::kOn)[0] = 1;
                OutputRecord::Bytes(record, OutputRecord::kPhase)[0] = 0;
                PutU16(OutputRecord::At(record, OutputRecord::kGain), 400);
                PutU16(OutputRecord::At(record, OutputRecord::kDelay), 0);
                std::fill_n(OutputRecord::At(record, OutputRecord::kMixLevels), 6, BYTE(100));
                OutputRecord::Bytes(record, OutputRecord::kGroup)[0] = 0;
            }
            BYTE* one = sim.current.Output(1).data();
            PutU16(one + kBandSlot * 4 + 2, 660); // band 4 at +6 dB
            BYTE* crossover = OutputRecord::At(one, OutputRecord::kCrossover);
            CrossoverRecord oneCrossover = CrossoverRecord::FromBytes(crossover);
            oneCrossover.hpFreq = 80;
            oneCrossover.hpSlope = 2;
            oneCrossover.ToBytes(crossover);
            PutU16(OutputRecord::At(one, OutputRecord::kGain), 450);
            PutU16(OutputRecord::At(one, OutputRecord::kLimiterLevel), 300);
            PutU16(OutputRecord::At(one, OutputRecord::kLimiterAttack), 56);
            PutU16(OutputRecord::At(one, OutputRecord::kLimiterRelease), 100);
            BYTE* four = sim.current.Output(4).data();
            PutU16(OutputRecord::At(four, OutputRecord::kDelay), 96);
            PutU16(four + kBandSlot * 10 + 2, 550); // band 10 at -5 dB
            PutU16(four + kBandSlot * 20, 7000);
            PutU16(OutputRecord::At(sim.current.Output(7).data(), OutputRecord::kGain), 0);
        });
    }

    OutputStrip* Strip(int i) const { return view->Strips().GetStrip(i); }

    bool Received(const std::function<bool(const SimRequest&)>& match) const { return CountOf(match) >= 1; }

    // A received request's payload byte, or -1.
    int PayloadOf(const std::function<bool(const SimRequest&)>& match, std::size_t at) const
    {
        for (const SimRequest& r : Requests()) {
            if (match(r))
                return at < r.payload.size() ? r.payload[at] : -1;
        }
        return -1;
    }

    static bool AnyChangeFlag(const DeviceData& data)
    {
        ModelLock lock;
        for (int j = 0; j < kOutputCount; ++j) {
            const OutputChannel& out = *data.GetOutput(j);
            if (out.GetMainChanged() || out.GetLimiterChanged() || out.GetCompChanged() || out.GetMixChanged() ||
                out.GetFeedChanged() || out.GetNameChanged())
                return true;
            for (int i = 0; i < OutputChannel::kEqBandCount + 2; ++i) {
                if (out.GetBand(i)->GetChanged())
                    return true;
            }
        }
        return false;
    }

    // The strip row as the user sees it, saved under the build tree.
    QImage StripRow(const QString& name)
    {
        for (int i = 0; i < kOutputCount; ++i) {
            for (QWidget* child : Strip(i)->findChildren<QWidget*>())
                Leave(child);
        }
        ProcessEvents();
        const QImage row = view->grab(kStripRow).toImage().convertToFormat(QImage::Format_RGB32);
        EXPECT_TRUE(row.save(ScreenshotPath(name))) << name.toStdString();
        return row;
    }

    // The row shows the bitmap at the control's place in strip i (sampled
    // on a grid inside it).
    static bool Shows(const QImage& row, int strip, int control, int bitmap)
    {
        const QImage art = qx::LoadBitmapImage(bitmap).convertToFormat(QImage::Format_RGB32);
        const CRect place = OutputStrip::PlaceOf(control);
        const QPoint at(140 * strip + place.left, place.top);
        for (int y = 1; y < art.height() - 1; y += 3) {
            for (int x = 1; x < art.width() - 1; x += 3) {
                if (row.pixel(at + QPoint(x, y)) != art.pixel(x, y))
                    return false;
            }
        }
        return !art.isNull();
    }

    // The control's place in strip i of the row, as drawn.
    static QImage Part(const QImage& row, int strip, int control)
    {
        return row.copy(qx::ToQRect(OutputStrip::PlaceOf(control)).translated(140 * strip, 0));
    }
};

} // namespace

TEST_F(StripsOnThreads, EditsAJoinAndTheStripRow)
{
    StartAndRead();
    ASSERT_TRUE(qxtest::ShowActive(view));
    EXPECT_EQ(Strip(1)->GetLevelPos(), 450);
    EXPECT_EQ(Strip(4)->GetDelayPos(), 96);
    fake->ClearFrames();

    // ---- On, phase, delay and mix reach the device ----
    Click(Strip(3)->OnButton());
    Click(Strip(2)->PhaseButton());
    TypeAndEscape(Strip(6)->DelayEdit(), QStringLiteral("2"));
    Click(Strip(5)->MixSwitch(3));
    const auto on3 = [](const SimRequest& r) { return IsItemWrite(r, 3, 31); };
    const auto phase2 = [](const SimRequest& r) { return IsItemWrite(r, 2, 31); };
    const auto delay6 = [](const SimRequest& r) { return IsItemWrite(r, 6, 31); };
    const auto mix5 = [](const SimRequest& r) { return IsItemWrite(r, 5, 33); };
    ASSERT_TRUE(WaitUntil([&] { return Received(on3) && Received(phase2) && Received(delay6) && Received(mix5); }));
    EXPECT_EQ(PayloadOf(on3, 0), 0);
    EXPECT_EQ(PayloadOf(phase2, 1), 1);
    EXPECT_EQ(PayloadOf(delay6, 4), 0x60);
    EXPECT_EQ(PayloadOf(delay6, 5), 0x00);
    EXPECT_EQ(PayloadOf(mix5, 2), 0);

    // ---- The join: output 1 current and starting a group, 4 joining it ----
    Click(Strip(1)->TitleButton());
    qx::DispatchPostedMessages();
    ASSERT_EQ(g_nCurOutput, 1);
    PressLink(1);
    const auto limiter1 = [](const SimRequest& r) { return IsItemWrite(r, 1, OutputChannel::kLimiterId); };
    ASSERT_TRUE(WaitUntil([&] { return Received(limiter1); }));
    EXPECT_EQ(PayloadOf(limiter1, 7), 1) << "the group byte";

    const auto recordOf = [this](int j) {
        return fake->WithSim([j](SimDevice& sim) {
            std::array<BYTE, 296> record{};
            std::copy_n(sim.current.Output(j).data(), 296, record.begin());
            return record;
        });
    };
    const std::array<BYTE, 296> fourBefore = recordOf(4);
    fake->ClearFrames();
    PressLink(4);
    const auto limiter4 = [](const SimRequest& r) { return IsItemWrite(r, 4, OutputChannel::kLimiterId); };
    ASSERT_TRUE(WaitUntil([&] { return Received(limiter4); }));
    const std::vector<SimRequest> requests = Requests();
    ASSERT_EQ(requests.size(), 4u) << Describe(requests);
    EXPECT_TRUE(IsItemWrite(requests[0], 4, 31));
    EXPECT_EQ(requests[0].payload.at(0), 0) << "switched off before the copy";
    EXPECT_TRUE(IsBlockWrite(requests[1], 4));
    EXPECT_TRUE(IsItemWrite(requests[2], 4, 31));
    EXPECT_EQ(requests[2].payload.at(0), 1) << "and on again after it";
    EXPECT_TRUE(IsItemWrite(requests[3], 4, OutputChannel::kLimiterId));
    EXPECT_EQ(requests[3].payload.at(7), 1);
    // Nothing, not even a poll, came between the mute and the unmute.
    const auto frames = fake->Frames();
    const auto first = std::find_if(frames.begin(), frames.end(),
                                    [](const auto& f) { return IsItemWrite(f.request, 4, 31); });
    ASSERT_LE(std::distance(first, frames.end()), std::ptrdiff_t(frames.size()));
    ASSERT_GE(std::distance(first, frames.end()), 3);
    EXPECT_TRUE(IsBlockWrite((first + 1)->request, 4));
    EXPECT_TRUE(IsItemWrite((first + 2)->request, 4, 31));

    // The device's record of output 4: output 1's settings, its own on,
    // phase, delay, role and mix levels, and the group.
    const std::array<BYTE, 296> one = recordOf(1), four = recordOf(4);
    for (auto [from, to] : {std::pair{0, 247}, {250, 251}, {254, 254}, {256, 263}, {272, 285}}) {
        for (int k = from; k <= to; ++k)
            EXPECT_EQ(four[std::size_t(k)], one[std::size_t(k)]) << "output 1's byte " << k;
    }
    for (auto [from, to] : {std::pair{248, 249}, {252, 253}, {255, 255}, {264, 269}}) {
        for (int k = from; k <= to; ++k)
            EXPECT_EQ(four[std::size_t(k)], fourBefore[std::size_t(k)]) << "its own byte " << k;
    }
    EXPECT_EQ(*OutputRecord::At(four.data(), OutputRecord::kDelay), 96);
    EXPECT_EQ(*OutputRecord::At(four.data(), OutputRecord::kGroup), 1);
    EXPECT_TRUE(Strip(1)->IsSelected());
    EXPECT_TRUE(Strip(4)->IsSelected());
    EXPECT_EQ(Strip(4)->GetLevelPos(), 450);

    // ---- Centimetres and key walks send nothing ----
    ASSERT_TRUE(WaitUntil([&] { return !AnyChangeFlag(*view->Data()); }));
    fake->ClearFrames();
    DelayUnitSelector* selector = view->GetOutputPage()->DelaySelector();
    Click(selector->Lamp(1));
    ProcessEvents();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ProcessEvents();
    ASSERT_NE(dynamic_cast<NumEdit*>(QApplication::focusWidget()), nullptr) << "Tab went into the fields";
    for (int k = 0; k < 10; ++k) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        ProcessEvents();
    }
    EXPECT_FALSE(AnyChangeFlag(*view->Data()));
    // A sentinel edit on the page (band 30 of the current group, outputs 1
    // and 4): once it arrived, whatever was sent before it was too.
    TypeAndEscape(view->GetOutputPage()->Edit(IDC_BAND_GAIN + 30), QStringLiteral("-1.0"));
    const auto sentinel = [](const SimRequest& r) { return r.cls == SendFrame::kClassOutput && r.wire9 == 30; };
    ASSERT_TRUE(WaitUntil([&] { return CountOf(sentinel) >= 2; }));
    const std::vector<SimRequest> quiet = Requests();
    EXPECT_EQ(std::count_if(quiet.begin(), quiet.end(), sentinel), std::ptrdiff_t(quiet.size())) << Describe(quiet);

    // ---- The strip row in both languages ----
    EXPECT_EQ(Strip(6)->DelayEdit()->text(), QStringLiteral("69"));
    for (const bool chinese : {false, true}) {
        SCOPED_TRACE(chinese ? "Chinese" : "English");
        if (chinese) {
            popupAnswers = {ID_SWITCH_LANGUAGE};
            QTest::mouseClick(view->SettingsMenuButton(), Qt::LeftButton);
            ASSERT_EQ(g_bChinese, 1);
        }
        const QImage row = StripRow(chinese ? QStringLiteral("strips-cn.png") : QStringLiteral("strips-en.png"));
        ASSERT_EQ(row.size(), kStripRow.size());
        EXPECT_EQ(row.pixel(140 + 130, 242) & 0xFFFFFF, OutputStrip::kFrameColour & 0xFFFFFF) << "strip 1's frame";
        EXPECT_NE(row.pixel(140 * 2 + 130, 242) & 0xFFFFFF, OutputStrip::kFrameColour & 0xFFFFFF);
        const int slot0 = OutputStrip::GroupColourBitmap(0, chinese);
        EXPECT_EQ(slot0, chinese ? 927 : 935);
        EXPECT_TRUE(Shows(row, 1, IDC_STRIP_LINK, slot0));
        EXPECT_TRUE(Shows(row, 4, IDC_STRIP_LINK, slot0));
        EXPECT_TRUE(Shows(row, 3, IDC_STRIP_ON, IDB_OUTPUT_OFF)) << "strip 3 off";
        EXPECT_TRUE(Shows(row, 2, IDC_STRIP_PHASE, chinese ? IDB_PHASE_180_CN : IDB_PHASE_180_EN)) << "180 degrees";
        // LINK of the outputs in no group reads in the colour of the 0° phase
        // caption beside it (exactly where Latin strokes cover whole pixels),
        // not in the dim grey of a disabled control; the group's members
        // keep the purple of slot 0.
        const QImage greyLink = qx::art::ButtonFace(44, 19, false);
        const QRgb phase = qxtest::CaptionColour(Part(row, 0, IDC_STRIP_PHASE), qx::art::ButtonFace(40, 22, false));
        EXPECT_EQ(phase, qx::pal::kText);
        for (const int strip : {0, 2, 3, 5, 6, 7}) {
            SCOPED_TRACE(strip);
            const QRgb link = qxtest::CaptionColour(Part(row, strip, IDC_STRIP_LINK), greyLink);
            EXPECT_LT(qxtest::ColourDistance(link, phase), qxtest::ColourDistance(link, qx::pal::kTextDim))
                << std::hex << link;
            if (!chinese) {
                EXPECT_EQ(link, phase) << std::hex << link;
            }
        }
        const QColor purple = QColor::fromRgb(0x7E57C2);
        for (const int strip : {1, 4}) {
            const QColor face = QColor::fromRgb(Part(row, strip, IDC_STRIP_LINK).pixel(3, 9));
            EXPECT_NEAR(face.hsvHue(), purple.hsvHue(), 4) << strip;
            EXPECT_NEAR(face.hsvSaturation(), purple.hsvSaturation(), 12) << strip;
        }
        EXPECT_TRUE(Shows(row, 5, IDC_STRIP_MIX1 + 2, IDB_MIX_DARK + 2)) << "strip 5's mix 3 dark";
        EXPECT_TRUE(Shows(row, 5, IDC_STRIP_MIX1 + 1, IDB_MIX_LIT + 1));
        EXPECT_EQ(Strip(6)->DelayEdit()->text(), QStringLiteral("69")) << "centimetres";
        EXPECT_EQ(Strip(7)->LevelEdit()->text(), chinese ? QStringLiteral("关闭") : QStringLiteral("OFF"));
    }
    EXPECT_TRUE(TakeBoxes().empty());
}

TEST_F(StripsOnThreads, ALevelTypedWithoutANumberReachesNothing)
{
    // Output 7 stands at level OFF. "loud" once read as 0 dB, the loudest
    // level, and switched the output on with it.
    StartAndRead();
    ASSERT_TRUE(qxtest::ShowActive(view));
    ASSERT_EQ(Strip(7)->GetLevelPos(), 0);
    const QString shown = Strip(7)->LevelEdit()->text();
    ASSERT_TRUE(WaitUntil([&] { return !AnyChangeFlag(*view->Data()); }));
    const auto deviceRecord = [this] {
        return fake->WithSim([](SimDevice& sim) {
            const BYTE* r = sim.current.Output(7).data();
            return std::vector<BYTE>(r, r + PresetImage::kOutputSize);
        });
    };
    const std::vector<BYTE> before = deviceRecord();
    fake->ClearFrames();

    TypeAndEscape(Strip(7)->LevelEdit(), QStringLiteral("loud"));
    EXPECT_EQ(Strip(7)->LevelEdit()->text(), shown) << "the edit shows its level again";
    EXPECT_EQ(Strip(7)->GetLevelPos(), 0);
    EXPECT_FALSE(AnyChangeFlag(*view->Data())) << "nothing was written to the model";

    // A sentinel edit on another strip: once it arrived, whatever the first
    // edit sent would have too.
    TypeAndEscape(Strip(6)->DelayEdit(), QStringLiteral("2"));
    const auto delay6 = [](const SimRequest& r) { return IsItemWrite(r, 6, 31); };
    ASSERT_TRUE(WaitUntil([&] { return Received(delay6); }));
    for (const SimRequest& r : Requests())
        EXPECT_FALSE(r.cls == SendFrame::kClassOutput && r.wire8 == 7) << Describe({r});
    EXPECT_EQ(deviceRecord(), before);
}
