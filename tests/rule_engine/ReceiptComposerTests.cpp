// Record builders, notices, output form and dump of the loyalty receipt,
// against texts written from the receipt layout.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "rule_engine/ReceiptComposer.h"
#include "rule_engine/ReceiptDump.h"
#include "text/Cp949.h"

using namespace vantri;

namespace {

// Holds receipt records, notices and dumps to the exact bytes they should contain, printer
// sequences included. Most tests fill a MsgBasInfo, change a few fields, pass it with a
// ReceiptSettings to one builder, and compare the optional CP949 result after converting it to
// UTF-8. The finished text is then covered in the order a receipt would need it: mode sequences
// per line, cutting to the room left, and rendering to text and HTML files.
std::string cp(const char* utf8) {
    return qtext::toCp949(utf8);
}
std::string u8(const std::optional<std::string>& s) {
    return s ? qtext::fromCp949(*s) : "<none>";
}

// Shared opening of the benefit, coupon, guidance and cancellation texts. Changing the header
// wording means changing it here once; the coupon use notices have their own frame and do not use
// it.
const char* kHead =
    "\n\x1b!@*\n"
    "고객이 더 많이 웃을 수 있게, QZ 파트너스 \n"
    "\x1b!@-\n"
    "\n";

// Baseline record that yields a complete benefit text. Tests change one or two fields of a copy,
// so a difference in the result comes from those fields. Title and guide message are left empty,
// which is why the guidance tests have to fill them in.
MsgBasInfo benefit01() {
    MsgBasInfo m;
    m.recordType = '1';
    m.ruleId = "R000000001";
    m.apiVersion = "0200";
    m.offerKind = "01";
    m.c_OfrType = "01";
    m.c_OfrNm = cp("10% 할인");
    m.c_IssuMsg = cp("축하합니다|즐거운 하루");
    m.msgPlacement = "00";
    m.storeName = cp("강남점");
    m.l_DcMaxAmt = 5000;
    return m;
}

TEST(ReceiptComposer, BenefitRecord) {
    ReceiptSettings s;
    // The issue message is split at the bar: its first part opens the record and its second part
    // closes it after the star, because the placement is "00". The limit of 5000 becomes the line
    // with 5,000.
    EXPECT_EQ(u8(buildBenefit(benefit01(), s)),
              std::string(kHead) +
                  "축하합니다\n"
                  "\n"
                  "\x1b!0★ QZ카드 10% 할인 ★\n"
                  "\n지금 바로 영수증을 확인해 보세요~~\n"
                  "\n고객님, 강남점에서 이용하신 금액에 대해 10% 할인이 적용되었습니다.\n"
                  "- 최대 5,000원까지 할인됩니다.\n"
                  "\x1b!@-\n★ 즐거운 하루 \n"
                  "\x1b!@*\n");
}

TEST(ReceiptComposer, RuleInfoLineOpensEveryRecord) {
    ReceiptSettings s;
    s.ruleInfo = true;
    // The first line carries rule number and API version; the second names the record, the offer
    // kind and the offer type. Comparing at position 0 makes sure that both stand before the
    // common header.
    const std::string head = "\n[룰번호:R000000001][API버젼:0200]\n[발행-현장할인-정율]\n";
    EXPECT_EQ(u8(buildBenefit(benefit01(), s)).rfind(head, 0), 0u);
    MsgBasInfo m = benefit01();
    // Guidance needs a title or a first guide part, and the baseline has neither.
    m.c_OfrTitl = cp("행사");
    m.c_GuidMsg = cp("안내");
    EXPECT_EQ(u8(buildGuidance(m, s))
                  .rfind("\n[룰번호:R000000001][API버젼:0200]\n[안내-현장할인-정율]\n", 0),
              0u);
    // With no kind name the second information line is left out whole, so the header follows the
    // rule line directly.
    m.offerKind = "07";  // a kind without a name: the rule line alone
    EXPECT_EQ(u8(buildGuidance(m, s))
                  .rfind(std::string("\n[룰번호:R000000001][API버젼:0200]\n") + kHead, 0),
              0u);
    EXPECT_EQ(u8(buildCouponReissue(benefit01(), s))
                  .rfind("\n[룰번호:R000000001][API버젼:0200]\n[재발행-현장할인-정율]\n", 0),
              0u);
}

TEST(ReceiptComposer, TwoPartMessages) {
    struct Case {
        const char* message;
        const char* part1;
        const char* part2;
    } cases[] = {
        {"", "", ""},          {"|뒤", "", ""},   {"앞만", "", "앞만"},
        {"앞|뒤", "앞", "뒤"}, {"앞|", "앞", ""}, {"a|b|c", "a", "b|c"},
    };
    for (const Case& c : cases) {
        TwoPart t = splitMessage(cp(c.message));
        EXPECT_EQ(qtext::fromCp949(t.part1), c.part1) << c.message;
        EXPECT_EQ(qtext::fromCp949(t.part2), c.part2) << c.message;
    }
    // Part 2 at the top when the placement says so, and not at the bottom.
    MsgBasInfo m = benefit01();
    // Placement "01" moves the second part right under the first.
    m.msgPlacement = "01";
    const std::string text = u8(buildBenefit(m, {}));
    EXPECT_NE(text.find("축하합니다\n즐거운 하루\n\n\x1b!0"), std::string::npos);
    // The closing block starts with a thin rule and a star; it must be gone, or the second part
    // would print twice.
    EXPECT_EQ(text.find("\x1b!@-\n★"), std::string::npos);
    m.c_IssuMsg = cp("|무시");
    // An empty first part silences the second in the finished record too, not just in
    // splitMessage.
    EXPECT_EQ(u8(buildBenefit(m, {})).find("무시"), std::string::npos);
}

TEST(ReceiptComposer, OfferNameRequiredByKind) {
    struct Case {
        const char* kind;
        bool text;
    } cases[] = {{"01", false}, {"02", false}, {"03", false}, {"08", false},
                 {"09", false}, {"0A", false}, {"05", true}};
    for (const Case& c : cases) {
        MsgBasInfo m = benefit01();
        m.offerKind = c.kind;
        m.c_OfrNm.clear();
        EXPECT_EQ(buildBenefit(m, {}).has_value(), c.text) << c.kind;
    }
    MsgBasInfo m = benefit01();
    m.offerKind = "05";
    // Kind "05" prints no starred offer line even while the name is still filled in.
    EXPECT_EQ(u8(buildBenefit(m, {})).find("★ QZ"), std::string::npos);
    m.c_OfrNm.clear();
    // A coupon issue needs the offer name whatever the kind allows for a benefit record.
    EXPECT_FALSE(buildCouponIssue(m, {}));
}

TEST(ReceiptComposer, BenefitSentencesByKind) {
    struct Case {
        const char* kind;
        const char* draw;
        const char* offerLine;
        const char* sentence;
    } cases[] = {
        {"02", "Y", "★ 커피 ★", "고객님,  \"커피\"에 당첨되었습니다."},
        {"02", "N", "★ 커피 ★", "고객님, 강남점에서 \"커피\"사은품을 드립니다."},
        {"09", "N", "★ QZ카드 커피 ★", "고객님, 이용하신 금액에 대해 커피이 적용되었습니다."},
        {"0A", "N", "★ QZ카드 커피 ★", "고객님, 커피이 되었습니다."},
    };
    for (const Case& c : cases) {
        MsgBasInfo m = benefit01();
        m.offerKind = c.kind;
        m.c_GpCampYn = c.draw;
        m.c_OfrNm = cp("커피");
        m.c_IssuMsg.clear();
        const std::string text = u8(buildBenefit(m, {}));
        EXPECT_NE(text.find(c.offerLine), std::string::npos) << c.kind << text;
        // The line feeds on both sides make the sentence match a whole line, so extra words before
        // or after it would fail.
        EXPECT_NE(text.find(std::string("\n") + c.sentence + "\n"), std::string::npos)
            << c.kind << text;
    }
    MsgBasInfo m = benefit01();
    m.offerKind = "0A";
    // The same limit of 5000 is worded in points for kind "0A" and in won for kind "01".
    EXPECT_NE(u8(buildBenefit(m, {})).find("- 최대 5,000점까지 적립됩니다.\n"), std::string::npos);
}

TEST(ReceiptComposer, CouponIssueRecord) {
    MsgBasInfo m;
    m.offerKind = "03";
    m.c_OfrType = "02";
    m.c_OfrNm = cp("커피 무료");
    // The bar with nothing behind it gives an empty second part, so no closing star line appears
    // even with placement "00".
    m.c_IssuMsg = cp("발급|");
    m.msgPlacement = "00";
    // Choice "01" takes the store from c_MerNm, which also fills the place-of-use line.
    m.storeNameChoice = "01";
    m.c_MerNm = cp("강남점");
    m.c_OfrIssuNo = "1234567890";
    m.validityKind = "01";
    m.c_VtrmStrtDate = "20100901";
    m.c_VtrmEndDate = "20101231";
    ReceiptSettings s;
    s.webAddress = "www.example.test";
    // The offer name lacks the word for coupon, so the issue sentence adds it while the starred
    // line prints the name unchanged. No purchase minimum is set, so the condition line names the
    // card alone.
    EXPECT_EQ(u8(buildCouponIssue(m, s)),
              std::string(kHead) +
                  "\x1b!0발급\n"
                  "\x1b!0★ 커피 무료★ \n"
                  "\n"
                  "강남점에서 \"커피 무료 쿠폰\"이 발행되었습니다.\n"
                  "\n"
                  "\x1b!@-\n"
                  "- 다음 조건에 모두 해당시 사용가능 \n"
                  " * QZ 카드로 결제시 \n"
                  "- 사용기간: 2010.09.01 ~ 2010.12.31\n"
                  "- 사용처: 강남점\n"
                  "- 쿠폰번호: 1234567890\n"
                  "- 1일 1회 사용가능하며 승인취소시 본 쿠폰은 자동 삭제됩니다.\n"
                  "- 자세한 내용은 www.example.test 참조 \n"
                  "\x1b!@*\n");
    // A store choice of 1-4 with no names: no issue sentence at all.
    m.c_MerNm.clear();
    EXPECT_EQ(u8(buildCouponIssue(m, s)).find("발행되었습니다"), std::string::npos);
    // A reissue with the message placed at the top prints its part 2 there.
    m.msgPlacement = "01";
    m.c_IssuMsg = cp("위|아래");
    const std::string re = u8(buildCouponReissue(m, s));
    // The reissue puts the second part between the first part and the offer line.
    EXPECT_NE(re.find("\x1b!0위\n아래\n\x1b!0★"), std::string::npos) << re;
}

TEST(ReceiptComposer, GuidanceRecord) {
    MsgBasInfo m;
    m.offerKind = "01";
    m.c_OfrType = "01";
    m.c_OfrTitl = cp("봄맞이 행사");
    m.c_OfrNm = cp("10% 할인");
    m.c_GuidMsg = cp("알림|꼭 확인하세요");
    m.msgPlacement = "00";
    // Choice "02" makes the sentence name a store twice, before the card and before the offer. As
    // c_MerNm is empty here, both names come from storeName.
    m.storeNameChoice = "02";
    m.storeName = cp("강남점");
    m.l_SaleMinAmt = 10000;
    m.eventStartDate = "20100901";
    m.eventEndDate = "20101231";
    ReceiptSettings s;
    s.webAddress = "www.example.test";
    // The minimum of 10000 appears twice, once in the offer sentence and once in the list of
    // conditions, so a change to the amount phrase shows in both places.
    EXPECT_EQ(u8(buildGuidance(m, s)),
              std::string(kHead) +
                  "\x1b!0[알림]\n"
                  "\x1b!0봄맞이 행사\n"
                  "\x1b!\x02\n"
                  "강남점에서 QZ 카드로 10,000원이상 결제시 강남점에서 \"10% 할인\"을 해드립니다.\n"
                  "\n"
                  "\x1b!@-\n"
                  "- 대상: 다음 조건에 모두 해당하시는 고객님\n"
                  " * QZ 카드로 10,000원이상 결제시 \n"
                  "- 행사기간: 2010.09.01 ~ 2010.12.31\n"
                  "- 제공처: 강남점\n"
                  "- 자세한 내용은 www.example.test 참조\x1b!\x02\n"
                  "\x1b!@-\n★  꼭 확인하세요 \x1b!\x02\n"
                  "\x1b!@*\n");
}

TEST(ReceiptComposer, GuidanceEndings) {
    MsgBasInfo m;
    m.offerKind = "01";
    m.msgPlacement = "00";
    EXPECT_FALSE(buildGuidance(m, {}));  // neither a title nor a guide part 1
    // A first guide part alone is enough; the title may stay empty.
    m.c_GuidMsg = cp("앞|뒤");
    EXPECT_TRUE(buildGuidance(m, {}));

    m.offerKind = "05";
    // With placement "10" kind "05" prints the second part straight under the heading.
    m.msgPlacement = "10";
    EXPECT_EQ(u8(buildGuidance(m, {})), std::string(kHead) + "\x1b!0[앞]\n뒤\n\x1b!@*\n");
    m.offerKind = "07";
    // Kind "07" with the same placement leaves the second part out.
    EXPECT_EQ(u8(buildGuidance(m, {})), std::string(kHead) + "\x1b!0[앞]\n\x1b!@*\n");
    m.msgPlacement = "00";
    // Placement "00" brings it back for kind "07", now in the closing star block.
    EXPECT_EQ(u8(buildGuidance(m, {})),
              std::string(kHead) + "\x1b!0[앞]\n\x1b!@-\n★  뒤 \x1b!\x02\n\x1b!@*\n");

    // An RFM guidance record shows the customer's history.
    m.offerKind = "01";
    m.c_OfrTitl = cp("t");
    m.l_RFMCsfct = 3;
    m.l_TrnsAcmlCnt = 12;
    m.l_TrnsAcmlAmt = 1234567;
    // The two counts are separate: 12 is what the customer has reached so far and goes into the
    // history line, while 20 is the target in the condition below it.
    m.rfmCount = 20;
    EXPECT_NE(u8(buildGuidance(m, {}))
                  .find("\x1b!@-\n- 현재 누적구매횟수/금액 : 12회 / 1,234,567원\n"
                        "\x1b!@-\n- 대상: 다음 조건에 모두 해당하시는 고객님\n"
                        " * QZ 카드로 결제시 \n"
                        " * 총 구매횟수 20회 달성시 지급 \n"),
              std::string::npos);
}

TEST(ReceiptComposer, Notices) {
    ReceiptSettings s;
    // The number is padded with blanks to 20 characters. The sentences must trim it, because the
    // Korean particle is attached directly to the last digit.
    const std::string number = "ABC1234567          ";
    EXPECT_EQ(u8(couponUseNotice(number, '1', s)),
              "\n\x1b!@*\nABC1234567이 사용되었습니다.\n\x1b!@*\n");
    EXPECT_EQ(u8(couponUseNotice(number, '3', s)),
              "\n\x1b!@*\n이미 사용된 쿠폰입니다. \n\x1b!@*\n");
    // A status without a wording gives no notice at all, rather than an empty frame.
    EXPECT_EQ(u8(couponUseNotice(number, '9', s)), "<none>");
    s.ruleInfo = true;
    // The rule information setting puts the number and its padding in front of the frame, as the
    // raw field and not as the trimmed form.
    EXPECT_EQ(u8(couponUseNotice(number, '2', s)),
              "\n쿠폰번호(사용상태):ABC1234567           \n\n\x1b!@*\n"
              "입력하신 쿠폰번호는 존재하지 않습니다. \n쿠폰번호를 확인하여 주십시오.\n\x1b!@*\n");
    // Passing false drops the star rules above and below, leaving the bare sentence for use inside
    // another text.
    EXPECT_EQ(u8(couponUseNotice(number, '6', s, false)),
              "\n쿠폰번호(사용상태):ABC1234567           \n쿠폰사용이 불가합니다. ");
    // The rule information setting is still on here, and the number in this first line is trimmed.
    EXPECT_EQ(u8(cancellationNotice(number, s)),
              "\n사용취소(쿠폰번호:ABC1234567) \n" + std::string(kHead) +
                  "고객님께서 원거래시 받으셨던 \nQZ 파트너스 혜택이 취소되었습니다.\n\n\x1b!@*\n");
}

TEST(ReceiptComposer, OutputForm) {
    struct Case {
        std::string in;
        std::string out;
    } cases[] = {
        {"ab\ncdef",
         "ab\x1b!\x02\n\x1b!\x02"
         "cdef"},
        {"ab\ncde", "ab\x1b!\x02\ncde"},  // fewer than four bytes left
        {"\n\n", "\x1b!\x02\n\x1b!\x02\n"},
        {"a\n\x1b!0wide", "a\x1b!\x02\n\x1b!0wide"},  // a line with its own mode
        {"a\n\nxyzw", "a\x1b!\x02\n\x1b!\x02\n\x1b!\x02xyzw"},
        {"first", "first"},
    };
    for (const Case& c : cases) EXPECT_EQ(outputForm(c.in), c.out);
}

TEST(ReceiptComposer, CutNeverSplitsACharacterOrSequence) {
    const std::string han = cp("가");
    struct Case {
        std::string text;
        std::size_t max;
        std::size_t cut;
    } cases[] = {
        {"ab" + han, 3, 2},     {"ab" + han, 4, 4},   {"ab\x1b!\x02z", 4, 2},
        {"ab\x1b!\x02z", 5, 5}, {"a\x1b!@*\n", 4, 1}, {"a\x1b!@*\n", 5, 5},
    };
    for (const Case& c : cases) EXPECT_EQ(receiptCutLength(c.text, c.max), c.cut);
    // One byte of room is left, too little for a two-byte character, so nothing is appended and
    // the receipt keeps its size.
    std::string receipt(kReceiptTextMax - 1, 'x');
    appendRecord(receipt, han + han);
    EXPECT_EQ(receipt.size(), kReceiptTextMax - 1);
}

TEST(ReceiptDump, HtmlRendering) {
    const std::string text = "\x1b!0" + cp("큰글") + "\x1b!\x02\n  a<b>&c\x1b!@*\x1b!\x02\nz";
    // The response text goes into an HTML comment. Its double hyphens are split by a blank, since
    // "--" followed by ">" would end the comment early and spill the rest into the page.
    const std::string html = qtext::fromCp949(renderReceiptHtml(text, "00<--x-->"));
    const std::string body = html.substr(html.find("<tr><td>\n"));
    // Mode 0 opens the large font and mode 2 the small one. The second mode 2 changes nothing and
    // so opens no new font. Blanks at the start of a line become non-breaking ones, and the fill
    // sequence expands to 41 stars.
    EXPECT_EQ(body,
              "<tr><td>\n"
              "<!-- [00&lt;- -x- -&gt;] -->\n"
              "<font size =\"4\">\n큰글</font>\n<font size =\"2\">\n<br>\n"
              "&nbsp;&nbsp;a&lt;b&gt;&amp;c" +
                  std::string(40, '*') +
                  "*<br>\nz"
                  "</font>\n</td></tr>\n</table>\n</body>\n</html>\n");
    // The opening is compared at position 0 on its own, so a change in the page frame fails here
    // and not in the body check above.
    EXPECT_EQ(html.rfind("<html>\n<head>\n<meta http-equiv=\"Content-Type\" content=\"text/html; "
                         "charset=euc-kr\">\n<title>  </title>\n<style type=\"text/css\">\n<!--\n"
                         "td {font-family: \"돋움체\"; font-size: 10pt; font-weight: \"bold\"; }\n"
                         "-->\n</style>\n</head>\n<body>\n<table width=\"40\" >\n"
                         "<tr><td align=\"right\"><span id=\"prn\"><span id=\"prn1\" "
                         "onclick=\"javascript:prn.style.display='none';window.print();\" "
                         "style=\"cursor:hand;\">인쇄</span><span></td></tr>\n",
                         0),
              0u);
}

TEST(ReceiptDump, WritesBothFiles) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("vt_dump_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string prefix = dir.string() + "/";
    ASSERT_TRUE(writeReceiptDump(prefix, "dump", "x\x1b!\x02\n", "resp"));
    std::ifstream txt(prefix + "dump.Txt", std::ios::binary);
    std::stringstream ss;
    ss << txt.rdbuf();
    // The text file holds the receipt bytes unchanged, with the printer sequences still in it;
    // only the HTML file translates them.
    EXPECT_EQ(ss.str(), "x\x1b!\x02\n");
    EXPECT_TRUE(std::filesystem::exists(prefix + "dump.html"));
    // A missing directory is not created: the call reports failure.
    EXPECT_FALSE(writeReceiptDump(prefix + "missing/", "dump", "x", ""));
    std::filesystem::remove_all(dir);
}

}  // namespace
