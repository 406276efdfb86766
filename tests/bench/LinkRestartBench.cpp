// link_restart_bench: what a user sees of the WiFi link when the module goes
// away, measured from outside on the real programs: quorix (offscreen, with
// the system's ping and the link's own timings) connected to quorix-sim on
// the loopback. The simulator is killed (SIGKILL, as a module whose power
// goes) and either stays away or is started again on the same port after a
// delay. Measured from the kill: the program's lost status (its line "link:
// Not connected devices"), and the first request the restarted simulator
// serves. A link is kept when the restarted simulator serves it and no lost
// status comes within the window.
//
//   link_restart_bench [--rounds N] [--window MS] [--quorix PATH] [--sim PATH]
//
// Cases: killed for good; started again after 1, 3 and 5 s. Per round a
// fresh simulator and program, the state read, an idle of up to one second
// (so that the kill falls anywhere between and within the exchanges), then
// the kill. The paths default to the programs of the build tree it was built
// in; run it in an optimised tree. Built with the tests, never run by ctest.
#include "BuildPaths.h"
#include "bench/BenchChild.h"
#include "bench/BenchUtil.h"
#include "sim/LoopbackPort.h"
#include "linkui/notices/LinkTexts.h"

#include <QByteArray>
#include <QTemporaryDir>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using qxbench::Ms;

constexpr int kLongestIdleMs = 1000;
constexpr int kStartLimitMs = 30000;

// A program with its stdout and stderr on one pipe, read as it comes.
class Child
{
public:
    Child(const std::vector<std::string>& args, const std::map<std::string, std::string>& env)
    {
        m_fd = qxbench::SpawnWithPipe(args, env, &m_pid, "link_restart_bench");
        fcntl(m_fd, F_SETFL, fcntl(m_fd, F_GETFL) | O_NONBLOCK);
    }
    ~Child()
    {
        End(SIGTERM);
        if (m_fd >= 0)
            close(m_fd);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    // Sends the signal and waits for the end (once).
    void End(int signal)
    {
        if (m_pid <= 0)
            return;
        kill(m_pid, signal);
        int status = 0;
        waitpid(m_pid, &status, 0);
        m_pid = -1;
    }

    int Fd() const { return m_fd; }
    // Takes what the pipe holds.
    void Read()
    {
        char buf[4096];
        for (;;) {
            const ssize_t n = read(m_fd, buf, sizeof buf);
            if (n <= 0)
                return;
            output.append(buf, std::size_t(n));
        }
    }

    std::string output;

private:
    pid_t m_pid = -1;
    int m_fd = -1;
};

// Reads every child's output as it comes until done() holds (true) or the
// deadline passes (false).
bool PumpUntil(const std::vector<Child*>& children, Clock::time_point deadline, const std::function<bool()>& done)
{
    for (;;) {
        if (done())
            return true;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return false;
        std::vector<pollfd> fds;
        for (Child* c : children)
            fds.push_back({c->Fd(), POLLIN, 0});
        // Short slices: the caller's deadlines are timed to the millisecond.
        poll(fds.data(), nfds_t(fds.size()), int(std::min<long long>(left, 5)));
        for (Child* c : children)
            c->Read();
    }
}


struct Paths {
    std::string quorix;
    std::string sim;
};

std::unique_ptr<Child> StartSim(const Paths& paths, int port)
{
    auto sim = std::make_unique<Child>(std::vector<std::string>{paths.sim, "--port", std::to_string(port), "--verbose"},
                                       std::map<std::string, std::string>{});
    Child* c = sim.get();
    if (!PumpUntil({c}, Clock::now() + std::chrono::milliseconds(kStartLimitMs),
                   [&] { return c->output.find("listening 127.0.0.1:") != std::string::npos; })) {
        std::printf("  the simulator did not listen on port %d:\n%s\n", port, c->output.c_str());
        return nullptr;
    }
    return sim;
}

struct Outcome {
    double lostMs = -1;   // the lost status after the kill; -1: none within the window
    double servedMs = -1; // the restarted simulator's first request; -1: none
};

// The lost status in either language, on the program's output from `from`.
bool ShowsLost(const std::string& output, std::size_t from)
{
    for (const QString& text : {g_strNotConnectedEn, g_strNotConnectedCn}) {
        const std::string line = "link: " + text.toStdString() + "\n";
        if (output.find(line, from) != std::string::npos)
            return true;
    }
    return false;
}

// One round; nullopt when the programs did not come up.
std::optional<Outcome> Round(const Paths& paths, int restartMs, int idleMs, int windowMs)
{
    const int port = qxsim::ClosedLoopbackPort();
    std::unique_ptr<Child> sim = StartSim(paths, port);
    if (!sim)
        return std::nullopt;
    QTemporaryDir settings; // never the user's settings
    Child program({paths.quorix},
                  {{"QT_QPA_PLATFORM", "offscreen"},
                   {"QUORIX_NO_USB", "1"},
                   {"QUORIX_LOOPBACK_ONLY", "1"},
                   {"QUORIX_DEVICE", "127.0.0.1:" + std::to_string(port)},
                   {"QUORIX_SETTINGS_DIR", settings.path().toStdString()}});
    if (!PumpUntil({&program, sim.get()}, Clock::now() + std::chrono::milliseconds(kStartLimitMs),
                   [&] { return program.output.find("link: state read done") != std::string::npos; })) {
        std::printf("  the state read did not finish:\n%s\n", program.output.c_str());
        return std::nullopt;
    }
    PumpUntil({&program, sim.get()}, Clock::now() + std::chrono::milliseconds(idleMs), [] { return false; });

    const std::size_t mark = program.output.size();
    const auto killed = Clock::now();
    sim->End(SIGKILL);
    sim.reset();
    const auto windowEnd = killed + std::chrono::milliseconds(windowMs);
    Outcome outcome;
    auto lost = [&] {
        if (outcome.lostMs < 0 && ShowsLost(program.output, mark))
            outcome.lostMs = Ms(Clock::now() - killed);
        return outcome.lostMs >= 0;
    };
    if (restartMs < 0) {
        PumpUntil({&program}, windowEnd, lost);
        return outcome;
    }
    PumpUntil({&program}, killed + std::chrono::milliseconds(restartMs), [&] {
        lost();
        return false;
    });
    std::unique_ptr<Child> again = StartSim(paths, port);
    if (!again)
        return std::nullopt;
    const std::size_t listened = again->output.size();
    PumpUntil({&program, again.get()}, windowEnd, [&] {
        if (outcome.servedMs < 0 && again->output.find("quorix-sim: connection", listened) != std::string::npos)
            outcome.servedMs = Ms(Clock::now() - killed);
        lost();
        return false; // the whole window: a loss may still come after a request
    });
    return outcome;
}

std::string MsText(double ms)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.0f ms", ms);
    return text;
}

std::string Median(const std::vector<double>& values)
{
    return values.empty() ? std::string("-") : MsText(qxbench::Percentile(values, 0.5));
}

bool Measure(const Paths& paths, int restartMs, int rounds, int windowMs)
{
    const std::string name = restartMs < 0 ? std::string("killed for good")
                                           : "killed, started again after " + std::to_string(restartMs / 1000) + " s";
    std::mt19937 random(7);
    std::uniform_int_distribution<int> idle(0, kLongestIdleMs);
    std::vector<double> lostTimes, servedTimes;
    int kept = 0;
    for (int k = 0; k < rounds; ++k) {
        const std::optional<Outcome> o = Round(paths, restartMs, idle(random), windowMs);
        if (!o)
            return false;
        const bool wasKept = o->lostMs < 0 && o->servedMs >= 0;
        kept += wasKept ? 1 : 0;
        if (o->lostMs >= 0)
            lostTimes.push_back(o->lostMs);
        if (o->servedMs >= 0)
            servedTimes.push_back(o->servedMs);
        std::printf("  %s, round %d: %s, lost status %s, served again %s\n", name.c_str(), k + 1,
                    wasKept ? "kept" : "not kept", o->lostMs < 0 ? "none" : MsText(o->lostMs).c_str(),
                    o->servedMs < 0 ? "never" : MsText(o->servedMs).c_str());
    }
    std::printf("%s: kept %d of %d; lost status in %zu, median %s after the kill; served again in %zu, median %s\n",
                name.c_str(), kept, rounds, lostTimes.size(), Median(lostTimes).c_str(), servedTimes.size(),
                Median(servedTimes).c_str());
    std::fflush(stdout);
    return true;
}

std::string Path(int argc, char** argv, const char* name, const char* fallback)
{
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], name) == 0)
            return argv[i + 1];
    return fallback;
}

} // namespace

int main(int argc, char** argv)
{
    signal(SIGPIPE, SIG_IGN);
    const int rounds = std::max(1, qxbench::Option(argc, argv, "--rounds", 5));
    const int windowMs = std::max(1000, qxbench::Option(argc, argv, "--window", 12000));
    const Paths paths{Path(argc, argv, "--quorix", qxbuild::kQuorix), Path(argc, argv, "--sim", qxbuild::kSim)};

    std::printf("link_restart_bench (%d rounds per case, a window of %d ms after the kill)\n", rounds, windowMs);
    bool ok = true;
    for (const int restartMs : {-1, 1000, 3000, 5000})
        ok = ok && Measure(paths, restartMs, rounds, windowMs);
    return ok ? 0 : 1;
}
