/*
 * Places a group box on a host and checks what a user would see: frame and caption pixels are read
 * back over the host and compared with three fixed colours, while the layout values come from the
 * box itself. Styles arrive through Attach, colours and captions through setters, and each test
 * builds its own box, so the order of tests does not matter. Later tests count repaints, send a
 * click through the window, and check how a font record cuts its face name and converts to point
 * units.
 */
#include "ButtonsTestUtil.h"

#include "controls/BitButton.h"
#include "controls/QzGroupBox.h"
#include "controls/QzLogFont.h"

#include <QFontMetrics>

using namespace qxtest;

namespace {

// Grey and white are the frame's two lines; kParent is the host's colour, expected wherever the
// box draws nothing.
const QRgb kShadow = qRgb(160, 160, 160), kHighlight = qRgb(255, 255, 255), kParent = qRgb(20, 20, 20);

class GroupBoxTest : public ButtonsTest {
protected:
    // The box's pixel as seen over the host.
    QRgb Pixel(QzGroupBox& box, int x, int y) { return Seen(&box, {x, y}); }
};

TEST_F(GroupBoxTest, EtchedFrameAroundTheCaption)
{
    QzGroupBox box(&host, 1889, QRect(10, 10, 200, 100));
    box.SetText(QStringLiteral("Hex"));
    EXPECT_EQ(box.TopLine(), 7);
    EXPECT_EQ(box.CaptionGap().x1, 8);
    // Points are in the box's own 200 by 100 coordinates, so 199 and 99 are its last column and
    // row. x 150 lies right of the short caption's gap, on the top line.
    for (QPoint p : {QPoint(0, 50), QPoint(199, 50), QPoint(100, 99), QPoint(150, 7)})
        EXPECT_EQ(Pixel(box, p.x(), p.y()), kShadow) << p.x() << "," << p.y();
    for (QPoint p : {QPoint(1, 50), QPoint(150, 8)})
        EXPECT_EQ(Pixel(box, p.x(), p.y()), kHighlight) << p.x() << "," << p.y();
    // The light line runs inside the dark one at the left and top only: x 198 still shows the host
    // although 199 is shadow.
    for (QPoint p : {QPoint(198, 50), QPoint(100, 6)})
        EXPECT_EQ(Pixel(box, p.x(), p.y()), kParent) << p.x() << "," << p.y();
}

TEST_F(GroupBoxTest, ADisabledBoxUsesTheSystemColoursAndShowsNoCaption)
{
    QzGroupBox box(&host, 1889, QRect(10, 10, 200, 100));
    box.SetText(QStringLiteral("Update File"));
    // Blue and green differ from the system pair, so the switch on disabling shows up in both
    // lines.
    box.SetFrameColors(RGB(0, 0, 255), RGB(0, 255, 0));
    EXPECT_EQ(Pixel(box, 0, 50), qRgb(0, 0, 255));
    EXPECT_EQ(Pixel(box, 1, 50), qRgb(0, 255, 0));
    box.setEnabled(false);
    EXPECT_EQ(Pixel(box, 0, 50), kShadow);
    EXPECT_EQ(Pixel(box, 1, 50), kHighlight);
    const int w = QFontMetrics(box.GetCaptionFont()).horizontalAdvance(QStringLiteral("Update File"));
    const qx::button::CaptionGap gap = box.CaptionGap();
    // The gap keeps the caption's full width although no text is drawn in it.
    EXPECT_EQ(gap.x2 - gap.x1, w);
    EXPECT_EQ(Pixel(box, gap.x1 + w / 2, 7), kParent);
    // Nothing of a caption anywhere in the gap (the lines end on x1 and x2).
    const QImage seen = Grab(&host);
    for (int y = 0; y < 16; ++y)
        for (int x = gap.x1 + 1; x < gap.x2; ++x)
            ASSERT_EQ(seen.pixel(box.mapTo(&host, QPoint(x, y))), kParent) << x << "," << y;
}

TEST_F(GroupBoxTest, AlignmentFromTheTemplate)
{
    QzGroupBox box(&host, 1, QRect(0, 0, 200, 100));
    box.SetText(QStringLiteral("Hex"));
    EXPECT_EQ(box.GetCaptionAlignment(), qx::button::kGroupLeft);
    EXPECT_EQ(box.CaptionGap().x1, 8);
    box.Attach(BS_GROUPBOX | BS_CENTER);
    // BS_CENTER is 0x300, the left and right bits together, so alignment has to be compared as a
    // whole and not bit by bit.
    EXPECT_EQ(box.GetCaptionAlignment(), 0x300u);
    const qx::button::CaptionGap gap = box.CaptionGap();
    // Integer division: an odd remainder puts the gap one pixel nearer the left.
    EXPECT_EQ(gap.x1, (200 - (gap.x2 - gap.x1)) / 2);
    box.Attach(BS_GROUPBOX | BS_FLAT, WS_EX_STATICEDGE | WS_EX_TOOLWINDOW);
    EXPECT_EQ(box.GetFrame(), CRect(1, 2, 198, 98));
    EXPECT_EQ(box.GetFrameKind(), qx::button::kFrameFlat);
    EXPECT_TRUE(box.HasCaptionHidden());
}

TEST_F(GroupBoxTest, CaptionFont)
{
    QzGroupBox box(&host);
    EXPECT_TRUE(box.GetCaptionFont().bold());
    EXPECT_EQ(box.GetCaptionFont().pixelSize(), 13);
    box.SetCaptionFont();
    EXPECT_EQ(box.GetCaptionFont().pixelSize(), 11); // 8 points at 96 DPI
    EXPECT_EQ(box.GetCaptionFont().weight(), QFont::Normal);
}

TEST_F(GroupBoxTest, PaintingSettles)
{
    QWidget dialog;
    dialog.resize(300, 200);
    QzGroupBox box(&dialog, 1889, QRect(10, 10, 200, 100));
    box.SetText(QStringLiteral("Update File"));
    PaintCounter boxPaints(&box);
    PaintCounter dialogPaints(&dialog);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    ProcessEvents();
    ASSERT_GT(boxPaints.count, 0);
    // Counts are taken once the first exposure has settled. A paint that asked for another update,
    // of the box or of its parent, would raise them during the waits below.
    const int box0 = boxPaints.count, dialog0 = dialogPaints.count;
    for (int i = 0; i < 5; ++i) {
        QTest::qWait(20);
        ProcessEvents();
    }
    EXPECT_EQ(boxPaints.count, box0);
    EXPECT_EQ(dialogPaints.count, dialog0);
}

TEST_F(GroupBoxTest, ClicksReachTheControlsInsideTheFrame)
{
    // The button is made first, so the box lies above it in the stacking order and would catch the
    // click if it took part in hit testing.
    BitButton button(&host, 1881, QRect(40, 40, 50, 20));
    QzGroupBox box(&host, 1889, QRect(10, 10, 200, 100));
    ShowHost();
    EXPECT_EQ(host.childAt(50, 50), &button);
    // Sent to the window, not to the button, so that Qt itself looks for the receiver.
    QTest::mouseClick(host.windowHandle(), Qt::LeftButton, {}, QPoint(50, 50));
    EXPECT_EQ(host.Count(WM_COMMAND), 1u);
    EXPECT_EQ(box.focusPolicy(), Qt::NoFocus);
}

TEST(QzLogFont, KeepsAFaceNameWithinItsField)
{
    const std::string face(40, 'A');
    const QzLogFont font(100, 700, false, face.c_str());
    // The field has 32 bytes and the last is the terminator, which leaves 31 of the 40 letters.
    EXPECT_EQ(font.FaceName(), QString(31, QChar('A')));
    EXPECT_EQ(font.lfFaceName[31], '\0');
    EXPECT_EQ(font.lfOutPrecision, 3);
    EXPECT_EQ(font.lfClipPrecision, 2);
    EXPECT_EQ(font.lfQuality, 2);
    EXPECT_EQ(font.lfHeight, 100);
    EXPECT_EQ(font.lfWeight, 700);
    EXPECT_EQ(font.lfCharSet, 0);
    EXPECT_EQ(font.lfPitchAndFamily, 0);

    // A cut never splits a character: 30 bytes and a two-byte character do
    // not fit, so the character goes whole.
    const std::string wide = std::string(30, 'B') + "\xC3\xA9" + "C";
    // 30 + 2 = 32 bytes exceed the 31 available. The "C" would still fit, but nothing after the
    // cut is taken.
    EXPECT_EQ(QzLogFont(80, 400, true, wide.c_str()).FaceName(), QString(30, QChar('B')));

    const qx::LogFont point = QzLogFont(100, 700, true, "Arial").ToPointFont();
    // 100 is in tenths of a point: 10 * 96 / 72 = 13.3, and the minus sign marks a character
    // height.
    EXPECT_EQ(point.height, -13);
    EXPECT_EQ(point.weight, 700);
    EXPECT_TRUE(point.italic);
    EXPECT_EQ(point.faceName, QStringLiteral("Arial"));
}

} // namespace
