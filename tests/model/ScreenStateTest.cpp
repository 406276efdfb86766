// The screen state's setters: the current output, the modified marks, the
// graph's curve flags and the language with its settings name.
#include "ModelTestUtil.h"
#include "model/ScreenState.h"
#include "model/state/ModelState.h"

#include <algorithm>
#include <iterator>

// Checks that the screen state's setters drop output numbers outside 0 to 7, that modified marks
// add up until one clear removes them all, and that the language flag and the settings name can be
// set apart. The tests call the setters and then read the globals they write. The marks and
// language tests prepare nothing themselves, so they need those globals at their start values.
class ScreenStateTest : public QxTest {};

TEST_F(ScreenStateTest, OnlyOutputsZeroToSevenAreSetOrMarked)
{
    struct Case {
        int output;
        bool taken;
    };
    // 0 and 7 are the ends of the accepted range, and -1 and 8 are their nearest refused
    // neighbours.
    const Case cases[] = {{-1, false}, {0, true}, {3, true}, {7, true}, {8, false}, {1000, false}};
    for (const Case& c : cases) {
        // No case uses 5, so an accepted number shows as a change and a refused one as the old 5.
        g_nCurOutput = 5;
        ClearOutputModified();
        std::fill(std::begin(g_bShowCurve), std::end(g_bShowCurve), 0);

        SetCurrentOutput(c.output);
        MarkOutputModified(c.output);
        SetCurveShown(c.output, 1);

        EXPECT_EQ(g_nCurOutput, c.taken ? c.output : 5) << c.output;
        // The sum catches a mark on a wrong output. For a refused number no index matches, so only
        // the sum of 0 tests it.
        int marks = 0, curves = 0;
        for (int i = 0; i < kOutputCount; ++i) {
            marks += g_bOutputModified[i];
            curves += g_bCurveShown[i];
            if (i == c.output) {
                EXPECT_EQ(g_bOutputModified[i], 1) << c.output;
                EXPECT_EQ(g_bShowCurve[i], 1) << c.output;
            }
        }
        EXPECT_EQ(marks, c.taken ? 1 : 0) << c.output;
        EXPECT_EQ(curves, c.taken ? 1 : 0) << c.output;
    }
    SetCurveShown(2, 1);
    SetCurveShown(2, 0);
    EXPECT_EQ(g_bShowCurve[2], 0) << "a curve hidden again";
}

TEST_F(ScreenStateTest, MarksStayUntilCleared)
{
    MarkOutputModified(1);
    MarkOutputModified(6);
    // A second mark of output 1 leaves its flag at 1, because marks are flags and not counts.
    MarkOutputModified(1);
    EXPECT_EQ(Bytes(g_bOutputModified), (std::vector<int>{0, 1, 0, 0, 0, 0, 1, 0}));
    ClearOutputModified();
    EXPECT_EQ(Bytes(g_bOutputModified), std::vector<int>(kOutputCount, 0));
}

TEST_F(ScreenStateTest, TheLanguageKeepsItsSettingsName)
{
    ASSERT_TRUE(g_strLanguage.isEmpty()) << "no name before the view has read the settings";
    const QString cn = QStringLiteral("提示"), en = QStringLiteral("Prompting");

    SetLanguage(true);
    EXPECT_EQ(g_bChinese, 1);
    EXPECT_EQ(g_strLanguage, QStringLiteral("Chinese"));
    EXPECT_EQ(LangText(cn, en), cn);

    SetLanguage(false);
    EXPECT_EQ(g_bChinese, 0);
    EXPECT_EQ(g_strLanguage, QStringLiteral("English"));
    EXPECT_EQ(LangText(cn, en), en);

    // A name read from the settings is kept as it stands; the flag waits
    // for the view to apply it.
    SetLanguageName(QStringLiteral("Klingon"));
    EXPECT_EQ(g_strLanguage, QStringLiteral("Klingon"));
    EXPECT_EQ(g_bChinese, 0);
}
