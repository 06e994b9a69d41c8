/*
 * Builds the slips of a past sale as lists of byte lines for the receipt printer; sending them is
 * left to the caller. CurrentReprintSettings copies the session globals once, and the builders
 * work from that copy, so the slips made from it share one layout and one print time. Each slip
 * opens with the printer's reset lines, mixes CP949 text with ESC/POS size commands, and closes
 * with the feed and cut from tail. Columns are padded after encoding, because widths are meant in
 * bytes and a Hangul syllable takes two of them in CP949.
 */
#include "backoffice/SaleReprint.h"

#include "core/CardNumber.h"
#include "core/Money.h"
#include "core/QtCp949.h"
#include "core/session/Globals.h"
#include "sale/ReceiptText.h"
#include "sale/SaleReceipt.h"

namespace backoffice {

using sale::centre;
using sale::moneyField;
using sale::padLeft;
using sale::padRight;
using sale::rule;

namespace {

// ESC ! takes a bit mask: 0x08 is emphasised and 0x10 double height. The '0' in kLarge is the
// character code 0x30, so it sets double height (0x10) and double width (0x20) together. A mode
// stays on until the next one, which is why the builders return to kBody after a tall or large
// line.
const QByteArray kBody("\x1b!\x08");
const QByteArray kTall("\x1b!\x10");
const QByteArray kLarge("\x1b!0");
const QByteArray kLf("\n");
const QByteArray kEscAt("\x1b@");

QByteArray b(const QString& t) {
    return cp949::bytes(t);
}

PrintLines resetLines(int recPrnType, bool cashSlip) {
    // The literals are split because a \x escape takes in every hex digit that follows: "\x1cC" in
    // one piece would be read as a single escape. Type 3 is tested first, so cashSlip makes no
    // difference to it.
    if (recPrnType == 3)
        return {QByteArray("\x1c"
                           "C\x01"),
                QByteArray("\x1b \x01"),
                QByteArray("\x1b"
                           "0")};
    // Type 6 gets no reset on card slips and receipts, but its cash-receipt slips start with ESC @
    // as on the remaining types.
    if (recPrnType == 6 && !cashSlip) return {};
    return {kEscAt};
}

void tail(PrintLines& out, const ReprintSettings& s) {
    // The blank lines push the last text past the cutter before the cut command; a count of 0 or
    // less feeds nothing.
    for (int i = 0; i < s.recBotCnt; ++i) out << kLf;
    out << s.cutCommand;
}

QString stamp(const QString& saleDate) {
    return sale::ApprovalTimeText(saleDate);
}

QString printedAt(const ReprintSettings& s) {
    return s.now.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

QString cashier(const ReprintSettings& s) {
    return QStringLiteral(" 담당자 : ") + s.loginName + QLatin1Char('[') + s.loginId +
           QLatin1Char(']');
}

// The VAT split of the sale screen's slips: supply = A / 1.1 cut.
void split(std::int64_t amount, std::int64_t& supply, std::int64_t& vat) {
    sale::SplitVat(amount, supply, vat);
}

PrintLines storeLines(const ReprintSettings& s) {
    PrintLines out;
    if (!s.gmzName.isEmpty()) out << b(QLatin1Char(' ') + s.gmzName);
    const QByteArray tel =
        s.tel.isEmpty() ? QByteArray() : b(QStringLiteral(" T.")) + padRight(b(s.tel), 13);
    QByteArray who = padRight(b(s.regno), 12) + "  " + padRight(b(s.boss), 6);
    // Number and owner are padded to 12 + 2 + 6 = 20 bytes and the phone part to 3 + 13 = 16. With
    // the leading space that makes 37, so they share one line from 41 columns up, while narrower
    // paper gets the phone on a line of its own.
    if (s.recColCnt < 41) {
        who = who.trimmed();
        if (who.size() > 2) out << ' ' + who;
        out << tel;
    } else {
        who = (who + tel).trimmed();
        // With both fields blank nothing is left after trimming, and a remainder of one or two
        // bytes is not printed either.
        if (who.size() > 2) out << ' ' + who;
    }
    if (!s.addr1.isEmpty()) out << b(QLatin1Char(' ') + s.addr1);
    if (!s.addr2.isEmpty()) out << b(QLatin1Char(' ') + s.addr2);
    return out;
}

// Lays out one copy of a card slip. The copy number indexes the word tables below, so it must be 1
// to 3; their entry 0 is only a filler. withLoyalty is written on every call and must not be null.
PrintLines cardCopy(const SaleRow& sale, const Payment& card, int copy, PrintMode mode,
                    const ReprintSettings& s, const LoyaltyText& loyalty, bool* withLoyalty) {
    const int cols = s.recColCnt;
    const bool cancel = card.trs == QLatin1String("CD") || card.trs == QLatin1String("DS");
    PrintLines out = resetLines(s.recPrnType, false);
    out << kTall;
    static const char* const kReprintWord[] = {"", "(고 객 용)]-재출력", "(보 관 용)]-재출력",
                                               "(제 출 용)]-재출력"};
    static const char* const kCancelWord[] = {"", "[ 고 객 용 ]", "[ 보 관 용 ]", "[ 제 출 용 ]"};
    // In reprint mode the title is joined from two parts: the first opens the bracket and the copy
    // word closes it, so copy 1 of a sale reads "[카드매출전표(고 객 용)]-재출력". In cancellation mode the
    // copy word is the whole title.
    const QString title = mode == PrintMode::Reprint ? (cancel ? QStringLiteral("[카드취소전표")
                                                               : QStringLiteral("[카드매출전표")) +
                                                           QString::fromUtf8(kReprintWord[copy])
                                                     : QString::fromUtf8(kCancelWord[copy]);
    out << centre(title, cols) << kBody;
    out << b(cashier(s)) << b(QStringLiteral(" 영수NO : ") + sale.billNo) << rule(cols, '-');
    out << storeLines(s) << rule(cols, '-');
    // Every copy is masked as the sale-time slips are: no paper carries the
    // whole card number.
    out << b(QStringLiteral(" CARD번호 : ") + MaskCardNo(card.track));
    if (s.vatGB > 0) {
        std::int64_t supply = 0, vat = 0;
        split(card.amount, supply, vat);
        out << b(QStringLiteral(" 공급가액 : ") + formatMoney(supply))
            << b(QStringLiteral(" 부 가 세 : ") + formatMoney(vat));
    }
    // The minus sign is text set before the stored amount, so a cancelled approval stored as 5000
    // prints as "-5,000".
    out << kTall
        << b(QStringLiteral(" 결제금액 : ") + (cancel ? QStringLiteral("-") : QString()) +
             formatMoney(card.amount))
        << kBody;
    // Padding the months to 5 bytes keeps the approval number in the same column for "0" and "12".
    out << b(QStringLiteral(" 할부개월 : ")) + padRight(b(card.months.trimmed()), 5) +
               b(QStringLiteral("승인번호 : ") + card.approvalNo.trimmed());
    out << b(QStringLiteral(" 승인일시 : ") + stamp(card.dateTime));
    out << b(QStringLiteral(" 매 입 사 : ") + card.issuer)
        << b(QStringLiteral(" 가맹점NO : ") + card.shopNo)
        << b(QStringLiteral(" 출력일시 : ") + printedAt(s)) << rule(cols, '-');
    out << b(card.message1.trimmed());
    *withLoyalty = copy == 1 && s.qz && card.strs == QLatin1String("QZ") &&
                   !loyalty.lines.isEmpty() &&
                   loyalty.approvalNo.trimmed() == card.approvalNo.trimmed();
    // The loyalty text needs all of these at once: the customer copy, the qz setting, a payment
    // with strs "QZ", and an approval number equal to the one the text belongs to. Both numbers
    // are trimmed, so padding does not prevent a match.
    if (*withLoyalty) out << loyalty.lines;
    tail(out, s);
    return out;
}

// Gives the bill number as a barcode, in one of two command forms. Type 1 centres it with ESC a 1
// and puts the length in a single byte before the digits, so a 12-digit number is preceded by the
// byte 12.
PrintLines barcode(const QString& billNo, int optRecType) {
    const QByteArray no = billNo.toLatin1();
    if (optRecType == 1)
        return {QByteArray("\x1b"
                           "a\x01"),
                QByteArray("\x1dhM"), QByteArray("\x1dw\x02"),
                QByteArray("\x1dks") + char(no.size()) + no};
    // This form has no length and ends its data with a NUL. That NUL is added as a one-byte array,
    // and the last literal is given its length of 3, because a QByteArray built from a plain
    // literal stops at the first zero byte. The closing ESC a 0 sets left alignment again.
    return {QByteArray("\x1dhM"), QByteArray("\x1dw\x02"), QByteArray("\x1dH\x02"),
            QByteArray("\x1dk\x04") + no + QByteArray(1, '\0'),
            QByteArray("\x1b"
                       "a\x00",
                       3)};
}

PrintLines vatLines(std::int64_t amount, const ReprintSettings& s, const QString& lead) {
    // Without VAT the list is empty, so callers can append the result without a test of their own.
    if (s.vatGB <= 0) return {};
    std::int64_t supply = 0, vat = 0;
    split(amount, supply, vat);
    return {b(lead + QStringLiteral("공급가액 : ") + formatMoney(supply)),
            b(lead + QStringLiteral("부 가 세 : ") + formatMoney(vat))};
}

QString purposeText(const Payment& r) {
    // Only "2" is worded as business expense proof; every other purpose, an empty one included,
    // reads as income deduction.
    return r.purpose == QLatin1String("2") ? QStringLiteral("현금(지출증빙)")
                                           : QStringLiteral("현금(소득공제)");
}

}  // namespace

ReprintSettings CurrentReprintSettings() {
    ReprintSettings s;
    s.recPrnType = RecPrnType;
    s.optRecType = optRecType;
    s.recColCnt = RecColCnt;
    s.recBotCnt = RecBotCnt;
    // Latin-1 turns each character up to U+00FF into the byte of the same value, so control codes
    // in the setting pass unchanged.
    s.cutCommand = CutCommand.toLatin1();
    s.gmzName = GmzName;
    s.regno = regno;
    s.boss = Boss;
    s.tel = Tel;
    s.addr1 = Addr1;
    s.addr2 = Addr2;
    s.recMsg = RECMSG;
    s.vatGB = vatGB;
    s.qz = QZ;
    s.loginName = LoginName;
    s.loginId = LoginID;
    s.signPadUse = SignPadUse;
    s.creditPrn1 = CreditPrn1;
    s.creditPrn2ST = CreditPrn2ST;
    s.creditPrnRev = CreditPrnRev;
    s.cashSlipCnt = CashSlipCnt;
    // Taken once here, so slips built from these settings show this time however late they reach
    // the printer.
    s.now = QDateTime::currentDateTime();
    return s;
}

QList<CardSlipCopy> CardSlipCopies(const SaleRow& sale, const Payment& card, PrintMode mode,
                                   const ReprintSettings& s, const LoyaltyText& loyalty) {
    QList<CardSlipCopy> out;
    for (int k = 3; k >= 1; --k) {
        // k runs 3, 2, 1, which is the normal print order; with creditPrnRev the copies come out
        // as 4 - k, that is 1, 2, 3.
        const int copy = s.creditPrnRev ? 4 - k : k;
        // With a sign pad in use the submission copy is left out of the list altogether unless
        // creditPrn2ST asks for it.
        if (copy == 3 && s.signPadUse && !s.creditPrn2ST) continue;
        CardSlipCopy c;
        c.copy = copy;
        // The store copy differs: with creditPrn1 off it is still built and listed, only with send
        // false, so a caller has to check the flag before printing.
        c.send = copy != 2 || s.creditPrn1;
        c.lines = cardCopy(sale, card, copy, mode, s, loyalty, &c.withLoyalty);
        out << c;
    }
    return out;
}

// Builds the receipt from top to bottom: store, goods, totals, payments, messages and barcode.
// Reprint mode then adds the card, cash-receipt and customer blocks, which cancellation mode
// leaves out.
PrintLines SaleReceiptLines(const SaleRow& sale, const QList<SaleLine>& lines,
                            const QList<Payment>& payments, PrintMode mode,
                            const ReprintSettings& s) {
    const int cols = s.recColCnt;
    // The name column gets what the figures leave over. An item row needs 1 for the mark, 3 for
    // the quantity, 7 for the price, 9 for the amount and 2 spaces, 22 in all; at 42 columns that
    // leaves 20. The total rows use the same 22 as 9 + 13, so a change to one width has to be
    // carried through to lineLen and the other rows.
    const int len = s.lineLen();
    PrintLines out = resetLines(s.recPrnType, false);
    out << kBody;
    if (mode == PrintMode::Reprint) out << centre(QStringLiteral("< 영 수 증 >-재출력"), cols);
    out << padRight(b(QStringLiteral("상호:") + s.gmzName), 28) + ' ' + padLeft(b(s.regno), 12);
    out << padRight(b(QStringLiteral("대표:") + s.boss), 20) + ' ' +
               padLeft(b(QStringLiteral("T.") + s.tel), 20);
    if (!s.addr1.isEmpty()) out << b(s.addr1);
    if (!s.addr2.isEmpty()) out << b(s.addr2);
    out << b(sale.inputTime() + QLatin1Char(' ') + sale.seller() + QLatin1Char(' ') + sale.billNo);
    out << rule(cols, '=');
    out << padRight(b(QStringLiteral("상품명")), len) + b(QStringLiteral("수량   단가     금 액 "))
        << rule(cols, '-');
    for (const SaleLine& l : lines) {
        out << ' ' + padRight(b(l.stockName), cols - 1);
        // "@" marks a tax-exempt item, but only while VAT is in use; otherwise a space holds the
        // column.
        const QByteArray mark = s.vatGB > 0 && l.vatGb == QStringLiteral("면세") ? "@" : " ";
        // Type 1 prints unit price times quantity, the others the stored amount. For 3 pieces at
        // 1,000 stored as 2,700 that is 3,000 against 2,700.
        const std::int64_t last = s.optRecType == 1 ? l.danga * l.qty : l.amount;
        out << mark + padRight(b(l.stockCode), len) +
                   padLeft(QByteArray::number(qlonglong(l.qty)), 3) + ' ' + moneyField(l.danga, 7) +
                   ' ' + moneyField(last, 9);
    }
    for (const Payment& g : payments) {
        // Only gift rows with a negative amount are listed among the goods. Their value stands in
        // the price column, with 0 in the amount column.
        if (g.kind != PaymentKind::Gift || g.amount >= 0) continue;
        out << '*' + padRight(b(g.giftName), len) + padLeft(b(g.giftQty), 3) + ' ' +
                   padLeft(b(formatMoney(g.amount)), 7) + ' ' + moneyField(0, 9);
    }
    out << rule(cols, '-') << kTall;
    auto total = [&](const QString& label, std::int64_t v) {
        return padRight(b(label), len) + QByteArray(9, ' ') + padLeft(b(formatMoney(v)), 13);
    };
    out << total(QStringLiteral("합계금액 : "), sale.totalAmt)
        << total(QStringLiteral("받 은 돈 : "), sale.recvAmt)
        << total(QStringLiteral("거 스 름 : "), sale.sendAmt) << kBody;
    std::int64_t receipts = 0;
    for (const Payment& p : payments) {
        // Rows carrying a mark are skipped here and in the blocks below, so only unmarked payments
        // are printed or added to the receipts sum.
        if (p.mark() != RowMark::None) continue;
        out << padLeft(b(p.caption()), len) + QByteArray(9, ' ') +
                   padLeft(b(formatMoney(p.amount)), 13);
        if (p.kind == PaymentKind::CashReceipt) receipts += p.amount;
    }
    // The sum of cash receipts is taken out of the sale's cash, since those amounts already have
    // lines of their own. Cash of 10,000 with a receipt for 4,000 leaves a cash line of 6,000;
    // when receipts cover it all, the line is dropped.
    if (sale.cash - receipts != 0)
        out << padLeft(b(QStringLiteral("현금")), len) + QByteArray(9, ' ') +
                   moneyField(sale.cash - receipts, 13);
    out << rule(cols, '-');
    for (const QString& m : s.recMsg) {
        if (m.isEmpty()) continue;
        // QString::remove changes the string in place, so it works on a copy and the settings keep
        // their "|" characters.
        QString t = m;
        out << b(t.remove(QLatin1Char('|')));
    }
    out << barcode(sale.billNo, s.optRecType) << kLf;

    if (mode == PrintMode::Reprint) {
        // The sale's own sequence number decides whether the block is considered at all; within it
        // each unmarked card payment gets a section.
        if (sale.regSeq > 0) {
            for (const Payment& c : payments) {
                if (c.kind != PaymentKind::Card || c.mark() != RowMark::None) continue;
                out << kTall << centre(QStringLiteral("[카드매출전표]"), cols)
                    << centre(QStringLiteral("[ 고 객 용 ]-재발행"), cols) << kBody
                    << rule(cols, '-');
                out << b(QStringLiteral("CARD사명 : ") + c.issuer.trimmed());
                out << b(QStringLiteral("CARD번호 : ") + MaskCardNo(c.track) +
                         QStringLiteral("/할부:") + c.months);
                out << vatLines(c.amount, s, QString());
                out << kLarge << b(QStringLiteral("사용금액 : ") + formatMoney(c.amount)) << kBody;
                out << b(QStringLiteral("승인번호 : ") + c.approvalNo)
                    << b(QStringLiteral("승인일시 : ") + stamp(c.dateTime))
                    << b(QStringLiteral("가맹점NO : ") + c.shopNo) << rule(cols, '-')
                    << b(c.message1.trimmed());
            }
        }
        if (sale.cashSeq > 0) {
            for (const Payment& r : payments) {
                if (r.kind != PaymentKind::CashReceipt || r.mark() != RowMark::None) continue;
                out << kTall << centre(QStringLiteral("[현금매출전표]"), cols)
                    << centre(QStringLiteral("** ") + purposeText(r) + QStringLiteral("**"), cols)
                    << kBody << rule(cols, '-');
                out << b(QStringLiteral("확인번호 : ") + MaskCardNoPlain(r.track))
                    << b(QStringLiteral("승인일시 : ") + stamp(r.dateTime)) << rule(cols, '-');
                out << vatLines(r.amount, s, QString());
                out << kLarge << b(QStringLiteral("승인금액 : ") + formatMoney(r.amount)) << kBody;
                out << b(QStringLiteral("승인번호 : ") + r.approvalNo)
                    << b(r.message1.trimmed() + r.message2.trimmed()) << rule(cols, '-');
            }
        }
        if (sale.pregSeq > 0) {
            out << centre(QStringLiteral("[고객정보]"), cols);
            out << b(QStringLiteral("고 객 명 : ") + sale.pregNo + QLatin1Char('/') +
                     sale.pointCard);
            // When points were used, the earned points appear only if there are any; when none
            // were used, the earned line is printed even at 0.
            if (sale.pointAmt > 0) {
                out << b(QStringLiteral("사용POINT: ") + formatMoney(sale.pointAmt));
                if (sale.addPoint > 0)
                    out << b(QStringLiteral("발생POINT: ") + QString::number(sale.addPoint));
            } else {
                out << b(QStringLiteral("발생POINT: ") + QString::number(sale.addPoint));
            }
            out << rule(cols, '-');
        }
    }
    tail(out, s);
    return out;
}

PrintLines CashReceiptSlipLines(const SaleRow& sale, const Payment& r, PrintMode mode,
                                const ReprintSettings& s) {
    const int cols = s.recColCnt;
    // Only trs "01" counts as an issue; any other value gives the cancel title, a minus before the
    // amount and no VAT lines.
    const bool issue = r.trs == QLatin1String("01");
    const QString word = mode == PrintMode::Reprint ? QStringLiteral("-재출력") : QString();
    // Passing true makes the reset go out on a type 6 printer as well.
    PrintLines out = resetLines(s.recPrnType, true);
    out << kTall;
    out << centre(
        (issue ? QStringLiteral("[현금매출전표]") : QStringLiteral("[현금취소전표]")) + word, cols);
    out << centre(purposeText(r), cols);
    out << kBody << b(cashier(s)) << b(QStringLiteral(" 영수NO : ") + sale.billNo)
        << rule(cols, '-');
    out << b(QStringLiteral(" 가맹점이름 : ") + s.gmzName)
        << b(QStringLiteral(" 대  표  자 : ") + s.boss)
        << b(QStringLiteral(" 사업자번호 : ") + s.regno)
        << b(QStringLiteral(" 전화  번호 : ") + s.tel) << b(QLatin1Char(' ') + s.addr1);
    // The second address line is left out when it holds nothing but spaces, while the first is
    // printed even when empty.
    if (!s.addr2.trimmed().isEmpty()) out << b(QLatin1Char(' ') + s.addr2);
    out << rule(cols, '-');
    out << b(QStringLiteral(" 확인 번호 : ") + MaskCardNoPlain(r.track))
        << b(QStringLiteral(" 승인 일자 : ") + stamp(r.dateTime)) << rule(cols, '-');
    if (issue) {
        out << vatLines(r.amount, s, QStringLiteral(" "));
        out << kTall << b(QStringLiteral(" 결제 금액 : ") + formatMoney(r.amount));
    } else {
        out << kTall << b(QStringLiteral(" 취소 금액 : -") + formatMoney(r.amount));
    }
    out << kBody << b(QStringLiteral(" 승인 번호 : ") + r.approvalNo) << rule(cols, '-')
        << b(QStringLiteral(" 출력 일시 : ") + printedAt(s))
        << b(r.message1.trimmed() + QLatin1Char(' ') + r.message2.trimmed());
    tail(out, s);
    return out;
}

}  // namespace backoffice
