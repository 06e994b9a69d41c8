// The exchange with the host, phase by phase, against the simulator.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "approval_link/Exchange.h"
#include "approval_link/Texts.h"
#include "approval_link/VanLink.h"
#include "approval_link/VanLog.h"
#include "tests/approval_link/TestSupport.h"
#include "tools/vanhost/VanHost.h"

using namespace draskel;
using testsupport::readFile;
using testsupport::TempDir;

namespace {

const std::string kLabel = text::kLabelAuth;

// A 324-byte request on a blank background: head at 0, terminal number at 7, 14-digit time at 17,
// card number at 65 and a closing carriage return at 323. The tests depend on offset 65, because
// the masking range passed to the exchange starts there.
std::string cardRequest() {
    std::string r(324, ' ');
    r.replace(0, 7, "A1CCD1S");
    r.replace(7, 10, "1234567890");
    r.replace(17, 14, "20240305140709");
    r.replace(65, 16, "9410123412345678");
    r.back() = '\r';
    return r;
}

// A scenario that does not parse is recorded as a failure with the parser's message, but the test
// carries on with whatever steps came back.
std::vector<vanhost::Step> scenario(const std::string& text) {
    std::vector<vanhost::Step> steps;
    std::string error;
    EXPECT_TRUE(vanhost::ParseScenario(text, steps, error)) << error;
    return steps;
}

// A port nothing listens on: bound, then closed.
int deadPort() {
    // The port is left at zero, so the system picks a free one, and getsockname reads it back
    // before the socket is closed.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    struct sockaddr_in a {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(fd);
    return ntohs(a.sin_port);
}

// Holds one client socket with a log in a temporary directory. Tests either call run for a whole
// exchange with a scripted host, or set the server themselves to look at the connect alone.
class Exchange : public ::testing::Test {
protected:
    void SetUp() override {
        // Success is 1 here, unlike the connect and the exchanges, where it is 0.
        ASSERT_EQ(log.SetLogFile(1, dir.file("log/torvi.txt").c_str()), 1);
        socket.setLog(&log);
        socket.setTimeout(1);
    }

    // Starts a fresh simulator with the given script, connects and makes one exchange, leaving the
    // reply and the host in the fixture for the test to inspect. With counted set, the reply's
    // length follows from its record count and replyLen is just the upper limit.
    ExchangeOutcome run(const std::string& steps, std::size_t replyLen = 367,
                        bool counted = false) {
        host = std::make_unique<vanhost::VanHost>(scenario(steps), dir.file("transcript"));
        EXPECT_TRUE(host->start());
        socket.setServer("127.0.0.1", host->port());
        // The 16 extra bytes are a guard: the exchange is told replyLen, so any '#' changed after
        // that point is a write past the caller's area.
        reply.assign(replyLen + 16, '#');
        EXPECT_EQ(socket.ConnectServer(), 0);
        std::string req = cardRequest();
        ExchangeTexts t = MakeExchangeTexts(kLabel);
        ExchangeOutcome out =
            counted ? socket.ExchangeCountedMessage(reply.data(), replyLen, req.data(), req.size(),
                                                    t, {{65, 40}})
                    : socket.ExchangeMessage(reply.data(), replyLen, req.data(), req.size(), t,
                                             {{65, 40}});
        // Tests read the host's counters right after this, so it first gives the simulator up to
        // three seconds to deal with the connection.
        host->waitForConnections(1, 3000);
        return out;
    }

    // The log's lines without their time prefix.
    std::vector<std::string> logLines() {
        std::vector<std::string> lines;
        std::string all = readFile(log.path());
        std::size_t pos = 0;
        while (pos < all.size()) {
            std::size_t end = all.find('\n', pos);
            if (end == std::string::npos) end = all.size();
            // Each line must begin with the 22-character time prefix, which is cut off here. A
            // last line without a newline is still taken, because its end was set to the end of
            // the file.
            lines.push_back(all.substr(pos + 22, end - pos - 22));
            pos = end + 1;
        }
        return lines;
    }

    // Compares whole lines, not parts of them, and reads the file again on each call, so it sees
    // lines written since the last check.
    bool logHas(const std::string& line) {
        for (const std::string& l : logLines())
            if (l == line) return true;
        return false;
    }

    // Members are destroyed in reverse order, so the socket goes before the log whose address it
    // was given, and the log before its directory.
    TempDir dir;
    VanLog log;
    VanSocket socket;
    std::unique_ptr<vanhost::VanHost> host;
    std::string reply;
};

TEST_F(Exchange, ApprovedExchangeLogsEveryPhaseInOrder) {
    ExchangeOutcome out = run("approve auth=AUTH1234");
    EXPECT_EQ(out.result, 0);
    EXPECT_TRUE(out.replyAccepted);
    EXPECT_EQ(reply.substr(61, 4), "0000");
    EXPECT_EQ(reply.substr(77, 8), "AUTH1234");
    EXPECT_EQ(reply.substr(367), std::string(16, '#'));  // nothing past the reply length
    std::string masked = cardRequest();
    // The masked range is the full 40 bytes from 65 to 104, so the blanks after the 16 card digits
    // turn into stars as well.
    masked.replace(65, 40, std::string(40, '*'));
    // The vector is compared whole, so an extra, missing or swapped line fails the test. In the
    // first entry the seven characters "%s : %d" are replaced by the address and port of this run.
    std::vector<std::string> want = {
        std::string(text::kServerSetting)
            .replace(std::string(text::kServerSetting).find("%s : %d"), 7,
                     "127.0.0.1 : " + std::to_string(host->port())),
        text::kConnectOk,
        kLabel + text::kSuffixSent,
        masked,
        kLabel + text::kSuffixReceived,
        reply.substr(0, 367),
        text::kAckSent,
        text::kEotReceived,
    };
    EXPECT_EQ(logLines(), want);
    EXPECT_EQ(host->acks(), 1);
    // The card number never reaches the log.
    EXPECT_EQ(readFile(log.path()).find("9410123412345678"), std::string::npos);
}

// One host behaviour and what the caller should see. Result and accepted are separate because a
// reply can be taken and the exchange still fail while waiting for the end mark.
struct Mode {
    const char* name;
    const char* scenario;
    int result;
    bool accepted;
    const char* logText;  // a line the log must hold; null for none checked
    double maxSeconds;
};

class ExchangeModes : public Exchange, public ::testing::WithParamInterface<Mode> {};

// Built from kLabel, which is defined earlier in the same file and is therefore initialised first.
const std::string kRejected = kLabel + text::kSuffixRejected;

TEST_P(ExchangeModes, ResultReplyAndLog) {
    const Mode& m = GetParam();
    auto start = std::chrono::steady_clock::now();
    ExchangeOutcome out = run(m.scenario);
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(out.result, m.result);
    EXPECT_EQ(out.replyAccepted, m.accepted);
    if (m.accepted) {
        // Position 6 holds the direction: 'S' in the request "A1CCD1S", 'R' in a reply. Finding it
        // here also shows that an accepted reply was copied out even when the result is negative.
        EXPECT_EQ(reply[6], 'R');
    } else {
        EXPECT_EQ(reply.substr(0, 367), std::string(367, '#'))
            << "the caller's buffer is untouched";
    }
    EXPECT_EQ(reply.substr(367), std::string(16, '#'));
    if (m.logText) {
        EXPECT_TRUE(logHas(m.logText)) << m.logText;
    }
    EXPECT_LT(seconds, m.maxSeconds);
    EXPECT_EQ(host->earlyBytes(), 0) << "acknowledged before the whole reply arrived";
}

// The table below keeps bare pointers from c_str, so these strings must live as long as the tests
// do. Temporaries would leave the pointers dangling.
const std::string kClosed = "The connection has been closed";
const std::string kEotTimeout = text::kEotTimeout;
const std::string kEotWrong = text::kEotWrong;
const std::string kReceived = kLabel + text::kSuffixReceived;

// In this table -1 means the peer closed or sent something wrong, and -2 means the one-second
// time-out ran out. The piece lists show that reads are added up: 1+5+60+1+200 is 267 of 367
// bytes, so the reply is complete just when the remaining 100 arrive. A length of 300 stays 67
// bytes short and ends in a time-out.
INSTANTIATE_TEST_SUITE_P(
    HostBehaviour, ExchangeModes,
    ::testing::Values(
        Mode{"reply_in_two_pieces", "approve pieces=100 piece-gap-ms=200", 0, true,
             text::kEotReceived, 3},
        Mode{"reply_in_many_small_pieces", "approve pieces=1,5,60,1,200 piece-gap-ms=10", 0, true,
             text::kEotReceived, 3},
        Mode{"late_reply_inside_the_time_out", "approve delay-ms=300", 0, true, text::kEotReceived,
             3},
        Mode{"wrong_direction_byte", "approve direction=S", -1, false, kRejected.c_str(), 3},
        Mode{"closed_before_reply", "close", -1, false, kClosed.c_str(), 3},
        Mode{"silent_host_times_out", "silent", -2, false, nullptr, 3},
        Mode{"short_reply_times_out", "approve length=300", -2, false, nullptr, 3},
        Mode{"long_reply_is_cut_to_its_length", "approve length=400", 0, true, kReceived.c_str(),
             3},
        Mode{"nul_bytes_in_reply_are_passed_on", "approve nul-fill", 0, true, kReceived.c_str(), 3},
        Mode{"reply_then_close", "approve after-ack=close", -1, true, kClosed.c_str(), 3},
        Mode{"reply_then_silence", "approve after-ack=silent", -2, true, kEotTimeout.c_str(), 3},
        Mode{"wrong_end_mark", "approve eot=CTEOX\\r", -1, true, kEotWrong.c_str(), 3},
        Mode{"partial_end_mark", "approve eot=CTE", -2, true, kEotTimeout.c_str(), 3}),
    [](const ::testing::TestParamInfo<Mode>& i) { return std::string(i.param.name); });

TEST_F(Exchange, SilentHostTimesOutInAboutTheTimeOut) {
    auto start = std::chrono::steady_clock::now();
    ExchangeOutcome out = run("silent");
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(out.result, -2);
    // The lower bound shows that the socket really waited instead of failing at once with the same
    // -2. The upper bound leaves room for a busy machine but not for several time-outs in a row.
    EXPECT_GT(seconds, 0.9);
    EXPECT_LT(seconds, 2.5);
    // The wait path writes no reply time-out line.
    EXPECT_FALSE(logHas(kLabel + text::kSuffixTimeout));
}

TEST_F(Exchange, HostClosingEarlyNeverKillsTheCaller) {
    // The ACK goes to a socket the host already closed: a send failure, not SIGPIPE.
    ExchangeOutcome out = run("approve close-after-reply");
    // The reply had already been taken when the acknowledgement failed, so a caller has to read
    // the result and replyAccepted together.
    EXPECT_EQ(out.result, -1);
    EXPECT_TRUE(out.replyAccepted);
}

TEST_F(Exchange, CountedReplyInPieces) {
    // A counted reply is 120 bytes plus 68 for each record. Three records give 120 + 3 * 68 = 324
    // bytes, so 24 are left after the three pieces of 100, and the carriage return falls at 323.
    ExchangeOutcome out = run("approve records=3 pieces=100,100,100", 1000, true);
    EXPECT_EQ(out.result, 0);
    EXPECT_EQ(reply.substr(115, 4), "0003");
    EXPECT_EQ(reply[323], '\r');
    // The caller offered 1000 bytes, but nothing is written after the 324 that the count calls
    // for.
    EXPECT_EQ(reply.substr(324, 10), std::string(10, '#'));
}

TEST_F(Exchange, CountedReplyWithABadCountIsRejected) {
    // The first count is not a number. The other two are numbers whose replies do not fit in 1000
    // bytes: 102 records would need 120 + 102 * 68 = 7056. Each pass connects the same socket
    // again after a failed exchange.
    for (const char* s :
         {"approve records-text=ab12", "approve records=102", "approve records=20"}) {
        SCOPED_TRACE(s);
        ExchangeOutcome out =
            run(s, 1000, true);  // 20 records need 1480 bytes: more than the caller has
        EXPECT_EQ(out.result, -1);
        EXPECT_FALSE(out.replyAccepted);
        // The count is judged before anything is copied, so a refusal leaves the whole area as it
        // was.
        EXPECT_EQ(reply.substr(0, 1000), std::string(1000, '#'));
    }
}

TEST_F(Exchange, ConnectionRefused) {
    socket.setServer("127.0.0.1", deadPort());
    // A refused connection, a missing host and a connect that runs out of time all give -2. The -1
    // is for a connect that succeeded but took too long.
    EXPECT_EQ(socket.ConnectServer(), -2);
    EXPECT_TRUE(logHas(text::kConnectFailed));
}

TEST_F(Exchange, NoHostSetFailsToConnect) {
    EXPECT_EQ(socket.ConnectServer(), -2);
    EXPECT_TRUE(logHas(text::kConnectFailed));
}

TEST_F(Exchange, ConnectIsBoundedByTheTimeOut) {
    // A listener whose accept queue is full drops further SYNs: the connect
    // would otherwise wait for the system's own retries, minutes long.
    int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    struct sockaddr_in a {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    // Linux still queues one connection with a backlog of 0, so four fillers are more than enough
    // to fill the queue.
    ASSERT_EQ(::listen(listener, 0), 0);
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len);
    std::vector<int> fillers;
    for (int i = 0; i < 4; ++i) {
        // Non-blocking, so the fillers' connects return at once although some of them cannot
        // complete. Their results are not needed.
        int f = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        ::connect(f, reinterpret_cast<sockaddr*>(&a), sizeof a);
        fillers.push_back(f);
    }
    socket.setServer("127.0.0.1", ntohs(a.sin_port));
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(socket.ConnectServer(), -2);
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(seconds, 2.5);
    EXPECT_TRUE(logHas(text::kConnectFailed));
    for (int f : fillers) ::close(f);
    ::close(listener);
}

TEST_F(Exchange, SlowConnectCountsAsFailed) {
    vanhost::VanHost h(scenario("approve"));
    ASSERT_TRUE(h.start());
    socket.setServer("127.0.0.1", h.port());
    // The first reading gives 100 and the next 107, so the socket sees seven seconds pass while
    // the real loopback connect finishes almost at once.
    std::int64_t t = 100;
    socket.setSecondsClock([&t] {
        std::int64_t now = t;
        t += 7;  // the operating system finished the connect after 7 s
        return now;
    });
    EXPECT_EQ(socket.ConnectServer(), -1);
    std::vector<std::string> lines = logLines();
    // Checked with ASSERT because the next line indexes size minus 2, which would wrap round on a
    // shorter list.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], text::kConnectOk);
    EXPECT_EQ(lines.back(), text::kConnectTooSlow);
}

TEST_F(Exchange, ServerTextIsKeptTo79Characters) {
    std::string longHost(120, 'h');
    // The return value counts the text as passed in, 120 characters plus one, and not the 79 that
    // are kept.
    EXPECT_EQ(socket.setServer(longHost.c_str(), 7502), 121);
    EXPECT_EQ(socket.host(), std::string(79, 'h'));
}

TEST_F(Exchange, PreparedExchangeZeroesFourBytesOnFailure) {
    vanhost::VanHost h(scenario("silent"));
    ASSERT_TRUE(h.start());
    // The link owns a socket of its own, so the log, server and time-out given to the fixture's
    // socket do not apply and are set again here.
    VanLink link;
    link.setLog(&log);
    link.socket().setServer("127.0.0.1", h.port());
    link.socket().setTimeout(1);
    std::string buf(367, '9');
    std::string req = cardRequest();
    EXPECT_EQ(link.ExchangePrepared(buf.data(), 367, req.data(), req.size()), -2);
    // Unlike the plain exchange, which leaves the buffer alone on failure, this call clears the
    // first four bytes. The other 363 keep the caller's content.
    EXPECT_EQ(buf.substr(0, 4), std::string(4, '\0'));
    EXPECT_EQ(buf.substr(4), std::string(363, '9'));
    EXPECT_TRUE(logHas(text::kPreparedFailed));
    EXPECT_TRUE(logHas(text::kPlainSent));
}

// An empty handler is needed: with SIG_IGN the signal would be discarded and would not interrupt a
// waiting call.
void ignoreSignal(int) {}

// A signal that interrupts the wait for the reply must not leave the receive
// that follows blocking for ever on a host that stays silent.
TEST_F(Exchange, InterruptedWaitStillEndsInTheTimeOut) {
    int pair[2];
    // The far end stays open and writes nothing, so it behaves as a silent host without any
    // connect.
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    struct sigaction quiet {
    }, before{};
    quiet.sa_handler = ignoreSignal;  // no SA_RESTART: poll returns EINTR
    ASSERT_EQ(::sigaction(SIGUSR1, &quiet, &before), 0);

    socket.adoptConnection(pair[0]);
    std::string req = cardRequest();
    std::string buf(367, '#');
    // Hands the worker's thread id to the test, so that pthread_kill can hit the thread that is
    // waiting. A signal sent to the process could land on another thread.
    std::promise<pthread_t> who;
    // The async policy forces a separate thread. A deferred task would not start until get was
    // called, and there would be nothing to interrupt.
    auto worker = std::async(std::launch::async, [&] {
        who.set_value(pthread_self());
        return socket
            .ExchangeMessage(buf.data(), buf.size(), req.data(), req.size(),
                             MakeExchangeTexts(kLabel))
            .result;
    });
    pthread_t thread = who.get_future().get();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // inside the reply wait
    ::pthread_kill(thread, SIGUSR1);

    // The outcome is noted before the far end is closed, so a stuck receive shows up as a failed
    // check and not as a hanging test. Five seconds is well over the one-second time-out.
    bool ended = worker.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
    ::close(pair[1]);  // lets a stuck receive return so the test can end
    // The worker is finished before the old signal action comes back, because the default action
    // of SIGUSR1 ends the process.
    int result = worker.get();
    ::sigaction(SIGUSR1, &before, nullptr);
    EXPECT_TRUE(ended) << "the receive blocked past the time-out";
    EXPECT_EQ(result, -2);
    EXPECT_EQ(buf, std::string(367, '#'));
}

// A signal during the connect (a child process ending, a timer) must not
// fail the connection: the connect goes on until the host answers.
TEST_F(Exchange, SignalDuringTheConnectDoesNotFailIt) {
    int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    struct sockaddr_in a {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(::listen(listener, 0), 0);
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len);
    std::vector<int> fillers;  // a full accept queue holds our SYN back
    for (int i = 0; i < 4; ++i) {
        int f = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        ::connect(f, reinterpret_cast<sockaddr*>(&a), sizeof a);
        fillers.push_back(f);
    }
    struct sigaction quiet {
    }, before{};
    quiet.sa_handler = ignoreSignal;
    // On Linux a wait in poll is interrupted even with this flag, so setting it does not make the
    // signal harmless by itself.
    quiet.sa_flags = SA_RESTART;
    ASSERT_EQ(::sigaction(SIGUSR1, &quiet, &before), 0);

    socket.setServer("127.0.0.1", ntohs(a.sin_port));
    // A dropped SYN is sent again after about a second, so the fixture's one-second time-out could
    // expire before the retry gets through.
    socket.setTimeout(4);
    std::promise<pthread_t> who;
    auto worker = std::async(std::launch::async, [&] {
        who.set_value(pthread_self());
        return socket.ConnectServer();
    });
    pthread_t thread = who.get_future().get();
    // The queue is still full at this point, so the connect should be pending when the signal
    // arrives.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ::pthread_kill(thread, SIGUSR1);
    // Now the host takes every connection; the retried SYN gets through.
    std::vector<int> accepted;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // The 20 ms wait on the worker also paces the loop. The deadline lies beyond the four-second
    // time-out, so the worker should have ended by then in either case.
    while (worker.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready &&
           std::chrono::steady_clock::now() < deadline) {
        struct pollfd p {
            listener, POLLIN, 0
        };
        // Polling with a zero time-out first means accept is called when a connection is ready, so
        // it does not hold up the loop. Each accept frees a place in the queue for the retried
        // SYN.
        if (::poll(&p, 1, 0) > 0) accepted.push_back(::accept(listener, nullptr, nullptr));
    }
    int result = worker.get();
    ::sigaction(SIGUSR1, &before, nullptr);
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(logHas(text::kConnectOk));
    EXPECT_FALSE(logHas(text::kConnectFailed));
    for (int f : fillers) ::close(f);
    for (int f : accepted) ::close(f);
    ::close(listener);
}

}  // namespace
