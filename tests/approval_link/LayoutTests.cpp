// Request records against expected bytes written from the layout tables.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "approval_link/CardRequests.h"
#include "approval_link/Encryption.h"
#include "approval_link/LoyaltyRequest.h"
#include "approval_link/RequestHeader.h"
#include "tests/approval_link/TestSupport.h"

using namespace draskel;
using testsupport::Expected;
using testsupport::sameBytes;

namespace {

// Rendered as local time this instant gives kStamp, which works only because SetUp puts the
// process in UTC. Changing one constant means changing the other.
constexpr std::time_t kBuilt = 1709647629;  // 2024-03-05 14:07:09 UTC
const std::string kStamp = "20240305140709";
// Twenty-one characters: sixteen digits, '=' and four more. The track field is 40 wide, so a
// record carries it with 19 trailing blanks, and the encryption test counts on that padding.
const std::string kTrack = "9410123412345678=2912";

// Encrypts every byte to 'x' and remembers what it was given.
class FakeEncryptor : public Encryptor {
public:
    int key = 7;
    // Selects one defect for a TvEnc call. Mode 2 fills the whole buffer and only returns one less
    // than asked, while modes 3 and 4 return the full length and plant a bad byte at index 1, so
    // the caller has to look at the output itself to notice.
    int failMode = 0;  // 1 negative, 2 short, 3 NUL, 4 CR
    int indexCalls = 0;
    // Filled before failMode is applied, so its size counts failing calls too.
    std::vector<std::string> inputs;
    std::vector<int> keys;

    int GetIndexKey() override {
        ++indexCalls;
        return key;
    }
    int TvEnc(const char* in, int length, char* out, int k) override {
        // Built from pointer and length, so trailing blanks are kept and no terminator is needed
        // on the input.
        inputs.emplace_back(in, static_cast<std::size_t>(length));
        keys.push_back(k);
        // Returns before out is written, so in this mode the caller's buffer holds nothing from
        // the fake.
        if (failMode == 1) return -3;
        std::memset(out, 'x', static_cast<std::size_t>(length));
        if (failMode == 2) return length - 1;
        if (failMode == 3) out[1] = '\0';
        if (failMode == 4) out[1] = '\r';
        return length;
    }
};

class Layout : public ::testing::Test {
protected:
    // The zone has to be in the environment before tzset reads it. The encryptor is handed over by
    // address, so enc must stay at that address for as long as msg is used.
    void SetUp() override {
        setenv("TZ", "UTC", 1);
        tzset();
        msg.setEncryptor(&enc);
        msg.setClock([] { return kBuilt; });
    }

    // Values are given the way a caller may write them: "3", "10000", a lower-case "s". The
    // expected record holds "03", "000000010000" and "S", so these arguments also exercise the
    // filling and upper-casing. The approval number and date are set for every type, which lets a
    // test show that a type such as D1 leaves them out.
    CardArgs card(const char* type = "D1", int crypt = 0) {
        CardArgs a;
        a.tradeType = type;
        a.termId = "1234567890";
        a.merchant = "SHOP01";
        a.track = kTrack.c_str();
        a.swipe = "s";
        a.month = "3";
        a.amount = "10000";
        a.svc = "500";
        a.tax = "1000";
        a.auNo = "AU1";
        a.auDate = "20240301";
        a.cryptFlag = crypt;
        return a;
    }

    // The 324-byte card request as its table lays it out (plain mode).
    Expected cardExpected(std::size_t len, const std::string& group, const std::string& type) {
        Expected e(len);
        // Offsets count from zero. The digits at 31 stay 0000000001 for the second record built
        // from the same msg, as the D2 half of the plain test shows, so they do not count records.
        e.at(0, "A1")
            .at(2, group)
            .at(4, type)
            .at(6, "S")
            .at(7, "1234567890")
            .at(17, kStamp)
            .at(31, "0000000001");
        // The fields touch: amount 108-119, service charge 120-128, tax 129-137, then the fixed
        // "410" at 138 and a two-byte mark at 141. That mark is "AA" in plain mode and the
        // two-digit key index when encrypting.
        e.at(41, "SHOP01").at(65, kTrack).at(105, "S").at(106, "03").at(108, "000000010000");
        e.at(120, "000000500").at(129, "000001000").at(138, "410").at(141, "AA");
        return e;
    }

    FakeEncryptor enc;
    VanMessage msg;
};

// Compares the whole record, so a byte written outside its field fails too. With cryptFlag 0 the
// encryptor must not even be asked for its key index.
TEST_F(Layout, CardRequestPlainMatchesTheTable) {
    Record r(kCardRequestLen);
    ASSERT_EQ(BuildAuthRequest(msg, r, card("D1")), 0);
    EXPECT_TRUE(sameBytes(r.bytes(), cardExpected(324, "CC", "D1").cr().str()));
    EXPECT_EQ(enc.indexCalls, 0);
    EXPECT_TRUE(enc.inputs.empty());

    // A cancellation type carries the original approval number and date.
    Record d2(kCardRequestLen);
    ASSERT_EQ(BuildAuthRequest(msg, d2, card("D2")), 0);
    EXPECT_TRUE(sameBytes(
        d2.bytes(), cardExpected(324, "CC", "D2").at(241, "AU1").at(253, "20240301").cr().str()));
}

// One GetIndexKey call serves both protected fields: the track at 65 and the 16 bytes at 143. The
// key 7 appears in the record as "07" at 141, and the record starts with "A2" instead of "A1".
TEST_F(Layout, CardRequestEncryptedCallsTheLibraryOncePerField) {
    enc.key = 7;
    Record r(kCardRequestLen);
    ASSERT_EQ(BuildAuthRequest(msg, r, card("A3", 1)), 0);
    Expected e = cardExpected(324, "CC", "A3");
    // These calls overwrite the plain-mode bytes that cardExpected has already placed, so they
    // must come after it.
    e.at(0, "A2").at(65, std::string(40, 'x')).at(141, "07").at(143, std::string(16, 'x'));
    e.at(241, "AU1").at(253, "20240301").cr();
    EXPECT_TRUE(sameBytes(r.bytes(), e.str()));
    EXPECT_EQ(enc.indexCalls, 1);
    ASSERT_EQ(enc.inputs.size(), 2u);
    // The library receives the padded field, not the caller's text: 21 characters of track plus 19
    // blanks make 40.
    EXPECT_EQ(enc.inputs[0], kTrack + std::string(40 - kTrack.size(), ' '));
    // No PIN was given, yet the 16 blanks still go through the encryptor, which is why 143-158 is
    // expected to hold cipher output and not blanks.
    EXPECT_EQ(enc.inputs[1], std::string(16, ' '));
    EXPECT_EQ(enc.keys, (std::vector<int>{7, 7}));
    // Encrypted fields are dumped as sent; nothing to hide.
    EXPECT_TRUE(r.hidden().empty());
}

// In plain mode the record marks the same two fields for masking when it is dumped. The ranges
// cover the full field widths, 40 and 16, even though the track here is 21 long and the other
// field is blank.
TEST_F(Layout, PlainProtectedFieldsAreHiddenFromTheLog) {
    Record r(kCardRequestLen);
    ASSERT_EQ(BuildAuthRequest(msg, r, card("D1")), 0);
    ASSERT_EQ(r.hidden().size(), 2u);
    EXPECT_EQ(r.hidden()[0].offset, 65u);
    EXPECT_EQ(r.hidden()[0].length, 40u);
    EXPECT_EQ(r.hidden()[1].offset, 143u);
    EXPECT_EQ(r.hidden()[1].length, 16u);
}

// A bad key index stops the build before TvEnc is reached, hence 0 calls; 100 would not fit the
// two-digit field at 141. A bad TvEnc result stops it at the track, hence 1 call and no attempt at
// the second field.
TEST_F(Layout, EncryptionFailuresFailTheBuild) {
    struct Case {
        const char* name;
        int key;
        int failMode;
        std::size_t expectedEncCalls;
    } cases[] = {
        {"no key", -1, 0, 0},       {"negative TvEnc", 7, 1, 1}, {"short output", 7, 2, 1},
        {"NUL in output", 7, 3, 1}, {"CR in output", 7, 4, 1},   {"key out of range", 100, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Assigning in place clears the recorded calls but keeps the object's address, so the
        // pointer given to msg in SetUp still holds.
        enc = FakeEncryptor();
        enc.key = c.key;
        enc.failMode = c.failMode;
        Record r(kCardRequestLen);
        EXPECT_EQ(BuildAuthRequest(msg, r, card("D1", 1)), -1);
        EXPECT_EQ(enc.inputs.size(), c.expectedEncCalls);
        // Nothing of a failed output reaches the record.
        EXPECT_EQ(r.bytes().find('x'), std::string::npos);
    }
}

// Each text goes through all three checks, so a row shows which of them it satisfies. "D1x" counts
// as a known trade type because of its first two letters, a terminal id is accepted with 10 or 14
// digits, and an empty text fails everything.
TEST(RequestChecks, TradeTypeTerminalIdAndTrack) {
    struct Case {
        const char* text;
        bool trade, terminal, track;
    } cases[] = {
        {"d1", false, false, true},         {"D1", true, false, true},
        {"D1x", true, false, true},         {"ZZ", false, false, true},
        {"K2", true, false, true},          {"123456789", false, false, true},
        {"1234567890", false, true, true},  {"12345678901234", false, true, true},
        {"12345678a0", false, false, true}, {"", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(IsKnownTradeType(c.text), c.trade);
        EXPECT_EQ(IsTerminalId(c.text), c.terminal);
        EXPECT_EQ(IsTrackText(c.text), c.track);
    }
    // The limit equals the width of the track field: 40 characters pass, 41 do not.
    EXPECT_TRUE(IsTrackText(std::string(40, '9')));
    EXPECT_FALSE(IsTrackText(std::string(41, '9')));
    // The direction letter sits at index 6, right after the trade type; requests have 'S' there.
    EXPECT_TRUE(IsReplyMessage("A1CCD1R", 'R'));
    EXPECT_FALSE(IsReplyMessage("A1CCD1S", 'R'));
}

// Looks at one field per case, and some expected texts run on into the next field on purpose. The
// merchant case reads 24 bytes from 41, showing the cut after 20 letters and 61-64 left blank.
// "D1S" shows that a third type letter does not overwrite the 'S' at 6.
TEST_F(Layout, FieldRulesCutAndPad) {
    struct Case {
        const char* name;
        const char* termId;
        const char* merchant;
        const char* swipe;
        const char* month;
        const char* amount;
        const char* type;
        std::size_t offset;
        std::string expected;
    } cases[] = {
        {"14-digit terminal keeps its first ten", "12345678901234", "M", "S", "00", "1", "D1", 7,
         "1234567890"},
        {"null merchant is blanks", "1234567890", nullptr, "S", "00", "1", "D1", 41,
         std::string(20, ' ')},
        {"empty merchant is blanks", "1234567890", "", "S", "00", "1", "D1", 41,
         std::string(20, ' ')},
        {"long merchant is cut before the result code", "1234567890", "ABCDEFGHIJKLMNOPQRSTUVWXYZ",
         "S", "00", "1", "D1", 41, "ABCDEFGHIJKLMNOPQRST    "},
        {"entry mode upper-cased", "1234567890", "M", "k", "00", "1", "D1", 105, "K"},
        {"months zero-filled", "1234567890", "M", "S", "3", "1", "D1", 106, "03"},
        {"amount zero-filled", "1234567890", "M", "S", "00", "5000", "D1", 108, "000000005000"},
        {"long amount keeps its first twelve", "1234567890", "M", "S", "00", "1234567890123", "D1",
         108, "123456789012"},
        {"three-letter type writes two", "1234567890", "M", "S", "00", "1", "D1x", 4, "D1S"},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        CardArgs a = card(c.type);
        a.termId = c.termId;
        a.merchant = c.merchant;
        a.swipe = c.swipe;
        a.month = c.month;
        a.amount = c.amount;
        Record r(kCardRequestLen);
        ASSERT_EQ(BuildAuthRequest(msg, r, a), 0);
        EXPECT_EQ(r.bytes().substr(c.offset, c.expected.size()), c.expected);
    }
}

// The steps share one msg and depend on their order. The null step must come first because it
// shows the state before any call, and the empty code must follow "POS" to prove that it clears
// the stored value. Over-long codes are accepted, returning 1, and cut to three bytes.
TEST_F(Layout, CompanyCodeDefaultSetAndCleared) {
    struct Case {
        const char* code;
        std::string expected;
    } steps[] = {{nullptr, "   "}, {"POS", "POS"}, {"", "   "}, {"AB", "AB "}, {"ABCD", "ABC"}};
    for (const Case& s : steps) {
        if (s.code) {
            EXPECT_EQ(msg.SetCompCode(s.code), 1);
        }
        Record r(kCardRequestLen);
        ASSERT_EQ(BuildAuthRequest(msg, r, card()), 0);
        EXPECT_EQ(r.bytes().substr(303, 3), s.expected) << (s.code ? s.code : "(before any call)");
    }
}

// The number is zero-filled to nine digits at 308, so "1234" becomes "000001234". Type A3 does
// carry the approval number and date in an ordinary card request, and the arguments contain them,
// but this request leaves 241-260 without them.
TEST_F(Layout, QztCarriesItsNumberAndNeverAnApproval) {
    Record r(kCardRequestLen);
    ASSERT_EQ(BuildAuthQZTRequest(msg, r, card("A3"), "1234"), 0);
    EXPECT_TRUE(
        sameBytes(r.bytes(), cardExpected(324, "CC", "A3").at(308, "000001234").cr().str()));
}

// Same table as the card request with group "CU" and the caller's PIN text at 143. CA leaves the
// approval out and CB, the cancellation, carries it.
TEST_F(Layout, UnionPayPinFieldAndCancelType) {
    Record ca(kCardRequestLen);
    ASSERT_EQ(BuildCUPRequest(msg, ca, card("CA"), "PINBLOCK12345678"), 0);
    EXPECT_TRUE(sameBytes(ca.bytes(),
                          cardExpected(324, "CU", "CA").at(143, "PINBLOCK12345678").cr().str()));

    Record cb(kCardRequestLen);
    ASSERT_EQ(BuildCUPRequest(msg, cb, card("CB"), "PIN"), 0);
    EXPECT_TRUE(sameBytes(cb.bytes(), cardExpected(324, "CU", "CB")
                                          .at(143, "PIN")
                                          .at(241, "AU1")
                                          .at(253, "20240301")
                                          .cr()
                                          .str()));

    Record enc1(kCardRequestLen);
    ASSERT_EQ(BuildCUPRequest(msg, enc1, card("CA", 1), "PIN"), 0);
    EXPECT_EQ(enc1.bytes().substr(143, 16), std::string(16, 'x'));
    // The two earlier builds were plain and made no encryptor calls, so both entries belong to
    // this one: the track first, then "PIN" padded with 13 blanks to 16.
    ASSERT_EQ(enc.inputs.size(), 2u);
    EXPECT_EQ(enc.inputs[1], "PIN" + std::string(13, ' '));
}

TEST_F(Layout, InlineSignatureRequest) {
    // The five single letters land side by side at 323-327 in argument order, with "PW" going to
    // the field at 143. The signature length counts bytes while the data is hex text, two
    // characters to a byte: length "3" takes "A1B2C3" and drops the rest.
    Auth3Args x{"a", "b", "PW", "c", "d", "e", {"1", nullptr, "3", "A1B2C3D4E5"}};
    Record r(kAuth3RequestLen);
    ASSERT_EQ(BuildAuthRequest3(msg, r, card("D6"), x), 0);
    Expected e = cardExpected(2506, "CC", "D6");
    e.at(143, "PW")
        .at(241, "AU1")
        .at(253, "20240301")
        .at(308, "63")
        .at(323, "abcde")
        .at(328, "1")
        .at(329, "0003");
    e.at(333, "A1B2C3").cr();
    EXPECT_TRUE(sameBytes(r.bytes(), e.str()));

    // Flag "0": no length, no data.
    x.sign.flag = "0";
    // Length "3" and the data are still set in x, so the flag alone keeps them out of the record.
    Record none(kAuth3RequestLen);
    ASSERT_EQ(BuildAuthRequest3(msg, none, card("D1"), x), 0);
    EXPECT_EQ(none.bytes().substr(328, 2505 - 328), "0" + std::string(2504 - 328, ' '));

    // A length past the area is cut to it, and the length field says so.
    std::string data(3000, 'F');
    // The area runs from 333 to 2504, which is 2172 hex characters or 1086 bytes. A length of 9999
    // is therefore rewritten as 1086, and the 3000 characters supplied are enough to fill the area
    // completely, right up to the CR at 2505.
    x.sign = {"1", nullptr, "9999", data.c_str()};
    Record big(kAuth3RequestLen);
    ASSERT_EQ(BuildAuthRequest3(msg, big, card("D1"), x), 0);
    EXPECT_EQ(big.bytes().substr(329, 4), "1086");
    EXPECT_EQ(big.bytes().substr(333, 2172), std::string(2172, 'F'));
    EXPECT_EQ(big.bytes()[2505], '\r');
}

TEST_F(Layout, PadDataAndSignatureRequest) {
    // Exactly fills the data area 344-1429. Here the signature is copied character for character,
    // unlike the hex text of the inline request.
    std::string sign(1086, 'S');
    struct Case {
        const char* name;
        const char* type;
        SignatureArgs s;
        bool carriesAu;
        std::string at323;  // 323-343
        std::string data;   // 344-1429
    } cases[] = {
        {"flag 0 leaves length and data blank",
         "D7",
         {"0", "PAD12", "1086", sign.c_str()},
         false,
         std::string(11, ' ') + "PAD12" + "0" + "    ",
         std::string(1086, ' ')},
        {"full signature",
         "D8",
         {"1", "1234567890123456", "1086", sign.c_str()},
         true,
         "1234567890123456"
         "1"
         "1086",
         sign},
        {"short signature data stops at its end",
         "SC",
         {"1", "", "0010", "ABC"},
         true,
         std::string(16, ' ') + "1" + "0010",
         "ABC" + std::string(1083, ' ')},
        {"length that is no number counts as 0",
         "SA",
         {"1", "", "x9", "ABC"},
         false,
         std::string(16, ' ') + "1" + "0000",
         std::string(1086, ' ')},
    };
    // The 21 bytes at 323 are a 16-byte right-aligned text, the flag and a four-digit length, so
    // "PAD12" gets 11 leading blanks. With length "0010" but only "ABC" supplied, the length field
    // keeps the caller's value while the copy stops at the terminator. A length that is not a
    // number is written as 0000 and no data follows.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Record r(kAuthDescRequestLen);
        ASSERT_EQ(BuildAuthDescRequest(msg, r, card(c.type), c.s), 0);
        Expected e = cardExpected(1431, "CC", c.type);
        if (c.carriesAu) e.at(241, "AU1").at(253, "20240301");
        e.at(308, "23").at(323, c.at323).at(344, c.data).cr();
        EXPECT_TRUE(sameBytes(r.bytes(), e.str()));
    }
}

TEST_F(Layout, LoyaltyRequest) {
    std::string field50(50, 'V');
    // Replaces five characters with five, so the text stays 50 long; longField adds four more to
    // check the cut.
    field50.replace(0, 5, "V2.00");
    const std::string longField = field50 + "TAIL";
    struct Case {
        const char* name;
        const char* type;
        RoyalArgs x;
        bool carriesAu;
        std::string royalNo;
        std::string tail;  // 1430-1482
    } cases[] = {
        {"coupon inquiry",
         "RA",
         {"", {"0", "", "", nullptr}, "1", "10", field50.c_str()},
         false,
         "",
         "1"
         "10" +
             field50},
        {"cancellation carries the approval",
         "RC",
         {"1234567890123", {"0", "", "", nullptr}, "0", "10", "V2.00"},
         true,
         "1234567890123",
         "010V2.00" + std::string(45, ' ')},
        {"over-long fields are cut",
         "RA",
         {"12345678901234567", {"0", "", "", nullptr}, "01", "100", longField.c_str()},
         false,
         "1234567890123",
         "0"
         "10" +
             field50},
    };
    // The last 53 bytes before the CR are a one-byte, a two-byte and a 50-byte field, so "01",
    // "100" and the 54-character text shrink to "0", "10" and field50. The number at 310 is cut to
    // 13 digits.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CardArgs a = card(c.type);
        // The inquiry sends zero amounts, so the arguments here and the expected bytes below must
        // be changed together.
        if (std::string(c.name) == "coupon inquiry") {
            a.month = "00";
            a.amount = "0";
            a.svc = "0";
            a.tax = "0";
        }
        Record r(kRoyalRequestLen);
        ASSERT_EQ(BuildRoYalAuthRequest(msg, r, a, c.x), 0);
        Expected e = cardExpected(1484, "CC", c.type);
        if (std::string(c.name) == "coupon inquiry")
            e.at(106, "00").at(108, "000000000000").at(120, "000000000").at(129, "000000000");
        if (c.carriesAu) e.at(241, "AU1").at(253, "20240301");
        e.at(308, "23").at(310, c.royalNo).at(339, "0").at(1430, c.tail).cr();
        EXPECT_TRUE(sameBytes(r.bytes(), e.str()));
        EXPECT_EQ(r.bytes()[1483], '\r');
    }
}

}  // namespace
