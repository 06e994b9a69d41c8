#include "payments/routes/NiceFamily.h"

#include "core/ErrorLog.h"
#include "core/Money.h"
#include "core/MsgBox.h"
#include "core/session/Globals.h"
#include "payments/CardCancel.h"
#include "payments/routes/OutsideLibrary.h"
#include "payments/routes/RouteCommon.h"
#include "payments/routes/VanFields.h"

namespace payments::routes {
namespace {

// Codes after which a network cancel is not repeated.
bool netCancelDone(const std::string& code) {
    return code == "0000" || code == "6000" || code == "6002" || code == "6003";
}

constexpr int kNetCancelRepeats = 3;

}  // namespace

bool NiceHostRefused(const std::string& reply) {
    // Codes of a failed exchange at the host (9999 no answer from the card
    // company, 6002 as the network cancel reads it) refuse nothing, nor does
    // a field that holds no code.
    const std::string code = ReplyReader(reply).at(56, 4);
    return IsResultCode(code, 4) && code != "0000" && code != "9999" && code != "6002";
}

bool LoadNiceFamilyLibrary(OutsideLibrary& lib, const QString& missingText, const char* send,
                           const char* ack) {
    if (!lib.load()) {
        ShowMsgBox(missingText, kMsgNotice);
        return false;
    }
    if (!lib.symbol(send) || !lib.symbol(ack)) {
        ShowMsgBox(QStringLiteral("신용모듈오류"), kMsgNotice);
        return false;
    }
    return true;
}

int NiceFamilyNetCancel(const NiceFamily& f, NiceBody body, const NiceSignature& sig) {
    body.code = kNiceNetCancel;
    const std::string request = f.plainRequest(body);
    const NiceSignature none;
    const NiceSignature& carried = f.netCancelSigned ? sig : none;
    const NiceExchange first = f.send(VanIP, VanPort, request, carried);
    const std::string code = ReplyReader(first.reply).at(56, 4);
    WriteErrLog(QStringLiteral("망취소[") + QString::fromStdString(code) + QStringLiteral("]") +
                RequestLogText(request));
    if (netCancelDone(code)) return 1;
    for (int i = 0; i < kNetCancelRepeats; ++i) f.send(VanIP, VanPort, request, carried);
    return 1 + kNetCancelRepeats;
}

void NiceFamilyApprove(const NiceFamily& f, CardState& d, const QString& track, int months,
                       std::int64_t amount) {
    const QString time = NiceTimeNow();
    NiceSignature sig;
    if (SignPadUse && !f.signature(formatMoney(amount) + QStringLiteral("원"), &sig)) return;
    const NiceBody body = NiceApprovalBody(time, track, months, amount);
    const std::string request = f.cardRequest(body, sig);
    const NiceExchange x = f.send(VanIP, VanPort, request, sig);
    if (!x.called) return;
    if (x.result == 1 && !NiceAccepted(x.reply)) {
        d.lMsg = NiceRefusal(x.reply);
        return;
    }
    const int ack = x.result == 1 ? f.ack() : 0;
    if (x.result != 1 || ack != 1) {
        // The host may hold the approval: it is cancelled before the cashier
        // is told, so no money stays taken without a record.
        NiceFamilyNetCancel(f, body, sig);
        ShowMsgBox(QStringLiteral("카드사와의 통신오류"), kMsgNotice);
        return;
    }
    d.trackHint = track;
    MapNiceFamilyReply(d, x.reply);
    // Not recorded (no approval number readable): the notice that the card
    // may have been charged stands alone, and nothing is completed.
    if (d.approvalUnnumbered) return;
    d.lMsg = QStringLiteral("승인처리 완료");
    CompleteApproval(d, QStringLiteral("복수카드 신용승인[") + QString::number(ack) +
                            QStringLiteral("]") + RequestLogText(request));
}

bool NiceFamilyCancelDone(CancelState& d, const NiceExchange& x) {
    if (!x.called) return false;
    CancelSending(d);
    if (x.result <= 0) return CancelOutcomeUnknown(d, QStringLiteral("통신오류"));
    if (NiceAccepted(x.reply)) return true;
    if (!NiceHostRefused(x.reply)) {
        const std::string code = ReplyReader(x.reply).at(56, 4);
        return CancelOutcomeUnknown(
            d, code.empty() ? kCancelReplyUnreadable
                            : QStringLiteral("통신오류 ") + QString::fromStdString(code));
    }
    d.lMsg = NiceRefusal(x.reply);
    return CancelNotMade(d);
}

}  // namespace payments::routes
