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

#include "tools/vanhost/VanHost.h"

extern char** environ;

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::string request(std::size_t len, const std::string& head) {
    std::string r(len, ' ');
    r.replace(0, head.size(), head);
    r.back() = '\r';
    return r;
}

class Program : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/vanhost-test-XXXXXX";
        dir = mkdtemp(tmpl);
    }
    void TearDown() override { std::system(("rm -rf '" + dir + "'").c_str()); }

    // Starts the program and waits for the port it chose.
    void start(const std::string& scenario, std::vector<std::string> extra) {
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
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        ASSERT_EQ(posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ), 0);
        for (int i = 0; i < 200 && port == 0; ++i) {
            port = std::atoi(readFile(dir + "/port").c_str());
            if (port == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ASSERT_NE(port, 0);
    }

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
    std::string req = request(324, "A1CCD1S1234567890");
    auto [reply, eot] = exchange(req, 367);
    ASSERT_EQ(reply.size(), 367u);
    EXPECT_EQ(reply.substr(0, 6), "A1CCD1");
    EXPECT_EQ(reply[6], 'R');
    EXPECT_EQ(reply.substr(61, 4), "0000");
    EXPECT_EQ(reply.substr(77, 12), "AUTH00000099");
    EXPECT_EQ(reply.back(), '\r');
    EXPECT_EQ(eot, "CTEOT\r");
    EXPECT_EQ(exitStatus(), 0);
    EXPECT_EQ(readFile(dir + "/transcript"), "=== connection 1 request 324 bytes\n" + req +
                                                 "\n=== connection 1 ack 6 bytes\nCTACK\r\n");
}

TEST_F(Program, AnUnexpectedSecondConnectionFailsTheRun) {
    start("approve\n", {"--exit-after", "1", "--linger-ms", "1500", "--expect-connections", "1"});
    exchange(request(324, "A1CCD1S"), 367);
    exchange(request(324, "A1CCD2S"), 367);
    EXPECT_EQ(exitStatus(), 3);
}

TEST(Scenario, BadLinesAreRefused) {
    std::vector<vanhost::Step> steps;
    std::string error;
    EXPECT_FALSE(vanhost::ParseScenario("approve\nfrobnicate\n", steps, error));
    EXPECT_NE(error.find("line 2"), std::string::npos);
    steps.clear();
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
    std::string loyalty = vanhost::BuildReply(steps[0], request(1484, "A2CCRAS"));
    ASSERT_EQ(loyalty.size(), 690u);
    EXPECT_EQ(loyalty.substr(346, 12), "L1          ");
    EXPECT_EQ(loyalty.substr(366, 13), "1000000001500");
    EXPECT_EQ(loyalty.substr(379, 11), "V2.00RESP\r ");
    EXPECT_EQ(loyalty.back(), '\r');

    std::string counted = vanhost::BuildReply(steps[1], request(136, "A1CC  S"));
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
        vanhost::VanHost host(steps);
        ASSERT_TRUE(host.start());
        int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        struct sockaddr_in a {};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(host.port()));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        struct timeval limit {2, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        std::string req = request(324, "A1CCD1S1234567890");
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
        for (ssize_t k; (k = ::recv(fd, buf, sizeof buf, 0)) > 0;)
            eot.append(buf, static_cast<std::size_t>(k));
        ::close(fd);
        ASSERT_TRUE(host.waitForConnections(1, 3000));
        bool right = ack == "CTACK\r";
        EXPECT_EQ(eot, right ? "CTEOT\r" : "");
        EXPECT_EQ(host.acks(), right ? 1 : 0);
    }
}

}  // namespace
