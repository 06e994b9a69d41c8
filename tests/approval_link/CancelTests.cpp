// Which requests are cancelled automatically and what their cancellations
// look like, from the cancellation table.
#include <gtest/gtest.h>

#include <string>

#include "approval_link/CancelRequests.h"
#include "tests/approval_link/TestSupport.h"

using namespace draskel;
using testsupport::Expected;
using testsupport::sameBytes;

namespace {

// Fills just the header, with the group at 2 and the trade type at 4; the last field before cr()
// ends at 41. Tests that need more take its first 65 bytes and lay their own fields behind them.
std::string requestOf(std::size_t len, const std::string& group, const std::string& type) {
    return Expected(len)
        .at(0, "A2")
        .at(2, group)
        .at(4, type)
        .at(6, "S")
        .at(7, "1234567890")
        .at(17, "20240305140709")
        .at(31, "0000000001")
        .cr()
        .str();
}

// A reply: approval date 20240306 at 17, "0000", the approval number at 77.
std::string approvedReply(std::size_t len) {
    // The request header carries 20240305 and this reply 20240306, so a cancellation that took its
    // date from the wrong record would fail the comparison.
    Expected e(len);
    e.at(0, "A2CCD1R").at(17, "20240306150000").at(61, "0000").at(77, "AUTH00000099").cr();
    return e.str();
}

// Group and type count together: D1 is an approval under CC but not under HK or DN, and the
// lower-case cc is refused, so the match is case-sensitive. D2, H2, W2 and MR are types that
// cancellations themselves carry; accepting them would let a cancellation be cancelled in turn.
TEST(CancelRules, WhichRequestsAreApprovals) {
    struct Case {
        const char* group;
        const char* type;
        bool approval;
    } cases[] = {
        {"CC", "D1", true},  {"CC", "DA", true},  {"CC", "D5", true},  {"CC", "D7", true},
        {"CC", "SA", true},  {"CC", "A2", true},  {"CC", "A3", true},  {"CC", "J1", true},
        {"CC", "J2", true},  {"CC", "D2", false}, {"CC", "RA", false}, {"CC", "RC", false},
        {"CC", "D8", false}, {"OC", "MS", true},  {"OC", "M3", true},  {"OC", "MR", false},
        {"PD", "MS", true},  {"DC", "B1", true},  {"DC", "B3", true},  {"DC", "B4", false},
        {"CB", "H1", true},  {"CB", "H3", true},  {"CB", "H2", false}, {"SW", "S2", true},
        {"BL", "X1", true},  {"GM", "G1", true},  {"QZ", "W1", true},  {"QZ", "W3", true},
        {"QZ", "W2", false}, {"CU", "CA", false}, {"PB", "P1", false}, {"HK", "D1", false},
        {"DN", "D1", false}, {"cc", "D1", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsApprovalRequest(requestOf(324, c.group, c.type)), c.approval)
            << c.group << " " << c.type;
    // Four bytes end before the type at 4, and the record starts with A1 where the others have A2.
    // The answer must be false.
    EXPECT_FALSE(IsApprovalRequest("A1CC"));
}

// The code is the four characters at 61. Zero bytes are not the digit 0, so a blank buffer is no
// approval, and neither is a reply too short to reach 61.
TEST(CancelRules, OnlyResultCode0000IsApproved) {
    EXPECT_TRUE(IsReplyApproved(approvedReply(367)));
    std::string declined = approvedReply(367);
    declined.replace(61, 4, "8419");
    EXPECT_FALSE(IsReplyApproved(declined));
    EXPECT_FALSE(IsReplyApproved(std::string(367, '\0')));
    EXPECT_FALSE(IsReplyApproved("short"));
}

// The three amounts at 108, 120 and 129 are folded into the first: 10000 + 500 + 1000 = 11500, and
// the other two become zeros. The approval number goes from 77 in the reply to 241, and its date
// from 17 to 253.
TEST(CancelRequest, CardApprovalBecomesD2WithSummedAmount) {
    std::string req = Expected(324)
                          .at(0, requestOf(324, "CC", "D1").substr(0, 65))
                          .at(65, std::string(40, 'E'))
                          .at(105, "S")
                          .at(106, "00")
                          .at(108, "000000010000")
                          .at(120, "000000500")
                          .at(129, "000001000")
                          .at(138, "41007")
                          .at(143, std::string(16, 'E'))
                          .at(303, "POS")
                          .cr()
                          .str();
    // This copies req before BuildCancelRequest rewrites it in place, so only the fields laid over
    // the copy may differ afterwards.
    std::string want = Expected(324)
                           .at(0, req)
                           .at(4, "D2")
                           .at(108, "000000011500")
                           .at(120, "000000000")
                           .at(129, "000000000")
                           .at(241, "AUTH00000099")
                           .at(253, "20240306")
                           .at(307, "1")
                           .str();
    ASSERT_EQ(BuildCancelRequest(CancelFamily::Card, req, approvedReply(367)), 0);
    // Header time, key text and ciphertext stay as sent.
    EXPECT_TRUE(sameBytes(req, want));
}

// The family and the request's own type together choose the new type. D1 becomes D6 as Card3,
// though it becomes D2 as Card; within CardSign, D7 turns into D8 and SA into SC, while D5 keeps
// its type.
TEST(CancelRequest, TradeTypePerFamily) {
    struct Case {
        CancelFamily family;
        std::size_t len;
        const char* group;
        const char* from;
        const char* to;
    } cases[] = {
        {CancelFamily::CardSign, 1431, "CC", "D7", "D8"},
        {CancelFamily::CardSign, 1431, "CC", "SA", "SC"},
        {CancelFamily::CardSign, 1431, "CC", "D5", "D5"},
        {CancelFamily::Card3, 2506, "CC", "D1", "D6"},
        {CancelFamily::Phone, 324, "CC", "J1", "J2"},
        {CancelFamily::Switch, 400, "SW", "S2", "S3"},
        {CancelFamily::Point, 193, "OC", "MS", "MR"},
        {CancelFamily::Point, 198, "PD", "M3", "M4"},
        {CancelFamily::Debit, 211, "DC", "B1", "B2"},
        {CancelFamily::CashBill, 173, "CB", "H1", "H2"},
        {CancelFamily::CashBill3, 178, "CB", "H3", "H4"},
        {CancelFamily::Membership, 200, "GM", "G1", "G2"},
        {CancelFamily::QzCert, 329, "QZ", "W1", "W2"},
        {CancelFamily::QzCert, 329, "QZ", "W3", "W4"},
    };
    for (const Case& c : cases) {
        // One reply of 402 bytes serves all the families here, because only the two type bytes are
        // compared. The fields copied from a reply are checked in the tests of the single
        // families.
        std::string req = requestOf(c.len, c.group, c.from);
        ASSERT_EQ(BuildCancelRequest(c.family, req, approvedReply(402)), 0) << c.from;
        EXPECT_EQ(req.substr(4, 2), c.to) << c.from;
    }
}

// MR is what MS turns into when cancelled, so there is nothing further to turn it into. The
// refusal must leave the request unchanged byte for byte.
TEST(CancelRequest, PointWithoutACancelTypeFails) {
    std::string req = requestOf(193, "OC", "MR");
    const std::string before = req;
    EXPECT_EQ(BuildCancelRequest(CancelFamily::Point, req, approvedReply(233)), -1);
    EXPECT_EQ(req, before);
}

// This layout differs from the card one: the number is read at 79 in the reply, not 77, the mark
// goes to 149 and the single amount at 105 stays as sent.
TEST(CancelRequest, CashReceiptCopiesItsApprovalAndMark) {
    std::string req = Expected(173)
                          .at(0, requestOf(173, "CB", "H1").substr(0, 65))
                          .at(105, "000000011000")
                          .at(169, "Z")
                          .cr()
                          .str();
    Expected reply(192);
    reply.at(0, "A1CBH1R").at(17, "20240306").at(61, "0000").at(79, "CASH12345").cr();
    // The nine characters of CASH12345 fill 152 to 160, directly before the date at 161. The Z
    // sent at 169 must come back as a blank, which shows that the byte is really cleared.
    std::string want = Expected(173)
                           .at(0, req)
                           .at(4, "H2")
                           .at(149, "1")
                           .at(152, "CASH12345")
                           .at(161, "20240306")
                           .at(169, " ")
                           .str();
    ASSERT_EQ(BuildCancelRequest(CancelFamily::CashBill, req, reply.str()), 0);
    EXPECT_TRUE(sameBytes(req, want));
}

// The first debit amount is ten digits wide at 105, not twelve at 108: 10000 + 500 + 1000 gives
// 0000011500. The date goes before the approval number here, and the number comes from 97 in the
// reply.
TEST(CancelRequest, DebitHasNoMark) {
    std::string req = Expected(211)
                          .at(0, requestOf(211, "DC", "B1").substr(0, 65))
                          .at(105, "0000010000")
                          .at(115, "000000500")
                          .at(124, "000001000")
                          .cr()
                          .str();
    Expected reply(229);
    reply.at(0, "A1DCB1R").at(17, "20240306").at(61, "0000").at(97, "DEBIT0000001").cr();
    // No "1" is laid over the copy, so a mark written anywhere would fail the comparison.
    std::string want = Expected(211)
                           .at(0, req)
                           .at(4, "B2")
                           .at(105, "0000011500")
                           .at(115, "000000000")
                           .at(124, "000000000")
                           .at(133, "20240306")
                           .at(141, "DEBIT0000001")
                           .str();
    ASSERT_EQ(BuildCancelRequest(CancelFamily::Debit, req, reply.str()), 0);
    EXPECT_TRUE(sameBytes(req, want));
}

// Two values move across: 65 in the reply goes to 117, and 125 goes to 139. Amounts and date are
// not part of what is expected to change.
TEST(CancelRequest, PointCopiesReplyFieldsAndMarks172) {
    std::string req = requestOf(193, "OC", "MS");
    Expected reply(233);
    reply.at(0, "A1OCMSR").at(61, "0000").at(65, "PNT00001").at(125, "POINTAPPR001").cr();
    std::string want = Expected(193)
                           .at(0, req)
                           .at(4, "MR")
                           .at(117, "PNT00001")
                           .at(139, "POINTAPPR001")
                           .at(172, "1")
                           .str();
    ASSERT_EQ(BuildCancelRequest(CancelFamily::Point, req, reply.str()), 0);
    EXPECT_TRUE(sameBytes(req, want));
}

// One reply serves both types and carries two numbers, at 77 and at 346, so picking the wrong one
// shows. W1 takes the first and W3 the second.
TEST(CancelRequest, CertificationVariants) {
    Expected reply(402);
    reply.at(0, "A2QZW1R")
        .at(17, "20240306")
        .at(61, "0000")
        .at(77, "CERTAUTH0001")
        .at(346, "LOYALAUTH001")
        .at(376, "000123456")
        .cr();
    std::string w1 = Expected(329)
                         .at(0, requestOf(329, "QZ", "W1").substr(0, 65))
                         .at(108, "999999999999")
                         .at(120, "111111111222222222")
                         .cr()
                         .str();
    // The amount sent is replaced by the reply's: the nine digits 000123456 at 376 are widened to
    // twelve at 108. The eighteen digits from 120 become zeros.
    std::string w1want = Expected(329)
                             .at(0, w1)
                             .at(4, "W2")
                             .at(108, "000000123456")
                             .at(120, std::string(18, '0'))
                             .at(241, "CERTAUTH0001")
                             .at(253, "20240306")
                             .at(307, "1")
                             .str();
    ASSERT_EQ(BuildCancelRequest(CancelFamily::QzCert, w1, reply.str()), 0);
    EXPECT_TRUE(sameBytes(w1, w1want));

    std::string w3 = Expected(329)
                         .at(0, requestOf(329, "QZ", "W3").substr(0, 65))
                         .at(108, "000000005000")
                         .cr()
                         .str();
    // Nothing is laid over 108, so the 5000 must survive; handling W3 like W1 would put 123456
    // there.
    std::string w3want = Expected(329)
                             .at(0, w3)
                             .at(4, "W4")
                             .at(120, std::string(18, '0'))
                             .at(241, "LOYALAUTH001")
                             .at(253, "20240306")
                             .at(307, "1")
                             .str();
    ASSERT_EQ(BuildCancelRequest(CancelFamily::QzCert, w3, reply.str()), 0);
    EXPECT_TRUE(sameBytes(w3, w3want));
}

// 999999999999 + 1 = 1000000000000 has thirteen digits and the field holds twelve, so the sum must
// be refused rather than cut short.
TEST(CancelRequest, SumWiderThanTheAmountFieldFails) {
    std::string req = Expected(324)
                          .at(0, requestOf(324, "CC", "D1").substr(0, 65))
                          .at(108, "999999999999")
                          .at(120, "000000001")
                          .at(129, "000000000")
                          .cr()
                          .str();
    const std::string before = req;
    EXPECT_EQ(BuildCancelRequest(CancelFamily::Card, req, approvedReply(367)), -1);
    // The amounts must still be as sent, since a half-made change would leave parts that no longer
    // give the original sum. Unlike the Point refusal, the test does not compare the whole record.
    EXPECT_EQ(req.substr(108, 12), before.substr(108, 12));
    EXPECT_EQ(req.substr(120, 9), "000000001");
}

// The number starts at 77, so bytes 80 and 81 are its fourth and fifth characters: AUTH00000099
// becomes AUT, two blanks and 0000099. Replacing them instead of dropping them keeps the field
// twelve wide and the later fields in place.
TEST(CancelRequest, ReplyBytesThatWouldBreakTheRecordBecomeBlanks) {
    std::string req = requestOf(324, "CC", "D1");
    std::string reply = approvedReply(367);
    reply[80] = '\0';
    reply[81] = '\r';
    ASSERT_EQ(BuildCancelRequest(CancelFamily::Card, req, reply), 0);
    EXPECT_EQ(req.substr(241, 12), "AUT  0000099");
    // A zero byte would end the record early for any code that reads it as a C string.
    EXPECT_EQ(req.find('\0'), std::string::npos);
}

}  // namespace
