// The sale screen's card and cash-receipt commands with stand-in dialogs,
// and the restore of approvals recorded under an unsaved bill number.
#include <gtest/gtest.h>

#include "PaymentTestSupport.h"
#include "core/Money.h"
#include "payments/CashReceipt.h"
#include "payments/VanRecord.h"
#include "sale/CardCommand.h"
#include "sale/CashReceiptCommand.h"
#include "sale/RestoreApprovals.h"

namespace {

using namespace sale;

// Runs CardCommand, CashReceiptCommand and RestorePendingApprovals on a real Bill, with this class
// standing in for the sale screen and lambdas for the dialogs. A test fills the bill, the command
// works out an amount and hands it to the lambda, and the canned result is booked back into rows,
// totals and records, which the assertions read. The host's answers are plain fields that a test
// flips before the call, and its notices are kept apart from the fixture's message box texts. The
// restore tests first store approvals through the payment writers.
class FakeHost : public SaleHost {
public:
    bool right = true, server = true;
    int serverChecks = 0;
    QStringList notices;
    void notice(const QString& t) override { notices << t; }
    bool askOk(const QString&) override { return true; }
    bool hasRight(const QString&) override { return right; }
    bool checkServer(bool) override {
        ++serverChecks;
        return server;
    }
    QString saleDate() override { return SaleDate; }
    std::int64_t nextPSeq(const QString&) override { return 1; }
    void writeFixedLog(const QString&) override {}
};

BillLine item(std::int64_t amount) {
    BillLine r;
    r.name = QStringLiteral("불고기");
    r.goodsKind = kTaxable;
    r.price = r.amount = amount;
    r.qty = 1;
    return r;
}

// The charged amount is what is left after the discount: for a 30,000 bill with 1,500 off, pass
// 28,500 and 1,500. A second approval of the same dialog needs its own seq.
CardApproval cardRow(const QString& passNo, std::int64_t charged, const QString& trs,
                     std::int64_t discount = 0, int seq = 1) {
    CardApproval a;
    a.approvalNo = passNo;
    a.amount = charged;
    a.issuer = a.cardKind = "큐지카드";
    a.cardNo = "9410123456789012";
    a.dateTime = "20261217101500";
    a.trs = trs;
    a.months = "00";
    a.merchantNo = "123456789";
    a.message1 = "정상승인";
    a.seq = seq;
    a.loyaltyDiscount = discount;
    return a;
}

class SaleCommandTest : public paytest::Terminal {
protected:
    void SetUp() override {
        Terminal::SetUp();
        // A test that assigns a fresh Bill loses this number and must set it again if it checks
        // it.
        bill.BillNo = "Z012612170001";
    }
    // The totals are computed with the settings of this moment, so a test that changes settings
    // does so before calling this.
    void withItems(std::int64_t total) {
        bill.appendRow(item(total));
        bill.RecalcTotals(settings);
    }
    Bill bill;
    BillSettings settings;
    FakeHost host;
    QString openedAmount;
    std::vector<DiscountLine> discounts;
    // What the discount callback returns. A positive result such as 7 becomes the bill's
    // DiscountSeq; a negative one means that the line was not stored.
    int discountResult = 7;

    // Runs the card command with a dialog that returns r at once. openedAmount is written when the
    // dialog is opened and keeps its value between calls, so an empty string proves that no dialog
    // has been opened yet in the test.
    CardCommandOutcome card(const CardDialogResult& r, bool useCashButton = false, bool qz = true) {
        return CardCommand(
            bill, host, {settings, useCashButton, qz, SaleDate, {}},
            [&](const QString& amount, const QString&, int, const CardDialogLimits&) {
                openedAmount = amount;
                return r;
            },
            [&](const DiscountLine& l) {
                discounts.push_back(l);
                return discountResult;
            });
    }
};

TEST_F(SaleCommandTest, CardAmountAndRights) {
    struct Case {
        bool right, useCashButton;
        const char* typed;
        const char* amount;
    } cases[] = {
        {true, false, "0", "30,000"},      {true, true, "50,000", "30,000"},
        {true, true, "10,000", "10,000"},  {false, true, "10,000", "30,000"},
        {true, false, "10,000", "30,000"},
    };
    for (const Case& c : cases) {
        bill = Bill();
        withItems(30000);
        bill.lCalc = c.typed;
        host.right = c.right;
        card(CardDialogResult{}, c.useCashButton);
        EXPECT_EQ(openedAmount, QString(c.amount)) << c.typed << " right " << c.right;
    }
}

// A bill without items has nothing due, so the command must return before it asks for the server
// or opens the dialog.
TEST_F(SaleCommandTest, NothingToReceiveDoesNothing) {
    const auto out = card(CardDialogResult{});
    EXPECT_FALSE(out.opened);
    EXPECT_EQ(host.serverChecks, 0);
}

TEST_F(SaleCommandTest, TwoApprovalsSaveThePaidBill) {
    withItems(30000);
    CardDialogResult r;
    r.modalResult = 1;
    r.approved = true;
    r.cardSeq = 1;
    // Two cards charged in one dialog share its cardSeq of 1 and are told apart by seq 1 and 2.
    r.approvals = {cardRow("1111", 20000, "CB"), cardRow("2222", 10000, "CB", 0, 2)};
    const auto out = card(r);
    EXPECT_EQ(bill.lCredit, 30000);
    EXPECT_EQ(bill.CreditList[0].approvalNo, "1111");
    EXPECT_EQ(bill.CreditList[1].amount, 10000);
    EXPECT_EQ(bill.CardSeq, 1);
    // The item row plus a payment row for each of the two approvals.
    ASSERT_EQ(bill.rows.size(), 3);
    // A payment row reuses the columns of an item row: the tax kind column says that it is a
    // payment, SubUsePoint carries the approval number and SubBigo the card number. Code that
    // reads those columns has to check the kind of row first.
    const QStringList pay = lineTexts(bill.rows[1]);
    EXPECT_EQ(pay[SubName], "신용카드");
    EXPECT_EQ(pay[SubAmount], "20,000");
    EXPECT_EQ(pay[SubTaxKind], "결제");
    EXPECT_EQ(pay[SubCode], "1");
    EXPECT_EQ(pay[SubJrPoint], "CB");
    EXPECT_EQ(pay[SubUsePoint], "1111");
    EXPECT_EQ(pay[SubBigo], "9410123456789012");
    // 20,000 and 10,000 cover the 30,000, so the command asks for the save by itself.
    EXPECT_EQ(out.result.kind, CommandResult::Save);
    EXPECT_TRUE(discounts.empty());
}

// The same sale under both settings: 30,000 due, 1,500 of loyalty discount, 28,500 charged. With
// "0" the discount is a row of -1,500 that lowers the bill; with "1" it is a voucher payment of
// 1,500 beside the card. Both end with nothing left to pay.
TEST_F(SaleCommandTest, LoyaltyDiscountBookedBySetting) {
    struct Case {
        const char* qzSaleGb;
        const char* name;
        bool discountRow;
    } cases[] = {{"0", "QZ파트너스로열티할인", true}, {"1", "QZ파트너스로열티상품", false}};
    for (const Case& c : cases) {
        bill = Bill();
        bill.BillNo = "Z012612170001";
        settings.qzSaleGb = c.qzSaleGb;
        discounts.clear();
        withItems(30000);
        // The callback receives the sequence the bill has now, 3, and the 7 it returns replaces
        // it.
        bill.DiscountSeq = 3;
        CardDialogResult r;
        r.modalResult = 1;
        r.approvals = {cardRow("1111", 28500, "CB", 1500)};
        const auto out = card(r);
        ASSERT_EQ(discounts.size(), 1u);
        EXPECT_EQ(discounts[0].iseq, 3);
        EXPECT_EQ(discounts[0].apprAmt, 28500);
        EXPECT_EQ(discounts[0].dcAmt, 1500);
        EXPECT_EQ(discounts[0].amount, 30000);
        EXPECT_EQ(discounts[0].name, c.name);
        // The third group of the card number is masked before it goes into the discount line.
        EXPECT_EQ(discounts[0].bigo, "카드번호:9410-1234-****-9012");
        EXPECT_EQ(discounts[0].billNo, "Z012612170001");
        EXPECT_EQ(bill.DiscountSeq, 7);
        EXPECT_EQ(bill.LoyaltyDiscount, 1500);
        // Either a discount row or the card company's voucher pays the 1,500.
        EXPECT_EQ(bill.rows.last().at(SubName), "QZ파트너스로열티할인");
        // Compares two truth values: the "QZ" mark has to be there for the voucher and absent for
        // the discount row.
        EXPECT_EQ(bill.rows.last().at(SubUsePoint) == "QZ", !c.discountRow);
        EXPECT_EQ(out.result.kind, CommandResult::Save);  // 30,000 - 1,500 paid by 28,500
        if (c.discountRow) {
            EXPECT_EQ(bill.rows.last().at(SubAmount), "-1,500");
        } else {
            EXPECT_TRUE(out.giftVoucher);
            EXPECT_EQ(bill.rows.last().at(SubAmount), "1,500");
            EXPECT_EQ(bill.rows.last().at(SubJrPoint), "타사");
            EXPECT_EQ(bill.loGift, 1500);
            EXPECT_EQ(bill.lSend2, 0);
            EXPECT_EQ(bill.lCalc, "0");  // a cash key can no longer take it as cash
        }
    }
}

// The card is already charged when the discount line fails, so the approval is booked all the
// same: 28,500 counts as credit, the sequence stays at 4 and the cashier gets one notice.
TEST_F(SaleCommandTest, FailedDiscountLineKeepsTheSequence) {
    withItems(30000);
    bill.DiscountSeq = 4;
    discountResult = -1;
    CardDialogResult r;
    r.modalResult = 1;
    r.approvals = {cardRow("1111", 28500, "CB", 1500)};
    card(r);
    EXPECT_EQ(bill.DiscountSeq, 4);
    ASSERT_EQ(host.notices.size(), 1);
    EXPECT_EQ(bill.lCredit, 28500);
}

TEST_F(SaleCommandTest, ReturnGoesTheReturnPathOnly) {
    withItems(30000);
    CardDialogResult r;
    // Result 6 is the dialog's return. With nothing but a "DS" approval in it, the command reports
    // the return path and leaves the bill alone: no payment row, no credit and an untouched first
    // record.
    r.modalResult = 6;
    r.approved = true;
    r.approvals = {cardRow("1111", 30000, "DS")};
    const auto out = card(r);
    EXPECT_TRUE(out.returnPath);
    EXPECT_EQ(bill.rows.size(), 1);
    EXPECT_EQ(bill.lCredit, 0);
    EXPECT_EQ(bill.CreditList[0].amount, 0);
}

// A card charged in the dialog before its return was pressed stays on the
// bill: it is booked, the return is refused with a notice, and a bill the
// approvals paid is saved as a sale (its slip prints with it).
TEST_F(SaleCommandTest, AReturnAfterAnApprovalInTheSameDialogKeepsTheApproval) {
    struct Case {
        const char* name;
        std::int64_t charged;
        CommandResult::Kind result;
    } cases[] = {
        {"the approval paid part of the bill", 10000, CommandResult::Changed},
        {"the approval paid the whole bill", 30000, CommandResult::Save},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bill = Bill();
        // The whole list is compared below, so a notice from the row before would fail this one.
        host.notices.clear();
        withItems(30000);
        CardDialogResult r;
        r.modalResult = 6;
        r.approved = true;
        r.cardSeq = 1;
        // The "DS" approval of 5,000 gets a row but does not count as payment. Of 30,000, a charge
        // of 10,000 leaves 20,000 open and the bill is merely changed; a charge of 30,000 leaves 0
        // and it is saved.
        r.approvals = {cardRow("1111", c.charged, "CB"), cardRow("2222", 5000, "DS", 0, 2)};
        const auto out = card(r);
        EXPECT_FALSE(out.returnPath);
        EXPECT_TRUE(out.booked);
        EXPECT_EQ(host.notices, QStringList{kReturnAfterApproval});
        EXPECT_EQ(bill.CreditList[0].approvalNo, "1111");
        EXPECT_EQ(bill.lCredit, c.charged);
        EXPECT_EQ(bill.lSend2, 30000 - c.charged);
        EXPECT_EQ(bill.rows.size(), 3);
        EXPECT_EQ(out.result.kind, c.result);
        if (c.result == CommandResult::Save) {
            EXPECT_EQ(out.result.saleKind, "판매");
        }
    }
}

// Each dialog books its own discount row; the totals keep them all, so the
// customer is never asked for an earlier discount again.
TEST_F(SaleCommandTest, ASecondLoyaltyDialogKeepsTheFirstDiscount) {
    settings.qzSaleGb = "0";
    withItems(40000);
    CardDialogResult first;
    first.modalResult = 1;
    first.cardSeq = 1;
    first.approvals = {cardRow("1111", 18500, "CB", 1500)};
    // With the cash button setting on, the typed 20,000 is what the first dialog asks for. It is
    // settled by 18,500 on the card and 1,500 of discount, which leaves 20,000 of the 40,000.
    bill.lCalc = "20,000";
    card(first, true);
    EXPECT_EQ(bill.LoyaltyDiscount, 1500);
    EXPECT_EQ(bill.lSend2, 40000 - 1500 - 18500);
    CardDialogResult second;
    second.modalResult = 1;
    second.cardSeq = 1;
    // The second dialog settles the remaining 20,000 with 18,000 and 2,000.
    second.approvals = {cardRow("2222", 18000, "CB", 2000, 2)};
    const auto out = card(second);
    EXPECT_EQ(openedAmount, "20,000");
    EXPECT_EQ(bill.LoyaltyDiscount, 3500);
    // Both discounts lower the amount to receive: 40,000 - 3,500 = 36,500, which is the sum of the
    // two charges, 18,500 and 18,000.
    EXPECT_EQ(bill.lAccept, 40000 - 3500);
    EXPECT_EQ(bill.lSend2, 0);
    EXPECT_EQ(out.result.kind, CommandResult::Save);
    // The total alone could hide a replaced row, so the discount rows are collected and compared
    // one by one.
    QStringList discountRows;
    for (const BillLine& row : bill.rows)
        if (row.at(SubName) == "QZ파트너스로열티할인") discountRows << row.at(SubAmount);
    EXPECT_EQ(discountRows, (QStringList{"-1,500", "-2,000"}));
}

TEST_F(SaleCommandTest, ApprovedButClosedIsStillBookedAndDsCountsNothing) {
    withItems(30000);
    CardDialogResult r;
    // Result 2 with approved set is a dialog closed after a card was charged. The money has moved,
    // so the approvals are booked although the dialog was not confirmed.
    r.modalResult = 2;
    r.approved = true;
    r.approvals = {cardRow("1111", 10000, "CB"), cardRow("2222", 3000, "DS", 0, 2)};
    r.signedOnPad = true;
    const auto first = card(r);
    EXPECT_TRUE(first.booked);
    EXPECT_TRUE(first.signedOnPad);
    EXPECT_EQ(bill.rows.size(), 3);
    // The "DS" 3,000 has its own row but is not taken off here, so the credit stays at 10,000.
    EXPECT_EQ(bill.lCredit, 10000);
    // Closed without approvals: the bill is unchanged, a typed amount stays,
    // and nothing was booked (the earlier card keeps its pad-signed flag).
    bill.lCalc = "5,000";
    CardDialogResult none;
    const auto out = card(none);
    EXPECT_TRUE(out.opened);
    EXPECT_FALSE(out.booked);
    EXPECT_EQ(bill.rows.size(), 3);
    EXPECT_EQ(bill.lCalc, "5,000");
}

TEST_F(SaleCommandTest, CashReceiptAmounts) {
    struct Case {
        const char* typed;
        const char* dialogAmount;
        std::int64_t cashWhileOpen, cashAfter, send2;
        bool save;
    } cases[] = {
        {"0", "30,000", 30000, 30000, 0, true},
        {"50,000", "30,000", 50000, 30000, -20000, true},
        {"10,000", "10,000", 10000, 10000, 20000, false},
    };
    for (const Case& c : cases) {
        bill = Bill();
        withItems(30000);
        bill.lCalc = c.typed;
        std::int64_t cashSeen = 0;
        QString amountSeen;
        const auto r = CashReceiptCommand(bill, host, settings,
                                          [&](const QString& amount, const QString&, int) {
                                              // Read while the dialog is open, because the command
                                              // sets the cash again once the dialog has returned.
                                              cashSeen = bill.lCash;
                                              amountSeen = amount;
                                              CashDialogResult res;
                                              res.modalResult = 1;
                                              res.cashSeq = 1;
                                              CashReceipt issued;
                                              issued.seq = 1;
                                              issued.approvalNo = "CR1";
                                              // Turns the amount text with its commas back into a
                                              // number, so the receipt is for exactly what the
                                              // command asked.
                                              issued.amount = wonOf(amount);
                                              issued.customerNo = "01012345678";
                                              issued.dateTime = "20261217101500";
                                              issued.iseq = 1;
                                              issued.msg1 = "정상";
                                              issued.purpose = "2";
                                              res.receipts = {issued};
                                              return res;
                                          });
        EXPECT_EQ(amountSeen, c.dialogAmount) << c.typed;
        EXPECT_EQ(cashSeen, c.cashWhileOpen) << c.typed;
        EXPECT_EQ(bill.lCash, c.cashAfter) << c.typed;
        EXPECT_EQ(bill.lSend2, c.send2) << c.typed;
        EXPECT_EQ(r.kind == CommandResult::Save, c.save) << c.typed;
        EXPECT_EQ(bill.CashSeq, 1);
        // As with a card payment, the item columns are reused: SubQty says that the receipt was
        // issued, SubUsePoint holds its approval number, SubCash its purpose and SubBigo the
        // customer's number.
        const QStringList pay = lineTexts(bill.rows.last());
        EXPECT_EQ(pay[SubName], "현금영수증");
        EXPECT_EQ(pay[SubQty], "발행");
        EXPECT_EQ(pay[SubDcKind], "1");
        EXPECT_EQ(pay[SubJrPoint], "01");
        EXPECT_EQ(pay[SubUsePoint], "CR1");
        EXPECT_EQ(pay[SubCash], "2");
        EXPECT_EQ(pay[SubBigo], "01012345678");
        EXPECT_EQ(bill.CashRList[0].purpose, "2");
        EXPECT_EQ(bill.CashRList[0].apprGb, "01");
    }
}

// A bill holds ten approvals and ten cash receipts: the eleventh is refused
// with a notice before any dialog (and so any request) opens.
TEST_F(SaleCommandTest, TheEleventhApprovalOrCashReceiptIsNeverSent) {
    withItems(300000);
    for (int i = 0; i < 10; ++i) {
        // A record counts as taken once it is filled like this; an empty TCredit frees it again
        // further down.
        bill.CreditList[static_cast<std::size_t>(i)].amount = 1000;
        bill.CreditList[static_cast<std::size_t>(i)].trs = "CB";
        bill.CashRList[static_cast<std::size_t>(i)].amount = 1000;
    }
    // Kept in step with the ten records of 1,000, so that the totals still leave an amount due and
    // the refusal cannot come from a paid bill.
    bill.lCredit = 10000;
    bill.RecalcTotals(settings);
    const CardCommandOutcome out = card(CardDialogResult{});
    EXPECT_FALSE(out.opened);
    EXPECT_TRUE(openedAmount.isEmpty());
    EXPECT_EQ(out.result.kind, CommandResult::Notice);
    EXPECT_EQ(out.result.text, kTooManyApprovals);
    // The command normally books the cash before it opens the dialog, so a refusal has to leave
    // this sum as it was.
    const std::int64_t cashBefore = bill.lCash;
    const auto r =
        CashReceiptCommand(bill, host, settings, [&](const QString&, const QString&, int) {
            ADD_FAILURE() << "an eleventh cash receipt was sent";
            return CashDialogResult{};
        });
    EXPECT_EQ(r.kind, CommandResult::Notice);
    EXPECT_EQ(r.text, kTooManyCashReceipts);
    EXPECT_EQ(bill.lCash, cashBefore);
    // A free slot opens the dialog again.
    bill.CreditList[9] = TCredit{};
    card(CardDialogResult{});
    EXPECT_FALSE(openedAmount.isEmpty());
}

// The dialog is told what it must refuse: the card records still free and,
// while the bill holds tenders, the card return. Should a dialog give back
// more approvals than the bill has records for all the same, the one left
// off is told with its number, never dropped unseen.
TEST_F(SaleCommandTest, TheDialogIsToldItsLimitsAndNoApprovalIsDroppedUnseen) {
    withItems(30000);
    CardDialogLimits told;
    // The fixture's card() ignores the limits, so this one keeps the last ones handed to the
    // dialog.
    const auto open = [&](const CardDialogResult& r) {
        return CardCommand(
            bill, host, {settings, false, false, SaleDate, {}},
            [&](const QString&, const QString&, int, const CardDialogLimits& limits) {
                told = limits;
                return r;
            },
            [](const DiscountLine&) { return 1; });
    };
    open(CardDialogResult{});
    EXPECT_EQ(told.freeSlots, 10);
    EXPECT_FALSE(told.returnRefused);

    // Nine of the ten records are taken, which leaves one free slot and, since the bill now holds
    // card payments, no return.
    for (int i = 0; i < 9; ++i) {
        bill.CreditList[static_cast<std::size_t>(i)].amount = 1000;
        bill.CreditList[static_cast<std::size_t>(i)].trs = "CB";
    }
    bill.lCredit = 9000;
    bill.RecalcTotals(settings);
    CardDialogResult two;
    two.modalResult = 2;
    two.approved = true;
    two.cardSeq = 1;
    // The first approval takes the last record and raises the credit from 9,000 to 14,000. The
    // second finds no record: its 4,000 stays out of the credit, and the notice names its number
    // and amount so that the cashier can act on it.
    two.approvals = {cardRow("1111", 5000, "CB"), cardRow("2222", 4000, "CB", 0, 2)};
    open(two);
    EXPECT_EQ(told.freeSlots, 1);
    EXPECT_TRUE(told.returnRefused) << "the bill holds card approvals";
    EXPECT_EQ(bill.CreditList[9].approvalNo, "1111");
    EXPECT_EQ(bill.lCredit, 14000);
    ASSERT_EQ(host.notices.size(), 1);
    EXPECT_TRUE(host.notices[0].startsWith(kTooManyApprovals));
    EXPECT_TRUE(host.notices[0].contains("승인번호 2222 (4,000원)"))
        << host.notices[0].toStdString();
}

TEST_F(SaleCommandTest, CashReceiptCancelledRestoresTheCash) {
    withItems(30000);
    bill.lCash = 1000;
    bill.lCalc = "5,000";
    // An empty dialog result counts as cancelled. The cash that was put in for the dialog is taken
    // out again, back to 1,000, and the typed amount stays for the next key.
    CashReceiptCommand(bill, host, settings,
                       [&](const QString&, const QString&, int) { return CashDialogResult{}; });
    EXPECT_EQ(bill.lCash, 1000);
    EXPECT_EQ(bill.lCalc, "5,000");
    // Without the right the command refuses before the dialog, and the lambda fails the test if it
    // is reached.
    host.right = false;
    const auto r =
        CashReceiptCommand(bill, host, settings, [&](const QString&, const QString&, int) {
            ADD_FAILURE() << "opened without the right";
            return CashDialogResult{};
        });
    EXPECT_EQ(r.text, "권한이 없습니다.");
}

class RestoreTest : public SaleCommandTest {
protected:
    // Approvals stored by the dialogs' own writers.
    void approval(const QString& trs, std::int64_t amount) {
        payments::CardState d;
        d.BillNo = bill.BillNo;
        d.CardSeq = m_cardSeq;
        d.trackHint = "9410123456789012=2812101123456789012";
        payments::VanRecordValues v;
        v.TRS = trs;
        // The approval number is built from the amount, 15000 giving "P15000", so stored rows can
        // be told apart.
        v.PASSNO = "P" + QString::number(amount);
        v.RCVNAM = "큐지카드";
        v.SALEDATE = "20261217101500";
        v.MONTHDIV = "00";
        v.TRKDATA = d.trackHint;
        v.TOTAMOUNT = payments::Digits9(amount);
        v.SRVAMOUNT = payments::Digits9(0);
        payments::SaveVanRecord(d, v);
        // The writer moves the sequence on in the state it is given. It is carried over here, so
        // the next approval of the test follows the one before.
        m_cardSeq = d.CardSeq;
    }
    // The same for cash receipts, with a sequence of their own. The amount goes in as the
    // formatted text that the dialog's field would hold.
    void cashReceipt(std::int64_t amount) {
        payments::CashState d;
        d.BillNo = bill.BillNo;
        d.CashSeq = m_cashSeq;
        d.Edit1 = "01012345678";
        d.Edit2 = formatMoney(amount);
        payments::RecordCashReceiptResult(d, "Torvi", "CR" + QString::number(amount), "20261217",
                                          "101500", "", "", "", "", "1");
        m_cashSeq = d.CashSeq;
    }
    int m_cardSeq = 0, m_cashSeq = 0;
};

TEST_F(RestoreTest, NothingFound) {
    // Finding nothing is a success: the result is true and the cashier is not disturbed.
    EXPECT_TRUE(RestorePendingApprovals(bill, host, StoreDb(), SiteWhere, settings));
    EXPECT_TRUE(bill.rows.isEmpty());
    EXPECT_TRUE(host.notices.isEmpty());
    EXPECT_EQ(bill.lCredit, 0);
    EXPECT_EQ(bill.lCash, 0);
}

TEST_F(RestoreTest, CardAndCashReceiptComeBack) {
    approval("CB", 15000);
    cashReceipt(5000);
    EXPECT_TRUE(RestorePendingApprovals(bill, host, StoreDb(), SiteWhere, settings));
    ASSERT_EQ(bill.rows.size(), 2);
    EXPECT_EQ(bill.rows[0].at(SubName), "신용카드");
    EXPECT_EQ(bill.rows[0].at(SubAmount), "15,000");
    EXPECT_EQ(bill.rows[0].at(SubCode), "1");
    EXPECT_EQ(bill.rows[0].at(SubDcKind), "1");
    EXPECT_EQ(bill.rows[1].at(SubName), "현금영수증");
    EXPECT_EQ(bill.rows[1].at(SubAmount), "5,000");
    EXPECT_EQ(bill.lCredit, 15000);
    EXPECT_EQ(bill.lCash, 5000);
    EXPECT_EQ(bill.CardSeq, 1);
    EXPECT_EQ(bill.CashSeq, 1);
    // No items are entered yet, so the two restored payments of 15,000 and 5,000 stand against a
    // bill of 0. Items worth 20,000 bring it back to 0 below.
    EXPECT_EQ(bill.lSend2, -20000);
    ASSERT_EQ(host.notices.size(), 1);
    EXPECT_EQ(host.notices[0],
              "결제정보가 있습니다. 승인금액만큼 브랜드(품목)을 입력하시어 완료하십시요.");
    // Entering the items pays the bill.
    bill.appendRow(item(20000));
    bill.RecalcTotals(settings);
    EXPECT_EQ(bill.lSend2, 0);
}

// A failed query at the opening of the sale screen: the cashier is told and
// no card row comes back without the cash receipts beside it.
TEST_F(RestoreTest, AFailedQueryRestoresNothingAndTellsTheCashier) {
    approval("CB", 15000);
    // With the table renamed, the cash receipt query fails while the card approval is still there
    // to be read. The bill must stay empty, so both queries have to succeed before anything is put
    // on it.
    ASSERT_GE(StoreDb().execute("ALTER TABLE W_CASHR RENAME TO W_CASHR_AWAY"), 0)
        << StoreDb().lastError().toStdString();
    EXPECT_FALSE(RestorePendingApprovals(bill, host, StoreDb(), SiteWhere, settings));
    // Put back before the assertions, one of which can leave the test early.
    StoreDb().execute("ALTER TABLE W_CASHR_AWAY RENAME TO W_CASHR");
    EXPECT_TRUE(bill.rows.isEmpty());
    EXPECT_EQ(bill.lCredit, 0);
    EXPECT_EQ(bill.CardSeq, 0);
    EXPECT_TRUE(bill.CreditList[0].approvalNo.isEmpty());
    ASSERT_EQ(host.notices.size(), 1);
    EXPECT_TRUE(host.notices[0].startsWith("미저장 승인내역을 읽지 못하였습니다.\r"));
}

TEST_F(RestoreTest, ReturnRowIsNegativeAndTheSumIsClamped) {
    approval("CB", 10000);
    approval("DS", 3000);
    RestorePendingApprovals(bill, host, StoreDb(), SiteWhere, settings);
    ASSERT_EQ(bill.rows.size(), 2);
    EXPECT_EQ(bill.rows[1].at(SubName), "신용취소");
    EXPECT_EQ(bill.rows[1].at(SubAmount), "-3,000");
    // 10,000 charged less 3,000 returned.
    EXPECT_EQ(bill.lCredit, 7000);
    Bill only;
    // Another bill number, so the approvals stored above are not found again, and the card
    // sequence starts over with it. A return of 3,000 alone would give -3,000, and the credit
    // stops at 0.
    only.BillNo = "Z012612170009";
    bill = only;
    m_cardSeq = 0;
    approval("DS", 3000);
    RestorePendingApprovals(bill, host, StoreDb(), SiteWhere, settings);
    EXPECT_EQ(bill.lCredit, 0);
}

TEST_F(RestoreTest, CancelledAndCancelCopiesAreLeftOut) {
    approval("CB", 10000);
    approval("CB", 20000);
    approval("CD", 20000);
    // Marks the 20,000 sale as cancelled but not its "CD" copy, which shows that the copy is left
    // out because of its own code. Of the three approvals, the 10,000 remains.
    StoreDb().execute("UPDATE W_VAN SET CANGB = '1' WHERE TOTAMOUNT = 20000 AND TRS = 'CB'");
    cashReceipt(5000);
    StoreDb().execute("UPDATE W_CASHR SET CANGB = '1'");
    RestorePendingApprovals(bill, host, StoreDb(), SiteWhere, settings);
    ASSERT_EQ(bill.rows.size(), 1);
    EXPECT_EQ(bill.lCredit, 10000);
    EXPECT_EQ(bill.lCash, 0);
}

TEST_F(RestoreTest, ElevenApprovalsGiveElevenRowsAndTenRecords) {
    // Amounts of 1,000 to 11,000, which add up to 66,000. The bill has ten records, so the last
    // one holds 10,000; the eleventh approval still gets its row and counts in the credit.
    for (int i = 1; i <= 11; ++i) approval("CB", 1000 * i);
    RestorePendingApprovals(bill, host, StoreDb(), SiteWhere, settings);
    EXPECT_EQ(bill.rows.size(), 11);
    EXPECT_EQ(bill.CreditList[9].amount, 10000);
    EXPECT_EQ(bill.lCredit, 66000);
}

}  // namespace

namespace {

// Records the customer display as "line:text". FakeHost leaves showPoleLine to the base class, so
// a test that looks at the display needs this host.
class PoleHost : public FakeHost {
public:
    QStringList lines;
    void showPoleLine(int line, const QString& text) override {
        lines << QString::number(line) + ":" + text;
    }
};

TEST_F(SaleCommandTest, CardTotalOnThePoleDisplay) {
    PoleSettings display;
    display.dspUse = true;
    display.dspType = 1;
    PoleHost pole;
    withItems(30000);
    CardDialogResult r;
    r.modalResult = 1;
    r.approvals = {cardRow("1111", 30000, "CB")};
    const auto out = CardCommand(
        bill, pole, {settings, false, false, SaleDate, display},
        [&](const QString&, const QString&, int, const CardDialogLimits&) { return r; },
        [](const DiscountLine&) { return 1; });
    // The sale screen writes them after the save, which writes its own.
    EXPECT_TRUE(pole.lines.isEmpty());
    // A display line is padded to 20 characters: "Card : 30,000" has 13 and gets 7 spaces. The
    // second line is 20 spaces, which overwrites whatever stood there.
    EXPECT_EQ(out.poleLines, (QStringList{"Card : 30,000       ", QString(20, ' ')}));
}

}  // namespace
