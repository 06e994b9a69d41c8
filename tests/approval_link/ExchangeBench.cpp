// One card approval through the library beside a bare TCP exchange of the
// same bytes against the same simulator, and the cost of building and
// checking a request alone.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include "approval_link/CardRequests.h"
#include "approval_link/FamilyFlows.h"
#include "approval_link/VanLink.h"
#include "tools/vanhost/VanHost.h"

namespace {

// The function-local static starts one simulator on the first call and hands the same one to both
// network benchmarks. It is not deleted, so it outlives every timed loop.
vanhost::VanHost& host() {
    static vanhost::VanHost* h = [] {
        auto* v = new vanhost::VanHost({vanhost::Step{}});
        v->start();
        return v;
    }();
    return *h;
}

void AuthRequestApproval(benchmark::State& state) {
    draskel::DraskelApp::instance().mainLink().socket().setServer("127.0.0.1", host().port());
    // The flow gets a raw pointer and no length, so this buffer must be large enough for whatever
    // it writes.
    std::string reply(1025, ' ');
    for (auto _ : state) {
        int r = draskel::flows::AuthRequestN(reply.data(), "D1", "1234567890", "SHOP01",
                                             "9410123412345678=2912", "S", "00", "10000", "0",
                                             "909", "", "", 0);
        if (r != 0) state.SkipWithError("exchange failed");
    }
}
// Real time is measured because much of an exchange is spent waiting on the socket, which CPU time
// would leave out.
BENCHMARK(AuthRequestApproval)->UseRealTime();

void BareExchange(benchmark::State& state) {
    std::string request(324, ' ');
    request.replace(0, 7, "A1CCD1S");
    request.back() = '\r';
    char buf[4096];
    for (auto _ : state) {
        int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        struct sockaddr_in a {};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(host().port()));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
        std::size_t got = 0;
        // TCP may deliver the reply in pieces, so the loop counts up to 367 bytes. Each read
        // overwrites buf from its start, since just the count matters here.
        while (got < 367) {
            ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
        }
        ::send(fd, "CTACK\r", 6, MSG_NOSIGNAL);
        got = 0;
        while (got < 6) {
            ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
        }
        ::shutdown(fd, SHUT_WR);
        ::close(fd);
    }
}
BENCHMARK(BareExchange)->UseRealTime();

void BuildAndCheckCardRequest(benchmark::State& state) {
    draskel::VanMessage msg;
    draskel::CardArgs a;
    a.tradeType = "D1";
    a.termId = "1234567890";
    a.merchant = "SHOP01";
    a.track = "9410123412345678=2912";
    a.swipe = "S";
    a.month = "00";
    a.amount = "10000";
    a.svc = "0";
    a.tax = "909";
    // The message object is reused across passes, while the record is built anew each time, so its
    // set-up is part of the measured cost.
    for (auto _ : state) {
        bool ok = draskel::IsKnownTradeType(a.tradeType) && draskel::IsTerminalId(a.termId) &&
                  draskel::IsTrackText(a.track);
        draskel::Record r(draskel::kCardRequestLen);
        int rc = draskel::BuildAuthRequest(msg, r, a);
        // These calls keep the optimiser from dropping work whose results nobody reads.
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(rc);
        benchmark::DoNotOptimize(r.data());
    }
}
BENCHMARK(BuildAndCheckCardRequest);

}  // namespace

BENCHMARK_MAIN();
