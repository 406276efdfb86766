// Start-up and shut-down of the program in this process: the switches, the
// shared objects, the windows it opens and the way it closes.
#include "AppTestUtil.h"
#include "app/ChildFrame.h"
#include "app/DocTemplate.h"
#include "app/MainFrame.h"
#include "app/QuorixDoc.h"
#include "app/MainView.h"
#include "model/OutputGroups.h"
#include "model/OutputMap.h"
#include "model/PresetStore.h"
#include "model/SharedGlobals.h"
#include "model/ScreenState.h"
#include "model/state/ModelState.h"
#include "platform/Settings.h"
#include "platform/Sync.h"
#include "res/SharedLooks.h"

#include <QFontInfo>
#include <filesystem>

namespace {

// One command line and the switch the scan must find in it. The rows show that the last argument
// alone decides: "-RegServer" followed by "-UnregServer" gives Unregister, and "-RegServer"
// followed by "x" gives None.
struct ScanCase {
    QStringList arguments;
    ServerSwitch result;
};

} // namespace

TEST(ServerSwitchScan, FindsASwitchOnlyWhenNothingFollowsIt)
{
    // A match ignores case and needs a leading "-", "--" or "/" and the whole word, so "RegServer"
    // and "-RegServerX" are both refused.
    const ScanCase cases[] = {
        {{"-RegServer"}, ServerSwitch::Register},
        {{"/regserver"}, ServerSwitch::Register},
        {{"-REGSERVER"}, ServerSwitch::Register},
        {{"foo", "-RegServer"}, ServerSwitch::Register},
        {{"--RegServer"}, ServerSwitch::Register},
        {{"-UnregServer"}, ServerSwitch::Unregister},
        {{"/UNREGSERVER"}, ServerSwitch::Unregister},
        {{"-RegServer", "-UnregServer"}, ServerSwitch::Unregister},
        {{"-RegServer", "x"}, ServerSwitch::None},
        {{"-RegServerX"}, ServerSwitch::None},
        {{"RegServer"}, ServerSwitch::None},
        {{"-Reg", "Server"}, ServerSwitch::None},
        {{}, ServerSwitch::None},
        {{"--grab", "/tmp/a/frame.png"}, ServerSwitch::None},
    };
    for (const ScanCase& c : cases)
        EXPECT_EQ(ScanServerSwitch(c.arguments), c.result) << c.arguments.join(' ').toStdString();
}

TEST_F(AppTest, StartUpOpensTheFrameWithItsChildFrameAndView)
{
    StartUp();
    MainFrame* frame = theApp.GetMainWnd();
    EXPECT_TRUE(frame->isVisible());
    EXPECT_TRUE(frame->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(frame->size(), QSize(1254, 709));
    EXPECT_EQ(frame->minimumSize(), frame->maximumSize()) << "fixed size";
    // The mask cuts a border of 2 pixels from each side: 2 + 1250 + 2 = 1254 across and 2 + 705 +
    // 2 = 709 down. The child frame fills exactly the part left visible, so the three sizes must
    // change together.
    EXPECT_EQ(frame->mask(), QRegion(2, 2, 1250, 705));
    EXPECT_EQ(frame->windowTitle(), "Quorix");
    EXPECT_FALSE(frame->windowIcon().isNull());

    MultiDocTemplate* docTemplate = theApp.m_pDocTemplate.get();
    ASSERT_NE(docTemplate, nullptr);
    EXPECT_EQ(docTemplate->GetDocString(MultiDocTemplate::docName), "Quorix");
    EXPECT_EQ(docTemplate->GetDocString(MultiDocTemplate::regFileTypeId), "Quorix.Document");
    EXPECT_EQ(docTemplate->GetDocString(MultiDocTemplate::regFileTypeName), "Quorix Document");
    ASSERT_NE(docTemplate->GetDocument(), nullptr);
    EXPECT_EQ(docTemplate->GetDocument()->GetTitle(), "");

    ChildFrame* child = docTemplate->GetChildFrame();
    ASSERT_NE(child, nullptr);
    EXPECT_TRUE(frame->isAncestorOf(child));
    EXPECT_EQ(child->mapTo(frame, QPoint(0, 0)), QPoint(2, 2));
    EXPECT_EQ(child->size(), QSize(1250, 705));
    EXPECT_TRUE(child->isVisible());
    auto* view = dynamic_cast<MainView*>(docTemplate->GetView());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->parentWidget(), child);
    EXPECT_EQ(view->geometry(), QRect(0, 0, 1250, 705));
    EXPECT_EQ(view->GetDocument(), docTemplate->GetDocument());

    EXPECT_EQ(g_nCurPage, 1);
    EXPECT_EQ(g_bOutputMapLocked, 1);
    ASSERT_TRUE(g_brDialog.has_value());
    EXPECT_EQ(g_brDialog->color(), QColor(227, 228, 238));
    // Start-up must get this far without putting up a message box.
    EXPECT_TRUE(TakeBoxes().empty());
}

TEST_F(AppTest, StartUpRegistersTheRoleNames)
{
    StartUp();
    // The second argument picks the language, true for Chinese. The doubled ampersand is how a
    // label shows a single one instead of marking a shortcut key.
    EXPECT_EQ(qx::LoadString(6205, false), "FL-M && WF");
    EXPECT_EQ(qx::LoadString(6305, true), QStringLiteral("前置左中低频"));
    EXPECT_EQ(qx::LoadString(6224, false), RoleNameById(6224));
}

TEST_F(AppTest, StartUpMakesTheSevenFontsByPixelSize)
{
    StartUp();
    struct Expected {
        const qx::Font& font;
        const char* face;
        int pixels;
        int weight;
    };
    // The number in a font's name is not always its pixel size: g_fontArial16 is 14 pixels high
    // and g_fontArial108 is 97, while g_fontSong12 really is 12.
    const Expected expected[] = {
        {g_fontArial16, "Arial", 14, QFont::Normal},  {g_fontArial108, "Arial", 97, QFont::Normal},
        {g_fontArial14, "Arial", 13, QFont::Normal},  {g_fontArial12, "Arial", 11, QFont::Normal},
        {g_fontSong12, "宋体", 12, QFont::Normal},    {g_fontList14, "Arial", 13, QFont::Normal},
        {g_fontHeavy16, "Arial", 14, QFont::Black},
    };
    for (const Expected& e : expected) {
        ASSERT_FALSE(e.font.IsNull()) << e.face;
        EXPECT_EQ(e.font.qfont().family(), QString::fromUtf8(e.face));
        EXPECT_EQ(e.font.qfont().pixelSize(), e.pixels) << e.face;
        EXPECT_EQ(e.font.qfont().weight(), e.weight) << e.face;
    }
    // The request for weight 1200 survives in the description, while the QFont made from it
    // carries Black, as its row above expects.
    EXPECT_EQ(g_fontHeavy16.GetLogFont().weight, 1200) << "the description keeps the weight asked for";
    // QFontInfo tells the family really used, not the one asked for, so these two lines depend on
    // the fonts installed on the test machine.
    EXPECT_EQ(QFontInfo(g_fontArial12.qfont()).family(), "Liberation Sans");
    EXPECT_EQ(QFontInfo(g_fontSong12.qfont()).family(), "WenQuanYi Zen Hei");
}

TEST(SystemLocale, MapsToItsLocaleIdentifier)
{
    struct Case {
        const char* locale;
        unsigned lcid;
    };
    // Each Chinese region listed has its own identifier. Of the others only en_GB does; "C",
    // "POSIX", de_DE and even en_AU fall back to 0x0409, US English.
    const Case cases[] = {
        {"zh_CN", 0x0804}, {"zh_TW", 0x0404}, {"zh_HK", 0x0C04}, {"zh_SG", 0x1004}, {"zh_MO", 0x1404},
        {"en_US", 0x0409}, {"en_GB", 0x0809}, {"C", 0x0409},     {"POSIX", 0x0409}, {"de_DE", 0x0409},
        {"en_AU", 0x0409},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LcidFromLocale(QLocale(QString::fromLatin1(c.locale))), c.lcid) << c.locale;
}

TEST_F(AppTest, TheLanguageComesFromTheSystemLocale)
{
    struct Case {
        const char* locale;
        unsigned lcid;
        int chinese;
    };
    // Only 0x0804 switches the program to Chinese; zh_TW keeps its own identifier but starts in
    // English.
    for (const Case c : {Case{"zh_CN", 0x0804, 1}, Case{"en_US", 0x0409, 0}, Case{"zh_TW", 0x0404, 0}}) {
        SetLocaleSource([c] { return QLocale(QString::fromLatin1(c.locale)); });
        StartUp();
        EXPECT_EQ(g_lcidSystem, c.lcid) << c.locale;
        EXPECT_EQ(g_bChinese, c.chinese) << c.locale;
        // StartUp runs once per row in the same process, so the program's state, the stored
        // language and its copy in memory are all reset before the next locale is tried.
        theApp.ResetState();
        qx::Settings::DeleteKey(QString::fromLatin1(kRegKeyDspMcu)); // a stored language would win
        g_strLanguage.clear();
    }
}

TEST_F(AppTest, StartUpClearsTheGroupTablesOfGroupsOneToEight)
{
    // Every slot gets the non-zero value 5, so a slot that start-up clears can be told from one it
    // leaves alone.
    for (int i = 0; i < GroupBook::kSlots; ++i)
        g_GroupBook.m_bGroupUsed[i] = g_GroupBook.m_nGroupCount[i] = g_GroupBook.m_nGroupMask[i] = 5;
    std::fill(std::begin(g_bOutputModified), std::end(g_bOutputModified), 1);
    StartUp();
    const GroupBook& book = GroupBookkeeping();
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(book.m_bGroupUsed[i] + book.m_nGroupCount[i] + book.m_nGroupMask[i], 0) << i;
        EXPECT_EQ(g_bOutputModified[i], 0) << i;
    }
    EXPECT_EQ(book.m_bGroupUsed[8], 5) << "slots 8 and 9 are left alone";
}

TEST_F(AppTest, FindFreeGroup)
{
    struct Case {
        int used;
        int result;
    };
    // The first `used` slots are taken; when all ten are, slot 0 comes back.
    for (const Case c : {Case{0, 0}, Case{3, 3}, Case{8, 8}, Case{10, 0}}) {
        std::fill(std::begin(g_GroupBook.m_bGroupUsed), std::end(g_GroupBook.m_bGroupUsed), 0);
        std::fill_n(g_GroupBook.m_bGroupUsed, c.used, 1);
        EXPECT_EQ(theApp.FindFreeGroup(), c.result) << c.used;
    }
    std::fill(std::begin(g_GroupBook.m_bGroupUsed), std::end(g_GroupBook.m_bGroupUsed), 0);
}

TEST_F(AppTest, SystemCloseDestroysViewChildFrameAndDocumentThenEndsTheLoop)
{
    StartUp();
    MultiDocTemplate* docTemplate = theApp.m_pDocTemplate.get();
    std::vector<std::string> destroyed;
    // Notes each object's name as its destroyed signal fires, so the vector holds the real order
    // of destruction. The lambdas keep a reference to the vector, which must outlive the objects.
    const auto record = [&destroyed](QObject* object, const char* name) {
        QObject::connect(object, &QObject::destroyed, [&destroyed, name] { destroyed.push_back(name); });
    };
    record(docTemplate->GetView(), "view");
    record(docTemplate->GetChildFrame(), "child frame");
    record(docTemplate->GetDocument(), "document");
    record(theApp.GetMainWnd(), "frame");

    MainFrame* frame = theApp.GetMainWnd();
    // Posted with a zero timer so that the close arrives once the loop in RunGuarded is running
    // and has something to end.
    QTimer::singleShot(0, [frame] { qx::SendMessage(frame, WM_SYSCOMMAND, SC_CLOSE, 0); });
    RunGuarded(); // returns once the frame is gone
    EXPECT_EQ(destroyed, (std::vector<std::string>{"view", "child frame", "document", "frame"}));
    EXPECT_EQ(theApp.GetMainWnd(), nullptr);
    // Called after the loop, when the windows are gone; this is the step that releases the shared
    // fonts and the dialog brush.
    EXPECT_EQ(theApp.ExitInstance(), 0);
    EXPECT_TRUE(g_fontArial12.IsNull()) << "shut-down releases the fonts";
    EXPECT_FALSE(g_brDialog.has_value());
}

TEST_F(AppTest, ClosingAMessageBoxNeverEndsTheProgram)
{
    StartUp();
    // Qt would otherwise quit by itself when the last visible window closes.
    EXPECT_FALSE(QGuiApplication::quitOnLastWindowClosed());
}

TEST_F(AppTest, RegServerInProcessRegistersAndOpensNoWindow)
{
    // Counts hidden frames too, so a frame that was created but never shown or made the main
    // window would still be noticed.
    const auto frames = [] {
        int n = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            n += dynamic_cast<MainFrame*>(w) != nullptr;
        return n;
    };
    theApp.SetArguments({"-RegServer"});
    // InitInstance returns false because the work is already done and no loop should run; the exit
    // code of 0 reports success.
    EXPECT_FALSE(theApp.InitInstance());
    EXPECT_EQ(theApp.GetMainWnd(), nullptr);
    EXPECT_EQ(frames(), 0);
    EXPECT_EQ(theApp.GetExitCode(), 0);
    EXPECT_EQ(qx::Settings::ReadString("Server", "Name", ""), "Quorix");
    // On Linux /proc/self/exe links to the running program, so the registered path must be this
    // test binary with links resolved.
    EXPECT_EQ(qx::Settings::ReadString("Server", "Path", ""),
              QString::fromStdString(std::filesystem::canonical("/proc/self/exe").string()));
    EXPECT_EQ(qx::Settings::ReadString("Server", "DocumentType", ""), "Quorix.Document");
    EXPECT_EQ(qx::Settings::ReadString("Server", "DocumentTypeName", ""), "Quorix Document");

    // Relies on the registration above: the key is known to exist, so its absence afterwards
    // proves that it was removed.
    theApp.SetArguments({"/unregserver"});
    EXPECT_FALSE(theApp.InitInstance());
    EXPECT_FALSE(qx::Settings::KeyExists("Server"));
    EXPECT_EQ(frames(), 0);
}
