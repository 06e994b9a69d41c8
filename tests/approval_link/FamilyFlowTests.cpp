// The other request families, the rule download and the partner adapters
// through the exported names, against the VAN host simulator.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "approval_link/Draskel.h"
#include "tests/approval_link/TestSupport.h"
#include "tools/vanhost/RuleParts.h"
#include "tools/vanhost/VanHost.h"

using testsupport::readFile;
using testsupport::TempDir;
namespace fs = std::filesystem;

namespace {

const std::string kStandIn = std::string(QUORIN_STANDIN_DIR) + "/libTv3des.so";
// Twelve bytes and eight blanks fill the 20-byte field at offset 41 exactly, so this one is
// compared as it stands. The next two names are padded where they are used. Writing the bytes as
// escapes keeps them independent of the source file's encoding.
const std::string kNuben = "\xb4\xa9\xba\xa5\xc0\xce\xc6\xf7\xc5\xd7\xc5\xa9        ";
const std::string kPalbon = "\xc6\xc8\xba\xbb";
const std::string kX4 = "X4\xb9\xc2\xb6\xfb";
const std::string kRefused = "\xba\xd2\xb0\xa1";  // 불가

// Gives exactly w bytes: longer text is cut, shorter text is filled with blanks on the right.
std::string pad(const std::string& s, std::size_t w) {
    return s.size() >= w ? s.substr(0, w) : s + std::string(w - s.size(), ' ');
}

// The exported functions take no handle, so the log, time-out and server are settings of the
// process and carry over from test to test. SetUp therefore puts them in place again each time.
class FamilyFlow : public ::testing::Test {
protected:
    void SetUp() override {
        // The partner adapters always encrypt: they use the test stand-in.
        setenv("DRASKEL_TV3DES_PATH", kStandIn.c_str(), 1);
        ASSERT_EQ(1, SetLogFile(1, dir.file("log/torvi.txt").c_str()));
        SetTimeout(1);
        SetCompCode("");
        // No length is passed to the flows, so the area must hold the largest reply: 120 + 68 *
        // 101 = 6988 bytes. The '#' fill shows where writing stopped.
        reply.assign(8192, '#');
    }
    // The result is ignored because some flows have already closed the log, and a second close
    // returns -1.
    void TearDown() override { CloseLogFile2(); }

    // Replaces the simulator, so requests() starts afresh after each call. A failed ASSERT in this
    // helper leaves the helper and not the test that called it.
    void host(std::vector<vanhost::Step> steps) {
        m_host = std::make_unique<vanhost::VanHost>(std::move(steps));
        ASSERT_TRUE(m_host->start());
        SetServer("127.0.0.1", m_host->port());
        // The partner entry points have a server setting of their own, so both are pointed at the
        // new port.
        QVXSetServer("127.0.0.1", m_host->port());
    }
    void host(const std::string& scenario) {
        std::vector<vanhost::Step> steps;
        std::string error;
        ASSERT_TRUE(vanhost::ParseScenario(scenario, steps, error)) << error;
        host(steps);
    }
    std::vector<std::string> requests() { return m_host->requests(); }
    int port() const { return m_host->port(); }

    TempDir dir;
    std::string reply;
    std::unique_ptr<vanhost::VanHost> m_host;
};

// As the settings dialog calls it: trade type "T1", download code "07201".
TEST_F(FamilyFlow, TerminalDownloadGivesTheNewSerial) {
    // The script puts this text at offset 130 of the reply, which is where the serial is read back
    // below.
    host("approve at=130:NEWSERIAL-0001\n");
    ASSERT_EQ(0, DownLoadRequest(reply.data(), "T1", "1234567890", "", "07201", "SERIAL01",
                                 "1234567890"));
    EXPECT_EQ("0000", reply.substr(61, 4));
    EXPECT_EQ(pad("NEWSERIAL-0001", 40), reply.substr(130, 40));
    EXPECT_EQ('#', reply[595]);  // exactly the reply length
    auto req = requests();
    ASSERT_EQ(1u, req.size());
    ASSERT_EQ(101u, req[0].size());
    EXPECT_EQ("A1DNT1S1234567890", req[0].substr(0, 17));
    EXPECT_EQ("0000000001" + std::string(24, ' '), req[0].substr(31, 34));
    // The tail is 5 + 20 + 10 bytes and a carriage return, 36 in all, which from offset 65 gives
    // the 101 bytes checked above.
    EXPECT_EQ("07201" + pad("SERIAL01", 20) + "1234567890\r", req[0].substr(65));

    // The trade type is case-sensitive: "t1" is refused where "T1" went through.
    EXPECT_EQ(-1, DownLoadRequest(reply.data(), "t1", "1234567890", "", "07201", "", ""));
}

TEST_F(FamilyFlow, CashReceiptClosesTheLogAndPointCancelsOnItsOwnCode) {
    host("approve\n");
    ASSERT_EQ(0, CashBillRequest4(reply.data(), "H1", "1234567890", "", "01012345678", "11000", "0",
                                  "1000", "0", "K", "", "", "1", 0));
    EXPECT_EQ(-1, CloseLogFile2());  // already closed by the flow
    std::string log = readFile(dir.file("log/torvi.txt"));
    // The customer number is logged as stars, one for each of its eleven digits.
    EXPECT_NE(std::string::npos, log.find("strTrackData: { *********** }"));
    EXPECT_EQ(std::string::npos, log.find("01012345678"));

    // An approved point request whose end mark never comes: the point
    // cancellation goes out and the flow returns the exchange's own -2.
    ASSERT_EQ(1, SetLogFile(1, dir.file("log/torvi.txt").c_str()));
    // Each script line serves one connection: the first approves and then stays silent after the
    // acknowledgement, the second answers the cancellation.
    host("approve after-ack=silent\napprove\n");
    const char* none = "";
    EXPECT_EQ(-2, PointRequest(reply.data(), "MS", "1234567890", "", "9410123412345678", "5000",
                               none, none, "Y", "AB", "CD", "", 0));
    // The approval is wiped from the caller's area, so a cancelled request cannot be mistaken for
    // an approved one.
    EXPECT_EQ(std::string(233, '\0'), reply.substr(0, 233));
    ASSERT_TRUE(m_host->waitForConnections(2, 5000));
    auto req = requests();
    ASSERT_EQ(2u, req.size());
    // The trade type changes from "MS" to "MR", offset 172 carries the cancellation mark, and the
    // 14 time digits at 17 repeat those of the request being cancelled.
    EXPECT_EQ("MR", req[1].substr(4, 2));
    EXPECT_EQ('1', req[1][172]);
    EXPECT_EQ(req[0].substr(17, 14), req[1].substr(17, 14));
}

TEST_F(FamilyFlow, CountedHistoryReplyAndAlwaysQ3) {
    // The pieces add up to 324 bytes, which is 120 plus three records of 68.
    host("approve records=3 pieces=100,100,100,24\n");
    ASSERT_EQ(0, ChkTradeRequest3(reply.data(), "1234567890", "", "FROM", "20261201",
                                  "9410123412345678", "5000", 0));
    EXPECT_EQ("0003", reply.substr(115, 4));
    EXPECT_EQ('\r', reply[323]);
    EXPECT_EQ('#', reply[324]);
    auto req = requests();
    ASSERT_EQ(1u, req.size());
    EXPECT_EQ(136u, req[0].size());
    // The caller passes no trade type here, so the flow itself supplies "Q3".
    EXPECT_EQ("Q3", req[0].substr(4, 2));
}

TEST_F(FamilyFlow, RuleDownloadThroughTheSimulator) {
    std::vector<vanhost::Step> steps;
    const char* names[3] = {"CAMP_A.vtf", "CAMP_B.vtf", "CAMP_C.vtf"};
    // Each part is served on a connection of its own, numbered 01 to 03 out of 03. The leading
    // zero is fixed text, which works for up to nine parts.
    for (int i = 0; i < 3; ++i) {
        vanhost::Step s;
        vanhost::RulePart p;
        p.part = "0" + std::to_string(i + 1);
        p.count = "03";
        p.name = names[i];
        p.gzip = vanhost::Gzip("RULE FILE " + std::to_string(i));
        vanhost::AddRulePart(s, p);
        steps.push_back(s);
    }
    host(steps);
    fs::create_directories(dir.file("rules"));
    // The directory ends in a backslash, yet the files are looked for under "rules/" below, so the
    // download has to cope with that separator.
    std::string pDir = dir.file("rules") + "\\";
    std::vector<char> lastFile(2049, '\0');
    ASSERT_EQ(0, RoYalRuleRequest2A(reply.data(), "RE", "1234567890", "quorin-POS", "1234567890",
                                    pDir.c_str(), lastFile.data()));
    // The files hold the unpacked text, and the working file QZRuleFile.gz must be gone once the
    // download ends.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ("RULE FILE " + std::to_string(i), readFile(dir.file("rules/") + names[i]));
    EXPECT_FALSE(fs::exists(dir.file("rules/QZRuleFile.gz")));
    // After three parts this holds the second name and not the third: it is the name that came
    // before the final file.
    EXPECT_EQ(pad("CAMP_B.vtf", 30), std::string(lastFile.data(), 30));
    auto req = requests();
    ASSERT_EQ(3u, req.size());
    EXPECT_EQ(106u, req[0].size());
    // Each request names the file received before it. The first has none to name and sends 30
    // blanks, the second sends CAMP_A.vtf.
    EXPECT_EQ(std::string(30, ' '), req[0].substr(75, 30));
    EXPECT_EQ(pad("CAMP_A.vtf", 30), req[1].substr(75, 30));

    // Nothing to hand out, from the scenario text, and from a plain approving host.
    host("approve rule-part=01/01 rule-empty\n");
    ASSERT_EQ(0, RoYalRuleRequest2(reply.data(), "RE", "1234567890", "quorin-POS", "1234567890",
                                   pDir.c_str(), lastFile.data()));
    // Having nothing to download is not a failure: the call returns 0 and the caller learns of it
    // from the code 9999 in the reply.
    EXPECT_EQ("9999", reply.substr(61, 4));
    host("approve\n");
    ASSERT_EQ(0, RoYalRuleRequest2(reply.data(), "RE", "1234567890", "quorin-POS", "1234567890",
                                   pDir.c_str(), lastFile.data()));
    EXPECT_EQ("9999", reply.substr(61, 4));
}

TEST_F(FamilyFlow, FsPartnerChequeAndCard) {
    // The host's answer code is text and not digits, and the partner gets 9999 in its place. The
    // "\\s" in the script stands for a blank, as the message read back below shows.
    host(std::string("code=") + kRefused + " at=114:NO\\sCHEQUE\n");
    // The partner's form has fixed offsets, so fields are laid over a blank background and any not
    // set stay blank.
    std::string req(80, ' ');
    req.replace(4, 8, "SEQ00001");
    req.replace(24, 10, "1234567890");
    req.replace(39, 8, "11223344");
    req.replace(47, 6, "654321");
    req.replace(53, 6, "EXTRA1");
    req.replace(59, 6, "261201");
    req.replace(65, 2, "13");
    req.replace(67, 8, "00100000");
    ASSERT_EQ(0, QVXBillRequest(req.c_str(), reply.data()));
    EXPECT_EQ("9999", reply.substr(22, 4));
    // The host's message at offset 114 moves to offset 35 of the partner's reply, filled to 40
    // bytes.
    EXPECT_EQ(pad("NO CHEQUE", 40), reply.substr(35, 40));
    auto sent = requests();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ("A1HKC1S1234567890", sent[0].substr(0, 17));
    EXPECT_EQ(kNuben, sent[0].substr(41, 20));
    // The field starts with a 4, then come 11223344, 654321 and 13 from the form, followed by the
    // amount. The date and EXTRA1 change places: the form has the extra text first, the request
    // has the date first. Altogether 17 + 8 + 6 + 14 = 45 bytes.
    EXPECT_EQ(
        "41122334465432113"
        "00100000"
        "261201"
        "EXTRA1        ",
        sent[0].substr(65, 45));

    // A cancellation: "D4" goes out as "D2" with the century before the date.
    host("approve\n");
    // This form is a fixed head followed by fields of varying length, each introduced by 0x1c,
    // with 0x03 closing the message. An empty field still needs its separator, or the later ones
    // would move up.
    std::string card = "QVAUTH00000D400000000";
    for (const char* f :
         {"1234567890", "A9410123412345678=2912", "00", "5000", "", "87654321", "261201"})
        card += std::string("\x1c") + f;
    card += '\x03';
    ASSERT_EQ(0, QVXAuthRequest(card.c_str(), reply.data()));
    EXPECT_EQ('P', reply[13]);
    sent = requests();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ("A2CCD2", sent[0].substr(0, 6));
    EXPECT_EQ(kNuben, sent[0].substr(41, 20));
    EXPECT_EQ('S', sent[0][105]);
    // The amount is right-aligned in twelve digits, so 5000 gets eight leading zeros.
    EXPECT_EQ("000000005000", sent[0].substr(108, 12));
    // The approval number is filled to twelve bytes and the six-digit date 261201 becomes
    // 20261201, together 20 bytes.
    EXPECT_EQ("87654321    20261201", sent[0].substr(241, 20));
}

TEST_F(FamilyFlow, FixedAndIsoPartners) {
    host("approve\n");
    // A fixed form of 182 bytes framed by 0x02 at the start and 0x03 at offset 181.
    std::string plv(182, ' ');
    plv[0] = '\x02';
    plv.replace(1, 2, "C1");
    plv.replace(27, 8, "11223344");
    plv.replace(35, 6, "654321");
    plv.replace(41, 6, "261201");
    plv.replace(66, 2, "18");
    plv.replace(68, 8, "00100000");
    plv.replace(76, 10, "1234567890");
    plv.replace(94, 6, "EXTRA1");
    plv[181] = '\x03';
    // The address and port are arguments here, so the server set by the fixture is not what this
    // call relies on.
    ASSERT_EQ(0, TorviApprovalPLV("127.0.0.1", port(), plv.c_str(), reply.data()));
    EXPECT_EQ("0000", reply.substr(26, 4));
    EXPECT_EQ("TORVI", reply.substr(158, 5));
    EXPECT_EQ("\r\x03", reply.substr(251, 2));
    auto sent = requests();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(pad(kPalbon, 20), sent[0].substr(41, 20));
    // The form's 18 goes out as 19, while the 13 in the other partner's cheque was passed on
    // unchanged.
    EXPECT_EQ("19", sent[0].substr(80, 2));

    host("approve\n");
    std::string iso(100, ' ');
    iso.replace(0, 18, "ISO-HEADER-0123456");
    // The message type 0200 is followed by two more digits, 10, which turn up again with 654321 in
    // the terminal number checked below. The reply repeats the 18-byte header and answers with
    // type 0210.
    iso.replace(18, 6, "020010");
    iso.replace(24, 6, "654321");
    iso[30] = '@';
    iso.replace(33, 38, pad("9410123412345678=2912", 38));
    iso.replace(71, 2, "00");
    iso.replace(73, 8, "00005000");
    ASSERT_EQ(0, TorviApproval("127.0.0.1", port(), iso.c_str(), reply.data(), 0));
    EXPECT_EQ(
        "ISO-HEADER-01234560210"
        "0000",
        reply.substr(0, 26));
    sent = requests();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ("A2CCD1S0110654321", sent[0].substr(0, 17));
    EXPECT_EQ(pad(kX4, 20), sent[0].substr(41, 20));
    EXPECT_EQ('K', sent[0][105]);
    // Compared for being different from the plain track, not against a fixed result, because the
    // encrypted bytes depend on the library that is loaded.
    EXPECT_NE(pad("9410123412345678=2912", 40), sent[0].substr(65, 40));  // encrypted
}

// Approved, then the host closes before the end mark: which families send
// their cancellation, with which trade type and mark, and what they return.
TEST_F(FamilyFlow, CancellationPerFamily) {
    using Call = std::function<int(char*)>;
    const char* T = "9410123412345678=2912";
    const char* tid = "1234567890";
    static const char* authT[8] = {"00", "5000", "0", "0", "", "", "", ""};
    static const char* debit[6] = {"5000", "0", "0", "PIN", "", ""};
    static const char* cash3[5] = {"1", "2", "3", "4", "5"};
    struct Case {
        const char* name;
        Call call;
        // What the flow returns is not always the exchange's -1: payback and membership give -3
        // and certification gives -2.
        int result;
        const char* cancelType;  // null: no second connection
        int mark;                // offset of the "1", or -1
    } cases[] = {
        {"phone",
         [&](char* r) {
             return PhoneRequest(r, "J1", tid, "", T, "S", "00", "5000", "0", "0", "", "", 0);
         },
         -1, "J2", 307},
        {"cavv",
         [&](char* r) {
             // Although it uses trade type "D1" like the card approval, this family sends no
             // cancellation, so one request is expected.
             return CAVVRequest(r, "D1", tid, "", T, "S", "00", "5000", "0", "0", "", "", "x", "y",
                                0);
         },
         -1, nullptr, -1},
        {"payback",
         [&](char* r) {
             return PayBackRequest(r, "P1", tid, "", T, "S", "00", "5000", "0", "0", "", "", "", 0);
         },
         -3, nullptr, -1},
        {"certification",
         [&](char* r) {
             return QZCertAuthRequest(r, "W1", tid, "", T, "S", "00", "5000", "0", "0", "", "", "1",
                                      "2", "3", 0);
         },
         -2, "W2", 307},
        {"switch",
         [&](char* r) {
             return SwitchRequest(r, "S2", tid, "", T, "S", "00", "5000", "0", "0", "", "", "X",
                                  "Y", 0);
         },
         -1, "S3", 307},
        {"authT",
         [&](char* r) {
             return AuthTRequest(r, "D1", tid, "", T, authT[0], authT[1], authT[2], authT[3],
                                 authT[4], authT[5], authT[6], authT[7], 0);
         },
         -1, "D2", 307},
        {"debit",
         [&](char* r) {
             // A cancellation is expected here, but with no mark to check, hence the -1 in the
             // last column.
             return DebitRequest(r, "B1", tid, "", T, debit[0], debit[1], debit[2], debit[3],
                                 debit[4], debit[5], 0);
         },
         -1, "B2", -1},
        {"cash",
         [&](char* r) {
             return CashBillRequest(r, "H1", tid, "", T, "5000", "0", "0", "0", "K", 0);
         },
         -1, "H2", 149},
        {"cash3",
         [&](char* r) {
             return CashBillRequest3(r, "H3", tid, "", T, "5000", "0", "0", "0", "K", cash3[0],
                                     cash3[1], cash3[2], cash3[3], cash3[4], 0);
         },
         -1, "H4", 149},
        {"membership",
         [&](char* r) {
             return UniMemberShipRequest(r, "G1", tid, "", T, "S", "5000", "", "", 0, "GOOD", 0,
                                         "U", "M", "C");
         },
         -3, "G2", 143},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Some flows close the log themselves, so it is opened again for each case.
        ASSERT_EQ(1, SetLogFile(1, dir.file("log/torvi.txt").c_str()));
        // The second line is there for the cancellation. Families that send none leave it unused.
        host("approve close-after-reply\napprove\n");
        EXPECT_EQ(c.result, c.call(reply.data()));
        auto req = requests();
        if (!c.cancelType) {
            EXPECT_EQ(1u, req.size());
            continue;
        }
        ASSERT_EQ(2u, req.size());
        // The cancellation has the same length as the original and repeats its time digits, so the
        // host can match the two.
        EXPECT_EQ(req[0].size(), req[1].size());
        EXPECT_EQ(c.cancelType, req[1].substr(4, 2));
        EXPECT_EQ(req[0].substr(17, 14), req[1].substr(17, 14));
        if (c.mark >= 0) {
            // The mark's place depends on the layout: 307 in the card-like requests, 149 in the
            // cash receipts and 143 in membership.
            EXPECT_EQ('1', req[1][c.mark]);
        }
    }
}

// A counted reply announcing more records than the receive area holds is
// refused without writing past the largest reply.
TEST_F(FamilyFlow, CountedReplyTooLargeForTheArea) {
    // The largest reply has 101 records, 6988 bytes, so 102 is the first count over the limit.
    host("approve records=102\n");
    EXPECT_GT(0, ChkTradeRequest3(reply.data(), "1234567890", "", "FROM", "20261201",
                                  "9410123412345678", "5000", 0));
    // Checks the bytes from 6988 to the end of the 8192. ASSERT stops at the first changed byte
    // instead of reporting each one.
    for (std::size_t i = 120 + 68 * 101; i < reply.size(); ++i) {
        ASSERT_EQ('#', reply[i]) << i;
    }
}

// The taxi family refuses a bad trade type without a log line; a good one
// goes out with its fixed copies.
TEST_F(FamilyFlow, TaxiRefusesSilently) {
    // One filler value serves for all the fields whose content the test does not look at.
    const char* f = "1";
    EXPECT_EQ(-1, TaxiRequest2(reply.data(), "ZZ", "1234567890", "", f, f, f, f, f, f, f, f, f, f,
                               f, f, f, f, f, f, f, f, f));
    // An empty log also shows that opening it writes nothing by itself.
    EXPECT_EQ("", readFile(dir.file("log/torvi.txt")));
    host("approve\n");
    EXPECT_EQ(0, TaxiRequest2(reply.data(), "D1", "1234567890", "", "ABCD", f, f, "SIX---", f, f, f,
                              f, f, f, f, f, f, f, f, f, f, f, "NOT-PLACED"));
    auto req = requests();
    ASSERT_EQ(1u, req.size());
    ASSERT_EQ(234u, req[0].size());
    EXPECT_EQ("A1DKD1", req[0].substr(0, 6));
    EXPECT_EQ("ABCD", req[0].substr(65, 4));
    // Six characters were passed and the field is ten wide, so four blanks follow.
    EXPECT_EQ("SIX---    ", req[0].substr(76, 10));
    // The last argument is accepted but does not appear anywhere in the request.
    EXPECT_EQ(std::string::npos, req[0].find("NOT-PLACED"));
}

// Failure modes served by the simulator: a name that climbs out of the rule
// directory and a corrupt gzip stop the download with nothing written.
TEST_F(FamilyFlow, RuleDownloadFailuresThroughTheSimulator) {
    fs::create_directories(dir.file("rules"));
    std::string pDir = dir.file("rules") + "/";
    std::string gz = vanhost::Gzip(std::string(500, 'R'));
    std::string broken = gz;
    // Starts after the ten-byte gzip header and stops before the eight-byte trailer, so the damage
    // lies in the compressed data and the file still looks like gzip at first sight.
    for (std::size_t i = 12; i + 8 < broken.size(); i += 5) broken[i] ^= 0x33;
    struct Case {
        const char* name;
        std::string gzip;
    } cases[] = {{"../climb.vtf", gz}, {"BROKEN.vtf", broken}, {"CUT.vtf", gz.substr(0, 20)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vanhost::Step s;
        vanhost::RulePart p;
        // Two parts are announced, so a download that carried on after the first failure would
        // connect again. The single request counted below shows that it stops.
        p.count = "02";
        p.name = c.name;
        p.gzip = c.gzip;
        vanhost::AddRulePart(s, p);
        host(std::vector<vanhost::Step>{s});
        std::vector<char> lastFile(2049, '\0');
        EXPECT_EQ(-1, RoYalRuleRequest2(reply.data(), "RE", "1234567890", "quorin-POS", "1",
                                        pDir.c_str(), lastFile.data()));
        EXPECT_EQ(1u, requests().size());
        // An empty directory means that neither the named file nor the downloaded gzip was left
        // behind. The climbing name would have landed one level up, which the next line checks.
        EXPECT_TRUE(fs::is_empty(dir.file("rules")));
        EXPECT_FALSE(fs::exists(dir.file("climb.vtf")));
    }
}

// CashBillRequest2 answers through its own zeroed area, copied back whole
// after every call, even one refused by its checks.
TEST_F(FamilyFlow, CashBill2AlwaysCopiesItsArea) {
    // The lower-case trade type is refused before any simulator has been started, so the 192 zero
    // bytes come from the flow's own area and not from a reply.
    EXPECT_EQ(-1, CashBillRequest2(reply.data(), "h1", "1234567890", "", "01012345678", "1000", "0",
                                   "0", "0", "K", 0));
    EXPECT_EQ(std::string(192, '\0'), reply.substr(0, 192));
    EXPECT_EQ('#', reply[192]);
    host("approve\n");
    EXPECT_EQ(0, CashBillRequest2(reply.data(), "H1", "1234567890", "", "01012345678", "1000", "0",
                                  "0", "0", "K", 0));
    EXPECT_EQ("0000", reply.substr(61, 4));
    // The carriage return is the last of the 192 bytes, and the '#' after it shows that the copy
    // back stops there.
    EXPECT_EQ('\r', reply[191]);
    EXPECT_EQ('#', reply[192]);
}

}  // namespace
