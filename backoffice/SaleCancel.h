#pragma once
// The whole-sale cancellation without its window: every card approval
// cancelled through the card-cancel dialog, every cash receipt through the
// cash-receipt dialog in cancel mode, then in one transaction the point,
// discount and gift reversals, the sale marked cancelled and its negative
// copies under a new bill number of the current sale date.
#include <QDateTime>
#include <QList>
#include <QString>

#include "backoffice/SaleHistory.h"

namespace backoffice {

inline const QString kNoRight = QStringLiteral("권한이 없습니다.");
inline const QString kBadSaleDate =
    QStringLiteral("매출일자가 부정확합니다. 프로그램을 재시작 후 재시도하십시요.");
inline const QString kAskCancel = QStringLiteral("취소하시겠습니까?");
inline const QString kCardRecordFailed =
    QStringLiteral("신용취소등록중오류가있습니다.[확인]버튼을 누르면 계속진행됩니다.");
inline const QString kCashRecordFailed =
    QStringLiteral("현금취소등록중오류가있습니다.[확인]버튼을 누르면 계속진행됩니다.");
inline const QString kSaleCancelFailed = QStringLiteral("매출취소등록중오류가있습니다.");
inline const QString kCancelledElsewhere =
    QStringLiteral("다른 단말기에서 취소중인 매출입니다. 단말기: ");

// The bill the cancellation writes under: "Z" + terminal + yymmdd + the
// sequence, and the stamp taken when the cashier confirmed.
struct CancelBill {
    QString billNo;
    int pseq = 0;
    QString startStamp;  // YYYYMMDDHHNNSS
};

// The number of a cancellation of saleBillNo that stopped before its header
// (its card or receipt cancels are under it) is used again; otherwise the
// terminal's next number of the sale date.
bool PlanCancelBill(Db& db, const HistoryContext& ctx, const QString& saleBillNo,
                    const QString& startStamp, CancelBill* bill, QString* error);

enum class ClaimResult { Claimed, Taken, Failed };
// Marks the approvals (W_VAN) and cash receipts (W_CASHR) about to be
// cancelled as this terminal's (CANGB '2', CANNO the terminal, CANDT the
// stamp) in one committed transaction, before anything goes to the VAN, so
// a second terminal cancelling the same sale is refused before it sends.
// All or none: a payment cancelled already or claimed by another terminal
// gives Taken with the refusal in *refusal. This terminal's own claim (left
// by a stop or a crash) is taken over.
ClaimResult ClaimPayments(Db& db, const HistoryContext& ctx, const QList<Payment>& payments,
                          const QString& stamp, QString* refusal, QString* error);
// Gives a claim of this terminal back (nothing was sent for the payment).
bool ReleasePayment(Db& db, const HistoryContext& ctx, const Payment& payment, QString* error);

// One card cancel: the copy of the approval under the new bill (TRS "CD"
// after a VAN cancel, "DS" for a simple one; SEQ = rows of the new bill + 1)
// and the cancel mark on the approval, both or neither. An approval already
// marked is not copied again.
bool RecordCardCancel(Db& db, const HistoryContext& ctx, const CancelBill& bill,
                      const QString& saleBillNo, int sourceSeq, const QString& trs, QString* error);

enum class FinishResult { Done, AlreadyCancelled, Failed };
// The sale part in one transaction: member points and their record, the
// loyalty discount (sp_saveDCcancel), the negative gift copies, the header
// marked cancelled and its negative copy, the negative line copies. A sale
// already marked cancelled writes nothing (AlreadyCancelled).
FinishResult FinishCancellation(Db& db, const HistoryContext& ctx, const CancelBill& bill,
                                const QString& saleBillNo, const QString& cancelStamp,
                                QString* error);

// What the cancellation asks of the screen; the form answers with its
// dialogs, the tests with fakes.
class CancelHost {
public:
    virtual ~CancelHost() = default;
    virtual bool hasRight(const QString& id) = 0;
    virtual void notice(const QString& text) = 0;
    virtual bool confirm(const QString& text) = 0;
    virtual bool checkServer() = 0;
    // CancelCardByReader: 0 closed without a cancel, 1 cancelled at the VAN,
    // 3 simple cancel without the VAN.
    virtual int cancelCard(const Payment& card) = 0;
    // The cash-receipt dialog in cancel mode; true when it recorded the cancel.
    virtual bool cancelCashReceipt(const Payment& receipt, const CancelBill& bill,
                                   const QString& saleBillNo) = 0;
    virtual QDateTime pcNow() = 0;
};

enum class CancelStage { Refused, Stopped, Failed, Done };
struct CancelOutcome {
    CancelStage stage = CancelStage::Refused;
    CancelBill bill;
};

// BitBtn3Click without the window. sale is the selected row (null when none);
// payments are its payment rows (refused when any was read for another
// bill), and each one cancelled here takes the return mark. The payments
// are claimed before the first dialog. Stops before the sale part when a
// dialog was left without cancelling or a cancel could not be recorded, so
// a repeat offers only the rest.
CancelOutcome RunSaleCancellation(Db& db, const HistoryContext& ctx, const SaleRow* sale,
                                  QList<Payment>& payments, CancelHost& host);

}  // namespace backoffice
