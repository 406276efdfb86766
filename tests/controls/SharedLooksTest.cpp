// What the windows draw with: the shared fonts, the dialog brush and images
// from the resources.
#include "harness/QxTest.h"
#include "res/SharedLooks.h"

class SharedLooksTest : public QxTest {
protected:
    void TearDown() override
    {
        // The fonts and the brush are globals that outlive a test. Left in place, they would break
        // the check that the fonts are null before start-up.
        ReleaseSharedObjects();
        QxTest::TearDown();
    }
};

TEST_F(SharedLooksTest, SharedFontsAreMadeAtStartUpInOrder)
{
    const auto fonts = SharedFontsInOrder();
    for (qx::Font* font : fonts)
        EXPECT_TRUE(font->IsNull()); // nothing before start-up creates them
    CreateSharedFonts();
    CreateDialogBrush();

    struct Expected {
        qx::Font* font;
        QString face;
        int height, weight;
    } expected[] = {
        {&g_fontArial16, "Arial", 16, 400}, {&g_fontArial108, "Arial", 108, 400},
        {&g_fontArial14, "Arial", 14, 400}, {&g_fontArial12, "Arial", 12, 400},
        {&g_fontSong12, QStringLiteral("宋体"), 12, 400}, {&g_fontList14, "Arial", 14, 400},
        {&g_fontHeavy16, "Arial", 16, 1200}, // the description keeps the weight asked for
    };
    // Guards the loop below, which indexes both lists with the same i.
    ASSERT_EQ(fonts.size(), std::size(expected));
    for (std::size_t i = 0; i < fonts.size(); ++i) {
        // Compares addresses: the list must hold the globals themselves, in this order, not equal
        // copies.
        EXPECT_EQ(fonts[i], expected[i].font) << i;
        ASSERT_FALSE(fonts[i]->IsNull()) << i;
        EXPECT_EQ(fonts[i]->GetLogFont().faceName, expected[i].face) << i;
        EXPECT_EQ(fonts[i]->GetLogFont().height, expected[i].height) << i;
        EXPECT_EQ(fonts[i]->GetLogFont().weight, expected[i].weight) << i;
    }
    EXPECT_GE(g_fontHeavy16.qfont().weight(), QFont::Black); // limited to Qt's scale
    EXPECT_EQ(g_fontArial12.qfont().weight(), QFont::Normal);
    // These names must refer to the same objects, so that creating or releasing one font serves
    // both names.
    EXPECT_EQ(&g_fontTextCn, &g_fontSong12);
    EXPECT_EQ(&g_fontTextEn, &g_fontList14);
    EXPECT_EQ(&g_fontArial16Heavy, &g_fontHeavy16);

    ASSERT_TRUE(g_brDialog.has_value());
    EXPECT_EQ(g_brDialog->color(), QColor(227, 228, 238));
}

TEST_F(SharedLooksTest, MissingImageResourceFails)
{
    QImage image;
    // The id has no resource behind it. A failed load has to report false and also leave the
    // caller's image null.
    EXPECT_FALSE(LoadImageFromResource(-12345, "PNG", image));
    EXPECT_TRUE(image.isNull());
}
