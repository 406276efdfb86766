// quorix-sim: the simulated device on the loopback, as its WiFi module
// serves it, so that the program can be run and looked at without hardware.
//
//   quorix-sim [--port N] [--verbose]
//
// Listens on 127.0.0.1 only (port 0, the default: any free port), prints one
// line "listening 127.0.0.1:<port>" and serves until SIGINT or SIGTERM, then
// exits 0. With --verbose each request is logged to stderr. The device starts
// from the model's defaults, with stored presets named "Demo 1" to "Demo 6"
// and preset 1 current, so that what the program shows visibly came from it.
#include "model/DataDefine.h"
#include "model/PresetImage.h"
#include "sim/SimServer.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <pthread.h>
#include <string>

namespace {

int Usage()
{
    std::fprintf(stderr, "usage: quorix-sim [--port N] [--verbose]\n");
    return 2;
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
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--verbose") == 0) {
            verbose = true;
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
    qxsim::SimServer server;
    server.WithSim([](qxsim::SimDevice& sim) {
        for (int p = 0; p < qxsim::SimDevice::kStoredCount; ++p) {
            BYTE* name = sim.stored[std::size_t(p)].bytes + PresetImage::kNameOffset;
            std::memset(name, 0, PresetImage::kNameSize);
            const std::string text = "Demo " + std::to_string(p + 1);
            std::memcpy(name, text.data(), text.size());
        }
        sim.item52 = 1;
    });
    if (verbose)
        server.SetOnRequest(LogRequest);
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
