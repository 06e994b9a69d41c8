// vanhost: the VAN host simulator as a program, for the demo and for tests
// that want a separate process.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "tools/vanhost/VanHost.h"

namespace {

// Runs the simulator from the command line: options choose a scenario, the host serves it in its
// own thread, and the main thread only waits for a signal or for enough served connections. The
// handler and the wait loop share this flag. Exit status tells a calling script what happened: 2
// for bad arguments or scenario, 1 when listening fails, 3 for an unexpected connection count,
// otherwise 0.
volatile std::sig_atomic_t g_quit = 0;

void onSignal(int) {
    g_quit = 1;
}

int usage() {
    std::fprintf(
        stderr,
        "usage: vanhost [--port N] [--scenario FILE] [--transcript FILE] [--port-file FILE]\n"
        "               [--exit-after N] [--linger-ms MS] [--expect-connections N]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    int port = 0, exitAfter = -1, lingerMs = 1000, expect = -1;
    std::string scenarioPath, transcript, portFile;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Every option takes a value, so a last word without one ends in the usage text.
        if (i + 1 >= argc) return usage();
        std::string v = argv[++i];
        if (a == "--port")
            port = std::atoi(v.c_str());
        else if (a == "--scenario")
            scenarioPath = v;
        else if (a == "--transcript")
            transcript = v;
        else if (a == "--port-file")
            portFile = v;
        else if (a == "--exit-after")
            exitAfter = std::atoi(v.c_str());
        else if (a == "--linger-ms")
            lingerMs = std::atoi(v.c_str());
        else if (a == "--expect-connections")
            expect = std::atoi(v.c_str());
        else
            return usage();
    }
    std::string text = "approve\n";
    if (!scenarioPath.empty()) {
        std::ifstream in(scenarioPath, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "vanhost: cannot read %s\n", scenarioPath.c_str());
            return 2;
        }
        std::stringstream ss;
        ss << in.rdbuf();
        text = ss.str();
    }
    std::vector<vanhost::Step> steps;
    std::string error;
    if (!vanhost::ParseScenario(text, steps, error)) {
        std::fprintf(stderr, "vanhost: %s\n", error.c_str());
        return 2;
    }
    vanhost::VanHost host(steps, transcript);
    if (!host.start(port)) {
        std::fprintf(stderr, "vanhost: cannot listen on 127.0.0.1:%d\n", port);
        return 1;
    }
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    std::printf("vanhost listening on 127.0.0.1:%d\n", host.port());
    // Stdout into a pipe is block-buffered; without the flush a waiting parent process would not
    // see the port line.
    std::fflush(stdout);
    if (!portFile.empty()) {
        // Written aside and then renamed, so a script polling for the port file does not read it
        // half-written. The temporary stream closes at the end of its statement, before the
        // rename.
        std::string tmp = portFile + ".tmp";
        std::ofstream(tmp) << host.port() << "\n";
        std::rename(tmp.c_str(), portFile.c_str());
    }
    while (!g_quit) {
        // The 50 ms limit paces the loop and lets it recheck g_quit; without --exit-after the
        // sleep below does that.
        if (exitAfter >= 0 && host.waitForConnections(exitAfter, 50)) {
            // Give a further connection (an unexpected cancellation) the chance to show.
            std::this_thread::sleep_for(std::chrono::milliseconds(lingerMs));
            break;
        }
        if (exitAfter < 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    host.stop();
    int seen = host.connections();
    std::printf("vanhost served %d connection(s)\n", seen);
    // With --exit-after 1 and --expect-connections 1, a second connection during the linger makes
    // seen 2, and the exit status 3.
    if (expect >= 0 && seen != expect) {
        std::fprintf(stderr, "vanhost: expected %d connection(s), got %d\n", expect, seen);
        return 3;
    }
    return 0;
}
