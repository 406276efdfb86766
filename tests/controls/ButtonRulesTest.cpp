/*
 * Pins down the pure decisions behind the buttons: what a style word means, which picture or look
 * a state selects, and where captions and group box frames go. The tests call free functions and
 * compare the returned values, often from tables in which one row is one combination of flags, so
 * no widget is made. The text and rotation tests go down to the pixels of an in-memory image.
 */
#include "controls/ButtonRules.h"

#include <QPainter>
#include <gtest/gtest.h>

namespace {

using namespace qx::button;

TEST(ButtonRules, KindFromStyle)
{
    // The kind can't be guessed from the style's name: BS_OWNERDRAW gives kSystemDrawn, while the
    // plain push styles 0 and 1 give kOwnerDrawn. 0x301 is BS_CENTER over type 1 and gives the
    // same kind as 1, so alignment bits must not affect the result.
    const struct {
        UINT style;
        int kind;
    } cases[] = {
        {0, kOwnerDrawn},   {1, kOwnerDrawn},  {BS_AUTOCHECKBOX, kSystemDrawn},
        {BS_GROUPBOX, kSystemDrawn}, {BS_OWNERDRAW, kSystemDrawn},
        {BS_AUTORADIOBUTTON, kAutoRadio}, {0x301, kOwnerDrawn},
        {BS_CHECKBOX, kOwnerDrawn}, {BS_RADIOBUTTON, kOwnerDrawn},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KindFromStyle(c.style), c.kind) << std::hex << c.style;
}

TEST(ButtonRules, CaptionAlignmentReadsOnlyTheHorizontalBits)
{
    EXPECT_EQ(CaptionAlignment(0), DT_CENTER);
    EXPECT_EQ(CaptionAlignment(BS_CENTER), DT_CENTER);
    EXPECT_EQ(CaptionAlignment(BS_LEFT | BS_BOTTOM), DT_LEFT);
    EXPECT_EQ(CaptionAlignment(BS_RIGHT | BS_TOP), DT_RIGHT);
    // BS_VCENTER sets vertical bits alone, so the horizontal part is zero and falls back to
    // centre, as for style 0.
    EXPECT_EQ(CaptionAlignment(BS_VCENTER), DT_CENTER);
}

TEST(ButtonRules, StandardForms)
{
    EXPECT_EQ(FormFromStyle(BS_RADIOBUTTON), Form::Radio);
    EXPECT_EQ(FormFromStyle(BS_AUTORADIOBUTTON | BS_LEFT), Form::Radio);
    for (UINT style : {BS_CHECKBOX, BS_AUTOCHECKBOX, BS_3STATE, BS_AUTO3STATE})
        EXPECT_EQ(FormFromStyle(style), Form::CheckBox) << style;
    EXPECT_EQ(FormFromStyle(BS_PUSHBUTTON), Form::Push);
    EXPECT_TRUE(IsAutoStyle(BS_AUTORADIOBUTTON));
    EXPECT_TRUE(IsAutoStyle(BS_AUTO3STATE));
    EXPECT_FALSE(IsAutoStyle(BS_RADIOBUTTON));
    EXPECT_FALSE(IsAutoStyle(BS_CHECKBOX));
}

TEST(ButtonRules, BitButtonLooks)
{
    // Disabled ignores hover and pressed. When enabled, pressed counts only while the pointer is
    // over the button: pressed without hover gives Normal or CheckedNormal.
    const struct {
        bool enabled, checked, hover, pressed;
        BitLook look;
    } cases[] = {
        {false, false, true, true, BitLook::DisabledUnchecked},
        {false, true, false, false, BitLook::DisabledChecked},
        {true, false, false, true, BitLook::Normal},
        {true, false, true, false, BitLook::Hover},
        {true, false, true, true, BitLook::Pressed},
        {true, true, false, true, BitLook::CheckedNormal},
        {true, true, true, false, BitLook::CheckedHover},
        {true, true, true, true, BitLook::CheckedPressed},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChooseBitLook(c.enabled, c.checked, c.hover, c.pressed), c.look)
            << c.enabled << c.checked << c.hover << c.pressed;
}

TEST(ButtonRules, BitButtonCaptions)
{
    // The last argument is an inset for the disabled state and the 4 an offset for the enabled
    // one. Enabled with the flag set, the top goes from 0 to 4; disabled, the left goes from 0 to
    // 65 and the 4 is ignored though the flag is set. With the flag clear, an enabled caption
    // ignores even its own DT_LEFT.
    const CRect client(0, 0, 100, 40);
    // Enabled: one centred line.
    EXPECT_EQ(BitButtonCaption(client, true, false, 4, DT_LEFT, DT_CENTER, 65),
              (CaptionPlace{client, DT_CENTER | DT_VCENTER | DT_SINGLELINE}));
    // The offset lowers the rectangle and drops the single line; centred anyway.
    EXPECT_EQ(BitButtonCaption(client, true, true, 4, DT_RIGHT, DT_CENTER, 0),
              (CaptionPlace{CRect(0, 4, 100, 40), DT_RIGHT | DT_VCENTER | DT_CENTER}));
    // Disabled: the disabled format and inset.
    EXPECT_EQ(BitButtonCaption(client, false, true, 4, DT_CENTER, DT_LEFT, 65),
              (CaptionPlace{CRect(65, 0, 100, 40), DT_LEFT | DT_VCENTER | DT_SINGLELINE}));
}

TEST(ButtonRules, CentreWinsOverRight)
{
    // (Qt's vertical mask also holds AlignBaseline, which shares its bit with TextSingleLine.)
    constexpr int kVertical = Qt::AlignTop | Qt::AlignBottom | Qt::AlignVCenter;
    const int flags = qx::DrawTextFlags(DT_CENTER | DT_RIGHT | DT_SINGLELINE | DT_VCENTER);
    EXPECT_EQ(flags & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_EQ(flags & kVertical, Qt::AlignVCenter);
    EXPECT_EQ(qx::DrawTextFlags(DT_RIGHT) & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    // Without a single line the text starts at the top, whatever DT_VCENTER says.
    EXPECT_EQ(qx::DrawTextFlags(DT_CENTER | DT_VCENTER) & kVertical, Qt::AlignTop);
}

TEST(ButtonRules, CentredTextIsDrawnCentred)
{
    QImage image(200, 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(Qt::black);
    qx::DrawText(painter, image.rect(), QStringLiteral("MMMM"), DT_CENTER | DT_RIGHT | DT_SINGLELINE);
    painter.end();
    // The bounds start inverted, so an image without dark pixels leaves right at -1 and left at
    // 200 and stops at the assertion instead of giving a meaningless middle.
    int left = image.width(), right = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    ASSERT_GE(right, left);
    EXPECT_NEAR((left + right) / 2.0, 100.0, 3.0);
}

TEST(ButtonRules, TwoStateButtonBitmaps)
{
    XPBitmaps ids;
    ids.normal = {10, 11};
    ids.hover = {20, 21};
    ids.pressed = {30, 31};
    ids.disabledLook = {40, 41};
    ids.fixedLook = {50, 51};
    // The second argument picks the element of each pair. The order of precedence is disabled,
    // fixed, pressed under the pointer, hover, normal: with all four flags set and index 1 the
    // answer is 41, the disabled bitmap.
    EXPECT_EQ(ChooseXPBitmap(ids, 1, false, false, false, false), 11u);
    EXPECT_EQ(ChooseXPBitmap(ids, 0, false, false, true, false), 20u);
    EXPECT_EQ(ChooseXPBitmap(ids, 1, false, false, true, true), 31u);
    EXPECT_EQ(ChooseXPBitmap(ids, 0, false, true, true, true), 50u);
    EXPECT_EQ(ChooseXPBitmap(ids, 1, true, true, true, true), 41u);
    ids.hover[1] = 0; // no hover look: nothing new, not even pressed
    EXPECT_EQ(ChooseXPBitmap(ids, 1, false, false, true, true), 0u);
    EXPECT_EQ(ChooseXPBitmap(ids, 1, false, false, false, true), 11u);
}

TEST(ButtonRules, PngPictures)
{
    // The last argument of ChoosePngPicture switches to the second set of pictures. The disabled
    // rows name the same picture twice because the switch has no effect on a disabled button.
    const struct {
        bool enabled, checked, hover, pressed;
        int first, second;
    } cases[] = {
        {false, false, true, true, kPngDisabledUnchecked, kPngDisabledUnchecked},
        {false, true, true, false, kPngDisabledChecked, kPngDisabledChecked},
        {true, false, false, true, kPngNormal, kPngSecondNormal},
        {true, false, true, false, kPngHover, kPngSecondHover},
        {true, false, true, true, kPngPressed, kPngSecondPressed},
        {true, true, false, false, kPngCheckedNormal, kPngSecondCheckedNormal},
        {true, true, true, false, kPngCheckedHover, kPngSecondCheckedHover},
        {true, true, true, true, kPngCheckedPressed, kPngSecondCheckedPressed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.enabled << c.checked << c.hover << c.pressed);
        EXPECT_EQ(ChoosePngPicture(c.enabled, c.checked, c.hover, c.pressed, false), c.first);
        EXPECT_EQ(ChoosePngPicture(c.enabled, c.checked, c.hover, c.pressed, true), c.second);
    }
}

TEST(ButtonRules, RotateFlipTurnsThenMirrors)
{
    // A 3 x 2 picture of six letters, every pixel its own colour:
    //   A B C
    //   D E F
    const QString letters = QStringLiteral("ABCDEF");
    // Red runs from 40 for A to 240 for F, so the six colours differ and fit in a byte.
    const auto colourOf = [&](QChar letter) { return qRgb(40 * (letters.indexOf(letter) + 1), 7, 9); };
    QImage image(3, 2, QImage::Format_ARGB32);
    for (int i = 0; i < 6; ++i)
        image.setPixel(i % 3, i / 3, colourOf(letters[i]));
    // The expected pictures row by row, '/' between rows: turned clockwise by
    // a quarter per step, and for 4..7 then mirrored left to right.
    const struct {
        int type;
        const char* rows;
    } cases[] = {
        {0, "ABC/DEF"},    {1, "DA/EB/FC"}, {2, "FED/CBA"},    {3, "CF/BE/AD"},
        {4, "CBA/FED"},    {5, "AD/BE/CF"}, {6, "DEF/ABC"},    {7, "FC/EB/DA"},
        {8, "ABC/DEF"},    {-1, "ABC/DEF"}, // not a type: unchanged
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        const QStringList rows = QString::fromLatin1(c.rows).split(QLatin1Char('/'));
        const QImage turned = RotateFlip(image, c.type);
        // A quarter turn makes 3 x 2 into 2 x 3. The size has to match before the loops, which
        // index the expected rows by the picture's own coordinates.
        ASSERT_EQ(turned.size(), QSize(int(rows[0].size()), int(rows.size())));
        for (int y = 0; y < turned.height(); ++y)
            for (int x = 0; x < turned.width(); ++x)
                EXPECT_EQ(turned.pixel(x, y), colourOf(rows[y][x])) << x << "," << y;
    }
}

TEST(ButtonRules, SkinLooks)
{
    // After enabled come two flags that each give Pressed, then hover, then focus. The earlier one
    // wins, so hover with focus gives Hover.
    EXPECT_EQ(ChooseSkinLook(false, true, true, true, true), SkinLook::Disabled);
    EXPECT_EQ(ChooseSkinLook(true, false, true, false, false), SkinLook::Pressed);
    EXPECT_EQ(ChooseSkinLook(true, true, false, true, true), SkinLook::Pressed);
    EXPECT_EQ(ChooseSkinLook(true, false, false, true, true), SkinLook::Hover);
    EXPECT_EQ(ChooseSkinLook(true, false, false, false, true), SkinLook::Focus);
    EXPECT_EQ(ChooseSkinLook(true, false, false, false, false), SkinLook::Normal);
}

TEST(ButtonRules, GroupBoxFrames)
{
    const CRect client(0, 0, 200, 100);
    // Both edge styles together add their insets on the left (2 + 3), top and bottom (3 + 4 each),
    // but the right inset is 6, one less than 3 + 4.
    const struct {
        UINT exStyle;
        CRect frame;
        int topLine;
    } cases[] = {
        {0, CRect(0, 0, 200, 100), 7},
        {WS_EX_STATICEDGE, CRect(1, 2, 198, 98), 9},
        {WS_EX_DLGMODALFRAME, CRect(3, 4, 196, 96), 11},
        {WS_EX_CLIENTEDGE, CRect(2, 3, 197, 97), 10},
        {WS_EX_CLIENTEDGE | WS_EX_DLGMODALFRAME, CRect(5, 7, 194, 93), 14},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.exStyle);
        const CRect frame = GroupBoxFrame(client, c.exStyle);
        EXPECT_EQ(frame, c.frame);
        // With 16 as the second argument the line lies 7 below the frame's top: a top of 7 gives
        // 14.
        EXPECT_EQ(GroupBoxTopLine(frame.top, 16), c.topLine);
    }
}

TEST(ButtonRules, GroupBoxCaptionGaps)
{
    const CRect frame(0, 0, 200, 100);
    EXPECT_EQ(GroupBoxCaptionGap(frame, 40, kGroupLeft, 8), (CaptionGap{8, 48}));
    // From the right the 8 is a margin too: 200 - 8 - 40 = 152. Centred, it plays no part: (200 -
    // 40) / 2 = 80.
    EXPECT_EQ(GroupBoxCaptionGap(frame, 40, kGroupRight, 8), (CaptionGap{152, 192}));
    EXPECT_EQ(GroupBoxCaptionGap(frame, 40, kGroupCentre, 8), (CaptionGap{80, 120}));
    EXPECT_EQ(GroupBoxCaptionGap(frame, 0, kGroupLeft, 8), (CaptionGap{8, 8})); // no caption, no gap

    EXPECT_EQ(GroupBoxAlignment(0), kGroupLeft);
    EXPECT_EQ(GroupBoxAlignment(BS_CENTER | BS_GROUPBOX), kGroupCentre);
    EXPECT_EQ(GroupBoxAlignment(BS_RIGHT), kGroupRight);
    // Values that are no known alignment or frame kind fall back to a default instead of being
    // passed on.
    EXPECT_EQ(NormalizeGroupAlignment(0x400), kGroupLeft);
    EXPECT_EQ(NormalizeFrameKind(5), kFrameDefault);
    EXPECT_EQ(NormalizeFrameKind(kFrameSingle), kFrameSingle);
}

TEST(ButtonRules, GroupBoxPathKinds)
{
    const CRect frame(0, 0, 200, 100);
    const CaptionGap gap{8, 48};
    const auto etched = GroupBoxPaths(frame, 7, gap, 1, kFrameDefault);
    ASSERT_EQ(etched.size(), 4u);
    EXPECT_FALSE(etched[0].highlight);
    EXPECT_EQ(etched[0].points.front(), CPoint(8, 7));
    EXPECT_EQ(etched[0].points.back(), CPoint(48, 7));
    EXPECT_TRUE(etched[1].highlight && etched[2].highlight && etched[3].highlight);
    EXPECT_EQ(GroupBoxPaths(frame, 7, gap, 1, kFrameEtched), etched);

    // Raised keeps the first outline and exchanges highlight and shadow.
    const auto raised = GroupBoxPaths(frame, 7, gap, 1, kFrameRaised);
    ASSERT_EQ(raised.size(), 4u);
    EXPECT_TRUE(raised[0].highlight);
    EXPECT_FALSE(raised[1].highlight);
    EXPECT_EQ(raised[0].points, etched[0].points);

    const auto single = GroupBoxPaths(frame, 7, gap, 1, kFrameSingle);
    ASSERT_EQ(single.size(), 1u);
    EXPECT_EQ(single[0], etched[0]);
}

} // namespace
