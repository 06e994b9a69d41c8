/*
 * Runs card approvals, card cancels and cash receipts by handing one text request to the module's
 * KFTC_POS_TRANS and reading its text reply. An answer is judged in two steps: the module's own
 * result code first, then field 2 of the reply, where "000" is success. For cards the pad
 * signature comes first, because it is a field of the request. Approvals and receipts are
 * journaled just before the call, and nothing is sent when that fails; after success the reply is
 * mapped to a record under the same journal id.
 */
#include "payments/routes/KftcRoute.h"

#include <QFile>
#include <charconv>

#include "core/ErrorLog.h"
#include "core/Money.h"
#include "core/MsgBox.h"
#include "core/QtCp949.h"
#include "core/session/Globals.h"
#include "core/settings/TerminalSettings.h"
#include "payments/CardCancel.h"
#include "payments/CashReceipt.h"
#include "payments/JournalRecovery.h"
#include "payments/Links.h"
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

constexpr char kEnd = '\xFF';
// The module is given no buffer length, so these sizes must cover the longest reply a call can
// write. Approvals and their signatures get the larger one.
constexpr std::size_t kApprovalRoom = 2049, kRoom = 1025;
constexpr std::size_t kMessageBytes = 25;  // one host message part, in CP949 bytes
const QString kDefaultSeq = QStringLiteral("0010010010");
// The picture the module writes for a pad signature (UTF-8 on Linux).
const QString kPadPicture = QStringLiteral("서명이미지.bmp");

using TransFn = int (*)(int, const char*, char*);

struct Call {
    int result = 0;
    std::string reply;
};

Call trans(TransFn fn, int code, const std::string& request, std::size_t room) {
    Call c;
    // The buffer is zero-filled, so a reply shorter than the room is followed by a zero byte even
    // if the module writes none.
    std::string buffer(room, '\0');
    c.result = fn(code, request.c_str(), buffer.data());
    c.reply = qtext::boundedText(buffer.data(), buffer.size());
    return c;
}

// The pad signature; false stops the transaction. Nothing is asked when
// the pad is not used.
bool padSignature(const std::string& padRequest, bool cancel, std::string* signData) {
    // Cleared before the pad test, so that without a pad the request carries an empty signature
    // field rather than an earlier value.
    signData->clear();
    if (!SignPadUse) return true;
    OutsideLibrary module(routeServices().kftcModule);
    if (!module.load()) {
        ShowMsgBox(QStringLiteral("dll-H"), kMsgNotice);
        return false;
    }
    using KeyFn = void (*)(int, int, int);
    using PathFn = void (*)(const char*);
    const auto key = module.function<KeyFn>("CallPosSetKey");
    const auto path = module.function<PathFn>("CallPosSetPath");
    const auto fn = module.function<TransFn>("KFTC_POS_TRANS");
    // All three functions are looked up before the first is called, so a module lacking one of
    // them stops the transaction before the pad is touched.
    if (!key || !path) {
        ShowMsgBox(QStringLiteral("CallPosSetKey-dll호출 오류"), kMsgNotice);
        return false;
    }
    if (!fn) {
        ShowMsgBox(QStringLiteral("dll호출 오류"), kMsgNotice);
        return false;
    }
    key(13, 27, 8);
    const QString folder = ReadTerminalString(QStringLiteral("KftcPath"), AppPath);
    // The converted bytes are a temporary that lives until this call returns.
    path(folder.toLocal8Bit().constData());
    const Call c = trans(fn, 232, padRequest, cancel ? kRoom : kApprovalRoom);
    // Any result but 0 ends the transaction here without a message; the callers return at once,
    // and no request for an approval or cancel has been sent yet.
    if (c.result != 0) return false;
    *signData = c.reply;
    const QString own = AppPath + QLatin1String(kSignBitmap);
    // QFile::rename does not overwrite, so the picture of the previous transaction has to go
    // first. If the module wrote no new picture the rename fails, and the transaction stops
    // although signature data was received.
    QFile::remove(own);
    QFile picture(AppPath + kPadPicture);
    if (!picture.rename(own)) {
        ShowMsgBox(picture.errorString(), kMsgNotice);
        return false;
    }
    return true;
}

// Error codes the module gives before anything left: no line, the
// terminal's own devices, a request it could not format, a bad signature.
// The others (a time-out, a broken exchange, a line lost on the way, codes
// it does not name) may have reached the host.
bool notSent(int code) {
    // Decides whether a failed cancel or receipt counts as not made or as unknown. Code 9 gives
    // true, so the cancel is reported as not made; code 1 gives false and the outcome stays open.
    // A new code belongs in this list only if it is certain that nothing left the machine.
    switch (code) {
        case 2:
        case 6:
        case 7:
        case 9:
        case 10:
        case 11:
        case 19:
            return true;
        default:
            return false;
    }
}

// A result field the host wrote other than "000".
bool refused(const ReplyReader& r) {
    // False for "000" and also for a field that is no result code, so callers test for success
    // first and take the remaining false as an unreadable answer.
    return r.field(2) != "000" && IsResultCode(r.field(2), 3);
}

// Filters nothing: the text is only encoded to CP949 and goes out as given.
std::string digitsOf(const QString& text) {
    return cp949::encode(text);
}

// A number in its shortest decimal form (11000, 11000.5).
std::string shortest(double v) {
    char buf[64];
    // The fixed format keeps exponents out: without it 100000 would be written as 1e+05.
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    return std::string(buf, r.ptr);
}

}  // namespace

QString KftcSeqNo() {
    QFile f(AppPath + QStringLiteral("kftcpos.ini"));
    if (!f.open(QIODevice::ReadOnly)) return kDefaultSeq;
    // The file is read anew at each call, so an edited number counts from the next transaction.
    // Trimming each line also drops the carriage return of a CRLF file.
    const QStringList lines = cp949::decode(f.readAll()).split(QLatin1Char('\n'));
    bool inSection = false;
    for (QString line : lines) {
        line = line.trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            // Every section header sets the flag again, so a SeqNo under another section is passed
            // over, whether it stands before or after [RETAILER].
            inSection = line.compare(QStringLiteral("[RETAILER]"), Qt::CaseInsensitive) == 0;
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (!inSection || eq < 0) continue;
        if (line.left(eq).trimmed().compare(QStringLiteral("SeqNo"), Qt::CaseInsensitive) != 0)
            continue;
        const QString value = line.mid(eq + 1).trimmed();
        // The first SeqNo of the section ends the search. If it is empty the default is used and a
        // later SeqNo line is not looked at.
        return value.isEmpty() ? kDefaultSeq : value;
    }
    return kDefaultSeq;
}

// With cancel set, every code yields a text, so CancelKFTC shows it unchecked. Approvals must test
// for an empty text before opening a message box.
QString KftcErrorText(int code, bool cancel) {
    switch (code) {
        case 1:
            return QStringLiteral("업무처리타임아웃");
        case 2:
            return QStringLiteral("전용선연결안됨");
        case 3:
            return QStringLiteral("통신에러");
        case 4:
            return QStringLiteral("회선장애");
        case 6:
            return QStringLiteral("부가장비 사용여부 확인");
        case 7:
            return QStringLiteral("핀패드 입력및 수표조회기 리딩 타임아웃");
        case 8:
            return QStringLiteral("회선장애");
        case 9:
            return QStringLiteral("장치연결안됨");
        case 10:
            return QStringLiteral("장치 데이터 오류");
        case 11:
            return QStringLiteral("데이터포맷오류");
        case 15:
            return QStringLiteral("캐시백 거래요청시 에러");
        case 19:
            return cancel ? QStringLiteral("싸인데이타 에러") : QString();
        default:
            return cancel ? QStringLiteral("카드사와의 통신오류") : QString();
    }
}

std::string KftcPadRequest(const QString& amountDigits, std::int64_t amount, bool cancel) {
    FieldWriter w;
    // The amount goes in twice: as the plain text given, then as the first of four 16-wide display
    // cells, with the cancel mark when needed. The last cell asks the customer to sign.
    w.raw(digitsOf(amountDigits))
        .byte(qtext::FS)
        .left(formatMoney(amount) + (cancel ? QStringLiteral("원(취소)") : QStringLiteral("원")),
              16)
        .blanks(16)
        .blanks(16)
        .left(QStringLiteral("싸인해주세요."), 16)
        .byte(qtext::FS)
        .blanks(46)
        .byte(kEnd);
    return w.bytes();
}

std::string KftcApprovalRequest(const QString& track, int months, std::int64_t amount,
                                const QString& seq, const std::string& signData) {
    FieldWriter w;
    // Thirteen fields, with the signature as the twelfth. ApproveKFTC finds it for the log by
    // counting eleven separators, so adding or removing a field before it means changing that
    // count too.
    w.fsField("1" + qtext::leftField(cp949::encode(track), 37))
        .fsField(std::to_string(amount))
        .fsField("0")
        .fsField("0")
        .fsField(qtext::zeroField(months, 2))
        .fsField(seq)
        .fsField("0000")
        .fsField("00000000")
        .fsField(std::string(10, ' '))
        .fsField(std::string(16, ' '))
        .fsField(std::string(2, ' '))
        .fsField(signData)
        .fsField(std::string(30, ' '))
        .byte(kEnd);
    return w.bytes();
}

std::string KftcCancelRequest(const CancelState& d, const QString& seq,
                              const std::string& signData) {
    FieldWriter w;
    // Same thirteen fields as an approval, but fields 7 and 8, zeros there, name the payment to
    // undo: four characters of the approval date from offset 4 (MMDD of YYYYMMDD) and the approval
    // number, 12 wide. The track goes out as stored, without padding to 37.
    w.fsField("1" + cp949::encode(d.CancelTrack))
        .fsField(d.CancelAmount)
        .fsField("0")
        .fsField("0")
        .fsField(d.CancelMonths)
        .fsField(seq)
        .fsField(d.CancelApprDate.mid(4, 4))
        .fsField(qtext::leftField(cp949::encode(d.CancelApprNo), 12))
        .fsField(std::string(10, ' '))
        .fsField(std::string(16, ' '))
        .fsField(std::string(2, ' '))
        .fsField(signData)
        .fsField(std::string(30, ' '))
        .byte(kEnd);
    return w.bytes();
}

std::string KftcCashRequest(const CashState& d, const QString& seq) {
    QString customer = d.Edit1;
    // A customer text of kind 10 has to contain "="; it is added at the end only when missing, so
    // a text that has one is left alone.
    if (d.idKind == 10 && !customer.contains(QLatin1Char('='))) customer += QLatin1Char('=');
    FieldWriter w;
    // The leading digit has no separator of its own and forms one field with the customer text:
    // kind 10 with "1234" gives "11234=". Whether this is an issue or a cancel is not in the
    // request; the transaction code at sending tells it.
    w.raw(d.idKind == 10 ? "1" : "0")
        .fsField(customer)
        .fsField(shortest(MoneyToFloat(d.Edit2)))
        .fsField("0")
        .fsField("0")
        .fsField("00")
        .fsField(seq)
        .fsField("0000")
        .fsField("00000000")
        .fsField(std::string(10, ' '))
        .fsField(std::string(16, ' '))
        .raw(d.purpose == 2 ? "1" : "0")
        .byte(qtext::FS)
        .byte(kEnd);
    return w.bytes();
}

void ApproveKFTC(CardState& d, const QString& track, int months, std::int64_t amount) {
    const QString seq = KftcSeqNo();
    std::string signData;
    // A refused or failed signature leaves before the module is loaded for the approval and before
    // anything is journaled.
    if (!padSignature(KftcPadRequest(QString::number(amount), amount, false), false, &signData))
        return;
    const std::string request = KftcApprovalRequest(track, months, amount, seq, signData);
    d.lMsg = QStringLiteral("카드사와 통신중................");
    OutsideLibrary module(routeServices().kftcModule);
    if (!module.load()) {
        ShowMsgBox(QStringLiteral("dll-H2"), kMsgNotice);
        return;
    }
    const auto fn = module.function<TransFn>("KFTC_POS_TRANS");
    if (!fn) {
        ShowMsgBox(QStringLiteral("dll호출 오류"), kMsgNotice);
        d.lMsg.clear();
        return;
    }
    JournalEntry e;
    // The entry is made before the call, so an approval cut off halfway still leaves a trace. It
    // comes after the load and lookup checks, so a missing module leaves no open entry.
    if (!JournalCardSent(d, QStringLiteral("242"), track, amount, &e)) return;
    const Call c = trans(fn, 242, request, kApprovalRoom);
    module.unload();
    if (c.result > 0) {
        JournalSettled(e, QStringLiteral("failed ") + QString::number(c.result));
        const QString text = KftcErrorText(c.result, false);
        if (!text.isEmpty()) ShowMsgBox(text, kMsgNotice);
        d.lMsg.clear();
        return;
    }
    const ReplyReader r(c.reply);
    // Everything but "000" counts as declined; the host's own message, field 11, becomes the
    // status line.
    if (r.field(2) != "000") {
        JournalSettled(e, QStringLiteral("declined"));
        d.lMsg = cp949::decode(qtext::trim(r.field(11)));
        return;
    }
    // The host said yes but gave no approval number. Such a payment can be neither recorded nor
    // cancelled by number, so it is reported as unknown instead of approved.
    if (qtext::trim(r.field(9)).empty()) {
        ReportUnknownOutcome(e.id, e, kUnreadableNumber);
        d.lMsg.clear();
        return;
    }
    // MapKftcReply reads trackHint and journalId from d, so both must be set before it is called.
    d.trackHint = track;
    d.lMsg = QStringLiteral("승인정보 저장중................");
    d.journalId = e.id;
    MapKftcReply(d, c.reply);
    d.lMsg = QStringLiteral("승인처리 완료");
    // The signature field never reaches the log.
    std::size_t signAt = 0;
    // Walks to the eleventh separator: the first pass searches from 0, the later ones from just
    // behind the last hit. The log text is then cut one byte further, where the signature starts.
    // If a separator is missing, npos is passed on as it is, since adding 1 would wrap it to 0.
    for (int i = 0; i < 11 && signAt != std::string::npos; ++i)
        signAt = request.find(qtext::FS, signAt == 0 && i == 0 ? 0 : signAt + 1);
    CompleteApproval(d, c.result,
                     RequestLogText(request, signAt == std::string::npos ? signAt : signAt + 1));
    d.lMsg.clear();
}

void MapKftcReply(CardState& d, const std::string& reply) {
    const ReplyReader r(reply);
    // The host counts its message in CP949 bytes: 1-25 and 26-50, the cut
    // moved before a two-byte character that would straddle it.
    const std::string message = r.field(11);
    const std::string first = qtext::cutBytes(message, kMessageBytes);
    VanRecordValues v;
    v.TRS = QStringLiteral("CB");
    v.TERMNO = TermNO;
    v.STATUS = QStringLiteral("0");
    v.CUSTNO = QStringLiteral("20") + r.fieldText(1).left(6);
    v.PASSNO = r.fieldText(9);
    v.SHOPNO = r.fieldText(10);
    v.MESSAGE1 = cp949::decode(first);
    // The second part begins where the first really ended and fills up to 50 bytes in all. If a
    // two-byte character lies across bytes 25 and 26, the first part is 24 bytes and the second
    // may take 26.
    v.MESSAGE2 = cp949::decode(qtext::cutBytes(std::string_view(message).substr(first.size()),
                                               2 * kMessageBytes - first.size()));
    v.SERINO = r.fieldText(12);
    v.CRDKND = r.fieldText(13);
    v.SNDCOD = cp949::decode(qtext::cutBytes(r.field(14), 2));
    v.RCVCOD = v.SNDCOD;
    v.RCVNAM = r.fieldText(15);
    // The time of sale is this machine's clock, not a field of the reply.
    v.SALEDATE =
        qplatform::SystemClock::instance().now().toString(QStringLiteral("yyyyMMddHHmmss"));
    v.USERINFO = LoginID;
    v.FILLER = SaleDate;
    // Pads a short track to 37 characters; a longer one is not cut.
    v.TRKDATA = d.trackHint.leftJustified(37, QLatin1Char(' '));
    v.MONTHDIV = MonthsField(d.Edit5);
    v.TOTAMOUNT = Digits9(static_cast<std::int64_t>(MoneyToFloat(d.Edit2)));
    v.SRVAMOUNT = QStringLiteral("000000000");
    d.ReplyShopNo = v.SHOPNO;
    d.ReplySerial = v.SERINO;
    d.ReplySaleDate = v.SALEDATE;
    // Without a journal id the reply is only mapped and saved. With one, the approval enters the
    // journal before the record is saved, so it is still known if saving fails.
    if (!d.journalId.isEmpty()) {
        JournalEntry e;
        e.id = d.journalId;
        JournalCardApproved(d, e, v);
    }
    SaveVanRecord(d, v);
}

bool CancelKFTC(CancelState& d) {
    // This first load only tests that the module is there, so the customer is not asked to sign
    // for a cancel that cannot be sent. It is released again because padSignature loads the module
    // itself.
    OutsideLibrary module(routeServices().kftcModule);
    if (!module.load()) {
        ShowMsgBox(QStringLiteral("금결원 모듈이 없습니다."), kMsgNotice);
        return false;
    }
    module.unload();
    const std::int64_t amount = static_cast<std::int64_t>(MoneyToFloat(d.CancelAmount));
    std::string signData;
    if (!padSignature(KftcPadRequest(d.CancelAmount, amount, true), true, &signData)) return false;
    const std::string request = KftcCancelRequest(d, KftcSeqNo(), signData);
    if (!module.load()) {
        ShowMsgBox(QStringLiteral("라이브러리를 로드하지 못하였습니다."), kMsgNotice);
        return false;
    }
    const auto fn = module.function<TransFn>("KFTC_POS_TRANS");
    if (!fn) {
        d.lMsg.clear();
        module.unload();
        ShowMsgBox(QStringLiteral("신용모듈오류"), kMsgNotice);
        return false;
    }
    // From here on the request may be out: each exit below is success, CancelNotMade or
    // CancelOutcomeUnknown, not a plain false.
    CancelSending(d);
    const Call c = trans(fn, 243, request, kRoom);
    module.unload();
    if (c.result >= 1) {
        const QString text = KftcErrorText(c.result, true);
        if (!notSent(c.result)) return CancelOutcomeUnknown(d, text);
        ShowMsgBox(text, kMsgNotice);
        return CancelNotMade(d);
    }
    const ReplyReader r(c.reply);
    if (r.field(2) == "000") return true;
    // An answer that is neither "000" nor a readable refusal may hide a cancel that was made, so
    // it must not be reported as refused.
    if (!refused(r)) return CancelOutcomeUnknown(d, kCancelReplyUnreadable);
    ShowMsgBox(r.fieldText(11), kMsgNotice);
    d.lMsg.clear();
    return CancelNotMade(d);
}

void KftcCashStep(CashState& d, const QString& kind) {
    const std::string request = KftcCashRequest(d, KftcSeqNo());
    // Keeps the request in the dialog's state as text; the bytes sent are the original ones, not
    // this decoded copy.
    d.RequestText = cp949::decode(request);
    SendKftcCashReceipt(d, request, kind);
}

void SendKftcCashReceipt(CashState& d, const std::string& request, const QString& kind) {
    d.lMsg = QStringLiteral("카드사와 통신중................");
    OutsideLibrary module(routeServices().kftcModule);
    if (!module.load()) {
        ShowMsgBox(QStringLiteral("dll-H2"), kMsgNotice);
        return;
    }
    const auto fn = module.function<TransFn>("KFTC_POS_TRANS");
    if (!fn) {
        ShowMsgBox(QStringLiteral("dll호출 오류"), kMsgNotice);
        d.lMsg.clear();
        return;
    }
    JournalEntry e;
    if (!JournalCashSent(
            d, kind == QStringLiteral("1") ? QStringLiteral("229") : QStringLiteral("230"), &e))
        return;
    // Kind "1" is sent as 229 and every other kind as 230, the same choice as in the journal entry
    // above; the two must stay in step.
    const Call c = trans(fn, kind == QStringLiteral("1") ? 229 : 230, request, kRoom);
    module.unload();
    if (c.result > 0) {
        const QString failure = QStringLiteral("카드사와의 통신오류");
        // The last argument tells the journal whether the receipt may have reached the host: true
        // for code 3, false for code 9.
        if (JournalCashFailed(e, failure, c.result, !notSent(c.result)))
            ShowMsgBox(failure, kMsgNotice);
        return;
    }
    const ReplyReader r(c.reply);
    if (r.field(2) != "000") {
        // The journal is told whether this is a real refusal or an unreadable answer; its return
        // value decides if the host's message, at most 25 bytes, is shown.
        if (JournalCashRefused(e, refused(r)))
            d.lMsg = cp949::decode(qtext::trim(qtext::cutBytes(r.field(11), kMessageBytes)));
        return;
    }
    d.lRegNo = r.fieldText(9).trimmed();
    // The number is journaled before the receipt is recorded, so it survives a failure in
    // ParseKftcCashReply.
    ApprovalJournal::instance().approved(e.id, {{QStringLiteral("APPRNO"), d.lRegNo}});
    d.journalId = e.id;
    ParseKftcCashReply(d, c.reply, kind);
}

void ParseKftcCashReply(CashState& d, const std::string& reply, const QString& kind) {
    const ReplyReader r(reply);
    // Read once, so that date and time belong to the same moment even around midnight.
    const QDateTime now = qplatform::SystemClock::instance().now();
    RecordCashReceiptResult(d, QStringLiteral("BANK"), r.fieldText(9).trimmed(),
                            now.toString(QStringLiteral("yyyyMMdd")),
                            now.toString(QStringLiteral("HHmmss")), QString(), QString(), QString(),
                            QString(), kind);
}

void setKftcModule(const QString& module) {
    // Each transaction loads the module by this name, so a change takes effect from the next load;
    // an empty name restores the usual one.
    routeServices().kftcModule = module.isEmpty() ? QStringLiteral("KFTCPOS") : module;
}

}  // namespace payments::routes
