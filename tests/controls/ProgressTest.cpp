#include "ControlsTestUtil.h"

#include "controls/GradientProgressCtrl.h"
#include "controls/UiThread.h"
#include "platform/Display.h"

#include <thread>

using namespace qxtest;

namespace {

class ProgressTest : public ControlsTest {
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        bar = std::make_unique<GradientProgressCtrl>(nullptr, 1414, QRect(0, 0, 255, 12));
        background = qx::ToQColor(bar->GetBkColor()).rgb();
    }

    QRgb PixelAt(int x)
    {
        ProcessEvents();
        return Grab(bar.get()).pixel(x, 6);
    }

    std::unique_ptr<GradientProgressCtrl> bar;
    QRgb background = 0;
};

TEST_F(ProgressTest, PositionIsLimitedToTheUpperBound)
{
    EXPECT_EQ(bar->GetUpper(), 100);
    bar->SetRange(0, 100);
    bar->SetPos(150);
    EXPECT_EQ(bar->GetPos(), 100);
    bar->SetPos(-5); // no lower limit
    EXPECT_EQ(bar->GetPos(), -5);
    bar->SetRange(10, 50);
    EXPECT_EQ(bar->GetPos(), 10);
    EXPECT_EQ(bar->GetUpper(), 50);
}

TEST_F(ProgressTest, BackgroundIsTheButtonFace)
{
    EXPECT_EQ(bar->GetBkColor(), qx::GetSysColor(COLOR_BTNFACE));
}

TEST_F(ProgressTest, GradientUpToThePosition)
{
    bar->SetRange(0, 100);
    EXPECT_EQ(PixelAt(0), background); // at the lower bound: background only
    bar->SetPos(50);
    EXPECT_EQ(PixelAt(0), qRgb(255, 0, 0));
    EXPECT_EQ(PixelAt(100), qRgb(155, 0, 100));
    EXPECT_EQ(PixelAt(127), qRgb(128, 0, 127));
    EXPECT_EQ(PixelAt(128), background);
    EXPECT_EQ(PixelAt(200), background);
    bar->SetPos(100);
    EXPECT_EQ(PixelAt(254), qRgb(1, 0, 254));
}

// The gradient ignored the lower bound and divided by zero on an empty range.
TEST_F(ProgressTest, RangeWithALowerBound)
{
    bar->SetRange(50, 150);
    bar->SetPos(100);
    EXPECT_EQ(PixelAt(127), qRgb(128, 0, 127));
    EXPECT_EQ(PixelAt(128), background);

    bar->SetRange(5, 5);
    bar->SetPos(5);
    EXPECT_EQ(PixelAt(0), background);
    EXPECT_EQ(PixelAt(254), background);
}

TEST_F(ProgressTest, StepAndPercent)
{
    bar->SetRange(0, 100);
    bar->SetStep(30);
    EXPECT_EQ(bar->StepIt(), 0);
    EXPECT_EQ(bar->StepIt(), 30);
    EXPECT_EQ(bar->GetPos(), 60);
    bar->StepIt();
    bar->StepIt();
    EXPECT_EQ(bar->GetPos(), 100);
    bar->ShowPercent(TRUE);
    PixelAt(0); // paints with the text
}

// The percentage crosses the purple fill and the button face: where it lies
// on the fill it is drawn light, where it lies on the face dark, so that it
// reads on both (it used to be black on the purple too).
TEST_F(ProgressTest, PercentReadsOnTheFillAndOnTheBackground)
{
    GradientProgressCtrl wide(nullptr, 1415, QRect(0, 0, 255, 20));
    wide.SetRange(0, 100);
    wide.SetPos(50);
    ProcessEvents();
    const QImage plain = Grab(&wide).convertToFormat(QImage::Format_RGB32);
    wide.ShowPercent(TRUE);
    ProcessEvents();
    const QImage withText = Grab(&wide).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(plain.size(), withText.size());
    const auto brightness = [](QRgb c) { return (299 * qRed(c) + 587 * qGreen(c) + 114 * qBlue(c)) / 1000; };
    int brightestOnFill = -1, darkestOnFace = 256, changedOnFill = 0, changedOnFace = 0;
    for (int y = 0; y < plain.height(); ++y)
        for (int x = 0; x < plain.width(); ++x) {
            const QRgb before = plain.pixel(x, y), after = withText.pixel(x, y);
            if (before == after)
                continue;
            if (x < 128) { // the fill ends with the band that holds pixel 127
                ++changedOnFill;
                EXPECT_GT(brightness(after), brightness(before)) << x << "," << y;
                brightestOnFill = std::max(brightestOnFill, brightness(after));
            } else {
                ++changedOnFace;
                EXPECT_LT(brightness(after), brightness(before)) << x << "," << y;
                darkestOnFace = std::min(darkestOnFace, brightness(after));
            }
        }
    ASSERT_GT(changedOnFill, 0) << "the text starts on the fill";
    ASSERT_GT(changedOnFace, 0) << "and ends on the background";
    EXPECT_GE(brightestOnFill, 200);
    EXPECT_LE(darkestOnFace, 60);
}

// Equal start and end colours make one band (there used to be none, and a
// division by zero): the band holds the end pixel, so it fills the bar.
TEST_F(ProgressTest, SameColoursMakeOneBand)
{
    bar->SetRange(0, 100);
    bar->SetStartColor(0x00FF00);
    bar->SetEndColor(0x00FF00);
    bar->SetPos(50);
    EXPECT_EQ(PixelAt(10), qRgb(0, 255, 0));
    EXPECT_EQ(PixelAt(254), qRgb(0, 255, 0));
}

// The reply side moves the bar from its own thread while the UI thread paints.
TEST_F(ProgressTest, PositionFromAnotherThread)
{
    bar->SetRange(0, 100);
    bar->show();
    std::atomic<bool> done{false};
    std::thread worker([&] {
        for (int i = 1; i <= 10000; ++i)
            bar->SetPos(i % 101);
        bar->SetPos(50);
        done = true;
    });
    while (!done)
        QCoreApplication::processEvents();
    worker.join();
    EXPECT_EQ(bar->GetPos(), 50);
    EXPECT_EQ(PixelAt(127), qRgb(128, 0, 127));
    EXPECT_EQ(PixelAt(128), background);
}

} // namespace

namespace {

// Only the position may be set from another thread.
TEST_F(ProgressTest, RangeIsForTheUserInterfaceThreadOnly)
{
    std::vector<std::string> reports;
    qx::SetWrongThreadReporter([&](const char* where) { reports.emplace_back(where); });
    bar->SetRange(0, 100);
    std::thread worker([&] {
        bar->SetRange(0, 10);
        bar->SetPos(40);
        EXPECT_EQ(bar->GetUpper(), 100);
        EXPECT_EQ(bar->GetPos(), 40);
    });
    worker.join();
    qx::SetWrongThreadReporter({});
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("SetRange"), std::string::npos);
    ProcessEvents();
}

} // namespace
