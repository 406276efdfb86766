/*
 * Loads the level pages' bitmaps by resource id and checks what code that draws them relies on.
 * One test holds each id to a fixed size and to whether its corner has the key colour, one
 * compares the two languages' pictures, and one compares single pixels of two bitmaps meant to
 * join. Nothing is drawn: the tests read pixels of the loaded images only.
 */
#include "ControlsTestUtil.h"

#include "platform/Resources.h"
#include "res/LevelArt.h"
#include "res/Palette.h"
#include "res/ResourceIds.h"

namespace {

using LevelArtTest = ControlsTest;

TEST_F(LevelArtTest, EveryIdAtItsSize)
{
    struct Case {
        int id;
        QSize size;
        // True for the thumbs, whose corner pixel is the key colour.
        bool keyed;
    };
    const Case cases[] = {
        {IDB_ADVANCED_BACK_EN, {660, 256}, false}, {IDB_ADVANCED_BACK_CN, {660, 256}, false},
        {IDB_QUIT_EN, {86, 24}, false},            {IDB_QUIT_PRESSED_EN, {86, 24}, false},
        {IDB_QUIT_HOVER_EN, {86, 24}, false},      {IDB_QUIT_CN, {86, 24}, false},
        {IDB_QUIT_PRESSED_CN, {86, 24}, false},    {IDB_QUIT_HOVER_CN, {86, 24}, false},
        {IDB_GAIN_BACK_CN, {103, 242}, false},     {IDB_GAIN_BACK_EN, {103, 242}, false},
        {IDB_GAIN_CHANNEL, {84, 128}, false},      {IDB_GAIN_THUMB_ACTIVE, {28, 14}, true},
        {IDB_MIXER_CN, {84, 28}, false},           {IDB_MIXER_HOVER_CN, {84, 28}, false},
        {IDB_MIXER_DOWN_CN, {84, 28}, false},      {IDB_MIXER_EN, {84, 28}, false},
        {IDB_MIXER_HOVER_EN, {84, 28}, false},     {IDB_MIXER_DOWN_EN, {84, 28}, false},
        {IDB_MIXER_PAGE_CN, {1250, 409}, false},   {IDB_MIXER_PAGE_EN, {1250, 409}, false},
        {IDB_MIX_STRIP_BACK, {129, 379}, false},   {IDB_MIX_CHANNEL, {40, 60}, false},
        {IDB_MIX_THUMB, {12, 22}, true},           {IDB_MIX_THUMB_ACTIVE, {12, 22}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // One format for all, so that pixel() gives opaque values that compare directly with kKey.
        const QImage image = qx::LoadBitmapImage(c.id).convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(image.size(), c.size);
        EXPECT_EQ(image.pixel(0, 0) == qx::pal::kKey, c.keyed);
        if (c.keyed) {
            // The centre must differ from the key, or a bitmap filled with the key colour alone
            // would pass.
            EXPECT_NE(image.pixel(c.size.width() / 2, c.size.height() / 2), qx::pal::kKey);
        }
    }
}

// Each language has its own words: the two backgrounds, buttons and pages differ.
TEST_F(LevelArtTest, ChineseAndEnglishArtDiffer)
{
    for (const auto& pair : {std::pair{IDB_ADVANCED_BACK_EN, IDB_ADVANCED_BACK_CN}, std::pair{IDB_QUIT_EN, IDB_QUIT_CN},
                             std::pair{IDB_GAIN_BACK_EN, IDB_GAIN_BACK_CN}, std::pair{IDB_MIXER_EN, IDB_MIXER_CN},
                             std::pair{IDB_MIXER_PAGE_EN, IDB_MIXER_PAGE_CN}})
        EXPECT_NE(qx::LoadBitmapImage(pair.first), qx::LoadBitmapImage(pair.second)) << pair.first;
}

// The mix fader's channel has the row panel's ground, so the fader sits in
// its panel without a seam.
TEST_F(LevelArtTest, TheMixChannelMatchesItsRowPanel)
{
    const QImage strip = qx::LoadBitmapImage(IDB_MIX_STRIP_BACK).convertToFormat(QImage::Format_RGB32);
    const QImage channel = qx::LoadBitmapImage(IDB_MIX_CHANNEL).convertToFormat(QImage::Format_RGB32);
    // Each of the six panels is sampled 5 pixels in from its left side at mid height, against one
    // channel pixel just inside the corner.
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(strip.pixel(qx::art::MixRowPanel(k).left() + 5, qx::art::MixRowPanel(k).center().y()),
                  channel.pixel(2, 2))
            << k;
}

} // namespace
