/*
 * Carries card approvals, card cancels and cash receipts to the NCVAN host through the NCPOS
 * library. Each transaction loads the library, draws a key number, encrypts the track or number
 * with it, builds a fixed-position request, exchanges it and unloads the library. Approvals and
 * receipts write a journal entry before sending and settle it by the outcome; cancels report
 * theirs through the CancelSending group of calls. Replies are read by position, with the result
 * code at 45 and the host's message at 61.
 */
#include "payments/routes/NcvanRoute.h"

#include <cmath>
#include <random>

#include "core/ErrorLog.h"
#include "core/Money.h"
#include "core/MsgBox.h"
#include "core/QtCp949.h"
#include "core/session/Globals.h"
#include "payments/CancelJournal.h"
#include "payments/CardCancel.h"
#include "payments/CashReceipt.h"
#include "payments/JournalRecovery.h"
#include "payments/VanRecord.h"
#include "payments/routes/NcvanPad.h"
#include "payments/routes/OutsideLibrary.h"
#include "payments/routes/RouteJournal.h"
#include "payments/routes/RouteServices.h"
#include "payments/routes/VanFields.h"
#include "platform/SystemClock.h"
#include "text/Fields.h"

namespace payments::routes {
namespace {

// Neither library function is told the size of its output buffer, so these sizes must cover
// whatever it writes.
constexpr std::size_t kReplyRoom = 1025;
constexpr std::size_t kCryptRoom = 41;
constexpr int kSignHeader = 18;
constexpr char kCR = '\r';
constexpr char kFS = '\x1C';
const char* const kAccepted = "0000";

OutsideLibrary& library() {
    static OutsideLibrary real(QStringLiteral("NCPOS"));
    // Looked up on every call, so a library set with setNcvanLibrary takes effect at once; null
    // falls back to the one real instance.
    return routeServices().ncvanLibrary ? *routeServices().ncvanLibrary : real;
}

// The library is freed after each transaction, whichever way it ends.
struct Loaded {
    // The senders also unload by hand right after the exchange, so unload() can run twice for one
    // load, and it runs after a failed load too. It has to bear both.
    bool ok = library().load();
    ~Loaded() { library().unload(); }
};

int drawKey() {
    static std::mt19937 gen(static_cast<std::mt19937::result_type>(
        std::random_device{}() ^
        static_cast<unsigned>(qplatform::SystemClock::instance().now().toMSecsSinceEpoch())));
    // Both ends are included, so the number fits the two-digit key field. The same number must go
    // to crypt() and into the request, since the request names the key its track was encrypted
    // under.
    return std::uniform_int_distribution<int>(0, 98)(gen);
}

// cryptCard(1, key, plain); empty with the notice when the function is
// missing (the transaction goes on without it).
std::string crypt(int key, const std::string& plain, QString* lMsg) {
    using Fn = int (*)(int, int, const char*, char*);
    const auto fn = library().function<Fn>("cryptCard");
    if (!fn) {
        lMsg->clear();
        ShowMsgBox(QStringLiteral("암호화중 오류"), kMsgNotice);
        return {};
    }
    std::string out(kCryptRoom, '\0');
    fn(1, key, plain.c_str(), out.data());
    return qtext::boundedText(out.data(), out.size());
}

// Three outcomes the callers must keep apart: not called means nothing was sent, called but not
// done means the host may have acted on the request, and done means the reply can be judged.
struct Exchange {
    bool called = false;
    bool done = false;
    std::string reply;
};

// DataProcess(host, port, request, reply); not called (with the notice)
// when the function is missing.
Exchange dataProcess(const QString& host, int port, const std::string& request, QString* lMsg) {
    using Fn = unsigned char (*)(const char*, int, const char*, char*);
    Exchange x;
    const auto fn = library().function<Fn>("DataProcess");
    if (!fn) {
        lMsg->clear();
        ShowMsgBox(QStringLiteral("신용모듈오류"), kMsgNotice);
        return x;
    }
    std::string buffer(kReplyRoom, '\0');
    const std::string hostText = cp949::encode(host);
    x.called = true;
    x.done = fn(hostText.c_str(), port, request.c_str(), buffer.data()) != 0;
    x.reply = qtext::boundedText(buffer.data(), buffer.size());
    return x;
}

bool moduleThere(const Loaded& lib) {
    if (!lib.ok) ShowMsgBox(QStringLiteral("NCVAN 모듈이 없습니다."), kMsgNotice);
    return lib.ok;
}

QString stampNow() {
    return qplatform::SystemClock::instance().now().toString(QStringLiteral("yyyyMMddHHmmss"));
}

// The head every request shares: code, time stamp, terminal, stamp again, "RQ".
FieldWriter head(const char* code, const QString& stamp, const QString& term) {
    // The widths add up to 44 (2 + 14 + 10 + 16 + 2), so a builder's own fields start at byte 45.
    // The caller draws the stamp once, which keeps both copies equal.
    FieldWriter w;
    w.raw(code).left(stamp, 14).left(term, 10).left(stamp, 16).raw("RQ");
    return w;
}

bool accepted(const std::string& reply) {
    return ReplyReader(reply).at(45, 4) == kAccepted;
}

bool refused(const std::string& reply) {
    // A reply can be neither accepted nor refused: when the four characters at 45 are no result
    // code, both tests are false and the outcome counts as unknown in the cancel.
    return !accepted(reply) && IsResultCode(ReplyReader(reply).at(45, 4), 4);
}

QString hostMessage(const std::string& reply) {
    return ReplyReader(reply).text(61, 32);
}

}  // namespace

std::string NcvanApprovalRequest(const QString& stamp, const std::string& encryptedTrack,
                                 int months, std::int64_t amount, int key,
                                 const QByteArray* signData, int signLength) {
    // The signature pointer alone chooses the form: null gives "10" without the signature part,
    // and a pointer gives "19" with it. The key must be the one encryptedTrack was made with.
    FieldWriter w = head(signData ? "19" : "10", stamp, TermNO);
    w.raw("@")
        .left(std::string_view(encryptedTrack), 40)
        .zero(months, 2)
        .raw("000000000")
        .raw("000000000")
        .zero(amount, 9)
        .raw("KRW")
        .blanks(32)
        .blanks(32)
        .zero(key, 2)
        .blanks(18)
        .blanks(38)
        .byte(kCR);
    if (signData) {
        const std::string data = signData->toStdString();
        // Only 16 of the 18 header bytes travel; the length follows the blanks as a four-wide
        // field of its own.
        w.byte(kFS)
            .raw("0B")
            .raw(std::string_view(data).substr(0, 16))
            .blanks(32)
            .zero(signLength, 4);
        if (signLength > kSignHeader && data.size() > static_cast<std::size_t>(kSignHeader))
            w.raw(std::string_view(data).substr(
                kSignHeader, static_cast<std::size_t>(signLength - kSignHeader)));
        w.byte(kCR);
    }
    return w.bytes();
}

std::string NcvanCancelRequest(const CancelState& d, const QString& stamp,
                               const std::string& encryptedTrack, int key) {
    // Date, number and 16 blanks fill the 32 bytes that are blank in an approval, so the key
    // number stands at the same place in both requests. Months and amount are copied as the text
    // the dialog holds, not zero-filled here as in an approval, and the date is cut to its first
    // eight characters.
    FieldWriter w = head("20", stamp, TermNO);
    w.raw("@")
        .left(std::string_view(encryptedTrack), 40)
        .left(d.CancelMonths, 2)
        .raw("000000000")
        .raw("000000000")
        .left(d.CancelAmount, 9)
        .raw("KRW")
        .left(d.CancelApprDate.left(8), 8)
        .left(d.CancelApprNo, 8)
        .blanks(16)
        .blanks(32)
        .zero(key, 2)
        .blanks(18)
        .byte(kCR);
    return w.bytes();
}

std::string NcvanCashPlainText(const CashState& d) {
    QString plain = d.Edit1;
    // A text that already holds "=" is kept as it is. Otherwise idKind 13 turns 01012345678 into
    // 01012345678=CASH, while idKind 10 adds only the "=".
    if (!plain.contains(QLatin1Char('=')))
        plain += d.idKind == 10 ? QStringLiteral("=") : QStringLiteral("=CASH");
    FieldWriter w;
    w.left(plain, 40);
    return w.bytes();
}

std::string NcvanCashRequest(const CashState& d, const QString& kind, const QString& stamp,
                             const std::string& encryptedNumber, int key) {
    const auto amount = static_cast<std::int64_t>(std::llround(MoneyToFloat(d.Edit2)));
    // The amount includes one eleventh of VAT. The supply value is rounded and the VAT is what
    // remains, so the two always add up to the amount: 10000 gives 9091 and 909.
    const auto supply = static_cast<std::int64_t>(std::llround(amount / 11.0 * 10.0));
    FieldWriter w = head(kind == QStringLiteral("1") ? "50" : "51", stamp, CashTermNO);
    // A number typed on the pad has idKind 13 and so goes out as "K". The encrypted number is
    // written without padding, so its length decides where the fields after it stand.
    w.raw(d.idKind == 10 ? "@" : "K")
        .raw(d.purpose == 2 ? "1" : "0")
        .raw(std::string_view(encryptedNumber))
        .zero(amount - supply, 9)
        .raw("000000000")
        .zero(supply, 9)
        .blanks(32)
        .zero(key, 2)
        .blanks(18)
        .byte(kCR);
    return w.bytes();
}

void ApproveNCVAN(CardState& d, const QString& track, int months, std::int64_t amount) {
    Loaded lib;
    if (!moduleThere(lib)) return;
    const int key = drawKey();
    const std::string encrypted = crypt(key, cp949::encode(track), &d.lMsg);
    QByteArray signData;
    int signLength = 0;
    if (SignPadUse) {
        NcvanPadSession pad(MakeNcvanPadControl());
        pad.AmountText = formatMoney(amount);
        // Leaving the pad without mrOk ends the approval before anything is journaled or sent, so
        // there is nothing to settle; lib frees the library on this return.
        if (RunVanPad(pad) != mrOk) return;
        signData = pad.SignData;
        signLength = pad.SignLength;
    }
    const std::string request = NcvanApprovalRequest(stampNow(), encrypted, months, amount, key,
                                                     SignPadUse ? &signData : nullptr, signLength);
    JournalEntry journal;
    // The entry must exist before the request leaves, or an exchange broken off midway would leave
    // no trace. If it cannot be made, nothing is sent.
    if (!JournalCardSent(d, QStringLiteral("10"), track, amount, &journal)) return;
    d.journalSentId = journal.id;  // SaveVanRecord keeps the approval on it before the insert
    const Exchange x = dataProcess(VanIP, VanPort, request, &d.lMsg);
    // Freed before any notice or record step, so the library does not stay loaded while a message
    // box waits for the cashier.
    library().unload();
    if (!x.called) {
        JournalSettled(journal, QStringLiteral("not sent"));
        return;
    }
    if (!x.done) {
        // The request may have reached the host, and no cancel can be built
        // without the reply: the cashier must check it with the card company.
        JournalUnknownShown(journal,
                            UnknownOutcomeText(journal, QStringLiteral("카드사와의 통신오류")));
    } else if (!accepted(x.reply)) {
        JournalSettled(journal, QStringLiteral("declined"));
        ShowMsgBox(hostMessage(x.reply), kMsgNotice);
    } else {
        d.lMsg = QStringLiteral("승인정보 저장중................");
        // Set before the mapping, which copies it into TRKDATA.
        d.trackHint = track;
        MapNcvanReply(d, x.reply);
        d.lMsg = QStringLiteral("승인처리 완료");
        // The close path of every route, without its log line: this VAN
        // logs no approval.
        d.RemainAmount -= static_cast<std::int64_t>(MoneyToFloat(d.Edit2));
        // Comes after MapNcvanReply, which still reads the paid amount from Edit2. With 50000 open
        // and 30000 paid, Edit2 now offers 20000 and the dialog stays for the next card; with
        // nothing left it closes.
        d.Edit2 = formatMoney(d.RemainAmount);
        d.Edit1.clear();
        if (d.RemainAmount < 1) {
            WriteErrLog(QStringLiteral("VAN-닫기버튼"));
            // The result is mrCancel although all is paid, so it does not tell a caller that the
            // approval failed.
            d.modalResult = mrCancel;
        }
    }
    d.lMsg.clear();
}

void MapNcvanReply(CardState& d, const std::string& reply) {
    // Takes amount, months and track from the dialog and the rest from the reply or the session,
    // so it must run before the dialog fields are changed for the next card.
    const ReplyReader r(reply);
    VanRecordValues v;
    v.TRS = QStringLiteral("CB");
    v.TERMNO = TermNO;
    v.SERINO = r.text(27, 12);
    d.ReplySerial = v.SERINO;
    v.STATUS = r.text(45, 2);
    v.MESSAGE1 = r.text(61, 32);
    v.NOTICE = v.MESSAGE1;
    v.PASSNO = r.text(93, 8);
    v.SALEDATE = r.text(101, 14);
    d.ReplySaleDate = v.SALEDATE;
    // The first eight characters of the same field that fills SALEDATE.
    v.CUSTNO = r.text(101, 8);
    v.SNDCOD = r.text(116, 4);
    v.CRDKND = r.text(120, 12);
    v.RCVCOD = r.text(132, 4);
    v.RCVNAM = r.text(136, 12);
    v.SHOPNO = r.text(149, 15);
    d.ReplyShopNo = v.SHOPNO;
    v.USERINFO = LoginID;
    v.FILLER = SaleDate;
    v.TRKDATA = d.trackHint.leftJustified(37, QLatin1Char(' '));
    // Padded to two digits: "3" gives "03", and a text that is no number gives "00".
    v.MONTHDIV = QStringLiteral("%1").arg(d.Edit5.toInt(), 2, 10, QLatin1Char('0'));
    v.TOTAMOUNT = QStringLiteral("%1").arg(static_cast<qlonglong>(MoneyToFloat(d.Edit2)), 9, 10,
                                           QLatin1Char('0'));
    v.SRVAMOUNT = QStringLiteral("000000000");
    SaveVanRecord(d, v);
}

bool CancelNCVAN(CancelState& d) {
    Loaded lib;
    if (!moduleThere(lib)) return false;
    const int key = drawKey();
    const std::string encrypted = crypt(key, cp949::encode(d.CancelTrack), &d.lMsg);
    const std::string request = NcvanCancelRequest(d, stampNow(), encrypted, key);
    const Exchange x = dataProcess(VanIP, VanPort, request, &d.lMsg);
    library().unload();
    // Nothing was sent, so the cancel is not reported as sending and simply fails.
    if (!x.called) return false;
    CancelSending(d);
    if (!x.done) return CancelOutcomeUnknown(d, QStringLiteral("카드사와의 통신오류"));
    if (accepted(x.reply)) return true;
    // Only a readable refusal may count as a cancel not made. A reply without a result code leaves
    // open whether the host cancelled, just like a failed exchange.
    if (!refused(x.reply)) return CancelOutcomeUnknown(d, kCancelReplyUnreadable);
    ShowMsgBox(hostMessage(x.reply), kMsgNotice);
    d.lMsg.clear();
    return CancelNotMade(d);
}

bool ReadPinNCVAN(CashState& d, bool) {
    NcvanPadSession pad(MakeNcvanPadControl());
    pad.NumberMode = true;
    pad.AmountText = formatMoney(MoneyToFloat(d.Edit2));
    if (RunVanPad(pad) != mrOk) return false;
    d.Edit1 = pad.PadNumber;
    // Makes NcvanCashPlainText add "=CASH" and the request carry "K". A cancelled pad returns
    // earlier and leaves the dialog's number and kind as they were.
    d.idKind = 13;
    return true;
}

void SendJtnetCashReceipt(CashState& d, const QString& kind) {
    Loaded lib;
    if (!moduleThere(lib)) return;
    const int key = drawKey();
    const std::string encrypted = crypt(key, NcvanCashPlainText(d), &d.lMsg);
    const std::string request = NcvanCashRequest(d, kind, stampNow(), encrypted, key);
    JournalEntry journal;
    // Journals the same code, 50 or 51, that NcvanCashRequest puts at the head of the request.
    if (!JournalCashSent(
            d, kind == QStringLiteral("1") ? QStringLiteral("50") : QStringLiteral("51"), &journal))
        return;
    const Exchange x = dataProcess(CashVanIP, CashVanPort, request, &d.lMsg);
    library().unload();
    if (!x.called) {
        JournalSettled(journal, QStringLiteral("not sent"));
    } else if (!x.done) {
        if (JournalCashFailed(journal, QStringLiteral("카드사와의 통신오류")))
            d.lMsg = QStringLiteral("승인중 오류.. 다시 시도하십시요.");
    } else if (!accepted(x.reply)) {
        // Passes on whether the code was a real refusal, so that an unreadable reply is not
        // journaled as one. The host's message is shown only when the call answers true.
        if (JournalCashRefused(journal, refused(x.reply))) {
            ShowMsgBox(hostMessage(x.reply), kMsgNotice);
            d.lMsg.clear();
        }
    } else {
        d.lMsg = QStringLiteral("승인정보 저장중................");
        // Issued: durable before the record step, which settles it once
        // W_CASHR has the row.
        ApprovalJournal::instance().approved(
            journal.id, {{QStringLiteral("APPRNO"), ReplyReader(x.reply).trimmed(93, 9)}});
        // Set before the parse so that the record step finds the entry it has to settle.
        d.journalId = journal.id;
        ParseJtnetCashReply(d, x.reply, kind);
    }
}

void ParseJtnetCashReply(CashState& d, const std::string& reply, const QString& kind) {
    // Reads the same nine characters at 93 that the sender has just journaled as APPRNO, so the
    // receipt's row and the journal carry one number.
    const ReplyReader r(reply);
    RecordCashReceiptResult(d, QStringLiteral("JTNET"), r.trimmed(93, 9), r.trimmed(102, 8),
                            r.trimmed(110, 6), r.trimmed(133, 24), r.trimmed(157, 24),
                            r.trimmed(181, 24), QString(), kind);
}

void setNcvanLibrary(OutsideLibrary* library) {
    // Only the pointer is kept and nothing here deletes it, so the caller must keep the library
    // alive until it is replaced or reset with null.
    routeServices().ncvanLibrary = library;
}

}  // namespace payments::routes
