// The plot of the response graph without a window: what it decides to draw
// for a model and a selection, and a pointer over it (hover, drag, redraws).
#include "EditorsTestUtil.h"

#include "editors/GraphPointer.h"
#include "editors/ResponsePlot.h"
#include "res/SharedLooks.h"

#include <QColor>

namespace {

// Uses the plot without a widget or an owner: scenes are built directly from the model, and the
// pointer test passes coordinates straight to GraphPointer.
class ResponsePlotTest : public ControlsTest {
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        data = qxtest::MakeModel(1);
        plot.Layout(1000, 250);
        // The curves are laid out for the size given just before, so the size has to be set first.
        plot.LayOutCurvesOf(*data);
    }

    OutputChannel& Out(int j) { return *data->GetOutput(j); }
    CPoint Centre(const Filter& band) const { return plot.HandlesOf(band).handle.CenterPoint(); }

    std::unique_ptr<DeviceData> data;
    ResponsePlot plot;
};

TEST_F(ResponsePlotTest, TheSceneCarriesTheColoursOfTheShownOutputAndTheSelection)
{
    for (int j : {0, 5}) {
        SCOPED_TRACE(j);
        qxtest::SetEqMode(*data, j, 0);
        Filter& selected = *Out(j).GetBand(9);
        const ResponsePlot::Scene scene = plot.BuildScene(data.get(), Out(j), j, &selected, 9);
        EXPECT_EQ(scene.curveColour, QRgb(g_clrOutCurve[j]));
        // A COLORREF keeps red in its lowest byte and a QRgb keeps blue there, so the channels are
        // taken apart and put together again before comparing.
        const COLORREF pen = Out(j).GetColor();
        EXPECT_EQ(scene.widthRim, qRgb(GetRValue(pen), GetGValue(pen), GetBValue(pen)));
        int red = 0;
        for (const ResponsePlot::Label& label : scene.labels) {
            EXPECT_EQ(label.colour, label.selected ? qRgb(255, 0, 0) : qRgb(255, 255, 255)) << label.text.toStdString();
            red += label.selected;
        }
        EXPECT_EQ(red, 1);
        EXPECT_EQ(scene.area.size(), qx::graph::kAreaPoints) << "the selected band's area";
    }
    // Without a selected band the point passed in is ignored: 0 goes in and the scene reports -1.
    const ResponsePlot::Scene none = plot.BuildScene(data.get(), Out(0), 0, nullptr, 0);
    EXPECT_EQ(none.selPoint, -1);
    EXPECT_TRUE(none.area.isEmpty());
    EXPECT_FALSE(none.widthHandles);
}

TEST_F(ResponsePlotTest, ThePointerPicksDragsAndAsksForRedrawsOnlyWhenSomethingChanged)
{
    qxtest::SetEqMode(*data, 0, 0);
    GraphPick pick;
    // The pointer writes what it picks into the shared pick, and Track returns whether the graph
    // needs redrawing.
    GraphPointer pointer(plot, pick);
    Filter& band = *Out(0).GetBand(7);
    const CPoint c = Centre(band);

    EXPECT_FALSE(pointer.Track(Out(0), CPoint(500, 60))) << "nothing under the pointer";
    EXPECT_TRUE(pointer.Track(Out(0), c)) << "a band picked";
    EXPECT_EQ(pick.band, &band);
    EXPECT_EQ(pick.point, 7);
    EXPECT_FALSE(pointer.Track(Out(0), CPoint(c.x + 1, c.y))) << "hovering on: nothing changed";
    EXPECT_EQ(pointer.Cursor(), Qt::SizeAllCursor);

    // Takes hold of the band that the last Track picked, so tracking has to come before it.
    pointer.BeginDrag(CPoint(c.x + 1, c.y));
    EXPECT_EQ(pointer.State(band).dragging, 1);
    EXPECT_TRUE(pointer.Track(Out(0), CPoint(c.x + 1, c.y - 30))) << "a drag step that moved the band";
    EXPECT_GT(band.GetGainCode(), 200);
    // The drag step left a notice, and taking it clears it, so one change is reported once.
    EXPECT_TRUE(pointer.TakeNotice());
    EXPECT_FALSE(pointer.TakeNotice()) << "taken once";
    pointer.EndDrag();
    EXPECT_EQ(pointer.State(band).dragging, 0);
    EXPECT_FALSE(pointer.Active());

    // Ending the drag leaves the hover state in place; Forget is what clears it.
    pointer.Forget();
    EXPECT_EQ(pointer.State(band).hover, 0);
}

} // namespace
