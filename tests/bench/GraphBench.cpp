// graph_bench: how long the response graph takes to follow a drag, and the
// model to recompute every output's curve. It prints and asserts nothing.
//
//   graph_bench [--moves N]
//
// The graph has the output page's size (1022 x 222) and shows output 0 in
// parametric mode over a model whose eight outputs all have 31 shaped bands
// and active crossovers, with the seven other outputs' curves in grey. A drag
// move is timed from the delivery of a synthetic mouse move to the end of the
// graph's synchronous repaint: the band's re-layout, the recompute of the
// output's sum curve (and of the grey ones) and the repaint. The frame is one
// 60 Hz frame, 16.7 ms.
#include "editors/ResponseGraph.h"
#include "model/ChangeMark.h"
#include "model/DeviceData.h"
#include "model/ModelLifecycle.h"
#include "model/PresetImage.h"
#include "model/ScreenState.h"
#include "model/SharedGlobals.h"
#include "model/state/ModelState.h"
#include "model/state/WireState.h"
#include "model/wire/SendFrame.h"
#include "platform/Display.h"
#include "res/Artwork.h"
#include "res/SharedLooks.h"

#include <QApplication>
#include <QMouseEvent>
#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kFrameMs = 1000.0 / 60.0;
constexpr int kBand = 12;

double Ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

struct Stats {
    double median, p95, max;
};

Stats Summarise(std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    const auto at = [&samples](double q) {
        return samples[std::min(samples.size() - 1, std::size_t(q * double(samples.size() - 1) + 0.5))];
    };
    return {at(0.5), at(0.95), samples.back()};
}

void PrintLine(const char* what, const Stats& s, bool withMax)
{
    std::printf("%s: median %.3f ms (%.3f frame), p95 %.3f ms (%.3f frame)", what, s.median, s.median / kFrameMs,
                s.p95, s.p95 / kFrameMs);
    if (withMax)
        std::printf(", max %.3f ms", s.max);
    std::printf("\n");
}

// Every band of every output shaped, the crossovers active, parametric mode.
std::unique_ptr<DeviceData> MakeBusyModel()
{
    g_nChangeMark = 0;
    auto data = std::make_unique<DeviceData>();
    for (int j = 0; j < kOutputCount; ++j) {
        OutputChannel& out = *data->GetOutput(j);
        out.SetEqMode(0);
        for (int i = 0; i < OutputChannel::kEqBandCount; ++i) {
            Filter& band = *out.GetBand(i);
            band.SetGain(200 + ((i * 7 + j * 3) % 17 - 8) * 10 + (i % 2 ? 5 : -5));
            band.SetBandwidth(40 + (i * 13 + j) % 150);
        }
        out.GetHPF()->SetFreq(40 + 10 * j, 0);
        out.GetHPF()->SetSlope(3, 0);
        out.GetLPF()->SetFreq(16000 - 1000 * j, 0);
        out.GetLPF()->SetSlope(4, 0);
    }
    g_nChangeMark = 1;
    return data;
}

void SendMove(QWidget& w, QPoint p, Qt::MouseButtons buttons)
{
    QMouseEvent event(QEvent::MouseMove, QPointF(p), QPointF(w.mapToGlobal(p)), Qt::NoButton, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(&w, &event);
}

void SendButton(QWidget& w, QEvent::Type type, QPoint p)
{
    QMouseEvent event(type, QPointF(p), QPointF(w.mapToGlobal(p)), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &event);
}

// The pointer path of a drag: back and forth over the plot, up and down.
QPoint PathPoint(QPoint start, int k)
{
    const int phase = k % 400;
    const int dx = phase < 200 ? phase : 400 - phase;
    const int dy = (k % 60 < 30 ? k % 60 : 60 - k % 60) - 15;
    return start + QPoint(dx - 100, dy * 2);
}

// Times `moves` pointer moves of a drag of band 12.
std::vector<double> TimeDrag(ResponseGraph& graph, OutputChannel& out, int moves)
{
    const CPoint c = graph.Plot().HandlesOf(*out.GetBand(kBand)).handle.CenterPoint();
    const QPoint start(c.x, c.y);
    SendMove(graph, start, Qt::NoButton);
    SendButton(graph, QEvent::MouseButtonPress, start);
    std::vector<double> samples;
    samples.reserve(std::size_t(moves));
    for (int k = 1; k <= moves; ++k) {
        const QPoint p = PathPoint(start, k);
        const auto t0 = Clock::now();
        SendMove(graph, p, Qt::LeftButton);
        samples.push_back(Ms(Clock::now() - t0));
    }
    SendButton(graph, QEvent::MouseButtonRelease, PathPoint(start, moves));
    return samples;
}

std::vector<double> TimeEach(int count, const std::function<void(int)>& step)
{
    std::vector<double> samples;
    samples.reserve(std::size_t(count));
    for (int k = 0; k < count; ++k) {
        const auto t0 = Clock::now();
        step(k);
        samples.push_back(Ms(Clock::now() - t0));
    }
    return samples;
}

} // namespace

int main(int argc, char** argv)
{
    int moves = 2000;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--moves") == 0)
            moves = std::max(10, std::atoi(argv[i + 1]));
    }
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    qx::InitDisplay96();
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    InitAllData();
    CreateSharedFonts();
    qx::InstallArtwork();
    g_nFrameMode = 1;

    auto data = MakeBusyModel();
    for (int k = 0; k < kOutputCount; ++k)
        g_bCurveShown[k] = 1;
    ResponseGraph graph;
    graph.resize(1022, 222);
    graph.SetData(data.get(), ResponseGraph::kTypeOutputs);
    graph.SelectOutput(0);
    graph.SetMode(ResponseGraph::kTypeOutputs);
    graph.KillTimer(ResponseGraph::kNotifyTimer);
    graph.show();
    QApplication::processEvents();
    OutputChannel& out = *data->GetOutput(0);

    PrintLine("drag move", Summarise(TimeDrag(graph, out, moves)), true);

    // After a band change on every output (not timed), the eight sum curves.
    std::vector<double> allCurves;
    allCurves.reserve(std::size_t(moves));
    for (int k = 0; k < moves; ++k) {
        for (int j = 0; j < kOutputCount; ++j)
            data->GetOutput(j)->GetBand(k % OutputChannel::kEqBandCount)->SetGain(200 + (k % 2 ? 30 : -30));
        const auto t0 = Clock::now();
        for (int j = 0; j < kOutputCount; ++j)
            data->GetOutput(j)->RecalcCurve();
        allCurves.push_back(Ms(Clock::now() - t0));
    }
    PrintLine("all eight curves", Summarise(allCurves), false);

    std::printf("\nparts of a drag move:\n");
    Filter& band = *out.GetBand(kBand);
    const CPoint c = graph.Plot().HandlesOf(band).handle.CenterPoint();
    // A pointer of its own on the graph's plot: the drags above pressed at
    // the handle's centre, so its drag offset (none) is theirs.
    GraphPick pick;
    GraphPointer pointer(graph.Plot(), pick);
    const auto model = TimeEach(moves, [&](int k) {
        const QPoint p = PathPoint(QPoint(c.x, c.y), k + 1);
        pointer.DragBandStep(band, CPoint(p.x(), p.y()));
        out.RecalcCurve();
    });
    PrintLine("  model (drag maths, setter and sum curve)", Summarise(model), true);
    const auto drawing = TimeEach(moves, [&graph](int) { graph.Refresh(-1); });
    PrintLine("  drawing (plot, grey curves and repaint)", Summarise(drawing), true);

    for (int k = 0; k < kOutputCount; ++k)
        g_bCurveShown[k] = 0;
    graph.Refresh(-1);
    PrintLine("drag move without grey curves", Summarise(TimeDrag(graph, out, moves)), true);
    return 0;
}
