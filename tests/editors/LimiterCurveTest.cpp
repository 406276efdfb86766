/*
 * Checks how the limiter curve turns a stored level into a knee, a handle and pixels, and how a
 * mouse drag turns a height back into a level. The scale maths is tried on plain rectangles; the
 * fixture then puts a curve into a host widget, wired to two spin and edit pairs and to the model.
 * Levels run from 0 to 420 in tenths of a dB, with 300 at 0 dBu. A drag needs a press on the
 * handle first, and its effect is read from the curve, the controls and the outputs' change marks.
 */
#include "LevelEditorsTestUtil.h"

#include "controls/NumEdit.h"
#include "controls/NumSpin.h"
#include "editors/LimiterCurve.h"
#include "model/ChangeMark.h"
#include "model/state/ModelState.h"
#include "res/SharedLooks.h"

#include <QWidget>

namespace lc = qx::limcurve;

namespace {

// The curve at the Advanced dialog's size, set up as the dialog does, with
// its two threshold pairs (dBu and voltage).
class LimiterCurveTest : public LevelEditorsTest {
protected:
    void SetUp() override
    {
        LevelEditorsTest::SetUp();
        host = std::make_unique<QWidget>();
        host->resize(660, 256);
        for (int i = 0; i < 2; ++i) {
            edits[i] = new NumEdit(host.get(), 2758 + 20 * i, QRect(272 + 100 * i, 222, 60, 16));
            spins[i] = new NumSpin(host.get(), 2761 + 19 * i);
            edits[i]->SetStep(0.1);
            edits[i]->SetOffset(30);
            edits[i]->SetType(i == 0 ? 30 : 32);
            spins[i]->SetBuddy(edits[i]);
            // The spins count in the curve's own levels, so a dragged level can be read back from
            // them unchanged.
            spins[i]->SetRange(0, lc::kMaxLevel);
        }
        curve = new LimiterCurve(host.get());
        // The size is set before InitGeometry, since the plot is derived from it: 192 x 168 gives
        // the plot (20, 5, 182, 153) that the tests count with.
        curve->setGeometry(231, 28, 192, 168);
        curve->InitGeometry();
        curve->SetMode(3);
        curve->BindLevelControls(spins[0], edits[0]);
        curve->BindLevelControls2(spins[1], edits[1]);
        curve->SetData(data.get());
        // Set last, so that edits made by a test are stamped 1 and can be told from an output
        // whose mark is 0.
        g_nChangeMark = 1;
    }

    void TearDown() override
    {
        // The host owns the curve, edits and spins as their parent, so this deletes them all
        // before the base fixture is taken down.
        host.reset();
        LevelEditorsTest::TearDown();
    }

    QPoint HandleCentre() const
    {
        // The handle is 6 pixels square, in the curve's own coordinates, so 3 leads to its middle.
        return QPoint(curve->m_rcHandle.left + 3, curve->m_rcHandle.top + 3);
    }

    std::unique_ptr<QWidget> host;
    NumEdit* edits[2] = {};
    NumSpin* spins[2] = {};
    LimiterCurve* curve = nullptr;
};

TEST(LimiterCurveMaths, ScaleAndDragRowsOfTheDialogsCurve)
{
    const CRect plot = lc::PlotRect(CRect(0, 0, 192, 168));
    EXPECT_EQ(plot, CRect(20, 5, 182, 153));
    // The level is 420 * (153 - y) / 148, truncated: y 100 gives 150.4 and so 150, y 47.3 gives
    // 299.96 and so 299. The huge values check that the limits apply before a number too large for
    // an int is converted.
    struct Case {
        double y;
        int level;
    };
    // Above the plot is +12 dBu, below it -30 dBu; only the height counts.
    for (const Case c : {Case{-15, 420}, Case{4, 420}, Case{100, 150}, Case{47.3, 299}, Case{152.9, 0},
                         Case{153, 0}, Case{400, 0}, Case{-1e12, 420}, Case{1e12, 0}}) {
        EXPECT_EQ(lc::LevelAtY(plot, c.y), c.level) << c.y;
    }
    // The corners: the knee at the top-right for +12 dBu, the bottom-left for -30 dBu.
    EXPECT_EQ(lc::Knee(plot, 420), QPointF(182, 5));
    EXPECT_EQ(lc::Knee(plot, 0), QPointF(20, 153));
    EXPECT_EQ(lc::StartPoint(plot), QPointF(20, 151));
    // 0 dBu lies on the crossing of the 0 dBu grid lines (to the truncated pixel).
    const QPointF knee = lc::Knee(plot, 300);
    // Level 300 is 300 / 420 of the way: x is 20 + 162 * 0.714 = 135.7 and y is 153 - 148 * 0.714
    // = 47.3.
    EXPECT_EQ(int(knee.x()), lc::GridColumns(plot)[2]);
    EXPECT_EQ(int(knee.y()), lc::GridRows(plot)[0]);
    EXPECT_EQ(lc::ClampLevel(-3), 0);
    EXPECT_EQ(lc::ClampLevel(500), 420);
}

TEST_F(LimiterCurveTest, GeometryAndPixelsAtZeroDbu)
{
    Output(0)->SetLimiterLevel(300);
    curve->SelectChannel(0);
    EXPECT_EQ(curve->m_rcPlot, CRect(20, 5, 182, 153));
    EXPECT_NEAR(curve->m_ptKnee.x(), 135.71, 0.01);
    EXPECT_NEAR(curve->m_ptKnee.y(), 47.29, 0.01);
    // The handle reaches 3 pixels to each side of the truncated knee (135, 47). From the knee the
    // curve runs level to the plot's right edge.
    EXPECT_EQ(curve->m_rcHandle, CRect(132, 44, 138, 50));
    EXPECT_EQ(curve->m_ptEnd, QPointF(182, curve->m_ptKnee.y()));

    // The grid samples lie away from the curve's line: level 200 is row 82 and level 100 is column
    // 58, by the same scale as the knee.
    const QImage image = qxtest::Grab(curve);
    EXPECT_EQ(QColor(image.pixel(135, 47)), QColor(255, 255, 0)) << "the handle";
    EXPECT_EQ(QColor(image.pixel(20, 100)), QColor(0, 180, 0)) << "the plot's frame";
    EXPECT_EQ(QColor(image.pixel(30, 82)), QColor(21, 100, 21)) << "the -10 dBu row";
    EXPECT_EQ(QColor(image.pixel(58, 140)), QColor(21, 100, 21)) << "the -20 dBu column";
    EXPECT_EQ(QColor(image.pixel(100, 120)), QColor(0, 0, 0)) << "the plot's interior";
}

TEST_F(LimiterCurveTest, ADragOnTheHandleSetsTheThresholdOfTheGroupedOutputs)
{
    Link({2, 5}, 3);
    // Only output 2 gets this attack, so the later comparison of the triples shows that a drag
    // copies more than the level to output 5.
    Output(2)->SetLimiterAttack(70);
    curve->SelectChannel(2);
    ASSERT_EQ(curve->GetThreshold(), 420);

    qxtest::Press(curve, HandleCentre());
    ASSERT_TRUE(curve->IsDragging());
    qxtest::Move(curve, QPoint(182, -15), Qt::LeftButton);
    EXPECT_EQ(curve->GetThreshold(), 420) << "above the plot is the top";
    qxtest::Move(curve, QPoint(150, 100), Qt::LeftButton);
    EXPECT_EQ(curve->GetThreshold(), 150);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(spins[i]->GetPos(), 150) << i;
        EXPECT_TRUE(edits[i]->IsHighlighted()) << i;
    }
    for (int o : {2, 5}) {
        EXPECT_EQ(Output(o)->GetLimiterLevel(), 150) << o;
        EXPECT_EQ(Output(o)->GetLimiterChanged(), g_nChangeMark.load()) << o;
    }
    EXPECT_EQ(Output(5)->GetLimiter(), Output(2)->GetLimiter()) << "the triple goes to the group";
    EXPECT_EQ(Output(3)->GetLimiterLevel(), 420) << "outside the group";

    // The marks are cleared so that a write would show as 1. The next move keeps y at 100, hence
    // the level at 150.
    for (int o : {2, 5})
        Output(o)->SetLimiterChanged(0);
    qxtest::Move(curve, QPoint(40, 100), Qt::LeftButton);
    for (int o : {2, 5})
        EXPECT_EQ(Output(o)->GetLimiterChanged(), 0) << "a sideways move writes nothing";
    qxtest::Release(curve, QPoint(40, 100));
    EXPECT_FALSE(curve->IsDragging());
    qxtest::Move(curve, QPoint(40, 10));
    EXPECT_EQ(curve->GetThreshold(), 150) << "the drag ended with the release";
}

TEST_F(LimiterCurveTest, APressOutsideTheHandleStartsNoDrag)
{
    curve->SelectChannel(0);
    qxtest::Press(curve, QPoint(60, 100));
    EXPECT_FALSE(curve->IsDragging());
    EXPECT_EQ(curve->cursor().shape(), Qt::ArrowCursor);
    // The button is still down from the press outside, so reaching the handle now changes the
    // cursor but must not begin a drag. With one, y 120 would set level 93.
    qxtest::Move(curve, HandleCentre(), Qt::LeftButton);
    EXPECT_TRUE(curve->IsHovering());
    EXPECT_EQ(curve->cursor().shape(), Qt::SizeBDiagCursor);
    qxtest::Move(curve, QPoint(HandleCentre().x(), 120), Qt::LeftButton);
    EXPECT_EQ(curve->GetThreshold(), 420);
    EXPECT_EQ(Output(0)->GetLimiterLevel(), 420);
    EXPECT_FALSE(edits[0]->IsHighlighted());
    qxtest::Release(curve, QPoint(60, 120));
}

TEST_F(LimiterCurveTest, OnlyTheEightOutputsCanBeSelected)
{
    curve->SelectChannel(3);
    // A refused index must leave channel, output and colour together on output 3, not just the
    // number.
    for (int k : {8, -1, 1000}) {
        curve->SelectChannel(k);
        EXPECT_EQ(curve->GetChannel(), 3) << k;
        EXPECT_EQ(curve->GetOutput(), Output(3)) << k;
        EXPECT_EQ(curve->m_color, MakeArgb(255, 77, 55, 246)) << k;
    }
}

TEST_F(LimiterCurveTest, AStoredLevelOutsideTheScaleIsShownAtItsEnd)
{
    // With the mark at 0 the odd level is stored without counting as an edit, so a mark found
    // later can only come from the drag.
    g_nChangeMark = 0;
    Output(1)->SetLimiterLevel(500);
    g_nChangeMark = 1;
    curve->SelectChannel(1);
    EXPECT_EQ(curve->GetThreshold(), 420);
    EXPECT_EQ(curve->m_rcHandle, CRect(179, 2, 185, 8));
    // Dragging to the top writes nothing: the curve already shows the top.
    qxtest::Press(curve, HandleCentre());
    // A y of 0 is above the plot and gives 420, equal to the level shown, so the stored 500
    // survives.
    qxtest::Move(curve, QPoint(182, 0), Qt::LeftButton);
    qxtest::Release(curve, QPoint(182, 0));
    EXPECT_EQ(Output(1)->GetLimiterLevel(), 500);
    EXPECT_EQ(Output(1)->GetLimiterChanged(), 0);
}

TEST_F(LimiterCurveTest, ModeZeroIgnoresTheMouse)
{
    auto bare = std::make_unique<LimiterCurve>();
    bare->resize(192, 168);
    bare->InitGeometry();
    bare->SetData(data.get());
    bare->SelectChannel(0);
    EXPECT_EQ(bare->GetMode(), 0);
    // At level 420 the handle is centred on (182, 5), so this press hits it and only the mode can
    // hold the drag back; otherwise the move to y 100 would set 150.
    qxtest::Press(bare.get(), QPoint(182, 5));
    qxtest::Move(bare.get(), QPoint(182, 100), Qt::LeftButton);
    EXPECT_FALSE(bare->IsDragging());
    EXPECT_EQ(Output(0)->GetLimiterLevel(), 420);
}

} // namespace
