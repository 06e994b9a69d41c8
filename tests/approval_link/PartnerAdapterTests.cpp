// The three partner adapters against a fake set of flows: which library
// call each partner message becomes, and the partner reply composed from a
// library reply, byte for byte from the layout tables.
#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "approval_link/families/PartnerAdapters.h"
#include "tests/approval_link/FamilyTestUtil.h"

using namespace draskel;
using namespace draskel::fam;
using famtest::sameBytes;

namespace {

// Twelve bytes of text and eight blanks, which makes up the 20-byte merchant field; widths here
// count bytes, and a Korean character takes two.
const std::string kNuben = "\xb4\xa9\xba\xa5\xc0\xce\xc6\xf7\xc5\xd7\xc5\xa9        ";  // 20
const std::string kPalbon = "\xc6\xc8\xba\xbb";
const std::string kX4 = "X4\xb9\xc2\xb6\xfb";
const std::string kApprovedText = "\xc1\xa4\xbb\xf3\xbd\xc2\xc0\xce";   // 정상승인
const std::string kCompletedText = "\xc1\xa4\xbb\xf3\xbf\xcf\xb7\xe1";  // 정상완료
// Four bytes, so it fits the result-code field at 61 of a library reply just as a numeric code
// does.
const std::string kRefusedCode = "\xba\xd2\xb0\xa1";                    // 불가

// Cuts or fills on the right by bytes, so a cut can fall inside a two-byte character.
std::string pad(const std::string& s, std::size_t w, char fill = ' ') {
    return s.size() >= w ? s.substr(0, w) : s + std::string(w - s.size(), fill);
}

// Noon local time keeps the calendar day clear of any daylight-saving shift, and tm_isdst -1
// leaves that shift for mktime to settle.
std::time_t at(int y, int mon, int d) {
    std::tm tm{};
    tm.tm_year = y - 1900;
    tm.tm_mon = mon - 1;
    tm.tm_mday = d;
    tm.tm_hour = 12;
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

// A library reply with the fields the adapters read.
std::string libReply(std::size_t len, const std::string& type, const std::string& code) {
    // The replacements keep the length only when type is two bytes and code is four; another size
    // would shift every later offset. The rest stays blank until a test fills it.
    std::string r(len, ' ');
    r.replace(0, 6, "A1CC" + type);
    r[6] = 'R';
    r.replace(7, 10, "1234567890");
    r.replace(17, 14, "20261217103000");
    r.replace(61, 4, code);
    return r;
}

// Stands in for the library's flows. Every entry point stores its arguments, copies answer into
// the reply and returns result, so a test can check both what the adapter asked for and what it
// makes of the reply. An empty optional means that flow was not called.
struct FakeFlows : PartnerFlows {
    std::optional<PartnerAuth> authCall;
    std::optional<PartnerBill> billCall;
    std::optional<PartnerCash> cashCall;
    std::optional<std::string> preparedCall;
    std::string answer;  // copied into the library reply
    int result = 0;
    std::vector<std::string> log;
    VanMessage msg;
    famtest::FakeCipher cipher;

    // A real message object with a fixed clock and fake cipher, needed because the L6 path hands
    // over a finished record instead of arguments.
    FakeFlows() {
        msg.setClock([] { return famtest::fixedTime(); });
        msg.setEncryptor(&cipher);
    }
    // Copies no more than the shorter of the two, so an empty or short answer leaves the remaining
    // reply bytes as the adapter had set them. The copy is made even when result reports a
    // failure.
    void fill(char* reply, std::size_t len) {
        std::memcpy(reply, answer.data(), std::min(len, answer.size()));
    }
    int auth(char* reply, const PartnerAuth& a) override {
        authCall = a;
        fill(reply, 367);
        return result;
    }
    int bill(char* reply, const PartnerBill& b) override {
        billCall = b;
        fill(reply, 175);
        return result;
    }
    int cash(char* reply, const PartnerCash& c) override {
        cashCall = c;
        fill(reply, 192);
        return result;
    }
    int prepared(char* reply, std::size_t len, const Record& request) override {
        preparedCall = request.bytes();
        fill(reply, len);
        return result;
    }
    VanMessage& message() override { return msg; }
    void logText(const std::string& t) override { log.push_back(t); }
    void logBytes(const std::string& b) override { log.push_back(b); }
    bool anyCall() const { return authCall || billCall || cashCall || preparedCall; }
};

// ---- separator-framed and fixed messages (QVX) ----

// Header (21 bytes, trade type at 11-12), separator, fields, ETX.
std::string qvxAuth(const std::string& type, const std::vector<std::string>& fields) {
    std::string s = "QVAUTH00000" + type + "00000000";
    // The separator goes in front of every field, so an empty field still holds its place and the
    // later ones keep their numbers.
    for (const auto& f : fields) s += '\x1c' + f;
    return s + '\x03';
}

// The first character of field two is a mark and is stripped from the track: 'A' means swiped,
// "S", and another letter or an empty field gives "K". Month and amount pass through unfilled, as
// "3" and "5000", while service charge and tax go out as nine zeros even though their fields are
// empty.
TEST(QvxAuth, EntryMarkAndTrackFromFieldTwo) {
    struct Case {
        std::string field2, swipe, track;
    } cases[] = {{"A9410123412345678=2912", "S", "9410123412345678=2912"},
                 {"X9410123412345678=2912", "K", "9410123412345678=2912"},
                 {"", "K", ""}};
    for (const Case& c : cases) {
        FakeFlows f;
        f.answer = libReply(367, "D1", "0000");
        std::vector<char> reply(261, '#');
        std::string req = qvxAuth("D1", {"1234567890", c.field2, "3", "5000", "", "", ""});
        EXPECT_EQ(0, QvxAuthRequest(f, req.c_str(), reply.data(), at(2026, 12, 17)));
        ASSERT_TRUE(f.authCall);
        EXPECT_EQ(c.swipe, f.authCall->swipe);
        EXPECT_EQ(c.track, f.authCall->track);
        EXPECT_EQ("D1", f.authCall->trdType);
        EXPECT_EQ("1234567890", f.authCall->termId);
        EXPECT_EQ(kNuben, f.authCall->mchData);
        EXPECT_EQ("3", f.authCall->month);
        EXPECT_EQ("5000", f.authCall->amount);
        EXPECT_EQ("000000000", f.authCall->svc);
        EXPECT_EQ("000000000", f.authCall->tax);
        EXPECT_EQ(1, f.authCall->cryptFlag);
        EXPECT_EQ("", f.authCall->auDate);
    }
}

// The partner's six-digit date needs a century: "261201" becomes "20261201". An unknown type such
// as D9 is not stopped by the adapter; it calls the flow with an empty trade type. That request
// also has a single field, so missing later fields must be tolerated.
TEST(QvxAuth, D4IsSentAsD2WithTheCenturyBeforeTheDate) {
    FakeFlows f;
    f.answer = libReply(367, "D2", "0000");
    std::vector<char> reply(261);
    std::string req =
        qvxAuth("D4", {"1234567890", "A941012341234", "00", "5000", "x", "87654321", "261201"});
    EXPECT_EQ(0, QvxAuthRequest(f, req.c_str(), reply.data(), at(2026, 12, 17)));
    ASSERT_TRUE(f.authCall);
    EXPECT_EQ("D2", f.authCall->trdType);
    EXPECT_EQ("87654321", f.authCall->auNo);
    EXPECT_EQ("20261201", f.authCall->auDate);

    FakeFlows other;
    EXPECT_EQ(0, QvxAuthRequest(other, qvxAuth("D9", {"1234567890"}).c_str(), reply.data(),
                                at(2026, 12, 17)));
    EXPECT_EQ("", other.authCall->trdType);  // refused by the flow's own check
}

TEST(QvxAuth, ReplyLayout) {
    FakeFlows f;
    std::string lib = libReply(367, "D1", "0000");
    lib.replace(77, 12, "AUTH12345678");
    // One field feeds two places in the reply: bytes 91-102 are copied as "261217ABCDEF", and the
    // date in 89-96 yields the weekday digit behind them, 4 for Thursday.
    lib.replace(89, 14, "20261217ABCDEF");  // a Thursday, then 91-102
    lib.replace(105, 32, pad("APPROVED", 32));
    lib.replace(153, 12, "MERCHANT0001");
    lib.replace(177, 15, "FIFTEEN-CHARSXY");
    f.answer = lib;
    // Longer than the 261-byte reply and filled with '#', so a write past the end shows at index
    // 261.
    std::vector<char> reply(300, '#');
    std::string req = qvxAuth("D1", {"1234567890", "A9410", "00", "5000"});
    ASSERT_EQ(0, QvxAuthRequest(f, req.c_str(), reply.data(), at(2026, 12, 17)));
    const std::string FS(1, '\x1c');
    // Byte 13 is the verdict, 'P' for code 0000 and 'q' for the 8100 tried below. The approval
    // number is cut from twelve to eight characters, the YYYYYYYY is sent as plain letters, and
    // the closing NUL counts as part of the 261 bytes.
    std::string want =
        std::string("\x02") + "EF" + "YYYYYYYY" + "D1" + "P" + "0" + "0000" + "40" + FS +
        "1234567890" + FS + "0000" + FS + "000" + FS + "0000" + FS + "261217ABCDEF" + "4" + FS +
        std::string(12, ' ') + FS + "AUTH1234" + FS + "**" + std::string(14, ' ') + FS + "**" +
        std::string(14, ' ') + "\x0f" + "MERCHANT0001" + "  " + FS + "FIFTEEN-CHARSXY" + FS + "00" +
        std::string(12, ' ') + FS + "D" + FS + pad("APPROVED", 32) + std::string(32, ' ') + FS +
        std::string(8, ' ') + FS + std::string(20, ' ') + "\x03" + std::string(1, '\0');
    EXPECT_TRUE(sameBytes(want, std::string(reply.data(), 261)));
    EXPECT_EQ('#', reply[261]);

    // Another result code: 'q'; a blank date leaves the weekday blank.
    FakeFlows g;
    // libReply leaves the date at 89 blank, so no weekday can be worked out and byte 59 stays a
    // blank.
    g.answer = libReply(367, "D1", "8100");
    ASSERT_EQ(0, QvxAuthRequest(g, req.c_str(), reply.data(), at(2026, 12, 17)));
    EXPECT_EQ('q', reply[13]);
    EXPECT_EQ(' ', reply[59]);
}

// Four ways for the text to have no usable end: no ETX, a NUL at 30 that ends the string before
// its ETX, an ETX inside the 21-byte header, and nothing at all. The refusal must leave the
// caller's buffer as it was.
TEST(QvxAuth, UnreadableTextsAreRefusedBeforeAnythingIsSent) {
    std::string good = qvxAuth("D1", {"1234567890", "A9410", "00", "5000"});
    std::string noEtx = good.substr(0, good.size() - 1);
    std::string nulFirst = good;
    nulFirst[30] = '\0';
    for (const std::string& req : {noEtx, nulFirst, std::string("QV\x03"), std::string()}) {
        FakeFlows f;
        std::vector<char> reply(261, '#');
        EXPECT_EQ(kPartnerBadRequest, QvxAuthRequest(f, req.c_str(), reply.data(), 0));
        EXPECT_FALSE(f.anyCall());
        EXPECT_EQ(std::string(261, '#'), std::string(reply.data(), 261));
    }
}

// The flow's own error code is passed back and the reply is not composed. This differs from
// TorviIsoApproval, which writes its reply even after a failure.
TEST(QvxAuth, FlowFailureLeavesTheReplyAndTheLogHidesTheCard) {
    FakeFlows f;
    f.result = -2;
    std::vector<char> reply(261, '#');
    std::string req = qvxAuth("D1", {"1234567890", "A9410123412345678", "00", "5000"});
    EXPECT_EQ(-2, QvxAuthRequest(f, req.c_str(), reply.data(), 0));
    EXPECT_EQ(std::string(261, '#'), std::string(reply.data(), 261));
    ASSERT_GE(f.log.size(), 2u);
    EXPECT_EQ(std::string::npos, f.log[1].find("9410123412345678"));
    // Seventeen stars stand for the whole of field two: the mark 'A' and sixteen card digits.
    EXPECT_NE(std::string::npos, f.log[1].find(std::string(17, '*')));
}

std::string qvxBill() {
    std::string s(80, ' ');
    s.replace(4, 8, "SEQ00001");
    s.replace(24, 10, "1234567890");
    s.replace(39, 8, "11223344");
    s.replace(47, 6, "654321");
    s.replace(53, 6, "EXTRA1");
    s.replace(59, 6, "261201");
    s.replace(65, 2, "13");
    s.replace(67, 8, "00100000");
    return s;
}

// The library may give a Korean word as its result code; the partner gets "9999" for it, while
// numeric codes pass unchanged. The extra field is widened from 6 to 14 bytes for the library. In
// the reply the time from 25-30 is followed by three more zeros.
TEST(QvxBill, CallAndReplyWithTheRefusalCode) {
    struct Case {
        std::string code, want;
    } cases[] = {{"0000", "0000"}, {kRefusedCode, "9999"}, {"8000", "8000"}};
    for (const Case& c : cases) {
        FakeFlows f;
        std::string lib = libReply(175, "C1", c.code);
        lib.replace(25, 6, "103000");
        lib.replace(114, 40, pad("CHEQUE OK", 40));
        f.answer = lib;
        std::vector<char> reply(95);
        ASSERT_EQ(0, QvxBillRequest(f, qvxBill().c_str(), reply.data()));
        ASSERT_TRUE(f.billCall);
        EXPECT_EQ("1234567890", f.billCall->termId);
        EXPECT_EQ("4", f.billCall->chkType);
        EXPECT_EQ("11223344", f.billCall->chkNoHead);
        EXPECT_EQ("654321", f.billCall->chkNoTail);
        EXPECT_EQ("EXTRA1        ", f.billCall->chkExtra);
        EXPECT_EQ("261201", f.billCall->issueDate);
        EXPECT_EQ("13", f.billCall->chkKind);
        EXPECT_EQ("00100000", f.billCall->chkAmt);
        std::string want = "QV01SEQ000010000000210" + c.want + "103000000" + pad("CHEQUE OK", 40) +
                           std::string(20, ' ');
        EXPECT_TRUE(sameBytes(want, std::string(reply.data(), 95)));
    }
    FakeFlows f;
    std::vector<char> reply(95);
    // The last field read, the amount, occupies 67-74, so 75 bytes are needed and 74 are refused.
    EXPECT_EQ(kPartnerBadRequest, QvxBillRequest(f, qvxBill().substr(0, 74).c_str(), reply.data()));
    EXPECT_FALSE(f.anyCall());
}

std::string qvxCash(const std::string& type, const std::string& code40 = "40") {
    std::string s(101, ' ');
    s.replace(4, 8, "SEQ00002");
    s.replace(18, 4, type);
    s.replace(22, 2, code40);
    s.replace(24, 10, "1234567890");
    s[35] = 'K';
    s.replace(36, 37, pad("01012345678", 37));
    s.replace(73, 9, "000011000");
    s.replace(82, 9, "000000000");
    s.replace(91, 9, "000001000");
    s[100] = '0';
    return s;
}

// Type and processing code together choose the call: 0200 gives H1, 0420 with "40" gives H2. Other
// pairs still reach the flow, with an empty trade type. The nine-digit amount gains one leading
// zero to fill the library's ten.
TEST(QvxCash, MessageTypesAndReply) {
    struct Case {
        std::string type, code40, trd;
    } cases[] = {
        {"0200", "40", "H1"}, {"0420", "40", "H2"}, {"0420", "41", ""}, {"0800", "40", ""}};
    for (const Case& c : cases) {
        FakeFlows f;
        f.answer = libReply(192, "H1", "0000");
        std::vector<char> reply(271);
        ASSERT_EQ(0, QvxCashRequest(f, qvxCash(c.type, c.code40).c_str(), reply.data()));
        ASSERT_TRUE(f.cashCall);
        EXPECT_EQ(c.trd, f.cashCall->trdType);
        EXPECT_EQ("0000011000", f.cashCall->amount);
        EXPECT_EQ(pad("01012345678", 37), f.cashCall->track);
        EXPECT_EQ("K", f.cashCall->swipe);
        EXPECT_EQ("0", f.cashCall->insYn);
    }
    FakeFlows f;
    std::string lib = libReply(192, "H2", "0000");
    // Fills 65-90 in one go: date, time and a twelve-byte number. The reply has room for nine
    // bytes of the number, so "CASH00001" arrives and "XYZ" is dropped.
    lib.replace(65, 26, "20261217103000CASH00001XYZ");  // 65-72 date, 73-78 time, 79-90 number
    lib.replace(116, 55, pad("SECOND LINE", 25) + pad("THIRD PART", 30));
    f.answer = lib;
    std::vector<char> reply(271);
    ASSERT_EQ(0, QvxCashRequest(f, qvxCash("0420").c_str(), reply.data()));
    // A successful receipt shows the fixed completion text in its 60-byte line, not the library's
    // own. The library's 25-byte second line gets five blanks so that it fills 30 bytes like the
    // third. The answering type is the request's plus ten: 0420 becomes 0430.
    std::string want =
        "QV01SEQ00002000000"
        "0430"
        "40"
        "1234567890"
        "0000"
        "20261217"
        "103000" +
        std::string("CASH00001") + pad(kCompletedText, 60) + pad("SECOND LINE", 25) + "     " +
        pad("THIRD PART", 30) + std::string(90, ' ');
    EXPECT_TRUE(sameBytes(want, std::string(reply.data(), 271)));

    FakeFlows g;
    g.answer = libReply(192, "H1", "7001");
    // For a refusal the 60 bytes at 91 of the library reply are shown instead of the completion
    // text.
    g.answer.replace(91, 60, pad("DECLINED MESSAGE", 60));
    ASSERT_EQ(0, QvxCashRequest(g, qvxCash("0200").c_str(), reply.data()));
    EXPECT_EQ(pad("DECLINED MESSAGE", 60), std::string(reply.data() + 61, 60));
    EXPECT_EQ("0210", std::string(reply.data() + 18, 4));

    FakeFlows h;
    // The flag at index 100 is the last byte read, so 100 bytes are one too few.
    EXPECT_EQ(kPartnerBadRequest,
              QvxCashRequest(h, qvxCash("0200").substr(0, 100).c_str(), reply.data()));
    EXPECT_FALSE(h.anyCall());
}

// ---- 182/253-byte messages ----

std::string plv(const std::string& type) {
    // A 182-byte frame between STX and ETX. Bytes 3-25 are only echoed back, the track has 39
    // bytes at 27, and the approval number and six-digit date at 86 and 94 matter only for
    // cancellations.
    std::string s(182, ' ');
    s[0] = '\x02';
    s.replace(1, 2, type);
    s.replace(3, 23, "ECHO-HEADER-23-BYTES-XY");
    s[26] = 'S';
    s.replace(27, 39, pad("9410123412345678=2912", 39));
    s.replace(66, 2, "03");
    s.replace(68, 8, "00005000");
    s.replace(76, 10, "1234567890");
    s.replace(86, 8, "AUNO0001");
    s.replace(94, 6, "261201");
    s[181] = '\x03';
    return s;
}

// Eight partner types collapse into D1 and D2. L3 and L4 ignore the request's month and amount and
// send "00" with 1 and 2 won. The D2 group takes the approval number and date from the request,
// and the D1 group leaves them empty even though the request contains them.
TEST(PlvApproval, TradeTypesBecomeLibraryCalls) {
    struct Case {
        const char* type;
        std::string trd, month, amount, auNo, auDate;
    } cases[] = {
        {"D1", "D1", "03", "000000005000", "", ""},
        {"L1", "D1", "03", "000000005000", "", ""},
        {"L3", "D1", "00", "000000000001", "", ""},
        {"L4", "D1", "00", "000000000002", "", ""},
        {"D2", "D2", "03", "000000005000", "AUNO0001", "20261201"},
        {"R2", "D2", "03", "000000005000", "AUNO0001", "20261201"},
        {"L2", "D2", "03", "000000005000", "AUNO0001", "20261201"},
        {"L5", "D2", "03", "000000005000", "AUNO0001", "20261201"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        FakeFlows f;
        f.answer = libReply(367, c.trd, "0000");
        std::vector<char> reply(253);
        EXPECT_EQ(0, TorviPlvApproval(f, plv(c.type).c_str(), reply.data()));
        ASSERT_TRUE(f.authCall);
        EXPECT_EQ(c.trd, f.authCall->trdType);
        EXPECT_EQ(c.month, f.authCall->month);
        EXPECT_EQ(c.amount, f.authCall->amount);
        EXPECT_EQ(c.auNo, f.authCall->auNo);
        EXPECT_EQ(c.auDate, f.authCall->auDate);
        EXPECT_EQ("1234567890", f.authCall->termId);
        EXPECT_EQ(kPalbon, f.authCall->mchData);
        EXPECT_EQ("S", f.authCall->swipe);
        EXPECT_EQ(pad("9410123412345678=2912", 39), f.authCall->track);
    }
}

// L6 bypasses auth and hands a finished 324-byte record to prepared. Month "03" and amount 5000
// from the request are ignored in favour of "00" and 2 won.
TEST(PlvApproval, L6SendsAPreparedTwoWonCancellation) {
    FakeFlows f;
    f.answer = libReply(367, "D2", "0000");
    std::vector<char> reply(253);
    EXPECT_EQ(0, TorviPlvApproval(f, plv("L6").c_str(), reply.data()));
    EXPECT_FALSE(f.authCall);
    ASSERT_TRUE(f.preparedCall);
    const std::string& r = *f.preparedCall;
    ASSERT_EQ(324u, r.size());
    EXPECT_EQ("A2CCD2S1234567890", r.substr(0, 17));
    EXPECT_EQ(pad(kPalbon, 20), r.substr(41, 20));
    // The partner's 39-byte track gains one blank to fill the record's 40 bytes before it is
    // encrypted.
    EXPECT_EQ(famtest::FakeCipher::enc(pad("9410123412345678=2912", 40)), r.substr(65, 40));
    // Reads 105-142 in one piece: entry mode, month, 12-digit amount, two 9-digit zero fields,
    // "410" and the key index "07".
    EXPECT_EQ(
        "S00000000000002000000000000000000410"
        "07",
        r.substr(105, 38));
    EXPECT_EQ("AUNO0001    20261201", r.substr(241, 20));
    EXPECT_EQ('1', r[307]);
    EXPECT_EQ('\r', r[323]);
}

// For an approval the balance is read out of the message text: the digits after the colon, fitted
// to six. "12345" gains a leading zero and "1234567" keeps its last six, "234567". The message at
// 118 is then replaced by the fixed approval text. A refusal reports zeros and passes the
// library's message on.
TEST(PlvApproval, CardReplyLayout) {
    struct Case {
        std::string code, message, balance, at118;
    } cases[] = {
        {"0000", "\xc0\xdc\xbe\xd7:12345 WON", "012345", kApprovedText},
        {"0000", "[\xc8\xaf\xba\xd2:1234567]", "234567", kApprovedText},
        {"7001", "CARD REFUSED", "000000", "CARD REFUSED"},
    };
    for (const Case& c : cases) {
        FakeFlows f;
        std::string lib = libReply(367, "D1", c.code);
        lib.replace(77, 12, "AUTH12345678");
        lib.replace(105, 32, pad(c.message, 32));
        lib.replace(149, 4, "1106");
        lib.replace(153, 12, "MERCHANT0001");
        lib.replace(165, 4, "9999");
        lib.replace(169, 8, "EIGHT-08");
        lib.replace(177, 16, "SIXTEEN-CHARS-16");
        f.answer = lib;
        std::vector<char> reply(253);
        std::string req = plv("D1");
        ASSERT_EQ(0, TorviPlvApproval(f, req.c_str(), reply.data()));
        // The request's bytes 1-25 come back unchanged. "06" is the last two digits of the four at
        // 149, and the "9999" at 165 does not appear in the reply. The date is the first eight
        // digits of the library's time.
        std::string want = "\x02" + req.substr(1, 25) + c.code + c.balance + "00" + "06" +
                           "SIXTEEN-CHARS-16" + std::string(4, ' ') + "1234567890" + "AUTH1234" +
                           "MERCHANT0001" + std::string(8, ' ') + "EIGHT-08" +
                           std::string(12, ' ') + pad(c.at118, 32) + std::string(8, ' ') + "TORVI" +
                           "20261217" + std::string(80, ' ') + "\r\x03";
        EXPECT_TRUE(sameBytes(want, std::string(reply.data(), 253))) << c.message;
    }
}

TEST(PlvApproval, CashChequeAndUnknownTypes) {
    // "H4" goes out as "H2"; a refused receipt splits its message at 30
    // bytes without halving a Korean character.
    FakeFlows f;
    std::string lib = libReply(192, "H2", "7001");
    // The two-byte character occupies bytes 29 and 30, across the split. It moves whole to the
    // second line, and the first line ends in a blank instead.
    std::string message = std::string(29, 'M') + "\xc7\xd1" + "TAIL";  // 한 straddles byte 30
    lib.replace(79, 9, "CASHNO001");
    lib.replace(91, 60, pad(message, 60));
    f.answer = lib;
    std::vector<char> reply(253);
    std::string req = plv("H4");
    ASSERT_EQ(0, TorviPlvApproval(f, req.c_str(), reply.data()));
    ASSERT_TRUE(f.cashCall);
    EXPECT_EQ("H2", f.cashCall->trdType);
    EXPECT_EQ("0000005000", f.cashCall->amount);
    EXPECT_EQ("3", f.cashCall->insYn);
    std::string r(reply.data(), 253);
    // The receipt number is spread over two places in the reply: its first two characters at 38
    // and the following ones from 70.
    EXPECT_EQ("CA", r.substr(38, 2));
    EXPECT_EQ("SHNO001", r.substr(70, 7));
    EXPECT_EQ(pad(std::string(29, 'M'), 30), r.substr(98, 30));
    EXPECT_EQ(pad("\xc7\xd1TAIL", 30), r.substr(128, 30));

    FakeFlows ok;
    lib = libReply(192, "H1", "0000");
    lib.replace(116, 55, pad("LINE-TWO", 25) + pad("LINE-THREE", 30));
    ok.answer = lib;
    ASSERT_EQ(0, TorviPlvApproval(ok, plv("H1").c_str(), reply.data()));
    r.assign(reply.data(), 253);
    EXPECT_EQ(pad("LINE-TWO", 25) + "     " + pad("LINE-THREE", 30), r.substr(98, 60));

    // For a cheque the same bytes are read differently. The track area at 27 supplies the
    // eight-digit head, the six-digit tail and the issue date, which is why "78=291" turns up as a
    // date here. The month field at 66 holds the cheque kind, and 18 is sent as 19.
    for (const char* kind : {"13", "16", "18"}) {
        FakeFlows c;
        c.answer = libReply(175, "C1", "0000");
        std::string q = plv("C1");
        q.replace(66, 2, kind);
        ASSERT_EQ(0, TorviPlvApproval(c, q.c_str(), reply.data()));
        ASSERT_TRUE(c.billCall);
        EXPECT_EQ(std::string(kind) == "18" ? "19" : kind, c.billCall->chkKind);
        EXPECT_EQ("94101234", c.billCall->chkNoHead);
        EXPECT_EQ("123456", c.billCall->chkNoTail);
        EXPECT_EQ("78=291", c.billCall->issueDate);
        EXPECT_EQ("261201        ", c.billCall->chkExtra);
    }

    FakeFlows u;
    std::vector<char> blank(253, '#');
    // An unknown type is not an error here: the result is 0, the reply becomes 253 blanks and no
    // flow is called.
    EXPECT_EQ(0, TorviPlvApproval(u, plv("Z9").c_str(), blank.data()));
    EXPECT_FALSE(u.anyCall());
    EXPECT_EQ(std::string(253, ' '), std::string(blank.data(), 253));
}

TEST(PlvApproval, ShortRequestsAndTheLog) {
    FakeFlows f;
    std::vector<char> reply(253, '#');
    std::string cut = plv("D2");
    // The NUL falls inside the approval number at 86-93. D2 needs the bytes up to 99, so the
    // request is refused before a flow runs.
    cut[90] = '\0';  // ends before the approval date
    EXPECT_EQ(kPartnerBadRequest, TorviPlvApproval(f, cut.c_str(), reply.data()));
    EXPECT_FALSE(f.anyCall());
    EXPECT_EQ('#', reply[0]);

    FakeFlows g;
    g.answer = libReply(367, "D1", "0000");
    ASSERT_EQ(0, TorviPlvApproval(g, plv("D1").c_str(), reply.data()));
    // Ten leading digits are enough to recognise the card number, and no logged line may contain
    // them. The loop after it makes sure the other fields are still logged readably.
    for (const std::string& line : g.log) EXPECT_EQ(std::string::npos, line.find("9410123412"));
    bool fieldLine = false;
    for (const std::string& line : g.log)
        if (line == "sTermID  : { 1234567890 }") fieldLine = true;
    EXPECT_TRUE(fieldLine);
}

// ---- 0200/0420/9100/9200 messages ----

std::string iso(const std::string& type, const std::string& processing = "10") {
    std::string s(100, ' ');
    s.replace(0, 18, "ISO-HEADER-0123456");
    s.replace(8, 4, "1228");  // the cancelled approval's MMDD (0420)
    s.replace(18, 4, type);
    // A 0420 message has no processing code at 22, so its terminal, entry mark, track, month and
    // amount sit two bytes earlier than in the other types. It also carries the approval number at
    // 83.
    if (type == "0420") {
        s.replace(22, 6, "654321");
        s[28] = '@';
        s.replace(31, 38, pad("9410123412345678=2912", 38));
        s.replace(69, 2, "02");
        s.replace(71, 8, "00005000");
        s.replace(83, 8, "AUNO0420");
    } else {
        s.replace(22, 2, processing);
        s.replace(24, 6, "654321");
        s[30] = 'X';
        s.replace(33, 38, pad("9410123412345678=2912", 38));
        s.replace(71, 2, "03");
        // Overwrites the second month digit, so one byte serves two meanings: "03" turns into
        // "01", and the cash-receipt flow receives that "1" as insYn.
        if (type == "9100" || type == "9200") s[72] = '1';  // the purpose flag
        s.replace(73, 8, "00005000");
    }
    return s;
}

std::string isoCheque(const std::string& type, const std::string& kind) {
    // Starts from a 0200 message with processing code "20" and lays the cheque fields over the
    // card fields from 31 to 68. The kind at 59 and amount at 61 fall in what is the track area of
    // a card request.
    std::string s = iso("0200", "20");
    s.replace(31, 2, type);
    s.replace(33, 8, "11223344");
    s.replace(41, 6, "654321");
    s.replace(47, 6, "EXTRA6");
    s.replace(53, 6, "261201");
    s.replace(59, 2, kind);
    s.replace(61, 8, "00100000");
    return s;
}

// Here '@' means keyed, "K", and 'X' means swiped, "S". The message has only six terminal digits,
// and the adapter puts "0110" in front of them to form the ten the library expects.
TEST(IsoApproval, ApprovalEntryModeAndReply) {
    for (char mark : {'@', 'X'}) {
        FakeFlows f;
        std::string lib = libReply(367, "D1", "0000");
        lib.replace(77, 12, "AUTH12345678");
        lib.replace(105, 32, pad("APPROVED", 32));
        lib.replace(149, 4, "1106");
        lib.replace(153, 12, "MERCHANT0001");
        lib.replace(165, 4, "0000");
        lib.replace(177, 12, "TWELVE-CHARS");
        f.answer = lib;
        std::string req = iso("0200");
        req[30] = mark;
        std::vector<char> reply(115);
        ASSERT_EQ(0, TorviIsoApproval(f, req.c_str(), reply.data(), at(2026, 12, 17)));
        ASSERT_TRUE(f.authCall);
        EXPECT_EQ(mark == '@' ? "K" : "S", f.authCall->swipe);
        EXPECT_EQ("D1", f.authCall->trdType);
        EXPECT_EQ("0110654321", f.authCall->termId);
        EXPECT_EQ(kX4, f.authCall->mchData);
        EXPECT_EQ("03", f.authCall->month);
        EXPECT_EQ("000000005000", f.authCall->amount);
        // The first 18 request bytes are echoed, the approval number is cut to eight characters,
        // and the total comes to 115 with the CR.
        std::string want = req.substr(0, 18) + "0210" + "0000" + "AUTH1234" + "TWELVE-CHARS" +
                           "5300" + "    " + "MERCHANT0001" + std::string(8, ' ') +
                           pad("APPROVED", 32) + std::string(8, ' ') + "\r";
        EXPECT_TRUE(sameBytes(want, std::string(reply.data(), 115)));
    }
}

// The cancelled approval's date comes as month and day only, so the year is worked out from now. A
// day later in the calendar than today belongs to last year: 1228 seen on 5 January 2027 becomes
// 20261228. Today's own date, 0105, stays in the current year.
TEST(IsoApproval, CancellationDatesAcrossTheYearBoundary) {
    struct Case {
        const char* mmdd;
        std::time_t now;
        std::string date;
    } cases[] = {
        {"1228", at(2027, 1, 5), "20261228"},
        {"0104", at(2027, 1, 5), "20270104"},
        {"0105", at(2027, 1, 5), "20270105"},
        {"1217", at(2026, 12, 17), "20261217"},
    };
    for (const Case& c : cases) {
        FakeFlows f;
        f.answer = libReply(367, "D2", "0000");
        std::string req = iso("0420");
        req.replace(8, 4, c.mmdd);
        std::vector<char> reply(115);
        ASSERT_EQ(0, TorviIsoApproval(f, req.c_str(), reply.data(), c.now));
        ASSERT_TRUE(f.authCall);
        EXPECT_EQ("D2", f.authCall->trdType);
        EXPECT_EQ(c.date, f.authCall->auDate) << c.mmdd;
        EXPECT_EQ("AUNO0420", f.authCall->auNo);
        EXPECT_EQ("0110654321", f.authCall->termId);
        EXPECT_EQ("K", f.authCall->swipe);
        EXPECT_EQ("02", f.authCall->month);
        EXPECT_EQ("0430", std::string(reply.data() + 18, 4));
    }
}

// The reply type is again the request's plus ten. The receipt number appears twice in the reply:
// characters 1-8 as "ASH12345" in the approval-number field, then all twelve. Success shows the
// completion text, a refusal the library's message.
TEST(IsoApproval, CashReceipts) {
    struct Case {
        const char* type;
        std::string trd, code, reply18;
    } cases[] = {{"9100", "H1", "0000", "9110"}, {"9200", "H2", "7001", "9210"}};
    for (const Case& c : cases) {
        FakeFlows f;
        std::string lib = libReply(192, c.trd, c.code);
        lib.replace(79, 12, "CASH12345678");
        lib.replace(91, 40, pad("REFUSED TEXT", 40));
        f.answer = lib;
        std::vector<char> reply(115);
        std::string req = iso(c.type);
        ASSERT_EQ(0, TorviIsoApproval(f, req.c_str(), reply.data(), 0));
        ASSERT_TRUE(f.cashCall);
        EXPECT_EQ(c.trd, f.cashCall->trdType);
        EXPECT_EQ("0000005000", f.cashCall->amount);
        EXPECT_EQ("1", f.cashCall->insYn);
        EXPECT_EQ("S", f.cashCall->swipe);
        std::string msg = c.code == "0000" ? pad(kCompletedText, 40) : pad("REFUSED TEXT", 40);
        std::string want = req.substr(0, 18) + c.reply18 + c.code + "ASH12345" + "CASH12345678" +
                           std::string(28, ' ') + msg + "\r";
        EXPECT_TRUE(sameBytes(want, std::string(reply.data(), 115)));
    }
}

// Cheque types 00, 01 and 02 become "4", "5" and a blank, and kind 17 is sent as 19. Type 03 and
// kind 18 are refused with -1 before a flow is called. Kind 18 is accepted by TorviPlvApproval, so
// the two tables must not be merged.
TEST(IsoApproval, ChequeTypesAndKinds) {
    struct Case {
        const char* type;
        const char* kind;
        int result;
        std::string chkType, chkKind;
    } cases[] = {{"00", "13", 0, "4", "13"},
                 {"01", "16", 0, "5", "16"},
                 {"02", "17", 0, " ", "19"},
                 {"03", "13", -1, "", ""},
                 {"00", "18", -1, "", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + "/" + c.kind);
        FakeFlows f;
        std::string lib = libReply(175, "C1", "0000");
        // Lies over the library's time field at 17-30; the reply takes its eight characters from
        // 21.
        lib.replace(21, 8, "TWENTY21");
        lib.replace(114, 40, pad("CHEQUE MESSAGE", 40));
        f.answer = lib;
        std::vector<char> reply(75, '#');
        std::string req = isoCheque(c.type, c.kind);
        EXPECT_EQ(c.result, TorviIsoApproval(f, req.c_str(), reply.data(), 0));
        if (c.result < 0) {
            EXPECT_FALSE(f.anyCall());
            EXPECT_EQ(std::string(75, '#'), std::string(reply.data(), 75));
            continue;
        }
        ASSERT_TRUE(f.billCall);
        EXPECT_EQ(c.chkType, f.billCall->chkType);
        EXPECT_EQ(c.chkKind, f.billCall->chkKind);
        EXPECT_EQ("0110654321", f.billCall->termId);
        EXPECT_EQ("11223344", f.billCall->chkNoHead);
        EXPECT_EQ("654321", f.billCall->chkNoTail);
        EXPECT_EQ("EXTRA6", f.billCall->chkExtra);
        EXPECT_EQ("261201", f.billCall->issueDate);
        EXPECT_EQ("00100000", f.billCall->chkAmt);
        // A cheque gets a shorter reply than a card or cash request, 75 bytes against 115, so the
        // caller's buffer depends on the message sent.
        std::string want =
            req.substr(0, 18) + "0210" + "0000" + "TWENTY21" + pad("CHEQUE MESSAGE", 40) + "\r";
        EXPECT_TRUE(sameBytes(want, std::string(reply.data(), 75)));
    }
}

// A readable message of an unknown kind gives -1, one that ends too early gives
// kPartnerBadRequest. Both short cases lack a single byte: the 0200 amount ends at 80 and the 0420
// approval number at 90.
TEST(IsoApproval, UnknownOrShortMessagesTouchNothing) {
    struct Case {
        std::string req;
        int result;
    } cases[] = {{iso("0800"), -1},
                 {iso("0200", "30"), -1},
                 {iso("0200").substr(0, 80), kPartnerBadRequest},
                 {iso("0420").substr(0, 90), kPartnerBadRequest},
                 {"0200", kPartnerBadRequest}};
    for (const Case& c : cases) {
        FakeFlows f;
        std::vector<char> reply(115, '#');
        EXPECT_EQ(c.result, TorviIsoApproval(f, c.req.c_str(), reply.data(), 0));
        EXPECT_FALSE(f.anyCall());
        EXPECT_EQ(std::string(115, '#'), std::string(reply.data(), 115));
    }
    // A failed flow still writes the partner reply (from the zeroed reply).
    FakeFlows f;
    f.result = -2;
    f.answer = std::string(367, '\0');
    std::vector<char> reply(115, '#');
    EXPECT_EQ(-2, TorviIsoApproval(f, iso("0200").c_str(), reply.data(), 0));
    EXPECT_EQ(iso("0200").substr(0, 18), std::string(reply.data(), 18));
    // The echoed header is still written, but the type field holds blanks instead of 0210, so a
    // caller has to check the return value before using the reply.
    EXPECT_EQ("    ", std::string(reply.data() + 18, 4));
}

// Sunday counts as 0 and Saturday as 6. A character that is no digit, or a month 13, gives -1,
// which the QvxAuthRequest reply shows as a blank.
TEST(PartnerText, WeekDays) {
    EXPECT_EQ(4, WeekDay("20261217"));
    EXPECT_EQ(0, WeekDay("20240303"));
    EXPECT_EQ(6, WeekDay("20000101"));
    EXPECT_EQ(-1, WeekDay("2026121X"));
    EXPECT_EQ(-1, WeekDay("20261317"));
}

}  // namespace
