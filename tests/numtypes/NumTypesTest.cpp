// The numeric edit's display types: texts, both parses, hostile input, the
// exhaustive round trip of every setting the screens use, and the decimal-comma
// locale.
#include "fuzz/NumEditCases.h"
#include "harness/CommaLocale.h"

#include "controls/numtypes/NumTypes.h"

#include <gtest/gtest.h>
#include <cfloat>
#include <climits>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

using namespace qx::numtypes;
using numcases::Make;

namespace {

// Works on a copy, so one entry of the fact tables can be shown in both languages without being
// changed.
Settings Lang(Settings s, bool chinese)
{
    s.chinese = chinese;
    return s;
}

QString TextOf(int type, int p, const Settings& s) { return FormatText(type, p, s).text; }

// The position a commit of the typed text leaves, starting from pos with the
// modified flag set (the current position when the parse keeps it or has
// nothing to do).
int Commit(int type, const QString& text, int pos, const Settings& s)
{
    const Parse r = KillFocusParse(type, text, pos, true, s);
    // Only the kind Nothing needs the caller's position. Keep and NoNumber already carry the
    // position that was passed in.
    return r.kind == Parse::Nothing ? pos : r.pos;
}

// The same reading for the silent parse, which takes no modified flag.
int Silent(int type, const QString& text, int pos, const Settings& s)
{
    const Parse r = SilentParse(type, text, pos, s);
    return r.kind == Parse::Nothing ? pos : r.pos;
}

// The first two arguments are the range of positions. For type 0 a millisecond is 48 positions, so
// 960 is shown as 20.000 and 287 as 5.979.
const Settings kDelayMs = Make(0, 960, 0, 0, "MS");
const Settings kAttack = Make(0, 206);
// The third argument is the size of one position and the fourth is subtracted from the product.
// Position 3 is 3 * 0.1 - 60 = -59.7, and position 80 of kBandGain is 8 - 20 = -12.
const Settings kStripLevel = Make(0, 600, 0.1, 60);
const Settings kNoise = Make(0, 100, 1, 120, "dBu");
const Settings kBandGain = Make(80, 320, 0.1, 20);
const Settings kQ = Make(0, 295);
const Settings kVoltage = Make(0, 420, 0.1, 30);
const Settings kFrequency = Make(20, 20000);

// One position and the exact text it must show in each language.
struct TextFact {
    int type;
    Settings settings;
    int pos;
    const char* english;
    const char* chinese; // nullptr: as in English
};

// Many entries sit where a rule changes. Type 5 counts tenths from 0.3 up to 0.9 at position 6,
// then whole milliseconds, so 206 shows 200. Type 16 shows four decimals up to 9615 and three from
// 9616 on. OFF lies at position 0 for types 23 and 25 but at the top, 420, for types 30 and 32.
// Type 40 counts tenths from 1:1 at position 1, so 11 is 2.0:1. Type 31 counts away from 100, to R
// below it and to L above it.
const TextFact kTextFacts[] = {
    {0, kDelayMs, 287, "5.979MS", "5.979毫秒"},
    {0, Make(0, 960), 287, "5.979", nullptr},
    {0, kDelayMs, 960, "20.000MS", "20.000毫秒"},
    {1, Make(0, 960, 0, 0, "CM"), 287, "207CM", "207厘米"},
    {1, Make(0, 960, 0, 0, "CM"), 960, "692CM", "692厘米"},
    {2, Make(0, 960, 0, 0, "INCH"), 959, "272INCH", "272英寸"},
    {2, Make(0, 960, 0, 0, "INCH"), 960, "273INCH", "273英寸"},
    {5, kAttack, 0, "0.3ms", nullptr},
    {5, kAttack, 6, "0.9ms", nullptr},
    {5, kAttack, 7, "1ms", nullptr},
    {5, kAttack, 206, "200ms", nullptr},
    {6, Make(50, 5000, 0, 0, "ms"), 100, "100ms", nullptr},
    {8, kFrequency, 1000, "1000Hz", nullptr},
    {4, kFrequency, 1000, "1000", nullptr},
    {10, kBandGain, 80, "-12.0", nullptr},
    {10, kBandGain, 200, "0.0", nullptr},
    {10, kBandGain, 320, "12.0", nullptr},
    {11, kQ, 0, "28.85", nullptr},
    {11, kQ, 295, "0.404", nullptr},
    {11, kQ, 95, "1.414", nullptr},
    {14, Make(0, 1000, 0, 0, "s"), 125, "1.25s", nullptr},
    {20, Make(1, 65535, 1), 65535, "65535", nullptr},
    {23, kStripLevel, 0, "OFF", "关闭"},
    {23, kStripLevel, 600, "0.0dB", nullptr},
    {23, kStripLevel, 3, "-59.7dB", nullptr},
    {23, kNoise, 100, "-20dBu", nullptr},
    {23, kNoise, 0, "OFF", "关闭"},
    {24, kVoltage, 0, "-30.0dBu", nullptr},
    {25, Make(0, 66, 1, 60), 0, "OFF", "关闭"},
    {25, Make(0, 66, 1, 60), 66, "6dB", nullptr},
    {26, Make(0, 200, 1, 120), 100, "-20dBu", nullptr},
    {26, Make(0, 200, 1, 120, "dB"), 100, "-20dB", nullptr},
    {30, kVoltage, 420, "OFF", "关闭"},
    {30, kVoltage, 419, "11.9dBu", nullptr},
    {32, kVoltage, 300, "2.200Vpp", nullptr},
    {32, kVoltage, 301, "2.225Vpp", nullptr},
    {32, kVoltage, 0, "0.070Vpp", nullptr},
    {32, kVoltage, 420, "OFF", "关闭"},
    {33, Make(0, 100, 1), 42, "42", nullptr},
    {40, Make(1, 191), 1, "1:1", nullptr},
    {40, Make(1, 191), 2, "1.1:1", nullptr},
    {40, Make(1, 191), 11, "2.0:1", nullptr},
    {40, Make(1, 191), 191, "20.0:1", nullptr},
    // Types no screen selects.
    {3, Make(0, 40, 0.5), 10, "-5.0", nullptr},
    {7, Make(0, 295, 0.01), 0, "0.05", nullptr},
    {9, kFrequency, 20000, "20000Hz", nullptr},
    {12, Make(0, 200), 75, "25C(77F)", nullptr},
    {13, Make(0, 100, 1, 0, "x"), 40, "40%x", nullptr},
    {15, Make(0, 500, 0, 0, "ms"), 12, "12ms", nullptr},
    {16, Make(0, 20000), 0, "0.0000", nullptr},
    {16, Make(0, 20000), 9615, "99.9960", nullptr},
    {16, Make(0, 20000), 9616, "100.000", nullptr},
    {16, Make(0, 20000), 9617, "100.021", nullptr},
    {17, Make(0, 2000), 1000, "727.440", nullptr},
    {19, Make(0, 960), 48, "1.000", nullptr},
    {21, Make(0, 600, 0, 0, "s"), 15, "1.5s", nullptr},
    {22, Make(0, 100, 0, 0, "ms"), 30, "60ms", nullptr},
    {27, Make(0, 100, 1, 0, "x"), 6, "6dBx", nullptr},
    {28, Make(20, 1000), 20, "20Hz", nullptr},
    {28, Make(20, 1000), 1000, "1000Hz", nullptr},
    {29, Make(5000, 20000), 5000, "5000Hz", nullptr},
    {31, Make(0, 200), 40, "R_60%", nullptr},
    {31, Make(0, 200), 100, "OFF", "OFF"},
    {31, Make(0, 200), 150, "L_50%", nullptr},
    {31, Make(0, 120), 150, "", nullptr},
};

// One typed text with the positions both parses must leave. Equal to from means that the position
// was kept.
struct ParseFact {
    int type;
    Settings settings;
    int from;
    const char* text;
    int commit; // the kill-focus parse with the modified flag
    int silent;
};

// The parses differ mainly outside the range: 25 ms is 25 * 48 = 1200, so the commit stops at 960
// while the silent parse keeps 100. Types 6, 16 and 33 limit the value in both. Fractions of a
// position are dropped: -59.65 gives 3.5 and so 3. Yet -19.8 must give 2, although floating point
// may put 0.2 / 0.1 just below it. For type 5, 0.95 falls between 0.9 and 1 and changes nothing.
const ParseFact kParseFacts[] = {
    {0, kDelayMs, 100, "25", 960, 100},
    {0, kDelayMs, 100, "20", 960, 960},
    {0, kDelayMs, 100, "-3", 0, 100},
    {0, kDelayMs, 100, "5.979", 287, 287},
    {5, kAttack, 40, "0.95", 40, 40},
    {5, kAttack, 40, "0.6", 3, 3},
    {5, kAttack, 40, "0.1", 0, 40},
    {5, kAttack, 40, "500", 206, 40},
    {6, Make(50, 5000, 0, 0, "ms"), 100, "20", 50, 50},
    {6, Make(50, 5000, 0, 0, "ms"), 100, "9000", 5000, 5000},
    {23, kStripLevel, 300, "OFF", 0, 0},
    {23, kStripLevel, 300, "关闭", 0, 0},
    {23, kStripLevel, 300, "-59.7", 3, 3},
    {23, kStripLevel, 300, "-59.65", 3, 3},
    {23, kStripLevel, 300, "-59.75", 2, 2},
    {23, kStripLevel, 300, "-59.85", 1, 1},
    {10, Make(0, 400, 0.1, 20), 200, "-19.8", 2, 2},
    {10, kBandGain, 250, "OFF", 250, 250},
    {23, kStripLevel, 300, "-3dB", 570, 570},
    {10, kBandGain, 250, "-5x", 150, 150},
    {11, kQ, 100, "50", 0, 100},
    {11, kQ, 100, "1.414", 95, 95},
    {11, kQ, 100, "24.04", 1, 1},
    {11, kQ, 100, "30", 0, 100},
    {11, kQ, 100, "28.85", 0, 0},
    {32, kVoltage, 10, "2.225", 301, 10},
    {32, kVoltage, 10, "2.2", 300, 10},
    {32, kVoltage, 10, "0", 0, 10},
    {32, kVoltage, 10, "-1", 0, 10},
    {32, kVoltage, 10, "OFF", 420, 10},
    {33, Make(0, 100, 1), 5, "150", 100, 100},
    {33, Make(0, 100, 1), 5, "-4", 0, 0},
    {4, kFrequency, 500, "99999999999999999999", 20000, 500},
    {4, kFrequency, 500, " +1000Hz", 1000, 1000},
    // Type 16 reads back the two scales of its text.
    {16, Make(0, 20000), 5, "99.996", 9615, 9615},
    {16, Make(0, 20000), 5, "100.021", 9617, 9617},
    {16, Make(0, 20000), 5, "8400.5", 20000, 20000},
    {16, Make(0, 9000), 5, "150", 9000, 9000},
    {16, Make(0, 20000), 5, "-1", 0, 0},
    // Decimal parses of the types no screen selects.
    {3, Make(0, 40, 0.5), 0, "-5.0", 10, 10},
    {3, Make(0, 40, 0.5), 0, "-5.3", 9, 9},
    {7, Make(0, 295, 0.01), 0, "3.5", 295, 295},
};

// Kept outside the test body so that the same table also runs under the decimal-comma locale. The
// texts are decoded as UTF-8 because some hold Chinese characters.
void ExpectTextFacts()
{
    for (const TextFact& f : kTextFacts) {
        EXPECT_EQ(TextOf(f.type, f.pos, Lang(f.settings, false)), QString::fromUtf8(f.english))
            << "type " << f.type << " position " << f.pos;
        // Where the table gives no Chinese text, the English one must also appear with the Chinese
        // flag set.
        EXPECT_EQ(TextOf(f.type, f.pos, Lang(f.settings, true)), QString::fromUtf8(f.chinese ? f.chinese : f.english))
            << "type " << f.type << " position " << f.pos << " in Chinese";
    }
}

// Each fact starts both parses from the same position, so neither sees the result of the other.
void ExpectParseFacts()
{
    for (const ParseFact& f : kParseFacts) {
        const QString text = QString::fromUtf8(f.text);
        EXPECT_EQ(Commit(f.type, text, f.from, f.settings), f.commit) << "type " << f.type << " \"" << f.text << "\"";
        EXPECT_EQ(Silent(f.type, text, f.from, f.settings), f.silent) << "type " << f.type << " \"" << f.text << "\"";
    }
}

} // namespace

TEST(NumTypes, Texts) { ExpectTextFacts(); }

TEST(NumTypes, Parses) { ExpectParseFacts(); }

TEST(NumTypes, FactsHoldUnderADecimalCommaLocale)
{
    qxtest::CommaLocale comma;
    // GTEST_SKIP leaves the test here, so the facts are not reported as passed under a locale that
    // was never set.
    if (!comma.active())
        GTEST_SKIP() << "no locale with a decimal comma is available (package 'locales')";
    ExpectTextFacts();
    ExpectParseFacts();
    // Only the 1 is read: (1 + 20) / 0.1 = 210. With the comma taken as a decimal point the result
    // would be 215.
    EXPECT_EQ(Commit(10, "1,5", 200, kBandGain), 210) << "a comma ends the number, as the C library reads it";
}

TEST(NumTypes, TheTextsTheScreensShowReadBackAsTheirOwnPosition)
{
    // Every position of every setting the screens pass: the text read back
    // by both parses, starting from another position, gives a position with
    // the same text, and that is the position itself unless the type's texts
    // repeat (distances in whole units, three-decimal voltages).
    for (const numcases::Case& c : numcases::Cases()) {
        // A type without a commit parse cannot read its text back, so there is nothing to compare.
        if (c.type < 0 || !GetPolicy(c.type).killFocus)
            continue;
        for (const bool chinese : {false, true}) {
            const Settings s = Lang(c.settings, chinese);
            // For type 1, for example, 961 positions share the whole numbers up to 692, so some
            // texts must belong to more than one position.
            const bool repeats = c.type == 1 || c.type == 2 || c.type == 32;
            int failures = 0;
            // Stops a setting once five failures are counted, so one broken type does not flood
            // the output.
            for (int p = s.min; p <= s.max && failures < 5; ++p) {
                const Text shown = FormatText(c.type, p, s);
                ASSERT_TRUE(shown.has);
                // Starts at an end of the range that is not p itself. A parse that merely kept its
                // position would otherwise look right.
                const int from = p == s.min ? s.max : s.min;
                for (const bool silent : {false, true}) {
                    const Parse r = silent ? SilentParse(c.type, shown.text, from, s)
                                           : KillFocusParse(c.type, shown.text, from, true, s);
                    // Type 32 has no silent parse, and the inch text of the
                    // end of the range (273, at a sound speed of 346.4 m/s)
                    // lies above the silent parse's limit (272.75), which
                    // keeps the position: either way the edit stays where its
                    // text came from.
                    const bool stays = silent && (r.kind == Parse::Nothing || (c.type == 2 && p == s.max));
                    const int back = stays ? p : r.pos;
                    // A parse that is not excused must report a new position. The text must match
                    // in every case, and the position as well unless the type's texts repeat.
                    const bool good = (stays || r.kind == Parse::NewPos) && TextOf(c.type, back, s) == shown.text
                                      && (repeats || back == p);
                    if (!good) {
                        ++failures;
                        ADD_FAILURE() << "type " << c.type << (silent ? " silent" : " commit") << " of \""
                                      << shown.text.toStdString() << "\" (position " << p << ") gives " << back
                                      << ", shown as \"" << TextOf(c.type, back, s).toStdString() << "\"";
                    }
                }
            }
        }
    }
}

TEST(NumTypes, HostileTextCommitsAPositionInRange)
{
    struct Case {
        int type;
        Settings settings;
        int from;
        const char* text;
        int commit;
    };
    // 1e999 is too large for a double and 99999999999999999999 too large for an int. Both must end
    // at the limit of the range on their own side, since converting such a value straight to int
    // is undefined in C++. In the last case 15 ms is 15 * 48 = 720 positions, which is cut to the
    // setting's own 480.
    const Case cases[] = {
        {0, kDelayMs, 100, "1e999", 960},
        {10, kBandGain, 250, "-1e999", 80},
        {10, kBandGain, 250, "1e20", 320},
        {4, kFrequency, 500, "99999999999999999999", 20000},
        {4, kFrequency, 500, " +1000Hz", 1000},
        {4, kFrequency, 500, "-99999999999999999999", 20},
        {23, kStripLevel, 300, "1e999", 600},
        {32, kVoltage, 300, "1e999", 420},
        {14, Make(0, 1000, 0, 0, "s"), 10, "1e999", 1000},
        {20, Make(1, 65535, 1), 10, "-1e999", 1},
        {16, Make(0, 20000), 10, "1e999", 20000},
        {17, Make(0, 2000), 10, "1e999", 2000},
        {18, Make(0, 2000), 10, "1e999", 2000},
        {3, Make(0, 40, 0.5), 10, "-1e999", 0},
        {22, Make(0, 100), 10, "1e999", 100},
        // A type 0 edit whose maximum lies below 960 still keeps its range.
        {0, Make(0, 480, 0, 0, "MS"), 10, "15", 480},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Commit(c.type, c.text, c.from, c.settings), c.commit) << "type " << c.type << " \"" << c.text << "\"";
}

TEST(NumTypes, LeadingNumbers)
{
    // Leading white space, one sign and a missing digit before the point are allowed, and whatever
    // follows the number is ignored. "0x" counts through its 0 and "5,5" through its first 5.
    for (const char* text : {"3", "3dB", "-5x", " +1", "\t\n-12", ".5", "-.5Hz", "0x", "0", "1e5", "5,5"})
        EXPECT_TRUE(HasLeadingNumber(QString::fromUtf8(text))) << text;
    // "inf" and "nan" are refused here although the C library's strtod reads them as numbers. The
    // escaped text is split before its 5 because a hex escape would otherwise take that digit in
    // as well.
    for (const char* text : {"", " ", "loud", "abc", "inf", "-inf", "nan", "e5", "+", "-", ".", "-.", "+-5", "- 5",
                             ". 5", "..5", "OFF", "关闭", "\xe2\x88\x92" "5", "\xef\xbc\x91", "x5"})
        EXPECT_FALSE(HasLeadingNumber(QString::fromUtf8(text))) << text;
}

TEST(NumTypes, ATextWithoutALeadingNumberChangesNothing)
{
    // Every type, with a setting a screen gives it where there is one: a text
    // without a number keeps the position and asks the edit to show it again,
    // by both parses; "OFF" is such a text wherever it stands for no value.
    const char* const noNumbers[] = {"loud", "abc", "xyz", "inf", "nan", "e5", "-", "", " ", "+.e5"};
    for (int type = 0; type < kTypeCount; ++type) {
        // Used for types that have no entry in the list of cases. The loop below replaces it with
        // the first setting found for the type.
        Settings s = Make(0, 600, 0.1, 60);
        for (const numcases::Case& c : numcases::Cases())
            if (c.type == type) {
                s = c.settings;
                break;
            }
        // A third of the way into the range, so that a wrong jump to either end shows. With 0 to
        // 600 this is 200.
        const int pos = s.min + (s.max - s.min) / 3;
        const Policy policy = GetPolicy(type);
        std::vector<QString> texts;
        for (const char* t : noNumbers)
            texts.push_back(QString::fromUtf8(t));
        // These types either read OFF as a value or, where they store without the flag, do nothing
        // with it. Neither gives NoNumber, so OFF is left out for them.
        const bool offMeans = type == 23 || type == 24 || type == 25 || type == 30 || type == 32 || policy.storesUnmodified;
        if (!offMeans)
            texts.insert(texts.end(), {QStringLiteral("OFF"), QStringLiteral("关闭")});
        for (const QString& text : texts) {
            for (const bool modified : {true, false}) {
                const Parse r = KillFocusParse(type, text, pos, modified, s);
                // The commit parse runs only if the type has one and the text was modified, or if
                // the type stores regardless. Otherwise the result is an empty Parse, not
                // NoNumber.
                const bool runs = policy.killFocus && (modified || policy.storesUnmodified);
                EXPECT_EQ(r, (runs ? Parse{Parse::NoNumber, pos} : Parse{})) << type << " \"" << text.toStdString() << "\"";
            }
            EXPECT_EQ(SilentParse(type, text, pos, s), (policy.silent ? Parse{Parse::NoNumber, pos} : Parse{}))
                << type << " \"" << text.toStdString() << "\"";
        }
        // A text that begins with a number reads as that number.
        if (!policy.killFocus)
            continue;
        // Comparing the two results with each other avoids an expected position per type. It also
        // covers types that keep the position or limit it.
        for (const auto& [withUnit, bare] : {std::pair{"3dB", "3"}, std::pair{"-5x", "-5"}, std::pair{" 7.5ms", "7.5"}}) {
            EXPECT_EQ(KillFocusParse(type, withUnit, pos, true, s), KillFocusParse(type, bare, pos, true, s))
                << type << " \"" << withUnit << "\"";
        }
    }
}

TEST(NumTypes, ParsesThatWouldDivideByAZeroStepRefuse)
{
    // These types divide the typed value by the step. With a step of 0 the commit must answer Keep
    // with the old position, and the silent parse must leave 250 as well.
    for (const int type : {3, 7, 10, 13, 20, 23, 24, 25, 26, 27, 30, 32}) {
        const Settings s = Make(80, 320, 0, 20);
        EXPECT_EQ(KillFocusParse(type, "3", 250, true, s), (Parse{Parse::Keep, 250})) << type;
        EXPECT_EQ(Silent(type, "3", 250, s), 250) << type;
    }
}

TEST(NumTypes, WhatEachTypeDoesWithoutTheModifiedFlag)
{
    // With a step of 1 and nothing subtracted, the typed 1000 is also position 1000 for the types
    // that store without the flag.
    const Settings s = Make(20, 20000, 1, 0);
    for (int type = 0; type < kTypeCount; ++type) {
        const Policy policy = GetPolicy(type);
        const Parse r = KillFocusParse(type, "1000", 500, false, s);
        if (policy.storesUnmodified)
            EXPECT_EQ(r, (Parse{Parse::NewPos, 1000})) << type;
        else
            EXPECT_EQ(r.kind, Parse::Nothing) << type;
    }
    // "OFF" typed into a frequency edit does nothing, with or without the flag.
    for (const int type : {4, 8, 9, 28, 29}) {
        // This is Nothing and not NoNumber, so even with the modified flag the text is not treated
        // as a failed number.
        EXPECT_EQ(KillFocusParse(type, "OFF", 500, true, s).kind, Parse::Nothing) << type;
        EXPECT_EQ(KillFocusParse(type, "关闭", 500, false, s).kind, Parse::Nothing) << type;
    }
}

TEST(NumTypes, WhichTypesHaveWhichRules)
{
    for (int type = 0; type < kTypeCount; ++type) {
        const Policy p = GetPolicy(type);
        // Types 34 to 39 have no rules at all. Types 12, 31 and 40 only show text, and type 32 can
        // be committed but has no silent parse.
        const bool none = type >= 34 && type <= 39;
        const bool textOnly = type == 12 || type == 31 || type == 40;
        EXPECT_EQ(p.text, !none) << type;
        EXPECT_EQ(p.killFocus, !none && !textOnly) << type;
        EXPECT_EQ(p.silent, !none && !textOnly && type != 32) << type;
        // FormatText must agree with the policy on whether there is a text, since callers may ask
        // either.
        EXPECT_EQ(FormatText(type, 5, Make(0, 10)).has, p.text) << type;
    }
    // Numbers on both sides of the valid types must give a policy without a text.
    EXPECT_FALSE(GetPolicy(-1).text);
    EXPECT_FALSE(GetPolicy(41).text);
    // A type without a parse leaves the position where it is.
    EXPECT_EQ(KillFocusParse(40, "5", 3, true, Make(1, 191)).kind, Parse::Nothing);
    EXPECT_EQ(SilentParse(32, "2.2", 3, kVoltage).kind, Parse::Nothing);
}

TEST(NumTypes, TextRulesThatLimitThePosition)
{
    // The position comes back limited along with the text: 250 becomes 200, and 200 - 120 gives
    // 80dBu.
    EXPECT_EQ(FormatText(26, 250, Make(0, 200, 1, 120)).pos, 200);
    EXPECT_EQ(FormatText(26, 250, Make(0, 200, 1, 120)).text, "80dBu");
    EXPECT_EQ(FormatText(32, -5, kVoltage).pos, 0);
    // The setting allows 200, but type 33 stops at 100.
    const Text percent = FormatText(33, 150, Make(0, 200, 1));
    EXPECT_EQ(percent.pos, 100);
    EXPECT_EQ(percent.text, "100");
    // The Q text never reads outside the table.
    EXPECT_EQ(TextOf(11, 400, Make(0, 400)), "0.404");
    EXPECT_EQ(TextOf(11, -3, Make(-3, 0)), "28.85");
}

TEST(NumTypes, ARangeGivenInvertedCountsWithItsEndsSwapped)
{
    // The minimum is above the maximum here. 25 ms still ends at 960 and -1 at 0, as with
    // kDelayMs.
    const Settings inverted = Make(960, 0, 0, 0, "MS");
    EXPECT_EQ(Commit(0, "25", 5, inverted), 960);
    EXPECT_EQ(Commit(0, "-1", 5, inverted), 0);
    EXPECT_EQ(TextOf(0, 960, inverted), "20.000MS");
}

TEST(NumTypes, WholePartSaturatesAndTakesTheTolerance)
{
    struct Case { double x; double tolerance; int whole; };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The fraction is cut towards zero, so -2.9 gives -2. Values beyond int, infinities included,
    // stop at INT_MAX or INT_MIN, and NaN gives 0. The tolerance lifts 2.9999999999999996 to 3 but
    // leaves 2.5 at 2, so it absorbs floating-point error without rounding.
    for (const Case c : {Case{2.9, 0, 2}, Case{-2.9, 0, -2}, Case{nan, 0, 0}, Case{inf, 0, INT_MAX},
                         Case{-inf, 0, INT_MIN}, Case{DBL_MAX, 0, INT_MAX}, Case{-DBL_MAX, 0, INT_MIN},
                         Case{2147483647.5, 0, INT_MAX}, Case{-2147483648.5, 0, INT_MIN},
                         Case{2.9999999999999996, kTypedTolerance, 3}, Case{-2.9999999999999996, kTypedTolerance, -3},
                         Case{2.5, kTypedTolerance, 2}, Case{0, kTypedTolerance, 0}})
        EXPECT_EQ(WholePart(c.x, c.tolerance), c.whole) << c.x;
    EXPECT_TRUE(IsOffText("OFF"));
    EXPECT_TRUE(IsOffText("关闭"));
    // The match is exact: neither lower case nor a leading space is accepted, although numbers may
    // have white space before them.
    EXPECT_FALSE(IsOffText("off"));
    EXPECT_FALSE(IsOffText(" OFF"));
}
