/*
 * Carries card approvals, card cancels, cash receipts and cheque inquiries to the host by way of
 * one vendor library. Each entry point loads the library, builds a request of separated fields,
 * passes it to exchange() and reads numbered fields from the reply, where "0000" in field 2 means
 * approved. The pad signature and the track encryption use the same library and have to come
 * before exchange(), which unloads it. Approvals and cash receipts are journaled before sending
 * and settled from the outcome; cancels report theirs through the CancelState helpers. What the
 * dialog or the record step needs later is left in the state object passed in.
 */
#include "payments/routes/KcpRoute.h"

#include "core/ErrorLog.h"
#include "core/Money.h"
#include "core/MsgBox.h"
#include "core/QtCp949.h"
#include "core/session/Globals.h"
#include "payments/CardCancel.h"
#include "payments/CashReceipt.h"
#include "payments/JournalRecovery.h"
#include "payments/Links.h"
#include "payments/VanRecord.h"
#include "payments/routes/OutsideLibrary.h"
#include "payments/routes/RouteJournal.h"
#include "payments/routes/RouteServices.h"
#include "payments/routes/VanFields.h"
#include "platform/SystemClock.h"
#include "text/Fields.h"

namespace payments::routes {
namespace {

// Size of the buffer handed to the library for a host reply and also for the signature text. Reads
// are bounded by this size, so they do not run past the end when no terminator was written.
constexpr std::size_t kReplyRoom = 1025;
constexpr std::size_t kCryptRoom = 41;
constexpr std::size_t kPinRoom = 21;
constexpr std::size_t kPadArea = 11;
constexpr int kPadWait = 30;

const QString kApproved = QStringLiteral("0000");
const QString kModuleMissing = QStringLiteral("KCPVAN 모듈이 없습니다.");
const QString kCashModuleMissing = QStringLiteral("KCPDLL 모듈이 없습니다.");
const QString kModuleFault = QStringLiteral("신용모듈오류");
const QString kUnreadable = QStringLiteral("승인응답을 읽지 못하였습니다.");

// Returns the library put in by setKcpLibrary, or the real one when that pointer is null. The
// choice is made anew on each call, so a swap takes effect at the next call. The static object is
// constructed on first use and then lives until the program ends.
OutsideLibrary& library() {
    static OutsideLibrary real(QStringLiteral("KCPDLL"));
    return routeServices().kcpLibrary ? *routeServices().kcpLibrary : real;
}

QString today(const char* format) {
    return qplatform::SystemClock::instance().now().toString(QLatin1String(format));
}

// "%.n" of an amount followed by "원".
QString padAmount(double amount) {
    // The cast drops any fraction instead of rounding: 1234.9 is shown as 1234.
    return formatMoney(static_cast<std::int64_t>(amount)) + QStringLiteral("원");
}

// Keeps three outcomes apart. called false means nothing was sent; called true with ok false means
// the library ran but reported failure, and reply then holds the text callers show or pass on;
// both true means reply is a host message to be parsed.
struct Exchange {
    bool called = false;  // KCPDataProcPos was there and was called
    bool ok = false;      // its result byte
    std::string reply;
};

// KCPDataProcPos(host, port, request, reply1025); the library is freed after.
Exchange exchange(const std::string& request) {
    using Fn = unsigned char (*)(const char*, int, const char*, char*);
    Exchange x;
    const auto fn = library().function<Fn>("KCPDataProcPos");
    if (!fn) {
        // Unloaded on this path too, so the library is released whether or not the export was
        // found.
        library().unload();
        return x;
    }
    std::string buffer(kReplyRoom, '\0');
    const std::string host = cp949::encode(VanIP);
    x.called = true;
    x.ok = fn(host.c_str(), VanPort, request.c_str(), buffer.data()) != 0;
    x.reply = qtext::boundedText(buffer.data(), buffer.size());
    library().unload();
    return x;
}

// cryptCard(1, track, out41); an empty text when the export is missing.
QString encryptTrack(const QString& track, bool* missing) {
    using Fn = int (*)(int, const char*, char*);
    // The caller must have loaded the library and not yet called exchange(), which releases it.
    const auto fn = library().function<Fn>("cryptCard");
    *missing = !fn;
    if (!fn) return {};
    char out[kCryptRoom] = {};
    const std::string t = cp949::encode(track);
    fn(1, t.c_str(), out);
    return cp949::decode(qtext::boundedText(out, kCryptRoom));
}

// Turns a negative signature result into the text for the cashier; -1 and -3 share one text, and
// an unlisted code gives an empty text.
QString signStatus(int code) {
    switch (code) {
        case -1:
        case -3:
            return QStringLiteral("사인패드와 연결상태를 확인하십시요");
        case -2:
            return QStringLiteral("사인패드 장비 이상입니다");
        case -4:
            return QStringLiteral("취소나 종료키를 입력하였습니다!");
        default:
            return {};
    }
}

QString pinStatus(int code) {
    switch (code) {
        case -1:
        case -3:
            return QStringLiteral("사인패드와 연결상태를 확인하십시요!");
        case -2:
            return QStringLiteral("사인패드 장비 이상입니다!");
        case -4:
            return QStringLiteral("취소나 종료키를 입력하였습니다!");
        default:
            return {};
    }
}

// The signature on the pad. False stops the transaction; true goes on with
// *signData (empty when the cashier chose to go on without a signature).
// The library leaves the picture at the program folder's signature file.
bool padSignature(QString& lMsg, int& Signed, double amount, QString* signData) {
    signData->clear();
    // With no pad in use the transaction goes on unsigned: signData is empty and Signed keeps the
    // caller's value.
    if (!SignPadUse) return true;
    // Reset first, so that a 1 left by an earlier attempt does not mark this one as signed.
    Signed = 0;
    OutsideLibrary& lib = library();
    if (!lib.load()) return false;
    using Fn = int (*)(int, const char*, int, char*, char*);
    const auto fn = lib.function<Fn>("BIZBOX_Sign_View");
    if (!fn) {
        ShowMsgBox(QStringLiteral("서명모듈로드오류"), kMsgNotice);
        return false;
    }
    char area[kPadArea] = {};
    std::string out(kReplyRoom, '\0');
    const std::string amountText = cp949::encode(padAmount(amount));
    const int rc = fn(SignPadNO, amountText.c_str(), kPadWait, area, out.data());
    if (rc >= 0) {
        *signData = cp949::decode(qtext::boundedText(out.data(), out.size()));
        Signed = 1;
        return true;
    }
    lMsg = signStatus(rc);
    const QString failure = QStringLiteral("서명패드 오류: ") + lMsg;
    // When a pad signature is compulsory, a pad failure ends the transaction here; otherwise the
    // cashier is asked, and only the OK answer continues, with signData empty and Signed still 0.
    if (useSignPadOnly) {
        ShowMsgBox(failure, kMsgNotice);
        return false;
    }
    return ShowMsgBox(failure + QLatin1Char('\r') +
                          QStringLiteral("전자서명없이 승인처리 하시겠습니까?") +
                          QLatin1Char('\r') + QStringLiteral("*전표에 싸인받고 보관하십시요*"),
                      kMsgQuestion) == QStringLiteral("mrOK");
}

QString field(const ReplyReader& r, int n) {
    return r.fieldText(n);
}

// A card request's track, encrypted; an empty text after the notice when the
// library cannot encrypt.
QString encrypted(QString& lMsg, const QString& track) {
    bool missing = false;
    const QString enc = encryptTrack(track, &missing);
    if (missing) {
        lMsg.clear();
        ShowMsgBox(QStringLiteral("암호화중 오류"), kMsgNotice);
    }
    return enc;
}

}  // namespace

// Builds the bytes for an approval or a cancel. Whether signData is empty selects the transaction
// code and whether the signature block is added: an approval is 1104 signed and 1100 unsigned, a
// cancel 1114 and 1102. fsField ends its field with the separator itself, while left, zero and raw
// do not, so those need an explicit FS where a field ends.
VanRequest KcpCardRequest(const KcpCardFields& f) {
    const bool withSign = !f.signData.isEmpty();
    FieldWriter w;
    w.byte(qtext::STX);
    if (f.cancel)
        w.fsField("1010").fsField(withSign ? "1114" : "1102");
    else
        w.fsField("PAIR").fsField(withSign ? "1104" : "1100");
    w.fsField(f.termNo).fsField("20").fsField(f.encTrack);
    // A signed approval sends this field empty; an unsigned approval and both kinds of cancel send
    // 32 spaces. The field is present in every case, so the ones after it keep their positions.
    w.fsField(withSign && !f.cancel ? std::string() : std::string(32, ' '));
    w.fsField(f.months).fsField(f.amount).fsField(f.service).fsField(f.vat).fsField(f.date);
    if (f.cancel) w.left(f.apprNo, 12).byte(qtext::FS);
    VanRequest r;
    if (withSign) {
        w.raw("TN01YYRD").byte(qtext::FS);
        // Taken after the block header and its separator but before the data, so the offset points
        // at the first byte of the signature within bytes.
        r.signatureAt = w.size();
        w.fsField(f.signData);
    }
    w.raw("N").byte(qtext::ETX);
    r.bytes = w.bytes();
    return r;
}

// Kind "1" builds an issue (7600), any other kind a cancel (7602). The original approval date and
// number are written for both kinds, so for an issue the caller must first set them, as
// SendKcpCashReceipt does.
std::string KcpCashRequest(const CashState& d, const QString& kind) {
    const bool cancel = kind != QStringLiteral("1");
    FieldWriter w;
    w.byte(qtext::STX)
        .fsField("PAIR")
        .fsField(cancel ? "7602" : "7600")
        .fsField(CashTermNO.trimmed())
        .fsField(d.idKind == 10 ? "20" : "10")
        .fsField(d.Edit1)
        .fsField(d.purpose == 2 ? "1" : "0");
    // The typed amount is rounded to whole units and zero-filled to eight digits: "12,000" becomes
    // 00012000.
    w.zero(RoundHalfEven(MoneyToFloat(d.Edit2)), 8).byte(qtext::FS);
    w.zero(d.ServiceAmount, 8).byte(qtext::FS);
    w.zero(d.VatAmount, 8).byte(qtext::FS);
    // Drops the century from a yyyyMMdd date: "20240315" is sent as "240315".
    w.fsField(d.OrgApprDate.mid(2, 6)).fsField(d.OrgApprNo);
    w.fsField(cancel ? QString::number(d.cancelReason) : QString());
    w.fsField("").raw("N").byte(qtext::ETX);
    return w.bytes();
}

std::string KcpChequeRequest(const payments::ChequeFields& c, const QString& todayYmd) {
    QString amount = c.amount;
    amount.remove(QLatin1Char(','));
    FieldWriter w;
    w.byte(qtext::STX).fsField("PAIR").fsField("3310").fsField(TermNO).fsField("").fsField("0");
    // The kind code and the cheque number form one field of 2 + 14 bytes; no separator goes
    // between them.
    w.left(c.kindCode, 2).left(c.number, 14).byte(qtext::FS);
    w.zero(RoundHalfEven(amount.toDouble()), 8).byte(qtext::FS);
    w.left(c.issueDate, 6).byte(qtext::FS);
    w.fsField("").fsField("").left(todayYmd, 8).byte(qtext::FS).raw("N").byte(qtext::ETX);
    return w.bytes();
}

namespace {

// The W_VAN values of an approving reply; the dialog keeps the shop number,
// the date-time and the serial.
VanRecordValues KcpReplyValues(CardState& d, const std::string& reply) {
    const ReplyReader r(reply);
    VanRecordValues v;
    v.TRS = QStringLiteral("CB");
    v.TERMNO = TermNO;
    v.SNDCOD = field(r, 3);
    v.RCVCOD = field(r, 3);
    v.CRDKND = field(r, 4);
    v.SHOPNO = field(r, 5);
    d.ReplyShopNo = v.SHOPNO;
    v.RCVNAM = field(r, 6);
    const QString when = field(r, 7);
    // The reply gives the year in two digits, so "240315103000" becomes "20240315103000", and
    // CUSTNO below keeps just the date, "20240315".
    v.SALEDATE = QStringLiteral("20") + when;
    d.ReplySaleDate = v.SALEDATE;
    v.CUSTNO = QStringLiteral("20") + when.left(6);
    v.SERINO = field(r, 8);
    d.ReplySerial = v.SERINO;
    v.PASSNO = field(r, 9);
    // Cut before decoding, because the limit of 32 counts CP949 bytes, in which a Hangul syllable
    // takes two; cutting the decoded text would count characters.
    v.MESSAGE1 = cp949::decode(qtext::cutBytes(r.field(12), 32));
    v.MESSAGE2 = cp949::decode(qtext::cutBytes(r.field(13), 32));
    v.NOTICE = field(r, 14);
    v.USERINFO = LoginID;
    // Signed was set by padSignature during the same approval, so the flag tells whether the pad
    // delivered a signature.
    v.SAFEGRD = d.Signed == 1 ? QStringLiteral("1") : QString();
    v.FILLER = SaleDate;
    v.TRKDATA = d.trackHint.leftJustified(37, QLatin1Char(' '));
    v.MONTHDIV = MonthsField(d.Edit5);
    v.TOTAMOUNT = Digits9(static_cast<std::int64_t>(MoneyToFloat(d.Edit2)));
    v.SRVAMOUNT = QStringLiteral("000000000");
    return v;
}

}  // namespace

// Runs one approval from signature to stored record. modalResult becomes mrOk only at the end of
// the approved path; the other exits leave it alone, so the dialog does not close as approved.
void ApproveKCP(CardState& d, const QString& track, int months, std::int64_t amount) {
    if (!library().load()) {
        ShowMsgBox(kModuleMissing, kMsgNotice);
        return;
    }
    QString signData;
    if (!padSignature(d.lMsg, d.Signed, static_cast<double>(amount), &signData)) return;
    KcpCardFields f;
    f.termNo = TermNO;
    f.encTrack = encrypted(d.lMsg, track);
    // The numeric fields have fixed widths: 3 months becomes "03" and an amount of 50000 becomes
    // "00050000".
    f.months = QString::fromStdString(qtext::zeroField(months, 2));
    f.amount = QString::fromStdString(qtext::zeroField(amount, 8));
    // Service and VAT amounts are sent only with a signature; an unsigned request carries eight
    // zeros in both fields.
    f.service =
        QString::fromStdString(qtext::zeroField(signData.isEmpty() ? 0 : d.ServiceAmount, 8));
    f.vat = QString::fromStdString(qtext::zeroField(signData.isEmpty() ? 0 : d.VatAmount, 8));
    f.date = today("yyMMdd");
    f.signData = signData;
    const VanRequest req = KcpCardRequest(f);
    JournalEntry journal;
    // The entry is made before anything goes out, and a failure to make it stops the sale, so no
    // approval is requested without a journal trace.
    if (!JournalCardSent(d, f.signData.isEmpty() ? QStringLiteral("1100") : QStringLiteral("1104"),
                         track, amount, &journal))
        return;
    const Exchange x = exchange(req.bytes);
    // The export was not found, so no request left the program and the entry can be closed as not
    // sent.
    if (!x.called) {
        JournalSettled(journal, QStringLiteral("not sent"));
        d.lMsg.clear();
        ShowMsgBox(kModuleFault, kMsgNotice);
        return;
    }
    if (!x.ok) {
        JournalSettled(journal, QStringLiteral("no exchange"));
        ShowMsgBox(cp949::decode(x.reply), kMsgNotice);
        d.lMsg.clear();
        return;
    }
    const ReplyReader r(x.reply);
    const QString code = field(r, 2);
    if (code != kApproved) {
        // An empty code means the reply could not be read, which says nothing about the host's
        // decision; the entry is reported as unknown. Any other code than "0000" is an answer from
        // the host and settles the entry as declined.
        if (code.isEmpty()) {
            JournalUnknownShown(journal, UnknownOutcomeText(journal, kUnreadable));
        } else {
            JournalSettled(journal, QStringLiteral("declined"));
            ShowMsgBox(field(r, 12), kMsgNotice);
        }
        d.lMsg.clear();
        return;
    }
    // Must precede KcpReplyValues, which copies trackHint into the record's track field.
    d.trackHint = track;
    d.lMsg = QStringLiteral("승인정보 저장중................");
    const VanRecordValues v = KcpReplyValues(d, x.reply);
    // The approval goes into the journal before the record is saved, so a failure while saving
    // does not lose the approval number.
    JournalCardApproved(d, journal, v);
    SaveVanRecord(d, v);
    // The reply is masked before logging, as it may hold a card number.
    WriteErrLog(QStringLiteral("신용승인:") + MaskCardNumbersInText(cp949::decode(x.reply)));
    d.lMsg = QStringLiteral("승인처리 완료");
    d.modalResult = mrOk;
    d.lMsg.clear();
}

// Maps and saves a reply in the same way as an approval, without touching the journal or closing
// the dialog. The sale's values must already be in d.
void MapKcpReply(CardState& d, const std::string& reply) {
    SaveVanRecord(d, KcpReplyValues(d, reply));
}

// Returns true only when the host answered "0000". Other endings are either not sent, refused by a
// result code, or unknown, and the last two go through their own CancelState helpers.
bool CancelKCP(CancelState& d) {
    if (!library().load()) {
        ShowMsgBox(kModuleMissing, kMsgNotice);
        return false;
    }
    QString signData;
    // Only padSignature needs this flag; the cancel request is chosen by signData instead.
    int signedFlag = 0;
    if (!padSignature(d.lMsg, signedFlag, MoneyToFloat(d.CancelAmount), &signData)) return false;
    KcpCardFields f;
    f.cancel = true;
    f.termNo = TermNO;
    f.encTrack = encrypted(d.lMsg, d.CancelTrack);
    f.months = d.CancelMonths;
    // Skips the first character and takes the next eight, so a nine-digit "000050000" becomes the
    // eight-digit "00050000".
    f.amount = d.CancelAmount.mid(1, 8);
    f.service = QStringLiteral("00000000");
    f.vat = QStringLiteral("00000000");
    f.date = d.CancelApprDate.mid(2, 6);
    f.apprNo = d.CancelApprNo;
    f.signData = signData;
    const Exchange x = exchange(KcpCardRequest(f).bytes);
    if (!x.called) {
        d.lMsg.clear();
        ShowMsgBox(kModuleFault, kMsgNotice);
        return false;
    }
    CancelSending(d);
    // The library answers "no exchange" for a connection never made and for
    // one cut short alike: the cancel may have reached the host.
    if (!x.ok) return CancelOutcomeUnknown(d, cp949::decode(x.reply));
    const ReplyReader r(x.reply);
    if (field(r, 2) == kApproved) return true;
    // A reply without a result code is no refusal: as with an approval.
    if (!IsResultCode(r.field(2), 4)) return CancelOutcomeUnknown(d, kUnreadable);
    ShowMsgBox(field(r, 12), kMsgNotice);
    d.lMsg.clear();
    return CancelNotMade(d);
}

// False means the number could not be read from the pad. True means the receipt may go on, with
// Edit1 either replaced by the pad's number or left as it was.
bool ReadPinKCP(CashState& d, bool cancel) {
    // The pad number is read for an issue only.
    if (cancel) return true;
    OutsideLibrary& lib = library();
    // Not treated as a pad failure: Edit1 stays as entered, and SendKcpCashReceipt gives the
    // missing-module notice when its own load fails.
    if (!lib.load()) return true;
    using Fn = int (*)(int, const char*, int, char*, char*);
    const auto fn = lib.function<Fn>("BIZBOX_PinNormal");
    if (!fn) {
        ShowMsgBox(QStringLiteral("핀패드모듈 호출오류"), kMsgNotice);
        return false;
    }
    // Unlike the signature call, which passes an all-zero area, this one starts with the
    // characters 1 and 2; the remaining bytes are zero.
    char area[kPadArea] = {'1', '2'};
    char out[kPinRoom] = {};
    const std::string amountText = cp949::encode(padAmount(MoneyToFloat(d.Edit2)));
    const int rc = fn(SignPadNO, amountText.c_str(), kPadWait, area, out);
    // Leaves Edit1 untouched, so a cancelled or failed entry does not erase a number already
    // there.
    if (rc < 0) {
        d.lMsg = pinStatus(rc);
        return false;
    }
    d.Edit1 = cp949::decode(qtext::boundedText(out, kPinRoom));
    return true;
}

void SendKcpCashReceipt(CashState& d, const QString& kind) {
    if (!library().load()) {
        ShowMsgBox(kCashModuleMissing, kMsgNotice);
        return;
    }
    // Adds the separator once for this kind of number: "1234567890" becomes "1234567890=". The
    // check keeps a second attempt with the same state from adding another.
    if (d.idKind == 10 && !d.Edit1.contains(QLatin1Char('='))) d.Edit1 += QLatin1Char('=');
    // An issue has no original approval, so the number is emptied and the date set to today. This
    // has to happen before KcpCashRequest, which writes both into the message.
    if (kind == QStringLiteral("1")) {
        d.OrgApprNo.clear();
        d.OrgApprDate = today("yyyyMMdd");
    }
    const std::string request = KcpCashRequest(d, kind);
    JournalEntry journal;
    if (!JournalCashSent(
            d, kind == QStringLiteral("1") ? QStringLiteral("7600") : QStringLiteral("7602"),
            &journal))
        return;
    const Exchange x = exchange(request);
    if (!x.called) {
        JournalSettled(journal, QStringLiteral("not sent"));
        ShowMsgBox(kModuleFault, kMsgNotice);
        return;
    }
    if (!x.ok) {
        if (JournalCashFailed(journal, cp949::decode(x.reply))) d.lMsg = cp949::decode(x.reply);
        return;
    }
    const ReplyReader r(x.reply);
    const QString code = field(r, 2);
    if (code != kApproved) {
        if (code.isEmpty())
            JournalUnknownShown(journal, UnknownOutcomeText(journal, kUnreadable));
        else if (JournalCashRefused(journal, IsResultCode(r.field(2), 4)))
            ShowMsgBox(field(r, 8) + QLatin1Char(' ') + field(r, 9), kMsgNotice);
        d.lMsg.clear();
        return;
    }
    d.lMsg = QStringLiteral("승인정보 저장중................");
    // The approval is durable before the record step; RecordCashReceiptResult
    // settles it once W_CASHR has the row.
    ApprovalJournal::instance().approved(journal.id,
                                         {{QStringLiteral("APPRNO"), field(r, 5).trimmed()}});
    // Handed over before the reply is parsed, because the record step called from there needs the
    // id to settle this entry.
    d.journalId = journal.id;
    ParseKcpCashReply(d, x.reply, kind);
}

// Splits the reply's date-time for the record step: "240315103000" gives the date "20240315" and
// the time "103000". It does not check the result code, so the caller must have found the reply
// approved.
void ParseKcpCashReply(CashState& d, const std::string& reply, const QString& kind) {
    const ReplyReader r(reply);
    const QString when = field(r, 3);
    RecordCashReceiptResult(d, QStringLiteral("KCP"), field(r, 5).trimmed(),
                            QStringLiteral("20") + when.left(6), when.mid(6, 6),
                            field(r, 10).trimmed(), field(r, 11).trimmed(), field(r, 12).trimmed(),
                            field(r, 13).trimmed(), kind);
}

// Returns an empty text when the module is missing or the exchange failed. A refusal is shown and
// its text returned as well, so a non-empty answer does not by itself mean the cheque was
// accepted.
QString InquireChequeKcp(const payments::ChequeFields& c) {
    if (!library().load()) {
        ShowMsgBox(kModuleMissing, kMsgNotice);
        return {};
    }
    const Exchange x = exchange(KcpChequeRequest(c, today("yyyyMMdd")));
    if (!x.called) {
        ShowMsgBox(kModuleFault, kMsgNotice);
        return {};
    }
    if (!x.ok) {
        ShowMsgBox(cp949::decode(x.reply), kMsgNotice);
        return {};
    }
    const ReplyReader r(x.reply);
    const QString answer = field(r, 7).trimmed() + QLatin1Char(' ') + field(r, 8).trimmed();
    if (field(r, 2) != kApproved) ShowMsgBox(answer, kMsgNotice);
    return answer;
}

// Stores the bare pointer without taking ownership, so the object must outlive its use here;
// nullptr brings back the real library.
void setKcpLibrary(OutsideLibrary* library) {
    routeServices().kcpLibrary = library;
}

}  // namespace payments::routes
