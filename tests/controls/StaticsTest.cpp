/*
 * Exercises the static controls and the style-to-format conversion. The control tests create a
 * control as a child of the fixture's host window, drive it through setters, synthetic mouse
 * events or a direct timer call, and then check its query methods or the pixels of a grabbed
 * image. Tests about repainting call ShowHost first, so that the region recorded afterwards comes
 * from the change under test and not from the first showing.
 */
#include "ControlsTestUtil.h"

#include "controls/FontStatic.h"
#include "controls/AddressLabel.h"
#include "controls/OnOffLabel.h"
#include "controls/LevelLamp.h"
#include "controls/TextFormat.h"
#include "controls/TransparentStatic.h"
#include "res/CoreArt.h"

#include <QPaintEvent>
#include <QSignalSpy>

using namespace qxtest;

namespace {

// A parent window that records the areas it was asked to repaint.
class PaintRecorder : public QWidget {
public:
    // Grows by union over successive paints, so a test has to empty it before the step it wants to
    // observe.
    QRegion painted;

protected:
    // The region is in this window's own coordinates, so it compares directly with the rectangle a
    // child label was created with.
    void paintEvent(QPaintEvent* event) override { painted += event->region(); }
};

class StaticsTest : public ControlsTest {
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        host.resize(300, 200);
    }

    // Shows the host and forgets what it painted so far.
    void ShowHost()
    {
        // The order matters: the window must be exposed and its pending paints delivered before
        // the region is cleared, or the first paint would count as a result of the test. The
        // ASSERT macro also needs this helper to return void.
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
        ProcessEvents();
        host.painted = QRegion();
    }

    // The labels are locals of the test bodies, so they are destroyed before this fixture member
    // and detach from it. A parent that went first would delete objects living on the stack.
    PaintRecorder host;
};

TEST_F(StaticsTest, SetFontStyleWithTheSameColourChangesNothing)
{
    FontStatic label(&host, 1, QRect(20, 30, 100, 20));
    label.SetWindowText(QStringLiteral("Gain"));
    ShowHost();
    // The colour 0 is the one the label already has, so the left flag is not taken over: the
    // format keeps DT_CENTER and the parent is not asked to repaint.
    label.SetFontStyle(QString(), 18, 0, FontStatic::kAlignLeft);
    ProcessEvents();
    EXPECT_EQ(label.TextFormat(), DT_SINGLELINE | DT_VCENTER | DT_NOCLIP | DT_CENTER);
    EXPECT_TRUE(host.painted.isEmpty());
    EXPECT_EQ(label.GetFontHeight(), 18);
}

TEST_F(StaticsTest, SetFontStyleWithANewColourAppliesTheFlags)
{
    FontStatic label(&host, 1, QRect(20, 30, 100, 20));
    ShowHost();
    label.SetFontStyle(QString(), 14, 0x0000FF, FontStatic::kAlignLeft);
    ProcessEvents();
    EXPECT_EQ(label.TextFormat(), DT_SINGLELINE | DT_VCENTER | DT_NOCLIP | DT_LEFT);
    EXPECT_EQ(label.GetTextColor(), COLORREF(0x0000FF));
    EXPECT_TRUE(host.painted.contains(QRect(20, 30, 100, 20)));
}

TEST_F(StaticsTest, FontStaticFormats)
{
    FontStatic label(&host);
    // The formats are sums of DT flags: 0x125 is NOCLIP 0x100, SINGLELINE 0x20, VCENTER 0x04 and
    // CENTER 0x01. Right alignment ends in 2 instead of 1, and left alignment adds nothing, giving
    // 0x124.
    struct Case {
        UINT flags;
        UINT format;
    } cases[] = {
        {0x21, 0x125}, {FontStatic::kAlignRight, 0x126}, {FontStatic::kAlignLeft, 0x124},
        {0x01, 0x125}, // no alignment flag: centred
    };
    // Each call gets a colour not used before, because flags given with an unchanged colour are
    // not applied.
    COLORREF colour = 1;
    for (const Case& c : cases) {
        label.SetFontStyle(QString(), 14, colour++, c.flags);
        EXPECT_EQ(label.TextFormat(), c.format) << c.flags;
    }
    // The result 0x14 is WORDBREAK 0x10 plus VCENTER 0x04; SINGLELINE and NOCLIP are gone.
    label.m_bMultiLine = TRUE; // wrapped from the top left whatever the alignment
    EXPECT_EQ(label.TextFormat(), UINT(0x14));
}

TEST_F(StaticsTest, FontStaticTextAndNumber)
{
    FontStatic label(&host);
    label.SetText(QStringLiteral("Delay"));
    EXPECT_EQ(label.GetWindowText(), QStringLiteral("Delay"));
    // The third argument is subtracted from the number before the unit is appended without a
    // space: 25 - 10 gives "15dB".
    label.SetNumberFormat(0, 100, 10, QStringLiteral("dB"));
    label.SetNumber(25);
    EXPECT_EQ(label.GetWindowText(), QStringLiteral("15dB"));
    label.SetBkColor(0x00FF00);
    EXPECT_EQ(Grab(&label).pixel(0, 0), qRgb(0, 255, 0));
}

TEST_F(StaticsTest, FontStaticBlinks)
{
    FontStatic label(&host);
    label.StartBlink();
    const COLORREF first = label.PaintTextColor();
    // The timer handler is called by hand, so the blink phase flips without waiting. Either phase
    // may come first, which is why both orders of the two colours are accepted below.
    label.OnTimer(FontStatic::kBlinkTimer);
    const COLORREF second = label.PaintTextColor();
    EXPECT_NE(first, second);
    EXPECT_TRUE((first == 0x0000FF && second == 0xFAFAFA) || (first == 0xFAFAFA && second == 0x0000FF));
    label.StopBlink();
    EXPECT_EQ(label.PaintTextColor(), label.GetTextColor());
}

TEST_F(StaticsTest, TransparentStaticSetsOnlyANewText)
{
    TransparentStatic label(&host, 2, QRect(10, 10, 80, 16));
    // The spy counts how often the text is really set, which the text alone could not show when
    // the same string is given twice.
    QSignalSpy set(&label, &StaticCtrl::windowTextSet);
    label.SetText(QStringLiteral("V1.00"));
    EXPECT_EQ(set.count(), 1);
    label.SetText(QStringLiteral("V1.00"));
    EXPECT_EQ(set.count(), 1);
    label.SetText(QStringLiteral("V1.01"));
    EXPECT_EQ(set.count(), 2);
    EXPECT_EQ(label.GetWindowText(), QStringLiteral("V1.01"));
}

TEST_F(StaticsTest, TransparentStaticRepaintsTheParentBehindNewText)
{
    TransparentStatic label(&host, 2, QRect(10, 10, 80, 16));
    ShowHost();
    // The area behind the label belongs to the parent, which must redraw it, or the letters of the
    // old text could stay under the new ones.
    label.SetText(QStringLiteral("Updating"));
    ProcessEvents();
    EXPECT_TRUE(host.painted.contains(QRect(10, 10, 80, 16)));
}

TEST_F(StaticsTest, StyleToFormat)
{
    // Style 0x4000 gives 0x40000 + 0x8000, style 0x8000 gives 0x40000 + 0x4000, and 0xC000 gives
    // all three bits. None of these keeps the word break 0x10 that the plain style 0 has.
    struct Case {
        UINT style;
        UINT format;
    } cases[] = {
        {0, 0x10},      {2, 0x12},      {1, 0x11},     {0x200, 0x24},
        {0x80, 0x810},  {0xC, 0},       {0x4000, 0x48000},
        {0x8000, 0x44000},              {0xC000, 0x4C000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(qx::StyleToFormat(c.style), c.format) << std::hex << c.style;
}

TEST_F(StaticsTest, LinkOpensItsTextOnce)
{
    QStringList opened;
    AddressLabel::SetOpener([&](const QString& target) { opened << target; });
    AddressLabel link(&host, 3, QRect(0, 0, 120, 20));
    link.SetWindowText(QStringLiteral("www.example.com"));
    Press(&link, QPoint(10, 10));
    Release(&link, QPoint(10, 10));
    // The opener is shared by the whole class and holds a reference to the local list, so it must
    // be cleared before this test returns.
    AddressLabel::SetOpener({});
    EXPECT_EQ(opened, QStringList{QStringLiteral("www.example.com")});
}

TEST_F(StaticsTest, LinkIsRedWhileHovered)
{
    AddressLabel link(&host, 3, QRect(0, 0, 120, 20));
    link.SetWindowText(QStringLiteral("HHHHHHHHHH"));
    EXPECT_EQ(link.cursor().hotSpot(), qx::art::kHandHotspot);
    EXPECT_EQ(link.TextColor(), COLORREF(0));
    Move(&link, QPoint(10, 10));
    EXPECT_TRUE(link.IsHover());
    EXPECT_EQ(link.TextColor(), COLORREF(0x0000FF));
    const QImage drawn = Grab(&link);
    EXPECT_EQ(drawn.pixel(119, 0), qRgb(0xE5, 0xE5, 0xE5)); // the link's ground
    bool red = false;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            red = red || (qRed(drawn.pixel(x, y)) > 200 && qGreen(drawn.pixel(x, y)) < 120);
    EXPECT_TRUE(red);

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&link, &leave);
    EXPECT_FALSE(link.IsHover());
}

TEST_F(StaticsTest, OnOffLabelStates)
{
    // A new label starts in the on state, without a call to SetState.
    OnOffLabel mute(&host);
    EXPECT_EQ(mute.StateText(), QStringLiteral("On"));
    EXPECT_EQ(Grab(&mute).pixel(0, 0), qRgb(0x64, 0x69, 0x6D));
    mute.SetState(FALSE);
    EXPECT_EQ(mute.StateText(), QStringLiteral("OFF"));
    EXPECT_EQ(mute.StateTextColor(), COLORREF(0x0000FF));
    EXPECT_EQ(Grab(&mute).pixel(0, 0), qRgb(0xC8, 0xC9, 0xCD));
}

TEST_F(StaticsTest, LampSegments)
{
    LevelLamp lamp(&host, 4, QRect(0, 0, 130, 10));
    // All segments are lit until the first SetLevel.
    for (int i = 0; i < LevelLamp::kSegments; ++i)
        EXPECT_TRUE(lamp.IsLit(i));
    lamp.SetLevel(0x35); // five segments, and the flags of segments 11 and 10
    // The low four bits of 0x35 are 5 and light segments 0 to 4; the bits 0x30 light segments 10
    // and 11. The array needs one entry per segment, since the loop indexes it up to kSegments.
    const bool expected[] = {1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 1, 1};
    for (int i = 0; i < LevelLamp::kSegments; ++i)
        EXPECT_EQ(lamp.IsLit(i), expected[i]) << i;
    // Segments are 10 wide and start 11 apart, so x = 12 lies in segment 1, which is lit, and 5 *
    // 11 + 2 = 57 lies in segment 5, which is not.
    EXPECT_EQ(lamp.SegmentRect(1), QRect(11, 0, 10, 10));
    const QImage drawn = Grab(&lamp);
    EXPECT_EQ(drawn.pixel(12, 5), qRgb(0x00, 0xC8, 0x33));
    EXPECT_EQ(drawn.pixel(5 * 11 + 2, 5), qRgb(0x66, 0x66, 0x66));
    // The low four bits are 15 but light only segments 0 to 8. Segment 9 is lit by the bit 0x40,
    // not by the level.
    lamp.SetLevel(0x4F); // at most nine level segments
    EXPECT_TRUE(lamp.IsLit(8));
    EXPECT_TRUE(lamp.IsLit(9));
    EXPECT_FALSE(lamp.IsLit(10));
    lamp.Reset();
    for (int i = 0; i < LevelLamp::kSegments; ++i)
        EXPECT_FALSE(lamp.IsLit(i));
}

} // namespace
