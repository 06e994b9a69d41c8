// The percent discount, the certificate and point tenders and the loyalty
// voucher on the typed bill: rows, totals and refusals.
#include <gtest/gtest.h>

#include "core/Money.h"
#include "sale/GiftTender.h"
#include "sale/LineCommands.h"
#include "sale/PercentDiscount.h"

using namespace sale;

// Drives the discount and tender functions on bills built in memory, with no screen or database,
// and checks the line rows, the totals and the kind of result they return. A test builds a
// one-item bill, puts the typed figure into lCalc as text and calls the function, which reads that
// entry and changes the bill in place. Rights, server state and the cashier's answer come from a
// fake host whose switches a test sets before the call; the certificate picker is replaced by a
// lambda. The printer here lets failed comparisons show QString values as readable text.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << s.toStdString();
}

namespace {

// Builds a goods line whose amount is price times quantity, taxable unless told otherwise. The tax
// kind is set before the figures are worked out.
BillLine item(std::int64_t price, std::int64_t qty, bool taxable = true) {
    BillLine r;
    r.name = QStringLiteral("불고기");
    r.code = QStringLiteral("A001");
    r.goodsKind = taxable ? kTaxable : QStringLiteral("면세");
    setLineFigures(r, price, qty);
    return r;
}

// Answers for the sale screen from plain switches that all start as granted, so a test turns off
// just the one it is about. Questions are kept in order, which lets a test prove that the cashier
// was asked, and how often.
class FakeHost : public SaleHost {
public:
    QStringList notices, questions;
    bool answer = true, right = true, server = true;
    void notice(const QString& t) override { notices << t; }
    bool askOk(const QString& t) override {
        questions << t;
        return answer;
    }
    bool hasRight(const QString&) override { return right; }
    bool checkServer(bool) override { return server; }
    QString saleDate() override { return QStringLiteral("20261217"); }
    std::int64_t nextPSeq(const QString&) override { return 1; }
    void writeFixedLog(const QString&) override {}
};

// Gives a bill with one taxable item of the given price. The clear comes first because it resets
// the bill that the number and row are then put into, and the totals are recalculated last so that
// the amount due is known before a tender is called.
Bill billOf(std::int64_t due) {
    Bill b;
    b.clear(QStringLiteral("01"));
    b.BillNo = QStringLiteral("Z012612170001");
    b.appendRow(item(due, 1));
    b.RecalcTotals({});
    return b;
}

}  // namespace

// Each row gives the line before the key and its expected state after it. For 10 % on 3000 x 2,
// the discount is 600 and the amount 5400, and the VAT is 5400 / 11 = 490.9, cut to 490. For 15 %
// on 1250, the discount of 187.5 becomes the even 188, leaving 1062 with 96 VAT.
TEST(PercentDiscount, RatesAndUndo) {
    struct Case {
        const char* what;
        std::int64_t price, qty;
        bool taxable;
        const char* typed;
        int mark;  // the line's mark before the key
        CommandResult::Kind kind;
        std::int64_t amount, discount, vat;
        int markAfter;
    } cases[] = {
        {"10 %", 3000, 2, true, "10", 0, CommandResult::Message, 5400, 600, 490, 1},
        {"undo", 3000, 2, true, "35", 1, CommandResult::Changed, 6000, 0, 545, 0},
        {"half to even", 1250, 1, true, "15", 0, CommandResult::Message, 1062, 188, 96, 1},
        {"all of it", 3000, 2, true, "100", 0, CommandResult::Message, 0, 6000, 0, 1},
        {"exempt keeps its VAT", 3000, 2, false, "10", 0, CommandResult::Message, 5400, 600, 77, 1},
        {"zero refused", 3000, 2, true, "0", 0, CommandResult::Notice, 6000, 0, 545, 0},
        {"above 100 refused", 3000, 2, true, "100.5", 0, CommandResult::Notice, 6000, 0, 545, 0},
        {"negative refused", 3000, 2, true, "-5", 0, CommandResult::Notice, 6000, 0, 545, 0},
        {"text refused", 3000, 2, true, "1x", 0, CommandResult::Notice, 6000, 0, 545, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bill bill;
        bill.clear("01");
        BillLine row = item(c.price, c.qty, c.taxable);
        // A figure that no calculation on 5400 would give, so finding 77 afterwards proves that
        // the discount did not work out VAT for an exempt line.
        if (!c.taxable) row.vat = 77;  // whatever the line came with
        // Sets up a line already discounted by 2000 of 6000, with the VAT of 4000. The key must
        // then bring back 6000, 0 and 545 and ignore the typed 35, because the mark decides
        // between discount and undo.
        if (c.mark == 1) {
            row.amount = 4000;
            row.discount = 2000;
            row.vat = 363;
            row.dcKind = 1;
        }
        bill.appendRow(row);
        bill.RecalcTotals({});
        bill.lCalc = c.typed;
        const CommandResult r = PercentDiscount(bill, {}, true);
        EXPECT_EQ(r.kind, c.kind);
        const BillLine& l = bill.rows[0];
        EXPECT_EQ(l.amount, c.amount);
        EXPECT_EQ(l.discount, c.discount);
        EXPECT_EQ(l.vat, c.vat);
        EXPECT_EQ(l.at(SubDcKind), QString::number(c.markAfter));
        // A refused entry stays in lCalc, whereas an accepted discount or an undo resets it to
        // "0".
        if (c.kind == CommandResult::Notice) {
            EXPECT_EQ(r.text, kBadPercent);
            EXPECT_EQ(bill.lCalc, c.typed);
        } else {
            EXPECT_EQ(bill.lCalc, "0");
            // The sale total stays at the price before discount; what the customer has to pay
            // drops to the line's new amount. For 10 % that is 6000 against 5400.
            EXPECT_EQ(bill.lSaleTotal, c.price * c.qty);
            EXPECT_EQ(bill.lAccept, c.amount);
        }
        if (c.kind == CommandResult::Message) {
            EXPECT_EQ(bill.lMsg, "%할인");
        }
    }
}

TEST(PercentDiscount, RefusesWithoutRightOrSelectionAndLeavesPayments) {
    Bill bill = billOf(6000);
    bill.lCalc = "10";
    // The entry and the selection are both valid here, so the missing right alone causes the
    // refusal.
    EXPECT_EQ(PercentDiscount(bill, {}, false).text, kNoRight);
    bill.selected = -1;
    EXPECT_EQ(PercentDiscount(bill, {}, true).text, kSelectItem);
    // With a payment row added, the key gives no notice and does nothing; neither the item nor the
    // payment may be discounted.
    AddOwnGiftRow(bill, 1000);
    EXPECT_EQ(PercentDiscount(bill, {}, true).kind, CommandResult::Nothing);
    EXPECT_EQ(bill.rows[0].amount, 6000);
    EXPECT_EQ(bill.rows[1].amount, 1000);
}

// A certificate of 10,000 against 8000 due covers the bill, so the result asks for a save and 2000
// is change. The amount is typed with a thousands separator, which the tender has to accept.
TEST(GiftTender, OwnCertificatePaysAndGivesChange) {
    FakeHost host;
    Bill bill = billOf(8000);
    bill.lCalc = "10,000";
    const CommandResult r = OwnGiftTender(bill, host, {});
    EXPECT_EQ(r.kind, CommandResult::Save);
    EXPECT_EQ(r.saleKind, "판매");
    EXPECT_EQ(bill.liGift, 10000);
    EXPECT_EQ(bill.lGift, 10000);
    EXPECT_EQ(bill.lSendAmt, 2000);
    EXPECT_EQ(bill.lCalc, "0");
    EXPECT_EQ(bill.lMsg, "자사상품권사용");
    ASSERT_EQ(bill.rows.size(), 2);
    EXPECT_EQ(bill.selected, 1);
    const QStringList t = lineTexts(bill.rows[1]);
    EXPECT_EQ(t[SubName], "자사상품권사용");
    EXPECT_EQ(t[SubPrice], "10,000");
    EXPECT_EQ(t[SubQty], "1");
    EXPECT_EQ(t[SubAmount], "10,000");
    EXPECT_EQ(t[SubTaxKind], "결제");
    // The value depends on when the test runs, so its length is compared instead.
    EXPECT_EQ(t[SubTime].size(), 14);
    EXPECT_EQ(t[SubJrPoint], "자사");
    EXPECT_EQ(t[SubUsePoint], "0");
}

// Separates the silent outcomes, where notice is null, from the refusals that carry a text. Either
// way the bill must keep its single item row and no certificate amount.
TEST(GiftTender, OwnCertificateDoesNothingWithoutAmountOrDue) {
    struct Case {
        const char* what;
        const char* typed;
        bool server, right, paid;
        const char* notice;
    } cases[] = {{"nothing typed", "0", true, true, false, nullptr},
                 {"server down", "5000", false, true, false, nullptr},
                 {"nothing due", "5000", true, true, true, nullptr},
                 {"no right", "5000", true, false, false, "권한이 없습니다."},
                 {"too large", "99999999999", true, true, false, "금액이 너무 큽니다."}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeHost host;
        host.server = c.server;
        host.right = c.right;
        Bill bill = billOf(8000);
        if (c.paid) {
            // Cash for the full 8000 leaves nothing due, but only once the totals are
            // recalculated.
            bill.lCash = 8000;
            bill.RecalcTotals({});
        }
        bill.lCalc = c.typed;
        const CommandResult r = OwnGiftTender(bill, host, {});
        EXPECT_EQ(r.kind, c.notice ? CommandResult::Notice : CommandResult::Nothing);
        if (c.notice) {
            EXPECT_EQ(r.text, c.notice);
        }
        EXPECT_EQ(bill.rows.size(), 1);
        EXPECT_EQ(bill.liGift, 0);
    }
}

TEST(GiftTender, OtherCertificatesFromThePicker) {
    FakeHost host;
    Bill bill = billOf(7000);
    bill.GiftSeq = 2;
    // Starts at a value no due amount here has, so the check below also fails if the picker is
    // never opened.
    std::int64_t dueSeen = -1;
    const GiftDialogOpener open = [&](const QVector<TGiftCode>&, std::int64_t due,
                                      const QString& billNo, int seq) {
        dueSeen = due;
        EXPECT_EQ(billNo, "Z012612170001");
        EXPECT_EQ(seq, 2);
        GiftDialogResult r;
        r.ok = true;
        // Two certificates of 5000 make 10,000 against 7000 due, hence 3000 over, all of it
        // refunded. The 7 comes back in the row's SubUsePoint, where an own certificate has "0".
        r.rows = {{QStringLiteral("문화상품권"), 7, 2, 5000, 10000, 60, 3000}};
        r.refundTotal = 3000;
        r.excess = 3000;
        return r;
    };
    const CommandResult r = OtherGiftTender(bill, host, {}, {}, open);
    EXPECT_EQ(dueSeen, 7000);
    EXPECT_EQ(r.kind, CommandResult::Save);
    EXPECT_EQ(bill.loGift, 10000);
    EXPECT_EQ(bill.lGift, 10000);
    EXPECT_EQ(bill.lGiftRepay, 3000);
    EXPECT_EQ(bill.lGiftRepayHint, 3000);
    EXPECT_EQ(bill.lMsg, "타사상품권사용");
    ASSERT_EQ(bill.rows.size(), 2);
    const QStringList t = lineTexts(bill.rows[1]);
    EXPECT_EQ(t[SubName], "문화상품권");
    EXPECT_EQ(t[SubPrice], "5,000");
    EXPECT_EQ(t[SubQty], "2");
    EXPECT_EQ(t[SubAmount], "10,000");
    EXPECT_EQ(t[SubJrPoint], "타사");
    EXPECT_EQ(t[SubUsePoint], "7");
}

// The excess hint is 3000 in all cases, while lGiftRepay follows the refund the picker reports. A
// negative lSend2 means money to give back, and lSendAmt is the same amount with its sign turned:
// -3000 and 3000.
TEST(GiftTender, ExcessAndRefundInTheChange) {
    // 10,000 of certificates against 7,000 due: 3,000 over. Where the store
    // gives no change on certificates, only the refunded part comes back.
    struct Case {
        const char* what;
        bool noGiftRepay;
        std::int64_t refund;
        std::int64_t send2;
    } cases[] = {{"change given", false, 0, -3000},
                 {"no change, nothing refunded", true, 0, 0},
                 {"no change, refunded", true, 3000, -3000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeHost host;
        BillSettings s;
        s.noGiftRepay = c.noGiftRepay;
        Bill bill = billOf(7000);
        const GiftDialogOpener open = [&](const QVector<TGiftCode>&, std::int64_t, const QString&,
                                          int) {
            GiftDialogResult r;
            r.ok = true;
            r.rows = {{QStringLiteral("상품권1만"), 3, 1, 10000, 10000, 60, c.refund}};
            r.refundTotal = c.refund;
            r.excess = 3000;
            return r;
        };
        const CommandResult r = OtherGiftTender(bill, host, s, {}, open);
        EXPECT_EQ(r.kind, CommandResult::Save);
        EXPECT_EQ(bill.lGiftRepay, c.refund);
        EXPECT_EQ(bill.lGiftRepayHint, 3000);
        EXPECT_EQ(bill.lSend2, c.send2);
        EXPECT_EQ(bill.lSendAmt, -c.send2);
    }
}

TEST(GiftTender, CancelledPickerChangesNothing) {
    FakeHost host;
    Bill bill = billOf(7000);
    const GiftDialogOpener open = [](const QVector<TGiftCode>&, std::int64_t, const QString&, int) {
        // A default result stands for a closed picker and must count as not confirmed.
        return GiftDialogResult{};
    };
    EXPECT_EQ(OtherGiftTender(bill, host, {}, {}, open).kind, CommandResult::Nothing);
    EXPECT_EQ(bill.rows.size(), 1);
    EXPECT_EQ(bill.lGift, 0);
    // The same call now returns the refusal text, where a cancelled picker gave Nothing.
    host.right = false;
    EXPECT_EQ(OtherGiftTender(bill, host, {}, {}, open).text, kNoRight);
}

// The voucher is booked like another issuer's certificate, counted in loGift and marked "QZ".
// Credit of 28,500 plus 1,500 meets the 30,000 exactly, so lSend2 ends at 0; the totals are not
// recalculated here after lCredit is set, so the call has to do it.
TEST(GiftTender, LoyaltyVoucherRow) {
    Bill bill = billOf(30000);
    bill.lCredit = 28500;
    bill.lCalc = "1,500";
    LoyaltyVoucher(bill, {});
    ASSERT_EQ(bill.rows.size(), 2);
    const QStringList t = lineTexts(bill.rows[1]);
    EXPECT_EQ(t[SubName], "QZ파트너스로열티할인");
    EXPECT_EQ(t[SubAmount], "1,500");
    EXPECT_EQ(t[SubJrPoint], "타사");
    EXPECT_EQ(t[SubUsePoint], "QZ");
    EXPECT_EQ(bill.loGift, 1500);
    EXPECT_EQ(bill.lGift, 1500);
    EXPECT_EQ(bill.lSend2, 0);
    EXPECT_EQ(bill.lCalc, "0");
}

// The order of the checks matters in the least-use case: 4000 is below the minimum of 5000 and
// also above the 3000 available, and the minimum's notice is the one expected.
TEST(PointTender, Refusals) {
    struct Case {
        const char* what;
        bool right, member;
        const char* typed;
        std::int64_t min;
        bool secondUse;
        const char* notice;
    } cases[] = {
        {"no right", false, true, "2000", 0, false, "권한이 없습니다."},
        {"nothing typed", true, true, "0", 0, false, "사용할 포인트 금액을 입력하십시요"},
        {"walk-in customer", true, false, "2000", 0, false, "회원만 사용가능합니다."},
        {"below the least use", true, true, "4000", 5000, false,
         "최소사용 포인트 보다 금액이 적습니다."},
        {"above what is available", true, true, "4000", 0, false,
         "사용가능한포인트 보다 금액이 틉니다."},
        {"second use", true, true, "1000", 0, true,
         "포인트는 한 영수증에 한번만 사용할 수 있습니다."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeHost host;
        host.right = c.right;
        Bill bill = billOf(10000);
        bill.lGAYONG = "3,000";
        if (c.member) bill.memberNo = "10000001";
        // Books a first use of 1000, which must succeed for the second to be refused for the right
        // reason. The row count is taken afterwards, so it includes that payment row.
        if (c.secondUse) {
            bill.lCalc = "1000";
            ASSERT_EQ(PointTender(bill, host, {}, c.min).kind, CommandResult::Changed);
        }
        const int rows = int(bill.rows.size());
        bill.lCalc = c.typed;
        const CommandResult r = PointTender(bill, host, {}, c.min);
        EXPECT_EQ(r.kind, CommandResult::Notice);
        EXPECT_EQ(r.text, c.notice);
        EXPECT_EQ(bill.rows.size(), rows);
        EXPECT_EQ(bill.lPoint, c.secondUse ? 1000 : 0);
    }
}

TEST(PointTender, ConfirmedUseBooksOneRow) {
    FakeHost host;
    Bill bill = billOf(10000);
    bill.memberNo = "10000001";
    bill.lGAYONG = "3,000";
    bill.lCalc = "2000";
    host.answer = false;
    // Declining must leave the typed 2000 in place, since the next call uses it without setting it
    // again. The question is asked anew, which is why two are expected.
    EXPECT_EQ(PointTender(bill, host, {}, 0).kind, CommandResult::Nothing);
    EXPECT_EQ(bill.rows.size(), 1);
    host.answer = true;
    EXPECT_EQ(PointTender(bill, host, {}, 0).kind, CommandResult::Changed);
    EXPECT_EQ(host.questions,
              QStringList({"포인트 사용처리 하시겠습니까?", "포인트 사용처리 하시겠습니까?"}));
    EXPECT_EQ(bill.lPoint, 2000);
    EXPECT_EQ(bill.PointUsed, 2000);
    EXPECT_EQ(bill.lSend2, 8000);
    EXPECT_EQ(bill.lMsg, "포인트사용");
    ASSERT_EQ(bill.rows.size(), 2);
    const QStringList t = lineTexts(bill.rows[1]);
    EXPECT_EQ(t[SubName], "포인트사용");
    EXPECT_EQ(t[SubAmount], "2,000");
    EXPECT_EQ(t[SubJrPoint], "0");
    EXPECT_EQ(t[SubUsePoint], "0");
    // Points that cover the bill save it.
    Bill whole = billOf(3000);
    whole.memberNo = "10000001";
    whole.lGAYONG = "3,000";
    whole.lCalc = "3000";
    // Using exactly the 3000 available is allowed, and with nothing left due the result is Save
    // instead of the Changed given while 8000 was still open.
    EXPECT_EQ(PointTender(whole, host, {}, 0).kind, CommandResult::Save);
}
