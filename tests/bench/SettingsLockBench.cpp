// How long a settings write keeps its caller (the window's thread) waiting
// for the store's lock:
//
//   none   no lock file beside the settings file
//   empty  an empty lock file, as a run killed while taking the lock leaves
//          (made anew before every write)
//   held   another process holds the lock: the change waits in memory, so
//          the write returns after the store's bounded wait
//
// Each case writes a changed value --rounds times (default 50) in a
// temporary settings folder and prints the median and the largest wait in
// milliseconds, and the ratio of the empty lock file's median to none's.
//
//   settings_lock_bench [--rounds N]
//
// Run it by hand in an optimised tree; built with the tests, never run by ctest.
#include "bench/BenchUtil.h"
#include "platform/Settings.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Another process holding the lock file's flock until its pipe closes.
pid_t HoldLock(const QByteArray& lockFile, int* release)
{
    int ready[2];
    int go[2];
    if (::pipe(ready) != 0 || ::pipe(go) != 0)
        return -1;
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(go[1]); // the parent's end: its close is the release
        const int fd = ::open(lockFile.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        char c = fd >= 0 && ::flock(fd, LOCK_EX) == 0 ? '1' : '0';
        [[maybe_unused]] ssize_t n = ::write(ready[1], &c, 1);
        n = ::read(go[0], &c, 1);
        ::_exit(0);
    }
    char c = 0;
    const bool held = pid > 0 && ::read(ready[0], &c, 1) == 1 && c == '1';
    ::close(ready[0]);
    ::close(ready[1]);
    ::close(go[0]);
    *release = go[1];
    return held ? pid : -1;
}

struct Sample {
    std::vector<double> waits;
    bool ok = true;
};

Sample Measure(const char* kind, int rounds)
{
    QTemporaryDir folder;
    ::setenv(qx::Settings::kDirVariable, folder.path().toUtf8().constData(), 1);
    qx::Settings::ResetLocation();
    const QByteArray lockFile = QFile::encodeName(qx::Settings::FilePath() + QStringLiteral(".lock"));
    const bool empty = std::string(kind) == "empty";
    const bool held = std::string(kind) == "held";
    Sample sample;
    for (int i = 0; i < rounds; ++i) {
        if (empty) {
            ::unlink(lockFile.constData());
            const int fd = ::open(lockFile.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            if (fd >= 0)
                ::close(fd);
        }
        int release = -1;
        const pid_t holder = held ? HoldLock(lockFile, &release) : 0;
        const Clock::time_point start = Clock::now();
        sample.ok = qx::Settings::WriteInt(QStringLiteral("Bench"), QStringLiteral("Round"), i) && sample.ok;
        sample.waits.push_back(qxbench::Ms(Clock::now() - start));
        if (held) {
            ::close(release);
            ::waitpid(holder, nullptr, 0);
            sample.ok = qx::Settings::Flush() && sample.ok;
        }
    }
    sample.ok = qx::Settings::ReadInt(QStringLiteral("Bench"), QStringLiteral("Round")) == rounds - 1 && sample.ok;
    qx::Settings::EndRun();
    return sample;
}

} // namespace

int main(int argc, char** argv)
{
    const int rounds = qxbench::Option(argc, argv, "--rounds", 50);
    double none = 0;
    for (const char* kind : {"none", "empty", "held"}) {
        const Sample sample = Measure(kind, rounds);
        const double median = qxbench::Percentile(sample.waits, 0.5);
        if (std::string(kind) == "none")
            none = median;
        std::printf("%-6s median %8.2f ms   max %8.2f ms%s\n", kind, median, qxbench::Percentile(sample.waits, 1.0),
                    sample.ok ? "" : "   (a write was lost)");
        if (std::string(kind) == "empty" && none > 0)
            std::printf("       empty / none = %.2f\n", median / none);
    }
    return 0;
}
