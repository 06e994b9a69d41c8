/*
 * Builds KOVAN requests by putting a fixed prefix before the shared NICE body, sends them through
 * the client library, and leaves reply mapping and record keeping to the NICE family functions. An
 * approval runs through the callbacks bundled in family(), while cancels and cash receipts call
 * kovanSend and kovanAck themselves. Approvals, cancels, number entry and cash sending start with
 * the host check. The library handle is shared, and a successful exchange is acknowledged after
 * its reply has been judged.
 */
#include "payments/routes/KovanRoute.h"

#include "core/ErrorLog.h"
#include "core/Money.h"
#include "core/MsgBox.h"
#include "core/QtCp949.h"
#include "core/session/Globals.h"
#include "payments/CardCancel.h"
#include "payments/routes/NiceKovanPads.h"
#include "payments/routes/OutsideLibrary.h"
#include "payments/routes/RouteJournal.h"
#include "payments/routes/RouteServices.h"
#include "payments/routes/VanFields.h"
#include "text/Fields.h"

namespace payments::routes {
namespace {

constexpr std::size_t kKovanReplyRoom = 1025;

// The replacement pointer is looked at on each call, so setKovanLibrary takes effect at once and
// null returns to HPosApp. The replacement is not owned here and must outlive its use.
OutsideLibrary& library() {
    static OutsideLibrary real(QStringLiteral("HPosApp"));
    return routeServices().kovanLibrary ? *routeServices().kovanLibrary : real;
}

// The KOVAN host is this installation's setting (Van12Host, see
// FixedVan12Host): without it nothing goes out, the pad included.
bool hostSet() {
    if (!VanIP.trimmed().isEmpty()) return true;
    ShowMsgBox(QStringLiteral("KOVAN 서버 주소가 없습니다.\rQuorin.ini 의 Van12Host 에 KOVAN "
                              "서버 주소를 넣으십시요."),
               kMsgNotice);
    return false;
}

bool loaded() {
    return LoadNiceFamilyLibrary(library(), QStringLiteral("KOVAN 모듈이 없습니다."), "Kovan_Send2",
                                 "Kovan_Ack");
}

// Kovan_Send2(host, port, request, reply, signature, signature length).
NiceExchange kovanSend(const QString& host, int port, const std::string& request,
                       const NiceSignature& sig) {
    using Fn = int (*)(const char*, int, const char*, char*, const char*, int);
    NiceExchange x;
    // With called still false the caller can tell "nothing was sent" from a call that went out and
    // failed.
    if (!loaded()) return x;
    const auto fn = library().function<Fn>("Kovan_Send2");
    // Kovan_Send2 is not told how much room the reply has, so the buffer must hold the longest
    // reply; it starts zero-filled.
    std::string buffer(kKovanReplyRoom, '\0');
    const std::string hostText = cp949::encode(host);
    x.called = true;
    x.result = fn(hostText.c_str(), port, request.c_str(), buffer.data(), sig.data.c_str(),
                  static_cast<int>(sig.data.size()));
    x.reply = qtext::boundedText(buffer.data(), buffer.size());
    return x;
}

int kovanAck() {
    using Fn = int (*)();
    if (!loaded()) return -1;
    return library().function<Fn>("Kovan_Ack")();
}

// Leaves sig untouched unless the pad ends with mrOk. The length counts CP949 bytes, not QString
// characters, because the encoded bytes are what the library receives.
bool padSignature(const QString& amountText, NiceSignature* sig) {
    KovanPadSession pad(MakeKovanPadControl());
    pad.AmountText = amountText;
    if (RunVanPad(pad) != mrOk) return false;
    sig->taken = true;
    sig->data = cp949::encode(pad.PadData);
    sig->length = static_cast<int>(sig->data.size());
    return true;
}

// The card request callback ignores the signature because kovanSend passes it as a separate
// argument instead of inside the request.
const NiceFamily& family() {
    static const NiceFamily f{
        QStringLiteral("KOVAN"),
        [](const NiceBody& b, const NiceSignature&) { return KovanCardRequest(b); },
        KovanPlainRequest,
        true,
        kovanSend,
        kovanAck,
        padSignature};
    return f;
}

}  // namespace

std::string KovanCardRequest(const NiceBody& body) {
    return KovanPlainRequest(body) + "N";
}

std::string KovanPlainRequest(const NiceBody& body) {
    return "0240TAX" + NiceBodyBytes(body);
}

void ApproveKOVAN(CardState& d, const QString& track, int months, std::int64_t amount) {
    if (!hostSet()) return;
    NiceFamilyApprove(family(), d, track, months, amount);
}

void MapKovanReply(CardState& d, const std::string& reply) {
    MapNiceFamilyReply(d, reply);
}

// False covers a missing host, a declined pad and a cancel that did not go through; in the first
// two cases nothing was sent. For an amount of 50000 the pad shows "50,000원 취소".
bool CancelKOVAN(CancelState& d) {
    if (!hostSet()) return false;
    NiceSignature sig;
    if (SignPadUse &&
        !padSignature(formatMoney(MoneyToFloat(d.CancelAmount)) + QStringLiteral("원 취소"), &sig))
        return false;
    const std::string request = KovanCardRequest(NiceCancelBody(d, NiceTimeNow()));
    if (NiceFamilyCancelDone(d, kovanSend(VanIP, VanPort, request, sig))) {
        kovanAck();  // the cancel stands whatever the confirmation answers
        return true;
    }
    if (d.exchange == CancelExchange::NotMade) WriteErrLog(d.lMsg);
    return false;
}

bool ReadPinKOVAN(CashState& d, bool cancel) {
    if (!hostSet()) return false;
    KovanPadSession pad(MakeKovanPadControl());
    return ReadVanPadNumber(pad, d, cancel);
}

void KovanCashStep(CashState& d, const QString& kind) {
    const std::string request = KovanPlainRequest(NiceCashBody(d, NiceTimeNow(), kind));
    // RequestText is a decoded copy; the original bytes are what is sent.
    d.RequestText = cp949::decode(request);
    SendKovanCashReceipt(d, request, kind);
}

// The journal entry comes before the send, and if it cannot be made nothing goes out. Afterwards
// the entry is marked as not sent, approved, refused or failed.
void SendKovanCashReceipt(CashState& d, const std::string& request, const QString& kind) {
    if (!hostSet()) return;
    JournalEntry journal;
    if (!JournalCashSent(
            d, QString::fromLatin1(kind == QStringLiteral("2") ? kNiceCashCancel : kNiceCashIssue),
            &journal))
        return;
    const NiceExchange x = kovanSend(VanIP, VanPort, request, NiceSignature{});
    if (!x.called) {
        JournalSettled(journal, QStringLiteral("not sent"));
    } else if (x.result == 1 && NiceAccepted(x.reply)) {
        kovanAck();
        // The approval number is the 12 bytes from one-based position 239.
        d.lRegNo = ReplyReader(x.reply).trimmed(239, 12);
        // Issued: durable before the record step, which settles it once
        // W_CASHR has the row.
        ApprovalJournal::instance().approved(journal.id, {{QStringLiteral("APPRNO"), d.lRegNo}});
        // Must be set before ParseKovanCashReply, because the record step settles the entry.
        d.journalId = journal.id;
        ParseKovanCashReply(d, x.reply, kind);
    } else if (x.result == 1) {
        if (JournalCashRefused(journal, NiceHostRefused(x.reply))) d.lMsg = NiceRefusal(x.reply);
    } else {
        const QString failure = QStringLiteral("카드사와의 통신오류");
        if (JournalCashFailed(journal, failure)) ShowMsgBox(failure, kMsgNotice);
    }
}

void ParseKovanCashReply(CashState& d, const std::string& reply, const QString& kind) {
    RecordNiceFamilyCash(d, reply, QStringLiteral("KOVAN"), kind);
}

void setKovanLibrary(OutsideLibrary* library) {
    routeServices().kovanLibrary = library;
}

}  // namespace payments::routes
