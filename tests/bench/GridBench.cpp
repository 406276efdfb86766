// grid_bench: how fast the grid fills and paints, offscreen. It prints and
// asserts nothing.
//
//   grid_bench [--fills N] [--jumps N] [--line-steps N]
//
// Two grids: the machine-preset grid as its dialog sets it up, in the
// dialog's grid item (201 x 92 dialog units of Arial 9), and a stress grid of
// 10,000 x 20 cells with texts everywhere in an 800 x 600 viewport. For each:
// the fill (construction and set-up through the setters, repeated, the first
// run dropped) and the paint of one frame (a synchronous repaint of the
// client area) at the top, after each line step to the end and back, after
// each page step and after seeded thumb jumps, with double buffering on and
// off; for the stress grid also select-all and copy of every cell. Each line
// gives the median and the 95th percentile and their ratio to one 60 Hz frame.
#include "bench/BenchUtil.h"
#include "controls/grid/ComboGridCtrl.h"
#include "grid/PresetGrid.h"
#include "platform/DialogUnits.h"
#include "platform/Display.h"
#include "res/SharedLooks.h"
#include "res/Strings.h"

#include <QApplication>
#include <QMimeData>
#include <QScrollBar>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using qxbench::Ms;
using qxbench::Option;
using qxbench::Percentile;
constexpr double kFrameMs = 1000.0 / 60.0;

// Prints one line; the ratio is the 95th percentile over one frame.
double Report(const char* grid, const char* what, const std::vector<double>& times)
{
    const double p95 = Percentile(times, 0.95);
    const double ratio = p95 / kFrameMs;
    std::printf("%s %s: median %.3f ms, p95 %.3f ms, ratio %.3f\n", grid, what, Percentile(times, 0.5), p95, ratio);
    std::fflush(stdout);
    return ratio;
}

double Time(const std::function<void()>& work)
{
    const auto start = Clock::now();
    work();
    return Ms(Clock::now() - start);
}

// The paint measurements of one grid; the worst ratio of them.
double PaintRuns(const char* name, GridCtrl& grid, int lineSteps, int jumps)
{
    double worst = 0;
    const auto paint = [&] { return Time([&] { grid.viewport()->repaint(); }); };
    for (const bool buffered : {true, false}) {
        grid.SetDoubleBuffering(buffered);
        const char* mode = buffered ? "double-buffered" : "direct";
        char what[96];

        grid.OnVScroll(SB_TOP);
        grid.OnHScroll(SB_LEFT);
        std::vector<double> times;
        for (int i = 0; i < 20; ++i)
            times.push_back(paint());
        std::snprintf(what, sizeof what, "paint at the top, %s", mode);
        worst = std::max(worst, Report(name, what, times));

        times.clear();
        for (int i = 0; i < lineSteps && grid.GetScrollPosition(SB_VERT) < grid.verticalScrollBar()->maximum(); ++i) {
            grid.OnVScroll(SB_LINEDOWN);
            times.push_back(paint());
        }
        for (int i = 0; i < lineSteps && grid.GetScrollPosition(SB_VERT) > 0; ++i) {
            grid.OnVScroll(SB_LINEUP);
            times.push_back(paint());
        }
        std::snprintf(what, sizeof what, "paint after line steps, %s", mode);
        worst = std::max(worst, Report(name, what, times));

        times.clear();
        while (grid.GetScrollPosition(SB_VERT) < grid.verticalScrollBar()->maximum()) {
            grid.OnVScroll(SB_PAGEDOWN);
            times.push_back(paint());
        }
        while (grid.GetScrollPosition(SB_VERT) > 0) {
            grid.OnVScroll(SB_PAGEUP);
            times.push_back(paint());
        }
        if (times.empty())
            times.push_back(paint());
        std::snprintf(what, sizeof what, "paint after page steps, %s", mode);
        worst = std::max(worst, Report(name, what, times));

        times.clear();
        std::mt19937 random(20240601);
        QScrollBar* bar = grid.verticalScrollBar();
        for (int i = 0; i < jumps; ++i) {
            bar->setSliderPosition(std::uniform_int_distribution<int>(0, std::max(0, bar->maximum()))(random));
            times.push_back(paint());
        }
        std::snprintf(what, sizeof what, "paint after thumb jumps, %s", mode);
        worst = std::max(worst, Report(name, what, times));
    }
    grid.SetDoubleBuffering(TRUE);
    return worst;
}

std::unique_ptr<ComboGridCtrl> MakePresetGrid(QWidget& dialog, const QRect& item)
{
    auto grid = std::make_unique<ComboGridCtrl>();
    grid->Attach(&dialog, item, gridtest::kPresetGridId);
    gridtest::SetUpPresetGrid(*grid);
    return grid;
}

std::unique_ptr<GridCtrl> MakeStressGrid(QWidget& host)
{
    auto grid = std::make_unique<GridCtrl>();
    grid->Create(QRect(0, 0, 800, 600), &host, 1, WS_CHILD | WS_VISIBLE);
    grid->SetRowCount(10000);
    grid->SetColumnCount(20);
    grid->SetFixedRowCount(1);
    grid->SetFixedColumnCount(1);
    GridItemInfo item(0, 0, GCIF_TEXT | GCIF_FORMAT, 0, gridtest::kPresetFormat);
    for (int row = 0; row < 10000; ++row) {
        for (int column = 0; column < 20; ++column) {
            item.row = row;
            item.column = column;
            item.text = QString::asprintf("R%dC%d", row, column);
            grid->SetItem(&item);
        }
    }
    return grid;
}

} // namespace

int main(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    qx::InitDisplay96();
    QApplication app(argc, argv);
    const int fills = std::max(2, Option(argc, argv, "--fills", 30));
    const int jumps = Option(argc, argv, "--jumps", 100);
    const int lineSteps = Option(argc, argv, "--line-steps", 1 << 30);
    qx::InstallStrings();
    CreateSharedFonts();

    // The machine-preset grid in its dialog item.
    QWidget dialog;
    const qx::DialogUnits units(qx::MakeFont(QStringLiteral("Arial"), -12, FW_NORMAL));
    const QRect item = units.Rect(21, 4, 201, 92);
    dialog.resize(units.Size(245, 120));
    std::printf("preset grid item: %d x %d px\n", item.width(), item.height());
    std::vector<double> times;
    for (int i = 0; i < fills; ++i)
        times.push_back(Time([&] { MakePresetGrid(dialog, item); }));
    times.erase(times.begin());
    double preset = Report("preset", "fill", times);
    std::unique_ptr<ComboGridCtrl> presetGrid = MakePresetGrid(dialog, item);
    dialog.show();
    QCoreApplication::processEvents();
    preset = std::max(preset, PaintRuns("preset", *presetGrid, lineSteps, jumps));

    // The stress grid.
    QWidget host;
    host.resize(820, 620);
    times.clear();
    for (int i = 0; i < std::min(fills, 4); ++i)
        times.push_back(Time([&] { MakeStressGrid(host); }));
    times.erase(times.begin());
    Report("stress", "fill", times);
    std::unique_ptr<GridCtrl> stressGrid = MakeStressGrid(host);
    host.show();
    QCoreApplication::processEvents();
    const double stress = PaintRuns("stress", *stressGrid, lineSteps, jumps);
    times.clear();
    for (int i = 0; i < 3; ++i) {
        times.push_back(Time([&] {
            stressGrid->OnEditSelectAll();
            const std::unique_ptr<QMimeData> data = stressGrid->CopySelectionToSource();
        }));
        stressGrid->SetSelectedRange(-1, -1, -1, -1);
    }
    Report("stress", "select all and copy", times);

    std::printf("grid_bench: preset ratio %.3f, stress ratio %.3f\n", preset, stress);
    presetGrid.reset();
    stressGrid.reset();
    ReleaseSharedObjects();
    return 0;
}
