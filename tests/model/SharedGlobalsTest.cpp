// Shared globals: language from the locale, the shared fonts, the device
// address override and the small helpers.
#include "ModelTestUtil.h"
#include "harness/ScopedEnv.h"

#include <QByteArray>
#include <cstdlib>

class SharedGlobalsTest : public QxTest {
protected:
    void TearDown() override
    {
        ReleaseSharedObjects();
        QxTest::TearDown();
    }
};

TEST_F(SharedGlobalsTest, LanguageFromTheSystemLocale)
{
    struct Case {
        const char* locale;
        unsigned lcid;
        int chinese;
    };
    const Case cases[] = {{"zh_CN", 0x0804, 1}, {"zh_TW", 0x0404, 0}, {"zh_HK", 0x0C04, 0},
                          {"zh_SG", 0x1004, 0}, {"zh_MO", 0x1404, 0}, {"en_US", 0x0409, 0},
                          {"en_GB", 0x0809, 0}, {"de_DE", 0x0409, 0}, {"C", 0x0409, 0}};
    for (auto [name, lcid, chinese] : cases) {
        SetLocaleSource([name] { return QLocale(QString::fromLatin1(name)); });
        InitLanguageFromLocale();
        EXPECT_EQ(g_lcidSystem, lcid) << name;
        EXPECT_EQ(g_bChinese, chinese) << name;
        EXPECT_EQ(LangText(g_strPromptCn, g_strPromptEn), chinese ? QStringLiteral("提示") : "Prompting");
    }
}

TEST_F(SharedGlobalsTest, SharedFontsAreMadeAtStartUpInOrder)
{
    const auto fonts = SharedFontsInOrder();
    for (qx::Font* font : fonts)
        EXPECT_TRUE(font->IsNull()); // nothing before start-up creates them
    CreateSharedFonts();
    CreateDialogBrush();

    struct Expected {
        qx::Font* font;
        QString face;
        int height, weight;
    } expected[] = {
        {&g_fontArial16, "Arial", 16, 400}, {&g_fontArial108, "Arial", 108, 400},
        {&g_fontArial14, "Arial", 14, 400}, {&g_fontArial12, "Arial", 12, 400},
        {&g_fontSong12, QStringLiteral("宋体"), 12, 400}, {&g_fontList14, "Arial", 14, 400},
        {&g_fontHeavy16, "Arial", 16, 1200}, // the description keeps the weight asked for
    };
    ASSERT_EQ(fonts.size(), std::size(expected));
    for (std::size_t i = 0; i < fonts.size(); ++i) {
        EXPECT_EQ(fonts[i], expected[i].font) << i;
        ASSERT_FALSE(fonts[i]->IsNull()) << i;
        EXPECT_EQ(fonts[i]->GetLogFont().faceName, expected[i].face) << i;
        EXPECT_EQ(fonts[i]->GetLogFont().height, expected[i].height) << i;
        EXPECT_EQ(fonts[i]->GetLogFont().weight, expected[i].weight) << i;
    }
    EXPECT_GE(g_fontHeavy16.qfont().weight(), QFont::Black); // limited to Qt's scale
    EXPECT_EQ(g_fontArial12.qfont().weight(), QFont::Normal);
    EXPECT_EQ(&g_fontTextCn, &g_fontSong12);
    EXPECT_EQ(&g_fontTextEn, &g_fontList14);
    EXPECT_EQ(&g_fontArial16Heavy, &g_fontHeavy16);

    ASSERT_TRUE(g_brDialog.has_value());
    EXPECT_EQ(g_brDialog->color(), QColor(227, 228, 238));
}

TEST_F(SharedGlobalsTest, DeviceAddressOverride)
{
    const DeviceEndpoint factory{kDefaultDeviceIp, 8899};
    EXPECT_EQ(GetDeviceEndpoint(), factory);
    EXPECT_EQ(GetFactoryEndpoint(), factory);

    // A dotted IPv4 address, with or without a port, becomes the factory pair
    // and the pair; anything else is refused and changes nothing.
    struct Case { const char* value; bool applied; DeviceEndpoint endpoint; };
    for (const Case& c : {Case{"127.0.0.1:9123", true, {"127.0.0.1", 9123}},
                          Case{"127.0.0.2", true, {"127.0.0.2", 8899}},
                          Case{" 127.0.0.2 ", false, factory},
                          Case{"127.0.0.1:080", false, factory},
                          Case{"", true, factory},
                          Case{"localhost:9123", false, factory},
                          Case{"[::1]:9123", false, factory},
                          Case{"127.1", false, factory},
                          Case{"127.0.0.1:0", false, factory},
                          Case{"127.0.0.1:65536", false, factory},
                          Case{"127.0.0.1:x", false, factory},
                          Case{"127.0.0.1 -c 9", false, factory}}) {
        ResetGlobalData();
        qxtest::ScopedEnv device("QUORIX_DEVICE", QString::fromLatin1(c.value));
        EXPECT_EQ(ApplyDeviceOverride(), c.applied) << c.value;
        EXPECT_EQ(GetDeviceEndpoint(), c.endpoint) << c.value;
        EXPECT_EQ(GetFactoryEndpoint(), c.endpoint) << c.value;
    }

    // A module reset puts the pair back to the factory pair.
    ResetGlobalData();
    SetFactoryEndpoint({"127.0.0.1", 18899});
    SetDeviceEndpoint({"192.168.1.2", 1});
    ResetDeviceEndpoint();
    EXPECT_EQ(GetDeviceEndpoint(), (DeviceEndpoint{"127.0.0.1", 18899}));
    ResetGlobalData();
    EXPECT_EQ(GetDeviceEndpoint(), factory);
}

TEST_F(SharedGlobalsTest, DelayTextInSeconds)
{
    g_liPerfFreq = 1000;
    EXPECT_EQ(DelayText(1500), QStringLiteral("延时(秒)=1.500000 "));
}

TEST_F(SharedGlobalsTest, ClearSendStatus)
{
    std::fill(std::begin(g_bySendStatus), std::end(g_bySendStatus), BYTE(7));
    ClearSendStatus();
    EXPECT_EQ(Bytes(g_bySendStatus), std::vector<int>(14, 0));
}

TEST_F(SharedGlobalsTest, MissingImageResourceFails)
{
    QImage image;
    EXPECT_FALSE(LoadImageFromResource(-12345, "PNG", image));
    EXPECT_TRUE(image.isNull());
}
