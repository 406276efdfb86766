// Shared globals: language from the locale and the small helpers.
#include "ModelTestUtil.h"
#include "harness/ScopedEnv.h"
#include "model/state/ModelState.h"
#include "platform/Sync.h"

#include <QByteArray>
#include <cstdlib>

// Checks how the system locale decides the language id and the Chinese flag, which LangText then
// follows, and how a tick count is written as seconds.
class SharedGlobalsTest : public QxTest {};

TEST_F(SharedGlobalsTest, LanguageFromTheSystemLocale)
{
    struct Case {
        const char* locale;
        unsigned lcid;
        int chinese;
    };
    // Only zh_CN sets the flag. The other zh locales keep their own ids but read as English, and
    // de_DE and C share the id of en_US.
    const Case cases[] = {{"zh_CN", 0x0804, 1}, {"zh_TW", 0x0404, 0}, {"zh_HK", 0x0C04, 0},
                          {"zh_SG", 0x1004, 0}, {"zh_MO", 0x1404, 0}, {"en_US", 0x0409, 0},
                          {"en_GB", 0x0809, 0}, {"de_DE", 0x0409, 0}, {"C", 0x0409, 0}};
    for (auto [name, lcid, chinese] : cases) {
        SetLocaleSource([name] { return QLocale(QString::fromLatin1(name)); });
        InitLanguageFromLocale();
        EXPECT_EQ(g_lcidSystem, lcid) << name;
        EXPECT_EQ(g_bChinese, chinese) << name;
        const QString cn = QStringLiteral("提示"), en = QStringLiteral("Prompting");
        EXPECT_EQ(LangText(cn, en), chinese ? cn : en);
    }
}

TEST_F(SharedGlobalsTest, DelayTextInSeconds)
{
    // Three halves of the counter's ticks per second is 1.5 seconds.
    EXPECT_EQ(DelayText(qx::CounterFrequency() * 3 / 2), QStringLiteral("延时(秒)=1.500000 "));
}

