/*
 * Lays out fixed-width requests for card approvals, cancels and cash receipts and reads most of
 * each reply by position. Nothing is sent from here directly: exchange puts the request into the
 * one shared pad session, runs it and takes the reply back out. The session's result is judged
 * first (mrOk means there is a reply to read), then the four characters at 9, where "0000" is
 * approval. Approvals and receipts are journaled before the exchange, and the approval number is
 * journaled again before the record is saved.
 */
#include "payments/routes/KiccRoute.h"

#include "core/ErrorLog.h"
#include "core/Money.h"
#include "core/MsgBox.h"
#include "core/QtCp949.h"
#include "core/session/Globals.h"
#include "payments/CardCancel.h"
#include "payments/CashReceipt.h"
#include "payments/JournalRecovery.h"
#include "payments/VanRecord.h"
#include "payments/routes/KiccSignPad.h"
#include "payments/routes/RouteCommon.h"
#include "payments/routes/RouteJournal.h"
#include "payments/routes/VanFields.h"
#include "platform/SystemClock.h"
#include "text/Fields.h"

namespace payments::routes {
namespace {

// Months "00" travel as two blanks.
std::string monthsField(const std::string& months) {
    return months == "00" ? std::string("  ") : qtext::leftField(months, 2);
}

std::string number(std::int64_t v) {
    return std::to_string(v);
}

bool approved(const ReplyReader& r) {
    return r.at(9, 4) == "0000";
}

bool refused(const ReplyReader& r) {
    // False for an approval and for a text that is no result code, so callers can tell a refusal
    // from an unreadable answer.
    return !approved(r) && IsResultCode(r.at(9, 4), 4);
}

// The request as the error log takes it: the track masked.
QString requestLog(const std::string& request) {
    return RequestLogText(request);
}

// One transaction on the pad form; the reply lands in reply.
int exchange(int tag, const std::string& request, std::int64_t signAmount, std::string* reply) {
    // The session is shared and keeps its values between runs, so every input is set anew. Tag is
    // 0 for an approval, 1 for a cancel and 2 for a cash receipt. ExchangeText carries the request
    // in and the reply out; after mrNo it may still hold the request, so callers look at the
    // result before reading the reply.
    KiccPadSession& pad = KiccPad();
    pad.Tag = tag;
    pad.NumberMode = false;
    pad.ExchangeText = request;
    pad.SignAmount = signAmount;
    const int r = RunKiccPad(pad);
    *reply = pad.ExchangeText;
    return r;
}

}  // namespace

std::string KiccApprovalRequest(const QString& track, int months, std::int64_t amount,
                                std::int64_t service, std::int64_t vat) {
    FieldWriter w;
    // The widths add up to 307: 6 + 8 + 4 + 37 + 4 + 2 + 9 + 54 + 9 + 9 + 1 + 164. The pad flag is
    // thus character 143, as in the cancel request; a changed width moves everything behind it.
    w.raw("D1= 44")
        .left(TermNO, 8)
        .raw("   A")
        .left(track, 37)
        .blanks(4)
        .raw(monthsField(qtext::zeroField(months, 2)))
        .left(number(amount), 9)
        .blanks(54)
        .left(number(service), 9)
        .left(number(vat), 9)
        .raw(SignPadUse ? "Y" : "N")
        .blanks(164);
    return w.bytes();
}

std::string KiccCancelRequest(const CancelState& d, const QDate& today) {
    // Only the date part is compared, and today comes from the caller, so the choice between "D2"
    // and "D4" does not depend on a clock read here.
    const bool sameDay = d.CancelApprDate.left(8) == today.toString(QStringLiteral("yyyyMMdd"));
    FieldWriter w;
    // Where an approval has 54 blanks and two amounts (72 characters), a cancel has 20 blanks, the
    // approval number in 12, the date as YYMMDD in 6 and 34 blanks. The amount is zero-filled
    // here, 11000 as "000011000", while an approval writes it left-aligned with blanks.
    w.raw(sameDay ? "D2= 44" : "D4= 44")
        .left(TermNO, 8)
        .raw("   A")
        .left(d.CancelTrack, 37)
        .blanks(4)
        .raw(monthsField(cp949::encode(d.CancelMonths)))
        .zero(static_cast<std::int64_t>(MoneyToFloat(d.CancelAmount)), 9)
        .blanks(20)
        .left(d.CancelApprNo, 12)
        .left(d.CancelApprDate.mid(2, 6), 6)
        .blanks(34)
        .raw(SignPadUse ? "Y" : "N")
        .blanks(164);
    return w.bytes();
}

std::string KiccCashRequest(const CashState& d, const QString& kind) {
    QString customer = d.Edit1;
    if (d.idKind == 10 && !customer.contains(QLatin1Char('='))) customer += QLatin1Char('=');
    QString amount = d.Edit2;
    // Grouping commas would use up places of the 8-wide field: "1,234,567" is 9 characters,
    // without commas 7.
    amount.remove(QLatin1Char(','));
    FieldWriter w;
    // The widths add up to 89: 2 + 8 + 1 + 50 + 4 + 8 + 2 + 14. Kind "1" gives "B1", any other
    // kind "B2".
    w.raw(kind == QStringLiteral("1") ? "B1" : "B2")
        .left(CashTermNO, 8)
        .raw(d.idKind == 10 ? "A" : "@")
        .left(customer, 50)
        .blanks(4)
        .left(amount, 8)
        .raw(d.purpose == 2 ? "01" : "00")
        .blanks(14);
    return w.bytes();
}

void ApproveKICC(CardState& d, const QString& track, int months, std::int64_t amount) {
    const std::string request =
        KiccApprovalRequest(track, months, amount, d.ServiceAmount, d.VatAmount);
    JournalEntry e;
    // No journal entry, no exchange: an approval that was cut off must be traceable afterwards.
    if (!JournalCardSent(d, QStringLiteral("D1"), track, amount, &e)) return;
    std::string reply;
    if (exchange(0, request, amount, &reply) != mrOk) {
        // The control reports the failed exchange itself; nothing was approved.
        JournalSettled(e, QStringLiteral("failed"));
        return;
    }
    const ReplyReader r(reply);
    if (!approved(r)) {
        JournalSettled(e, QStringLiteral("declined"));
        ShowMsgBox(QStringLiteral("오류 : ") + r.trimmed(136, 64), kMsgNotice);
        return;
    }
    // Approved but without a number: there is nothing to record or cancel it by, so the outcome is
    // reported as unknown.
    if (r.trimmed(45, 8).isEmpty()) {
        ReportUnknownOutcome(e.id, e, kUnreadableNumber);
        return;
    }
    // The host has already approved, so an error in finishing on the control is kept as text and
    // must not stop the recording below. If both steps fail, the first error is the one shown.
    QString error = RecordStepError([] { KiccPad().control().finishCard(); });
    d.trackHint = track;
    d.journalId = e.id;
    // Whether the list has grown decides if the approval is completed, not the error text: a
    // failure of finishCard alone still goes on to CompleteApproval.
    const auto listed = d.approvals.size();
    const QString recordError = RecordStepError([&] { MapKiccReply(d, reply); });
    if (error.isEmpty()) error = recordError;
    if (!error.isEmpty()) ShowMsgBox(kRecordFailure + error, kMsgNotice);
    // Not listed: nothing the sale can take now; the journal keeps the
    // approval for the next start.
    if (d.approvals.size() == listed) return;
    d.lMsg = QStringLiteral("승인처리 완료");
    CompleteApproval(d, 1, requestLog(request));
}

void MapKiccReply(CardState& d, const std::string& reply) {
    const ReplyReader r(reply);
    VanRecordValues v;
    v.TRS = QStringLiteral("CB");
    v.TERMNO = TermNO;
    v.RCVCOD = r.text(14, 2);
    v.SERINO = r.text(16, 4);
    // The date and time come from the host's reply: 12 characters behind "20" make the 14 of a
    // full time stamp, and the first six of them give the 8 of CUSTNO.
    v.SALEDATE = QStringLiteral("20") + r.text(20, 12);
    v.CUSTNO = QStringLiteral("20") + r.text(20, 6);
    v.PASSNO = r.text(45, 8);
    v.SNDCOD = r.text(89, 3);
    v.CRDKND = r.text(92, 14);
    v.SHOPNO = r.text(106, 15);
    v.RCVNAM = r.trimmed(121, 14);
    v.MESSAGE1 = r.text(136, 32);
    v.MESSAGE2 = r.text(168, 32);
    v.NOTICE = r.text(208, 30);
    v.USERINFO = LoginID;
    v.FILLER = SaleDate;
    v.TRKDATA = d.trackHint.leftJustified(37, QLatin1Char(' '));
    v.MONTHDIV = MonthsField(d.Edit5);
    v.TOTAMOUNT = Digits9(static_cast<std::int64_t>(MoneyToFloat(d.Edit2)));
    v.SRVAMOUNT = Digits9(d.ServiceAmount);
    d.ReplySerial = v.SERINO;
    d.ReplySaleDate = v.SALEDATE;
    d.ReplyShopNo = v.SHOPNO;
    // Journaled before saving, so the approval is still known when SaveVanRecord fails. Without a
    // journal id the reply is only mapped and saved.
    if (!d.journalId.isEmpty()) {
        JournalEntry e;
        e.id = d.journalId;
        JournalCardApproved(d, e, v);
    }
    SaveVanRecord(d, v, kRecordFailure);
}

bool CancelKICC(CancelState& d) {
    const std::string request =
        KiccCancelRequest(d, qplatform::SystemClock::instance().now().date());
    std::string reply;
    const int result =
        exchange(1, request, static_cast<std::int64_t>(MoneyToFloat(d.CancelAmount)), &reply);
    // mrNo means the control is not there or the pad was closed before sending, so this exit comes
    // before the cancel is marked as sent.
    if (result == mrNo) return false;
    CancelSending(d);
    // The control answers a time-out and a broken exchange alike.
    if (result != mrOk) return CancelOutcomeUnknown(d, QStringLiteral("카드사와의 통신오류"));
    const ReplyReader r(reply);
    if (!approved(r)) {
        // An answer that is neither an approval nor a readable refusal may belong to a cancel that
        // was made, so it stays open.
        if (!refused(r)) return CancelOutcomeUnknown(d, kCancelReplyUnreadable);
        ShowMsgBox(QStringLiteral("오류 : ") + r.trimmed(136, 64), kMsgNotice);
        return CancelNotMade(d);
    }
    WriteErrLog(QStringLiteral("취소응답:") + RequestLogText(reply));
    KiccPad().control().finishCard();
    return true;
}

bool ReadPinKICC(CashState& d, bool cancel) {
    (void)cancel;
    KiccPadSession& pad = KiccPad();
    pad.NumberMode = true;
    // Emptied so that a number from an earlier customer cannot be taken for this one.
    pad.PadNumber.clear();
    const int r = RunKiccPad(pad);
    // Switched off before the result is tested, so no exit leaves the shared session in number
    // mode.
    pad.NumberMode = false;
    if (r != mrOk) return false;
    d.Edit1 = pad.PadNumber;
    d.idKind = 13;
    return true;
}

void KiccCashStep(CashState& d, const QString& kind) {
    const std::string request = KiccCashRequest(d, kind);
    d.RequestText = cp949::decode(request);
    SendKiccCashReceipt(d, request, kind);
}

void SendKiccCashReceipt(CashState& d, const std::string& request, const QString& kind) {
    JournalEntry e;
    if (!JournalCashSent(d, QStringLiteral("B") + kind, &e)) return;
    std::string reply;
    const int sent = exchange(2, request, 0, &reply);
    // Nothing went out, so the entry is closed; any other failure is handed to JournalCashFailed
    // instead.
    if (sent == mrNo) {
        JournalSettled(e, QStringLiteral("not sent"));
        return;
    }
    // The control reports a failed exchange itself, as for a card.
    if (sent != mrOk) {
        JournalCashFailed(e, QStringLiteral("카드사와의 통신오류"));
        return;
    }
    const ReplyReader r(reply);
    if (!approved(r)) {
        if (JournalCashRefused(e, refused(r)))
            ShowMsgBox(QStringLiteral("오류 : ") + r.trimmed(96, 48), kMsgNotice);
        return;
    }
    d.lRegNo = r.trimmed(45, 8);
    KiccPad().control().finishCash();
    // The number enters the journal before the receipt is recorded, so it outlasts a failure in
    // ParseKiccCashReply.
    ApprovalJournal::instance().approved(e.id, {{QStringLiteral("APPRNO"), d.lRegNo}});
    d.journalId = e.id;
    ParseKiccCashReply(d, reply, kind);
}

void ParseKiccCashReply(CashState& d, const std::string& reply, const QString& kind) {
    const ReplyReader r(reply);
    // Number, date and time are read by position, but the one after them is separator field 14
    // without its first three characters.
    RecordCashReceiptResult(
        d, QStringLiteral("KICC"), r.trimmed(45, 8), QStringLiteral("20") + r.text(20, 6),
        r.text(27, 6), r.fieldText(14).mid(3).trimmed(), QString(), QString(), QString(), kind);
}

}  // namespace payments::routes
