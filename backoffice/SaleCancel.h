#pragma once
// The whole-sale cancellation without its window: every card approval
// cancelled through the card-cancel dialog, every cash receipt through the
// cash-receipt dialog in cancel mode, then in one transaction the point,
// discount and gift reversals, the sale marked cancelled and its negative
// copies under a new bill number of the current sale date.
#include <QList>
#include <QString>

#include "backoffice/PaymentCancel.h"
#include "backoffice/SaleHistory.h"

namespace backoffice {

inline const QString kNoRight = QStringLiteral("권한이 없습니다.");
inline const QString kBadSaleDate =
    QStringLiteral("매출일자가 부정확합니다. 프로그램을 재시작 후 재시도하십시요.");
inline const QString kAskCancel = QStringLiteral("취소하시겠습니까?");
inline const QString kSaleCancelFailed = QStringLiteral("매출취소등록중오류가있습니다.");

// The number of a cancellation of saleBillNo that stopped before its header
// (its card or receipt cancels are under it) is used again; otherwise the
// terminal's next number of the sale date.
bool PlanCancelBill(Db& db, const HistoryContext& ctx, const QString& saleBillNo,
                    const QString& startStamp, CancelBill* bill, QString* error);

enum class FinishResult { Done, AlreadyCancelled, Failed };
// The sale part in one transaction: member points and their record, the
// loyalty discount (sp_saveDCcancel), the negative gift copies, the header
// marked cancelled and its negative copy, the negative line copies. A sale
// already marked cancelled writes nothing (AlreadyCancelled).
FinishResult FinishCancellation(Db& db, const HistoryContext& ctx, const CancelBill& bill,
                                const QString& saleBillNo, const QString& cancelStamp,
                                QString* error);

struct CancelOutcome {
    CancelStage stage = CancelStage::Refused;
    CancelBill bill;
};

// BitBtn3Click without the window. sale is the selected row (null when none);
// payments are its payment rows (refused when any was read for another
// bill), and each one cancelled here takes the return mark. The payments
// are claimed before the first dialog; another terminal's claim only once
// it is old enough that no cancel of it can still be at the VAN, and after
// the cashier agreed to take it over. A cancel this terminal's journal
// still holds from an earlier run is settled before any dialog: recorded
// when the host made it, otherwise recorded or sent again only as the
// cashier's check of the VAN's record says. Stops before the sale part
// when a dialog was left without cancelling or a cancel could not be
// recorded, so a repeat offers only the rest.
CancelOutcome RunSaleCancellation(Db& db, const HistoryContext& ctx, const SaleRow* sale,
                                  QList<Payment>& payments, CancelHost& host);

}  // namespace backoffice
