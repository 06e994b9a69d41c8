/*
 * Builds receipts and slips from a small fixed bill and fixed store settings, then compares the
 * byte lines with golden files or with lines spelled out by hand. Each test starts from the shared
 * helpers, changes the few fields it is about and hands the bill to BuildSaleReceipt, CardSlip or
 * CashReceiptSlip. Expected widths are counted in CP949 bytes, where a Hangul syllable takes two,
 * so that byte counts equal printer columns. The last step, sending the jobs, is run with lambdas
 * in place of a printer.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "core/QtCp949.h"
#include "sale/LineCommands.h"
#include "sale/ReceiptText.h"
#include "sale/SaleReceipt.h"
#include "tests/support/GoldenLines.h"
#include "text/Cp949.h"

using namespace sale;

// GoogleTest finds this by argument-dependent lookup, so it stands in the global namespace beside
// QString and not in the unnamed one below. With it a failed comparison shows readable text.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << s.toStdString();
}

namespace {

using goldentest::expectLines;

PrintLines loadGolden(const char* name) {
    return goldentest::loadGolden("sale", name);
}

// The settings the golden files were made for. The time is a constant and not the clock, so that a
// run on another day gives the same lines. recMsg holds a line with a bar and an empty entry on
// purpose, to take both through the builder.
ReceiptSettings store() {
    ReceiptSettings s;
    s.gmzName = "한울식당";
    s.regno = "123-45-67890";
    s.boss = "김대표";
    s.tel = "02-123-4567";
    s.addr1 = "서울시 중구 1";
    s.recMsg = QStringList{"감사|합니다", "", "오늘도 좋은 하루"};
    s.loginName = "홍길동";
    s.recBotCnt = 5;
    s.now = QDateTime(QDate(2025, 3, 14), QTime(12, 30, 5));
    return s;
}

BillLine item(const QString& name, const QString& code, std::int64_t price, std::int64_t qty,
              const QString& tax = kTaxable) {
    BillLine r;
    r.name = name;
    r.code = code;
    r.goodsKind = tax;
    setLineFigures(r, price, qty);
    return r;
}

// Two items, 3,000 x 2 and 7,000 x 1, make 13,000; 20,000 in cash leaves 7,000 change.
// RecalcTotals comes last, once the rows and the cash are in. Changing a figure here changes the
// golden files and the amounts the tests below spell out.
Bill cashBill() {
    Bill b;
    b.clear("01");
    b.BillNo = "Z012503140001";
    b.appendRow(item("비빔밥", "A001", 3000, 2));
    b.appendRow(item("김치찌개", "B002", 7000, 1));
    b.lCash = 20000;
    b.RecalcTotals(BillSettings{});
    return b;
}

// Some fields carry stray blanks, and the card number comes with the track data after "=", so the
// slip tests cover the tidying as well. Tests that need another kind of approval overwrite trs.
TCredit approval() {
    TCredit c;
    c.approvalNo = " 30001234 ";
    c.amount = 10000;
    c.issuer = "신한카드 ";
    c.cardNo = "9410123412345678=2912101";
    c.dateTime = "20250314123045";
    c.trs = "CB";
    c.months = "00";
    c.merchantNo = "0012345";
    c.message1 = "정상승인";
    return c;
}

}  // namespace

TEST(SaleReceipt, CashSaleAt42ColumnsMatchesTheGoldenFile) {
    const ReceiptJobs jobs = BuildSaleReceipt(cashBill(), store(), {});
    expectLines(jobs.receipt, loadGolden("receipt_cash_42.txt"));
    EXPECT_TRUE(jobs.cardJobs.isEmpty());
    EXPECT_TRUE(jobs.cashJobs.isEmpty());
}

TEST(SaleReceipt, FiguresLineColumnsAt48AndPrinterVariants) {
    ReceiptSettings s = store();
    s.recColCnt = 48;
    s.vatGB = 1;
    s.optRecType = 1;
    s.recPrnType = 3;
    Bill b = cashBill();
    // The row is replaced without a new RecalcTotals, which is enough here because the checks look
    // at the line and the printer commands, not at the totals.
    b.rows[1] = item("김치찌개", "B002", 7000, 1, "면세");
    b.rows[1].amount = 6500;  // a discounted line: type 1 prints price x qty
    const PrintLines r = BuildSaleReceipt(b, s, {}).receipt;
    // The literal is split because C is a hex digit and would be read as part of \x1c; the same
    // goes for the 0 after \x1b below.
    EXPECT_EQ(r[0], QByteArray("\x1c"
                               "C\x01"));
    EXPECT_EQ(r[1], QByteArray("\x1b \x01"));
    EXPECT_EQ(r[2], QByteArray("\x1b"
                               "0"));
    // Finds the name line and takes the one after it. The name is a blank and four syllables, 1 +
    // 8 = 9 bytes, filled up to 48. If it is not found, indexOf gives -1 and the first line of the
    // receipt is compared, which fails.
    const QByteArray figures = r[r.indexOf(QByteArray::fromStdString(qtext::toCp949(" 김치찌개")) +
                                           QByteArray(48 - 9, ' ')) +
                                 1];
    // 5 bytes of mark and code, 22 blanks and 21 bytes of figures make the 48 columns. The amount
    // is 7,000 although the row says 6,500.
    EXPECT_EQ(figures, "@B002" + QByteArray(22, ' ') + "  1   7,000     7,000");
    // CODE128-style barcode with the length byte, alignment left centred.
    EXPECT_TRUE(r.contains(QByteArray("\x1dks\x0dZ012503140001")));
    // The length 3 keeps the closing NUL in the comparison; without it just the first two bytes
    // would be looked for.
    EXPECT_FALSE(
        r.contains(QByteArray("\x1b"
                              "a\x00",
                              3)));
}

// The cash receipt is a payment row of 5,000 while lCash stays at 20,000, so the cash line has to
// show the difference, 15,000, and the 5,000 gets a line of its own.
TEST(SaleReceipt, CashReceiptRowReducesTheCashLine) {
    Bill b = cashBill();
    BillLine pay;
    pay.name = "현금영수증";
    pay.amount = 5000;
    pay.payment = true;
    b.appendRow(pay);
    const PrintLines r = BuildSaleReceipt(b, store(), {}).receipt;
    // 16 blanks, 4 bytes of label and 9 blanks fill 29 columns, and the amount is set right in the
    // other 13, which makes 42. The longer label below takes 10 + 10 + 9 and ends at the same
    // column.
    const QByteArray cashLine = QByteArray(16, ' ') + qtext::toCp949("현금").c_str() +
                                QByteArray(9, ' ') + QByteArray(7, ' ') + "15,000";
    EXPECT_TRUE(r.contains(cashLine));
    const QByteArray payLine = QByteArray(10, ' ') + qtext::toCp949("현금영수증").c_str() +
                               QByteArray(9, ' ') + QByteArray(8, ' ') + "5,000";
    EXPECT_TRUE(r.contains(payLine));
}

TEST(SaleReceipt, CardSlipsFollowTheCopyMatrix) {
    // One row gives the switches and the endings of the slip titles expected as separate jobs, in
    // printing order. The customer copy is not listed, since it is part of the receipt itself.
    struct Case {
        const char* what;
        bool creditPrn1, padUse, signedOnPad, creditPrn2ST;
        QList<QString> separateCopies;
    };
    const Case cases[] = {
        {"defaults, no pad", true, false, false, false, {"(보 관 용)]", "(제 출 용)]"}},
        {"signed on the pad", true, true, true, false, {"(보 관 용)]"}},
        {"signed, CreditPrn2ST", true, true, true, true, {"(보 관 용)]", "(제 출 용)]"}},
        {"no store copy", false, false, false, false, {"(제 출 용)]"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ReceiptSettings s = store();
        s.vatGB = 1;
        s.creditPrn1 = c.creditPrn1;
        s.signPadUse = c.padUse;
        s.signedOnPad = c.signedOnPad;
        s.creditPrn2ST = c.creditPrn2ST;
        Bill b = cashBill();
        b.CardSeq = 1;
        b.CreditList[0] = approval();
        b.CreditList[1] = approval();
        b.CreditList[1].trs = "DS";  // a simple return gets no slip
        const ReceiptJobs jobs = BuildSaleReceipt(b, s, {});
        // The sizes must agree before the loop, which uses one index for both lists.
        ASSERT_EQ(jobs.cardJobs.size(), c.separateCopies.size());
        // Element 1 of a job is the slip's title, and its ending names the copy.
        for (int i = 0; i < jobs.cardJobs.size(); ++i)
            EXPECT_TRUE(jobs.cardJobs[i][1].endsWith(cp949::bytes(c.separateCopies[i])));
    }
}

// NICE and KOVAN answer YYMMDDhhmmss, KSNET YYMMDDhhmm: the slip prints
// the approval's own date and time all the same.
TEST(SaleReceipt, CardSlipOfATwoDigitYearApproval) {
    ReceiptSettings s = store();
    s.vatGB = 1;
    Bill b = cashBill();
    b.CardSeq = 1;
    TCredit nice = approval();
    nice.dateTime = "261217153045";
    expectLines(CardSlip(nice, 3, false, b, s), loadGolden("card_slip_customer_yymmdd_42.txt"));
    // Fourteen, twelve and ten digits, and twelve with blanks around them, give the same minute. A
    // two-digit year is put in the 2000s and the seconds are dropped.
    struct Case {
        const char* stored;
        const char* printed;
    } cases[] = {
        {"20261217153045", "2026-12-17 15:30"},
        {"261217153045", "2026-12-17 15:30"},
        {"2612171530", "2026-12-17 15:30"},
        {" 261217153045 ", "2026-12-17 15:30"},
    };
    for (const Case& c : cases) EXPECT_EQ(ApprovalTimeText(c.stored), c.printed) << c.stored;
}

TEST(SaleReceipt, CardSlipGoldenFiles) {
    ReceiptSettings s = store();
    s.vatGB = 1;
    Bill b = cashBill();
    b.CardSeq = 1;
    // The last flag tells a slip inside the receipt (false) from one sent as a job of its own
    // (true).
    expectLines(CardSlip(approval(), 3, false, b, s), loadGolden("card_slip_customer_42.txt"));
    expectLines(CardSlip(approval(), 1, true, b, s), loadGolden("card_slip_submission_42.txt"));

    // The customer copy sits in the receipt after the barcode, then LF.
    b.CreditList[0] = approval();
    const PrintLines r = BuildSaleReceipt(b, s, {}).receipt;
    const PrintLines slip = CardSlip(approval(), 3, false, b, s);
    // The slip is looked up by its title, one line after its start, hence the at - 1 below.
    // Asserting at > 0 covers both a missing title and an index before the list.
    const int at = r.indexOf(slip[1]);
    ASSERT_GT(at, 0);
    EXPECT_EQ(r.mid(at - 1, slip.size()), slip);
    EXPECT_EQ(r[at - 1 + slip.size()], "\n");
}

// The supply amount is cut down to a whole won and the tax takes the rest, so the two add up to
// the total. For 10,000 the supply is 10,000 x 10 / 11 = 9,090.9, cut to 9,090, and the tax is
// 910; rounding would give 9,091.
TEST(SaleReceipt, VatSplitIsExact) {
    const std::int64_t cases[][3] = {
        {10000, 9090, 910}, {6000, 5454, 546}, {33000, 30000, 3000}, {0, 0, 0}};
    for (const auto& c : cases) {
        // Starting at -1 makes a value left unset show up in the zero case too.
        std::int64_t supply = -1, vat = -1;
        SplitVat(c[0], supply, vat);
        EXPECT_EQ(supply, c[1]) << c[0];
        EXPECT_EQ(vat, c[2]) << c[0];
    }
}

TEST(SaleReceipt, CancelsAndCashReceipts) {
    ReceiptSettings s = store();
    s.recColCnt = 48;
    Bill b = cashBill();
    TCashR cancel;
    cancel.apprGb = "02";
    cancel.approvalNo = "77001";
    cancel.amount = 5000;
    cancel.purpose = "1";
    cancel.customerNo = "01012345678";
    cancel.dateTime = "202503141231";
    cancel.msg1 = "국세청";
    cancel.msg2 = "승인 ";
    expectLines(CashReceiptSlip(cancel, false, b, s), loadGolden("cash_cancel_48.txt"));

    // A cancelled card: negated only inside the receipt.
    TCredit cd = approval();
    cd.trs = "CD";
    const QByteArray neg = QByteArray::fromStdString(qtext::toCp949("취소금액 : -10,000"));
    const QByteArray pos = QByteArray::fromStdString(qtext::toCp949("취소금액 : 10,000"));
    EXPECT_TRUE(CardSlip(cd, 3, false, b, s).contains(neg));
    EXPECT_TRUE(CardSlip(cd, 2, true, b, s).contains(pos));

    // Two cash receipts with CreditPrn2ST: inside the receipt and one job each.
    s.creditPrn2ST = true;
    b.CashSeq = 2;
    b.CashRList[0] = cancel;
    // The same record with "01" stands for an approval, where "02" above was a cancel.
    b.CashRList[0].apprGb = "01";
    b.CashRList[1] = b.CashRList[0];
    const ReceiptJobs jobs = BuildSaleReceipt(b, s, {});
    EXPECT_EQ(jobs.cashJobs.size(), 2);
    int sent = 0;
    PrintLines reprint;
    const QString err = PrintSaleReceipt(
        jobs, 1,
        [&](const PrintLines&, QString*) {
            ++sent;
            return true;
        },
        reprint);
    EXPECT_TRUE(err.isEmpty());
    // One call for the receipt and two for each of the two cash-receipt jobs make five.
    EXPECT_EQ(sent, 1 + 2 * 2);
    EXPECT_EQ(reprint, jobs.receipt);  // cash-receipt jobs are not kept

    // With a count of 0 no receipt is printed, and so nothing is kept for a reprint either.
    PrintLines none;
    PrintSaleReceipt(
        jobs, 0, [](const PrintLines&, QString*) { return true; }, none);
    EXPECT_TRUE(none.isEmpty());
}

// The balance is text that already has its comma, while the added points are a number. The loyalty
// lines come in from outside and must turn up in the receipt unchanged.
TEST(SaleReceipt, MemberBlockAndLoyaltyText) {
    ReceiptSettings s = store();
    s.qz = true;
    Bill b = cashBill();
    b.memberNo = "10000001";
    b.lCardNO = "10000001";
    b.lGGNAME = "김회원";
    b.lGAYONG = "1,900";
    b.lAddPoint = 900;
    b.CardSeq = 1;
    b.CreditList[0] = approval();
    const PrintLines loyalty{QByteArray("\x1b!0"), QByteArray("LOYALTY\n")};
    const PrintLines r = BuildSaleReceipt(b, s, loyalty).receipt;
    EXPECT_TRUE(r.contains(QByteArray("LOYALTY\n")));
    EXPECT_TRUE(
        r.contains(QByteArray::fromStdString(qtext::toCp949("고 객 명 : 김회원/10000001"))));
    EXPECT_TRUE(r.contains(QByteArray::fromStdString(qtext::toCp949("발생POINT: 900 잔액:1,900"))));
}

// 13,000 x 2 and a tax-free 1,000 make 27,000, paid with 20,000 by card and 7,000 in cash. The
// card shows up in three places that must agree: the payment row, lCredit and the approval's
// amount.
TEST(SaleReceipt, CardSaleWithMemberAt48ColumnsMatchesTheGoldenFile) {
    ReceiptSettings s = store();
    s.recColCnt = 48;
    s.vatGB = 1;
    s.recPrnType = 6;
    s.recBotCnt = 3;
    Bill b;
    b.clear("01");
    b.BillNo = "Z012503140001";
    b.appendRow(item("갈비탕", "B004", 13000, 2));
    b.appendRow(item("생수", "E003", 1000, 1, "면세"));
    BillLine card;
    card.name = "신용카드";
    card.amount = 20000;
    card.payment = true;
    b.appendRow(card);
    b.lCash = 7000;
    b.lCredit = 20000;
    b.RecalcTotals(BillSettings{});
    b.CardSeq = 1;
    b.CreditList[0] = approval();
    b.CreditList[0].amount = 20000;
    b.memberNo = b.lCardNO = "10000001";
    b.lGGNAME = "김단골";
    b.lGAYONG = "3,950";
    b.lAddPoint = 950;
    expectLines(BuildSaleReceipt(b, s, {}).receipt, loadGolden("receipt_card_member_48.txt"));
}

TEST(SaleReceipt, LongHangulNamesArePaddedNeverCut) {
    Bill b = cashBill();
    // The field is the 42 columns less the leading blank.
    b.rows[0].name = QString(30, QChar(0xAC00));  // 60 bytes, over the 41 of the field
    const PrintLines r = BuildSaleReceipt(b, store(), {}).receipt;
    EXPECT_TRUE(r.contains(" " + cp949::bytes(QString(30, QChar(0xAC00)))));
}
