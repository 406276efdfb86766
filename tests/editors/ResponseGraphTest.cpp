// The response graph on its own: geometry, what a redraw shows, and pointer
// editing, with a recording owner in place of the output page.
#include "EditorsTestUtil.h"

#include "editors/ResponseGraph.h"
#include "model/state/ModelState.h"
#include "platform/RecordingWnd.h"
#include "platform/Resources.h"
#include "res/ResourceIds.h"
#include "res/SharedLooks.h"

#include <QColor>
#include <algorithm>
#include <vector>

namespace {

using qx::RecordingWnd;

// A 1000 by 250 graph bound to a fresh model and showing output 0. Tests feed it pointer events
// through the helpers, let time pass with Tick, and read the outcome from the model, from the last
// scene and from the messages recorded by the owner.
class ResponseGraphTest : public ControlsTest {
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        CreateSharedFonts();
        data = qxtest::MakeModel(1);
        graph = std::make_unique<ResponseGraph>();
        graph->resize(1000, 250);
        graph->SetOwner(&owner);
        graph->SetData(data.get(), ResponseGraph::kTypeOutputs);
        graph->SelectOutput(0);
        graph->SetMode(ResponseGraph::kTypeOutputs);
    }
    void TearDown() override
    {
        // The graph was given a raw pointer to the model, so it is destroyed while the model still
        // exists.
        graph.reset();
        data.reset();
        ControlsTest::TearDown();
    }

    OutputChannel& Out(int j) { return *data->GetOutput(j); }
    Filter& Band(int j, int i) { return *Out(j).GetBand(i); }

    void Move(QPoint p, Qt::MouseButtons buttons = Qt::NoButton) { qxtest::Move(graph.get(), p, buttons); }
    void Press(QPoint p) { qxtest::Press(graph.get(), p); }
    void Release(QPoint p) { qxtest::Release(graph.get(), p); }
    // A drag from one point to another in `steps` moves.
    void Drag(QPoint from, QPoint to, int steps = 5)
    {
        // The press takes hold of what the pointer already hovers over, so a move without a button
        // has to come first.
        Move(from);
        Press(from);
        // Multiplying before dividing makes the last move land exactly on the end point: an offset
        // of (30, -40) in five steps passes (6, -8), (12, -16) and so on up to (30, -40).
        for (int s = 1; s <= steps; ++s)
            Move(from + (to - from) * s / steps, Qt::LeftButton);
        Release(to);
    }
    // Gives a point by value, which does not follow the band: after a drag, ask again before
    // aiming at the same handle.
    QPoint Centre(const Filter& band) const
    {
        const CPoint c = graph->Plot().HandlesOf(band).handle.CenterPoint();
        return {c.x, c.y};
    }
    // What the owner received (posted messages delivered first).
    std::vector<RecordingWnd::Message> Received()
    {
        // Messages are posted, not sent, so they must be delivered before the record is read.
        // Taking empties the record, so a second call sees just what arrived since the first.
        qx::DispatchPostedMessages();
        return owner.Take();
    }
    // Calls the timer handler directly, so no test has to wait for the real interval to pass.
    void Tick() { graph->OnTimer(ResponseGraph::kNotifyTimer); }

    RecordingWnd owner;
    std::unique_ptr<DeviceData> data;
    std::unique_ptr<ResponseGraph> graph;
};

TEST_F(ResponseGraphTest, PlotGeometryAndGrid)
{
    EXPECT_EQ(graph->Plot().ClientRect(), CRect(0, 0, 1000, 250));
    EXPECT_EQ(graph->Plot().PlotRect(), CRect(40, 10, 990, 230));
    EXPECT_EQ(graph->Plot().PlotRect().Width() / 3, 316);
    EXPECT_EQ(graph->Plot().GridX(1), 95);
    EXPECT_EQ(graph->Plot().GridX(8), 260);
    EXPECT_EQ(graph->Plot().GridX(17), 576);
    EXPECT_EQ(graph->Plot().GridX(26), 892);
    // The bands were laid out for this plot: band 17 (1000 Hz) sits at its grid line.
    EXPECT_EQ(graph->Plot().HandlesOf(Band(0, 17)).handle.CenterPoint().x, 576);
    EXPECT_EQ(graph->TimerElapse(ResponseGraph::kNotifyTimer), ResponseGraph::kNotifyTimerMs);
    EXPECT_EQ(graph->LaidOutWindowRect(), graph->WindowRect());
}

TEST_F(ResponseGraphTest, RenderedPlotFrameGridAndWatermark)
{
    const QImage image = qxtest::Grab(graph.get());
    const QRgb frame = qRgb(0, 180, 0), grid = qRgb(21, 100, 21);
    // One point on each side of the frame. The plot rectangle is (40, 10, 990, 230) with exclusive
    // right and bottom, so the last column is 989 and the last row 229.
    for (QPoint p : {QPoint(40, 60), QPoint(989, 60), QPoint(500, 10), QPoint(500, 229)})
        EXPECT_EQ(image.pixel(p), frame) << p.x() << "," << p.y();
    for (QPoint p : {QPoint(95, 60), QPoint(892, 60), QPoint(200, 37)})
        EXPECT_EQ(image.pixel(p), grid) << p.x() << "," << p.y();
    // The frame excludes the plot rectangle's right and bottom edges.
    EXPECT_NE(image.pixel(990, 60), frame);
    EXPECT_NE(image.pixel(500, 230), frame);
    // RGB32 gives the bitmap's pixels an opaque alpha, so whole pixel values can be compared with
    // the grabbed image. Plot pixel (330, 60) matching bitmap pixel (10, 10) puts the bitmap's
    // corner at (320, 50).
    const QImage watermark = qx::LoadBitmapImage(IDB_GRAPH_WATERMARK).convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(image.pixel(330, 60), watermark.pixel(10, 10));
    // Outside the plot: the axes' black ground.
    EXPECT_EQ(image.pixel(20, 150), qRgb(0, 0, 0));
}

TEST_F(ResponseGraphTest, UnboundGraphPaintsBlack)
{
    // Has neither model, owner nor mode, so painting must cope with having nothing to draw from.
    ResponseGraph unbound;
    unbound.resize(200, 100);
    EXPECT_EQ(unbound.Mode(), 0);
    const QImage image = qxtest::Grab(&unbound);
    EXPECT_EQ(image.pixel(50, 50), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(199, 99), qRgb(0, 0, 0));
}

TEST_F(ResponseGraphTest, SelectOutputSetsTheCurveCodeAndDropsTheSelection)
{
    graph->Refresh(4);
    ASSERT_EQ(graph->SelectedBand(), &Band(0, 4));
    graph->SelectOutput(5);
    // The curve code is 768 plus the output's index: 768 for output 0, 773 for output 5.
    EXPECT_EQ(graph->CurveCode(), 773);
    EXPECT_EQ(graph->ShownOutput(), 5);
    EXPECT_EQ(graph->ShownChannel(), &Out(5));
    EXPECT_EQ(graph->SelectedBand(), nullptr);

    // Every notice from now on names the point and output 5's curve (a
    // release no editor took repeats the notice at every tick).
    Release({500, 60});
    Tick();
    graph->Refresh(12);
    Tick();
    // The first notice still carries point 4: changing the output clears the selected band but not
    // the point number that notices report. Refresh(12) then replaces that number.
    const std::vector<RecordingWnd::Message> expected = {{WM_CURVE_POINT, 4, 773}, {WM_CURVE_POINT, 12, 773}};
    EXPECT_EQ(Received(), expected);
}

TEST_F(ResponseGraphTest, OutOfRangeIndexesChangeNothing)
{
    graph->Refresh(6);
    graph->Refresh(40); // taken as -1: the selection stays
    // The highlight and the selection are separate: an index out of range resets the highlight to
    // -1, while the selected band and its point stay.
    EXPECT_EQ(graph->Highlight(), -1);
    EXPECT_EQ(graph->SelectedBand(), &Band(0, 6));
    EXPECT_EQ(graph->SelectedPoint(), 6);
    graph->Refresh(-7);
    EXPECT_EQ(graph->SelectedBand(), &Band(0, 6));
    // Outputs run from 0 to 7, so 8 is the first index past the end. A refused index must leave
    // the shown output, the curve code and the selection as they were.
    for (int bad : {-1, 8, 100}) {
        graph->SelectOutput(bad);
        EXPECT_EQ(graph->ShownOutput(), 0);
        EXPECT_EQ(graph->CurveCode(), 768);
        EXPECT_EQ(graph->SelectedBand(), &Band(0, 6));
    }
}

TEST_F(ResponseGraphTest, CaptionExactlyWhenEveryBandIsBypassed)
{
    // A fresh output is flat everywhere, which counts as bypassed.
    EXPECT_TRUE(graph->LastScene().drawn);
    EXPECT_TRUE(graph->LastScene().caption);
    Band(0, 3).SetGain(260);
    // Changing the model does not redraw the graph by itself. Refresh(-1) asks for a new drawing
    // without touching the selection.
    graph->Refresh(-1);
    EXPECT_FALSE(graph->LastScene().caption);
    // Band 3 keeps its gain while bypassed, so the caption has to come from the bypass state here
    // and vanish again once the bypass is lifted.
    Out(0).BypassAllBands(1);
    graph->Refresh(-1);
    EXPECT_TRUE(graph->LastScene().caption);
    const QImage bypassed = qxtest::Grab(graph.get());
    Out(0).BypassAllBands(0);
    graph->Refresh(-1);
    EXPECT_FALSE(graph->LastScene().caption);
    // The caption changes the picture; the frame stays.
    EXPECT_NE(qxtest::Grab(graph.get()), bypassed);
    EXPECT_EQ(bypassed.pixel(40, 60), qRgb(0, 180, 0));
}

// The caption and the watermark's name are both texts: in either language
// the caption's line keeps clear of every pixel the watermark draws.
TEST_F(ResponseGraphTest, TheBypassCaptionKeepsClearOfTheWatermark)
{
    const QImage watermark = qx::LoadBitmapImage(IDB_GRAPH_WATERMARK);
    ASSERT_FALSE(watermark.isNull());
    // Grows to the bounding box of the pixels that are not black. A default QRect is null, and
    // uniting it with the first pixel gives just that pixel. The mask ignores alpha.
    QRect ink;
    for (int y = 0; y < watermark.height(); ++y)
        for (int x = 0; x < watermark.width(); ++x)
            if ((watermark.pixel(x, y) & 0xFFFFFF) != 0)
                ink |= QRect(x, y, 1, 1);
    ASSERT_FALSE(ink.isEmpty());
    ink.translate(ResponsePlot::kWatermarkX, ResponsePlot::kWatermarkY);
    for (const int chinese : {0, 1}) {
        // The caption's text depends on this global, and its rectangle with it, so the language is
        // set before the rectangle is asked for.
        g_bChinese = chinese;
        const QRectF caption = graph->Plot().BypassCaptionRect();
        SCOPED_TRACE(ResponsePlot::BypassCaptionText().toStdString());
        EXPECT_FALSE(caption.intersects(QRectF(ink))) << caption.left() << ".." << caption.right() << " vs "
                                                      << ink.left() << ".." << ink.right();
    }
    // The global outlives the test. The loop holds EXPECT checks alone, which do not return early,
    // so a failed one still leads here.
    g_bChinese = 0;
}

TEST_F(ResponseGraphTest, GreyCurvesOfTheShownOutputsOnly)
{
    for (int& shown : g_bCurveShown)
        shown = 1;
    graph->SelectOutput(2);
    // The current output is left out of the grey list because its curve is drawn separately, in
    // its own colour.
    EXPECT_EQ(graph->LastScene().greyOutputs, (std::vector<int>{0, 1, 3, 4, 5, 6, 7}));
    EXPECT_EQ(graph->LastScene().curveOutput, 2);
    g_bCurveShown[5] = 0;
    graph->Refresh(-1);
    EXPECT_EQ(graph->LastScene().greyOutputs, (std::vector<int>{0, 1, 3, 4, 6, 7}));
    // Indexes just outside 0 to 7 count as not shown, though every real output was switched on
    // above.
    EXPECT_EQ(IsCurveShown(-1), 0);
    EXPECT_EQ(IsCurveShown(8), 0);
}

TEST_F(ResponseGraphTest, TheCurrentOutputsCurveTakesItsOwnColour)
{
    // Somewhere along the flat curve a pixel has exactly the output's colour,
    // and none has the colour of the next output.
    for (int j : {0, 3, 7}) {
        graph->SelectOutput(j);
        const QImage image = qxtest::Grab(graph.get());
        // Scans three whole columns, so the test need not know at which height the curve runs.
        // Alpha is masked off on both sides, leaving red, green and blue to compare.
        const auto shows = [&](ARGB colour) {
            for (int x : {200, 500, 800})
                for (int y = 0; y < image.height(); ++y)
                    if ((image.pixel(x, y) & 0xFFFFFFu) == (colour & 0xFFFFFFu))
                        return true;
            return false;
        };
        EXPECT_TRUE(shows(g_clrOutCurve[j])) << j;
        // The remainder wraps output 7 round to the colour of output 0.
        EXPECT_FALSE(shows(g_clrOutCurve[(j + 1) % 8])) << j;
    }
}

TEST_F(ResponseGraphTest, BandwidthHandlesOnlyForAnUnlockedPeak)
{
    struct Case {
        const char* what;
        int eqMode;
        int point;
        int type;
        bool handles;
    };
    for (const Case& c : {Case{"unlocked peak", 0, 9, Filter::kPeq, true},
                          Case{"locked peak", 1, 9, Filter::kPeq, false},
                          Case{"shelf", 0, 9, Filter::kLowShelf, false},
                          Case{"high-pass", 0, 31, Filter::kHighPass, false},
                          Case{"low-pass", 0, 32, Filter::kLowPass, false}}) {
        SCOPED_TRACE(c.what);
        qxtest::SetEqMode(*data, 0, c.eqMode);
        // Points 31 and 32 are the high-pass and low-pass filters themselves, so the type is set
        // just for the bands, 0 to 30.
        if (c.point < 31)
            Band(0, c.point).SetType(c.type);
        graph->Refresh(c.point);
        const ResponsePlot::Scene& scene = graph->LastScene();
        EXPECT_EQ(scene.widthHandles, c.handles);
        EXPECT_EQ(scene.selPoint, c.point);
        EXPECT_FALSE(scene.area.isEmpty());
        EXPECT_FALSE(scene.valueText.isEmpty());
        // The cases share one model, so band 9 goes back to a peak before the next case.
        Band(0, 9).SetType(Filter::kPeq);
    }
}

TEST_F(ResponseGraphTest, LabelsLowerNumbersOnTopSelectedInRed)
{
    graph->Refresh(31);
    const auto& labels = graph->LastScene().labels;
    // The 31 bands and the two filters, in drawing order from the highest point down: entry i
    // belongs to point 32 - i. Later labels cover earlier ones, which puts the lower numbers on
    // top. Band labels count from 1, so point 30 reads 31 and point 0 reads 1.
    ASSERT_EQ(labels.size(), 33u);
    EXPECT_EQ(labels.front().text, "L");
    EXPECT_EQ(labels[1].text, "H");
    EXPECT_EQ(labels.back().text, "1");
    for (const auto& label : labels)
        EXPECT_EQ(label.selected, label.text == "H") << label.text.toStdString();
    // Band 1 (20 Hz) is right-aligned, band 31 (at the right edge) left-aligned,
    // the others centred.
    EXPECT_EQ(labels.back().align, int(Qt::AlignRight));
    EXPECT_EQ(labels[2].text, "31");
    EXPECT_EQ(labels[2].align, int(Qt::AlignLeft));
    EXPECT_EQ(labels[20].align, int(Qt::AlignHCenter));
}

TEST_F(ResponseGraphTest, DraggingABandWritesTheModelAndNotifiesOnTheTick)
{
    // Mode 0 leaves the bands unlocked, so a drag may change the frequency as well as the gain.
    qxtest::SetEqMode(*data, 0, 0);
    Filter& band = Band(0, 7);
    const QPoint from = Centre(band);
    Drag(from, from + QPoint(30, -40));
    EXPECT_NE(band.GetFreq(), 100);
    // An untouched band has gain code 200. Window y grows downwards, so moving by -40 raises the
    // gain.
    EXPECT_GT(band.GetGainCode(), 200);
    EXPECT_EQ(band.GetChanged(), 1);
    EXPECT_EQ(graph->Pointer().State(band).dragging, 0);
    EXPECT_EQ(graph->SelectedPoint(), 7);
    EXPECT_TRUE(graph->Released());
    EXPECT_TRUE(graph->Pointer().NoticePending());
    EXPECT_TRUE(Received().empty()); // nothing before the tick
    Tick();
    EXPECT_EQ(Received(), (std::vector<RecordingWnd::Message>{{WM_CURVE_POINT, 7, 768}}));
    // Released and not cleared by the owner: the notice repeats.
    Tick();
    EXPECT_EQ(Received().size(), 1u);
    // Taking the release is the owner's acknowledgement: it clears the flag that made the notice
    // repeat, so the next tick is silent.
    EXPECT_TRUE(graph->TakeRelease());
    Tick();
    EXPECT_TRUE(Received().empty());
}

TEST_F(ResponseGraphTest, GraphicModeDragChangesOnlyTheGainWithTheVerticalCursor)
{
    qxtest::SetEqMode(*data, 0, 1);
    Filter& band = Band(0, 7);
    const QPoint from = Centre(band);
    Move(from);
    EXPECT_EQ(graph->cursor().shape(), Qt::SizeVerCursor);
    // Moves 40 pixels sideways too, to show that mode 1 ignores the horizontal part.
    Drag(from, from + QPoint(40, -40));
    EXPECT_EQ(band.GetFreq(), 100);
    EXPECT_GT(band.GetGainCode(), 200);
}

TEST_F(ResponseGraphTest, CursorShapes)
{
    qxtest::SetEqMode(*data, 0, 0);
    Filter& band = Band(0, 12);
    Move(Centre(band));
    EXPECT_EQ(graph->cursor().shape(), Qt::SizeAllCursor);
    // The width handles belong to the selected band, so the pointer visits the band's centre
    // before going to one of them.
    const CPoint left = graph->Plot().HandlesOf(band).widthLeft.CenterPoint();
    Move({left.x, left.y});
    EXPECT_EQ(graph->Pointer().State(band).hoverLeft, 1);
    EXPECT_EQ(graph->cursor().shape(), Qt::SizeHorCursor);
    Move({500, 60}); // empty plot area
    EXPECT_EQ(graph->cursor().shape(), Qt::ArrowCursor);
    Move(Centre(*Out(0).GetHPF()));
    EXPECT_EQ(graph->SelectedPoint(), ResponseGraph::kHighPassPoint);
    EXPECT_EQ(graph->cursor().shape(), Qt::SizeHorCursor);
}

TEST_F(ResponseGraphTest, BandwidthDragWidensTheBand)
{
    qxtest::SetEqMode(*data, 0, 0);
    Filter& band = Band(0, 15);
    Move(Centre(band));
    const int before = band.GetBandwidthCode();
    const CPoint right = graph->Plot().HandlesOf(band).widthRight.CenterPoint();
    Drag({right.x, right.y}, {right.x + 40, right.y});
    EXPECT_GT(band.GetBandwidthCode(), before);
    EXPECT_EQ(graph->Pointer().State(band).draggingRight, 0);
    EXPECT_TRUE(graph->Pointer().NoticePending());
}

// Drags one marker per case, towards an x of 0 or 1000. Both lie outside the plot's 40 to 990, so
// the final frequency is the limit that applies: the end of the range, the other filter's
// frequency, or the floor of the drag mode.
TEST_F(ResponseGraphTest, CrossoverMarkerDragsFollowTheDragMode)
{
    struct Case {
        const char* what;
        int output;
        int role; // 0: keep the output's own drag mode
        int hp, lp;
        int point;
        int toX;
        int expected;
    };
    for (const Case& c : {Case{"mode 10, right edge stops at the low-pass", 0, 0, 100, 1000, 31, 1000, 1000},
                          Case{"mode 10, left edge", 0, 0, 100, 1000, 31, 0, 20},
                          Case{"mode 9, left edge", 2, 0, 100, 1000, 31, 0, 20},
                          Case{"tweeter, mode 11", 3, 1, 3000, 20000, 31, 0, 1000},
                          Case{"low-pass stops at the high-pass", 0, 0, 100, 1000, 32, 0, 100}}) {
        SCOPED_TRACE(c.what);
        OutputChannel& out = Out(c.output);
        if (c.role)
            out.SetRoleOnly(c.role);
        // Both frequencies are set before the drag because one filter is the other's stop: a
        // high-pass at 100 with the low-pass at 1000 ends at 1000 when pulled to the right edge.
        out.GetHPF()->SetFreq(c.hp, 0);
        out.GetLPF()->SetFreq(c.lp, 0);
        graph->SelectOutput(c.output);
        Filter& marker = *out.GetBand(c.point);
        const QPoint from = Centre(marker);
        Drag(from, {c.toX, from.y()});
        EXPECT_EQ(marker.GetFreq(), c.expected);
        EXPECT_EQ(marker.GetChanged(), 1);
        EXPECT_TRUE(graph->Pointer().NoticePending());
        // Uses up the pending notice. Otherwise it would carry over and satisfy the next case's
        // check without that case's drag having raised one.
        Tick(); // the owner hears of it
        Received();
    }
    // Mode 9 at the left edge: the high-pass no longer shapes the curve.
    const FilterResponse& response = Out(2).GetHPF()->GetResponse();
    EXPECT_TRUE(std::all_of(response.begin(), response.end(), [](double v) { return v == 0.0; }));
}

TEST_F(ResponseGraphTest, AMarkerCanBeDraggedAgainWithoutLeavingIt)
{
    Filter& hp = *Out(0).GetHPF();
    // A high-pass stops at the low-pass, so the low-pass is moved well away to leave room for two
    // drags to the right.
    Out(0).GetLPF()->SetFreq(10000, 0);
    hp.SetFreq(100, 0);
    graph->Refresh(-1);
    QPoint p = Centre(hp);
    Drag(p, p + QPoint(30, 0), 3);
    const int first = hp.GetFreq();
    EXPECT_GT(first, 100);
    // The pointer stays on the marker: a small move, a press and a drag.
    p = Centre(hp);
    // One pixel off the centre is still on the marker, so the pick must survive the first drag and
    // let the next press take hold.
    Move(p + QPoint(1, 0));
    EXPECT_EQ(graph->SelectedBand(), &hp);
    Press(p + QPoint(1, 0));
    EXPECT_EQ(graph->Pointer().State(hp).dragging, 1);
    Move(p + QPoint(41, 0), Qt::LeftButton);
    Release(p + QPoint(41, 0));
    EXPECT_GT(hp.GetFreq(), first);
    // Leaving the marker without a drag deselects it.
    Move({500, 60});
    EXPECT_EQ(graph->SelectedBand(), nullptr);
    EXPECT_EQ(graph->Pointer().State(hp).hover, 0);
}

TEST_F(ResponseGraphTest, OverlappingHandlesSelectTheLowerIndex)
{
    qxtest::SetEqMode(*data, 0, 0);
    Band(0, 14).SetFreq(1000, 0);
    Band(0, 17).SetFreq(1000, 0);
    ASSERT_EQ(graph->Plot().HandlesOf(Band(0, 14)).handle, graph->Plot().HandlesOf(Band(0, 17)).handle);
    graph->Refresh(-1);
    // Starts from empty area, so the next move is a fresh pick between two handles in the same
    // place.
    Move({500, 60});
    Move(Centre(Band(0, 17)));
    EXPECT_EQ(graph->SelectedPoint(), 14);
    EXPECT_EQ(graph->SelectedBand(), &Band(0, 14));
}

TEST_F(ResponseGraphTest, AClickOnEmptyAreaRepeatsTheLastPoint)
{
    graph->Refresh(5);
    Move({500, 60});
    EXPECT_FALSE(graph->Pointer().Active());
    Press({500, 60});
    EXPECT_FALSE(graph->Released());
    Release({500, 60});
    EXPECT_TRUE(graph->Released());
    // A selection set by Refresh survives the pointer crossing empty area, unlike one made by
    // hovering.
    EXPECT_EQ(graph->SelectedBand(), &Band(0, 5));
    Tick();
    EXPECT_EQ(Received(), (std::vector<RecordingWnd::Message>{{WM_CURVE_POINT, 5, 768}}));
}

TEST_F(ResponseGraphTest, WheelChangesNothingAndADoubleClickDragsOnce)
{
    qxtest::SetEqMode(*data, 0, 0);
    Filter& band = Band(0, 10);
    const QPoint c = Centre(band);
    Move(c);
    qxtest::Wheel(graph.get(), 120);
    qxtest::Wheel(graph.get(), -240);
    Tick();
    // The tick would deliver a pending notice, so an empty record shows that the wheel raised
    // none.
    EXPECT_TRUE(Received().empty());
    EXPECT_EQ(band.GetFreq(), 200);
    EXPECT_EQ(band.GetChanged(), 0);

    Press(c);
    Release(c);
    qxtest::DoubleClick(graph.get(), c);
    EXPECT_EQ(graph->Pointer().State(band).dragging, 0);
    // The double click leaves no drag running, so moving with the button held must not alter the
    // gain.
    Move(c + QPoint(0, -30), Qt::LeftButton);
    Release(c + QPoint(0, -30));
    EXPECT_EQ(band.GetGainCode(), 200);
    EXPECT_EQ(band.GetChanged(), 0);
}

TEST_F(ResponseGraphTest, LosingTheFocusTellsTheOwner)
{
    QWidget window;
    graph->setParent(&window);
    QWidget other(&window);
    other.setFocusPolicy(Qt::StrongFocus);
    ASSERT_TRUE(qxtest::ShowActive(&window));
    graph->setFocus();
    other.setFocus();
    const auto received = Received();
    // Counts the one message of interest, so other messages caused by showing the window do not
    // matter.
    EXPECT_EQ(std::count(received.begin(), received.end(), RecordingWnd::Message{WM_CURVE_KILLFOCUS, 0, 0}), 1);
    // A QWidget deletes its children, but this graph belongs to the fixture's unique_ptr, so it
    // has to leave the window before the window is destroyed.
    graph->setParent(nullptr);
}

} // namespace

TEST_F(ResponseGraphTest, AHiddenGraphIsDrawnOnceWhenFirstNeeded)
{
    ASSERT_FALSE(graph->isVisible());
    // Reading the count does not draw, whereas LastScene and Buffer first bring an outdated
    // drawing up to date. The calls below therefore add up to a single drawing, made when the
    // scene is read.
    const int draws = graph->PlotDrawCount();
    graph->SelectOutput(0);
    graph->SetMode(ResponseGraph::kTypeOutputs);
    graph->Refresh(4);
    graph->Refresh(-1);
    EXPECT_EQ(graph->PlotDrawCount(), draws) << "nothing drawn while nobody looks";
    EXPECT_EQ(graph->SelectedBand(), &Band(0, 4)) << "the selection is taken at once";
    EXPECT_TRUE(graph->LastScene().drawn);
    EXPECT_EQ(graph->PlotDrawCount(), draws + 1);
    graph->Buffer();
    EXPECT_EQ(graph->PlotDrawCount(), draws + 1) << "drawn once";
}
