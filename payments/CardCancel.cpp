#include "payments/CardCancel.h"

#include <QMap>

#include "core/CardNumber.h"
#include "core/ErrorLog.h"
#include "core/Money.h"
#include "core/MsgBox.h"
#include "core/QtCp949.h"
#include "core/session/Globals.h"
#include "payments/CancelJournal.h"
#include "payments/Loyalty.h"
#include "payments/Services.h"
#include "payments/TorviRoute.h"
#include "payments/routes/RouteCommon.h"

namespace payments {
namespace {

QMap<int, CancelRoute>& routeOverrides() {
    return paymentServices().cancelRoutes;
}

// Why a cancel the step did not make may have been made all the same;
// empty when its request never left or the library's answer says it was not
// made.
QString mayBeMadeWhy(const CancelState& d) {
    if (d.exchange != CancelExchange::Sent) return {};
    return d.unknownOutcome.isEmpty() ? QStringLiteral("카드사와의 통신오류") : d.unknownOutcome;
}

}  // namespace

bool CancelNeedsCardRead(const CancelState& d) {
    return IsMaskedCardNo(d.CancelTrack);
}

void CancelDialogOpened(CancelState& d) {
    if (CancelNeedsCardRead(d)) d.lMsg = kMaskedCardAsk;
}

CancelReadResult CancelCardRead(CancelState& d) {
    const QString refused = QStringLiteral("카드 읽기 오류.. 다시 읽혀주십시요.");
    if (!d.SwipeText.contains(QLatin1Char('='))) {
        d.lMsg = refused;
        d.SwipeText.clear();
        return CancelReadResult::Refused;
    }
    const QString text = DropSentinel(d.SwipeText).left(37);
    if (CancelNeedsCardRead(d) && !MatchesMaskedCardNo(d.CancelTrack, text)) {
        d.lMsg = kOtherCard;
        d.SwipeText.clear();
        return CancelReadResult::Refused;
    }
    if (text.indexOf(QLatin1Char('=')) + 1 > 12) {
        d.CardTrack = text;
        d.SwipeText.clear();
        d.lMsg = QStringLiteral("카드리딩 정상");
        if (useCardCancel) return CancelReadResult::ShowCancelButton;
        d.Swiped = 1;
        return CancelReadResult::CloseOk;
    }
    d.lMsg = refused;
    d.SwipeText.clear();
    return CancelReadResult::Refused;
}

void SearchCardRead(CancelState& d) {
    d.CardTrack = DropSentinel(d.SwipeText).left(37);
    d.SwipeText.clear();
    d.lMsg = QStringLiteral("카드리딩 정상");
}

int CancelApproval(CancelState& d) {
    // Nothing goes to the VAN unless the card read here is the approval's.
    if (CancelNeedsCardRead(d) && !MatchesMaskedCardNo(d.CancelTrack, d.CardTrack)) {
        d.lMsg = d.CardTrack.isEmpty() ? kMaskedCardAsk : kOtherCard;
        return -1;
    }
    // A cancel of this approval whose answer never came is settled by the
    // sale history first; sending another could cancel it twice.
    JournalEntry earlier;
    if (PendingCancel(ApprovalJournal::instance(), kCardCancelKind, d.journalRef, &earlier)) {
        ShowMsgBox(CancelMayBeDoneText(earlier), kMsgNotice);
        return -1;
    }
    d.CancelTrack = d.CardTrack;
    if (QZ) LoyaltyReceipt.clear();
    d.royalCancelField.clear();
    if (d.CancelSTRS == QStringLiteral("QZ"))
        d.royalCancelField = cp949::decode(
            LoyaltyBeforeCancel(static_cast<std::int64_t>(MoneyToFloat(d.CancelAmount))));
    const CancelRoute route = CancelRouteFor(VanGB);
    if (!route) {
        // Without a cancel step nothing was cancelled at the VAN: never report
        // success, or the sale would be marked cancelled while the card is not.
        ShowMsgBox(QStringLiteral("지원되는 Van이 아닙니다.") + QString::number(VanGB), kMsgNotice);
        return -1;
    }
    // Last before the journal and the send: a claim that stands is renewed,
    // so no other terminal can take it over while this cancel is out; one
    // taken over already stops here, with nothing journalled to report.
    if (d.claimStands && !d.claimStands()) return -1;
    JournalEntry entry;
    if (!JournalCardCancelSent(d, &entry)) return -1;
    d.exchange = CancelExchange::NotSent;
    d.unknownOutcome.clear();
    const bool cancelled = route(d);
    JournalCardCancelDone(entry, cancelled, cancelled ? QString() : mayBeMadeWhy(d));
    if (!cancelled) return -1;
    d.lMsg = QStringLiteral("신용카드 승인내역이 취소되었습니다.");
    return 1;
}

void CancelSending(CancelState& d) {
    d.exchange = CancelExchange::Sent;
}

bool CancelNotMade(CancelState& d) {
    d.exchange = CancelExchange::NotMade;
    return false;
}

bool CancelOutcomeUnknown(CancelState& d, const QString& why) {
    d.exchange = CancelExchange::Sent;
    // A library's own words may carry a card number: never into the journal
    // or the log as they came.
    d.unknownOutcome = MaskCardNumbersInText(why);
    return false;
}

CancelRoute CancelRouteFor(int vanGB) {
    auto it = routeOverrides().constFind(vanGB);
    if (it != routeOverrides().constEnd()) return *it;
    if (vanGB == 5) return CancelTorvi;
    return routes::BuiltInCancelRoute(vanGB);
}

void setCancelRoute(int vanGB, CancelRoute route) {
    if (route)
        routeOverrides().insert(vanGB, std::move(route));
    else
        routeOverrides().remove(vanGB);
}

}  // namespace payments
