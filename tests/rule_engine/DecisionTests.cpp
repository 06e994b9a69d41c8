// VT_ProcDecide against responses built from the loyalty response layout.
#include <random>

#include "tests/rule_engine/DecisionFixture.h"

using namespace vttest;

namespace {

// Three bytes, the ESC ! print-mode command with 2 as its argument. The expected receipt has it in
// front of each line feed.
const std::string N = "\x1b!\x02";

TEST_F(DecisionTest, KnownRuleGivesItsReceiptInOutputForm) {
    addRule({"R000000005", "5", "", "", "", "감사합니다"});
    Outputs out;
    ASSERT_EQ(decide(response("00", '0', '0', '1', "1R000000005"), out), 0);
    // Compared byte for byte, so a change to a rule line, blank or print-mode command of the
    // receipt fails here.
    const std::string expected = N + "\n" + "\x1b!@*" + N + "\n" + N +
                                 cp("고객이 더 많이 웃을 수 있게, QZ 파트너스 ") + N + "\n" +
                                 "\x1b!@-" + N + "\n" + N + "\n" + "\x1b!@-" + N + "\n" + N +
                                 cp("★ 감사합니다 ") + N + "\n" + "\x1b!@*" + N + "\n";
    EXPECT_EQ(out.receipt(), expected);
    EXPECT_STREQ(out.length, std::to_string(expected.size()).c_str());
    EXPECT_STREQ(out.flag, "0");
    EXPECT_STREQ(out.recordNum, "");
    // Equality, not a bit test: with icType 0 the call must leave no further flag set.
    // ChipCardKinds shows that icType 1 does set one.
    EXPECT_EQ(vantri::engine().flags, static_cast<std::uint32_t>(vantri::LOAD_ED));
    EXPECT_TRUE(out.guardsIntact());
}

TEST_F(DecisionTest, UnknownRuleGivesEmptyReceipt) {
    addRule({"R000000001", "11", "", "할인"});
    Outputs out;
    // A rule id missing from the tables is not an error: the call returns 0 and hands out an empty
    // text with length "0".
    EXPECT_EQ(decide(response("00", '0', '0', '1', "1R000000099"), out), 0);
    EXPECT_EQ(out.receipt(), "");
    EXPECT_STREQ(out.length, "0");
    EXPECT_TRUE(out.guardsIntact());
}

TEST_F(DecisionTest, RecordsFollowTheHandlingOrder) {
    addRule({"R000000001", "11", "", "가할인"});
    addRule({"R000000006", "32", "", "나쿠폰"});
    addRule({"R000000007", "11", "", "다할인"});
    Outputs out;
    // Type 1 is 11 bytes long, while types 6 and 7 carry ten more digits. The benefit is sent
    // first, yet the reissued coupon must be printed before it.
    const std::string records =
        "1R000000001"
        "6R0000000061234567890"
        "7R0000000070000000000";
    ASSERT_EQ(decide(response("00", '0', '0', '3', records), out), 0);
    const std::string text = out.receipt();
    const auto reissue = text.find(cp("나쿠폰"));
    const auto benefit = text.find(cp("가할인"));
    ASSERT_NE(reissue, std::string::npos);
    // npos is the largest value of its type, so without this check a missing benefit text would
    // pass the comparison below.
    ASSERT_NE(benefit, std::string::npos);
    EXPECT_LT(reissue, benefit);
    EXPECT_EQ(text.find(cp("다할인")), std::string::npos);  // type 7 prints nothing
}

TEST_F(DecisionTest, RfmRecordKeepsItsPlaceAmongGuidance) {
    addRule({"R00000000A", "11", "첫째", "a"});
    addRule({"R00000000B", "11", "둘째", "b"});
    addRule({"R00000000C", "11", "셋째", "c"});
    addRule({"R00000000D", "11", "", "넷째"});
    Outputs out;
    // 9 A, 1 D, 8 B (amount 0x10, count 3), 9 C
    const std::string records =
        "9R00000000A"
        "1R00000000D"
        "8R00000000B000000100003"
        "9R00000000C";
    ASSERT_EQ(decide(response("00", '0', '0', '4', records), out), 0);
    const std::string text = out.receipt();
    const auto d = text.find(cp("넷째")), a = text.find(cp("첫째")), b = text.find(cp("둘째")),
               c = text.find(cp("셋째"));
    ASSERT_TRUE(d != std::string::npos && a != std::string::npos && b != std::string::npos &&
                c != std::string::npos);
    // The type 1 benefit moves to the front although it was sent second. The type 8 record then
    // stays between the two type 9 records, as in the response.
    EXPECT_LT(d, a);
    EXPECT_LT(a, b);
    EXPECT_LT(b, c);
    // The digits after the rule id are split 8 and 4 and read as hex: 00000010 is 16 won and 0003
    // is 3 purchases.
    EXPECT_NE(text.find(cp("누적구매횟수/금액 : 3회 / 16원")), std::string::npos);
}

TEST_F(DecisionTest, MissingRecordsAreSkipped) {
    addRule({"R000000001", "11", "", "할인"});
    Outputs out;
    // 'F' announces 15 records, but one whole record and one cut off inside its rule id follow.
    // The whole one must still be printed and the rest dropped without an error.
    EXPECT_EQ(decide(response("00", '0', '0', 'F',
                              "1R000000001"
                              "1R0000"),
                     out),
              0);
    EXPECT_NE(out.receipt().find(cp("★ QZ카드 할인 ★")), std::string::npos);
    EXPECT_TRUE(out.guardsIntact());
}

TEST_F(DecisionTest, NoticesOfTheCouponBlock) {
    // No rules are added and the record count is '0', so whatever is printed comes from the code,
    // the coupon digit and the block. The block is a number padded to 20 characters and one result
    // digit: 1 reports the coupon as used, 4 as expired, and 9 prints nothing.
    struct Case {
        const char* code;
        char a;
        std::string rest;
        const char* expected;  // text that opens the receipt, "" for none
    } cases[] = {
        {"30", '2', "", "고객님께서 원거래시 받으셨던 "},
        {"30", '1', "ABC1234567          1", ""},
        {"00", '1', "ABC1234567          1", "ABC1234567이 사용되었습니다."},
        {"00", '3', "ABC1234567          4", "유효기간이 만료된 쿠폰입니다. "},
        {"00", '1', "ABC1234567          9", ""},
        {"00", '2', "", ""},
    };
    for (const Case& c : cases) {
        Outputs out;
        ASSERT_EQ(decide(response(c.code, c.a, '0', '0', c.rest), out), 0);
        const std::string text = qtext::fromCp949(out.receipt());
        // An empty expectation needs its own comparison, since searching for an empty string
        // succeeds in any text.
        if (*c.expected == '\0')
            EXPECT_EQ(text, "") << c.code << c.a;
        else
            EXPECT_NE(text.find(c.expected), std::string::npos) << c.code << c.a << text;
    }
}

TEST_F(DecisionTest, ChipCardKinds) {
    addRule({"R000000001", "11", "", "할인"});
    // Built by hand because the response helper fixes bytes 13 and 14 at "00". Here they hold
    // "07", which must come back as the record number when icType is 1.
    const std::string r = "00" + std::string(11, ' ') + "07" + "001" + "1R000000001";
    Outputs one;
    EXPECT_EQ(decide(r, one, 1), 0);
    EXPECT_STREQ(one.flag, "1");
    EXPECT_STREQ(one.recordNum, "07");
    EXPECT_TRUE(vantri::engine().flags & vantri::PROC_DECIDE_ED);

    Outputs bad;
    // A negative result does not mean untouched outputs: the receipt is already filled when icType
    // 3 is refused.
    EXPECT_EQ(decide(r, bad, 3), -7101);
    EXPECT_NE(bad.receipt().find(cp("할인")), std::string::npos);  // written before the refusal
    EXPECT_STREQ(bad.flag, "0");

    Outputs type;
    // A refused transaction type, unlike the refused icType above, leaves the length at "0".
    EXPECT_EQ(decide(r, type, 0, 50), -7101);
    EXPECT_STREQ(type.length, "0");
    // A null flag or text gives the code for output parameters, -7102, not the -7101 of a bad
    // input value.
    EXPECT_EQ(
        VT_ProcDecide(0, 10, 0, r.c_str(), nullptr, type.recordNum, type.length, type.text, 0),
        -7102);
    EXPECT_EQ(
        VT_ProcDecide(0, 10, 0, r.c_str(), type.flag, type.recordNum, type.length, nullptr, 0),
        -7102);
}

TEST_F(DecisionTest, LongReceiptIsCutAtTheBufferSize) {
    // Two parts of 120 bytes joined by '|' make a message of 241 bytes. Fifteen rules with it push
    // the receipt past its limit.
    const std::string part(120, 'x');
    const std::string message = part + "|" + part;
    for (int i = 0; i < 15; ++i) {
        char id[11];
        std::snprintf(id, sizeof id, "R%09d", i);
        vantri::T_VT_RULE& r = addRule({"", "11", "", "long"});
        std::snprintf(r.CAMP_RULE_NO, sizeof r.CAMP_RULE_NO, "%s", id);
        std::snprintf(r.ISSU_MSG, sizeof r.ISSU_MSG, "%s", message.c_str());
    }
    std::string records;
    for (int i = 0; i < 15; ++i) {
        char rec[16];
        std::snprintf(rec, sizeof rec, "1R%09d", i);
        records += rec;
    }
    Outputs out;
    ASSERT_EQ(decide(response("00", '0', '0', 'F', records), out), 0);
    const std::string text = out.receipt();
    // The size must lie between 5091 and 5096. It may stop short of the limit because a three-byte
    // ESC sequence that does not fit is dropped whole.
    EXPECT_LE(text.size(), 5096u);
    EXPECT_GT(text.size(), 5090u);
    EXPECT_STREQ(out.length, std::to_string(text.size()).c_str());
    // The cut never leaves half an ESC sequence behind.
    const auto esc = text.rfind('\x1b');
    EXPECT_LE(esc + 3, text.size());
    EXPECT_TRUE(out.guardsIntact());
}

TEST_F(DecisionTest, ReissueTakesTheLastMatchingCardCoupon) {
    vantri::T_VT_RULE& r = addRule({"R000000006", "32", "", "재발행"});
    // The rule and the first coupon block both say 1000, so the 5,000 expected below can come from
    // nowhere but the second block.
    std::strcpy(r.DC_MAX_AMT, "1000");
    // number, kind 3, value kind 2, value, first/last day, hours, weekdays, max
    const std::string first =
        "1234567890"
        "32"
        "000BB8"
        "100901"
        "101231"
        "09"
        "18"
        "3E"
        "0003E8";
    // Same coupon number as the first block, with different last day, hours and maximum. The
    // amounts are hex: 000BB8 is 3000 and 001388 is 5000. The weekday byte 3E has five bits set,
    // printed as Monday to Friday.
    const std::string last =
        "1234567890"
        "32"
        "000BB8"
        "100901"
        "101130"
        "10"
        "14"
        "3E"
        "001388";
    Outputs out;
    // The '2' announces two card coupon blocks, which stand before the records. The type 6 record
    // repeats their coupon number, and that is what ties it to them.
    ASSERT_EQ(decide(response("00", '0', '2', '1', first + last + "6R0000000061234567890"), out),
              0);
    const std::string text = qtext::fromCp949(out.receipt());
    EXPECT_NE(text.find("- 최대할인금액 5,000원"), std::string::npos) << text;
    EXPECT_NE(text.find("- 사용기간: 2010.09.01 ~ 2010.11.30"), std::string::npos);
    EXPECT_NE(text.find("월화수목금요일 10:00 부터 14:00 이전까지 결제시 제공"), std::string::npos);
    EXPECT_NE(text.find("- 쿠폰번호: 1234567890"), std::string::npos);
}

TEST_F(DecisionTest, GarbageResponsesStayInsideTheBuffers) {
    addRule({"R000000001", "11", "", "할인"});
    // The fixed seed repeats the same 300 inputs on each run, so a failing index can be
    // reproduced.
    std::mt19937 rng(7);
    for (int i = 0; i < 300; ++i) {
        std::string resp(rng() % 1200, ' ');
        // Values run from 1 to 255. A zero byte would end the C string early and hide the rest of
        // the input.
        for (char& c : resp) c = static_cast<char>(1 + rng() % 255);
        // Every third input gets a well-formed header announcing a coupon block, 15 card coupons
        // and 15 records, so the random bytes reach the code behind the header checks. An input
        // shorter than 18 bytes grows to 18.
        if (i % 3 == 0)
            resp.replace(0, std::min<std::size_t>(resp.size(), 18),
                         "00" + std::string(13, ' ') + "3FF");
        Outputs out;
        EXPECT_EQ(decide(resp, out), 0);
        EXPECT_STREQ(out.length, std::to_string(out.receipt().size()).c_str());
        ASSERT_TRUE(out.guardsIntact()) << i;
    }
    Outputs out;
    // A null response and one shorter than its two-byte code both count as nothing to print, not
    // as errors.
    EXPECT_EQ(VT_ProcDecide(0, 10, 0, nullptr, out.flag, out.recordNum, out.length, out.text, 0),
              0);
    EXPECT_EQ(decide("0", out), 0);
}

TEST_F(DecisionTest, DumpIsWrittenOnceWithTheResponse) {
    // The markup in the name shows whether rule texts are escaped on their way into the page.
    addRule({"R000000001", "11", "", "할인<b>"});
    char dir[] = "/tmp/vtdump.XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    vantri::Engine& e = vantri::engine();
    std::snprintf(e.load.ruleDir, sizeof e.load.ruleDir, "%s/", dir);
    // Arms the dump under the base name "receipt", whose length is the 7. It goes to ruleDir, so
    // that has to be set first and end with a slash.
    VT_SetConfigData(nullptr, "receipt", 7, 1);
    Outputs out;
    const std::string resp = response("00", '0', '0', '1', "1R000000001");
    ASSERT_EQ(decide(resp, out), 0);
    const std::string html = std::string(dir) + "/receipt.html";
    std::FILE* f = std::fopen(html.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    char buf[8192];
    const std::size_t n = std::fread(buf, 1, sizeof buf, f);
    std::fclose(f);
    const std::string page(buf, n);
    EXPECT_NE(page.find("<!-- [" + resp + "] -->"), std::string::npos);
    EXPECT_NE(page.find("&lt;b&gt;"), std::string::npos);
    // Removed so that the second decision would have to create the page anew to be noticed.
    std::remove(html.c_str());
    ASSERT_EQ(decide(resp, out), 0);
    EXPECT_EQ(std::fopen(html.c_str(), "rb"), nullptr);  // disarmed after one write
    // The dump leaves a second file beside the page. Both must be gone, since a directory is
    // removed only when empty.
    std::remove((std::string(dir) + "/receipt.Txt").c_str());
    std::remove(dir);
}

}  // namespace
