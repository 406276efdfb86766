// The fixed 96-DPI display, fonts and colours.
#include "platform/Display.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <gtest/gtest.h>
#include <climits>

TEST(Display, EveryDeviceQueryAnswers96)
{
    // Even the resolution and colour-depth indices answer 96, so a caller can't use this function
    // to learn the real screen size.
    for (int index : {LOGPIXELSX, LOGPIXELSY, HORZRES, VERTRES, BITSPIXEL})
        EXPECT_EQ(qx::GetDeviceCaps(index), 96) << index;
    ASSERT_NE(QGuiApplication::primaryScreen(), nullptr);
    EXPECT_EQ(QGuiApplication::primaryScreen()->logicalDotsPerInch(), 96);
    EXPECT_EQ(QGuiApplication::primaryScreen()->devicePixelRatio(), 1);
}

TEST(Display, InitDisplay96TurnsScalingOff)
{
    // Qt reads these variables while the application object is built, so a program must call this
    // before that. Here the application already exists, and only the environment values are
    // checked.
    qx::InitDisplay96();
    EXPECT_EQ(qgetenv("QT_ENABLE_HIGHDPI_SCALING"), "0");
    EXPECT_EQ(qgetenv("QT_FONT_DPI"), "96");
    EXPECT_EQ(qgetenv("QT_SCALE_FACTOR"), "1");
}

TEST(Display, MulDivRoundsHalvesAwayFromZero)
{
    struct Case { int a, b, c, result; };
    // 10*96/72 is 13.33 and gives 13; 5*1/2 is 2.5 and gives 3; both -2.5 cases give -3, whichever
    // operand carries the sign. A zero divisor and a result beyond int both answer -1. The last
    // case passes only if the product is held in more than 32 bits before the division.
    for (const Case t : {Case{10, 96, 72, 13}, Case{5, 1, 2, 3}, Case{-5, 1, 2, -3}, Case{5, -1, 2, -3},
                         Case{7, 1, 3, 2}, Case{1, 1, 0, -1}, Case{INT_MAX, 2, 1, -1},
                         Case{INT_MAX, INT_MAX, INT_MAX, INT_MAX}})
        EXPECT_EQ(qx::MulDiv(t.a, t.b, t.c), t.result) << t.a << "*" << t.b << "/" << t.c;
}

TEST(Display, FontHeightsAndWeights)
{
    // A negative height is the em size itself, so -16 becomes 16 pixels with no font metrics
    // involved.
    const QFont em = qx::MakeFont("Arial", -16, 400);
    EXPECT_EQ(em.pixelSize(), 16);
    EXPECT_EQ(em.weight(), QFont::Normal);

    // A positive height is the cell height: Arial's em is 2048/2288 of it,
    // 宋体's em equals it.
    struct Cell { const char* face; int height, pixels; };
    // For Arial, 16 * 2048 / 2288 is 14.32 and gives 14, 108 gives 96.67 and so 97, 14 gives 12.53
    // and so 13, and 12 gives 10.74 and so 11.
    for (const Cell c : {Cell{"Arial", 16, 14}, Cell{"Arial", 108, 97}, Cell{"Arial", 14, 13},
                         Cell{"Arial", 12, 11}, Cell{"宋体", 12, 12}})
        EXPECT_EQ(qx::MakeFont(QString::fromUtf8(c.face), c.height, 400).pixelSize(), c.pixels)
            << c.face << " " << c.height;
    EXPECT_NEAR(QFontMetrics(qx::MakeFont("Arial", 16, 400)).height(), 16, 1);

    qx::Font heavy;
    EXPECT_TRUE(heavy.IsNull());
    heavy.CreateFont(16, 1200, "Arial");
    EXPECT_FALSE(heavy.IsNull());
    EXPECT_EQ(heavy.GetLogFont().weight, 1200) << "the description keeps the weight asked for";
    EXPECT_EQ(heavy.qfont().weight(), QFont::Black) << "Qt gets its heaviest named weight";
    EXPECT_EQ(heavy.GetLogFont().pitchAndFamily, FF_SWISS);

    // Weight 0 means no preference and falls back to normal.
    EXPECT_EQ(qx::MakeFont("Arial", 0, 0).weight(), QFont::Normal);
    const QFont song = qx::MakeFont(QStringLiteral("宋体"), 12, 400);
    // U+4E2D is 中: the face that was resolved must hold Chinese glyphs itself.
    EXPECT_TRUE(QFontMetrics(song).inFontUcs4(0x4E2D)) << QFontInfo(song).family().toStdString();
}

TEST(Display, ColoursAndSystemValues)
{
    EXPECT_EQ(qx::ToQColor(RGB(255, 0, 0)), QColor(255, 0, 0));
    EXPECT_EQ(qx::FromQColor(QColor(227, 228, 238)), RGB(227, 228, 238));
    // Red sits in the lowest byte and blue in the third, the reverse of Qt's QRgb order.
    EXPECT_EQ(RGB(1, 2, 3), 0x030201u);
    EXPECT_EQ(qx::GetSysColor(COLOR_WINDOW), RGB(255, 255, 255));
    EXPECT_EQ(qx::GetSysColor(COLOR_BTNFACE), RGB(240, 240, 240));
    EXPECT_EQ(qx::GetSystemMetrics(SM_CXVSCROLL), 17);
}

TEST(Display, SystemFontStandInIsBoldSixteenPixelCells)
{
    const qx::LogFont d = qx::SystemFontDescription();
    EXPECT_EQ(d.height, 16);
    EXPECT_EQ(d.weight, FW_BOLD);
    EXPECT_EQ(d.faceName, QStringLiteral("Liberation Sans"));
}

TEST(Display, DefaultGuiFontIsAnElevenPixelSansFace)
{
    const qx::LogFont d = qx::DefaultGuiFont();
    EXPECT_EQ(d.height, -11);
    EXPECT_EQ(qx::MakeFont(d).pixelSize(), 11);
    EXPECT_EQ(QFontInfo(qx::MakeFont(d)).family(), QStringLiteral("Liberation Sans"));
}
