// link_bench: how fast the link runs against the simulated device, on the
// real I/O thread: over USB behind the fake HID backend, and over TCP to the
// simulated device served on the loopback. It prints and asserts nothing.
//
//   link_bench [--pass-sleep MS] [--edits N]
//
// State read: from the connect to WM_PRESET_READ, with the exchanges (status
// polls apart) and the thread's passes, against the least it can take: 27
// exchanges of one pass sleep each. Edit to wire: band edits made at random
// moments while the link idles, timed from the setter to the frame's arrival
// at the device, against one pass sleep.
#include "bench/BenchUtil.h"
#include "bench/LinkBenchUtil.h"
#include "link/DeviceEndpoint.h"
#include "link/LinkController.h"
#include "link/LinkRuntime.h"
#include "link/WifiClient.h"
#include "model/DeviceData.h"
#include "model/PresetImage.h"
#include "model/PresetStore.h"
#include "model/SharedGlobals.h"
#include "model/state/ModelState.h"
#include "model/wire/LinkGlobals.h"
#include "model/wire/SendFrame.h"
#include "platform/MsgBox.h"
#include "platform/NetGuard.h"
#include "platform/Settings.h"
#include "platform/Wnd.h"
#include "sim/FakeHidBackend.h"
#include "sim/LinkStandIns.h"
#include "sim/NetFakes.h"
#include "sim/SimServer.h"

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
using qxbench::NetRig;
using qxbench::RunUntil;
using qxbench::UsbRig;
using qxsim::IsStatusPoll;
using qxsim::SimRequest;

constexpr int kStateReadRequests = 27;

// A request as the device took it, and when.
struct Arrival {
    SimRequest request;
    Clock::time_point at;
};





LinkTimings BenchTimings(int passSleep)
{
    LinkTimings timings;
    timings.passSleep = passSleep;
    timings.perReport = 500;
    timings.overall = 1000;
    timings.longWaitPerReport = 2000;
    timings.longWaitOverall = 2000;
    timings.readSlice = 50;
    timings.watchPeriod = 50;
    timings.netRecvTimeout = 500;
    timings.netOverall = 1000;
    timings.netReconnectSleep = 50;
    return timings;
}

// One run: connect, state read, then edits; the device's arrivals come from
// `arrivals`. Returns false when something never happened.
bool Measure(const char* name, int passSleep, int edits, DeviceData& data, LinkController& link,
             qxsim::ViewStandIn& view, const std::function<void()>& connect,
             const std::function<std::vector<Arrival>()>& arrivals)
{
    const auto start = Clock::now();
    const long passesBefore = link.Thread().PassCount();
    connect();
    if (!RunUntil([&] { return view.Count(WM_PRESET_READ) > 0; })) {
        std::printf("%s: state read did not finish\n", name);
        return false;
    }
    const double readMs = Ms(Clock::now() - start);
    const long passes = link.Thread().PassCount() - passesBefore;
    int exchanges = 0, polls = 0;
    for (const Arrival& a : arrivals())
        ++(IsStatusPoll(a.request) ? polls : exchanges);
    const double minimum = double(kStateReadRequests * passSleep);
    std::printf("%s state read: %.1f ms, %d exchanges + %d status polls, %ld passes; minimum %d x %d ms = %.0f ms, "
                "ratio %.2f\n",
                name, readMs, exchanges, polls, passes, kStateReadRequests, passSleep, minimum,
                minimum > 0 ? readMs / minimum : 0.0);

    std::mt19937 random(7);
    std::uniform_int_distribution<int> pause(0, 4 * std::max(passSleep, 1));
    std::uniform_int_distribution<int> band(0, 30);
    std::vector<double> latencies;
    for (int k = 0; k < edits; ++k) {
        const auto idleUntil = Clock::now() + std::chrono::milliseconds(pause(random));
        RunUntil([&] { return Clock::now() >= idleUntil; });
        const int output = k % kOutputCount;
        const int b = band(random);
        const std::size_t seen = arrivals().size();
        const auto set = Clock::now();
        data.GetOutput(output)->GetBand(b)->SetGain(100 + k % 200);
        Clock::time_point arrived{};
        const bool done = RunUntil([&] {
            const auto all = arrivals();
            for (std::size_t i = seen; i < all.size(); ++i) {
                const SimRequest& r = all[i].request;
                if (r.command == SendFrame::kWrite && r.cls == SendFrame::kClassOutput && r.wire8 == output
                    && r.wire9 == b) {
                    arrived = all[i].at;
                    return true;
                }
            }
            return false;
        });
        if (!done) {
            std::printf("%s: edit %d never reached the device\n", name, k);
            return false;
        }
        latencies.push_back(Ms(arrived - set));
    }
    const double median = Percentile(latencies, 0.5);
    const double p95 = Percentile(latencies, 0.95);
    const double one = std::max(passSleep, 1);
    std::printf("%s edit to wire (%d edits): median %.2f ms (%.2f x pass sleep), 95th percentile %.2f ms (%.2f x)\n",
                name, edits, median, median / one, p95, p95 / one);
    return true;
}

// A fresh model and device state for the next run.
void PrepareModel()
{
    qxbench::PrepareModel();
    g_strSentName = g_strCustomName; // no name write after the first change
}


bool RunUsb(int passSleep, int edits)
{
    PrepareModel();
    qxsim::FakeHidBackend fake;
    fake.AddDevice(QStringLiteral("/dev/hidraw0"));
    fake.WithSim(qxbench::CustomCurrentPreset);
    UsbRig rig(fake, BenchTimings(passSleep));
    return Measure(
        "USB", passSleep, edits, rig.data, rig.link, rig.view,
        [&] { qx::PostMessage(&rig.view, WM_FIRST_CONNECT, 0, 0); },
        [&] {
            std::vector<Arrival> arrivals;
            for (const auto& frame : fake.Frames())
                arrivals.push_back({frame.request, frame.at});
            return arrivals;
        });
}

bool RunTcp(int passSleep, int edits)
{
    PrepareModel();
    qxsim::SimServer server;
    if (!qxbench::ServeOnLoopback(server))
        return false;
    NetRig rig(BenchTimings(passSleep)); // closed before the server stops
    return Measure(
        "TCP", passSleep, edits, rig.data, rig.link, rig.view,
        [&] {
            rig.socket.SetReachable(true);
            rig.link.Lifecycle().ConnectNetwork();
        },
        [&] {
            std::vector<Arrival> arrivals;
            for (const auto& served : server.Log())
                arrivals.push_back({served.request, served.at});
            return arrivals;
        });
}

} // namespace

int main(int argc, char** argv)
{
    const int passSleep = Option(argc, argv, "--pass-sleep", 5);
    const int edits = std::max(1, Option(argc, argv, "--edits", 200));

    QCoreApplication app(argc, argv);
    QTemporaryDir settings; // never the user's settings
    qxbench::KeepToItself(settings);

    std::printf("link_bench (pass sleep %d ms)\n", passSleep);
    const bool usb = RunUsb(passSleep, edits);
    const bool tcp = RunTcp(passSleep, edits);
    return usb && tcp ? 0 : 1;
}
