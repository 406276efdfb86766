// firmware_bench: how fast a firmware update runs against the simulated
// device, on the real I/O thread: over USB behind the fake HID backend and
// over TCP to the simulated device served on the loopback. It prints and
// asserts nothing.
//
//   firmware_bench [--reply-delay MS] [--wait-scale PERCENT] [--round-trips N]
//
// The file is the generated DSP-and-MCU file of the tests (5965 packets).
// First the round trip r of each transport: the median of N bare exchanges of
// one 64-byte DSP data frame and its Q through the same transport and device.
// Then the update: total time, the fixed waits (the handshake flood and, over
// USB, the pause after the apply frame; the device's own values, scaled by
// --wait-scale), the data phase (the erase request's arrival at the device
// to WM_UPDATE_DONE), the frames F in it, the ratio data phase / (F x r), and
// the I/O thread's CPU time per frame of the data phase. The fake HID answers
// after the reply delay (default 1 ms); the loopback answers at once.
#include "bench/BenchUtil.h"
#include "bench/LinkBenchUtil.h"
#include "link/DeviceEndpoint.h"
#include "link/LinkController.h"
#include "link/LinkRuntime.h"
#include "link/LinkUiHook.h"
#include "link/WifiClient.h"
#include "link/UpdateFile.h"
#include "model/DeviceData.h"
#include "model/SharedGlobals.h"
#include "model/wire/LinkGlobals.h"
#include "model/wire/SendFrame.h"
#include "platform/MsgBox.h"
#include "platform/NetGuard.h"
#include "platform/Settings.h"
#include "platform/Wnd.h"
#include "platform/hw/TcpSocket.h"
#include "sim/FakeHidBackend.h"
#include "sim/LinkStandIns.h"
#include "sim/NetFakes.h"
#include "sim/SimServer.h"
#include "sim/UpdateFiles.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <atomic>
#include <ctime>
#include <functional>
#include <pthread.h>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
using qxbench::Ms;
using qxbench::Option;
using qxbench::Percentile;
using qxbench::PrepareModel;
using qxbench::NetRig;
using qxbench::RunUntil;
using qxbench::UsbRig;

struct Settings {
    int replyDelay = 1;
    int waitScale = 100; // percent of the device's own waits
    int roundTrips = 500;
    QString file;
};

LinkTimings BenchTimings(const Settings& s)
{
    LinkTimings t;
    t.fwUsbHandshake = t.fwUsbHandshake * s.waitScale / 100;
    t.fwNetHandshake = t.fwNetHandshake * s.waitScale / 100;
    t.fwApplyPause = t.fwApplyPause * s.waitScale / 100;
    t.watchPeriod = 50;
    return t;
}

// A 64-byte DSP data frame, as the update sends it.
qxsim::Bytes DspFrame()
{
    BYTE payload[48] = {};
    for (int i = 4; i < 48; ++i)
        payload[i] = BYTE(i * 13 + 5);
    const std::unique_ptr<SendData> packet = BuildUpdateFrame(0x3B, payload);
    const auto frame = packet->Frame();
    return qxsim::Bytes(frame.begin(), frame.end());
}

// The I/O thread's CPU time when the data phase begins: the reader shows
// "Erasing......" on that thread right before it waits for the erase reply.
class EraseClock : public LinkUiHook
{
public:
    void SetTransferPos(int) override {}
    void SetUpdatePos(int) override {}
    void SetUpdateText(const QString& text) override
    {
        if (text != QStringLiteral("Erasing......"))
            return;
        timespec ts{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        cpuMs = double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
    }
    std::atomic<double> cpuMs{0};
};

// The CPU time the thread has used so far, in ms.
double ThreadCpuMs(std::thread::native_handle_type thread)
{
    clockid_t clock;
    timespec ts{};
    if (pthread_getcpuclockid(thread, &clock) != 0 || clock_gettime(clock, &ts) != 0)
        return 0;
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// What one update took.
struct Result {
    double total = 0;
    double fixedWaits = 0;
    double dataPhase = 0;
    int frames = 0;
    double cpuPerFrame = 0;
};

void Print(const char* name, double r, const Result& u)
{
    std::printf("%s round trip r: %.3f ms (median)\n", name, r);
    std::printf("%s update: total %.0f ms, fixed waits %.0f ms, data phase %.0f ms for F = %d frames, "
                "data phase / (F x r) = %.3f, I/O thread CPU %.1f us per frame\n",
                name, u.total, u.fixedWaits, u.dataPhase, u.frames, u.frames && r > 0 ? u.dataPhase / (u.frames * r) : 0.0,
                u.cpuPerFrame * 1000.0);
}

// Runs the update on a link that start() opens; arrivals gives the update
// frames the device took, with their times.
bool Update(const char* name, const Settings& s, LinkController& link, qxsim::ViewStandIn& view,
            const std::function<bool()>& start,
            const std::function<std::vector<std::pair<int, Clock::time_point>>()>& arrivals, Result& result)
{
    g_strUpdateFile = s.file;
    if (!link.Update().LoadUpdateFile(1)) {
        std::printf("%s: the update file was refused\n", name);
        return false;
    }
    Clock::time_point done{};
    double cpu = 0;
    EraseClock erase;
    SetLinkUiHook(&erase);
    view.onArrival = [&](UINT msg, WPARAM, LPARAM) {
        if (msg == WM_UPDATE_DONE && done == Clock::time_point{}) {
            done = Clock::now();
            cpu = ThreadCpuMs(link.Thread().IoThreadHandle());
        }
    };
    const auto begin = Clock::now();
    link.Update().PrepareUpdate();
    if (!start()) {
        std::printf("%s: the update link did not open\n", name);
        return false;
    }
    const auto ended = [&] { return (view.Count(WM_UPDATE_DONE) > 0 || view.Count(WM_LINK_LOST) > 0) && !link.Thread().HasIoThread(); };
    if (!RunUntil(ended, 300)) {
        std::printf("%s: the update did not end\n", name);
        return false;
    }
    view.onArrival = {};
    SetLinkUiHook(nullptr);
    if (view.Count(WM_UPDATE_DONE) == 0) {
        std::printf("%s: the update failed\n", name);
        return false;
    }
    Clock::time_point eraseAt{};
    int frames = 0;
    for (const auto& [code, at] : arrivals()) {
        if (code == 0x3A && eraseAt == Clock::time_point{})
            eraseAt = at;
        if (eraseAt != Clock::time_point{})
            ++frames;
    }
    result.total = Ms(done - begin);
    result.dataPhase = Ms(done - eraseAt);
    result.frames = frames;
    result.cpuPerFrame = frames ? (cpu - erase.cpuMs) / frames : 0;
    return true;
}

bool RunUsb(const Settings& s)
{
    PrepareModel();
    const QString path = QStringLiteral("/dev/hidraw0");
    qxsim::FakeHidBackend fake;
    fake.AddDevice(path);
    fake.DelayReplies(s.replyDelay);

    // r: bare exchanges with the device.
    std::vector<double> trips;
    {
        const std::unique_ptr<qx::HidDevice> device = fake.Open(path);
        BYTE report[65] = {};
        const qxsim::Bytes frame = DspFrame();
        std::copy(frame.begin(), frame.end(), report + 1);
        BYTE in[64];
        for (int k = 0; k < s.roundTrips; ++k) {
            const auto t0 = Clock::now();
            device->Write(report, 65);
            if (device->Read(in, 64, 1000) <= 0) {
                std::printf("USB: no reply in the round trip\n");
                return false;
            }
            trips.push_back(Ms(Clock::now() - t0));
        }
    }
    const double r = Percentile(trips, 0.5);
    fake.ClearFrames();

    const LinkTimings timings = BenchTimings(s);
    Result result;
    result.fixedWaits = timings.fwUsbHandshake + timings.fwApplyPause;
    bool ok = false;
    {
        UsbRig rig(fake, timings);
        ok = Update(
            "USB", s, rig.link, rig.view,
            [&] {
                g_nLinkType = kLinkUsb;
                return rig.link.Update().ConnectUsbForUpdate(path) == 1;
            },
            [&] {
                std::vector<std::pair<int, Clock::time_point>> arrivals;
                for (const auto& f : fake.Frames())
                    arrivals.emplace_back(f.request.wire8, f.at);
                return arrivals;
            },
            result);
    }
    if (ok)
        Print("USB", r, result);
    return ok;
}

bool RunTcp(const Settings& s)
{
    PrepareModel();
    qxsim::SimServer server;
    if (!server.Start()) {
        std::printf("TCP: the simulated device cannot listen\n");
        return false;
    }
    SetFactoryEndpoint({QStringLiteral("127.0.0.1"), server.Port()});
    ResetDeviceEndpoint();

    // r: bare exchanges over a connection of its own.
    std::vector<double> trips;
    {
        qx::TcpSocket socket;
        if (!socket.Connect(QStringLiteral("127.0.0.1"), server.Port(), {})) {
            std::printf("TCP: no connection for the round trip\n");
            return false;
        }
        BYTE image[65] = {};
        const qxsim::Bytes frame = DspFrame();
        std::copy(frame.begin(), frame.end(), image + 1);
        BYTE in[16];
        for (int k = 0; k < s.roundTrips; ++k) {
            const auto t0 = Clock::now();
            socket.Send(image, 65);
            int got = 0;
            while (got < 16) {
                const auto received = socket.Receive(in, 16 - got);
                if (received.count <= 0) {
                    std::printf("TCP: no reply in the round trip\n");
                    return false;
                }
                got += received.count;
            }
            trips.push_back(Ms(Clock::now() - t0));
        }
    }
    const double r = Percentile(trips, 0.5);
    server.ClearLog();

    const LinkTimings timings = BenchTimings(s);
    Result result;
    result.fixedWaits = timings.fwNetHandshake;
    bool ok = false;
    {
        NetRig rig(timings);
        ok = Update(
            "TCP", s, rig.link, rig.view,
            [&] {
                g_nLinkType = kLinkNet;
                rig.socket.SetReachable(true);
                return rig.link.Update().ConnectNetForUpdate() == 1;
            },
            [&] {
                std::vector<std::pair<int, Clock::time_point>> arrivals;
                for (const auto& served : server.Log())
                    arrivals.emplace_back(served.request.wire8, served.at);
                return arrivals;
            },
            result);
    }
    server.Stop();
    if (ok)
        Print("TCP", r, result);
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    Settings s;
    s.replyDelay = std::max(0, Option(argc, argv, "--reply-delay", 1));
    s.waitScale = std::max(0, Option(argc, argv, "--wait-scale", 100));
    s.roundTrips = std::max(1, Option(argc, argv, "--round-trips", 500));

    QCoreApplication app(argc, argv);
    QTemporaryDir dir; // never the user's settings; the update file lives here too
    qxbench::KeepToItself(dir);
    s.file = dir.filePath(QStringLiteral("update.bin"));
    if (!qxsim::WriteFile(s.file, qxsim::DspMcuFile()))
        return 1;

    std::printf("firmware_bench (reply delay %d ms over USB, waits at %d %%)\n", s.replyDelay, s.waitScale);
    const bool usb = RunUsb(s);
    const bool tcp = RunTcp(s);
    return usb && tcp ? 0 : 1;
}
