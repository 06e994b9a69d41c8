/*
 * Checks the entered cheque fields, sends the inquiry through the VAN step that vanGb selects, and
 * hands back the text for the status line. InquireCheque stops at the first failed check, so no
 * request leaves with an empty field. Codes 1 and 10 return the route's own answer, or the
 * processing text when that answer is empty. Code 5 shows its answer in a message box instead, and
 * the status line keeps the processing text.
 */
#include "payments/ChequeInquiry.h"

#include "core/MsgBox.h"
#include "core/QtCp949.h"
#include "core/session/Globals.h"
#include "payments/Links.h"
#include "payments/routes/KcpRoute.h"
#include "payments/routes/KsnetRoute.h"
#include "text/Fields.h"

namespace payments {

namespace {

// 1-based position and length in a reply; short replies give what is there.
std::string at(const std::string& r, std::size_t pos, std::size_t len) {
    // substr throws when its start lies past the end, so a field beyond a short reply becomes
    // empty text here.
    return pos - 1 < r.size() ? r.substr(pos - 1, len) : std::string();
}

QString withoutCommas(const QString& amount) {
    QString s = amount;
    return s.remove(QLatin1Char(','));
}

}  // namespace

const std::array<ChequeKind, 5>& ChequeKinds() {
    static const std::array<ChequeKind, 5> kinds = {{
        {"SpeedButton5", QStringLiteral("100,000"), QStringLiteral("13"), false},
        {"SpeedButton8", QStringLiteral("300,000"), QStringLiteral("14"), false},
        {"SpeedButton9", QStringLiteral("500,000"), QStringLiteral("15"), false},
        {"SpeedButton10", QStringLiteral("1,000,000"), QStringLiteral("16"), false},
        {"SpeedButton11", QString(), QStringLiteral("19"), true},
    }};
    return kinds;
}

QString ChequeCheck(const ChequeFields& f) {
    if (f.number.isEmpty()) return QStringLiteral("수표번호를 입력하십시요");
    if (f.issueDate.isEmpty()) return QStringLiteral("발행일자를 입력하십시요");
    if (f.amount.isEmpty()) return QStringLiteral("수표금액를 입력하십시요");
    if (f.kindCode.isEmpty()) return QStringLiteral("수표권종를 입력하십시요");
    return {};
}

QString InquireCheque(int vanGb, const ChequeFields& f) {
    const QString refused = ChequeCheck(f);
    if (!refused.isEmpty()) return refused;
    switch (vanGb) {
        case 1: {
            routes::ChequeFields k;
            k.number = f.number;
            k.kindCode = f.kindCode;
            k.issueDate = f.issueDate;
            k.amount = withoutCommas(f.amount).toDouble();
            const QString answer = routes::InquireChequeKsnet(routes::KsnetChequeRequest(k));
            return answer.isEmpty() ? kChequeProcessing : answer;
        }
        case 5:
            InquireChequeTorvi(f);
            break;
        case 10: {
            const QString answer = routes::InquireChequeKcp(f);
            return answer.isEmpty() ? kChequeProcessing : answer;
        }
        default:
            // Other VANs have no cheque inquiry: nothing is sent.
            break;
    }
    return kChequeProcessing;
}

void InquireChequeTorvi(const ChequeFields& f) {
    ChequeRequestArgs a;
    a.termId = cp949::encode(TermNO);
    a.chkType = "4";
    // The number travels in two parts: "12345678901234" gives "12345678" and "901234". Characters
    // after the 14th are not sent, and a number of 8 or fewer leaves the tail empty.
    a.chkNoHead = cp949::encode(f.number.left(8));
    a.chkNoTail = cp949::encode(f.number.mid(8, 6));
    a.chkKind = cp949::encode(f.kindCode);
    a.chkAmt = cp949::encode(withoutCommas(f.amount));
    a.issueDate = cp949::encode(f.issueDate.left(6));
    char reply[kReplyRoom] = {};
    if (Link().billRequest(reply, a) != 0) {
        ShowMsgBox(QStringLiteral("카드사와의 통신오류"), kMsgNotice);
        return;
    }
    const std::string r = qtext::boundedText(reply, kReplyRoom);
    // The field is cut by byte position before decoding, because a Hangul character takes two
    // bytes in CP949 and decoding first would shift the positions.
    const QString text = cp949::decode(qtext::trim(at(r, 115, 40)));
    // A reply too short to hold bytes 62 to 65 cannot match, so it is shown as a refusal.
    if (at(r, 62, 4) == "0000")
        ShowMsgBox(QStringLiteral("O정상O:") + text, kMsgNotice);
    else
        ShowMsgBox(QStringLiteral("X거절X:") + text, kMsgNotice);
}

}  // namespace payments
