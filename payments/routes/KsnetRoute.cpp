/*
 * Builds fixed-position KSNET requests, sends them through one library function and reads the
 * replies by one-based byte position. Card approvals and cancels first take a signature when the
 * pad is in use, cash receipts are journalled around the send, and the cheque inquiry only shows
 * its answer. requestApproval is the single way out: it reports a missing library itself, and its
 * Exchange keeps "not called" apart from "called and failed". The rule download repeats that
 * exchange page by page, decodes each file, and confirms to the host last.
 */
#include "payments/routes/KsnetRoute.h"

#include "core/ErrorLog.h"
#include "core/Money.h"
#include "core/MsgBox.h"
#include "core/QtCp949.h"
#include "core/session/Globals.h"
#include "payments/CardCancel.h"
#include "payments/CashReceipt.h"
#include "payments/Links.h"
#include "payments/VanRecord.h"
#include "payments/routes/KsnetSignPad.h"
#include "payments/routes/OutsideLibrary.h"
#include "payments/routes/RouteCommon.h"
#include "payments/routes/RouteJournal.h"
#include "payments/routes/RouteServices.h"
#include "payments/routes/VanFields.h"
#include "platform/SystemClock.h"
#include "text/Cp949.h"
#include "text/Fields.h"

namespace payments::routes {
namespace {

// Takes the place of VanPort for approvals when QZ is set; cancels use VanPort regardless.
constexpr int kLoyaltyPort = 9531;
// The framing has to match the builder: card requests (4) and rule requests (2) carry a 4-digit
// length prefix, while cash and cheque requests (1) go without one.
constexpr int kCardFraming = 4;
constexpr int kPlainFraming = 1;
constexpr int kApprovalReplyRoom = 2049;
constexpr int kLibraryTimeout = 30;
constexpr int kRuleFraming = 2;
constexpr int kRuleReplyRoom = 2049;
constexpr int kRuleTimeout = 20;

const QString kCommFailure = QStringLiteral("카드사와의 통신오류");

OutsideLibrary& library() {
    static OutsideLibrary real(QStringLiteral("KSNet_ADSL"));
    return routeServices().ksnetLibrary ? *routeServices().ksnetLibrary : real;
}

// Callers test called before ok(): if it is false, nothing reached the host and the cashier has
// already seen a message. A result of 0 counts as a failure just like a negative one.
struct Exchange {
    bool called = false;  // the library was there and was called
    int result = 0;
    std::string reply;
    bool ok() const { return called && result >= 1; }
};

// RequestApproval(host, port, framing, request, length, reply, 30, 0).
Exchange requestApproval(const QString& host, int port, int framing, const std::string& request,
                         int replyRoom, int timeout = kLibraryTimeout) {
    using Fn = int (*)(const char*, int, int, const char*, int, char*, int, int);
    Exchange x;
    if (!library().load()) {
        ShowMsgBox(QStringLiteral("KSNET 모듈이 없습니다."), kMsgNotice);
        return x;
    }
    const auto fn = library().function<Fn>("RequestApproval");
    if (!fn) {
        ShowMsgBox(QStringLiteral("신용모듈오류"), kMsgNotice);
        return x;
    }
    // The library gets the buffer without its size, so replyRoom must cover the longest reply it
    // can write.
    std::string buffer(static_cast<std::size_t>(replyRoom), '\0');
    const std::string hostText = cp949::encode(host);
    x.called = true;
    x.result = fn(hostText.c_str(), port, framing, request.c_str(),
                  static_cast<int>(request.size()), buffer.data(), timeout, 0);
    x.reply = qtext::boundedText(buffer.data(), buffer.size());
    return x;
}

// "%.n" of an amount: thousands separators, no decimals.
QString amountText(double amount) {
    // The cast drops any fraction, so 12345.7 is shown as "12,345".
    return formatMoney(static_cast<std::int64_t>(amount));
}

// The signature on the pad; false when the cashier or the pad gave none.
bool padSignature(double amount, QString* signData) {
    // Cleared first, so with the pad switched off the caller gets true and an empty signature, and
    // the request still goes out.
    signData->clear();
    if (!SignPadUse) return true;
    KsnetPadSession pad(MakeKsnetPadControl());
    pad.AmountText = amountText(amount);
    if (RunKsnetPad(pad) != mrOk) return false;
    *signData = pad.SignData;
    return true;
}

}  // namespace

// Fields written with raw are not padded, so the terminal number, months and amounts must arrive
// at their exact widths. Approval and cancel differ in the middle part: 98 blanks against 8 + 6 +
// 30 = 44 bytes. With a 10-byte terminal number, an approval has 224 bytes before the signature;
// without a signature the three closing bytes make 227, so the prefix is "0227".
VanRequest KsnetCardRequest(const KsnetCardFields& f) {
    FieldWriter w;
    w.byte(qtext::STX)
        .raw(f.cancel ? "NC" : "NA")
        .raw(f.termNo)
        .blanks(8)
        .blanks(6)
        .raw("S")
        .left(f.track, 37)
        .byte(qtext::FS)
        .raw(f.months)
        .raw(f.amount)
        .raw(f.service)
        .raw("AA")
        .raw(std::string(16, '0'));
    if (f.cancel)
        w.left(f.apprNo, 8).raw(f.apprDate.left(6)).blanks(30);
    else
        w.blanks(98);
    w.raw("83").raw("00").blanks(18);
    const std::size_t signatureAt = w.size();
    w.raw(f.signData).byte(qtext::FS).byte(qtext::ETX).byte(qtext::CR);
    VanRequest r;
    r.bytes = qtext::zeroField(static_cast<std::int64_t>(w.size()), 4) + w.bytes();
    // The position was measured before the length prefix was put in front, hence the 4: 224
    // becomes 228. RequestLogText needs the offset within the final bytes.
    r.signatureAt = signatureAt + 4;
    return r;
}

// Any kind other than "2" is an issue. An idKind of 10 writes "S" and all others "K", including
// the 13 that ReadPinKSNET sets. The amounts are nine digits with leading zeros, so 12000 becomes
// "000012000", and a half in Edit2 rounds to the even neighbour: 1000.5 gives 1000.
std::string KsnetCashRequest(const CashState& d, const QString& kind) {
    FieldWriter w;
    w.byte(qtext::STX)
        .raw(kind == QStringLiteral("2") ? "bs" : "bq")
        .raw(CashTermNO)
        .blanks(8)
        .blanks(6)
        .raw("0")
        .raw(d.idKind == 10 ? "S" : "K")
        .left(d.Edit1, 37)
        .byte(qtext::FS)
        .zero(d.SupplyAmount, 9)
        .zero(d.VatAmount, 9)
        .zero(d.ServiceAmount, 9)
        .zero(RoundHalfEven(MoneyToFloat(d.Edit2)), 9)
        .raw(d.purpose == 2 ? "1" : "0")
        .blanks(38)
        .byte(qtext::FS)
        .blanks(105)
        .byte(qtext::ETX)
        .byte(qtext::CR);
    return w.bytes();
}

// The cheque number is split into its first 8 and next 6 characters; anything after the fourteenth
// is not sent. The amount field is ten digits here, not nine as in the card and cash requests.
std::string KsnetChequeRequest(const ChequeFields& c) {
    FieldWriter w;
    w.byte(qtext::STX)
        .raw("DK")
        .raw(TermNO)
        .blanks(8)
        .raw("000001")
        .left(c.number.left(8), 8)
        .left(c.number.mid(8, 6), 6)
        .left(c.kindCode, 2)
        .zero(RoundHalfEven(c.amount), 10)
        .left(c.issueDate, 6)
        .raw("000000")
        .blanks(20)
        .byte(qtext::ETX)
        .byte(qtext::CR);
    return w.bytes();
}

void ApproveKSNET(CardState& d, const QString& track, int months, std::int64_t amount) {
    QString signData;
    // A declined pad ends the approval before anything is built or sent, and d stays as it was.
    if (!padSignature(static_cast<double>(amount), &signData)) return;
    KsnetCardFields f;
    f.termNo = TermNO;
    f.track = track;
    // Widths are fixed here because KsnetCardRequest writes these texts raw: 3 months becomes "03"
    // and an amount of 50000 becomes "000050000".
    f.months = QString::fromStdString(qtext::zeroField(months, 2));
    f.amount = QString::fromStdString(qtext::zeroField(amount, 9));
    f.service = QString::fromStdString(qtext::zeroField(d.ServiceAmount, 9));
    f.signData = signData;
    const VanRequest req = KsnetCardRequest(f);
    const Exchange x = requestApproval(VanIP, QZ ? kLoyaltyPort : VanPort, kCardFraming, req.bytes,
                                       kApprovalReplyRoom);
    if (!x.called) return;
    if (!x.ok()) {
        ShowMsgBox(kCommFailure, kMsgNotice);
        d.lMsg.clear();
        return;
    }
    const ReplyReader r(x.reply);
    // Only "O" goes on to the record. Any other status leaves the host's 32-byte text from
    // position 43 in lMsg for the caller.
    if (r.at(32, 1) != "O") {
        d.lMsg = r.trimmed(43, 32);
        return;
    }
    d.lMsg = QStringLiteral("승인정보 저장중................");
    // Must precede MapKsnetReply, which writes trackHint into TRKDATA.
    d.trackHint = track;
    MapKsnetReply(d, x.reply);
    d.lMsg = QStringLiteral("승인처리 완료");
    CompleteApproval(d, x.result, RequestLogText(req.bytes, req.signatureAt));
    d.lMsg.clear();
}

// The reply fields lie end to end from position 26 to 171, so each start is the previous start
// plus its width: 33 + 10 = 43, 43 + 16 = 59. Changing one width moves every later field. The
// Reply members of d keep the values from this reply alongside the saved record.
void MapKsnetReply(CardState& d, const std::string& reply) {
    const ReplyReader r(reply);
    VanRecordValues v;
    v.TRS = QStringLiteral("CB");
    v.TERMNO = TermNO;
    v.SERINO = r.text(26, 6);
    d.ReplySerial = v.SERINO;
    v.STATUS = r.text(32, 1);
    v.SALEDATE = r.text(33, 10);
    d.ReplySaleDate = v.SALEDATE;
    // Takes the first six of the sale date's ten characters and puts the century in front:
    // "2501021530" gives "20250102".
    v.CUSTNO = QStringLiteral("20") + r.text(33, 6);
    v.MESSAGE1 = r.text(43, 16);
    v.MESSAGE2 = r.text(59, 16);
    v.PASSNO = r.text(75, 8);
    v.CRDKND = r.text(83, 16);
    v.SNDCOD = r.text(99, 2);
    v.RCVNAM = r.text(101, 16);
    v.RCVCOD = r.text(117, 2);
    v.SHOPNO = r.text(119, 15);
    d.ReplyShopNo = v.SHOPNO;
    v.WRKINDEX = r.text(134, 2);
    v.WRKKEY = r.text(136, 16);
    v.STRS = r.text(152, 2);
    v.NOTICE = r.text(154, 18);
    v.USERINFO = LoginID;
    v.FILLER = SaleDate;
    // Pads a short track to 37 but does not cut a longer one.
    v.TRKDATA = d.trackHint.leftJustified(37, QLatin1Char(' '));
    v.MONTHDIV = MonthsField(d.Edit5);
    v.TOTAMOUNT = Digits9(static_cast<std::int64_t>(MoneyToFloat(d.Edit2)));
    v.SRVAMOUNT = QStringLiteral("000000000");
    SaveVanRecord(d, v);
}

// True means the host answered "O". The other endings are kept apart on purpose of the caller's
// next step: nothing sent, outcome unknown, or refused by the host. Amount, months and approval
// data go out as stored in d, without being reformatted.
bool CancelKSNET(CancelState& d) {
    QString signData;
    if (!padSignature(MoneyToFloat(d.CancelAmount), &signData)) return false;
    KsnetCardFields f;
    f.cancel = true;
    f.termNo = TermNO;
    f.track = d.CancelTrack;
    f.months = d.CancelMonths;
    f.amount = d.CancelAmount;
    f.service = QStringLiteral("000000000");
    f.apprNo = d.CancelApprNo;
    f.apprDate = d.CancelApprDate;
    f.signData = signData;
    const VanRequest req = KsnetCardRequest(f);
    const Exchange x = requestApproval(VanIP, VanPort, kCardFraming, req.bytes, kReplyRoom);
    // Leaves before CancelSending, so a cancel that never reached the library is not marked as
    // sent.
    if (!x.called) return false;
    CancelSending(d);
    // A failed call may still have reached the host, so it is treated as unknown and not as a
    // cancel that was not made.
    if (!x.ok()) return CancelOutcomeUnknown(d, kCommFailure + cp949::decode(x.reply));
    const ReplyReader r(x.reply);
    const std::string result = r.at(32, 1);
    if (result == "O") return true;
    // Only the host's "X" refuses; a reply holding neither cannot be read.
    if (result != "X") return CancelOutcomeUnknown(d, kCancelReplyUnreadable);
    d.lMsg = r.trimmed(43, 32);
    return CancelNotMade(d);
}

bool ReadPinKSNET(CashState& d, bool cancel) {
    (void)cancel;
    KsnetPadSession pad(MakeKsnetPadControl());
    // Has to be set before the pad runs, because the session chooses between number and signature
    // on this flag when its timers fire.
    pad.NumberMode = true;
    pad.AmountText = amountText(MoneyToFloat(d.Edit2));
    if (RunKsnetPad(pad) != mrOk) return false;
    d.Edit1 = pad.PadNumber;
    d.idKind = 13;
    return true;
}

void KsnetCashStep(CashState& d, const QString& kind) {
    const std::string request = KsnetCashRequest(d, kind);
    // RequestText is the readable copy; the untouched bytes in request are what is sent.
    d.RequestText = cp949::decode(request);
    SendKsnetCashReceipt(d, request, kind);
}

// Nothing is sent unless the journal entry could be made first. An uncalled library settles the
// entry at once, failures and refusals go through their own journal functions, and an issued
// receipt stays open until the record step.
void SendKsnetCashReceipt(CashState& d, const std::string& request, const QString& kind) {
    JournalEntry journal;
    if (!JournalCashSent(
            d, kind == QStringLiteral("2") ? QStringLiteral("bs") : QStringLiteral("bq"), &journal))
        return;
    const Exchange x = requestApproval(CashVanIP, CashVanPort, kPlainFraming, request, kReplyRoom);
    if (!x.called) {
        JournalSettled(journal, QStringLiteral("not sent"));
        return;
    }
    if (!x.ok()) {
        if (JournalCashFailed(journal, kCommFailure)) ShowMsgBox(kCommFailure, kMsgNotice);
        return;
    }
    const ReplyReader r(x.reply);
    // The cash status is at 28, four bytes before its place in the card reply.
    if (r.at(28, 1) != "O") {
        // Only an explicit "X" is passed on as a refusal by the host; lMsg is filled only if the
        // journal function answers true.
        if (JournalCashRefused(journal, r.at(28, 1) == "X")) d.lMsg = r.trimmed(54, 32);
        return;
    }
    d.lRegNo = r.trimmed(72, 9);
    // The receipt is issued: it is durable before the record step, which
    // settles it once W_CASHR has the row.
    ApprovalJournal::instance().approved(journal.id, {{QStringLiteral("APPRNO"), d.lRegNo}});
    // The record step finds the journal entry through this id, so it must be set before
    // ParseKsnetCashReply.
    d.journalId = journal.id;
    ParseKsnetCashReply(d, x.reply, kind);
}

void ParseKsnetCashReply(CashState& d, const std::string& reply, const QString& kind) {
    const ReplyReader r(reply);
    // Date and time come from one reading of the system clock, so they cannot fall on different
    // sides of midnight.
    const QDateTime now = qplatform::SystemClock::instance().now();
    RecordCashReceiptResult(d, QStringLiteral("KS"), r.trimmed(72, 9),
                            now.toString(QStringLiteral("yyyyMMdd")),
                            now.toString(QStringLiteral("HHmmss")), r.trimmed(81, 20),
                            r.trimmed(101, 20), QString(), QString(), kind);
}

// The same status and four 16-byte texts are laid out twice: with slashes for the returned text
// and with line breaks for the message box. Any status but "O" gets the "비정상:" prefix, a blank one
// included.
QString InquireChequeKsnet(const std::string& request) {
    const Exchange x = requestApproval(CashVanIP, CashVanPort, kPlainFraming, request, kReplyRoom);
    if (!x.called) return {};
    if (!x.ok()) {
        ShowMsgBox(kCommFailure, kMsgNotice);
        return {};
    }
    const ReplyReader r(x.reply);
    const QString result = r.text(28, 1);
    const QString prefix =
        result == QStringLiteral("O") ? QStringLiteral("정상:") : QStringLiteral("비정상:");
    const QString slash = QStringLiteral("/");
    const QString lMsg = prefix + result + slash + r.text(39, 16) + slash + r.text(55, 16) + slash +
                         r.text(71, 16) + slash + r.text(87, 16);
    const QChar cr = QLatin1Char('\r');
    ShowMsgBox(prefix + result + cr + r.text(39, 16) + cr + r.text(55, 16) + cr + r.text(71, 16) +
                   cr + r.text(87, 16),
               kMsgNotice);
    return lMsg;
}

void setKsnetLibrary(OutsideLibrary* library) {
    routeServices().ksnetLibrary = library;
}

// Pages from 1 send 120 blanks where page 0 sends five names of 24 bytes, so both forms have the
// same length. With a 10-byte terminal number and a one-digit page the body is 211 bytes and the
// prefix "0211".
std::string KsnetRuleRequest(int page, const QStringList& names) {
    const std::string term = cp949::encode(TermNO);
    std::string body(1, qtext::STX);
    body += "JU" + term + std::string(4 + 12, ' ') + "G" + std::string(37, ' ');
    body.push_back(qtext::FS);
    body += qtext::leftField(term, 20) + std::to_string(page);
    if (page == 0) {
        // Slots beyond the given names are filled with blanks, and names beyond the fifth are
        // ignored.
        for (int i = 0; i < kRuleNameSlots; ++i)
            body +=
                qtext::leftField(i < names.size() ? cp949::encode(names[i]) : std::string(), 24);
    } else {
        body += std::string(120, ' ');
    }
    body.push_back(qtext::ETX);
    body.push_back(qtext::CR);
    return qtext::zeroField(static_cast<std::int64_t>(body.size()), 4) + body;
}

// An empty name is refused as well. The colon check also rules out drive prefixes such as "C:".
bool PlainRuleFileName(const QString& name) {
    if (name.isEmpty() || name == QStringLiteral(".") || name == QStringLiteral("..")) return false;
    for (const QChar c : {QLatin1Char('/'), QLatin1Char('\\'), QLatin1Char(':')})
        if (name.contains(c)) return false;
    return true;
}

QString RuleDecodeText(int code) {
    static const char* texts[] = {
        "데이터 디코드 오류",  "gzip 파일 오픈 오류", "gzip 파일 쓰기 오류",
        "gzip 파일 종료 오류", "룰파일 오픈 오류",    "압축파일 오픈 오류",
        "룰 파일 쓰기 오류",   "gzip 파일 종료 오류", "Rull 파일 종료 오류"};
    // Maps -1 to index 0 and -9 to index 8, so the bounds and the nine texts must change together.
    // Other codes come back as plain digits, for example "-12".
    if (code <= -1 && code >= -9) return QString::fromUtf8(texts[-code - 1]);
    return QString::number(code);
}

namespace {

OutsideLibrary& gzipLibrary() {
    static OutsideLibrary real(QStringLiteral("GZIPToolKit"));
    return routeServices().gzipLibrary ? *routeServices().gzipLibrary : real;
}

// One exchange of the rule download; false with *message set when it failed
// or the host refused.
bool ruleExchange(const std::string& request, Exchange* x, QString* message) {
    *x = requestApproval(VanIP, VanPort, kRuleFraming, request, kRuleReplyRoom, kRuleTimeout);
    if (!x->called) {
        *message = QStringLiteral("KSNET 모듈이 없습니다.");
        return false;
    }
    if (x->result <= 0) {
        *message = QStringLiteral("카드사와의 통신오류") + QString::number(x->result) +
                   QLatin1Char('/') + cp949::decode(x->reply);
        return false;
    }
    const ReplyReader r(x->reply);
    // The log gets the 113 bytes in front of the file data, which begins at byte 114.
    WriteErrLog(r.text(1, 113));
    // Only "X" stops the download here; the status is at 34 in rule replies.
    if (r.at(34, 1) == "X") {
        const QString code = r.text(35, 4);
        const QString text = r.trimmed(48, 32);
        *message = QStringLiteral("다운로드실패 : 서비스가 않되면 다시 로그인하십시요. code(") +
                   code + QLatin1Char(')') + text;
        WriteErrLog(QStringLiteral("다운로드실패 : code(") + code + QLatin1Char(')') + text);
        return false;
    }
    return true;
}

}  // namespace

// Any failure ends the download at once: files decoded so far stay in the folder, the engine is
// not loaded and the host gets no final message. Only after every page has been decoded do
// loadEngine and the page 0 request follow.
int DownloadRulesKSNET(QString* message, const std::function<void(int)>& progress,
                       const std::function<void()>& loadEngine) {
    QStringList names;
    int page = 1;
    for (;;) {
        Exchange x;
        if (!ruleExchange(KsnetRuleRequest(page, {}), &x, message)) return -1;
        const ReplyReader r(x.reply);
        const QString name = r.trimmed(86, 24);
        const std::string pagesText = r.at(85, 1);
        // The page count is a single digit, so 9 is the most. Anything else counts as 0, which
        // ends the loop after the current page.
        const int pages = pagesText.size() == 1 && pagesText[0] >= '0' && pagesText[0] <= '9'
                              ? pagesText[0] - '0'
                              : 0;
        // Keeps no more names than the page 0 request has slots for.
        if (names.size() < kRuleNameSlots) names << name;
        // The host names the file: only a plain name inside the program
        // folder is written.
        int rc = -1;
        if (PlainRuleFileName(name)) {
            using Fn = int (*)(const char*, int, const char*, const char*);
            if (!gzipLibrary().load()) {
                *message = QStringLiteral("GZIPToolKit 모듈이 없습니다.");
                return -1;
            }
            const auto fn = gzipLibrary().function<Fn>("decodeRullFile");
            if (!fn) {
                *message = QStringLiteral("신용모듈오류");
                return -1;
            }
            bool sized = false;
            const int size = r.text(110, 4).toInt(&sized);
            // The four size digits end at byte 113, so the data starts at index 113. The min keeps
            // substr from throwing on a shorter reply, and an unreadable or zero size gives empty
            // data.
            const std::string data = sized && size > 0
                                         ? r.bytes().substr(std::min<std::size_t>(113, r.size()),
                                                            static_cast<std::size_t>(size))
                                         : std::string();
            const std::string folder =
                cp949::encode(AppPath.isEmpty() ? QStringLiteral("./") : AppPath);
            // The encoded name is a temporary that lives until the call returns, so the library
            // may use the pointer only during the call.
            rc = fn(folder.c_str(), static_cast<int>(data.size()), data.c_str(),
                    cp949::encode(name).c_str());
        }
        if (rc < 0) {
            *message = RuleDecodeText(rc);
            WriteErrLog(*message + QLatin1Char(' ') + name);
            return rc;
        }
        if (page >= pages) break;
        ++page;
        // With four pages the bar goes to 45, 70 and 95; the last 5 percent are left for the
        // engine and the final message.
        if (progress) progress(page * 100 / pages - 5);
    }
    if (progress) progress(95);
    // The files are in: the engine takes them before the host is told.
    if (loadEngine) loadEngine();
    Exchange x;
    // A failed confirmation returns -1 although the files are already decoded and loadEngine has
    // run.
    if (!ruleExchange(KsnetRuleRequest(0, names), &x, message)) return -1;
    *message = QStringLiteral("다운로드성공");
    if (progress) progress(100);
    return static_cast<int>(names.size());
}

void setGzipToolKitLibrary(OutsideLibrary* library) {
    routeServices().gzipLibrary = library;
}

}  // namespace payments::routes
