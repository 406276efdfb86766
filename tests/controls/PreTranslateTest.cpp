// The pre-translation walk of key presses.
#include "controls/PreTranslate.h"
#include "platform/Wnd.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// The windows of a test share this list, which shows the order across them. SetUp empties it
// before each test.
std::vector<std::string> g_walk; // who was asked, in order

// A window that records being asked and ends the keys it is told to.
class Window : public QWidget, public qx::Wnd {
public:
    Window(const char* name, QWidget* parent = nullptr) : QWidget(parent), m_name(name) {}
    BOOL PreTranslateMessage(qx::MSG* msg) override
    {
        g_walk.push_back(m_name);
        lastTarget = msg->target;
        lastHwnd = msg->hwnd;
        // TRUE ends the key. The starting endKey of -1 matches no key code, so a window lets keys
        // pass until a test sets it.
        return msg->message == WM_KEYDOWN && int(msg->wParam) == endKey ? TRUE : FALSE;
    }
    int endKey = -1;
    QObject* lastTarget = nullptr;
    qx::Wnd* lastHwnd = nullptr;

private:
    // The pointer is kept, not a copy, so the name must outlive the window; the tests pass string
    // literals.
    const char* m_name;
};

// A plain edit that counts the key presses it receives.
class Edit : public QLineEdit {
public:
    using QLineEdit::QLineEdit;
    int presses = 0;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        ++presses;
        // An ignored key event is sent on by Qt to the parent widgets. That lets a test see
        // whether those further deliveries start the walk again.
        event->ignore(); // passed on to the parents, as an unhandled key is
    }
};

class PreTranslateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qx::InstallKeyPreTranslation();
        // With two active installs each window would appear twice in the walk.
        qx::InstallKeyPreTranslation(); // a second install changes nothing
        g_walk.clear();
    }
};

} // namespace

TEST_F(PreTranslateTest, EveryWindowFromTheTargetUpIsAskedOnceInnermostFirst)
{
    Window top("top");
    Window middle("middle", &top);
    Edit edit(&middle);
    QTest::keyClick(&edit, Qt::Key_Escape);
    EXPECT_EQ(g_walk, (std::vector<std::string>{"middle", "top"})) << "once, though the key goes on to the parents";
    EXPECT_EQ(edit.presses, 1);
    // The target is the widget that gets the key. The edit is no qx::Wnd, so the window handle is
    // that of the nearest parent that is one.
    EXPECT_EQ(middle.lastTarget, &edit);
    EXPECT_EQ(middle.lastHwnd, &middle) << "the nearest window of ours";
}

TEST_F(PreTranslateTest, AWindowThatEndsTheKeyKeepsItFromTheTargetAndTheWindowsAbove)
{
    Window top("top");
    Window middle("middle", &top);
    Edit edit(&middle);
    middle.endKey = VK_TAB;
    QTest::keyClick(&edit, Qt::Key_Tab);
    EXPECT_EQ(g_walk, (std::vector<std::string>{"middle"}));
    EXPECT_EQ(edit.presses, 0);

    // Tab was ended before the edit saw it. Return is not the end key, so the same window now lets
    // it through to the top and to the edit.
    g_walk.clear();
    QTest::keyClick(&edit, Qt::Key_Return);
    EXPECT_EQ(g_walk, (std::vector<std::string>{"middle", "top"}));
    EXPECT_EQ(edit.presses, 1);
}

TEST_F(PreTranslateTest, TheWalkStopsAtTheTargetsTopLevelWindow)
{
    Window owner("owner");
    QDialog dialog(&owner);
    Window inner("inner", &dialog);
    Edit edit(&inner);
    // The walk is called directly here, and its result is false because no window ended the key.
    // Following the parent chain past the dialog would add "owner" to the list.
    EXPECT_FALSE(qx::PreTranslateKey(&edit, VK_ESCAPE));
    EXPECT_EQ(g_walk, (std::vector<std::string>{"inner"})) << "the dialog's owner is another window";
}

TEST_F(PreTranslateTest, AKeyForAWidgetOfNoWindowOfOursGoesThroughUntouched)
{
    // The edit has no parent and is no qx::Wnd, so nobody is asked and the press still arrives.
    Edit edit;
    QTest::keyClick(&edit, Qt::Key_A);
    EXPECT_TRUE(g_walk.empty());
    EXPECT_EQ(edit.presses, 1);
}
