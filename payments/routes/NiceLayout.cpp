/*
 * Builds the body of a request from card, cancel or cash-receipt state and takes replies of the
 * same family apart by fixed positions. The three body functions only fill a NiceBody;
 * NiceBodyBytes alone knows the order and widths, and the routes put their own prefix and ending
 * around its bytes. On the way back NiceAccepted decides first, then either NiceRefusal gives the
 * text or the reply goes on to the card or cash record.
 */
#include "payments/routes/NiceLayout.h"

#include "core/Money.h"
#include "core/QtCp949.h"
#include "core/session/Globals.h"
#include "payments/CashReceipt.h"
#include "payments/VanRecord.h"
#include "payments/routes/VanFields.h"
#include "platform/SystemClock.h"
#include "text/Fields.h"

namespace payments::routes {

std::string NiceBodyBytes(const NiceBody& b) {
    FieldWriter w;
    // Every width counts, 233 bytes in all. The two 10-byte fields before the code, with a
    // 7-character prefix such as "0256TAX", put the code at offset 27, where SendNiceCashReceipt
    // exchanges it for the network cancel code.
    w.left(b.termNo, 10)
        .left(b.time, 10)
        .raw(b.code)
        .raw(b.cash ? "HI" : "H1")
        .blanks(10)
        .left(b.termNo, 10)
        .byte(b.entry)
        .raw("37")
        .left(b.track, 37)
        .left(b.months, 2)
        .zero(b.service, 9)
        .zero(b.vat, 9)
        .zero(b.amount, 9);
    // Both branches fill 26 bytes (8 + 6 + 12), so what follows stays in place. Of the date only
    // the first 6 characters are used.
    if (b.cancelApprNo.isEmpty() && b.cancelApprDate.isEmpty())
        w.blanks(26);
    else
        w.left(b.cancelApprNo, 8).left(b.cancelApprDate.left(6), 6).blanks(12);
    w.raw("0").blanks(9).blanks(80);
    return w.bytes();
}

NiceBody NiceApprovalBody(const QString& time, const QString& track, int months,
                          std::int64_t amount) {
    NiceBody b;
    b.termNo = TermNO;
    b.time = time;
    b.track = track;
    b.months = QString::fromStdString(qtext::zeroField(months, 2));
    b.amount = amount;
    return b;
}

NiceBody NiceCancelBody(const CancelState& d, const QString& time) {
    NiceBody b;
    b.termNo = TermNO;
    b.time = time;
    b.code = kNiceCancel;
    b.track = d.CancelTrack;
    // The text must be plain digits once trimmed: "3" becomes "03", while a blank or unreadable
    // one counts as 0 and becomes "00".
    b.months = QString::fromStdString(qtext::zeroField(d.CancelMonths.trimmed().toLongLong(), 2));
    b.amount = d.CancelAmount.trimmed().toLongLong();
    b.cancelApprNo = d.CancelApprNo;
    b.cancelApprDate = d.CancelApprDate;
    return b;
}

NiceBody NiceCashBody(const CashState& d, const QString& time, const QString& kind) {
    NiceBody b;
    b.termNo = CashTermNO;
    b.time = time;
    b.code = kind == QStringLiteral("2") ? kNiceCashCancel : kNiceCashIssue;
    b.cash = true;
    b.entry = d.idKind == 10 ? 'A' : '@';
    // A typed number is given the shape of a card track, "1234567890" becoming "1234567890=0000";
    // a text that already has '=' is taken as it is.
    b.track = d.Edit1.contains(QLatin1Char('=')) ? d.Edit1 : d.Edit1 + QStringLiteral("=0000");
    b.months = d.purpose == 2 ? QStringLiteral("02") : QStringLiteral("01");
    b.service = d.ServiceAmount;
    b.vat = d.VatAmount;
    b.amount = RoundHalfEven(MoneyToFloat(d.Edit2));
    return b;
}

QString NiceTimeNow() {
    return qplatform::SystemClock::instance().now().toString(QStringLiteral("MMddHHmmss"));
}

bool NiceAccepted(const std::string& reply) {
    return ReplyReader(reply).at(56, 4) == "0000";
}

QString NiceRefusal(const std::string& reply) {
    return QStringLiteral("오류 : ") + ReplyReader(reply).text(264, 40);
}

void MapNiceFamilyReply(CardState& d, const std::string& reply) {
    const ReplyReader r(reply);
    VanRecordValues v;
    v.TRS = QStringLiteral("CB");
    v.TERMNO = TermNO;
    v.CUSTNO = qplatform::SystemClock::instance().now().toString(QStringLiteral("yyyyMMdd"));
    v.SERINO = r.text(18, 10);
    d.ReplySerial = v.SERINO;
    v.SNDCOD = r.text(168, 2);
    v.CRDKND = r.trimmed(170, 20);
    v.RCVCOD = r.text(190, 2);
    v.RCVNAM = r.trimmed(192, 20);
    v.SHOPNO = r.trimmed(212, 15);
    d.ReplyShopNo = v.SHOPNO;
    v.SALEDATE = r.text(227, 12);
    d.ReplySaleDate = v.SALEDATE;
    v.PASSNO = r.text(239, 8);
    v.MESSAGE1 = r.text(264, 16);
    v.MESSAGE2 = r.text(280, 16);
    v.NOTICE = r.text(304, 16);
    v.USERINFO = LoginID;
    v.FILLER = SaleDate;
    v.TRKDATA = d.trackHint.leftJustified(37, QLatin1Char(' '));
    v.MONTHDIV = MonthsField(d.Edit5);
    // Edit2 must still hold the amount of this approval here, since CompleteApproval overwrites it
    // with what remains to be paid.
    v.TOTAMOUNT = Digits9(static_cast<std::int64_t>(MoneyToFloat(d.Edit2)));
    v.SRVAMOUNT = QStringLiteral("000000000");
    SaveVanRecord(d, v);
}

void RecordNiceFamilyCash(CashState& d, const std::string& reply, const QString& sendComp,
                          const QString& kind) {
    // The reply's date has a two-digit year, so "240305" is stored as "20240305"; the six
    // characters after it are the time.
    const ReplyReader r(reply);
    RecordCashReceiptResult(d, sendComp, r.trimmed(239, 12), QStringLiteral("20") + r.text(227, 6),
                            r.text(233, 6), r.trimmed(264, 40), r.trimmed(304, 24),
                            r.trimmed(328, 24), r.trimmed(352, 24), kind);
}

QString NiceLogText(const std::string& request) {
    return RequestLogText(request);
}

}  // namespace payments::routes
