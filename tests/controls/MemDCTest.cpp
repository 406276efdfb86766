/*
 * Checks that drawing through a MemDC reaches the painter's target at the right place. Each image
 * test fills a small canvas, draws through a MemDC in an inner block and reads pixels back. The
 * block matters: leaving it runs the destructor, which does the copy and must come before the
 * painter ends. The printer test covers the other path, where no buffer is used.
 */
#include "ControlsTestUtil.h"

#include "controls/MemDC.h"

#include <QFile>
#include <QPrinter>

namespace {

// Fully opaque, so they compare equal to what pixel() returns for an RGB32 image.
constexpr QRgb kWhite = 0xFFFFFFFF, kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF;

QImage Canvas(QRgb fill)
{
    QImage image(40, 40, QImage::Format_RGB32);
    image.fill(fill);
    return image;
}

// Drawing lands on the target at the same (logical) place, whether the copy
// is made by CopyToTarget or when the object ends.
TEST(MemDC, DrawsAtTheTargetsCoordinates)
{
    for (const bool explicitCopy : {true, false}) {
        SCOPED_TRACE(explicitCopy ? "CopyToTarget" : "destructor");
        QImage target = Canvas(kWhite);
        QPainter painter(&target);
        painter.translate(5, 5);
        {
            const QRect rect(10, 10, 20, 20);
            // With true the target's pixels are taken into the buffer first, so undrawn parts stay
            // white after the copy.
            MemDC dc(&painter, &rect, true);
            EXPECT_TRUE(dc.IsOffScreen());
            dc->fillRect(QRect(12, 12, 4, 4), QColor(kRed));
            if (explicitCopy) {
                dc.CopyToTarget();
                EXPECT_EQ(target.pixel(17, 17), kRed);
            }
        }
        painter.end();
        EXPECT_EQ(target.pixel(17, 17), kRed);   // logical (12, 12)
        EXPECT_EQ(target.pixel(20, 20), kRed);   // logical (15, 15)
        EXPECT_EQ(target.pixel(21, 21), kWhite); // outside the drawing: what was there
        EXPECT_EQ(target.pixel(2, 2), kWhite);   // outside the rectangle
    }
}

TEST(MemDC, WithoutCopyFirstTheRectangleIsFilledWithTheBackground)
{
    QImage target = Canvas(kBlue);
    QPainter painter(&target);
    painter.setBackground(QColor(kGreen));
    {
        const QRect rect(10, 10, 20, 20);
        MemDC dc(&painter, &rect, false);
        dc->fillRect(QRect(12, 12, 4, 4), QColor(kRed));
    }
    painter.end();
    EXPECT_EQ(target.pixel(12, 12), kRed);
    // Inside the rectangle but not drawn on, so the painter's background replaces the blue.
    EXPECT_EQ(target.pixel(25, 25), kGreen);
    EXPECT_EQ(target.pixel(5, 5), kBlue);
}

TEST(MemDC, NullRectangleCoversTheWholeTarget)
{
    QImage target = Canvas(kWhite);
    QPainter painter(&target);
    {
        MemDC dc(&painter);
        // With no rectangle given, the bounds come from the 40 by 40 image.
        EXPECT_EQ(dc.rect(), QRect(0, 0, 40, 40));
        dc->fillRect(QRect(35, 0, 5, 40), QColor(kRed));
    }
    painter.end();
    EXPECT_EQ(target.pixel(39, 39), kRed);
}

TEST(MemDC, DrawsStraightThroughOnAPrinter)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QPrinter printer(QPrinter::ScreenResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("page.pdf")));
    QPainter painter(&printer);
    ASSERT_TRUE(painter.isActive());
    {
        MemDC dc(&painter);
        EXPECT_FALSE(dc.IsOffScreen());
        // Drawing goes to the caller's own painter, which must still be active after the MemDC
        // ends.
        EXPECT_EQ(dc.painter(), &painter);
        dc->drawLine(0, 0, 100, 100);
    }
    EXPECT_TRUE(painter.isActive());
    painter.drawLine(100, 0, 0, 100);
    EXPECT_TRUE(painter.end());
    EXPECT_GT(QFile(dir.filePath(QStringLiteral("page.pdf"))).size(), 0);
}

} // namespace
