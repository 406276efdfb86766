// link_wait_bench: how long the user-interface thread waits for the send lock
// while the device misbehaves in the middle of an exchange, on the real I/O
// thread with the link's own timings: over USB behind the fake HID backend,
// and over TCP to the simulated device served on the loopback. It prints and
// asserts nothing.
//
//   link_wait_bench [--seconds S] [--pass-sleep MS]
//
// Per transport and device behaviour (answers, silent, one junk byte every
// 0.5 s instead of its replies, and over TCP half of every tenth reply), after
// the state read: for S seconds the
// user-interface side takes g_csSendQueue every 10 ms and queues an output
// block, as an editor does; the longest of those waits for the lock is
// printed, with the link losses. Posted messages are handled meanwhile, so a
// lost link is closed as the program closes it. (Over USB a reply that stops
// halfway loses the link by design: the link has no resend there.)
#include "bench/BenchUtil.h"
#include "bench/LinkBenchUtil.h"
#include "link/DeviceEndpoint.h"
#include "link/PendingQueue.h"
#include "sim/SimServer.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

using Clock = std::chrono::steady_clock;
using qxbench::Ms;
using qxbench::Option;
using qxbench::Percentile;
using qxbench::RunUntil;
using qxsim::Bytes;
using qxsim::SimDevice;
using qxsim::SimFault;

constexpr int kEditPeriodMs = 10;
constexpr int kTrickleMs = 500;
constexpr BYTE kJunk = 0x5A;
constexpr int kJunkBytes = 120; // a minute of trickle before the reply would come

constexpr int kHalfReplyEvery = 10;

enum class Behaviour { kAnswers, kSilent, kTrickle, kHalfReplies };

const char* Name(Behaviour b)
{
    switch (b) {
    case Behaviour::kAnswers: return "answers";
    case Behaviour::kSilent: return "silent";
    case Behaviour::kTrickle: return "junk byte every 0.5 s";
    case Behaviour::kHalfReplies: return "half of every tenth reply";
    }
    return "";
}

// From now on the device answers as asked: makes its faults (applied to the
// simulated device) and sets the transport's reply chunks.
void Misbehave(Behaviour b, const std::function<void(SimFault)>& addFault,
               const std::function<void(int size, int pauseMs)>& chunks)
{
    switch (b) {
    case Behaviour::kAnswers:
        break;
    case Behaviour::kSilent:
        addFault(SimFault(SimFault::kSilence, -1));
        break;
    case Behaviour::kTrickle:
        addFault(SimFault(SimFault::kStrayBefore, -1, {}, 0, Bytes(kJunkBytes, kJunk)));
        chunks(1, kTrickleMs);
        break;
    case Behaviour::kHalfReplies:
        addFault(SimFault(SimFault::kHalfReply, -1, [n = std::make_shared<int>(0)](const qxsim::SimRequest&) {
            return ++*n % kHalfReplyEvery == 0;
        }));
        break;
    }
}

LinkTimings WaitTimings(int passSleep)
{
    LinkTimings timings; // the link's own waits
    timings.passSleep = passSleep;
    timings.watchPeriod = 50;
    return timings;
}


// After the state read: the device misbehaves, and for `seconds` the
// user-interface side queues an edit every 10 ms. Prints the waits.
bool Measure(const char* transport, Behaviour b, int seconds, LinkController& link, qxsim::ViewStandIn& view,
             const std::function<void()>& misbehave)
{
    if (!RunUntil([&] { return view.Count(WM_PRESET_READ) > 0; })) {
        std::printf("%s, %s: state read did not finish\n", transport, Name(b));
        return false;
    }
    misbehave();
    std::vector<double> waits;
    const auto end = Clock::now() + std::chrono::seconds(seconds);
    for (int k = 0; Clock::now() < end; ++k) {
        const auto next = Clock::now() + std::chrono::milliseconds(kEditPeriodMs);
        const auto asked = Clock::now();
        g_csSendQueue.Lock();
        waits.push_back(Ms(Clock::now() - asked));
        link.Sender().SendOutputChannel(k % kOutputCount);
        g_csSendQueue.Unlock();
        RunUntil([&] { return Clock::now() >= next; });
    }
    const double longest = waits.empty() ? 0.0 : *std::max_element(waits.begin(), waits.end());
    std::printf("%s, device %s: longest wait %.1f ms, 99th percentile %.2f ms, median %.3f ms (%zu edits, "
                "link lost %zu)\n",
                transport, Name(b), longest, Percentile(waits, 0.99), Percentile(waits, 0.5), waits.size(),
                view.Count(WM_LINK_LOST));
    return true;
}

bool RunUsb(Behaviour b, int seconds, int passSleep)
{
    qxbench::PrepareModel();
    qxsim::FakeHidBackend fake;
    fake.AddDevice(QStringLiteral("/dev/hidraw0"));
    fake.WithSim(qxbench::CustomCurrentPreset);
    qxbench::UsbRig rig(fake, WaitTimings(passSleep));
    qx::PostMessage(&rig.view, WM_FIRST_CONNECT, 0, 0);
    return Measure("USB", b, seconds, rig.link, rig.view, [&] {
        Misbehave(
            b, [&](SimFault fault) { fake.WithSim([&](SimDevice& sim) { sim.AddFault(std::move(fault)); }); },
            [&](int size, int pause) { fake.SetReplyChunks(size, pause); });
    });
}

bool RunTcp(Behaviour b, int seconds, int passSleep)
{
    qxbench::PrepareModel();
    qxsim::SimServer server;
    if (!qxbench::ServeOnLoopback(server))
        return false;
    qxbench::NetRig rig(WaitTimings(passSleep)); // closed before the server stops
    rig.socket.SetReachable(true);
    rig.link.Lifecycle().ConnectNetwork();
    return Measure("TCP", b, seconds, rig.link, rig.view, [&] {
        Misbehave(
            b, [&](SimFault fault) { server.WithSim([&](SimDevice& sim) { sim.AddFault(std::move(fault)); }); },
            [&](int size, int pause) { server.SetReplyChunks(size, pause); });
    });
}

} // namespace

int main(int argc, char** argv)
{
    const int seconds = std::max(1, Option(argc, argv, "--seconds", 8));
    const int passSleep = Option(argc, argv, "--pass-sleep", 5);

    QCoreApplication app(argc, argv);
    QTemporaryDir settings; // never the user's settings
    qxbench::KeepToItself(settings);

    std::printf("link_wait_bench (%d s per run, an edit every %d ms, pass sleep %d ms)\n", seconds, kEditPeriodMs,
                passSleep);
    bool ok = true;
    for (const Behaviour b : {Behaviour::kAnswers, Behaviour::kSilent, Behaviour::kTrickle}) {
        ok = RunUsb(b, seconds, passSleep) && ok;
        ok = RunTcp(b, seconds, passSleep) && ok;
    }
    ok = RunTcp(Behaviour::kHalfReplies, seconds, passSleep) && ok;
    return ok ? 0 : 1;
}
