// The resource registry.
#include "platform/Resources.h"

#include <gtest/gtest.h>

namespace {
// Ids far from the program's own.
constexpr int kBitmap = 64001;
constexpr int kPng = 64002;
constexpr int kString = 64003;
constexpr int kMenu = 64004;
constexpr int kCursor = 64005;
// No test here registers this id, so each lookup of it must miss.
constexpr int kUnknown = 64999;
} // namespace

TEST(Resources, ImagesAreMadeOnceByTheirFactory)
{
    int made = 0;
    // The size is passed beside the factory, which is how BitmapSize can answer while made is
    // still 0.
    qx::RegisterBitmap(kBitmap, QSize(4, 3), [&] {
        ++made;
        QImage image(4, 3, QImage::Format_RGB32);
        image.fill(qRgb(227, 228, 238));
        return image;
    });
    EXPECT_EQ(qx::BitmapSize(kBitmap), QSize(4, 3));
    EXPECT_EQ(made, 0) << "the size is known without making the image";
    // Pixels count from 0, so (3, 2) is the last one of a 4 by 3 image.
    EXPECT_EQ(qx::LoadBitmapImage(kBitmap).pixel(3, 2), qRgb(227, 228, 238));
    const QPixmap first = qx::LoadBitmap(kBitmap);
    EXPECT_EQ(first.size(), QSize(4, 3));
    // Copies of a QPixmap that share their data have the same cacheKey, so this proves one shared
    // pixmap, not merely equal pixels.
    EXPECT_EQ(qx::LoadBitmap(kBitmap).cacheKey(), first.cacheKey());
    EXPECT_EQ(made, 1);

    qx::RegisterPng(kPng, QSize(2, 2), [] {
        QImage image(2, 2, QImage::Format_RGB32);
        image.fill(Qt::red);
        return image;
    });
    const QImage png = qx::LoadPngImage(kPng);
    // The factory gave RGB32, so the conversion to ARGB32 happens on the way out of the registry.
    EXPECT_EQ(png.format(), QImage::Format_ARGB32);
    EXPECT_EQ(png.pixel(1, 1), 0xFFFF0000u);
    EXPECT_TRUE(qx::LoadBitmapImage(kPng).isNull()) << "PNG ids are a space of their own";
}

TEST(Resources, UnknownIdsGiveNothing)
{
    EXPECT_TRUE(qx::LoadBitmap(kUnknown).isNull());
    EXPECT_TRUE(qx::LoadBitmapImage(kUnknown).isNull());
    EXPECT_TRUE(qx::LoadPngImage(kUnknown).isNull());
    // QSize(0, 0) would count as valid; an unknown id has to give a negative dimension, as a
    // default QSize has.
    EXPECT_FALSE(qx::BitmapSize(kUnknown).isValid());
    EXPECT_FALSE(qx::LoadCursor(kUnknown).has_value());
    EXPECT_TRUE(qx::LoadString(kUnknown, true).isEmpty());
    EXPECT_FALSE(qx::LoadMenu(kUnknown).has_value());
}

TEST(Resources, StringsMenusAndCursorsInBothLanguages)
{
    qx::RegisterString(kString, QStringLiteral("中文"), QStringLiteral("Chinese"));
    // This id is 64004, the same number as kMenu; the menu registered under it below must still
    // load.
    qx::RegisterString(kString + 1, QStringLiteral("Quorix"));
    EXPECT_EQ(qx::LoadString(kString, true), QStringLiteral("中文"));
    EXPECT_EQ(qx::LoadString(kString, false), QStringLiteral("Chinese"));
    EXPECT_EQ(qx::LoadString(kString + 1, false), QStringLiteral("Quorix")) << "one text serves both";

    // The values are id, Chinese text, English text, separator flag and children.
    qx::MenuItem connect{0, QStringLiteral("连接"), QStringLiteral("Connect"), false,
                         {{732, QStringLiteral("USB"), {}, false, {}}, {0, {}, {}, true, {}},
                          {733, QStringLiteral("网络"), QStringLiteral("Network"), false, {}}}};
    qx::RegisterMenu(kMenu, qx::MenuItem{0, {}, {}, false, {connect}});
    const auto menu = qx::LoadMenu(kMenu);
    ASSERT_TRUE(menu.has_value());
    ASSERT_EQ(menu->items.size(), 1u);
    EXPECT_EQ(menu->items[0].Text(false), "Connect");
    ASSERT_NE(menu->Find(733), nullptr);
    EXPECT_EQ(menu->Find(733)->Text(true), QStringLiteral("网络"));
    EXPECT_EQ(menu->Find(732)->Text(false), "USB");
    // The root, the Connect sub-menu and the separator all carry id 0, yet none may be returned.
    EXPECT_EQ(menu->Find(0), nullptr) << "separators and sub-menus are not commands";

    qx::RegisterCursor(kCursor, [] { return QCursor(Qt::PointingHandCursor); });
    ASSERT_TRUE(qx::LoadCursor(kCursor).has_value());
    EXPECT_EQ(qx::LoadCursor(kCursor)->shape(), Qt::PointingHandCursor);
}

TEST(Resources, CursorsAreMadeOnceAndShared)
{
    int made = 0;
    // Run after the test above, this replaces a cursor already loaded under the id; made reaches 1
    // only if the new factory is used.
    qx::RegisterCursor(kCursor, [&] {
        ++made;
        return QCursor(Qt::PointingHandCursor);
    });
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(qx::LoadCursor(kCursor).has_value());
    EXPECT_EQ(made, 1);
    // The factory refers to the local made, so it must leave the registry before the test returns.
    qx::UnregisterCursor(kCursor);
}

TEST(Resources, AnUnkeptBitmapIsKeptOnlyByTheWindowShowingIt)
{
    int made = 0;
    const auto factory = [&made](QRgb colour) {
        // The returned lambda outlives this call, so it copies colour, but it refers to made so
        // that both ids add to one count.
        return [&made, colour] {
            ++made;
            QImage image(2, 2, QImage::Format_RGB32);
            image.fill(colour);
            return image;
        };
    };
    qx::RegisterUnkeptBitmap(kBitmap, QSize(2, 2), factory(qRgb(1, 2, 3)));
    qx::RegisterUnkeptBitmap(kPng, QSize(2, 2), factory(qRgb(4, 5, 6)));
    EXPECT_EQ(qx::LoadBitmapImage(kBitmap).pixel(0, 0), qRgb(1, 2, 3));
    qx::LoadBitmap(kBitmap);
    // One image load and one pixmap load ran the factory once each, where a kept bitmap would give
    // 1.
    EXPECT_EQ(made, 2) << "the registry keeps no copy";

    made = 0;
    qx::ShownBitmap shown;
    EXPECT_EQ(shown.Get(kBitmap).size(), QSize(2, 2));
    shown.Get(kBitmap);
    EXPECT_EQ(made, 1) << "the window's one picture, while it shows that id";
    // Here kPng is simply a second bitmap id; asking for it takes made from 1 to 2.
    EXPECT_EQ(shown.Get(kPng).toImage().pixel(1, 1), qRgb(4, 5, 6));
    EXPECT_EQ(made, 2) << "another id (the other language) is made when shown";
    qx::UnregisterBitmap(kBitmap);
    qx::UnregisterBitmap(kPng);
}
