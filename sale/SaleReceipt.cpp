/*
 * Lays out a sale bill as byte lines for the printer and sends them. Building changes neither
 * printer nor bill: it fills the receipt in the order header, items, totals, tenders, messages,
 * barcode, slips and member block, and puts separate slip copies into their own job lists. Sending
 * then goes through those lists in order and stops at the first failure, so the receipt is out
 * before any separate slip. The column sums rely on lineLen being 22 less than the paper's
 * columns.
 */
#include "sale/SaleReceipt.h"

#include "core/Money.h"
#include "core/QtCp949.h"
#include "sale/ReceiptText.h"
#include "text/Fields.h"

namespace sale {

namespace {

// ESC ! sets the print mode, which holds until the next one: 0x08 is emphasized, 0x10 double
// height. The totals therefore have to switch back to kBody after them.
const QByteArray kBody("\x1b!\x08");
const QByteArray kTall("\x1b!\x10");
const QByteArray kLf("\n");

}  // namespace

ReceiptJobs BuildSaleReceipt(const Bill& bill, const ReceiptSettings& s,
                             const PrintLines& loyaltyReceipt) {
    const int cols = s.recColCnt;
    const int lineLen = s.lineLen();
    ReceiptJobs jobs;
    PrintLines& out = jobs.receipt;

    // Some literals are split because a hex escape swallows the hex digits after it: C and 0 would
    // join the escape.
    if (s.recPrnType == 3)
        out << QByteArray(
                   "\x1c"
                   "C\x01")
            << QByteArray("\x1b \x01")
            << QByteArray(
                   "\x1b"
                   "0");
    else if (s.recPrnType != 6)
        out << QByteArray("\x1b@");
    out << kBody;
    out << centre(QStringLiteral("< 영 수 증 >"), cols);
    out << padRight(cp949::bytes(QStringLiteral("상호:") + s.gmzName), 28) + ' ' +
               padLeft(cp949::bytes(s.regno), 12);
    out << padRight(cp949::bytes(QStringLiteral("대표:") + s.boss), 20) + ' ' +
               padLeft(cp949::bytes(QStringLiteral("T.") + s.tel), 20);
    if (!s.addr1.isEmpty()) out << cp949::bytes(s.addr1);
    if (!s.addr2.isEmpty()) out << cp949::bytes(s.addr2);
    out << cp949::bytes(s.now.toString(QStringLiteral("yyyy-MM-dd HH:mm")) + QLatin1Char(' ') +
                        s.loginName + QLatin1Char(' ') + bill.BillNo);
    out << rule(cols, '=');
    out << padRight(cp949::bytes(QStringLiteral("상품명")), lineLen) +
               cp949::bytes(QStringLiteral("수량   단가     금 액 "));
    out << rule(cols, '-');

    for (const BillLine& row : bill.rows) {
        if (row.isPayment()) continue;  // tenders have their own lines below the totals
        out << ' ' + padRight(cp949::bytes(row.name), cols - 1);
        const QByteArray mark = s.vatGB > 0 && row.goodsKind == QStringLiteral("면세") ? "@" : " ";
        const std::int64_t qty = row.qty;
        const std::int64_t price = row.price;
        // With optRecType 1 the line shows its gross: 1,250 x 2 less 250 prints 2,500, otherwise
        // 2,250.
        const std::int64_t amount = s.optRecType == 1 ? price * qty : row.amount;
        // One mark byte, the code, then 3, a blank, 7, a blank and 9 fill the line: 1 + 20 + 21 =
        // 42 on 42 columns. A longer field pushes the rest to the right instead of being cut.
        out << mark + padRight(cp949::bytes(row.code), lineLen) +
                   padLeft(QByteArray::number(qty), 3) + ' ' + moneyField(price, 7) + ' ' +
                   moneyField(amount, 9);
    }
    out << rule(cols, '-');
    out << kTall;
    auto total = [&](const QString& label, std::int64_t v) {
        return padRight(cp949::bytes(label), lineLen) + QByteArray(9, ' ') +
               padLeft(cp949::bytes(formatMoney(v)), 13);
    };
    out << total(QStringLiteral("합계금액 : "), bill.lAccept);
    out << total(QStringLiteral("받 은 돈 :"), bill.lREcvAmt);
    out << total(QStringLiteral("거 스 름 : "), bill.lSendAmt);
    out << kBody;
    std::int64_t cashReceipts = 0;
    for (const BillLine& row : bill.rows) {
        if (!row.isPayment()) continue;
        out << padLeft(cp949::bytes(row.name), lineLen) + QByteArray(9, ' ') +
                   moneyField(row.amount, 13);
        // Matched by the row's name, which restored rows carry too. lCash 50,000 with 30,000 of
        // receipts leaves a plain cash line of 20,000.
        if (row.name == QStringLiteral("현금영수증")) cashReceipts += row.amount;
    }
    if (bill.lCash - cashReceipts != 0)
        out << padLeft(cp949::bytes(QStringLiteral("현금")), lineLen) + QByteArray(9, ' ') +
                   moneyField(bill.lCash - cashReceipts, 13);
    out << rule(cols, '-');
    for (const QString& m : s.recMsg) {
        if (m.isEmpty()) continue;
        QString t = m;
        t.remove(QLatin1Char('|'));
        out << cp949::bytes(t);
    }
    out << BillBarcode(bill.BillNo, s.optRecType);
    out << kLf;

    // Slots of CreditList with a blank approval number are passed over here.
    auto slipRecord = [](const TCredit& r) {
        return !r.approvalNo.trimmed().isEmpty() &&
               (r.trs == QLatin1String("CB") || r.trs == QLatin1String("CD"));
    };
    if (bill.CardSeq > 0) {
        for (const TCredit& r : bill.CreditList) {
            if (!slipRecord(r)) continue;
            out << CardSlip(r, 3, false, bill, s);
            out << kLf;
        }
        if (s.qz && !loyaltyReceipt.isEmpty()) out << loyaltyReceipt;
    }
    if (bill.CashSeq > 0) {
        for (const TCashR& r : bill.CashRList)
            if (!r.approvalNo.isEmpty()) out << CashReceiptSlip(r, false, bill, s);
    }
    if (bill.hasMember()) {
        out << rule(cols, '-');
        out << centre(QStringLiteral("[고객정보]"), cols);
        out << cp949::bytes(QStringLiteral("고 객 명 : ") + bill.lGGNAME + QLatin1Char('/') +
                            bill.lCardNO);
        const QString addPoint = QString::number(bill.lAddPoint, 'g', 15);
        // The balance prints once, beside the used points if there are some, else beside the
        // earned ones.
        if (bill.lPoint > 0) {
            out << cp949::bytes(QStringLiteral("사용POINT: ") + formatMoney(bill.lPoint) +
                                QStringLiteral(" 잔액:") + bill.lGAYONG);
            if (bill.lAddPoint > 0) out << cp949::bytes(QStringLiteral("발생POINT: ") + addPoint);
        } else {
            out << cp949::bytes(QStringLiteral("발생POINT: ") + addPoint +
                                QStringLiteral(" 잔액:") + bill.lGAYONG);
        }
        out << rule(cols, '-');
    }
    // Feeds the last lines past the cutter before the cut.
    for (int i = 0; i < s.recBotCnt; ++i) out << kLf;
    out << s.cutCommand;

    if (bill.CardSeq > 0) {
        QList<int> copies;
        if (s.creditPrn1) copies << 2;
        // Copy 1 is dropped only when the pad is in use, signedOnPad is set and creditPrn2ST is
        // off. Two approvals with both copies give the order 2, 2, 1, 1.
        if (!s.signPadUse || !s.signedOnPad || s.creditPrn2ST) copies << 1;
        for (int copy : copies)
            for (const TCredit& r : bill.CreditList)
                if (slipRecord(r)) jobs.cardJobs << CardSlip(r, copy, true, bill, s);
    }
    if (bill.CashSeq > 0 && s.creditPrn2ST) {
        for (const TCashR& r : bill.CashRList)
            if (!r.approvalNo.isEmpty()) jobs.cashJobs << CashReceiptSlip(r, true, bill, s);
    }
    return jobs;
}

QString PrintSaleReceipt(const ReceiptJobs& jobs, int mode, const JobSender& send,
                         PrintLines& reprintLines) {
    QString error;
    // Kept before sending, so a receipt that fails is still there for a reprint; a card job is
    // kept only once it was sent.
    if (mode == 1) reprintLines << jobs.receipt;
    // An empty return means success, so a failure without a text gets one.
    if (!send(jobs.receipt, &error)) return error.isEmpty() ? QStringLiteral("print error") : error;
    for (const PrintLines& job : jobs.cardJobs) {
        if (!send(job, &error)) return error.isEmpty() ? QStringLiteral("print error") : error;
        if (mode == 1) reprintLines << job;
    }
    for (const PrintLines& job : jobs.cashJobs)
        for (int copy = 0; copy < 2; ++copy)
            if (!send(job, &error)) return error.isEmpty() ? QStringLiteral("print error") : error;
    return {};
}

}  // namespace sale
