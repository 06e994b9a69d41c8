/*
 * Sends card approvals, card cancels, cash receipts and a rule download through the KIS client
 * library and interprets its replies. A payment request is built as FS-separated data, wrapped by
 * KisFrame and passed to kisApproval, whose trimmed reply is judged by the letter in field 3. Card
 * payments first collect a signature when the pad is in use, because the frame carries a flag
 * saying whether one exists. Accepted approvals go to the VAN record, and accepted receipts pass
 * through the journal to the receipt record. Terminal numbers, the program folder and the pad
 * choice come from session globals.
 */
#include "payments/routes/KisRoute.h"

#include <QFile>

#include "core/ErrorLog.h"
#include "core/Money.h"
#include "core/MsgBox.h"
#include "core/QtCp949.h"
#include "core/session/Globals.h"
#include "core/settings/TerminalSettings.h"
#include "payments/CardCancel.h"
#include "payments/CashReceipt.h"
#include "payments/Links.h"
#include "payments/VanRecord.h"
#include "payments/routes/KisSignPads.h"
#include "payments/routes/OutsideLibrary.h"
#include "payments/routes/RouteCommon.h"
#include "payments/routes/RouteJournal.h"
#include "payments/routes/RouteServices.h"
#include "payments/routes/VanFields.h"
#include "platform/SystemClock.h"
#include "text/Fields.h"

namespace payments::routes {
namespace {

constexpr std::size_t kKisReplyRoom = 1025;
constexpr std::size_t kShortReply = 19;
constexpr std::size_t kKisRuleReplyRoom = 2049;
constexpr int kKisRuleWaitMs = 2000;  // a reply this short or shorter is a refusal

const QString kCommFailure = QStringLiteral("카드사와의 통신오류");
const QString kRequestError = QStringLiteral("전문요청오류 재시도하십시요.");

// The replacement in routeServices is looked up on each call, so setting or clearing one takes
// effect at the next exchange. The static library object is created once and kept.
OutsideLibrary& library() {
    static OutsideLibrary real(QStringLiteral("KisCatSSL"));
    return routeServices().kisLibrary ? *routeServices().kisLibrary : real;
}

// While called is false the library function was not reached and kisApproval has already shown the
// reason, so callers just leave. With called true and a nonzero result, the outcome at the host is
// not known from this struct.
struct Exchange {
    bool called = false;
    int result = 0;
    std::string reply;  // trimmed of blanks and control bytes at both ends
    bool ok() const { return called && result == 0; }
};

// The cast to unsigned matters: CP949 Hangul bytes lie above 0x7F and would compare as negative
// where char is signed, and so be stripped. Separators such as FS are below 0x20 and disappear at
// the ends, but stay inside the text.
std::string trimControl(const std::string& s) {
    auto keep = [](char c) { return static_cast<unsigned char>(c) > 0x20; };
    std::size_t b = 0, e = s.size();
    while (b < e && !keep(s[b])) ++b;
    while (e > b && !keep(s[e - 1])) --e;
    return s.substr(b, e - b);
}

// Kis_Approval(request, length, "B", signature path, path length, reply).
Exchange kisApproval(const std::string& request, const QString& signPath) {
    using Fn = int (*)(const char*, int, const char*, const char*, int, char*);
    Exchange x;
    if (!library().load()) {
        ShowMsgBox(QStringLiteral("KIS 모듈이 없습니다."), kMsgNotice);
        return x;
    }
    const auto fn = library().function<Fn>("Kis_Approval");
    if (!fn) {
        ShowMsgBox(QStringLiteral("신용모듈오류"), kMsgNotice);
        return x;
    }
    const std::string path = signPath.toLocal8Bit().toStdString();
    // The buffer is zero-filled at a fixed size, and the trim below removes the unused zeros
    // behind the reply.
    std::string buffer(kKisReplyRoom, '\0');
    x.called = true;
    x.result = fn(request.data(), static_cast<int>(request.size()), "B", path.c_str(),
                  static_cast<int>(path.size()), buffer.data());
    x.reply = trimControl(buffer);
    return x;
}

// Case decides here: capital P or Q is an acceptance, small p or q a refusal by the host. Any
// other letter is neither, and each caller settles that case itself.
bool accepted(const ReplyReader& r) {
    const std::string f3 = r.field(3);
    return f3 == "P" || f3 == "Q";
}

// The host's own refusal, the one a cancel can be sure of.
bool hostRefusal(const ReplyReader& r) {
    const std::string f3 = r.field(3);
    return f3 == "p" || f3 == "q";
}

// Wider than hostRefusal: a reply of size 19 or less counts too, whatever its field 3 holds.
// CancelKIS does not use this test, since a short reply proves nothing about a cancel.
bool refused(const ReplyReader& r) {
    return hostRefusal(r) || r.size() <= kShortReply;
}

std::string decimal(std::int64_t v) {
    return std::to_string(v);
}

// The signature on the pad of this VanGB: the path of "sign.bmp", empty
// without a pad; false when the signature was cancelled or left no file.
bool padSignature(const QString& track, std::int64_t amount, QString* path, bool logInfo) {
    path->clear();
    // Without a pad this succeeds with an empty path, which later becomes the "N" signature flag
    // in KisFrame.
    if (!SignPadUse) return true;
    const QString info = KisSignInfo(TermNO, amount, qplatform::SystemClock::instance().now());
    if (logInfo && VanGB == 16) WriteErrLog(info);
    // The pad gets just the first 16 characters of the track. Anything but mrOk stops the payment
    // before a request is built.
    if (RunKisPad(VanGB, track.left(16), info) != mrOk) return false;
    const QString file = AppPath + QLatin1String(kSignBitmap);
    if (!QFile::exists(file)) return false;
    *path = file;
    return true;
}

}  // namespace

QString KisPosIdCode() {
    return ReadTerminalString(QStringLiteral("KisPosID"));
}

std::string KisFrame(const QString& termNo, bool signature, const QString& code,
                     const std::string& data) {
    // The field widths are fixed, so data starts at the same offset for every message. The outer
    // length adds 3 to the body for the STX and the two length bytes themselves.
    FieldWriter body;
    body.left(termNo, 8)
        .raw(signature ? "Y" : "N")
        .left(KisPosIdCode(), 20)
        .left(code, 8)
        .left(code, 2)
        .raw(PackedLength(static_cast<std::int64_t>(data.size()) + 1))
        .raw(data);
    std::string out(1, qtext::STX);
    out += PackedLength(static_cast<std::int64_t>(body.size()) + 3);
    out += body.bytes();
    return out;
}

namespace {

// The closing ETX and blanks belong to the data part, so KisFrame counts them in both lengths.
std::string endData(FieldWriter& w) {
    w.byte(qtext::ETX).blanks(2);
    return w.bytes();
}

}  // namespace

std::string KisApprovalData(const QString& track, int months, std::int64_t amount,
                            std::int64_t service, std::int64_t vat) {
    // Fields are positional, so the empty ones must stay. Months take two digits, 3 becoming "03",
    // while amounts are plain decimals without padding. The ninth and tenth fields are empty here;
    // KisCancelData puts the approval number and date there.
    FieldWriter w;
    w.fsField("")
        .fsField("A")
        .fsField("")
        .fsField(track.trimmed())
        .fsField(qtext::zeroField(months, 2))
        .fsField(decimal(amount))
        .fsField(decimal(service))
        .fsField(decimal(vat))
        .fsField("")
        .fsField("")
        .fsField("");
    return endData(w);
}

std::string KisCancelData(const CancelState& d) {
    // Same eleven positions as an approval, with the original sale's number and date filled in.
    // CancelAmount goes out as the text it is, service and VAT go as "0", and the date is limited
    // to its first six characters.
    FieldWriter w;
    w.fsField("")
        .fsField("A")
        .fsField("")
        .fsField(qtext::leftField(cp949::encode(d.CancelTrack), 37))
        .fsField(qtext::zeroField(qtext::toInt(cp949::encode(d.CancelMonths)), 2))
        .fsField(d.CancelAmount)
        .fsField("0")
        .fsField("0")
        .fsField(d.CancelApprNo)
        .fsField(d.CancelApprDate.left(6))
        .fsField("");
    return endData(w);
}

std::string KisCashData(const CashState& d, const QString& kind) {
    const bool card = d.idKind == 10;
    QString number = d.Edit1.trimmed();
    // A card number gets a closing "=" unless kind is "2" and it already has one. With kind "2",
    // "1234" becomes "1234=" and "1234=56" stays as it is; with another kind the "=" is added
    // regardless.
    if (card && (kind != QStringLiteral("2") || !number.contains(QLatin1Char('='))))
        number += QLatin1Char('=');
    FieldWriter w;
    w.fsField("")
        .fsField(card ? "A" : "@")
        .fsField("")
        .fsField(number)
        .fsField(d.purpose == 2 ? "01" : "02")
        .fsField(decimal(RoundHalfEven(MoneyToFloat(d.Edit2))))
        .fsField(decimal(d.ServiceAmount))
        .fsField(decimal(d.VatAmount));
    return endData(w);
}

std::string KisCashRequest(const CashState& d, const QString& kind) {
    // Cash receipts use their own terminal number, CashTermNO, and never carry a signature, so the
    // flag is a constant "N".
    return KisFrame(CashTermNO, false,
                    kind == QStringLiteral("2") ? QStringLiteral("CR") : QStringLiteral("CC"),
                    KisCashData(d, kind));
}

QString KisSignInfo(const QString& termNo, std::int64_t amount, const QDateTime& now) {
    const QString hhnn = now.toString(QStringLiteral("HHmm"));
    // The parts are 16 + 2 + 10 + 6 + 12 + 2 + 13 = 61 characters. An amount of 15000 is written
    // as "000000015000". Padding does not shorten, so a terminal number over 16 characters would
    // shift everything behind it.
    return termNo.leftJustified(16, QLatin1Char(' ')) + QStringLiteral("00") +
           hhnn.leftJustified(10, QLatin1Char(' ')) + now.toString(QStringLiteral("yyMMdd")) +
           QString::fromStdString(qtext::zeroField(amount, 12)) + QStringLiteral("00") +
           hhnn.leftJustified(13, QLatin1Char(' '));
}

void ApproveKIS(CardState& d, const QString& track, int months, std::int64_t amount) {
    d.lMsg = QStringLiteral("카드사와 통신중................");
    QString signPath;
    if (!padSignature(track, amount, &signPath, false)) return;
    const std::string request =
        KisFrame(TermNO, !signPath.isEmpty(), QStringLiteral("D1"),
                 KisApprovalData(track, months, amount, d.ServiceAmount, d.VatAmount));
    const Exchange x = kisApproval(request, signPath);
    if (!x.called) return;
    if (!x.ok()) {
        ShowMsgBox(kCommFailure, kMsgNotice);
        d.lMsg.clear();
        return;
    }
    const ReplyReader r(x.reply);
    // Refusal is tested before acceptance, so a very short reply is refused even if its field 3
    // reads "P".
    if (refused(r)) {
        d.lMsg = r.fieldText(13);
        return;
    }
    // An accepted reply is recorded whatever its texts hold: the host has
    // taken the money.
    if (!accepted(r)) {
        // A reply that is neither accepted nor refused gives the retry text if "ER" occurs
        // anywhere in it, otherwise an empty message.
        d.lMsg = x.reply.find("ER") != std::string::npos ? kRequestError : QString();
        return;
    }
    d.lMsg = QStringLiteral("승인정보 저장중................");
    // MapKisReply pads this hint into TRKDATA, so it has to be set first.
    d.trackHint = track;
    // trimControl removed a trailing FS along with the other control bytes; it is put back so the
    // last field is closed again.
    MapKisReply(d, x.reply + qtext::FS);
    d.lMsg = QStringLiteral("승인처리 완료");
    CompleteApproval(d, x.result, RequestLogText(request));
    d.lMsg.clear();
}

void MapKisReply(CardState& d, const std::string& reply) {
    const ReplyReader r(reply);
    VanRecordValues v;
    v.TRS = QStringLiteral("CB");
    v.TERMNO = TermNO;
    // The stamp is the first six bytes of field 2 in packed form and is unpacked to digits. A
    // missing field gives an empty string here, not an error.
    const std::string stamp = PackedToDigits(r.field(2).substr(0, 6));
    v.SALEDATE = QString::fromStdString(stamp);
    d.ReplySaleDate = v.SALEDATE;
    // The stamp has a two-digit year, so a value starting 240315 gives 20240315.
    v.CUSTNO = QStringLiteral("20") + v.SALEDATE.left(6);
    v.SERINO = r.fieldText(5);
    d.ReplySerial = v.SERINO;
    v.RCVCOD = r.fieldText(6);
    v.RCVNAM = r.fieldText(7);
    v.PASSNO = r.fieldText(8);
    v.SNDCOD = r.fieldText(9);
    v.CRDKND = r.fieldText(10);
    v.SHOPNO = r.fieldText(11);
    d.ReplyShopNo = v.SHOPNO;
    v.NOTICE = r.fieldText(13);
    // The limit counts CP949 bytes, so the cut comes before decoding; 32 bytes hold 16 Hangul
    // syllables.
    v.MESSAGE1 = cp949::decode(qtext::cutBytes(r.field(14), 32));
    v.MESSAGE2 = cp949::decode(qtext::cutBytes(r.field(15), 32));
    v.USERINFO = LoginID;
    // This is the session's sale date, kept beside the host's own stamp in SALEDATE.
    v.FILLER = SaleDate;
    v.TRKDATA = d.trackHint.leftJustified(37, QLatin1Char(' '));
    v.MONTHDIV = MonthsField(d.Edit5);
    v.TOTAMOUNT = Digits9(static_cast<std::int64_t>(MoneyToFloat(d.Edit2)));
    v.SRVAMOUNT = QStringLiteral("000000000");
    SaveVanRecord(d, v);
}

bool CancelKIS(CancelState& d) {
    QString signPath;
    const auto amount = static_cast<std::int64_t>(MoneyToFloat(d.CancelAmount));
    if (!padSignature(d.CancelTrack, amount, &signPath, true)) return false;
    const std::string request =
        KisFrame(TermNO, !signPath.isEmpty(), QStringLiteral("D2"), KisCancelData(d));
    WriteErrLog(RequestLogText(request));
    const Exchange x = kisApproval(request, signPath);
    if (!x.called) return false;
    CancelSending(d);
    // A failed call does not show whether the host made the cancel, so it is reported as unknown
    // rather than as not made.
    if (!x.ok()) return CancelOutcomeUnknown(d, kCommFailure);
    const ReplyReader r(x.reply);
    if (accepted(r)) return true;
    // A short, damaged or request-error reply is no refusal of the cancel.
    if (!hostRefusal(r)) return CancelOutcomeUnknown(d, kCancelReplyUnreadable);
    // Only field 3 of "p" or "q" gets this far, so the original payment still stands.
    d.lMsg = r.fieldText(13);
    return CancelNotMade(d);
}

void KisCashStep(CashState& d, const QString& kind) {
    const std::string request = KisCashRequest(d, kind);
    d.RequestText = cp949::decode(request);
    SendKisCashReceipt(d, request, kind, static_cast<int>(request.size()));
}

void SendKisCashReceipt(CashState& d, const std::string& request, const QString& kind, int length) {
    d.lMsg = QStringLiteral("카드사와 통신중................");
    JournalEntry journal;
    // The journal entry comes before the exchange, and a receipt that cannot be journaled is not
    // sent.
    if (!JournalCashSent(
            d, kind == QStringLiteral("2") ? QStringLiteral("CR") : QStringLiteral("CC"), &journal))
        return;
    // A length beyond the end of the request simply sends all of it. The empty path goes with the
    // "N" flag.
    const Exchange x = kisApproval(request.substr(0, static_cast<std::size_t>(length)), QString());
    if (!x.called) {
        // Nothing left the terminal, so the entry is settled instead of staying open as a doubtful
        // receipt.
        JournalSettled(journal, QStringLiteral("not sent"));
        return;
    }
    if (!x.ok()) {
        const QString failure = kCommFailure + QString::number(x.result);
        if (JournalCashFailed(journal, failure)) ShowMsgBox(failure, kMsgNotice);
        return;
    }
    const ReplyReader r(x.reply);
    if (refused(r)) {
        // The second argument tells the journal whether the host itself refused or the reply was
        // merely short. The text is in field 8 here, not 13 as for cards.
        if (JournalCashRefused(journal, hostRefusal(r))) d.lMsg = r.fieldText(8);
        return;
    }
    if (!accepted(r)) {
        if (JournalCashRefused(journal, false))
            d.lMsg = x.reply.find("ER") != std::string::npos
                         ? kRequestError
                         : kRequestError + MaskCardNumbersInText(cp949::decode(x.reply));
        // An unrecognised reply is shown to the clerk with card numbers masked, and is journaled
        // as no definite refusal.
        return;
    }
    d.lRegNo = cp949::decode(qtext::trim(r.field(5)));
    // Issued: durable before the record step, which settles it once W_CASHR
    // has the row.
    ApprovalJournal::instance().approved(journal.id, {{QStringLiteral("APPRNO"), d.lRegNo}});
    // Set before the record step, which receives d but not the journal entry.
    d.journalId = journal.id;
    ParseKisCashReply(d, x.reply, kind);
}

void ParseKisCashReply(CashState& d, const std::string& reply, const QString& kind) {
    const ReplyReader r(reply);
    // The receipt's date and time come from the terminal's clock, unlike card approvals, which
    // take the host's stamp.
    const QDateTime now = qplatform::SystemClock::instance().now();
    RecordCashReceiptResult(d, QStringLiteral("KIS"), cp949::decode(qtext::trim(r.field(5))),
                            now.toString(QStringLiteral("yyyyMMdd")),
                            now.toString(QStringLiteral("HHmmss")), QString(), QString(), QString(),
                            QString(), kind);
}

void setKisLibrary(OutsideLibrary* library) {
    // The pointer is only borrowed, so the library must outlive its use here.
    routeServices().kisLibrary = library;
}

std::string KisRuleRequest(const QString& termNo, const QString& posId, const QDateTime& now) {
    // Built by hand to a fixed size: 44 bytes up to the first FS and 23 from there on make 67. A
    // change to any field must be matched in kKisRuleRequestSize, which is written into the length
    // bytes.
    std::string r(1, qtext::STX);
    r.push_back('\0');
    r.push_back(static_cast<char>(kKisRuleRequestSize));
    r += qtext::leftField(cp949::encode(termNo), 8);
    // The "N" and the 20-character id fill the same 21 bytes as the flag and id in KisFrame.
    r += qtext::leftField(cp949::encode(QStringLiteral("N") + posId), 21);
    r += qtext::leftField("C2", 8);
    r += "C2";
    r.push_back('\0');
    r.push_back(static_cast<char>(kKisRuleRequestSize - 40));
    r.push_back(qtext::FS);
    r += "B";
    r.push_back(qtext::FS);
    r += now.toString(QStringLiteral("yyyyMMddHHmmss")).toStdString();
    r.push_back(qtext::FS);
    r += "00";
    r.push_back(qtext::ETX);
    r += "  ";
    return r;
}

int DownloadRulesKIS(QString* message, int* waitMs) {
    using Fn = int (*)(const char*, int, const char*, char*);
    *waitMs = 0;
    if (!library().load()) {
        *message = QStringLiteral("KIS 모듈이 없습니다.");
        // The library was not called, so *waitMs stays 0 on this path and the next.
        return -1;
    }
    const auto fn = library().function<Fn>("Kis_RuleDownload");
    if (!fn) {
        *message = QStringLiteral("신용모듈오류");
        return -1;
    }
    const std::string request =
        KisRuleRequest(TermNO, KisPosIdCode(), qplatform::SystemClock::instance().now());
    // An empty program folder becomes "./", so the library still gets a usable directory.
    const std::string folder = cp949::encode(AppPath.isEmpty() ? QStringLiteral("./") : AppPath);
    std::string buffer(kKisRuleReplyRoom, '\0');
    const int result =
        fn(request.data(), static_cast<int>(request.size()), folder.c_str(), buffer.data());
    const std::string reply = qtext::boundedText(buffer.data(), buffer.size());
    if (result != 0) {
        *message = kCommFailure + QString::number(result) + QLatin1Char('/') + cp949::decode(reply);
        *waitMs = kKisRuleWaitMs;
        // Callers expect a negative number for failure, so a positive library result is turned
        // round: 5 becomes -5.
        return result < 0 ? result : -result;
    }
    const std::string code = ReplyReader(reply).at(46, 4);
    if (code == "0000") {
        *message = QStringLiteral("QZ다운로드성공");
        return 0;
    }
    *waitMs = kKisRuleWaitMs;
    if (code == "B701")
        *message = QStringLiteral("Failed : 해당인덱스에 다운로드할 캠페인이 없음");
    else if (code == "B099")
        *message = QStringLiteral("Failed : 로열티 가맹점이 아니거나 유효한 캠페인이 없는 경우");
    else
        message->clear();
    // The library call worked but the host's code was not "0000". Unlisted codes leave the message
    // empty.
    return -2;
}

}  // namespace payments::routes
