#include "ControlsTestUtil.h"

#include "platform/Resources.h"

#include <QPainter>
#include <algorithm>
#include "res/ArtKit.h"
#include "res/CoreArt.h"
#include "res/Palette.h"
#include "res/ResourceIds.h"

namespace {

using ArtworkTest = ControlsTest;

// Every registered id gives an image of its declared size; colour-keyed
// bitmaps carry the key at (0, 0) and something else besides.
TEST_F(ArtworkTest, EveryIdHasItsDeclaredSize)
{
    const std::vector<int> bitmaps = qx::RegisteredBitmapIds();
    ASSERT_FALSE(bitmaps.empty());
    for (int id : bitmaps) {
        SCOPED_TRACE(testing::Message() << "bitmap " << id);
        const QImage image = qx::LoadBitmapImage(id);
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), qx::BitmapSize(id));
        EXPECT_FALSE(image.hasAlphaChannel());
        EXPECT_EQ(qx::LoadBitmap(id).size(), image.size());
        if (image.pixel(0, 0) == qx::pal::kKey) {
            const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
            bool drawn = false;
            for (int y = 0; y < rgb.height() && !drawn; ++y)
                for (int x = 0; x < rgb.width() && !drawn; ++x)
                    drawn = rgb.pixel(x, y) != qx::pal::kKey;
            EXPECT_TRUE(drawn) << "only key";
        }
    }
    for (int id : qx::RegisteredPngIds()) {
        SCOPED_TRACE(testing::Message() << "png " << id);
        const QImage image = qx::LoadPngImage(id);
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), qx::PngSize(id));
        EXPECT_EQ(image.format(), QImage::Format_ARGB32);
    }
    for (int id : qx::RegisteredCursorIds()) {
        SCOPED_TRACE(testing::Message() << "cursor " << id);
        const auto cursor = qx::LoadCursor(id);
        ASSERT_TRUE(cursor);
        EXPECT_EQ(cursor->pixmap().size(), qx::CursorSize(id));
    }
}

TEST_F(ArtworkTest, FaderArt)
{
    EXPECT_EQ(qx::BitmapSize(IDB_EQ_CHANNEL), QSize(18, 76));
    for (int id : {IDB_EQ_THUMB, IDB_EQ_THUMB_GREY, IDB_EQ_THUMB_ACTIVE}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(qx::BitmapSize(id), QSize(14, 27));
        const QImage thumb = qx::LoadBitmapImage(id).convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(thumb.pixel(0, 0), qx::pal::kKey);
        EXPECT_NE(thumb.pixel(7, 13), qx::pal::kKey);
    }
    const QImage channel = qx::LoadBitmapImage(IDB_EQ_CHANNEL).convertToFormat(QImage::Format_RGB32);
    EXPECT_NE(channel.pixel(0, 0), qx::pal::kKey);
    EXPECT_GT(qGray(channel.pixel(3, 36)), qGray(channel.pixel(3, 15))); // the 0 dB tick is brighter

    // The thumb's centre line and the active thumb's accent.
    const QImage thumb = qx::LoadBitmapImage(IDB_EQ_THUMB).convertToFormat(QImage::Format_RGB32);
    const QImage active = qx::LoadBitmapImage(IDB_EQ_THUMB_ACTIVE).convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(thumb.pixel(7, 13), qx::pal::kText);
    EXPECT_EQ(active.pixel(7, 13), qx::pal::kAccent);
    EXPECT_EQ(active.pixel(0, 13), qx::pal::kAccent);
}

TEST_F(ArtworkTest, GreyThumbIsNeutral)
{
    const QImage grey = qx::LoadBitmapImage(IDB_EQ_THUMB_GREY).convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < grey.height(); ++y)
        for (int x = 0; x < grey.width(); ++x) {
            const QRgb p = grey.pixel(x, y);
            if (p == qx::pal::kKey)
                continue;
            ASSERT_TRUE(qRed(p) == qGreen(p) && qGreen(p) == qBlue(p)) << x << "," << y;
        }
}

TEST_F(ArtworkTest, HandCursor)
{
    const auto hand = qx::LoadCursor(IDC_HAND);
    ASSERT_TRUE(hand);
    EXPECT_EQ(hand->pixmap().size(), QSize(32, 32));
    EXPECT_EQ(hand->hotSpot(), qx::art::kHandHotspot);
    const QImage image = hand->pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(qAlpha(image.pixel(qx::art::kHandHotspot)), 255);
    EXPECT_EQ(qAlpha(image.pixel(0, 31)), 0);
}

// An unknown id gives a null image and one warning, never a crash.
TEST_F(ArtworkTest, UnknownIdsWarnOnce)
{
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext&, const QString& text) {
            if (type == QtWarningMsg)
                warnings << text;
        });
    const QImage bitmap = qx::LoadBitmapImage(9901);
    const QPixmap pixmap = qx::LoadBitmap(9902);
    const QImage png = qx::LoadPngImage(IDB_EQ_THUMB); // PNG ids have their own space
    qInstallMessageHandler(previous);
    EXPECT_TRUE(bitmap.isNull());
    EXPECT_TRUE(pixmap.isNull());
    EXPECT_TRUE(png.isNull());
    ASSERT_EQ(warnings.size(), 3);
    EXPECT_TRUE(warnings[0].contains(QStringLiteral("9901")));
    EXPECT_TRUE(warnings[1].contains(QStringLiteral("9902")));
    EXPECT_TRUE(warnings[2].contains(QString::number(IDB_EQ_THUMB)));
}

TEST_F(ArtworkTest, TemporaryPainter)
{
    constexpr int kId = 9990;
    qx::RegisterPng(kId, QSize(4, 3), [] {
        QImage image(4, 3, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        return image;
    });
    EXPECT_EQ(qx::LoadPngImage(kId).size(), QSize(4, 3));
    qx::UnregisterPng(kId);
    EXPECT_FALSE(qx::PngSize(kId).isValid());
    const auto ids = qx::RegisteredPngIds();
    EXPECT_EQ(std::count(ids.begin(), ids.end(), kId), 0);
}

TEST_F(ArtworkTest, FacesHaveTheirBevel)
{
    QImage image = qx::art::OpaqueCanvas(20, 10, qx::pal::kPanel);
    QPainter painter(&image);
    qx::art::DrawFace(painter, QRect(2, 2, 16, 6));
    painter.end();
    EXPECT_EQ(image.pixel(0, 0), qx::pal::kPanel);
    EXPECT_EQ(image.pixel(2, 2), qx::pal::kBevelLight);
    EXPECT_EQ(image.pixel(17, 7), qx::pal::kBevelDark);
    const int middle = qGray(image.pixel(9, 4));
    EXPECT_LE(middle, qGray(qx::pal::kFaceTop));
    EXPECT_GE(middle, qGray(qx::pal::kFaceBottom));
    EXPECT_GT(qGray(qx::art::Shade(qx::pal::kFaceTop, 1.1)), qGray(qx::pal::kFaceTop));
}

// A button in its off state is not a disabled one: ALL BYPASS off draws its
// caption in the same text colour as RESET EQ beside it, in both languages
// (the lamp tells on from off), while the caption of a state keeps away from
// the dim grey reserved for disabled controls.
TEST_F(ArtworkTest, AllBypassOffCaptionIsInTheTextColour)
{
    // The brightest grey of the caption, nearer the text colour than the dim
    // grey even where the strokes are thinner than a pixel (Chinese).
    const auto brightest = [](int id) {
        const QImage image = qx::LoadBitmapImage(id).convertToFormat(QImage::Format_RGB32);
        int best = 0;
        for (int y = 3; y < image.height() - 3; ++y)
            for (int x = 16; x < image.width() - 3; ++x)
                best = std::max(best, qGray(image.pixel(x, y)));
        return best;
    };
    const int middle = (qGray(qx::pal::kText) + qGray(qx::pal::kTextDim)) / 2;
    struct Case {
        int off, offHover, on, resetEq;
    };
    for (const Case& c : {Case{IDB_ALLBYPASS_OFF_EN, IDB_ALLBYPASS_OFF_HOVER_EN, IDB_ALLBYPASS_ON_EN, IDB_RESET_EQ_EN},
                          Case{IDB_ALLBYPASS_OFF_CN, IDB_ALLBYPASS_OFF_HOVER_CN, IDB_ALLBYPASS_ON_CN, IDB_RESET_EQ_CN}}) {
        SCOPED_TRACE(c.off);
        for (int id : {c.off, c.offHover, c.on, c.resetEq})
            EXPECT_GT(brightest(id), middle) << id;
        EXPECT_EQ(brightest(c.off), brightest(c.on));
        EXPECT_NE(qx::LoadBitmapImage(c.off), qx::LoadBitmapImage(c.on)); // the lamp differs
    }
}

// LINK of an output in no group is a state as well: its caption is in the
// text colour of the 0° phase button beside it, in both languages, and the
// grey face alone tells that no group holds the output. The eight group
// buttons keep their faces in their group's colour and white captions.
TEST_F(ArtworkTest, LinkOfNoGroupCaptionIsInThePhaseButtonsColour)
{
    using qxtest::CaptionColour;
    using qxtest::ColourDistance;
    struct Case {
        bool chinese;
        int grey, phase, colours;
    };
    for (const Case& c : {Case{false, IDB_LINK_GREY_EN, IDB_PHASE_0_EN, IDB_LINK_COLOUR_EN},
                          Case{true, IDB_LINK_GREY_CN, IDB_PHASE_0_CN, IDB_LINK_COLOUR_CN}}) {
        SCOPED_TRACE(c.chinese ? "Chinese" : "English");
        const QRgb phase = CaptionColour(qx::LoadBitmapImage(c.phase), qx::art::ButtonFace(40, 22, false));
        ASSERT_EQ(phase, qx::pal::kText);
        const QImage grey = qx::LoadBitmapImage(c.grey);
        const QRgb link = CaptionColour(grey, qx::art::ButtonFace(44, 19, false));
        EXPECT_NE(grey, qx::art::ButtonFace(44, 19, false)) << "a caption at all";
        EXPECT_LT(ColourDistance(link, phase), ColourDistance(link, qx::pal::kTextDim))
            << std::hex << link << " reads as the dim grey of a disabled control";
        // Latin strokes cover whole pixels, so there the colour reads exactly;
        // the 12-px Chinese strokes are thinner than a pixel and only near it.
        if (!c.chinese) {
            EXPECT_EQ(link, phase) << std::hex << link;
        }

        for (int slot = 0; slot < 8; ++slot) {
            SCOPED_TRACE(slot);
            const QImage art = qx::LoadBitmapImage(c.colours + slot).convertToFormat(QImage::Format_RGB32);
            const QColor group = QColor::fromRgb(qx::pal::kGroupColours[std::size_t(slot)]);
            // The face left of the caption, top bevel and bottom row aside.
            for (int y = 2; y < art.height() - 2; ++y) {
                const QColor face = QColor::fromRgb(art.pixel(3, y));
                EXPECT_NEAR(face.hsvHue(), group.hsvHue(), 4) << "row " << y;
                EXPECT_NEAR(face.hsvSaturation(), group.hsvSaturation(), 12) << "row " << y;
            }
            int brightest = 0;
            for (int y = 2; y < art.height() - 2; ++y)
                for (int x = 2; x < art.width() - 2; ++x)
                    brightest = std::max(brightest, qGray(art.pixel(x, y)));
            EXPECT_GT(brightest, (qGray(qx::pal::kText) + qGray(qx::pal::kTextDim)) / 2) << "a white caption";
        }
    }
}

} // namespace
