#include "payments/routes/RouteJournal.h"

#include <utility>

#include "core/ErrorLog.h"
#include "core/Money.h"
#include "core/MsgBox.h"
#include "core/session/Globals.h"
#include "payments/CancelJournal.h"
#include "payments/CardCancel.h"
#include "payments/JournalRecovery.h"

namespace payments::routes {
namespace {

bool makeDurable(JournalEntry* e) {
    ApprovalJournal& j = ApprovalJournal::instance();
    if (j.sent(*e)) return true;
    WriteErrLog(QStringLiteral("승인기록 파일 오류: ") + j.lastError());
    ShowMsgBox((j.unreadable()
                    ? QStringLiteral("승인기록 파일을 읽을 수 없어 승인요청을 하지 않았습니다.")
                    : QStringLiteral("승인기록 파일을 쓸 수 없어 승인요청을 하지 않았습니다.")) +
                   QLatin1Char('\r') + j.lastError(),
               kMsgNotice);
    return false;
}

const QString kCommFailure = QStringLiteral("카드사와의 통신오류");

// A cash cancel that may have been made: kept as unknown, the cashier told.
void keepCancelOpen(const JournalEntry& e, const QString& why) {
    ApprovalJournal& j = ApprovalJournal::instance();
    if (!j.unknown(e.id, why)) WriteErrLog(QStringLiteral("승인기록 파일 오류: ") + j.lastError());
    WriteErrLog(why + QLatin1Char(' ') + e.id + QLatin1Char(' ') + e.ref);
    ShowMsgBox(UnknownOutcomeText(e, why), kMsgNotice);
}

}  // namespace

bool JournalCardSent(const CardState& d, const QString& trdType, const QString& track,
                     std::int64_t amount, JournalEntry* e) {
    // The entry as it stands on disk (masked card, time of sending).
    if (ApprovalJournal::instance().pendingEntry(d.journalSentId, e)) {
        e->trdType = trdType;
        return true;
    }
    e->kind = QStringLiteral("card");
    e->trdType = trdType;
    e->amount = amount;
    e->card = track;
    e->billNo = d.BillNo;
    e->saleDate = SaleDate;
    e->posNo = PosNo;
    return makeDurable(e);
}

bool JournalDispatchSent(CardState& d, const QString& track, std::int64_t amount) {
    d.journalSentId.clear();
    d.journalUnwritten.clear();
    d.journalListedAt = static_cast<int>(d.approvals.size());
    JournalEntry e;
    if (!JournalCardSent(d, QStringLiteral("VAN") + QString::number(VanGB), track, amount, &e))
        return false;
    d.journalSentId = e.id;
    return true;
}

void JournalDispatchDone(CardState& d) {
    const QString id = d.journalSentId;
    d.journalSentId.clear();
    if (id.isEmpty()) return;
    ApprovalJournal& j = ApprovalJournal::instance();
    const bool listed = d.approvals.size() > d.journalListedAt;
    const QVariantMap unwritten = std::exchange(d.journalUnwritten, {});
    for (const JournalEntry& e : j.pending()) {
        if (e.id != id) continue;
        // Approved or unknown entries stay: the recovery writes or reports them.
        if (e.state != JournalState::Sent) return;
        if (!listed) {
            j.settled(id, QStringLiteral("not approved"));
        } else if (unwritten.isEmpty()) {
            // Listed and in W_VAN; only the journal's own lines were lost.
            j.settled(id, QStringLiteral("W_VAN"));
        } else if (!j.approved(id, unwritten)) {
            // Neither the store nor the journal took the approval: the entry
            // stays as sent, so the next start reports a charge to check.
            WriteErrLog(QStringLiteral("승인기록 파일 오류: ") + j.lastError());
        }
        return;
    }
}

bool JournalCashSent(const CashState& d, const QString& trdType, JournalEntry* e) {
    e->kind = QStringLiteral("cash");
    e->trdType = trdType;
    e->amount = RoundHalfEven(MoneyToFloat(d.Edit2));
    e->card = d.Edit1;
    e->billNo = d.BillNo;
    e->saleDate = SaleDate;
    e->posNo = PosNo;
    // A cancel names the receipt it undoes, and stays until that is recorded.
    if (!d.journalRef.isEmpty()) {
        e->kind = kCashCancelKind;
        e->ref = d.journalRef;
    }
    return makeDurable(e);
}

void JournalCardApproved(CardState& d, const JournalEntry& e, const VanRecordValues& v) {
    ApprovalJournal& j = ApprovalJournal::instance();
    const QVariantMap row = VanRowValues(d, v);
    if (!j.approved(e.id, row)) {
        WriteErrLog(QStringLiteral("승인기록 파일 오류: ") + j.lastError());
        d.journalUnwritten = row;
    }
    d.journalId = e.id;
}

void JournalSettled(const JournalEntry& e, const QString& how) {
    ApprovalJournal::instance().settled(e.id, how);
}

void JournalUnknownShown(const JournalEntry& e, const QString& notice) {
    ApprovalJournal& j = ApprovalJournal::instance();
    j.unknown(e.id, notice);
    ShowMsgBox(notice, kMsgNotice);
    // A cancel stays unknown: the sale history's retry asks before sending.
    if (!IsCancelEntry(e)) j.settled(e.id, QStringLiteral("reported"));
}

bool JournalCashFailed(const JournalEntry& e, const QString& why) {
    // A library's own words may carry a card number.
    const QString masked = MaskCardNumbersInText(why);
    if (IsCancelEntry(e)) {
        keepCancelOpen(e, masked.isEmpty() ? kCommFailure : masked);
        return false;
    }
    JournalSettled(e, QStringLiteral("failed: ") + masked);
    return true;
}

bool JournalCashFailed(const JournalEntry& e, const QString& why, int code, bool sent) {
    if (sent) return JournalCashFailed(e, why);
    JournalSettled(e, QStringLiteral("not sent ") + QString::number(code));
    return true;
}

bool JournalCashRefused(const JournalEntry& e, bool readable) {
    if (IsCancelEntry(e) && !readable) {
        keepCancelOpen(e, kCancelReplyUnreadable);
        return false;
    }
    JournalSettled(e, QStringLiteral("declined"));
    return true;
}

void JournalCashCancelDone(const QString& ref) {
    JournalEntry e;
    if (!PendingCancel(ApprovalJournal::instance(), kCashCancelKind, ref, &e)) return;
    // Approved: the host cancelled and the record step has it; unknown: the
    // cashier was told already.
    if (e.state == JournalState::Sent) keepCancelOpen(e, kCommFailure);
}

}  // namespace payments::routes
