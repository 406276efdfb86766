// link_loss_bench: how long the WiFi link goes on showing the device as
// connected after the device went away, on the real I/O thread with the
// link's own timings: from the moment the simulated device, served on the
// loopback, stopped (its connections closed, nothing listening on its port
// any more) to the lost status (the view has handled WM_LINK_LOST and the
// link is down). It prints and asserts nothing.
//
//   link_loss_bench [--rounds N]
//
// Per round: a fresh device, the connect and its state read, an idle of up
// to one second (so that the end falls anywhere between and within the
// exchanges), then the end. The device either stops, or only falls silent
// (it keeps its connection and answers nothing, as a module whose power is
// cut), timed from the moment it fell silent; the PC either stays on the
// module's subnet (the link reconnects first) or leaves it at that moment.
// The ping is faked and answers at once, as a ping of the loopback does.
#include "bench/BenchUtil.h"
#include "bench/LinkBenchUtil.h"
#include "platform/Wnd.h"

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using qxbench::Ms;
using qxbench::Option;
using qxbench::Percentile;
using qxbench::RunUntil;

constexpr int kLongestIdleMs = 1000;
constexpr int kGuardSeconds = 60;

LinkTimings LossTimings()
{
    LinkTimings timings; // the link's own waits
    timings.watchPeriod = 50;
    return timings;
}

enum class End { kStops, kFallsSilent };

// One round: the milliseconds from the end to the lost status, or a
// negative value when something never happened.
double Round(End end, bool offSubnet, int idleMs)
{
    qxbench::PrepareModel();
    qxsim::SimServer server;
    if (!qxbench::ServeOnLoopback(server))
        return -1;
    qxbench::NetRig rig(LossTimings()); // closed before the server stops
    rig.socket.SetReachable(true);
    rig.link.Lifecycle().ConnectNetwork();
    if (!RunUntil([&] { return rig.view.Count(WM_PRESET_READ) > 0; })) {
        std::printf("  state read did not finish\n");
        return -1;
    }
    const auto idleUntil = Clock::now() + std::chrono::milliseconds(idleMs);
    RunUntil([&] { return Clock::now() >= idleUntil; });
    if (offSubnet)
        rig.adapters.Set({});
    if (end == End::kStops)
        server.Stop();
    else
        server.WithSim([](qxsim::SimDevice& sim) { sim.AddFault({qxsim::SimFault::kSilence, -1}); });
    const auto stopped = Clock::now();
    if (!RunUntil([&] { return rig.view.Count(WM_LINK_LOST) > 0 && !rig.link.Transport().IsLinkUp(); }, kGuardSeconds)) {
        std::printf("  the link was not lost within %d s\n", kGuardSeconds);
        return -1;
    }
    return Ms(Clock::now() - stopped);
}

bool Measure(End end, bool offSubnet, int rounds)
{
    const std::string name = std::string(end == End::kStops ? "device stops" : "device falls silent")
                             + (offSubnet ? ", off the module's subnet" : ", on the module's subnet");
    std::mt19937 random(11);
    std::uniform_int_distribution<int> idle(0, kLongestIdleMs);
    std::vector<double> times;
    for (int k = 0; k < rounds; ++k) {
        const double ms = Round(end, offSubnet, idle(random));
        if (ms < 0)
            return false;
        std::printf("  %s, round %d: %.0f ms\n", name.c_str(), k + 1, ms);
        times.push_back(ms);
    }
    std::printf("%s: to the lost status, median %.0f ms, shortest %.0f ms, longest %.0f ms (%d rounds)\n",
                name.c_str(),
                Percentile(times, 0.5), *std::min_element(times.begin(), times.end()),
                *std::max_element(times.begin(), times.end()), rounds);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    const int rounds = std::max(1, Option(argc, argv, "--rounds", 5));

    QCoreApplication app(argc, argv);
    QTemporaryDir settings; // never the user's settings
    qxbench::KeepToItself(settings);

    std::printf("link_loss_bench (%d rounds per case)\n", rounds);
    bool ok = true;
    for (const End end : {End::kStops, End::kFallsSilent})
        for (const bool offSubnet : {false, true})
            ok = Measure(end, offSubnet, rounds) && ok;
    return ok ? 0 : 1;
}
