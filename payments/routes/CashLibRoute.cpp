/*
 * Builds one fixed-width request, hands it to the CashLib library and files the answer as a cash
 * receipt. CashLibCashStep builds the request and passes it to SendCashLibCashReceipt, which
 * journals it, makes the call, tells failures and refusals from approvals, and gives the approved
 * part to ParseCashLibCashReply. The journal entry has to exist before the call, and the approval
 * has to be noted in it before the result is recorded. What the steps share travels in the
 * CashState.
 */
#include "payments/routes/CashLibRoute.h"

#include <cmath>

#include "core/ErrorLog.h"
#include "core/Money.h"
#include "core/MsgBox.h"
#include "core/QtCp949.h"
#include "core/session/Globals.h"
#include "payments/ApprovalJournal.h"
#include "payments/CardCancel.h"
#include "payments/CashReceipt.h"
#include "payments/JournalRecovery.h"
#include "payments/routes/OutsideLibrary.h"
#include "payments/routes/RouteJournal.h"
#include "payments/routes/RouteServices.h"
#include "payments/routes/VanFields.h"
#include "platform/SystemClock.h"
#include "text/Fields.h"

namespace payments::routes {
namespace {

constexpr std::size_t kRoom = 1025;
constexpr int kWait = 1000;

OutsideLibrary& library() {
    static OutsideLibrary real(QStringLiteral("CashLib"));
    // The replacement is looked up on every call, so setCashLibLibrary takes effect at once and
    // null brings the real library back.
    return routeServices().cashLibLibrary ? *routeServices().cashLibLibrary : real;
}

QString now(const char* format) {
    return qplatform::SystemClock::instance().now().toString(QLatin1String(format));
}

// Returns what follows the given number of FS bytes: for "a FS b FS c" a count of 2 gives "c". Too
// few separators give an empty text.
std::string after(const std::string& s, int fsCount) {
    std::size_t at = 0;
    for (int i = 0; i < fsCount; ++i) {
        at = s.find(qtext::FS, at);
        if (at == std::string::npos) return {};
        ++at;
    }
    return s.substr(at);
}

// The exchange may have reached the host: a time-out or a broken reply.
bool mayHaveReachedHost(int code) {
    return code == 2 || code == 4;
}

// Failures before anything left: the request's items, the socket.
bool notSent(int code) {
    return code == -1 || code == 6;
}

}  // namespace

bool BindCashLib() {
    return library().load();
}

QString CashLibResultText(int code) {
    switch (code) {
        case -1:
            return QStringLiteral("항목설정 실패");
        case 1:
            return QStringLiteral("통신실패");
        case 2:
            return QStringLiteral("대기시간초과");
        case 3:
            return QStringLiteral("ACK전송실패");
        case 4:
            return QStringLiteral("전문수신오류");
        case 6:
            return QStringLiteral("소켓관련실패");
        // An unlisted code such as 5 gives an empty text, and the sender then shows no box for it.
        default:
            return {};
    }
}

std::string CashLibRequest(const CashState& d, const QString& kind, const QString& now14) {
    const bool cancel = kind != QStringLiteral("1");
    const bool expense = d.purpose == 2;
    const std::int64_t amount = RoundHalfEven(MoneyToFloat(d.Edit2));
    std::int64_t supply = amount, vat = 0;
    // A cancel is split even when vatGB is off. The VAT is the remainder, so both parts add up to
    // the amount: 1000 / 11 * 10 = 909.09 gives a supply of 909 and a VAT of 91.
    if (cancel || vatGB > 0) {
        supply = static_cast<std::int64_t>(std::llround(static_cast<double>(amount) / 11 * 10));
        vat = amount - supply;
    }
    const char* idKind = "1";
    if (!cancel && expense) {
        switch (d.idKind) {
            case 11:
                idKind = "2";
                break;
            case 12:
                idKind = "3";
                break;
            case 13:
                idKind = "4";
                break;
            default:
                idKind = "1";
                break;
        }
    }
    FieldWriter w;
    w.raw(cancel ? "21" : "11").raw("PO01").left(regno, 17).raw(now14).blanks(2);
    w.raw(d.idKind == 10 ? "0" : "2").raw(idKind).left(d.Edit1, 37).byte(qtext::FS);
    w.raw(!cancel && expense ? "01" : "07");
    w.zero(amount, 9).zero(amount, 9).zero(0, 9).zero(0, 9).zero(0, 9);
    w.zero(supply, 9).zero(vat, 9).raw(std::string(16, '0')).byte(qtext::FS);
    w.raw("1");
    // Both branches fill 20 bytes (8 + 12, or blanks), and the later pair fills 11 (4 + 7), so an
    // issue and a cancel keep the same length and the fields behind stay in place.
    if (cancel)
        w.left(d.Edit4, 8).left(d.Edit3, 12);
    else
        w.blanks(20);
    w.raw("00000").blanks(12).raw(std::string(31, '0')).blanks(24).byte(qtext::FS);
    if (cancel)
        w.raw("0100").blanks(7).byte(qtext::FS);
    else
        w.blanks(11).byte(qtext::FS);
    w.blanks(12).byte(qtext::FS);
    for (int i = 0; i < 4; ++i) w.blanks(40).byte(qtext::FS);
    w.blanks(20).byte(qtext::FS).blanks(9).byte(qtext::FS).blanks(12).byte(qtext::FS);
    w.blanks(12).byte(qtext::ETX);
    return w.bytes();
}

void CashLibCashStep(CashState& d, const QString& kind) {
    const std::string request = CashLibRequest(d, kind, now("yyyyMMddHHmmss"));
    d.RequestText = cp949::decode(request);
    SendCashLibCashReceipt(d, request, kind);
}

void SendCashLibCashReceipt(CashState& d, const std::string& request, const QString& kind) {
    using Fn = int (*)(const char*, const char*, char*, char*, int);
    const auto fn = library().function<Fn>("CashApproval");
    if (!fn) {
        ShowMsgBox(QStringLiteral("CashLib 모듈이 없습니다."), kMsgNotice);
        return;
    }
    // The entry is made after the lookup and before the call: a missing library leaves no entry,
    // and a request that cannot be journalled is not sent.
    JournalEntry journal;
    if (!JournalCashSent(
            d, kind == QStringLiteral("1") ? QStringLiteral("11") : QStringLiteral("21"), &journal))
        return;
    std::string req(kRoom, '\0');
    // The replaced and the inserted length are equal, so the buffer stays kRoom long and its last
    // byte stays NUL; a request over 1024 bytes is cut.
    req.replace(0, std::min(request.size(), kRoom - 1), request.substr(0, kRoom - 1));
    std::string reply(kRoom, '\0');
    const std::string host = cp949::encode(CashVanIP);
    const std::string port = std::to_string(CashVanPort);
    const int rc = fn(host.c_str(), port.c_str(), req.data(), reply.data(), kWait);
    if (rc != 0) {
        const QString text = CashLibResultText(rc);
        bool tell = true;
        if (mayHaveReachedHost(rc)) {
            JournalUnknownShown(journal, UnknownOutcomeText(journal, text));
            tell = false;
        } else {
            // A failure the library does not place may still have reached the
            // host: a cancel is kept open.
            tell = JournalCashFailed(journal, text, rc, !notSent(rc));
        }
        if (tell && !text.isEmpty()) ShowMsgBox(text, kMsgNotice);
        d.lMsg.clear();
        return;
    }
    d.lMsg.clear();
    std::string s = qtext::boundedText(reply.data(), reply.size());
    // The last byte is dropped before the fields are read; an empty reply has to be skipped
    // because pop_back on an empty string is undefined.
    if (!s.empty()) s.pop_back();
    const ReplyReader r(s);
    if (r.at(34, 2) != "00") {
        if (JournalCashRefused(journal, IsResultCode(r.at(34, 2), 2)))
            ShowMsgBox(r.fieldText(9), kMsgNotice);
        return;
    }
    // The answer's kind decides where the approved part begins: behind the second FS for "12",
    // behind the first for "22". Another kind is journalled as a failure although the result was
    // "00".
    const std::string kindCode = r.at(1, 2);
    std::string part;
    if (kindCode == "12") {
        part = after(s, 2);
        d.lRegNo = ReplyReader(part).trimmed(27, 12);
    } else if (kindCode == "22") {
        part = after(s, 1);
        d.lRegNo = ReplyReader(part).text(1, 12);
    } else {
        JournalCashFailed(journal, kCancelReplyUnreadable);
        return;
    }
    // The number goes into the journal before anything is recorded, so a failure while recording
    // still leaves it there.
    ApprovalJournal::instance().approved(
        journal.id, {{QStringLiteral("APPRNO"), ReplyReader(part).trimmed(27, 12)}});
    d.journalId = journal.id;
    ParseCashLibCashReply(d, part, kind);
}

void ParseCashLibCashReply(CashState& d, const std::string& part, const QString& kind) {
    RecordCashReceiptResult(d, QStringLiteral("GOOF"), ReplyReader(part).trimmed(27, 12),
                            now("yyyyMMdd"), now("HHmmss"), QString(), QString(), QString(),
                            QString(), kind);
}

void setCashLibLibrary(OutsideLibrary* library) {
    routeServices().cashLibLibrary = library;
}

}  // namespace payments::routes
