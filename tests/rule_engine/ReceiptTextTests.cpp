// Receipt text elements: each phrase against the texts the receipt layout
// gives, written here in UTF-8 and compared in CP949.
#include <gtest/gtest.h>

#include "rule_engine/ReceiptText.h"
#include "text/Cp949.h"

using namespace vantri;

namespace {

std::string cp(const char* utf8) {
    return qtext::toCp949(utf8);
}
std::string u8(const std::optional<std::string>& s) {
    return s ? qtext::fromCp949(*s) : "<none>";
}

TEST(ReceiptText, WeekdayMasks) {
    struct Case {
        int mask;
        const char* expected;
    } cases[] = {
        {62, "월화수목금요일"}, {193, "토일, 공휴일"},
        {128, "공휴일"},        {0, "<none>"},
        {255, "<none>"},        {1, "일요일"},
        {66, "월토요일"},       {254, "월화수목금토, 공휴일"},
    };
    for (const Case& c : cases) EXPECT_EQ(u8(weekdayPhrase(c.mask)), c.expected) << c.mask;
}

TEST(ReceiptText, TimeSpans) {
    struct Case {
        int start, end;
        const char* expected;
    } cases[] = {
        {1100, 1400, "11:00 부터 14:00 이전까지"},
        {0, 0, "<none>"},
        {2400, 1200, "<none>"},
        {1200, 2400, "<none>"},
        {0, 930, "00:00 부터 09:30 이전까지"},
    };
    for (const Case& c : cases) EXPECT_EQ(u8(timeSpan(c.start, c.end)), c.expected) << c.start;
}

TEST(ReceiptText, Money) {
    EXPECT_EQ(money(10000), "10,000");
    EXPECT_EQ(money(99999998), "99,999,998");
    EXPECT_EQ(money(999), "999");
    EXPECT_EQ(money(0), "0");
    EXPECT_EQ(money(-1234), "-1,234");
    // moneyInRange treats 0 and 99999999 as no limit set, so no amount prints. money formats any
    // amount it is handed, zero and negative ones included.
    EXPECT_FALSE(moneyInRange(0));
    EXPECT_FALSE(moneyInRange(99999999));
    EXPECT_EQ(moneyInRange(1).value(), "1");
}

TEST(ReceiptText, BirthdayPhrases) {
    struct Case {
        int before, after;
        const char* expected;
    } cases[] = {
        {3, 0, "생일전 3일부터 생일 당일까지  결제시 \n"},
        {0, 3, "생일후 3일 이내 결제시 \n"},
        {3, 5, "생일전 3일~후 5일 이내 결제시 \n"},
        {0, 0, "<none>"},
        {999, 999, "<none>"},
    };
    for (const Case& c : cases) {
        MsgBasInfo m;
        m.birthBefore = c.before;
        m.birthAfter = c.after;
        EXPECT_EQ(u8(birthdayPhrase(m)), c.expected) << c.before << "/" << c.after;
    }
}

TEST(ReceiptText, CouponName) {
    MsgBasInfo m;
    m.c_OfrNm = cp("5천원 할인쿠폰");
    // The name already ends in the word for coupon, so it is not added again.
    EXPECT_EQ(qtext::fromCp949(couponName(m)), "5천원 할인쿠폰");
    m.c_OfrNm = cp("커피 무료");
    // Here the word is missing and is appended after a blank.
    EXPECT_EQ(qtext::fromCp949(couponName(m)), "커피 무료 쿠폰");
}

TEST(ReceiptText, AgeGenderInstalmentLimits) {
    MsgBasInfo m;
    m.ageMin = 20;
    m.ageMax = 0;
    EXPECT_EQ(u8(agePhrase(m)), "20 ~ 0세 ");
    // Equal bounds collapse into a single age instead of a range.
    m.ageMax = 20;
    EXPECT_EQ(u8(agePhrase(m)), "20세 ");
    m.ageMin = m.ageMax = 0;
    EXPECT_EQ(u8(agePhrase(m)), "<none>");
    m.gender = "2";
    EXPECT_EQ(u8(genderPhrase(m)), "여성 ");
    // A gender code without a word gives no phrase, so the condition applies to both.
    m.gender = "3";
    EXPECT_EQ(u8(genderPhrase(m)), "<none>");

    struct Inst {
        int min, max;
        const char* expected;
    } inst[] = {
        {3, 3, "3개월"},     {0, 6, "최대 6개월까지"}, {2, 6, "2 ~ 6개월까지"}, {-1, 6, "<none>"},
        {3, 0, "3개월이상"}, {0, 0, "<none>"},         {3, 999, "3개월이상"},
    };
    for (const Inst& c : inst) {
        m.instMin = c.min;
        m.instMax = c.max;
        EXPECT_EQ(u8(instalmentPhrase(m)), c.expected) << c.min << "/" << c.max;
    }

    m.l_TotOfrCnt = 3;
    m.l_DlyOfrCnt = 1;
    // Both limits are joined by a comma; the checks below show that a zero drops its own half
    // along with the comma.
    EXPECT_EQ(u8(limitsPhrase(m)), "최대 3회, 1일 최대 1회");
    m.l_TotOfrCnt = 0;
    EXPECT_EQ(u8(limitsPhrase(m)), "1일 최대 1회");
    m.l_DlyOfrCnt = 0;
    EXPECT_EQ(u8(limitsPhrase(m)), "<none>");
}

TEST(ReceiptText, RfmJoins) {
    struct Case {
        int count, amount, multiple;
        const char* expected;
    } cases[] = {
        {3, 0, 0, "총 구매횟수 3회 달성시 "},
        {0, 100000, 0, "총 구매금액 100,000원 달성시 "},
        {3, 100000, 0, "총 구매횟수 3회 , 총 구매금액 100,000원 달성시 "},
        {0, 0, 2, "매 2회 이용시 마다 "},
        {3, 0, 2, "총 구매횟수 3회 달성시 매 2회 이용시 마다  "},
        {0, 50000, 2, "총 구매금액 50,000원 달성시 매 2회 이용시 마다  "},
        {3, 100000, 2, "총 구매횟수 3회 , 총 구매금액 100,000원 달성 후 매 2회 이용시 마다 "},
        {0, 0, 0, "<none>"},
    };
    for (const Case& c : cases) {
        MsgBasInfo m;
        m.rfmCount = c.count;
        m.rfmAmount = c.amount;
        m.l_TrnsCntMltp = c.multiple;
        EXPECT_EQ(u8(rfmCondition(m)), c.expected)
            << c.count << "/" << c.amount << "/" << c.multiple;
    }
}

TEST(ReceiptText, StorePhraseFollowsChoice) {
    struct Case {
        const char* choice;
        const char* loadName;
        const char* merName;
        const char* expected;
    } cases[] = {
        {"02", "A", "B", "A"},    {"02", "", "B", "B"},     {"01", "A", "B", "B"},
        {"03", "A", "", "A"},     {"04", "", "", "<none>"}, {"05", "A", "B", "<none>"},
        {"", "A", "B", "<none>"},
    };
    for (const Case& c : cases) {
        MsgBasInfo m;
        m.storeNameChoice = c.choice;
        m.storeName = c.loadName;
        m.c_MerNm = c.merName;
        EXPECT_EQ(u8(storePhrase(m)), c.expected) << c.choice;
    }
}

TEST(ReceiptText, WrappedAppend) {
    // Width 20, indent 5: pieces stop at the first character that reaches
    // 15 bytes; continuation lines start with LF and five blanks.
    std::string out;
    const std::string text = cp("가나다라마바사아자차카타파하가나다라마바사아자차카");  // 50 bytes
    appendWrapped(out, text, 5, 20);
    // The 50 bytes split into 16, 16, 16 and 2: eight two-byte characters are the first count to
    // reach 15, and the single character left over gets its own line.
    EXPECT_EQ(qtext::fromCp949(out),
              "가나다라마바사아\n     자차카타파하가나\n     다라마바사아자차\n     카");

    // Blanks at the start of a continuation are dropped; ASCII stops at 15.
    out.clear();
    appendWrapped(out, "abcdefghijklmnopq  rstu", 5, 20);
    // Blanks inside a piece are kept; the two between "pq" and "rstu" do not start a line.
    EXPECT_EQ(out, "abcdefghijklmno\n     pq  rstu");

    // A two-byte character starting at byte 14 is taken whole (16 bytes).
    out.clear();
    appendWrapped(out, "abcdefghijklmn" + cp("가") + "z", 5, 20);
    EXPECT_EQ(out, "abcdefghijklmn" + cp("가") + "\n     z");

    struct Refused {
        int width, indent;
        std::string text;
        std::string expected;
    } cases[] = {
        {0, 5, "abc", "abc"},                       // no width: unchanged
        {3, 5, "abc", "abc"},                       // widths 1-3: unchanged
        {90, 5, "abc", ""},                         // wider than 80: refused
        {81, 0, "abc", ""},   {20, 20, "abc", ""},  // indent not below the width
        {20, 5, "a", ""},                           // fewer than 2 bytes
        {80, 5, "ab", "ab"},
    };
    // The string is cleared before each case, so an empty result means that nothing was added.
    // Refusal is silent: the caller gets no sign of it.
    for (const Refused& c : cases) {
        out.clear();
        appendWrapped(out, c.text, c.indent, c.width);
        EXPECT_EQ(out, c.expected) << c.width << "/" << c.indent;
    }
}

TEST(ReceiptText, AddDays) {
    // 30 days from 31 January cross all 28 days of February and land on 2 March.
    EXPECT_EQ(addDays("20100131", 30), "20100302");
    EXPECT_EQ(addDays("20101215", 20), "20110104");
    // 2012 is a leap year: 20 February plus 10 passes the 29th and lands on 1 March.
    EXPECT_EQ(addDays("20120220", 10), "20120301");
    EXPECT_EQ(addDays("20100131", 0), "20100131");
    // Month 13 is not a date, and the answer is eight zeros instead of a rolled-over month.
    EXPECT_EQ(addDays("20101331", 1), "00000000");
}

TEST(ReceiptText, CouponConditionsWithDayCountValidity) {
    MsgBasInfo m;
    // Validity kind "02" counts days from settings.today, so the test fixes today to make the
    // period repeatable: 31 January plus 30 days ends on 2 March.
    m.validityKind = "02";
    m.l_OfrValdNday = 30;
    m.l_PurcMinAmt = 10000;
    m.c_MerNm = cp("강남점");
    m.c_OfrIssuNo = "1234567890";
    m.l_DcMaxAmt = 5000;
    ReceiptSettings s;
    s.today = "20100131";
    s.webAddress = "www.example.test";
    std::string out;
    appendCouponConditions(out, m, s);
    // With line width 0 the condition is not wrapped and its bullet stands one blank in.
    EXPECT_EQ(qtext::fromCp949(out),
              "\x1b!@-\n"
              "- 다음 조건에 모두 해당시 사용가능 \n"
              " * QZ 카드로 10,000원이상 결제시 \n"
              "- 사용기간: 2010.01.31 ~ 2010.03.02\n"
              "- 사용처: 강남점\n"
              "- 쿠폰번호: 1234567890\n"
              "- 최대할인금액 5,000원\n"
              "- 1일 1회 사용가능하며 승인취소시 본 쿠폰은 자동 삭제됩니다.\n"
              "- 자세한 내용은 www.example.test 참조 \n");

    // Fixed dates, use days and times, points, and a line width.
    m.validityKind = "01";
    m.c_VtrmStrtDate = "20100901";
    m.c_VtrmEndDate = "20101231";
    m.useWeekdays = 62;
    m.useStartHm = "1100";
    m.useEndHm = "1400";
    // Kind "0A" turns the maximum discount line into a maximum of points.
    m.offerKind = "0A";
    // A zero minimum takes the amount out of the condition, leaving the card name alone.
    m.l_PurcMinAmt = 0;
    m.c_CardNm = cp("QZ 체크");
    // Without a number the coupon number line is left out, not printed empty.
    m.c_OfrIssuNo.clear();
    // A width turns on wrapping and moves the bullets in to three blanks. With five columns for
    // the indent, a piece ends once it reaches 35 bytes: the weekday condition breaks at 36,
    // because its last two-byte character starts at byte 34.
    s.lineWidth = 40;
    out.clear();
    appendCouponConditions(out, m, s);
    EXPECT_EQ(qtext::fromCp949(out),
              "\x1b!@-\n"
              "- 다음 조건에 모두 해당시 사용가능 \n"
              "   * QZ 체크로 결제시 \n"
              "   * 월화수목금요일 11:00 부터 14:00 이전\n"
              "     까지 결제시 제공 \n"
              "- 사용기간: 2010.09.01 ~ 2010.12.31\n"
              "- 사용처: 강남점\n"
              "- 최대적립 5,000점\n"
              "- 1일 1회 사용가능하며 승인취소시 본 쿠폰은 자동 삭제됩니다.\n"
              "- 자세한 내용은 www.example.test 참조 \n");
}

TEST(ReceiptText, ValidityNeedsItsFields) {
    struct Case {
        const char* kind;
        int days;
        const char* from;
        const char* to;
        bool shown;
    } cases[] = {
        {"02", 0, "", "", false},
        {"02", 1000, "", "", false},
        {"01", 0, "2010090", "20101231", false},
        {"01", 0, "100901", "101231", true},
        {"03", 0, "2010a901", "20101231", false},
    };
    for (const Case& c : cases) {
        MsgBasInfo m;
        m.validityKind = c.kind;
        m.l_OfrValdNday = c.days;
        m.c_VtrmStrtDate = c.from;
        m.c_VtrmEndDate = c.to;
        ReceiptSettings s;
        s.today = "20100131";
        std::string out;
        appendCouponConditions(out, m, s);
        // Looks for the period heading alone, since the other condition lines print either way.
        EXPECT_EQ(out.find(cp("- 사용기간: ")) != std::string::npos, c.shown) << c.kind << c.from;
    }
}

}  // namespace

namespace {

TEST(ReceiptText, OfferSentenceByKind) {
    struct Case {
        const char* kind;
        const char* draw;
        const char* expected;
    } cases[] = {
        {"01", "N", "강남점에서 QZ 카드로 결제시 \"라떼\"을 해드립니다."},
        {"08", "N", "강남점에서 QZ 카드로 결제시 \"라떼\"을 해드립니다."},
        {"02", "Y",
         "강남점에서 QZ 카드로 결제시 , 결제고객중 추첨을 통하여\"라떼\"(을)를 드립니다."},
        {"02", "N", "강남점에서 QZ 카드로 결제시 \"라떼\"사은품을 드립니다"},
        {"03", "N", "강남점에서 QZ 카드로 결제시 사용하실 수 있는 \"라떼 쿠폰\"을 드립니다."},
        {"09", "N", "강남점에서 QZ 카드로 결제시 \"라떼\"을 드립니다."},
        {"05", "N", "강남점에서 QZ 카드로 결제시 "},
    };
    for (const Case& c : cases) {
        MsgBasInfo m;
        m.offerKind = c.kind;
        m.c_GpCampYn = c.draw;
        m.c_OfrNm = cp("라떼");
        m.storeNameChoice = "01";
        m.c_MerNm = cp("강남점");
        std::string out;
        appendOfferSentence(out, m);
        EXPECT_EQ(qtext::fromCp949(out), std::string("\x1b!\x02\n") + c.expected + "\n") << c.kind;
    }
    // Store choice 2 names the store a second time, before the offer.
    MsgBasInfo m;
    m.offerKind = "01";
    m.c_OfrNm = cp("라떼");
    // The first store comes from storeName and the second from c_MerNm, so two different names
    // show which field lands where.
    m.storeNameChoice = "02";
    m.storeName = cp("역삼점");
    m.c_MerNm = cp("본점");
    // The lower amount is worded as "or more" and the upper one as "less than": 50000 itself is
    // outside the range.
    m.l_SaleMinAmt = 5000;
    m.l_SaleMaxAmt = 50000;
    m.c_CardNm = cp("QZ 체크");
    std::string out;
    appendOfferSentence(out, m);
    EXPECT_EQ(qtext::fromCp949(out),
              "\x1b!\x02\n역삼점에서 QZ 체크로 5,000원이상 50,000원미만 결제시 본점에서 \"라떼\"을 "
              "해드립니다.\n");
}

TEST(ReceiptText, TargetConditionsBlock) {
    MsgBasInfo m;
    m.offerKind = "0A";
    // Switches on the history block, which prints before the conditions. No accumulated amount is
    // set, so it shows the count of 4 alone.
    m.l_RFMCsfct = 1;
    m.l_TrnsAcmlCnt = 4;
    m.rfmAmount = 300000;
    m.ageMin = 20;
    m.ageMax = 39;
    m.gender = "1";
    m.birthBefore = 7;
    m.saleWeekdays = 128;
    m.eventStartDate = "20100901";
    m.eventEndDate = "20101231";
    m.storeNameChoice = "03";
    m.c_MerNm = cp("강남점");
    // A minimum of 0 turns the instalment line into "up to 3 months".
    m.instMin = 0;
    m.instMax = 3;
    m.l_TotOfrCnt = 5;
    m.l_DcMaxAmt = 1000;
    ReceiptSettings s;
    std::string out;
    appendTargetConditions(out, m, s);
    // Age and gender share one bullet, while purchase target, birthday and weekday get one each.
    // Dates, store, instalments and limits follow as lines of their own, outside the list of
    // conditions.
    EXPECT_EQ(qtext::fromCp949(out),
              "\x1b!@-\n- 현재 누적구매횟수 : 4회\n"
              "\x1b!@-\n- 대상: 다음 조건에 모두 해당하시는 고객님\n"
              " * QZ 카드로 결제시 \n"
              " * 총 구매금액 300,000원 달성시 지급 \n"
              " * 20 ~ 39세 남성 고객님 \n"
              " * 생일전 7일부터 생일 당일까지  결제시 \n"
              " * 공휴일 결제시 \n"
              "- 행사기간: 2010.09.01 ~ 2010.12.31\n"
              "- 제공처: 강남점\n"
              "- 무이자할부기간: 최대 3개월까지 제공 \n"
              "- 행사기간 중 최대 5회까지 제공 \n"
              "- 최대 1,000점까지 적립 \n");

    // A prize draw leaves out the purchase history and the limits.
    m.c_GpCampYn = "Y";
    out.clear();
    appendTargetConditions(out, m, s);
    const std::string draw = qtext::fromCp949(out);
    EXPECT_EQ(draw.find("누적구매"), std::string::npos);
    EXPECT_EQ(draw.find("총 구매금액"), std::string::npos);
    EXPECT_EQ(draw.find("행사기간 중"), std::string::npos);

    // Wider than 80: the condition texts are refused, their bullets stay.
    s.lineWidth = 90;
    out.clear();
    appendTargetConditions(out, m, s);
    // Four bullets stay: card, age with gender, birthday and weekday. The purchase target is gone
    // because the draw flag is still set. The line feeds belonged to the refused texts, so the
    // bullets run on into the period line.
    EXPECT_NE(qtext::fromCp949(out).find("고객님\n   *    *    *    * - 행사기간: "),
              std::string::npos)
        << qtext::fromCp949(out);
}

}  // namespace
