/*
 * These tests check a button that composes one picture for each of its looks from PNG images and
 * picks among them by its check, enabled and hover state and a global language flag. Composing
 * happens when the button is painted, so tests grab it before they read a composed picture or the
 * composition count. Each source image has its own flat colour, and a single pixel then tells
 * which image was used. The last test covers the PNG loader by itself.
 */
#include "ButtonsTestUtil.h"

#include "controls/BtnPng.h"
#include "model/SharedGlobals.h"
#include "model/state/ModelState.h"

using namespace qxtest;
using namespace qx::button;

namespace {

const QColor kNormal(200, 40, 40), kHover(40, 200, 40), kPressed(40, 40, 200);
const QColor kSecond(200, 200, 40), kDisabled(90, 90, 90);

class BtnPngTest : public ButtonsTest {
protected:
    void SetUp() override
    {
        // The images are made after the base set-up, and the button refers to them by the ids that
        // Png returns.
        ButtonsTest::SetUp();
        normal = Png({24, 20}, kNormal);
        hover = Png({24, 20}, kHover);
        pressed = Png({24, 20}, kPressed);
    }

    // The colour of a composed picture inside its transparent edge.
    static QRgb Inside(const BtnPng& button, int picture)
    {
        return button.ComposedPicture(picture).pixel(5, 5);
    }

    UINT normal = 0, hover = 0, pressed = 0;
};

TEST_F(BtnPngTest, TakesTheNormalImagesSizeAndComesToTheTop)
{
    BtnPng button(&host, 1, QRect(10, 10, 50, 50));
    // This sibling is created after the button and so starts above it. Qt keeps children in
    // stacking order, so the larger index checked below means that setting the images raised the
    // button.
    QWidget later(&host);
    button.SetImages(normal, hover, pressed);
    EXPECT_EQ(button.geometry(), QRect(10, 10, 24, 20));
    EXPECT_GT(host.children().indexOf(&button), host.children().indexOf(&later));

    WarningCounter warnings;
    BtnPng missing(&host, 2, QRect(10, 40, 50, 30));
    // Without a normal image there is no size to take over, so the button keeps its 50 by 30. The
    // failed lookup is remembered: one warning in all, even after painting.
    missing.SetImages(kUnknownArt, hover, pressed);
    EXPECT_EQ(missing.size(), QSize(50, 30));
    EXPECT_EQ(warnings.count(), 1);
    Grab(&missing); // composes and paints without looking anything up again
    EXPECT_EQ(warnings.count(), 1);
}

TEST_F(BtnPngTest, LooksWithoutImagesRepeatThePictureBefore)
{
    BtnPng button(&host, 1);
    button.SetImages(normal, hover, pressed);
    Grab(&button);
    EXPECT_EQ(Inside(button, kPngNormal), kNormal.rgb());
    EXPECT_EQ(Inside(button, kPngHover), kHover.rgb());
    // A look that got no image repeats the one before it in the order of the pictures. Only
    // normal, hover and pressed were given, so the five looks after them all end up with the
    // pressed colour.
    for (int picture : {int(kPngCheckedNormal), int(kPngCheckedHover), int(kPngCheckedPressed),
                        int(kPngDisabledUnchecked), int(kPngDisabledChecked)})
        EXPECT_EQ(Inside(button, picture), kPressed.rgb()) << picture;
    // The transparent edge stays transparent.
    EXPECT_EQ(qAlpha(button.ComposedPicture(kPngNormal).pixel(0, 0)), 0);
    EXPECT_TRUE(button.ComposedPicture(kPngSecondNormal).isNull()); // no second set

    button.SetCheck(TRUE);
    EXPECT_EQ(Grab(&button).pixel(5, 5), kPressed.rgb());
    button.setEnabled(false);
    EXPECT_EQ(button.Picture(), kPngDisabledChecked);
}

TEST_F(BtnPngTest, TheSecondLanguageSwitchesWithoutComposingAgain)
{
    BtnPng button(&host, 1);
    button.SetImages(normal, hover, pressed);
    button.SetDisabledImages(Png({24, 20}, kDisabled), 0);
    const UINT second = Png({24, 20}, kSecond);
    button.SetImages6(second, second, second, second, second, second);
    EXPECT_TRUE(button.IsSecondSetLoaded());
    EXPECT_EQ(Grab(&button).pixel(5, 5), kNormal.rgb());
    // The first paint composes both sets together. This is also the only ASSERT here, and it comes
    // before the global flag is changed, so a failure cannot leave the flag set for later tests.
    ASSERT_EQ(button.CompositionCount(), 1);

    // The flag only changes which finished picture is chosen, so the count stays at 1. The
    // disabled pictures belong to both languages, which is why the colour below stays the same
    // when the flag goes back to 0.
    g_bChinese = 1;
    button.Redraw();
    EXPECT_EQ(button.Picture(), kPngSecondNormal);
    EXPECT_EQ(Grab(&button).pixel(5, 5), kSecond.rgb());
    EXPECT_EQ(button.CompositionCount(), 1);

    button.setEnabled(false);
    EXPECT_EQ(Grab(&button).pixel(5, 5), kDisabled.rgb());
    g_bChinese = 0;
    EXPECT_EQ(Grab(&button).pixel(5, 5), kDisabled.rgb());
    // The disabled checked image was given as 0: it shows the background only.
    EXPECT_EQ(qAlpha(button.ComposedPicture(kPngDisabledChecked).pixel(5, 5)), 0);
}

TEST_F(BtnPngTest, ImagesSetAfterThePaintComposeAgain)
{
    BtnPng button(&host, 1);
    button.SetImages(normal, hover, pressed);
    Grab(&button);
    // New images make the composed pictures out of date; the next paint composes them again, which
    // brings the count to 2.
    button.SetImages(hover, hover, pressed);
    EXPECT_EQ(Grab(&button).pixel(5, 5), kHover.rgb());
    EXPECT_EQ(button.CompositionCount(), 2);
}

TEST_F(BtnPngTest, SettingTheSameCheckDoesNothing)
{
    BtnPng button(&host, 1);
    button.SetImages(normal, hover, pressed);
    ShowHost();
    // The counter starts after the host is shown, so the first paints are not counted. Repaints
    // are deferred in Qt, so events have to be processed before the count means anything.
    PaintCounter paints(&button);
    button.SetCheck(FALSE);
    ProcessEvents();
    EXPECT_EQ(paints.count, 0);
    button.SetCheck(TRUE);
    ProcessEvents();
    EXPECT_GT(paints.count, 0);
}

TEST_F(BtnPngTest, HoverPartners)
{
    BtnPng a(&host, 1), b(&host, 2);
    a.SetImages(normal, hover, pressed);
    b.SetImages(normal, hover, pressed);
    // The link is set on a, whose hover then shows on b as well. While a is checked it passes no
    // hover on.
    a.SetHoverPartnerButtons(&b, nullptr);
    Enter(&a, {3, 3});
    EXPECT_EQ(b.Picture(), kPngHover);
    EXPECT_EQ(Grab(&b).pixel(5, 5), kHover.rgb());
    Leave(&a);
    EXPECT_EQ(b.Picture(), kPngNormal);
    a.SetCheck(TRUE);
    Enter(&a, {3, 3});
    EXPECT_EQ(b.Picture(), kPngNormal);
    Leave(&a);
    a.ShowWindow(SW_HIDE);
    a.ShowWindow(SW_SHOW);
    // The check is taken off again so that it cannot be the reason why b stays normal; what
    // remains is the link lost by hiding.
    a.SetCheck(FALSE);
    Enter(&a, {3, 3});
    EXPECT_EQ(b.Picture(), kPngNormal); // hiding forgot the link
}

TEST_F(BtnPngTest, TheParentShowsThroughAsItIsNow)
{
    BtnPng button(&host, 1, QRect(10, 10, 1, 1));
    button.SetImages(normal, hover, pressed);
    ShowHost();
    EXPECT_EQ(Seen(&button, {0, 0}), qRgb(20, 20, 20));
    EXPECT_EQ(Seen(&button, {5, 5}), kNormal.rgb());
    // Only the host changes and the button is not touched, yet its transparent edge shows the new
    // colour: the background is not baked into the composed pictures.
    host.SetFill(QColor(200, 0, 0));
    ProcessEvents();
    EXPECT_EQ(Seen(&button, {0, 0}), qRgb(200, 0, 0));
}

TEST_F(BtnPngTest, RotateFlipTurnsEveryImage)
{
    // Left half red, right half blue.
    const UINT halves = PngFrom({20, 10}, [] {
        QImage image(20, 10, QImage::Format_ARGB32);
        image.fill(QColor(255, 0, 0));
        for (int y = 0; y < 10; ++y)
            for (int x = 10; x < 20; ++x)
                image.setPixel(x, y, qRgb(0, 0, 255));
        return image;
    });
    BtnPng button(&host, 1);
    button.SetImages(halves, halves, halves);
    // Column 2 is red in the source, so blue there can only come from the flip.
    button.SetRotateFlip(4); // flipped: blue on the left
    EXPECT_EQ(Grab(&button).pixel(2, 5), qRgb(0, 0, 255));
}

TEST(PngResourceImage, LoadsOnlyPngResources)
{
    PngResourceImage image;
    // Asking for another resource type fails and leaves the image null, and so does the id 0 with
    // the default type.
    EXPECT_FALSE(image.Load(273, "BITMAP"));
    EXPECT_TRUE(image.IsNull());
    EXPECT_FALSE(image.Load(0));
}

} // namespace
