// Card and cash-receipt slips: inside the receipt and as separate jobs.
#include "core/CardNumber.h"
#include "core/Money.h"
#include "core/QtCp949.h"
#include "sale/ReceiptText.h"
#include "sale/SaleReceipt.h"

namespace sale {

namespace {

// ESC/POS print modes: 0x08 is emphasized, 0x10 double height, and "0" (0x30) double height and
// width. Each command replaces the whole mode and lasts until the next, so large text must be
// followed by kBody.
const QByteArray kBody("\x1b!\x08");
const QByteArray kTall("\x1b!\x10");
const QByteArray kLarge("\x1b!0");
const QByteArray kLf("\n");

// The label is padded after conversion to CP949, where a Hangul syllable takes two bytes and two
// print columns, so byte padding lines up the amounts. A label and amount that fit give a line of
// lineLen + 20 columns.
QByteArray figureLine(const QString& label, std::int64_t won, int lineLen) {
    // "%-<LineLen>s%3s       %10.0n" with an empty middle field.
    return padRight(cp949::bytes(label), lineLen) + QByteArray(3, ' ') + QByteArray(7, ' ') +
           moneyField(won, 10);
}

// The supply-value and VAT lines printed above an approved amount.
PrintLines vatLines(std::int64_t amount, int lineLen) {
    std::int64_t supply = 0, vat = 0;
    SplitVat(amount, supply, vat);
    return PrintLines{figureLine(QStringLiteral("공급가액 :"), supply, lineLen),
                      figureLine(QStringLiteral("부 가 세 :"), vat, lineLen)};
}

PrintLines storeHeader(const Bill& bill, const ReceiptSettings& s) {
    PrintLines out;
    // This line and the next are laid out for 41 columns (28+1+12 and 20+1+20), whatever recColCnt
    // says.
    out << padRight(cp949::bytes(QStringLiteral("상호:") + s.gmzName), 28) + ' ' +
               padLeft(cp949::bytes(s.regno), 12);
    out << padRight(cp949::bytes(QStringLiteral("대표:") + s.boss), 20) + ' ' +
               padLeft(cp949::bytes(QStringLiteral("T.") + s.tel), 20);
    if (!s.addr1.isEmpty()) out << cp949::bytes(s.addr1);
    if (!s.addr2.isEmpty()) out << cp949::bytes(s.addr2);
    out << cp949::bytes(s.loginName + QLatin1Char(' ') + bill.BillNo);
    return out;
}

void endJob(PrintLines& out, const ReceiptSettings& s) {
    // The feed comes before the cut so that the paper is cut below the last printed line.
    for (int i = 0; i < s.recBotCnt; ++i) out << kLf;
    out << s.cutCommand;
}

}  // namespace

void SplitVat(std::int64_t amount, std::int64_t& supply, std::int64_t& vat) {
    // 10*A/11 in integers: 33,000 gives 30,000, never 29,999.
    supply = amount * 10 / 11;
    // The VAT takes the remainder, so the two parts always add up to the amount: 10,000 gives
    // 9,090 and 910, where dividing for both would lose a won.
    vat = amount - supply;
}

PrintLines BillBarcode(const QString& billNo, int optRecType) {
    const QByteArray no = billNo.toLatin1();
    PrintLines out;
    if (optRecType == 1) {
        out << QByteArray(
                   "\x1b"
                   "a\x01")
            << QByteArray("\x1dhM") << QByteArray("\x1dw\x02");
        // This form of the barcode command carries its data length in one byte before the data, so
        // it needs no terminator.
        out << QByteArray("\x1dks") + char(no.size()) + no;
    } else {
        out << QByteArray("\x1dhM") << QByteArray("\x1dw\x02") << QByteArray("\x1dH\x02")
            << QByteArray(
                   "\x1b"
                   "a\x01");
        // This form ends at a NUL byte, which is appended by itself because a QByteArray built
        // from a plain literal stops before it.
        out << QByteArray("\x1dk\x04") + no + QByteArray(1, '\0');
        // Returns to left alignment. The explicit length 3 keeps the final zero byte, and the
        // literal is split because "a" would otherwise be read as part of the hex escape.
        out << QByteArray(
            "\x1b"
            "a\x00",
            3);
    }
    return out;
}

PrintLines CardSlip(const TCredit& r, int copy, bool separateJob, const Bill& bill,
                    const ReceiptSettings& s) {
    const int cols = s.recColCnt;
    // Only "CD" is a cancellation; any other code prints as a sale.
    const bool cancel = r.trs == QLatin1String("CD");
    PrintLines out;
    out << kTall;
    const QString title =
        cancel ? QStringLiteral("[카드취소전표") : QStringLiteral("[카드매출전표");
    const QString word = copy == 3   ? QStringLiteral("(고 객 용)]")
                         : copy == 2 ? QStringLiteral("(보 관 용)]")
                                     : QStringLiteral("(제 출 용)]");
    out << centre(title + word, cols);
    out << kBody << rule(cols, '-');
    // A slip inside the receipt leaves out the store block; a separate job has to name the store
    // and the bill itself.
    if (separateJob) {
        out << storeHeader(bill, s);
        out << rule(cols, '-');
    }
    out << cp949::bytes(QStringLiteral("CARD사명 : ") + r.issuer.trimmed());
    out << cp949::bytes(QStringLiteral("CARD번호 : ") + MaskCardNo(r.cardNo) +
                        QStringLiteral("/할부:") + r.months);
    if (!cancel) {
        if (s.vatGB > 0) out << vatLines(r.amount, s.lineLen());
        out << kLarge
            << cp949::bytes(QStringLiteral("사용금액 : ") + formatMoney(std::int64_t(r.amount)));
    } else {
        // An amount held as 5,000 prints as 5,000 on a separate cancel slip but as -5,000 inside
        // the receipt.
        const std::int64_t shown = separateJob ? r.amount : -std::int64_t(r.amount);
        out << kLarge << cp949::bytes(QStringLiteral("취소금액 : ") + formatMoney(shown));
    }
    out << kBody;
    out << cp949::bytes(QStringLiteral("승인번호 : ") + r.approvalNo.trimmed());
    out << cp949::bytes(QStringLiteral("승인일시 : ") + ApprovalTimeText(r.dateTime));
    out << cp949::bytes(QStringLiteral("가맹점NO : ") + r.merchantNo.trimmed()) << rule(cols, '-');
    if (!r.message1.trimmed().isEmpty()) out << cp949::bytes(r.message1.trimmed());
    if (!r.message2.trimmed().isEmpty()) out << cp949::bytes(r.message2.trimmed());
    // The customer copy gets a signature area only when a sign pad number is set, the bill has a
    // card approval and signature printing is on.
    if (copy == 3 && s.signPadNo > 0 && bill.CardSeq > 0 && s.useSignPrint)
        out << rule(cols, '-') << cp949::bytes(QStringLiteral("서 명 란")) << kLf
            << rule(cols, '-');
    // Copy 1 leaves room to sign by hand unless the customer signed on a pad in use; creditPrn2ST
    // prints the space even then.
    if (copy == 1 && (!s.signPadUse || !s.signedOnPad || s.creditPrn2ST))
        out << cp949::bytes(QStringLiteral("서 명 란")) << kLf << kLf << rule(cols, '-');
    if (separateJob && copy == 1) out << BillBarcode(bill.BillNo, s.optRecType);
    // Inside the receipt more text may follow, so the slip ends with a line feed and only a
    // separate job feeds and cuts.
    if (separateJob)
        endJob(out, s);
    else
        out << kLf;
    return out;
}

PrintLines CashReceiptSlip(const TCashR& r, bool separateJob, const Bill& bill,
                           const ReceiptSettings& s) {
    const int cols = s.recColCnt;
    // Any code other than "01" prints as a cancellation, with no VAT lines and the amount negated.
    const bool issue = r.apprGb == QLatin1String("01");
    PrintLines out;
    out << kTall;
    out << centre(issue ? QStringLiteral("[현금매출전표]") : QStringLiteral("[현금취소전표]"),
                  cols);
    // Purpose "2" is expense proof; every other value, an empty one included, prints as income
    // deduction.
    out << centre(r.purpose == QLatin1String("2") ? QStringLiteral("** 현금(지출증빙)**")
                                                  : QStringLiteral("** 현금(소득공제)**"),
                  cols);
    out << kBody;
    if (separateJob) out << storeHeader(bill, s);
    out << rule(cols, '-');
    out << cp949::bytes(QStringLiteral("확인번호 : ") + MaskCardNoPlain(r.customerNo));
    out << cp949::bytes(QStringLiteral("거래일시 : ") +
                        FormatMask(r.dateTime, QStringLiteral("@@@@-@@-@@ @@:@@")));
    out << rule(cols, '-');
    if (issue) {
        if (s.vatGB > 0) out << vatLines(r.amount, s.lineLen());
        out << kLarge
            << cp949::bytes(QStringLiteral("승인금액 : ") + formatMoney(std::int64_t(r.amount)));
    } else {
        // Unlike the card slip, the sign is turned here for a separate job too.
        out << kLarge
            << cp949::bytes(QStringLiteral("취소금액 : ") + formatMoney(-std::int64_t(r.amount)));
    }
    out << kBody;
    out << cp949::bytes(QStringLiteral("승인번호 : ") + r.approvalNo);
    out << cp949::bytes(r.msg1.trimmed() + QLatin1Char(' ') + r.msg2.trimmed());
    out << rule(cols, '-');
    if (separateJob) endJob(out, s);
    return out;
}

}  // namespace sale
