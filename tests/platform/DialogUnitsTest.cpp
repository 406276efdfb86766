#include "platform/DialogUnits.h"
#include "platform/Display.h"

#include <QFontMetrics>
#include <gtest/gtest.h>

namespace {

// Pixels are dialog units times baseX / 4 across and baseY / 8 down,
// rounded to the nearest pixel (halves away from zero).
TEST(DialogUnits, Conversion)
{
    const qx::DialogUnits du(6, 14);
    EXPECT_EQ(du.X(183), 275); // 274.5
    EXPECT_EQ(du.Y(78), 137);  // 136.5
    EXPECT_EQ(du.X(-1), -2);   // -1.5
    EXPECT_EQ(du.Rect(37, 56, 50, 14), QRect(56, 98, 75, 25));
    EXPECT_EQ(du.Size(183, 78), QSize(275, 137));
}

// The message box's font, Arial 12 px, has base units of about 6 by 14.
TEST(DialogUnits, BaseUnitsOfAFont)
{
    const QFont font = qx::MakeFont(QStringLiteral("Arial"), -12, FW_NORMAL);
    const qx::DialogUnits du(font);
    EXPECT_EQ(du.BaseY(), QFontMetrics(font).height());
    EXPECT_GE(du.BaseX(), 5);
    EXPECT_LE(du.BaseX(), 7);
}

} // namespace
