// The output page's layout table and its art: every control inside the area
// the strips leave free, none on top of another, the art where the table
// places the controls and at the sizes the controls take.
#include "EditorsTestUtil.h"

#include "editors/ResponseGraph.h"
#include "editors/OutputPageLayout.h"
#include "editors/OutputSwitches.h"
#include "platform/GeometryQt.h"
#include "platform/Resources.h"
#include "res/OutputPageArt.h"
#include "res/Palette.h"
#include "res/ResourceIds.h"
#include "res/SharedLooks.h"

#include <map>

namespace {

using L = OutputPageLayout;
using LayoutTest = ControlsTest;

// Entries are grouped by parent because a panel's children have coordinates relative to the panel.
// Each group is checked against its own bounds, and then its entries against one another.
TEST_F(LayoutTest, ControlsLieAboveTheStripsAndNeverOverlap)
{
    // The limit is the bottom of the control area, not of the page, since the strips take the
    // space below it.
    const CRect page(0, 0, L::kWidth, L::kControlsBottom);
    std::map<int, CRect> panels; // panel id -> its rectangle on the page
    std::map<int, std::vector<L::Entry>> byParent;
    for (const L::Entry& e : L::Table()) {
        byParent[e.parent].push_back(e);
        if (e.parent == 0)
            panels[e.id] = e.rect;
    }
    // The counts stop the loops below from passing on a table with missing entries. The middle
    // term is six controls for each of the 31 bands.
    ASSERT_EQ(byParent[0].size(), 3u + 6u * 31u + 9u + OutputSwitches::Rows().size());
    ASSERT_EQ(byParent[IDC_CURVE_STRIP].size(), 8u);
    ASSERT_EQ(byParent[IDC_DELAY_SELECTOR].size(), 3u);
    for (const auto& [parent, entries] : byParent) {
        // Children of a panel are bounded by the panel's size placed at the origin, not by its
        // position on the page.
        const CRect bounds = parent == 0 ? page : CRect(CPoint(0, 0), panels.at(parent).Size());
        for (std::size_t a = 0; a < entries.size(); ++a) {
            SCOPED_TRACE(testing::Message() << "control " << entries[a].id);
            CRect inside;
            // The overlap with the bounds equals the rectangle itself only when no part sticks
            // out.
            inside.IntersectRect(entries[a].rect, bounds);
            EXPECT_EQ(inside, entries[a].rect);
            // Starting after a compares each pair once and no entry with itself. Rectangles that
            // merely touch along an edge have an empty intersection and pass.
            for (std::size_t b = a + 1; b < entries.size(); ++b) {
                CRect common;
                EXPECT_FALSE(common.IntersectRect(entries[a].rect, entries[b].rect)) << "and " << entries[b].id;
            }
        }
    }
    EXPECT_EQ(L::RectOf(IDC_BAND_FREQ + 30).right, 1125);
    EXPECT_EQ(L::RectOf(IDC_BAND_FADER + 3), CRect(153, 304, 171, 380));
    // An id missing from the table gives an empty rectangle, so callers get no error for a
    // mistyped id.
    EXPECT_EQ(L::RectOf(12345), CRect());
}

// The plot area follows from the size the layout gives the graph. It is 1012 - 40 = 972 pixels
// wide, a third of that is 324, and the pointer tests of the page rely on these numbers.
TEST_F(LayoutTest, TheGraphAtItsPlaceHasThePagePlot)
{
    CreateSharedFonts();
    auto data = qxtest::MakeModel();
    ResponseGraph graph;
    graph.setGeometry(qx::ToQRect(L::kGraph));
    graph.SetData(data.get(), ResponseGraph::kTypeOutputs);
    EXPECT_EQ(graph.Plot().PlotRect(), CRect(40, 10, 1012, 202));
    EXPECT_EQ(graph.Plot().PlotRect().Width() / 3, 324);
}

// A bitmap that differs in size from its control would be cut off or leave a gap, so the art is
// checked against fixed sizes first and against the layout's rectangles afterwards.
TEST_F(LayoutTest, ArtSizesMatchTheControls)
{
    struct Size {
        std::vector<int> ids;
        QSize size;
    };
    const QSize button(80, 25), lamp(16, 16), drop(93, 21), curve(32, 15);
    // Each row lists bitmaps that replace one another on the same kind of control, which is why
    // they must share a size.
    for (const Size& s : {Size{{IDB_OUTPUT_BACK_EN, IDB_OUTPUT_BACK_CN}, QSize(L::kWidth, L::kHeight)},
                          Size{{IDB_BAND_ON, IDB_BAND_ON_HOVER, IDB_BAND_BYPASSED, IDB_BAND_BYPASSED_HOVER}, lamp},
                          Size{{8822, 8823, 8820, 8821, 7002, 7001, 7000, 7005}, button},
                          Size{{743, 741, 740, 742, 746, 745, 744, 747}, button},
                          Size{{359, 360, 7004, 7003}, button},
                          Size{{IDB_DROP_FACE, IDB_DROP_FACE_HOVER}, drop},
                          Size{{IDB_GRAPH_WATERMARK}, QSize(480, 100)},
                          Size{{IDB_CURVE_STRIP}, QSize(36, 176)}}) {
        for (int id : s.ids)
            EXPECT_EQ(qx::BitmapSize(id), s.size) << id;
    }
    for (int id = IDB_CURVE_FIRST; id <= IDB_CURVE_LAST; ++id)
        EXPECT_EQ(qx::BitmapSize(id), curve) << id;
    // Normal, hover and pressed follow one another, and the first buttons are three ids apart:
    // pressed is 881 for button 1 and 881 + 2 * 3 = 887 for button 3. Button 8 starts at 901, not
    // at 879 + 7 * 3 = 900, so ids must come from these functions and not from a fixed step.
    EXPECT_EQ(CurveButtonNormal(1), 879);
    EXPECT_EQ(CurveButtonHover(1), 880);
    EXPECT_EQ(CurveButtonPressed(1), 881);
    EXPECT_EQ(CurveButtonPressed(3), 887);
    EXPECT_EQ(CurveButtonPressed(6), 896);
    EXPECT_EQ(CurveButtonNormal(8), 901);
    // The sizes match the places the layout gives the controls.
    EXPECT_EQ(qx::BitmapSize(IDB_BAND_ON), qx::ToQSize(L::BandBypass(0).Size()));
    // One control stands for each kind: band 0 for the bands, the high-pass class for the lists
    // and button 1 for the curves.
    EXPECT_EQ(qx::BitmapSize(IDB_DROP_FACE), qx::ToQSize(L::kHpClass.Size()));
    EXPECT_EQ(qx::BitmapSize(IDB_ALLBYPASS_ON_EN), qx::ToQSize(L::kAllBypass.Size()));
    EXPECT_EQ(qx::BitmapSize(IDB_CURVE_STRIP), qx::ToQSize(L::kCurveStrip.Size()));
    EXPECT_EQ(qx::BitmapSize(CurveButtonNormal(1)), qx::ToQSize(L::CurveButton(1).Size()));
    EXPECT_EQ(qx::BitmapSize(IDB_EQ_CHANNEL), qx::ToQSize(L::BandFader(0).Size()));
    // Every look of every switch of the record's settings, at its row's size.
    for (const OutputSwitches::Row& row : OutputSwitches::Rows()) {
        // The looks of a switch are consecutive ids from firstLook, so a new row needs a full run
        // of kSwitchLookCount bitmaps.
        for (int look = row.firstLook; look < row.firstLook + kSwitchLookCount; ++look)
            EXPECT_EQ(qx::BitmapSize(look), qx::ToQSize(row.rect.Size())) << "switch " << row.id << ", look " << look;
    }
}

TEST_F(LayoutTest, BackgroundMarksSitWhereTheControlsAre)
{
    using P = qx::art::OutputArtPlaces;
    // The art keeps its own copy of these places, so moving a control in the layout also means
    // changing the art's constant and redrawing the background.
    EXPECT_EQ(qx::FromQRect(P::kGraph), L::kGraph);
    EXPECT_EQ(P::kColumnX0, L::ColumnX(0));
    EXPECT_EQ(P::kColumnWidth, L::kColumnWidth);
    EXPECT_EQ(P::kFreqRowY, L::BandFreq(0).top);
    EXPECT_EQ(P::kQRowY, L::BandQ(0).top);
    EXPECT_EQ(P::kGainRowY, L::BandGain(0).top);
    EXPECT_EQ(P::kBypassRowY, L::BandBypass(0).top);
    EXPECT_EQ(P::kBandTop, L::BandLabel(0).top);
    EXPECT_EQ(P::kBandBottom, L::BandBypass(0).bottom);
    EXPECT_EQ(P::kCrossoverX, L::kHpClass.left);
    EXPECT_EQ(P::kHpClassY, L::kHpClass.top);
    EXPECT_EQ(P::kLpClassY, L::kLpClass.top);
    EXPECT_EQ(P::kControlsBottom, L::kControlsBottom);
    EXPECT_EQ(P::kUnitX, L::kDelayUnitCaptionX);
    for (int u = 0; u < 3; ++u) {
        EXPECT_EQ(P::kUnitY[u], L::DelayUnitCaptionY(u));
        // Each unit's name is centred on its lamp's row.
        const CRect lamp = L::DelayLamp(u);
        // The lamp's rectangle is relative to the selector, hence the added top. The tolerance of
        // one pixel covers a centre that falls on a half.
        EXPECT_NEAR(L::kDelaySelector.top + (lamp.top + lamp.bottom) / 2.0, P::kUnitY[u], 1.0);
    }

    for (int id : {IDB_OUTPUT_BACK_EN, IDB_OUTPUT_BACK_CN}) {
        SCOPED_TRACE(id);
        // Brought to one pixel format, so that the values can be compared with the palette colour
        // directly.
        const QImage back = qx::LoadBitmapImage(id).convertToFormat(QImage::Format_RGB32);
        // Plain ground under the strips, a separator between two band columns.
        EXPECT_EQ(back.pixel(600, 500), qx::pal::kPageGround);
        EXPECT_EQ(back.pixel(600, 672), qx::pal::kPageGround);
        // Samples the left edge of column 5 and a point 3 pixels further in: they differ only if a
        // line is drawn at the edge.
        EXPECT_NE(back.pixel(L::ColumnX(5), 320), back.pixel(L::ColumnX(5) + 3, 320));
    }
    // The two languages differ only in their words.
    const QImage en = qx::LoadBitmapImage(IDB_OUTPUT_BACK_EN), cn = qx::LoadBitmapImage(IDB_OUTPUT_BACK_CN);
    EXPECT_NE(en, cn);
    // The top left 1000 by 230 pixels hold no translated words, so this part must be identical in
    // both languages.
    EXPECT_EQ(en.copy(0, 0, 1000, 230), cn.copy(0, 0, 1000, 230));
}

} // namespace
