/*
 * Exercises the bill arithmetic, the commands that edit its lines and the drawing of bill numbers,
 * with no screen or store behind them. Rows are built by small helpers and appended to a bill,
 * tender totals are set by hand, and RecalcTotals then derives what is received, owed or due back.
 * Line commands work on the selected row and the keypad text in lCalc, and report through a
 * CommandResult instead of showing anything. Only the number tests need a host, and a fake one
 * supplies the sale date and sequence.
 */
#include <gtest/gtest.h>

#include <functional>

#include "core/Money.h"
#include "sale/Bill.h"
#include "sale/BillNumber.h"
#include "sale/LineCommands.h"

using namespace sale;

// GoogleTest finds this overload through the argument's namespace, so it has to stay in the global
// one, beside QString. With it a failed comparison prints readable text.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << s.toStdString();
}

namespace {

// The goods kind is filled in before setLineFigures works out the figures. A taxable line carries
// one eleventh of its amount as VAT, a tax-free line carries 0.
BillLine item(const QString& name, std::int64_t price, std::int64_t qty, bool taxable = true) {
    BillLine r;
    r.name = name;
    r.goodsKind = taxable ? kTaxable : QStringLiteral("면세");
    setLineFigures(r, price, qty);
    r.code = name.toUpper();
    return r;
}

// Builds a tender row: price and amount are the same and the quantity is 1, so no line figures are
// worked out. Only the row is made; a test that needs the matching totals such as lGift or lCredit
// sets them on the bill itself.
BillLine payment(const QString& name, std::int64_t amount, const QString& kind = {},
                 const QString& cancel = {}) {
    BillLine r;
    r.payment = true;
    r.name = name;
    r.price = r.amount = amount;
    r.qty = 1;
    r.jrKind = cancel;
    r.giftKind = kind;
    return r;
}

// Answers yes to every question and keeps the notices for checking. Tests steer the numbering
// through date and seq, where a seq of -1 plays a failed query.
class FakeHost : public SaleHost {
public:
    QStringList notices;
    QString date = QStringLiteral("20250314");
    std::int64_t seq = 1;
    void notice(const QString& t) override { notices << t; }
    bool askOk(const QString&) override { return true; }
    bool hasRight(const QString&) override { return true; }
    bool checkServer(bool) override { return true; }
    QString saleDate() override { return date; }
    std::int64_t nextPSeq(const QString&) override { return seq; }
    void writeFixedLog(const QString&) override {}
};

}  // namespace

TEST(BillTotals, LoyaltyDiscountDependsOnQzSaleGb) {
    Bill bill;
    bill.clear("01");
    bill.appendRow(item("국밥", 12000, 1));
    bill.LoyaltyDiscount = 1000;
    BillSettings s;
    s.qzSaleGb = "0";
    bill.RecalcTotals(s);
    EXPECT_EQ(bill.lSaleTotal, 12000);
    EXPECT_EQ(bill.lSaleAmt, 1000);
    EXPECT_EQ(bill.lAccept, 11000);
    // VAT follows the line, not the discounted amount: 12000 / 11 is 1090 with the fraction
    // dropped, while 11000 / 11 would give 1000.
    EXPECT_EQ(bill.lVat, 1090);
    s.qzSaleGb = "1";
    // A second pass on the same bill brings lSaleAmt back to 0, so the totals are rebuilt on each
    // call and not added to the previous ones.
    bill.RecalcTotals(s);
    EXPECT_EQ(bill.lSaleAmt, 0);
    EXPECT_EQ(bill.lAccept, 12000);
}

TEST(BillTotals, ChangeDueAndRefundAdjustment) {
    Bill bill;
    bill.clear("01");
    bill.appendRow(item("a", 11000, 1));
    bill.lCash = 20000;
    BillSettings s;
    bill.RecalcTotals(s);
    EXPECT_EQ(bill.lREcvAmt, 20000);
    // lSend2 is what is still owed, 11000 - 20000 = -9000. A negative value is change, which
    // lSendAmt shows as a positive 9000.
    EXPECT_EQ(bill.lSend2, -9000);
    EXPECT_EQ(bill.lSendAmt, 9000);
    EXPECT_EQ(bill.lCount, 1);
    EXPECT_EQ(bill.lSqty, 1);

    // With noGiftRepay the refundable part of the certificates is not owed.
    bill.lCash = 0;
    // loGift is the share of lGift that comes from other issuers' certificates, so the two are set
    // together.
    bill.loGift = bill.lGift = 15000;
    bill.lGiftRepayHint = 4000;
    bill.lGiftRepay = 1000;
    s.noGiftRepay = true;
    bill.RecalcTotals(s);
    // Of the 4000 refundable, 1000 was paid back, which leaves 3000 that the customer forgoes.
    // Only 12000 of the certificates then counts and lSend2 is -1000; without the setting it is
    // -4000.
    EXPECT_EQ(bill.lSend2, 11000 - (15000 - 3000));
    s.noGiftRepay = false;
    bill.RecalcTotals(s);
    EXPECT_EQ(bill.lSend2, 11000 - 15000);
}

// One deletion from a bill of item rows; an expectSelected of -1 means that no row is selected
// afterwards.
struct DeleteCase {
    const char* what;
    int rowsBefore;  // item rows a, b, c then payments
    int select;
    int expectRows;
    int expectSelected;
    CommandResult::Kind kind;
};

// The selection moves to the row above the deleted one but not above row 0, so deleting index 2
// selects 1, and deleting 1 or 0 selects 0. Deleting the only row asks for a new bill. The
// captions must run from 1 without a gap after each deletion.
TEST(BillLines, DeleteSelectionFollowsTheRule) {
    const DeleteCase cases[] = {
        {"first of three", 3, 0, 2, 0, CommandResult::Changed},
        {"second of three", 3, 1, 2, 0, CommandResult::Changed},
        {"last of three", 3, 2, 2, 1, CommandResult::Changed},
        {"only row", 1, 0, 0, -1, CommandResult::NewBill},
    };
    for (const DeleteCase& c : cases) {
        SCOPED_TRACE(c.what);
        Bill bill;
        bill.clear("01");
        for (int i = 0; i < c.rowsBefore; ++i)
            bill.appendRow(item(QString(QChar('a' + i)), 1000 * (i + 1), 1));
        bill.selected = c.select;
        const CommandResult r = deleteLine(bill, BillSettings{});
        EXPECT_EQ(r.kind, c.kind);
        EXPECT_EQ(bill.rows.size(), c.expectRows);
        EXPECT_EQ(bill.selected, c.expectSelected);
        for (int i = 0; i < bill.rows.size(); ++i)
            EXPECT_EQ(bill.rows[i].caption, QString::number(i + 1));
    }
}

// Card, cash receipt and loyalty rows stay on the bill, while other issuers' certificates and
// points can be taken off. A case with an empty notice and removed set to false is refused
// silently.
TEST(BillLines, DeletePaymentRows) {
    struct Case {
        const char* what;
        BillLine row;
        bool removed;
        QString notice;
    };
    const Case cases[] = {
        {"cancelled card", payment("신용카드", 5000, "CB", "1"), false, "취소된 결제입니다."},
        {"QZ voucher", payment("QZ파트너스로열티할인", 1000, "타사"), false,
         "QZ로열티할인은 신용카드 취소시에만 취소됩니다."},
        {"active card", payment("신용카드", 5000, "CB", "0"), false, ""},
        {"cash receipt", payment("현금영수증", 5000, "01", "0"), false, ""},
        {"other certificate", payment("문화상품권", 5000, "타사"), true, ""},
        {"points", payment("포인트사용", 300), true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bill bill;
        bill.clear("01");
        bill.appendRow(item("a", 10000, 1));
        bill.appendRow(c.row);
        // The row alone does not carry the bill's totals, so they are set to match it; otherwise
        // the checks for 0 after a removal would prove nothing.
        bill.loGift = bill.lGift = c.row.giftKind == "타사" ? 5000 : 0;
        bill.lPoint = c.row.name == "포인트사용" ? 300 : 0;
        bill.PointUsed = double(bill.lPoint);
        bill.selected = 1;
        const CommandResult r = deleteLine(bill, BillSettings{});
        EXPECT_EQ(bill.rows.size(), c.removed ? 1 : 2);
        // A null QString equals an empty one in Qt, so a result that is not a Notice matches the
        // cases with an empty text.
        EXPECT_EQ(r.kind == CommandResult::Notice ? r.text : QString(), c.notice);
        // With the tender gone the whole item amount of 10000 is owed again.
        if (c.removed) {
            EXPECT_EQ(bill.lGift, 0);
            EXPECT_EQ(bill.lPoint, 0);
            EXPECT_EQ(bill.PointUsed, 0);
            EXPECT_EQ(bill.lSend2, 10000);
        }
    }
}

TEST(BillLines, DeletingACertificateRecomputesTheRefund) {
    Bill bill;
    bill.clear("01");
    bill.appendRow(item("a", 7000, 1));
    bill.appendRow(payment("문화상품권", 5000, "타사"));
    bill.appendRow(payment("문화상품권", 5000, "타사"));
    bill.loGift = bill.lGift = 10000;
    // Two certificates of 5000 against a bill of 7000 leave 3000 to pay back. Once one is deleted,
    // 5000 no longer covers the bill and both refund figures must drop to 0.
    bill.lGiftRepayHint = 3000;
    bill.lGiftRepay = 3000;
    bill.RecalcTotals(BillSettings{});
    bill.selected = 2;
    deleteLine(bill, BillSettings{});
    EXPECT_EQ(bill.lGift, 5000);
    EXPECT_EQ(bill.lGiftRepayHint, 0);
    EXPECT_EQ(bill.lGiftRepay, 0);
}

TEST(BillLines, UnitPriceAndQuantity) {
    Bill bill;
    bill.clear("01");
    bill.appendRow(item("a", 1000, 2));
    bill.appendRow(item("b", 1000, 1, false));
    BillSettings s;

    bill.selected = 0;
    // A price of 0 is ignored, whereas a quantity of 0 is accepted further down and leaves the row
    // in place with amount 0.
    bill.lCalc = "0";
    EXPECT_EQ(setUnitPrice(bill, s, false).kind, CommandResult::Nothing);

    bill.lCalc = "3,500";
    // The keypad text may hold thousands separators. The new price is multiplied by the existing
    // quantity, 3500 * 2 = 7000, and the VAT is 7000 / 11 = 636. A successful command resets lCalc
    // to "0".
    setUnitPrice(bill, s, false);
    EXPECT_EQ(bill.rows[0].at(SubAmount), "7,000");
    EXPECT_EQ(bill.rows[0].at(SubVat), "636");
    EXPECT_EQ(bill.rows[0].at(SubQty), "2");
    EXPECT_EQ(bill.lCalc, "0");

    bill.selected = 1;
    bill.lCalc = "4,000";
    setUnitPrice(bill, s, false);
    EXPECT_EQ(bill.rows[1].at(SubVat), "0");  // tax-free line keeps no VAT

    bill.selected = 0;
    bill.lCalc = "0";
    setQuantity(bill, s, false);
    EXPECT_EQ(bill.rows.size(), 2);
    EXPECT_EQ(bill.rows[0].at(SubAmount), "0");

    // Negative figures need the return right.
    bill.lCalc = "-1";
    // The refusal leaves both the row and lCalc alone, which is why the next call can retry the
    // same "-1" with the right granted.
    EXPECT_EQ(setQuantity(bill, s, false).text, kNoRight);
    EXPECT_EQ(bill.rows[0].at(SubQty), "0");
    EXPECT_EQ(setQuantity(bill, s, true).kind, CommandResult::Changed);
    EXPECT_EQ(bill.rows[0].at(SubQty), "-1");

    // A line beyond the screen's range is refused and the row kept.
    bill.lCalc = "3,000,000,000";
    EXPECT_EQ(setUnitPrice(bill, s, true).kind, CommandResult::Notice);
    bill.lCalc = "100,000";
    bill.selected = 1;
    // The price of 100,000 is acceptable by itself; it is the product with this quantity,
    // 10,000,000,000, that goes out of range. The row must keep its price of 4,000.
    bill.rows[1].qty = 100000;
    EXPECT_EQ(setUnitPrice(bill, s, true).kind, CommandResult::Notice);
    EXPECT_EQ(bill.rows[1].at(SubPrice), "4,000");

    // Without a selected row the command asks for one, even though the keypad holds a usable
    // number.
    bill.selected = -1;
    bill.lCalc = "100";
    EXPECT_EQ(setQuantity(bill, s, false).text, kSelectItem);
}

// Both commands share one signature, so a table of function pointers runs the same checks on each.
TEST(BillLines, PaymentRowsKeepTheirFigures) {
    using Command = CommandResult (*)(Bill&, const BillSettings&, bool);
    const struct {
        const char* what;
        Command command;
    } commands[] = {{"unit price", &setUnitPrice}, {"quantity", &setQuantity}};
    for (const auto& c : commands) {
        SCOPED_TRACE(c.what);
        Bill bill;
        bill.clear("01");
        bill.appendRow(item("a", 5000, 1));
        bill.appendRow(payment("신용카드", 5000, "CB", "0"));
        bill.lCredit = 5000;
        bill.RecalcTotals(BillSettings{});
        const BillLine before = bill.rows[1];
        bill.selected = 1;
        bill.lCalc = "3,000";
        // The return right is granted here, so the row is left alone because it is a payment and
        // not for want of a right.
        EXPECT_EQ(c.command(bill, BillSettings{}, true).kind, CommandResult::Nothing);
        EXPECT_EQ(lineTexts(bill.rows[1]), lineTexts(before));
        EXPECT_EQ(bill.lCredit, 5000);
        EXPECT_EQ(bill.lSend2, 0);
    }
}

TEST(BillLines, SelectionMoves) {
    Bill bill;
    bill.clear("01");
    selectUp(bill);
    EXPECT_EQ(bill.selected, -1);
    bill.appendRow(item("a", 1, 1));
    bill.appendRow(item("b", 1, 1));
    // Set by hand so that the steps below do not depend on what appendRow selects. Moving down
    // from -1 lands on the first row, and further moves stop at the last row or at row 0.
    bill.selected = -1;
    selectDown(bill);
    EXPECT_EQ(bill.selected, 0);
    selectDown(bill);
    selectDown(bill);
    EXPECT_EQ(bill.selected, 1);
    selectUp(bill);
    selectUp(bill);
    EXPECT_EQ(bill.selected, 0);
}

// A bill may be saved when the tenders equal its total: 5000 against 5000 passes, 5000 against
// 6000 gives the notice.
TEST(BillLines, PaidUpCheck) {
    Bill bill;
    bill.clear("01");
    bill.lCash = 5000;
    bill.appendRow(item("a", 5000, 1));
    bill.RecalcTotals(BillSettings{});
    EXPECT_EQ(checkPaidUp(bill).kind, CommandResult::Save);
    bill.appendRow(item("b", 1000, 1));
    bill.RecalcTotals(BillSettings{});
    EXPECT_EQ(checkPaidUp(bill).text, "받은금액과 일치하게 매출을 입력해주세요.");
}

TEST(BillLines, ReturnWholeBill) {
    Bill bill;
    bill.clear("01");
    bill.appendRow(item("a", 3000, 2));
    bill.appendRow(item("b", 1100, 1));
    bill.lCash = 5000;  // cash in the drawer is no record: the return pays it back
    bill.RecalcTotals(BillSettings{});
    // Quantities, amounts and VAT change sign while unit prices stay positive. VAT rounds toward
    // zero, so -6000 / 11 gives -545. The 5000 in cash is replaced by the full -7100, which leaves
    // nothing owed.
    const CommandResult r = returnWholeBill(bill, BillSettings{}, false);
    EXPECT_EQ(r.kind, CommandResult::Save);
    EXPECT_EQ(r.saleKind, "반품");
    ASSERT_EQ(bill.rows.size(), 2);
    EXPECT_EQ(bill.rows[0].at(SubQty), "-2");
    EXPECT_EQ(bill.rows[0].at(SubAmount), "-6,000");
    EXPECT_EQ(bill.rows[0].at(SubVat), "-545");
    EXPECT_EQ(bill.rows[0].at(SubPrice), "3,000");
    EXPECT_EQ(bill.lCash, -7100);
    EXPECT_EQ(bill.lSend2, 0);
}

// A whole-bill return pays the bill back in one tender and takes every
// payment row off: with an approval, a receipt, a certificate or points on
// the bill it is refused from the return key and from the card dialog alike,
// and the bill stays as it was.
TEST(BillLines, ReturnWholeBillIsRefusedWhileTheBillHoldsTenders) {
    // Each take function adds one tender row and books its total, so the bill looks as it would
    // after that tender was accepted.
    struct Case {
        const char* name;
        std::function<void(Bill&)> take;
    };
    const Case cases[] = {
        {"card approval",
         [](Bill& b) {
             BillLine row = payment("신용카드", 5000);
             row.cardApproval = CardApproval{};
             row.cardApproval->amount = 5000;
             b.appendRow(row);
             b.CardSeq = 1;
             b.lCredit = 5000;
         }},
        {"cash receipt",
         [](Bill& b) {
             BillLine row = payment("현금영수증", 5000);
             row.cashReceipt = CashReceipt{};
             row.cashReceipt->amount = 5000;
             b.appendRow(row);
             b.CashSeq = 1;
             b.lCash = 5000;
         }},
        {"own gift certificate",
         [](Bill& b) {
             b.appendRow(payment("자사상품권사용", 5000, kGiftOwn));
             b.liGift = b.lGift = 5000;
         }},
        {"other gift certificate",
         [](Bill& b) {
             b.appendRow(payment("문화상품권", 5000, kGiftOther));
             b.loGift = b.lGift = 5000;
         }},
        {"points",
         [](Bill& b) {
             b.appendRow(payment("포인트사용", 500));
             b.lPoint = 500;
             b.PointUsed = 500;
         }},
    };
    for (const Case& c : cases) {
        for (const bool fromCardButton : {false, true}) {
            SCOPED_TRACE(std::string(c.name) +
                         (fromCardButton ? " / card dialog" : " / return key"));
            Bill bill;
            bill.clear("01");
            bill.appendRow(item("a", 9000, 1));
            c.take(bill);
            bill.RecalcTotals(BillSettings{});
            EXPECT_TRUE(HoldsTenders(bill));
            // Remembered before the attempt, since a refused return must leave both totals as they
            // were.
            const std::int64_t received = bill.lREcvAmt, due = bill.lSend2;
            const CommandResult r = returnWholeBill(bill, BillSettings{}, fromCardButton);
            EXPECT_EQ(r.kind, CommandResult::Notice);
            EXPECT_EQ(r.text, kReturnRefused);
            ASSERT_EQ(bill.rows.size(), 2);
            EXPECT_EQ(bill.rows[0].at(SubAmount), "9,000");
            EXPECT_TRUE(bill.rows[1].isPayment());
            EXPECT_EQ(bill.lREcvAmt, received);
            EXPECT_EQ(bill.lSend2, due);
        }
    }
}

TEST(BillNumber, NumbersAndWalkIn) {
    // The number is Z, the register, the date without its century and the sequence padded to four
    // digits. A longer sequence is not cut: 12345 makes the number one character longer.
    EXPECT_EQ(makeBillNo("01", "20250314", 1), "Z012503140001");
    EXPECT_EQ(makeBillNo("01", "20250314", 12345), "Z0125031412345");
    Bill bill;
    bill.resetMemberPanel("01");
    // Without a member the card number is the register number filled up with zeros on the right to
    // eight digits.
    EXPECT_EQ(bill.lCardNO, "01000000");
    bill.resetMemberPanel("001");
    EXPECT_EQ(bill.lCardNO, "00100000");
    bill.resetMemberPanel("1234567");
    EXPECT_EQ(bill.lCardNO, "12345670");
    EXPECT_TRUE(bill.memberNo.isEmpty());
    EXPECT_EQ(bill.lGGNAME, "일반");
}

TEST(BillNumber, NewBillDrawsTheNextNumberOrRefuses) {
    FakeHost host;
    Bill bill;
    QString saleDate;
    // Leftovers of an earlier bill, so that the checks below can show that newBill clears them.
    bill.CardSeq = 3;
    bill.appendRow(item("a", 1, 1));
    ASSERT_TRUE(newBill(bill, host, "01", saleDate));
    EXPECT_EQ(bill.BillNo, "Z012503140001");
    EXPECT_EQ(bill.billSeqHint, "1");
    EXPECT_EQ(bill.lDate, "2025-03-14");
    EXPECT_EQ(bill.CardSeq, 0);
    EXPECT_TRUE(bill.rows.isEmpty());

    // A short sale date keeps the old number.
    host.date = "2025031";
    EXPECT_FALSE(refreshBillNo(bill, host, "01", saleDate));
    EXPECT_EQ(bill.BillNo, "Z012503140001");
    EXPECT_EQ(host.notices.last(), kBadSaleDate);

    // A failed sequence query hands out no number at all.
    host.date = "20250314";
    host.seq = -1;
    // Unlike the short date, this failure also wipes the number already on the bill, so it cannot
    // be used again by mistake.
    EXPECT_FALSE(refreshBillNo(bill, host, "01", saleDate));
    EXPECT_TRUE(bill.BillNo.isEmpty());
    EXPECT_EQ(host.notices.last(), kNoBillNumber);
}
