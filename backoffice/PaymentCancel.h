#pragma once
// The card and cash-receipt side of a whole-sale cancellation: the claims
// that keep two terminals from cancelling one payment, the take-over of a
// claim a terminal left, and each cancel recorded under the new bill.
// Every cancel is journalled before it is sent; one an earlier run left in
// the journal is settled before anything is sent again.
#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>

#include "backoffice/SaleHistory.h"
#include "payments/ApprovalJournal.h"
#include "payments/CardState.h"

namespace backoffice {

inline const QString kCardRecordFailed =
    QStringLiteral("신용취소등록중오류가있습니다.[확인]버튼을 누르면 계속진행됩니다.");
inline const QString kCashRecordFailed =
    QStringLiteral("현금취소등록중오류가있습니다.[확인]버튼을 누르면 계속진행됩니다.");
inline const QString kCancelledElsewhere =
    QStringLiteral("다른 단말기에서 취소중인 매출입니다. 단말기: ");
inline const QString kClaimTaken = QStringLiteral(
    "다른 단말기에서 이 매출의 취소를 인계받았습니다. 취소요청을 보내지 않았습니다.");
inline const QString kClaimUnconfirmed =
    QStringLiteral("취소 예약을 확인하지 못하여 취소요청을 보내지 않았습니다.");

// The longest one cancel keeps its terminal at the VAN after its claim was
// last confirmed: the approval link waits up to its time-out of 15 s (which
// the program leaves as it is) to connect, again for the reply and again for
// the end mark, the longest wait the routes give a library (KSNET's is 30 s).
inline constexpr int kLongestCancelWaitSeconds = 3 * 15;
// What a cancel adds to that wait: the journal's write, a busy store, and
// the signature some routes take on the pad before they send.
inline constexpr int kCancelWaitMarginSeconds = 75;
// A claim younger than this may be at the VAN right now: it is never taken
// over. Ages are judged on the store's clock only (see ClaimForCancel).
inline constexpr int kClaimHeldSeconds = kLongestCancelWaitSeconds + kCancelWaitMarginSeconds;

// The bill the cancellation writes under: "Z" + terminal + yymmdd + the
// sequence, and the stamp taken when the cashier confirmed.
struct CancelBill {
    QString billNo;
    int pseq = 0;
    QString startStamp;  // YYYYMMDDHHNNSS
};

// What the cancellation asks of the screen; the form answers with its
// dialogs, the tests with fakes.
class CancelHost {
public:
    virtual ~CancelHost() = default;
    virtual bool hasRight(const QString& id) = 0;
    virtual void notice(const QString& text) = 0;
    // A question with OK and Cancel; true for OK.
    virtual bool confirm(const QString& text) = 0;
    virtual bool checkServer() = 0;
    // CancelCardByReader: 0 closed without a cancel, 1 cancelled at the VAN,
    // 3 simple cancel without the VAN. The dialog asks claimStands just
    // before it sends (FillCardCancel).
    virtual int cancelCard(const Payment& card, const payments::ClaimCheck& claimStands) = 0;
    // The cash-receipt dialog in cancel mode (FillCashCancel); true when it
    // recorded the cancel.
    virtual bool cancelCashReceipt(const Payment& receipt, const CancelBill& bill,
                                   const QString& saleBillNo,
                                   const payments::ClaimCheck& claimStands) = 0;
    virtual QDateTime pcNow() = 0;
};

enum class CancelStage { Refused, Stopped, Failed, Done };

// Another terminal's claim on a payment: the terminal and its stamp.
struct ForeignClaim {
    QString terminal, stamp;
    bool operator==(const ForeignClaim&) const = default;
};

// A payment's name among the claims: its table and its row there.
QString PaymentKey(const Payment& p);

enum class ClaimResult { Claimed, Taken, Foreign, Failed };
// Marks the approvals (W_VAN) and cash receipts (W_CASHR) about to be
// cancelled as this terminal's (CANGB '2', CANNO the terminal, CANDT the
// stamp) in one committed transaction, before anything goes to the VAN, so
// a second terminal cancelling the same sale is refused before it sends.
// All or none: a payment cancelled already gives Taken with the refusal in
// *refusal; claims of other terminals give Foreign with them in *foreign
// and the payments they hold (PaymentKey) in *held. This terminal's own
// claim (left by a stop or a crash) is taken over, and so are the claims in
// takeOver while they are still as they were.
ClaimResult ClaimPayments(Db& db, const HistoryContext& ctx, const QList<Payment>& payments,
                          const QString& stamp, const QList<ForeignClaim>& takeOver,
                          QList<ForeignClaim>* foreign, QString* refusal, QString* error,
                          QSet<QString>* held = nullptr);
// Gives a claim of this terminal back (nothing was sent for the payment).
bool ReleasePayment(Db& db, const HistoryContext& ctx, const Payment& payment, QString* error);

enum class ClaimRenewal { Renewed, Lost, Failed };
// Whether this terminal's claim on the payment still stands, checked and
// renewed to the store's clock in one statement, so a take-over and the
// send that follows a renewal can never both happen: Lost when another
// terminal took the claim over (or it is gone), Failed with *error when
// the store cannot tell.
ClaimRenewal RenewClaim(Db& db, const HistoryContext& ctx, const Payment& payment, QString* error);

// The question before claims of other terminals are taken over: each
// terminal and the time it claimed, and a reminder that the cancel may have
// been sent from there, with how a card (cards) and a cash receipt
// (receipts) found cancelled at the VAN is then recorded.
QString TakeOverQuestion(const QList<ForeignClaim>& claims, bool cards, bool receipts);
// The question, for a cash receipt whose claim was taken over, whether the
// VAN's record holds its cancel (then recorded without sending).
QString TakenReceiptQuestion(const Payment& receipt);
// The question before a cancel whose answer never came is recorded, and the
// one before it is sent again.
QString RecordCancelQuestion(const payments::JournalEntry& e);
inline const QString kAskRecordCancel =
    QStringLiteral("VAN에 취소되어 있으면 [확인]: 취소로 기록합니다.");
inline const QString kAskSendAgain = QStringLiteral(
    "VAN 취소내역에 없는 것을 확인하였으면 [확인]: 취소를 다시 요청합니다.\r"
    "확인하지 못하였으면 [취소]를 누르십시요.");

// The cancel dialog's fields for an approval of the list (CancelCardByReader).
void FillCardCancel(payments::CancelState& st, const Payment& card,
                    const payments::ClaimCheck& claimStands);
// The cash-receipt dialog's fields for a receipt of the list, cancelled under
// the new bill (tag 3).
void FillCashCancel(payments::CashState& st, const Payment& receipt, const CancelBill& bill,
                    const QString& saleBillNo, const payments::ClaimCheck& claimStands);

// Claims the payments for this terminal (Done), stamped with the store's
// clock. Another terminal's claim younger than kClaimHeldSeconds is refused
// with kCancelledElsewhere; older ones are taken over only when the
// cashier, told which terminal claimed them and when, agrees (else
// Refused), and the payments taken over are left in *takenOver (PaymentKey);
// the take-over is logged. Failed with the database's error in *error.
CancelStage ClaimForCancel(Db& db, const HistoryContext& ctx, const QList<Payment>& open,
                           const QString& saleBillNo, CancelHost& host, QSet<QString>* takenOver,
                           QString* error);

// One card cancel: the copy of the approval under the new bill (TRS "CD"
// after a VAN cancel, "DS" for a simple one; SEQ = rows of the new bill + 1)
// and the cancel mark on the approval, both or neither. An approval already
// marked is not copied again.
bool RecordCardCancel(Db& db, const HistoryContext& ctx, const CancelBill& bill,
                      const QString& saleBillNo, int sourceSeq, const QString& trs, QString* error);

// One cash-receipt cancel the dialog could not record (the VAN's answer
// known from the journal, or the cashier's check of the VAN): the cancel row
// under the new bill, a copy of the receipt with APPRGB "02" and apprNo,
// and the cancel mark on the receipt, both or neither.
bool RecordCashCancel(Db& db, const HistoryContext& ctx, const CancelBill& bill,
                      const Payment& receipt, const QString& apprNo, QString* error);
// The same for a receipt cancel the FDIK route sent: its row goes where that
// route keeps its receipts (HCASHRECPAPPR, as the dialog writes it) instead
// of the W_CASHR copy; the mark on the receipt commits with it.
bool RecordFdikCashCancel(Db& db, const HistoryContext& ctx, const CancelBill& bill,
                          const Payment& receipt, const QString& apprNo, QString* error);

// The card and cash-receipt cancels of one cancellation, cards first, in
// the list's order; each one cancelled takes the return mark. A cancel an
// earlier run left in this terminal's journal is settled first: recorded
// when the host made it, otherwise recorded or sent again only as the
// cashier's check of the VAN's record says. A cash receipt taken over from
// another terminal (takenOver) is settled the same way by the cashier's
// check, since that terminal may have sent its cancel. Each dialog sends
// only while this terminal's claim stands (RenewClaim). A claim is given
// back only when nothing can have been sent for it. False when any payment
// stays uncancelled.
bool CancelPayments(Db& db, const HistoryContext& ctx, const CancelBill& bill,
                    const QString& saleBillNo, QList<Payment>& payments, CancelHost& host,
                    const QSet<QString>& takenOver = {});

}  // namespace backoffice
