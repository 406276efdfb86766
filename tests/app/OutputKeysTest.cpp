// The output page's keys inside the main view, through the whole key walk
// (edit, page, view): the field ring, Enter down a band's column, Tab into
// the fields from outside, Escape committing, and the pointer kept off the
// graph. The pointer is a recording one: the real pointer never moves.
#include "AppTestUtil.h"

#include "controls/ControlsTestUtil.h"
#include "controls/FontStatic.h"
#include "controls/NumEdit.h"
#include "controls/NumSpin.h"
#include "editors/ResponseGraph.h"
#include "editors/BandEditor.h"
#include "editors/OutputPage.h"
#include "model/ChangeMark.h"
#include "model/DeviceData.h"
#include "model/OutputChannel.h"
#include "model/state/ModelState.h"
#include "platform/GeometryQt.h"
#include "platform/RecordingCursor.h"
#include "res/ResourceIds.h"

#include <QTest>

namespace {

constexpr int kPageFocus = 0; // the key starts with the page itself focused
constexpr int kNothing = -2;  // no new mark
constexpr int kNoBand = -1;   // nothing marked

class OutputKeysTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        view = StartWithoutDevice();
        ASSERT_NE(view, nullptr);
        page = view->GetOutputPage();
        graph = page->Graph();
        ASSERT_TRUE(qxtest::ShowActive(view));
    }

    // Every output in the mode (1 graphic, 0 parametric), output 0 shown.
    void SetMode(int mode)
    {
        for (int j = 0; j < kOutputCount; ++j)
            view->Data()->GetOutput(j)->SetEqMode(mode);
        page->RefreshAll();
    }

    // The key as the user presses it on the focused window.
    void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget* target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        QTest::keyClick(target, Qt::Key(key), modifiers);
        ProcessEvents();
    }

    // The band marked (its label red) or crossover marker selected: 0..30 a
    // band, 31 and 32 the markers, -1 none.
    int Marked() const
    {
        for (int i = 0; i < OutputPage::kBandCount; ++i) {
            if (page->Bands().HighlightedLabel() == page->Bands().Label(i))
                return i;
        }
        return graph->Highlight();
    }

    int FocusedId() const
    {
        auto* wnd = dynamic_cast<qx::Wnd*>(QApplication::focusWidget());
        return wnd ? wnd->GetDlgCtrlID() : 0;
    }

    MainView* view = nullptr;
    OutputPage* page = nullptr;
    ResponseGraph* graph = nullptr;
    qx::RecordingCursor pointer{QPoint(-100, -100)};
};

} // namespace

TEST_F(OutputKeysTest, KeysWalkTheFields)
{
    struct Row {
        int mode; // 0 parametric, 1 graphic
        int from; // the focused edit, or kPageFocus
        int key;
        Qt::KeyboardModifiers modifiers;
        int to;
        int marked;
    };
    const Row rows[] = {
        {0, 5230, Qt::Key_Right, {}, 4500, 0},
        {0, 5030, Qt::Key_Right, {}, 1004, 31},
        {1, 5030, Qt::Key_Right, {}, 1004, 31},
        {0, 5200, Qt::Key_Left, {}, 1005, 32},
        {1, 5000, Qt::Key_Left, {}, 1005, 32},
        {0, 5000, Qt::Key_Left, {}, 4530, 30},
        {0, 5207, Qt::Key_Return, {}, 4507, 7},
        {0, 4507, Qt::Key_Return, {}, 5007, 7},
        {0, 5007, Qt::Key_Return, {}, 5208, 8},
        {1, 5007, Qt::Key_Return, {}, 5008, 8},
        {0, 5007, Qt::Key_Tab, {}, 5008, 8},
        {0, 5007, Qt::Key_Right, Qt::ControlModifier, 5007, kNothing},
        {1, kPageFocus, Qt::Key_Tab, {}, 5000, 0},
        {0, kPageFocus, Qt::Key_Tab, {}, 5200, kNoBand},
        {0, 1005, Qt::Key_Right, {}, 5200, 0},
        {1, 1004, Qt::Key_Left, {}, 5030, 30},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << (row.mode ? "graphic, " : "parametric, ") << row.from << ", key "
                                        << row.key);
        SetMode(row.mode);
        page->Bands().ClearBandHighlight();
        if (row.from == kPageFocus)
            page->setFocus(Qt::OtherFocusReason);
        else
            page->Edit(row.from)->setFocus(Qt::TabFocusReason);
        ProcessEvents();
        const int before = Marked();
        Press(row.key, row.modifiers);
        EXPECT_EQ(FocusedId(), row.to);
        EXPECT_EQ(Marked(), row.marked == kNothing ? before : row.marked);
    }
    EXPECT_TRUE(pointer.moves.empty()) << "the pointer was never on the graph";
}

TEST_F(OutputKeysTest, EscapeCommitsAndLeavesTheFocusOnTheView)
{
    SetMode(0);
    g_nChangeMark = 1;
    NumEdit* edit = page->Edit(5007);
    edit->setFocus(Qt::TabFocusReason);
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("3"));
    Press(Qt::Key_Escape);
    EXPECT_FALSE(edit->hasFocus());
    EXPECT_EQ(QApplication::focusWidget(), view);
    EXPECT_DOUBLE_EQ(view->Data()->GetOutput(0)->GetBand(7)->GetGain(), 3.0);
}

TEST_F(OutputKeysTest, AKeyTakesThePointerOffTheGraph)
{
    SetMode(0);
    const CRect window = graph->WindowRect();
    pointer.pos = qx::ToQRect(window).center();
    page->Edit(5005)->setFocus(Qt::TabFocusReason);
    Press(Qt::Key_Right);
    ASSERT_EQ(pointer.moves.size(), 1u);
    const QPoint moved = pointer.moves[0];
    EXPECT_EQ(moved.x(), window.left);
    EXPECT_FALSE(window.PtInRect(CPoint(moved.x(), moved.y())));

    // Outside the graph the pointer stays.
    Press(Qt::Key_Right);
    Press(Qt::Key_Left);
    EXPECT_EQ(pointer.moves.size(), 1u);
}
