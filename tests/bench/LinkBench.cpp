// link_bench: how fast the link runs against the simulated device, on the
// real I/O thread behind the fake HID backend. It prints and asserts nothing.
//
//   link_bench [--pass-sleep MS] [--edits N]
//
// State read: from the connect to WM_PRESET_READ, with the exchanges (status
// polls apart) and the thread's passes, against the least it can take: 27
// exchanges of one pass sleep each. Edit to wire: band edits made at random
// moments while the link idles, timed from the setter to the frame's arrival
// at the device, against one pass sleep.
#include "bench/BenchUtil.h"
#include "link/LinkController.h"
#include "link/LinkGlobals.h"
#include "link/LinkRuntime.h"
#include "link/SendFrame.h"
#include "model/DataDefine.h"
#include "model/KTV_Data.h"
#include "platform/MsgBox.h"
#include "platform/NetGuard.h"
#include "platform/Settings.h"
#include "platform/Wnd.h"
#include "sim/FakeHidBackend.h"
#include "sim/LinkStandIns.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
using qxbench::Ms;
using qxbench::Option;
using qxbench::Percentile;
using qxsim::IsStatusPoll;
using qxsim::SimRequest;

constexpr int kStateReadRequests = 27;

// Runs posted messages until done() holds; false after 30 s.
bool RunUntil(const std::function<bool()>& done)
{
    const auto end = Clock::now() + std::chrono::seconds(30);
    while (!done()) {
        if (Clock::now() > end)
            return false;
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    const int passSleep = Option(argc, argv, "--pass-sleep", 5);
    const int edits = std::max(1, Option(argc, argv, "--edits", 200));

    QCoreApplication app(argc, argv);
    QTemporaryDir settings; // never the user's settings
    ::setenv(qx::Settings::kDirVariable, settings.path().toLocal8Bit().constData(), 1);
    qx::Settings::ResetLocation();
    qx::NetGuard::SetPolicy([](const QString& host, int) { return qx::NetGuard::IsLoopback(host); });
    qx::SetMessageBoxSink([](const QString& text, UINT type, int mode) {
        std::printf("  (box, mode %d: %s)\n", mode, qPrintable(text));
        return qx::DefaultAnswer(type);
    });

    InitAllData();
    qxsim::FakeHidBackend fake;
    fake.AddDevice(QStringLiteral("/dev/hidraw0"));
    fake.WithSim([](qxsim::SimDevice& sim) {
        std::memset(sim.current.bytes, 0, PresetImage::kNameSize);
        std::memcpy(sim.current.bytes, "Custom", 6);
        sim.item52 = 0;
    });
    g_strSentName = g_strCustomName; // no name write after the first change
    CKTV_Data data;
    qxsim::RecordingLinkUi ui;
    qxsim::RecordingNetSide net;
    qxsim::ViewStandIn view;
    g_pNotifyView = &view;

    LinkTimings timings;
    timings.passSleep = passSleep;
    timings.perReport = 500;
    timings.overall = 1000;
    timings.longWaitPerReport = 2000;
    timings.longWaitOverall = 2000;
    timings.readSlice = 50;
    LinkController link(data, &view, fake, ui, net, timings);
    view.controller = &link;

    // ---- State read ----
    const auto start = Clock::now();
    const long passesBefore = link.PassCount();
    qx::PostMessage(&view, WM_FIRST_CONNECT, 0, 0);
    if (!RunUntil([&] { return view.Count(WM_PRESET_READ) > 0; })) {
        std::printf("state read did not finish\n");
        return 1;
    }
    const double readMs = Ms(Clock::now() - start);
    const long passes = link.PassCount() - passesBefore;
    int exchanges = 0, polls = 0;
    for (const auto& frame : fake.Frames())
        ++(IsStatusPoll(frame.request) ? polls : exchanges);
    const double minimum = double(kStateReadRequests * passSleep);
    std::printf("link_bench (pass sleep %d ms)\n", passSleep);
    std::printf("state read: %.1f ms, %d exchanges + %d status polls, %ld passes; minimum %d x %d ms = %.0f ms, "
                "ratio %.2f\n",
                readMs, exchanges, polls, passes, kStateReadRequests, passSleep, minimum,
                minimum > 0 ? readMs / minimum : 0.0);

    // ---- Edit to wire ----
    std::mt19937 random(7);
    std::uniform_int_distribution<int> pause(0, 4 * std::max(passSleep, 1));
    std::uniform_int_distribution<int> band(0, 30);
    std::vector<double> latencies;
    for (int k = 0; k < edits; ++k) {
        const auto idleUntil = Clock::now() + std::chrono::milliseconds(pause(random));
        RunUntil([&] { return Clock::now() >= idleUntil; });
        const int output = k % kOutputCount;
        const int b = band(random);
        const std::size_t seen = fake.Frames().size();
        const auto set = Clock::now();
        data.GetOutput(output)->GetBand(b)->SetGain(100 + k % 200);
        Clock::time_point arrived{};
        const bool done = RunUntil([&] {
            const auto frames = fake.Frames();
            for (std::size_t i = seen; i < frames.size(); ++i) {
                const SimRequest& r = frames[i].request;
                if (r.command == SendFrame::kWrite && r.cls == SendFrame::kClassOutput && r.wire8 == output
                    && r.wire9 == b) {
                    arrived = frames[i].at;
                    return true;
                }
            }
            return false;
        });
        if (!done) {
            std::printf("edit %d never reached the device\n", k);
            return 1;
        }
        latencies.push_back(Ms(arrived - set));
    }
    const double median = Percentile(latencies, 0.5);
    const double p95 = Percentile(latencies, 0.95);
    const double one = std::max(passSleep, 1);
    std::printf("edit to wire (%d edits): median %.2f ms (%.2f x pass sleep), 95th percentile %.2f ms (%.2f x)\n",
                edits, median, median / one, p95, p95 / one);

    link.StopLink(1);
    link.CloseUsbLink();
    view.controller = nullptr;
    return 0;
}
