// The language at start-up from the system locale and the stored language:
// a stored language wins whatever the locale, and only exactly "Chinese" is
// Chinese.
#include "AppTestUtil.h"

#include "model/state/ModelState.h"
#include "platform/Settings.h"

namespace {

// Starts the program once for each pair of system locale and stored language, then checks the
// language flag and the name left in the settings. The pairs share one process, so each pass first
// resets the state, the language string and the settings key. The class adds nothing to AppTest.
class LanguageStartTest : public AppTest {};

} // namespace

TEST_F(LanguageStartTest, TheStoredLanguageWinsOverTheLocale)
{
    // The match is case-sensitive: "chinese" on a zh_CN system gives 0, and start-up leaves
    // "English" in its place.
    const struct {
        const char* locale;
        const char* stored;
        int chinese;
    } cases[] = {
        {"zh_CN", "chinese", 0},
        {"zh_CN", "English", 0},
        {"en_US", "Chinese", 1},
        {"zh_CN", nullptr, 1},
        {"en_US", nullptr, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.locale << " " << (c.stored ? c.stored : "(none)"));
        theApp.ResetState();
        g_strLanguage.clear();
        qx::Settings::DeleteKey(QString::fromLatin1(kRegKeyDspMcu));
        if (c.stored)
            qx::Settings::WriteString(QString::fromLatin1(kRegKeyDspMcu), QString::fromLatin1(kRegLanguage),
                                      QString::fromLatin1(c.stored));
        SetLocaleSource([&c] { return QLocale(QString::fromLatin1(c.locale)); });
        StartUp();
        EXPECT_EQ(g_bChinese, c.chinese);
        EXPECT_EQ(qx::Settings::ReadString(QString::fromLatin1(kRegKeyDspMcu), QString::fromLatin1(kRegLanguage)),
                  c.chinese ? "Chinese" : "English")
            << "stored as the form it takes";
    }
}
