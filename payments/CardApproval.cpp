#include "payments/CardApproval.h"

#include <QMap>
#include <algorithm>

#include "core/CardNumber.h"
#include "core/ErrorLog.h"
#include "core/Money.h"
#include "core/MsgBox.h"
#include "core/StoreConnection.h"
#include "core/session/BusinessDay.h"
#include "core/session/Globals.h"
#include "core/session/Rights.h"
#include "payments/Services.h"
#include "payments/TorviRoute.h"
#include "payments/VanRecord.h"
#include "payments/routes/RouteCommon.h"
#include "payments/routes/RouteJournal.h"
#include "sale/Bill.h"
#include "sale/LineCommands.h"

namespace payments {

namespace {

QMap<int, CardRoute>& routeOverrides() {
    return paymentServices().cardRoutes;
}

// The card number is already approved today at this terminal.
bool approvedToday(const QString& cardNo) {
    bool ok = false;
    const QVariant r =
        StoreDb().scalar(QStringLiteral("exec sp_CARDCHECK_v2 :COMP, :GMZ, :MJDT, :POSNO, :DATA"),
                         {{QStringLiteral("COMP"), CompCode},
                          {QStringLiteral("GMZ"), gmzno},
                          {QStringLiteral("MJDT"), SaleDate},
                          {QStringLiteral("POSNO"), PosNo},
                          {QStringLiteral("DATA"), cardNo}},
                         &ok);
    if (!ok) WriteErrLog(QStringLiteral("sp_CARDCHECK_v2: ") + StoreDb().lastError());
    return ok && r.toString().trimmed() == QStringLiteral("1");
}

const QString kReadCard = QStringLiteral("카드를 읽혀주십시요.");

// Every row this dialog records takes one of the bill's card records: one
// past the free ones would be charged and left off the bill.
bool slotLeft(const CardState& d) {
    if (d.approvals.size() < d.freeSlots) return true;
    WriteErrLog(QStringLiteral("카드승인 건수 초과"));
    ShowMsgBox(sale::kTooManyApprovals, kMsgNotice);
    return false;
}

// A card charged in this dialog is the bill's too.
bool chargedHere(const CardState& d) {
    return std::any_of(d.approvals.cbegin(), d.approvals.cend(), sale::ChargesCard);
}

// A request needs a card number: a read track or one keyed with its '='.
bool hasCardNumber(const CardState& d) {
    const QString number = CardNumberOf(d.trackHint);
    return std::any_of(number.begin(), number.end(), [](QChar c) { return c.isDigit(); });
}

}  // namespace

std::int64_t VatOf(std::int64_t amount) {
    return RoundHalfEven(static_cast<double>(amount) / 11.0);
}

void setBillCommOpenProbe(std::function<bool()> probe) {
    paymentServices().billCommOpen = std::move(probe);
}

ReadFocus CardRead(CardState& d, bool edit2Enabled) {
    // Masked on the number's digits: a sentinel or typed blanks would shift
    // the mask onto the wrong characters.
    WriteErrLog(QStringLiteral("Credit Slips : ") + MaskCardNo(CardNumberDigits(d.Edit1)));
    QString text = d.Edit1;
    text.remove(QLatin1Char('\r'));
    if (text.size() > 40) {
        d.Edit1.clear();
        d.lMsg = QStringLiteral("카드리딩오류.");
        WriteErrLog(d.lMsg);
        LastTrack.clear();
        return ReadFocus::None;
    }
    const QString cardNo = DropSentinel(CardNumberOf(text));
    if (!LastTrack.isEmpty() && cardNo == CardNumberOf(LastTrack)) {
        WriteErrLog(QStringLiteral("해당 번호는 이전에 리딩된 카드번호와 동일합니다."));
        LastTrack.clear();
        d.Edit1.clear();
        return ReadFocus::None;
    }
    const auto& billCommOpen = paymentServices().billCommOpen;
    if (billCommOpen && billCommOpen() && approvedToday(cardNo)) {
        if (ShowMsgBox(
                QStringLiteral(
                    "해당 번호는 금일 본포스에서 승인된적 있는카드입니다. 계속 진행하시겠습니까?"),
                kMsgQuestion) != QStringLiteral("mrOK")) {
            d.Edit1.clear();
            return ReadFocus::None;
        }
    }
    if (!text.contains(QLatin1Char('='))) {
        d.Edit1.clear();
        return ReadFocus::None;
    }
    text = DropSentinel(text);
    const int eq = text.indexOf(QLatin1Char('='));
    d.Label1 = QStringLiteral("NO:") + MaskCardNo(text.left(eq).right(16)) +
               QStringLiteral(" 유효:") + text.mid(eq + 1, 4);
    d.trackHint = TrackWindow(text);
    LastTrack = d.trackHint;
    d.Edit1 = text;
    // '=' must lie beyond position 12 of the window (1-based).
    if (d.trackHint.indexOf(QLatin1Char('=')) + 1 > 12) {
        d.lMsg.clear();
        if (Msr3Track) return ReadFocus::Edit3;
        return edit2Enabled ? ReadFocus::Edit2 : ReadFocus::Edit5;
    }
    d.Edit1.clear();
    d.Label1.clear();
    d.trackHint.clear();
    d.lMsg = QStringLiteral("카드 읽기 오류.. 다시 읽혀주십시요.");
    return ReadFocus::Edit1;
}

bool ApproveButton(CardState& d) {
    const QString cardNo = d.trackHint.left(16);
    for (const sale::CardApproval& a : d.approvals) {
        if (!cardNo.isEmpty() && a.cardNo == cardNo) {
            if (ShowMsgBox(QStringLiteral("해당카드번호의 승인정보가 이미 있습니다.") +
                               QLatin1Char('\r') + QStringLiteral("계속하시겠습니까?"),
                           kMsgQuestion) != QStringLiteral("mrOK"))
                return false;
            break;
        }
    }
    WriteErrLog(QStringLiteral("승인버튼 Click"));
    // The window is cut from the card field again: a typed number counts too.
    if (d.Edit1.contains(QLatin1Char('='))) d.trackHint = TrackWindow(d.Edit1);
    // Without a card the button stays usable for the card still to come.
    if (!hasCardNumber(d)) {
        d.lMsg = kReadCard;
        return false;
    }
    d.lMsg.clear();
    d.approveEnabled = false;
    RunApproval(d);
    return true;
}

void RunApproval(CardState& d) {
    if (!hasCardNumber(d)) {
        d.lMsg = kReadCard;
        return;
    }
    if (!slotLeft(d)) return;
    if (!CheckServer(true)) return;
    if (TermNO.trimmed().isEmpty()) {
        d.lMsg = QStringLiteral("신용카드 가맹점 ID를 환경설정에서 입력하신 후 사용하십시요.");
        return;
    }
    const int months = d.Edit5.trimmed().toInt();
    if (months == 1) {
        d.lMsg = QStringLiteral("할부개월수를 잘못입력하셨습니다.");
        return;
    }
    const std::int64_t typed = wonOf(d.Edit2);
    if (typed < 100) {
        d.lMsg = QStringLiteral("100원 이상만 결제됩니다.");
        return;
    }
    d.CouponAmount = wonOf(d.Edit8);
    d.CouponDiscount = d.CouponAmount > 0 ? typed - d.CouponAmount : 0;
    if (typed >= 10000001) {
        d.lMsg = QStringLiteral("금액을 확인하십시요.");
        return;
    }
    d.CouponKind = d.couponKindButton == 1   ? QStringLiteral("32")
                   : d.couponKindButton == 2 ? QStringLiteral("31")
                   : d.couponKindButton == 3 ? QStringLiteral("33")
                                             : QString();
    const std::int64_t charged = d.CouponAmount > 0 ? d.CouponAmount : typed;
    const QString track = d.trackHint.left(37).leftJustified(37, QLatin1Char(' '));
    const QString date = GetSaleDate();
    if (!date.isEmpty()) SaleDate = date;
    if (SaleDate.trimmed().size() <= 7) {
        ShowMsgBox(QStringLiteral("매출일자가 부정확합니다. 프로그램을 재시작 후 재시도하십시요."),
                   kMsgNotice);
        return;
    }
    d.VatAmount = VatOf(charged);
    d.ServiceAmount = 0;
    d.SupplyAmount = charged - d.VatAmount;
    const CardRoute route = CardRouteFor(VanGB, d.unionPay && CHINESSCARD);
    if (!route) {
        ShowMsgBox(QStringLiteral("지원되는 Van이 아닙니다.") + QString::number(VanGB), kMsgNotice);
        return;
    }
    // Every route's request is in the journal before its library is called.
    if (!routes::JournalDispatchSent(d, track, charged)) return;
    // A route completes an approval after recording it; one that could not
    // be recorded (no approval number) leaves the dialog as it was.
    const int modalBefore = d.modalResult;
    const std::int64_t remainBefore = d.RemainAmount;
    const QString amountBefore = d.Edit2;
    const QString messageBefore = d.lMsg;
    d.approvalUnnumbered = false;
    route(d, track, months, charged);
    if (d.approvalUnnumbered) {
        d.modalResult = modalBefore;
        d.RemainAmount = remainBefore;
        d.Edit2 = amountBefore;
        d.lMsg = messageBefore;  // never "승인처리 완료" beside the notice
    }
    routes::JournalDispatchDone(d);
}

void ManualApproval(CardState& d, bool isReturn) {
    if (!CheckServer(true)) return;
    if (!HasScreenRight(QStringLiteral("40012"))) {
        ShowMsgBox(QStringLiteral("권한이 없습니다."), kMsgNotice);
        return;
    }
    // The return pays the whole bill back: it is refused, before anything
    // is recorded, while the bill holds what it would drop.
    if (isReturn && (d.returnRefused || chargedHere(d))) {
        WriteErrLog(QStringLiteral("신용단순반품 거절..Bill:") + d.BillNo);
        ShowMsgBox(sale::kReturnRefused, kMsgNotice);
        return;
    }
    if (d.Edit6.trimmed().isEmpty() || d.Edit7.trimmed().isEmpty()) {
        ShowMsgBox(QStringLiteral("승인번호,거래일자를 입력하십시요."), kMsgNotice);
        return;
    }
    if (wonOf(d.Edit2) == 0) {
        d.lMsg = QStringLiteral("결제금액을 입력하십시요.");
        return;
    }
    if (!slotLeft(d)) return;
    if (isReturn) {
        WriteErrLog(QStringLiteral("신용단순반품..Bill:") + d.BillNo);
        SaveReturnRecord(d);
        d.Edit1.clear();
        d.modalResult = mrYes;
    } else {
        WriteErrLog(QStringLiteral("신용수동처리..Bill:") + d.BillNo);
        SaveManualRecord(d);
        d.Edit1.clear();
        d.modalResult = mrOk;
    }
}

CardRoute CardRouteFor(int vanGB, bool unionPay) {
    const int slot = (vanGB == 5 && unionPay) ? 105 : vanGB;
    auto it = routeOverrides().constFind(slot);
    if (it != routeOverrides().constEnd()) return *it;
    switch (vanGB) {
        case 5:
            return unionPay ? CardRoute(ApproveTorviUnionPay) : CardRoute(ApproveTorvi);
        default:
            return routes::BuiltInCardRoute(vanGB);
    }
}

void setCardRoute(int vanGB, CardRoute route) {
    if (route)
        routeOverrides().insert(vanGB, std::move(route));
    else
        routeOverrides().remove(vanGB);
}

}  // namespace payments
