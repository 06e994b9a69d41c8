/*
 * Sends card approvals, card cancels and cash receipts through the CardTran library and turns its
 * outputs into the program's records. callAuth and callCancel handle loading, text encoding, the
 * call and copying the outputs. A result of 0 means no completed exchange; otherwise output 1
 * decides, with "00" as success. Approvals and receipts are journalled before the call and settled
 * or approved after it, so a request always has an entry before it leaves.
 */
#include "payments/routes/CardTranRoute.h"

#include <cstring>

#include "core/ErrorLog.h"
#include "core/Money.h"
#include "core/MsgBox.h"
#include "core/QtCp949.h"
#include "core/session/Globals.h"
#include "payments/ApprovalJournal.h"
#include "payments/CardCancel.h"
#include "payments/CashReceipt.h"
#include "payments/VanRecord.h"
#include "payments/routes/OutsideLibrary.h"
#include "payments/routes/RouteCommon.h"
#include "payments/routes/RouteJournal.h"
#include "payments/routes/RouteServices.h"
#include "payments/routes/VanFields.h"
#include "platform/SystemClock.h"
#include "text/Fields.h"

namespace payments::routes {
namespace {

// Outputs are read up to these lengths whatever the library hands back.
constexpr std::size_t kOutputLimit = 1024;
// Tighter limit for output 2, which sits at index 1; the other outputs that are read use
// kOutputLimit.
constexpr std::size_t kValueLimit = 255;

const QString kModuleMissing = QStringLiteral("씨스케어VAN 모듈이 없습니다.");
const QString kCancelModuleMissing = QStringLiteral("씨스케어 모듈이 없습니다.");

// The override is looked up at each call, so a library set through setCardTranLibrary takes effect
// at once and null brings back the real one.
OutsideLibrary& library() {
    static OutsideLibrary real(QStringLiteral("CardTran"));
    return routeServices().cardTranLibrary ? *routeServices().cardTranLibrary : real;
}

// Takes a Qt date pattern: yyyyMMddHHmmss gives 14 digits, yyyyMMdd gives 8.
QString now(const char* format) {
    return qplatform::SystemClock::instance().now().toString(QLatin1String(format));
}

// A library-owned output: null reads as empty, and no more than limit bytes
// are read.
QString output(const char* p, std::size_t limit = kOutputLimit) {
    if (!p) return {};
    // The cut is made before decoding, so limit counts CP949 bytes, of which a Hangul syllable
    // takes two.
    return cp949::decode(qtext::boundedText(p, limit));
}

using AuthFn = int (*)(const char*, int, int, int, int, int, const char*, const char*, const char*,
                       const char*, const char*, const char*, int, int, int, int, int, int,
                       const char*, const char*, const char*, const char*, const char*, const char*,
                       const char*, char**, char**, char**, char**, char**, char**, char**, char**,
                       char**, char**, char**, char**, char**, char**, char**, char**);
using CancelFn = int (*)(const char*, int, int, int, int, int, const char*, const char*,
                         const char*, const char*, const char*, const char*, const char*, int, int,
                         const char*, const char*, char**, char**, char**, char**);

// Shared by card approval and receipt issue. Approval sets a3 and a4 to 30 and 1, issue to 20 and
// 5; monthsOrPurpose carries instalment months for the first and a purpose of 1 or 2 for the
// second.
struct AuthArgs {
    QString host, term, dt, sk, number;
    int port = 0, a3 = 0, a4 = 0, monthsOrPurpose = 0, amount = 0;
};

// With called false the library function was not entered, and result and out mean nothing. Indexes
// are one below the output numbers: out.value(0) is output 1. A cancel fills only three entries,
// and value() gives an empty string beyond the end.
struct AuthResult {
    bool called = false;
    int result = 0;
    QStringList out;  // outputs 1..12
};

// Callers must test called before result. When it is false the user has already been shown a
// notice, missingText for a failed load or a module error for a missing function.
AuthResult callAuth(const AuthArgs& a, const QString& missingText) {
    AuthResult r;
    if (!library().load()) {
        ShowMsgBox(missingText, kMsgNotice);
        return r;
    }
    const auto fn = library().function<AuthFn>("CardAuthRequest");
    if (!fn) {
        library().unload();
        ShowMsgBox(QStringLiteral("신용모듈오류"), kMsgNotice);
        return r;
    }
    // These strings own the bytes behind the c_str() pointers and must stay alive until the call
    // returns.
    const std::string host = cp949::encode(a.host), term = cp949::encode(a.term),
                      pos = cp949::encode(PosNo), dt = cp949::encode(a.dt),
                      sk = cp949::encode(a.sk), number = cp949::encode(a.number);
    static const char empty[] = "";
    char* out[16];
    // The library receives the address of each pointer and may replace it. Starting from an empty
    // text makes an output it leaves alone read as empty.
    for (int i = 0; i < 16; ++i) out[i] = const_cast<char*>(empty);
    out[12] = out[13] = out[14] = nullptr;
    r.called = true;
    r.result =
        fn(host.c_str(), a.port, a.a3, a.a4, 0, 0, term.c_str(), "", pos.c_str(), dt.c_str(),
           sk.c_str(), number.c_str(), a.monthsOrPurpose, a.amount, 0, 0, 0, 0, "", "", "", "", "",
           "", "", &out[0], &out[1], &out[2], &out[3], &out[4], &out[5], &out[6], &out[7], &out[8],
           &out[9], &out[10], &out[11], &out[12], &out[13], &out[14], &out[15]);
    // Copy before unload(): the texts belong to the library and may vanish with it. Outputs 13 to
    // 16 are passed but not read.
    for (int i = 0; i < 12; ++i) r.out << output(out[i], i == 1 ? kValueLimit : kOutputLimit);
    library().unload();
    return r;
}

struct CancelArgs {
    QString host, term, dt, sk, number, yymmdd, apprNo;
    int port = 0, a4 = 0, months = 0, amount = 0;
};

// Works as callAuth does, with the original approval's date and number added. Four outputs are
// passed and the first three are kept.
AuthResult callCancel(const CancelArgs& a, const QString& missingText) {
    AuthResult r;
    if (!library().load()) {
        ShowMsgBox(missingText, kMsgNotice);
        return r;
    }
    const auto fn = library().function<CancelFn>("CardCancelRequest");
    if (!fn) {
        library().unload();
        ShowMsgBox(QStringLiteral("신용모듈오류"), kMsgNotice);
        return r;
    }
    const std::string host = cp949::encode(a.host), term = cp949::encode(a.term),
                      pos = cp949::encode(PosNo), dt = cp949::encode(a.dt),
                      sk = cp949::encode(a.sk), number = cp949::encode(a.number),
                      date = cp949::encode(a.yymmdd), apprNo = cp949::encode(a.apprNo);
    static const char empty[] = "";
    char* out[4];
    for (char*& o : out) o = const_cast<char*>(empty);
    r.called = true;
    r.result = fn(host.c_str(), a.port, 20, a.a4, 0, 1, term.c_str(), pos.c_str(), dt.c_str(), "",
                  "", sk.c_str(), number.c_str(), a.months, a.amount, date.c_str(), apprNo.c_str(),
                  &out[0], &out[1], &out[2], &out[3]);
    for (int i = 0; i < 3; ++i) r.out << output(out[i], i == 1 ? kValueLimit : kOutputLimit);
    library().unload();
    return r;
}

// The library's result code of a cancel it did not make (output 1).
bool refused(const AuthResult& r) {
    // An empty or garbled code is not a refusal. The callers rely on this to tell a clear no from
    // a reply that proves nothing.
    return r.out.value(0) != QStringLiteral("00") && IsResultCode(cp949::encode(r.out.value(0)), 2);
}

// A cancel call that answered 0: the library could not complete the
// exchange, which may still have reached the host.
QString noExchangeText(const QString& message) {
    return message.trimmed().isEmpty() ? QStringLiteral("카드사와의 통신오류") : message;
}

// A whole number as the library takes it; false (with the notice) when the
// text is none.
bool strictNumber(const QString& text, int* out) {
    QString t = text;
    // Commas and outer spaces are accepted, so "1,200" gives 1200. Empty text, decimals and values
    // beyond int fail and leave *out unchanged.
    t.remove(QLatin1Char(','));
    bool ok = false;
    const int n = t.trimmed().toInt(&ok);
    if (!ok) {
        ShowMsgBox(QStringLiteral("'") + text + QStringLiteral("' is not a valid integer value"),
                   kMsgNotice);
        return false;
    }
    *out = n;
    return true;
}

// Builds the record and also stores shop number, serial and sale date in d. The sale time comes
// from this machine's clock, not from the reply. Edit2, Edit5 and trackHint must already be set.
VanRecordValues cardTranValues(CardState& d, const QString& joined) {
    const ReplyReader r(cp949::encode(joined));
    VanRecordValues v;
    v.TRS = QStringLiteral("CB");
    v.TERMNO = TermNO;
    v.CUSTNO = QStringLiteral("20") + r.fieldText(1);
    v.PASSNO = r.fieldText(2);
    v.SNDCOD = r.fieldText(3);
    v.RCVCOD = r.fieldText(6);
    v.CRDKND = r.fieldText(7);
    v.RCVNAM = v.CRDKND.trimmed();
    v.SHOPNO = r.fieldText(8);
    d.ReplyShopNo = v.SHOPNO;
    v.SERINO = r.fieldText(9);
    d.ReplySerial = v.SERINO;
    v.STATUS = QStringLiteral("0");
    v.SALEDATE = now("yyyyMMddHHmmss");
    d.ReplySaleDate = v.SALEDATE;
    // Numbers this approval after those already held: with two in the list it becomes "3". The
    // record must therefore be built before the new approval is added.
    v.NOTICE = QString::number(d.approvals.size() + 1);
    v.USERINFO = LoginID;
    v.FILLER = SaleDate;
    // Pads to 37 but does not cut: a 16-character hint gains 21 spaces, while a longer one stays
    // whole.
    v.TRKDATA = d.trackHint.leftJustified(37, QLatin1Char(' '));
    v.MONTHDIV = MonthsField(d.Edit5);
    v.TOTAMOUNT = Digits9(static_cast<std::int64_t>(MoneyToFloat(d.Edit2)));
    v.SRVAMOUNT = QStringLiteral("000000000");
    return v;
}

}  // namespace

// A value that already has '=' passes unchanged; a typed one gets a filler tail, so 12345 becomes
// 12345=0000.
QString CsqIssueCustomer(const CashState& d) {
    return d.Edit1.contains(QLatin1Char('=')) ? d.Edit1 : d.Edit1 + QStringLiteral("=0000");
}

// Kinds 11 and 12 are padded or cut to exactly 13 and 10 characters before the tail, so an
// 11-character id of kind 11 gets two spaces. Unlike the issue form, the tail is added even when
// '=' is present.
QString CsqCancelCustomer(const CashState& d) {
    const QString tail = QStringLiteral("=0000");
    switch (d.idKind) {
        case 11:
            return d.Edit1.leftJustified(13, QLatin1Char(' '), true) + tail;
        case 12:
            return d.Edit1.leftJustified(10, QLatin1Char(' '), true) + tail;
        default:
            return d.Edit1 + tail;
    }
}

// Empty values keep their separators, so later fields do not shift position.
QString JoinCardTranOutputs(const QStringList& values) {
    return values.join(QChar(qtext::FS));
}

// The outcome is left in d and in the journal, as nothing is returned. Only output 1 equal to "00"
// reaches the record and CompleteApproval.
void ApproveCardTran(CardState& d, const QString& track, int months, std::int64_t amount) {
    AuthArgs a;
    a.host = VanIP;
    a.port = VanPort;
    a.a3 = 30;
    a.a4 = 1;
    a.term = TermNO;
    a.dt = now("yyyyMMddHHmmss");
    a.sk = QStringLiteral("S");
    a.number = track;
    a.monthsOrPurpose = months;
    a.amount = static_cast<int>(amount);
    JournalEntry journal;
    // This early load keeps a missing module from leaving a journal entry behind. callAuth loads
    // again for the call itself.
    if (!library().load()) {
        ShowMsgBox(kModuleMissing, kMsgNotice);
        return;
    }
    // Without a journal entry nothing is sent.
    if (!JournalCardSent(d, QStringLiteral("CardAuth"), track, amount, &journal)) return;
    const AuthResult r = callAuth(a, kModuleMissing);
    if (!r.called) {
        JournalSettled(journal, QStringLiteral("not sent"));
        d.lMsg.clear();
        return;
    }
    if (r.result == 0) {
        JournalSettled(journal, QStringLiteral("no exchange"));
        ShowMsgBox(r.out.value(11), kMsgNotice);
        return;
    }
    if (r.out.value(0) != QStringLiteral("00")) {
        JournalSettled(journal, QStringLiteral("declined"));
        d.lMsg = r.out.value(11);
        return;
    }
    // Takes outputs 2 to 11. The result code before them and the message after them are not part
    // of the record.
    const QString joined = JoinCardTranOutputs(r.out.mid(1, 10));
    // Must precede cardTranValues, which copies the hint into TRKDATA.
    d.trackHint = track;
    // Built once and used for both journal and saved record, so the two carry the same sale time
    // and number.
    const VanRecordValues v = cardTranValues(d, joined);
    JournalCardApproved(d, journal, v);
    SaveVanRecord(d, v);
    d.lMsg = QStringLiteral("승인처리 완료");
    // The reply text is masked before it is handed on, so full card numbers do not travel with it.
    CompleteApproval(d, r.result, MaskCardNumbersInText(joined));
}

// Does the mapping and saving alone, without journal or completion. The caller must have set
// trackHint.
void MapCardTranReply(CardState& d, const QString& joined) {
    SaveVanRecord(d, cardTranValues(d, joined));
}

// Returns true only for "00". The caller's other cases are kept apart: nothing sent, outcome
// unknown, or a clear refusal.
bool CancelCardTran(CancelState& d) {
    CancelArgs a;
    a.host = VanIP;
    a.port = VanPort;
    a.a4 = 1;
    a.term = TermNO;
    a.dt = now("yyyyMMddHHmmss");
    a.sk = QStringLiteral("S");
    a.number = d.CancelTrack;
    // Both numbers are checked before the library is touched, so bad text ends here with nothing
    // sent.
    if (!strictNumber(d.CancelMonths, &a.months) || !strictNumber(d.CancelAmount, &a.amount))
        return false;
    // Drops the century: 20240315 becomes 240315.
    a.yymmdd = d.CancelApprDate.mid(2, 6);
    a.apprNo = d.CancelApprNo;
    const AuthResult r = callCancel(a, kCancelModuleMissing);
    if (!r.called) {
        d.lMsg.clear();
        return false;
    }
    CancelSending(d);
    if (r.result == 0) return CancelOutcomeUnknown(d, noExchangeText(r.out.value(2)));
    if (r.out.value(0) == QStringLiteral("00")) return true;
    // A reply without a readable code cannot show that the cancel failed, so it must not fall
    // through to CancelNotMade.
    if (!refused(r)) return CancelOutcomeUnknown(d, kCancelReplyUnreadable);
    ShowMsgBox(r.out.value(2), kMsgNotice);
    d.lMsg.clear();
    return CancelNotMade(d);
}

// Only "1" issues a receipt; every other kind is treated as a cancel.
void CsqCashStep(CashState& d, const QString& kind) {
    if (kind == QStringLiteral("1"))
        SendCsqCashReceipt(d, kind);
    else
        CancelCsqCashReceipt(d, kind);
}

void SendCsqCashReceipt(CashState& d, const QString& kind) {
    AuthArgs a;
    a.host = CashVanIP;
    a.port = CashVanPort;
    a.a3 = 20;
    a.a4 = 5;
    a.term = CashTermNO;
    a.dt = now("yyyyMMddHHmmss");
    a.sk = d.idKind == 10 ? QStringLiteral("S") : QStringLiteral("K");
    a.number = CsqIssueCustomer(d);
    // Only purpose 2 is passed as 2; every other value becomes 1.
    a.monthsOrPurpose = d.purpose == 2 ? 2 : 1;
    // Checked before the journal is opened, so an invalid amount leaves no entry to settle.
    if (!strictNumber(d.Edit2, &a.amount)) return;
    if (!library().load()) {
        ShowMsgBox(kModuleMissing, kMsgNotice);
        return;
    }
    JournalEntry journal;
    if (!JournalCashSent(d, QStringLiteral("CSQ"), &journal)) return;
    const AuthResult r = callAuth(a, kModuleMissing);
    if (!r.called) {
        JournalSettled(journal, QStringLiteral("not sent"));
        d.lMsg.clear();
        return;
    }
    if (r.result == 0) {
        JournalSettled(journal, QStringLiteral("no exchange"));
        ShowMsgBox(r.out.value(11), kMsgNotice);
        return;
    }
    if (r.out.value(0) != QStringLiteral("00")) {
        JournalSettled(journal, QStringLiteral("declined"));
        d.lMsg = r.out.value(11);
        return;
    }
    // Output 3 is the approval number here, whereas a cancel returns it in output 2.
    d.lRegNo = r.out.value(2).trimmed();
    ApprovalJournal::instance().approved(journal.id, {{QStringLiteral("APPRNO"), d.lRegNo}});
    // Set before the parse so that d already carries the journal entry when the receipt result is
    // recorded.
    d.journalId = journal.id;
    ParseCsqCashReply(d, JoinCardTranOutputs(r.out.mid(1, 11)), kind);
}

void CancelCsqCashReceipt(CashState& d, const QString& kind) {
    CancelArgs a;
    a.host = CashVanIP;
    a.port = CashVanPort;
    a.a4 = 5;
    a.term = CashTermNO;
    a.dt = now("yyyyMMddHHmmss");
    a.sk = d.idKind == 10 ? QStringLiteral("S") : QStringLiteral("K");
    a.number = CsqCancelCustomer(d);
    a.months = 1;
    if (!strictNumber(d.Edit2, &a.amount)) return;
    // Fewer than seven characters are taken as they are, otherwise the last six: 20240315 and
    // 240315 both give 240315.
    a.yymmdd = d.Edit4.size() < 7 ? d.Edit4 : d.Edit4.right(6);
    a.apprNo = d.Edit3;
    if (!library().load()) {
        ShowMsgBox(kModuleMissing, kMsgNotice);
        return;
    }
    JournalEntry journal;
    if (!JournalCashSent(d, QStringLiteral("CSQ"), &journal)) return;
    const AuthResult r = callCancel(a, kModuleMissing);
    if (!r.called) {
        JournalSettled(journal, QStringLiteral("not sent"));
        return;
    }
    if (r.result == 0) {
        JournalCashFailed(journal, noExchangeText(r.out.value(2)));
        return;
    }
    if (r.out.value(0) != QStringLiteral("00")) {
        // The library's message is shown only if JournalCashRefused accepts the reply as a
        // refusal.
        if (JournalCashRefused(journal, refused(r))) d.lMsg = r.out.value(2);
        return;
    }
    ApprovalJournal::instance().approved(journal.id,
                                         {{QStringLiteral("APPRNO"), r.out.value(1).trimmed()}});
    d.journalId = journal.id;
    // The cancel row keeps the approval number and message the library
    // returned.
    ParseCsqCashReply(d, JoinCardTranOutputs({r.out.value(2), r.out.value(1)}), kind);
}

// Expects the message first and the approval number second. An issue reply has that order already,
// while the cancel path swaps its two outputs to match. The added separator closes the last field.
void ParseCsqCashReply(CashState& d, const QString& joined, const QString& kind) {
    const ReplyReader r(cp949::encode(joined + QChar(qtext::FS)));
    RecordCashReceiptResult(d, QStringLiteral("CSQ"), r.fieldText(2).trimmed(), now("yyyyMMdd"),
                            now("HHmmss"), r.fieldText(1).trimmed(), QString(), QString(),
                            QString(), kind);
}

// Stores the pointer without taking ownership, so the object must outlive its use here.
void setCardTranLibrary(OutsideLibrary* library) {
    routeServices().cardTranLibrary = library;
}

}  // namespace payments::routes
