// The request exports as the program calls them, against the simulator:
// results, reply buffers, the bytes on the wire, the log, and the automatic
// cancellation sent or not sent.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "approval_link/Draskel.h"
#include "approval_link/Texts.h"
#include "tests/approval_link/TestSupport.h"
#include "tools/vanhost/VanHost.h"

using testsupport::Expected;
using testsupport::readFile;
using testsupport::sameBytes;
using testsupport::TempDir;
namespace text = draskel::text;

namespace {

// Encryption tests put this path in DRASKEL_TV3DES_PATH and standIn() opens the same file, so the
// test steers the very copy of the library that the request code loads.
const std::string kStandIn = std::string(QUORIN_STANDIN_DIR) + "/libTv3des.so";
const std::string kTrack = "9410123412345678=2912";
const std::string kAuth = text::kLabelAuth;
const std::string kAuthCancel = text::kLabelAuthCancel;

// Opening a library that is already loaded yields the same copy, and the handle is not closed, so
// counters and settings last from one call to the next and across tests. A missing library or
// control symbol gives -100, which no test expects as a result.
int standIn(int op, int value) {
    void* h = dlopen(kStandIn.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!h) return -100;
    auto control = reinterpret_cast<int (*)(int, int)>(dlsym(h, "Tv3desTestControl"));
    return control ? control(op, value) : -100;
}

class Flow : public ::testing::Test {
protected:
    // The exports keep their settings for the whole process, so each test starts by resetting
    // those an earlier test may have changed. The server is not reset here; host() or the test
    // itself sets it.
    void SetUp() override {
        unsetenv("DRASKEL_TV3DES_PATH");
        // Most checks read this log, so a failure to open it stops the test before its body runs.
        ASSERT_EQ(SetLogFile(1, dir.file("log/torvi.txt").c_str()), 1);
        SetTimeout(1);
        SetCompCode("");
        // The '#' fill shows later which bytes a call wrote: NULs mean a cleared reply, '#' means
        // untouched.
        reply.assign(kReplyRoom, '#');
    }
    // Closes the log while dir, a member of the fixture, still exists.
    void TearDown() override { CloseLogFile2(); }

    // Each line of the scenario scripts one connection, so a request followed by a cancellation
    // needs two. The port is known only once the simulator has started, which is why SetServer
    // comes last. Calling this again within a test replaces the simulator and its counts.
    void host(const std::string& scenario) {
        std::vector<vanhost::Step> steps;
        std::string error;
        ASSERT_TRUE(vanhost::ParseScenario(scenario, steps, error)) << error;
        m_host = std::make_unique<vanhost::VanHost>(steps);
        ASSERT_TRUE(m_host->start());
        SetServer("127.0.0.1", m_host->port());
    }
    // Valid only after host() has set m_host.
    vanhost::VanHost& sim() { return *m_host; }

    // The card exports share this signature, so the caller picks one by pointer. The values are
    // chosen to show conversion: swipe "s" goes out as "S", month "3" as "03". The three amounts,
    // 10000, 500 and 1000, add up to the 11500 seen in the cancellation.
    int auth(int (*fn)(char*, const char*, const char*, const char*, const char*, const char*,
                       const char*, const char*, const char*, const char*, const char*, const char*,
                       int),
             const char* type = "D1", int crypt = 0, const char* term = "1234567890") {
        return fn(reply.data(), type, term, "SHOP01", kTrack.c_str(), "s", "3", "10000", "500",
                  "1000", "AU1", "20240301", crypt);
    }

    // The last text arguments are the signature: flag 1, pad data, length 0004 and the four bytes
    // SIGN. The amounts 10000, 0 and 909 give a cancellation total of 10909.
    int desc(const char* type, int crypt = 0) {
        return AuthDescRequest(reply.data(), type, "1234567890", "SHOP01", kTrack.c_str(), "S",
                               "00", "10000", "0", "909", "", "", "1", "PAD", "0004", "SIGN",
                               crypt);
    }

    // Uses the same amounts as desc(), so cancellations of both formats can be checked against one
    // total, but passes no signature.
    int royal(const char* type, int crypt = 0) {
        return RoYalAuthRequest(reply.data(), type, "1234567890", "SHOP01", kTrack.c_str(), "S",
                                "00", "10000", "0", "909", "", "", "", "0", "", "", nullptr, "0",
                                "10", "V2.0001", crypt);
    }

    std::vector<std::string> logLines() {
        std::vector<std::string> lines;
        std::string all = readFile(dir.file("log/torvi.txt"));
        std::size_t pos = 0;
        while (pos < all.size()) {
            std::size_t end = all.find('\n', pos);
            if (end == std::string::npos) end = all.size();
            // Drops the 22-character prefix in front of each message so that lines compare by text
            // alone. Each line must be at least that long, because the length is computed in
            // unsigned arithmetic.
            lines.push_back(all.substr(pos + 22, end - pos - 22));
            pos = end + 1;
        }
        return lines;
    }

    // True when the lines appear in this order (others may come between).
    ::testing::AssertionResult logInOrder(const std::vector<std::string>& want) {
        std::vector<std::string> lines = logLines();
        // i is both the number of lines found so far and the index of the next one wanted. One
        // pass is enough, since taking the earliest match leaves the most lines for the rest. A
        // failure reporting #3 means want[0] to want[2] were found and want[3] was not.
        std::size_t i = 0;
        for (const std::string& l : lines)
            if (i < want.size() && l == want[i]) ++i;
        if (i == want.size()) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "log line not found in order: #" << i;
    }

    // Compares the whole message, not a part of it.
    bool logHas(const std::string& line) {
        for (const std::string& l : logLines())
            if (l == line) return true;
        return false;
    }

    // Longer than the 367-byte card reply and the 690-byte loyalty reply, so a tail is left to
    // prove that nothing is written past either.
    static constexpr std::size_t kReplyRoom = 1025;
    TempDir dir;
    std::string reply;
    std::unique_ptr<vanhost::VanHost> m_host;
};

// The card request of the table, as sent (plain mode), with the header time the host saw.
std::string expectedCardRequest(const std::string& sent, const std::string& type) {
    // The header time at 17 is copied from the sent bytes because the clock value can't be
    // predicted, so this comparison does not test it. The approval number AU1 and date 20240301
    // that auth() passes are not expected anywhere in this request.
    Expected e(324);
    e.at(0, "A1CC" + type + "S")
        .at(7, "1234567890")
        .at(17, sent.substr(17, 14))
        .at(31, "0000000001");
    e.at(41, "SHOP01")
        .at(65, kTrack)
        .at(105, "S")
        .at(106, "03")
        .at(108, "000000010000")
        .at(120, "000000500");
    // The AA ends up at 141 and 142, where an encrypted request carries its key number instead,
    // such as 07.
    e.at(129, "000001000").at(138, "410AA").cr();
    return e.str();
}

// The full good path: one connection, the request byte for byte, the reply fields, then the log in
// order.
TEST_F(Flow, ApprovedCardRequest) {
    host("approve auth=AUTH00000077");
    ASSERT_EQ(auth(AuthRequestN), 0);
    ASSERT_EQ(sim().connections(), 1);
    std::string sent = sim().requests().at(0);
    ASSERT_EQ(sent.size(), 324u);
    EXPECT_TRUE(sameBytes(sent, expectedCardRequest(sent, "D1")));
    EXPECT_EQ(reply.substr(61, 4), "0000");
    EXPECT_EQ(reply.substr(77, 12), "AUTH00000077");
    // The card reply is 367 bytes long; everything after it must still be the fill.
    EXPECT_EQ(reply.substr(367), std::string(kReplyRoom - 367, '#'));

    // The log masks the two protected fields of a plain request, 40 bytes at 65 and 16 bytes at
    // 143. The request dump hides the full padded width of the track, while the argument dump
    // shows one star for each of its 21 characters.
    std::string maskedSent = sent;
    maskedSent.replace(65, 40, std::string(40, '*'));
    maskedSent.replace(143, 16, std::string(16, '*'));
    // The date argument is logged under strAuNo too, so that label is expected twice.
    EXPECT_TRUE(logInOrder(
        {"strTrdType  : { D1 }", "strTermID   : { 1234567890 }", "strMchData  : { SHOP01 }",
         "strTrackData: { " + std::string(kTrack.size(), '*') + " }", "strSwipe    : { s }",
         "strMonth    : { 3 }", "strTradeAmt : { 10000 }", "strSvcAmt   : { 500 }",
         "strTaxAmt   : { 1000 }", "strAuNo     : { AU1 }", "strAuNo     : { 20240301 }",
         "nCryptFlag  : { 0 }", text::kConnectOk, kAuth + text::kSuffixSent, maskedSent,
         kAuth + text::kSuffixReceived, reply.substr(0, 367), text::kAckSent, text::kEotReceived}));
    EXPECT_EQ(readFile(dir.file("log/torvi.txt")).find("9410123412345678"), std::string::npos);
}

// The field at 303 takes three characters, so POSX goes out as POS.
TEST_F(Flow, CompanyCodeReachesTheWire) {
    host("approve");
    EXPECT_EQ(SetCompCode("POSX"), 1);
    ASSERT_EQ(auth(AuthRequestN), 0);
    EXPECT_EQ(sim().requests().at(0).substr(303, 3), "POS");
}

// Pairs an export with the code it returns once an approval has been followed by an automatic
// cancellation.
struct CancelCase {
    const char* name;
    int (*fn)(char*, const char*, const char*, const char*, const char*, const char*, const char*,
              const char*, const char*, const char*, const char*, const char*, int);
    int fixedResult;
};

// Makes GoogleTest print the case name in failures in place of the raw bytes of the struct.
void PrintTo(const CancelCase& c, std::ostream* os) {
    *os << c.name;
}

class AutoCancelAfterApproval : public Flow, public ::testing::WithParamInterface<CancelCase> {};

// The first connection approves and then stays silent after the acknowledgement, so the wait for
// the end mark times out and the request code cancels over a second connection. The caller gets
// the fixed failure code even though the cancellation succeeds.
TEST_P(AutoCancelAfterApproval, SendsTheCancellationAndReturnsTheFixedCode) {
    host("approve auth=AUTH00000077 date=20240306101010 after-ack=silent\napprove");
    EXPECT_EQ(auth(GetParam().fn), GetParam().fixedResult);
    // Must hold before req[1] is read below.
    ASSERT_TRUE(sim().waitForConnections(2, 3000));
    std::vector<std::string> req = sim().requests();
    ASSERT_EQ(req.size(), 2u);
    const std::string& sent = req[0];
    Expected cancel(324);
    // The cancellation is the original request with some fields replaced, so its header time and
    // sequence number must stay as first sent. The amount becomes the total, 10000 + 500 + 1000 =
    // 11500, and the two separate amounts become zero.
    cancel.at(0, sent)
        .at(4, "D2")
        .at(108, "000000011500")
        .at(120, "000000000")
        .at(129, "000000000");
    // The approval number and date come from the first reply, not from the caller's arguments:
    // 20240306101010 is cut to its first eight digits, 20240306.
    cancel.at(241, "AUTH00000077").at(253, "20240306").at(307, "1");
    EXPECT_TRUE(sameBytes(req[1], cancel.str()));
    // The approval was undone, so its reply is wiped and the caller can't mistake it for a valid
    // one.
    EXPECT_EQ(reply.substr(0, 367), std::string(367, '\0'));
    EXPECT_EQ(reply.substr(367), std::string(kReplyRoom - 367, '#'));
    EXPECT_TRUE(logInOrder({kAuth + text::kSuffixReceived, text::kAckSent, text::kEotTimeout,
                            text::kAutoCancelStarted, kAuthCancel + text::kSuffixSent,
                            kAuthCancel + text::kSuffixReceived, text::kEotReceived,
                            "retval =[ 0 ]", text::kAutoCancelOk}));
    // Neither dump shows the card number sent in clear.
    EXPECT_EQ(readFile(dir.file("log/torvi.txt")).find("9410123412345678"), std::string::npos);
}

// AuthRequestN and AuthRequestNA return -3 where the other two return -2, so the code has to be
// listed for each export.
INSTANTIATE_TEST_SUITE_P(CardFamilies, AutoCancelAfterApproval,
                         ::testing::Values(CancelCase{"AuthRequestN", AuthRequestN, -3},
                                           CancelCase{"AuthRequest", AuthRequest, -2},
                                           CancelCase{"AuthRequest2", AuthRequest2, -2},
                                           CancelCase{"AuthRequestNA", AuthRequestNA, -3}),
                         [](const ::testing::TestParamInfo<CancelCase>& i) {
                             return std::string(i.param.name);
                         });

// What decides is whether a complete, valid approval arrived. If it did, any later failure
// cancels, even when the acknowledgement could not be delivered; a reply that is missing, short or
// rejected leaves nothing to cancel.
TEST_F(Flow, OnlyFailuresAfterAnAcceptedApprovalCancel) {
    struct Case {
        const char* name;
        const char* firstConnection;
        // 2 means the request and its cancellation, 1 means the request alone.
        int connections;
    } cases[] = {
        {"no end mark", "approve after-ack=silent", 2},
        {"wrong end mark", "approve eot=CTEOX\\r", 2},
        {"closed after the acknowledgement", "approve after-ack=close", 2},
        {"closed before the acknowledgement", "approve close-after-reply", 2},
        {"reply rejected for its direction byte", "approve direction=S after-ack=silent", 1},
        {"closed before any reply", "close", 1},
        {"reply cut short", "approve length=200 after-ack=silent", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The second line is present in every case, so an unwanted cancellation would be answered
        // and counted.
        host(std::string(c.firstConnection) + "\napprove");
        EXPECT_EQ(auth(AuthRequestN), -3);
        EXPECT_TRUE(sim().waitForConnections(c.connections, 3000));
        EXPECT_EQ(sim().connections(), c.connections);
        EXPECT_EQ(reply.substr(0, 367), std::string(367, '\0'));
        if (c.connections == 2) {
            EXPECT_EQ(sim().requests().at(1).substr(4, 2), "D2");
        }
    }
}

// The second connection closes without a reply, so the cancellation yields -1. That value appears
// only in the log; the caller still gets -3.
TEST_F(Flow, FailedCancellationIsReportedAndTheCodeStaysFixed) {
    host("approve after-ack=silent\nclose");
    EXPECT_EQ(auth(AuthRequestN), -3);
    EXPECT_EQ(sim().connections(), 2);
    EXPECT_TRUE(logInOrder({text::kAutoCancelStarted, "The connection has been closed",
                            "retval =[ -1 ]", text::kAutoCancelFailed}));
}

// The cancellation routine is entered and logged, but it stops before connecting because the reply
// was not an approval.
TEST_F(Flow, DeclinedReplyIsNotCancelled) {
    host("decline=8419 after-ack=silent");
    EXPECT_EQ(auth(AuthRequestN), -3);
    EXPECT_EQ(sim().connections(), 1);
    EXPECT_TRUE(logInOrder(
        {text::kAutoCancelStarted, text::kAutoCancelNotApproved, text::kAutoCancelFailed}));
    EXPECT_EQ(reply.substr(0, 367), std::string(367, '\0'));
}

// The buffer holds what looks like a good approval from an earlier call. The decision to cancel
// must rest on what this call received, otherwise a sale that got no answer would cancel an old
// one.
TEST_F(Flow, TimeOutBeforeAnyReplyIgnoresAStaleApprovalInTheBuffer) {
    host("silent");
    // Fills the places a real approval uses: direction R at 6, code 0000 at 61 and approval number
    // at 77.
    reply.replace(0, 367,
                  Expected(367).at(0, "A1CCD1R").at(61, "0000").at(77, "OLDAPPROVAL1").cr().str());
    EXPECT_EQ(auth(AuthRequestN), -3);
    EXPECT_EQ(sim().connections(), 1);
    EXPECT_TRUE(logHas(text::kAutoCancelNotApproved));
    EXPECT_EQ(reply.substr(0, 367), std::string(367, '\0'));
}

// The cases pin the limits and the order of the checks: ZZ with terminal 123 breaks two rules and
// must report the trade type. A track may have 1 to 40 characters, so 0 and 41 both fail.
TEST_F(Flow, CheckFailuresNeverConnect) {
    host("approve");
    struct Case {
        const char* name;
        const char* type;
        const char* term;
        const char* track;
        const char* logText;
    } cases[] = {
        {"lower-case trade type", "d1", "1234567890", "9410", text::kBadTradeType},
        {"trade type checked before the terminal", "ZZ", "123", "9410", text::kBadTradeType},
        {"nine-digit terminal", "D1", "123456789", "9410", text::kBadTerminalId},
        {"empty track", "D1", "1234567890", "", text::kBadTrack},
        {"41-character track", "D1", "1234567890", "12345678901234567890123456789012345678901",
         text::kBadTrack},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reply.assign(kReplyRoom, '#');
        EXPECT_EQ(AuthDescRequest(reply.data(), c.type, c.term, "M", c.track, "S", "00", "1", "0",
                                  "0", "", "", "0", "", "", nullptr, 0),
                  -1);
        EXPECT_EQ(logLines().back(), c.logText);
        // A request refused by the checks leaves the buffer alone, unlike one that fails after
        // connecting, which clears it.
        EXPECT_EQ(reply, std::string(kReplyRoom, '#'));
    }
    EXPECT_EQ(sim().connections(), 0);
}

TEST_F(Flow, DumpComesBeforeTheTerminalCheck) {
    host("approve");
    EXPECT_EQ(auth(AuthRequestN, "D1", 0, "123456789"), -1);
    std::vector<std::string> lines = logLines();
    // Twelve arguments follow the reply buffer and each gets one line, so the check failure is the
    // thirteenth.
    ASSERT_EQ(lines.size(), 13u);
    EXPECT_EQ(lines[1], "strTermID   : { 123456789 }");
    EXPECT_EQ(lines[12], text::kBadTerminalId);
    EXPECT_EQ(sim().connections(), 0);
}

// This request type has no automatic cancellation, so even an approval without an end mark ends
// after one connection.
TEST_F(Flow, UnionPayDumpHidesPinAndTrackAndIsNeverCancelled) {
    host("approve after-ack=silent");
    EXPECT_EQ(CUPRequest(reply.data(), "CA", "1234567890", "SHOP01", kTrack.c_str(), "S", "00",
                         "10000", "0", "0", "", "", "123456", 0),
              -3);
    EXPECT_TRUE(
        logInOrder({"strTrackData: { " + std::string(kTrack.size(), '*') + " }",
                    "pPass       : { ****** }", "nCryptFlag  : { 0 }", text::kAutoCancelStarted,
                    text::kAutoCancelNotApproval, text::kAutoCancelFailed}));
    EXPECT_EQ(sim().connections(), 1);
    std::string log = readFile(dir.file("log/torvi.txt"));
    // The trailing space matters: the terminal number 1234567890 also contains 123456, but there a
    // 7 follows it.
    EXPECT_EQ(log.find("123456 "), std::string::npos);
    EXPECT_EQ(log.find("94101234"), std::string::npos);
}

// The log gives a different reason here than for a declined reply: the request type itself is not
// one that gets cancelled.
TEST_F(Flow, LoyaltyApprovalIsNeverCancelled) {
    host("approve after-ack=silent loyalty=LOYALTYRESPONSE discount=1500");
    EXPECT_EQ(royal("RA"), -2);
    EXPECT_EQ(sim().connections(), 1);
    EXPECT_EQ(sim().requests().at(0).size(), 1484u);
    EXPECT_TRUE(logInOrder(
        {text::kAutoCancelStarted, text::kAutoCancelNotApproval, text::kAutoCancelFailed}));
    // The loyalty reply is longer than the card reply, so 690 bytes are cleared instead of 367.
    EXPECT_EQ(reply.substr(0, 690), std::string(690, '\0'));
    EXPECT_EQ(reply.substr(690), std::string(kReplyRoom - 690, '#'));
}

TEST_F(Flow, LoyaltyReplyReachesTheCallerWhole) {
    host("approve loyalty=LOYALTYRESPONSE discount=1500 loyalty-number=LOYAL0000001");
    ASSERT_EQ(royal("RA"), 0);
    EXPECT_EQ(reply.substr(346, 12), "LOYAL0000001");
    // The discount 1500 arrives as twelve digits, 000000001500, after a 1 at 366.
    EXPECT_EQ(reply.substr(366, 13), "1000000001500");
    // The 15-character loyalty text has a CR right behind it, and the record has its own CR at its
    // last byte, 689.
    EXPECT_EQ(reply.substr(379, 16), "LOYALTYRESPONSE\r");
    EXPECT_EQ(reply[689], '\r');
    EXPECT_EQ(reply.substr(690), std::string(kReplyRoom - 690, '#'));
}

// Each signature type has its own cancel type: D7 becomes D8 and SA becomes SC. A D7 sent in the
// longer loyalty format is also cancelled with the 1431-byte record.
TEST_F(Flow, SignatureApprovalsCancelWithTheirOwnType) {
    struct Case {
        const char* name;
        bool loyalty;
        const char* type;
        const char* cancelType;
    } cases[] = {
        {"pad request D7", false, "D7", "D8"},
        {"pad request SA", false, "SA", "SC"},
        {"loyalty-format request D7", true, "D7", "D8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host("approve after-ack=silent\napprove");
        EXPECT_EQ(c.loyalty ? royal(c.type) : desc(c.type), -2);
        ASSERT_TRUE(sim().waitForConnections(2, 3000));
        std::vector<std::string> req = sim().requests();
        ASSERT_EQ(req.size(), 2u);
        ASSERT_EQ(req[1].size(), 1431u);
        Expected cancel(1431);
        // Only the first 1431 bytes of the request are taken over. For the loyalty format this
        // cuts the record short, so cr() has to put the end byte back.
        cancel.at(0, req[0].substr(0, 1431))
            .at(4, c.cancelType)
            .at(108, "000000010909")
            .at(120, "000000000");
        // The scenario names no approval number or date, so the simulator's own are expected:
        // 12345678 padded to twelve characters, and the day from the request's header time.
        cancel.at(129, "000000000")
            .at(241, "12345678    ")
            .at(253, req[0].substr(17, 8))
            .at(307, "1")
            .cr();
        EXPECT_TRUE(sameBytes(req[1], cancel.str()));
        EXPECT_TRUE(logHas(text::kAutoCancelOk));
    }
}

TEST_F(Flow, SignatureNeverReachesTheLog) {
    host("approve");
    ASSERT_EQ(desc("D1"), 0);
    std::string sent = sim().requests().at(0);
    // Flag 1, length 0004 and the signature follow one another from 339. This proves the signature
    // was really sent before the log is searched for it.
    EXPECT_EQ(sent.substr(339, 9), "10004SIGN");
    EXPECT_EQ(readFile(dir.file("log/torvi.txt")).find("SIGN"), std::string::npos);
}

// SetUp has unset the library path, so encryption fails and the request ends before any
// connection.
TEST_F(Flow, EncryptedRequestWithoutALibraryFailsCleanly) {
    host("approve");
    EXPECT_EQ(auth(AuthRequestN, "D1", 1), -1);
    EXPECT_EQ(logLines().back(), text::kEncryptFailed);
    EXPECT_EQ(sim().connections(), 0);
}

TEST_F(Flow, EncryptedRequestThroughTheLibrary) {
    setenv("DRASKEL_TV3DES_PATH", kStandIn.c_str(), 1);
    // Clears counts and settings left by earlier tests, since the library stays loaded.
    ASSERT_EQ(standIn(0, 0), 0);
    ASSERT_EQ(standIn(1, 7), 0);
    host("approve after-ack=silent\napprove");
    EXPECT_EQ(auth(AuthRequestN, "D1", 1), -3);
    EXPECT_EQ(standIn(3, 0), 1);  // GetIndexKey once per request
    EXPECT_EQ(standIn(4, 0), 2);  // TvEnc once per protected field, never for the cancellation
    ASSERT_TRUE(sim().waitForConnections(2, 3000));
    std::vector<std::string> req = sim().requests();
    ASSERT_EQ(req.size(), 2u);
    EXPECT_EQ(req[0].substr(0, 2), "A2");
    EXPECT_EQ(req[0].substr(141, 2), "07");
    EXPECT_EQ(req[0].find("9410"), std::string::npos);
    // The cancellation copies the encrypted fields rather than encrypting again. That is why the
    // TvEnc count stays at 2 and why the A2 mark and key number must be carried over with them.
    EXPECT_EQ(req[1].substr(65, 40), req[0].substr(65, 40));  // the same ciphertext
    EXPECT_EQ(req[1].substr(143, 16), req[0].substr(143, 16));
    EXPECT_EQ(req[1].substr(0, 2), "A2");
    // Ciphertext is dumped as sent.
    EXPECT_NE(readFile(dir.file("log/torvi.txt")).find(req[0].substr(65, 40)), std::string::npos);
}

TEST_F(Flow, EncryptionFailuresNeverConnect) {
    setenv("DRASKEL_TV3DES_PATH", kStandIn.c_str(), 1);
    host("approve");
    // Each failure mode is tried twice: first on the track, then on the second protected field.
    for (int mode : {1, 2, 3, 4}) {
        SCOPED_TRACE(mode);
        standIn(0, 0);
        standIn(2, mode);
        EXPECT_EQ(auth(AuthRequestN, "D1", 1), -1);
        EXPECT_EQ(logLines().back(), text::kEncryptFailed);
        // The track goes through, the second protected field fails: still nothing is sent.
        standIn(0, 0);
        standIn(2, mode);
        // Holds the failure back until the second TvEnc call; the count of 2 below confirms that
        // the first one went through.
        ASSERT_EQ(standIn(5, 2), 0);
        EXPECT_EQ(auth(AuthRequestN, "D1", 1), -1);
        EXPECT_EQ(standIn(4, 0), 2);
        EXPECT_EQ(logLines().back(), text::kEncryptFailed);
    }
    standIn(0, 0);
    // A negative key number must end the request before TvEnc is called, so the count stays 0.
    standIn(1, -1);
    EXPECT_EQ(auth(AuthRequestN, "D1", 1), -1);
    EXPECT_EQ(standIn(4, 0), 0);
    EXPECT_EQ(sim().connections(), 0);
    // The settings outlive this test, so they are cleared for the next one.
    standIn(0, 0);
}

// The first reply is rejected for its direction byte, which does not cancel, so the second
// scenario line is left for the second request.
TEST_F(Flow, ReadyForTheNextCallAfterAFailure) {
    host("approve direction=S\napprove");
    EXPECT_EQ(auth(AuthRequestN), -3);
    EXPECT_EQ(auth(AuthRequestN), 0);
    EXPECT_EQ(reply.substr(61, 4), "0000");
}

TEST_F(Flow, RequestBeforeAnyServerFailsToConnect) {
    // The server address persists between tests, so it is replaced here; otherwise an earlier
    // simulator's port would still be set.
    EXPECT_EQ(SetServer("", 0), 1);
    EXPECT_EQ(auth(AuthRequestN), -1);
    EXPECT_EQ(logLines().back(), text::kConnectFailed);
}

TEST_F(Flow, SettingCalls) {
    EXPECT_EQ(SetServer("127.0.0.1", 10015), 10);
    EXPECT_EQ(SetServerA("10.0.0.7", 10015), 9);
    EXPECT_EQ(SetTimeout(30), 30);
    // Also puts the short time-out back for the requests below.
    EXPECT_EQ(SetTimeoutA(1), 1);
    EXPECT_EQ(SetDelayTime(500), 500);
    EXPECT_EQ(SetCompCodeA("AB"), 1);
    EXPECT_EQ(SetLogFile(0, "ignored"), 1);
    // The port as text reaches the same host.
    host("approve");
    EXPECT_EQ(SetServer2("127.0.0.1", std::to_string(sim().port()).c_str()), 10);
    EXPECT_EQ(auth(AuthRequestN), 0);
    // A port that is not a number still returns 10; the error shows only when the next request
    // can't connect.
    EXPECT_EQ(SetServer2("127.0.0.1", "x"), 10);
    EXPECT_EQ(auth(AuthRequestN), -1);
}

TEST_F(Flow, AutomaticCancelNamesDoNothing) {
    int (*stubs[])(int) = {SetSwShowMsg,           SetSwShowMsgA,
                           AutoCancelRequest,      AutoCancelRequestA,
                           AuthAutoCancelRequest,  AuthAutoCancelRequestA,
                           DebitAutoCancelRequest, DebitAutoCancelRequestA,
                           PointAutoCancelRequest, PointAutoCancelRequestA,
                           AutoCancelRequest2,     AutoCancelRequest2A,
                           PhoneAutoCancelRequest, PhoneAutoCancelRequestA};
    // Each returns -1 and writes nothing to the log.
    for (auto stub : stubs) EXPECT_EQ(stub(0), -1);
    EXPECT_TRUE(logLines().empty());
}

TEST_F(Flow, LogClosedAndReopened) {
    EXPECT_EQ(CloseLogFile2(), 1);
    // The log is already closed, so a second close reports -1.
    EXPECT_EQ(CloseLogFile2A(), -1);
    host("approve");
    // A request works without a log; the first file stays empty.
    EXPECT_EQ(auth(AuthRequestN), 0);
    EXPECT_TRUE(logLines().empty());
    EXPECT_EQ(SetLogFile2(dir.file("dated").c_str(), 0, "van.log", 0), 1);
    EXPECT_EQ(auth(AuthRequestN), 0);
    EXPECT_FALSE(readFile(dir.file("dated/van.log")).empty());
}

TEST(Exports, ExactlyTheSystemsNames) {
    std::string map = readFile(std::string(QUORIN_SOURCE_DIR) + "/approval_link/Draskel.map");
    std::vector<std::string> names;
    std::size_t from = map.find("global:"), to = map.find("local:");
    ASSERT_NE(from, std::string::npos);
    // Takes the text between the two section labels; the 7 skips "global:" itself.
    std::string block = map.substr(from + 7, to - from - 7);
    std::size_t pos = 0;
    while ((pos = block.find_first_not_of(" \n\t", pos)) != std::string::npos) {
        // Every name in the map must end with a semicolon, and anything else in the block would be
        // read as part of a name.
        std::size_t end = block.find(';', pos);
        names.push_back(block.substr(pos, end - pos));
        pos = end + 1;
    }
    EXPECT_EQ(names.size(), 106u);
    // RTLD_NOW resolves the library's function references at load, so an unresolved one fails here
    // and not at a later call.
    void* lib = dlopen((std::string(QUORIN_BIN_DIR) + "/libDraskel.so").c_str(), RTLD_NOW);
    ASSERT_NE(lib, nullptr);
    for (const std::string& n : names) EXPECT_NE(dlsym(lib, n.c_str()), nullptr) << n;
    // An A-name is the plain name's own code, so the two cannot drift apart.
    for (const std::string& n : names) {
        // SetServerA is compared with SetServer, for example. A name that merely ends in A, with
        // no plain partner in the list, is passed over.
        const std::string plain = n.substr(0, n.size() - 1);
        if (n.back() == 'A' && std::find(names.begin(), names.end(), plain) != names.end()) {
            EXPECT_EQ(dlsym(lib, n.c_str()), dlsym(lib, plain.c_str())) << n;
        }
    }
    // The internals stay inside.
    EXPECT_EQ(dlsym(lib, "_ZN7draskel10DraskelApp8instanceEv"), nullptr);
    // These names are written out by hand, so dropping one from the map is noticed even though the
    // loops above follow the map.
    for (const char* imported : {"SetServer", "SetLogFile", "SetCompCode", "DownLoadRequest",
                                 "RoYalRuleRequest2A", "RoYalAuthRequestA", "AuthDescRequestA",
                                 "CUPRequestA", "CashBillRequest4", "BillRequest"})
        EXPECT_NE(dlsym(lib, imported), nullptr) << imported;
}

}  // namespace
