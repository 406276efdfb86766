// C-locale number texts and the GBK code page.
#include "harness/CommaLocale.h"
#include "platform/Text.h"

#include <gtest/gtest.h>
#include <cfloat>
#include <climits>
#include <cstdio>
#include <string>

using qxtest::CommaLocale;

TEST(Text, NumbersUseThePointWhateverTheProcessLocale)
{
    CommaLocale comma;
    // Without such a locale the later checks would pass and prove nothing, so the test is skipped
    // instead.
    if (!comma.active())
        GTEST_SKIP() << "no locale with a decimal comma is available (package 'locales')";
    char c[16];
    std::snprintf(c, sizeof c, "%0.1f", 1.5);
    // A control: the C library's own snprintf must print the comma, or the results below say
    // nothing about independence from the locale.
    ASSERT_STREQ(c, "1,5") << "the comma locale is not in force";

    EXPECT_EQ(qx::Format("%0.1f", 1.5), "1.5");
    EXPECT_EQ(qx::Format("%.3f|%g|%+d|%s", 28.852, 0.404, 3, "Hz"), "28.852|0.404|+3|Hz");
    EXPECT_EQ(qx::ParseDouble("1.5"), 1.5);
    EXPECT_EQ(qx::AtoF("2.25 dB"), 2.25);
}

TEST(Text, FormatHandlesLongAndNonAsciiText)
{
    // The result is 1002 characters, so a formatter with a small fixed buffer would cut it short.
    const std::string longText(1000, 'x');
    EXPECT_EQ(qx::Format("%s|%d", longText.c_str(), 7), QString::fromStdString(longText) + "|7");
    // The non-ASCII characters are in the format string itself, not in an argument, so the format
    // has to be decoded as well.
    EXPECT_EQ(qx::Format("延时(秒)=%f ", 0.5), QStringLiteral("延时(秒)=0.500000 "));
}

TEST(Text, WholeTextParsing)
{
    struct Case { const char* text; bool ok; double value; };
    // Blanks around a number are allowed, but anything else left over fails the whole text: "12a"
    // gives 0, not 12. "1e999" is beyond a double and is refused instead of becoming infinity.
    for (const Case c : {Case{" 12 ", true, 12}, Case{"-0.5", true, -0.5}, Case{"1e3", true, 1000},
                         Case{"12a", false, 0}, Case{"", false, 0}, Case{"  ", false, 0},
                         Case{"1,5", false, 0}, Case{"inf", false, 0}, Case{"nan", false, 0},
                         Case{"1e999", false, 0}}) {
        // Starts as the opposite of the expected flag, so a parser that left it untouched would
        // fail.
        bool ok = !c.ok;
        EXPECT_EQ(qx::ParseDouble(c.text, &ok), c.value) << c.text;
        EXPECT_EQ(ok, c.ok) << c.text;
    }
    bool ok = false;
    EXPECT_EQ(qx::ParseInt(" -42 ", &ok), -42);
    EXPECT_TRUE(ok);
    // A fraction is refused, not cut to 4 as AtoI would do.
    EXPECT_EQ(qx::ParseInt("4.2", &ok), 0);
    EXPECT_FALSE(ok);
    EXPECT_EQ(qx::ParseInt("99999999999999999999", &ok), 0);
    EXPECT_FALSE(ok);
}

TEST(Text, LeadingNumberParsingLikeAtofAndAtoi)
{
    struct Case { const char* text; double f; int i; };
    // AtoI reads digits only and does not go through a double: "1e999" stops at the 'e' and gives
    // 1, while AtoF clamps it to DBL_MAX. "99999999999" fits a double but not an int, so only AtoI
    // clamps.
    for (const Case c : {Case{"12.5ms", 12.5, 12}, Case{"  -3 dB", -3, -3}, Case{"abc", 0, 0}, Case{"", 0, 0},
                         Case{"OFF", 0, 0}, Case{"+7.9", 7.9, 7}, Case{"nan", 0, 0},
                         Case{"1e999", DBL_MAX, 1}, Case{"-1e999", -DBL_MAX, -1},
                         Case{"99999999999", 99999999999.0, INT_MAX}, Case{"-99999999999", -99999999999.0, INT_MIN}}) {
        EXPECT_EQ(qx::AtoF(c.text), c.f) << c.text;
        EXPECT_EQ(qx::AtoI(c.text), c.i) << c.text;
    }
}

TEST(Text, GbkRoundTripsAndMarksWhatItCannotHold)
{
    EXPECT_EQ(qx::ToGbk(QStringLiteral("中文")), QByteArray("\xD6\xD0\xCE\xC4"));
    // The last text is a null QString. It may come back as an empty one, which compares equal.
    for (const QString& text : {QStringLiteral("Custom"), QStringLiteral("自定义 Preset 1"),
                                QStringLiteral("软件版本 PPQZ-VI1.01"), QString()})
        EXPECT_EQ(qx::FromGbk(qx::ToGbk(text)), text) << text.toStdString();
    // The emoji takes two UTF-16 units but must leave a single '?', not one for each unit.
    EXPECT_EQ(qx::ToGbk(QStringLiteral("a😀b")), QByteArray("a?b"));

    // The length is given because the text holds a zero byte, where a constructor without it would
    // stop. By default FromGbk ends there too, as for a fixed-size field; passing false keeps all
    // 5 characters.
    const QByteArray field("AB\0CD", 5);
    EXPECT_EQ(qx::FromGbk(field), "AB");
    EXPECT_EQ(qx::FromGbk(field, false), QString::fromLatin1("AB\0CD", 5));
    // The literal is in two pieces because "\xFFb" would be read as one longer hex escape. The bad
    // byte becomes one U+FFFD and the 'b' after it survives.
    EXPECT_EQ(qx::FromGbk(QByteArray("a\xFF" "b")), QStringLiteral("a\uFFFDb"));
    EXPECT_EQ(qx::FromGbk(QByteArray("ab\xD6")), QStringLiteral("ab\uFFFD")) << "half a character at the end";
}

TEST(Text, SafeLengthNeverSplitsADoubleByteCharacter)
{
    const QByteArray text = qx::ToGbk(QStringLiteral("a中b文")); // 61 D6D0 62 CEC4
    ASSERT_EQ(text.size(), 6);
    // Indexed by max. At 2 the cut would fall between D6 and D0, so the answer drops to 1; at 5 it
    // drops to 4 for the same reason. At 7, past the end, it stays at the size, 6.
    const int expected[] = {0, 1, 1, 3, 4, 4, 6, 6};
    for (int max = 0; max < 8; ++max)
        EXPECT_EQ(qx::GbkSafeLength(text, max), expected[max]) << max;
    EXPECT_EQ(qx::GbkSafeLength(text, -1), 0);
    EXPECT_EQ(qx::GbkSafeLength(QByteArray("ab\xD6"), 3), 3) << "a lone lead byte at the end counts as one";
    EXPECT_TRUE(qx::IsGbkLeadByte(0xD6));
    EXPECT_FALSE(qx::IsGbkLeadByte('a'));
    EXPECT_FALSE(qx::IsGbkLeadByte(0x80));
}

TEST(Text, CharacterLengthInGbk)
{
    // 0 means that GBK has no form for the character, unlike '?', which is a real character of 1
    // byte. Values that are not characters, a lone surrogate and one past 0x10FFFF, also give 0.
    struct Case {
        char32_t character;
        int bytes;
    } cases[] = {
        {U'a', 1},  {U' ', 1},   {U'?', 1},      {U'\x7F', 1},   {U'中', 2},       {U'丂', 2}, // 81 40: trail byte in ASCII
        {U'é', 2},  {U'，', 2},  {U'\U0001F600', 0}, // an emoji: no GBK form
        {U'\uFFFD', 0}, {char32_t(0xD800), 0}, {char32_t(0x110000), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(qx::GbkCharBytes(c.character), c.bytes) << std::hex << unsigned(c.character);
}
