// The art of the main window.
#include "platform/Resources.h"
#include "res/Artwork.h"
#include "res/FrameArt.h"
#include "res/ResourceIds.h"

#include <gtest/gtest.h>

// Checks the drawn bitmaps and the icon by size and by single pixels. One case asks the resource
// loaders by id after InstallArtwork; the other calls the painters directly and compares their
// images with each other.
TEST(FrameArt, SizesAndIcon)
{
    qx::InstallArtwork();
    struct Case {
        int id;
        QSize size;
    };
    for (const Case c : {Case{IDB_VIEW_BACK, {1250, 705}}, Case{IDB_MINIMIZE, {30, 24}},
                         Case{IDB_MINIMIZE_HOVER, {30, 24}}, Case{IDB_CLOSE, {30, 24}},
                         Case{IDB_CLOSE_HOVER, {30, 24}}}) {
        EXPECT_EQ(qx::BitmapSize(c.id), c.size) << c.id;
        EXPECT_EQ(qx::LoadBitmapImage(c.id).size(), c.size) << c.id;
    }
    const QImage icon = qx::LoadPngImage(IDI_MAINFRAME);
    EXPECT_EQ(icon.size(), QSize(16, 16));
    EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0) << "rounded corners";
    EXPECT_EQ(qAlpha(icon.pixel(8, 8)), 255);
}

TEST(FrameArt, TheSamePixelsOnEveryRun)
{
    EXPECT_EQ(qx::art::PaintViewBackground(), qx::art::PaintViewBackground());
    EXPECT_EQ(qx::art::PaintCloseHover(), qx::art::PaintCloseHover());
    // The buttons at rest continue the top band they sit in (at y 4).
    const QImage back = qx::art::PaintViewBackground();
    const QImage minimize = qx::art::PaintMinimize();
    // Rows 0, 12 and 23 are the top, middle and last of a button 24 high. With the offset of 4
    // they meet rows 4, 16 and 27 of the background.
    for (int y : {0, 12, 23})
        EXPECT_EQ(minimize.pixel(1, y), back.pixel(1179, 4 + y)) << y;
}
