/*
 * Runs card approvals, UnionPay approvals, cancels and cash receipts against the card host, using
 * a pad for signatures, PINs and customer numbers. An approval takes its pad input, fills a
 * request, enters it in the journal as sent, makes the exchange and judges the reply before it
 * maps fixed byte positions into a W_VAN row. The journal is written before the exchange and again
 * before the row is stored, so a stop in between still leaves a trace of the charge. Replies are
 * judged in a fixed order: unreadable code, decline, unreadable number, approved. The global QZ
 * switches approvals and their mapping to the loyalty layout.
 */
#include "payments/TorviRoute.h"

#include <QDir>
#include <algorithm>
#include <cstring>

#include "core/ErrorLog.h"
#include "core/Money.h"
#include "core/MsgBox.h"
#include "core/QtCp949.h"
#include "core/devices/ReceiptPrinter.h"
#include "core/session/Globals.h"
#include "payments/ApprovalJournal.h"
#include "payments/CancelJournal.h"
#include "payments/CardCancel.h"
#include "payments/CashReceipt.h"
#include "payments/JournalRecovery.h"
#include "payments/Links.h"
#include "payments/Loyalty.h"
#include "payments/VanRecord.h"
#include "payments/routes/RouteJournal.h"
#include "text/Fields.h"

namespace payments {
namespace {

constexpr int kPadBaud = 38400;

// 1-based position and length in a reply; short replies give what is there.
std::string at(const std::string& r, std::size_t pos, std::size_t len) {
    // at(r, 62, 4) reads offsets 61 to 64; on a 63-byte reply it gives the last two bytes, and on
    // a 61-byte reply an empty string. A comparison with "0000" therefore fails on a short reply
    // instead of throwing.
    return pos - 1 < r.size() ? r.substr(pos - 1, len) : std::string();
}

// The discount a loyalty reply carries: 12 bytes at 368, commas allowed.
std::int64_t loyaltyDiscountOf(const std::string& r) {
    return wonOf(QString::fromStdString(qtext::trim(at(r, 368, 12))));
}

// Pads with zeros to a minimum width and does not cut: digits(1500, 12) gives "000000001500",
// while a value with more digits than width makes the field longer.
std::string digits(std::int64_t v, int width) {
    return QStringLiteral("%1").arg(v, width, 10, QLatin1Char('0')).toStdString();
}

bool isPadModel(const QString& model) {
    return model == QStringLiteral("TVS-9000") || model == QStringLiteral("TVS-9010") ||
           model == QStringLiteral("TVS-9020");
}

bool ok(const QString& answer) {
    return answer == QStringLiteral("mrOK");
}

// set_signpadA with the configured model; false ends the operation.
bool selectPadModel(bool anyModel) {
    // Checked before the model, because setSignpad below is a call into that same library.
    if (!Pad().available()) {
        ShowMsgBox(QStringLiteral("TorviSignPad 모듈이 없습니다."), kMsgNotice);
        return false;
    }
    // A model outside isPadModel's list is accepted without telling the library about it. With
    // anyModel set, the configured model is handed over whatever it is, and the library's answer
    // decides.
    if (!anyModel && !isPadModel(TorviSignModel)) return true;
    if (Pad().setSignpad(cp949::encode(TorviSignModel)) != 0) {
        ShowMsgBox(QStringLiteral("서명패드기종을 선택하지않았거나 잘못선택하셨습니다."),
                   kMsgNotice);
        return false;
    }
    return true;
}

// What a capture adds to a request. The defaults mean "not signed": flag "0", no length and a
// zeroed block of full size. They are sent as they stand when there is no pad or the cashier goes
// on without a signature.
struct Signature {
    std::string padText, signFlag = "0", signLen;
    std::string data = std::string(kSignDataRoom, '\0');
    bool signedOnPad = false;
};

// The signature capture; false ends the operation. Skipped without a pad.
bool captureSignature(std::int64_t amount, Signature& s, bool approval) {
    if (SignPadNO <= 0) return true;
    if (!selectPadModel(false)) return false;
    // The pad writes its picture under a plain name: into the program folder.
    if (!AppPath.isEmpty()) QDir::setCurrent(AppPath);
    char padText[kPadTextRoom] = {};
    char spare[kSignSpareRoom] = {};
    // strnlen below measures the picture data up to its first NUL, so bytes the pad leaves
    // unwritten must be zero.
    std::memset(s.data.data(), 0, s.data.size());
    const int r = Pad().sign(SignPadNO, kPadBaud, cp949::encode(formatMoney(amount)), padText,
                             s.data.data(), spare, kSignBitmap);
    // Zero and above count as signed; the negative results are the ones SignResultText puts into
    // words.
    if (r >= 0) {
        s.padText = qtext::boundedText(padText, kPadTextRoom);
        s.signFlag = "1";
        s.signLen = std::to_string(strnlen(s.data.data(), s.data.size()));
        s.signedOnPad = true;
    } else {
        const QString text = SignResultText(r);
        // With useSignPadOnly set, a failed capture ends the operation. Otherwise the cashier may
        // go on without an electronic signature and keep a slip signed on paper.
        if (useSignPadOnly) {
            ShowMsgBox(QStringLiteral("서명패드 오류: ") + text, kMsgNotice);
            return false;
        }
        if (!ok(ShowMsgBox(QStringLiteral("서명패드 오류: ") + text + QLatin1Char('\r') +
                               QStringLiteral("전자서명없이 승인처리 하시겠습니까?") +
                               QLatin1Char('\r') + QStringLiteral("*전표에 싸인받고 보관하십시요*"),
                           kMsgQuestion)))
            return false;
        // The pad may have written part of a picture before it failed. Clearing it keeps the data
        // in step with signFlag, which is still "0".
        std::memset(s.data.data(), 0, s.data.size());
    }
    if (approval) WriteErrLog(QStringLiteral("서명완료"));
    return true;
}

// Fills the fields that both approval kinds share; CancelTorvi builds its own. Month and trade
// amount have fixed widths (3 months gives "03", 10000 won gives "000000010000"), while service
// and tax go out as plain numbers. The trade amount is the supply amount, with tax and service
// beside it.
CardRequestArgs cardArgs(const std::string& trdType, const QString& track, int months,
                         std::int64_t supply, const CardState& d) {
    CardRequestArgs a;
    a.trdType = trdType;
    a.termId = cp949::encode(TermNO);
    a.track = cp949::encode(track);
    a.swipe = "S";
    a.month = digits(months, 2);
    a.tradeAmt = digits(supply, 12);
    a.svcAmt = std::to_string(d.ServiceAmount);
    a.taxAmt = std::to_string(d.VatAmount);
    return a;
}

// The whole reply goes into the log, so card numbers in it are masked first.
void logApproval(int status, const std::string& reply) {
    WriteErrLog(QStringLiteral("신용승인[") + QString::number(status) + QStringLiteral("]") +
                MaskCardNumbersInText(cp949::decode(reply)));
}

// VT_ProcDecide on a loyalty response and the loyalty receipt it gives.
void decideLoyalty(std::int64_t amount, const std::string& response, std::int64_t discount) {
    char after[2] = {}, recordNum[5] = {}, printLen[6] = {};
    std::string print(10241, '\0');
    const int r =
        Engine().procDecide(static_cast<int>(amount), 10, 0, response.substr(0, 1023), after,
                            recordNum, printLen, print.data(), static_cast<int>(discount));
    // A failure here is logged and nothing more: the card approval or cancel that led here has
    // already been given and stands. LoyaltyReceipt keeps its content.
    if (r != 0) {
        WriteErrLog(QStringLiteral("DecideProc err : ") + QString::number(r));
        return;
    }
    const std::string text = qtext::boundedText(print.data(), 10240);
    // The length arrives as text in a field of at most 6 characters. It is capped at the bytes
    // really present, so a reported 3000 with 2500 bytes of text becomes 2500 and the formatter is
    // not sent past the end.
    const int len = std::min<int>(
        QString::fromLatin1(printLen, static_cast<int>(strnlen(printLen, 6))).trimmed().toInt(),
        static_cast<int>(text.size()));
    if (!qtext::trim(text).empty()) {
        if (after[0] == '1') ShowMsgBox(QStringLiteral("후처리필요"), kMsgNotice);
        LoyaltyReceipt.clear();
        for (const QByteArray& line :
             FormatLoyaltyReceipt(len, text.data(), ReceiptPrinterOn && !PrintToLpt, RecColCnt))
            LoyaltyReceipt.append(cp949::decode(line));
    }
    WriteErrLog(QStringLiteral("DecideProc Len:") + QString::number(len) + QStringLiteral("/Msg:") +
                cp949::decode(text));
}

// A reply as the host sent it: the library writes the family's reply length
// and no NUL, into a buffer cleared before the call. A NUL inside it is
// damage, not the end of the reply.
struct HostReply {
    std::string raw;             // as received, NULs kept
    std::string text;            // NULs inside read as blanks
    bool damaged = false;        // a NUL before the last byte of the reply
    bool numberDamaged = false;  // the approval number itself is unreadable

    // The field at 1-based pos is cut short or holds a NUL.
    bool unreadable(std::size_t pos, std::size_t len) const {
        // Both tests use the field's end offset. For position 62 and length 4 the reply needs at
        // least 65 bytes and no NUL at offsets 61 to 64. When find meets no NUL it returns npos,
        // which is larger than any offset, so the field counts as readable.
        return raw.size() < pos - 1 + len || raw.find('\0', pos - 1) < pos - 1 + len;
    }
    // The result code at 62: an unreadable one is no decline.
    bool codeUnreadable() const { return unreadable(62, 4); }
};

constexpr std::size_t kApprovalNoAt = 78, kApprovalNoLen = 12;
// Cash replies hold the number two bytes further on than card replies. numberDamaged tests the
// card position, so SendTorviCashReceipt checks this field itself.
constexpr std::size_t kCashApprovalNoAt = 80, kCashApprovalNoLen = 12;

HostReply readHostReply(const char* buf, std::size_t room) {
    // The buffer was zeroed before the call, so its last non-zero byte is the end of the reply.
    // The bytes A, B, NUL, C followed by zeros give a raw of 4 bytes, the text "AB C" and damaged
    // set. An untouched buffer gives an empty reply, whose code is unreadable.
    std::size_t len = room;
    while (len > 0 && buf[len - 1] == '\0') --len;
    HostReply h;
    h.raw.assign(buf, len);
    h.text = h.raw;
    // Each NUL is replaced by one blank rather than removed, so the positions of the later fields
    // stay right.
    for (char& c : h.text) {
        if (c != '\0') continue;
        h.damaged = true;
        c = ' ';
    }
    // A number cut short, damaged or left blank can be neither recorded nor
    // cancelled.
    h.numberDamaged = h.unreadable(kApprovalNoAt, kApprovalNoLen) ||
                      qtext::trim(at(h.text, kApprovalNoAt, kApprovalNoLen)).empty();
    return h;
}

// A failed exchange. The library cancels a plain approval itself; a loyalty
// or UnionPay approval it cannot cancel, so that outcome is unknown: the
// journal keeps it until the cashier was told it may have been charged.
void failedExchange(const JournalEntry& e, int status, bool mayBeCharged,
                    const QString& commError) {
    ApprovalJournal& j = ApprovalJournal::instance();
    // The cash family answers -1 for a dropped exchange as well as for a
    // connection never made: a cancel that may have gone out is never taken
    // for one that did not.
    const bool notSent = status == -1 && !IsCancelEntry(e);
    // A plain approval that fails with -5 is settled as "failed -5". A loyalty or UnionPay
    // approval with the same status goes on to the unknown outcome below, but with -1 it is
    // settled here too.
    if (notSent || !mayBeCharged) {
        j.settled(e.id, QStringLiteral("failed ") + QString::number(status));
        ShowMsgBox(commError, kMsgNotice);
        return;
    }
    // Written before the message box opens, so the entry is still in the journal if the program
    // ends while the message waits.
    j.unknown(e.id, commError);
    ShowMsgBox(UnknownOutcomeText(e, commError), kMsgNotice);
    // Once the cashier has seen the message, an approval's entry is closed. A cancel's entry stays
    // open.
    if (!IsCancelEntry(e)) j.settled(e.id, QStringLiteral("reported"));
}

// An approval whose number cannot be read: nothing can be recorded or
// cancelled from it, so the cashier is told to check it with the card company.
void unreadableApproval(const JournalEntry& e) {
    ReportUnknownOutcome(e.id, e, routes::kUnreadableNumber);
}

// A reply whose result code cannot be read: approved or declined, no one
// can tell, so it is never taken for a decline.
void unreadableResult(const JournalEntry& e) {
    ReportUnknownOutcome(e.id, e,
                         QStringLiteral("승인응답이 손상되어 응답코드를 읽지 못하였습니다."));
}

// For a reply whose code and approval number are readable but which has a NUL elsewhere. The
// approval counts and is recorded; the cashier gets the number to check it by.
void damagedReplyNotice(const VanRecordValues& v) {
    ShowMsgBox(QStringLiteral("승인응답 일부가 손상되었습니다.") + QLatin1Char('\r') +
                   QStringLiteral("승인번호 ") + v.PASSNO.trimmed() +
                   QStringLiteral(" 로 기록하였습니다. 카드사에 승인내역을 확인하십시요."),
               kMsgNotice);
}

// Side effects of a mapped reply on the dialog's fields.
void keepReplyFields(CardState& d, const VanRecordValues& v) {
    // With QZ on, SERINO comes from the loyalty part of the reply, so ReplySerial is left as it
    // was.
    if (!QZ) d.ReplySerial = v.SERINO;
    d.ReplySaleDate = v.SALEDATE;
    d.ReplyShopNo = v.SHOPNO;
}

}  // namespace

// Not interchangeable with PinResultText, since the two calls number their errors differently: -1
// is a port that did not open here but a failed signature there, and a cancelled signature is -5
// here and -9 there.
QString SignResultText(int code) {
    switch (code) {
        case -1:
            return QStringLiteral("포트오픈실패");
        case -2:
            return QStringLiteral("초기화 실패");
        case -3:
            return QStringLiteral("서명 요청 실패");
        case -4:
            return QStringLiteral("서명얻기실패");
        case -5:
            return QStringLiteral("서명취소");
        case -6:
            return QStringLiteral("서명패드미등록");
        default:
            return QStringLiteral("기타오류") + QString::number(code);
    }
}

// Serves both the PIN and the keypad results. A code without a text of its own comes back as the
// bare number.
QString PinResultText(int code) {
    switch (code) {
        case -1:
            return QStringLiteral("서명 얻기 실패");
        case -2:
            return QStringLiteral("서명 실패");
        case -3:
            return QStringLiteral("초기화 실패");
        case -4:
            return QStringLiteral("서명 요청 실패");
        case -8:
            return QStringLiteral("포트 오픈 실패");
        case -9:
            return QStringLiteral("서명 취소");
        default:
            return QString::number(code);
    }
}

// Approves a card, with the loyalty exchange when QZ is on. Every early return leaves modalResult
// untouched; mrOk is set as the last step, after the approval has been journaled and handed to
// SaveVanRecord.
void ApproveTorvi(CardState& d, const QString& track, int months, std::int64_t amount) {
    d.Signed = 0;
    std::string royalData;
    // TorviVanValues and keepReplyFields read QZ again for themselves, so it must not change while
    // an approval is running.
    const bool loyalty = QZ;
    if (loyalty) royalData = LoyaltyBefore(d, amount);
    Signature sig;
    if (!captureSignature(amount, sig, true)) return;
    d.Signed = sig.signedOnPad ? 1 : 0;
    const char* trdType = loyalty ? "RA" : "D7";
    CardRequestArgs a = cardArgs(trdType, track, months, d.SupplyAmount, d);
    a.signFlag = sig.signFlag;
    a.padData = sig.padText;
    a.signLen = sig.signLen;
    a.signData = sig.data;
    if (loyalty) {
        a.royalFlag = "0";
        a.royalKind = "10";
        a.royalData = royalData;
    }
    JournalEntry entry;
    // Nothing goes to the host unless the journal took the entry; otherwise a charge could exist
    // with no trace of it here.
    if (!routes::JournalCardSent(d, QString::fromLatin1(trdType), track, amount, &entry)) return;
    char reply[kReplyRoom] = {};
    const int status = loyalty ? Link().royalAuth(reply, a) : Link().authDesc(reply, a);
    if (status != 0) {
        failedExchange(entry, status, loyalty,
                       QStringLiteral("카드사와의 통신오류") + QString::number(status));
        return;
    }
    const HostReply host = readHostReply(reply, kReplyRoom - 1);
    // The loyalty text comes from NulAsZero, but the damage checks still ask host, which keeps the
    // bytes as received.
    const std::string r = loyalty ? NulAsZero(reply, kReplyRoom) : host.text;
    // Must come before the comparison with "0000": a code with a NUL in it would differ from
    // "0000" and be settled as a decline, although the card may have been charged.
    if (host.codeUnreadable()) {
        unreadableResult(entry);
        return;
    }
    if (at(r, 62, 4) != "0000") {
        ApprovalJournal::instance().settled(entry.id, QStringLiteral("declined"));
        ShowMsgBox(cp949::decode(qtext::trim(at(r, 106, 32))), kMsgNotice);
        return;
    }
    // Tested after the decline, because a blank number also sets numberDamaged. A decline without
    // a number is thus still settled as a decline.
    if (host.numberDamaged) {
        unreadableApproval(entry);
        return;
    }
    // Set before the mapping: TorviVanValues takes TRKDATA from it, and SaveVanRecord takes the
    // card number for the sale.
    d.trackHint = track;
    // The discount field counts when byte 367 is "1". With an amount of 50000 and a field of
    // "5,000", NetAmount becomes 45000; a zero discount leaves NetAmount alone.
    if (loyalty && at(r, 367, 1) == "1") {
        d.LoyaltyDiscount = loyaltyDiscountOf(r);
        if (d.LoyaltyDiscount > 0) d.NetAmount = amount - d.LoyaltyDiscount;
    }
    const VanRecordValues v = TorviVanValues(d, r);
    // The journal holds the approved row before any message or database work. SaveVanRecord
    // settles the entry once the row is stored.
    routes::JournalCardApproved(d, entry, v);
    if (host.damaged && !loyalty) damagedReplyNotice(v);
    if (loyalty) {
        // 379 bytes reach exactly to the end of the discount field, which is 12 bytes long from
        // position 368.
        if (at(r, 367, 1) == "1")
            WriteErrLog(MaskCardNumbersInText(cp949::decode(r.substr(0, 379))) + QLatin1Char('/') +
                        QString::number(d.LoyaltyDiscount) + QLatin1Char('/') +
                        QString::number(d.NetAmount));
        // Selects the pair of amounts for the loyalty step: 50000 with a discount of 5000 is
        // passed as 45000 and 5000, without a discount as 50000 and 0.
        const bool discounted = d.LoyaltyDiscount > 0;
        const std::string response = LoyaltyResponseOf(r);
        if (!qtext::trim(response).empty())
            decideLoyalty(discounted ? d.NetAmount : amount, response,
                          discounted ? d.LoyaltyDiscount : 0);
        // A response too short to have byte 39 also counts as a refused coupon. The approval is
        // kept at the reduced amount, and the cashier is told to cancel the sale and start again.
        if (d.CouponDiscount > 0 && at(response, 39, 1) != "1")
            ShowMsgBox(QStringLiteral("※ 쿠폰사용이 거절되었습니다. ※") + QLatin1Char('\r') +
                           QStringLiteral("☆ 전표에는 할인된 금액으로 승인처리 되었습니다. ☆") +
                           QLatin1Char('\r') +
                           QStringLiteral("캐셔에서 매출을 취소하신 후 다시 거래하십시요."),
                       kMsgNotice);
    }
    keepReplyFields(d, v);
    SaveVanRecord(d, v);
    d.lMsg = QStringLiteral("승인처리 완료");
    logApproval(status, r);
    d.modalResult = mrOk;
}

// Approves a UnionPay card with a PIN in place of a signature. It needs a pad, whereas
// ApproveTorvi goes on without one; the signature fields of the request keep their defaults.
void ApproveTorviUnionPay(CardState& d, const QString& track, int months, std::int64_t amount) {
    d.Signed = 0;
    if (SignPadNO <= 0) {
        ShowMsgBox(QStringLiteral("서명패드를 설정후 사용하세요."), kMsgNotice);
        return;
    }
    if (!selectPadModel(false)) return;
    char pinBlock[kPinBlockRoom] = {};
    std::string pass = "0";
    const int p =
        Pad().pin(cp949::encode(CardNumberOf(track.trimmed())), SignPadNO, kPadBaud, pinBlock);
    // A failed PIN entry does not stop the approval: "0" is sent as the PIN and the reason is left
    // in lMsg. CancelTorvi ends at the same point.
    if (p == 0)
        pass = qtext::boundedText(pinBlock, kPinBlockRoom);
    else
        d.lMsg = PinResultText(p);
    CardRequestArgs a = cardArgs("CA", track, months, d.SupplyAmount, d);
    a.mchData = "TEST";
    a.pass = pass;
    JournalEntry entry;
    if (!routes::JournalCardSent(d, QStringLiteral("CA"), track, amount, &entry)) return;
    std::string reply(kCupReplyRoom, '\0');
    const int status = Link().cup(reply.data(), a);
    if (status != 0) {
        failedExchange(entry, status, true, QStringLiteral("카드사와의 통신오류"));
        return;
    }
    const HostReply host = readHostReply(reply.data(), kCupReplyRoom - 1);
    std::string r = NulAsZero(reply.data(), kReplyRoom);
    const auto cr = r.find('\r');
    // The text ends at the first carriage return. The damage checks below use host, which still
    // has the reply uncut.
    if (cr != std::string::npos) r.resize(cr);
    // Only the tail is trimmed: positions count from the reply's first byte.
    r.erase(r.find_last_not_of(' ') + 1);
    if (host.codeUnreadable()) {
        unreadableResult(entry);
        return;
    }
    if (at(r, 62, 4) != "0000") {
        ApprovalJournal::instance().settled(entry.id, QStringLiteral("declined"));
        ShowMsgBox(cp949::decode(qtext::trim(at(r, 106, 32))), kMsgNotice);
        return;
    }
    if (host.numberDamaged) {
        unreadableApproval(entry);
        return;
    }
    d.trackHint = track;
    const VanRecordValues v = TorviVanValues(d, r);
    routes::JournalCardApproved(d, entry, v);
    keepReplyFields(d, v);
    SaveVanRecord(d, v);
    d.lMsg = QStringLiteral("승인처리 완료");
    logApproval(status, r);
    d.modalResult = mrOk;
}

// Reads the reply by fixed positions and the rest from d and the globals. trackHint, Signed,
// CouponDiscount, Edit2 and Edit5 must hold their final values before the call.
VanRecordValues TorviVanValues(const CardState& d, const std::string& r) {
    VanRecordValues v;
    v.TRS = QStringLiteral("CB");
    v.TERMNO = TermNO;
    // The first 8 of the 14 bytes that SALEDATE takes from the same position.
    v.CUSTNO = cp949::decode(at(r, 18, 8));
    if (QZ) {
        v.SERINO = cp949::decode(qtext::trim(at(r, 347, 12)));
    } else {
        v.SERINO = cp949::decode(at(r, 32, 10));
    }
    v.STATUS = QStringLiteral("0");
    v.SALEDATE = cp949::decode(at(r, 18, 14));
    v.MESSAGE1 = cp949::decode(at(r, 106, 32));
    v.PASSNO = cp949::decode(at(r, 78, 12));
    v.CRDKND = cp949::decode(at(r, 138, 12));
    v.SNDCOD = cp949::decode(at(r, 150, 4));
    v.RCVNAM = cp949::decode(at(r, 170, 8));
    v.RCVCOD = cp949::decode(at(r, 166, 2));
    v.SHOPNO = cp949::decode(at(r, 178, 15));
    // CancelTorvi compares CancelWorkIndex with this same text, and CancelSTRS with the "QZ"
    // below, to pick the kind of cancel. A change here has to be made there as well.
    v.WRKINDEX = (d.unionPay && CHINESSCARD) ? QStringLiteral("은련") : QString();
    v.STRS = QZ ? QStringLiteral("QZ") : QString();
    v.USERINFO = LoginID;
    v.SAFEGRD = d.Signed ? QStringLiteral("1") : QString();
    v.FILLER = SaleDate;
    v.TRKDATA = d.trackHint.leftJustified(37, QLatin1Char(' '));
    v.MONTHDIV = MonthsField(d.Edit5);
    std::int64_t service = 0;
    if (QZ) {
        // A coupon takes precedence over the discount in the reply; the two are not added
        // together.
        if (d.CouponDiscount > 0) {
            service = d.CouponDiscount;
        } else {
            service = loyaltyDiscountOf(r);
        }
    }
    v.SRVAMOUNT = Digits9(service);
    // The total is stored net of the discount: 50000 in Edit2 with 5000 off gives TOTAMOUNT
    // "000045000" and SRVAMOUNT "000005000".
    v.TOTAMOUNT = Digits9(static_cast<std::int64_t>(MoneyToFloat(d.Edit2)) - service);
    return v;
}

// Maps and stores a reply without looking at its result code, so the caller must already know that
// it is an approval.
void MapTorviReply(CardState& d, const std::string& r) {
    const VanRecordValues v = TorviVanValues(d, r);
    keepReplyFields(d, v);
    SaveVanRecord(d, v);
}

// Cancels by one of three exchanges: UnionPay, loyalty or plain. True is returned for a readable
// "0000" alone. A failure or refusal ends in CancelNotMade, and an outcome nobody can know in
// CancelOutcomeUnknown.
bool CancelTorvi(CancelState& d) {
    // The truncating form of leftJustified cuts a longer number to its first 12 characters;
    // trimmed then takes the padding off a shorter one.
    const QString apprNo = d.CancelApprNo.leftJustified(12, QLatin1Char(' '), true).trimmed();
    const QString date = d.CancelApprDate.left(8);
    const bool unionPay = d.CancelWorkIndex == QStringLiteral("은련");
    // UnionPay wins when a record carries both marks.
    const bool royal = !unionPay && d.CancelSTRS == QStringLiteral("QZ");
    Signature sig;
    std::string pass = "0";
    // Without a pad the cancel still goes out, with "0" as the PIN and the unsigned defaults.
    if (SignPadNO > 0) {
        if (!selectPadModel(false)) return false;
        if (unionPay) {
            char pinBlock[kPinBlockRoom] = {};
            const int p = Pad().pin(cp949::encode(CardNumberOf(d.CancelTrack.trimmed())), SignPadNO,
                                    kPadBaud, pinBlock);
            if (p != 0) {
                d.lMsg = PinResultText(p);
                ShowMsgBox(QStringLiteral("핀패드 오류: ") + d.lMsg, kMsgNotice);
                return false;
            }
            pass = qtext::boundedText(pinBlock, kPinBlockRoom);
        } else if (!captureSignature(static_cast<std::int64_t>(MoneyToFloat(d.CancelAmount)), sig,
                                     false)) {
            return false;
        }
    }
    // The loyalty and plain cancels name the terminal kept with the approval and fall back to the
    // configured one. The UnionPay branch uses the configured terminal.
    const QString termNo = d.CancelTermNo.trimmed().isEmpty() ? TermNO : d.CancelTermNo;
    CardRequestArgs a;
    a.track = cp949::encode(d.CancelTrack);
    a.swipe = "S";
    a.month = cp949::encode(d.CancelMonths);
    a.tradeAmt = cp949::encode(d.CancelAmount);
    a.svcAmt = "000000000";
    a.taxAmt = "000000000";
    a.auNo = cp949::encode(apprNo);
    a.auDate = cp949::encode(date);
    a.signFlag = sig.signFlag;
    a.padData = sig.padText;
    a.signLen = sig.signLen;
    a.signData = sig.data;
    char reply[kReplyRoom] = {};
    int status = 0;
    // Called after the pad steps, so a cancel given up at the pad is not marked as being sent.
    CancelSending(d);
    if (unionPay) {
        a.trdType = "CB";
        a.termId = cp949::encode(TermNO);
        a.mchData = cp949::encode(apprNo);
        a.pass = pass;
        status = Link().cup(reply, a);
    } else if (royal) {
        a.trdType = "RC";
        a.termId = cp949::encode(termNo);
        a.mchData = cp949::encode(d.CancelSerial);
        a.royalNo = cp949::encode(d.CancelSerial);
        a.royalFlag = "0";
        a.royalKind = "10";
        a.royalData = cp949::encode(d.royalCancelField);
        status = Link().royalAuth(reply, a);
    } else {
        a.trdType = "D8";
        a.termId = cp949::encode(termNo);
        status = Link().authDesc(reply, a);
    }
    // -1 is a failure before anything was sent; these families answer any
    // failed exchange with a code of their own, and the library never
    // cancels a cancel: it may have been made.
    const QString commError = QStringLiteral("통신오류") + QString::number(status);
    if (status == -1) {
        ShowMsgBox(commError, kMsgNotice);
        return CancelNotMade(d);
    }
    if (status != 0) return CancelOutcomeUnknown(d, commError);
    const HostReply host = readHostReply(reply, kReplyRoom - 1);
    if (host.codeUnreadable())
        return CancelOutcomeUnknown(
            d, QStringLiteral("취소응답이 손상되어 응답코드를 읽지 못하였습니다."));
    const std::string r =
        royal ? NulAsZero(reply, kReplyRoom) : qtext::boundedText(reply, kReplyRoom);
    if (at(r, 62, 4) != "0000") {
        ShowMsgBox(QStringLiteral("오류 : ") + cp949::decode(at(r, 106, 32)), kMsgNotice);
        return CancelNotMade(d);
    }
    // The cancel is already made at this point, so the result of the loyalty step does not alter
    // the return value.
    if (royal) {
        const std::string response = qtext::trim(LoyaltyResponseOf(r));
        if (!response.empty())
            decideLoyalty(static_cast<std::int64_t>(MoneyToFloat(d.CancelAmount)), response, 0);
    }
    return true;
}

// False means that the pad could not be selected. A failed keypad entry still returns true, with
// Edit1 unchanged and the reason in lMsg.
bool ReadPadNumberTorvi(CashState& d, bool cancel) {
    if (!selectPadModel(cancel)) return false;
    char number[kPadNumberRoom] = {};
    const int r = Pad().keypad(SignPadNO, kPadBaud, number);
    if (r == 0) {
        d.Edit1 = cp949::decode(qtext::boundedText(number, kPadNumberRoom));
        // SendTorviCashReceipt sends "S" for kind 10 and "K" for the others, so a number from the
        // pad goes out as "K".
        d.idKind = 13;
    } else {
        d.lMsg = PinResultText(r);
    }
    return true;
}

// Issues a cash receipt, or cancels one when kind is "2". The result is left in d: an issued
// receipt goes through ParseTorviCashReply, and a refusal puts the host's text in lMsg.
void SendTorviCashReceipt(CashState& d, const QString& kind) {
    const bool cancel = kind == QStringLiteral("2");
    CashRequestArgs a;
    a.trdType = cancel ? "H2" : "H1";
    a.termId = cp949::encode(CashTermNO);
    a.track = cp949::encode(d.Edit1.leftJustified(37, QLatin1Char(' ')));
    a.insYn = d.purpose == 2 ? "1" : "0";
    a.swipe = d.idKind == 10 ? "S" : "K";
    if (cancel) {
        // A cancel takes its amount from Edit2 and sends service and tax as zeros; an issue sends
        // the three amounts held in d.
        a.tradeAmt = digits(RoundHalfEven(MoneyToFloat(d.Edit2)), 10);
        a.svcAmt = "000000000";
        a.taxAmt = "000000000";
        a.auNo = cp949::encode(d.OrgApprNo);
        a.auDate = cp949::encode(d.OrgApprDate);
        a.cancelCode = std::to_string(d.cancelReason);
    } else {
        a.tradeAmt = digits(d.SupplyAmount, 10);
        a.svcAmt = digits(d.ServiceAmount, 9);
        a.taxAmt = digits(d.VatAmount, 9);
    }
    JournalEntry entry;
    if (!routes::JournalCashSent(d, QString::fromStdString(a.trdType), &entry)) return;
    char reply[kReplyRoom] = {};
    const int status = Link().cashBill4(reply, a);
    if (status != 0) {
        // Passed as possibly charged, so only an issue that failed with -1 is settled as not sent;
        // a cancel with -1 is kept as unknown.
        failedExchange(entry, status, true, QStringLiteral("카드사와의 통신오류"));
        return;
    }
    const HostReply host = readHostReply(reply, kReplyRoom - 1);
    const std::string& r = host.text;
    const std::string code = at(r, 62, 4);
    // Two codes count as issued; any other readable code is a refusal.
    const bool issued = code == "0000" || code == "8419";
    // A receipt the VAN may have issued but whose code or number cannot be
    // read is checked with the VAN, never taken for a refusal.
    if (host.codeUnreadable()) {
        unreadableResult(entry);
        return;
    }
    if (issued && (host.unreadable(kCashApprovalNoAt, kCashApprovalNoLen) ||
                   qtext::trim(at(r, kCashApprovalNoAt, kCashApprovalNoLen)).empty())) {
        unreadableApproval(entry);
        return;
    }
    if (issued) {
        const QString apprNo = cp949::decode(qtext::trim(at(r, 80, 12)));
        // The number is in the journal, and journalId is set, before ParseTorviCashReply records
        // the receipt.
        ApprovalJournal::instance().approved(entry.id, {{QStringLiteral("APPRNO"), apprNo}});
        d.journalId = entry.id;
        ParseTorviCashReply(d, r, kind);
    } else {
        ApprovalJournal::instance().settled(entry.id, QStringLiteral("declined"));
        d.lMsg = cp949::decode(qtext::trim(at(r, 92, 40)));
    }
}

// The first four fields adjoin: 66 + 8 = 74, 74 + 6 = 80, 80 + 12 = 92. The byte at 116 is skipped
// before the last one.
void ParseTorviCashReply(CashState& d, const std::string& r, const QString& kind) {
    RecordCashReceiptResult(d, QStringLiteral("Torvi"), cp949::decode(qtext::trim(at(r, 80, 12))),
                            cp949::decode(qtext::trim(at(r, 66, 8))),
                            cp949::decode(qtext::trim(at(r, 74, 6))),
                            cp949::decode(qtext::trim(at(r, 92, 24))),
                            cp949::decode(qtext::trim(at(r, 117, 40))), QString(), QString(), kind);
}

}  // namespace payments
