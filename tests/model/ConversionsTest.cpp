// Value conversions: curve coordinates, table steps, text fields, ratio and
// delay steps.
#include "ModelTestUtil.h"
#include "model/CurveTables.h"
#include "model/TextFields.h"
#include "model/ValueSteps.h"
#include "model/state/ModelState.h"

#include <climits>
#include <cmath>
#include <limits>
#include <thread>

using ConversionsTest = QxTest;

// Checks value conversions against small tables of inputs and expected results, with values at the
// limits, past them and not finite. The plot functions turn frequency and level into pixels and
// back, the field functions move text into and out of fixed-size byte fields, and the step
// functions choose the next index a setting may take. The tests share little state: a refused text
// leaves a recorded message box, which the test that caused it collects with TakeBoxes, and the
// interface language comes from g_bChinese.
TEST_F(ConversionsTest, FreqToIndex)
{
    const std::pair<double, int> cases[] = {
        {1000, 136}, {15, 0}, {19.7, 0}, {25000, 240}, {20000, 240},
        {1015, 137},  // exactly midway between 1000 and 1030: the higher step
        {1014.9, 136}, {-5, 0}, {kInf, 240},
    };
    for (auto [hz, index] : cases)
        EXPECT_EQ(FreqToIndex(hz), index) << hz;
}

TEST_F(ConversionsTest, QToIndex)
{
    // The index rises as Q falls, so 28.852 and anything above it give index 0 and the smallest Q
    // gives 295. The last two cases lie on either side of the switch from step 294 to 295.
    const std::pair<double, int> cases[] = {{50, 0}, {28.852, 0}, {28.0, 1}, {0.1, 295}, {0.406, 294}, {0.404, 295}};
    for (auto [q, index] : cases)
        EXPECT_EQ(QToIndex(q), index) << q;
}

TEST_F(ConversionsTest, DbToY)
{
    // The area spans +12 dB at the top to -12 dB at the bottom, so y = (12 - dB) / 24 * height.
    // For -1.5 dB that is 13.5 / 24 * 240 = 135.
    const std::pair<double, int> cases[] = {{0, 120}, {12, 0}, {-12, 240}, {6, 60}, {-1.5, 135}};
    for (auto [dB, y] : cases)
        EXPECT_EQ(DbToY(dB, 240), y) << dB;

    // A response of nothing (-inf dB) or a broken sum stays a finite place
    // beyond the edge in its direction.
    EXPECT_GE(DbToY(-kInf, 240), 240);
    // Minus infinity lands on the same place as a huge finite level, so both meet one common
    // limit.
    EXPECT_EQ(DbToY(-kInf, 240), DbToY(-1e300, 240));
    EXPECT_LE(DbToY(kInf, 240), 0);
    // NaN has no direction, so it goes to the 0 dB line at half height.
    EXPECT_EQ(DbToY(kNaN, 240), 120);
    EXPECT_TRUE(std::isfinite(DbToYf(-kInf, 240)));
    // Real levels outside the area are not pulled in.
    EXPECT_EQ(DbToY(-36, 240), 480);
    // A place beyond the int range keeps its direction.
    EXPECT_EQ(DbToY(-kInf, INT_MAX), INT_MAX);
    EXPECT_EQ(DbToY(kInf, INT_MAX), INT_MIN);
}

TEST_F(ConversionsTest, FreqToX)
{
    // The axis covers three decades from 20 Hz, and a decade is a whole number of pixels wide.
    // With width 302 a decade is 302 / 3 = 100 pixels, so 2000 Hz, two decades up, lies at 200 and
    // not at 201. Frequencies of zero or less, and NaN, go to the left edge.
    struct Case {
        double hz;
        int w, x;
    } cases[] = {
        {20, 300, 0}, {200, 300, 100}, {2000, 302, 200}, {20000, 300, 300}, {63.25, 300, 50},
        {0, 300, 0}, {-100, 300, 0}, {kNaN, 300, 0}, {1000, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FreqToX(c.hz, c.w), c.x) << c.hz << " " << c.w;
    EXPECT_NEAR(FreqToXf(63.25, 300), 50.0, 0.01);
    EXPECT_GT(FreqToX(kInf, 300), 300);
    EXPECT_EQ(FreqToX(kInf, INT_MAX), INT_MAX);
}

TEST_F(ConversionsTest, XToFreq)
{
    // Inverse of the case above with the same whole-pixel decade: x = 50 of 300 is half a decade,
    // and 20 * 10^0.5 rounds to 63. A width of 2 makes the decade 0 pixels, which must not be
    // divided by, and gives 20.
    struct Case {
        int x, w, hz;
    } cases[] = {
        {0, 300, 20},   {300, 300, 20000}, {400, 300, 20000}, {-10, 300, 20},
        {100, 300, 200}, {50, 300, 63},     // real division: not snapped to a decade
        {0, 0, 20},     {50, 2, 20},        // no plot yet
    };
    for (const Case& c : cases)
        EXPECT_EQ(XToFreq(c.x, c.w), c.hz) << c.x << " " << c.w;
}

TEST_F(ConversionsTest, YToDb)
{
    EXPECT_DOUBLE_EQ(YToDb(0, 240), 12);
    EXPECT_DOUBLE_EQ(YToDb(120, 240), 0);
    EXPECT_DOUBLE_EQ(YToDb(240, 240), -12);
    EXPECT_DOUBLE_EQ(YToDb(50, 0), 0);
}

TEST_F(ConversionsTest, StringToFieldFitsAndRefuses)
{
    // A field of n bytes holds at most n - 1 bytes of text, since the last one is kept for the
    // NUL. Shorter text zeroes the whole rest of the field, and text that does not fit leaves
    // every byte as it was.
    struct Case {
        QString text;
        int n;
        bool fits;
        std::vector<int> field; // after the call, starting from all 0xAA
    } cases[] = {
        {"ABCDEFG", 8, true, {'A', 'B', 'C', 'D', 'E', 'F', 'G', 0}},
        {"AB", 8, true, {'A', 'B', 0, 0, 0, 0, 0, 0}},
        {"", 4, true, {0, 0, 0, 0}},
        {"ABCDEFGH", 8, false, std::vector<int>(8, 0xAA)},
        // Lengths count GBK bytes: three Chinese characters are six.
        {"中文字", 7, true, {0xD6, 0xD0, 0xCE, 0xC4, 0xD7, 0xD6, 0}},
        {"中文字", 6, false, std::vector<int>(6, 0xAA)},
    };
    int refused = 0;
    for (const Case& c : cases) {
        // The fill is neither zero nor a letter used here, so a byte that was skipped can be told
        // from one that was cleared.
        std::vector<BYTE> field(std::size_t(c.n), 0xAA);
        EXPECT_EQ(StringToField(field.data(), c.n, c.text), c.fits) << c.text.toStdString();
        EXPECT_EQ(Bytes(field), c.field) << c.text.toStdString();
        refused += c.fits ? 0 : 1;
    }
    const auto boxes = TakeBoxes();
    // One box for each refusal and none for text that fits.
    ASSERT_EQ(int(boxes.size()), refused);
    for (const RecordedBox& box : boxes) {
        EXPECT_EQ(box.text, "Char len error!");
        EXPECT_EQ(box.mode, -3);
    }
}

TEST_F(ConversionsTest, StringToFieldSpeaksTheUiLanguage)
{
    g_bChinese = 1;
    BYTE field[16];
    std::memset(field, 0x20, sizeof field);
    // Sixteen characters in sixteen bytes leave no room for the NUL, so the call refuses.
    EXPECT_FALSE(StringToField2(field, "0123456789ABCDEF", 16));
    EXPECT_EQ(Bytes(field), std::vector<int>(16, 0x20));
    const auto boxes = TakeBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("字符长度错误!"));
    EXPECT_EQ(boxes[0].mode, -2);
}

TEST_F(ConversionsTest, StringToFieldFromAWorkerThreadShowsNothingThere)
{
    BYTE field[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    bool fitted = true;
    // The lambda writes to field and fitted by reference, so both may be read only after the join.
    std::thread worker([&] { fitted = StringToField(field, 8, "too long text"); });
    worker.join();
    EXPECT_FALSE(fitted);
    EXPECT_EQ(Bytes(field), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    // The box is shown on the UI thread, never on the worker.
    ProcessEvents();
    const auto boxes = TakeBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Char len error!");
}

TEST_F(ConversionsTest, StringToFieldPadded)
{
    BYTE field[6];
    ASSERT_TRUE(StringToFieldPadded(field, 6, "AB", true));
    EXPECT_EQ(Bytes(field), (std::vector<int>{'A', 'B', ' ', ' ', ' ', 0}));
    // Reuses the field, so the blanks of the first call have to be overwritten with zeros.
    ASSERT_TRUE(StringToFieldPadded(field, 6, "AB", false));
    EXPECT_EQ(Bytes(field), (std::vector<int>{'A', 'B', 0, 0, 0, 0}));
}

TEST_F(ConversionsTest, FieldToString)
{
    // Reading stops at the first NUL and drops blanks at both ends. Without a NUL, FieldToString
    // still takes the last byte for the terminator's place and loses the D, while
    // FieldToStringFull reads all n bytes.
    struct Case {
        std::vector<BYTE> field;
        QString text, full;
    } cases[] = {
        {{' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', 0}, "", ""},
        {{' ', 'A', 'b', ' ', 0, 'x', 'y', 'z'}, "Ab", "Ab"},
        {{'A', 'B', 'C', 'D'}, "ABC", "ABCD"}, // no NUL: the last byte only in the full form
        {{0xD6, 0xD0, 0xCE, 0xC4, 0}, QStringLiteral("中文"), QStringLiteral("中文")},
    };
    for (const Case& c : cases) {
        const int n = int(c.field.size());
        EXPECT_EQ(FieldToString(c.field.data(), n), c.text);
        EXPECT_EQ(FieldToStringFull(c.field.data(), n), c.full);
    }
}

TEST_F(ConversionsTest, IsBlankString)
{
    EXPECT_TRUE(IsBlankString(""));
    EXPECT_TRUE(IsBlankString("   \t"));
    EXPECT_FALSE(IsBlankString(" a "));
}

TEST_F(ConversionsTest, SnapRatioIndex)
{
    // From 11 up, an index ending in 1 stays and the others go to the 6 of their own ten: 19 goes
    // down to 16, but 20 goes up to 26. The cap is 191, so 195 does not become 196.
    const std::pair<int, int> cases[] = {{1, 1},   {11, 11},  {12, 16},  {16, 16}, {19, 16},
                                         {20, 26}, {21, 21},  {22, 26},  {30, 36}, {191, 191},
                                         {195, 191}, {250, 191}};
    for (auto [in, out] : cases) {
        EXPECT_EQ(SnapRatioIndex(in), out) << in;
        EXPECT_EQ(SnapRatioIndex2(in), out) << in;
    }
}

TEST_F(ConversionsTest, DelayStepsAtTheEnds)
{
    EXPECT_EQ(DelayToCm(960, 1), 960);
    EXPECT_EQ(DelayToCm(0, -1), 0);
    EXPECT_EQ(DelayToInch(960, 1), 960);
    EXPECT_EQ(DelayToInch(0, -1), 0);
    EXPECT_EQ(DelayToCm(0, 1), 1); // 1/48 ms shows as 1 cm
    EXPECT_EQ(DelayToCm(500, 0), 500); // no step: no walk
    EXPECT_EQ(DelayToInch(500, 0), 500);
    EXPECT_EQ(DelayShownCm(960), 692);
    EXPECT_EQ(DelayShownInch(960), 273);
}

// Every step of +1 or -1 moves the shown whole value in the pressed
// direction; at an end it stays, and where no smaller value can be shown a
// step down goes to 0.
TEST_F(ConversionsTest, EveryDelayStepMovesTheShownValue)
{
    struct Unit {
        const char* name;
        int (*step)(int, int);
        int (*shown)(int);
    } units[] = {{"cm", DelayToCm, DelayShownCm}, {"inch", DelayToInch, DelayShownInch}};
    for (const Unit& u : units) {
        for (int index = 0; index <= 960; ++index) {
            for (int step : {1, -1}) {
                // Index 960 shows as only 692 cm, so neighbouring indices share shown values and a
                // step may have to pass several of them.
                const int to = u.step(index, step);
                ASSERT_GE(to, 0);
                ASSERT_LE(to, 960);
                // At an end the shown value cannot change, so the direction checks below would
                // fail there.
                if ((step > 0 && index == 960) || (step < 0 && index == 0)) {
                    EXPECT_EQ(to, index) << u.name;
                    continue;
                }
                const int moved = u.shown(to) - u.shown(index);
                if (step > 0)
                    EXPECT_GT(moved, 0) << u.name << " " << index << " +1 -> " << to;
                else if (u.shown(index) > 0)
                    EXPECT_LT(moved, 0) << u.name << " " << index << " -1 -> " << to;
                else
                    EXPECT_EQ(to, 0) << u.name << " " << index; // nothing shows less than 0
            }
        }
    }
}

TEST_F(ConversionsTest, FormatDelayMs)
{
    // Up to index 476 a step is 0.021 ms: 476 * 0.021 = 9.996. The cases above that fit index -
    // 466 in whole milliseconds: 477 gives 11 and 960 gives 494.
    const std::pair<int, const char*> cases[] = {
        {0, "0.000ms"}, {100, "2.100ms"}, {476, "9.996ms"}, {477, "11.0ms"}, {960, "494.0ms"}};
    for (auto [index, text] : cases)
        EXPECT_EQ(FormatDelayMs(index), text) << index;
}
