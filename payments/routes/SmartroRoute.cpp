/*
 * Carries card approvals, card cancels and cash receipts to the VAN through the SmartroSign
 * module, and drives its pad for signatures and keyed numbers. A request is built as FS-separated
 * text, closed with a fixed tail and framed with its length before SmartroSendReceive exchanges
 * it. Approvals and cash receipts enter the journal before they are sent, and are then settled,
 * kept as unknown or passed on for recording; a cancel reports through CancelState instead. Pad
 * calls share one loaded module and run in the order start, initialise, read, stop, while the
 * exchange loads the module for itself.
 */
#include "payments/routes/SmartroRoute.h"

#include <algorithm>
#include <cstring>
#include <exception>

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
#include "payments/routes/RouteCommon.h"
#include "payments/routes/RouteJournal.h"
#include "payments/routes/RouteServices.h"
#include "payments/routes/VanFields.h"
#include "platform/ProfileFile.h"
#include "platform/SystemClock.h"
#include "text/Fields.h"

namespace payments::routes {
namespace {

constexpr int kBaud = 38400;
constexpr std::size_t kCardReplyRoom = 2049;
constexpr std::size_t kCashReplyRoom = 2048;
constexpr std::size_t kSignRoom = 2048;
const QString kSection = QStringLiteral("SMARTRO");
const QString kMissingText = QStringLiteral("SMARTRO 모듈이 있는지 확인바랍니다.");
const QString kNoDownload =
    QStringLiteral("스마트로 다운로드 정보가 없습니다. 다운로드 후 사용하십시요.");

OutsideLibrary& padLibrary() {
    static OutsideLibrary real(QStringLiteral("SmartroSign"));
    return routeServices().smartroLibrary ? *routeServices().smartroLibrary : real;
}

QString now(const char* format) {
    return qplatform::SystemClock::instance().now().toString(QLatin1String(format));
}

QString droveIni() {
    return AppPath + QStringLiteral("Drovek.ini");
}

// A call into the library: C++ exceptions become -9001 with a notice.
template <typename Call>
int guarded(const char* name, Call call) {
    // -9001 is negative, so callers that test for a result below zero treat an exception like any
    // failed call.
    try {
        return call();
    } catch (const std::exception& e) {
        ShowMsgBox(QString::fromLatin1(name) + QStringLiteral("\x02\x02") +
                       QString::fromLocal8Bit(e.what()),
                   kMsgNotice);
        return -9001;
    }
}

// The address holds only while the module stays loaded, so the wrappers ask for it on each call
// and keep none; SmartroDongleStart may unload the module.
template <typename Fn>
Fn padFunction(const char* name) {
    return padLibrary().function<Fn>(name);
}

// The key index: the low byte of Windex as a number; false when Windex is
// no number.
bool keyIndex(std::uint8_t* out) {
    bool ok = false;
    const int n = Windex.trimmed().toInt(&ok);
    // The output is left untouched here. A number outside one byte wraps: 300 becomes 44 and -1
    // becomes 255.
    if (!ok) return false;
    *out = static_cast<std::uint8_t>(n & 0xFF);
    return true;
}

// The signature on the pad, as the block the request carries; false (pad
// stopped, notice given) when there is none.
bool padBlock(std::int64_t amount, const QString& openFailure, std::string* block) {
    // The key index is checked before the port is opened, so that failure has nothing to stop.
    // From the start call on, each exit stops the dongle, a failed start included, and block is
    // written only once a signature was read.
    std::uint8_t index = 0;
    if (!keyIndex(&index)) {
        ShowMsgBox(kNoDownload, kMsgNotice);
        return false;
    }
    if (SmartroDongleStart(SignPadNO, kBaud) < 0) {
        SmartroDongleStop();
        ShowMsgBox(openFailure, kMsgNotice);
        return false;
    }
    char init[20] = {};
    if (SmartroDongleInitial(2, init) < 0) {
        SmartroDongleStop();
        ShowMsgBox(QStringLiteral("싸인패드 초기화 실패-2"), kMsgNotice);
        return false;
    }
    std::string sig(kSignRoom, '\0');
    char out20[20] = {};
    char out40[40] = {};
    const int n = SmartroGetSignScreen(Wkey, index, static_cast<int>(amount), sig.data(), out20,
                                       out40, AppPath + QLatin1String(kSignBitmap));
    // The result must be at least 1 to count as a signature; zero is a failure too, unlike the two
    // calls before, which fail only below zero.
    if (n < 1) {
        SmartroDongleStop();
        ShowMsgBox(QStringLiteral("싸인데이터 수신 실패") + QString::number(n), kMsgNotice);
        return false;
    }
    *block = SmartroSignatureBlock(qtext::boundedText(sig.data(), sig.size()),
                                   qtext::boundedText(init, sizeof init),
                                   qtext::boundedText(out40, sizeof out40));
    SmartroDongleStop();
    return true;
}

// Ends card and cash messages alike. It is added before framing, so its 21 bytes count in the
// length prefix.
std::string tail() {
    return std::string(20, ' ') + std::string(1, qtext::CR);
}

// The cut is made on the CP949 bytes, before decoding, because the widths count bytes: 16 bytes
// hold eight Hangul syllables, not sixteen.
QString first(const ReplyReader& r, int n, std::size_t bytes) {
    return cp949::decode(qtext::cutBytes(r.field(n), bytes));
}

// An exchange whose request may have reached the host.
bool mayHaveReachedHost(int code) {
    return code == -4 || code == -5;
}

// The W_VAN values of an approving reply.
VanRecordValues SmartroReplyValues(CardState& d, const std::string& reply) {
    // Besides filling the row this writes ReplySerial, ReplySaleDate and ReplyShopNo into the
    // state. It reads trackHint, Edit5 and Edit2 from there, so the caller must have set trackHint
    // to the card of this request first.
    const ReplyReader r(reply);
    VanRecordValues v;
    v.TRS = QStringLiteral("CB");
    v.TERMNO = TermNO;
    v.SERINO = r.text(12, 12);
    // Replaces the transaction number ApproveSmartro put here with the one the reply carries.
    d.ReplySerial = v.SERINO;
    v.STATUS = first(r, 3, 2);
    v.SALEDATE = first(r, 4, 8) + first(r, 5, 6);
    d.ReplySaleDate = v.SALEDATE;
    v.CUSTNO = now("yyyyMMdd");
    v.SNDCOD = first(r, 6, 2);
    v.CRDKND = first(r, 7, 16);
    v.RCVNAM = v.CRDKND;
    v.RCVCOD = first(r, 8, 2);
    v.SHOPNO = first(r, 9, 15);
    d.ReplyShopNo = v.SHOPNO;
    v.PASSNO = first(r, 11, 12);
    v.MESSAGE1 = first(r, 13, 30);
    v.NOTICE = first(r, 14, 30);
    v.USERINFO = LoginID;
    v.FILLER = SaleDate;
    v.TRKDATA = d.trackHint.leftJustified(37, QLatin1Char(' '));
    v.MONTHDIV = MonthsField(d.Edit5);
    v.TOTAMOUNT = Digits9(static_cast<std::int64_t>(MoneyToFloat(d.Edit2)));
    v.SRVAMOUNT = QStringLiteral("000000000");
    return v;
}

}  // namespace

int SmartroDongleStart(int port, int baud) {
    using Fn = int (*)(int, int);
    const auto fn = padFunction<Fn>("SMT_Dongle_Start");
    if (!fn) {
        ShowMsgBox(kMissingText, kMsgNotice);
        return kSmartroMissing;
    }
    const int rc = guarded("SMT_Dongle_Start", [&] { return fn(port, baud); });
    // After an exception the shared module is dropped, so a later pad call does not go on with it
    // in the state the exception left.
    if (rc == -9001) padLibrary().unload();
    return rc;
}

int SmartroDongleInitial(int kind, char* out20) {
    using Fn = int (*)(int, char*);
    const auto fn = padFunction<Fn>("SMT_Dongle_Initial");
    if (!fn) {
        ShowMsgBox(kMissingText, kMsgNotice);
        return kSmartroMissing;
    }
    return guarded("SMT_Dongle_Initial", [&] { return fn(kind, out20); });
}

int SmartroGetSignScreen(const QString& wkey, std::uint8_t keyIndex, int amount, char* sig2048,
                         char* out20, char* out40, const QString& picture) {
    using Fn = int (*)(const char*, std::uint8_t, int, char*, char*, char*, const char*);
    const auto fn = padFunction<Fn>("SMT_Get_Sign_Screen");
    if (!fn) {
        ShowMsgBox(kMissingText, kMsgNotice);
        return kSmartroMissing;
    }
    const std::string key = cp949::encode(wkey);
    const QByteArray file = picture.toLocal8Bit();
    return guarded("SMT_Get_Sign_Screen", [&] {
        return fn(key.c_str(), keyIndex, amount, sig2048, out20, out40, file.constData());
    });
}

int SmartroSendReceive(const QString& host, int port, const std::string& message, char* reply,
                       std::size_t replyRoom) {
    using Fn = int (*)(const char*, int, const char*, int, char*);
    // Loaded for this call only.
    const OutsideLibrary* stand = routeServices().smartroLibrary;
    OutsideLibrary own(stand ? stand->module() : QStringLiteral("SmartroSign"));
    const auto fn = own.function<Fn>("SMT_S_ConnSndRcv");
    if (!fn) {
        ShowMsgBox(kMissingText, kMsgNotice);
        return kSmartroMissing;
    }
    std::memset(reply, 0, replyRoom);
    const std::string h = cp949::encode(host);
    // The library is told no size for the reply, so it writes into a buffer of at least 2049 bytes
    // even when the caller's is smaller, as the cash route's 2048 is.
    std::string room(std::max<std::size_t>(replyRoom, 2049), '\0');
    const int rc = guarded("SMT_S_ConnSndRcv", [&] {
        return fn(h.c_str(), port, message.c_str(), static_cast<int>(message.size()), room.data());
    });
    // One byte is held back, so the zeros set above always end the caller's text: a room of 2049
    // yields at most 2048 bytes of reply, one of 2048 at most 2047. replyRoom must therefore be at
    // least 1.
    const std::string text = qtext::boundedText(room.data(), replyRoom - 1);
    std::memcpy(reply, text.data(), text.size());
    return rc;
}

int SmartroKeypadInput(char* out21, int kind) {
    using Fn = int (*)(char*, int);
    const auto fn = padFunction<Fn>("SMT_Keypad_Input");
    if (!fn) {
        ShowMsgBox(kMissingText, kMsgNotice);
        return kSmartroMissing;
    }
    return guarded("SMT_Keypad_Input", [&] { return fn(out21, kind); });
}

int SmartroDongleStop() {
    using Fn = int (*)();
    const auto fn = padFunction<Fn>("SMT_Dongle_Stop");
    if (!fn) {
        ShowMsgBox(kMissingText, kMsgNotice);
        return kSmartroMissing;
    }
    return guarded("SMT_Dongle_Stop", [&] { return fn(); });
}

// Draws the next number of the day and stores it before handing it out. Empty means it could not
// be stored, and the caller must then send nothing.
QString NextSmartroTransaction(const QString& today) {
    ProfileFile ini(droveIni());
    ini.load();
    // Till number and counter share six places: with PosNo "01" the counter gets four digits, so
    // date, till and counter make 6 + 2 + 4 = 12 characters.
    const int width = std::max(1, 6 - static_cast<int>(PosNo.size()));
    const QString dt = ini.readString(kSection, QStringLiteral("DT"), today);
    QString no;
    QString seq;
    // A stored date other than today restarts the count at 1. On the same day a stored "0007"
    // gives "0008"; text that is no number reads as 0 and gives 1.
    if (dt != today) {
        no = QStringLiteral("1");
        seq = QStringLiteral("1").rightJustified(width, QLatin1Char('0'));
    } else {
        const int last =
            ini.readString(kSection, QStringLiteral("NO"), QStringLiteral("1")).toInt();
        no = QString::number(last + 1).rightJustified(width, QLatin1Char('0'));
        seq = no;
    }
    ini.writeString(kSection, QStringLiteral("DT"), today);
    ini.writeString(kSection, QStringLiteral("NO"), no);
    // A number that is not kept would be drawn again: no request goes with it.
    if (!ini.save()) {
        ShowMsgBox(QStringLiteral("거래번호를 저장할 수 없습니다: ") + droveIni(), kMsgNotice);
        return {};
    }
    return today + PosNo + seq.right(width);
}

// Empty text means that no notice is to be shown for the code. The card flag matters only for
// codes not listed: an approval names the number, a cancel gets nothing.
QString SmartroFailureText(int code, bool card) {
    switch (code) {
        case -1:
            return QStringLiteral("Socket Error:통신오류");
        case -2:
            return QStringLiteral("SSL Error:암호모듈오류");
        case -3:
            return QStringLiteral("전문 송신 실패");
        case -4:
            return QStringLiteral("전문 수신 실패");
        case -5:
            return QStringLiteral("TimeOut");
        default:
            // The wrappers have given their own notice.
            if (code <= kSmartroMissing || code == -9001) return {};
            return card ? QStringLiteral("카드사통신오류") + QString::number(code) : QString();
    }
}

// The prefix counts the body alone, not its own four digits: 250 bytes of body go out as "0250"
// and then the body.
std::string SmartroFrame(const std::string& body) {
    return qtext::zeroField(static_cast<std::int64_t>(body.size()), 4) + body;
}

// Two flags choose the message: cancel switches 0200 to 0420 and the leading 10 to 11, and pad
// switches N to S. An approval signed on the pad thus reads POS0200, head, 10S015. With pad set,
// the caller has to append the signature block, which is not built here.
std::string SmartroCardBody(const SmartroCardFields& f) {
    FieldWriter w;
    w.raw(f.cancel ? "POS0420" : "POS0200").raw(f.head);
    w.raw(f.cancel ? (f.pad ? "11S015" : "11N015") : (f.pad ? "10S015" : "10N015")).byte(qtext::FS);
    w.left(f.termNo, 10).byte(qtext::FS).fsField("00");
    w.left(f.track, 37).byte(qtext::FS);
    w.zero(f.months, 2).byte(qtext::FS);
    w.zero(f.amount, 12).byte(qtext::FS);
    w.fsField("00000000").fsField("00000000");
    // Only a cancel names the approval it undoes. The date loses its first two characters, so
    // yyyyMMdd goes out as yyMMdd.
    if (f.cancel) w.left(f.apprNo, 12).byte(qtext::FS).fsField(f.apprDate.mid(2, 6));
    return w.bytes();
}

// The signature's byte count stands directly before it with no separator: 312 bytes give "0312"
// and then the data. The count must come from the same string that is written.
std::string SmartroSignatureBlock(const std::string& sig, const std::string& init,
                                  const std::string& out40) {
    FieldWriter w;
    w.blanks(16).byte(qtext::FS).fsField("YYYNDB");
    w.zero(static_cast<std::int64_t>(sig.size()), 4).fsField(sig);
    w.fsField(init).fsField(out40);
    return w.bytes();
}

// Any kind other than "1" builds a cancel. The function only reads the state and takes the time as
// an argument, so the same input gives the same bytes.
std::string SmartroCashRequest(const CashState& d, const QString& kind, const QString& now12) {
    const bool cancel = kind != QStringLiteral("1");
    QString number = d.Edit1;
    // With idKind 10 the number must contain "="; one without it gets it at the end, and one that
    // has it stays as it is.
    if (d.idKind == 10 && !number.contains(QLatin1Char('='))) number += QLatin1Char('=');
    FieldWriter w;
    w.raw(cancel ? "POS0420" : "POS0200").raw(now12).raw(cancel ? "020001" : "010015");
    w.byte(qtext::FS).left(CashTermNO, 10).byte(qtext::FS);
    w.fsField(d.idKind == 10 ? "00" : "02");
    w.left(number, 37).byte(qtext::FS);
    w.fsField(d.purpose == 2 ? "01" : "00");
    // Rounded the same way as in JournalCashSent, so the journal and the request carry the same
    // amount.
    w.zero(RoundHalfEven(MoneyToFloat(d.Edit2)), 12).byte(qtext::FS);
    w.zero(d.ServiceAmount, 8).byte(qtext::FS);
    w.zero(d.VatAmount, 8).byte(qtext::FS);
    if (cancel) {
        // Both values keep their last characters and are filled with blanks on the left, so a date
        // of eight digits is sent as its last six. An issue sends blanks of the same widths, which
        // keeps the field positions equal.
        w.raw(d.Edit3.right(12).rightJustified(12, QLatin1Char(' '))).byte(qtext::FS);
        w.raw(d.Edit4.right(6).rightJustified(6, QLatin1Char(' '))).byte(qtext::FS);
    } else {
        w.blanks(12).byte(qtext::FS).blanks(6).byte(qtext::FS);
    }
    w.raw(tail());
    return SmartroFrame(w.bytes());
}

// Everything that can fail locally comes first: key index, transaction number, signature, then the
// journal entry. Only after these does the request leave. A number drawn before the signature
// failed is not given back; the next press draws a new one.
void ApproveSmartro(CardState& d, const QString& track, int months, std::int64_t amount) {
    // The key index is checked before a number of the day is drawn.
    std::uint8_t index = 0;
    if (SignPadUse && !keyIndex(&index)) {
        ShowMsgBox(kNoDownload, kMsgNotice);
        return;
    }
    const QString txn = NextSmartroTransaction(now("yyMMdd"));
    if (txn.isEmpty()) return;
    d.ReplySerial = txn;
    SmartroCardFields f;
    f.pad = SignPadUse;
    f.head = txn;
    f.termNo = TermNO;
    f.track = track;
    f.months = months;
    f.amount = amount;
    std::string body = SmartroCardBody(f);
    std::size_t signatureAt = std::string::npos;
    if (SignPadUse) {
        std::string block;
        if (!padBlock(amount, QStringLiteral("싸인패드 초기화 실패-1"), &block)) return;
        // The four bytes are the length prefix SmartroFrame puts in front: a block added after 120
        // bytes of body starts at offset 124 of the message. RequestLogText gets this position for
        // the log line, or npos when there is no signature.
        signatureAt = body.size() + 4;
        body += block;
    }
    const std::string message = SmartroFrame(body + tail());
    JournalEntry journal;
    // No request may leave without a durable entry. If the dispatch already wrote one, that entry
    // is taken over instead of a second being made.
    if (!JournalCardSent(d, QStringLiteral("POS0200"), track, amount, &journal)) return;
    std::string reply(kCardReplyRoom, '\0');
    const int rc = SmartroSendReceive(VanIP, VanPort, message, reply.data(), reply.size());
    if (rc < 0) {
        const QString text = SmartroFailureText(rc, true);
        if (mayHaveReachedHost(rc)) {
            JournalUnknownShown(journal, UnknownOutcomeText(journal, text));
        } else {
            JournalSettled(journal, QStringLiteral("failed ") + QString::number(rc));
            if (!text.isEmpty()) ShowMsgBox(text, kMsgNotice);
        }
        return;
    }
    const std::string got = qtext::boundedText(reply.data(), reply.size());
    const ReplyReader r(got);
    const QString code = first(r, 3, 2);
    if (code != QStringLiteral("00")) {
        JournalSettled(journal, QStringLiteral("declined"));
        // With this code the date and number held in the reply's first field replace the stored
        // ones, so NextSmartroTransaction counts on from them when the date is today's. This
        // request is not sent again; the cashier has to press once more.
        if (code == QStringLiteral("B3")) {
            const std::string head = r.field(1);
            ProfileFile ini(droveIni());
            ini.load();
            ini.writeString(kSection, QStringLiteral("DT"),
                            cp949::decode(head.size() > 11 ? head.substr(11, 6) : ""));
            ini.writeString(kSection, QStringLiteral("NO"),
                            cp949::decode(head.size() > 18 ? head.substr(18, 5) : ""));
            if (!ini.save()) WriteErrLog(QStringLiteral("Drovek.ini 저장 실패"));
        }
        ShowMsgBox(r.fieldText(13), kMsgNotice);
        d.lMsg.clear();
        return;
    }
    // Must be set before SmartroReplyValues, which copies it into the track column.
    d.trackHint = track;
    d.lMsg = QStringLiteral("승인정보 저장중................");
    const VanRecordValues v = SmartroReplyValues(d, got);
    // The row goes to the journal before W_VAN is tried, so an approval the host has given is not
    // lost if the store fails.
    JournalCardApproved(d, journal, v);
    SaveVanRecord(d, v);
    d.lMsg = QStringLiteral("승인처리 완료");
    CompleteApproval(d, rc, RequestLogText(message, signatureAt));
    d.lMsg.clear();
}

void MapSmartroReply(CardState& d, const std::string& reply) {
    SaveVanRecord(d, SmartroReplyValues(d, reply));
}

// True only when the host approved the cancel and its reply is complete. The head is the time, so
// no number of the day is used up. The signature is taken before anything is sent, and without one
// the cancel ends there.
bool CancelSMARTRO(CancelState& d) {
    SmartroCardFields f;
    f.cancel = true;
    f.pad = SignPadUse;
    f.head = now("yyMMddHHmmss");
    f.termNo = TermNO;
    f.track = d.CancelTrack;
    f.months = d.CancelMonths.toInt();
    f.amount = static_cast<std::int64_t>(MoneyToFloat(d.CancelAmount));
    f.apprNo = d.CancelApprNo;
    f.apprDate = d.CancelApprDate;
    std::string body = SmartroCardBody(f);
    if (SignPadUse) {
        std::string block;
        if (!padBlock(f.amount, QStringLiteral("싸인패드 포트오픈 실패-1"), &block)) return false;
        body += block;
    }
    const std::string message = SmartroFrame(body + tail());
    std::string reply(kCardReplyRoom, '\0');
    const int rc = SmartroSendReceive(VanIP, VanPort, message, reply.data(), reply.size());
    const QString failure = SmartroFailureText(rc, false);
    // Nothing to undo or look into here: the cancel ends as not made. An empty text means the
    // wrapper has already told the cashier.
    if (rc < 0 && !mayHaveReachedHost(rc)) {
        if (!failure.isEmpty()) ShowMsgBox(failure, kMsgNotice);
        return false;
    }
    CancelSending(d);
    if (rc < 0) return CancelOutcomeUnknown(d, failure);
    const ReplyReader r(qtext::boundedText(reply.data(), reply.size()));
    if (r.fieldText(3) == QStringLiteral("00")) {
        // Approved, but without the card company the reply is cut short.
        if (r.fieldText(7).isEmpty()) return CancelOutcomeUnknown(d, kCancelReplyUnreadable);
        return true;
    }
    // A refusal counts only when the result field really holds a code. Anything else leaves open
    // whether the host cancelled, so it is told as unknown and not as refused.
    if (!IsResultCode(r.field(3), 2, true)) return CancelOutcomeUnknown(d, kCancelReplyUnreadable);
    ShowMsgBox(r.fieldText(13), kMsgNotice);
    return CancelNotMade(d);
}

// A cancel skips the pad and goes on with the number already in the state. For an issue, false
// ends the press after a failed start or initialisation.
bool ReadPinSMARTRO(CashState& d, bool cancel) {
    if (cancel) return true;
    if (Windex.isEmpty()) {
        ShowMsgBox(kNoDownload, kMsgNotice);
        return false;
    }
    if (SmartroDongleStart(SignPadNO, kBaud) < 0) {
        SmartroDongleStop();
        ShowMsgBox(QStringLiteral("핀패드 포트오픈 실패-1"), kMsgNotice);
        return false;
    }
    char init[20] = {};
    if (SmartroDongleInitial(2, init) < 0) {
        SmartroDongleStop();
        ShowMsgBox(QStringLiteral("핀패드 초기화 실패-2"), kMsgNotice);
        return false;
    }
    char out[21] = {};
    // A result of zero or below leaves Edit1 as it was, and the press still goes on with that
    // number.
    if (SmartroKeypadInput(out, 1) > 0)
        d.Edit1 = cp949::decode(qtext::boundedText(out, sizeof out)).trimmed();
    SmartroDongleStop();
    return true;
}

// RequestText is a decoded copy for the state; the bytes sent are the original ones, so decoding
// cannot change the request.
void SmartroCashStep(CashState& d, const QString& kind) {
    const std::string request = SmartroCashRequest(d, kind, now("yyMMddHHmmss"));
    d.RequestText = cp949::decode(request);
    SendSmartroCashReceipt(d, request, kind);
}

// The kind must be the one the request was built with, since it chooses the journal's type and how
// the result is recorded, while the request is sent as given.
void SendSmartroCashReceipt(CashState& d, const std::string& request, const QString& kind) {
    JournalEntry journal;
    if (!JournalCashSent(
            d, kind == QStringLiteral("1") ? QStringLiteral("010015") : QStringLiteral("020001"),
            &journal))
        return;
    std::string reply(kCashReplyRoom, '\0');
    const int rc = SmartroSendReceive(CashVanIP, CashVanPort, request, reply.data(), reply.size());
    if (rc < 0) {
        if (mayHaveReachedHost(rc)) {
            JournalUnknownShown(journal,
                                UnknownOutcomeText(journal, QStringLiteral("접속실패 !!!")));
        } else {
            JournalSettled(journal, QStringLiteral("failed ") + QString::number(rc));
            // A missing module or an exception was already shown by the wrapper, so a second
            // notice is held back.
            if (rc > kSmartroMissing && rc != -9001)
                ShowMsgBox(QStringLiteral("접속실패 !!!"), kMsgNotice);
        }
        return;
    }
    const std::string got = qtext::boundedText(reply.data(), reply.size());
    const ReplyReader r(got);
    if (r.fieldText(3) != QStringLiteral("00")) {
        // False means the refusal of a cancel could not be read: the entry stays open and the
        // cashier was told, so the host's text is not shown.
        if (JournalCashRefused(journal, IsResultCode(r.field(3), 2, true))) {
            ShowMsgBox(r.fieldText(8), kMsgNotice);
            d.lMsg.clear();
        }
        return;
    }
    d.lRegNo = first(r, 13, 12).trimmed();
    // The approval number is in the journal, and journalId names the entry, before the receipt is
    // recorded, so the approval is kept if recording fails.
    ApprovalJournal::instance().approved(journal.id,
                                         {{QStringLiteral("APPRNO"), first(r, 7, 12).trimmed()}});
    d.journalId = journal.id;
    ParseSmartroCashReply(d, got, kind);
}

// Works from the reply alone and sends nothing. The approval number is cut at 12 bytes, the date
// at 8 and the time at 6, each trimmed.
void ParseSmartroCashReply(CashState& d, const std::string& reply, const QString& kind) {
    const ReplyReader r(reply);
    RecordCashReceiptResult(d, QStringLiteral("SMATRO"), first(r, 7, 12).trimmed(),
                            first(r, 4, 8).trimmed(), first(r, 5, 6).trimmed(), QString(),
                            QString(), QString(), QString(), kind);
}

// Null brings the real module back. The pointer is not owned, so the library must outlive its use
// here.
void setSmartroLibrary(OutsideLibrary* library) {
    routeServices().smartroLibrary = library;
}

}  // namespace payments::routes
