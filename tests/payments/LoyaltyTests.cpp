// The loyalty request field, the coupon inquiry and the coupon arithmetic.
#include <gtest/gtest.h>

#include "FakeLinks.h"
#include "PaymentTestSupport.h"
#include "payments/CardApproval.h"
#include "payments/Loyalty.h"
#include "payments/VanRecord.h"
#include "text/Cp949.h"
#include "text/Fields.h"

namespace {

using namespace payments;

// Shared setup for the loyalty tests. The code under test runs against recording fakes: each test
// scripts the engine and link replies through fakes, calls a payment function on a CardState, then
// checks that state together with what the fakes captured. Members of fakes keep their values
// between calls, so looping tests reset or overwrite what they depend on.
class LoyaltyTest : public paytest::Terminal {
protected:
    paytest::FakeScope fakes;
};

// A usable coupon number takes precedence and gives 30, but only with CouponUse set and a number
// that is not all zeros. Otherwise a discount gives 40, and no discount gives 10. The fourth row
// has a real number with CouponUse 0, so its 500 discount yields 40 rather than 30.
TEST_F(LoyaltyTest, TransactionTypes) {
    struct Case {
        int couponUse;
        const char* cno;
        std::int64_t discount;
        int type;
    } cases[] = {
        {1, "1234567890", 0, 30},   {1, "0000000000", 0, 10}, {1, "0000000000", 500, 40},
        {0, "1234567890", 500, 40}, {0, "", 0, 10},
    };
    for (const Case& c : cases) {
        CardState d;
        d.CouponUse = c.couponUse;
        d.edCNO = c.cno;
        d.CouponDiscount = c.discount;
        EXPECT_EQ(LoyaltyTransType(d), c.type) << c.cno << " " << c.discount;
    }
}

TEST_F(LoyaltyTest, BeforeFieldAndCouponArea) {
    CardState d;
    EXPECT_EQ(LoyaltyBefore(d, 10000), "V2.0001000000000000");
    // An empty coupon number goes as zero bytes; a cancel as "0000000000".
    EXPECT_EQ(fakes.engine.beforeCoupons.back(), std::string(10, '\0'));
    EXPECT_EQ(LoyaltyBeforeCancel(10000), "V2.0001000000000000");
    EXPECT_EQ(fakes.engine.beforeTypes.back(), 20);
    EXPECT_EQ(fakes.engine.beforeCoupons.back(), "0000000000");
    // A negative engine result must produce an empty field, not a partly filled one. It is set
    // last because it stays in force for later calls.
    fakes.engine.beforeResult = -4301;
    EXPECT_EQ(LoyaltyBefore(d, 10000), "");
}

TEST_F(LoyaltyTest, ApplyCouponTable) {
    struct Case {
        int kind;  // 1 fixed, 2 percent
        const char* rate;
        // A cap on the reduction. The fixed 3,000 coupon under a cap of 2,000 takes off only 2,000
        // and leaves 8,000. Zero is a real cap, not "unlimited": 10% with limit 0 leaves the whole
        // 10,000, written out, whereas a zero rate leaves Edit8 empty.
        std::int64_t limit;
        const char* edit8;
    } cases[] = {
        {1, "3000", 8000, "7,000"},
        {1, "3000", 2000, "8,000"},
        {2, "10", 0, "10,000"},
        {2, "10", 5000, "9,000"},
        {1, "0", 5000, ""},
        // Worth more than the amount: nothing left to charge, so the full
        // amount is charged (empty Edit8).
        {1, "12000", 20000, ""},
    };
    for (const Case& c : cases) {
        CardState d;
        d.Edit2 = "10,000";
        d.couponKindButton = c.kind;
        d.edRate = c.rate;
        d.edRateTag = c.limit;
        ApplyCoupon(d);
        EXPECT_EQ(d.Edit8, QString(c.edit8)) << c.rate << " " << c.limit;
    }
}

// The number in the coupon name becomes the rate: "3,000원" gives 3000 without the comma, "10%"
// gives 10. A name without digits leaves edRate untouched. The kind code is not the button number:
// 32 and 42 both select button 1, while 31 selects 2.
TEST_F(LoyaltyTest, SelectingACouponParsesItsName) {
    struct Case {
        const char* kind;
        const char* name;
        const char* limit;
        int button;
        const char* rate;
    } cases[] = {
        {"32", "3,000원 할인쿠폰", "8000", 1, "3000"},
        {"42", "감사쿠폰", "8000", 1, "keep"},
        {"31", "10% 할인", "", 2, "10"},
        {"33", "사은품", "100", 3, "keep"},
    };
    for (const Case& c : cases) {
        CardState d;
        d.Edit2 = "10,000";
        // A marker that no parse could produce, so the rows expecting "keep" show that the field
        // was not written at all.
        d.edRate = "keep";
        d.couponRows << ListRow{"1234567890", {c.kind, c.name, "20261231", c.limit}};
        LVSelectItem(d, 0);
        EXPECT_EQ(d.edCNO, "1234567890");
        EXPECT_EQ(d.couponKindButton, c.button) << c.name;
        EXPECT_EQ(d.edRate, QString(c.rate)) << c.name;
        // An empty limit converts to 0 here, which ApplyCoupon treats as a cap of nothing.
        EXPECT_EQ(d.edRateTag, QString(c.limit).toLongLong());
    }
}

TEST_F(LoyaltyTest, InquiryListsTheCoupons) {
    CardState d;
    d.trackHint = "9410123456789012=2812101123456789012";
    paytest::Reply r(690);
    // Positions in put count from 1, so 380 is offset 379 in the raw reply. The CR ends the
    // loyalty response.
    r.put(62, "0000").put(380, "LOYALTYRESPONSE\r");
    fakes.link.reply = r.bytes;
    // number 10, kind 2, name 20, validity 12, limit 8, one blank between.
    const std::string line1 =
        "1111111111 32 " + qtext::leftFieldUtf8("3,000원 할인쿠폰", 20) + " 20261231     00008000";
    const std::string line2 =
        "2222222222 31 " + qtext::leftFieldUtf8("10% 할인", 20) + " 20261231     00000000";
    fakes.engine.list = line1 + "\n" + line2 + "\n";
    fakes.engine.listCount = "2";
    CouponInquiry(d);
    ASSERT_EQ(fakes.link.calls, std::vector<std::string>{"RA"});
    EXPECT_EQ(fakes.link.lastCard.tradeAmt, "0");
    EXPECT_EQ(fakes.link.lastCard.royalFlag, "1");
    EXPECT_EQ(fakes.link.lastCard.royalData, "V2.0050000000000000");
    // Comparing 16 characters covers the 15 of the response plus the zero byte after it, which
    // shows that the CR is not handed to the engine.
    EXPECT_EQ(fakes.engine.lastListInput.substr(0, 16), std::string("LOYALTYRESPONSE") + '\0');
    EXPECT_TRUE(d.couponPanelVisible);
    ASSERT_EQ(d.couponRows.size(), 2);
    EXPECT_EQ(d.couponRows[0].caption, "1111111111");
    // The padding of the name and validity columns is gone, but the limit keeps its leading zeros.
    EXPECT_EQ(d.couponRows[0].sub, (QStringList{"32", "3,000원 할인쿠폰", "20261231", "00008000"}));
    EXPECT_EQ(d.couponRows[1].sub.value(0), "31");
    // The first row is chosen at once.
    EXPECT_EQ(d.edCNO, "1111111111");
    EXPECT_EQ(d.Edit8, "");  // no amount typed
}

// The coupon panel's approve goes through the approve button's steps.
TEST_F(LoyaltyTest, CouponApproveAsksForACardAlreadyListedAndDisablesTheButton) {
    fakes.link.reply = paytest::approvalReply(690);
    CardState d;
    d.BillNo = "Z012612170001";
    d.Edit1 = "9410123456789012=2812101123456789012";
    d.Edit2 = "10,000";
    // LastTrack lives outside CardState, so a new d does not reset it.
    LastTrack.clear();
    CardRead(d, false);
    sale::CardApproval listed;
    listed.cardNo = "9410123456789012";
    d.approvals << listed;
    // Answers are queued before the call that asks. Cancelling must send nothing and leave the
    // button enabled for another try; accepting sends exactly one request and disables it.
    answers << "mrCancel";
    CouponApprove(d, false);
    EXPECT_TRUE(fakes.link.calls.empty());
    EXPECT_TRUE(d.approveEnabled);
    answers << "mrOK";
    CouponApprove(d, false);
    EXPECT_EQ(fakes.link.calls.size(), 1u);
    EXPECT_FALSE(d.approveEnabled);
}

TEST_F(LoyaltyTest, OtherVansAskTheListWithAnEmptyResponse) {
    VanGB = 1;
    CardState d;
    d.trackHint = "9410123456789012=2812101123456789012";
    fakes.engine.listCount = "0";
    CouponInquiry(d);
    EXPECT_TRUE(fakes.link.calls.empty());
    // With no host response to pass on, the engine still receives a full buffer of 256 zero bytes,
    // not an empty string.
    EXPECT_EQ(fakes.engine.lastListInput, std::string(256, '\0'));
    ASSERT_FALSE(notices.isEmpty());
    EXPECT_EQ(notices.last(), "조회된 쿠폰이 없습니다.");
    EXPECT_FALSE(d.couponPanelVisible);
}

TEST_F(LoyaltyTest, InquiryFailuresHideThePanel) {
    // Each row fails at one step of the inquiry, in the order the steps run, with the steps after
    // it set to succeed. A null msg or notice means that output is not checked.
    struct Case {
        const char* what;
        int tranResult, linkStatus;
        const char* code;
        int listResult;
        const char* count;
        const char* msg;
        const char* notice;
    } cases[] = {
        {"engine", -1, 0, "0000", 0, "1", "V2.0050000000000000", nullptr},
        {"link", 0, -2, "0000", 0, "1", "카드사와의 통신오류-2", nullptr},
        {"host", 0, 0, "8000", 0, "1", "거절", nullptr},
        {"list", 0, 0, "0000", -6201, "1", "쿠폰조회 오류1 : -6201/", nullptr},
        {"none", 0, 0, "0000", 0, "0", nullptr, "조회된 쿠폰이 없습니다."},
    };
    for (const Case& c : cases) {
        // Notices outlive the loop round, so an old one could otherwise satisfy the check on the
        // last notice.
        notices.clear();
        CardState d;
        d.trackHint = "9410123456789012=2812101123456789012";
        fakes.engine.tranResult = c.tranResult;
        fakes.link.status = c.linkStatus;
        paytest::Reply r(690);
        r.put(62, c.code).put(106, qtext::toCp949("거절"));
        fakes.link.reply = r.bytes;
        fakes.engine.listResult = c.listResult;
        fakes.engine.listCount = c.count;
        CouponInquiry(d);
        EXPECT_FALSE(d.couponPanelVisible) << c.what;
        if (c.msg) {
            EXPECT_EQ(d.lMsg, QString(c.msg)) << c.what;
        }
        if (c.notice) {
            ASSERT_FALSE(notices.isEmpty()) << c.what;
            EXPECT_EQ(notices.last(), c.notice);
        }
        EXPECT_TRUE(d.couponRows.isEmpty()) << c.what;
    }
}

TEST_F(LoyaltyTest, CouponApprovalChargesTheRestAndWarnsWhenTheHostRefusedTheCoupon) {
    // A fixed 3,000 coupon on 10,000: the approval charges 7,000, stores the
    // coupon as the discount and warns when the host's loyalty response does
    // not confirm the coupon (position 39).
    QZ = true;
    struct Case {
        char confirm;
        bool warned;
    } cases[] = {{'1', false}, {'0', true}};
    for (const Case& c : cases) {
        notices.clear();
        fakes.link.calls.clear();
        fakes.engine.beforeTypes.clear();
        fakes.engine.beforeCoupons.clear();
        std::string response(40, '0');
        // Index 38 is position 39 of the response, which lands at position 418 of the whole reply.
        response[38] = c.confirm;
        paytest::Reply r(690);
        // Assigning bytes replaces the whole buffer, so it has to come before the put calls that
        // overlay the loyalty fields.
        r.bytes = paytest::approvalReply(690);
        r.put(347, "LOY000000009").put(380, response + "\r");
        fakes.link.reply = r.bytes;
        CardState d;
        d.BillNo = "Z012612170001";
        d.Edit1 = "9410123456789012=2812101123456789012";
        d.Edit2 = "10,000";
        LastTrack.clear();
        CardRead(d, false);
        d.couponRows = {ListRow{"1234567890", {"32", "3,000원 할인", "20261231", "8000"}}};
        // Selecting the row also computes Edit8, so the amount in Edit2 must already be there. The
        // limit of 8,000 exceeds the 3,000 coupon, so nothing is capped.
        LVSelectItem(d, 0);
        ASSERT_EQ(d.Edit8, "7,000");
        CouponApprove(d, true);
        ASSERT_EQ(d.modalResult, mrOk) << c.confirm;
        EXPECT_EQ(fakes.engine.beforeTypes, std::vector<int>{30});
        EXPECT_EQ(fakes.engine.beforeCoupons, std::vector<std::string>{"1234567890"});
        ASSERT_EQ(fakes.link.calls, std::vector<std::string>{"RA"});
        // 7,000 charged: VAT 636, supply 6,364.
        EXPECT_EQ(fakes.link.lastCard.tradeAmt, "000000006364");
        EXPECT_EQ(fakes.link.lastCard.taxAmt, "636");
        EXPECT_EQ(d.CouponDiscount, 3000);
        const QString warning = QStringLiteral(
            "※ 쿠폰사용이 거절되었습니다. ※\r"
            "☆ 전표에는 할인된 금액으로 승인처리 되었습니다. ☆\r"
            "캐셔에서 매출을 취소하신 후 다시 거래하십시요.");
        // Checks both directions: the warning appears for '0' and is absent for '1'. A refused
        // coupon does not fail the approval, which still ends in mrOk.
        EXPECT_EQ(notices.contains(warning), c.warned) << notices.join("|").toStdString();
        ASSERT_EQ(d.approvals.size(), 1);
        EXPECT_EQ(ApprovalListTexts(d.approvals[0]).value(1), "7,000");
        EXPECT_EQ(ApprovalListTexts(d.approvals[0]).value(15), "000003000");
    }
    const auto stored = rows("SELECT TOTAMOUNT, SRVAMOUNT, STRS FROM W_VAN ORDER BY SEQ");
    // Both rounds store a record, the refused coupon included. TOTAMOUNT holds the 7,000 charged,
    // not the original 10,000.
    ASSERT_EQ(stored.size(), 2);
    EXPECT_EQ(stored[0]["TOTAMOUNT"].toInt(), 7000);
    EXPECT_EQ(stored[0]["SRVAMOUNT"].toInt(), 3000);
    EXPECT_EQ(stored[0]["STRS"].toString(), "QZ");
}

TEST_F(LoyaltyTest, InquiryNeedsACard) {
    CardState d;
    CouponInquiry(d);
    EXPECT_EQ(d.lMsg, "카드를 읽혀주십시요.");
    EXPECT_TRUE(fakes.link.calls.empty());
}

// Without a CR, or with a reply too short to reach position 380, the result is empty rather than
// the remaining bytes.
TEST_F(LoyaltyTest, ResponseUpToTheCr) {
    std::string r(700, '0');
    r.replace(379, 6, "ABCDE\r");
    EXPECT_EQ(LoyaltyResponseOf(r), "ABCDE");
    EXPECT_EQ(LoyaltyResponseOf(std::string(700, '0')), "");  // no CR
    EXPECT_EQ(LoyaltyResponseOf("short"), "");
    const char nul[4] = {'A', '\0', 'B', '\0'};
    // The length is passed explicitly because the data contains zero bytes, where a C string would
    // end after "A".
    EXPECT_EQ(NulAsZero(nul, 4), "A0B0");
}

}  // namespace
