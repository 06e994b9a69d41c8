// The slips of a past sale against golden files written from the slip
// layouts; the copy set and order of card slips; what the receipt keeps out.
#include <gtest/gtest.h>

#include "backoffice/SaleReprint.h"
#include "core/QtCp949.h"
#include "sale/ReceiptText.h"
#include "tests/support/GoldenLines.h"

using namespace backoffice;
using goldentest::expectLines;

PrintLines loadGolden(const char* name) {
    return goldentest::loadGolden("backoffice", name);
}

namespace {

// A shop with VAT printing, two feed lines and a fixed clock, so the printed text is the same on
// every run. Tests change single fields of their copy; changing a value here changes what the
// golden files must hold.
ReprintSettings settings(int cols = 42) {
    ReprintSettings s;
    s.recColCnt = cols;
    s.recBotCnt = 2;
    s.gmzName = "한솥식당";
    s.regno = "123-45-67890";
    s.boss = "김대표";
    s.tel = "02-123-4567";
    s.addr1 = "서울시 중구 1";
    s.recMsg = QStringList{"감사합니다|", ""};
    s.vatGB = 1;
    s.loginName = "이계산";
    s.loginId = "1001";
    s.now = QDateTime(QDate(2025, 3, 15), QTime(9, 30, 41));
    return s;
}

// The amounts agree with each other: 9000 cash and 30000 card make the total and the received
// 39000. Customer and points are filled in as well, so a slip that leaves them out does so by its
// own rule and not for lack of data.
SaleRow pastSale() {
    SaleRow r;
    r.billNo = "Z012503140002";
    r.inputDt = "20250314113000";
    r.sman = "1001";
    r.panmeGb = "판매";
    r.totalAmt = 39000;
    r.cash = 9000;
    r.credit = 30000;
    r.recvAmt = 39000;
    r.regSeq = 1;
    r.cashSeq = 1;
    r.pregSeq = 1;
    r.pregNo = "홍길동";
    r.pointCard = "M0001";
    r.addPoint = 390;
    return r;
}

// The amount is passed as a positive number for cancels too; the slip adds the sign according to
// trs. The card number repeats 1234, so its masked form keeps recognisable groups and a leaked
// middle shows up as a longer run of them.
Payment card(const char* trs, std::int64_t amount) {
    Payment c;
    c.kind = PaymentKind::Card;
    c.approvalNo = "12345678";
    c.amount = amount;
    c.track = "9410123412341234=2512";
    c.dateTime = "20250314101010";
    c.months = "00";
    c.issuer = "국민카드";
    c.message1 = "정상승인 ";
    c.shopNo = "M7788";
    c.trs = trs;
    return c;
}

// The argument lands in trs, the same field that tells card sales and cancels apart. The tests use
// "01" and "02" here.
Payment receipt(const char* apprGb, std::int64_t amount) {
    Payment r;
    r.kind = PaymentKind::CashReceipt;
    r.approvalNo = "555000111";
    r.amount = amount;
    r.track = "01012345678";
    r.dateTime = "20250314101500";
    r.purpose = "1";
    r.message1 = "국세청";
    r.message2 = "126";
    r.trs = apprGb;
    return r;
}

SaleLine item(const char* code, const char* name, int qty, std::int64_t price, const char* vatGb) {
    SaleLine l;
    l.stockCode = code;
    l.stockName = name;
    l.qty = qty;
    l.danga = price;
    // The price is 64 bits wide, so the product is too: 2 at 15000 gives 30000.
    l.amount = qty * price;
    l.vatGb = vatGb;
    return l;
}

}  // namespace

TEST(CardSlips, CopySetAndOrder) {
    struct Case {
        const char* name;
        bool rev, signPad, prn2st, prn1;
        // The pairs are compared in order, so a wrong sequence fails as much as a missing copy.
        QList<std::pair<int, bool>> want;  // copy, sent
    };
    // The values stand for rev, signPad, prn2st and prn1. A signature pad drops copy 3 unless the
    // second copy is asked for. Without prn1 copy 2 stays in the list but is not sent, so a caller
    // has to look at the flag and not just at the list.
    const Case cases[] = {
        {"submission, store, customer",
         false,
         false,
         false,
         true,
         {{3, true}, {2, true}, {1, true}}},
        {"reversed", true, false, false, true, {{1, true}, {2, true}, {3, true}}},
        {"pad signs: no submission copy", false, true, false, true, {{2, true}, {1, true}}},
        {"pad, reversed", true, true, false, true, {{1, true}, {2, true}}},
        {"pad with second copy asked", false, true, true, true, {{3, true}, {2, true}, {1, true}}},
        {"store copy not sent", false, true, false, false, {{2, false}, {1, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReprintSettings s = settings();
        s.creditPrnRev = c.rev;
        s.signPadUse = c.signPad;
        s.creditPrn2ST = c.prn2st;
        s.creditPrn1 = c.prn1;
        QList<std::pair<int, bool>> got;
        for (const CardSlipCopy& copy :
             CardSlipCopies(pastSale(), card("CB", 50000), PrintMode::Reprint, s, {}))
            got.append({copy.copy, copy.send});
        EXPECT_EQ(got, c.want);
    }
}

TEST(CardSlips, KindAndSignPerRowAndMode) {
    struct Case {
        const char* trs;
        PrintMode mode;
        const char* title;
        const char* amount;
    };
    // CB and CS get the sales title, CD and DS the cancel title and a minus sign. In cancellation
    // mode the title no longer tells them apart, but the sign still follows trs.
    const Case cases[] = {
        {"CB", PrintMode::Reprint, "[카드매출전표(고 객 용)]-재출력", " 결제금액 : 50,000"},
        {"CS", PrintMode::Reprint, "[카드매출전표(고 객 용)]-재출력", " 결제금액 : 50,000"},
        {"CD", PrintMode::Reprint, "[카드취소전표(고 객 용)]-재출력", " 결제금액 : -50,000"},
        {"DS", PrintMode::Reprint, "[카드취소전표(고 객 용)]-재출력", " 결제금액 : -50,000"},
        {"CD", PrintMode::Cancellation, "[ 고 객 용 ]", " 결제금액 : -50,000"},
        {"CB", PrintMode::Cancellation, "[ 고 객 용 ]", " 결제금액 : 50,000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.trs) + (c.mode == PrintMode::Reprint ? " reprint" : " cancel"));
        // Kept in a variable because the lines below are a reference into it.
        const QList<CardSlipCopy> copies =
            CardSlipCopies(pastSale(), card(c.trs, 50000), c.mode, settings(), {});
        const PrintLines& lines = copies.last().lines;  // copy 1
        // The title is on the third line. It is trimmed first so that its centring does not
        // matter, and compared as CP949 bytes because that is what the printer lines hold.
        EXPECT_EQ(lines[2].trimmed(), cp949::bytes(c.title));
        EXPECT_TRUE(lines.contains(cp949::bytes(c.amount)));
    }
}

TEST(CardSlips, NoCopyCarriesTheWholeNumber) {
    ReprintSettings s = settings();
    // Asks for the full set, so that three copies are there to check.
    s.creditPrn2ST = true;
    for (PrintMode mode : {PrintMode::Reprint, PrintMode::Cancellation}) {
        for (const char* trs : {"CB", "CD", "DS"}) {
            const QList<CardSlipCopy> copies =
                CardSlipCopies(pastSale(), card(trs, 50000), mode, s, {});
            // A missing copy would otherwise go unchecked.
            ASSERT_EQ(copies.size(), 3);
            for (const CardSlipCopy& copy : copies) {
                SCOPED_TRACE(std::string(trs) + " copy " + std::to_string(copy.copy) +
                             (mode == PrintMode::Reprint ? " reprint" : " cancel"));
                EXPECT_TRUE(copy.lines.contains(cp949::bytes(" CARD번호 : 9410-1234-****-1234")));
                for (const QByteArray& l : copy.lines) {
                    // The last twelve digits, once with dashes and once without. The masked number
                    // has asterisks in the third group and matches neither.
                    EXPECT_FALSE(l.contains("1234-1234-1234")) << l.constData();
                    EXPECT_FALSE(l.contains("123412341234")) << l.constData();
                }
            }
        }
    }
}

TEST(CardSlips, CustomerCopyGolden) {
    ReprintSettings s = settings();
    s.qz = true;
    Payment c = card("CB", 50000);
    c.strs = "QZ";
    // The text is printed when its approval number equals the payment's, here 12345678. The qz
    // setting and the "QZ" mark of the payment are set as well.
    const LoyaltyText loyalty{"12345678", {cp949::bytes("QZ 적립 안내")}};
    const QList<CardSlipCopy> copies =
        CardSlipCopies(pastSale(), c, PrintMode::Reprint, s, loyalty);
    ASSERT_EQ(copies.size(), 3);
    // The default order is 3, 2, 1, so index 2 is the customer copy and index 0 the submission
    // copy, which goes without the text.
    EXPECT_TRUE(copies[2].withLoyalty);
    EXPECT_FALSE(copies[0].withLoyalty);
    expectLines(copies[2].lines, loadGolden("history_card_reprint_customer_42.txt"));
}

TEST(CardSlips, LoyaltyTextOnlyOnItsOwnApproval) {
    ReprintSettings s = settings();
    s.qz = true;
    Payment c = card("CB", 50000);
    c.strs = "QZ";
    // All else is as in the golden test above; only the approval number differs from the payment's
    // 12345678, and no copy may then carry the text.
    const LoyaltyText other{"99999999", {cp949::bytes("QZ 적립 안내")}};
    for (const CardSlipCopy& copy : CardSlipCopies(pastSale(), c, PrintMode::Reprint, s, other)) {
        EXPECT_FALSE(copy.withLoyalty);
        EXPECT_FALSE(copy.lines.contains(cp949::bytes("QZ 적립 안내")));
    }
}

TEST(CardSlips, StoreCopyOfACancelOnANarrowPrinter) {
    ReprintSettings s = settings(28);
    s.vatGB = 0;
    SaleRow r = pastSale();
    r.billNo = "Z012503150007";
    Payment c = card("DS", 50000);
    c.months = "03";
    c.message1.clear();
    const QList<CardSlipCopy> copies = CardSlipCopies(r, c, PrintMode::Cancellation, s, {});
    ASSERT_EQ(copies.size(), 3);
    // Checked before the comparison, so a change of order is reported as such and not as a page of
    // differing lines.
    ASSERT_EQ(copies[1].copy, 2);
    expectLines(copies[1].lines, loadGolden("history_card_cancel_store_28.txt"));
}

TEST(ReprintReceipt, Golden) {
    // One tax-free and one taxed item, so both kinds of line and their separate sums are in the
    // golden text.
    const QList<SaleLine> lines{item("A1", "불고기", 2, 15000, "면세"),
                                item("B2", "냉면", 1, 9000, "과세")};
    Payment cancelled = card("CD", 30000);
    // The cancelled approval stands beside a live one of the same amount.
    cancelled.canGb = "1";
    Payment returned;
    returned.kind = PaymentKind::Gift;
    returned.giftName = "상품권B";
    returned.giftQty = "1";
    // A certificate handed back has a negative amount.
    returned.amount = -5000;
    const QList<Payment> pays{card("CB", 30000), cancelled, receipt("01", 9000), returned};
    expectLines(SaleReceiptLines(pastSale(), lines, pays, PrintMode::Reprint, settings()),
                loadGolden("history_receipt_reprint_42.txt"));
}

TEST(ReprintReceipt, CancellationModeAddsNoSlipsAndNoTitle) {
    // Taxed on purpose: with no tax-free item, no line may start with the mark.
    const QList<SaleLine> lines{item("A1", "불고기", 2, 15000, "과세")};
    const PrintLines out =
        SaleReceiptLines(pastSale(), lines, {card("CB", 30000), receipt("01", 9000)},
                         PrintMode::Cancellation, settings());
    // The sale has a customer and the payments a card and a receipt, so each of these blocks has
    // data and is left out because of the mode alone.
    for (const QByteArray& l : out) {
        EXPECT_FALSE(l.contains(cp949::bytes("재출력")));
        EXPECT_FALSE(l.contains(cp949::bytes("[카드매출전표]")));
        EXPECT_FALSE(l.contains(cp949::bytes("[고객정보]")));
        EXPECT_FALSE(l.startsWith('@'));  // tax-free mark only on tax-free lines
    }
}

TEST(ReprintReceipt, CashLineForCashNotCoveredByReceipts) {
    SaleRow r = pastSale();
    r.cash = 12000;
    // Only the "01" receipt covers cash: 12000 - 9000 leaves 3000. Taking off the "02" receipt as
    // well would give -6000, and letting it offset the first would give 12000.
    const PrintLines out = SaleReceiptLines(r, {}, {receipt("01", 9000), receipt("02", 9000)},
                                            PrintMode::Reprint, settings());
    // The widths 20, 9 and 13 add up to the 42 columns of the slip.
    const QByteArray cashLine =
        sale::padLeft(cp949::bytes("현금"), 20) + QByteArray(9, ' ') + sale::moneyField(3000, 13);
    EXPECT_TRUE(out.contains(cashLine));
}

TEST(CashSlips, CancelSlipGoldenWithBlankAddress) {
    ReprintSettings s = settings();
    s.recPrnType = 6;  // the cash slip keeps its reset on this printer
    // The golden file fixes what the slip looks like when the shop has no address.
    s.addr1.clear();
    SaleRow r = pastSale();
    r.billNo = "Z012503150007";
    Payment c = receipt("02", 9000);
    c.approvalNo = "555000999";
    c.dateTime = "20250315092011";
    c.purpose = "2";
    expectLines(CashReceiptSlipLines(r, c, PrintMode::Cancellation, s),
                loadGolden("history_cash_cancel_42.txt"));
}

TEST(CashSlips, IssueTitlesAndVat) {
    struct Case {
        PrintMode mode;
        const char* title;
    };
    for (const Case& c : {Case{PrintMode::Reprint, "[현금매출전표]-재출력"},
                          Case{PrintMode::Cancellation, "[현금매출전표]"}}) {
        SCOPED_TRACE(c.title);
        const PrintLines out =
            CashReceiptSlipLines(pastSale(), receipt("01", 9000), c.mode, settings());
        EXPECT_EQ(out[2].trimmed(), cp949::bytes(c.title));
        // 9000 divided by 1.1 is 8181.8, and the slip shows 8,181: the fraction is dropped, and
        // rounding would give 8,182.
        EXPECT_TRUE(out.contains(cp949::bytes(" 공급가액 : 8,181")));
        EXPECT_TRUE(out.contains(cp949::bytes(" 결제 금액 : 9,000")));
    }
}
