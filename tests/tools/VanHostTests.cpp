// The simulator program: what it answers, what it records, and the exit
// status that tells whether the expected number of connections came.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "text/Cp949.h"
#include "tools/vanhost/VanHost.h"

// POSIX has programs declare this themselves; posix_spawn gets it below so that the child inherits
// the test's environment.
extern char** environ;

namespace {

// A file that does not exist reads as an empty string, which start() relies on while it waits for
// the port file.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Builds a request of len bytes: head in front, blanks after it and a carriage return in the last
// place. head must be shorter than len, or the return overwrites its last byte or the request
// grows.
std::string request(std::size_t len, const std::string& head) {
    std::string r(len, ' ');
    r.replace(0, head.size(), head);
    r.back() = '\r';
    return r;
}

// The card field of a request (40 bytes at 65), blank-padded.
std::string withCard(std::string req, const std::string& card) {
    // Forty bytes replace forty, so the fields behind keep their places. card may have at most 40
    // characters: with more, the unsigned subtraction wraps to a huge count.
    req.replace(65, 40, card + std::string(40 - card.size(), ' '));
    return req;
}

// Runs the real program as a child process, with a directory of its own for each test. The order
// is start(), then exchange() for each connection, then exitStatus(), which waits for the child to
// end by itself; that is why the tests pass --exit-after.
class Program : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/vanhost-test-XXXXXX";
        dir = mkdtemp(tmpl);
    }
    void TearDown() override { std::system(("rm -rf '" + dir + "'").c_str()); }

    // Starts the program and waits for the port it chose.
    void start(const std::string& scenario, std::vector<std::string> extra) {
        // The stream is a temporary, closed before the next statement, so the child finds the
        // whole scenario.
        std::ofstream(dir + "/scenario.txt") << scenario;
        std::vector<std::string> args = {std::string(QUORIN_BIN_DIR) + "/vanhost",
                                         "--port",
                                         "0",
                                         "--port-file",
                                         dir + "/port",
                                         "--scenario",
                                         dir + "/scenario.txt",
                                         "--transcript",
                                         dir + "/transcript"};
        args.insert(args.end(), extra.begin(), extra.end());
        // The pointers lead into the strings of args, so args must not change from here on. The
        // list has to end with a null pointer.
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        // posix_spawn returns the error number itself, and it does not search PATH, hence the full
        // path in argv[0].
        ASSERT_EQ(posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ), 0);
        // Looks up to 200 times, 10 ms apart, so about two seconds. A missing or still empty file
        // gives 0 from atoi, which means "not yet".
        for (int i = 0; i < 200 && port == 0; ++i) {
            port = std::atoi(readFile(dir + "/port").c_str());
            if (port == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // This leaves start() only; the calling test carries on with the failure recorded.
        ASSERT_NE(port, 0);
    }

    // Blocks until the child ends and collects it, so it can be called once per start(). A child
    // killed by a signal has no exit code and gives -1.
    int exitStatus() {
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // One exchange as the library runs it; returns the reply and the end mark.
    std::pair<std::string, std::string> exchange(const std::string& req, std::size_t replyLen) {
        int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        struct sockaddr_in a {};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        ::send(fd, req.data(), req.size(), MSG_NOSIGNAL);
        // TCP may deliver a reply in pieces, so this reads until n bytes are there. It asks for no
        // more than is missing, which leaves later bytes for the next call. If the peer closes or
        // an error comes, the result is shorter than n.
        auto readN = [&](std::size_t n) {
            std::string s;
            char buf[4096];
            while (s.size() < n) {
                ssize_t k = ::recv(fd, buf, std::min(sizeof buf, n - s.size()), 0);
                if (k <= 0) break;
                s.append(buf, static_cast<std::size_t>(k));
            }
            return s;
        };
        // The acknowledgement goes out only after this read of the reply, and the end mark is read
        // after that.
        std::string reply = readN(replyLen);
        ::send(fd, "CTACK\r", 6, MSG_NOSIGNAL);
        std::string eot = readN(6);
        ::close(fd);
        return {reply, eot};
    }

    std::string dir;
    pid_t pid = 0;
    int port = 0;
};

TEST_F(Program, ApprovesRecordsAndExitsWithTheExpectedCount) {
    start("approve auth=AUTH00000099\n",
          {"--exit-after", "1", "--linger-ms", "200", "--expect-connections", "1"});
    std::string req = withCard(request(324, "A1CCD1S1234567890"), "9410123456789012=2812");
    auto [reply, eot] = exchange(req, 367);
    ASSERT_EQ(reply.size(), 367u);
    EXPECT_EQ(reply.substr(0, 6), "A1CCD1");
    // The reply repeats the first six bytes of the request and turns the "S" after them into "R".
    EXPECT_EQ(reply[6], 'R');
    EXPECT_EQ(reply.substr(61, 4), "0000");
    EXPECT_EQ(reply.substr(77, 12), "AUTH00000099");
    EXPECT_EQ(reply.back(), '\r');
    EXPECT_EQ(eot, "CTEOT\r");
    // Waiting for the exit first means that the transcript read below is complete.
    EXPECT_EQ(exitStatus(), 0);
    // The transcript keeps the request with its card number masked.
    const std::string masked = withCard(req, "94101234****");
    EXPECT_EQ(readFile(dir + "/transcript"), "=== connection 1 request 324 bytes\n" + masked +
                                                 "\n=== connection 1 ack 6 bytes\nCTACK\r\n");
}

TEST_F(Program, AnUnexpectedSecondConnectionFailsTheRun) {
    // The second connection has to come within the linger time, after the one that --exit-after
    // counts, so this is longer than the 200 ms of the test above.
    start("approve\n", {"--exit-after", "1", "--linger-ms", "1500", "--expect-connections", "1"});
    // The blank card fields get these requests declined, which does not matter here: a declined
    // request is a connection too, and only their number decides the exit status.
    exchange(request(324, "A1CCD1S"), 367);
    exchange(request(324, "A1CCD2S"), 367);
    EXPECT_EQ(exitStatus(), 3);
}

TEST(Scenario, BadLinesAreRefused) {
    std::vector<vanhost::Step> steps;
    std::string error;
    EXPECT_FALSE(vanhost::ParseScenario("approve\nfrobnicate\n", steps, error));
    EXPECT_NE(error.find("line 2"), std::string::npos);
    // Empties what the first line, a valid one, may have left, so the next call starts afresh.
    steps.clear();
    // A scenario with comments only has no step to play and is refused as well.
    EXPECT_FALSE(vanhost::ParseScenario("# nothing\n", steps, error));
}

TEST(Scenario, LoyaltyAndCountedReplies) {
    std::vector<vanhost::Step> steps;
    std::string error;
    ASSERT_TRUE(
        vanhost::ParseScenario("approve loyalty=V2.00RESP discount=1500 loyalty-number=L1\n"
                               "approve records=2\n",
                               steps, error))
        << error;
    // BuildReply needs no connection: a step and a request give the reply directly, so positions
    // can be checked without sockets.
    std::string loyalty = vanhost::BuildReply(steps[0], request(1484, "A2CCRAS"));
    ASSERT_EQ(loyalty.size(), 690u);
    EXPECT_EQ(loyalty.substr(346, 12), "L1          ");
    // The discount of 1500 stands at the right end, behind zeros.
    EXPECT_EQ(loyalty.substr(366, 13), "1000000001500");
    EXPECT_EQ(loyalty.substr(379, 11), "V2.00RESP\r ");
    EXPECT_EQ(loyalty.back(), '\r');

    std::string counted = vanhost::BuildReply(steps[1], request(136, "A1CC  S"));
    // The length grows with the count: 120 bytes plus 68 for each record, 256 for two.
    ASSERT_EQ(counted.size(), 120u + 2 * 68);
    EXPECT_EQ(counted.substr(115, 4), "0002");
}

// Only "CTACK\r" counts as the acknowledgement and earns the end mark; any
// other six bytes end the connection without it.
TEST(Host, OnlyTheRightAcknowledgementGetsTheEndMark) {
    for (const std::string ack : {"CTACK\r", "CTACX\r"}) {
        SCOPED_TRACE(ack);
        std::vector<vanhost::Step> steps;
        std::string error;
        ASSERT_TRUE(vanhost::ParseScenario("approve\n", steps, error)) << error;
        // A new host for each acknowledgement, so acks() starts from zero both times.
        vanhost::VanHost host(steps);
        ASSERT_TRUE(host.start());
        int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        struct sockaddr_in a {};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(host.port()));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        // A host that stays silent ends a read after two seconds instead of hanging the test.
        struct timeval limit {
            2, 0
        };
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        std::string req = withCard(request(324, "A1CCD1S1234567890"), "9410123456789012=2812");
        ::send(fd, req.data(), req.size(), MSG_NOSIGNAL);
        std::string got;
        char buf[512];
        while (got.size() < 367) {
            ssize_t k = ::recv(fd, buf, std::min(sizeof buf, 367 - got.size()), 0);
            if (k <= 0) break;
            got.append(buf, static_cast<std::size_t>(k));
        }
        ASSERT_EQ(got.size(), 367u);
        ::send(fd, ack.data(), ack.size(), MSG_NOSIGNAL);
        std::string eot;
        // Reads on until the connection closes or the limit passes, so surplus bytes after the end
        // mark would show up in the comparison too.
        for (ssize_t k; (k = ::recv(fd, buf, sizeof buf, 0)) > 0;)
            eot.append(buf, static_cast<std::size_t>(k));
        ::close(fd);
        // The host serves the connection apart from this thread, so its counter is read only after
        // the connection has been counted.
        ASSERT_TRUE(host.waitForConnections(1, 3000));
        bool right = ack == "CTACK\r";
        EXPECT_EQ(eot, right ? "CTEOT\r" : "");
        EXPECT_EQ(host.acks(), right ? 1 : 0);
    }
}

// A host declines a request whose card field holds no card number; it cannot
// see into an encrypted one, and requests without a card field pass.
TEST(Host, ARequestWithoutACardNumberIsDeclined) {
    struct Case {
        const char* what;
        std::string request;
        bool declined;
    };
    // As built, bytes 65 to 104 are blank in both requests, so they serve as the cases without a
    // number; withCard fills the field for the others.
    const std::string card = request(324, "A1CCD7S");
    const std::string cash = request(173, "A1CBH1S");
    const Case cases[] = {
        {"blank card field", card, true},
        {"expiry without a number", withCard(card, "=2812"), true},
        {"track 2", withCard(card, "9410123456789012=2812"), false},
        {"track 1", withCard(card, "%B9410123456789012^HONG/GD^2812"), false},
        {"encrypted", request(324, "A2CCD7S"), false},
        {"cash receipt without a customer number", cash, true},
        {"cash receipt with a phone number", withCard(cash, "01012345678"), false},
        {"history inquiry, no card field", request(153, "A1CCQ1S"), false},
    };
    // A step left at its defaults approves, so a "7001" below comes from the request and not from
    // the scenario.
    vanhost::Step approve;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The check alone and the reply built with it must agree: a request found lacking gets
        // "7001" at 61, any other here "0000".
        EXPECT_EQ(vanhost::LacksCardNumber(c.request), c.declined);
        const std::string reply = vanhost::BuildReply(approve, c.request);
        EXPECT_EQ(reply.substr(61, 4), c.declined ? "7001" : "0000");
    }
    const std::string declined = vanhost::BuildReply(approve, card);
    // A declined reply leaves the approval number blank but still has text in the message field.
    EXPECT_EQ(declined.substr(77, 12), std::string(12, ' '));
    EXPECT_NE(declined.substr(105, 32), std::string(32, ' '));
}

// The cash-receipt route reads date 65-72, time 73-78, approval number 79-90
// and the message lines at 91 and 116; a card reply keeps 77 and 105.
TEST(Host, CashReceiptReplyHasItsOwnPositions) {
    std::vector<vanhost::Step> steps;
    std::string error;
    ASSERT_TRUE(vanhost::ParseScenario(
        "approve auth=123456789 message=ISSUED date=20261217101500\n", steps, error))
        << error;
    // The phone number is needed: with a blank field the reply would be a refusal, without the
    // values looked for here.
    const std::string cash =
        vanhost::BuildReply(steps[0], withCard(request(173, "A1CBH1S"), "01012345678"));
    ASSERT_EQ(cash.size(), 192u);
    // The scenario's date appears twice: whole at 17, then split into its 8 date digits at 65 and
    // 6 time digits at 73.
    EXPECT_EQ(cash.substr(17, 14), "20261217101500");
    EXPECT_EQ(cash.substr(61, 4), "0000");
    EXPECT_EQ(cash.substr(65, 8), "20261217");
    EXPECT_EQ(cash.substr(73, 6), "101500");
    // Short values stand at the left and are filled with blanks: nine digits and three blanks make
    // 12.
    EXPECT_EQ(cash.substr(79, 12), "123456789   ");
    EXPECT_EQ(cash.substr(91, 24), "ISSUED" + std::string(18, ' '));

    const std::string card =
        vanhost::BuildReply(steps[0], withCard(request(324, "A1CCD7S"), "9410123456789012=2812"));
    // The same step gives the same values; only the kind of request moves them.
    EXPECT_EQ(card.substr(77, 12), "123456789   ");
    EXPECT_EQ(card.substr(105, 6), "ISSUED");
}

// A card approval can carry the card company and the store's number there,
// in the program's code page, where the slip reads them; a cash receipt's
// reply has other fields at those places and keeps them.
TEST(Host, ACardApprovalCarriesTheCardCompanyAndTheStoreNumber) {
    std::vector<vanhost::Step> steps;
    std::string error;
    ASSERT_TRUE(
        vanhost::ParseScenario("approve card-name=데모카드 shop=1001000001\n", steps, error))
        << error;
    // The scenario text is UTF-8, where these four characters take 12 bytes. In the reply they
    // take two each, so 8.
    const std::string name = qtext::toCp949("데모카드");
    ASSERT_EQ(name.size(), 8u);
    const std::string card =
        vanhost::BuildReply(steps[0], withCard(request(324, "A1CCD1S"), "9410123456789012=2812"));
    // The name is written twice: here in 12 bytes with four blanks behind it, and at 169 where it
    // fills 8 exactly.
    EXPECT_EQ(card.substr(137, 12), name + "    ");
    EXPECT_EQ(card.substr(169, 8), name);
    EXPECT_EQ(card.substr(177, 15), "1001000001     ");
    // The scenario names no approval number, so the reply carries one of the host's own.
    EXPECT_EQ(card.substr(77, 8), "12345678");

    const std::string cash =
        vanhost::BuildReply(steps[0], withCard(request(173, "A1CBH1S"), "01012345678"));
    // Searches the whole reply, not just the card positions, so the name may not turn up in
    // another field either.
    EXPECT_EQ(cash.find(name), std::string::npos);
    EXPECT_EQ(cash.find("1001000001"), std::string::npos);
}

// The transcript shows a card as the program's logs do: the first eight
// digits and "****", never the rest of the number, the name or the expiry.
TEST(Host, TranscriptMasksTheCardField) {
    struct Case {
        const char* what;
        std::string request;
        std::string field;
    };
    const std::string card = request(324, "A1CCD7S");
    const Case cases[] = {
        {"track 2", withCard(card, "9410123456789012=2812101"), "94101234****"},
        {"track 1", withCard(card, "%B9410123456789012^HONG/GD^2812"), "94101234****"},
        {"blank", card, ""},
        {"cash-receipt number", withCard(request(173, "A1CBH1S"), "01012345678"), "01012345****"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string text = vanhost::TranscriptText(c.request);
        // Masking must not change the length, or every field behind the card would move in the
        // transcript.
        ASSERT_EQ(text.size(), c.request.size());
        // A mask is shorter than the number it replaces, so blanks fill the rest: 12 characters
        // and 28 blanks. A blank field stays blank and gets no stars.
        EXPECT_EQ(text.substr(65, 40), c.field + std::string(40 - c.field.size(), ' '));
        // Together with the next check this covers all bytes outside 65 to 104, which have to stay
        // as sent.
        EXPECT_EQ(text.substr(0, 65), c.request.substr(0, 65));
        EXPECT_EQ(text.substr(105), c.request.substr(105));
    }
    // An encrypted field is no card number in the clear: kept as sent.
    const std::string encrypted = withCard(request(324, "A2CCD7S"), "Qz81kd0aPw");
    EXPECT_EQ(vanhost::TranscriptText(encrypted), encrypted);
}

}  // namespace
