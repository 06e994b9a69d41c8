/*
 * Sends NICE card and cash-receipt requests through the client library and turns the replies into
 * approvals, cancels and records. A card approval is handed to NiceFamilyApprove together with
 * this route's functions from family(), while cancels and cash receipts call posSend directly. The
 * signature or the customer number is read from the pad before the request is built. A cash
 * receipt is journalled before it is sent, and each outcome after that updates its journal entry.
 * The library and the pad factories come from routeServices(), so a replacement takes effect at
 * the next call.
 */
#include "payments/routes/NiceRoute.h"

#include "core/Money.h"
#include "core/MsgBox.h"
#include "core/QtCp949.h"
#include "core/session/Globals.h"
#include "payments/routes/NiceKovanPads.h"
#include "payments/routes/OutsideLibrary.h"
#include "payments/routes/RouteJournal.h"
#include "payments/routes/RouteServices.h"
#include "payments/routes/VanFields.h"
#include "text/Fields.h"

namespace payments::routes {
namespace {

constexpr std::size_t kNiceReplyRoom = 1025;

OutsideLibrary& library() {
    // Kept for the whole run, so the module stays loaded between transactions. Constructing it
    // opens nothing; that waits for the first load.
    static OutsideLibrary real(QStringLiteral("NicePosV115"));
    return routeServices().niceLibrary ? *routeServices().niceLibrary : real;
}

bool loaded() {
    return LoadNiceFamilyLibrary(library(), QStringLiteral("NICE 모듈이 없습니다."), "Pos_Send",
                                 "Pos_Ack");
}

// Pos_Send(host, port, request, signature or null, reply).
NiceExchange posSend(const QString& host, int port, const std::string& request,
                     const NiceSignature& sig) {
    using Fn = int (*)(const char*, int, const char*, const char*, char*);
    NiceExchange x;
    if (!loaded()) return x;
    const auto fn = library().function<Fn>("Pos_Send");
    // Pos_Send is given no size for the reply, so this buffer has to hold the longest one it
    // writes.
    std::string buffer(kNiceReplyRoom, '\0');
    const std::string hostText = cp949::encode(host);
    // From here on the request counts as sent, whatever the result. When the library is missing,
    // called stays false and the cash receipt is journalled as "not sent" instead of failed.
    x.called = true;
    x.result = fn(hostText.c_str(), port, request.c_str(), sig.taken ? sig.data.c_str() : nullptr,
                  buffer.data());
    x.reply = qtext::boundedText(buffer.data(), buffer.size());
    return x;
}

int posAck() {
    using Fn = int (*)();
    // Callers compare with 1, so a missing library counts as a failed acknowledgement.
    if (!loaded()) return -1;
    return library().function<Fn>("Pos_Ack")();
}

bool padSignature(const QString& amountText, NiceSignature* sig) {
    NicePadSession pad(MakeNicePadControl());
    pad.AmountText = amountText;
    if (RunVanPad(pad) != mrOk) return false;
    *sig = NiceSignatureOf(pad.PadData);
    return true;
}

const NiceFamily& family() {
    static const NiceFamily f{QStringLiteral("NICE"),
                              NiceCardRequest,
                              NicePlainRequest,
                              false,
                              posSend,
                              posAck,
                              padSignature};
    return f;
}

}  // namespace

NiceSignature NiceSignatureOf(const QString& padData) {
    NiceSignature s;
    s.taken = true;
    // The length is the one the pad states, not a count of the data: "0004ABCD" gives length 4 and
    // data "ABCD".
    s.length = static_cast<int>(qtext::toInt(cp949::encode(padData.left(4))));
    s.data = cp949::encode(padData.mid(4));
    return s;
}

std::string NiceCardRequest(const NiceBody& body, const NiceSignature& sig) {
    if (!sig.taken) return "0257TAX" + NiceBodyBytes(body) + "N";
    FieldWriter w;
    // The 34 is the extension's own size, 1 + 10 + 4 + 19, and 295 is the unsigned request's 257
    // plus the 4-digit length field and those 34. A signature of 1000 therefore gives "1295" in
    // front and "1034" after the "Y". The signature data itself is not in the request; posSend
    // passes it as a separate argument.
    w.zero(sig.length + 295, 4)
        .raw("SIG")
        .raw(NiceBodyBytes(body))
        .raw("Y")
        .zero(sig.length + 34, 4)
        .raw("1")
        .left(TermNO, 10)
        .raw(body.time.mid(6, 4))
        .left(body.track.left(body.track.indexOf(QLatin1Char('='))).trimmed(), 19);
    return w.bytes();
}

std::string NicePlainRequest(const NiceBody& body) {
    return "0256TAX" + NiceBodyBytes(body);
}

void ApproveNICE(CardState& d, const QString& track, int months, std::int64_t amount) {
    NiceFamilyApprove(family(), d, track, months, amount);
}

void MapNiceReply(CardState& d, const std::string& reply) {
    MapNiceFamilyReply(d, reply);
}

bool CancelNICE(CancelState& d) {
    const QString time = NiceTimeNow();
    NiceSignature sig;
    // Without a signature pad sig stays untaken and the request takes its unsigned "N" form.
    // Leaving the pad without mrOk returns false before anything is sent.
    if (SignPadUse &&
        !padSignature(formatMoney(MoneyToFloat(d.CancelAmount)) + QStringLiteral("원 취소"), &sig))
        return false;
    const std::string request = NiceCardRequest(NiceCancelBody(d, time), sig);
    return NiceFamilyCancelDone(d, posSend(VanIP, VanPort, request, sig));
}

bool ReadPinNICE(CashState& d, bool cancel) {
    NicePadSession pad(MakeNicePadControl());
    return ReadVanPadNumber(pad, d, cancel);
}

void NiceCashStep(CashState& d, const QString& kind) {
    const std::string request = NicePlainRequest(NiceCashBody(d, NiceTimeNow(), kind));
    d.RequestText = cp949::decode(request);
    SendNiceCashReceipt(d, request, kind);
}

void SendNiceCashReceipt(CashState& d, const std::string& request, const QString& kind) {
    JournalEntry journal;
    // Nothing is sent unless the journal has taken the entry.
    if (!JournalCashSent(
            d, QString::fromLatin1(kind == QStringLiteral("2") ? kNiceCashCancel : kNiceCashIssue),
            &journal))
        return;
    const NiceSignature none;
    const NiceExchange x = posSend(CashVanIP, CashVanPort, request, none);
    if (!x.called) {
        JournalSettled(journal, QStringLiteral("not sent"));
        return;
    }
    if (x.result == 1) {
        // The reply is acknowledged before its result code is looked at, so a refusal is
        // acknowledged too.
        if (posAck() != 1) {
            if (JournalCashFailed(journal, QStringLiteral("응답확인 실패")))
                ShowMsgBox(QStringLiteral("망취소..다시시도하십시요."), kMsgNotice);
            return;
        }
        if (!NiceAccepted(x.reply)) {
            if (JournalCashRefused(journal, NiceHostRefused(x.reply)))
                d.lMsg = NiceRefusal(x.reply);
            return;
        }
        d.lRegNo = ReplyReader(x.reply).trimmed(239, 12);
        // Issued: durable before the record step, which settles it once
        // W_CASHR has the row.
        ApprovalJournal::instance().approved(journal.id, {{QStringLiteral("APPRNO"), d.lRegNo}});
        d.journalId = journal.id;
        ParseNiceCashReply(d, x.reply, kind);
        return;
    }
    // Any result but 1 leaves open whether the host booked the receipt, so an issue (kind "1") is
    // followed by a network cancel; a cancel is not. The new code replaces the 6 characters at
    // offset 27, after the 7-character prefix, terminal number and time, and the rest continues
    // from offset 33 with its trailing blanks removed.
    if (kind == QStringLiteral("1")) {
        const std::string cancel =
            request.substr(0, 27) + kNiceCashNetCancel + qtext::trimRight(request.substr(33));
        posSend(CashVanIP, CashVanPort, cancel, none);
    }
    const QString failure = QStringLiteral("카드사와의 통신오류");
    if (JournalCashFailed(journal, failure)) ShowMsgBox(failure, kMsgNotice);
}

void ParseNiceCashReply(CashState& d, const std::string& reply, const QString& kind) {
    RecordNiceFamilyCash(d, reply, QStringLiteral("NICE"), kind);
}

void setNiceLibrary(OutsideLibrary* library) {
    routeServices().niceLibrary = library;
}

}  // namespace payments::routes
