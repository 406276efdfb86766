// How fast the program starts and connects, measured from outside as a user
// would see it:
//
//   start  `quorix --grab FILE` offscreen with no device against hello_grab, the
//          smallest Qt Widgets program of the same window size doing the same
//          grab. The two run in turns (one pair first to warm the caches, then
//          --rounds pairs); the medians of the time from launch to the grab
//          written (seen through inotify; closing is not start-up) and of the
//          peak RSS are compared.
//   connect from launch to the line "link: state read done" on stderr, against
//          a fresh quorix-sim on the loopback each round (--exit-after-read).
//
//   start_bench [--rounds N] [--quorix PATH] [--hello PATH] [--sim PATH]
//
// The paths default to the programs of the build tree it was built in; run it
// in an optimised tree (sanitizers change both sides' numbers). Built with the
// tests, never run by ctest.
#include "BuildPaths.h"
#include "bench/BenchChild.h"
#include "bench/BenchUtil.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

struct Outcome {
    double wallMs = 0;
    double lineMs = -1; // when the awaited line came; -1: never
    double grabMs = -1; // when the grab file was written; -1: never
    double peakRssMiB = 0;
    int status = -1;
    std::string output;
};

// A child with stdout and stderr on one pipe.
class Child {
public:
    Child(const std::vector<std::string>& args, const std::map<std::string, std::string>& env)
    {
        start = Clock::now();
        fd = qxbench::SpawnWithPipe(args, env, &pid, "start_bench");
    }
    ~Child()
    {
        if (fd >= 0)
            close(fd);
        if (pid > 0) {
            kill(pid, SIGTERM);
            Wait();
        }
    }

    // Reads until the text holds `line` or the output ends; the time of the
    // read that brought it, or -1.
    double ReadUntil(const std::string& line, int timeoutMs)
    {
        const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
        char buf[4096];
        while (output.find(line) == std::string::npos) {
            const int left = int(std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count());
            pollfd p{fd, POLLIN, 0};
            if (left <= 0 || poll(&p, 1, left) <= 0)
                return -1;
            const ssize_t n = read(fd, buf, sizeof buf);
            if (n <= 0)
                return -1;
            output.append(buf, std::size_t(n));
        }
        return qxbench::Ms(Clock::now() - start);
    }

    // Reads the output to its end; grabFile (a name in dir), when given, is
    // timed as it is written.
    Outcome Finish(int timeoutMs, const std::filesystem::path& dir = {}, const std::string& grabFile = {})
    {
        Outcome o;
        const int watch = grabFile.empty() ? -1 : inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
        if (watch >= 0)
            inotify_add_watch(watch, dir.c_str(), IN_CLOSE_WRITE | IN_MOVED_TO); // written in place, or renamed into it
        const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
        char buf[4096] __attribute__((aligned(__alignof__(inotify_event))));
        for (bool open = true; open;) {
            const int left = int(std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count());
            pollfd p[2] = {{fd, POLLIN, 0}, {watch, POLLIN, 0}};
            if (left <= 0 || poll(p, watch >= 0 ? 2 : 1, left) <= 0)
                break;
            if (watch >= 0 && (p[1].revents & POLLIN)) {
                const ssize_t n = read(watch, buf, sizeof buf);
                for (ssize_t at = 0; at < n;) {
                    const auto* e = reinterpret_cast<const inotify_event*>(buf + at);
                    if (e->len && grabFile == e->name && o.grabMs < 0)
                        o.grabMs = qxbench::Ms(Clock::now() - start);
                    at += ssize_t(sizeof(inotify_event) + e->len);
                }
            }
            if (p[0].revents & (POLLIN | POLLHUP)) {
                const ssize_t n = read(fd, buf, sizeof buf);
                if (n <= 0)
                    open = false;
                else
                    output.append(buf, std::size_t(n));
            }
        }
        if (watch >= 0)
            close(watch);
        o.status = Wait(&o.peakRssMiB);
        o.wallMs = qxbench::Ms(Clock::now() - start);
        o.output = output;
        return o;
    }

    int Wait(double* peakRssMiB = nullptr)
    {
        int status = 0;
        rusage usage{};
        wait4(pid, &status, 0, &usage);
        pid = -1;
        if (peakRssMiB)
            *peakRssMiB = double(usage.ru_maxrss) / 1024.0;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    pid_t pid = -1;
    int fd = -1;
    Clock::time_point start;
    std::string output;
};

const char* Path(int argc, char** argv, const char* name, const char* fallback)
{
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], name) == 0)
            return argv[i + 1];
    return fallback;
}

std::map<std::string, std::string> ProgramEnv(const std::filesystem::path& settings, const std::string& device)
{
    return {{"QT_QPA_PLATFORM", "offscreen"}, {"QUORIX_NO_USB", "1"},   {"QUORIX_LOOPBACK_ONLY", "1"},
            {"QUORIX_SETTINGS_DIR", settings.string()}, {"QUORIX_DEVICE", device}};
}

void Fail(const char* what, const Outcome& o)
{
    std::fprintf(stderr, "start_bench: %s ended with status %d:\n%s\n", what, o.status, o.output.c_str());
    std::exit(1);
}

} // namespace

int main(int argc, char** argv)
{
    const int rounds = std::max(1, qxbench::Option(argc, argv, "--rounds", 10));
    const std::string quorix = Path(argc, argv, "--quorix", qxbuild::kQuorix);
    const std::string hello = Path(argc, argv, "--hello", qxbuild::kHello);
    const std::string sim = Path(argc, argv, "--sim", qxbuild::kSim);

    char pattern[] = "/tmp/start_bench.XXXXXX";
    if (!mkdtemp(pattern)) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::filesystem::path dir = pattern;
    int settingsMade = 0;
    const auto freshSettings = [&dir, &settingsMade] {
        const std::filesystem::path settings = dir / ("settings" + std::to_string(settingsMade++));
        std::filesystem::create_directories(settings);
        return settings;
    };

    // Start: no device (a loopback port where nothing listens).
    std::vector<double> programMs, helloMs, programRss, helloRss;
    for (int round = 0; round <= rounds; ++round) {
        Child h({hello, "--grab", (dir / "hello.png").string()}, {{"QT_QPA_PLATFORM", "offscreen"}});
        const Outcome ho = h.Finish(30000, dir, "hello.png");
        if (ho.status != 0 || ho.grabMs < 0)
            Fail("hello_grab", ho);
        Child q({quorix, "--grab", (dir / "quorix.png").string()}, ProgramEnv(freshSettings(), "127.0.0.1:1"));
        const Outcome qo = q.Finish(30000, dir, "quorix.png");
        if (qo.status != 0 || qo.grabMs < 0)
            Fail("quorix --grab", qo);
        if (round == 0)
            continue; // the warm-up pair
        helloMs.push_back(ho.grabMs);
        helloRss.push_back(ho.peakRssMiB);
        programMs.push_back(qo.grabMs);
        programRss.push_back(qo.peakRssMiB);
    }
    const double pMs = qxbench::Percentile(programMs, 0.5), hMs = qxbench::Percentile(helloMs, 0.5);
    const double pRss = qxbench::Percentile(programRss, 0.5), hRss = qxbench::Percentile(helloRss, 0.5);
    std::printf("start, %d rounds in turns (medians)\n", rounds);
    std::printf("  to the grab quorix %7.1f ms   hello %7.1f ms   ratio %.2f x\n", pMs, hMs, pMs / hMs);
    std::printf("  peak RSS    quorix %7.1f MiB  hello %7.1f MiB  ratio %.2f x\n", pRss, hRss, pRss / hRss);

    // Connect: launch to the end of the first state read.
    std::vector<double> connectMs;
    for (int round = 0; round < rounds; ++round) {
        Child s({sim, "--port", "0"}, {});
        if (s.ReadUntil("\n", 10000) < 0) {
            std::fprintf(stderr, "start_bench: quorix-sim printed no port:\n%s\n", s.output.c_str());
            return 1;
        }
        const std::size_t colon = s.output.rfind(':');
        const std::string port = s.output.substr(colon + 1, s.output.find('\n', colon) - colon - 1);
        Child q({quorix, "--exit-after-read", "10000"}, ProgramEnv(freshSettings(), "127.0.0.1:" + port));
        const double readMs = q.ReadUntil("link: state read done", 15000);
        const Outcome qo = q.Finish(15000);
        if (readMs < 0 || qo.status != 0)
            Fail("quorix --exit-after-read", qo);
        connectMs.push_back(readMs);
    }
    std::printf("connect, launch to connected and read against quorix-sim, %d rounds\n", rounds);
    std::printf("  median %7.1f ms   best %7.1f ms   worst %7.1f ms\n", qxbench::Percentile(connectMs, 0.5),
                qxbench::Percentile(connectMs, 0.0), qxbench::Percentile(connectMs, 1.0));

    std::filesystem::remove_all(dir);
    return 0;
}
