// quorix-sim: the simulated device on the loopback, as its WiFi module
// serves it, so that the program can be run and looked at without hardware.
//
//   quorix-sim [--port N] [--verbose] [--update-file FILE]
//   quorix-sim --write-update-file FILE
//   quorix-sim --help | --version
//
// Listens on 127.0.0.1 only (port 0, the default: any free port), prints one
// line "listening 127.0.0.1:<port>" and serves until SIGINT or SIGTERM, then
// exits 0. With --verbose each request is logged to stderr. When a firmware
// update ends (its end frame arrives) the device's self-checks are printed on
// stdout, against the update file given with --update-file (without one only
// what needs no file is checked); an update begun again starts a new record.
// --write-update-file writes a demonstration update file the simulated device
// takes (never one for a real device) and ends, so that an update can be tried
// with nothing but this program. The device holds
// the demonstration car of sim/SimDemo.h: six stored presets "Demo 1" to
// "Demo 6", each a tuning of its own, the first also the current one, so that
// what the program shows visibly came from the device.
#include "model/ModelLifecycle.h"
#include "sim/SimDemo.h"
#include "platform/CheckedFile.h"
#include "platform/FileError.h"
#include "sim/SimServer.h"
#include "sim/UpdateFiles.h"

#include <csignal>
#include <optional>
#include <span>
#include <vector>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <pthread.h>
#include <string>

namespace {

const char kUsage[] = "usage: quorix-sim [--port N] [--verbose] [--update-file FILE]\n"
                      "       quorix-sim --write-update-file FILE\n"
                      "       quorix-sim --help | --version\n";

int Usage()
{
    std::fputs(kUsage, stderr);
    return 2;
}

int Help()
{
    std::fputs(kUsage, stdout);
    std::fputs("A simulated Quorix signal processor on 127.0.0.1, to try quorix without hardware.\n"
               "  --port N                  listen on port N (0, the default: any free port)\n"
               "  --verbose                 log each request on stderr\n"
               "  --update-file FILE        check a firmware update against FILE when it ends\n"
               "  --write-update-file FILE  write a demonstration update file (for this simulator\n"
               "                            only, never for a real device) and end\n"
               "  --help                    show this text and end\n"
               "  --version                 show the version and end\n"
               "Try the program: quorix-sim --port 8899 &\n"
               "                 QUORIX_NO_USB=1 QUORIX_DEVICE=127.0.0.1:8899 quorix\n"
               "In full: man quorix-sim\n",
               stdout);
    return 0;
}

// The demonstration update file: a DSP part and an MCU part of made-up bytes
// that the self-check knows (sim/UpdateFiles.h).
int WriteUpdateFile(const char* path)
{
    const qxsim::Bytes bytes = qxsim::DspMcuFile();
    int error = 0;
    if (!qx::WriteFileChecked(QString::fromLocal8Bit(path),
                              QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())),
                              &error)) {
        std::fprintf(stderr, "quorix-sim: cannot write %s: %s\n", path, qPrintable(qx::FileErrorReason(error, false)));
        return 1;
    }
    std::printf("wrote %s: a demonstration update file of %zu bytes\n", path, bytes.size());
    return 0;
}

// The update's self-checks, once its end frame came.
void ReportUpdate(qxsim::SimServer& server, const std::optional<std::vector<BYTE>>& file)
{
    const std::vector<std::string> violations = server.WithSim([&](qxsim::SimDevice& sim) {
        std::optional<std::span<const BYTE>> expected;
        if (file)
            expected = std::span<const BYTE>(*file);
        std::vector<std::string> found = sim.FirmwareViolations(expected);
        sim.firmware.Clear();
        return found;
    });
    if (violations.empty()) {
        std::printf("update received: self-check passed%s\n", file ? "" : " (no update file given: contents not compared)");
    } else {
        std::printf("update received: self-check found %zu problems:\n", violations.size());
        for (const std::string& v : violations)
            std::printf("  %s\n", v.c_str());
    }
    std::fflush(stdout);
}

void LogRequest(const qxsim::SimServer::Served& served)
{
    const qxsim::SimRequest& r = served.request;
    std::fprintf(stderr, "quorix-sim: connection %d: %s class %d item %d/%d preset %d, %d data bytes\n",
                 served.connection, r.command == 0xA1 ? "write" : r.command == 0xA2 ? "read" : "command", r.cls,
                 r.wire8, r.wire9, r.preset, r.n);
}

} // namespace

int main(int argc, char** argv)
{
    int port = 0;
    bool verbose = false;
    std::optional<std::vector<BYTE>> updateFile;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            return Help();
        } else if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("quorix-sim %s\n", QX_VERSION);
            return 0;
        } else if (std::strcmp(argv[i], "--write-update-file") == 0 && i + 1 < argc) {
            return WriteUpdateFile(argv[i + 1]);
        } else if (std::strcmp(argv[i], "--verbose") == 0) {
            verbose = true;
        } else if (std::strcmp(argv[i], "--update-file") == 0 && i + 1 < argc) {
            std::FILE* file = std::fopen(argv[++i], "rb");
            if (!file) {
                std::fprintf(stderr, "quorix-sim: cannot read %s\n", argv[i]);
                return 2;
            }
            updateFile.emplace();
            BYTE chunk[65536];
            for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, file)) > 0;)
                updateFile->insert(updateFile->end(), chunk, chunk + n);
            std::fclose(file);
        } else if (std::strcmp(argv[i], "--port") == 0 && i + 1 < argc) {
            char* end = nullptr;
            const long value = std::strtol(argv[++i], &end, 10);
            if (*argv[i] == '\0' || *end != '\0' || value < 0 || value > 65535)
                return Usage();
            port = int(value);
        } else {
            return Usage();
        }
    }

    // The signals are taken by sigwait below, on this thread only.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    InitAllData();
    const qxsim::DemoDevice demo = qxsim::BuildDemoDevice();
    qxsim::SimServer server;
    server.WithSim([&](qxsim::SimDevice& sim) { qxsim::InstallDemoDevice(sim, demo); });
    server.SetOnRequest([&](const qxsim::SimServer::Served& served) {
        if (verbose)
            LogRequest(served);
        if (qxsim::IsUpdateFrame(served.request, 0x39))
            ReportUpdate(server, updateFile);
    });
    if (!server.Start(port)) {
        std::fprintf(stderr, "quorix-sim: cannot listen on 127.0.0.1:%d\n", port);
        return 1;
    }
    std::printf("listening 127.0.0.1:%d\n", server.Port());
    std::fflush(stdout);

    int signal = 0;
    sigwait(&stopSignals, &signal);
    server.Stop();
    return 0;
}
